/*
 * Checks how a screen's pixel size and dpi lead to a layout type, and from there to the design
 * size, the image set with its folder, and the content scale. The device table runs that whole
 * chain for each example, while the single tests probe thresholds, the orientation of the frame
 * and the mapping of device directions. The functions are called with plain values, so no window
 * or engine is set up.
 */
#include "app/ScreenClass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The first three numbers are the input, with inches as the screen's diagonal; the rest is what
// the chain must give for it.
struct Device {
  const char* name;
  float width, height, inches;
  app::ZkLayoutType layout;
  app::SizeF design;
  float dimensionFactor;
  int resourceType;
  const char* directory;
  float contentScale;
};

// dpi that makes the given diagonal in inches for the pixel size.
float dpiFor(const Device& d) {
  // For 2048 x 1536 the diagonal is 2560 pixels, so 10 inches give 256 dpi.
  return std::sqrt(d.width * d.width + d.height * d.height) / d.inches;
}

class ScreenClassDevices : public ::testing::TestWithParam<Device> {};

TEST_P(ScreenClassDevices, ChoosesLayoutImageSetAndScale) {
  const Device& d = GetParam();
  // The layout comes first because every later step takes it, directly or through the image set
  // chosen from it.
  const app::ZkLayoutType layout = app::chooseLayoutType(d.width, d.height, dpiFor(d));
  EXPECT_EQ(layout, d.layout);
  EXPECT_EQ(app::designSizeFor(layout), d.design);
  EXPECT_EQ(app::dimensionFactorFor(layout), d.dimensionFactor);
  // The shorter side is passed, so a portrait 640 x 960 screen is judged by 640 just as a
  // landscape one would be.
  const int resourceType = app::chooseResourceType(layout, std::min(d.width, d.height));
  EXPECT_EQ(resourceType, d.resourceType);
  EXPECT_EQ(app::resourcePathFor(resourceType), d.directory);
  // The scale is the image set's reference height over the design height: a scale of 2 on the 320
  // high phone design means 640, and on the 768 high pad design 1536.
  EXPECT_FLOAT_EQ(app::referenceHeightFor(resourceType, layout) / app::designSizeFor(layout).height, d.contentScale);
}

// The two 4:3 pads share layout 4 but differ in image set: a shorter side of 1536 takes x4, while
// 768 takes x2 and so a scale of 1. The 1280 x 800 tablet has a ratio of 1.6, nearer to 3:2 than
// to 16:9, hence layout 0.
INSTANTIATE_TEST_SUITE_P(
    ExampleDevices, ScreenClassDevices,
    ::testing::Values(Device{"phone_5in_1920x1080", 1920, 1080, 5, 1, {568, 320}, 1, 2, "x2", 2},
                      Device{"tablet_10in_2048x1536", 2048, 1536, 10, 4, {1024, 768}, 2, 1, "x4", 2},
                      Device{"tablet_7in_1280x800", 1280, 800, 7, 0, {480, 320}, 1, 2, "x2", 2},
                      Device{"portrait_phone_4in_640x960", 640, 960, 4, 0, {480, 320}, 1, 2, "x2", 2},
                      Device{"small_phone_320x480", 320, 480, 3.5f, 0, {480, 320}, 1, 3, "x1", 1},
                      Device{"small_pad_1024x768", 1024, 768, 9.7f, 4, {1024, 768}, 2, 2, "x2", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// On the pad layout the limit is 768 x 1.2 = 921.6, which still gives type 2; 922 is the first
// whole pixel count above it.
TEST(ScreenClass, ImageSetThresholdsAreStrict) {
  EXPECT_EQ(app::chooseResourceType(0, 448.0f), 3);  // exactly 320 x 1.4 stays x1
  EXPECT_EQ(app::chooseResourceType(0, 449.0f), 2);
  EXPECT_EQ(app::chooseResourceType(4, 768.0f * 1.2f), 2);
  EXPECT_EQ(app::chooseResourceType(4, 922.0f), 1);
}

// 1280 is the pixel diagonal of 1024 x 768, so dividing it by 8 or 5.9 gives the dpi of a screen
// that many inches across.
TEST(ScreenClass, LargeScreensPreferTheNearestRatio) {
  // Above 6 inches a 4:3 screen is a pad; at 6 inches or less the same ratio is a 3:2 phone.
  EXPECT_EQ(app::chooseLayoutType(1024, 768, 1280.0f / 8.0f), 4);
  EXPECT_EQ(app::chooseLayoutType(1024, 768, 1280.0f / 5.9f), 0);
}

TEST(ScreenClass, LayoutTypeTests) {
  for (int t : {1, 2, 3}) EXPECT_TRUE(app::is16_9Size(t)) << t;
  for (int t : {0, 4}) EXPECT_FALSE(app::is16_9Size(t)) << t;
  EXPECT_TRUE(app::isPadSize(4));
  EXPECT_FALSE(app::isPadSize(1));
}

TEST(ScreenClass, ResourcePathOfEveryType) {
  EXPECT_EQ(app::resourcePathFor(1), "x4");
  EXPECT_EQ(app::resourcePathFor(2), "x2");
  EXPECT_EQ(app::resourcePathFor(3), "x1");
  EXPECT_EQ(app::resourcePathFor(0), "x4");  // the next finer set of x4 is x4 again
}

// Orientation 1 asks for the wider side first and 0 for the narrower; a size that already fits is
// returned unchanged.
TEST(ScreenClass, FrameSizeFollowsTheRequestedOrientation) {
  EXPECT_EQ(app::orientFrameSize({1080, 1920}, 1), (app::SizeF{1920, 1080}));
  EXPECT_EQ(app::orientFrameSize({1920, 1080}, 0), (app::SizeF{1080, 1920}));
  EXPECT_EQ(app::orientFrameSize({1080, 1920}, 0), (app::SizeF{1080, 1920}));
}

TEST(ScreenClass, DeviceOrientationDirectionMapping) {
  // The index is the host's answer; 0, 2 and 5 all map to 2.
  const int expected[] = {2, 0, 2, 1, 3, 2};  // for host answers 0..5
  for (int direction = 0; direction <= 5; ++direction) {
    EXPECT_EQ(app::mapDeviceOrientationDirection(direction, true), expected[direction]) << direction;
  }
  // With the flag false, answer 1 gives 2 rather than the 0 it gives in the table.
  EXPECT_EQ(app::mapDeviceOrientationDirection(1, false), 2);
}

}  // namespace
