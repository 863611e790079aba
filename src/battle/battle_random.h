#pragma once
// The battle's random numbers: one std::mt19937_64 per driver (its sequence is fixed by the
// C++ standard), seeded from --seed or from system entropy. For the next output x,
// NextDouble() = (x >> 11) * 2^-53 and Next(n) = ((x >> 11) * n) >> 53, both exact; Next(n)
// for n <= 0 gives 0 and draws nothing. Every caller names a purpose. Tests can queue forced
// values, used in draw order before the generator takes over, and a recorder sees every
// draw with its state, purpose and combatant.
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>

namespace Orvel::Battle {

class BattleCharacterBase;

enum class RandomPurpose {
  recovery,
  confirmTarget,
  pattern,
  target,
  tricky,
  critical,
  retarget,
  confusedTarget,
  hit,
  spread,
  formula,
  weaponAilment,
  skillHit,
  skillAilment,
  escape,
  drop,
};

const char* randomPurposeName(RandomPurpose purpose);

class BattleRandom {
 public:
  struct Draw {
    int state = 0;  // the driver's battleState
    RandomPurpose purpose = RandomPurpose::recovery;
    const BattleCharacterBase* who = nullptr;
    bool isDouble = false;  // NextDouble, else Next
    int bound = 0;          // n of Next(n); 0 for NextDouble
    double value = 0;
    bool forced = false;
  };
  class Recorder {
   public:
    virtual ~Recorder() = default;
    virtual void onDraw(const Draw& draw) = 0;
  };

  // Without a seed, one from system entropy.
  explicit BattleRandom(std::optional<std::uint64_t> seed = std::nullopt);
  void seed(std::uint64_t value);

  int Next(int n, RandomPurpose purpose, const BattleCharacterBase* who = nullptr, int state = 0);
  double NextDouble(RandomPurpose purpose, const BattleCharacterBase* who = nullptr, int state = 0);

  // The mapping of one generator output.
  static int mapNext(std::uint64_t x, int n);
  static double mapDouble(std::uint64_t x);

  // Values taken in draw order before the generator: an integer in 0..n-1 for Next(n), a
  // number in [0, 1) for NextDouble.
  void force(double value) { forced_.push_back(value); }
  std::size_t forcedLeft() const { return forced_.size(); }
  // The first forced value that did not fit its draw (the draw then gave 0), described with
  // the value, the state and the purpose; none while every value fitted.
  const std::optional<std::string>& misfit() const { return misfit_; }

  Recorder* recorder = nullptr;  // not owned

 private:
  void record(const Draw& draw) const;
  std::mt19937_64 engine_;
  std::deque<double> forced_;
  std::optional<std::string> misfit_;
};

}  // namespace Orvel::Battle
