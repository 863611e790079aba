#include "script/walk_commands.h"

#include <memory>
#include <string>

#include "field/map_character.h"
#include "field/map_engine.h"
#include "map/map_data.h"
#include "script/battle_event_controller.h"
#include "script/script_runner.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;
using MoveType = Command::MoveType;
using Attr = Common::Rom::Script::Attr;
using Field::MapCharacter;
using CharacterPtr = std::shared_ptr<MapCharacter>;

// The clockwise successor of up, down, left and right.
constexpr int kNextDir[4] = {3, 2, 0, 1};

int nextDir(int dir) { return dir >= 0 && dir < 4 ? kNextDir[dir] : kNextDir[0]; }

bool intAttrAt(const Command& c, std::size_t i) { return c.attr(i) && c.attr(i)->type() == Attr::ATTR_INT; }

// FOLLOW and ESCAPE measure against the hero, or against the runner's own character when
// the hero is the one that moves.
const MapCharacter* reference(const ScriptRunner& r, const MapCharacter& chr) {
  const CharacterPtr hero = r.heroChr();
  return hero.get() == &chr ? r.mapChr.get() : hero.get();
}

// The direction of a movement kind for chr, drawn or measured anew at each call; -1 for a
// kind that names no direction (SPIN and anything outside the table) or without a
// reference to measure against.
int resolveDir(ScriptRunner& r, int kind, const MapCharacter& chr) {
  switch (static_cast<MoveType>(kind)) {
    case MoveType::UP:
    case MoveType::DOWN:
    case MoveType::LEFT:
    case MoveType::RIGHT:
      return kind;
    case MoveType::RANDOM:
      return r.random(4, 0);
    case MoveType::FOLLOW:
    case MoveType::ESCAPE: {
      const MapCharacter* ref = reference(r, chr);
      return ref ? ScriptRunner::calcDir(*ref, chr, kind == static_cast<int>(MoveType::ESCAPE)) : -1;
    }
    default:
      return -1;
  }
}

// The state of one walk or route walk, shared by its waiter.
struct Walk {
  CharacterPtr chr;
  bool isCameraRotate = false;
  int kind = 0;
  int dir = 0;
  int walkCount = 1;
  bool fixDir = false;
  bool through = false;
  bool runHit2Script = false;
  bool ignoreHeight = false;
  bool abortOnFail = true;
  // Route walks only.
  int secondDir = -1;
  float limitLeft = 0, limitRight = 0, limitUp = 0, limitDown = 0;
  std::string motion;
};

// One cell toward dir with the walk's through and fixed-direction settings for this step
// alone; byBattleHost lets a battle event's host move its actors.
bool stepOnce(ScriptRunner& r, Walk& w, int dir, bool byBattleHost) {
  Field::MapScene* scene = r.owner;
  if (!scene || dir < 0 || dir > 3) return false;
  const bool collidable = w.chr->collidable;
  const bool fixed = w.chr->fixDirection;
  if (w.through) w.chr->collidable = false;
  if (w.fixDir) w.chr->fixDirection = true;
  bool moved = false;
  if (BattleEventController* host = byBattleHost ? r.battleEvents() : nullptr)
    moved = host->MoveCharacter(w.chr.get(), dir, scene->mapDrawer.get(), w.runHit2Script, w.ignoreHeight);
  else if (scene->mapEngine)
    moved = scene->mapEngine->MoveCharacter(w.chr.get(), dir, scene->mapDrawer.get(), w.runHit2Script, w.ignoreHeight);
  w.chr->collidable = collidable;
  w.chr->fixDirection = fixed;
  return moved;
}

// The kind of the line the runner goes on with (the one after the waiting line), if any.
bool nextLineIs(const ScriptRunner& r, Kind kind) {
  const auto& code = r.lines();
  return r.cur >= 0 && r.cur < static_cast<int>(code.size()) && code[static_cast<std::size_t>(r.cur)].type == kind;
}

bool waitingOnMove(const ScriptRunner& r, const Walk& w) {
  return w.chr->IsMoving() || (w.isCameraRotate && r.owner && r.owner->IsCameraScroll());
}

void scrollCameraWith(ScriptRunner& r, const Walk& w, int dir) {
  if (!w.fixDir && w.isCameraRotate && r.owner)
    r.owner->EventScrollCameraY(ScriptRunner::GetCameraRotateAngleY(w.chr->getDirection(), dir));
}

void rotate(ScriptRunner& r, const Command&) { r.FuncRotate(r.selfChrPtr(), false); }
void heroRotate(ScriptRunner& r, const Command&) {
  r.FuncRotate(r.heroChr(), r.owner && r.owner->cameraControlMode == Field::MapScene::CameraControlMode::VIEW);
}
void walk(ScriptRunner& r, const Command&) { r.FuncMove(r.selfChrPtr(), false); }
void heroWalk(ScriptRunner& r, const Command&) {
  r.FuncMove(r.heroChr(), r.owner && r.owner->cameraControlMode == Field::MapScene::CameraControlMode::VIEW);
}
void routeMove(ScriptRunner& r, const Command&) { r.FuncRouteMove(r.selfChrPtr(), false); }

void walkSpeed(ScriptRunner& r, const Command& c) {
  const Line l(c);
  if (l.count() != 1) return;
  if (MapCharacter* chr = r.selfChr()) chr->ChangeSpeed(l.Int(0));
}

}  // namespace

void ScriptRunner::FuncRotate(std::shared_ptr<Field::MapCharacter> chr, bool isCameraRotate) {
  if (!curCommand || !chr || !owner || !intAttrAt(*curCommand, 0)) return;
  const int kind = Line(*curCommand).Int(0);
  int dir = 0;
  int rotateCount = 0;
  if (kind == static_cast<int>(MoveType::SPIN)) {
    dir = nextDir(chr->getDirection());
    rotateCount = 3;
  } else {
    dir = resolveDir(*this, kind, *chr);
    // A kind outside the table names no direction: the line does nothing.
    if (dir < 0) return;
  }
  if (isCameraRotate)
    owner->EventScrollCameraY(
        kind == static_cast<int>(MoveType::SPIN) ? -360 : GetCameraRotateAngleY(chr->getDirection(), dir));
  const bool oldFixed = chr->fixDirection;
  chr->fixDirection = false;
  chr->setDirection(dir, false, false);

  const Finalizer done = makeFinalizer([this] {
    if (owner) owner->isCameraMoveByCameraFunc -= 1;
  });
  addFinalizer(done);
  owner->isCameraMoveByCameraFunc += 1;
  // The polls spent on the character's turning, over every quarter turn together.
  auto count = std::make_shared<int>(0);
  auto remaining = std::make_shared<int>(rotateCount);
  auto target = std::make_shared<int>(dir);
  waiter = [this, chr, done, oldFixed, count, remaining, target] {
    if (*count < 20 && chr->IsRotating()) {
      ++*count;
      return true;
    }
    if (*remaining > 0) {
      *target = nextDir(*target);
      chr->setDirection(*target, false, false);
      --*remaining;
      return true;
    }
    if (owner && owner->IsCameraScroll()) return true;
    chr->fixDirection = oldFixed;
    executeFinalizer(done);
    return false;
  };
}

void ScriptRunner::FuncMove(std::shared_ptr<Field::MapCharacter> chr, bool isCameraRotate) {
  if (!curCommand || !chr || !owner || !intAttrAt(*curCommand, 0)) return;
  const Line l(*curCommand);
  auto w = std::make_shared<Walk>();
  w->chr = std::move(chr);
  w->isCameraRotate = isCameraRotate;
  w->kind = l.Int(0);
  if (l.count() == 2) w->runHit2Script = l.Int(1) == 1;
  if (l.count() >= 5) {
    w->walkCount = l.Int(1);
    w->fixDir = l.Int(2) != 0;
    w->abortOnFail = l.Int(3) != 0;
    w->through = l.Int(4) != 0;
    if (l.count() >= 6) w->ignoreHeight = l.Int(5) != 0;
  }
  waiter = [this, w] {
    if (waitingOnMove(*this, *w)) return true;
    if (w->walkCount < 1) {
      // A walk of the same character right after goes on without falling back to standing.
      const Kind same = owner && owner->GetHero() == w->chr ? Kind::PLWALK : Kind::WALK;
      if (!nextLineIs(*this, same)) w->chr->playMotion("wait", 0.2f, false, false);
      return false;
    }
    const int fixed = w->kind >= 0 && w->kind <= 3 ? w->kind : -1;
    w->dir = fixed >= 0 ? fixed : resolveDir(*this, w->kind, *w->chr);
    // A kind that names no direction (SPIN, or outside the table) can never step: it counts
    // as blocked and ends the walk, else a walk that does not give up would wait for ever.
    if (w->dir < 0) {
      w->chr->playMotion("wait", 0.2f, false, false);
      w->walkCount = 0;
      return true;
    }
    scrollCameraWith(*this, *w, w->dir);
    if (stepOnce(*this, *w, w->dir, true)) {
      w->chr->playMotion("walk", 0.2f, true, false);
      --w->walkCount;
    } else if (w->abortOnFail) {
      w->chr->playMotion("wait", 0.2f, false, false);
      w->walkCount = 0;
    }
    return true;
  };
}

void ScriptRunner::FuncRouteMove(std::shared_ptr<Field::MapCharacter> chr, bool isCameraRotate) {
  if (!curCommand || !chr || !owner || !intAttrAt(*curCommand, 0)) return;
  const Line l(*curCommand);
  auto w = std::make_shared<Walk>();
  w->chr = std::move(chr);
  w->isCameraRotate = isCameraRotate;
  w->kind = l.Int(0);
  std::size_t k = 1;
  if (l.count() == 7) {
    w->runHit2Script = l.Int(1) == 1;
    k = 2;
  }
  w->limitRight = static_cast<float>(l.Int(k)) + 0.5f;
  w->limitLeft = static_cast<float>(l.Int(k + 1)) + 0.5f;
  w->limitUp = static_cast<float>(l.Int(k + 2)) + 0.5f;
  w->limitDown = static_cast<float>(l.Int(k + 3)) + 0.5f;
  w->motion = l.String(k + 4);
  waiter = [this, w] {
    if (waitingOnMove(*this, *w)) return true;
    const bool run = w->motion == "run";
    if (w->walkCount <= 0) {
      if (nextLineIs(*this, Kind::WAIT) && !run) w->chr->playMotion("wait", 0.2f, false, false);
      return false;
    }
    if (w->kind == static_cast<int>(MoveType::FOLLOW) || w->kind == static_cast<int>(MoveType::ESCAPE)) {
      w->dir = resolveDir(*this, w->kind, *w->chr);
      const MapCharacter* ref = reference(*this, *w->chr);
      if (w->dir >= 0 && ref) w->secondDir = calcSecondDir(w->dir, *ref, *w->chr, false);
    } else {
      w->dir = resolveDir(*this, w->kind, *w->chr);
    }
    const MapCharacter& c = *w->chr;
    if ((w->dir == 0 && c.z - 1 < w->limitUp) || (w->dir == 1 && c.z + 1 > w->limitDown) ||
        (w->dir == 2 && c.x - 1 < w->limitLeft) || (w->dir == 3 && c.x + 1 > w->limitRight))
      return false;
    bool moved = false;
    // A kind that names no direction counts as blocked (see FuncMove).
    if (w->dir >= 0) {
      scrollCameraWith(*this, *w, w->dir);
      moved = stepOnce(*this, *w, w->dir, false);
      if (!moved && w->secondDir != -1) moved = stepOnce(*this, *w, w->secondDir, false);
    }
    if (moved) {
      w->chr->playMotion(run ? "run" : "walk", 0.2f, true, false);
      --w->walkCount;
    } else if (w->abortOnFail) {
      if (!run) w->chr->playMotion("wait", 0.2f, false, false);
      w->walkCount = 0;
    }
    return true;
  };
}

void addWalkCommands(CommandTable& t) {
  t.set(Kind::ROTATE, rotate);
  t.set(Kind::PLROTATE, heroRotate);
  t.set(Kind::WALK, walk);
  t.set(Kind::PLWALK, heroWalk);
  t.set(Kind::ROUTE_MOVE, routeMove);
  t.set(Kind::WALKSPEED, walkSpeed);
}

}  // namespace Orvel::Script
