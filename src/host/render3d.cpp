/*
 * Draws lists of mesh items with one main shader and an optional shadow map from a directional
 * light. Renderer3D::render first lets shadowPass fit and fill the map, then sends the frame's
 * uniforms, sorts the items into opaque and transparent, and draws each with its material's state.
 * The GL objects live in Impl and are made on first use, so a GL context must be current by then.
 * shadowValid and lightViewProj_ carry the result of the shadow pass into the main pass.
 */
#include "host/render3d.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/gl.h"
#include "host/shader_program.h"

namespace host {

namespace {

// GLES 3.0 would take the same text with "#version 300 es" and precision lines.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in uvec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform mat4 uLightViewProj;
uniform bool uSkinned;
uniform mat4 uBones[64];
uniform vec4 uMainTexST;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
out float vViewDepth;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 n = aNormal;
  vec4 world;
  if (uSkinned) {
    mat4 s = aWeights.x * uBones[aBones.x] + aWeights.y * uBones[aBones.y] +
             aWeights.z * uBones[aBones.z] + aWeights.w * uBones[aBones.w];
    world = s * p;
    n = mat3(s) * n;
  } else {
    world = uModel * p;
    n = mat3(uNormalMat) * n;
  }
  vNormal = n;
  vUv = aUv * uMainTexST.xy + uMainTexST.zw;
  vColor = aColor;
  vShadowPos = uLightViewProj * world;
  vViewDepth = (uView * world).z;
  gl_Position = uViewProj * world;
}
)";

// The texel is multiplied by its alpha before the tint. shadowFactor averages nine depth
// comparisons: with three of them lit and strength 0.6 the light is scaled to 0.6, and points
// outside the map count as lit. Ambient light is never shadowed. Fog grows linearly with view
// depth: for a range of 10 to 50, depth 20 leaves 0.75 visible. For premultiplied blending the fog
// colour is scaled by alpha too, or clear parts of a texture would show up as fog.
const char* kFragmentSource = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
in float vViewDepth;
out vec4 fragColor;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
uniform bool uHasTex;
uniform vec4 uColor;
uniform vec4 uBias;
uniform bool uUseVertexColor;
uniform bool uLit;
uniform bool uTwoSided;
uniform bool uLightOn;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform bool uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform bool uFogOn;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
uniform bool uPremultiplied;
uniform bool uPremultiplyTexel;
float shadowFactor() {
  vec3 sc = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (sc.x < 0.0 || sc.x > 1.0 || sc.y < 0.0 || sc.y > 1.0 || sc.z > 1.0) return 1.0;
  float lit = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      lit += texture(uShadowMap, vec3(sc.xy + vec2(x, y) * uShadowTexel, sc.z - 0.0015));
  return mix(1.0, lit / 9.0, uShadowStrength);
}
void main() {
  vec4 albedo = uColor;
  if (uHasTex) {
    vec4 texel = texture(uMainTex, vUv);
    if (uPremultiplyTexel) texel.rgb *= texel.a;
    albedo *= texel;
  }
  if (uUseVertexColor) albedo *= vColor;
  vec3 rgb = albedo.rgb;
  if (uLit) {
    vec3 n = normalize(vNormal);
    if (uTwoSided && !gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
    if (uLightOn) {
      float ndl = max(dot(n, -uLightDir), 0.0);
      float sh = (uShadowOn && ndl > 0.0) ? shadowFactor() : 1.0;
      light += uLightColor * ndl * sh;
    }
    rgb *= light;
  }
  rgb += uBias.rgb;
  if (uFogOn) {
    float visible = clamp((uFogRange.y - vViewDepth) / max(uFogRange.y - uFogRange.x, 1e-5), 0.0, 1.0);
    vec3 fogRgb = uPremultiplied ? uFogColor.rgb * albedo.a : uFogColor.rgb;
    rgb = mix(rgb, fogRgb, (1.0 - visible) * uFogColor.a);
  }
  fragColor = vec4(rgb, albedo.a);
}
)";

// Must place vertices exactly as the main shader does, or shadows come loose from their casters.
// The attribute locations match as well, because the same mesh draw call feeds both programs.
const char* kShadowVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in uvec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
uniform bool uSkinned;
uniform mat4 uBones[64];
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec4 world;
  if (uSkinned) {
    mat4 s = aWeights.x * uBones[aBones.x] + aWeights.y * uBones[aBones.y] +
             aWeights.z * uBones[aBones.z] + aWeights.w * uBones[aBones.w];
    world = s * p;
  } else {
    world = uModel * p;
  }
  gl_Position = uLightViewProj * world;
}
)";

// The shadow target has no colour buffer; the depth is written without any output from here.
const char* kShadowFragmentSource = R"(#version 330 core
void main() {}
)";

void setBlend(BlendMode mode) {
  GlFunctions& g = gl();
  switch (mode) {
    case BlendMode::Opaque:
      g.Disable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      g.Enable(GL_BLEND);
      // Alpha gets its own source factor of one, so coverage adds up: 0.5 over 0.5 gives 0.75,
      // where the colour factors would give 0.5.
      g.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Premultiplied:
      g.Enable(GL_BLEND);
      // The colour already contains its alpha, so multiplying by it again would darken soft edges.
      g.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      g.Enable(GL_BLEND);
      // Light is added to the colour while the target's alpha stays as it was.
      g.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

void uniformMat(const ShaderProgram& p, const char* name, const Mat4& m) {
  // GL_FALSE sends the 16 floats as they lie in memory, which GL reads column by column.
  gl().UniformMatrix4fv(p.uniform(name), 1, GL_FALSE, m.m);
}

// Sends the item's bone matrices when it is skinned; false when it is not and the caller
// sends its world matrix instead.
bool uniformSkin(const ShaderProgram& p, const DrawItem& it) {
  GlFunctions& g = gl();
  bool skinned = it.skin && !it.skin->empty();
  g.Uniform1i(p.uniform("uSkinned"), skinned ? 1 : 0);
  if (skinned) {
    // The shaders declare uBones with 64 entries, so kMaxSkinBones must not exceed that.
    int n = static_cast<int>(std::min<size_t>(it.skin->size(), kMaxSkinBones));
    g.UniformMatrix4fv(p.uniform("uBones[0]"), n, GL_FALSE, (*it.skin)[0].m);
  }
  return skinned;
}

// World-space box of an item, for shadow fitting and transparent sorting.
void itemBox(const DrawItem& item, Vec3& lo, Vec3& hi) {
  const Bounds& b = item.mesh->bounds();
  lo = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  // Starts as an inverted box, so the first corner replaces both ends.
  hi = -lo;
  auto add = [&](const Mat4& m) {
    // The three bits of i choose the sign on each axis: 5 means +x, -y, +z. All eight corners are
    // needed, since a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
      Vec3 c{b.center.x + ((i & 1) ? b.extents.x : -b.extents.x), b.center.y + ((i & 2) ? b.extents.y : -b.extents.y),
             b.center.z + ((i & 4) ? b.extents.z : -b.extents.z)};
      Vec3 w = m.transformPoint(c);
      lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
      hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
  };
  if (item.skin && !item.skin->empty()) {
    // A skinned vertex is a weighted mix of its placements by several bones. With weights that sum
    // to one, it stays inside the box around the mesh bounds placed by each bone.
    for (const Mat4& m : *item.skin) add(m);
  } else {
    add(item.world);
  }
}

// Both passes ask this before they touch an item's mesh or material.
bool drawable(const DrawItem& i) { return i.mesh && i.material && !i.mesh->vertices().empty(); }

// A mirroring placement (negative determinant) turns the triangles' winding over.
bool mirrors(const DrawItem& it) {
  // The first bone stands for the whole skin. A scale of (-1, 1, 1) has determinant -1 and counts
  // as mirrored.
  const Mat4& m = it.skin && !it.skin->empty() ? (*it.skin)[0] : it.world;
  float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
              m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
              m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  return det < 0;
}

}  // namespace

// shadowSize is the side of the last complete map, or 0 if there is none. shadowValid says whether
// the map holds the shadows of the current render call.
struct Renderer3D::Impl {
  ShaderProgram main;
  ShaderProgram shadow;
  bool built = false;
  unsigned shadowFbo = 0;
  unsigned shadowTex = 0;
  int shadowSize = 0;
  bool shadowValid = false;

  ~Impl() {
    // GL functions may be called only with a current context, so nothing is deleted when there is
    // none.
    if (!SDL_GL_GetCurrentContext()) return;
    if (shadowFbo) gl().DeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) gl().DeleteTextures(1, &shadowTex);
  }
};

// Undoes the camera's placement, position first and then rotation. For an unrotated camera at z =
// -10 the origin comes out at z = 10, so depth grows away from the viewer.
Mat4 Camera3D::view() const { return Mat4::rotation(rotation.inverse()) * Mat4::translation(-position); }

Mat4 Camera3D::projection(float aspect) const {
  const Mat4 p = hasProjectionOverride ? projectionOverride : Mat4::perspective(fieldOfView, aspect, nearClip, farClip);
  if (clipOffsetX == 0 && clipOffsetY == 0) return p;
  // Applied after the projection, the offset is scaled by w and survives the perspective divide as
  // an even shift of the picture. An offset of 0.5 moves it by a quarter of the viewport width,
  // since clip space spans 2.
  return Mat4::translation({clipOffsetX, clipOffsetY, 0}) * p;
}

Renderer3D::Renderer3D() : impl_(std::make_unique<Impl>()) {}
Renderer3D::~Renderer3D() = default;

// built is set only when both programs are ready, so a later render call tries again after a
// failure.
bool Renderer3D::ensurePrograms() {
  if (impl_->built) return true;
  if (!impl_->main.build(kVertexSource, kFragmentSource)) {
    error_ = impl_->main.error();
    return false;
  }
  if (!impl_->shadow.build(kShadowVertexSource, kShadowFragmentSource)) {
    error_ = impl_->shadow.error();
    return false;
  }
  impl_->built = true;
  return true;
}

// Reuses the texture and framebuffer names and allocates new storage only when the size changes.
// It leaves its own framebuffer bound; render binds the target afterwards.
bool Renderer3D::ensureShadowMap(int size) {
  GlFunctions& g = gl();
  if (impl_->shadowTex && impl_->shadowSize == size) return true;
  if (!impl_->shadowTex) g.GenTextures(1, &impl_->shadowTex);
  g.BindTexture(GL_TEXTURE_2D, impl_->shadowTex);
  g.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  setTextureSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
  // The shader reads the map through sampler2DShadow, which needs compare mode: a lookup returns
  // the result of the depth test instead of the depth.
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  if (!impl_->shadowFbo) g.GenFramebuffers(1, &impl_->shadowFbo);
  g.BindFramebuffer(GL_FRAMEBUFFER, impl_->shadowFbo);
  g.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, impl_->shadowTex, 0);
  // With only a depth attachment there is no colour buffer to draw to or read from.
  g.DrawBuffer(GL_NONE);
  g.ReadBuffer(GL_NONE);
  bool ok = g.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A size of 0 makes the next call set the map up again.
  impl_->shadowSize = ok ? size : 0;
  return ok;
}

// Fits an orthographic box around the casters as the light sees them, then draws their depth into
// the map. shadowValid becomes true only at the very end, so each early return makes the main pass
// draw without shadows.
void Renderer3D::shadowPass(const Camera3D& camera, const DirectionalLight& light, const std::vector<DrawItem>& items) {
  impl_->shadowValid = false;
  lightViewProj_ = Mat4::identity();
  Vec3 dir = light.direction();
  // An up vector nearly parallel to the view direction leaves the roll undefined, so a light
  // within about 8 degrees of vertical uses z instead.
  Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  // Rotation alone is enough, since the box fitted below carries the position.
  Mat4 lightView = Mat4::rotation(Quat::lookRotation(dir, up).inverse());

  // Fit the light's box to the casters near the camera.
  Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec3 hi = -lo;
  Vec3 near0 = camera.position - Vec3{light.shadowDistance, light.shadowDistance, light.shadowDistance};
  Vec3 near1 = camera.position + Vec3{light.shadowDistance, light.shadowDistance, light.shadowDistance};
  bool any = false;
  for (const DrawItem& it : items) {
    if (!drawable(it) || !it.castShadows || !it.material->state().castShadows) continue;
    Vec3 a, b;
    itemBox(it, a, b);
    // Cuts the caster's box to the cube around the camera, so a huge floor does not spread the map
    // thin. A box outside the cube comes out inverted and is skipped: with the camera at 0 and
    // distance 20, x from 30 to 40 becomes 30 to 20.
    a = {std::max(a.x, near0.x), std::max(a.y, near0.y), std::max(a.z, near0.z)};
    b = {std::min(b.x, near1.x), std::min(b.y, near1.y), std::min(b.z, near1.z)};
    if (a.x > b.x || a.y > b.y || a.z > b.z) continue;
    for (int i = 0; i < 8; ++i) {
      Vec3 c{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
      Vec3 l = lightView.transformPoint(c);
      lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z)};
      hi = {std::max(hi.x, l.x), std::max(hi.y, l.y), std::max(hi.z, l.z)};
    }
    any = true;
  }
  if (!any) return;
  // Five percent of the longer side, and at least 0.05, so a flat or tiny fit still has some
  // width.
  const float margin = 0.05f * std::max({hi.x - lo.x, hi.y - lo.y, 1.0f});
  // The near side is pulled back towards the light by shadowDistance, so things standing between
  // the light and the fitted box can still cast into it.
  Mat4 proj = Mat4::ortho(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, lo.z - light.shadowDistance,
                          hi.z + margin);
  lightViewProj_ = proj * lightView;

  int size = std::clamp(light.shadowMapSize, 64, 4096);
  if (!ensureShadowMap(size)) return;
  GlFunctions& g = gl();
  g.BindFramebuffer(GL_FRAMEBUFFER, impl_->shadowFbo);
  g.Viewport(0, 0, size, size);
  g.ClearDepth(1.0);
  g.Clear(GL_DEPTH_BUFFER_BIT);
  g.Enable(GL_DEPTH_TEST);
  g.DepthFunc(GL_LEQUAL);
  g.DepthMask(GL_TRUE);
  g.Disable(GL_BLEND);
  // Both sides of a triangle write depth, so open or thin meshes cast shadows from either side.
  g.Disable(GL_CULL_FACE);
  g.Enable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more so on steep faces. Together with the small
  // bias in the fragment shader it keeps surfaces from shadowing themselves.
  g.PolygonOffset(2.0f, 4.0f);
  const ShaderProgram& p = impl_->shadow;
  p.use();
  uniformMat(p, "uLightViewProj", lightViewProj_);
  for (const DrawItem& it : items) {
    if (!drawable(it) || !it.castShadows || !it.material->state().castShadows) continue;
    if (!uniformSkin(p, it)) uniformMat(p, "uModel", it.world);
    it.mesh->draw(it.subMesh);
  }
  g.Disable(GL_POLYGON_OFFSET_FILL);
  impl_->shadowValid = true;
}

// Returns false only when the shaders cannot be built, with the reason in error_; an empty
// viewport counts as success. The target is not cleared here, so its colour and depth are up to
// the caller.
bool Renderer3D::render(const Camera3D& camera, const DirectionalLight* light, const Environment& env,
                        const std::vector<DrawItem>& items, int width, int height, unsigned framebuffer, int x, int y) {
  if (!ensurePrograms()) return false;
  if (width <= 0 || height <= 0) return true;
  GlFunctions& g = gl();
  const bool lightOn = light && light->enabled;
  if (lightOn && light->shadows) {
    shadowPass(camera, *light, items);
  } else {
    impl_->shadowValid = false;
    lightViewProj_ = Mat4::identity();
  }

  g.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  g.Viewport(x, y, width, height);
  g.Enable(GL_DEPTH_TEST);
  g.DepthFunc(GL_LEQUAL);
  // Front faces wind clockwise in the host's left-handed space.
  g.FrontFace(GL_CW);
  g.CullFace(GL_BACK);

  const Mat4 view = camera.view();
  const Mat4 viewProj = camera.projection(static_cast<float>(width) / static_cast<float>(height)) * view;
  const ShaderProgram& p = impl_->main;
  p.use();
  uniformMat(p, "uViewProj", viewProj);
  uniformMat(p, "uView", view);
  uniformMat(p, "uLightViewProj", lightViewProj_);
  // The two samplers have different types and must not share a texture unit, even when no shadow
  // map is bound.
  g.Uniform1i(p.uniform("uMainTex"), 0);
  g.Uniform1i(p.uniform("uShadowMap"), 1);
  g.Uniform1i(p.uniform("uLightOn"), lightOn ? 1 : 0);
  if (lightOn) {
    Vec3 d = light->direction();
    g.Uniform3f(p.uniform("uLightDir"), d.x, d.y, d.z);
    g.Uniform3f(p.uniform("uLightColor"), light->color.r * light->intensity, light->color.g * light->intensity,
                light->color.b * light->intensity);
    g.Uniform1f(p.uniform("uShadowStrength"), std::clamp(light->shadowStrength, 0.0f, 1.0f));
  }
  g.Uniform3f(p.uniform("uAmbient"), env.ambient.r, env.ambient.g, env.ambient.b);
  g.Uniform1i(p.uniform("uShadowOn"), impl_->shadowValid ? 1 : 0);
  // One texel in texture coordinates, the step between the nine shadow lookups: 1/1024 for a map
  // of 1024.
  g.Uniform1f(p.uniform("uShadowTexel"), impl_->shadowSize > 0 ? 1.0f / static_cast<float>(impl_->shadowSize) : 0.0f);
  g.Uniform2f(p.uniform("uFogRange"), env.fogStart, env.fogEnd);
  g.ActiveTexture(GL_TEXTURE1);
  g.BindTexture(GL_TEXTURE_2D, impl_->shadowValid ? impl_->shadowTex : 0);
  // Unit 0 stays active because drawOne binds its texture without choosing a unit.
  g.ActiveTexture(GL_TEXTURE0);

  // Opaque first in queue and then submission order, then transparent back to front (stable
  // for ties).
  std::vector<const DrawItem*> opaque, transparent;
  // Indexed like items and filled for the transparent ones only.
  std::vector<float> depth(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!drawable(it)) continue;
    if (it.material->state().queue >= 3000) {
      Vec3 a, b;
      itemBox(it, a, b);
      depth[i] = view.transformPoint((a + b) * 0.5f).z;
      transparent.push_back(&it);
    } else {
      opaque.push_back(&it);
    }
  }
  // Backdrops (a queue below 2000) before the rest of the opaque scene.
  std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
    return a->material->state().queue < b->material->state().queue;
  });
  std::stable_sort(transparent.begin(), transparent.end(), [&](const DrawItem* a, const DrawItem* b) {
    // The pointer difference recovers the item's index, so the lists must point into items and not
    // at copies. The larger depth comes first.
    return depth[static_cast<size_t>(a - items.data())] > depth[static_cast<size_t>(b - items.data())];
  });

  // Sets each state and uniform that can differ between items, because the item before may have
  // left another value.
  auto drawOne = [&](const DrawItem& it) {
    const Material& m = *it.material;
    const RenderState& s = m.state();
    setBlend(s.blend);
    g.DepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == CullMode::Back)
      g.Enable(GL_CULL_FACE);
    else
      g.Disable(GL_CULL_FACE);
    // A mirrored item has its winding reversed; without the swap back-face culling would remove
    // its visible side.
    g.FrontFace(mirrors(it) ? GL_CCW : GL_CW);
    if (!uniformSkin(p, it)) {
      uniformMat(p, "uModel", it.world);
      // The inverse transpose keeps normals perpendicular under uneven scale. Scaling x by 2 turns
      // the normal (1, 1, 0) into (0.5, 1, 0), not (2, 1, 0). Skinned items use their bone matrix
      // for normals instead.
      uniformMat(p, "uNormalMat", it.world.inverse().transposed());
    }
    Color c = m.hasColor("_Color") ? m.getColor("_Color") : Color{1, 1, 1, 1};
    Color bias = m.getColor("_BiasColor");
    g.Uniform4f(p.uniform("uColor"), c.r, c.g, c.b, c.a);
    g.Uniform4f(p.uniform("uBias"), bias.r, bias.g, bias.b, bias.a);
    Vec2 off = m.getTextureOffset("_MainTex"), sc = m.getTextureScale("_MainTex");
    // Scale first, then offset: 0.5 and 0.5 map 0..1 to 0.5..1.
    g.Uniform4f(p.uniform("uMainTexST"), sc.x, sc.y, off.x, off.y);
    auto tex = m.getTexture("_MainTex");
    unsigned name = tex ? tex->glTexture() : 0;
    // Without a texture the shader skips the lookup and uses the plain colour.
    g.Uniform1i(p.uniform("uHasTex"), name ? 1 : 0);
    g.BindTexture(GL_TEXTURE_2D, name);
    g.Uniform1i(p.uniform("uUseVertexColor"), s.useVertexColor ? 1 : 0);
    g.Uniform1i(p.uniform("uLit"), s.lit ? 1 : 0);
    g.Uniform1i(p.uniform("uTwoSided"), s.cull == CullMode::Off ? 1 : 0);
    g.Uniform1i(p.uniform("uPremultiplied"), s.blend == BlendMode::Premultiplied ? 1 : 0);
    g.Uniform1i(p.uniform("uPremultiplyTexel"), s.premultiplyTexel ? 1 : 0);
    // A material's own fog colour (additive draws take one that shows no fog) replaces the
    // scene's; the range is the scene's.
    const Color fog = m.hasColor(kFogColorProperty) ? m.getColor(kFogColorProperty) : env.fogColor;
    // The fog colour's alpha is its strength, so zero switches the fog off for this item.
    g.Uniform1i(p.uniform("uFogOn"), env.fog && fog.a > 0 ? 1 : 0);
    g.Uniform4f(p.uniform("uFogColor"), fog.r, fog.g, fog.b, std::clamp(fog.a, 0.0f, 1.0f));
    // Narrows the value set for the frame to items that receive shadows.
    g.Uniform1i(p.uniform("uShadowOn"), impl_->shadowValid && it.receiveShadows ? 1 : 0);
    it.mesh->draw(it.subMesh);
  };
  for (const DrawItem* it : opaque) drawOne(*it);
  for (const DrawItem* it : transparent) drawOne(*it);

  // Depth writes must be back on, because clearing the depth buffer obeys the mask and would
  // otherwise do nothing.
  g.DepthMask(GL_TRUE);
  g.Disable(GL_BLEND);
  g.Disable(GL_CULL_FACE);
  g.FrontFace(GL_CCW);
  g.BindVertexArray(0);
  g.UseProgram(0);
  return true;
}

}  // namespace host
