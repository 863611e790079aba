#pragma once
// A decoded sound: PCM frames as floats, one or two interleaved channels, at the clip's own
// rate. Clips are immutable once made and shared between the sources that play them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class AudioClip {
 public:
  // Makes a clip from interleaved samples. Returns null (and sets error) when the channel
  // count is not 1 or 2, the rate is not positive or the samples are not whole frames.
  static std::shared_ptr<const AudioClip> fromPcm(std::string name, int channels, int frequency,
                                                  std::vector<float> samples, std::string* error = nullptr);

  // Decodes Ogg Vorbis (by its "OggS" signature) or anything libsndfile reads (WAV, FLAC).
  // Clips with more than two channels keep their first two. Returns null with a reason in
  // error when the bytes do not decode or describe no playable sound.
  static std::shared_ptr<const AudioClip> decode(std::string name, std::span<const uint8_t> bytes,
                                                 std::string* error = nullptr);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int samples() const { return frames_; }  // length in frames (samples per channel)
  const std::vector<float>& data() const { return data_; }
  float sample(int frame, int channel) const { return data_[static_cast<size_t>(frame) * channels_ + channel]; }
  // Unique per clip made in this process; never 0.
  int instanceId() const { return instanceId_; }

  // Loop points from the LOOPSTART / LOOPLENGTH comments of an Ogg file, -1 when absent.
  int loopStart() const { return loopStart_; }
  int loopLength() const { return loopLength_; }

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

 private:
  AudioClip() = default;

  std::string name_;
  int channels_ = 0;
  int frequency_ = 0;
  int frames_ = 0;
  std::vector<float> data_;
  int instanceId_ = 0;
  int loopStart_ = -1;
  int loopLength_ = -1;
};

// Reads LOOPSTART and LOOPLENGTH ("KEY=value", key case-insensitive) from Vorbis comments.
// A value that is not a whole non-negative number in int range is ignored.
void parseLoopComments(std::span<const std::string_view> comments, int& loopStart, int& loopLength);

}  // namespace host
