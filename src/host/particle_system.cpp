/*
 * Simulates particles on the CPU and turns those of each system into one mesh. Once per call,
 * stepParticleSystems finds the active systems and the camera, then runs simulate and buildMesh on
 * each system, in that order. simulate works off a due prewarm and then calls step, which ages,
 * removes and moves the living particles before it asks emit for new ones. The particles stay in
 * particles_, oldest first, and buildMesh only reads them. Random draws come from one shared
 * ParticleRandom, so their order and number are part of a seeded run's result.
 */
#include "host/particle_system.h"

#include <algorithm>
#include <cmath>

#include "host/particle_random.h"

namespace host {

namespace {

constexpr float kPi = 3.14159265358979f;
// Multiply by this to get degrees, divide by it to get radians.
constexpr float kRadToDeg = 180.0f / kPi;
// Prewarm never runs more steps than this, whatever the cycle length.
constexpr int kMaxPrewarmSteps = 10000;

// Picks z evenly and then an angle around the z axis, which spreads the directions evenly over the
// sphere; two even angles would crowd them at the poles. The max keeps rounding from handing sqrt
// a negative number.
Vec3 randomUnit(ParticleRandom& rnd) {
  float z = rnd.value() * 2 - 1;
  float phi = rnd.value() * 2 * kPi;
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

uint8_t toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(std::lround(v * 255));
}

Vec3 mul(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

}  // namespace

ParticleSystem::ParticleSystem() {
  castShadows = false;
  receiveShadows = false;
  setSharedMaterial(makeParticleMaterial());
  // Playing from creation; the first simulation applies the prewarm the settings ask for.
  playing_ = true;
  prewarmDue_ = true;
}

// Calling this while playing changes nothing, so a running effect is not restarted. After stop it
// drops the particles still alive, and the prewarm waits for the next simulate.
void ParticleSystem::play() {
  if (playing_) return;
  particles_.clear();
  playing_ = true;
  prewarmDue_ = true;
  time_ = 0;
  emitDebt_ = 0;
}

// Also cancels a prewarm that has not run yet. The particles stay, and step goes on moving them
// because it tests playing_ only before emitting.
void ParticleSystem::stop() {
  playing_ = false;
  prewarmDue_ = false;
}

// Leaves playing_ and emitDebt_ alone, so a playing system fills up again from the next step.
void ParticleSystem::clear() { particles_.clear(); }

// World-space particles already hold world positions and need no matrix. Local ones follow the
// object, so its current placement is applied when the mesh is built.
Mat4 ParticleSystem::simulationToWorld() const {
  if (settings.simulationSpace == ParticleSpace::World || !object()) return Mat4::identity();
  return object()->localToWorld();
}

void ParticleSystem::simulate(float dt) {
  // The flag is cleared first, so the prewarm runs once per start. It waits until here so that
  // settings filled in after construction count. It runs even when dt is 0.
  if (prewarmDue_) {
    prewarmDue_ = false;
    if (settings.prewarm && settings.duration > 0) {
      // The cap is applied while the count is still a float, because converting a huge float to
      // int is undefined. A duration of 1 gives 30 steps, 1.01 gives 31.
      int steps = static_cast<int>(std::min<float>(std::ceil(settings.duration / kPrewarmStep), kMaxPrewarmSteps));
      for (int i = 0; i < steps; ++i) step(kPrewarmStep);
    }
  }
  if (dt > 0) step(dt);
}

// Appends up to count particles at age 0. It does not look at maxParticles; step has already cut
// the count to the room left.
void ParticleSystem::emit(int count) {
  ParticleRandom& rnd = ParticleRandom::instance();
  const ParticleSettings& s = settings;
  // In world space the object's placement is applied once, at birth, so moving the object later
  // does not drag the particles along. Local particles are stored as the shape yields them.
  const bool world = s.simulationSpace == ParticleSpace::World && object();
  const Mat4 toWorld = world ? object()->localToWorld() : Mat4::identity();
  const Quat worldRotation = world ? object()->rotation() : Quat::identity();
  for (int i = 0; i < count; ++i) {
    Vec3 pos, dir{0, 0, 1};
    if (s.shape.enabled) {
      switch (s.shape.shape) {
        case ParticleShape::Box:
          // Braces evaluate left to right, so x, y and z take their draws in a fixed order.
          pos = mul({rnd.value() - 0.5f, rnd.value() - 0.5f, rnd.value() - 0.5f}, s.shape.scale);
          break;
        case ParticleShape::Cone: {
          // The square root spreads points evenly over the disc: a quarter of its area lies within
          // half the radius, and a draw of 0.25 gives exactly half.
          float r = s.shape.radius * std::sqrt(rnd.value());
          float th = rnd.value() * 2 * kPi;
          float px = r * std::cos(th), py = r * std::sin(th);
          // Makes the tilt grow from the axis to the rim, where it reaches the full angle. With
          // radius 2 and angle 45 the spread is 0.5, so a rim point at x = 2 gets the direction
          // (1, 0, 1), 45 degrees off the axis. A zero radius sends all straight ahead.
          float spread = s.shape.radius > 0 ? std::tan(s.shape.angle / kRadToDeg) / s.shape.radius : 0;
          dir = normalize(Vec3{px * spread, py * spread, 1});
          pos = mul({px, py, 0}, s.shape.scale);
          break;
        }
        case ParticleShape::Sphere: {
          Vec3 u = randomUnit(rnd);
          // The cube root does for the volume what the square root does for the disc: a draw of
          // 0.125 lands at half the radius, which encloses an eighth of the ball.
          pos = mul(u * (s.shape.radius * std::cbrt(rnd.value())), s.shape.scale);
          dir = u;
          break;
        }
      }
      float a = std::clamp(s.shape.randomDirectionAmount, 0.0f, 1.0f);
      if (a > 0) {
        Vec3 mixed = normalize(dir * (1 - a) + randomUnit(rnd) * a);
        // Two opposite directions can cancel out at the halfway mix; forward then stands in for
        // the missing direction.
        dir = length(mixed) > 0 ? mixed : Vec3{0, 0, 1};
      }
    }
    Particle p;
    p.velocity = dir * s.startSpeed.evaluate(0, rnd.value());
    p.lifetime = s.startLifetime.evaluate(0, rnd.value());
    p.size = s.startSize.evaluate(0, rnd.value());
    // All three angles are drawn even when only z is used, so switching startRotation3D does not
    // shift the later draws.
    float rx = s.startRotationX.evaluate(0, rnd.value());
    float ry = s.startRotationY.evaluate(0, rnd.value());
    float rz = s.startRotationZ.evaluate(0, rnd.value());
    p.rotation = s.startRotation3D ? Vec3{rx, ry, rz} : Vec3{0, 0, rz};
    p.color = s.startColor.evaluate(rnd.value());
    p.startFrame = s.textureSheetAnimation.startFrame.evaluate(0, rnd.value());
    for (float& r : p.random) r = rnd.value();
    // Tested after the draws, so a particle dropped here uses up as many random numbers as one
    // that is kept. The test also drops a NaN lifetime, and buildMesh and step can divide by
    // lifetime.
    if (!(p.lifetime > 0)) continue;  // born dead
    p.position = world ? toWorld.transformPoint(pos) : pos;
    // Only the rotation is applied, so the object's scale does not change the start speed.
    if (world) p.velocity = worldRotation.rotate(p.velocity);
    particles_.push_back(p);
  }
}

// Removal comes before movement, so the life fraction t stays below 1 for each particle moved.
// Emission comes last, so newborn particles are first shown where they were born.
void ParticleSystem::step(float dt) {
  const ParticleSettings& s = settings;
  for (Particle& p : particles_) p.age += dt;
  // remove_if keeps the order of the survivors, and emit appends, so the vector stays sorted from
  // oldest to newest. buildMesh relies on that for OldestInFront.
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return !(p.age < p.lifetime); }),
      particles_.end());

  const bool world = s.simulationSpace == ParticleSpace::World && object();
  const Quat objectRotation = object() ? object()->rotation() : Quat::identity();
  // Gravity pulls down in the world; a local simulation sees it turned into its own frame.
  const Vec3 down = world ? Vec3{0, -1, 0} : objectRotation.inverse().rotate({0, -1, 0});
  const Vec3 gravity = down * (kParticleGravity * s.gravityModifier * dt);
  const auto& lim = s.limitVelocityOverLifetime;
  const auto& vol = s.velocityOverLifetime;
  const auto& rol = s.rotationOverLifetime;
  for (Particle& p : particles_) {
    float t = p.age / p.lifetime;
    p.velocity += gravity;
    if (lim.enabled) {
      float speed = length(p.velocity);
      if (speed > lim.limit && speed > 0) {
        // Dampen is the share of the excess speed taken off: speed 10, limit 4 and dampen 0.5
        // leave 7.
        float kept = speed - (speed - lim.limit) * std::clamp(lim.dampen, 0.0f, 1.0f);
        p.velocity = p.velocity * (kept / speed);
      }
      // The floor at 0 lets a strong drag stop a particle but never turn it around. Drag 2 with dt
      // 0.1 keeps 0.8 of the velocity.
      p.velocity = p.velocity * std::max(0.0f, 1 - lim.drag * dt);
    }
    // Added to the movement but not to p.velocity, so the curve's value neither builds up from
    // step to step nor counts against the speed limit.
    Vec3 extra;
    if (vol.enabled) {
      // The particle's stored random numbers fix its place between two curves for life; fresh
      // draws would make it jitter.
      extra = {vol.x.evaluate(t, p.random[0]), vol.y.evaluate(t, p.random[1]), vol.z.evaluate(t, p.random[2])};
      if (world) extra = objectRotation.rotate(extra);
    }
    p.position += (p.velocity + extra) * dt;
    if (rol.enabled) {
      if (rol.separateAxes)
        p.rotation += Vec3{rol.x.evaluate(t, p.random[0]), rol.y.evaluate(t, p.random[1]),
                           rol.z.evaluate(t, p.random[2])} *
                      dt;
      else
        p.rotation.z += rol.z.evaluate(t, p.random[2]) * dt;
    }
  }

  if (!playing_ || !s.emission.enabled) return;
  time_ += dt;
  if (s.duration > 0) time_ = std::fmod(time_, s.duration);
  float rate = s.emission.rateOverTime;
  if (!(rate > 0)) return;
  // Carries the fraction of a particle over to the next step. At rate 45 and dt 1/30 each step
  // adds 1.5: the first emits 1 and keeps 0.5, the second reaches 2 and emits 2.
  emitDebt_ += rate * dt;
  const int room = std::max(0, s.maxParticles - static_cast<int>(particles_.size()));
  float whole = std::floor(emitDebt_);
  // Written as a negated test so that an oversized or infinite count takes the room instead of
  // reaching the cast to int.
  if (!(whole <= static_cast<float>(room))) {
    whole = static_cast<float>(room);
    emitDebt_ = 0;  // a rate the system cannot hold is not saved up
  } else {
    emitDebt_ -= whole;
  }
  emit(static_cast<int>(whole));
}

void ParticleSystem::buildMesh(const Quat& cameraRotation) {
  if (!mesh_) mesh_ = std::make_shared<Mesh>("Particles");
  if (particles_.empty() || !object()) {
    // Emptying the mesh keeps the last frame's particles from lingering in it.
    mesh_->setVertices({});
    return;
  }
  const ParticleSettings& s = settings;
  const Mat4 objectToWorld = object()->localToWorld();
  // Corners are laid out in world units and then brought back into the object's space. The
  // object's scale therefore moves the centres of local particles but does not enlarge the
  // particles themselves.
  const Mat4 worldToObject = objectToWorld.inverse();
  const Mat4 simToWorld = simulationToWorld();
  const Quat objectRotation = object()->rotation();
  const Vec3 right = cameraRotation.rotate({1, 0, 0});
  const Vec3 up = cameraRotation.rotate({0, 1, 0});
  const auto& sheet = s.textureSheetAnimation;
  const int tilesX = std::max(1, sheet.numTilesX), tilesY = std::max(1, sheet.numTilesY);
  const long long tiles = static_cast<long long>(tilesX) * tilesY;  // a sheet of any size, no overflow
  const bool meshMode = s.renderer.renderMode == ParticleRenderMode::Mesh;
  std::shared_ptr<const Mesh> quad = particleQuadMesh();

  std::vector<const Particle*> order;
  order.reserve(particles_.size());
  for (const Particle& p : particles_) order.push_back(&p);
  // The last one drawn covers the others, since the particle material writes no depth. Reversing
  // puts the oldest last.
  if (s.renderer.sortMode == ParticleSortMode::OldestInFront) std::reverse(order.begin(), order.end());

  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<Color32> colors;
  std::vector<uint32_t> indices;
  for (const Particle* pp : order) {
    const Particle& p = *pp;
    float t = p.age / p.lifetime;
    Vec3 size{p.size, p.size, p.size};
    if (s.sizeOverLifetime.enabled) {
      const auto& sol = s.sizeOverLifetime;
      float x = sol.x.evaluate(t, p.random[0]);
      size = sol.separateAxes ? mul(size, {x, sol.y.evaluate(t, p.random[1]), sol.z.evaluate(t, p.random[2])})
                              : size * x;
    }
    Color c = p.color;
    if (s.colorOverLifetime.enabled) {
      Color k = s.colorOverLifetime.color.evaluate(t);
      c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
    }
    Color32 c32{toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (sheet.enabled) {
      float f = p.startFrame + sheet.frameOverTime.evaluate(t, p.random[0]);
      // The frame is a fraction of the whole sheet. On a 4 by 2 sheet 0.7 gives 5.6, so tile 5:
      // column 1, row 1, u from 0.25 to 0.5 and v from 0 to 0.5. Rows count from the top while v
      // runs upwards. Clamping before the cast keeps large and NaN values in range.
      double scaled = std::floor(static_cast<double>(f) * static_cast<double>(tiles));
      long long idx = scaled >= static_cast<double>(tiles) ? tiles - 1
                                                           : (scaled > 0 ? static_cast<long long>(scaled) : 0);
      long long col = idx % tilesX, row = idx / tilesX;
      u0 = static_cast<float>(col) / static_cast<float>(tilesX);
      u1 = static_cast<float>(col + 1) / static_cast<float>(tilesX);
      v1 = 1 - static_cast<float>(row) / static_cast<float>(tilesY);
      v0 = 1 - static_cast<float>(row + 1) / static_cast<float>(tilesY);
    }
    const Vec3 centre = simToWorld.transformPoint(p.position);
    const uint32_t base = static_cast<uint32_t>(positions.size());
    if (meshMode) {
      // Quat::euler is given degrees, while the particle keeps radians.
      Quat r = Quat::euler(p.rotation.x * kRadToDeg, p.rotation.y * kRadToDeg, p.rotation.z * kRadToDeg);
      Quat toWorld = objectRotation * r;
      const auto& qv = quad->vertices();
      const auto& qu = quad->uv();
      for (size_t i = 0; i < qv.size(); ++i) {
        Vec3 w = centre + toWorld.rotate(mul(qv[i], size));
        positions.push_back(worldToObject.transformPoint(w));
        Vec2 uv = i < qu.size() ? qu[i] : Vec2{};
        uvs.push_back({u0 + uv.x * (u1 - u0), v0 + uv.y * (v1 - v0)});
        colors.push_back(c32);
      }
      // The quad's indices count from its own first vertex; base moves them to this particle's
      // vertices.
      for (uint32_t i : quad->triangles()) indices.push_back(base + i);
    } else {
      float cs = std::cos(p.rotation.z), sn = std::sin(p.rotation.z);
      const float corners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
      const Vec2 cornerUv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
      for (int i = 0; i < 4; ++i) {
        float cx = corners[i][0] * size.x, cy = corners[i][1] * size.y;
        // Turns the corner within the camera's plane before placing it. A quarter turn takes the
        // corner (0.5, 0.5) to (-0.5, 0.5), counter-clockwise on the screen.
        Vec3 w = centre + right * (cx * cs - cy * sn) + up * (cx * sn + cy * cs);
        positions.push_back(worldToObject.transformPoint(w));
        uvs.push_back(cornerUv[i]);
        colors.push_back(c32);
      }
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
  }
  mesh_->setVertices(std::move(positions));
  mesh_->setUv(std::move(uvs));
  mesh_->setColors32(std::move(colors));
  mesh_->setTriangles(std::move(indices));
  // The renderer sorts transparent items by the centre of these bounds, so they must follow the
  // new vertices.
  mesh_->recalculateBounds();
}

std::shared_ptr<const Mesh> particleQuadMesh() {
  // Built on the first call and shared by all later ones; being const, no caller can change it for
  // the others.
  static const std::shared_ptr<const Mesh> quad = [] {
    auto m = std::make_shared<Mesh>("Quad Mesh");
    m->setVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    m->setUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->setTriangles({0, 1, 2, 0, 2, 3});
    m->recalculateBounds();
    return m;
  }();
  return quad;
}

std::shared_ptr<Material> makeParticleMaterial() {
  RenderState st;
  st.blend = BlendMode::Premultiplied;
  st.cull = CullMode::Off;
  // Without depth writes, overlapping quads blend instead of cutting each other off, whatever
  // their order in the mesh.
  st.zWrite = false;
  st.lit = false;
  st.useVertexColor = true;
  st.castShadows = false;
  st.premultiplyTexel = true;
  // Renderer3D treats queues from 3000 up as transparent and draws them after the opaque items,
  // far to near.
  st.queue = 3000;
  return std::make_shared<Material>("Custom/Premultiplied", st);
}

void collectParticleSystems(SceneObject& object, std::vector<ParticleSystem*>& out, bool includeInactive) {
  // Tests the object's own flag only. Returning here skips the whole subtree, but an inactive
  // parent above the starting object goes unnoticed.
  if (!includeInactive && !object.activeSelf()) return;
  for (size_t i = 0; i < object.componentCount(); ++i)
    if (auto* p = dynamic_cast<ParticleSystem*>(object.component(i))) out.push_back(p);
  for (size_t i = 0; i < object.childCount(); ++i) collectParticleSystems(*object.child(i), out, includeInactive);
}

void stepParticleSystems(SceneManager& scenes, float dt) {
  Quat cameraRotation;
  bool haveCamera = false;
  // Systems are gathered first and run after the walk, because the camera may come later in the
  // scene than a system that must face it.
  std::vector<ParticleSystem*> systems;
  scenes.forEachObject(
      [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        if (!haveCamera && o.layer() != kLayerUi && o.getComponent<CameraComponent>()) {
          cameraRotation = o.rotation();
          haveCamera = true;
        }
        for (size_t i = 0; i < o.componentCount(); ++i)
          if (auto* p = dynamic_cast<ParticleSystem*>(o.component(i))) systems.push_back(p);
      },
      false);
  for (ParticleSystem* p : systems) {
    p->simulate(dt);
    p->buildMesh(cameraRotation);
  }
}

}  // namespace host
