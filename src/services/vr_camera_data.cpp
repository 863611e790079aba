/*
 * Turns stepped turn, distance and height settings, or a saved headset position, into one combined
 * offset and turn. UpdateInfo writes those results; a step change or a calibration stores its
 * input first, then calls it with UNKNOWN so that the mode stays. SetupParam and the setter of the
 * outer offset just store, so their effect shows after the next UpdateInfo.
 */
#include "services/vr_camera_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "binding/vr_func.h"

namespace Orvel::Engine {

VrCameraData::ParamData* VrCameraData::param(ParamType type) {
  const int i = static_cast<int>(type);
  return i >= 0 && i < static_cast<int>(m_ParamData.size()) ? &m_ParamData[static_cast<size_t>(i)] : nullptr;
}

const VrCameraData::ParamData* VrCameraData::param(ParamType type) const {
  return const_cast<VrCameraData*>(this)->param(type);
}

void VrCameraData::SetupParam(ParamType type, int index, int indexNum, bool bLoop, float offset, float interval) {
  if (ParamData* p = param(type)) *p = {index, indexNum, bLoop, offset, interval};
}

// The index may leave its range here; UpdateInfo pulls it back through AdjustIndex before reading
// it.
void VrCameraData::change(ParamType type, int diff) {
  if (m_CameraCtrlMode != CameraControlMode::NORMAL) return;
  if (ParamData* p = param(type)) p->m_Index += diff;
  UpdateInfo(CameraControlMode::UNKNOWN);
}

// Modes other than VIEW and NORMAL end with a zero offset and no turn.
void VrCameraData::UpdateInfo(CameraControlMode cameraCtrlMode) {
  if (cameraCtrlMode != CameraControlMode::UNKNOWN) m_CameraCtrlMode = cameraCtrlMode;
  m_InOffsetPos = {};
  m_InOffsetRotateY = 0;
  VantorMath::Vector3 pos;
  float turn = 0;
  if (m_CameraCtrlMode == CameraControlMode::VIEW) {
    m_InOffsetPos = -m_SaveHmdPos;
    pos = m_InOffsetPos;
  } else if (m_CameraCtrlMode == CameraControlMode::NORMAL) {
    AdjustIndex(ParamType::RotateY);
    AdjustIndex(ParamType::Distance);
    AdjustIndex(ParamType::Height);
    const float a = GetParam(ParamType::RotateY);
    const float d = GetParam(ParamType::Distance);
    const float h = GetParam(ParamType::Height);
    // A circle of radius d about the outer offset: turn 0 lies at +z, a quarter turn at +x.
    m_InOffsetPos = {m_OutOffsetPos.x + d * std::sin(a), h + m_OutOffsetPos.y, m_OutOffsetPos.z + d * std::cos(a)};
    m_InOffsetRotateY = a;
    pos = m_InOffsetPos;
    turn = a;
  }
  m_CombinedOffsetPos = pos;
  m_CombinedOffsetRotateY = turn;
  m_CombinedOffsetRotateMatrix = VantorMath::Matrix4::rotateY(turn);
}

void VrCameraData::AdjustIndex(ParamType type) {
  ParamData* p = param(type);
  if (!p) return;
  if (p->m_bLoop) {
    // Not a modulo: with 8 steps, both -1 and -3 become 7, and 10 becomes 0.
    if (p->m_Index < 0)
      p->m_Index = p->m_IndexNum - 1;
    else if (p->m_Index >= p->m_IndexNum)
      p->m_Index = 0;
  } else {
    // Upper bound first, so that a parameter without steps rests at 0.
    p->m_Index = std::max(std::min(p->m_Index, p->m_IndexNum - 1), 0);
  }
}

float VrCameraData::GetParam(ParamType type) const {
  const ParamData* p = param(type);
  if (!p) return 0;
  if (type == ParamType::RotateY) {
    // Whole degrees a step, as the steps were always counted; no steps, no turn.
    if (p->m_IndexNum == 0) return 0;
    // Integer division drops the rest: 16 steps give 22 degrees each, so step 15 is 330 and
    // wrapping to 0 crosses 30.
    const int degrees = p->m_Index * (360 / p->m_IndexNum);
    return static_cast<float>(degrees) * std::numbers::pi_v<float> / 180.0f;
  }
  return p->m_ValueOffset + p->m_ValueInterval * static_cast<float>(p->m_Index);
}

void VrCameraData::Calibration() {
  if (m_CameraCtrlMode == CameraControlMode::NORMAL) return;
  // Outside VIEW the position is just stored; it takes effect once the mode becomes VIEW.
  m_SaveHmdPos = VantorVr::Func::GetHmdPosePos();
  UpdateInfo(CameraControlMode::UNKNOWN);
}

}  // namespace Orvel::Engine
