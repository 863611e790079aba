// The drawing side of the live map: one pass (sea, terrain, sky, objects, weather, the
// owners' callbacks, the frame-rate estimate, the overlay), the camera step before it, the
// light's focus point and the view-volume helpers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "binding/draw_info.h"
#include "binding/light.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/static_model_batcher.h"
#include "binding/vantor_entry.h"
#include "binding/vector4.h"
#include "data/map.h"
#include "data/map_object.h"
#include "map/map_cluster_builder.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"
#include "map/sky_drawer.h"
#include "map/water_mesh.h"
#include "services/frame_clock.h"
#include "services/graphics.h"

namespace Orvel::Engine {

using Common::Rom::Map;
using VantorMath::Matrix4;
using VantorMath::Vector3;
using VantorMath::Vector4;

namespace {

constexpr float kPi = 3.1415927f;

std::string generalFormat(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

// A square test around the shadow centre, each axis on its own. clusterviewrange starts at 0, so
// until afterViewPositionFixProc has run, hardly any point passes.
bool MapData::isInViewRange(float x, float z) const {
  // Written as "not out of range" so that a NaN counts as in range.
  return !(std::fabs(x - shadowcenter.x) > clusterviewrange) && !(std::fabs(z - shadowcenter.z) > clusterviewrange);
}

// acos alone gives 0 to pi and loses the side, so the sign of nx restores it; the added pi turns
// the result half way round. An identity view has nx = 0, nz = 1 and gives pi; nx = 1, nz = 0
// gives 3/2 pi, and nx = -1 gives -3/2 pi.
float MapData::billboardAngle(const Matrix4& view) {
  const Matrix4 inv = Matrix4::inverse(view);
  const float hx = inv.m20(), hz = inv.m22();
  const float len = std::sqrt(hx * hx + hz * hz);
  // Looking almost straight up or down leaves too little horizontal direction to normalise.
  // Negating the comparison also sends a NaN length here.
  if (!(len > 0.1f)) return 0;
  const float nx = hx / len, nz = hz / len;
  const float b = std::acos(nz) + kPi;
  return nx < 0 ? -b : b;
}

// A map without a light has no shadow pass, so each scene then counts as a normal view.
bool MapData::isShadowScene(VantorGfx::Render* scn) const {
  if (!light) return false;
  return VantorGfx::Render::isSameScene(scn, light->getShadowMapRender());
}

void MapData::setShadowCenter(Vector3 p) {
  // Stored before the light is posed, because getLightMatrix turns about this point.
  shadowcenter = p;
  if (light) light->setPosture(getLightMatrix());
}

// Puts the map on the light's shadow-map list; draw recognises that pass through isShadowScene.
// The elapsed argument is ignored, as frame times are taken in draw.
void MapData::Update(float) {
  if (light) light->addShadowMapDrawable(this);
}

Vector3 MapData::GetEnvironmentEffectPos() const {
  return {shadowcenter.x, getAdjustedHeight(shadowcenter.x, shadowcenter.z), shadowcenter.z};
}

float MapData::getAspect() const {
  return static_cast<float>(Graphics::ScreenWidth()) / static_cast<float>(Graphics::ScreenHeight());
}

// Finds how much of the world the view covers at the distance of the shadow centre: a point that
// far ahead is projected to get its depth, then the screen corner at that depth is unprojected.
// With a 90 degree square perspective and a distance of 10, D is 10 and the light radius 30.
void MapData::afterViewPositionFixProc(VantorGfx::Render* scn) {
  if (!scn) return;
  Matrix4 P, V;
  scn->getViewMatrix(P, V);
  const Vector3 c = Matrix4::inverse(V).translation();
  const float dist = (c - shadowcenter).length();
  // The camera looks along its negative z axis, hence -dist.
  const Vector4 p = P * Vector4{0, 0, -dist, 1};
  const float z = p.z / p.w;
  const Vector4 v = Matrix4::inverse(P) * Vector4{1, 1, z, 1};
  const float D = std::max(v.x / v.w, v.y / v.w);
  // Either value lets every finite distance through. It is set before the shadow test so that a
  // shadow pass has a range too.
  clusterviewrange = isExpandViewRange ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::max();
  // A shadow pass has the light's own projection; fog depths and light radius must keep coming
  // from the viewer's camera.
  if (isShadowScene(scn)) return;
  updateFogParam(P);
  if (light) {
    lastLightRadius = lightRadiusFor(D);
    light->setRadius(lastLightRadius);
  }
}

// Twenty passes of 1/60 s sum to about 0.333, which gives 60. Each pass adds the whole frame time,
// so a frame with two passes does not skew the average.
void MapData::advanceFrameEstimate(float elapsed) {
  elapsedSum += elapsed;
  if (++elapsedCount >= 20) {
    lastElapsed = 20 / elapsedSum;
    elapsedSum = 0;
    elapsedCount = 0;
  }
}

void MapData::draw(VantorGfx::Render* scn) {
  if (!mClusters || !scn || !mapRom) return;
  // Cleared only after the guard: a pass that draws nothing leaves the previous figures standing.
  lastPass = {};
  if (light) {
    const auto& d = mapRom->dirLightColor;
    light->setColor({d.R / 255.0f, d.G / 255.0f, d.B / 255.0f, 1});
    scn->setLight(light.get());
    const auto& a = mapRom->ambLightColor;
    scn->setAmbientColor({a.R / 255.0f, a.G / 255.0f, a.B / 255.0f});
  }
  scn->setClearColor(mapRom->bgcolor[0], mapRom->bgcolor[1], mapRom->bgcolor[2], mapRom->bgcolor[3]);
  if (di) {
    di->setParam(0);
    di->setTexture(0, maptexture.get());
    di->setTexture(1, masktexture.get());
  }
  Matrix4 P, V;
  scn->getViewMatrix(P, V);
  initializeVolumeCheck(P);
  const Matrix4 inv = Matrix4::inverse(V);
  const float hx = inv.m20(), hz = inv.m22();
  // The same limit as in billboardAngle, kept as a flag so that in a steep view billboards keep
  // their placed turn instead of taking the angle 0.
  const bool billboardValid = std::sqrt(hx * hx + hz * hz) > 0.1f;
  const float b = billboardAngle(V);
  lastPass.billboardAngle = b;

  if (di) {
    const int W = mapRom->Width(), H = mapRom->Height();
    if (mapRom->outsideType == Map::OutsideType::MAPCHIP && waterMesh && waterMesh->vb) {
      // A tile size of 0 would divide by zero below and stop the loops from advancing.
      const int t = tic > 0 ? tic : TIPS_IN_CLUSTER;
      // Whole tiles that fit in 128 cells: with t = 16, m is 8 and the sea reaches 128 cells
      // beyond the map.
      const int m = 128 / t;
      for (int z = -m * t; z < H + m * t; z += t)
        for (int x = -m * t; x < W + m * t; x += t) {
          // Only tiles whose origin lies outside the record are sea. With W = 64, x = 48 is
          // skipped and x = 64 is drawn.
          if (!(x < 0 || z < 0 || x >= W || z >= H)) continue;
          if (!isInViewRange(static_cast<float>(x) + t / 2.0f, static_cast<float>(z) + t / 2.0f)) continue;
          di->setL2W(Matrix4::translate(static_cast<float>(x), 0, static_cast<float>(z)));
          di->setBlend(VantorGfx::BLENDTYPE::kOPAQUE);
          di->setColor({1, 1, 1, 1});
          di->setVertexBuffer(waterMesh->vb.get(), 2, mHcount, mDcount);
          di->setIndexCount(waterMesh->vb->vtxcount);
          di->setShader(waterShader.get());
          setFogParam(di.get());
          scn->draw(di.get());
          ++lastPass.seaTiles;
        }
    }
    // DrawTerrain sets no shader or fog itself, and the sea tiles above leave the water shader in
    // the shared draw state.
    di->setShader(terrainShader.get());
    setFogParam(di.get());
    DrawTerrain(0, 0, clusterviewrange, scn);
    if (mapRom->outsideType == Map::OutsideType::REPEAT)
      for (int flgz = -1; flgz <= 1; ++flgz)
        for (int flgx = -1; flgx <= 1; ++flgx) DrawTerrain(flgx, flgz, clusterviewrange, scn);
  }
  if (sky) sky->Draw(scn);
  drawMapObjects(scn, b, billboardValid);
  if (envEffect) envEffect->Draw(scn, GetEnvironmentEffectPos());
  if (!mapDrawCallBack.empty()) {
    const bool shadow = isShadowScene(scn);
    for (const auto& h : mapDrawCallBack)
      if (h) h(scn, shadow);
  }
  advanceFrameEstimate(Vantor::Entry::getFrameElapsed());
  if (mShowPerformance && sprite && fnt) {
    // The overlay needs a projection in screen pixels. The scene's matrices are saved here and put
    // back afterwards, or whatever is drawn next with scn would use the overlay's.
    Matrix4 saveP, saveV;
    scn->getViewMatrix(saveP, saveV);
    scn->setViewMatrix(Matrix4::ortho(0, static_cast<float>(Graphics::ScreenWidth()), 0,
                                      static_cast<float>(Graphics::ScreenHeight()), -100, 100),
                       Matrix4::identity());
    const std::string text = "VELKFPS(*est):" + generalFormat(lastElapsed) + "\nMram Remain:" +
                             generalFormat(Vantor::Entry::getMramFreeSize() * 100 / Vantor::Entry::getMramSize()) +
                             "%\nDraw Call:" + Vantor::Entry::getDrawCallCount();
    sprite->drawText(*fnt, text, 10, 10, 0, 1, 0, 1, 1, 0);
    sprite->draw(scn);
    scn->setViewMatrix(saveP, saveV);
  }
}

void MapData::DrawTerrain(int flgx, int flgz, float range, VantorGfx::Render* scn) {
  if (!di || !mapRom) return;
  ++lastPass.drawTerrainCalls;
  const bool repeated = flgx != 0 || flgz != 0;
  if (repeated) ++lastPass.drawTerrainRepeatCalls;
  // Copies move by whole map sizes: flgx = -1 on a map 64 wide gives -64.
  const float ox = static_cast<float>(flgx * mapRom->Width()), oz = static_cast<float>(flgz * mapRom->Height());
  di->setL2W(Matrix4::translate(ox, 0, oz));
  di->setColor({1, 1, 1, 1});
  for (int i = 0; i < mHcount; ++i)
    for (int j = 0; j < mDcount; ++j) {
      // Tests the cluster's centre after the copy's shift: column 2 of the unshifted copy lies at
      // 2.5 x 16 = 40.
      const float px = ox + (static_cast<float>(i) + 0.5f) * TIPS_IN_CLUSTER;
      const float pz = oz + (static_cast<float>(j) + 0.5f) * TIPS_IN_CLUSTER;
      if (std::fabs(px - shadowcenter.x) > range || std::fabs(pz - shadowcenter.z) > range) continue;
      MapClusterBuilder* c = getClusterByClusterIndex(i, j);
      if (!c) continue;
      auto drawBuffer = [&](VantorGfx::VertexBuffer* vb, VantorGfx::BLENDTYPE blend) {
        if (!vb || vb->vtxcount <= 0) return;
        di->setBlend(blend);
        di->setVertexBuffer(vb, repeated ? 1 : 0, mHcount, mDcount);
        di->setIndexCount(vb->vtxcount);
        di->setCull(VantorGfx::CULLTYPE::kNONE);
        scn->draw(di.get());
        ++lastPass.clusterDraws;
      };
      // Opaque geometry goes first so that the cluster's blended faces mix with it.
      drawBuffer(c->opaqueBuffer(), VantorGfx::BLENDTYPE::kOPAQUE);
      drawBuffer(c->alphaBuffer(), VantorGfx::BLENDTYPE::kALPHA);
    }
  (void)scn;
}

// Works in view space and must run with the pass's projection before viewVolumeCheck, which reads
// these members. The side planes assume a perspective projection, where they meet at the eye.
void MapData::initializeVolumeCheck(const Matrix4& proj) {
  const Matrix4 ip = Matrix4::inverse(proj);
  auto unproject = [&](float x, float y, float z) {
    const Vector4 v = ip * Vector4{x, y, z, 1};
    return Vector3{v.x / v.w, v.y / v.w, v.z / v.w};
  };
  // View depths are negative ahead of the camera, so nearZ is the larger: near 1 and far 100 give
  // -1 and -100.
  nearZ = unproject(0, 0, -1).z;
  farZ = unproject(0, 0, 1).z;
  // A side plane through the eye and two far corners; its normal points inward.
  auto plane = [&](Vector3 a, Vector3 b, Vector3 inside, Vector3& n, float& off) {
    n = Vector3::normalize(Vector3::crossProduct(a, b));
    // The cross product's direction depends on the corner order; a point known to be inside
    // decides whether to flip it.
    if (Vector3::dotProduct(n, inside) < 0) n = Vector3{-n.x, -n.y, -n.z};
    off = 0;  // every side plane passes through the eye
  };
  const Vector3 inside = unproject(0, 0, 0);
  plane(unproject(-1, -1, 1), unproject(-1, 1, 1), inside, lvn, lx);
  plane(unproject(1, 1, 1), unproject(1, -1, 1), inside, rvn, rx);
  plane(unproject(-1, 1, 1), unproject(1, 1, 1), inside, tvn, tx);
  plane(unproject(1, -1, 1), unproject(-1, -1, 1), inside, bvn, bx);
}

// Tests a sphere against the volume, rejecting it only when wholly beyond one plane. One near a
// corner may pass while outside. The view matrix must not scale, since radius is compared in view
// space.
bool MapData::viewVolumeCheck(const Matrix4& view, Vector3 center, float radius) const {
  const Vector4 p4 = view * center;
  const Vector3 p{p4.x, p4.y, p4.z};
  if (nearZ < p.z - radius || p.z + radius < farZ) return false;
  auto beyond = [&](const Vector3& n, float off) { return Vector3::dotProduct(n, p) - off < -radius; };
  return !(beyond(lvn, lx) || beyond(rvn, rx) || beyond(tvn, tx) || beyond(bvn, bx));
}

bool MapData::viewVolumeCheckSub(int x, int z, int flgx, int flgz, const Matrix4& view) const {
  // The centre of a cluster in a repeated copy: x = 2, flgx = -1 and 4 columns give -2 x 16 + 8 =
  // -24.
  const Vector3 c{static_cast<float>((x + flgx * mHcount) * 16 + 8), 1,
                  static_cast<float>((z + flgz * mDcount) * 16 + 8)};
  return viewVolumeCheck(view, c, 5.68f);
}

void MapData::drawMapObjects(VantorGfx::Render* scn, float b, bool billboardValid) {
  using VantorGfx::StaticModelBatcher;
  // Objects can share a batcher through their model, so all are emptied before any is filled;
  // otherwise the last pass's instances would be drawn again.
  for (const auto& o : mapobjects)
    if (o && o->mo && o->minst && o->minst->modifiedModel && o->minst->modifiedModel->batcher)
      o->minst->modifiedModel->batcher->clearInstances();
  std::vector<StaticModelBatcher*> used;
  const bool shadow = isShadowScene(scn);
  for (const auto& o : mapobjects) {
    // An instance whose resource is gone has nothing to stand on: skipped, never read.
    if (!o || !o->info || !o->mo) {
      ++lastPass.skippedObjects;
      continue;
    }
    const int x = o->info->x, z = o->info->y;
    // The furniture grid can contain the height of foothold objects themselves, so those stand on
    // the terrain. The -1 asks for the grid value.
    const float base = o->mo->isFoothold ? getTerrainHeight(x, z) : getFurnitureHeight(x, z, -1);
    // Updated before the range test, so objects that are not drawn have a current position too.
    o->lastPosition = {static_cast<float>(x), std::trunc(base), static_cast<float>(z)};
    float S = static_cast<float>(o->info->r) * 1.5707964f;
    // In a shadow pass b comes from the light's view, so billboards keep their placed turn there.
    if (billboardValid && !shadow && o->mo->isBillboard) S = b;
    const Vector3 lp = o->lastPosition;
    // Read from right to left: turn about the model's origin, move to the cell's centre, then to
    // the cell. Cell (3, 5) puts the origin at x = 3.5, z = 5.5.
    const Matrix4 M = Matrix4::translate(lp.x, lp.y, lp.z) * Matrix4::translate(0.5f, 0, 0.5f) * Matrix4::rotateY(S);
    if (!isInViewRange(lp.x, lp.z)) continue;
    if (!o->minst || !o->minst->inst) {
      if (o->mTentativeBox) {
        o->mTentativeBox->setL2W(Matrix4::translate(lp.x + 0.5f, lp.y, lp.z + 0.5f));
        o->mTentativeBox->draw(scn);
        ++lastPass.placeholderBoxes;
      }
      continue;
    }
    VantorGfx::ModelInstance* mi = o->minst->inst.get();
    for (int i = 0;; ++i) {
      VantorGfx::DrawInfo* d = mi->getDrawInfo(i);
      if (!d) break;
      setFogParam(d);
      d->setDepthFunc(VantorGfx::FUNCTYPE::kLEQUAL);
    }
    if (o->mo->isAnimated) {
      o->minst->update();
      mi->setL2W(M);
      // Only the shadow pass advances the animation; the view pass adds 0, so an object drawn in
      // both does not move twice.
      mi->update(shadow ? FrameClock::getLastElapsed() : 0.0f);
      mi->draw(scn);
      ++lastPass.animatedObjects;
      continue;
    }
    ModifiedModelData* data = o->minst->modifiedModel;
    StaticModelBatcher::setNextDrawInstance(o.get());
    // The placer finds this object's own scene object through the map object.
    auto& slot = StaticModelBatcher::instances[o.get()];
    if (!slot.get()) slot = mi->instance;
    if (data && !data->batcher) data->batcher = std::make_unique<StaticModelBatcher>(data->model.get(), 0);
    StaticModelBatcher* batcher = data ? data->batcher.get() : nullptr;
    if (batcher) {
      batcher->addInstance(M);
      // Listed once however many objects share it, so the final loop draws each batcher a single
      // time.
      if (std::find(used.begin(), used.end(), batcher) == used.end()) used.push_back(batcher);
    } else {
      mi->setL2W(M);
    }
    // Cleared so that later batcher work is not tied to this object.
    StaticModelBatcher::setNextDrawInstance(nullptr);
    ++lastPass.staticObjects;
  }
  // Runs after the object loop, when every batcher holds all its instances for this pass.
  for (StaticModelBatcher* bt : used) bt->draw(scn);
  lastPass.batchersDrawn = static_cast<int>(used.size());
}

}  // namespace Orvel::Engine
