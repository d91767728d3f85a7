/*
 * Builds twenty flags by arithmetic on their number and registers a painter for each; the field,
 * shape and emblem of a flag follow from n alone.
 */
#include "content/art/painters/FlagArt.h"

#include "content/art/Motif.h"

#include <cstdio>

namespace art {

namespace {

constexpr Ramp kFields[] = {pal::cloth, pal::water, pal::leaf, pal::coin, pal::royal};
constexpr Rgba kEmblemColours[] = {pal::white, pal::gold, pal::white, pal::wine, pal::gold};

enum class Shape { Square, Swallowtail, Pennant, Notched };
enum class Emblem { Star, Crown, Circle, Chevron };

// Flag n (1..20): field colour n mod 5, cloth shape and emblem from (n - 1) / 5 and n, so no two
// flags share all three.
Motif flag(int n) {
  const int i = n - 1;
  const Ramp field = kFields[i % 5];
  // Four shapes of five fields make 20 flags; a larger n would give a value with no case below,
  // and so no cloth.
  const Shape shape = static_cast<Shape>(i / 5);
  // Adding i / 5 shifts the emblems from one shape to the next. Flag 7 has i = 6: field 1, shape 1
  // (Swallowtail) and emblem 7 % 4 = 3 (Chevron).
  const Emblem emblem = static_cast<Emblem>((i + i / 5) % 4);
  Motif m(12);
  m.layer(pal::wood).rect(0, 0, 2, 12);
  Mask& cloth = m.layer(field);
  switch (shape) {
    case Shape::Square:
      cloth.rect(2, 1, 10, 7);
      break;
    case Shape::Swallowtail:
      cloth.polygon({{2, 1}, {11, 1}, {8, 4}, {11, 8}, {2, 8}});
      break;
    case Shape::Pennant:
      cloth.polygon({{2, 1}, {11, 4}, {2, 8}});
      break;
    case Shape::Notched:
      // Passing false clears pixels, cutting a stepped notch into the free edge on rows 3 to 6.
      cloth.rect(2, 1, 10, 8).rect(10, 4, 2, 2, false).rect(11, 3, 1, 4, false);
      break;
  }
  Mask& mark = m.detail(kEmblemColours[i % 5]);
  switch (emblem) {
    case Emblem::Star:
      mark.rect(5, 2, 1, 1).rect(3, 3, 5, 1).rect(4, 4, 3, 1).rect(4, 5, 1, 1).rect(6, 5, 1, 1);
      break;
    case Emblem::Crown:
      mark.rect(3, 3, 1, 1).rect(5, 3, 1, 1).rect(7, 3, 1, 1).rect(3, 4, 5, 2);
      break;
    case Emblem::Circle:
      mark.ellipse(4, 3, 3, 3);
      break;
    case Emblem::Chevron:
      mark.line(3, 2, 5, 4).line(5, 4, 3, 6);
      break;
  }
  return m;
}

}  // namespace

void addFlagArt(ArtBook& book) {
  for (int n = 1; n <= 20; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, "ico/clanflag/clanflag%02d.png", n);
    // The grid of 12 doubled is 24, plus one pixel on each side for the outline.
    book.add(name, 26, 26, [n](Canvas& c) { flag(n).render(c, 1, 1, 2); });
  }
}

}  // namespace art
