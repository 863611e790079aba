#pragma once
// The shared part of one 3D model in the model cache: the binding's model template with the
// settings of its ".def" side file (motions, per-material shader, depth write, texture scroll
// and flip-book animation, preview placement).
//
// Side file: one entry per line, words split at runs of blanks (a tab belongs to its word).
// A section word ("anim", "mtl NAME", "preview") switches the section; other lines are keys
// of the current section. A value that cannot be read makes its line count as absent.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "binding/matrix4.h"
#include "binding/model_data.h"
#include "binding/motion_info.h"
#include "binding/static_model_batcher.h"

namespace Orvel::Engine {

class ModifiedModelData {
 public:
  using MotionInfo = VantorGfx::MotionInfo;
  enum class DEFREADMODE : int { kNONE = 0, kANIM = 1, kMTL = 2, kPREVIEW = 3 };

  static constexpr int MAX_MATERIAL = 32;
  std::vector<float> uspeed;
  std::vector<float> vspeed;
  std::vector<int> stopanimU;
  std::vector<int> stopanimV;
  std::vector<int> stopanimFrames;  // 0: no flip-book
  std::vector<float> stopanimInterval;
  std::vector<float> stopanimTime;  // all 0: each instance keeps its own clocks
  std::vector<MotionInfo> motions;
  std::unique_ptr<VantorGfx::ModelData> model;
  std::unique_ptr<VantorGfx::StaticModelBatcher> batcher;
  std::map<int, std::string> shader;
  std::map<int, bool> depthWrite;
  int userCount = 0;  // placed copies on the live map, to size the batcher
  VantorMath::Matrix4 previewMatrix = VantorMath::Matrix4::identity();

  ModifiedModelData();
  ModifiedModelData(const ModifiedModelData&) = delete;
  ModifiedModelData& operator=(const ModifiedModelData&) = delete;

  // Keeps the model and reads the side file beside path (its extension replaced by ".def"),
  // when the package has one.
  void init(std::unique_ptr<VantorGfx::ModelData> mdl, const std::string& path);
  // The side file's text read into the settings. The 1-based numbers of lines that had words
  // but no effect (unknown, too short or unreadable) are added to ignoredLines when given.
  void parseDef(std::string_view text, std::vector<int>* ignoredLines = nullptr);
  static std::string defPath(const std::string& modelPath);

  void createBacher();
  void setBacherMaxCount(int count);
  void Release();
};

}  // namespace Orvel::Engine
