// The in-game alert layer: alerts the host could not show in a dialog wait over the running
// scene, one at a time in the order given, swallow every touch, and are answered only by a tap
// on one of their buttons, with that button's index.
#include "app/InGameAlerts.h"

#include "app/support/LayerFixture.h"
#include "engine/Layer.h"
#include "engine/support/Touches.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A layer under the alerts that counts the touches that reach it.
class Below : public engine::Layer {
public:
  static engine::RefPtr<Below> create() { return engine::createWithInit<Below>(); }
  bool init() override {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    return true;
  }
  bool onTouchBegan(engine::Touch*, engine::Event*) override {
    ++touches;
    return true;
  }
  int touches = 0;
};

host::Alert alert(const std::string& id, const std::string& title, const std::string& cancel, const std::string& ret,
                  const std::string& other = "") {
  return host::Alert{id, title, "please try again later", cancel, ret, other};
}

class InGameAlertsTest : public apptest::LayerFixture {
protected:
  void SetUp() override {
    LayerFixture::SetUp();
    below = Below::create();
    scene_->addChild(below, 5);
  }
  void TearDown() override {
    alerts.clear();
    below.reset();
    LayerFixture::TearDown();
  }
  void frame() {
    frames(1);
    alerts.update();
  }

  std::vector<std::pair<std::string, int>> answers;
  app::InGameAlerts alerts{[this](const std::string& id, int index) { answers.emplace_back(id, index); }};
  engine::RefPtr<Below> below;
};

TEST_F(InGameAlertsTest, AnAlertWaitsForThePlayerAndIsAnsweredByTheButtonTapped) {
  alerts.present(alert("7", "Connection fail", "", "Retry"));
  frame();
  app::UIAlertLayer* shown = alerts.getShowing();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getParent(), scene_.get());
  EXPECT_EQ(shown->getTitleLabel()->getString(), "Connection fail");
  EXPECT_EQ(shown->getMessageLabel()->getString(), "please try again later");
  ASSERT_EQ(shown->getButtonCount(), 1u);
  EXPECT_EQ(shown->getButtonAnswer(0)->caption, "Retry");

  // Ten seconds of frames and taps beside the buttons answer nothing and reach nothing below.
  for (int i = 0; i < 600; ++i) frame();
  tap(2, 2);
  tap(478, 318);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(below->touches, 0);
  EXPECT_EQ(alerts.getShowing(), shown);

  enginetest::tapAt(enginetest::centreOf(shown->getButton(0)));
  EXPECT_EQ(answers, (std::vector<std::pair<std::string, int>>{{"7", host::kReturnButton}}));
  EXPECT_EQ(alerts.getShowing(), nullptr);
  EXPECT_EQ(alerts.getWaitingCount(), 0u);
  tap(240, 160);
  EXPECT_EQ(below->touches, 1);  // the game answers touches again
}

TEST_F(InGameAlertsTest, AlertsShowOneAtATimeInOrderAndEachButtonGivesItsIndex) {
  struct Case {
    host::Alert alert;
    std::size_t button;
    std::string caption;
    int index;
  };
  const Case cases[] = {
      {alert("1", "Save failed", "Quit", "Start anew", "Try again"), 0, "Start anew", host::kReturnButton},
      {alert("2", "Save failed", "Quit", "Start anew", "Try again"), 1, "Try again", host::kOtherButton},
      {alert("3", "Save failed", "Quit", "Start anew", "Try again"), 2, "Quit", host::kCancelButton},
      {alert("4", "Notice", "", ""), 0, "OK", host::kCancelButton},
  };
  for (const Case& c : cases) alerts.present(c.alert);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert.id);
    frame();
    app::UIAlertLayer* shown = alerts.getShowing();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getAlert().id, c.alert.id);  // the oldest waiting one
    ASSERT_GT(shown->getButtonCount(), c.button);
    EXPECT_EQ(shown->getButtonAnswer(c.button)->caption, c.caption);
    const std::size_t answered = answers.size();
    enginetest::tapAt(enginetest::centreOf(shown->getButton(c.button)));
    ASSERT_EQ(answers.size(), answered + 1);
    EXPECT_EQ(answers.back(), std::make_pair(c.alert.id, c.index));
    // The next alert is not under the same tap: it shows at the next frame.
    EXPECT_EQ(alerts.getShowing(), nullptr);
  }
  frame();
  EXPECT_EQ(alerts.getShowing(), nullptr);
  EXPECT_EQ(alerts.getWaitingCount(), 0u);
}

}  // namespace
