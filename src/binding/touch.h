#pragma once
// The multi-touch table of a virtual pad: the points down at the last update, keyed by
// finger, with their Down, Hold and Up states in virtual-screen pixels.
#include <map>
#include <memory>
#include <vector>

#include "binding/vector2.h"

namespace VantorIO {

class Touch {
 public:
  // Shared by reference: a pad gadget keeps watching a point after the table dropped it.
  class Point {
   public:
    enum class StateEnum { None = 0, Down = 1, Hold = 2, Up = 3 };
    int Id = -1;              // host finger id + 1, 0 for the pointer
    VantorMath::Vector2 Pos;  // whole virtual pixels, origin top left, y down
    StateEnum State = StateEnum::None;
  };
  using PointRef = std::shared_ptr<Point>;

  void update();
  // A new point for the index-th host touch (or the pointer); null when that index is not down.
  PointRef getPointFromIndex(int inIndex) const;
  bool isTouchPressedFromIndex(int inIndex) const;
  bool isTouchPressed() const { return !mPointList.empty(); }
  bool isTouchDown() const { return mDraggingFrames == 1; }
  // The listed point with that id, or null.
  PointRef GetPoint(int inId) const;
  const std::vector<PointRef>& GetPoint() const { return mPointList; }
  int draggingFrames() const { return mDraggingFrames; }

 private:
  void updatePoint();
  void updateDic();
  void updateState();

  std::map<int, PointRef> mPointDic;
  std::vector<PointRef> mPointList;
  int mDraggingFrames = 0;
};

}  // namespace VantorIO
