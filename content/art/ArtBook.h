// ArtBook: every picture the generator makes, by the name the game loads it under, with its
// size in the base image set, how the finer sets are made from it, the atlas group it is packed
// into and its painter. The painters (content/art/painters) add their pictures here.
//
// Owns the list. It draws nothing until a painter is called; ArtBuilder writes the files.
#pragma once

#include "content/art/Canvas.h"
#include "content/tools/CatalogueSources.h"

#include <map>
#include <string>
#include <vector>

namespace art {

// The atlas groups of the finest set ("x4", atlases p1 to p7); coarser sets merge them.
enum class AtlasGroup { Interface = 1, Frames, Icons, Emblems, Land, People, Buildings };

struct ArtPiece {
  std::string name;  // as the game loads it, e.g. "ico/resource/ico_food.png"
  int width = 0;     // base size: in x1 pixels, or in x4 pixels when finestBase is set
  int height = 0;
  Painter paint;
  AtlasGroup group = AtlasGroup::Interface;
  bool inAtlas = true;      // also packed as an atlas frame (besides the loose file)
  bool finestBase = false;  // drawn at the x4 size; the game measures these in x4 pixels
  bool jpeg = false;        // written as a JPEG (pictures the game loads as ".jpg")
};

class ArtBook {
public:
  // The whole book for a catalogue: every painter's pictures; the hair level heads and cells
  // follow the catalogue's hair levels.
  static ArtBook forCatalogue(const content::CatalogueSources& catalogue);

  void add(ArtPiece piece);
  // A pixel picture of the base set with the default atlas group of its folder.
  void add(const std::string& name, int width, int height, Painter paint);

  const std::vector<ArtPiece>& pieces() const { return pieces_; }
  const ArtPiece* find(const std::string& name) const;

  // The default atlas group of a name (by its folder).
  static AtlasGroup groupFor(const std::string& name);

private:
  std::vector<ArtPiece> pieces_;
  std::map<std::string, std::size_t> index_;
};

}  // namespace art
