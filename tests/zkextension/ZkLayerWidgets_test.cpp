/*
 * Loads small widget trees from JSON and checks the widgets that come out: their scaled positions
 * and sizes, pictures, lookup by name and computed layout. A typical test writes a file through
 * the fixture, creates a Screen, builds the tree with widgetFromJsonFile and, where names or
 * layout matter, passes the root to extractComponent before asking the screen for its components.
 * Expected coordinates have their origin at the lower left, so margins from the top are subtracted
 * from the parent's height. The application context is process-wide state, which the fixture
 * resets after each test.
 */
#include "zkextension/ZkLayer.h"

#include "zkextension/AppContext.h"
#include "zkextension/support/WidgetFiles.h"
#include "zkextension/widget/WidgetButton.h"
#include "zkextension/widget/WidgetImage.h"
#include "zkextension/widget/WidgetLayout.h"
#include "zkextension/widget/WidgetReader.h"
#include "zkextension/widget/WidgetText.h"
#include "zkextension/widget/WidgetTextField.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace {

using zkextension::Widget;
using zkextension::WidgetLayout;
using zkextension::ZkLayer;

// Reports a chosen layout type, so that a test can steer the scale picked when widgetFromJsonFile
// is given a negative one.
class LayoutContext : public zkextension::AppContext {
public:
  explicit LayoutContext(int layout) : layout_(layout) {}
  int getLayoutType() override { return layout_; }

private:
  int layout_;
};

class Screen : public ZkLayer {
public:
  static engine::RefPtr<Screen> create() { return engine::createWithInit<Screen>(); }
};

// A panel with one image and one nested panel holding a text, in the newer dialect.
constexpr const char* kTree = R"({
  "version": "1.2.0.0",
  "widgetTree": {
    "classname": "Panel",
    "options": {"name": "root", "width": 400, "height": 200, "x": 0, "y": 0},
    "children": [
      {"classname": "ImageView",
       "options": {"name": "pic", "x": 100, "y": 60, "fileNameData": {"path": "img\\\\dot.png", "resourceType": 0},
                   "layoutParameter": {"marginLeft": 8, "marginTop": 4, "marginRight": 12, "marginDown": 16}},
       "children": []},
      {"classname": "Panel",
       "options": {"name": "inner", "width": 80, "height": 40, "x": 20, "y": 40, "layoutParameter": null},
       "children": [
         {"classname": "Label", "options": {"name": "caption", "x": 4, "y": 8, "text": "Hello", "fontSize": 12}}
       ]}
    ]
  }
})";

class ZkLayerWidgets : public testsupport::WidgetFiles {
protected:
  // A failed ASSERT leaves a test early and skips its own reset, which would leave the context
  // pointer aimed at a dead local. Clearing it here covers that path too.
  void TearDown() override {
    zkextension::setAppContext(nullptr);
    WidgetFiles::TearDown();
  }
};

TEST_F(ZkLayerWidgets, ResizeScalesPositionsSizesAndMarginsOfEveryNode) {
  rapidjson::Document doc;
  doc.Parse(kTree);
  ASSERT_FALSE(doc.HasParseError());
  // Works on the parsed document in place, before any widget exists. At 0.25 the root's 400 × 200
  // becomes 100 × 50, and the walk goes down to the caption two levels below, whose x goes from 4
  // to 1. The inner panel's null layoutParameter has to be passed over without failing.
  ZkLayer::resizeWidgetContent(doc, 0.25f);
  const auto& root = doc["widgetTree"];
  EXPECT_FLOAT_EQ(root["options"]["width"].GetFloat(), 100);
  EXPECT_FLOAT_EQ(root["options"]["height"].GetFloat(), 50);
  const auto& pic = root["children"][0]["options"];
  EXPECT_FLOAT_EQ(pic["x"].GetFloat(), 25);
  EXPECT_FLOAT_EQ(pic["y"].GetFloat(), 15);
  EXPECT_FALSE(pic.HasMember("width"));  // absent members stay absent
  EXPECT_FLOAT_EQ(pic["layoutParameter"]["marginLeft"].GetFloat(), 2);
  EXPECT_FLOAT_EQ(pic["layoutParameter"]["marginTop"].GetFloat(), 1);
  EXPECT_FLOAT_EQ(pic["layoutParameter"]["marginRight"].GetFloat(), 3);
  EXPECT_FLOAT_EQ(pic["layoutParameter"]["marginDown"].GetFloat(), 4);
  const auto& caption = root["children"][1]["children"][0]["options"];
  EXPECT_FLOAT_EQ(caption["x"].GetFloat(), 1);
  EXPECT_FLOAT_EQ(caption["y"].GetFloat(), 2);
  EXPECT_EQ(caption["fontSize"].GetInt(), 12);  // only the listed members scale
}

// The raw string keeps four backslashes, which JSON decodes to two; the expected texture name has
// a single forward slash in their place. The picture lies in ui/img, so the path is resolved
// against the folder of the widget file.
TEST_F(ZkLayerWidgets, FileWithBackslashPathsLoadsItsPictureWithForwardSlashes) {
  picture("ui/img/dot.png", 6, 4);
  write("ui/screen.json", kTree);
  auto screen = Screen::create();
  // Halves the numbers in the file, x from 100 to 50 and the root from 400 × 200 to 200 × 100, but
  // not the 6 × 4 size taken from the picture.
  auto root = screen->widgetFromJsonFile("ui/screen.json", 0.5f);
  ASSERT_TRUE(root);
  auto* pic = dynamic_cast<zkextension::WidgetImage*>(root->seekWidgetByName("pic"));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->getTextureName(), "ui/img/dot.png");    // found beside the widget file
  EXPECT_EQ(pic->getContentSize(), engine::Size(6, 4));  // the picture's own size
  EXPECT_FLOAT_EQ(pic->getPositionX(), 50);
  EXPECT_EQ(root->getContentSize(), engine::Size(200, 100));
}

TEST_F(ZkLayerWidgets, ScaleOfOneReadsTheFileAsItStands) {
  write("screen.json", kTree);
  auto screen = Screen::create();
  auto root = screen->widgetFromJsonFile("screen.json", 1.0f);
  ASSERT_TRUE(root);
  EXPECT_FLOAT_EQ(root->seekWidgetByName("pic")->getPositionX(), 100);
  EXPECT_EQ(root->getContentSize(), engine::Size(400, 200));
}

TEST_F(ZkLayerWidgets, DeviceScaleIsAQuarterOnPhonesAndAHalfOnAPad) {
  write("screen.json", kTree);
  auto screen = Screen::create();
  struct Case {
    int layout;
    float x;
  };
  // The picture stands at x = 100 in the file, so 25 shows a scale of 0.25 and 50 a scale of 0.5.
  for (const Case& c : {Case{0, 25}, Case{1, 25}, Case{4, 50}}) {
    LayoutContext context(c.layout);
    zkextension::setAppContext(&context);
    // A negative scale asks for the one that suits the device, so the context must be installed
    // before this call.
    auto root = screen->widgetFromJsonFile("screen.json", -1.0f);
    ASSERT_TRUE(root);
    EXPECT_FLOAT_EQ(root->seekWidgetByName("pic")->getPositionX(), c.x) << "layout " << c.layout;
    // The context ends with this pass of the loop, so the pointer to it must not outlast it.
    zkextension::setAppContext(nullptr);
  }
}

TEST_F(ZkLayerWidgets, UnreadableFilesGiveNoWidget) {
  write("broken.json", "{ not json");
  // This one parses, but it has no widgetTree to build from.
  write("empty.json", R"({"version": "1.2.0.0"})");
  auto screen = Screen::create();
  // Tries each file both unscaled and scaled, as failure must give a null widget with or without
  // resizing.
  for (float scale : {1.0f, 0.25f}) {
    EXPECT_FALSE(screen->widgetFromJsonFile("missing.json", scale));
    EXPECT_FALSE(screen->widgetFromJsonFile("broken.json", scale));
    EXPECT_FALSE(screen->widgetFromJsonFile("empty.json", scale));
  }
}

TEST_F(ZkLayerWidgets, ExtractComponentIndexesEveryWidgetByName) {
  write("screen.json", kTree);
  auto screen = Screen::create();
  auto root = screen->widgetFromJsonFile("screen.json", 1.0f);
  ASSERT_TRUE(root);
  screen->extractComponent(root.get());
  // The four are root, pic, inner and caption; the root itself is indexed along with its
  // descendants.
  EXPECT_EQ(screen->getComponents().size(), 4u);
  EXPECT_EQ(screen->getComponent("root"), root.get());
  auto* caption = screen->getComponentAs<zkextension::WidgetText>("caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->getText(), "Hello");
  EXPECT_EQ(caption->getParent(), screen->getComponent("inner"));
  EXPECT_EQ(screen->getComponent("nothing"), nullptr);
  // The map holds its own references.
  EXPECT_EQ(root->getReferenceCount(), 2u);
  // Extracting from null empties the map and adds nothing, which releases its references: the
  // root's count falls from 2 to 1, the one held by this test.
  screen->extractComponent(nullptr);
  EXPECT_TRUE(screen->getComponents().empty());
  EXPECT_EQ(root->getReferenceCount(), 1u);
}

// The visiting order is root, tag 1, tag 2, tag 3, and the last one stored under a name wins. A
// depth-first walk would visit tag 3 before tag 2 and leave tag 2 in the map, so the tags tell the
// two orders apart.
TEST_F(ZkLayerWidgets, ALaterWidgetOfTheSameNameReplacesTheEarlier) {
  write("twins.json", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
    "options": {"name": "root", "width": 10, "height": 10},
    "children": [{"classname": "Panel", "options": {"name": "twin", "tag": 1}, "children": [
                   {"classname": "Panel", "options": {"name": "twin", "tag": 3}}]},
                 {"classname": "Panel", "options": {"name": "twin", "tag": 2}}]}})");
  auto screen = Screen::create();
  auto root = screen->widgetFromJsonFile("twins.json", 1.0f);
  ASSERT_TRUE(root);
  screen->extractComponent(root.get());
  // Breadth-first: the nested twin (tag 3) is reached last.
  EXPECT_EQ(screen->getComponent("twin")->getTag(), 3);
}

TEST_F(ZkLayerWidgets, ExtractComponentLaysOutPercentRulesAndRelativeLayouts) {
  write("layout.json", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
    "options": {"name": "root", "width": 200, "height": 100},
    "children": [
      {"classname": "Panel", "options": {"name": "half", "sizeType": 1, "sizePercentX": 0.5, "sizePercentY": 0.25,
                                          "positionType": 1, "positionPercentX": 0.5, "positionPercentY": 0.1}},
      {"classname": "Panel", "options": {"name": "rel", "width": 100, "height": 50, "layoutType": 3, "visible": false},
       "children": [
         {"classname": "Panel", "options": {"name": "corner", "width": 10, "height": 10,
           "layoutParameter": {"type": 2, "align": 3, "relativeName": "corner", "marginRight": 2, "marginTop": 3}}},
         {"classname": "Panel", "options": {"name": "below", "width": 6, "height": 4,
           "layoutParameter": {"type": 2, "align": 21, "relativeToName": "corner", "marginTop": 1}}}
       ]}]}})");
  auto screen = Screen::create();
  auto root = screen->widgetFromJsonFile("layout.json", 1.0f);
  ASSERT_TRUE(root);
  screen->extractComponent(root.get());
  Widget* half = screen->getComponent("half");
  // Percentages are taken of the 200 × 100 root: the size is 200 × 0.5 by 100 × 0.25, and the
  // position is 200 × 0.5 by 100 × 0.1.
  EXPECT_EQ(half->getContentSize(), engine::Size(100, 25));
  EXPECT_EQ(half->getPosition(), engine::Vec2(100, 10));
  // Top right of the 100 × 50 panel, 2 from the right and 3 from the top.
  EXPECT_EQ(screen->getComponent("corner")->getPosition(), engine::Vec2(88, 37));
  // Below the corner, right edges aligned, 1 lower.
  EXPECT_EQ(screen->getComponent("below")->getPosition(), engine::Vec2(92, 32));
  // The panel is hidden in the file, yet its children were placed above, so layout does not depend
  // on visibility and must not change it.
  EXPECT_FALSE(screen->getComponent("rel")->isVisible());  // its own visibility back
}

// The column stacks downwards from its top edge and the row runs from left to right, each child
// starting after the previous one's trailing margin plus its own leading margin. Gravity settles
// the other axis: 1 left and 3 right in the column, 4 bottom and 5 centre in the row.
TEST_F(ZkLayerWidgets, LinearLayoutsStackTheirChildrenWithMarginsAndGravity) {
  write("linear.json", R"({"version": "1.2.0.0", "widgetTree": {"classname": "Panel",
    "options": {"name": "root", "width": 200, "height": 100},
    "children": [
      {"classname": "Panel", "options": {"name": "column", "width": 100, "height": 100, "layoutType": 1},
       "children": [
         {"classname": "Panel", "options": {"name": "a", "width": 20, "height": 10,
           "layoutParameter": {"type": 1, "gravity": 1, "marginLeft": 3, "marginTop": 5, "marginDown": 2}}},
         {"classname": "Panel", "options": {"name": "b", "width": 30, "height": 10,
           "layoutParameter": {"type": 1, "gravity": 3, "marginTop": 1, "marginRight": 4}}}]},
      {"classname": "Panel", "options": {"name": "row", "width": 100, "height": 40, "x": 100, "layoutType": 2},
       "children": [
         {"classname": "Panel", "options": {"name": "c", "width": 10, "height": 10,
           "layoutParameter": {"type": 1, "gravity": 4, "marginLeft": 2, "marginRight": 3, "marginDown": 1}}},
         {"classname": "Panel", "options": {"name": "d", "width": 10, "height": 20,
           "layoutParameter": {"type": 1, "gravity": 5, "marginLeft": 1}}}]}]}})");
  auto screen = Screen::create();
  auto root = screen->widgetFromJsonFile("linear.json", 1.0f);
  ASSERT_TRUE(root);
  screen->extractComponent(root.get());
  // Panels are placed by their lower-left corners.
  EXPECT_EQ(screen->getComponent("a")->getPosition(), engine::Vec2(3, 85));   // 100 - 5 - 10
  // Across the column, x is 100 - 4 - 30 = 66.
  EXPECT_EQ(screen->getComponent("b")->getPosition(), engine::Vec2(66, 72));  // 85 - 2 - 1 - 10; right edge 4 in
  // Held to the bottom of the row, so marginDown alone gives y = 1, and marginLeft gives x = 2.
  EXPECT_EQ(screen->getComponent("c")->getPosition(), engine::Vec2(2, 1));
  // In the 40 high row, y is (40 - 20) / 2 = 10. Positions are relative to the row, so its own x
  // of 100 does not appear.
  EXPECT_EQ(screen->getComponent("d")->getPosition(), engine::Vec2(16, 10));  // 2 + 10 + 3 + 1; centred
}

TEST_F(ZkLayerWidgets, OlderFilesNamePicturesAsPlainTexts) {
  picture("pics/a.png", 3, 5);
  // The image carries both forms of picture name with different paths, so the texture name shows
  // which member was read.
  const char* older = R"({"version": "0.2.4.0", "widgetTree": {"classname": "Panel",
    "options": {"name": "root", "width": 50, "height": 50},
    "children": [{"classname": "ImageView", "options": {"name": "img", "fileName": "pics/a.png",
                   "fileNameData": {"path": "other.png", "resourceType": 0}}},
                 {"classname": "Button", "options": {"name": "btn", "normal": "pics/a.png", "text": "Go"}}]}})";
  write("old.json", older);
  std::string newer = older;
  // Both version texts are seven characters long, and only they differ between the two files, so
  // any change in the result comes from the version.
  newer.replace(newer.find("0.2.4.0"), 7, "1.2.0.0");
  write("new.json", newer);
  auto screen = Screen::create();

  auto oldRoot = screen->widgetFromJsonFile("old.json", 1.0f);
  ASSERT_TRUE(oldRoot);
  auto* img = dynamic_cast<zkextension::WidgetImage*>(oldRoot->seekWidgetByName("img"));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->getTextureName(), "pics/a.png");
  EXPECT_EQ(img->getContentSize(), engine::Size(3, 5));
  auto* btn = dynamic_cast<zkextension::WidgetButton*>(oldRoot->seekWidgetByName("btn"));
  ASSERT_NE(btn, nullptr);
  // The button's options give no size, so it takes that of its normal picture.
  EXPECT_EQ(btn->getContentSize(), engine::Size(3, 5));
  EXPECT_EQ(btn->getTitleText(), "Go");

  auto newRoot = screen->widgetFromJsonFile("new.json", 1.0f);
  ASSERT_TRUE(newRoot);
  // No file other.png was written; the image still keeps the name it was asked to show.
  EXPECT_EQ(dynamic_cast<zkextension::WidgetImage*>(newRoot->seekWidgetByName("img"))->getTextureName(), "other.png");
}

TEST_F(ZkLayerWidgets, VersionTextsCountAsOneNumber) {
  struct Case {
    const char* json;
    int version;
  };
  for (const Case& c : {Case{R"({"version": "1.2.0.0"})", 1200}, Case{R"({"version": "0.2.5.0"})", 250},
                        Case{R"({"version": "0.2.4.9"})", 249}, Case{R"({"version": 300})", 300}, Case{R"({})", 0},
                        Case{R"({"version": true})", 0}}) {
    rapidjson::Document doc;
    doc.Parse(c.json);
    EXPECT_EQ(zkextension::WidgetReader::versionOf(doc), c.version) << c.json;
  }
  // The newer dialect begins at exactly 250, so the two values on either side of the limit are
  // checked.
  EXPECT_EQ(zkextension::WidgetReader::dialectFor(249), zkextension::WidgetReader::Dialect::Older);
  EXPECT_EQ(zkextension::WidgetReader::dialectFor(250), zkextension::WidgetReader::Dialect::Newer);
}

TEST_F(ZkLayerWidgets, MissingPicturesLeaveEmptyWidgetsOfTheFileSize) {
  write("missing.json", R"({"version": "1.2.0.0", "widgetTree": {"classname": "ImageView",
    "options": {"name": "img", "width": 30, "height": 20, "fileNameData": {"path": "nowhere.png"}}}})");
  auto screen = Screen::create();
  auto root = screen->widgetFromJsonFile("missing.json", 1.0f);
  ASSERT_TRUE(root);
  // The widget keeps the 30 × 20 from the file, so layout around it still works, while the
  // renderer inside it has no picture and keeps a default size.
  EXPECT_EQ(root->getContentSize(), engine::Size(30, 20));
  EXPECT_EQ(dynamic_cast<zkextension::WidgetImage*>(root.get())->getRenderer()->getContentSize(), engine::Size());
}

}  // namespace
