// trimLabelWithLength: a text cut by whole characters to a label's width, the "..." measured
// with what it follows, the label's scale counted.
#include "zkextension/UtilMgr.h"

#include "engine/Director.h"
#include "engine/text/Label.h"
#include "zkextension/ZkNodeFactory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zkextension::UtilMgr;

class TrimLabel : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Director::resetInstance();
    label = zkextension::ZkNodeFactory::systemLabel("", "", 12);
  }
  void TearDown() override {
    label.reset();
    engine::Director::resetInstance();
  }
  // How wide the label shows a text.
  float widthOf(const std::string& text) {
    label->setString(text);
    return label->getContentSize().width * label->getScaleX();
  }
  engine::RefPtr<engine::Label> label;
};

TEST_F(TrimLabel, CutsToTheLongestBeginningThatFitsWithItsDots) {
  const std::string name = "Villagers of the lake";
  ASSERT_GT(widthOf("V..."), 0) << "no system font to measure with";
  struct Case {
    const char* label;
    float width;
    const char* shown;
  };
  const float whole = widthOf(name);
  const Case cases[] = {
      {"wide enough", whole, "Villagers of the lake"},
      {"wider", whole + 50, "Villagers of the lake"},
      {"a hair short", whole - 0.01f, nullptr},  // cut: checked below
      {"exactly a cut and its dots", widthOf("Villag..."), "Villag..."},
      {"just under that", widthOf("Villag...") - 0.01f, "Villa..."},
      {"too narrow for anything", 1, "V..."},
  };
  for (const Case& c : cases) {
    UtilMgr::trimLabelWithLength(label.get(), name, c.width);
    const std::string shown = label->getString();
    if (c.shown != nullptr) {
      EXPECT_EQ(shown, c.shown) << c.label;
    }
    if (shown != "V...") {
      EXPECT_LE(label->getContentSize().width, c.width) << c.label;  // the dots are inside the width
    }
    if (c.shown == nullptr) {
      EXPECT_NE(shown, name) << c.label;
      EXPECT_EQ(shown.substr(shown.size() - 3), "...") << c.label;
    }
  }
}

TEST_F(TrimLabel, TheLabelsScaleCountsAndCharactersStayWhole) {
  const std::string name = "Ärger über Öl";  // two-byte characters
  label->setScale(2);
  const float shownWhole = widthOf(name);
  UtilMgr::trimLabelWithLength(label.get(), name, shownWhole);
  EXPECT_EQ(label->getString(), name);
  UtilMgr::trimLabelWithLength(label.get(), name, widthOf("Ärger ü..."));
  EXPECT_EQ(label->getString(), "Ärger ü...");
  UtilMgr::trimLabelWithLength(label.get(), "", 10);
  EXPECT_EQ(label->getString(), "");
}

}  // namespace
