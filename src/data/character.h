#pragma once
// Character graphics: a 2D sheet (with its motion sheets), a model or a particle.
#include <memory>
#include <vector>

#include "data/resource_item.h"

namespace Orvel::Common::Rom {

// One animated sheet. Stored only inside a Character (its motion sheets), never alone.
class Character2DAnimSet : public ResourceItem {
 public:
  enum class DirectionType { DIRTYPE_SINGLE = 0, DIRTYPE_4 = 1, DIRTYPE_8 = 2 };
  enum class AnimationType {
    ANIMTYPE_SINGLE = 0,   // played once, held on the last frame
    ANIMTYPE_REVERSE = 1,  // forward and backward in turn
    ANIMTYPE_LOOP = 2      // repeated from the first frame
  };
  enum class DisplayType { BILLBOARD = 0, MODEL = 1, PARTICLE = 2 };

  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;
  // Direction rows of the sheet: 8, 4 or 1.
  int getDivY() const;

  std::int32_t animationFrame = 2;    // frames per direction row
  std::int32_t animationSpeed = 500;  // milliseconds per frame
  DirectionType directionType = DirectionType::DIRTYPE_4;
  AnimationType animationType = AnimationType::ANIMTYPE_REVERSE;
};

class Character : public Character2DAnimSet {
 public:
  void load(BinaryReader& reader) override;
  void save(BinaryWriter& writer) override;
  void describe(FieldSink& sink) const override;
  // The base resolution, then (unless its own fields are being read) the motion-sheet search.
  void setPath(const std::string& newPath) override;
  std::vector<std::string> getPathList() const override;
  std::vector<std::string> getRelatedFiles() const override;
  ErrorType verify() override { return ErrorType::NONE; }

  // By the path's extension: ".FBX" a model, ".PTCL" a particle, anything else a 2D sheet.
  DisplayType getDisplayType() const;
  // Appends the sheets named after this one ("hero_walk.png" beside "hero.png") that no
  // motion sheet has yet.
  void searchSubItems();

  bool loading = false;  // true only while its own fields are read
  std::vector<std::unique_ptr<Character2DAnimSet>> subItemList;
  float resolution = 48;  // pixels of one cell on the map
};

}  // namespace Orvel::Common::Rom
