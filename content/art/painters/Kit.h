// Drawing helpers shared by the painters: rounded plates and buttons with a bevel lit from the
// top left, inset boxes, symbols centred on a canvas, words in the pixel alphabet. They keep
// frames, buttons and icons of every screen built the same way.
//
// Stateless functions over a caller's canvas.
#pragma once

#include "content/art/Canvas.h"
#include "content/art/Motif.h"

#include <string>

namespace art::kit {

// A rectangle with its corners cut by `radius` pixels.
Mask roundRect(int canvasW, int canvasH, int x, int y, int w, int h, int radius);
// A raised plate filling the canvas: ink rim, light top-left bevel, dark bottom-right bevel.
void plate(Canvas& c, const Ramp& ramp, int radius = 2, int bevel = 1);
// The same plate in a part of the canvas.
void plateAt(Canvas& c, int x, int y, int w, int h, const Ramp& ramp, int radius = 2, int bevel = 1);
// A sunken box: ink rim, dark top-left inner edge, light bottom-right inner edge.
void inset(Canvas& c, int x, int y, int w, int h, Rgba body, Rgba shadow, Rgba light);
// A symbol scaled by k, centred on the canvas (offset by dx, dy).
void centre(Canvas& c, const Motif& m, int k, int dx = 0, int dy = 0);
// A word in the pixel alphabet, shaded in the ramp and outlined, centred at (cx, y).
void word(Canvas& c, const std::string& text, int cx, int y, const Ramp& ramp, int scale = 1);

}  // namespace art::kit
