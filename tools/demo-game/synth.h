#pragma once
// The demo game's music and sound effects, synthesised: a small chiptune sequencer for the
// songs and a few voices for the effects, written as WAV or as Ogg Vorbis with loop tags.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace demo_game {

constexpr int kSampleRate = 22050;

enum class Wave { Square, Pulse, Triangle, Sine, Noise };

// One voice of a song: notes written as "C5:1 E5:0.5 -:1" (name and octave, or "-" for a
// rest, then its length in beats; "#" and "b" raise and lower).
struct Voice {
  Wave wave = Wave::Square;
  float volume = 0.2f;
  std::string notes;
};

struct Song {
  float bpm = 120;
  std::vector<Voice> intro;  // played once (may be empty)
  std::vector<Voice> loop;   // the part that repeats
};

struct Rendered {
  std::vector<float> samples;  // mono, [-1, 1]
  std::int64_t loopStart = 0;  // sample frames
  std::int64_t loopLength = 0;
};

Rendered renderSong(const Song& song);

// Sound effects by name ("decide", "cancel", "slash", ...); an unknown name is silence.
std::vector<float> soundEffect(const std::string& name);

std::vector<std::uint8_t> wavBytes(const std::vector<float>& samples, int rate = kSampleRate);
std::vector<std::uint8_t> oggBytes(const std::vector<float>& samples,
                                   const std::vector<std::pair<std::string, std::string>>& comments,
                                   int rate = kSampleRate);

}  // namespace demo_game
