/*
 * These tests check how audio bytes become clips and how a library shares those clips. Input is
 * made in memory by wavBytes and oggVorbisBytes, or written through libsndfile by encode and read
 * back, then passed to AudioClip::decode. Lossless formats are compared value for value, Ogg
 * Vorbis by level and phase. Refused input has to give a null clip, and where a test passes an
 * error string, some text in it too. The library tests at the end count calls to a reader callback
 * to tell a shared clip from a fresh load.
 */
#include "host/audio_clip.h"
#include "host/audio_clip_library.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <type_traits>

#include "ogg_writer.h"
#include "support/temp_dir.h"
#include "support/wav_bytes.h"

namespace {

using host::AudioClip;
using testing_support::wavBytes;

// Binary mode keeps the encoded bytes unchanged on platforms that translate line ends. A file that
// can't be opened gives an empty vector.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes with libsndfile's writer (the decoder under test is ours for Ogg, libsndfile's
// reader for FLAC); returns the file's bytes.
template <typename Sample>
std::vector<uint8_t> encode(const std::string& path, int format, int channels, int rate,
                            const std::vector<Sample>& data) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = rate;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // EXPECT is used because ASSERT macros need a function returning void; the early return below
  // then keeps a null handle out of the write calls.
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  if (!f) return {};
  if constexpr (std::is_same_v<Sample, short>) {
    // The writef calls count frames, not single values, hence the division by channels: 88200
    // stereo floats are 44100 frames.
    sf_writef_short(f, data.data(), static_cast<sf_count_t>(data.size() / channels));
  } else {
    sf_writef_float(f, data.data(), static_cast<sf_count_t>(data.size() / channels));
  }
  // Closing flushes what libsndfile still holds, so it has to happen before the file is read back.
  sf_close(f);
  return readFile(path);
}

TEST(AudioClip, DecodesPcmWavExactly) {
  auto bytes = wavBytes(1, 22050, {0, 16384, -16384, 32767, -32768});
  std::string error;
  auto clip = AudioClip::decode("se/a", bytes, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->name(), "se/a");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  ASSERT_EQ(clip->samples(), 5);
  // Samples are divided by 32768, so -32768 maps to exactly -1 while 32767 stays just below 1.
  // These quotients are exact in float, which allows EXPECT_EQ.
  const float expected[] = {0.0f, 0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(clip->sample(i, 0), expected[i]) << i;
  // A clip without loop information reports -1 for both values.
  EXPECT_EQ(clip->loopStart(), -1);
  EXPECT_EQ(clip->loopLength(), -1);
}

TEST(AudioClip, KeepsTheFirstTwoOfManyChannels) {
  // Two frames of four channels: the third and fourth channel are dropped.
  auto clip = AudioClip::decode("x", wavBytes(4, 44100, {8192, 16384, 1, 2, -8192, -16384, 3, 4}));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  ASSERT_EQ(clip->samples(), 2);
  EXPECT_EQ(clip->sample(0, 0), 0.25f);
  EXPECT_EQ(clip->sample(0, 1), 0.5f);
  // -8192 is the fifth value in the data, so this holds only if the decoder steps by the four
  // source channels. A step of two would read the 1 here.
  EXPECT_EQ(clip->sample(1, 0), -0.25f);
  EXPECT_EQ(clip->sample(1, 1), -0.5f);
}

TEST(AudioClip, CutShortDataGivesTheFramesPresent) {
  // The data chunk claims a million bytes; only three frames follow.
  auto clip = AudioClip::decode("x", wavBytes(1, 8000, {100, 200, 300}, 1000000));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 3);
}

TEST(AudioClip, RefusesWhatIsNotPlayable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The signature is enough to be taken for Ogg, but no valid page follows it.
  std::vector<uint8_t> oggGarbage = {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5, 6, 7};
  const Case cases[] = {
      {"sample rate 0", wavBytes(1, 0, {1, 2, 3})},
      {"no channels", wavBytes(0, 44100, {})},
      {"empty", {}},
      {"not a sound", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
      {"Ogg signature only", oggGarbage},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AudioClip::decode("x", c.bytes, &error), nullptr) << c.what;
    // A null clip alone is not enough; the caller must also be told why.
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(AudioClip, FromPcmChecksItsArguments) {
  std::string error;
  EXPECT_EQ(AudioClip::fromPcm("x", 1, 0, {0.0f}, &error), nullptr);
  EXPECT_NE(error.find("sample rate 0"), std::string::npos) << error;
  // Three values are one whole frame of three channels, so the channel count itself is what gets
  // refused. Unlike decode, fromPcm does not cut the channels down to two.
  EXPECT_EQ(AudioClip::fromPcm("x", 3, 44100, {0, 0, 0}), nullptr);
  EXPECT_EQ(AudioClip::fromPcm("x", 2, 44100, {0, 0, 0}), nullptr);  // half a frame
  auto a = AudioClip::fromPcm("x", 2, 44100, {0, 0, 0, 0});
  auto b = AudioClip::fromPcm("x", 2, 44100, {0, 0, 0, 0});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->samples(), 2);
  EXPECT_NE(a->instanceId(), 0);
  // Name and samples are equal here, so the id is what tells the two clips apart.
  EXPECT_NE(a->instanceId(), b->instanceId());
}

TEST(AudioClip, DecodesFlacLosslessly) {
  testing_support::TempDir dir;
  std::vector<short> data;
  // The values run from -25600 to 25344 and so fit a short.
  for (int i = 0; i < 3000; ++i) data.push_back(static_cast<short>(((i % 200) - 100) * 256));
  auto bytes = encode(dir.file("a.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, data);
  auto clip = AudioClip::decode("a", bytes);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frequency(), 48000);
  ASSERT_EQ(clip->samples(), 3000);
  // A step of 7 shares no factor with the 200-sample period, so the 429 checks still visit each
  // value of the sawtooth.
  for (int i = 0; i < 3000; i += 7) EXPECT_EQ(clip->sample(i, 0), data[i] / 32768.0f) << i;
}

TEST(AudioClip, DecodesOggVorbis) {
  testing_support::TempDir dir;
  constexpr int kRate = 44100, kFrames = 44100;
  std::vector<float> data;
  for (int i = 0; i < kFrames; ++i) {
    float s = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / kRate));
    data.push_back(s);
    data.push_back(-s);
  }
  auto bytes = encode(dir.file("a.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, kRate, data);
  ASSERT_GE(bytes.size(), 4u);
  // Confirms that the encoder really produced an Ogg stream, so the decode below takes the Ogg
  // path.
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
  std::string error;
  auto clip = AudioClip::decode("bgm/a", bytes, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), kRate);
  // Vorbis codes in blocks, so an exact count shows that no padding is left in the clip.
  EXPECT_EQ(clip->samples(), kFrames);
  // Lossy: compare the shape, not the bits. The right channel is the left one inverted.
  double sumSq = 0, sumLR = 0;
  // A tenth of a second is skipped at both ends, where a lossy codec may differ most. The 35280
  // frames left hold 352 whole periods of 440 Hz, so the RMS is not skewed by a partial one.
  for (int i = kRate / 10; i < kFrames - kRate / 10; ++i) {
    sumSq += clip->sample(i, 0) * clip->sample(i, 0);
    sumLR += clip->sample(i, 0) * clip->sample(i, 1);
  }
  int n = kFrames - kRate / 5;
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
  EXPECT_NEAR(std::sqrt(sumSq / n), 0.5 / std::sqrt(2.0), 0.02);
  // Left times right is about -s * s, so the sum is negative only if the channels kept their
  // opposite signs.
  EXPECT_LT(sumLR, 0);
}

TEST(AudioClip, OggLoopTagsReachTheClip) {
  std::vector<float> data(8000, 0.25f);
  struct Case {
    std::vector<std::pair<std::string, std::string>> comments;
    int start, length;
  };
  const Case cases[] = {
      {{{"TITLE", "Town"}, {"LOOPSTART", "1200"}, {"LOOPLENGTH", "4410"}}, 1200, 4410},
      {{{"LOOPSTART", "300"}}, 300, -1},
      {{}, -1, -1},
  };
  // Both tags, a start without a length, and no tags: a missing tag leaves -1 without affecting
  // the other one.
  for (const Case& c : cases) {
    auto bytes = orvel_tools::oggVorbisBytes(1, 22050, data, c.comments);
    std::string error;
    auto clip = AudioClip::decode("bgm/town", bytes, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 8000);
    EXPECT_EQ(clip->loopStart(), c.start);
    EXPECT_EQ(clip->loopLength(), c.length);
  }
}

TEST(AudioClip, OggCommentsSpanningPagesAreRead) {
  // A comment of 70,000 bytes cannot fit one page (at most 255 segments of 255 bytes).
  std::vector<float> data(4000, 0.25f);
  // One page carries at most 65025 bytes, so the loop tags, placed after the long comment, are
  // found only if the packet is joined across pages.
  auto bytes = orvel_tools::oggVorbisBytes(
      1, 22050, data, {{"ARTIST", std::string(70000, 'x')}, {"LOOPSTART", "77"}, {"LOOPLENGTH", "88"}});
  std::string error;
  auto clip = AudioClip::decode("a", bytes, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->loopStart(), 77);
  EXPECT_EQ(clip->loopLength(), 88);
}

TEST(AudioClip, DamagedOggCommentHeaderIsRefused) {
  std::vector<float> data(4000, 0.25f);
  const auto good = orvel_tools::oggVorbisBytes(1, 22050, data, {{"LOOPSTART", "10"}, {"TITLE", "x"}});
  const std::string marker = "\x03vorbis";
  auto headerAt = std::search(good.begin(), good.end(), marker.begin(), marker.end()) - good.begin();
  ASSERT_LT(static_cast<size_t>(headerAt), good.size());
  // The marker is the packet type byte 3 plus "vorbis", 7 bytes. After it come a 4-byte vendor
  // length, the vendor text, a 4-byte comment count, and then each comment behind its own 4-byte
  // length.
  const size_t vendorLength = headerAt + 7;
  // Just the two low bytes of the little-endian length are read, which is enough for a vendor text
  // under 65536 bytes.
  const uint32_t vendor = good[vendorLength] | good[vendorLength + 1] << 8;
  const size_t countAt = vendorLength + 4 + vendor;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
  };
  // The values also aim at 32-bit overflow: 0xFFFFFFFF + 1 is 0, and 0x40000000 comments with 4
  // length bytes each come to 2^32, again 0.
  const Case cases[] = {
      {"vendor text longer than the packet", vendorLength, 0xFFFFFFF0u},
      {"vendor length that wraps to zero", vendorLength, 0xFFFFFFFFu},
      {"more comments than the packet holds", countAt, 0x40000000u},
      {"a comment longer than the packet", countAt + 4, 0x7FFFFFFFu},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    // Writes the value low byte first, so 0xFFFFFFF0 becomes F0 FF FF FF.
    for (int i = 0; i < 4; ++i) bytes[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
    std::string error;
    EXPECT_EQ(AudioClip::decode("a", bytes, &error), nullptr) << c.what;
    EXPECT_NE(error.find("comment header is damaged"), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  // The first Vorbis page takes 58 bytes (27 header, 1 segment size, 30 packet), so 60 bytes break
  // off just inside the second page.
  EXPECT_EQ(AudioClip::decode("a", std::span(good).first(60), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(AudioClip, ReadsLoopComments) {
  struct Case {
    std::vector<std::string_view> comments;
    int start, length;
  };
  // Keys match in either case. A negative number, trailing letters, a value too large for int, an
  // empty value and a key without "=" all end as -1, and a tag name inside another comment's value
  // does not count.
  const Case cases[] = {
      {{"LOOPSTART=120", "LOOPLENGTH=4410"}, 120, 4410}, {{"loopstart=5", "LoopLength=6", "TITLE=x"}, 5, 6},
      {{"LOOPSTART=-3", "LOOPLENGTH=12x"}, -1, -1},      {{"LOOPSTART=99999999999", "LOOPLENGTH="}, -1, -1},
      {{"LOOPSTART", "ARTIST=LOOPSTART=7"}, -1, -1},     {{}, -1, -1},
  };
  for (const Case& c : cases) {
    int start = -1, length = -1;
    host::parseLoopComments(c.comments, start, length);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(length, c.length);
  }
}

}  // namespace

namespace {

TEST(AudioClipLibrary, SharesAClipUntilUnloaded) {
  int reads = 0;
  host::AudioClipLibrary library([&](const std::string& name) -> std::optional<std::vector<uint8_t>> {
    ++reads;
    if (name == "se/ok") return wavBytes(1, 8000, {1, 2, 3});
    if (name == "se/rate0") return wavBytes(1, 0, {1, 2, 3});
    return std::nullopt;
  });
  auto a = library.load("se/ok");
  auto b = library.load("se/ok");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  // The second load was served without calling the reader again.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(a->name(), "se/ok");
  library.unload(*a);
  EXPECT_FALSE(library.isLoaded("se/ok"));
  auto c = library.load("se/ok");
  ASSERT_NE(c, nullptr);
  // The test still holds the first clip, so its id can be compared with that of the reloaded one.
  EXPECT_NE(c->instanceId(), a->instanceId());
  EXPECT_EQ(library.load("se/missing"), nullptr);
  EXPECT_EQ(library.load("se/rate0"), nullptr);
  // A clip that failed to decode is not kept as loaded.
  EXPECT_FALSE(library.isLoaded("se/rate0"));
  // Unloading a clip that is no longer the loaded one leaves the loaded one alone.
  library.unload(*a);
  EXPECT_TRUE(library.isLoaded("se/ok"));
}

TEST(AudioClipLibrary, ReadsTheGamesResourcesByNameWithoutExtension) {
  host::MemoryResources game;
  game.add("res/se/decide.wav", wavBytes(1, 8000, {1, 2, 3}));
  host::AudioClipLibrary library;
  library.setResources(&game);
  auto clip = library.load("res/se/decide");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 3);
  // A name that climbs out with ".." finds nothing.
  EXPECT_EQ(library.load("../res/se/decide"), nullptr);
  library.setResources(nullptr);
  // The name was not loaded before, so no clip already held could answer for the missing
  // resources.
  EXPECT_EQ(library.load("res/se/other"), nullptr);
}

}  // namespace
