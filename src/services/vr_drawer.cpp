/*
 * Feeds the eye renders in two ways. DrawVr queues a drawable on both eyes with matrices built
 * from the headset pose, while the polygon functions compute a basis in front of the viewer, fill
 * six vertices and draw them at once on the render they are given. DrawSimple joins the two, since
 * the drawable it queues calls back into DrawVr2dPolygon. The draw records are static and
 * rewritten by each draw, and they can draw only between Init and reset.
 */
#include "services/vr_drawer.h"

#include <vector>

#include "binding/vr_func.h"
#include "services/graphics.h"
#include "services/vr_camera_data.h"

namespace Orvel::Engine {

using VantorGfx::Color;
using VantorGfx::Render;
using VantorMath::Matrix4;
using VantorMath::Vector3;
using VantorVr::Func;

namespace {

// Carries v through m as a translation and reads the translation of the product, so a translation
// in m itself would be included.
Vector3 translationOf(const Matrix4& m, Vector3 v) { return (m * Matrix4::translate(v.x, v.y, v.z)).translation(); }

}  // namespace

void VrDrawer::Init() {
  m_VrSimpleDrawable = std::make_unique<VrSimpleDrawable>();
  m_ShaderTex = VantorGfx::Shader::load("legacy_tex");
  m_ShaderNoTex = VantorGfx::Shader::load("legacy_notex");
  for (DrawData& d : m_DrawData) {
    d.m_DrawInfo = std::make_unique<VantorGfx::DrawInfo>();
    d.m_Vertices = {};
  }
  m_bInit = true;
}

void VrDrawer::reset() {
  // Records that Init never filled hold null and are passed over, so this also works before Init
  // or twice in a row.
  for (DrawData& d : m_DrawData) {
    if (d.m_DrawInfo) d.m_DrawInfo->Release();
    d.m_DrawInfo.reset();
    d.m_Vertices = {};
  }
  m_VrSimpleDrawable.reset();
  m_ShaderTex.reset();
  m_ShaderNoTex.reset();
  m_bInit = false;
}

void VrDrawer::DrawSimple(float aspect) {
  (void)aspect;
  if (!Func::IsReady()) return;
  // Without camera data the eyes sit at the origin, the same point from which VrSimpleDrawable
  // places its quad.
  DrawVr(m_VrSimpleDrawable.get(), nullptr);
}

void VrDrawer::DrawVr(VantorGfx::Drawable* drawable, const VrCameraData* vcd, const Matrix4& mtxProj,
                      const Matrix4& mtxView) {
  if (!Func::IsReady()) return;
  if (Render* r = Render::getDefaultRender()) {
    r->setViewMatrix(mtxProj, mtxView);
    r->addDrawable(drawable);
  }
  DrawVr(drawable, vcd);
}

void VrDrawer::DrawVr(VantorGfx::Drawable* drawable, const VrCameraData* vcd) {
  if (!Func::IsReady()) return;
  Matrix4 rotate = Matrix4::identity();
  Vector3 cameraPos;
  Vector3 up;
  if (vcd) {
    rotate = vcd->m_CombinedOffsetRotateMatrix;
    cameraPos = vcd->m_CameraPos;
    up = vcd->m_UpVec;
  } else {
    // Without camera data the up vector is the headset's own: its rotation applied to (0, 1, 0),
    // read from the translation elements.
    Matrix4 m = Func::GetHmdPoseRotateMatrix() * Matrix4::translate(0, 1, 0);
    up = Vector3::normalize({m.m30(), m.m31(), m.m32()});
  }
  for (int eye = 0; eye < 2; ++eye) {
    Render* r = eye == 0 ? Render::getRenderL() : Render::getRenderR();
    // A missing eye render is skipped, and the other eye still gets its drawable.
    if (!r) continue;
    // The target is one headset direction away from the camera, turned by the scene's offset. Both
    // eyes share this view; the projection is what is fetched per eye.
    Vector3 target = cameraPos + translationOf(rotate, Func::GetHmdPoseDirection());
    Matrix4 view = Matrix4::inverse(Matrix4::lookat(cameraPos, target, up));
    r->setViewMatrix(Func::GetProjectionMatrix(eye), view);
    r->addDrawable(drawable);
  }
}

void VrDrawer::DrawVr2dPolygon(Render* scn, Vector3 posCam, const VrCameraData* vcd) {
  Render* gui = Render::getRender2D();
  VantorGfx::Texture* tex = gui ? gui->getColorTexture() : nullptr;
  if (!tex) return;
  DrawVrPolygon(scn, posCam, Color::White, 0, vcd, tex, DrawDataId::Poly2D, VR_2D_POLYGON_DISTANCE);
}

void VrDrawer::DrawVr2dPolygon(Render* scn, Vector3 posCam, Color col, bool bMain, int layerOffset,
                               const VrCameraData* vcd) {
  // A missing 2D picture drops just the screen quad; the fills below are still drawn. The colour
  // applies to the fills, while the screen stays white.
  Render* gui = Render::getRender2D();
  if (VantorGfx::Texture* tex = gui ? gui->getColorTexture() : nullptr)
    DrawVrPolygon(scn, posCam, Color::White, layerOffset, vcd, tex, DrawDataId::Poly2D, VR_2D_POLYGON_DISTANCE);
  DrawVrFillRectPolygon(scn, posCam, col, bMain, layerOffset, vcd);
}

void VrDrawer::DrawVrFillRectPolygon(Render* scn, Vector3 posCam, Color col, bool bMain, int layerOffset,
                                     const VrCameraData* vcd) {
  // Relies on the ids running U, D, L, R without gaps: 1 to 4 for the main set, 5 to 8 for the
  // other. Separate records keep one set from overwriting the vertices of the other.
  const int first = bMain ? static_cast<int>(DrawDataId::PolyFillRect1_U)
                          : static_cast<int>(DrawDataId::PolyFillRect2_U);
  for (int id = first; id < first + 4; ++id)
    DrawVrPolygon(scn, posCam, col, layerOffset, vcd, nullptr, static_cast<DrawDataId>(id), VR_2D_POLYGON_DISTANCE);
}

VrDrawer::Basis VrDrawer::PolygonBasis(Vector3 posCam, const VrCameraData* vcd, float distance, Vector3 hmdDirection,
                                       const Matrix4& hmdRotate, float aspect) {
  const Matrix4 r0 = vcd ? vcd->m_CombinedOffsetRotateMatrix : Matrix4::identity();
  Basis b;
  // Forward takes the scene's turn alone, because the direction already comes from the headset; up
  // needs the headset rotation as well. Forward is not normalized, so its length also scales the
  // distance.
  b.f = translationOf(r0, hmdDirection);
  b.u = Vector3::normalize(translationOf(r0 * hmdRotate, Vector3(0, 1, 0)));
  b.r = Vector3::normalize(Vector3::crossProduct(b.f, b.u)) * aspect;
  b.c = posCam + b.f * distance;
  return b;
}

void VrDrawer::DrawVrPolygon(Render* scn, Vector3 posCam, Color col, int layerOffset, const VrCameraData* vcd,
                             VantorGfx::Texture* tex, DrawDataId ddId, float distance) {
  // Tested here too, so that an invisible polygon costs no headset queries.
  if (col.a <= 0) return;
  const float aspect = static_cast<float>(Graphics::sViewportWidth) / static_cast<float>(Graphics::sViewportHeight);
  DrawVrPolygon(
      scn, col, layerOffset, tex, ddId,
      PolygonBasis(posCam, vcd, distance, Func::GetHmdPoseDirection(), Func::GetHmdPoseRotateMatrix(), aspect));
}

void VrDrawer::DrawVrPolygon(Render* scn, Color col, int layerOffset, VantorGfx::Texture* tex, DrawDataId ddId,
                             const Basis& basis) {
  if (col.a <= 0) return;
  const int id = static_cast<int>(ddId);
  // Rejects Unknown (-1) and Num (9) before the id is used as an index.
  if (id < 0 || id >= static_cast<int>(m_DrawData.size())) return;
  DrawData& record = m_DrawData[static_cast<size_t>(id)];
  // Before Init there is no record to draw with.
  if (!record.m_DrawInfo) return;
  VantorGfx::DrawInfo& di = *record.m_DrawInfo;
  di.setShader(tex ? m_ShaderTex.get() : m_ShaderNoTex.get());
  di.setTexture(0, tex);
  di.setLayer(VR_2D_POLYGON_LAYER + layerOffset);

  const Vector3 u = basis.u, r = basis.r, c = basis.c;
  // The top lies half of u above c and the bottom one and a half below, so with a unit u the quad
  // is 2 high and 2 * aspect wide: about 3.56 by 2 at 16:9, matching the viewport's shape.
  const Vector3 tl = c + u / 2 - r, tr = c + u / 2 + r;
  const Vector3 bl = c - u * 1.5f - r, br = c - u * 1.5f + r;
  std::array<Vector3, 6> p;
  switch (ddId) {
    case DrawDataId::Poly2D:
      // Two triangles sharing the diagonal from bottom left to top right; the other cases keep
      // this pattern of shared corners.
      p = {tl, bl, tr, bl, tr, br};
      break;
    case DrawDataId::PolyFillRect1_U:
    case DrawDataId::PolyFillRect2_U:
      // A strip 5 u high above the screen, reaching one screen width past each side so that it
      // also covers the corners.
      p = {tl - r * 2 + u * 5, tl - r * 2, tr + r * 2 + u * 5, tl - r * 2, tr + r * 2 + u * 5, tr + r * 2};
      break;
    case DrawDataId::PolyFillRect1_D:
    case DrawDataId::PolyFillRect2_D:
      p = {bl - r * 2 - u * 5, bl - r * 2, br + r * 2 - u * 5, bl - r * 2, br + r * 2 - u * 5, br + r * 2};
      break;
    case DrawDataId::PolyFillRect1_L:
    case DrawDataId::PolyFillRect2_L:
      // Just as high as the screen, since the upper and lower strips already fill the corners.
      p = {tl - r * 2, bl - r * 2, tl, bl - r * 2, tl, bl};
      break;
    // After the range check, ids 4 and 8 are the ones left for this case.
    default:  // the right fills
      p = {tr, br, tr + r * 2, br, tr + r * 2, br + r * 2};
      break;
  }
  // Texture coordinates (u, v) stored as (u, 1 - v).
  static constexpr float kUv[6][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, {1, 1}};
  for (size_t i = 0; i < 6; ++i) {
    record.m_Vertices[i].pos = p[i];
    record.m_Vertices[i].tc = {kUv[i][0], 1 - kUv[i][1]};
    record.m_Vertices[i].color = col;
  }
  // The blend first: the dynamic quad takes it when it is made.
  di.setBlend(VantorGfx::BLENDTYPE::kPREMULTIPLIED);
  di.setDepthFunc(VantorGfx::FUNCTYPE::kALWAYS);
  di.setVolatileVertex(
      std::vector<VantorGfx::VertexPositionTextureColor>(record.m_Vertices.begin(), record.m_Vertices.end()));
  di.setIndexCount(6);
  // With a null render the record is still filled, but nothing is drawn.
  if (scn) scn->draw(&di);
}

}  // namespace Orvel::Engine
