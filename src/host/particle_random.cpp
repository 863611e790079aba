#include "host/particle_random.h"

namespace host {

namespace {
constexpr uint64_t kDefaultSeed = 0x5eed0a1c1e5ull;
}  // namespace

ParticleRandom& ParticleRandom::instance() {
  static ParticleRandom r;
  return r;
}

ParticleRandom::ParticleRandom() : gen_(kDefaultSeed) {}

void ParticleRandom::seed(uint64_t seed) { gen_.seed(seed); }

float ParticleRandom::value() {
  if (locked_) return *locked_;
  // 24 bits: every value is a float exactly and below 1, the same on every platform
  // (the library's distributions are not).
  return static_cast<float>(gen_() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace host
