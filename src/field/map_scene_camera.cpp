// The field camera: its settings, resets, mode changes, the keys and the yaw turns, the VR
// camera data, the frame's matrices and the screen points of characters.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/camera_settings.h"
#include "binding/vector4.h"
#include "data/catalog.h"
#include "data/json_writer.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/start_settings.h"
#include "field/map_character.h"
#include "field/map_engine.h"
#include "field/map_scene.h"
#include "map/map_data.h"
#include "map/sky_drawer.h"
#include "services/graphics.h"
#include "services/input.h"

namespace Orvel::Field {

using VantorMath::Matrix4;
using VantorMath::Vector3;

namespace {

// Keeps the field camera as a few angles and distances and turns them into view and projection
// matrices. Resets load these values from the map's or game's camera records, then keys, turns and
// saved settings change them, and createCameraMatrix reads the result. In NORMAL mode the eye
// orbits a target, while in VIEW mode it sits at the hero's head, and several values change sign
// or meaning between the two. Yaw turns are started by the scroll methods and carried on by
// updateCameraScroll. During a 3D battle the mode query and the VR data defer to the battle
// instead.
float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Into [0, 360) by whole turns.
float wrapDegrees(float degrees) {
  // fmod keeps the sign of its input: 725 gives 5 and -30 stays -30, which becomes 330. A tiny
  // negative remainder plus 360 can round to exactly 360, so the last line turns that into 0.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

const char* modeName(Common::Rom::Map::CameraControlMode mode) {
  switch (mode) {
    case Common::Rom::Map::CameraControlMode::NORMAL:
      return "NORMAL";
    case Common::Rom::Map::CameraControlMode::VIEW:
      return "VIEW";
    case Common::Rom::Map::CameraControlMode::NUM:
      return "NUM";
    default:
      return "UNKNOWN";
  }
}

// The records a camera falls back to when neither the map nor the game gives one.
const Common::Rom::ThirdPersonCameraSettings kDefaultTp;
const Common::Rom::FirstPersonCameraSettings kDefaultFp;

}  // namespace

// The map's own record wins, then the game's, then the built-in default, so a reference can always
// be returned. It points into the live record and should not be kept across a map change.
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

// The player's axis locks hold for a plain reset, but a mode change ignores them because the old
// mode's angles mean something else in the new one. Distance, orthographic zoom and the look-at
// target are reset in both cases.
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

// Puts the eye level and facing where the hero faces, so the hero's direction has to be final
// before the call. A turn started by input is dropped, but one started by an event keeps its flag.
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
    // BY_CAMERA is one cause in the hide mask. Setting and clearing just this bit leaves a hero
    // hidden for another reason hidden.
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
  // The catalog's own record: every reset puts each map back to the mode it was loaded with.
  if (map_) map_->cameraMode = targetMode;
  // SyncCamera does nothing in VIEW, so the VR data is updated separately afterwards for both
  // modes. Other target modes skip the branches above but still reach the map record and this
  // update.
  SyncCamera();
  m_VrCameraData->UpdateInfo(map_ ? map_->cameraMode : targetMode);
  m_VrCameraData->Calibration();
}

// A 3D battle counts as NORMAL whatever the field uses. The stored mode is not touched, so the
// field's own view is back when the battle ends.
MapScene::CameraControlMode MapScene::GetCameraControlMode() const {
  const bool battle3D = battleSequenceManager && isBattle_ && !(owner && owner->IsBattle2D());
  return battle3D ? CameraControlMode::NORMAL : cameraControlMode;
}

void MapScene::SetupVrCameraData(bool bUpdateInfo) {
  using Param = Engine::VrCameraData::ParamType;
  // In a 3D battle the manager sets up its own data, and the field's copy keeps its values.
  // GetVrCameraData makes the same choice, so both have to use the same condition.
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
  // Only the orbit follows the hero here; in VIEW or in a 3D battle the offset is left as it was.
  if (battle3D || cameraControlMode != CameraControlMode::NORMAL) return;
  if (hero_) m_VrCameraData->SetOutOffsetPos(hero_->x, hero_->y, hero_->z);
  m_VrCameraData->UpdateInfo(cameraControlMode);
}

void MapScene::SetLookAtTarget(bool flag, Vector3 pos) {
  useLookAtTargetPos = flag;
  lookAtTarget = pos;
}

// Without a fixed point the camera follows the hero, so the target moves from frame to frame.
Vector3 MapScene::GetLookAtTarget() const { return useLookAtTargetPos ? lookAtTarget : GetHeroPos(); }

void MapScene::createCameraMatrix(Matrix4& p, Matrix4& v) {
  const float a = Engine::GameMain::getScreenAspect();
  const Vector3 up(0, 1, 0);
  Vector3 eye, at;
  float nearPlane = 0, farPlane = 0;
  // The binding takes the camera in map space and mirrors it as it mirrors every object, so
  // heights enter as they are: an eye above the target stands above it.
  if (cameraControlMode == CameraControlMode::NORMAL) {
    const Vector3 t = useLookAtTargetPos ? lookAtTarget : GetHeroPos();
    // The offset starts dist units along z and is turned by pitch, then yaw. With both angles 0
    // and dist 10 the eye stands at z + 10 and looks towards smaller z.
    const VantorMath::Vector4 o = (Matrix4::rotateY(radians(yangle)) * Matrix4::rotateX(radians(xangle))) *
                                  Vector3(0, 0, dist);
    eye = {t.x - o.x, t.y - o.y, t.z + o.z};
    at = t;
    // The near plane stays 50 in front of the target but never reaches 0: a dist of 80 gives 30,
    // and a dist of 30 gives 1. The far plane is 240 for a dist of 80 and at least 100.
    nearPlane = dist - 50 > 0 ? dist - 50 : 1;
    farPlane = std::max(3 * dist, 100.0f);
    if (mapDrawer) mapDrawer->setShadowCenter(t);
    m_VrCameraData->m_CameraPos = {eye.x - at.x, eye.y - at.y, eye.z - at.z};
  } else if (cameraControlMode == CameraControlMode::VIEW) {
    const Vector3 h = hero_ ? hero_->getPosition() : Vector3();
    const Matrix4 e = Matrix4::translate(h.x, h.y + eyeHeight, h.z) * Matrix4::rotateY(radians(yangle)) *
                      Matrix4::rotateX(radians(-xangle));
    // translation() gives the host's (-x, -y, z); the eye goes back to map space like the
    // orbit's. The pitch in degrees is the rise over 100 units ahead.
    const Vector3 hostEye = e.translation();
    eye = {-hostEye.x, -hostEye.y, hostEye.z};
    // At yaw 0 the target is 100 units towards smaller z. The pitch acts as a slope, so even the
    // key limit of 270 is a rise of about 70 degrees, and the line of sight never becomes parallel
    // to the up vector.
    at = {eye.x - 100 * std::sin(radians(yangle)), eye.y + xangle, eye.z - 100 * std::cos(radians(yangle))};
    nearPlane = 0.1f;
    farPlane = 100;
    if (mapDrawer) mapDrawer->setShadowCenter(h);
    m_VrCameraData->m_CameraPos = eye;
  } else {
    m_VrCameraData->m_CameraPos = eye;
  }
  const bool orbitOrEye = cameraControlMode == CameraControlMode::NORMAL ||
                          cameraControlMode == CameraControlMode::VIEW;
  Engine::SkyDrawer* sky = mapDrawer && orbitOrEye ? mapDrawer->GetSkyDrawer() : nullptr;
  if (sky) sky->setPlayerOffset(useLookAtTargetPos ? lookAtTarget : GetHeroPos());
  v = Matrix4::inverse(Matrix4::lookat(eye, at, up));
  if (mUsePerspective) {
    // Multiplied in after the projection, the shake moves the picture by the same amount at every
    // depth. The orthographic branch has no shake.
    const Matrix4 shake = Matrix4::translate(mShakeVal.x, mShakeVal.y, 0);
    p = shake * Matrix4::perspectiveFOV(radians(fovy), a, nearPlane, farPlane);
    // The sky shares the field of view and the shake, but has its own depth range up to 1000, so
    // the scene's nearer far plane does not cut it off.
    if (sky) sky->setProj(shake * Matrix4::perspectiveFOV(radians(fovy), a, 1, 1000));
  } else {
    // Half sizes: an aspect of 1.6, a height of 10 and a zoom of 1 give 8 by 5 units. A smaller
    // orthozoom shows less of the map and so brings it closer.
    const float half = a * mOrthoHeight * orthozoom / 2;
    const float halfH = mOrthoHeight * orthozoom / 2;
    p = Matrix4::ortho(-half, half, halfH, -halfH, -300, 500);
  }
  m_VrCameraData->m_UpVec = up;
}

float MapScene::CharacterDirectionToDegree(const MapCharacter* character) {
  // Directions 0, 1, 2, 3 stand at 0, 180, 90 and 270 degrees. A null character or another
  // direction value gives 0.
  static constexpr int kQuarter[] = {0, 2, 1, 3};
  const int dir = character ? character->getDirection() : 0;
  return dir >= 0 && dir < 4 ? 90.0f * static_cast<float>(kQuarter[dir]) : 0.0f;
}

int MapScene::DegreeToCharacterDirection(float yAngle) {
  static constexpr int kDirection[] = {0, 2, 1, 3, 0};
  if (!std::isfinite(yAngle)) return 0;
  // Adds 45 so that the division rounds to the nearest quarter, and another 360 to keep the sum
  // positive. A yaw of 80 becomes 125, quarter 1, direction 2; a yaw of -50 becomes 355, quarter
  // 3, direction 3. This is the inverse of the table in CharacterDirectionToDegree.
  const float turned = std::fmod(std::fmod(yAngle, 360.0f) + 405.0f, 360.0f);
  const int index = std::clamp(static_cast<int>(turned / 90.0f), 0, 4);
  return kDirection[index];
}

// ---- the keys and the yaw turns ----

void MapScene::updateCameraKeys() {
  using Engine::Input;
  using Key = Input::KeyStates;
  // The player's keys wait while an event turns the camera or a camera command moves it, otherwise
  // both would write the same angles.
  if (isCameraScrollByEvent || isCameraMoveByCameraFunc != 0) return;
  const bool view = cameraControlMode == CameraControlMode::VIEW;
  const bool normal = cameraControlMode == CameraControlMode::NORMAL;
  if (view && hero_ && hero_->IsRotating()) return;
  const auto held = [](Key k) { return Input::KeyTest(Input::StateType::DIRECT, k); };
  const auto pressed = [](Key k) { return Input::KeyTest(Input::StateType::TRIGGER, k); };
  const float p = Engine::GameMain::getRelativeParam60FPS();
  const Common::StartSettings* start = owner && owner->data ? owner->data->start.get() : nullptr;

  if (!mapFixCamera_) {
    const Common::Rom::ThirdPersonCameraSettings& tp = getTpCamera();
    const Common::Rom::FirstPersonCameraSettings& fp = getFpCamera();
    if (!(start && start->camLockX)) {
      if (held(Key::CAMERA_VERTICAL_ROT_UP)) {
        if (view) {
          xangle = std::min(xangle + 2 * p, 270.0f);
        } else if (normal) {
          // The orbit's pitch falls for "up", the opposite of the eye's. It stops just short of
          // -90, where the line of sight would be parallel to the up vector. A record that starts
          // beyond a limit widens it, so the first key press does not make the camera jump.
          xangle = std::max(xangle - p, std::min(-89.999f, tp.xAngle));
        }
      } else if (held(Key::CAMERA_VERTICAL_ROT_DOWN)) {
        if (view) {
          xangle = std::max(xangle - 2 * p, -270.0f);
        } else if (normal) {
          xangle = std::min(xangle + p, std::max(-35.0f, tp.xAngle));
        }
      }
    }
    if (!(start && start->camLockY)) {
      // Clockwise seen from above: the orbit's yaw falls, the eye's rises.
      if (held(Key::CAMERA_HORIZONTAL_ROT_CLOCKWISE)) {
        if (view) yangle += 2 * p;
        if (normal) yangle -= 2 * p;
      } else if (held(Key::CAMERA_HORIZONTAL_ROT_COUNTER_CLOCKWISE)) {
        if (view) yangle -= 2 * p;
        if (normal) yangle += 2 * p;
      }
    }
    if (!(start && start->camLockZoom) && (view || normal)) {
      if (held(Key::CAMERA_ZOOM_IN)) {
        if (mUsePerspective)
          fovy -= (view ? 0.25f : 0.05f) * p;
        else
          orthozoom -= (view ? 0.01f : 0.005f) * p;
        // In the orbit, zoom runs from a tenth of the record's field of view up to the full value:
        // 3 to 30 for a record of 30. In VIEW the range is 5 to 45, widened if the record lies
        // outside it.
        fovy = std::max(fovy, view ? std::min(5.0f, fp.fov) : tp.fov / 10);
        orthozoom = std::max(orthozoom, 0.5f);
      } else if (held(Key::CAMERA_ZOOM_OUT)) {
        if (mUsePerspective)
          fovy += (view ? 0.25f : 0.05f) * p;
        else
          orthozoom += (view ? 0.01f : 0.005f) * p;
        fovy = std::min(fovy, view ? std::max(45.0f, fp.fov) : tp.fov);
        orthozoom = std::min(orthozoom, 1.5f);
      }
    }
    if (pressed(Key::CAMERA_POSITION_RESET)) {
      if (view) resetViewCamera();
      // Passing false keeps the locked axes as they are, so a reset by key cannot undo a lock.
      if (normal) resetCamera(false);
    }
  }
  // Has its own flag and stands outside the block above, so a map can fix the angles and still
  // allow the mode change, or the reverse.
  if (!mapFixCameraMode_ && pressed(Key::CAMERA_CONTROL_MODE_CHANGE)) {
    // Values from 2 up go back to NORMAL, so the key cycles through the modes numbered below 2.
    const int next = static_cast<int>(cameraControlMode) + 1;
    changeCameraMode(next >= 2 ? CameraControlMode::NORMAL : static_cast<CameraControlMode>(next));
  }
}

// A turn is kept as a start yaw plus a signed progress towards a signed target. The yaw is rebuilt
// from these on each step, so wrapping it at the end does not disturb a running turn: start 350
// and progress 45 make 395, stored as 35.
void MapScene::updateCameraScroll() {
  const float p = Engine::GameMain::getRelativeParam60FPS();
  // One step of a running turn; the flag drops once the target is reached or crossed.
  const auto advance = [this](float step, bool& running) {
    const float before = currentScrollAngleY;
    const float target = targetScrollAngleY;
    float now = before;
    if (before < target)
      now = before + step;
    else if (before > target)
      now = before - step;
    currentScrollAngleY = now;
    yangle = startAngleY + now;
    // Equality counts as reached, so a turn of zero length ends on its first step. The yaw then
    // snaps to the absolute end angle, which removes any overshoot from the last step.
    if ((before <= target && now >= target) || (before >= target && now <= target)) {
      yangle = scrollAngleY;
      currentScrollAngleY = 0;
      targetScrollAngleY = 0;
      running = false;
    }
  };
  // An event's turn goes first and is faster; an input turn that is still flagged waits until it
  // has finished.
  if (isCameraScrollByEvent)
    advance(4 * p, isCameraScrollByEvent);
  else if (isCameraScrollByInput)
    advance(3 * p, isCameraScrollByInput);
  yangle = wrapDegrees(yangle);
}

void MapScene::ScrollCameraY(int degree) {
  if (degree == 0) return;
  const float h = CharacterDirectionToDegree(hero_.get());
  const float y = yangle;
  const float d = static_cast<float>(degree);
  if (isCameraScrollByInput) {
    // Another request during a turn extends the target and keeps the start and progress, so the
    // motion goes on without a jump.
    targetScrollAngleY += d;
  } else {
    currentScrollAngleY = 0;
    float target;
    // The usual turn is h - y + d, from the present yaw to the hero's facing plus the requested
    // degrees. With h 0, y 300 and d 90 that would be -210, so the first formula gives 150 instead
    // and the camera goes on through 360 to 90. With h 270 its result would end at 180, and the
    // usual formula is used, giving 60.
    if (y + d > 360) {
      target = 360 - h - y + d;
      if (y + target <= 360) target = h - y + d;
    } else {
      target = h - y + d;
    }
    // Whole turns off, keeping the sign: what repeated steps of 360 leave, in one step.
    if (std::fabs(target) / 360 >= 1) target = std::fmod(target, 360.0f);
    targetScrollAngleY = target;
    startAngleY = y;
  }
  // The end angle is absolute and wrapped, unlike the target, which is relative to the start.
  // updateCameraScroll lands on it exactly.
  scrollAngleY = wrapDegrees(h + d);
  isCameraScrollByInput = true;
}

void MapScene::EventScrollCameraY(int degree) {
  if (degree == 0) return;
  const float y = yangle;
  const float h = CharacterDirectionToDegree(hero_.get());
  // The reset overwrites the yaw and drops an input turn, so the old yaw is saved before it and
  // put back after it. The picture then holds until the first step, which starts from the hero's
  // facing and not from that yaw.
  resetViewCamera();
  startAngleY = h;
  targetScrollAngleY = static_cast<float>(degree);
  yangle = y;
  scrollAngleY = wrapDegrees(h + static_cast<float>(degree));
  isCameraScrollByEvent = true;
}

void MapScene::setCamControlLock(bool useYRotate, bool useXRotate, bool useZoom) {
  Common::StartSettings* start = owner && owner->data ? owner->data->start.get() : nullptr;
  if (!start) return;
  // The parameters say what the player may do, the stored flags what is locked, hence the
  // negation. Keys and plain resets both read these flags.
  start->camLockX = !useXRotate;
  start->camLockY = !useYRotate;
  start->camLockZoom = !useZoom;
}

void MapScene::setCamLockState(bool doLock, bool doModeLock) {
  // Held by the scene, not in the start settings: changing the map sets both again from the map
  // record or the change's parameters.
  mapFixCamera_ = doLock;
  mapFixCameraMode_ = doModeLock;
}

// ---- screen points ----

void MapScene::GetCharacterScreenPos(const MapCharacter* chr, int& x, int& y, EffectPosType pos) {
  // Uses the scene's stored matrices; the other overload takes a given pair.
  GetCharacterScreenPos(chr, x, y, pp, vv, pos);
}

void MapScene::GetCharacterScreenPos(const MapCharacter* chr, int& x, int& y, const Matrix4& pp, const Matrix4& vv,
                                     EffectPosType pos) {
  Vector3 point;
  if (chr) {
    const Vector3 g = chr->getPosition();
    if (pos == EffectPosType::Ground) point = g;
    // Body and head are fixed heights of 1 and 2 units above the character's position, whatever
    // the size of its graphic.
    if (pos == EffectPosType::Body) point = {g.x, g.y + 1, g.z};
    if (pos == EffectPosType::Head) point = {g.x, g.y + 2, g.z};
  }
  // The point stays in map space, where the camera is. The view looks along its own +z (the
  // inverse of an observer's placement facing its target) while the projection was made for
  // one looking along -z: a point ahead has minus its depth as clip w, and its y comes out
  // turned over. The projection's own depth test is met by the point mirrored through the
  // eye's plane: ahead of the eye (w above 0) and not past the far plane (z at most w).
  const VantorMath::Vector4 view = vv * point;
  const VantorMath::Vector4 clip = pp * view;
  const VantorMath::Vector4 mirrored = pp * VantorMath::Vector4(view.x, view.y, -view.z, view.w);
  // A w of 0 is excluded because the next line divides by it. A null character fails here too and
  // gets the off-screen point.
  if (chr && mirrored.w > 0 && mirrored.z <= mirrored.w && clip.w != 0) {
    const float qx = clip.x / clip.w, qy = clip.y / clip.w;
    const float vw = static_cast<float>(Engine::Graphics::sViewportWidth);
    const float vh = static_cast<float>(Engine::Graphics::sViewportHeight);
    // The host camera's field of view is twice the projection's, so a unit of q is a
    // quarter of the screen; the viewport's shape over the window's corrects x.
    const float screenAspect = Engine::GameMain::getScreenAspect();
    const float ratio = vw > 0 && screenAspect > 0 ? (vh / vw) * screenAspect : 1.0f;
    // With a viewport of 1600 by 900 and the same window shape the ratio is 1: a qx of 0 gives 800
    // and a qx of 1 gives 1200. The result is cut to whole pixels.
    x = static_cast<int>((0.5f + ratio * qx * 0.25f) * vw);
    y = static_cast<int>((0.5f + qy * 0.25f) * vh);
  } else {
    // Far outside the screen, so something drawn there is not seen. The ground offset below is
    // added to this value as well, so a caller should not test y for exactly 10000.
    x = 10000;
    y = 10000;
  }
  if (pos == EffectPosType::Ground) y += EFFECT_2D_GROUND_OFFSET;
}

// ---- the state report ----

void MapScene::writeCameraState(Common::JsonWriter& json) const {
  json.key("camera");
  json.beginObject();
  json.key("mode");
  // The field's stored mode, not the answer of GetCameraControlMode, so during a 3D battle it
  // still shows what the field will return to.
  json.string(modeName(cameraControlMode));
  json.key("mapMode");
  if (map_)
    json.string(modeName(map_->cameraMode));
  else
    json.null();
  json.key("xangle");
  json.number(xangle);
  json.key("yangle");
  json.number(yangle);
  json.key("fovy");
  json.number(fovy);
  json.key("dist");
  json.number(dist);
  json.key("eyeHeight");
  json.number(eyeHeight);
  json.key("orthozoom");
  json.number(orthozoom);
  json.key("perspective");
  json.boolean(mUsePerspective);
  json.key("lookAt");
  // Null means that the camera follows the hero, even if an old target point is still stored.
  if (useLookAtTargetPos) {
    json.beginArray();
    json.number(lookAtTarget.x);
    json.number(lookAtTarget.y);
    json.number(lookAtTarget.z);
    json.endArray();
  } else {
    json.null();
  }
  json.key("scroll");
  // An event's turn is named first, in the same order in which updateCameraScroll serves them.
  json.string(isCameraScrollByEvent ? "event" : isCameraScrollByInput ? "input" : "none");
  json.key("commandMoves");
  json.integer(isCameraMoveByCameraFunc);
  json.key("fixed");
  json.boolean(mapFixCamera_);
  json.key("modeFixed");
  json.boolean(mapFixCameraMode_);
  json.endObject();
}

}  // namespace Orvel::Field
