// What the content tests know about the shipped art: every image name the game loads (the
// catalogue's names and the code's own), which of them are measured in pixels of the finest set
// (the hair level heads and cells, from the catalogue's hair levels), and loading a picture of
// the built tree (PNG or JPEG).
#pragma once

#include "engine/render/Image.h"

#include <map>
#include <set>
#include <string>

namespace content_test {

struct HairPicture {
  int width = 0, height = 0;  // in pixels of the finest set ("x4")
};

// Catalogue and code image names.
std::set<std::string> shippedImageNames();
// Hair level heads and cells with their x4 sizes, from the catalogue's hair levels.
std::map<std::string, HairPicture> finestSetPictures();
// The built file of an image in a set ("x1", "x2", "x4").
std::string builtImagePath(const std::string& set, const std::string& name);
// Decodes a PNG or (by its name) JPEG file; false when it is missing or invalid.
bool loadPicture(const std::string& path, engine::Image& out);

}  // namespace content_test
