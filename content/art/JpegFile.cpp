/*
 * Moves pictures between engine images and JPEG files one row at a time, through a
 * three-byte-per-pixel buffer. Both directions share an error handler that jumps back into the
 * calling method, so a libjpeg error ends as a false result.
 */
#include "content/art/JpegFile.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace art {

namespace {

// The libjpeg part must stay the first member: onError() gets a pointer to it and casts that to
// the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's default handler ends the process, and a replacement must not return to the library,
// hence the jump.
void onError(j_common_ptr info) {
  ErrorManager* err = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(err->jump, 1);
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

bool JpegFile::write(const engine::Image& image, const std::string& path, int quality) {
  // Checked before opening, because "wb" would already have emptied an existing file.
  if (image.empty()) return false;
  File file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width()) * 3);
  jpeg_compress_struct info;
  ErrorManager err;
  // The handler is installed before the compressor is created, since creation itself can report
  // errors.
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = onError;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; the quality comes after,
  // or the defaults would replace it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < image.width(); ++x) {
      const std::uint8_t* p = image.pixel(x, y);
      // Pixel 2 fills samples 6, 7 and 8; p[3], the alpha, is not copied.
      row[x * 3] = p[0], row[x * 3 + 1] = p[1], row[x * 3 + 2] = p[2];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::ferror(file.get()) == 0;
}

bool JpegFile::read(const std::string& path, engine::Image& out) {
  File file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  jpeg_decompress_struct info;
  ErrorManager err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = onError;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file.get());
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // The output format has to be chosen after the header is read and before decompression starts.
  // The output size used below is valid only once it has started.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  engine::Image image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) * 3);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // The caller's image is replaced only here, so a failed read leaves it as it was.
  out = std::move(image);
  return true;
}

}  // namespace art
