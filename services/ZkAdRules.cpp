/*
 * Lays out a picture panel by plain geometry: the picture's rectangle gives the frame's size and
 * the close button's centre, and a touch is sorted against the button's and the picture's
 * rectangles.
 */
#include "services/ZkAdRules.h"

namespace services::zkad {

engine::Rect pictureRect(const engine::Size& picture, const engine::Vec2& centre) {
  return engine::Rect(centre.x - picture.width / 2, centre.y - picture.height / 2, picture.width, picture.height);
}

engine::Size frameSize(const engine::Size& picture, float f) {
  return engine::Size(picture.width + kFrameExtra * f, picture.height + kFrameExtra * f);
}

engine::Vec2 closeButtonCentre(const engine::Rect& picture) {
  return engine::Vec2(picture.getMaxX(), picture.getMaxY());
}

Touch touchAt(const engine::Vec2& point, const engine::Rect& closeButton, const engine::Rect& picture, float f) {
  const float m = kCloseMargin * f;
  // The margin is added on both sides, so the width gains it twice: at f = 2 a button 40 wide is
  // tested as 80 wide.
  const engine::Rect widened(closeButton.origin.x - m, closeButton.origin.y - m, closeButton.size.width + 2 * m,
                             closeButton.size.height + 2 * m);
  if (widened.containsPoint(point)) return Touch::Close;
  if (picture.containsPoint(point)) return Touch::Picture;
  return Touch::None;
}

}  // namespace services::zkad
