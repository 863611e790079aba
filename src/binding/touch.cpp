/*
 * Turns the host's touches, or the mouse when there are none, into a table of points that persist
 * from update to update. getPointFromIndex makes a new point on each call, and updatePoint folds
 * its data into the object already listed under that id, so holders of a PointRef see it move and
 * change state. The three steps of update must keep their order: updatePoint matches against the
 * map of the previous update, updateDic then rebuilds it, and updateState advances the states.
 */
#include "binding/touch.h"

#include <algorithm>
#include <cmath>

#include "binding/host_input.h"
#include "binding/sprite_batch.h"
#include "host/input_state.h"

namespace VantorIO {

namespace {

constexpr float kScreenWidth = 960, kScreenHeight = 540;

// Device pixels to whole virtual pixels; an empty content area (a window of no size) maps
// to 0 instead of dividing by zero.
int toVirtual(float device, float offset, float deviceSize, float screen) {
  // The offset is a margin on both sides. For a device size of 2000, offset 40 and screen 960,
  // content is 1920 and position 1000 gives 960 * 960 / 1920 = 480. Positions in the margins are
  // clamped to the nearest edge.
  float content = deviceSize - 2 * offset;
  if (!(content > 0)) return 0;
  float v = screen * (device - offset) / content;
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), 0.0f, screen));
}

}  // namespace

bool Touch::isTouchPressedFromIndex(int inIndex) const {
  const host::InputState& in = hostInput();
  int count = in.touchCount();
  if (inIndex >= 0 && inIndex < count) return true;
  return count == 0 && inIndex == 0 && in.held(host::KeyCode::Mouse0);
}

Touch::PointRef Touch::getPointFromIndex(int inIndex) const {
  if (!isTouchPressedFromIndex(inIndex)) return nullptr;
  const host::InputState& in = hostInput();
  const float offsetX = VantorGfx::SpriteBatch::offsetX, offsetY = VantorGfx::SpriteBatch::offsetY;
  const float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
  auto p = std::make_shared<Point>();
  float px, py;
  if (inIndex < in.touchCount()) {
    host::HostTouch t = in.touch(inIndex);
    px = t.x;
    py = t.y;
    // Adding 1 keeps finger 0 apart from the mouse, which has id 0.
    p->Id = t.fingerId + 1;
  } else {
    px = in.mouseX();
    py = in.mouseY();
    p->Id = 0;
  }
  // The host's origin is the bottom left; the virtual screen's is the top left.
  p->Pos = VantorMath::Vector2(static_cast<float>(toVirtual(px, offsetX, w, kScreenWidth)),
                               kScreenHeight - static_cast<float>(toVirtual(py, offsetY, h, kScreenHeight)));
  return p;
}

void Touch::update() {
  updatePoint();
  updateDic();
  updateState();
  // Counts updates since the table was last empty, so isTouchDown holds only for the first of them
  // and a second finger doesn't restart it.
  mDraggingFrames = mPointList.empty() ? 0 : mDraggingFrames + 1;
}

void Touch::updatePoint() {
  std::vector<PointRef> current;
  for (int i = 0;; ++i) {
    PointRef p = getPointFromIndex(i);
    if (!p) break;
    current.push_back(std::move(p));
  }
  if (current.empty()) {
    // Lifted points leave the list at once, so Up is seen only through a PointRef kept elsewhere.
    for (const PointRef& p : mPointList) p->State = Point::StateEnum::Up;
    mPointList.clear();
    return;
  }
  std::vector<PointRef> next;
  std::vector<PointRef> fresh;
  for (const PointRef& c : current) {
    auto it = mPointDic.find(c->Id);
    if (it == mPointDic.end()) {
      fresh.push_back(c);
      continue;
    }
    it->second->Pos = c->Pos;
    next.push_back(it->second);
    // Matched points are taken out of the old list, so what remains after the loop is exactly the
    // points that were lifted.
    std::erase(mPointList, it->second);
  }
  next.insert(next.end(), fresh.begin(), fresh.end());
  for (const PointRef& gone : mPointList) gone->State = Point::StateEnum::Up;
  mPointList = std::move(next);
}

void Touch::updateDic() {
  mPointDic.clear();
  for (const PointRef& p : mPointList) mPointDic[p->Id] = p;
}

void Touch::updateState() {
  for (const PointRef& p : mPointList) {
    // A new point becomes Down in the update that lists it and Hold in the next; the else keeps it
    // from passing through both at once.
    if (p->State == Point::StateEnum::None)
      p->State = Point::StateEnum::Down;
    else if (p->State == Point::StateEnum::Down)
      p->State = Point::StateEnum::Hold;
  }
}

Touch::PointRef Touch::GetPoint(int inId) const {
  auto it = mPointDic.find(inId);
  return it == mPointDic.end() ? nullptr : it->second;
}

}  // namespace VantorIO
