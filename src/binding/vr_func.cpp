/*
 * Answers with an identity projection whatever the eye, and throws for the view matrix, so callers
 * must test IsReady() before asking for a view.
 */
#include "binding/vr_func.h"

#include <stdexcept>

namespace VantorVr {

VantorMath::Matrix4 Func::GetProjectionMatrix(int /*eye*/) { return VantorMath::Matrix4::identity(); }

VantorMath::Matrix4 Func::GetViewMatrix(EyeType /*eyeType*/, VantorMath::Vector3 /*upVec*/,
                                        VantorMath::Vector3 /*cameraPos*/, const VantorMath::Matrix4& /*matrix*/) {
  throw std::logic_error("VantorVr::Func::GetViewMatrix is not implemented: no headset is available");
}

}  // namespace VantorVr
