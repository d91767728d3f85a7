/*
 * Reads and writes PNG through libpng's simplified interface and edits the RGBA bytes in place.
 * Both loaders reset the image, begin a read and hand it to finishRead, which fills the members
 * only on success, so a failed load leaves an empty image. Pixels take four bytes each in rows
 * without padding, and the other methods rely on that layout.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <cassert>
#include <cstring>

namespace engine {

namespace {

// libpng's simplified interface converts every colour type and depth to the requested format.
bool finishRead(png_image& image, int& width, int& height, std::vector<std::uint8_t>& pixels) {
  // The format must be set before the buffer is sized, because PNG_IMAGE_SIZE works from it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  pixels = std::move(buffer);
  return true;
}

}  // namespace

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0) {
  assert(width >= 0 && height >= 0);
}

bool Image::loadPng(const std::string& path) {
  *this = Image();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    png_image_free(&image);
    return false;
  }
  return finishRead(image, width_, height_, pixels_);
}

bool Image::loadPngFromMemory(const std::uint8_t* data, std::size_t size) {
  *this = Image();
  if (data == nullptr || size == 0) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    png_image_free(&image);
    return false;
  }
  return finishRead(image, width_, height_, pixels_);
}

bool Image::savePng(const std::string& path) const {
  if (empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  // The first zero keeps the samples 8-bit; the second, the row stride, means tightly packed rows.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels_.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

const std::uint8_t* Image::pixel(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  // In an image 10 pixels wide, (3, 2) is pixel 23 and starts at byte 92.
  return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
}

void Image::setPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  assert(x >= 0 && y >= 0 && x < width_ && y < height_);
  std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

void Image::premultiplyAlpha() {
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    const unsigned a = pixels_[i + 3];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
    for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<std::uint8_t>((pixels_[i + c] * a + 127) / 255);
  }
}

void Image::unpremultiplyAlpha() {
  for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
    const unsigned a = pixels_[i + 3];
    // Alpha 0 would divide by zero, and alpha 255 changes nothing.
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      // Half of alpha is added to round. Some precision is lost: 200 stored as 100 at alpha 128
      // comes back as 199. A colour above its alpha can exceed 255, hence the cap.
      const unsigned value = (pixels_[i + c] * 255 + a / 2) / a;
      pixels_[i + c] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
    }
  }
}

void Image::flipVertically() {
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  std::vector<std::uint8_t> swap(row);
  // The middle row of an odd height stays in place; a height of 0 or 1 swaps nothing.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::uint8_t* a = pixels_.data() + top * row;
    std::uint8_t* b = pixels_.data() + bottom * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
}

}  // namespace engine
