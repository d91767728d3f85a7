/*
 * Derives the expected names and sizes of the shipped pictures from the catalogue sources, read
 * afresh on each call, and finds and decodes the built files. Read errors are not reported here.
 */
#include "content/support/ShippedArt.h"

#include "content/art/CodeImageNames.h"
#include "content/support/ContentPaths.h"
#include "content/tools/CatalogueSources.h"
#include "content/tools/ImageNames.h"

#include <cstdio>

namespace content_test {

std::set<std::string> shippedImageNames() {
  // Both calls to all() must give the same container, or the two iterators would not form a range.
  std::set<std::string> names(art::CodeImageNames::all().begin(), art::CodeImageNames::all().end());
  auto read = content::CatalogueSources::readFolder(catalogueDir());
  for (const auto& [name, uses] : content::ImageNames::collect(read.catalogue)) names.insert(name);
  return names;
}

std::map<std::string, HairPicture> finestSetPictures() {
  std::map<std::string, HairPicture> out;
  auto read = content::CatalogueSources::readFolder(catalogueDir());
  for (const content::SourceRow& r : read.catalogue.hairLevels().rows()) {
    const int w = static_cast<int>(r.integer("width")), h = static_cast<int>(r.integer("height"));
    const int cell = static_cast<int>(r.integer("cellSize"));
    // The head is two cells wider and four cells taller than the grid: 10 by 12 cells of 8 pixels
    // give 96 by 128.
    out["pixman/" + r.text("background") + ".png"] = {(w + 2) * cell, (h + 4) * cell};
    char name[40];
    // Levels with the same cell size share one entry; a size of 4 gives hair_04.
    std::snprintf(name, sizeof name, "pixman/hair_%02d.png", cell);
    out[name] = {cell, cell};
  }
  return out;
}

std::string builtImagePath(const std::string& set, const std::string& name) {
  return graphicDir() + "/" + set + "/" + name;
}

// Through the game's own image reader, so a picture that passes is one the game can show.
bool loadPicture(const std::string& path, engine::Image& out) {
  return out.load(path);
}

}  // namespace content_test
