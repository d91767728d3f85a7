/*
 * Answers the game's host calls on a desktop, mostly by handing them to the alert queue, the
 * cipher functions, the link filter and the process launcher. An advert request only sets a flag;
 * its close is reported from a later pump(), so the game hears nothing unless its loop keeps
 * calling that. The page, lock and advert calls return true although little or nothing is shown,
 * because the Host interface reads false as an absent method and the caller would then apply its
 * fallback.
 */
#include "host/DesktopHost.h"

#include "host/Cipher.h"
#include "host/InstallationKey.h"
#include "host/LinkFilter.h"

#include <cstdio>

namespace host {

// Members initialise in declaration order, so uniqueKey_ is loaded from the already moved-in
// writableDirectory_ and must stay declared after it. The default launcher may capture this
// because the non-copyable ProcessLauncher member keeps the whole object from being copied or
// moved.
DesktopHost::DesktopHost(std::string writableDirectory, std::string clientVersion)
    : writableDirectory_(std::move(writableDirectory)),
      uniqueKey_(InstallationKey::loadOrCreate(writableDirectory_)),
      clientVersion_(std::move(clientVersion)),
      launcher_([this](const std::vector<std::string>& argv) { return processes_.launch(argv); }) {}

void DesktopHost::pump(double nowSeconds) {
  processes_.reap();
  alerts_.pump();
  if (advertRequested_) {
    // The request carries no time, so the pause starts at the first pump that sees it. First seen
    // at 10.0, an advert is still showing at 11.4 and is closed at 11.5.
    if (!advertStartedAt_) advertStartedAt_ = nowSeconds;
    if (nowSeconds - *advertStartedAt_ >= kAdvertPauseSeconds) {
      // Both fields are cleared before the callback, so an advert requested from inside it counts
      // as a new one instead of being wiped. With no entry points registered the close is dropped,
      // not kept for later.
      advertRequested_ = false;
      advertStartedAt_.reset();
      if (EntryPoints* points = entryPoints()) points->nativeCloseFullScreenAdv();
    }
  }
}

std::optional<std::string> DesktopHost::showNativeAlert(const std::string& title, const std::string& message,
                                                        const std::string& cancel, const std::string& ret,
                                                        const std::string& other) {
  return alerts_.show(title, message, cancel, ret, other);
}

void DesktopHost::setDeviceOrientation(int orientation, int direction) {
  orientation_ = orientation;
  orientationDirection_ = direction;
}

bool DesktopHost::setLock(OrientationLock lock) {
  // The lock is stored before the handler runs, so a handler that reads orientationLock() sees the
  // new value, and the request can still be read there when no handler is set.
  lock_ = lock;
  if (lockHandler_) lockHandler_(lock);
  return true;
}

bool DesktopHost::lockLandscape() {
  return setLock(OrientationLock::Landscape);
}
bool DesktopHost::lockPortrait() {
  return setLock(OrientationLock::Portrait);
}
bool DesktopHost::lockOrientationFree() {
  return setLock(OrientationLock::Free);
}

bool DesktopHost::showLeaderboards(const std::string& board) {
  std::fprintf(stderr, "host: no leaderboards on the desktop (board %s)\n", board.c_str());
  return true;
}

bool DesktopHost::showAchievements() {
  std::fprintf(stderr, "host: no achievements page on the desktop\n");
  return true;
}

bool DesktopHost::showQuitPopup() {
  std::fprintf(stderr, "host: no quit prompt on the desktop; close the window to quit\n");
  return true;
}

bool DesktopHost::rateApp() {
  // The desktop build is not sold through a store with a rating page. When it is, this is where
  // the store page opens (through openURL, so the same link rules hold).
  std::fprintf(stderr, "host: no rating page on the desktop\n");
  return true;
}

bool DesktopHost::openURL(const std::string& link) {
  const std::optional<std::string> openable = openableLink(link);
  if (!openable) {
    std::fprintf(stderr, "host: refused to open a link that is not an http(s) link\n");
    return false;
  }
  // The filter's copy is passed on, not the caller's text, and as one argument of its own, so no
  // shell ever splits or expands it.
  return launcher_({"xdg-open", *openable});
}

std::string DesktopHost::formatLocalTime(std::time_t when) {
  std::tm local{};
  // A time whose year does not fit std::tm gives an empty text. Otherwise a four-digit year makes
  // 19 characters, well inside the buffer.
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

std::optional<std::string> DesktopHost::getDateTimeString() {
  return formatLocalTime(std::time(nullptr));
}

std::optional<std::string> DesktopHost::encrypt(const std::string& key, const Bytes& data, const Bytes& vector) {
  return cipher::encryptText(key, data, vector);
}

std::optional<std::string> DesktopHost::decrypt(const std::string& key, const std::string& cipherText,
                                                const Bytes& vector) {
  // A failed decryption becomes an empty text, since nullopt would mean that the host has no
  // cipher. A genuinely empty plain text looks the same, and only tryDecrypt tells them apart.
  return cipher::decryptText(key, cipherText, vector).value_or(std::string());
}

std::optional<bool> DesktopHost::tryDecrypt(const std::string& key, const std::string& cipherText,
                                            const Bytes& vector) {
  return cipher::decryptText(key, cipherText, vector).has_value();
}

std::optional<Bytes> DesktopHost::encryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) {
  return cipher::encryptBinary(data, key, vector);
}

std::optional<Bytes> DesktopHost::decryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) {
  return cipher::decryptBinary(data, key, vector);
}

std::optional<Bytes> DesktopHost::sha256(const Bytes& data) {
  return cipher::sha256(data);
}
std::optional<Bytes> DesktopHost::sha512(const Bytes& data) {
  return cipher::sha512(data);
}

// A second request does not restart the pause: with the first seen at 10.0 and another made at
// 11.0, the single close still comes at 11.5.
void DesktopHost::startAdvert(const char* kind) {
  std::fprintf(stderr, "host: no %s on the desktop; reporting it closed shortly\n", kind);
  // A request while one is showing joins it: one close is reported for both.
  advertRequested_ = true;
}

bool DesktopHost::showFullScreenAdv() {
  startAdvert("full-screen advert");
  return true;
}

bool DesktopHost::showRewardedVideo() {
  startAdvert("rewarded video");
  return true;
}

std::optional<bool> DesktopHost::isAppInstalled(const std::string& package) {
  (void)package;
  return false;
}

}  // namespace host
