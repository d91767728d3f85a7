// The content scale factor (pixels per design point of the image set in use) as the renderer's
// textures and frames see it. The director sets it whenever its own factor changes; it is 1
// until then, so textures made before any director exists measure points as pixels.
#pragma once

namespace engine::renderscale {

float contentScaleFactor();
void setContentScaleFactor(float factor);  // asserts factor > 0

}  // namespace engine::renderscale
