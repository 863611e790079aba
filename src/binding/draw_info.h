#pragma once
// The per-draw state that game code fills before asking a render to draw, and the graphics
// enumerations. Drawing issues no draw calls: the host draws its scene objects every frame,
// so a draw state makes sure a host object exists for its geometry (a terrain mesh per
// vertex buffer, one dynamic quad) and forwards colour, texture and texture offset to it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "binding/color.h"
#include "binding/matrix4.h"
#include "binding/vertex_buffer.h"
#include "host/scene_object.h"

namespace host {
class Material;
}

namespace VantorGfx {

class Drawable;
class Shader;
class Texture;
class TerrainMesh;
class VolatilePremitive;

enum class BLENDTYPE : int32_t { kOPAQUE = 0, kALPHA = 1, kADD = 2, kPREMULTIPLIED = 3 };
enum class FUNCTYPE : int32_t { kALWAYS = 0, kLEQUAL = 1, kPREMULTIPLIED = 2, kNEVER = 3, kEQUAL = 4 };
enum class CULLTYPE : int32_t { kNONE = 0, kBACK = 1 };
enum class STENCILOP : int32_t { kREPLACE = 0, kKEEP = 1, kINC = 2 };
enum class WRAPTYPE : int32_t { kCLAMP = 0 };
enum class TEXTUREFILTER : int32_t { kNEAREST = 0 };
enum class TEXTUREFFORMAT : int32_t { kRGBA = 0 };

// A base of primitives that this build does not draw; it carries only its culling names.
class CommonPrimitive {
 public:
  enum class CULLTYPE : int32_t { BACK = 0 };
  CommonPrimitive() = default;
};

class DrawInfo : public VertexBufferOwner {
 public:
  Drawable* drawable = nullptr;  // the owner; not owned
  Texture* texture = nullptr;    // slot 0; not owned
  Shader* shader = nullptr;      // stored only
  BLENDTYPE blendType = BLENDTYPE::kOPAQUE;
  FUNCTYPE funcType = FUNCTYPE::kLEQUAL;  // the depth test
  CULLTYPE cullType = CULLTYPE::kNONE;
  bool depthWrite = true;
  int layer = 0;
  VantorMath::Matrix4 m_l2w;  // all zero until set
  int param = 0;
  int indexCount = 0;  // a model's mesh number, or a terrain's vertex count
  Color color;         // (0, 0, 0, 0) until set
  // Terrain meshes made from vertex buffers; created on first use.
  std::unique_ptr<std::vector<std::unique_ptr<TerrainMesh>>> terrains;
  // The dynamic quad: a component on its own scene object, which the object owns.
  VolatilePremitive* plane = nullptr;

  DrawInfo();
  ~DrawInfo();
  DrawInfo(const DrawInfo&) = delete;
  DrawInfo& operator=(const DrawInfo&) = delete;

  void setTexture(int texIndex, Texture* tex);
  Texture* getTexture(int texIndex) const;
  void setColor(const Color& c);
  Color getColor() const { return color; }
  void setBlend(BLENDTYPE blend) { blendType = blend; }
  BLENDTYPE getBlend() const { return blendType; }
  void setL2W(const VantorMath::Matrix4& matrix4) { m_l2w = matrix4; }
  void setIndexCount(int vtxcount) { indexCount = vtxcount; }
  void setShader(Shader* s) { shader = s; }
  void setCull(CULLTYPE c) { cullType = c; }
  void setDepthWrite(bool d) { depthWrite = d; }
  void setParam(int p) { param = p; }
  // Stored only: the host's own drawing has no stencil and keeps its depth test.
  void setStencilEnable(bool e) { stencilEnable = e; }
  void setStencilFunc(FUNCTYPE f, int ref, int mask) {
    stencilFunc = f;
    stencilRef = ref;
    stencilMask = mask;
  }
  void setStencilOp(STENCILOP fail, STENCILOP zfail, STENCILOP pass) { stencilOps = {fail, zfail, pass}; }
  void setDepthFunc(FUNCTYPE f) { funcType = f; }
  bool stencilEnable = false;
  FUNCTYPE stencilFunc = FUNCTYPE::kALWAYS;
  int stencilRef = 0;
  int stencilMask = -1;
  std::array<STENCILOP, 3> stencilOps{STENCILOP::kKEEP, STENCILOP::kKEEP, STENCILOP::kKEEP};
  // A layer below 0 is drawn before everything else (a backdrop such as the sky): its host
  // objects go first in the frame and, with depthWrite off, leave no depth behind, so the
  // scene drawn afterwards covers them. The culling chosen goes with it.
  void setLayer(int l);
  // Named shader values. The fog ones go to the host's linear fog: "fogcolor" is the scene's
  // fog colour, or, on an additive draw state, the fog colour of its own host objects only;
  // "fognear" and "fogfar" are projected depths under the default render's projection,
  // turned back into the view depths the host's fog runs over. Other names are kept only.
  void setFPColor(const std::string& name, const Color& c);
  void setFPValue(const std::string& name, float v);
  Color fogColor;                 // the last "fogcolor", (0, 0, 0, 0) until set
  float fogNear = 0, fogFar = 0;  // the last "fognear" and "fogfar"

  // state 0: a map's own cluster, 1: a repeated copy around a looping map, 2: sea tiles.
  void setVertexBuffer(VertexBuffer* vb, int state, int mHcount, int mDcount);
  void removeVertexBuffer(VertexBuffer* vb) override;
  void setVolatileVertex(const std::vector<VertexPositionTextureColor>& vertices);
  // "texcoord0" on a model's draw state scrolls its mesh texture; other names do nothing.
  void setVPMatrix(const std::string& name, const VantorMath::Matrix4& m);
  // Destroys the dynamic quad's object, if any, and forgets it.
  void Release();

  // The dynamic quad's object, if it still exists.
  host::SceneObject* planeObject() const { return planeObj_.get(); }

 private:
  void makeMesh(VertexBuffer* vb, VantorMath::Vector3 offset);
  // The materials of the host objects this draw state shows.
  std::vector<host::Material*> hostMaterials() const;
  VolatilePremitive* livePlane() const;
  host::SceneRef planeObj_;
};

}  // namespace VantorGfx
