#pragma once
// The random numbers of the particle systems: one generator for all of them, seedable so a
// run can be replayed, and lockable to one value so tests reach both ends of every range.
#include <cstdint>
#include <optional>
#include <random>

namespace host {

class ParticleRandom {
 public:
  static ParticleRandom& instance();

  void seed(uint64_t seed);
  // Every value() is v (0 gives the bottom, 1 the top of each range); none: random again.
  void lock(std::optional<float> v) { locked_ = v; }

  // Uniform in [0, 1), or the locked value.
  float value();
  // Uniform in [lo, hi] by one value().
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }

 private:
  ParticleRandom();
  std::mt19937_64 gen_;
  std::optional<float> locked_;
};

}  // namespace host
