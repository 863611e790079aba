#pragma once
// The VR presentation of the game: the 2D screen (the GUI render's picture) as a textured
// quad floating in front of each eye, with plain fills around it, and the 3D scene handed
// to the eye renders. Everything waits for a ready VR runtime, which this build never has,
// so the application never calls Init and every draw returns at once.
#include <array>
#include <memory>

#include "binding/color.h"
#include "binding/draw_info.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/shader.h"
#include "binding/texture.h"
#include "binding/vector3.h"
#include "binding/vertex_buffer.h"
#include "services/vr_simple_drawable.h"

namespace Orvel::Engine {

class VrCameraData;

class VrDrawer {
 public:
  static constexpr float VR_2D_POLYGON_DISTANCE = 3.5f;  // from the eye
  static constexpr int VR_2D_POLYGON_LAYER = 1022;

  enum class DrawDataId : int {
    Unknown = -1,
    Poly2D = 0,  // the 2D screen
    PolyFillRect1_U = 1,
    PolyFillRect1_D = 2,
    PolyFillRect1_L = 3,
    PolyFillRect1_R = 4,
    PolyFillRect2_U = 5,
    PolyFillRect2_D = 6,
    PolyFillRect2_L = 7,
    PolyFillRect2_R = 8,
    Num = 9
  };

  struct DrawData {
    std::unique_ptr<VantorGfx::DrawInfo> m_DrawInfo;
    std::array<VantorGfx::VertexPositionTextureColor, 6> m_Vertices;  // two triangles
  };

  // Where a quad lies: forward f, up u, right r (already scaled by the viewport's aspect)
  // and the centre c, in the host-boundary form of Matrix4::translation.
  struct Basis {
    VantorMath::Vector3 f, u, r, c;
  };

  // Makes the drawable, the two shaders and the nine draw records.
  static void Init();
  static void DrawSimple(float aspect);
  // The field scene's form: the default render first takes the matrices and the drawable.
  static void DrawVr(VantorGfx::Drawable* drawable, const VrCameraData* vcd, const VantorMath::Matrix4& mtxProj,
                     const VantorMath::Matrix4& mtxView);
  static void DrawVr(VantorGfx::Drawable* drawable, const VrCameraData* vcd);

  static void DrawVr2dPolygon(VantorGfx::Render* scn, VantorMath::Vector3 posCam, const VrCameraData* vcd);
  static void DrawVr2dPolygon(VantorGfx::Render* scn, VantorMath::Vector3 posCam, VantorGfx::Color col, bool bMain,
                              const VrCameraData* vcd) {
    DrawVr2dPolygon(scn, posCam, col, bMain, 0, vcd);
  }
  static void DrawVr2dPolygon(VantorGfx::Render* scn, VantorMath::Vector3 posCam, VantorGfx::Color col, bool bMain,
                              int layerOffset, const VrCameraData* vcd);
  static void DrawVrFillRectPolygon(VantorGfx::Render* scn, VantorMath::Vector3 posCam, VantorGfx::Color col,
                                    bool bMain, int layerOffset, const VrCameraData* vcd);
  static void DrawVrPolygon(VantorGfx::Render* scn, VantorMath::Vector3 posCam, VantorGfx::Color col, int layerOffset,
                            const VrCameraData* vcd, VantorGfx::Texture* tex, DrawDataId ddId, float distance);

  // The quad's basis for a headset direction and rotation and a viewport aspect.
  static Basis PolygonBasis(VantorMath::Vector3 posCam, const VrCameraData* vcd, float distance,
                            VantorMath::Vector3 hmdDirection, const VantorMath::Matrix4& hmdRotate, float aspect);
  // Fills and draws one record over a given basis; nothing for alpha 0, an unknown id or
  // before Init.
  static void DrawVrPolygon(VantorGfx::Render* scn, VantorGfx::Color col, int layerOffset, VantorGfx::Texture* tex,
                            DrawDataId ddId, const Basis& basis);

  // Back to the state before Init.
  static void reset();

  static inline std::unique_ptr<VrSimpleDrawable> m_VrSimpleDrawable;
  static inline std::unique_ptr<VantorGfx::Shader> m_ShaderTex;
  static inline std::unique_ptr<VantorGfx::Shader> m_ShaderNoTex;
  static inline std::array<DrawData, 9> m_DrawData;
  static inline bool m_bInit = false;
};

}  // namespace Orvel::Engine
