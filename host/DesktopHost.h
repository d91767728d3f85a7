// The host for the desktop build: every host method the game calls, answered on this machine.
// Per-installation key from the writable directory, the text and binary ciphers and digests,
// alerts queued for the window's dialog (or a responder), http(s) links handed to xdg-open,
// adverts that report themselves closed after a short pause (the desktop shows none), and the
// orientation, network and version state that the window and the settings feed in.
//
// Owns its alert queue, its launched link openers and its settable state; holds the entry points
// only through host::entryPoints(). Everything runs on the main thread: pump() is called once per
// frame by the game loop, and every callback into the game starts there.
// Not for use before the writable directory exists or can be created (the key is read or made
// in the constructor).
#pragma once

#include "host/AlertQueue.h"
#include "host/Host.h"
#include "host/ProcessLauncher.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace host {

// What the host asked the window to do with the orientation.
enum class OrientationLock { None, Landscape, Portrait, Free };

class DesktopHost : public Host {
public:
  static constexpr double kAdvertPauseSeconds = 1.5;
  static constexpr int kLandscape = 2;  // getDeviceOrientation's answer for a landscape device

  // Starts a link opener with the given argument vector; true when it started.
  using LinkLauncher = std::function<bool(const std::vector<std::string>& argv)>;

  explicit DesktopHost(std::string writableDirectory, std::string clientVersion = "1.0.0");

  // Once per frame, on the main thread: reaps finished link openers, presents new alerts and
  // delivers answers, and reports adverts closed once their pause has run.
  void pump(double nowSeconds);

  // Alerts.
  std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                             const std::string& cancel, const std::string& ret,
                                             const std::string& other) override;
  void setAlertResponder(AlertResponder responder) { alerts_.setResponder(std::move(responder)); }
  void setAlertDisplay(AlertDisplay display) { alerts_.setDisplay(std::move(display)); }
  bool answerAlert(const std::string& id, int buttonIndex) { return alerts_.answer(id, buttonIndex); }
  std::vector<Alert> pendingAlerts() const { return alerts_.pending(); }

  // Orientation: the window reports what it shows; the locks are recorded for it to apply.
  bool lockLandscape() override;
  bool lockPortrait() override;
  bool lockOrientationFree() override;
  std::optional<int> getDeviceOrientation() override { return orientation_; }
  std::optional<int> getDeviceOrientationDirection() override { return orientationDirection_; }
  void setDeviceOrientation(int orientation, int direction);
  OrientationLock orientationLock() const { return lock_; }
  void setOrientationLockHandler(std::function<void(OrientationLock)> handler) { lockHandler_ = std::move(handler); }

  // Platform pages: the desktop has none; each call leaves a note on stderr.
  bool showLeaderboards(const std::string& board) override;
  bool showAchievements() override;
  bool showQuitPopup() override;
  bool rateApp() override;

  // Links: http(s) only, opened by "xdg-open <link>"; false when refused or not started.
  bool openURL(const std::string& link) override;
  void setLinkLauncher(LinkLauncher launcher) { launcher_ = std::move(launcher); }

  // Identity and device texts.
  std::optional<std::string> getUniqueKey() override { return uniqueKey_; }
  std::optional<std::string> getDateTimeString() override;
  std::optional<std::string> getClientVersion() override { return clientVersion_; }
  void setClientVersion(std::string version) { clientVersion_ = std::move(version); }
  // Local time as "YYYY-MM-DD HH:MM:SS".
  static std::string formatLocalTime(std::time_t when);

  // Ciphers and digests (host/Cipher.h). decrypt gives an empty text when the cipher text does
  // not verify; tryDecrypt says whether it does.
  std::optional<std::string> encrypt(const std::string& key, const Bytes& data, const Bytes& vector) override;
  std::optional<std::string> decrypt(const std::string& key, const std::string& cipherText,
                                     const Bytes& vector) override;
  std::optional<bool> tryDecrypt(const std::string& key, const std::string& cipherText, const Bytes& vector) override;
  std::optional<Bytes> encryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> decryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> sha256(const Bytes& data) override;
  std::optional<Bytes> sha512(const Bytes& data) override;

  // Advertisements: none on the desktop. A full-screen advert or rewarded video is reported
  // closed kAdvertPauseSeconds of pump time after the request; the banner calls do nothing.
  bool showAdv() override { return true; }
  bool hideAdv() override { return true; }
  bool showFullScreenAdv() override;
  bool showRewardedVideo() override;
  // No advert network: the game makes no rewarded-video offers.
  bool hasRewardedVideo() override { return false; }
  bool advertShowing() const { return advertRequested_; }

  std::optional<int> isNetworkAvailable() override { return networkAvailable_ ? 1 : 0; }
  void setNetworkAvailable(bool available) { networkAvailable_ = available; }
  std::optional<bool> isAppInstalled(const std::string& package) override;

  const std::string& writableDirectory() const { return writableDirectory_; }

private:
  bool setLock(OrientationLock lock);
  void startAdvert(const char* kind);

  std::string writableDirectory_;
  std::optional<std::string> uniqueKey_;
  std::string clientVersion_;
  AlertQueue alerts_;
  ProcessLauncher processes_;
  LinkLauncher launcher_;
  int orientation_ = kLandscape;
  int orientationDirection_ = 3;  // landscape, as a desktop window opens
  OrientationLock lock_ = OrientationLock::None;
  std::function<void(OrientationLock)> lockHandler_;
  bool networkAvailable_ = true;
  bool advertRequested_ = false;
  std::optional<double> advertStartedAt_;
};

}  // namespace host
