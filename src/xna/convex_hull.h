#pragma once
// Tests between eight-cornered convex volumes (boxes and frusta), for the bounding volumes'
// own use. Corners follow the GetCorners layout: one face 0-3, the opposite face 4-7, each
// in the same turning order, corner i + 4 opposite corner i.
#include <array>

#include "xna/vector3.h"

namespace xna::detail {

using Corners = std::array<Vector3, 8>;

// True unless some axis separates the two volumes (touching counts as meeting).
bool hullsOverlap(const Corners& a, const Corners& b);

// True when the point lies inside the volume or on its surface.
bool hullContains(const Corners& hull, Vector3 point);

// Squared distance from a point outside the volume to its surface (0 inside).
float hullDistanceSquared(const Corners& hull, Vector3 point);

}  // namespace xna::detail
