#pragma once
// Small code-built scenes for the 3D renderer's tests: a terrain grid with per-quad colours,
// a cube, a checker texture and the camera and light that the golden pictures use.
#include <memory>
#include <vector>

#include "host/image_texture.h"
#include "host/lighting.h"
#include "host/mesh.h"
#include "host/render3d.h"

namespace fixtures {

// Per-quad colours of the 4 x 4 terrain, row by row (z from -4 up, x from -4 right).
inline host::Color32 terrainQuadColor(int qx, int qz) {
  static const host::Color32 table[4] = {
      {200, 100, 50, 255}, {60, 160, 60, 255}, {200, 200, 200, 255}, {90, 120, 200, 255}};
  return table[(qx + qz) % 4];
}

// Each quad has its own six vertices, as the map's terrain clusters do.
inline std::shared_ptr<host::Mesh> terrainGrid() {
  auto mesh = std::make_shared<host::Mesh>("terrain");
  std::vector<host::Vec3> pos;
  std::vector<host::Vec2> uv;
  std::vector<host::Color32> col;
  for (int qz = 0; qz < 4; ++qz)
    for (int qx = 0; qx < 4; ++qx) {
      float x0 = -4.0f + qx * 2.0f, z0 = -4.0f + qz * 2.0f;
      // Clockwise seen from above (+y): the face points up.
      host::Vec3 a{x0, 0, z0}, b{x0, 0, z0 + 2}, c{x0 + 2, 0, z0 + 2}, d{x0 + 2, 0, z0};
      for (auto p : {a, b, c, a, c, d}) pos.push_back(p);
      for (auto t :
           {host::Vec2{0, 0}, host::Vec2{0, 1}, host::Vec2{1, 1}, host::Vec2{0, 0}, host::Vec2{1, 1}, host::Vec2{1, 0}})
        uv.push_back(t);
      for (int i = 0; i < 6; ++i) col.push_back(terrainQuadColor(qx, qz));
    }
  std::vector<uint32_t> idx(pos.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
  mesh->setVertices(pos);
  mesh->setUv(uv);
  mesh->setColors32(col);
  mesh->setTriangles(idx);
  mesh->recalculateNormals();
  return mesh;
}

// Axis-aligned cube of the given half size centred at the origin, faces outward.
inline std::shared_ptr<host::Mesh> cube(float h) {
  auto mesh = std::make_shared<host::Mesh>("cube");
  std::vector<host::Vec3> pos;
  std::vector<host::Vec2> uv;
  std::vector<uint32_t> idx;
  // Each face: centre normal n, two in-plane axes u, v with cross(u, v) = -n so that
  // (c - u - v, c - u + v, c + u + v) winds clockwise seen from outside.
  struct Face {
    host::Vec3 n, u, v;
  };
  const Face faces[6] = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
                         {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                         {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const Face& f : faces) {
    uint32_t base = static_cast<uint32_t>(pos.size());
    host::Vec3 c = f.n * h;
    pos.push_back(c - f.u * h - f.v * h);
    pos.push_back(c - f.u * h + f.v * h);
    pos.push_back(c + f.u * h + f.v * h);
    pos.push_back(c + f.u * h - f.v * h);
    for (auto t : {host::Vec2{0, 0}, host::Vec2{0, 1}, host::Vec2{1, 1}, host::Vec2{1, 0}}) uv.push_back(t);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
  }
  mesh->setVertices(pos);
  mesh->setUv(uv);
  mesh->setTriangles(idx);
  mesh->recalculateNormals();
  return mesh;
}

// 2 x 2 checker, point filtered. Rows top first, and v = 0 is the bottom row, so the
// bottom row (v < 0.5) is grey (204) then white, the top row white then grey.
inline std::shared_ptr<host::ImageTexture> checker() {
  std::vector<uint8_t> px = {255, 255, 255, 255, 204, 204, 204, 255, 204, 204, 204, 255, 255, 255, 255, 255};
  auto t = host::ImageTexture::fromRgba(2, 2, px);
  t->setPointFilter(true);
  return t;
}

inline host::Camera3D camera() {
  host::Camera3D cam;
  cam.position = {0, 8, -10};
  cam.rotation = host::Quat::lookRotation(host::Vec3{0, 0, 0} - cam.position);
  cam.fieldOfView = 50;
  return cam;
}

inline host::DirectionalLight light() {
  host::DirectionalLight l;
  l.rotation = host::Quat::euler(40, 60, 0);  // shines along (0.663, -0.643, 0.383)
  l.intensity = 0.5f;
  l.color = {1, 1, 1, 1};
  l.shadowMapSize = 1024;
  return l;
}

inline host::Environment environment() {
  host::Environment e;
  e.ambient = {0.5f, 0.5f, 0.5f, 1};
  return e;
}

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr float kSky[3] = {0.2f, 0.3f, 0.4f};

// Window pixel of a world point under the fixture camera.
inline bool project(const host::Camera3D& cam, host::Vec3 p, int& x, int& y) {
  host::Mat4 vp = cam.projection(static_cast<float>(kWidth) / kHeight) * cam.view();
  float cx = vp.at(0, 0) * p.x + vp.at(0, 1) * p.y + vp.at(0, 2) * p.z + vp.at(0, 3);
  float cy = vp.at(1, 0) * p.x + vp.at(1, 1) * p.y + vp.at(1, 2) * p.z + vp.at(1, 3);
  float cw = vp.at(3, 0) * p.x + vp.at(3, 1) * p.y + vp.at(3, 2) * p.z + vp.at(3, 3);
  if (cw <= 0) return false;
  x = static_cast<int>((cx / cw * 0.5f + 0.5f) * kWidth);
  y = static_cast<int>((1.0f - (cy / cw * 0.5f + 0.5f)) * kHeight);
  return x >= 0 && x < kWidth && y >= 0 && y < kHeight;
}

}  // namespace fixtures
