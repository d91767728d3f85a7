#include "content/art/painters/UiArt.h"

#include "content/art/Motifs.h"
#include "content/art/painters/Kit.h"

namespace art {

namespace {

constexpr Ramp kBubbleRamps[] = {
    {pal::sand, pal::cream, pal::white},  // 00: the tutorial guide's bubble
    {pal::sky, pal::ice, pal::white},     // 01: notices
    {pal::pink, pal::cream, pal::white},  // 02: warnings
};

// A speech bubble 40 x 18: the body on the right, the tail at the lower left pointing at the
// guide figure. The stretchable centre (28, 9, 6, 3) is plain body colour.
void bubble(Canvas& c, const Ramp& ramp) {
  Mask inner = kit::roundRect(c.width(), c.height(), 6, 1, 33, 13, 2);
  inner.polygon({{7, 12}, {1, 17}, {14, 12}});
  // The ink rim: every pixel next to the body, drawn first; then the body shaded as one shape.
  Mask rim = c.mask();
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (inner.at(x, y) || inner.at(x - 1, y) || inner.at(x + 1, y) || inner.at(x, y - 1) || inner.at(x, y + 1))
        rim.set(x, y);
  c.fill(rim, pal::ink);
  c.shade(inner, ramp);
}

void button(Canvas& c, const Ramp& ramp) {
  kit::plate(c, ramp, 3, 2);
}

// A row frame: a panel with a sunken slot for the icon at the left.
void rowFrame(Canvas& c, const Ramp& ramp) {
  kit::plate(c, ramp, 3, 2);
  kit::inset(c, 4, 4, c.height() - 8, c.height() - 8, ramp.dark, pal::ink, ramp.mid);
  c.rect(c.height() + 2, c.height() - 6, c.width() - c.height() - 10, 1, ramp.dark);
}

// A selection frame: a border only, the row shows through.
void selectFrame(Canvas& c, Rgba outer, Rgba inner) {
  Mask ring = kit::roundRect(c.width(), c.height(), 0, 0, c.width(), c.height(), 3);
  ring.rect(3, 3, c.width() - 6, c.height() - 6, false);
  c.fill(ring, outer);
  Mask inside = kit::roundRect(c.width(), c.height(), 1, 1, c.width() - 2, c.height() - 2, 2);
  inside.rect(2, 2, c.width() - 4, c.height() - 4, false);
  c.fill(inside, inner);
}

void arrowUp(Canvas& c) {
  kit::plate(c, pal::panel, 2, 1);
  Canvas head(c.width(), c.height());
  head.shade(
      head.mask().polygon({{c.width() / 2 - 1, 2}, {c.width() / 2, 2}, {c.width() / 2 + 5, 7}, {c.width() / 2 - 6, 7}}),
      pal::coin);
  head.rect(c.width() / 2 - 2, 8, 4, 2, pal::gold);
  c.blit(head, 0, 0);
}

void knob(Canvas& c, const Ramp& ramp) {
  kit::plate(c, ramp, 4, 1);
  c.rect(4, 2, c.width() - 8, 1, ramp.light);
}

void mainBackground(Canvas& c) {
  // Scaled eight times behind every screen: teal above, deep teal below (no checker between
  // them, which read as a pattern behind the buttons), with a faint deep-teal dot here and there
  // in the upper part so that large areas read as a surface rather than a flat fill.
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const bool upper = y * 2 < c.height();
      Rgba col = upper ? pal::teal : pal::deepTeal;
      if (upper && x % 16 == 5 && y % 16 == 9) col = pal::deepTeal;
      c.set(x, y, col);
    }
}

}  // namespace

void addUiArt(ArtBook& book) {
  for (int i = 0; i < 3; ++i) {
    const Ramp ramp = kBubbleRamps[i];
    book.add("ui/ui_talkbubble0" + std::to_string(i) + ".png", 40, 18, [ramp](Canvas& c) { bubble(c, ramp); });
  }
  book.add("ui/ui_attention.png", 7, 7, [](Canvas& c) {
    c.fill(c.mask().ellipse(0, 0, 7, 7), pal::ink);
    c.shade(c.mask().ellipse(1, 1, 5, 5), pal::fire);
    c.rect(3, 1, 1, 3, pal::white);
    c.rect(3, 5, 1, 1, pal::white);
  });
  // The loading dots are tinted by the game, so they are drawn in light tones.
  book.add("ui/ui_load01.png", 3, 3, [](Canvas& c) {
    c.rect(0, 0, 3, 3, pal::silver);
    c.set(1, 1, pal::white);
  });
  book.add("ui/ui_load02.png", 3, 3, [](Canvas& c) {
    c.rect(0, 0, 3, 3, pal::white);
    c.set(0, 0, pal::cream);
  });
  book.add("ui/ui_butbox01.png", 60, 20, [](Canvas& c) { button(c, pal::leaf); });
  book.add("ui/ui_butbox02.png", 60, 20, [](Canvas& c) { button(c, pal::water); });
  book.add("ui/ui_optbut01.png", 50, 18, [](Canvas& c) { button(c, pal::coin); });
  book.add("ui/ui_optbut02.png", 50, 18, [](Canvas& c) { button(c, pal::night); });
  for (const char* name : {"ui/ui_txtbox01b.png", "ui/ui_txtbox02b.png"}) {
    book.add(name, 100, 18,
             [](Canvas& c) { kit::inset(c, 0, 0, c.width(), c.height(), pal::deepTeal, pal::ink, pal::teal); });
  }
  book.add("ui/ui_itembar.png", 64, 6, [](Canvas& c) { kit::inset(c, 0, 0, 64, 6, pal::slate, pal::ink, pal::grey); });
  book.add("ui/ui_itembar01.png", 2, 8, [](Canvas& c) {
    c.rect(0, 0, 2, 8, pal::silver);
    c.rect(1, 0, 1, 8, pal::grey);
  });
  book.add("ui/ui_itemadd.png", 26, 14, [](Canvas& c) { knob(c, pal::leaf); });
  book.add("ui/ui_itemdeduct.png", 26, 14, [](Canvas& c) { knob(c, pal::fire); });

  book.add("ui_common/bClose.png", 16, 16, [](Canvas& c) {
    c.fill(c.mask().ellipse(0, 0, 16, 16), pal::ink);
    c.shade(c.mask().ellipse(1, 1, 14, 14), pal::fire, 2);
    Mask x = c.mask();
    x.line(5, 4, 11, 10).line(4, 4, 10, 10).line(4, 10, 10, 4).line(5, 10, 11, 4);
    c.fill(x, pal::white);
  });
  book.add("ui_common/iAdvframe.png", 24, 24, [](Canvas& c) {
    kit::plate(c, pal::coin, 3, 1);
    kit::inset(c, 3, 3, 18, 18, pal::ink, pal::ink, pal::orange);
  });

  book.add("bg_main.png", 72, 64, mainBackground);
  book.add("btn_ad.png", 18, 18, [](Canvas& c) { kit::centre(c, motifs::video(), 1); });
  book.add("btn_enable.png", 44, 18, [](Canvas& c) {
    button(c, pal::leaf);
    kit::word(c, "FREE", 22, 6, pal::paper);
  });
  book.add("btn_gold.png", 44, 18, [](Canvas& c) { button(c, pal::coin); });
  book.add("btn_gold01.png", 44, 16, [](Canvas& c) { button(c, {pal::wine, pal::orange, pal::gold}); });
  book.add("btn_pageup.png", 20, 12, arrowUp);
  book.add("btn_research.png", 32, 12, [](Canvas& c) { button(c, pal::water); });

  struct Row {
    const char* name;
    Ramp ramp;
  };
  const Row rows[] = {
      {"dlg_items.png", pal::panel},
      {"dlg_tech.png", {pal::ink, pal::plum, pal::pink}},
      {"dlg_ppl.png", {pal::ink, pal::pine, pal::green}},
      {"dlg_unemploy.png", {pal::ink, pal::slate, pal::grey}},
      {"dlg_tools.png", {pal::ink, pal::umber, pal::brown}},
      {"dlg_weapon.png", {pal::ink, pal::wine, pal::red}},
      {"dlg_defense.png", {pal::ink, pal::navy, pal::blue}},
  };
  for (const Row& row : rows) {
    const Ramp ramp = row.ramp;
    book.add(row.name, 300, 44, [ramp](Canvas& c) { rowFrame(c, ramp); });
  }
  book.add("dlgselect01.png", 300, 44, [](Canvas& c) { selectFrame(c, pal::ink, pal::gold); });
  book.add("dlgselect02.png", 300, 44, [](Canvas& c) { selectFrame(c, pal::ink, pal::grey); });
  book.add("dlg_room.png", 150, 40, [](Canvas& c) { rowFrame(c, {pal::ink, pal::wine, pal::red}); });
  book.add("dlg_clan.png", 150, 60, [](Canvas& c) {
    kit::plate(c, {pal::ink, pal::plum, pal::pink}, 3, 2);
    c.rect(3, 3, c.width() - 6, 8, pal::navy);
    c.rect(3, 11, c.width() - 6, 1, pal::ink);
  });
  // A trade card: two text rows (what is given above, the price below) on a low plank; two
  // rows of cards sit a fifth of the trade screen's height apart, so the card stays this low.
  // The price row is a light slip, for the dark price digits.
  book.add("dlg_trade.png", 58, 17, [](Canvas& c) {
    kit::plate(c, pal::wood, 2, 1);
    c.rect(2, 8, 54, 1, pal::umber);
    c.rect(2, 9, 54, 6, pal::sand);
  });
  book.add("dlg_unusedhair.png", 40, 16, [](Canvas& c) { kit::plate(c, pal::panel, 2, 1); });
}

}  // namespace art
