/*
 * Turns file bytes or raw samples into clips. decode picks a decoder by the file's signature; both
 * decoders read through readAllFrames into a Decoded, and fromPcm then checks the result and makes
 * the clip with a new id. For Ogg data the comment header is parsed here first, both as a check
 * and as the source of the loop points, which decode adds at the end. A step that fails leaves a
 * reason in error, if the caller gave one, and no clip is returned.
 */
#include "host/audio_clip.h"

#define STB_VORBIS_HEADER_ONLY
#include <sndfile.h>
#include <stb/stb_vorbis.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <cstring>

namespace host {

namespace {

// Atomic, so clips made on several threads at once still get different ids.
std::atomic<int> gNextInstanceId{1};

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Keeps the first two channels of each frame; one- and two-channel data pass unchanged.
void appendFrames(std::vector<float>& out, const float* in, long frames, int inChannels) {
  int keep = inChannels < 2 ? inChannels : 2;
  if (keep == inChannels) {
    out.insert(out.end(), in, in + static_cast<size_t>(frames) * inChannels);
    return;
  }
  for (long f = 0; f < frames; ++f) {
    // Frames are stepped over at the source's width: with 6 channels, frame 2 starts at in[12] and
    // gives in[12] and in[13].
    for (int c = 0; c < keep; ++c) out.push_back(in[static_cast<size_t>(f) * inChannels + c]);
  }
}

// Frames are counted as they arrive, never from a length the file declares.
constexpr long kChunkFrames = 4096;
// A clip counts its frames in an int, so this is the longest it can describe.
constexpr int64_t kMaxFrames = INT_MAX;

// Reads chunks of kChunkFrames until the decoder gives no more, keeping two channels at the
// most. `read` fills a chunk and returns the frames it holds. False when the sound is longer
// than a clip can be.
template <typename Read>
bool readAllFrames(int channels, std::vector<float>& data, std::string* error, Read read) {
  // Sized for the source's channels, not the two that are kept, since the decoder writes whole
  // frames here.
  std::vector<float> chunk(static_cast<size_t>(kChunkFrames) * channels);
  int64_t total = 0;
  for (;;) {
    int64_t got = read(chunk.data());
    // Zero and negative results both end the reading, and the frames that arrived before them are
    // kept.
    if (got <= 0) return true;
    // Checked before the append, so data does not grow past the limit.
    if (total + got > kMaxFrames) {
      setError(error, "the sound is too long");
      return false;
    }
    appendFrames(data, chunk.data(), static_cast<long>(got), channels);
    total += got;
  }
}

// What a decoder hands to decode(). The data is already cut to the kept channels, and channels
// counts those, not the file's. A loop point of -1 means the file gave none.
struct Decoded {
  int channels = 0;
  int frequency = 0;
  std::vector<float> data;
  int loopStart = -1;
  int loopLength = -1;
};

// Put together byte by byte, so neither the alignment of p nor the machine's byte order matters.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Reads the comment header (the second packet of the first logical stream) and checks every
// length in it against the bytes it has. The decoder trusts those lengths (a damaged one
// makes it allocate gigabytes or write outside its buffer), so a file whose comment header
// does not hold together is refused before the decoder sees it.
bool readVorbisComments(std::span<const uint8_t> bytes, std::vector<std::string>& comments, std::string* error) {
  // The last entry is the packet being filled, so a size of three means the first two are
  // complete.
  std::vector<std::vector<uint8_t>> packets(1);
  uint32_t serial = 0;
  bool first = true;
  size_t at = 0;
  while (packets.size() < 3) {
    // A page has 27 fixed bytes before its segment table. at stays within the span, because each
    // page is checked whole before it is stepped over, so the subtraction cannot wrap.
    if (bytes.size() - at < 27 || std::memcmp(bytes.data() + at, "OggS", 4) != 0) {
      setError(error, "the Ogg stream ends before its comment header");
      return false;
    }
    const uint8_t* page = bytes.data() + at;
    const uint32_t pageSerial = le32(page + 14);
    const size_t segments = page[26];
    // The checks compare against the bytes left instead of adding to an offset, which keeps
    // page[27 + i] below inside the span.
    if (bytes.size() - at - 27 < segments) {
      setError(error, "an Ogg page is cut short");
      return false;
    }
    size_t bodyLength = 0;
    for (size_t i = 0; i < segments; ++i) bodyLength += page[27 + i];
    const size_t bodyAt = at + 27 + segments;
    if (bytes.size() - bodyAt < bodyLength) {
      setError(error, "an Ogg page is cut short");
      return false;
    }
    // The first page decides which logical stream is followed. Pages with another serial are still
    // measured and stepped over, but their bodies are ignored.
    if (first) serial = pageSerial;
    first = false;
    if (pageSerial == serial) {
      size_t offset = bodyAt;
      for (size_t i = 0; i < segments && packets.size() < 3; ++i) {
        const size_t lace = page[27 + i];
        // Segments are joined across pages until one is shorter than 255 bytes: a 600-byte packet
        // arrives as 255, 255 and 90, and one of exactly 510 bytes ends with an empty segment.
        packets.back().insert(packets.back().end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                              bytes.begin() + static_cast<std::ptrdiff_t>(offset + lace));
        offset += lace;
        if (lace < 255) packets.emplace_back();  // a packet ends with a segment shorter than 255
      }
    }
    at = bodyAt + bodyLength;
  }
  const std::vector<uint8_t>& c = packets[1];
  // A comment header opens with the type byte 3 and the text "vorbis", seven bytes in all, which
  // is why reading goes on at offset 7.
  if (c.size() < 7 || c[0] != 3 || std::memcmp(c.data() + 1, "vorbis", 6) != 0) {
    setError(error, "the second Ogg packet is not a Vorbis comment header");
    return false;
  }
  size_t pos = 7;
  // Reads a 32-bit length and moves past it. pos must not exceed c.size() here; the callers keep
  // that by checking each length before they add it.
  auto takeLength = [&](uint32_t& value) {
    if (c.size() - pos < 4) return false;
    value = le32(c.data() + pos);
    pos += 4;
    return true;
  };
  uint32_t vendorLength = 0, count = 0;
  if (!takeLength(vendorLength) || vendorLength > c.size() - pos) {
    setError(error, "the Vorbis comment header is damaged (vendor text)");
    return false;
  }
  pos += vendorLength;
  // Each comment needs at least the 4 bytes of its own length, so 40 bytes left allow a count of
  // 10 at the most. This bounds the loop before it starts.
  if (!takeLength(count) || count > (c.size() - pos) / 4) {
    setError(error, "the Vorbis comment header is damaged (comment count)");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!takeLength(length) || length > c.size() - pos) {
      setError(error, "the Vorbis comment header is damaged (comment " + std::to_string(i + 1) + ")");
      return false;
    }
    comments.emplace_back(reinterpret_cast<const char*>(c.data() + pos), length);
    pos += length;
  }
  return true;
}

bool decodeVorbis(std::span<const uint8_t> bytes, Decoded& out, std::string* error) {
  // The decoder takes the size as an int, so a larger file could not be passed whole.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    setError(error, "the file is too large");
    return false;
  }
  std::vector<std::string> comments;
  if (!readVorbisComments(bytes, comments, error)) return false;
  // The decoder takes its memory from an arena of ours: no size in the setup data can make
  // it allocate beyond that, and nothing it allocates can leak when a damaged file fails
  // half-way. Real streams need a few hundred kilobytes.
  std::unique_ptr<char[]> arena;
  stb_vorbis* v = nullptr;
  int vorbisError = 0;
  // Tries 1 MiB first and 16 MiB only if the decoder ran out of memory; a different error would
  // not go away with more room, so it ends the loop.
  for (int arenaBytes : {1 << 20, 16 << 20}) {
    arena.reset(new char[static_cast<size_t>(arenaBytes)]);
    stb_vorbis_alloc alloc{arena.get(), arenaBytes};
    // The decoder's state lives inside the arena, so the arena must stay until v is closed.
    v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &vorbisError, &alloc);
    if (v || vorbisError != VORBIS_outofmem) break;
  }
  if (!v) {
    setError(error, "not a readable Ogg Vorbis stream (decoder error " + std::to_string(vorbisError) + ")");
    return false;
  }
  stb_vorbis_info info = stb_vorbis_get_info(v);
  // The rate is unsigned in the decoder but an int in a clip, so it must fit before the cast
  // further down.
  if (info.channels < 1 || info.sample_rate == 0 || info.sample_rate > INT_MAX) {
    stb_vorbis_close(v);
    setError(error, "sample rate " + std::to_string(info.sample_rate) + " with " + std::to_string(info.channels) +
                        " channels is not playable");
    return false;
  }
  // The views point into the strings of comments, which therefore has to outlive them.
  std::vector<std::string_view> views(comments.begin(), comments.end());
  parseLoopComments(views, out.loopStart, out.loopLength);

  const int chunkFloats = static_cast<int>(kChunkFrames) * info.channels;
  bool whole = readAllFrames(info.channels, out.data, error, [&](float* chunk) {
    // The decoder takes the room in floats but returns frames per channel: a stereo chunk offers
    // 8192 floats and yields up to 4096 frames.
    return stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk, chunkFloats);
  });
  // Closed before the result is looked at, so both outcomes release the decoder.
  stb_vorbis_close(v);
  if (!whole) return false;
  out.channels = info.channels < 2 ? info.channels : 2;
  out.frequency = static_cast<int>(info.sample_rate);
  return true;
}

// The read position behind the callbacks for libsndfile. pos stays between 0 and the size: memSeek
// refuses targets outside and memRead stops at the end.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  sf_count_t pos = 0;
};

sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t size = static_cast<sf_count_t>(m->bytes.size());
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
  sf_count_t target = base + offset;
  // The end itself is a valid target, from which reads return 0. A refused seek leaves the
  // position as it was.
  if (target < 0 || target > size) return -1;
  m->pos = target;
  return m->pos;
}

sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t left = static_cast<sf_count_t>(m->bytes.size()) - m->pos;
  // A read across the end is shortened: with 10 bytes left, a request for 16 gives 10 and the next
  // one 0.
  if (count > left) count = left;
  if (count <= 0) return 0;
  std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<size_t>(count));
  m->pos += count;
  return count;
}

// The file is opened for reading only; this fills the table's write slot and takes no bytes.
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

bool decodeSndfile(std::span<const uint8_t> bytes, Decoded& out, std::string* error) {
  MemoryFile file{bytes, 0};
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  SF_INFO info{};
  // The callbacks get file by its address, so it must stay in place until sf is closed.
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) {
    // There is no handle after a failed open, and libsndfile reports that error through a null
    // one.
    setError(error, std::string("not a readable sound file (") + sf_strerror(nullptr) + ")");
    return false;
  }
  if (info.channels < 1 || info.samplerate <= 0) {
    sf_close(sf);
    setError(error, "sample rate " + std::to_string(info.samplerate) + " with " + std::to_string(info.channels) +
                        " channels is not playable");
    return false;
  }
  bool whole = readAllFrames(info.channels, out.data, error,
                             [&](float* chunk) { return sf_readf_float(sf, chunk, kChunkFrames); });
  sf_close(sf);
  if (!whole) return false;
  out.channels = info.channels < 2 ? info.channels : 2;
  out.frequency = info.samplerate;
  return true;
}

// The whole text must be one number that fits an int. "12a", "-5" and an empty text return false
// and leave out untouched, so an earlier value survives.
bool parseCount(std::string_view text, int& out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return false;
  out = value;
  return true;
}

// Folds ASCII letters of key only, independent of the locale; upper must already be in capitals.
bool keyIs(std::string_view key, std::string_view upper) {
  if (key.size() != upper.size()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char ch = key[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::fromPcm(std::string name, int channels, int frequency,
                                                    std::vector<float> samples, std::string* error) {
  // Comes first because the frame check below divides by channels.
  if (channels != 1 && channels != 2) {
    setError(error, std::to_string(channels) + " channels are not playable");
    return nullptr;
  }
  if (frequency <= 0) {
    setError(error, "sample rate " + std::to_string(frequency) + " is not playable");
    return nullptr;
  }
  // Five stereo samples are refused as two and a half frames; no samples at all pass and make an
  // empty clip.
  if (samples.size() % channels != 0 || samples.size() / channels > static_cast<size_t>(kMaxFrames)) {
    setError(error, "the samples are not whole frames");
    return nullptr;
  }
  // The constructor is private, so make_shared could not call it.
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = static_cast<int>(samples.size() / channels);
  // Moved after the frame count was taken, since the move may leave samples empty.
  clip->data_ = std::move(samples);
  clip->instanceId_ = gNextInstanceId.fetch_add(1);
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::decode(std::string name, std::span<const uint8_t> bytes,
                                                   std::string* error) {
  Decoded d;
  // The size is tested first, so a file shorter than the signature is not read past its end.
  bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
  if (!(ogg ? decodeVorbis(bytes, d, error) : decodeSndfile(bytes, d, error))) return nullptr;
  auto clip = fromPcm(std::move(name), d.channels, d.frequency, std::move(d.data), error);
  if (!clip) return nullptr;
  // Only this function has seen the new clip, so it may still be completed here.
  auto* made = const_cast<AudioClip*>(clip.get());
  made->loopStart_ = d.loopStart;
  made->loopLength_ = d.loopLength;
  return clip;
}

// Splits at the first '='; entries without one are skipped. When a key is repeated, its last valid
// value wins, and without a valid value the caller's number stays.
void parseLoopComments(std::span<const std::string_view> comments, int& loopStart, int& loopLength) {
  for (std::string_view c : comments) {
    size_t eq = c.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = c.substr(0, eq), value = c.substr(eq + 1);
    if (keyIs(key, "LOOPSTART")) parseCount(value, loopStart);
    if (keyIs(key, "LOOPLENGTH")) parseCount(value, loopLength);
  }
}

}  // namespace host
