#pragma once
// The settings of one particle system, module by module, as plain data: what the particle
// definitions of the binding set, and our defaults where they set nothing.
//
// Our defaults, chosen once here: a looping cycle of 5 s, no prewarm, playing from the
// start; each particle lives 5 s, starts at speed 5 with size 1, no rotation and white; no
// gravity; local simulation space; at most 1000 particles; 10 particles per second from a
// cone of 25 degrees and radius 1 along +z; every over-lifetime module, the speed limit and
// the texture sheet off (sheet 1 x 1, start frame 0, frames running once over the life
// when switched on); camera-facing billboards in emission order.
#include <limits>
#include <vector>

#include "host/math3d.h"

namespace host {

// A float curve over normalized time 0..1: linear between keys, held beyond the ends.
struct ParticleCurve {
  struct Key {
    float time = 0, value = 0;
  };
  std::vector<Key> keys;
  float evaluate(float t) const;
};

// A value that is a constant, random between two constants, or a curve (times a multiplier).
struct MinMaxCurve {
  enum class Mode { Constant, TwoConstants, Curve };
  Mode mode = Mode::Constant;
  float min = 0, max = 0;  // Constant uses max
  ParticleCurve curve;
  float multiplier = 1;

  static MinMaxCurve constant(float v) {
    MinMaxCurve c;
    c.min = c.max = v;
    return c;
  }
  static MinMaxCurve between(float a, float b) {
    MinMaxCurve c;
    c.mode = Mode::TwoConstants;
    c.min = a;
    c.max = b;
    return c;
  }
  // t: normalized age (curves); r: the particle's random value in [0, 1] (two constants).
  float evaluate(float t, float r) const;
};

// Colour keys (rgb) and alpha keys, each linear between keys and held beyond the ends.
struct ParticleGradient {
  struct ColorKey {
    Color color;  // alpha unused
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 1, time = 0;
  };
  std::vector<ColorKey> colorKeys{{{1, 1, 1, 1}, 0}, {{1, 1, 1, 1}, 1}};
  std::vector<AlphaKey> alphaKeys{{1, 0}, {1, 1}};
  Color evaluate(float t) const;
};

// The start colour: a constant, or a random point of a gradient for each particle.
struct MinMaxGradient {
  enum class Mode { Color, RandomColor };
  Mode mode = Mode::Color;
  Color color{1, 1, 1, 1};
  ParticleGradient gradient;
  Color evaluate(float r) const { return mode == Mode::Color ? color : gradient.evaluate(r); }
};

enum class ParticleShape { Cone, Box, Sphere };
enum class ParticleSpace { Local, World };
enum class ParticleRenderMode { Billboard, Mesh };
enum class ParticleSortMode { None, OldestInFront, YoungestInFront };
enum class ParticleAlignment { View, Local };

struct ParticleSettings {
  // Main module.
  float duration = 5.0f;  // one cycle; prewarm simulates one
  bool prewarm = false;
  bool playOnAwake = true;
  MinMaxCurve startLifetime = MinMaxCurve::constant(5);
  MinMaxCurve startSpeed = MinMaxCurve::constant(5);
  MinMaxCurve startSize = MinMaxCurve::constant(1);
  bool startRotation3D = false;
  MinMaxCurve startRotationX, startRotationY, startRotationZ;  // radians; only Z unless 3D
  MinMaxGradient startColor;
  float gravityModifier = 0;  // times the host gravity (0, -9.81, 0)
  ParticleSpace simulationSpace = ParticleSpace::Local;
  int maxParticles = 1000;

  struct Emission {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
  } emission;

  struct Shape {
    bool enabled = true;
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;  // cone, degrees
    float radius = 1;  // cone and sphere
    Vec3 scale{1, 1, 1};
    float randomDirectionAmount = 0;  // 0: the shape's direction, 1: any direction
  } shape;

  // Added to the particle's own velocity, in the emitter's space (units per second).
  struct VelocityOverLifetime {
    bool enabled = false;
    MinMaxCurve x, y, z;
  } velocityOverLifetime;

  struct LimitVelocityOverLifetime {
    bool enabled = false;
    float limit = std::numeric_limits<float>::infinity();  // speed above which dampen acts
    float dampen = 1;                                      // fraction of the excess speed removed each step
    float drag = 0;                                        // fraction of the speed lost per second
  } limitVelocityOverLifetime;

  struct ColorOverLifetime {
    bool enabled = false;
    ParticleGradient color;
  } colorOverLifetime;

  struct SizeOverLifetime {
    bool enabled = false;
    bool separateAxes = false;  // off: x serves all three
    MinMaxCurve x = MinMaxCurve::constant(1), y = MinMaxCurve::constant(1), z = MinMaxCurve::constant(1);
  } sizeOverLifetime;

  struct RotationOverLifetime {
    bool enabled = false;
    bool separateAxes = false;  // off: z only
    MinMaxCurve x, y, z;        // radians per second
  } rotationOverLifetime;

  struct TextureSheetAnimation {
    bool enabled = false;
    int numTilesX = 1, numTilesY = 1;  // below 1 counts as 1
    MinMaxCurve startFrame;            // fraction of the sheet
    // Fraction of the sheet added over the life: by default the frames run once.
    MinMaxCurve frameOverTime = [] {
      MinMaxCurve c;
      c.mode = MinMaxCurve::Mode::Curve;
      c.curve.keys = {{0, 0}, {1, 1}};
      return c;
    }();
  } textureSheetAnimation;

  struct RendererSettings {
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    ParticleSortMode sortMode = ParticleSortMode::None;
    ParticleAlignment alignment = ParticleAlignment::View;
  } renderer;
};

}  // namespace host
