#include "script/sprite_commands.h"

#include "script/script_runner.h"
#include "script/sprite_manager.h"

namespace Orvel::Script {

namespace {

using Command = Common::Rom::Script::Command;
using Kind = Command::FuncType;

// A line naming a slot outside the table does nothing (and so never waits).

// How long a fade of the hide and picture commands takes.
constexpr float FADE_FRAMES = 30;

// A colour attribute: red in the high byte, then green, blue, and alpha in the low byte.
xna::Color colorOf(int packed) {
  const auto v = static_cast<std::uint32_t>(packed);
  return xna::Color(static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff),
                    static_cast<int>(v & 0xff));
}

// Waits while the sprite moves; the table is looked up at every poll, as the runner may
// have been lent to another scene meanwhile.
void waitWhileMoving(ScriptRunner& r, int index) {
  r.waiter = [&r, index] {
    const SpriteManager* sm = SpriteManager::of(r.owner);
    return sm && sm->isMoving(index);
  };
}

// The target of a positioned line: mode 1 the attributes themselves, mode 2 the variables
// they name; false for a line too short for it.
bool position(ScriptRunner& r, const Line& l, int mode, std::size_t first, int& x, int& y) {
  if (l.count() < first + 2) return false;
  x = l.Int(first);
  y = l.Int(first + 1);
  if (mode == 2) {
    x = r.variable(x);
    y = r.variable(y);
  }
  return true;
}

void spHide(ScriptRunner& r, const Command& c) {
  const Line l(c);
  SpriteManager* sm = SpriteManager::of(r.owner);
  if (!sm || l.count() < 1 || !SpriteManager::isSlot(l.Int(0))) return;
  const int index = l.Int(0);
  if (l.count() < 2 || l.Int(1) != 1) {
    sm->Hide(index);
    return;
  }
  int zoomX = 100, zoomY = 100;
  if (l.count() >= 3 && l.Int(2) != 1) sm->GetScale(index, zoomX, zoomY);
  sm->Move(index, zoomX, zoomY, FADE_FRAMES, xna::Color(0, 0, 0, 0));
  r.waiter = [&r, index] {
    SpriteManager* m = SpriteManager::of(r.owner);
    if (m && m->isMoving(index)) return true;
    if (m) m->Hide(index);
    return false;
  };
}

void spMove(ScriptRunner& r, const Command& c) {
  const Line l(c);
  SpriteManager* sm = SpriteManager::of(r.owner);
  if (!sm || l.count() < 6 || !SpriteManager::isSlot(l.Int(0))) return;
  const int index = l.Int(0), zoom = l.Int(1), duration = l.Int(2), mode = l.Int(5);
  // Milliseconds become frames as a float here, not by integer division.
  const float frames = l.Int(3) == 1 ? static_cast<float>(duration) * 60.0f / 1000.0f : static_cast<float>(duration);
  const xna::Color color = colorOf(l.Int(4));
  std::size_t waitAt = 6;
  if (mode == 0) {
    sm->Move(index, zoom, frames, color);
  } else {
    int x = 0, y = 0, zoomY = zoom;
    if (mode == 1 || mode == 2) {
      if (!position(r, l, mode, 6, x, y)) return;
      if (l.count() > 8) zoomY = l.Int(8);
      waitAt = 9;
    } else {
      if (l.count() > 6) zoomY = l.Int(6);
      waitAt = 7;
    }
    sm->Move(index, zoom, zoomY, frames, color, x, y);
  }
  if (l.count() > waitAt && !l.Bool(waitAt)) return;
  waitWhileMoving(r, index);
}

void spPicture(ScriptRunner& r, const Command& c) {
  const Line l(c);
  SpriteManager* sm = SpriteManager::of(r.owner);
  if (!sm || l.count() < 5 || !SpriteManager::isSlot(l.Int(0))) return;
  const int index = l.Int(0), zoom = l.Int(2), mode = l.Int(4);
  const Common::Guid guid = l.Guid(1);
  const xna::Color color = colorOf(l.Int(3));
  if (mode == 0) {
    // Centred on the slot's previous place, at once.
    if (l.count() >= 6) sm->ShowPicture(index, guid, zoom, color, -2, true);
    return;
  }
  int x = 0, y = 0, type = 0;
  std::size_t fadeAt = 5;
  if (mode == 1 || mode == 2) {
    if (l.count() < 8 || !position(r, l, mode, 5, x, y)) return;
    type = l.Int(7);
    if (type == -2) return;
    fadeAt = 8;
  }
  const bool fade = l.count() > fadeAt && l.Int(fadeAt) == 1;
  const int zoomY = l.count() > fadeAt + 1 ? l.Int(fadeAt + 1) : zoom;
  if (!fade) {
    sm->ShowPicture(index, guid, zoom, zoomY, color, type, x, y, false);
    return;
  }
  sm->ShowPicture(index, guid, zoom, zoomY, xna::Color(0, 0, 0, 0), type, x, y, false);
  sm->Move(index, zoom, zoomY, FADE_FRAMES, color);
  waitWhileMoving(r, index);
}

void spText(ScriptRunner& r, const Command& c) {
  const Line l(c);
  SpriteManager* sm = SpriteManager::of(r.owner);
  if (!sm || l.count() < 5 || !SpriteManager::isSlot(l.Int(0))) return;
  const int index = l.Int(0), zoom = l.Int(2), mode = l.Int(4);
  const std::string& text = l.String(1);
  const xna::Color color = colorOf(l.Int(3));
  if (mode == 0) {
    if (l.count() >= 6) sm->ShowText(index, text, zoom, color, l.Int(5));
  } else if (mode == 1 || mode == 2) {
    int x = 0, y = 0;
    if (l.count() < 8 || !position(r, l, mode, 5, x, y)) return;
    sm->ShowText(index, text, zoom, color, x, y, l.Int(7));
  }
}

}  // namespace

void addSpriteCommands(CommandTable& t) {
  t.set(Kind::SPHIDE, spHide);
  t.set(Kind::SPMOVE, spMove);
  t.set(Kind::SPPICTURE, spPicture);
  t.set(Kind::SPTEXT, spText);
}

}  // namespace Orvel::Script
