#pragma once
// Our own CPU particle system: a renderer component that emits, moves and ages particles by
// its settings (host/particle_settings.h) and shows them as one mesh rebuilt every frame,
// camera-facing quads or copies of the "Quad Mesh". Random numbers come from
// ParticleRandom, so a seeded run is the same every time.
#include <memory>
#include <vector>

#include "host/material.h"
#include "host/mesh.h"
#include "host/mesh_renderer.h"
#include "host/particle_settings.h"
#include "host/scene_manager.h"

namespace host {

// Host gravity, units per second squared.
constexpr float kParticleGravity = 9.81f;
// Prewarm simulates one cycle in steps of this length.
constexpr float kPrewarmStep = 1.0f / 30.0f;

struct Particle {
  Vec3 position;  // in the simulation space
  Vec3 velocity;  // the particle's own velocity (start speed, gravity, drag)
  Vec3 rotation;  // radians about x, y, z
  float age = 0, lifetime = 1;
  float size = 1;
  Color color{1, 1, 1, 1};
  float startFrame = 0;
  float random[3] = {0, 0, 0};  // for values random between two constants over the life
};

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();

  ParticleSettings settings;

  bool isPlaying() const { return playing_; }
  // Starts emitting from an empty system (with prewarm: as if one cycle had run) unless it
  // plays already.
  void play();
  // Stops emitting; particles alive go on until their life ends.
  void stop();
  // Removes every particle.
  void clear();
  // Moves the simulation on by dt seconds.
  void simulate(float dt);

  const std::vector<Particle>& particles() const { return particles_; }
  size_t particleCount() const { return particles_.size(); }

  // Rebuilds the mesh from the particles as seen by a camera with this world rotation.
  void buildMesh(const Quat& cameraRotation);
  const Mesh* drawnMesh() const override { return mesh_ && !particles_.empty() ? mesh_.get() : nullptr; }

 private:
  void emit(int count);
  void step(float dt);
  Mat4 simulationToWorld() const;

  bool playing_ = false;
  bool awake_ = false;  // the first simulation starts play when playOnAwake
  bool prewarmDue_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  std::vector<Particle> particles_;
  std::shared_ptr<Mesh> mesh_;
};

// The host's unit quad "Quad Mesh": (-0.5, -0.5) to (0.5, 0.5) in the xy plane, facing -z.
std::shared_ptr<const Mesh> particleQuadMesh();
// A new material with the shader "Custom/Premultiplied": the texel is premultiplied by its
// alpha and multiplied by the particle colour, which counts as premultiplied already (as
// in the 2D painter); unlit, two-sided, drawn after the opaque scene without depth writes.
std::shared_ptr<Material> makeParticleMaterial();

// The particle systems on object and below it (inactive objects too when asked), depth first.
void collectParticleSystems(SceneObject& object, std::vector<ParticleSystem*>& out, bool includeInactive);

// Simulates every particle system on an active object and rebuilds its mesh for the first
// active camera not on the UI layer (or the identity rotation without one).
void stepParticleSystems(SceneManager& scenes, float dt);

}  // namespace host
