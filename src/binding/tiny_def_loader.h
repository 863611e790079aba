#pragma once
// A reader of a small text model definition ("anim" motion lines, "mtl" material sections
// with their blend and shader, "preview" lines ignored). Nothing in the player uses it.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "binding/motion_info.h"

struct MaterialInfo {
  std::string name;
  int blend = 0;  // 2 add, 4 modulate
  std::string shader;
};

class TinyDefLoader {
 public:
  std::vector<VantorGfx::MotionInfo> motions;
  std::map<std::string, MaterialInfo> materials;

  // Reads the packaged file at path when it exists.
  explicit TinyDefLoader(const std::string& path);
  TinyDefLoader() = default;
  void parse(std::string_view text);
};
