/*
 * Holds the one conversion that needs the host's full vector type, which the header only
 * forward-declares.
 */
#include "binding/vector3.h"

#include "host/math3d.h"

namespace VantorMath {

host::Vec3 Vector3::getHostVector3() const { return {x, y, z}; }

}  // namespace VantorMath
