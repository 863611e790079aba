#pragma once
// The forward 3D renderer: a shadow pass from the directional light, the opaque items in
// submission order, then the transparent ones back to front. It draws into the framebuffer
// bound by the caller. It knows nothing of scene objects: the scene walks its renderers and
// hands over draw items.
#include <memory>
#include <vector>

#include "host/lighting.h"
#include "host/material.h"
#include "host/math3d.h"
#include "host/mesh.h"

namespace host {

struct Camera3D {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  bool hasProjectionOverride = false;
  Mat4 projectionOverride;
  float clipOffsetX = 0, clipOffsetY = 0;

  Mat4 view() const;
  Mat4 projection(float aspect) const;
};

// Most bones a skinned draw may use; the importer splits meshes to stay within it.
constexpr int kMaxSkinBones = 64;

struct DrawItem {
  const Mesh* mesh = nullptr;
  size_t subMesh = 0;
  const Material* material = nullptr;
  Mat4 world;
  // Skinned items: one world-space matrix per bone (bone local-to-world times bind pose);
  // world is then ignored.
  const std::vector<Mat4>* skin = nullptr;
  bool castShadows = true;
  bool receiveShadows = true;
};

class Renderer3D {
 public:
  Renderer3D();
  ~Renderer3D();
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;

  // Draws into framebuffer over the viewport (x, y, width, height). The light
  // may be null (ambient only). Returns false when the programs could not be built; error()
  // says why.
  bool render(const Camera3D& camera, const DirectionalLight* light, const Environment& env,
              const std::vector<DrawItem>& items, int width, int height, unsigned framebuffer = 0, int x = 0,
              int y = 0);
  const std::string& error() const { return error_; }

  // The light's view-projection of the last frame's shadow pass (identity without one).
  const Mat4& lightViewProjection() const { return lightViewProj_; }

 private:
  struct Impl;
  bool ensurePrograms();
  bool ensureShadowMap(int size);
  void shadowPass(const Camera3D& camera, const DirectionalLight& light, const std::vector<DrawItem>& items);

  std::unique_ptr<Impl> impl_;
  std::string error_;
  Mat4 lightViewProj_;
};

}  // namespace host
