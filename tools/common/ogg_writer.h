#pragma once
// Ogg Vorbis files with comments of our choosing, encoded by libvorbisenc. The demo game's
// music and the audio tests are written with it; the player decodes with stb_vorbis.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvel_tools {

struct OggSettings {
  float quality = 0.5f;  // libvorbisenc's VBR quality, -0.1 to 1
  int serial = 1;        // the stream's serial number (fixed, so the bytes are reproducible)
};

// samples are interleaved by channel, in [-1, 1]. Empty when the encoder refuses the
// channel count or the rate.
std::vector<std::uint8_t> oggVorbisBytes(int channels, int rate, const std::vector<float>& samples,
                                         const std::vector<std::pair<std::string, std::string>>& comments,
                                         OggSettings settings = {});

}  // namespace orvel_tools
