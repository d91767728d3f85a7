/*
 * Draws square technology pictures from one table: the row's symbol at double scale, sunk into a
 * plate whose colours come from its tier. A new technology needs only a table row, with a symbol
 * name that motifs::byName knows.
 */
#include "content/art/painters/TechArt.h"

#include "content/art/Motifs.h"
#include "content/art/painters/Kit.h"

namespace art {

namespace {

struct Tech {
  const char* name;  // the picture is "ico/tech/tech_<name>.png"
  const char* symbol;
  int tier;  // 0 early (bronze plate), 1 middle (silver), 2 late (gold)
};

// In the order of the research tree: the plate's metal tells how far along a technology is.
constexpr Tech kTechs[] = {
    {"worship", "flame", 0},
    {"farming", "wheat", 0},
    {"wells", "bucket", 0},
    {"stonetools", "axe", 0},
    {"hunting", "spear", 0},
    {"pottery", "pot", 0},
    {"bronzeworking", "bronzesword", 0},
    {"archery", "bow", 0},
    {"irrigation", "waves", 1},
    {"masonry", "bricks", 1},
    {"riding", "horse", 1},
    {"ironworking", "anvil", 1},
    {"mathematics", "ruler", 1},
    {"fletching", "arrow", 1},
    {"construction", "house", 1},
    {"theology", "book", 1},
    {"mechanics", "gear", 2},
    {"engineering", "wheel", 2},
    {"chivalry", "shield", 2},
    {"steel", "ingot", 2},
    {"chemistry", "flask", 2},
    {"fortification", "tower", 2},
    {"astronomy", "moon", 2},
    {"civilservice", "scroll", 2},
};

// Indexed by Tech::tier without a check, so every tier must be 0 to 2 and the rows must keep this
// order: tier 1 picks slate, silver and white.
constexpr Ramp kTierRamps[] = {
    {pal::umber, pal::tan, pal::sand},
    {pal::slate, pal::silver, pal::white},
    {pal::orange, pal::gold, pal::cream},
};

}  // namespace

void addTechArt(ArtBook& book) {
  for (const Tech& t : kTechs) {
    // The painter captures its own copies and so does not depend on the loop variable.
    const std::string symbol = t.symbol;
    const Ramp rim = kTierRamps[t.tier];
    book.add(std::string("ico/tech/tech_") + t.name + ".png", 50, 50, [symbol, rim](Canvas& c) {
      kit::plate(c, rim, 5, 2);
      // 5 + 40 + 5 fills the 50 pixels, leaving an even rim of the tier's metal.
      kit::inset(c, 5, 5, 40, 40, pal::deepTeal, pal::ink, pal::teal);
      kit::centre(c, motifs::byName(symbol), 2);
    });
  }
}

}  // namespace art
