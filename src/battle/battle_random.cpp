/*
 * Produces the battle's random values and reports each draw to the recorder. Next and NextDouble
 * take a waiting forced value first and otherwise map one generator output to their range. A
 * forced draw leaves the generator untouched, so its sequence resumes where it stood.
 */
#include "battle/battle_random.h"

#include <charconv>
#include <cmath>

namespace Orvel::Battle {

const char* randomPurposeName(RandomPurpose purpose) {
  // A name's position is the enum's value, so both lists must change together; a value past the
  // end gives an empty name.
  static constexpr const char* kNames[] = {
      "recovery", "confirmTarget", "pattern", "target",        "tricky",   "critical",     "retarget", "confusedTarget",
      "hit",      "spread",        "formula", "weaponAilment", "skillHit", "skillAilment", "escape",   "drop"};
  const auto i = static_cast<std::size_t>(purpose);
  return i < std::size(kNames) ? kNames[i] : "";
}

namespace {

std::string shortest(double v) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // such as 0.1.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

BattleRandom::BattleRandom(std::optional<std::uint64_t> seed) {
  if (seed) {
    engine_.seed(*seed);
  } else {
    std::random_device entropy;
    engine_.seed((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
  }
}

void BattleRandom::seed(std::uint64_t value) { engine_.seed(value); }

int BattleRandom::mapNext(std::uint64_t x, int n) {
  if (n <= 0) return 0;
  // 53 bits times a 31-bit bound: exact in 128 bits.
  const unsigned __int128 product = static_cast<unsigned __int128>(x >> 11) * static_cast<unsigned>(n);
  return static_cast<int>(product >> 53);
}

double BattleRandom::mapDouble(std::uint64_t x) { return std::ldexp(static_cast<double>(x >> 11), -53); }

void BattleRandom::record(const Draw& draw) const {
  if (recorder) recorder->onDraw(draw);
}

int BattleRandom::Next(int n, RandomPurpose purpose, const BattleCharacterBase* who, int state) {
  // Returns before the forced queue is touched, so a waiting value is kept for the next real draw
  // and the recorder hears nothing.
  if (n <= 0) return 0;
  Draw d{state, purpose, who, false, n, 0, false};
  int value = 0;
  if (!forced_.empty()) {
    const double v = forced_.front();
    forced_.pop_front();
    d.forced = true;
    // A fraction such as 2.5 is a misfit too. The value is used up all the same, and just the
    // first misfit is described.
    if (v >= 0 && v < n && v == std::floor(v)) {
      value = static_cast<int>(v);
    } else if (!misfit_) {
      misfit_ = "the value " + shortest(v) + " does not fit Next(" + std::to_string(n) + ") in state " +
                std::to_string(state) + " (" + randomPurposeName(purpose) + ")";
    }
  } else {
    value = mapNext(engine_(), n);
  }
  d.value = value;
  record(d);
  return value;
}

double BattleRandom::NextDouble(RandomPurpose purpose, const BattleCharacterBase* who, int state) {
  Draw d{state, purpose, who, true, 0, 0, false};
  double value = 0;
  if (!forced_.empty()) {
    const double v = forced_.front();
    forced_.pop_front();
    d.forced = true;
    if (v >= 0 && v < 1) {
      value = v;
    } else if (!misfit_) {
      misfit_ = "the value " + shortest(v) + " does not fit NextDouble in state " + std::to_string(state) + " (" +
                randomPurposeName(purpose) + ")";
    }
  } else {
    value = mapDouble(engine_());
  }
  d.value = value;
  record(d);
  return value;
}

}  // namespace Orvel::Battle
