#pragma once
// Integer 2D point of the 2D and game side.

namespace xna {

struct Point {
  int X = 0;
  int Y = 0;

  constexpr Point() = default;
  constexpr Point(int x, int y) : X(x), Y(y) {}

  static const Point Zero;

  friend constexpr bool operator==(Point a, Point b) { return a.X == b.X && a.Y == b.Y; }
};

inline constexpr Point Point::Zero{0, 0};

}  // namespace xna
