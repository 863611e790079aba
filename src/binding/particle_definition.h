#pragma once
// The reader of particle definition texts: one keyword and its arguments per line, each
// line applied at once to the current emitter's host particle settings or to the values
// the file's lines share (which later emitters inherit). The result is plain data that
// ParticleRoot turns into emitters under an effect object.
#include <string>
#include <string_view>
#include <vector>

#include "host/math3d.h"
#include "host/particle_settings.h"

namespace VantorGfx {

struct ParticleEmitterDefinition {
  std::string name;
  host::ParticleSettings settings;  // as a new emitter has them (prewarm on, start speed 0), then the lines
  host::Vec3 localPosition;
  // The packaged texture's resource name; empty: untextured.
  std::string textureName;
};

struct ParticleDefinition {
  bool useDirection = false;
  std::vector<ParticleEmitterDefinition> emitters;
  // Texture names of the text that would leave the game folder (not used).
  std::vector<std::string> refusedTextures;
};

// The values that all lines of one file share.
struct ParticleReadingState {
  struct ColorKey {
    host::Color color{0, 0, 0, 1};
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 0, time = 0;
  };
  ColorKey colorKeys[3]{{{0, 0, 0, 1}, 0}, {{0, 0, 0, 1}, 0}, {{0, 0, 0, 1}, 0}};
  AlphaKey alphaKeys[3];
  float sizeTimes[3] = {0, 0, 0};
  host::Vec3 scales[3];  // start, middle, end
  host::Vec3 angle;      // degrees
  std::vector<ColorKey> randomColors;
  float lifeTime = 0;
  float doubledMinSize = 0;
  float texPatternStart = 0;
  std::string emitterType;
};

// At most this many random colour entries are kept (the four bands of two keys each).
constexpr int kMaxRandomColorEntries = 8;

// Reads a definition; path is the definition's resource name (its folder holds "textures").
ParticleDefinition readParticleDefinition(std::string_view text, const std::string& path);

// Number forms of the text: floats in the invariant culture with every number style, plain
// decimal integers, "true"/"false" in any letter case; what does not parse reads 0 or false.
float parseParticleFloat(std::string_view word);
int parseParticleInt(std::string_view word);
bool parseParticleBool(std::string_view word);

// Euler angles in degrees to the host's rotation angles in radians (pi given as the caller's).
host::Vec3 particleEulerToHost(const host::Vec3& degrees, float pi);

// The resource name of texture word w1 of the definition at path; empty when w1 is empty or
// would leave the game folder (refused then set).
std::string particleTextureName(const std::string& path, std::string_view word, bool* refused = nullptr);

}  // namespace VantorGfx
