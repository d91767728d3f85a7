// The return report popup on a headless engine: it lists the report's lines, grows in, fits a

#include "zkextension/support/StackedMainLayer.h"
// short window, and a touch or the back key closes it once.
#include "screens/report/UIReturnReportLayer.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/Touches.h"
#include "zkextension/TextMgr.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkSubLayerStack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace simulation;
using screens::report::UIReturnReportLayer;

using Host = zktest::StackedMainLayer;

// Runs the return report popup in a headless scene of 480 by 320. show() creates the popup, counts
// its closings in closed and pushes it onto the host's stack; the tests then advance frames, tap
// or send keys and look at the popup and the stack. The fixture's own reference keeps the popup
// alive after it has left the stack, so the raw pointer from show() stays usable.
class UIReturnReportLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The engine objects are shared by the whole process, so each test starts by discarding what
    // an earlier one left.
    engine::Director::resetInstance();
    engine::FileUtils::resetInstance();
    zkextension::TextMgr::purgeMgr();
    scene_ = enginetest::startHeadlessScene(480, 320);
    host = Host::create();
    scene_->addChild(host);
  }
  void TearDown() override {
    // References are dropped from the popup outwards to the scene, before the Director is reset.
    layer.reset();
    host.reset();
    scene_.reset();
    engine::Director::resetInstance();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
  }
  UIReturnReportLayer* show(const ReturnReport& report) {
    screens::report::ReportNames names;
    // Only the resource lookup is set, although longReport() also lists an item and technologies.
    names.resource = [](ResourceId id) { return "r" + std::to_string(id.value); };
    layer = UIReturnReportLayer::create(report, names);
    // Set before the push, so a close cannot go uncounted.
    layer->setOnClosed([this] { ++closed; });
    host->pushSubLayer(layer.get());
    return layer.get();
  }
  // Fills enough sections to make the panel taller than the 320-point window.
  static ReturnReport longReport() {
    ReturnReport r;
    r.secondsAway = 86400;
    for (int i : {1, 2, 3, 7, 8}) r.resources.push_back(ResourceChange{ResourceId{i}, 0, 5000, 100, true});
    r.births = 30;
    r.built = {{ItemId{24}, 3}};
    r.researched = {TechId{1}, TechId{2}, TechId{3}};
    r.starving = true;
    r.shortOf = ResourceId{1};
    r.raids = {RaidSuffered{"AAA", 10, false, ResourceId{1}, 50}, RaidSuffered{"BBB", 10, false, ResourceId{3}, 60}};
    r.gifts = {GiftReceived{1, 20}, GiftReceived{2, 30}};
    return r;
  }

  engine::RefPtr<engine::Scene> scene_;
  engine::RefPtr<Host> host;
  engine::RefPtr<UIReturnReportLayer> layer;
  int closed = 0;
};

TEST_F(UIReturnReportLayerTest, ListsTheLinesGrowsInAndFitsAShortWindow) {
  UIReturnReportLayer* l = show(longReport());
  EXPECT_EQ(l->getLineLabels().size(), l->getLines().size());
  EXPECT_EQ(l->getLineLabels()[0]->getString(), l->getLines()[0].text);
  EXPECT_EQ(l->getAwayLabel()->getString(), "Away for 1d");
  // Thirty frames of 1/60 s are half a second, enough for the growing to end before the scale is
  // read.
  frames(30);  // grown
  const engine::Node* panel = l->getPanel();
  // The content size ignores the node's own scale, so the height on screen is the product: 400 at
  // a scale of 0.8 would show as 320.
  const float shown = panel->getContentSize().height * panel->getScale();
  ASSERT_GT(panel->getContentSize().height, 320.0f) << "the long report is taller than the window";
  EXPECT_LT(panel->getScale(), 1.0f);
  EXPECT_LE(shown, 320.0f);
  EXPECT_FALSE(l->isClosed());
}

TEST_F(UIReturnReportLayerTest, ATouchClosesItOnce) {
  UIReturnReportLayer* l = show(longReport());
  frames(30);
  enginetest::tapAt(engine::Vec2(240, 160));
  EXPECT_TRUE(l->isClosed());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(host->stack.size(), 0u);
  // Closing again must not run the callback a second time.
  l->close();
  EXPECT_EQ(closed, 1);
}

TEST_F(UIReturnReportLayerTest, TheBackKeyClosesIt) {
  UIReturnReportLayer* l = show(longReport());
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  // No frame runs between show() and the key, so the popup has to take it before it has grown in.
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, true);
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_TRUE(l->isClosed());
  EXPECT_EQ(closed, 1);
}

}  // namespace
