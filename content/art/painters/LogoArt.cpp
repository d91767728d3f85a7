#include "content/art/painters/LogoArt.h"

#include "content/art/Motifs.h"
#include "content/art/painters/Kit.h"

namespace art {

namespace {

// The game logo, shown six times enlarged: a rising sun over two hills and the name.
void gameLogo(Canvas& c) {
  const int w = c.width();
  Canvas scene(w, c.height());
  scene.shade(scene.mask().ellipse(w / 2 - 7, 1, 14, 14), pal::coin);
  scene.fill(scene.mask().rect(w / 2 - 1, 0, 2, 1).rect(w / 2 - 10, 7, 2, 1).rect(w / 2 + 8, 7, 2, 1), pal::gold);
  scene.shade(scene.mask().ellipse(2, 8, 22, 10).ellipse(w - 24, 9, 22, 10).rect(2, 13, w - 4, 2), pal::leaf);
  scene.outline();
  c.blit(scene, 0, 0);
  kit::word(c, "TILVANE", w / 2, 17, pal::paper);
}

// A ladder logo: its symbol on a ribbon with the ladder's word.
void ladderLogo(Canvas& c, const Motif& symbol, const std::string& text, const Ramp& ribbon) {
  const int w = c.width(), h = c.height();
  kit::plateAt(c, 0, h - 12, w, 12, ribbon, 2, 1);
  symbol.render(c, w / 2 - 8, 0, 1);
  kit::word(c, text, w / 2, h - 8, pal::paper);
}

}  // namespace

void addLogoArt(ArtBook& book) {
  book.add("logo/logo.png", 48, 24, gameLogo);
  book.add("logo/logo_victory.png", 64, 28, [](Canvas& c) {
    ladderLogo(c, motifs::laurel(), "VICTORY", {pal::umber, pal::orange, pal::gold});
  });
  book.add("logo/logo_rob.png", 64, 28, [](Canvas& c) {
    ladderLogo(c, motifs::swords(), "ROB", {pal::ink, pal::wine, pal::pink});
  });
  book.add("logo/logo_slay.png", 64, 28, [](Canvas& c) {
    ladderLogo(c, motifs::skull(), "SLAY", {pal::ink, pal::navy, pal::blue});
  });
}

}  // namespace art
