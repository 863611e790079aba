#pragma once
// Conversions between the game side's XNA-style values and the binding's own. Components
// pass unchanged (no mirroring); a byte colour channel becomes byte / 255 and back.
#include "binding/color.h"
#include "binding/matrix4.h"
#include "binding/rectangle.h"
#include "binding/vector2.h"
#include "binding/vector3.h"
#include "binding/vector4.h"
#include "xna/color.h"
#include "xna/matrix.h"
#include "xna/rectangle.h"
#include "xna/vector2.h"
#include "xna/vector3.h"
#include "xna/vector4.h"

namespace VantorMath {

inline Vector2 fromXna(xna::Vector2 v) { return {v.X, v.Y}; }
inline Vector3 fromXna(xna::Vector3 v) { return {v.X, v.Y, v.Z}; }
inline Vector4 fromXna(xna::Vector4 v) { return {v.X, v.Y, v.Z, v.W}; }
inline Rectangle fromXna(const xna::Rectangle& r) {
  return {static_cast<float>(r.X), static_cast<float>(r.Y), static_cast<float>(r.Width), static_cast<float>(r.Height)};
}
// Both are row-vector matrices with the translation in the last row: element mRC is M(R+1)(C+1).
inline Matrix4 fromXna(const xna::Matrix& m) {
  return Matrix4(
      {m.M11, m.M12, m.M13, m.M14, m.M21, m.M22, m.M23, m.M24, m.M31, m.M32, m.M33, m.M34, m.M41, m.M42, m.M43, m.M44});
}

inline xna::Vector2 toXna(Vector2 v) { return {v.x, v.y}; }
inline xna::Vector3 toXna(Vector3 v) { return {v.x, v.y, v.z}; }
inline xna::Vector4 toXna(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
inline xna::Matrix toXna(const Matrix4& m) {
  const auto& e = m.elements();
  return {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], e[13], e[14], e[15]};
}

}  // namespace VantorMath

namespace VantorGfx {

inline Color fromXna(xna::Color c) { return {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, c.A / 255.0f}; }
// Channels are clamped to 0..1 and rounded to the nearest byte.
inline xna::Color toXna(const Color& c) { return xna::Color(c.r, c.g, c.b, c.a); }

}  // namespace VantorGfx
