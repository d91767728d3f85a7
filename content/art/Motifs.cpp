/*
 * Builds each symbol from simple shapes on a 16 x 16 grid, ready for Motif::render to scale and
 * outline. A factory starts with an empty motif, adds shaded layers and flat details from back to
 * front, and returns it by value. Shapes in one mask are shaded as a single body, while a separate
 * layer gets its own shading even in the same ramp. Where a shape is passed false it cuts cells
 * out, so its place in the chain matters. The lookup at the end maps text names to these
 * factories.
 */
#include "content/art/Motifs.h"

#include "content/art/PixelFont.h"

#include <functional>
#include <map>

namespace art::motifs {

namespace {

// Both pot and bricks use this ramp, so a change here recolours the two together.
constexpr Ramp clay{pal::brown, pal::tan, pal::sand};

// A stroke two cells wide from (x0, y0) to (x1, y1).
void thick(Mask& m, int x0, int y0, int x1, int y1) {
  m.line(x0, y0, x1, y1);
  // The copy is shifted sideways only, so the stroke also takes the column after each end, and a
  // horizontal stroke would stay one row high.
  m.line(x0 + 1, y0, x1 + 1, y1);
}

}  // namespace

Motif wheat() {
  // A sheaf: three slim ears on stalks spreading from a tied band.
  Motif m;
  // The stalks pinch together at row 11, where the brown band drawn last covers the joint; the
  // ears cover the stalk tops at row 6.
  Mask& stalks = m.layer(pal::straw);
  stalks.line(5, 15, 7, 11).line(8, 15, 8, 11).line(11, 15, 9, 11);
  stalks.line(7, 11, 3, 6).line(8, 11, 8, 6).line(9, 11, 13, 6);
  m.layer({pal::tan, pal::gold, pal::cream}).ellipse(1, 1, 4, 6).ellipse(6, 0, 4, 7).ellipse(11, 1, 4, 6);
  m.detail(pal::orange)
      .rect(2, 3, 1, 1)
      .rect(3, 5, 1, 1)
      .rect(7, 2, 1, 1)
      .rect(8, 4, 1, 1)
      .rect(12, 3, 1, 1)
      .rect(13, 5, 1, 1);
  m.detail(pal::brown).rect(6, 11, 5, 1);
  return m;
}

Motif drop() {
  Motif m;
  m.layer(pal::water).ellipse(3, 6, 10, 9).polygon({{8, 1}, {3, 9}, {12, 9}});
  m.detail(pal::ice).rect(5, 9, 1, 2);
  return m;
}

Motif hammer() {
  Motif m;
  // The handle starts at row 6, right where the head's rows 1 to 5 end, so the layers meet without
  // a gap.
  m.layer(pal::wood).rect(7, 6, 3, 10);
  m.layer(pal::metal).rect(2, 1, 12, 5);
  return m;
}

Motif person(const Ramp& shirt) {
  Motif m;
  // The legs start at row 13, which is also the shirt's last row; the shirt is drawn later and
  // hides the join.
  m.layer(pal::wood).rect(5, 13, 2, 3).rect(9, 13, 2, 3);
  m.layer(shirt).rect(4, 8, 8, 6).rect(3, 9, 1, 4).rect(12, 9, 1, 4);
  m.layer(pal::flesh).ellipse(5, 1, 6, 7);
  m.detail(pal::ink).rect(6, 4, 1, 1).rect(9, 4, 1, 1);
  return m;
}

Motif people() {
  Motif m;
  // The rear figure comes first, so the front one's body overlaps it in column 8. Only the front
  // face gets eyes.
  m.layer(pal::royal).rect(8, 7, 7, 6);
  m.layer(pal::flesh).ellipse(9, 1, 5, 6);
  m.layer(pal::cloth).rect(1, 10, 8, 6);
  m.layer(pal::flesh).ellipse(2, 4, 6, 6);
  m.detail(pal::ink).rect(3, 6, 1, 1).rect(6, 6, 1, 1);
  return m;
}

Motif heart() {
  Motif m;
  m.layer(pal::cloth).ellipse(1, 2, 8, 8).ellipse(7, 2, 8, 8).polygon({{1, 7}, {8, 14}, {14, 7}});
  m.detail(pal::pink).rect(3, 4, 2, 1);
  return m;
}

Motif banner(const Ramp& cloth) {
  Motif m;
  m.layer(pal::wood).rect(2, 1, 2, 15);
  m.layer(cloth).polygon({{4, 2}, {14, 2}, {11, 6}, {14, 10}, {4, 10}});
  return m;
}

Motif sun() {
  Motif m;
  // Four strokes through the centre give eight rays. The disc is a later layer, so it hides the
  // crossing.
  Mask& rays = m.layer(pal::fire);
  rays.rect(7, 0, 2, 16).rect(0, 7, 16, 2);
  thick(rays, 2, 2, 12, 12);
  thick(rays, 12, 2, 2, 12);
  m.layer(pal::coin).ellipse(3, 3, 10, 10);
  m.detail(pal::orange).rect(6, 6, 1, 2).rect(9, 6, 1, 2).rect(6, 10, 4, 1);
  return m;
}

Motif coin() {
  Motif m;
  m.layer(pal::coin).ellipse(2, 2, 12, 12);
  m.detail(pal::orange).rect(7, 5, 2, 6);
  m.detail(pal::cream).rect(4, 5, 1, 2);
  return m;
}

Motif flame() {
  Motif m;
  m.layer(pal::fire).polygon({{8, 0}, {13, 8}, {12, 13}, {8, 15}, {4, 13}, {3, 8}});
  m.layer(pal::coin).polygon({{8, 6}, {10, 11}, {8, 13}, {6, 11}});
  return m;
}

Motif clock() {
  Motif m;
  m.layer(pal::paper).ellipse(1, 1, 14, 14);
  // The two hands overlap at rows 7 and 8, forming one bent shape that reads three o'clock.
  m.detail(pal::ink).rect(7, 4, 2, 5).rect(7, 7, 4, 2);
  m.detail(pal::red).rect(7, 2, 2, 1);
  return m;
}

Motif star(const Ramp& ramp) {
  Motif m;
  // The points alternate between outer tips and inner corners, starting at the top; swapping any
  // two would make the outline cross itself.
  m.layer(ramp).polygon({{8, 0}, {10, 5}, {15, 6}, {11, 10}, {12, 15}, {8, 12}, {4, 15}, {5, 10}, {1, 6}, {6, 5}});
  return m;
}

Motif laurel() {
  Motif m;
  // The right leaves mirror the left ones by x = 16 - x - width: the leaf at 0, 3 wide, pairs with
  // the one at 13.
  m.layer(pal::leaf)
      .ellipse(0, 3, 3, 5)
      .ellipse(1, 8, 3, 4)
      .ellipse(3, 11, 4, 3)
      .ellipse(13, 3, 3, 5)
      .ellipse(12, 8, 3, 4)
      .ellipse(9, 11, 4, 3);
  m.layer(pal::coin).rect(4, 1, 8, 6).rect(7, 7, 2, 4).rect(5, 11, 6, 3);
  m.detail(pal::cream).rect(5, 2, 1, 3);
  return m;
}

Motif swords() {
  Motif m;
  Mask& blades = m.layer(pal::metal);
  thick(blades, 2, 1, 11, 10);
  thick(blades, 13, 1, 4, 10);
  // The hilts are drawn after the blades, so the guards at row 10 cover the blades' lower ends.
  Mask& hilts = m.layer(pal::wood);
  hilts.rect(9, 10, 5, 2).rect(2, 10, 5, 2);
  thick(hilts, 12, 12, 13, 14);
  thick(hilts, 3, 12, 2, 14);
  return m;
}

Motif skull() {
  Motif m;
  m.layer(pal::paper).ellipse(3, 1, 10, 10).rect(5, 9, 6, 5);
  m.detail(pal::ink).rect(5, 5, 2, 3).rect(9, 5, 2, 3).rect(7, 12, 1, 2).rect(9, 12, 1, 2).rect(8, 8, 1, 1);
  return m;
}

Motif refresh() {
  Motif m;
  Mask& ring = m.layer(pal::leaf);
  // The inner ellipse leaves a band three cells wide, and the two cuts at columns 7 and 8 split it
  // into two arcs. The arrowheads go into another layer, out of reach of these cuts.
  ring.ellipse(1, 1, 14, 14).ellipse(4, 4, 8, 8, false).rect(7, 0, 2, 4, false).rect(7, 12, 2, 4, false);
  Mask& heads = m.layer(pal::leaf);
  heads.polygon({{9, 0}, {12, 3}, {9, 6}}).polygon({{6, 10}, {3, 13}, {6, 15}});
  return m;
}

Motif video() {
  Motif m;
  m.layer(pal::cloth).rect(1, 4, 10, 8).polygon({{11, 6}, {15, 4}, {15, 12}, {11, 10}});
  m.detail(pal::white).polygon({{4, 6}, {7, 8}, {4, 10}});
  return m;
}

Motif hoe() {
  Motif m;
  thick(m.layer(pal::wood), 3, 14, 10, 3);
  m.layer(pal::metal).polygon({{9, 1}, {15, 1}, {15, 4}, {12, 6}});
  return m;
}

Motif pot() {
  Motif m;
  m.layer(clay).ellipse(2, 5, 12, 10).rect(5, 2, 6, 4);
  // The rim repeats the clay ramp in its own layer, so it is shaded apart from the body instead of
  // melting into the neck.
  m.layer(clay).rect(4, 1, 8, 2);
  m.detail(pal::navy).rect(5, 2, 6, 1);
  m.detail(pal::brown).rect(4, 9, 8, 1);
  return m;
}

Motif wall() {
  Motif m;
  m.layer(pal::stone).rect(1, 4, 14, 11).rect(1, 1, 3, 3).rect(6, 1, 4, 3).rect(12, 1, 3, 3);
  Mask& mortar = m.detail(pal::slate);
  // The upright joints sit at columns 5 and 10 in the outer courses but at 3, 8 and 12 in the
  // middle one, which staggers the stones.
  mortar.rect(2, 8, 12, 1)
      .rect(2, 11, 12, 1)
      .rect(5, 5, 1, 3)
      .rect(10, 5, 1, 3)
      .rect(3, 9, 1, 2)
      .rect(8, 9, 1, 2)
      .rect(12, 9, 1, 2)
      .rect(5, 12, 1, 2)
      .rect(10, 12, 1, 2);
  return m;
}

Motif book() {
  Motif m;
  m.layer(pal::royal).rect(2, 1, 12, 14);
  m.detail(pal::white).rect(3, 13, 11, 1);
  m.detail(pal::gold).rect(7, 4, 2, 1).rect(6, 5, 4, 3).rect(7, 8, 2, 1);
  return m;
}

Motif gear() {
  Motif m;
  Mask& g = m.layer(pal::metal);
  g.ellipse(2, 2, 12, 12).rect(7, 0, 2, 16).rect(0, 7, 16, 2);
  thick(g, 2, 2, 12, 12);
  thick(g, 12, 2, 2, 12);
  // The hole is cut last because the bars and diagonals all cross the centre and would fill it
  // again.
  g.ellipse(5, 5, 6, 6, false);
  return m;
}

Motif bow() {
  Motif m;
  // The string has its own layer, because the last cut below clears columns 8 to 15 of the wood
  // mask to leave just the left arc. Being first, it lies behind the wood.
  m.detail(pal::silver).rect(8, 1, 1, 14);
  m.layer(pal::wood).ellipse(1, 0, 12, 16).ellipse(3, 2, 12, 12, false).rect(8, 0, 8, 16, false);
  return m;
}

Motif arrow() {
  Motif m;
  thick(m.layer(pal::wood), 2, 13, 11, 4);
  m.layer(pal::metal).polygon({{9, 1}, {15, 0}, {14, 6}});
  m.layer(pal::cloth).polygon({{0, 12}, {3, 11}, {4, 15}, {1, 15}});
  return m;
}

Motif shield(const Ramp& face) {
  Motif m;
  m.layer(face).polygon({{2, 1}, {13, 1}, {13, 8}, {8, 15}, {2, 8}});
  m.detail(pal::gold).rect(7, 3, 2, 9).rect(4, 5, 8, 2);
  return m;
}

Motif horse() {
  Motif m;
  m.layer(pal::wood).polygon({{4, 2}, {9, 1}, {14, 9}, {12, 12}, {9, 10}, {9, 15}, {3, 15}, {3, 6}});
  m.detail(pal::umber).rect(3, 3, 2, 9);
  m.detail(pal::ink).rect(8, 4, 1, 1);
  return m;
}

Motif anvil() {
  Motif m;
  m.layer(pal::stone)
      .polygon({{1, 4}, {12, 4}, {15, 3}, {13, 7}, {10, 8}, {10, 11}, {12, 14}, {3, 14}, {5, 11}, {5, 8}, {2, 7}});
  m.layer(pal::fire).rect(6, 1, 3, 2);
  return m;
}

Motif flask() {
  Motif m;
  m.layer(pal::frost).rect(6, 0, 4, 6).polygon({{6, 6}, {9, 6}, {14, 14}, {1, 14}});
  m.detail(pal::lime).polygon({{4, 10}, {11, 10}, {13, 13}, {2, 13}});
  m.detail(pal::white).rect(7, 1, 1, 3);
  return m;
}

Motif moon() {
  Motif m;
  // The cutting disc is smaller and shifted right and up, so what remains is a crescent, thickest
  // at the lower left.
  m.layer(pal::coin).ellipse(1, 1, 14, 14).ellipse(5, -1, 12, 12, false);
  m.layer(pal::frost).rect(12, 11, 2, 2);
  return m;
}

Motif scroll() {
  Motif m;
  m.layer(pal::paper).rect(3, 2, 10, 12);
  // The rollers are drawn over the paper's first and last rows, so the sheet seems to come out
  // from under them.
  m.layer(pal::straw).rect(1, 1, 14, 3);
  m.layer(pal::straw).rect(1, 12, 14, 3);
  m.detail(pal::grey).rect(5, 6, 6, 1).rect(5, 9, 5, 1);
  return m;
}

Motif axe() {
  Motif m;
  thick(m.layer(pal::wood), 4, 15, 9, 2);
  m.layer(pal::stone).polygon({{7, 1}, {13, 1}, {15, 6}, {9, 7}});
  return m;
}

Motif spear() {
  Motif m;
  thick(m.layer(pal::wood), 1, 15, 11, 5);
  m.layer(pal::metal).polygon({{10, 2}, {15, 0}, {14, 5}, {12, 7}});
  return m;
}

Motif bricks() {
  Motif m;
  m.layer(clay).rect(1, 3, 14, 11);
  // Seams at rows 6 and 10 divide the wall into three courses of three rows, and the upright
  // joints shift from course to course.
  m.detail(pal::brown)
      .rect(1, 6, 14, 1)
      .rect(1, 10, 14, 1)
      .rect(5, 3, 1, 3)
      .rect(11, 3, 1, 3)
      .rect(3, 7, 1, 3)
      .rect(8, 7, 1, 3)
      .rect(13, 7, 1, 3)
      .rect(6, 11, 1, 3)
      .rect(11, 11, 1, 3);
  return m;
}

Motif wheel() {
  Motif m;
  Mask& w = m.layer(pal::wood);
  // Here the hollow is cut before the spokes are added; in the other order the cut would erase
  // them.
  w.ellipse(1, 1, 14, 14).ellipse(3, 3, 10, 10, false).rect(7, 2, 2, 12).rect(2, 7, 12, 2);
  m.layer(pal::metal).rect(6, 6, 4, 4);
  return m;
}

Motif sword(const Ramp& blade) {
  Motif m;
  // Tip, blade, guard, grip and pommel fill rows 0 to 15 without a gap, so changing one length
  // means moving its neighbours.
  m.layer(blade).rect(7, 1, 2, 9).rect(7, 0, 1, 1);
  m.layer(pal::coin).rect(4, 10, 8, 2);
  m.layer(pal::wood).rect(7, 12, 2, 3);
  m.layer(pal::coin).rect(6, 15, 4, 1);
  return m;
}

Motif ingot() {
  Motif m;
  m.layer(pal::metal).polygon({{3, 5}, {12, 5}, {15, 12}, {0, 12}});
  m.detail(pal::white).rect(4, 6, 7, 1);
  return m;
}

Motif tower() {
  Motif m;
  m.layer(pal::stone).rect(4, 4, 8, 12);
  // The wider top overlaps the shaft at row 4 and is a layer of its own, which keeps its edge
  // visible against the same stone.
  m.layer(pal::stone).rect(3, 2, 10, 3).rect(3, 0, 2, 2).rect(7, 0, 2, 2).rect(11, 0, 2, 2);
  m.detail(pal::ink).rect(7, 11, 2, 5).rect(7, 6, 2, 2);
  return m;
}

Motif house() {
  Motif m;
  m.layer(pal::straw).rect(3, 8, 10, 7);
  m.layer(pal::fire).polygon({{1, 8}, {8, 1}, {15, 8}});
  m.detail(pal::umber).rect(7, 11, 2, 4);
  m.detail(pal::navy).rect(10, 10, 2, 2).rect(4, 10, 2, 2);
  return m;
}

Motif ruler() {
  Motif m;
  // The smaller triangle is cut out of the larger one, leaving an open set square; the tick marks
  // stay on the remaining edges.
  m.layer(pal::straw).polygon({{1, 14}, {14, 14}, {1, 1}}).polygon({{4, 11}, {8, 11}, {4, 7}}, false);
  m.detail(pal::brown).rect(2, 3, 1, 1).rect(2, 6, 1, 1).rect(2, 9, 1, 1).rect(6, 13, 1, 1).rect(10, 13, 1, 1);
  return m;
}

Motif waves() {
  Motif m;
  Mask& w = m.layer(pal::water);
  for (int y : {2, 7, 12})
    for (int x = 0; x < 16; x += 4) {
      // For y = 2 and x = 0 this climbs from (0, 3) to (2, 1) and falls to (4, 3), where the next
      // step of x continues.
      w.line(x, y + 1, x + 2, y - 1).line(x + 2, y - 1, x + 4, y + 1);
      // The same zigzag one row lower makes the wave two cells thick.
      w.line(x, y + 2, x + 2, y).line(x + 2, y, x + 4, y + 2);
    }
  return m;
}

Motif bucket() {
  Motif m;
  // The handle goes in first, so the wooden body covers its ends at row 5.
  m.detail(pal::grey).line(3, 5, 6, 1).line(6, 1, 10, 1).line(10, 1, 13, 5);
  m.layer(pal::wood).polygon({{2, 5}, {13, 5}, {11, 15}, {4, 15}});
  m.detail(pal::blue).rect(3, 6, 10, 2);
  m.detail(pal::umber).rect(3, 10, 10, 1);
  return m;
}

Motif hand() {
  // A hand tapping: the raised finger, the fist, the thumb, a sleeve, and two tap marks.
  Motif m;
  m.layer(pal::frost).line(0, 3, 2, 1).line(8, 1, 10, 3);
  Mask& hand = m.layer(pal::flesh);
  hand.rect(4, 1, 3, 8).rect(4, 7, 8, 6).rect(5, 13, 6, 1).rect(1, 9, 3, 3);
  m.detail(pal::skinShade).rect(7, 8, 1, 4).rect(9, 8, 1, 4).rect(5, 5, 1, 1);
  m.layer(pal::royal).rect(5, 14, 6, 2);
  return m;
}

Motif sleep() {
  Motif m;
  Mask& z = m.layer(pal::frost);
  z.rect(1, 3, 8, 2).rect(1, 11, 8, 2);
  // The diagonal joins the two bars of the large letter; the next line adds a smaller one at the
  // upper right.
  thick(z, 7, 5, 1, 11);
  z.rect(10, 1, 5, 1).rect(10, 6, 5, 1).line(14, 2, 10, 6);
  return m;
}

Motif crown() {
  Motif m;
  m.layer(pal::coin).polygon({{1, 13}, {1, 4}, {5, 8}, {8, 2}, {11, 8}, {14, 4}, {14, 13}});
  m.detail(pal::red).rect(7, 9, 2, 2);
  m.detail(pal::blue).rect(3, 10, 2, 2).rect(11, 10, 2, 2);
  return m;
}

Motif question() {
  Motif m;
  // At scale 3 the 3 x 5 glyph takes 9 x 15 cells, so from (3, 1) it fills columns 3 to 11 and
  // ends exactly on row 15.
  PixelFont::draw(m.layer(pal::paper), "?", 3, 1, 3);
  return m;
}

Motif byName(const std::string& name) {
  // The table is built on the first call and holds functions, not finished motifs, so each lookup
  // builds a fresh one. Factories that need a ramp are wrapped in a lambda that fixes it, which
  // lets one shape serve several names, as with sword and bronzesword. A new symbol needs an entry
  // here to be found by name.
  static const std::map<std::string, std::function<Motif()>> table = {
      {"wheat", wheat},
      {"drop", drop},
      {"hammer", hammer},
      {"people", people},
      {"heart", heart},
      {"sun", sun},
      {"coin", coin},
      {"flame", flame},
      {"clock", clock},
      {"laurel", laurel},
      {"swords", swords},
      {"skull", skull},
      {"refresh", refresh},
      {"video", video},
      {"hoe", hoe},
      {"pot", pot},
      {"wall", wall},
      {"book", book},
      {"gear", gear},
      {"bow", bow},
      {"arrow", arrow},
      {"horse", horse},
      {"anvil", anvil},
      {"flask", flask},
      {"moon", moon},
      {"scroll", scroll},
      {"axe", axe},
      {"spear", spear},
      {"bricks", bricks},
      {"wheel", wheel},
      {"ingot", ingot},
      {"tower", tower},
      {"house", house},
      {"ruler", ruler},
      {"waves", waves},
      {"bucket", bucket},
      {"hand", hand},
      {"sleep", sleep},
      {"crown", crown},
      {"question", question},
      {"person", [] { return person(pal::leaf); }},
      {"banner", [] { return banner(pal::cloth); }},
      {"star", [] { return star(pal::coin); }},
      {"shield", [] { return shield(pal::water); }},
      {"sword", [] { return sword(pal::metal); }},
      {"bronzesword", [] { return sword(pal::coin); }},
  };
  const auto it = table.find(name);
  return it == table.end() ? question() : it->second();
}

}  // namespace art::motifs
