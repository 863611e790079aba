#pragma once
// What the field scene calls on the screen-sprite layer (1024 slots; 0 to 999 belong to the
// scripts and are saved). The layer lies above the field (src/script) and implements this;
// the scene makes it through MapScene::Makers.
#include <vector>

#include "data/start_settings.h"
#include "xna/color.h"

namespace Orvel::Common {
class JsonWriter;
}

namespace Orvel::Field {

class MapScene;

class SpriteManager {
 public:
  virtual ~SpriteManager() = default;
  virtual void setOwner(MapScene* owner) = 0;
  virtual void Update() = 0;
  // Draws the sprites with index in [min, max).
  virtual void Draw(int min, int max) = 0;
  virtual void Clear() = 0;
  virtual std::vector<Common::GameData::Sprite> save() const = 0;
  virtual void load(const std::vector<Common::GameData::Sprite>& sprites) = 0;
  // The centre of the sprite's unscaled size; false, (0, 0), for an empty slot.
  virtual bool GetSpritePos(int spriteId, int& x, int& y) const = 0;
  virtual void SetEffectTargetColor(int index, xna::Color color) = 0;
  // The state report's "sprites": an array of the non-empty slots.
  virtual void writeState(Common::JsonWriter& json) const = 0;
};

}  // namespace Orvel::Field
