// A 1×1 opaque white texture for drawing plain colours through the textured program. One per GL
// context, made on first use; null without a context.
#pragma once

namespace engine {

class Texture2D;

Texture2D* whiteTexture();

}  // namespace engine
