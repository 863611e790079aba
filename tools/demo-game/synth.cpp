/*
 * Turns note text and named effect recipes into mono float samples and packs samples as WAV or Ogg
 * Vorbis bytes. For a song, parseNotes and noteFrequency give each note a pitch and a length,
 * renderVoices adds the voices into one buffer with the loop right behind the intro, and limit
 * bends the sum back into range. Effects use sweep and arpeggio instead of notes but end in the
 * same limit. Each renderVoices or sweep call starts its own noise from the same seed, so a result
 * does not depend on what was rendered before.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "ogg_writer.h"

namespace demo_game {

namespace {

constexpr float kPi = 3.14159265358979f;

// A fixed noise source, so every build writes the same bytes.
struct Noise {
  // Must not be zero: the shifts and xors would then return zero for good.
  std::uint32_t state = 0x12345678u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Dividing by 2^31 maps the 32-bit state to 0 to 2, and the subtraction centres it on zero.
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

float oscillator(Wave wave, float phase, Noise& noise) {
  // Phase is counted in cycles, not radians, and only its fraction matters: 2.75 is three quarters
  // through a cycle.
  float p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Square:
      return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Pulse:
      return p < 0.25f ? 1.0f : -1.0f;
    case Wave::Triangle:
      // Runs from 1 at the start of the cycle down to -1 at its middle and back up.
      return 4.0f * std::fabs(p - 0.5f) - 1.0f;
    case Wave::Sine:
      return std::sin(2 * kPi * p);
    case Wave::Noise:
      return noise.next();
  }
  return 0;
}

// Frequency of a note name such as "C5", "F#4", "Bb3"; 0 for a rest.
float noteFrequency(const std::string& name) {
  if (name.empty() || name == "-") return 0;
  // Semitones are counted from C, where the octave number changes, so A and B lie at the top of
  // their octave.
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name[0];
  if (letter < 'A' || letter > 'G') throw std::invalid_argument("bad note " + name);
  int semitone = kSemitone[letter - 'A'];
  std::size_t i = 1;
  if (i < name.size() && name[i] == '#')
    ++semitone, ++i;
  else if (i < name.size() && name[i] == 'b')
    --semitone, ++i;
  int octave = std::atoi(name.c_str() + i);
  // A4 gives 5 * 12 + 9 = 69, which the next line maps to 440 Hz; Bb3 gives 48 + 10 = 58. A name
  // without a number counts as octave 0, as atoi then returns 0.
  int midi = (octave + 1) * 12 + semitone;
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

struct Note {
  float frequency;
  float beats;
};

std::vector<Note> parseNotes(const std::string& text) {
  std::vector<Note> out;
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    std::size_t colon = token.find(':');
    std::string name = token.substr(0, colon);
    // A token without a colon lasts one beat. std::stof throws when no number follows the colon.
    float beats = colon == std::string::npos ? 1.0f : std::stof(token.substr(colon + 1));
    out.push_back({noteFrequency(name), beats});
  }
  return out;
}

// Adds the voices into out from sample offset `at`; returns the length in samples.
std::size_t renderVoices(const std::vector<Voice>& voices, float bpm, std::vector<float>& out, std::size_t at) {
  // At 120 beats per minute this is 22050 * 60 / 120 = 11025 samples.
  const float samplesPerBeat = kSampleRate * 60.0f / bpm;
  std::size_t longest = 0;
  Noise noise;
  for (const Voice& voice : voices) {
    std::size_t pos = 0;
    for (const Note& note : parseNotes(voice.notes)) {
      // Lengths are cut to whole samples, so voices with the same number of beats can end a few
      // samples apart; the longest one decides the returned length.
      std::size_t len = static_cast<std::size_t>(note.beats * samplesPerBeat);
      if (out.size() < at + pos + len) out.resize(at + pos + len, 0.0f);
      // A rest only moves pos on. A noise voice also needs a real note name to sound, though the
      // pitch does not change the noise.
      if (note.frequency > 0) {
        // Short ramps at both ends prevent clicks. A note of 11025 samples gets 120 for the attack
        // and 1500 for the release; in a very short note either can be 0, and its branch, with the
        // division, is then never entered.
        const std::size_t attack = std::min<std::size_t>(len / 8, 120);
        const std::size_t release = std::min<std::size_t>(len / 3, 1500);
        float phase = 0;
        for (std::size_t s = 0; s < len; ++s) {
          float env = 1.0f;
          if (s < attack) env = static_cast<float>(s) / attack;
          if (s + release > len) env *= static_cast<float>(len - s) / release;
          // Drums decay fast; tones keep a gentle decay.
          float decay = voice.wave == Wave::Noise ? std::exp(-static_cast<float>(s) / (kSampleRate * 0.04f))
                                                  : 0.75f + 0.25f * std::exp(-static_cast<float>(s) / kSampleRate * 3);
          out[at + pos + s] += voice.volume * env * decay * oscillator(voice.wave, phase, noise);
          phase += note.frequency / kSampleRate;
        }
      }
      pos += len;
    }
    longest = std::max(longest, pos);
  }
  if (out.size() < at + longest) out.resize(at + longest, 0.0f);
  return longest;
}

void limit(std::vector<float>& samples) {
  // tanh bends loud sums smoothly instead of cutting them off, and the result stays within 0.9 of
  // zero: 0.5 becomes about 0.48.
  for (float& s : samples) s = std::tanh(s * 1.2f) * 0.9f;
}

// A tone whose frequency slides from f0 to f1 over the given seconds.
void sweep(std::vector<float>& out, Wave wave, float f0, float f1, float seconds, float volume, float at = 0) {
  Noise noise;
  std::size_t start = static_cast<std::size_t>(at * kSampleRate);
  std::size_t len = static_cast<std::size_t>(seconds * kSampleRate);
  if (out.size() < start + len) out.resize(start + len, 0.0f);
  float phase = 0;
  for (std::size_t s = 0; s < len; ++s) {
    float t = static_cast<float>(s) / len;
    // Rises over the first 60 samples and falls in a straight line towards silence at the end.
    float env = std::min(1.0f, s / 60.0f) * (1.0f - t);
    out[start + s] += volume * env * oscillator(wave, phase, noise);
    // Adding up the phase step by step keeps the wave continuous while its frequency changes.
    phase += (f0 + (f1 - f0) * t) / kSampleRate;
  }
}

void arpeggio(std::vector<float>& out, Wave wave, const std::vector<float>& freqs, float step, float volume) {
  // Each tone lasts 1.6 steps, so it still fades while the next begins: with a step of 0.05 s,
  // tones start every 0.05 s and last 0.08 s.
  for (std::size_t i = 0; i < freqs.size(); ++i) sweep(out, wave, freqs[i], freqs[i], step * 1.6f, volume, step * i);
}

}  // namespace

Rendered renderSong(const Song& song) {
  Rendered r;
  std::size_t intro = renderVoices(song.intro, song.bpm, r.samples, 0);
  // Starts where the intro ends, so an empty intro puts the loop start at 0.
  std::size_t loop = renderVoices(song.loop, song.bpm, r.samples, intro);
  r.samples.resize(intro + loop);
  limit(r.samples);
  r.loopStart = static_cast<std::int64_t>(intro);
  r.loopLength = static_cast<std::int64_t>(loop);
  return r;
}

std::vector<float> soundEffect(const std::string& name) {
  std::vector<float> out;
  const float c5 = noteFrequency("C5"), e5 = noteFrequency("E5"), g5 = noteFrequency("G5"), c6 = noteFrequency("C6");
  if (name == "decide") {
    arpeggio(out, Wave::Square, {noteFrequency("A5"), noteFrequency("E6")}, 0.05f, 0.3f);
  } else if (name == "cancel") {
    arpeggio(out, Wave::Square, {noteFrequency("E5"), noteFrequency("A4")}, 0.06f, 0.3f);
  } else if (name == "select") {
    sweep(out, Wave::Pulse, 1200, 1200, 0.04f, 0.25f);
  } else if (name == "buy") {
    arpeggio(out, Wave::Square, {noteFrequency("B5"), noteFrequency("E6"), noteFrequency("B6")}, 0.06f, 0.25f);
  } else if (name == "item") {
    arpeggio(out, Wave::Triangle, {c5, e5, g5, c6}, 0.05f, 0.5f);
  } else if (name == "levelup") {
    arpeggio(out, Wave::Square, {c5, e5, g5, c6, g5, c6}, 0.08f, 0.25f);
  } else if (name == "escape") {
    // Four falling tones, each lower and later than the one before; the last slides from 540 to
    // 180 Hz and starts at 0.21 s.
    for (int i = 0; i < 4; ++i) sweep(out, Wave::Square, 900 - i * 120, 300 - i * 40, 0.08f, 0.2f, i * 0.07f);
  } else if (name == "defeat") {
    // The frequencies passed for noise have no audible effect. This call and the next both start
    // at 0, so they sound together.
    sweep(out, Wave::Noise, 1, 1, 0.35f, 0.5f);
    sweep(out, Wave::Square, 220, 60, 0.35f, 0.25f);
  } else if (name == "skill") {
    sweep(out, Wave::Sine, 400, 1600, 0.25f, 0.4f);
    sweep(out, Wave::Pulse, 800, 2400, 0.2f, 0.1f, 0.05f);
  } else if (name == "text_input") {
    sweep(out, Wave::Pulse, 1800, 1800, 0.03f, 0.2f);
  } else if (name == "text_delete") {
    sweep(out, Wave::Pulse, 900, 600, 0.05f, 0.2f);
  } else if (name == "slash") {
    sweep(out, Wave::Noise, 1, 1, 0.18f, 0.45f);
    sweep(out, Wave::Sine, 2000, 500, 0.12f, 0.2f);
  } else if (name == "hit") {
    sweep(out, Wave::Noise, 1, 1, 0.12f, 0.6f);
    sweep(out, Wave::Triangle, 160, 50, 0.15f, 0.5f);
  } else if (name == "fire") {
    sweep(out, Wave::Noise, 1, 1, 0.6f, 0.4f);
    sweep(out, Wave::Triangle, 120, 40, 0.6f, 0.4f);
  } else if (name == "ice") {
    for (int i = 0; i < 5; ++i) sweep(out, Wave::Sine, 2400 + i * 300, 2400 + i * 300, 0.15f, 0.2f, i * 0.06f);
  } else if (name == "heal") {
    arpeggio(out, Wave::Sine, {g5, c6, e5 * 2, g5 * 2}, 0.08f, 0.35f);
  } else if (name == "thunder") {
    sweep(out, Wave::Noise, 1, 1, 0.5f, 0.7f);
    sweep(out, Wave::Square, 90, 40, 0.4f, 0.2f);
  }
  limit(out);
  return out;
}

std::vector<std::uint8_t> wavBytes(const std::vector<float>& samples, int rate) {
  std::vector<std::uint8_t> out;
  auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 bytes, so the 44-byte header counts as 36.
  put(36 + data, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  // Clamping comes first because a value outside the 16-bit range could not be converted. Full
  // scale gives 32767 or -32767.
  for (float s : samples)
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767)), 2);
  return out;
}

std::vector<std::uint8_t> oggBytes(const std::vector<float>& samples,
                                   const std::vector<std::pair<std::string, std::string>>& comments, int rate) {
  // A fixed serial number keeps the bytes reproducible.
  return orvel_tools::oggVorbisBytes(1, rate, samples, comments, {.quality = 0.3f, .serial = 0x4f52564c});
}

}  // namespace demo_game
