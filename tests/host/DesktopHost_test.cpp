/*
 * Drives the desktop host through its public calls in a fixture that gives it a temporary
 * directory, a recorder of entry-point calls and a link launcher that merely notes its arguments.
 * Alerts and adverts are requested first and take effect later: their outcome reaches the recorder
 * during pump, so the tests look at the recorder before and after pumping. The argument of pump is
 * a time in seconds chosen by the test, so no test waits for a real pause. Keys, ciphers, links
 * and device state are answered directly by the call.
 */
#include "host/DesktopHost.h"

#include "host/Cipher.h"
#include "host/InstallationKey.h"
#include "host/support/RecordingEntryPoints.h"
#include "host/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

using host::Bytes;
using host::DesktopHost;
using host_test::RecordingEntryPoints;
using host_test::TempDirectory;

Bytes fromText(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class DesktopHostTest : public ::testing::Test {
protected:
  // Must stay declared before desktop, which is built from dir.path(). Members are destroyed in
  // reverse order, so the directory also outlives the host that uses it.
  TempDirectory dir;
  // Receives calls without being registered by the fixture. The test that unregisters it has to
  // put it back by hand.
  RecordingEntryPoints entries;
  DesktopHost desktop{dir.path()};
  // One element for each launch, holding the whole argument list with the program name first.
  std::vector<std::vector<std::string>> launched;

  void SetUp() override {
    // No test starts a real browser.
    desktop.setLinkLauncher([this](const std::vector<std::string>& argv) {
      // Records instead of starting a process. The true returned here is what lets openURL report
      // success.
      launched.push_back(argv);
      return true;
    });
  }
};

// --- key ---------------------------------------------------------------------------------

TEST_F(DesktopHostTest, UniqueKeyIsTheInstallationKeyAndSurvivesARestart) {
  const auto key = desktop.getUniqueKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_TRUE(host::InstallationKey::isWellFormed(*key));
  // A second host on the same directory stands in for a restart. The key was not handed to it, so
  // an equal key has to come from what the first host stored.
  DesktopHost restarted(dir.path());
  EXPECT_EQ(restarted.getUniqueKey(), key);
  TempDirectory other;
  // The key belongs to the directory and not to the machine: a host on another directory draws a
  // different one.
  EXPECT_NE(DesktopHost(other.path()).getUniqueKey(), key);
}

// --- ciphers -----------------------------------------------------------------------------

TEST_F(DesktopHostTest, TextCipherRoundTripsAndTryDecryptSaysWhetherTheTagVerifies) {
  const Bytes vector = fromText("0123456789abcdef");
  const auto sealed = desktop.encrypt("store key", fromText("{\"a\":1}"), vector);
  ASSERT_TRUE(sealed.has_value());
  EXPECT_EQ(desktop.decrypt("store key", *sealed, vector), "{\"a\":1}");
  EXPECT_EQ(desktop.tryDecrypt("store key", *sealed, vector), true);
  // The next three calls each spoil one input: the key, the vector, then the sealed text, which is
  // not base64. All must answer false.
  EXPECT_EQ(desktop.tryDecrypt("other key", *sealed, vector), false);
  EXPECT_EQ(desktop.tryDecrypt("store key", *sealed, fromText("another vector")), false);
  EXPECT_EQ(desktop.tryDecrypt("store key", "%%%", vector), false);
}

TEST_F(DesktopHostTest, DecryptOfATextThatDoesNotVerifyIsPresentButEmpty) {
  const auto sealed = desktop.encrypt("k", fromText("secret"), {});
  ASSERT_TRUE(sealed.has_value());
  const auto opened = desktop.decrypt("wrong", *sealed, {});
  // Failure shows as a present, empty string, so decrypt alone cannot tell a wrong key from a
  // sealed empty text. tryDecrypt makes that distinction.
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(*opened, "");
  EXPECT_EQ(desktop.decrypt("k", "not base64!", {}), std::optional<std::string>(""));
}

TEST_F(DesktopHostTest, BinaryCipherAndDigestsAreTheCipherFunctions) {
  // The parentheses matter: they make 32 bytes of value 5 and 16 bytes of value 6, where braces
  // would make two-element lists.
  const Bytes key(32, 5), vector(16, 6), data = fromText("packet body");
  const auto sealed = desktop.encryptBinary(data, key, vector);
  ASSERT_TRUE(sealed.has_value());
  // Comparing two separate sealings works because the result depends on the data, key and vector
  // alone, with no random part.
  EXPECT_EQ(sealed, host::cipher::encryptBinary(data, key, vector));
  EXPECT_EQ(desktop.decryptBinary(*sealed, key, vector), data);
  // A key one byte short gives no value at all, unlike the text cipher, which answers a failure
  // with an empty string.
  EXPECT_FALSE(desktop.decryptBinary(*sealed, Bytes(31, 5), vector).has_value());
  EXPECT_EQ(desktop.sha256(data), host::cipher::sha256(data));
  EXPECT_EQ(desktop.sha512(data), host::cipher::sha512(data));
  EXPECT_EQ(desktop.sha256(data)->size(), 32u);
  EXPECT_EQ(desktop.sha512(data)->size(), 64u);
}

// --- alerts ------------------------------------------------------------------------------

TEST_F(DesktopHostTest, AlertIsAnsweredOnlyWhenPumpedNeverInsideShow) {
  desktop.setAlertResponder([](const host::Alert&) { return host::kReturnButton; });
  const auto id = desktop.showNativeAlert("Title", "Message", "Cancel", "OK", "");
  ASSERT_TRUE(id.has_value());
  EXPECT_TRUE(entries.calls.empty());
  desktop.pump(0.0);
  // The recorder writes an alert answer as "alert", the id and the button index, here -2 for the
  // return button.
  EXPECT_EQ(entries.calls, std::vector<std::string>{"alert " + *id + " -2"});
  EXPECT_TRUE(desktop.pendingAlerts().empty());
  // A further frame must not repeat the answer, so delivery has to remove the alert from the
  // pending ones.
  desktop.pump(0.016);
  EXPECT_EQ(entries.calls.size(), 1u) << "each answer is delivered once";
}

TEST_F(DesktopHostTest, AlertsGetFreshIdsAndArePendingWithTheirTexts) {
  const auto first = desktop.showNativeAlert("T1", "M1", "c1", "r1", "o1");
  const auto second = desktop.showNativeAlert("T2", "M2", "c2", "", "");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_FALSE(first->empty());
  // Pending alerts are listed in the order they were shown, which the indexed checks below rely
  // on.
  const auto pending = desktop.pendingAlerts();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].id, *first);
  EXPECT_EQ(pending[0].title, "T1");
  EXPECT_EQ(pending[0].message, "M1");
  EXPECT_EQ(pending[0].cancelCaption, "c1");
  EXPECT_EQ(pending[0].returnCaption, "r1");
  EXPECT_EQ(pending[0].otherCaption, "o1");
  EXPECT_EQ(pending[1].id, *second);
  EXPECT_EQ(pending[1].returnCaption, "");
  desktop.pump(0.0);  // nobody answers: they stay
  EXPECT_EQ(desktop.pendingAlerts().size(), 2u);
  EXPECT_TRUE(entries.calls.empty());
}

TEST_F(DesktopHostTest, ResponderAnswersAreDeliveredInShowOrderWithTheirButtonIndices) {
  desktop.setAlertResponder([](const host::Alert& alert) -> std::optional<int> {
    if (alert.title == "cancel") return host::kCancelButton;
    if (alert.title == "return") return host::kReturnButton;
    return host::kOtherButton;
  });
  // The titles pick the buttons -1, -3 and -2 in that order. The sequence is not sorted by index,
  // so the expected list can come from show order but not from button order.
  const auto a = desktop.showNativeAlert("cancel", "", "No", "", "");
  const auto b = desktop.showNativeAlert("other", "", "No", "Yes", "Later");
  const auto c = desktop.showNativeAlert("return", "", "No", "Yes", "");
  desktop.pump(1.0);
  EXPECT_EQ(entries.calls,
            (std::vector<std::string>{"alert " + *a + " -1", "alert " + *b + " -3", "alert " + *c + " -2"}));
}

TEST_F(DesktopHostTest, DeclinedAlertStaysOpenUntilAnsweredAndIsOfferedOnce) {
  int offers = 0;
  desktop.setAlertResponder([&offers](const host::Alert&) -> std::optional<int> {
    ++offers;
    return std::nullopt;
  });
  const auto id = desktop.showNativeAlert("t", "m", "c", "", "");
  desktop.pump(0.0);
  desktop.pump(0.1);
  // Two pumps but one offer: a declined alert is remembered as offered. Without that, the
  // responder would be asked again on every frame while the alert stays open.
  EXPECT_EQ(offers, 1);
  ASSERT_EQ(desktop.pendingAlerts().size(), 1u);
  // answerAlert accepts and stores the answer but does not call the entry points itself, so a
  // caller is not re-entered from inside it.
  EXPECT_TRUE(desktop.answerAlert(*id, host::kCancelButton));
  EXPECT_TRUE(entries.calls.empty()) << "answers travel on the next pump";
  desktop.pump(0.2);
  EXPECT_EQ(entries.calls, std::vector<std::string>{"alert " + *id + " -1"});
}

TEST_F(DesktopHostTest, InvalidAnswersAreRefused) {
  const auto id = desktop.showNativeAlert("t", "m", "c", "r", "o");
  // Valid buttons run from -3 to -1. The values 0 and -4 lie just outside that range, and 1
  // catches an index with its sign dropped.
  EXPECT_FALSE(desktop.answerAlert(*id, 0));
  EXPECT_FALSE(desktop.answerAlert(*id, 1));
  EXPECT_FALSE(desktop.answerAlert(*id, -4));
  EXPECT_FALSE(desktop.answerAlert("no such id", host::kCancelButton));
  EXPECT_TRUE(desktop.answerAlert(*id, host::kOtherButton));
  // The first accepted answer stands even before it is delivered; the pump below therefore reports
  // -3 and not -1.
  EXPECT_FALSE(desktop.answerAlert(*id, host::kCancelButton)) << "answered already";
  desktop.pump(0.0);
  EXPECT_EQ(entries.calls, std::vector<std::string>{"alert " + *id + " -3"});
  EXPECT_FALSE(desktop.answerAlert(*id, host::kCancelButton)) << "delivered and gone";
}

TEST_F(DesktopHostTest, DisplaySeamTakesPrecedenceAndSeesEachAlertOnce) {
  std::vector<std::string> shown;
  bool responderAsked = false;
  // A responder is installed alongside the display so that precedence can be observed: if it were
  // asked, it would cancel the alert and set the flag.
  desktop.setAlertResponder([&](const host::Alert&) -> std::optional<int> {
    responderAsked = true;
    return host::kCancelButton;
  });
  desktop.setAlertDisplay([&](const host::Alert& alert) { shown.push_back(alert.id + ":" + alert.title); });
  const auto id = desktop.showNativeAlert("Quit?", "", "No", "Yes", "");
  EXPECT_TRUE(shown.empty()) << "presented on the main loop, not inside show";
  desktop.pump(0.0);
  desktop.pump(0.1);
  // One entry after two pumps shows that the display is called once for an alert, although the
  // alert is still unanswered.
  EXPECT_EQ(shown, std::vector<std::string>{*id + ":Quit?"});
  EXPECT_FALSE(responderAsked);
  desktop.answerAlert(*id, host::kReturnButton);  // the player pressed the return button
  desktop.pump(0.2);
  EXPECT_EQ(entries.calls, std::vector<std::string>{"alert " + *id + " -2"});
}

TEST_F(DesktopHostTest, AlertShownFromADismissCallbackWaitsForTheNextPump) {
  desktop.setAlertResponder([](const host::Alert&) { return host::kCancelButton; });
  std::optional<std::string> followUp;
  // Runs inside pump, while answers are being delivered. The check on followUp keeps the second
  // alert's own dismissal from opening a third one.
  entries.onAlert = [&](const std::string&, int) {
    if (!followUp) followUp = desktop.showNativeAlert("second", "", "OK", "", "");
  };
  const auto first = desktop.showNativeAlert("first", "", "OK", "", "");
  desktop.pump(0.0);
  ASSERT_TRUE(followUp.has_value());
  // The responder would answer the new alert at once if it were offered in the same pump. Holding
  // it for the next frame keeps a callback that reopens alerts from looping inside a single pump.
  EXPECT_EQ(entries.calls, std::vector<std::string>{"alert " + *first + " -1"});
  ASSERT_EQ(desktop.pendingAlerts().size(), 1u);
  desktop.pump(0.1);
  EXPECT_EQ(entries.calls, (std::vector<std::string>{"alert " + *first + " -1", "alert " + *followUp + " -1"}));
}

TEST_F(DesktopHostTest, AnswersWaitWhileNoEntryPointsAreRegistered) {
  desktop.setAlertResponder([](const host::Alert&) { return host::kCancelButton; });
  const auto id = desktop.showNativeAlert("t", "m", "c", "", "");
  host::setEntryPoints(nullptr);
  desktop.pump(0.0);
  // With nobody to receive it, the answer is not dropped: the alert stays pending until a pump
  // finds entry points registered.
  EXPECT_EQ(desktop.pendingAlerts().size(), 1u);
  host::setEntryPoints(&entries);
  desktop.pump(0.1);
  EXPECT_EQ(entries.calls, std::vector<std::string>{"alert " + *id + " -1"});
}

// --- links -------------------------------------------------------------------------------

TEST_F(DesktopHostTest, HttpLinksGoToXdgOpenAsOneArgument) {
  // A shell would act on the & and the $(id). The link must arrive as a single untouched argument.
  EXPECT_TRUE(desktop.openURL("https://127.0.0.1/page?x=1&y=$(id)"));
  EXPECT_TRUE(desktop.openURL("HTTP://127.0.0.1/"));
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://127.0.0.1/page?x=1&y=$(id)"}));
  // The scheme comes out in lower case; the launcher gets this normalised link and not the text
  // that was passed in.
  EXPECT_EQ(launched[1], (std::vector<std::string>{"xdg-open", "http://127.0.0.1/"}));
}

TEST_F(DesktopHostTest, OtherLinksAreRefusedWithoutStartingAnything) {
  // Covers a local file, a script scheme, a control character, an empty text, a text xdg-open
  // would read as an option, and a plain path.
  for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "http://x\n", "", "--help", "/tmp/a"}) {
    EXPECT_FALSE(desktop.openURL(link)) << link;
  }
  EXPECT_TRUE(launched.empty());
}

TEST_F(DesktopHostTest, OpenURLReportsALauncherThatFailed) {
  desktop.setLinkLauncher([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(desktop.openURL("http://127.0.0.1/"));
}

// --- adverts -----------------------------------------------------------------------------

TEST_F(DesktopHostTest, RewardedVideoIsReportedClosedAfterThePause) {
  // Gives the host a frame time before the request, so the pause can be told apart from one
  // counted from this older frame.
  desktop.pump(10.0);
  EXPECT_TRUE(desktop.showRewardedVideo());
  EXPECT_TRUE(entries.calls.empty());
  desktop.pump(10.016);  // the pause starts on the first frame after the request
  // This is 1.5 seconds after the frame at 10.0 but 1.484 after the one at 10.016 where the pause
  // starts, so the advert must still be showing.
  desktop.pump(11.5);
  EXPECT_TRUE(entries.calls.empty());
  EXPECT_TRUE(desktop.advertShowing());
  desktop.pump(10.016 + DesktopHost::kAdvertPauseSeconds);
  EXPECT_EQ(entries.calls, std::vector<std::string>{"close advert"});
  EXPECT_FALSE(desktop.advertShowing());
  desktop.pump(20.0);
  EXPECT_EQ(entries.calls.size(), 1u);
}

TEST_F(DesktopHostTest, FullScreenAdvertRequestsWhileOneShowsGetOneClose) {
  EXPECT_TRUE(desktop.showFullScreenAdv());
  desktop.pump(0.0);
  // Asks again while the first advert, started at 0.0, is running. The request is accepted but
  // adds no second close.
  EXPECT_TRUE(desktop.showFullScreenAdv());
  desktop.pump(1.0);
  desktop.pump(1.6);
  // A pause restarted at the 1.6 frame would have run for 2.4 seconds by now, so a second close
  // would show up here.
  desktop.pump(4.0);
  EXPECT_EQ(entries.calls, std::vector<std::string>{"close advert"});
}

TEST_F(DesktopHostTest, AdvertRequestedFromTheCloseCallbackRunsItsOwnPause) {
  int closes = 0;
  entries.onAdvertClosed = [&] {
    // Runs from within the pump that closes the advert. Only the first close asks for another,
    // otherwise the adverts would go on without end.
    if (++closes == 1) desktop.showRewardedVideo();
  };
  desktop.showRewardedVideo();
  desktop.pump(0.0);
  desktop.pump(1.5);
  EXPECT_EQ(closes, 1);
  // The advert requested at 1.5 starts its pause on this frame. At 3.0 it has run 1.4 seconds and
  // stays open; at 3.1 it has run 1.5 and closes. Counted from 1.5, it would already close at 3.0.
  desktop.pump(1.6);
  desktop.pump(3.0);
  EXPECT_EQ(closes, 1);
  desktop.pump(3.1);
  EXPECT_EQ(closes, 2);
}

TEST_F(DesktopHostTest, BannerCallsArePresentAndReportNothing) {
  EXPECT_TRUE(desktop.showAdv());
  EXPECT_TRUE(desktop.hideAdv());
  desktop.pump(0.0);
  // Late enough for an advert pause to have passed, so a banner wrongly treated as a full-screen
  // advert would have reported a close.
  desktop.pump(5.0);
  EXPECT_TRUE(entries.calls.empty());
  EXPECT_EQ(desktop.isAppInstalled("com.example.other"), false);
}

// --- device state ------------------------------------------------------------------------

TEST_F(DesktopHostTest, OrientationComesFromTheSettableStateAndLocksAreRecorded) {
  EXPECT_EQ(desktop.getDeviceOrientation(), DesktopHost::kLandscape);
  EXPECT_EQ(desktop.getDeviceOrientationDirection(), 3);
  // The arguments are the orientation and then its direction, which the two getters return
  // separately.
  desktop.setDeviceOrientation(1, 1);
  EXPECT_EQ(desktop.getDeviceOrientation(), 1);
  EXPECT_EQ(desktop.getDeviceOrientationDirection(), 1);

  std::vector<host::OrientationLock> told;
  // The handler is told of each lock as it is requested, while orientationLock keeps just the
  // latest. The landscape step is checked through this list.
  desktop.setOrientationLockHandler([&](host::OrientationLock lock) { told.push_back(lock); });
  EXPECT_EQ(desktop.orientationLock(), host::OrientationLock::None);
  EXPECT_TRUE(desktop.lockPortrait());
  EXPECT_EQ(desktop.orientationLock(), host::OrientationLock::Portrait);
  EXPECT_TRUE(desktop.lockLandscape());
  EXPECT_TRUE(desktop.lockOrientationFree());
  EXPECT_EQ(desktop.orientationLock(), host::OrientationLock::Free);
  EXPECT_EQ(told, (std::vector<host::OrientationLock>{host::OrientationLock::Portrait, host::OrientationLock::Landscape,
                                                      host::OrientationLock::Free}));
}

TEST_F(DesktopHostTest, NetworkAvailabilityFollowsTheSetting) {
  // The answer is a number, 1 or 0, although the setter takes a bool.
  EXPECT_EQ(desktop.isNetworkAvailable(), 1);
  desktop.setNetworkAvailable(false);
  EXPECT_EQ(desktop.isNetworkAvailable(), 0);
  desktop.setNetworkAvailable(true);
  EXPECT_EQ(desktop.isNetworkAvailable(), 1);
}

TEST_F(DesktopHostTest, ClientVersionFromTheConstructorOrTheSetter) {
  EXPECT_EQ(desktop.getClientVersion(), "1.0.0");
  TempDirectory other;
  DesktopHost versioned(other.path(), "2.3.4");
  EXPECT_EQ(versioned.getClientVersion(), "2.3.4");
  versioned.setClientVersion("2.3.5");
  EXPECT_EQ(versioned.getClientVersion(), "2.3.5");
}

TEST_F(DesktopHostTest, DateTimeIsLocalTimeInYearMonthDayHourMinuteSecondForm) {
  const auto now = desktop.getDateTimeString();
  ASSERT_TRUE(now.has_value());
  EXPECT_TRUE(std::regex_match(*now, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << *now;

  const char* saved = std::getenv("TZ");
  // Copied because the setenv calls below may invalidate the pointer from getenv. Afterwards that
  // pointer serves just to tell whether TZ was set at all.
  const std::string previous = saved ? saved : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(DesktopHost::formatLocalTime(0), "1970-01-01 00:00:00");
  EXPECT_EQ(DesktopHost::formatLocalTime(1700000000), "2023-11-14 22:13:20");
  ::setenv("TZ", "UTC-2", 1);  // two hours east of UTC
  ::tzset();
  // The same instant as above, moved from 22:13:20 to 00:13:20, so the shift has to carry into the
  // date as well.
  EXPECT_EQ(DesktopHost::formatLocalTime(1700000000), "2023-11-15 00:13:20");
  // The time zone belongs to the whole process, so it is put back for later tests. An unset TZ is
  // removed again rather than set to empty, which would not mean the system's default zone.
  if (saved) {
    ::setenv("TZ", previous.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

TEST_F(DesktopHostTest, PlatformPagesArePresentAndOpenNothing) {
  // The true results mean the call is supported here; the checks at the end show that no link and
  // no entry point was involved.
  EXPECT_TRUE(desktop.showLeaderboards("board"));
  EXPECT_TRUE(desktop.showAchievements());
  EXPECT_TRUE(desktop.showQuitPopup());
  EXPECT_TRUE(desktop.rateApp());
  EXPECT_TRUE(launched.empty());
  EXPECT_TRUE(entries.calls.empty());
}

TEST_F(DesktopHostTest, InstalledAsTheCurrentHostItAnswersTheGame) {
  host::install(&desktop);
  EXPECT_EQ(host::current().getUniqueKey(), desktop.getUniqueKey());
  EXPECT_TRUE(host::current().openURL("http://127.0.0.1/"));
  // Uninstalls the host before the fixture destroys it; otherwise the global pointer would outlive
  // desktop.
  host::install(nullptr);
  EXPECT_EQ(launched.size(), 1u);
}

}  // namespace
