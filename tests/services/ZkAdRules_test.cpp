// The cross-promotion panel's geometry and touch rules.
#include "services/ZkAdRules.h"

#include <gtest/gtest.h>

namespace {

using namespace services::zkad;
using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(ZkAdRules, TheFrameIsEightPointsLargerAndTheCloseButtonSitsOnTheTopRightCorner) {
  struct Case {
    Size picture;
    Vec2 centre;
    float f;
    Rect pictureRect;
    Size frame;
    Vec2 close;
  };
  for (const Case& c :
       {Case{Size(200, 100), Vec2(160, 240), 1, Rect(60, 190, 200, 100), Size(208, 108), Vec2(260, 290)},
        Case{Size(200, 100), Vec2(0, 0), 2, Rect(-100, -50, 200, 100), Size(216, 116), Vec2(100, 50)},
        Case{Size(0, 0), Vec2(5, 5), 1, Rect(5, 5, 0, 0), Size(8, 8), Vec2(5, 5)}}) {
    const Rect r = pictureRect(c.picture, c.centre);
    EXPECT_EQ(r.origin, c.pictureRect.origin);
    EXPECT_EQ(r.size, c.pictureRect.size);
    EXPECT_EQ(frameSize(c.picture, c.f), c.frame);
    EXPECT_EQ(closeButtonCentre(r), c.close);
  }
}

TEST(ZkAdRules, TouchesHitTheCloseButtonWithinItsMarginBeforeThePicture) {
  // A 200 × 100 picture at (60, 190); a 20 × 20 close button centred on its top-right corner.
  const Rect picture(60, 190, 200, 100);
  const Rect close(250, 280, 20, 20);
  struct Case {
    const char* name;
    Vec2 point;
    float f;
    Touch touch;
  };
  for (const Case& c : {
           Case{"on the button", Vec2(260, 290), 1, Touch::Close},
           Case{"in the margin, outside the picture", Vec2(279.5f, 309.5f), 1, Touch::Close},
           Case{"on the margin's edge", Vec2(280, 310), 1, Touch::Close},
           Case{"just beyond the margin", Vec2(280.5f, 290), 1, Touch::None},
           Case{"beyond one margin, within two (a pad)", Vec2(289, 290), 2, Touch::Close},
           Case{"in the margin over the picture", Vec2(245, 275), 1, Touch::Close},
           Case{"on the picture", Vec2(100, 220), 1, Touch::Picture},
           Case{"on the picture's corner", Vec2(60, 190), 1, Touch::Picture},
           Case{"on the backdrop", Vec2(30, 30), 1, Touch::None},
       }) {
    EXPECT_EQ(touchAt(c.point, close, picture, c.f), c.touch) << c.name;
  }
}

}  // namespace
