// Any bytes as a sound file: decoding must finish without a fault, and a clip it gives must
// hold whole frames at a playable rate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto clip = host::AudioClip::decode("fuzz", std::span<const std::uint8_t>(data, size));
  if (clip) {
    if (clip->frequency() <= 0 || (clip->channels() != 1 && clip->channels() != 2)) std::abort();
    if (clip->data().size() != static_cast<std::size_t>(clip->samples()) * clip->channels()) std::abort();
  }
  return 0;
}
