#pragma once
// Head-mounted display queries. No display is ever available, so IsReady() is false and
// every VR branch of the callers stays off; the other answers are neutral values.
#include "binding/matrix4.h"
#include "binding/vector3.h"

namespace VantorVr {

enum class EyeType : int { Left = 0, Right = 1 };

class Func {
 public:
  Func() = default;

  static bool IsReady() { return false; }
  static VantorMath::Vector3 GetHmdPosePos() { return {}; }
  static VantorMath::Vector3 GetHmdPoseDirection() { return {}; }
  static VantorMath::Matrix4 GetHmdPoseRotateMatrix() { return VantorMath::Matrix4::identity(); }
  // eye 0 is the left eye, 1 the right.
  static VantorMath::Matrix4 GetProjectionMatrix(int eye);
  static VantorMath::Matrix4 GetProjectionMatrix(EyeType eye) { return GetProjectionMatrix(static_cast<int>(eye)); }
  static float GetHmdRotateY() { return 0.0f; }
  // Throws std::logic_error: there is no headset view to compute.
  static VantorMath::Matrix4 GetViewMatrix(EyeType eyeType, VantorMath::Vector3 upVec, VantorMath::Vector3 cameraPos,
                                           const VantorMath::Matrix4& matrix);
};

}  // namespace VantorVr
