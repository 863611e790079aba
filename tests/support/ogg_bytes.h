/*
 * Encodes float samples as Vorbis and collects the finished Ogg pages in one byte vector. Samples
 * pass from the analysis buffer into blocks, then packets, then pages, and each stage is drained
 * before more samples go in. The three header packets must come before the audio.
 */
#pragma once
// Ogg Vorbis files with comments of our choosing, encoded by libvorbisenc (tests only; the
// player decodes with stb_vorbis).
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// samples are interleaved by channel, in [-1, 1].
inline std::vector<uint8_t> oggVorbisBytes(int channels, int rate, const std::vector<float>& samples,
                                           const std::vector<std::pair<std::string, std::string>>& comments) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // On settings the encoder refuses, the result is empty; only vi exists yet, so only it is
  // cleared.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& [key, value] : comments) vorbis_comment_add_tag(&vc, key.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_page page;
  ogg_packet packet;
  auto putPage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&vd, &vc, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &commentHeader);
  // The flush after this closes the header pages, because Vorbis audio must begin on a fresh page.
  ogg_stream_packetin(&os, &codeHeader);
  while (ogg_stream_flush(&os, &page) != 0) putPage();

  const long frames = static_cast<long>(samples.size() / channels);
  // The <= allows a last pass with n at 0: 1500 frames go as 1024, 476 and 0. Empty input goes
  // straight to the end mark.
  for (long done = 0; done <= frames;) {
    long n = std::min<long>(1024, frames - done);
    if (n > 0) {
      // The encoder wants one array per channel, so the interleaved samples are split here.
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long f = 0; f < n; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[static_cast<size_t>(done + f) * channels + c];
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 marks the end
    // One write may yield no block or several, as the encoder buffers samples.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) putPage();
      }
    }
    if (n == 0) break;
    done += n;
  }
  while (ogg_stream_flush(&os, &page) != 0) putPage();
  // Cleared in reverse order of setup, since the later states refer to vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace testing_support
