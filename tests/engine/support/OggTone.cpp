/*
 * Encodes a sine wave with libvorbis and writes it to disk as Ogg pages. Samples enter the
 * analysis state, come out as blocks, become packets through the bitrate manager and leave as
 * pages once the stream has gathered enough. A failed page write ends the loops, and the encoder
 * state is then released at the end.
 */
#include "engine/support/OggTone.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tilvane_test {

namespace {

bool writePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
             static_cast<std::size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
             static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool writeOggTone(const std::string& path, float seconds, float frequency) {
  constexpr long rate = 44100;
  // Closes the file on each return path; a failed encoder setup leaves it behind empty.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;

  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, 0.4f) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);

  bool ok = true;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  // Flushing puts the headers on pages of their own, since Vorbis requires audio to start on a
  // fresh page.
  ogg_page page;
  while (ok && ogg_stream_flush(&stream, &page) != 0) ok = writePage(file.get(), page);

  const long total = static_cast<long>(seconds * rate);
  long written = 0;
  bool ended = false;
  while (ok && !ended) {
    // For 0.5 seconds the total is 22050: 21 chunks of 1024 make 21504, a last one has 546, and
    // the next pass finds 0 left and signals the end.
    const long frames = std::min<long>(1024, total - written);
    if (frames > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
      for (long i = 0; i < frames; ++i) {
        const double t = static_cast<double>(written + i) / rate;
        buffer[0][i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * frequency * t));
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
      written += frames;
    } else {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
    }
    while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ok && ogg_stream_pageout(&stream, &page) != 0) {
          ok = writePage(file.get(), page);
          // The end-of-stream page ends the loop, not the last sample, because the encoder still
          // holds blocks when the input runs out.
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }

  // The block and analysis state are cleared before the info they were set up from.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return ok;
}

}  // namespace tilvane_test
