// The field camera: its settings, resets, mode changes, the VR camera data and the frame's
// matrices.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/camera_settings.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/start_settings.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "map/map_data.h"
#include "map/sky_drawer.h"

namespace Orvel::Field {

using VantorMath::Matrix4;
using VantorMath::Vector3;

namespace {

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// The records a camera falls back to when neither the map nor the game gives one.
const Common::Rom::ThirdPersonCameraSettings kDefaultTp;
const Common::Rom::FirstPersonCameraSettings kDefaultFp;

}  // namespace

const Common::Rom::ThirdPersonCameraSettings& MapScene::getTpCamera() const {
  if (map_ && map_->tpCamera) return *map_->tpCamera;
  Common::Rom::GameSettings* gs = owner && owner->catalog ? owner->catalog->getGameSettings() : nullptr;
  return gs ? gs->tpCamera : kDefaultTp;
}

const Common::Rom::FirstPersonCameraSettings& MapScene::getFpCamera() const {
  if (map_ && map_->fpCamera) return *map_->fpCamera;
  Common::Rom::GameSettings* gs = owner && owner->catalog ? owner->catalog->getGameSettings() : nullptr;
  return gs ? gs->fpCamera : kDefaultFp;
}

void MapScene::resetCamera(bool callByChangeCamera) {
  const Common::Rom::ThirdPersonCameraSettings& tp = getTpCamera();
  const Common::StartSettings* start = owner && owner->data ? owner->data->start.get() : nullptr;
  const bool lockX = !callByChangeCamera && start && start->camLockX;
  const bool lockY = !callByChangeCamera && start && start->camLockY;
  const bool lockZoom = !callByChangeCamera && start && start->camLockZoom;
  if (!lockX) xangle = tp.xAngle;
  if (!lockY) yangle = tp.yAngle;
  if (!lockZoom) fovy = tp.fov;
  dist = tp.distance;
  orthozoom = 1;
  isCameraScrollByInput = false;
  useLookAtTargetPos = false;
}

void MapScene::resetViewCamera() {
  const Common::Rom::FirstPersonCameraSettings& fp = getFpCamera();
  fovy = fp.fov;
  eyeHeight = fp.eyeHeight;
  xangle = 0;
  yangle = CharacterDirectionToDegree(hero_.get());
  isCameraScrollByInput = false;
}

void MapScene::changeCameraMode(CameraControlMode targetMode) {
  // The first-person view widens the view range of the newest live map.
  if (targetMode == CameraControlMode::VIEW) {
    resetViewCamera();
    if (hero_) hero_->hide |= MapCharacter::BY_CAMERA;
    if (Engine::MapData::sInstance) Engine::MapData::sInstance->isExpandViewRange = true;
    cameraControlMode = CameraControlMode::VIEW;
  } else if (targetMode == CameraControlMode::NORMAL) {
    if (mapEngine) mapEngine->setCursorVisibility(true, false);
    resetCamera(true);
    if (hero_) hero_->hide &= ~MapCharacter::BY_CAMERA;
    if (Engine::MapData::sInstance) Engine::MapData::sInstance->isExpandViewRange = false;
    cameraControlMode = CameraControlMode::NORMAL;
  }
  if (map_) map_->cameraMode = targetMode;
  SyncCamera();
  m_VrCameraData->UpdateInfo(map_ ? map_->cameraMode : targetMode);
  m_VrCameraData->Calibration();
}

MapScene::CameraControlMode MapScene::GetCameraControlMode() const {
  const bool battle3D = battleSequenceManager && isBattle_ && !(owner && owner->IsBattle2D());
  return battle3D ? CameraControlMode::NORMAL : cameraControlMode;
}

void MapScene::SetupVrCameraData(bool bUpdateInfo) {
  using Param = Engine::VrCameraData::ParamType;
  if (battleSequenceManager && isBattle_ && !(owner && owner->IsBattle2D())) {
    battleSequenceManager->SetupVrCameraData();
    return;
  }
  m_VrCameraData->SetupParam(Param::RotateY, 0, 8, true, 0, 0);
  m_VrCameraData->SetupParam(Param::Distance, 2, 8, false, 6, 1.5f);
  m_VrCameraData->SetupParam(Param::Height, 2, 8, false, 0, 1.5f);
  m_VrCameraData->m_HakoniwaScale = 5;
  if (bUpdateInfo) m_VrCameraData->UpdateInfo(CameraControlMode::UNKNOWN);
}

Engine::VrCameraData* MapScene::GetVrCameraData() {
  if (battleSequenceManager && isBattle_ && !(owner && owner->IsBattle2D()))
    return battleSequenceManager->GetVrCameraData();
  return m_VrCameraData.get();
}

void MapScene::SyncCamera() {
  const bool battle3D = battleSequenceManager && isBattle_ && !(owner && owner->IsBattle2D());
  if (battle3D || cameraControlMode != CameraControlMode::NORMAL) return;
  if (hero_) m_VrCameraData->SetOutOffsetPos(hero_->x, hero_->y, hero_->z);
  m_VrCameraData->UpdateInfo(cameraControlMode);
}

void MapScene::SetLookAtTarget(bool flag, Vector3 pos) {
  useLookAtTargetPos = flag;
  lookAtTarget = pos;
}

Vector3 MapScene::GetLookAtTarget() const { return useLookAtTargetPos ? lookAtTarget : GetHeroPos(); }

void MapScene::createCameraMatrix(Matrix4& p, Matrix4& v) {
  const float a = Engine::GameMain::getScreenAspect();
  const Vector3 up(0, 1, 0);
  Vector3 eye, at;
  float nearPlane = 0, farPlane = 0;
  if (cameraControlMode == CameraControlMode::NORMAL) {
    const Vector3 t = useLookAtTargetPos ? lookAtTarget : GetHeroPos();
    const VantorMath::Vector4 o = (Matrix4::rotateY(radians(yangle)) * Matrix4::rotateX(radians(xangle))) *
                                  Vector3(0, 0, dist);
    // The binding takes the camera in map space and mirrors it as it mirrors every object, so
    // the target's height is not negated here.
    eye = {t.x - o.x, t.y - o.y, t.z + o.z};
    at = {t.x, t.y, t.z};
    if (mapDrawer) mapDrawer->setShadowCenter(t);
    nearPlane = dist - 50 > 0 ? dist - 50 : 1;
    farPlane = std::max(3 * dist, 100.0f);
    m_VrCameraData->m_CameraPos = {eye.x - at.x, eye.y - at.y, eye.z - at.z};
  } else if (cameraControlMode == CameraControlMode::VIEW) {
    const Vector3 h = hero_ ? hero_->getPosition() : Vector3();
    const Matrix4 e = Matrix4::translate(h.x, h.y + eyeHeight, h.z) * Matrix4::rotateY(radians(yangle)) *
                      Matrix4::rotateX(radians(-xangle));
    const Vector3 pos = e.translation();
    eye = {-pos.x, pos.y, pos.z};
    at = {eye.x - 100 * std::sin(radians(yangle)), eye.y - xangle, eye.z - 100 * std::cos(radians(yangle))};
    nearPlane = 0.1f;
    farPlane = 100;
    if (mapDrawer) mapDrawer->setShadowCenter(h);
    m_VrCameraData->m_CameraPos = eye;
  } else {
    m_VrCameraData->m_CameraPos = eye;
  }
  Engine::SkyDrawer* sky = mapDrawer ? mapDrawer->GetSkyDrawer() : nullptr;
  const bool placed = cameraControlMode == CameraControlMode::NORMAL || cameraControlMode == CameraControlMode::VIEW;
  if (sky && placed) sky->setPlayerOffset(GetLookAtTarget());
  v = Matrix4::inverse(Matrix4::lookat(eye, at, up));
  if (mUsePerspective) {
    const Matrix4 shake = Matrix4::translate(mShakeVal.x, mShakeVal.y, 0);
    p = shake * Matrix4::perspectiveFOV(radians(fovy), a, nearPlane, farPlane);
    // The sky dome lies far beyond the map's own far plane.
    if (sky) sky->setProj(shake * Matrix4::perspectiveFOV(radians(fovy), a, 1, 1000));
  } else {
    const float half = a * mOrthoHeight * orthozoom / 2;
    const float halfH = mOrthoHeight * orthozoom / 2;
    p = Matrix4::ortho(-half, half, halfH, -halfH, -300, 500);
  }
  m_VrCameraData->m_UpVec = up;
}

float MapScene::CharacterDirectionToDegree(const MapCharacter* character) {
  static constexpr int kQuarter[] = {0, 2, 1, 3};
  const int dir = character ? character->getDirection() : 0;
  return dir >= 0 && dir < 4 ? 90.0f * static_cast<float>(kQuarter[dir]) : 0.0f;
}

int MapScene::DegreeToCharacterDirection(float yAngle) {
  static constexpr int kDirection[] = {0, 2, 1, 3, 0};
  if (!std::isfinite(yAngle)) return 0;
  const float turned = std::fmod(std::fmod(yAngle, 360.0f) + 405.0f, 360.0f);
  const int index = std::clamp(static_cast<int>(turned / 90.0f), 0, 4);
  return kDirection[index];
}

}  // namespace Orvel::Field
