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

}  // namespace
