/*
 * Checks the tutorial's message bubble: bracketed number codes in a text turn into gaps of three
 * spaces with pictures laid over them, and the bubble grows with its label. The static helpers
 * that cut the codes and look up the pictures are checked alone first. After that setMessage is
 * run on a whole node, and its label, icons, bubble and guide are read back. Expected sizes and
 * places are mostly taken relative to the measured label, so they don't depend on the font's exact
 * widths.
 */
#include "app/TutorialMessageNode.h"

#include "app/support/LayerFixture.h"
#include "engine/render/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using app::TutorialMessageNode;

class TutorialMessageNodeTest : public apptest::LayerFixture {};

TEST_F(TutorialMessageNodeTest, IconCodesBecomeThreeSpaces) {
  struct Case {
    const char* text;
    const char* shown;
    std::vector<int> codes;
    std::vector<std::size_t> offsets;
  };
  // Offsets count characters of the shown text, not of the source: in "[13][15]" the second code
  // starts at 4 in the source but at 3 once the first has shrunk to three spaces. A line break
  // counts as one character, so "a\n[2]b" gives 2. Brackets with no number inside, or never
  // closed, stay as plain text.
  const Case cases[] = {
      {"Tap [1] now", "Tap     now", {1}, {4}}, {"[13][15]", "      ", {13, 15}, {0, 3}},
      {"no codes", "no codes", {}, {}},         {"[x] and [] and [7", "[x] and [] and [7", {}, {}},
      {"a\n[2]b", "a\n   b", {2}, {2}},
  };
  for (const Case& c : cases) {
    std::vector<TutorialMessageNode::IconCode> found;
    EXPECT_EQ(TutorialMessageNode::cutIconCodes(c.text, &found), c.shown) << c.text;
    // This has to stop the test on a mismatch, because the loop below uses the index of found to
    // read the expected codes and offsets too.
    ASSERT_EQ(found.size(), c.codes.size()) << c.text;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].code, c.codes[i]) << c.text;
      EXPECT_EQ(found[i].offset, c.offsets[i]) << c.text;
    }
  }
}

TEST_F(TutorialMessageNodeTest, IconsComeFromTheTableWithTheirScalesAndShifts) {
  ASSERT_NE(TutorialMessageNode::iconFor(13), nullptr);
  EXPECT_STREQ(TutorialMessageNode::iconFor(13)->picture, "ico/resource/ico_gold.png");
  EXPECT_FLOAT_EQ(TutorialMessageNode::iconFor(13)->scale, 0.6f);
  EXPECT_FLOAT_EQ(TutorialMessageNode::iconFor(13)->dx, -2);
  EXPECT_STREQ(TutorialMessageNode::iconFor(15)->picture, "ico/pop/pop_soldier.png");
  EXPECT_FLOAT_EQ(TutorialMessageNode::iconFor(15)->scale, 0.4f);
  EXPECT_FLOAT_EQ(TutorialMessageNode::iconFor(15)->dy, -3);
  EXPECT_STREQ(TutorialMessageNode::iconFor(1)->picture, "ico/resource/ico_food.png");
  // Numbers on either side of the table give null, which setMessage has to cope with, as the code
  // 99 below shows.
  EXPECT_EQ(TutorialMessageNode::iconFor(0), nullptr);
  EXPECT_EQ(TutorialMessageNode::iconFor(19), nullptr);
}

TEST_F(TutorialMessageNodeTest, AMessageLaysItsIconsOverTheSpacesAndSizesTheBubble) {
  auto node = TutorialMessageNode::create();
  scene_->addChild(node);
  node->setMessage("Gold [13] here\nand [15] soldiers [99]", 0);
  // A code without a picture is still cut to three spaces: the text ends in four, one typed before
  // [99] and three in its place.
  EXPECT_EQ(node->getShownText(), "Gold     here\nand     soldiers    ");
  ASSERT_EQ(node->getIcons().size(), 2u);  // 99 has no icon
  EXPECT_FLOAT_EQ(node->getIcons()[0]->getScale(), 0.6f);
  EXPECT_FLOAT_EQ(node->getIcons()[1]->getScale(), 0.4f);
  // The first icon is on the first line, the second lower down and further left.
  EXPECT_GT(node->getIcons()[0]->getPositionY(), node->getIcons()[1]->getPositionY());
  EXPECT_GT(node->getIcons()[0]->getPositionX(), node->getIcons()[1]->getPositionX());
  EXPECT_GT(node->getIcons()[0]->getPositionX(), node->getLabel()->getPositionX());
  const engine::Size text = node->getLabel()->getContentSize();
  // Never smaller than the bubble's own picture (none while the art is missing).
  auto* nine = dynamic_cast<engine::Scale9Sprite*>(node->getBubble());
  const engine::Size picture = nine ? nine->getOriginalSize() : engine::Size();
  // The padding is 36 points across and 40 down, so a label of 200 by 30 asks for a bubble of 236
  // by 70, and a larger picture wins on either side separately.
  EXPECT_FLOAT_EQ(node->getBubble()->getContentSize().width, std::max(text.width + 36, picture.width));
  EXPECT_FLOAT_EQ(node->getBubble()->getContentSize().height, std::max(text.height + 40, picture.height));
  EXPECT_EQ(node->getBubblePicture(), "ui/ui_talkbubble00.png");
}

TEST_F(TutorialMessageNodeTest, LongLinesBreakAtSpacesBeforeTheLimitKeepingIconsWhole) {
  auto node = TutorialMessageNode::create();
  scene_->addChild(node);
  const std::string text = "one two three four five [1] six seven eight nine ten eleven twelve";
  node->setMessage(text, 0);
  // Measured with no limit set and checked to be a single line, so that a third of it is sure to
  // force breaks whatever the font.
  const float natural = node->getLabel()->getContentSize().width;
  ASSERT_EQ(node->getLabel()->getLineCount(), 1);
  node->setMaxTextWidth(natural / 3);
  node->setMessage(text, 0);
  const std::string& shown = node->getShownText();
  // Equal lengths mean that a break takes the place of a space and adds no character, so the icon
  // offsets found while cutting the codes still hold after wrapping.
  EXPECT_EQ(shown.size(), TutorialMessageNode::cutIconCodes(text, nullptr).size());
  EXPECT_GE(node->getLabel()->getLineCount(), 3);
  EXPECT_LE(node->getLabel()->getContentSize().width, natural / 3 + 1);
  EXPECT_NE(shown.find("   "), std::string::npos);  // the icon's spaces stayed on one line
  ASSERT_EQ(node->getIcons().size(), 1u);
  // The icon sits on the line its spaces ended up on, below the first.
  EXPECT_LT(node->getIcons()[0]->getPositionY(),
            node->getLabel()->getPositionY() -
                node->getLabel()->getContentSize().height / static_cast<float>(node->getLabel()->getLineCount()));
}

TEST_F(TutorialMessageNodeTest, TheGuideSlidesInAndTheStyleChangesTheBubble) {
  auto node = TutorialMessageNode::create();
  // Given a parent, setMessage adds the node to it, so this test makes no addChild call of its
  // own.
  node->setMessage("Hello", 2, scene_.get());
  EXPECT_EQ(node->getParent(), scene_.get());
  EXPECT_EQ(node->getBubblePicture(), "ui/ui_talkbubble02.png");
  EXPECT_EQ(node->getStyle(), 2);
  EXPECT_FLOAT_EQ(node->getGuide()->getPositionX(), -100);
  EXPECT_EQ(node->getGuide()->getAnchorPoint(), engine::Vec2(0.8f, 0.9f));
  EXPECT_FLOAT_EQ(node->getGuide()->getScale(), 2);
  seconds(0.1f);
  EXPECT_GT(node->getGuide()->getPositionX(), -100);
  EXPECT_LT(node->getGuide()->getPositionX(), 0);
  // Together with the 0.1 s above this makes 0.25 s, by which time the slide from -100 to 0 has
  // ended.
  seconds(0.15f);
  EXPECT_FLOAT_EQ(node->getGuide()->getPositionX(), 0);
  // A second message puts the guide back at -100 and starts the slide again; stopping before any
  // frame runs must leave it there, even after 0.3 s, which is longer than the whole slide.
  node->setMessage("Again", 2);
  node->stop();
  seconds(0.3f);
  EXPECT_FLOAT_EQ(node->getGuide()->getPositionX(), -100);  // stopped where it started
}

}  // namespace
