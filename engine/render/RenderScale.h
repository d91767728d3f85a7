// The content scale factor (pixels of art per design point) as the renderer's textures, frames
// and labels see it: the director's, or 1 while no director exists. Reading it never creates
// the director.
#pragma once

namespace engine::renderscale {

float contentScaleFactor();

}  // namespace engine::renderscale
