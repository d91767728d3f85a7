// The host bridge: every service the game asks of the application it runs in (device key,
// cipher and digests, alerts, orientation, adverts, links, store page).
//
// Each method may be absent on a given host. An absent method answers std::nullopt (results)
// or false (void calls), and the caller applies its own fallback: empty text, 0, or its default.
// The base class answers "absent" for everything, so a host overrides only what it offers and a
// test host can offer exactly the methods a case needs.
//
// The game reaches the running host through host::current(); with none installed it gets a host
// on which every method is absent. The installed host is not owned by the registry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

using Bytes = std::vector<std::uint8_t>;

class Host {
public:
  virtual ~Host() = default;

  // Alerts: shows a dialog with up to three buttons and returns its alert id; the answer comes
  // back through EntryPoints::alertDidDismiss(id, button index).
  virtual std::optional<std::string> showNativeAlert(const std::string& title, const std::string& message,
                                                     const std::string& cancel, const std::string& ret,
                                                     const std::string& other) {
    (void)title, (void)message, (void)cancel, (void)ret, (void)other;
    return std::nullopt;
  }

  // Orientation.
  virtual bool lockLandscape() { return false; }
  virtual bool lockPortrait() { return false; }
  virtual bool lockOrientationFree() { return false; }
  virtual std::optional<int> getDeviceOrientation() { return std::nullopt; }           // 2 = landscape
  virtual std::optional<int> getDeviceOrientationDirection() { return std::nullopt; }  // 1..4

  // Platform pages.
  virtual bool showLeaderboards(const std::string& board) {
    (void)board;
    return false;
  }
  virtual bool showAchievements() { return false; }
  virtual bool showQuitPopup() { return false; }
  virtual bool rateApp() { return false; }
  virtual bool openURL(const std::string& link) {
    (void)link;
    return false;
  }

  // Identity and device texts.
  virtual std::optional<std::string> getUniqueKey() { return std::nullopt; }
  virtual std::optional<std::string> getDateTimeString() { return std::nullopt; }
  virtual std::optional<std::string> getClientVersion() { return std::nullopt; }

  // Text cipher: printable cipher text; decrypt inverts encrypt for the same key and vector.
  virtual std::optional<std::string> encrypt(const std::string& key, const Bytes& data, const Bytes& vector) {
    (void)key, (void)data, (void)vector;
    return std::nullopt;
  }
  virtual std::optional<std::string> decrypt(const std::string& key, const std::string& cipherText,
                                             const Bytes& vector) {
    (void)key, (void)cipherText, (void)vector;
    return std::nullopt;
  }
  virtual std::optional<bool> tryDecrypt(const std::string& key, const std::string& cipherText, const Bytes& vector) {
    (void)key, (void)cipherText, (void)vector;
    return std::nullopt;
  }

  // Binary cipher (packet sealing): 32-byte key, 16-byte vector.
  virtual std::optional<Bytes> encryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) {
    (void)data, (void)key, (void)vector;
    return std::nullopt;
  }
  virtual std::optional<Bytes> decryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) {
    (void)data, (void)key, (void)vector;
    return std::nullopt;
  }

  // Digests: 32 and 64 bytes.
  virtual std::optional<Bytes> sha256(const Bytes& data) {
    (void)data;
    return std::nullopt;
  }
  virtual std::optional<Bytes> sha512(const Bytes& data) {
    (void)data;
    return std::nullopt;
  }

  // Advertisements.
  virtual bool showAdv() { return false; }
  virtual bool hideAdv() { return false; }
  virtual bool showFullScreenAdv() { return false; }
  virtual bool showRewardedVideo() { return false; }
  // Whether an advert network can show a rewarded video at all; the game offers none without.
  virtual bool hasRewardedVideo() { return false; }

  virtual std::optional<int> isNetworkAvailable() { return std::nullopt; }  // non-zero when online
  virtual std::optional<bool> isAppInstalled(const std::string& package) {
    (void)package;
    return std::nullopt;
  }
};

// The library's entry points that the host calls. The application layer implements them and
// registers the implementation at start-up; the host holds the link non-owning.
class EntryPoints {
public:
  virtual ~EntryPoints() = default;
  virtual void nativeOnSurfaceChanged(int width, int height) = 0;
  virtual void nativeActivityResume() = 0;
  virtual void alertDidDismiss(const std::string& alertId, int buttonIndex) = 0;
  virtual void nativeCloseFullScreenAdv() = 0;
  virtual void nativeClickFullScreenAdv() = 0;
  virtual void nativeShowZkAdv() = 0;
};

// The running host (non-owning). Never null: with nothing installed, a host with every method absent.
Host& current();
void install(Host* host);  // nullptr uninstalls

// The registered entry points (non-owning), or nullptr.
EntryPoints* entryPoints();
void setEntryPoints(EntryPoints* entries);

}  // namespace host
