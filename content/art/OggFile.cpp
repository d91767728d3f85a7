/*
 * Streams samples through the Vorbis encoder and writes the Ogg pages as they fill. Data passes
 * from analysis buffer to block to packet to page, and a failed page write clears ok, which stops
 * every loop but still lets the cleanup run.
 */
#include "content/art/OggFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace art {

namespace {

bool writePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
             static_cast<std::size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
             static_cast<std::size_t>(page.body_len);
}

}  // namespace

bool OggFile::write(const std::string& path, const std::vector<float>& samples, int rate, float quality) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  // The info struct needs clearing even when the encoder turns down the rate or quality; the file
  // is closed by its deleter.
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "tilvane-art");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x7117);

  bool ok = true;
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // The three headers must come first and in this order. The flush below forces them out, so audio
  // starts on a fresh page.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ok && ogg_stream_flush(&stream, &page) != 0) ok = writePage(file.get(), page);

  // The usual encoder loop: hand over a block of samples (none at the end, which marks the end
  // of the stream), take out the packets, write the pages until the end-of-stream page.
  std::size_t written = 0;
  bool ended = false;
  while (ok && !ended) {
    // For 2500 samples the turns take 1024, 1024, 452 and then 0; an empty input sends the end
    // mark at once.
    const std::size_t frames = std::min<std::size_t>(1024, samples.size() - written);
    if (frames == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(frames));
      std::copy(samples.begin() + static_cast<long>(written), samples.begin() + static_cast<long>(written + frames),
                buffer[0]);
      vorbis_analysis_wrote(&dsp, static_cast<int>(frames));
      written += frames;
    }
    while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (ok && vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ok && ogg_stream_pageout(&stream, &page) != 0) {
          ok = writePage(file.get(), page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  // Teardown reverses the setup order, since the encoder state refers to info until it is cleared
  // itself.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // Flushing brings out write errors still held back by the stdio buffer, such as a full disk.
  return ok && std::fflush(file.get()) == 0;
}

}  // namespace art
