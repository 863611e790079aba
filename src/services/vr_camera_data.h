#pragma once
// The offset and turn that VR play adds to a scene's camera: three stepped parameters (turn
// about y, distance, height) measured from an outer offset (the hero's or the battle field's
// position), or, in the headset-relative mode, the headset position saved by the last
// calibration. Scenes create one each and keep it up to date; only code that runs while a
// VR runtime is ready reads the results.
#include <array>

#include "binding/matrix4.h"
#include "binding/vector3.h"
#include "data/map.h"

namespace Orvel::Engine {

class VrCameraData {
 public:
  using CameraControlMode = Common::Rom::Map::CameraControlMode;

  enum class ParamType : int { Unknown = -1, RotateY = 0, Distance = 1, Height = 2, Num = 3 };

  struct ParamData {
    int m_Index = 0;       // current step
    int m_IndexNum = 0;    // number of steps
    bool m_bLoop = false;  // wrap at the ends
    float m_ValueOffset = 0;
    float m_ValueInterval = 0;
  };

  VrCameraData() = default;

  // Stores one parameter; nothing is recomputed.
  void SetupParam(ParamType type, int index, int indexNum, bool bLoop, float offset, float interval);

  void SetHakoniwaScale(float scale) { m_HakoniwaScale = scale; }
  float GetHakoniwaScale() const { return m_HakoniwaScale; }
  void SetOutOffsetPos(float x, float y, float z) { m_OutOffsetPos = {x, y, z}; }
  VantorMath::Vector3 GetOutOffsetPos() const { return m_OutOffsetPos; }
  VantorMath::Vector3 GetCombinedOffsetPos() const { return m_CombinedOffsetPos; }
  float GetCombinedOffsetRotateY() const { return m_CombinedOffsetRotateY; }
  const VantorMath::Matrix4& GetCombinedOffsetRotateMatrix() const { return m_CombinedOffsetRotateMatrix; }

  // Only in NORMAL: steps the parameter by diff and recomputes.
  void ChangeRotateY(int diff) { change(ParamType::RotateY, diff); }
  void ChangeDistance(int diff) { change(ParamType::Distance, diff); }
  void ChangeHeight(int diff) { change(ParamType::Height, diff); }

  // Recomputes the combined offset; UNKNOWN keeps the stored mode.
  void UpdateInfo(CameraControlMode cameraCtrlMode);
  // Clamps the step into range, or wraps it once when the parameter loops.
  void AdjustIndex(ParamType type);
  // The turn in radians for RotateY (whole degrees a step; 0 without steps), else the value
  // of the current step.
  float GetParam(ParamType type) const;
  // Outside NORMAL: saves the headset position and recomputes.
  void Calibration();

  std::array<ParamData, 3> m_ParamData{};
  VantorMath::Vector3 m_SaveHmdPos;
  VantorMath::Vector3 m_OutOffsetPos;
  VantorMath::Vector3 m_InOffsetPos;
  float m_InOffsetRotateY = 0;
  VantorMath::Vector3 m_CombinedOffsetPos;
  float m_CombinedOffsetRotateY = 0;
  VantorMath::Matrix4 m_CombinedOffsetRotateMatrix = VantorMath::Matrix4::identity();
  float m_HakoniwaScale = 1;
  VantorMath::Vector3 m_CameraPos;  // written by the field camera
  VantorMath::Vector3 m_UpVec;      // written by the field camera
  CameraControlMode m_CameraCtrlMode = CameraControlMode::UNKNOWN;

 private:
  void change(ParamType type, int diff);
  ParamData* param(ParamType type);
  const ParamData* param(ParamType type) const;
};

}  // namespace Orvel::Engine
