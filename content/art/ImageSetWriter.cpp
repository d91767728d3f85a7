/*
 * Paints each picture once at its base size, then derives the version for each set, saves it as a
 * loose file and hands atlas pictures on to be packed. Failures are collected in the report and
 * the run continues with the next picture or atlas.
 */
#include "content/art/ImageSetWriter.h"

#include "content/art/AtlasPlan.h"
#include "content/art/AtlasWriter.h"
#include "content/art/ImageSets.h"
#include "content/art/JpegFile.h"

#include <filesystem>
#include <map>

namespace art {

ImageSetReport ImageSetWriter::write(const ArtBook& book, const std::string& graphicFolder) {
  namespace fs = std::filesystem;
  ImageSetReport report;
  std::vector<Canvas> bases;
  bases.reserve(book.pieces().size());
  // bases runs parallel to book.pieces(); the loop below pairs them by index.
  for (const ArtPiece& piece : book.pieces()) bases.push_back(ImageSets::paint(piece));
  report.pictures = static_cast<int>(book.pieces().size());

  for (const ImageSet& set : ImageSets::all()) {
    const fs::path folder = fs::path(graphicFolder) / set.folder;
    // The set folders hold nothing but this generator's output: start them empty, so a picture
    // that left the book does not linger in the tree.
    std::error_code cleared;
    // Removes the whole folder tree, so fonts must be baked after this call or they are lost.
    fs::remove_all(folder, cleared);
    std::map<int, AtlasWriter> atlases;
    for (std::size_t i = 0; i < book.pieces().size(); ++i) {
      const ArtPiece& piece = book.pieces()[i];
      engine::Image image = ImageSets::forSet(piece, bases[i], set.factor);
      const fs::path file = folder / piece.name;
      std::error_code ec;
      fs::create_directories(file.parent_path(), ec);
      const bool ok = piece.jpeg ? JpegFile::write(image, file.string()) : image.savePng(file.string());
      if (!ok) {
        report.errors.push_back("cannot write " + file.string());
        // Also keeps the picture out of its atlas.
        continue;
      }
      ++report.files;
      if (piece.inAtlas && !piece.jpeg) {
        const int atlas = AtlasPlan::atlasFor(piece.group, set.factor);
        // The atlas is created on first use, so a group without pictures produces none. The image
        // is moved away here and must already be saved.
        atlases.try_emplace(atlas, AtlasPlan::textureName(atlas)).first->second.add(piece.name, std::move(image));
      }
    }
    for (auto& [number, atlas] : atlases) {
      std::string error;
      if (!atlas.write(folder.string(), AtlasPlan::plistName(number), paddingFor(set.factor),
                       AtlasPlan::kMaxTextureSize, error)) {
        report.errors.push_back(error);
        continue;
      }
      ++report.atlases;
    }
  }
  return report;
}

}  // namespace art
