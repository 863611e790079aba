#pragma once
// Face sets: a folder of expression images.
#include <array>
#include <optional>

#include "data/resource_item.h"

namespace Orvel::Common::Rom {

class Face : public ResourceItem {
 public:
  enum class FaceType { FACE_NORMAL = 0, FACE_SMILE = 1, FACE_ANGER = 2, FACE_SORROW = 3 };

  // The image of an expression (files ending in "normal.png", "smile.png", "anger.png",
  // "sorrow.png"); the folder is listed on first use. An index outside 0..3 gives "".
  std::string getFacePath(FaceType type);
  std::string getFacePath(int type) { return getFacePath(static_cast<FaceType>(type)); }
  void createPathArray();
  std::vector<std::string> getRelatedFiles() const override;

  std::optional<std::array<std::string, 4>> filePathArray;  // made on first use
  bool isSingle = false;                                    // one image serves every expression

 private:
  std::array<std::string, 4> listExpressions(bool& single) const;
};

}  // namespace Orvel::Common::Rom
