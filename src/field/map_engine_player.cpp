// The player's control of the hero: the frame entry with the poison effect, grid movement
// under the keys (camera-relative, with the quarter turns of the first-person grid view), free
// movement under the stick or the keys, first-person free movement, the poison of a step, and
// the single-cell move that scripts use to walk any character.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/game_main.h"
#include "binding/vantor_entry.h"
#include "data/catalog.h"
#include "data/debug_settings.h"
#include "data/effect.h"
#include "data/game_data_hero.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/map_chip.h"
#include "data/party.h"
#include "data/system_data.h"
#include "data/util_formula.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "map/map_data.h"
#include "services/effect_drawer.h"
#include "services/input.h"

namespace Orvel::Field {

namespace {

using Engine::Input;
using Keys = Input::KeyStates;
using GameHero = Common::GameData::Hero;

// A fresh press and a key that is merely down are separate tests, and the grid movement relies on
// that: a press overrides the current direction, while a held key takes over only under extra
// conditions.
bool pressed(Keys key) { return Input::KeyTest(Input::StateType::TRIGGER, key); }
bool held(Keys key) { return Input::KeyTest(Input::StateType::DIRECT, key); }

// The camera-relative steps: k = 0 forward at yaw 0 (toward -z), then a quarter turn each.
constexpr int kStepX[4] = {0, -1, 0, 1};
// At yaw 0, index 1 steps toward -x, which is the left side. Adding 1 to an index modulo 4
// therefore turns left, adding 2 turns back and adding 3 turns right.
constexpr int kStepZ[4] = {-1, 0, 1, 0};
// Translates a step index into the direction codes that MoveCharacter also takes: 0 is -z, 1 is
// +z, 2 is -x, 3 is +x. Index 1 steps toward -x, so its code is 2.
constexpr int kFacing[4] = {0, 2, 1, 3};

// The view index of a yaw in degrees: which of the four steps is forward.
int viewIndex(float yangle) {
  // The yaw falls into quarters centred on 0, 90, 180 and 270 degrees. A cosine larger than 0.7071
  // in size means forward or back; otherwise the sign of the sine picks the side. Yaw 100 has
  // cosine -0.17 and a positive sine, giving 1; yaw -90 gives 3. Working on sine and cosine spares
  // any wrapping of angles.
  const double a = static_cast<double>(yangle) / 180.0 * std::numbers::pi;
  const double c = std::cos(a);
  if (std::fabs(c) > 0.7071) return c > 0 ? 0 : 2;
  return std::sin(a) > 0 ? 1 : 3;
}

// 3.0 and 3.9 both give 3.5, and a non-negative value that is already centred comes back
// unchanged, so repeating the snap does no harm.
float cellCentre(float v) { return static_cast<float>(static_cast<int>(v)) + 0.5f; }

// The cast truncates toward zero, so cells are whole numbers counted from 0: 3.9 lies in cell 3.
int cellOf(float v) { return static_cast<int>(v); }

float signOf(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Gives null when the scene, its game or the game's data is absent, so callers must test the
// result.
Common::GameData::Party* partyOf(const MapScene* scene) {
  Engine::GameMain* game = scene ? scene->owner : nullptr;
  return game && game->data ? game->data->party.get() : nullptr;
}

Common::GameData::SystemData* systemOf(const MapScene* scene) {
  Engine::GameMain* game = scene ? scene->owner : nullptr;
  return game && game->data ? game->data->system.get() : nullptr;
}

// The fallback is a static object, so the returned reference outlives the call and callers need no
// null test.
const Common::DebugSettings& debugOf(const MapScene* scene) {
  static const Common::DebugSettings kNone;
  Engine::GameMain* game = scene ? scene->owner : nullptr;
  return game && game->debugSettings ? *game->debugSettings : kNone;
}

const Common::Rom::GameSettings* settingsOf(const MapScene* scene) {
  Engine::GameMain* game = scene ? scene->owner : nullptr;
  return game && game->catalog ? game->catalog->getGameSettings() : nullptr;
}

// The walking speed level, whether the dash key makes it a run, and the speed in effect.
struct Pace {
  // Stays -1 when there is no system data to read a speed from.
  int walk = -1;
  bool dashing = false;
  // Dashing adds two levels: a walking level of 1 runs at 3.
  int speed() const { return dashing ? walk + 2 : walk; }
};

Pace paceOf(const MapScene* scene) {
  const Common::GameData::SystemData* system = systemOf(scene);
  Pace p;
  p.walk = system ? system->moveSpeed : -1;
  // The dash key counts only while the system data allows dashing; otherwise the pace stays a walk
  // even with the key down.
  p.dashing = held(Keys::DASH) && system && system->dashAvailable;
  return p;
}

}  // namespace

bool MapEngine::isViewMode() const {
  return owner && owner->cameraControlMode == Common::Rom::Map::CameraControlMode::VIEW;
}

// Runs once per scene update, also during a battle, because the end of the battle is noticed here.
// The movement procedures make their own lock and battle tests, so this method calls one of them
// unconditionally.
void MapEngine::UpdatePlayer(Engine::MapData* map, float yangle) {
  if (!owner) return;
  Common::GameData::Party* party = partyOf(owner);
  bool isPoison = false;
  if (party)
    for (const auto& member : party->members)
      if (member && (member->statusAilments & GameHero::POISON) != 0) isPoison = true;

  if (isPoison) {
    // The drawer exists only while some member is poisoned: it is built on the first such frame
    // and dropped on the first frame without one, so draw() can use the pointer itself as the
    // flag.
    if (!poisonEffect) {
      poisonEffect = std::make_unique<Engine::EffectDrawer>();
      const Common::Catalog* catalog = owner->owner ? owner->owner->catalog : nullptr;
      if (catalog) poisonEffect->load(catalog->getItemFromName<Common::Rom::Effect>("Poison"), *catalog);
      poisonEffect->initialize();
    }
    // Starting again at the end turns the effect into a loop for as long as the poison lasts.
    if (poisonEffect->isEndPlaying) poisonEffect->initialize();
    // A battle holds the effect at its current point. Outside it, the frame-time factor keeps the
    // playing speed independent of the frame rate.
    if (!owner->isBattle_) poisonEffect->update(false, Engine::GameMain::getRelativeParam60FPS());
  } else if (poisonEffect) {
    poisonEffect->finalize();
    poisonEffect.reset();
  }

  const Common::Rom::GameSettings* settings = settingsOf(owner);
  using ControlMode = Common::Rom::GameSettings::ControlMode;
  using GridMode = Common::Rom::GameSettings::GridMode;
  // The camera mode is asked first: outside NORMAL the control mode chooses between first-person
  // and grid movement, and gridMode plays no part. Without settings both branches end in grid
  // movement.
  if (owner->cameraControlMode != Common::Rom::Map::CameraControlMode::NORMAL) {
    if (settings && settings->controlMode == ControlMode::FPS_LIKE)
      procPlayerForFirstPerson(isPoison);
    else
      procPlayerForLegacy(map, yangle, isPoison);
  } else if (settings && settings->gridMode == GridMode::FREE) {
    procPlayerForFreeMove(isPoison);
    if (owner->hero_) owner->hero_->updatePosAngle(yangle, 0);
  } else {
    procPlayerForLegacy(map, yangle, isPoison);
  }

  // Comes after the hero's own movement, so the followers react to this frame's step and not the
  // previous one.
  updateFollowers();

  BattleSequenceManager* battle = owner->battleSequenceManager.get();
  // Having a result is not enough: the battle mode stays until the battle's effects have played
  // out, and only then do the music and the map's screen colour return.
  if (owner->isBattle_ && battle && battle->BattleResult() != BattleSequenceManager::BattleResultState::NonFinish &&
      !battle->IsPlayingBattleEffect()) {
    ResumeMapBGM();
    owner->screenColor = nowScreenColor;
    owner->EndBattleMode(-1);
  }
}

void MapEngine::procPlayerForLegacy(Engine::MapData* map, float yangle, bool isPoison) {
  MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero) return;
  // Grid movement assumes the hero stands at a cell centre, so a position left between centres,
  // for example 3.8, is pulled to 3.5 before anything else reads it.
  hero->x = cellCentre(hero->x);
  hero->z = cellCentre(hero->z);

  if (owner->playerLocked_ != 0 || owner->isBattle_ || owner->IsMapChangedFrame) {
    // Forgetting the key means that one still held when control returns is taken up as a new
    // direction.
    dirKey = KeyStates::NONE;
    lastPlayerX = hero->x;
    lastPlayerZ = hero->z;
    return;
  }

  bool encount = false, touched = false;
  checkEncountAndRunNotCollidableEvent(encount, touched);
  // An encounter ends the player's frame here, before any key is read. A touched event lets the
  // method go on, but blocks the step further down.
  if (encount) return;

  const int v = viewIndex(yangle);
  const int forward = v, left = (v + 1) % 4, back = (v + 2) % 4, right = (v + 3) % 4;
  auto take = [this](int k, KeyStates key) {
    // dx, dy, dir and dirKey are members and outlive the frame, so a key that stays down keeps its
    // direction without being taken again. dy holds the step along z.
    dx = static_cast<float>(kStepX[k]);
    dy = static_cast<float>(kStepZ[k]);
    dir = kFacing[k];
    dirKey = key;
  };
  const bool anyHeld = held(Keys::UP) || held(Keys::DOWN) || held(Keys::LEFT) || held(Keys::RIGHT);
  bool moving = false;
  bool holdFacing = false;

  if (isViewMode()) {
    hero->setDirection(MapScene::DegreeToCharacterDirection(yangle), true, false);
    // A quarter turn without the dash key, a side-step (facing kept) with it.
    auto side = [&](int k, KeyStates key, int degree) {
      // The step is set only when the key changes; while the same key stays down, dx and dy keep
      // the side-step chosen at the first frame.
      if (held(Keys::DASH)) {
        if (dirKey != key) {
          dx = static_cast<float>(kStepX[k]);
          dy = static_cast<float>(kStepZ[k]);
        }
      } else {
        hero->setDirection(MapScene::DegreeToCharacterDirection(yangle), true, false);
        owner->ScrollCameraY(degree);
        // A turn must not carry an earlier step along, or the hero would walk on while the camera
        // swings round.
        dx = dy = 0;
      }
      dirKey = key;
    };
    auto straight = [&](int k, KeyStates key) {
      dx = static_cast<float>(kStepX[k]);
      dy = static_cast<float>(kStepZ[k]);
      dirKey = key;
    };
    // A held side key acts again only when the camera scroll has ended, so holding LEFT gives one
    // quarter turn after another instead of one per frame. A fresh press does not wait.
    if (pressed(Keys::LEFT) || (held(Keys::LEFT) && !owner->IsCameraScroll()))
      side(left, KeyStates::LEFT, 90);
    else if (pressed(Keys::RIGHT) || (held(Keys::RIGHT) && !owner->IsCameraScroll()))
      side(right, KeyStates::RIGHT, -90);
    else if (pressed(Keys::UP) || (held(Keys::UP) && dirKey != KeyStates::UP))
      straight(forward, KeyStates::UP);
    else if (pressed(Keys::DOWN) || (held(Keys::DOWN) && dirKey != KeyStates::DOWN))
      straight(back, KeyStates::DOWN);
    if (anyHeld) {
      // The facing follows the view even for side and backward steps; holdFacing then keeps Walk
      // from turning the hero toward the step.
      dir = kFacing[forward];
      moving = true;
      holdFacing = true;
    } else {
      dx = dy = 0;
      dirKey = KeyStates::NONE;
    }
  } else {
    // A held key takes over only if the current direction lies on the other axis. With UP and
    // RIGHT both held, the choice alternates from frame to frame: from UP it goes to RIGHT, then
    // back to UP. The step uses whichever is current when the hero comes to rest.
    const bool horizontalKey = dirKey == KeyStates::LEFT || dirKey == KeyStates::RIGHT;
    const bool verticalKey = dirKey == KeyStates::UP || dirKey == KeyStates::DOWN;
    if (pressed(Keys::RIGHT) || (held(Keys::RIGHT) && !horizontalKey))
      take(right, KeyStates::RIGHT);
    else if (pressed(Keys::LEFT))
      take(left, KeyStates::LEFT);
    else if (held(Keys::LEFT) && !horizontalKey)
      take(left, KeyStates::LEFT);
    else if (pressed(Keys::DOWN) || (held(Keys::DOWN) && !verticalKey))
      take(back, KeyStates::DOWN);
    else if (pressed(Keys::UP) || (held(Keys::UP) && !verticalKey))
      take(forward, KeyStates::UP);
    if (anyHeld) {
      moving = true;
    } else {
      // With no key down the stored step must be cleared, since the step test below looks at dx
      // and dy and not at the keys.
      dx = dy = 0;
      dir = 0;
      dirKey = KeyStates::NONE;
    }
  }

  const Pace pace = paceOf(owner);
  if (moving && !touched) {
    hero->ChangeSpeed(pace.speed());
    if (hero->isChangeMotionAvailable()) hero->playMotion(pace.dashing ? "run" : "walk", 0.2f);
  } else {
    hero->ChangeSpeed(pace.walk);
    // Only the walking and running motions are replaced by waiting, and only once the step is
    // over, so another motion on the hero is left playing.
    if (!hero->IsMoving() && hero->isChangeMotionAvailable() &&
        (hero->currentMotion == "walk" || hero->currentMotion == "run"))
      hero->playMotion("wait", 0.2f);
  }

  const Common::DebugSettings& debug = debugOf(owner);
  MapCharacter* bumped = nullptr;
  // A new step starts only from rest, so the hero covers whole cells and a key change takes effect
  // at the next cell.
  if ((dx != 0 || dy != 0) && !hero->IsMoving() && !touched) {
    int cx = 0, cz = 0;
    if (std::fabs(dx) > std::fabs(dy))
      cx = cellOf(hero->x + dx) - cellOf(hero->x);
    else
      cz = cellOf(hero->z + dy) - cellOf(hero->z);
    // Characters are tested before the terrain: one in the way is bumped and Walk is not called.
    // The ignoreEvent debug setting skips that stop and tries the step anyway.
    MapCharacter* other = checkCharCollision(hero, cx, cz);
    if (other && !debug.ignoreEvent) {
      bumped = other;
    } else {
      const int sx = static_cast<int>(dx), sz = static_cast<int>(dy);
      if (hero->Walk(sx, sz, !holdFacing, map, eventHeightMap.get(), debug.ignoreTerrainHeight, false)) {
        applyStepPoison(isPoison);
      } else {
        // A step refused by Walk may still face a character that the first test did not report, so
        // the neighbouring cell is searched again.
        MapCharacter* next = getOtherChacaterFromMap(hero, sx, sz, true);
        if (next && next->collidable) bumped = next;
      }
    }
  }
  if (bumped) {
    if (runEvent(bumped) && hero->isChangeMotionAvailable()) hero->playMotion("wait", 0.2f);
    // Set after the event has started, so the hero ends up facing the chosen direction although no
    // step was made.
    hero->setDirection(dir, false, false);
  } else if (holdFacing) {
    hero->setDirection(dir, false, false);
  }
  // The script check sits behind the key test and in front of the motion change, so the hero drops
  // into waiting only if a talk script really started.
  if (pressed(Keys::DECIDE) && checkAndRunTalkableScript() && hero->isChangeMotionAvailable())
    hero->playMotion("wait", 0.2f);
}

void MapEngine::procPlayerForFreeMove(bool isPoison) {
  MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero) return;
  const double a = static_cast<double>(owner->yangle) / 180.0 * std::numbers::pi;
  if (owner->playerLocked_ != 0 || owner->isBattle_ || owner->IsMapChangedFrame) return;
  bool encount = false, touched = false;
  checkEncountAndRunNotCollidableEvent(encount, touched);
  if (encount) return;

  const int keyX = static_cast<int>(held(Keys::RIGHT)) - static_cast<int>(held(Keys::LEFT));
  const int keyY = static_cast<int>(held(Keys::UP)) - static_cast<int>(held(Keys::DOWN));
  // The result is a vector on the ground plane: its y is the movement along z. Scaling by the
  // frame-time factor keeps the distance per second steady at different frame rates.
  const VantorMath::Vector2 move = freeMoveDelta(Input::GetAxis("PAD_X"), Input::GetAxis("PAD_Y"), keyX, keyY,
                                                 hero->mMoveStep * Engine::GameMain::getRelativeParam60FPS(),
                                                 static_cast<float>(a));
  float moveX = move.x, moveZ = move.y;

  const Pace pace = paceOf(owner);
  hero->ChangeSpeed(pace.speed());

  // A leftover of rounding must become a true zero, because freeStep takes a non-zero component
  // that Walk did not carry out as a blocked axis and looks for a character there.
  if (std::fabs(moveX) < 1e-10f) moveX = 0;
  if (std::fabs(moveZ) < 1e-10f) moveZ = 0;

  if ((moveX == 0 && moveZ == 0) || touched || hero->IsMoving()) {
    if (hero->isChangeMotionAvailable()) hero->playMotion("wait", 0.2f);
  } else {
    hero->playMotion(pace.dashing ? "run" : "walk", 0.2f);
    // x comes first in atan2, so angle 0 points toward +z and a quarter turn toward +x.
    hero->setDirectionFromRadian(std::atan2(moveX, moveZ), false, false);
    freeStep(hero, moveX, moveZ, isPoison, true);
  }

  if (pressed(Keys::DECIDE) && checkAndRunTalkableScript() && hero->isChangeMotionAvailable())
    hero->playMotion("wait", 0.2f);
}

VantorMath::Vector2 MapEngine::freeMoveDelta(float padX, float padY, int keyX, int keyY, float step, float yaw) {
  double ax = padX, ay = padY;
  // The stick is compared by squared length, which saves a root. Inside the dead zone the keys
  // replace it entirely; the two are never added together.
  if (ax * ax + ay * ay < DEAD_ZONE) {
    ax = keyX;
    ay = keyY;
    if (ax == 0 && ay == 0) return {0, 0};
  }
  // Only the direction survives the division, so a half-tilted stick moves as fast as a full one,
  // and a diagonal is no faster than a straight line.
  const double len = std::sqrt(ax * ax + ay * ay);
  const double nx = ax / len, ny = ay / len;
  const double c = std::cos(static_cast<double>(yaw)), s = std::sin(static_cast<double>(yaw));
  // Rotates the input by the yaw and flips it, since forward at yaw 0 is -z. Up is (0, 1): at yaw
  // 0 it gives (0, -step), at 90 degrees about (-step, 0).
  return {static_cast<float>(step * (nx * c - ny * s)), static_cast<float>(-step * (nx * s + ny * c))};
}

void MapEngine::procPlayerForFirstPerson(bool isPoison) {
  MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!hero) return;
  Engine::GameMain* game = owner->owner;
  const bool windowActive = Vantor::Entry::isWindowActive();
  const bool debugFocus = game && game->isDebugWindowFocused();
  const bool menuOpen = owner->menuWindow_ && owner->menuWindow_->isVisible();
  // The hero turns with the camera only while the game itself has the focus. A fixed camera or a
  // battle merely stops the turning; a lost focus or an open menu also brings the cursor back.
  if (windowActive && !owner->mapFixCamera_ && !debugFocus && !owner->isBattle_ && !menuOpen) {
    if (owner->playerLocked_ == 0) hero->setDirection(MapScene::DegreeToCharacterDirection(owner->yangle), true, false);
  } else if (!windowActive || debugFocus || menuOpen) {
    setCursorVisibility(true, false);
  }

  const double a = static_cast<double>(owner->yangle) / 180.0 * std::numbers::pi;
  if (owner->playerLocked_ != 0 || owner->isBattle_ || owner->IsMapChangedFrame) return;
  bool encount = false, touched = false;
  checkEncountAndRunNotCollidableEvent(encount, touched);
  if (encount) return;

  const double s = static_cast<double>(hero->mMoveStep) * Engine::GameMain::getRelativeParam60FPS();
  double mx = 0, mz = 0;
  int n = 0;
  const bool up = held(Keys::UP), down = held(Keys::DOWN), left = held(Keys::LEFT), right = held(Keys::RIGHT);
  // Opposite keys cancel out, so at most two directions add up and n is 0, 1 or 2.
  if (up && !down) {
    mz -= s * std::cos(a);
    mx -= s * std::sin(a);
    ++n;
  }
  if (down && !up) {
    mz += s * std::cos(a);
    mx += s * std::sin(a);
    ++n;
  }
  // The sideways axis is the forward axis turned by 90 degrees, which lets left and right reuse
  // the formulas of up and down.
  const double b = a + std::numbers::pi / 2;
  if (left && !right) {
    mz -= s * std::cos(b);
    mx -= s * std::sin(b);
    ++n;
  }
  if (right && !left) {
    mz += s * std::cos(b);
    mx += s * std::sin(b);
    ++n;
  }
  if (n >= 1) {
    // Two perpendicular moves of length s add up to s times the root of 2; dividing by the root of
    // n brings the diagonal back to s.
    mx /= std::sqrt(static_cast<double>(n));
    mz /= std::sqrt(static_cast<double>(n));
  }
  float moveX = static_cast<float>(mx), moveZ = static_cast<float>(mz);

  hero->ChangeSpeed(paceOf(owner).speed());
  // At yaw 0 the sideways axis has a cosine of about 6e-17 instead of 0, so without this a pure
  // side-step would carry a tiny z part.
  if (std::fabs(moveX) < 1e-10f) moveX = 0;
  if (std::fabs(moveZ) < 1e-10f) moveZ = 0;

  if ((moveX == 0 && moveZ == 0) || touched || hero->IsMoving()) {
    hero->playMotion("wait", 0.2f);
  } else {
    hero->playMotion("walk", 0.2f);
    freeStep(hero, moveX, moveZ, isPoison, false);
  }

  if (pressed(Keys::DECIDE) && checkAndRunTalkableScript()) hero->playMotion("wait", 0.2f);
}

void MapEngine::freeStep(MapCharacter* hero, float moveX, float moveZ, bool isPoison, bool askMotion) {
  // Only the axis of the larger move counts as the cell change.
  dx = static_cast<float>(cellOf(hero->x + moveX) - cellOf(hero->x));
  // From (3.9, 5.95) a move of (0.2, 0.1) enters a new cell on both axes; x is the larger, so only
  // dx = 1 remains. On a tie the z axis is kept.
  dy = static_cast<float>(cellOf(hero->z + moveZ) - cellOf(hero->z));
  if (dx != 0 && dy != 0) {
    if (std::fabs(moveX) > std::fabs(moveZ))
      dy = 0;
    else
      dx = 0;
  }
  const bool cellChange = dx != 0 || dy != 0;
  const Common::DebugSettings& debug = debugOf(owner);
  auto bump = [&](MapCharacter* chr, bool askAvailable) {
    if (runEvent(chr) && (!askAvailable || hero->isChangeMotionAvailable())) hero->playMotion("wait", 0.2f);
  };
  if (cellChange) {
    MapCharacter* other = checkCharCollision(hero, static_cast<int>(dx), static_cast<int>(dy));
    // A character in the cell about to be entered stops the whole move, including the part along
    // the other axis.
    if (other && !debug.ignoreEvent) {
      bump(other, askMotion);
      return;
    }
  }
  // Returns the distance really covered on each axis, which lets the hero slide along an obstacle
  // and lets the tests below see which axis was blocked.
  const VantorMath::Vector2 moved = hero->Walk(moveX, moveZ, false, owner->mapDrawer.get(), eventHeightMap.get(),
                                               debug.ignoreTerrainHeight, true, this);
  // Frames that stay inside one cell cost no hit points, however many of them a crossing takes.
  if ((moved.x != 0 || moved.y != 0) && cellChange) {
    updateEventHeightMap();
    applyStepPoison(isPoison);
  }
  // An axis that was asked for but did not move at all is blocked. The neighbour on that side is
  // searched, so pushing against a character starts its event even without a cell change.
  if (moveX != 0 && moved.x == 0) {
    dx = signOf(moveX);
    dy = 0;
    MapCharacter* chr = getOtherChacaterFromMap(hero, static_cast<int>(dx), 0, true);
    if (chr && chr->collidable) bump(chr, false);
  }
  if (moveZ != 0 && moved.y == 0) {
    dx = 0;
    dy = signOf(moveZ);
    MapCharacter* chr = getOtherChacaterFromMap(hero, 0, static_cast<int>(dy), true);
    if (chr && chr->collidable) bump(chr, askMotion);
  }
}

void MapEngine::applyStepPoison(bool isPoison) {
  Common::GameData::Party* party = partyOf(owner);
  MapCharacter* hero = owner ? owner->hero_.get() : nullptr;
  if (!party || !hero) return;
  // Damage comes before the infection below, so a member poisoned by this very step loses the
  // first point on the next one. Walking never kills: 5 becomes 4, but 1 stays 1.
  if (isPoison)
    for (const auto& member : party->members)
      if (member && (member->statusAilments & GameHero::POISON) != 0)
        member->hitpoint = std::max(member->hitpoint - 1, 1);
  if (!owner->map_ || !owner->mapDrawer) return;
  // The poison of the ground comes from the terrain under the hero alone, yet it strikes the whole
  // party except members whose status is exactly DOWN.
  const Common::Rom::MapChip* chip = owner->mapDrawer->getTerrainInfo(
      owner->map_->getTerrainAttrib(cellOf(hero->x), cellOf(hero->z)));
  if (!chip || !chip->poison) return;
  for (const auto& member : party->members)
    if (member && member->statusAilments != GameHero::DOWN) member->statusAilments |= GameHero::POISON;
}

void MapEngine::draw() {
  // The effect keeps running while it is hidden here, so it does not start over when control
  // returns.
  if (!poisonEffect || !owner || !owner->hero_ || owner->playerLocked_ != 0 || isViewMode()) return;
  int x = 0, y = 0;
  owner->GetCharacterScreenPos(owner->hero_.get(), x, y, MapScene::EffectPosType::Head);
  poisonEffect->draw(x, y, true);
}

bool MapEngine::MoveCharacter(MapCharacter* chr, int dir, Engine::MapData* map, bool runHit2Script, bool ignoreHeight) {
  static constexpr int kDx[4] = {0, 0, -1, 1};
  static constexpr int kDz[4] = {-1, 1, 0, 0};
  // A character still in the middle of a step refuses the new one; the caller gets false and can
  // try again later.
  if (!chr || dir < 0 || dir > 3 || chr->IsMoving()) return false;
  const int sx = kDx[dir], sz = kDz[dir];
  MapCharacter* other = checkCharCollision(chr, sx, sz);
  const bool changeDir = !chr->fixDirection;
  bool moved = false;
  int bumpDir = -1;
  if (other) {
    if (changeDir) chr->setDirection(dir, false, false);
    // A collision passes on the opposite of the walking direction, the side from which the other
    // character was met; -1 means the step was free.
    bumpDir = Common::Util::getReverseDir(dir);
  } else {
    moved = chr->Walk(sx, sz, changeDir, map, eventHeightMap.get(), ignoreHeight, chr->collidable);
    // The height map is adjusted for this one character at once, so another character moved in the
    // same frame already finds the new cell taken into account.
    if (moved) applyCharacterMoveToEventHeightMap(chr, dir);
  }
  if (debugOf(owner).ignoreEvent || !runHit2Script) return moved;
  // Besides a completed step, only running into the hero triggers the check; blocking by another
  // character does not.
  if (moved || (other && owner && other == owner->hero_.get())) checkAndRunCollisionScriptFromEvent(chr, bumpDir);
  return moved;
}

}  // namespace Orvel::Field
