#include "field/map_character.h"

#include <numbers>

#include "map/map_data.h"

namespace Orvel::Field {

MapCharacter::MapCharacter() { setDirection(1, true, true); }

MapCharacter::MapCharacter(const Common::Rom::Event* rom) : MapCharacter() { this->rom = rom; }

void MapCharacter::setPosition(float px, float pz) {
  x = px + 0.5f;
  z = pz + 0.5f;
  offsetX = 0;
  offsetZ = 0;
}

void MapCharacter::setDirection(int dir, bool immed, bool bForce) {
  if (dir == -1 || (fixDirection && !bForce)) return;
  switch (dir) {
    case 0:
      mTgtDir = {0, 0, -1};
      break;
    case 1:
      mTgtDir = {0, 0, 1};
      break;
    case 2:
      mTgtDir = {-1, 0, 0};
      break;
    case 3:
      mTgtDir = {1, 0, 0};
      break;
    default:
      break;
  }
  if (immed) mCurDir = mTgtDir;
  mDirection = dir;
  mDirectionRad = convertDirectionToRadian(dir);
}

float MapCharacter::convertDirectionToRadian(int dir) {
  float degrees = 0;
  switch (dir) {
    case 0:
      degrees = 180;
      break;
    case 2:
      degrees = -90;
      break;
    case 3:
      degrees = 90;
      break;
    default:
      break;
  }
  return degrees * std::numbers::pi_v<float> / 180.0f;
}

float MapCharacter::getAdjustedYPosition(const Engine::MapData* map, float dx, float dy, float dz) const {
  if (!map) return 0;
  if (dx < 0) {
    const VantorMath::Vector3 shown = getPosition();
    dx = shown.x;
    dy = shown.y;
    dz = shown.z;
  }
  return map->getRoofAdjustedHeight(dx, dz, dy);
}

// The walk's easing and turning come with the character's movement; the graphic is hidden
// until draw shows it, and its animation and placement follow the frame.
void MapCharacter::Update(Engine::MapData*, float yAngle, bool) {
  temporarySetVisibility(false);
  update2dAnimation(yAngle);
}

}  // namespace Orvel::Field
