/*
 * Tests how the advert manager routes requests to the host or to the cross-promotion panel and how
 * it ends them. Fakes for the host, the alert presenter and the panel count or store what reaches
 * them, while recorded callbacks append their names to a shared event list. A typical test starts
 * a request, reports a click or close as the platform would, and then checks the events, the
 * counters and the pending flag. Other tests cover the rating prompt, the store page link, the
 * shared instance and the table of pictures and links.
 */
#include "services/AdMgr.h"
#include "services/CrossPromotionContent.h"
#include "services/RefreshButton.h"

#include "host/Host.h"
#include "zkextension/AlertPresenter.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using services::AdMgr;

// A host that offers the advert, rating and link methods and counts the calls.
class AdvertHost : public host::Host {
public:
  bool showAdv() override {
    ++banner;
    return true;
  }
  bool hideAdv() override {
    ++bannerHidden;
    return true;
  }
  bool showFullScreenAdv() override {
    ++fullScreen;
    return true;
  }
  bool showRewardedVideo() override {
    ++video;
    return true;
  }
  bool rateApp() override {
    ++rated;
    return true;
  }
  bool openURL(const std::string& link) override {
    links.push_back(link);
    return true;
  }
  int banner = 0, bannerHidden = 0, fullScreen = 0, video = 0, rated = 0;
  std::vector<std::string> links;
};

// Stores each alert with its callback instead of showing it, so a test can check the captions
// first and choose the answer later. The returned ids count from "alert-1".
class RecordingAlerts : public zkextension::AlertPresenter {
public:
  struct Shown {
    std::string title, message, cancel, ret, other;
    int tag;
    zkextension::AlertCallback callback;
  };
  std::string showWithCallback(const std::string& title, const std::string& message, const std::string& cancel,
                               const std::string& ret, const std::string& other, int tag,
                               zkextension::AlertCallback callback) override {
    shown.push_back({title, message, cancel, ret, other, tag, std::move(callback)});
    return "alert-" + std::to_string(shown.size());
  }
  std::vector<Shown> shown;
};

// Counts every attempt, even when canPresent is false and the panel reports that it could not
// show.
class CountingPanel : public services::CrossPromotionPresenter {
public:
  bool presentCrossPromotion() override {
    ++presented;
    return canPresent;
  }
  int presented = 0;
  bool canPresent = true;
};

// Each test gets its own AdMgr, separate from the shared one. The host and presenter are installed
// as pointers to members of the fixture, so TearDown must uninstall them before those members are
// destroyed.
class AdMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    host::install(&advertHost);
    zkextension::setAlertPresenter(&alerts);
  }
  void TearDown() override {
    host::install(nullptr);
    zkextension::setAlertPresenter(nullptr);
  }

  // Callbacks that record which one ran.
  AdMgr::Callback record(const char* what) {
    // Only the pointer is captured, so `what` has to outlive the callback; the string literals
    // passed by the tests do.
    return [this, what] { events.push_back(what); };
  }

  AdvertHost advertHost;
  RecordingAlerts alerts;
  CountingPanel panel;
  AdMgr ads;
  std::vector<std::string> events;
};

TEST_F(AdMgrTest, BannerShowsAndHidesThroughTheHost) {
  ads.showAdv(true);
  ads.showAdv(false);
  ads.showAdv(true);
  EXPECT_EQ(advertHost.banner, 2);
  EXPECT_EQ(advertHost.bannerHidden, 1);
}

// A new manager has share 0, so the panel is never asked although one is set. 200 rounds would
// expose a stray random draw, and the 200 events show that every close report reached its caller.
TEST_F(AdMgrTest, WithShareZeroEveryFullScreenRequestGoesToTheHost) {
  ads.setCrossPromotionPresenter(&panel);
  for (int i = 0; i < 200; ++i) {
    ads.showFullScreenAdv(record("click"), record("close"));
    EXPECT_TRUE(ads.isPending());
    ads.closeFullScreenAdv();
  }
  EXPECT_EQ(advertHost.fullScreen, 200);
  EXPECT_EQ(panel.presented, 0);
  EXPECT_EQ(events.size(), 200u);
}

// Asking for the panel while the share is 0 must still end the request; otherwise the caller would
// wait for a callback that never comes.
TEST_F(AdMgrTest, ShowPanelRequestWithShareZeroClosesThePendingRequest) {
  ads.setCrossPromotionPresenter(&panel);
  ads.showFullScreenAdv(record("click"), record("close"));
  ads.showZkAdv();
  EXPECT_EQ(events, std::vector<std::string>{"close"});
  EXPECT_FALSE(ads.isPending());
  EXPECT_EQ(panel.presented, 0);
}

// Even with share 100 and a panel set, a report or panel request does nothing without a pending
// request. In the second half the first click ends the request, so the repeated click and the late
// close are both dropped.
TEST_F(AdMgrTest, ReportsWithNothingPendingDoNothing) {
  ads.setCrossPromotionShare(100);
  ads.setCrossPromotionPresenter(&panel);
  ads.clickFullScreenAdv();
  ads.closeFullScreenAdv();
  ads.showZkAdv();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(panel.presented, 0);

  ads.showRewardedVideo(record("click"), record("close"));
  ads.clickFullScreenAdv();
  ads.clickFullScreenAdv();  // a second report of the same request
  ads.closeFullScreenAdv();
  EXPECT_EQ(events, std::vector<std::string>{"click"});
}

// Callers may pass one reward function for both outcomes. The close report ends the request and
// pays; the click that follows finds nothing pending, so the reward stays at 1.
TEST_F(AdMgrTest, SameCallbackForClickAndCloseRunsOnce) {
  int rewards = 0;
  auto reward = [&] { ++rewards; };
  ads.showRewardedVideo(reward, reward);
  EXPECT_EQ(advertHost.video, 1);
  ads.closeFullScreenAdv();
  ads.clickFullScreenAdv();
  EXPECT_EQ(rewards, 1);
}

// The refresh buttons' video is the shared advert manager's rewarded video.
TEST_F(AdMgrTest, TheRefreshButtonVideoIsTheSharedManagersRewardedVideo) {
  services::RefreshButton::Wallet::advertVideo(record("click"), record("close"));
  EXPECT_EQ(advertHost.video, 1);
  ASSERT_TRUE(AdMgr::sharedMgr()->isPending());
  AdMgr::sharedMgr()->closeFullScreenAdv();
  EXPECT_EQ(events, std::vector<std::string>{"close"});
  EXPECT_FALSE(AdMgr::sharedMgr()->isPending());
  // Purging drops the shared instance this test used, so a later test starts from a new one.
  AdMgr::purgeMgr();
}

// There is one pending slot: the second request overwrites the first, whose callbacks then never
// run.
TEST_F(AdMgrTest, SecondRequestWhilePendingReplacesTheCallbacks) {
  ads.showFullScreenAdv(record("first click"), record("first close"));
  ads.showRewardedVideo(record("second click"), record("second close"));
  ads.closeFullScreenAdv();
  EXPECT_EQ(events, std::vector<std::string>{"second close"});
}

// The old request has to be cleared before its callback runs. If it were cleared afterwards, the
// request started inside the callback would be wiped out and "close two" would never arrive.
TEST_F(AdMgrTest, CallbackMayStartTheNextRequest) {
  ads.showRewardedVideo(nullptr, [&] {
    events.push_back("close one");
    ads.showRewardedVideo(nullptr, record("close two"));
  });
  ads.closeFullScreenAdv();
  EXPECT_TRUE(ads.isPending());
  ads.closeFullScreenAdv();
  EXPECT_EQ(events, (std::vector<std::string>{"close one", "close two"}));
  EXPECT_FALSE(ads.isPending());
}

// Null callbacks are allowed: the report skips the call but still clears the pending state.
TEST_F(AdMgrTest, EmptyCallbacksStillEndThePendingRequest) {
  ads.showFullScreenAdv(nullptr, nullptr);
  ads.clickFullScreenAdv();
  EXPECT_FALSE(ads.isPending());
}

// At share 100 the host is never asked. The panel's tap comes back through the same click report
// as a host advert, so the caller cannot tell the two apart.
TEST_F(AdMgrTest, FullShareSendsEveryRequestToThePanelAndItsClickReachesTheCaller) {
  ads.setCrossPromotionShare(100);
  ads.setCrossPromotionPresenter(&panel);
  ads.showFullScreenAdv(record("click"), record("close"));
  EXPECT_EQ(panel.presented, 1);
  EXPECT_EQ(advertHost.fullScreen, 0);
  EXPECT_TRUE(ads.isPending());
  ads.clickFullScreenAdv();  // the panel reports a tap on its picture
  EXPECT_EQ(events, std::vector<std::string>{"click"});
}

TEST_F(AdMgrTest, PartialShareRoutesByTheRandomDraw) {
  ads.setCrossPromotionShare(30);
  ads.setCrossPromotionPresenter(&panel);
  // The expected split is computed by drawing 300 numbers here, a draw below 30 meaning the panel.
  // The same seed is then set again so that the manager sees the same sequence, which works only
  // while it makes exactly one random(100) draw per full-screen request.
  zkextension::ZkMath::seed(12345);
  int expectedPanel = 0;
  for (int i = 0; i < 300; ++i) expectedPanel += zkextension::ZkMath::random(100) < 30 ? 1 : 0;
  zkextension::ZkMath::seed(12345);
  for (int i = 0; i < 300; ++i) {
    ads.showFullScreenAdv(nullptr, nullptr);
    ads.closeFullScreenAdv();
  }
  EXPECT_EQ(panel.presented, expectedPanel);
  EXPECT_EQ(advertHost.fullScreen, 300 - expectedPanel);
  // Makes sure both routes were taken; with all draws on one side the equalities above would prove
  // little.
  EXPECT_GT(expectedPanel, 0);
  EXPECT_LT(expectedPanel, 300);
}

// A panel that reports failure and a missing panel are treated alike: the request closes at once
// and does not fall back to the host. The event list is not cleared between the halves, hence two
// closes at the end.
TEST_F(AdMgrTest, PanelThatCannotShowClosesTheRequest) {
  ads.setCrossPromotionShare(100);
  panel.canPresent = false;
  ads.setCrossPromotionPresenter(&panel);
  ads.showFullScreenAdv(record("click"), record("close"));
  EXPECT_EQ(events, std::vector<std::string>{"close"});
  EXPECT_FALSE(ads.isPending());

  ads.setCrossPromotionPresenter(nullptr);
  ads.showFullScreenAdv(record("click"), record("close"));
  EXPECT_EQ(events, (std::vector<std::string>{"close", "close"}));
}

TEST_F(AdMgrTest, ShareIsClampedToAPercentage) {
  ads.setCrossPromotionShare(150);
  EXPECT_EQ(ads.getCrossPromotionShare(), 100);
  ads.setCrossPromotionShare(-5);
  EXPECT_EQ(ads.getCrossPromotionShare(), 0);
}

// A missing host does not count as a failure: the request stays pending and a later report still
// reaches its callback.
TEST_F(AdMgrTest, WithoutAHostRequestsStayPendingUntilReported) {
  host::install(nullptr);
  ads.showRewardedVideo(nullptr, record("close"));
  EXPECT_TRUE(ads.isPending());
  ads.closeFullScreenAdv();
  EXPECT_EQ(events, std::vector<std::string>{"close"});
}

TEST_F(AdMgrTest, RateAppOpensTheHostRatingPage) {
  ads.rateApp();
  EXPECT_EQ(advertHost.rated, 1);
}

struct RateAnswer {
  int buttonType;
  int rated;
};

// Runs the prompt test once per button type, on top of the same fixture.
class AdMgrRatePrompt : public AdMgrTest, public ::testing::WithParamInterface<RateAnswer> {};

TEST_P(AdMgrRatePrompt, YesRatesAndNoThanksDoesNothing) {
  int rewarded = 0;
  ads.askRateApp([&] {
    // Checked inside the callback because the order matters: the rating page is requested first
    // and the reward given second.
    EXPECT_EQ(advertHost.rated, 1);  // after the rating page was asked for
    ++rewarded;
  });
  ASSERT_EQ(alerts.shown.size(), 1u);
  const auto& shown = alerts.shown[0];
  EXPECT_EQ(shown.title, "");
  EXPECT_EQ(shown.message, "If you enjoy the game");
  EXPECT_EQ(shown.cancel, "No, thanks");
  EXPECT_EQ(shown.ret, "Yes");
  EXPECT_EQ(shown.other, "");
  EXPECT_EQ(shown.tag, 0);
  // An assertion that stops the test, since calling an empty callback below would throw.
  ASSERT_TRUE(shown.callback);
  EXPECT_EQ(advertHost.rated, 0);
  // Plays the user's answer. Types -1 and 0 rate and reward once; type 1 does neither, so both
  // counters are compared with the same expected number.
  shown.callback(shown.tag, GetParam().buttonType);
  EXPECT_EQ(advertHost.rated, GetParam().rated);
  EXPECT_EQ(rewarded, GetParam().rated);
}

// "Yes" is the return caption (type -1); "No, thanks" the cancel caption (type 1); type 0 rates too.
INSTANTIATE_TEST_SUITE_P(Answers, AdMgrRatePrompt,
                         ::testing::Values(RateAnswer{-1, 1}, RateAnswer{0, 1}, RateAnswer{1, 0}),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so type -1 becomes "minus1"
                           // while 0 and 1 stay as digits.
                           return std::string(info.param.buttonType < 0 ? "minus" : "") +
                                  std::to_string(std::abs(info.param.buttonType));
                         });

// With nobody to show the prompt, the manager must not take silence for consent and open the
// rating page.
TEST_F(AdMgrTest, RatePromptWithoutAPresenterShowsNothing) {
  zkextension::setAlertPresenter(nullptr);
  ads.askRateApp();
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(advertHost.rated, 0);
}

// The link is plain concatenation, so the address has to end where the package name begins, here
// after "id=". Without an address the call returns false and opens nothing.
TEST_F(AdMgrTest, AppPageIsTheStoreAddressFollowedByThePackageName) {
  ads.setPackageName("com.zkapp.tilvane");
  EXPECT_FALSE(ads.openAppPage());  // no store page address yet
  EXPECT_TRUE(advertHost.links.empty());
  ads.setStorePageAddress("http://127.0.0.1:9811/store/details?id=");
  EXPECT_TRUE(ads.openAppPage());
  EXPECT_EQ(advertHost.links, std::vector<std::string>{"http://127.0.0.1:9811/store/details?id=com.zkapp.tilvane"});
}

// A link opener replaces the host completely, and its result is passed on: it returns false here,
// so openAppPage does too.
TEST_F(AdMgrTest, AppPageGoesThroughTheGivenLinkOpener) {
  std::vector<std::string> opened;
  ads.setLinkOpener([&](const std::string& link) {
    opened.push_back(link);
    return false;
  });
  ads.setPackageName("pkg");
  ads.setStorePageAddress("https://127.0.0.1/details?id=");
  EXPECT_FALSE(ads.openAppPage());
  EXPECT_EQ(opened, std::vector<std::string>{"https://127.0.0.1/details?id=pkg"});
  EXPECT_TRUE(advertHost.links.empty());
}

// The store page address and the link server come from the build settings unless set.
TEST_F(AdMgrTest, StorePageAndLinkServerComeFromTheBuildSettings) {
  const std::filesystem::path root = TILVANE_SOURCE_DIR;
  const auto parsed = zkextension::BuildSettings::loadFile((root / "content" / "settings.json").string());
  ASSERT_TRUE(parsed.ok()) << parsed.error.describe();
  // The fixture built `ads` before this call, so the checks below also show that the settings are
  // looked up when needed and not copied at construction.
  zkextension::BuildSettings::setShared(*parsed.settings);
  ads.setPackageName("com.zkapp.tilvane");
  EXPECT_EQ(ads.getStorePageAddress(), parsed.settings->storePageAddress());
  EXPECT_TRUE(ads.openAppPage());
  ASSERT_EQ(advertHost.links.size(), 1u);
  EXPECT_EQ(advertHost.links[0], parsed.settings->storePageAddress() + "com.zkapp.tilvane");
  // Picture indexes start at 0 and link numbers at 01, so picture 2 leads to /ad/03.
  EXPECT_EQ(ads.getCrossPromotionContent().linkForPicture(2),
            parsed.settings->crossPromotionLinkServer() + ":9811/ad/03");

  // Values set on the manager win over the build settings, which are still installed at this
  // point.
  ads.setStorePageAddress("https://127.0.0.2/details?id=");
  ads.setCrossPromotionLinkServer("http://127.0.0.3");
  EXPECT_EQ(ads.appPageLink(), "https://127.0.0.2/details?id=com.zkapp.tilvane");
  EXPECT_EQ(ads.getCrossPromotionContent().linkForPicture(0), "http://127.0.0.3:9811/ad/01");
  zkextension::BuildSettings::clearShared();
  // Uses a new manager because `ads` now has an address of its own; with the settings cleared,
  // nothing is left to supply one.
  EXPECT_EQ(AdMgr().getStorePageAddress(), "");
}

// The share shows that the instance was replaced: 40 is set before the purge and 0 read after it.
// Comparing pointers would prove nothing, since a new object may get the old address. The last
// purge leaves no instance behind for other tests.
TEST(AdMgrShared, SharedMgrIsOneInstanceUntilPurged) {
  AdMgr* first = AdMgr::sharedMgr();
  EXPECT_EQ(first, AdMgr::sharedMgr());
  first->setCrossPromotionShare(40);
  AdMgr::purgeMgr();
  EXPECT_EQ(AdMgr::sharedMgr()->getCrossPromotionShare(), 0);
  AdMgr::purgeMgr();
}

// There are eight links but only seven pictures, so index 7 gives an empty link although /ad/08
// exists in the list. Indexes outside 0 to 6 give empty strings, and an empty server address gives
// no links at all.
TEST(AdMgrCrossPromotionContent, PicturesPairWithTheFirstSevenOfEightLinks) {
  services::CrossPromotionContent content("http://127.0.0.1");
  EXPECT_EQ(services::CrossPromotionContent::picture(0), "ad/ad01.jpg");
  EXPECT_EQ(services::CrossPromotionContent::picture(6), "ad/ad07.jpg");
  EXPECT_EQ(services::CrossPromotionContent::picture(7), "");
  EXPECT_EQ(services::CrossPromotionContent::picture(-1), "");
  EXPECT_EQ(content.linkForPicture(0), "http://127.0.0.1:9811/ad/01");
  EXPECT_EQ(content.linkForPicture(6), "http://127.0.0.1:9811/ad/07");
  EXPECT_EQ(content.linkForPicture(7), "");
  const auto links = content.links();
  ASSERT_EQ(links.size(), 8u);
  EXPECT_EQ(links.front(), "http://127.0.0.1:9811/ad/01");
  EXPECT_EQ(links.back(), "http://127.0.0.1:9811/ad/08");
  EXPECT_TRUE(services::CrossPromotionContent("").links().empty());
  EXPECT_EQ(services::CrossPromotionContent("").linkForPicture(0), "");
}

}  // namespace
