/*
 * Builds the catalogue of pictures by letting each painter module add its pieces to one book, and
 * looks them up by name. Pieces stay in the order they were added, while a map from name to
 * position serves the lookups. Only the people pictures depend on the catalogue, through its hair
 * levels. No picture is painted here; painters are merely stored.
 */
#include "content/art/ArtBook.h"

#include "content/art/painters/AdArt.h"
#include "content/art/painters/BuildingArt.h"
#include "content/art/painters/FlagArt.h"
#include "content/art/painters/IconArt.h"
#include "content/art/painters/LandArt.h"
#include "content/art/painters/LogoArt.h"
#include "content/art/painters/PeopleArt.h"
#include "content/art/painters/TechArt.h"
#include "content/art/painters/TroopArt.h"
#include "content/art/painters/UiArt.h"

#include <algorithm>
#include <cassert>

namespace art {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

std::vector<HairLevelArt> hairLevels(const content::CatalogueSources& catalogue) {
  std::vector<HairLevelArt> levels;
  for (const content::SourceRow& r : catalogue.hairLevels().rows()) {
    levels.push_back({r.text("background"), static_cast<int>(r.integer("width")), static_cast<int>(r.integer("height")),
                      static_cast<int>(r.integer("cellSize"))});
  }
  return levels;
}

}  // namespace

ArtBook ArtBook::forCatalogue(const content::CatalogueSources& catalogue) {
  ArtBook book;
  addUiArt(book);
  addIconArt(book);
  addTechArt(book);
  addFlagArt(book);
  addLandArt(book);
  addPeopleArt(book, hairLevels(catalogue));
  addTroopArt(book);
  addBuildingArt(book);
  addLogoArt(book);
  addAdArt(book);
  return book;
}

void ArtBook::add(ArtPiece piece) {
  assert(index_.count(piece.name) == 0 && "a picture is added twice");
  // The index is taken before the push, so the first piece gets 0, and the name is read before the
  // piece is moved from.
  index_[piece.name] = pieces_.size();
  pieces_.push_back(std::move(piece));
}

void ArtBook::add(const std::string& name, int width, int height, Painter paint) {
  ArtPiece piece;
  piece.name = name;
  piece.width = width;
  piece.height = height;
  piece.paint = std::move(paint);
  piece.group = groupFor(name);
  add(std::move(piece));
}

const ArtPiece* ArtBook::find(const std::string& name) const {
  const auto it = index_.find(name);
  // Points into the vector, so a later add may invalidate it when the storage grows.
  return it == index_.end() ? nullptr : &pieces_[it->second];
}

AtlasGroup ArtBook::groupFor(const std::string& name) {
  // These two folders must be tested before the general "ico/" prefix, which would otherwise claim
  // them: "ico/tech/a.png" goes to Emblems, "ico/a.png" to Icons.
  if (startsWith(name, "ico/tech/") || startsWith(name, "ico/clanflag/")) return AtlasGroup::Emblems;
  if (startsWith(name, "ico/")) return AtlasGroup::Icons;
  if (startsWith(name, "land/")) return AtlasGroup::Land;
  if (startsWith(name, "pixman/") || startsWith(name, "mapitem")) return AtlasGroup::People;
  if (startsWith(name, "building/") || startsWith(name, "logo/")) return AtlasGroup::Buildings;
  if (startsWith(name, "dlg_") || startsWith(name, "dlgselect")) return AtlasGroup::Frames;
  return AtlasGroup::Interface;
}

}  // namespace art
