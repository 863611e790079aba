#pragma once
// One motion of a model definition: the clip or motion file name, its frames, whether it
// loops and the name of its skeleton root node. The engine services' model definition
// names this type as its motion entry.
#include <string>

namespace VantorGfx {

struct MotionInfo {
  std::string name;
  int start = 0;
  int end = 0;
  bool loop = false;
  std::string rootName;
};

}  // namespace VantorGfx
