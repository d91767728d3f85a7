// Small helpers the management panel's nodes share for their pictures: sprites with pixel-exact
// (nearest-neighbour) sampling, and the size to lay a picture out with when its art is missing
// (an empty sprite has no size, so rows built without the art keep their shape).
#pragma once

#include "engine/RefPtr.h"
#include "engine/Size.h"
#include "engine/render/Sprite.h"

#include <string>

namespace screens::row_art {

// The picture as a sprite (an empty one when it is missing), sampled without smoothing.
engine::RefPtr<engine::Sprite> sprite(const std::string& name);
// Shows another picture on the sprite, sampled without smoothing; false (and unchanged) when the
// picture is missing.
bool setPicture(engine::Sprite* sprite, const std::string& name);
// The sprite's content size, or `fallback` when it has none.
engine::Size sizeOr(const engine::Sprite* sprite, const engine::Size& fallback);

}  // namespace screens::row_art
