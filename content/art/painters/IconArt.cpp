/*
 * Registers the icons as small painters that build a symbol when the picture is drawn and place it
 * on a canvas sized to fit. Three helpers cover the repeated layouts: a bare symbol, a worker with
 * a tool, and a pair of tab pictures. The symbols arrive as functions without arguments, so a
 * motif that needs a colour is wrapped in a lambda. The remaining buttons draw on a plate, and the
 * guide is composed from shapes without a motif.
 */
#include "content/art/painters/IconArt.h"

#include "content/art/Motifs.h"
#include "content/art/painters/Kit.h"

#include <functional>

namespace art {

namespace {

using MotifFn = std::function<Motif()>;

// A symbol at twice its grid on a canvas just large enough for its outline.
void bigSymbol(ArtBook& book, const std::string& name, MotifFn motif) {
  // A 16-cell grid doubled is 32, and the offset of 1 leaves a border pixel on each side: 34.
  book.add(name, 34, 34, [motif](Canvas& c) { motif().render(c, 1, 1, 2); });
}

// A job icon: the worker and, at the lower right, the symbol of the work.
void jobIcon(ArtBook& book, const std::string& name, Ramp shirt, MotifFn tool) {
  // The worker covers 1 to 32 and the tool 25 to 40 both ways, so they overlap by 8 pixels; the
  // tool is rendered second to stay in front.
  book.add(name, 42, 42, [shirt, tool](Canvas& c) {
    motifs::person(shirt).render(c, 1, 1, 2);
    tool().render(c, 25, 25, 1);
  });
}

// A tab button: the symbol on a plate; "00" resting, "01" selected (gold plate, raised symbol).
void tabButton(ArtBook& book, const std::string& base, MotifFn motif) {
  // With a 32-pixel symbol on 38 pixels the centred top is row 3; the offsets +1 and -1 make it 4
  // here and 2 when selected, a rise of two pixels.
  book.add(base + "00.png", 38, 38, [motif](Canvas& c) {
    kit::plate(c, pal::night, 4, 2);
    kit::centre(c, motif(), 2, 0, 1);
  });
  book.add(base + "01.png", 38, 38, [motif](Canvas& c) {
    kit::plate(c, pal::coin, 4, 2);
    kit::centre(c, motif(), 2, 0, -1);
  });
}

Motif speaker(bool on) {
  Motif m;
  m.layer(pal::metal).rect(2, 5, 4, 6).polygon({{5, 5}, {9, 1}, {9, 14}, {5, 10}});
  if (on) {
    m.layer(pal::frost).rect(11, 4, 1, 8).rect(13, 2, 1, 12);
  } else {
    Mask& cross = m.layer(pal::fire);
    // Each stroke of the cross is two lines that start a column apart, which makes it thicker.
    cross.line(10, 4, 15, 11).line(11, 4, 15, 10).line(15, 4, 10, 11).line(14, 4, 10, 10);
  }
  return m;
}

// A cog wheel: eight teeth around a ring with a hole, the settings button.
Motif cog() {
  Motif m;
  Mask& wheel = m.layer(pal::metal);
  wheel.ellipse(3, 3, 10, 10);
  wheel.rect(7, 1, 2, 14).rect(1, 7, 14, 2);
  wheel.rect(3, 3, 2, 2).rect(11, 3, 2, 2).rect(3, 11, 2, 2).rect(11, 11, 2, 2);
  // The hole is not cut out but painted in the night ramp, so it passes for a hole only on a plate
  // of that ramp, as in btn_options.png.
  m.layer(pal::night).ellipse(6, 6, 4, 4);
  return m;
}

// The guide who speaks in the tutorial bubble: an old sage with a white beard and a staff.
void guide(Canvas& c) {
  Canvas figure(c.width(), c.height());
  figure.shade(figure.mask().polygon({{5, 8}, {13, 8}, {15, 23}, {3, 23}}), pal::royal);
  figure.shade(figure.mask().ellipse(5, 1, 9, 9), pal::flesh);
  // The beard goes over robe and face but starts at row 6, which keeps the eyes on row 4 free.
  figure.shade(figure.mask().polygon({{5, 6}, {13, 6}, {11, 15}, {9, 17}, {7, 15}}), pal::metal);
  figure.set(7, 4, pal::ink);
  figure.set(11, 4, pal::ink);
  figure.shade(figure.mask().rect(16, 2, 2, 21), pal::wood);
  figure.shade(figure.mask().ellipse(15, 0, 4, 4), pal::coin);
  figure.outline();
  c.blit(figure, 0, 0);
}

}  // namespace

void addIconArt(ArtBook& book) {
  bigSymbol(book, "ico/resource/ico_food.png", motifs::wheat);
  bigSymbol(book, "ico/resource/ico_water.png", motifs::drop);
  bigSymbol(book, "ico/resource/ico_product.png", motifs::hammer);
  bigSymbol(book, "ico/resource/ico_pop.png", motifs::people);
  bigSymbol(book, "ico/resource/ico_faith.png", motifs::flame);
  bigSymbol(book, "ico/resource/ico_happy.png", motifs::heart);
  bigSymbol(book, "ico/resource/ico_morale.png", [] { return motifs::banner(pal::cloth); });
  bigSymbol(book, "ico/resource/ico_god.png", motifs::sun);
  bigSymbol(book, "ico/resource/ico_gold.png", motifs::coin);
  bigSymbol(book, "ico/resource/ico_ad.png", motifs::video);
  bigSymbol(book, "ico/resource/ico_refresh.png", motifs::refresh);
  bigSymbol(book, "ico/resource/ico_time.png", motifs::clock);
  bigSymbol(book, "ico/resource/ico_member.png", [] { return motifs::person(pal::royal); });
  bigSymbol(book, "ico/resource/ico_victory.png", motifs::laurel);
  bigSymbol(book, "ico/resource/ico_win.png", motifs::swords);
  bigSymbol(book, "ico/resource/ico_killed.png", motifs::skull);

  jobIcon(book, "ico/pop/pop_food.png", pal::leaf, motifs::wheat);
  jobIcon(book, "ico/pop/pop_water.png", pal::water, motifs::drop);
  jobIcon(book, "ico/pop/pop_production.png", pal::wood, motifs::hammer);
  jobIcon(book, "ico/pop/pop_pray.png", pal::royal, motifs::flame);
  jobIcon(book, "ico/pop/pop_soldier.png", pal::cloth, [] { return motifs::sword(pal::metal); });
  jobIcon(book, "ico/pop/pop_unemployed.png", pal::stone, motifs::sleep);

  bigSymbol(book, "ico/item/itm_hoe.png", motifs::hoe);
  bigSymbol(book, "ico/item/itm_pot.png", motifs::pot);
  bigSymbol(book, "ico/item/itm_hammer.png", motifs::hammer);
  bigSymbol(book, "ico/item/itm_wall.png", motifs::wall);

  // The base has no extension because tabButton appends 00.png and 01.png.
  tabButton(book, "ico/btn/btn_clicker", motifs::hand);
  tabButton(book, "ico/btn/btn_pop", motifs::people);
  tabButton(book, "ico/btn/btn_home", motifs::house);
  tabButton(book, "ico/btn/btn_weapon", [] { return motifs::sword(pal::metal); });
  tabButton(book, "ico/btn/btn_war", motifs::swords);
  tabButton(book, "ico/btn/btn_clan", [] { return motifs::banner(pal::cloth); });
  tabButton(book, "ico/btn/btn_research", motifs::book);
  tabButton(book, "ico/btn/btn_setting", motifs::coin);
  tabButton(book, "ico/btn/btn_hair", motifs::crown);

  book.add("ico/btn/btn_snd01.png", 22, 22, [](Canvas& c) {
    kit::plate(c, pal::night, 3, 1);
    kit::centre(c, speaker(true), 1);
  });
  book.add("ico/btn/btn_snd02.png", 22, 22, [](Canvas& c) {
    kit::plate(c, pal::night, 3, 1);
    kit::centre(c, speaker(false), 1);
  });
  book.add("ico/btn/btn_options.png", 22, 22, [](Canvas& c) {
    kit::plate(c, pal::night, 3, 1);
    kit::centre(c, cog(), 1);
  });
  book.add("ico/btn/btn_rate.png", 96, 40, [](Canvas& c) {
    kit::plate(c, pal::water, 4, 2);
    // A 32-pixel star at row 4 is centred in the height of 40; it ends at column 36 and the plate
    // to its right stays bare.
    motifs::star(pal::coin).render(c, 5, 4, 2);
  });
  book.add("ico/btn/but_help.png", 20, 24, guide);
}

}  // namespace art
