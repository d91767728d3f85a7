#include "engine/text/Label.h"

#include "engine/support/GLTestWindow.h"
#include "engine/support/RenderFixtures.h"
#include "engine/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using enginetest::near;
using enginetest::Rgba;

class LabelRender : public enginetest::GLTest {
protected:
  void SetUp() override {
    enginetest::resetEngine();
    GLTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(dir_.path().string());
    dir_.write("tiny.fnt", enginetest::kTinyFont);
    enginetest::writePng(dir_.file("tiny.png"), enginetest::tinyFontPage());
  }
  void TearDown() override {
    GLTest::TearDown();
    enginetest::resetEngine();
  }
  engine::Image draw(engine::Node* node) {
    beginFrame();
    node->visit(*renderer_, engine::AffineTransform::identity());
    return endFrame();
  }
  enginetest::TempDir dir_;
};

TEST_F(LabelRender, BitmapFontLabelDrawsEachGlyphWhereTheFontPlacesIt) {
  auto label = engine::Label::createWithBMFont("tiny.fnt", "AB");
  ASSERT_TRUE(label);
  label->setAnchorPoint(engine::Vec2(0, 0));
  label->setPosition(10, 10);
  EXPECT_EQ(label->getContentSize().height, 8);
  const engine::Image frame = draw(label.get());
  // One line 8 high from y = 10 to 18. 'A': 4 × 6 at x 10…14, one below the top: y 11…17.
  // 'B': 3 × 6 one right of the pen at 15, two below the top: x 16…19, y 10…16.
  const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
  for (const auto& [x, y] : {std::pair{10, 11}, std::pair{13, 16}, std::pair{16, 10}, std::pair{18, 15}})
    EXPECT_TRUE(near(at(frame, x, y), white)) << x << "," << y;
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{13, 17}, std::pair{14, 13}, std::pair{15, 13},
                             std::pair{16, 16}, std::pair{19, 12}, std::pair{30, 30}})
    EXPECT_TRUE(near(at(frame, x, y), black)) << x << "," << y;
  EXPECT_EQ(renderer_->getLastFrameDrawnBatches(), 1u);  // the glyphs of one page are one batch

  // The text colour tints the glyphs; half opacity lets half of the background through.
  label->setTextColor(engine::Color4B(255, 128, 0, 255));
  EXPECT_TRUE(near(at(draw(label.get()), 12, 13), {255, 128, 0, 255}));
  label->setOpacity(128);
  EXPECT_TRUE(near(at(draw(label.get()), 12, 13), {128, 64, 0, 255}, 3));
}

TEST_F(LabelRender, SystemFontLabelShowsItsRasterisedTextUprightWithItsShadowBeneath) {
  auto label = engine::Label::createWithSystemFont("Hg", "Droid Sans", 18);
  ASSERT_TRUE(label) << "DejaVu Sans is not installed (fonts-dejavu-core)";
  label->setAnchorPoint(engine::Vec2(0, 0));
  label->setPosition(8, 8);
  const engine::TextBitmap& bitmap = label->getTextBitmap();
  ASSERT_GT(bitmap.width, 0);
  ASSERT_LT(bitmap.width + 16, width_);
  ASSERT_LT(bitmap.height + 16, height_);
  // Coverage of the text bitmap under the frame pixel (x, y from the bottom) for a copy drawn at (ox, oy).
  const auto coverage = [&bitmap](int x, int y, int ox, int oy) -> int {
    const int bx = x - ox, by = bitmap.height - 1 - (y - oy);
    if (bx < 0 || by < 0 || bx >= bitmap.width || by >= bitmap.height) return 0;
    return bitmap.at(bx, by);
  };

  label->setTextColor(engine::Color4B(255, 0, 0, 255));
  const engine::Image plain = draw(label.get());
  int mismatches = 0, inked = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const int c = coverage(x, y, 8, 8);
      inked += c > 128;
      mismatches += !near(at(plain, x, y), {c, 0, 0, 255}, 2);
    }
  EXPECT_GT(inked, 20);
  EXPECT_EQ(mismatches, 0);

  // A blue shadow 3 right and 3 down, drawn first; the text over it.
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  label->enableShadow(engine::Color4B(0, 0, 255, 255), engine::Size(3, -3));
  const engine::Image shadowed = draw(label.get());
  mismatches = 0;
  int shadowOnly = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const int c = coverage(x, y, 8, 8), s = coverage(x, y, 11, 5);
      shadowOnly += c == 0 && s > 128;
      mismatches += !near(at(shadowed, x, y), {c, c, c + s * (255 - c) / 255, 255}, 3);
    }
  EXPECT_GT(shadowOnly, 5);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
