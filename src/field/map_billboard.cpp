#include "field/map_billboard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "binding/matrix4.h"
#include "data/file_util.h"
#include "map/map_data.h"
#include "services/graphics.h"

namespace Orvel::Field {

using VantorMath::Matrix4;
using VantorMath::Vector3;

namespace {

float horizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

MapBillboard::MapBillboard(const std::string& path, int inDivX, int inDivY, float scale) : pixelunit(48.0f / scale) {
  changeGraphic(path, inDivX, inDivY);
  legacytex = VantorGfx::Shader::load("map_nolit");
  di = std::make_unique<VantorGfx::DrawInfo>();
}

MapBillboard::~MapBillboard() { finalize(); }

void MapBillboard::changeGraphic(const std::string& path, int inDivX, int inDivY) {
  if (mTex) mTex->Release();
  mTex.reset();
  Engine::Graphics::setCurrentResourceDir(Common::FileUtil::getDirName(path), true);
  std::unique_ptr<VantorGfx::Texture> tex = VantorGfx::Texture::loadFromResourceServer(
      Common::FileUtil::getFileNameWithoutExtension(path));
  if (!tex || !tex->mIsAsset) {
    if (tex) tex->Release();
    tex = VantorGfx::Texture::load(path);
  }
  // A missing image comes back as a blank placeholder, which counts as not loaded.
  if (!tex->mIsAsset) {
    tex->Release();
    return;
  }
  mTex = std::move(tex);
  mTex->setWrap(VantorGfx::WRAPTYPE::kCLAMP);
  mTex->setMagFilter(VantorGfx::TEXTUREFILTER::kNEAREST);
  divX = inDivX;
  divY = inDivY;
  // A sheet given no columns or rows counts one of each: the size stays finite.
  const float cols = static_cast<float>(std::max(divX, 1)), rows = static_cast<float>(std::max(divY, 1));
  sz = {static_cast<float>(mTex->getWidth()) / cols / pixelunit,
        static_cast<float>(mTex->getHeight()) / rows / pixelunit};
  iX = 0;
  loopCount = 0;
}

void MapBillboard::finalize() {
  if (di) di->Release();
  di.reset();
  if (mTex) mTex->Release();
  mTex.reset();
  if (legacytex) legacytex->Release();
  legacytex.reset();
}

void MapBillboard::draw(VantorGfx::Render* render) {
  if (!mTex || !di || !render) return;
  Matrix4 proj, view;
  render->getViewMatrix(proj, view);
  // The camera's placement in the world: its rows are right, up, back and position.
  const Matrix4 cam = Matrix4::inverse(view);
  const Vector3 R{cam.m00(), cam.m01(), cam.m02()};
  const Vector3 U{cam.m10(), cam.m11(), cam.m12()};
  const Vector3 P{cam.m30(), cam.m31(), cam.m32()};

  di->setShader(legacytex.get());
  di->setTexture(0, mTex.get());
  // The binding takes a layer below 0 for a backdrop drawn before the map; the billboard's
  // -1 asks for nothing of the kind.
  if (layer >= 0) di->setLayer(layer);

  const Vector3 C = mOrigin + Vector3{0, 0.5f, 0};
  const float w = sz.x / 2;
  Vector3 tl = C - R * w + U * (sz.y - 0.5f);
  Vector3 tr = C + R * w + U * (sz.y - 0.5f);
  const Vector3 bl = C - R * w - U * 0.5f;
  const Vector3 br = C + R * w - U * 0.5f;

  // A camera nearer than the top edge would see the quad lean over it: the top edge is
  // pulled toward the camera instead.
  const float a = horizontalDistance(mOrigin, P);
  const float b = horizontalDistance(P, C + U * (sz.y - 0.5f));
  const float r = a / b;
  if (!(r > 1)) {
    float t = r;
    const float d = (P - mOrigin).length();
    if ((1 - r) * d > BIL_ADJUST_LIMIT) t = 1 - BIL_ADJUST_LIMIT / d;
    tl = tl + (P - tl) * (1 - t);
    tr = tr + (P - tr) * (1 - t);
  }

  // A column or row outside the sheet shows its nearest edge, never a neighbour's texels.
  const int cols = std::max(divX, 1), rows = std::max(divY, 1);
  const int c = std::clamp(iX, 0, cols - 1);
  const int row = std::clamp(iY, 0, rows - 1);
  const float du = 1.0f / static_cast<float>(cols), dv = 1.0f / static_cast<float>(rows);
  const float e = 1.0f / (10.0f * static_cast<float>(mTex->getWidth()));
  const float u0 = e + du * static_cast<float>(c), u1 = du * static_cast<float>(c + 1);
  const float v0 = 1 - dv * static_cast<float>(row), v1 = 1 - dv * static_cast<float>(row + 1);

  const VantorGfx::Color white = VantorGfx::Color::White;
  vertices = {{{white, tl, {u0, v0}},
               {white, tr, {u1, v0}},
               {white, bl, {u0, v1}},
               {white, bl, {u0, v1}},
               {white, tr, {u1, v0}},
               {white, br, {u1, v1}}}};
  Engine::MapData::setFogParam(di.get());
  di->setColor(color);
  // The blend before the vertices: the dynamic quad takes it when it is made.
  di->setBlend(blend);
  di->setVolatileVertex(std::vector<VantorGfx::VertexPositionTextureColor>(vertices.begin(), vertices.end()));
  di->setIndexCount(6);
  render->draw(di.get());
}

bool MapBillboard::isHit(Vector3 inPos, Vector3 inMaxSize) const {
  Vector3 A = vertices[2].pos, B = vertices[1].pos;
  const Vector3 d = B - A;
  for (int axis = 0; axis < 3; ++axis) {
    // The extent by its length: seen from the usual side the quad's right runs toward -x.
    // A negative size is no limit (cutting to it would turn the quad inside out).
    const float extent = std::fabs(d[axis]), max = inMaxSize[axis];
    if (max >= 0 && extent >= max) {
      const float cut = std::copysign((extent - max) / 2, d[axis]);
      A[axis] = A[axis] + cut;
      B[axis] = B[axis] - cut;
    }
  }
  VantorGfx::Render* render = VantorGfx::Render::getDefaultRender();
  if (!render) return false;
  Matrix4 proj, view;
  render->getViewMatrix(proj, view);
  const float W = static_cast<float>(Engine::Graphics::ScreenWidth());
  const float H = static_cast<float>(Engine::Graphics::ScreenHeight());
  // The screen point in pixels, y up from the bottom edge, as the main camera projects it:
  // the camera is placed looking along the view's +z, where the projection's w is the
  // negated depth.
  auto screen = [&](Vector3 p, float& sx, float& sy) {
    const VantorMath::Vector4 v = proj * (view * p);
    const float depth = -v.w;
    if (!(depth > 0)) return false;
    sx = (v.x / depth * 0.5f + 0.5f) * W;
    sy = (v.y / depth * 0.5f + 0.5f) * H;
    return std::isfinite(sx) && std::isfinite(sy);
  };
  float ax = 0, ay = 0, bx = 0, by = 0;
  if (!screen(A, ax, ay) || !screen(B, bx, by)) return false;
  return inPos.x > ax && inPos.x < bx && inPos.y > ay && inPos.y < by;
}

}  // namespace Orvel::Field
