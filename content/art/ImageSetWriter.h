// ImageSetWriter: writes every picture of an art book into a graphic folder, for each image set:
// the loose file "<set>/<name>" (PNG, or JPEG for ".jpg" names) and, for pictures kept in an
// atlas, a frame of "<set>/p<n>.png" described by "<set>/p<n>.plist". The set folders are
// emptied first: they hold only what this writer (and the font baker after it) puts there.
//
// Stateless; the result says what was written and what failed.
#pragma once

#include "content/art/ArtBook.h"

#include <string>
#include <vector>

namespace art {

struct ImageSetReport {
  int pictures = 0;  // distinct pictures
  int files = 0;     // loose files over all sets
  int atlases = 0;   // atlas pairs over all sets
  std::vector<std::string> errors;
};

class ImageSetWriter {
public:
  static ImageSetReport write(const ArtBook& book, const std::string& graphicFolder);
  // Clear pixels between atlas frames, per set factor (so sampling never bleeds).
  static int paddingFor(int factor) { return factor; }
};

}  // namespace art
