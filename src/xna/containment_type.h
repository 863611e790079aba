#pragma once
// How one bounding volume relates to another, and which side of a plane a volume lies on.

namespace xna {

enum class ContainmentType { Disjoint = 0, Contains = 1, Intersects = 2 };

// Front is the side the plane's normal points to.
enum class PlaneIntersectionType { Front = 0, Back = 1, Intersecting = 2 };

}  // namespace xna
