/*
 * Moves and turns a character over the map's cells. One Walk steps a whole cell and the other
 * moves by fractions; both ask checkWalkable, which compares the heights and stair states of the
 * two cells in doCheckWalkable. A cell step changes x and z at once and leaves the way still to be
 * shown in the offsets. Update, run once per frame, eases these to zero, follows the ground and
 * turns mCurDir toward mTgtDir. No new cell step starts until all three offsets are exactly zero.
 */
#include "field/map_character.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/game_main.h"
#include "data/float_to_int.h"
#include "data/map_object.h"
#include "field/event_height_map.h"
#include "field/map_engine.h"
#include "map/map_data.h"

namespace Orvel::Field {

MapCharacter::MapCharacter() { setDirection(1, true, true); }

MapCharacter::MapCharacter(const Common::Rom::Event* rom) : MapCharacter() { this->rom = rom; }

// Takes a cell's corner and stores its middle: (3, 4) becomes (3.5, 4.5), which truncates back to
// cell (3, 4). Clearing the offsets ends a slide in progress, while y and offsetY stay as they
// are.
void MapCharacter::setPosition(float px, float pz) {
  x = px + 0.5f;
  z = pz + 0.5f;
  offsetX = 0;
  offsetZ = 0;
}

void MapCharacter::setDirection(int dir, bool immed, bool bForce) {
  // -1 means no change of direction. A fixed direction yields only to bForce.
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
  // Without immed only the target changes, and Update turns mCurDir toward it over the following
  // frames.
  if (immed) mCurDir = mTgtDir;
  mDirection = dir;
  mDirectionRad = convertDirectionToRadian(dir);
}

// The angle is measured from +z toward +x, so its sine and cosine give the x and z of the vector
// setDirection stores: 90 degrees gives (1, 0) for direction 3.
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
  // A negative dx asks for the height at the shown position instead of the given one; Update
  // passes -1 for this.
  if (dx < 0) {
    const VantorMath::Vector3 shown = getPosition();
    dx = shown.x;
    dy = shown.y;
    dz = shown.z;
  }
  return map->getRoofAdjustedHeight(dx, dz, dy);
}

// ---- movement ----

namespace {

using STAIR_STAT = Engine::MapData::STAIR_STAT;
using CheckResult = MapCharacter::CheckResult;

constexpr float kPi = std::numbers::pi_v<float>;

// The directions toward which a stair state rises, as bits.
enum Rise : int { RISE_PZ = 1, RISE_NZ = 2, RISE_PX = 4, RISE_NX = 8 };
enum class StairKind { FLAT, STRAIGHT, RIDGE, VALLEY };

// The ranges rest on the numbering of STAIR_STAT, four states to a kind, so a change to that order
// must be carried over here.
StairKind kindOf(STAIR_STAT s) {
  const int v = static_cast<int>(s);
  if (v >= 0 && v <= 3) return StairKind::STRAIGHT;
  if (v >= 4 && v <= 7) return StairKind::RIDGE;
  if (v >= 8 && v <= 11) return StairKind::VALLEY;
  return StairKind::FLAT;  // NONE, and any state the map does not know
}

// Corner states rise two ways and carry two bits: RIDGE_POSZ_POSX gives 1 | 4 = 5.
int risesToward(STAIR_STAT s) {
  switch (s) {
    case STAIR_STAT::POS_Z:
      return RISE_PZ;
    case STAIR_STAT::NEG_Z:
      return RISE_NZ;
    case STAIR_STAT::POS_X:
      return RISE_PX;
    case STAIR_STAT::NEG_X:
      return RISE_NX;
    case STAIR_STAT::RIDGE_POSZ_POSX:
    case STAIR_STAT::VALLEY_POSZ_POSX:
      return RISE_PZ | RISE_PX;
    case STAIR_STAT::RIDGE_NEGZ_NEGX:
    case STAIR_STAT::VALLEY_NEGZ_NEGX:
      return RISE_NZ | RISE_NX;
    case STAIR_STAT::RIDGE_NEGZ_POSX:
    case STAIR_STAT::VALLEY_NEGZ_POSX:
      return RISE_NZ | RISE_PX;
    case STAIR_STAT::RIDGE_POSZ_NEGX:
    case STAIR_STAT::VALLEY_POSZ_NEGX:
      return RISE_PZ | RISE_NX;
    default:
      return 0;
  }
}

// The step has a component along one of the state's rising directions.
bool climbs(STAIR_STAT s, int dx, int dz) {
  // One matching component is enough. On a corner rising toward +z and +x, the diagonal step (1,
  // -1) therefore both climbs and descends.
  const int r = risesToward(s);
  return ((r & RISE_PZ) && dz > 0) || ((r & RISE_NZ) && dz < 0) || ((r & RISE_PX) && dx > 0) ||
         ((r & RISE_NX) && dx < 0);
}

// The step has a component against one of the state's rising directions.
bool descends(STAIR_STAT s, int dx, int dz) {
  const int r = risesToward(s);
  return ((r & RISE_PZ) && dz < 0) || ((r & RISE_NZ) && dz > 0) || ((r & RISE_PX) && dx < 0) ||
         ((r & RISE_NX) && dx > 0);
}

// A stair cell that continues into the cell one level above it.
bool chained(STAIR_STAT lower, STAIR_STAT upper) {
  const StairKind lk = kindOf(lower);
  const StairKind uk = kindOf(upper);
  const int lr = risesToward(lower);
  const int ur = risesToward(upper);
  // The ridge above must share the straight stair's direction: POS_Z (1) leads into
  // RIDGE_POSZ_POSX (5) because 5 & 1 is 1. Between ridge and valley both directions must agree.
  // Two straight stairs never chain here; doCheckWalkable handles equal ones before it asks.
  if (lk == StairKind::STRAIGHT && uk == StairKind::RIDGE) return (ur & lr) == lr;
  if (lk == StairKind::RIDGE && uk == StairKind::VALLEY) return ur == lr;
  if (lk == StairKind::VALLEY && uk == StairKind::RIDGE) return ur == lr;
  if (lk == StairKind::VALLEY && uk == StairKind::STRAIGHT) return (lr & ur) == ur;
  return false;
}

const Common::Rom::MapObject* mapObjectOf(const MapCharacter& c) {
  return dynamic_cast<const Common::Rom::MapObject*>(c.character);
}

// The limit keeps the footprint loops inside the height map, as their indices run from 0 to twice
// this value less one.
int halfSizeOf(const Common::Rom::MapObject& mo) {
  return std::clamp(mo.heightMapHalfSize, 0, Engine::HeightMapResult::SZ / 2);
}

int cellOf(float v) { return Common::truncateToInt32(v); }

}  // namespace

// Sets r to the number of quarter turns matching convertDirectionToRadian: direction 3 at 90
// degrees is 1, direction 0 at 180 is 2, and direction 2 at -90, the same as 270, is 3.
void IntPoint::Dir(int dir) {
  switch (dir) {
    case 0:
      r = 2;
      break;
    case 1:
      r = 0;
      break;
    case 2:
      r = 3;
      break;
    case 3:
      r = 1;
      break;
    default:
      break;
  }
}

void MapCharacter::setDirectionFromRadian(float rad, bool immed, bool bForce) {
  if (fixDirection && !bForce) return;
  mTgtDir = {std::sin(rad), 0, std::cos(rad)};
  if (immed) mCurDir = mTgtDir;
  // The digital direction is rounded to the nearest of four, while the vector and mDirectionRad
  // keep the exact angle.
  mDirection = convertDirectionToDigital(rad);
  mDirectionRad = rad;
}

int MapCharacter::convertDirectionToDigital(float rad) {
  const double d = static_cast<double>(rad) * 180.0 / std::numbers::pi;
  // Expects an angle from -180 to 180 degrees. The diagonals belong to the side or back
  // directions: 45 gives 3, -45 gives 2, and both 135 and -135 give 0.
  if (d <= -135 || d >= 135) return 0;
  if (d > -135 && d <= -45) return 2;
  if (d > -45 && d < 45) return 1;
  if (d >= 45 && d < 135) return 3;
  return 0;
}

int MapCharacter::calcDirection(float dx, float dz) {
  // The larger component wins and a tie goes to z, so (1, 1) gives 1. A zero move gives 0.
  if (std::fabs(dx) > std::fabs(dz)) return dx > 0 ? 3 : 2;
  return dz > 0 ? 1 : 0;
}

bool MapCharacter::IsRotating() const { return (mCurDir - mTgtDir).length() > 0.001f; }

void MapCharacter::ChangeSpeed(int speed) {
  static constexpr float kSteps[] = {0.0125f, 0.025f, 0.05f, 1.0f / 15.0f, 0.1f, 0.15f, 0.2f, 0.3f};
  // Speeds outside -4 to 3 are held to the nearest end. Speed 0 picks 0.1, so a one-cell slide
  // takes about ten updates at a frame factor of 1, and speed -4 about eighty.
  mMoveStep = kSteps[std::clamp(speed, -4, 3) + 4];
}

bool MapCharacter::IsMoving() const {
  if (offsetX != 0 || offsetZ != 0) return true;
  return offsetY != 0;
}

// Steps one cell and returns whether x or z changed. A new step is refused while an earlier one is
// still being shown.
bool MapCharacter::Walk(int dx, int dz, bool changeDir, Engine::MapData* map, EventHeightMap* objMap, bool ignoreHeight,
                        bool hitEvent) {
  if (offsetX != 0 || offsetZ != 0 || offsetY != 0) return false;
  const Common::Rom::MapObject* mo = mapObjectOf(*this);
  if (changeDir) {
    const VantorMath::Vector3 oldTgt = mTgtDir;
    const int oldDir = mDirection;
    setDirection(calcDirection(static_cast<float>(dx), static_cast<float>(dz)), false, false);
    // The check reads the footprint for mDirection, so the new direction has to be set first and
    // taken back when the turned object doesn't fit.
    if (mo && !checkMapObjectSpinable(this, map, objMap)) {
      // The angle stays turned; nothing shows it.
      mTgtDir = oldTgt;
      mDirection = oldDir;
      return false;
    }
  }
  bool slopeToSlope = false;
  // Both checks take dx and dz by reference and zero them on refusal. The code below then moves by
  // nothing and the method returns false.
  if (mo)
    checkMapObjectWalkable(this, dx, dz, map, objMap, ignoreHeight, hitEvent);
  else
    slopeToSlope = checkWalkable(this, dx, dz, map, objMap, ignoreHeight, hitEvent) ==
                   CheckResult::VALID_SLOPE_TO_SLOPE;

  // The shown position stays where it was; the easing carries it over.
  x += static_cast<float>(dx);
  z += static_cast<float>(dz);
  // With x at 3.5 and dx 1, x is now 4.5 and offsetX -1. Checks made during the slide thus already
  // see the character in the new cell.
  offsetX = static_cast<float>(-dx);
  offsetZ = static_cast<float>(-dz);

  const float g = getAdjustedYPosition(map, x, y, z);
  // Positive for a drop, negative for a climb. Going from height 2 to 0 leaves y at 0 and offsetY
  // at 2, which Update then works off. Smaller differences and slopes keep the old y for the
  // ground following.
  offsetY = y - g;
  if (slopeToSlope || std::fabs(y - g) < 1) {
    // The ground following glides the height along.
    offsetY = 0;
  } else {
    y = g;
  }
  return dx != 0 || dz != 0;
}

VantorMath::Vector2 MapCharacter::Walk(float moveX, float moveZ, bool changeDir, Engine::MapData* map,
                                       EventHeightMap* objMap, bool ignoreHeight, bool hitEvent, MapEngine* inMap) {
  // A move that is not a number would carry the position off the map for good.
  if (!std::isfinite(moveX) || !std::isfinite(moveZ)) return {0, 0};
  // Long moves are cut into parts shorter than BODY_SIZE, so that no cell is jumped over
  // unchecked. A move of 2.5 times BODY_SIZE gives n = 3. Each part passes this test, so the
  // recursion goes one level deep, and the sum returned counts only what the parts moved.
  if (std::fabs(moveX) > BODY_SIZE || std::fabs(moveZ) > BODY_SIZE) {
    const int n = Common::truncateToInt32(std::max(std::fabs(moveX), std::fabs(moveZ)) / BODY_SIZE + 1);
    VantorMath::Vector2 moved;
    for (int i = 0; i < n; ++i) {
      const VantorMath::Vector2 step = Walk(moveX / static_cast<float>(n), moveZ / static_cast<float>(n), changeDir,
                                            map, objMap, ignoreHeight, hitEvent, inMap);
      moved.x += step.x;
      moved.y += step.y;
    }
    return moved;
  }
  if (changeDir) setDirection(calcDirection(moveX, moveZ), false, false);

  // The probe: the body's front, BODY_SIZE ahead of the new position.
  const float a = static_cast<float>(std::atan2(static_cast<double>(moveX), static_cast<double>(moveZ)));
  const double px = static_cast<double>(x) + moveX + std::sin(static_cast<double>(a)) * BODY_SIZE;
  const double pz = static_cast<double>(z) + moveZ + std::cos(static_cast<double>(a)) * BODY_SIZE;
  // The number of cells between the present cell and the probe's. When both are 0 no check runs
  // and the move stands.
  const int dx = Common::truncateToInt32(static_cast<float>(px)) - cellOf(x);
  const int dz = Common::truncateToInt32(static_cast<float>(pz)) - cellOf(z);

  // The step is taken by value, because checkWalkable zeroes its arguments on refusal and dx and
  // dz are needed again for the next tests.
  auto test = [&](int tx, int tz, MapCharacter*& found) {
    found = inMap ? inMap->checkCharCollision(this, tx, tz) : nullptr;
    return checkWalkable(this, tx, tz, map, objMap, ignoreHeight, hitEvent);
  };
  CheckResult rx = CheckResult::VALID, rz = CheckResult::VALID, rd = CheckResult::VALID;
  MapCharacter *cx = nullptr, *cz = nullptr, *cd = nullptr;
  // Each axis is tested alone as well as together, so a wall on one side stops only that component
  // and the character slides along it.
  if (dx != 0) rx = test(dx, 0, cx);
  if (dz != 0) rz = test(0, dz, cz);
  if (dx != 0 || dz != 0) rd = test(dx, dz, cd);

  auto blocks = [](const MapCharacter* c) { return c && c->collidable; };
  // An outer corner: both sides open, the diagonal closed; the larger component goes on.
  if (!cx && !cz && rx != CheckResult::INVALID && rz != CheckResult::INVALID &&
      (rd == CheckResult::INVALID || blocks(cd))) {
    // Moving on with both components would enter the closed diagonal cell. On a tie x is dropped:
    // (0.1, 0.1) becomes (0, 0.1).
    if (std::fabs(moveZ) >= std::fabs(moveX))
      moveX = 0;
    else
      moveZ = 0;
  }
  if (rx == CheckResult::INVALID || blocks(cx)) moveX = 0;
  if (rz == CheckResult::INVALID || blocks(cz)) moveZ = 0;

  x += moveX;
  z += moveZ;
  // The returned amounts are those before this limit. The height isn't touched here; Update
  // adjusts it.
  adjustXZPosition(map);
  return {moveX, moveZ};
}

MapCharacter::CheckResult MapCharacter::checkWalkable(MapCharacter* self, int& dx, int& dz, Engine::MapData* map,
                                                      EventHeightMap* objMap, bool enableForcedMove, bool hitEvent) {
  return checkWalkable(self, cellOf(self->x), cellOf(self->z), dx, dz, map, objMap, enableForcedMove, hitEvent);
}

// Tests the step from cell (x, z), which need not be the character's own: checkMapObjectWalkable
// passes each cell of a footprint. On refusal dx and dz come back as 0.
MapCharacter::CheckResult MapCharacter::checkWalkable(MapCharacter* self, int x, int z, int& dx, int& dz,
                                                      Engine::MapData* map, EventHeightMap* objMap,
                                                      bool enableForcedMove, bool hitEvent) {
  auto refuse = [&] {
    dx = 0;
    dz = 0;
    return CheckResult::INVALID;
  };
  // Without a map there is no cell to step onto.
  if (!map) return refuse();
  const int tx = x + dx;
  const int tz = z + dz;
  // Other characters are left out of the starting height and can count only at the destination.
  const float ch = getCollisionHeight(self, map, objMap, x, z, false);
  const float t = map->getTerrainHeight(tx, tz);
  const float dh = getCollisionHeight(self, map, objMap, tx, tz, hitEvent);
  const auto css = static_cast<STAIR_STAT>(map->getStairStat(x, z));
  const auto dss = static_cast<STAIR_STAT>(map->getStairStat(tx, tz));
  const bool walkable = map->isWalkable(tx, tz);
  const bool srcRoof = map->getCellIsRoof(x, z);
  const bool dstRoof = map->getCellIsRoof(tx, tz);
  const VantorMath::Vector2 size = map->getSize();

  // The map's edge stops even a forced move; the refusals after it don't apply to one.
  if (tx < 0 || tz < 0 || static_cast<float>(tx) >= size.x || static_cast<float>(tz) >= size.y) return refuse();
  if (!walkable && !enableForcedMove) return refuse();

  const float s = srcRoof ? self->y : ch;
  CheckResult r = doCheckWalkable(css, dss, s, dh, dx, dz);
  // Stepping down from a roof onto the ground or the furniture below it.
  if (r == CheckResult::INVALID && dstRoof && self->y < dh - 1) {
    // The destination's height lies more than 1 above the character, so the step is tried again at
    // terrain level. With y and the terrain at 0, a roof at 3 and flat cells, 0 against 0 is
    // VALID. Failing that, furniture exactly level with y will do.
    r = doCheckWalkable(css, dss, s, t, dx, dz);
    if (r == CheckResult::INVALID)
      r = map->getFurnitureHeight(tx, tz, cellOf(self->y)) == self->y ? CheckResult::VALID : CheckResult::INVALID;
  }
  // A forced step is plain VALID, never slope to slope, so Walk eases a height change of 1 or more
  // instead of gliding.
  if (enableForcedMove) return CheckResult::VALID;
  if (r == CheckResult::INVALID) return refuse();
  return r;
}

// A stair cell's height counts as that of its foot. A flat cell at 1 therefore leads up onto a
// stair at 1, and that stair leads up to a flat cell at 2. VALID_SLOPE_TO_SLOPE tells Walk to let
// the height glide.
MapCharacter::CheckResult MapCharacter::doCheckWalkable(STAIR_STAT css, STAIR_STAT dss, float ch, float dh, int dx,
                                                        int dz) {
  const StairKind sk = kindOf(css);
  const StairKind dk = kindOf(dss);
  const bool sFlat = sk == StairKind::FLAT;
  const bool dFlat = dk == StairKind::FLAT;
  auto ok = [](bool v) { return v ? CheckResult::VALID : CheckResult::INVALID; };
  auto slope = [](bool v) { return v ? CheckResult::VALID_SLOPE_TO_SLOPE : CheckResult::INVALID; };

  if (ch == dh) {
    if (sFlat && dFlat) return CheckResult::VALID;
    if (!sFlat && !dFlat) return CheckResult::VALID;
    // From level ground a stair is entered at its foot, so the step must climb it; the next line
    // is the same way back, off the foot.
    if (sFlat) return ok(dk != StairKind::VALLEY && climbs(dss, dx, dz));
    return ok(sk != StairKind::VALLEY && descends(css, dx, dz));
  }
  const float diff = ch - dh;
  if (std::fabs(diff + 0.9f) < 1) {
    // Up by less than 1.9 (or down by less than 0.1).
    if (sFlat) return CheckResult::INVALID;
    if (dFlat) return ok(sk != StairKind::RIDGE && climbs(css, dx, dz));
    if (sk == StairKind::STRAIGHT && css == dss) return slope(climbs(css, dx, dz));
    return slope(chained(css, dss));
  }
  if (std::fabs(diff - 1) < 1) {
    // Down by more than 0 and less than 2.
    if (dFlat) return CheckResult::INVALID;
    // Stepping from a flat cell at 2 onto a stair at 1 enters it from the top, so the step must go
    // down it.
    if (sFlat) return ok(dk != StairKind::RIDGE && descends(dss, dx, dz));
    if (sk == StairKind::STRAIGHT && css == dss) return slope(descends(css, dx, dz));
    // The arguments are swapped because chained expects the lower cell first, and here that is the
    // destination.
    return slope(chained(dss, css));
  }
  return CheckResult::INVALID;
}

float MapCharacter::getCollisionHeight(const MapCharacter* self, const Engine::MapData* map,
                                       const EventHeightMap* objMap, int x, int y, bool hitEvent) {
  const float c = map ? map->getCollisionHeight(x, y) : 0;
  if (!objMap || !hitEvent || x < 0 || y < 0 || x >= objMap->width() || y >= objMap->height()) return c;
  for (const EventHeightMap::EventHeight& e : objMap->get(x, y)) {
    if (!e.col) continue;
    const std::shared_ptr<MapCharacter> chr = e.chr.lock();
    // The character's own entry is skipped, or it would stand in its own way. Entries of
    // characters that no longer exist give a null pointer.
    if (!chr || chr.get() == self) continue;
    const float h = static_cast<float>(e.h);
    // The upper bound is exclusive: with another character at y 0 and h 1, one whose feet are at 1
    // is above it and not affected.
    if (self && chr->y <= self->y && self->y < chr->y + h) return std::max(c, h);
  }
  return std::max(c, 0.0f);
}

bool MapCharacter::checkMapObjectSpinable(MapCharacter* self, Engine::MapData* map, EventHeightMap* objMap) {
  const Common::Rom::MapObject* mo = mapObjectOf(*self);
  if (!mo || !map) return true;
  const int half = halfSizeOf(*mo);
  if (half <= 0) return true;
  IntPoint turn;
  turn.Dir(self->mDirection);
  const Engine::HeightMapResult& hm = map->heightMapRotate(*mo, turn.r);
  const int cx = cellOf(self->x);
  const int cz = cellOf(self->z);
  // Each occupied cell around the centre is tested as if it were a step from the centre. With half
  // 2, i runs from -2 to 1 and the height map index from 0 to 3. Cells lower than 1 don't count as
  // occupied.
  for (int i = -half; i < half; ++i)
    for (int j = -half; j < half; ++j) {
      if (i == 0 && j == 0) continue;
      if (hm(i + half, j + half).height < 1) continue;
      int dx = i;
      int dz = j;
      if (checkWalkable(self, cx, cz, dx, dz, map, objMap, false, true) == CheckResult::INVALID) return false;
    }
  return true;
}

void MapCharacter::checkMapObjectWalkable(MapCharacter* self, int& dx, int& dz, Engine::MapData* map,
                                          EventHeightMap* objMap, bool enableForcedMove, bool hitEvent) {
  const Common::Rom::MapObject* mo = mapObjectOf(*self);
  const int half = mo ? halfSizeOf(*mo) : 0;
  if (!map || half <= 0) return;
  IntPoint turn;
  turn.Dir(self->mDirection);
  const Engine::HeightMapResult& hm = map->heightMapRotate(*mo, turn.r);
  const int cx = cellOf(self->x);
  const int cz = cellOf(self->z);
  for (int a = 0; a < 2 * half; ++a)
    for (int b = 0; b < 2 * half; ++b) {
      const int sx = cx - half + a;
      const int sz = cz - half + b;
      // The centre cell is tested even when its height is below 1, so the object's own position is
      // checked too.
      if (!(sx == cx && sz == cz) && hm(a, b).height < 1) continue;
      // Copies, since a refusal zeroes them; dx and dz themselves change only when one cell's
      // refusal cancels the whole object's step.
      int tdx = dx;
      int tdz = dz;
      if (checkWalkable(self, sx, sz, tdx, tdz, map, objMap, enableForcedMove, hitEvent) == CheckResult::INVALID) {
        dx = 0;
        dz = 0;
        return;
      }
    }
}

void MapCharacter::adjustXZPosition(const Engine::MapData* map) {
  if (!map) return;
  const VantorMath::Vector2 size = map->getSize();
  // Here min comes last and decides if the map is narrower than two BODY_SIZE, a case in which
  // std::clamp would be undefined.
  x = std::min(std::max(x, BODY_SIZE), size.x - BODY_SIZE);
  z = std::min(std::max(z, BODY_SIZE), size.y - BODY_SIZE);
}

void MapCharacter::Update(Engine::MapData* map, float yAngle, bool) {
  temporarySetVisibility(false);

  const float f = Engine::GameMain::getRelativeParam60FPS();
  // The distance for this frame: the step of ChangeSpeed scaled by the frame factor.
  const float a = mMoveStep * f;
  if (offsetY < 0) {
    // A climb rises first; the 0.001 left keeps the walk waiting for this frame.
    offsetY += a;
    // The remainder also makes the coming slide count as not level, so y stays at its new height;
    // it is worked off once the slide has ended.
    if (offsetY > 0) offsetY = 0.001f;
  } else if (offsetX == 0 && offsetZ == 0) {
    if (offsetY > 0) {
      offsetY -= a;
      if (offsetY < 0) offsetY = 0;
    } else if (!fixHeight) {
      y = getAdjustedYPosition(map, -1, -1, -1);
    }
  } else {
    const bool level = offsetY == 0;
    // Stops at exactly 0 instead of swinging past it, since Walk and IsMoving compare the offsets
    // with 0.
    auto ease = [a](float& v) {
      if (v > 0)
        v = v - a < 0 ? 0 : v - a;
      else if (v < 0)
        v = v + a > 0 ? 0 : v + a;
    };
    ease(offsetX);
    ease(offsetZ);
    // A drop waits until the slide has ended.
    if (level) y = getAdjustedYPosition(map, -1, -1, -1);
  }

  // For unit vectors this is the sine of the angle left to turn, positive from +z toward +x. It
  // serves as the angle itself, which is close enough for small turns.
  float r = VantorMath::Vector3::crossProduct(mCurDir, mTgtDir).y;
  // Beyond a right angle the sine shrinks again and is 0 for opposite directions, which would
  // leave the character stuck; the extra amount keeps the turn going, to the negative side when
  // the sine is 0.
  if (VantorMath::Vector3::dotProduct(mCurDir, mTgtDir) < 0) r += r > 0 ? f * 1.5707964f : f * -1.5707964f;
  // A tenth of pi, or 18 degrees, per frame at a factor of 1, so a right-angle turn takes about
  // five frames.
  const float limit = 0.31415927f * f;
  if (std::fabs(r) > limit) r = r > 0 ? limit : -limit;
  // A positive angle turns +z toward +x.
  const float c = std::cos(r);
  const float sn = std::sin(r);
  mCurDir = {mCurDir.x * c + mCurDir.z * sn, mCurDir.y, -mCurDir.x * sn + mCurDir.z * c};

  // The 2D animation step, then the graphic placed for the camera's yaw.
  update2dAnimation(yAngle);
}

void MapCharacter::update() { Update(nullptr, 0, false); }

// ---- end of movement ----

}  // namespace Orvel::Field
