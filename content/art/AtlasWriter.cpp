/*
 * Gathers named pictures in memory, then packs them into one texture and describes their positions
 * in a property list. write() makes one rectangle per frame in the order of frames_, the packer
 * fills in the positions, and the shared index ties picture, rectangle and list entry together.
 * The texture is saved before the list, so a failure on the list leaves the new texture on disk.
 * The frames stay in the writer afterwards.
 */
#include "content/art/AtlasWriter.h"

#include "content/art/SkylinePacker.h"

#include <fstream>
#include <sstream>

namespace art {

namespace {

// Quotes pass through unchanged, which is enough because names are written only as element content
// and not inside attributes.
std::string escapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

void AtlasWriter::add(const std::string& frameName, engine::Image picture) {
  frames_.push_back({frameName, std::move(picture)});
}

std::string AtlasWriter::plistText(const std::vector<Placed>& frames, const std::string& textureName, int width,
                                   int height) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (const Placed& f : frames) {
    // The packed rectangle appears once with its position and twice as a bare size, since frames
    // are not trimmed. A 16 by 8 picture at (2,4) gets frame {{2,4},{16,8}}, sourceColorRect
    // {{0,0},{16,8}} and sourceSize {16,8}.
    out << "    <key>" << escapeXml(f.name) << "</key>\n    <dict>\n"
        << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.width << "," << f.height
        << "}}</string>\n"
        << "      <key>offset</key><string>{0,0}</string>\n"
        << "      <key>rotated</key><false/>\n"
        << "      <key>sourceColorRect</key><string>{{0,0},{" << f.width << "," << f.height << "}}</string>\n"
        << "      <key>sourceSize</key><string>{" << f.width << "," << f.height << "}</string>\n"
        << "    </dict>\n";
  }
  out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>realTextureFileName</key><string>" << escapeXml(textureName) << "</string>\n"
      << "    <key>size</key><string>{" << width << "," << height << "}</string>\n"
      << "    <key>textureFileName</key><string>" << escapeXml(textureName) << "</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
  return out.str();
}

bool AtlasWriter::write(const std::string& folder, const std::string& plistName, int padding, int maxSize,
                        std::string& error) {
  std::vector<PackRect> rects;
  // Only the sizes matter on input; the zero positions are placeholders that pack() overwrites, so
  // the rectangles must keep the order of frames_.
  for (const Frame& f : frames_) rects.push_back({f.picture.width(), f.picture.height(), 0, 0});
  const auto packed = SkylinePacker::pack(rects, padding, maxSize);
  if (!packed) {
    error = plistName + ": the frames do not fit a " + std::to_string(maxSize) + " pixel texture";
    return false;
  }
  engine::Image texture(packed->width, packed->height);
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const engine::Image& p = frames_[i].picture;
    // Pixels are copied with their alpha and without blending, so a clear source pixel stays clear
    // in the texture.
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x) {
        const std::uint8_t* c = p.pixel(x, y);
        texture.setPixel(rects[i].x + x, rects[i].y + y, c[0], c[1], c[2], c[3]);
      }
    placed.push_back({frames_[i].name, rects[i].x, rects[i].y, p.width(), p.height()});
  }
  if (!texture.savePng(folder + "/" + textureName_)) {
    error = "cannot write " + folder + "/" + textureName_;
    return false;
  }
  std::ofstream plist(folder + "/" + plistName, std::ios::binary);
  plist << plistText(placed, textureName_, packed->width, packed->height);
  // A file that could not be opened leaves the stream failed, so this single test covers opening
  // as well as inserting the text.
  if (!plist) {
    error = "cannot write " + folder + "/" + plistName;
    return false;
  }
  return true;
}

}  // namespace art
