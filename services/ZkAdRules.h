// The cross-promotion panel's rules as pure functions: where the frame and the close button go around the picture, and
// what a touch at a point does. ZkAdLayer applies them; table tests check them without a scene.
//
// Stateless; sizes and points are in design points, the dimension factor passed in.
#pragma once

#include "engine/Rect.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

namespace services::zkad {

inline constexpr int kPictures = 7;
inline constexpr float kFrameExtra = 8.0f;    // the frame is this much larger than the picture, × f
inline constexpr float kCloseMargin = 10.0f;  // around the close button, × f
inline constexpr float kScaleSeconds = 0.8f;  // in and out, elastic
inline constexpr int kBackdropOpacity = 200;

// The picture's rectangle when it is centred on `centre`.
engine::Rect pictureRect(const engine::Size& picture, const engine::Vec2& centre);
// The frame around it: kFrameExtra × f larger in width and in height, same centre.
engine::Size frameSize(const engine::Size& picture, float f);
// The close button's centre: the picture's top-right corner.
engine::Vec2 closeButtonCentre(const engine::Rect& picture);

enum class Touch { None, Close, Picture };
// What a touch ending at `point` does: the close button (its rectangle widened by kCloseMargin
// × f on every side) wins over the picture it overlaps; elsewhere nothing.
Touch touchAt(const engine::Vec2& point, const engine::Rect& closeButton, const engine::Rect& picture, float f);

}  // namespace services::zkad
