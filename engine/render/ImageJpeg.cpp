// JPEG reading for Image, and the choice between the two readers by the data's signature.
#include "engine/render/Image.h"

#include <turbojpeg.h>

#include <fstream>
#include <iterator>

namespace engine {

namespace {

// JPEG data starts with a start-of-image marker followed by another marker.
bool looksLikeJpeg(const std::uint8_t* data, std::size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The largest picture accepted: a header may announce any size, the pixels are allocated from it.
constexpr long long kMaxPixels = 16384LL * 16384LL;

}  // namespace

bool Image::loadJpegFromMemory(const std::uint8_t* data, std::size_t size) {
  *this = Image();
  if (data == nullptr || !looksLikeJpeg(data, size)) return false;
  tjhandle decoder = tjInitDecompress();
  if (decoder == nullptr) return false;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  const auto length = static_cast<unsigned long>(size);
  bool ok = tjDecompressHeader3(decoder, data, length, &width, &height, &subsampling, &colourspace) == 0 && width > 0 &&
            height > 0 && static_cast<long long>(width) * height <= kMaxPixels;
  std::vector<std::uint8_t> pixels;
  if (ok) {
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // A truncated or damaged stream is an error, not a half-grey picture.
    ok = tjDecompress2(decoder, data, length, pixels.data(), width, 0, height, TJPF_RGBA, TJFLAG_STOPONWARNING) == 0;
  }
  tjDestroy(decoder);
  if (!ok) return false;
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  return true;
}

bool Image::loadJpeg(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!readFile(path, bytes)) {
    *this = Image();
    return false;
  }
  return loadJpegFromMemory(bytes.data(), bytes.size());
}

bool Image::loadFromMemory(const std::uint8_t* data, std::size_t size) {
  if (data != nullptr && looksLikeJpeg(data, size)) return loadJpegFromMemory(data, size);
  return loadPngFromMemory(data, size);
}

bool Image::load(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!readFile(path, bytes)) {
    *this = Image();
    return false;
  }
  return loadFromMemory(bytes.data(), bytes.size());
}

}  // namespace engine
