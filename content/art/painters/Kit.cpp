/*
 * Builds plates, boxes, symbols and words from masks and canvas calls; a plate is two nested
 * rounded shapes, and a word gets a canvas of its own so that its outline follows only the
 * letters.
 */
#include "content/art/painters/Kit.h"

#include "content/art/PixelFont.h"

namespace art::kit {

Mask roundRect(int canvasW, int canvasH, int x, int y, int w, int h, int radius) {
  Mask m(canvasW, canvasH);
  m.rect(x, y, w, h);
  for (int i = 0; i < radius; ++i) {
    // With radius 3 the rows lose 3, 2 and 1 pixels, a diagonal corner.
    const int cut = radius - i;  // pixels cut on row i from each corner
    m.rect(x, y + i, cut, 1, false).rect(x + w - cut, y + i, cut, 1, false);
    m.rect(x, y + h - 1 - i, cut, 1, false).rect(x + w - cut, y + h - 1 - i, cut, 1, false);
  }
  return m;
}

void plateAt(Canvas& c, int x, int y, int w, int h, const Ramp& ramp, int radius, int bevel) {
  Mask rim = roundRect(c.width(), c.height(), x, y, w, h, radius);
  c.fill(rim, pal::ink);
  // One pixel inside the rim and one less in radius, so the ink shows as an even border.
  Mask body = roundRect(c.width(), c.height(), x + 1, y + 1, w - 2, h - 2, radius > 0 ? radius - 1 : 0);
  c.shade(body, ramp, bevel);
}

void plate(Canvas& c, const Ramp& ramp, int radius, int bevel) {
  plateAt(c, 0, 0, c.width(), c.height(), ramp, radius, bevel);
}

void inset(Canvas& c, int x, int y, int w, int h, Rgba body, Rgba shadow, Rgba light) {
  c.frame(x, y, w, h, pal::ink);
  c.rect(x + 1, y + 1, w - 2, h - 2, body);
  c.rect(x + 1, y + 1, w - 2, 1, shadow);
  c.rect(x + 1, y + 1, 1, h - 2, shadow);
  c.rect(x + 1, y + h - 2, w - 2, 1, light);
  // Starting at y + 2 leaves the top right corner to the shadow, while the light row drawn before
  // takes the bottom left.
  c.rect(x + w - 2, y + 2, 1, h - 3, light);
}

void centre(Canvas& c, const Motif& m, int k, int dx, int dy) {
  const int size = m.grid() * k;
  m.render(c, (c.width() - size) / 2 + dx, (c.height() - size) / 2 + dy, k);
}

void word(Canvas& c, const std::string& text, int cx, int y, const Ramp& ramp, int scale) {
  const int w = PixelFont::measure(text, scale);
  Canvas letters(w + 2, PixelFont::kGlyphHeight * scale + 2);
  Mask m = letters.mask();
  PixelFont::draw(m, text, 1, 1, scale);
  // One-pixel strokes take the body tone: lit and shaded edges would leave specks.
  if (scale == 1)
    letters.fill(m, ramp.mid);
  else
    letters.shade(m, ramp);
  letters.outline();
  // The step back of 1 undoes the margin kept for the outline, so the letters themselves begin at
  // row y; y is their top, not their middle.
  c.blit(letters, cx - w / 2 - 1, y - 1);
}

}  // namespace art::kit
