#pragma once
// The image resources that carry nothing beyond their path: monster images, pictures for
// screen sprites and the title, and battle backgrounds.
#include "data/resource_item.h"

namespace Orvel::Common {

namespace Resource {
class Monster : public Rom::ResourceItem {};  // a 2D monster image
class Sprite : public Rom::ResourceItem {};   // a picture
}  // namespace Resource

namespace Rom {
class BattleBackground : public ResourceItem {};
}  // namespace Rom

}  // namespace Orvel::Common
