#pragma once
// Integer rectangle of the 2D side (XNA Framework definitions): y grows downward, the
// right and bottom edges are exclusive, so a point on them is outside. Edge sums are
// formed in 64 bits, so rectangles from game data near the int limits never overflow.
#include "xna/point.h"

namespace xna {

struct Rectangle {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;

  constexpr Rectangle() = default;
  constexpr Rectangle(int x, int y, int width, int height) : X(x), Y(y), Width(width), Height(height) {}

  static const Rectangle Empty;

  constexpr int Left() const { return X; }
  constexpr int Top() const { return Y; }
  constexpr int Right() const { return static_cast<int>(right64()); }
  constexpr int Bottom() const { return static_cast<int>(bottom64()); }
  constexpr Point Location() const { return {X, Y}; }
  // Integer halves, truncated toward zero.
  constexpr Point Center() const { return {wrap(X + Width / 2LL), wrap(Y + Height / 2LL)}; }
  constexpr bool IsEmpty() const { return X == 0 && Y == 0 && Width == 0 && Height == 0; }

  constexpr bool Contains(int x, int y) const { return X <= x && x < right64() && Y <= y && y < bottom64(); }
  constexpr bool Contains(Point p) const { return Contains(p.X, p.Y); }
  // The other rectangle lies wholly inside this one (shared edges count as inside).
  constexpr bool Contains(const Rectangle& r) const {
    return X <= r.X && r.right64() <= right64() && Y <= r.Y && r.bottom64() <= bottom64();
  }
  // Rectangles that only touch along an edge do not intersect.
  constexpr bool Intersects(const Rectangle& r) const {
    return r.X < right64() && X < r.right64() && r.Y < bottom64() && Y < r.bottom64();
  }

  constexpr void Offset(int dx, int dy) {
    X = wrap(static_cast<long long>(X) + dx);
    Y = wrap(static_cast<long long>(Y) + dy);
  }
  constexpr void Offset(Point amount) { Offset(amount.X, amount.Y); }
  // Grows each side outward by the amounts (negative amounts shrink).
  constexpr void Inflate(int horizontal, int vertical) {
    X = wrap(static_cast<long long>(X) - horizontal);
    Y = wrap(static_cast<long long>(Y) - vertical);
    Width = wrap(Width + horizontal * 2LL);
    Height = wrap(Height + vertical * 2LL);
  }

  // The overlap of two rectangles, or Empty when they do not overlap.
  static constexpr Rectangle Intersect(const Rectangle& a, const Rectangle& b) {
    long long left = a.X > b.X ? a.X : b.X;
    long long top = a.Y > b.Y ? a.Y : b.Y;
    long long right = a.right64() < b.right64() ? a.right64() : b.right64();
    long long bottom = a.bottom64() < b.bottom64() ? a.bottom64() : b.bottom64();
    if (right > left && bottom > top) return fromEdges(left, top, right, bottom);
    return Empty;
  }
  // The smallest rectangle holding both.
  static constexpr Rectangle Union(const Rectangle& a, const Rectangle& b) {
    long long left = a.X < b.X ? a.X : b.X;
    long long top = a.Y < b.Y ? a.Y : b.Y;
    long long right = a.right64() > b.right64() ? a.right64() : b.right64();
    long long bottom = a.bottom64() > b.bottom64() ? a.bottom64() : b.bottom64();
    return fromEdges(left, top, right, bottom);
  }

  friend constexpr bool operator==(const Rectangle& a, const Rectangle& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
  }

 private:
  constexpr long long right64() const { return static_cast<long long>(X) + Width; }
  constexpr long long bottom64() const { return static_cast<long long>(Y) + Height; }
  // Results beyond the int range wrap, as the framework's unchecked int arithmetic does.
  static constexpr int wrap(long long v) { return static_cast<int>(v); }
  static constexpr Rectangle fromEdges(long long left, long long top, long long right, long long bottom) {
    return {wrap(left), wrap(top), wrap(right - left), wrap(bottom - top)};
  }
};

inline constexpr Rectangle Rectangle::Empty{0, 0, 0, 0};

}  // namespace xna
