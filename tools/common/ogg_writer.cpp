/*
 * Encodes interleaved float samples into a complete Ogg Vorbis file held in memory. Samples go
 * through libvorbis analysis in blocks, the resulting packets go into an Ogg stream, and each
 * finished page is appended to the output vector. The three header packets have to enter the
 * stream before the audio, and an empty write ends it.
 */
#include "ogg_writer.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace orvel_tools {

std::vector<std::uint8_t> oggVorbisBytes(int channels, int rate, const std::vector<float>& samples,
                                         const std::vector<std::pair<std::string, std::string>>& comments,
                                         OggSettings settings) {
  std::vector<std::uint8_t> out;
  if (channels <= 0) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // On failure only vi has been initialised, so it is the only thing to clear here.
  if (vorbis_encode_init_vbr(&vi, channels, rate, settings.quality) != 0) {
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
  ogg_stream_init(&os, settings.serial);
  ogg_page page;
  ogg_packet packet;
  auto putPage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, commentHeader, codeHeader;
  // Flushing after these three packets makes the audio start on a fresh page, as Ogg Vorbis
  // requires.
  vorbis_analysis_headerout(&vd, &vc, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &commentHeader);
  ogg_stream_packetin(&os, &codeHeader);
  while (ogg_stream_flush(&os, &page) != 0) putPage();

  const long frames = static_cast<long>(samples.size() / static_cast<size_t>(channels));
  for (long done = 0;;) {
    // For 2500 frames n runs 1024, 1024, 452 and then 0; that last pass still drains the encoder
    // before the loop breaks.
    long n = std::min<long>(1024, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long f = 0; f < n; ++f)
        for (int c = 0; c < channels; ++c) buffer[c][f] = samples[static_cast<size_t>(done + f) * channels + c];
    }
    vorbis_analysis_wrote(&vd, static_cast<int>(std::max<long>(n, 0)));  // 0 marks the end
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) putPage();
      }
    }
    if (n <= 0) break;
    done += n;
  }
  while (ogg_stream_flush(&os, &page) != 0) putPage();
  // Teardown runs in reverse, because the block and the dsp state refer to vi.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace orvel_tools
