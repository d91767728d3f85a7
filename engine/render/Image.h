// A decoded image in memory: 8-bit RGBA pixels, top row first, with PNG reading and writing on
// libpng and JPEG reading on libjpeg-turbo. Owns its pixel buffer. Used to feed textures and to save screenshots; it
// knows nothing of GL. Not for large streaming images (the whole file is decoded at once).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image {
public:
  Image() = default;
  Image(int width, int height);  // transparent black

  // Decodes a PNG of any colour type and bit depth into 8-bit RGBA (palette, grey and 16-bit
  // images are expanded; a missing alpha channel becomes opaque). False on a missing file or a
  // file that is not a valid PNG; the image is left empty then.
  bool loadPng(const std::string& path);
  bool loadPngFromMemory(const std::uint8_t* data, std::size_t size);
  // Decodes a baseline or progressive JPEG into opaque 8-bit RGBA. False (image left empty) on a
  // missing file or data that is not a whole valid JPEG.
  bool loadJpeg(const std::string& path);
  bool loadJpegFromMemory(const std::uint8_t* data, std::size_t size);
  // Reads a PNG or a JPEG, told apart by the file's first bytes rather than its name.
  bool load(const std::string& path);
  bool loadFromMemory(const std::uint8_t* data, std::size_t size);

  // Writes 8-bit RGBA. False when the image is empty or the file cannot be written.
  bool savePng(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // The RGBA bytes of one pixel (x from the left, y from the top). Asserts the point is inside.
  const std::uint8_t* pixel(int x, int y) const;
  void setPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

  // Multiplies colour by alpha in place (textures are drawn with premultiplied alpha).
  void premultiplyAlpha();
  // Divides colour by alpha again (pixels read back from a premultiplied target).
  void unpremultiplyAlpha();
  // Reverses the row order (GL reads pixels bottom row first).
  void flipVertically();

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
