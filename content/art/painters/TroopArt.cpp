/*
 * Paints weapons and mounts in pixel coordinates and adds each to the book twice, once per side. A
 * table pairs a name and canvas size with a painter, and the two registrations differ in folder,
 * accent ramp and the enemy flag. Within a painter later shapes cover earlier ones, and the
 * outline comes last so that it follows the finished silhouette.
 */
#include "content/art/painters/TroopArt.h"

#include <functional>

namespace art {

namespace {

constexpr Ramp kBronze{pal::orange, pal::gold, pal::cream};
constexpr Ramp kIron = pal::metal;
constexpr Ramp kSteel{pal::grey, pal::ice, pal::white};
constexpr Ramp kHorseOwn = pal::wood;
constexpr Ramp kHorseEnemy = pal::night;

using WeaponPainter = std::function<void(Canvas&, const Ramp& accent, bool enemy)>;

// A sword standing point up: blade, guard in the side's colour, grip and pommel.
void sword(Canvas& c, const Ramp& blade, int bladeLength, int bladeWidth, const Ramp& accent) {
  const int w = c.width(), h = c.height();
  // Centres the blade: on a canvas 9 wide with a blade 2 wide, x is 4 - 1 = 3, so the blade fills
  // columns 3 and 4 and its tip pixel sits in column 4 of row 0.
  const int x = w / 2 - bladeWidth / 2;
  c.shade(c.mask().rect(x, 1, bladeWidth, bladeLength).rect(x + bladeWidth / 2, 0, 1, 1), blade);
  c.shade(c.mask().rect(x - 2, bladeLength + 1, bladeWidth + 4, 1), accent);
  // The grip takes the height that is left: 14 - 8 - 4 = 2 rows for the bronze sword, between the
  // guard on row 9 and the pommel on row 12. The canvas must be taller than bladeLength + 4, or no
  // grip remains.
  c.shade(c.mask().rect(w / 2 - 1, bladeLength + 2, 2, h - bladeLength - 4), pal::wood);
  c.shade(c.mask().rect(w / 2 - 1, h - 2, 2, 1), kBronze);
  c.outline();
}

void club(Canvas& c, const Ramp& accent) {
  c.shade(c.mask().polygon({{4, 0}, {7, 1}, {7, 5}, {5, 9}, {3, 9}, {3, 4}}), pal::wood);
  c.fill(c.mask().rect(4, 7, 2, 1), accent.mid);
  c.set(5, 2, pal::umber);
  c.set(4, 4, pal::umber);
  c.outline();
}

void sling(Canvas& c, const Ramp& accent) {
  Mask cord = c.mask();
  cord.line(1, 0, 3, 5).line(6, 0, 4, 5);
  c.fill(cord, pal::tan);
  // The pouch goes over the lower ends of both cords, and the stone over the pouch.
  c.shade(c.mask().ellipse(2, 4, 4, 3), accent);
  c.shade(c.mask().ellipse(3, 5, 2, 2), pal::stone);
  c.outline();
}

void bow(Canvas& c, const Ramp& wood, const Ramp& accent, bool fire) {
  const int h = c.height();
  c.rect(1, 1, 1, h - 2, pal::silver);  // the string
  // A crescent: the smaller ellipse is cut out of the larger, then columns 0 and 1 are cleared so
  // that the wood stays off the string in column 1.
  Mask arc = c.mask().ellipse(-4, 0, 11, h).ellipse(-4, 2, 9, h - 4, false).rect(0, 0, 2, h, false);
  c.shade(arc, wood);
  c.shade(c.mask().rect(4, h / 2 - 1, 2, 2), accent);
  if (fire) {
    c.shade(c.mask().rect(0, h / 2 - 1, 3, 1), pal::wood);
    c.shade(c.mask().polygon({{0, h / 2 - 4}, {2, h / 2 - 2}, {0, h / 2}}), pal::fire);
  }
  c.outline();
}

void crossbow(Canvas& c, const Ramp& accent) {
  c.shade(c.mask().rect(5, 2, 2, 7), pal::wood);
  Mask limbs = c.mask();
  // The limbs mirror each other about the middle of a canvas 12 wide (0 and 11, 5 and 6); the
  // second pair of lines, one row lower, thickens them.
  limbs.line(0, 4, 5, 2).line(11, 4, 6, 2).line(0, 5, 5, 3).line(11, 5, 6, 3);
  c.shade(limbs, kIron);
  c.fill(c.mask().line(1, 5, 10, 5), pal::silver);
  c.shade(c.mask().rect(5, 0, 2, 2), accent);
  c.outline();
}

void horse(Canvas& c, const Ramp& coat, const Ramp& accent, bool armoured) {
  const int w = c.width(), h = c.height();
  // The far legs first, in the shadow tone, then the body with the near legs over them.
  c.shade(c.mask().rect(8, 7, 1, h - 8).rect(w - 7, 7, 1, h - 8), {coat.dark, coat.dark, coat.mid});
  // Trunk, neck, head, near legs and tail share one mask, so they are shaded as one shape. The
  // legs end on row h - 2.
  Mask b = c.mask().ellipse(3, 3, w - 8, 6);
  b.polygon({{w - 6, 4}, {w - 3, 0}, {w - 1, 1}, {w - 1, 3}, {w - 4, 6}});
  b.rect(5, 7, 2, h - 8).rect(w - 9, 7, 2, h - 8).line(3, 4, 1, 8);
  c.shade(b, coat);
  c.shade(c.mask().rect(7, 3, 6, 4), accent);  // the saddle cloth in the side's colour
  if (armoured) {
    c.shade(c.mask().rect(w - 5, 0, 3, 3).rect(4, 7, 11, 2), kIron);
  }
  // The eye is set after the armour, whose head plate covers this pixel.
  c.set(w - 3, 1, pal::ink);
  c.outline();
}

void catapult(Canvas& c, const Ramp& accent) {
  const int w = c.width(), h = c.height();
  c.shade(c.mask().rect(1, h - 6, w - 2, 3), pal::wood);
  c.shade(c.mask().ellipse(2, h - 5, 5, 5).ellipse(w - 7, h - 5, 5, 5), kIron);
  Mask arm = c.mask();
  // The same line one column to the right makes the arm thicker; the stone then covers its upper
  // end.
  arm.line(6, h - 6, w - 5, 2).line(7, h - 6, w - 4, 2);
  c.shade(arm, pal::wood);
  c.shade(c.mask().ellipse(w - 6, 0, 5, 4), pal::stone);
  c.shade(c.mask().rect(w / 2 - 2, h - 9, 4, 3), accent);
  c.outline();
}

struct Weapon {
  const char* name;
  int width, height;
  WeaponPainter paint;
};

// Built once, on the first call. Sizes belong with their painters, since several use fixed
// coordinates. The lambdas drop the enemy flag except for the two horses, which choose their coat
// by it.
const std::vector<Weapon>& weapons() {
  static const std::vector<Weapon> list = {
      {"club", 10, 11, [](Canvas& c, const Ramp& a, bool) { club(c, a); }},
      {"bronzesword", 9, 14, [](Canvas& c, const Ramp& a, bool) { sword(c, kBronze, 8, 2, a); }},
      {"sling", 8, 9, [](Canvas& c, const Ramp& a, bool) { sling(c, a); }},
      {"shortbow", 8, 12, [](Canvas& c, const Ramp& a, bool) { bow(c, pal::wood, a, false); }},
      {"ironsword", 9, 15, [](Canvas& c, const Ramp& a, bool) { sword(c, kIron, 9, 2, a); }},
      {"longbow", 8, 17, [](Canvas& c, const Ramp& a, bool) { bow(c, pal::straw, a, false); }},
      {"crossbow", 12, 11, [](Canvas& c, const Ramp& a, bool) { crossbow(c, a); }},
      {"firebow", 9, 15, [](Canvas& c, const Ramp& a, bool) { bow(c, pal::wood, a, true); }},
      {"horse", 20, 14, [](Canvas& c, const Ramp& a, bool e) { horse(c, e ? kHorseEnemy : kHorseOwn, a, false); }},
      {"armouredhorse", 20, 15,
       [](Canvas& c, const Ramp& a, bool e) { horse(c, e ? kHorseEnemy : kHorseOwn, a, true); }},
      {"greatsword", 11, 18, [](Canvas& c, const Ramp& a, bool) { sword(c, kSteel, 11, 3, a); }},
      {"catapult", 20, 16, [](Canvas& c, const Ramp& a, bool) { catapult(c, a); }},
  };
  return list;
}

}  // namespace

void addTroopArt(ArtBook& book) {
  for (const Weapon& w : weapons()) {
    const WeaponPainter paint = w.paint;
    book.add(std::string("mapitem/wpn_") + w.name + ".png", w.width, w.height,
             [paint](Canvas& c) { paint(c, pal::water, false); });
    book.add(std::string("mapitem01/wpn_") + w.name + ".png", w.width, w.height,
             [paint](Canvas& c) { paint(c, pal::cloth, true); });
  }
}

}  // namespace art
