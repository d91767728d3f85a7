/*
 * Exercises the table of callbacks that wait for an alert's answer, with a recording host in place
 * of real dialogs. A test shows an alert, gets back the host's id for it, then plays the user by
 * passing that id and a button index to alertDidDismiss. The table and the installed host outlive
 * a test, so the fixture resets both before and after.
 */
#include "app/NativeAlert.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A host that shows alerts by recording them; ids are "a1", "a2", … unless reuseId is set.
class AlertHost : public host::Host {
public:
  std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                             const std::string& cancel, const std::string& ret,
                                             const std::string& other) override {
    shown.push_back({title, message, cancel, ret, other});
    // Counted after the push, so the first alert gets "a1", not "a0".
    return reuseId.empty() ? "a" + std::to_string(shown.size()) : reuseId;
  }
  std::vector<std::vector<std::string>> shown;
  std::string reuseId;
};

class NativeAlertTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::NativeAlert::clear();
    host::install(&alertHost);
  }
  void TearDown() override {
    // alertHost dies with the fixture, so its pointer must be uninstalled first or it would
    // dangle.
    host::install(nullptr);
    app::NativeAlert::clear();
  }
  AlertHost alertHost;
};

TEST_F(NativeAlertTest, CallbackGetsTagAndButtonTypeOnce) {
  std::vector<std::pair<int, int>> calls;
  const std::string id = app::NativeAlert::showWithCallback("T", "M", "Cancel", "Retry", "", 7,
                                                            [&](int tag, int type) { calls.emplace_back(tag, type); });
  ASSERT_EQ(id, "a1");
  ASSERT_EQ(alertHost.shown.size(), 1u);
  EXPECT_EQ(alertHost.shown[0], (std::vector<std::string>{"T", "M", "Cancel", "Retry", ""}));
  // Index -2 reaches the callback as type -1, next to the tag 7 given above.
  app::NativeAlert::alertDidDismiss(id, -2);
  app::NativeAlert::alertDidDismiss(id, -2);  // a second answer for the same id is ignored
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{7, -1}}));
  EXPECT_EQ(app::NativeAlert::pendingCount(), 0u);
}

TEST_F(NativeAlertTest, ButtonIndexMapping) {
  const std::pair<int, int> cases[] = {{-1, 1}, {-2, -1}, {-3, 0}, {0, 0}, {1, 0}};
  for (auto [index, type] : cases) EXPECT_EQ(app::NativeAlert::buttonTypeForIndex(index), type) << index;
}

TEST_F(NativeAlertTest, UnknownIdAndPlainAlertsAreIgnored) {
  EXPECT_EQ(app::NativeAlert::show("T", "M", "OK"), "a1");
  EXPECT_EQ(app::NativeAlert::pendingCount(), 0u);  // no callback, nothing stored
  // Neither id has a callback waiting; the test passes if both calls simply return.
  app::NativeAlert::alertDidDismiss("a1", -1);
  app::NativeAlert::alertDidDismiss("nope", -1);
}

TEST_F(NativeAlertTest, WithoutAHostAlertMethodNothingIsStored) {
  host::install(nullptr);
  bool called = false;
  EXPECT_EQ(app::NativeAlert::showWithCallback("T", "M", "", "OK", "", 1, [&](int, int) { called = true; }), "");
  EXPECT_EQ(app::NativeAlert::pendingCount(), 0u);
  EXPECT_FALSE(called);
}

TEST_F(NativeAlertTest, CallbackThatShowsTheNextAlertUnderTheSameIdKeepsIt) {
  alertHost.reuseId = "same";
  int second = 0;
  app::NativeAlert::showWithCallback("T", "first", "", "OK", "", 1, [&](int, int) {
    app::NativeAlert::showWithCallback("T", "second", "", "OK", "", 2, [&](int tag, int) { second = tag; });
  });
  // The first callback stores the second under the id being dismissed. Erasing the entry by id
  // after the call would drop the new one and leave a count of 0.
  app::NativeAlert::alertDidDismiss("same", -1);
  ASSERT_EQ(app::NativeAlert::pendingCount(), 1u);
  app::NativeAlert::alertDidDismiss("same", -1);
  EXPECT_EQ(second, 2);
}

TEST_F(NativeAlertTest, PresenterForwardsToTheTable) {
  int got = 0;
  const std::string id =
      app::NativeAlert::presenter().showWithCallback("", "msg", "", "OK", "", 5, [&](int tag, int) { got = tag; });
  // The tag arrives only if the presenter stored its callback in the table alertDidDismiss reads.
  app::NativeAlert::alertDidDismiss(id, -1);
  EXPECT_EQ(got, 5);
}

}  // namespace
