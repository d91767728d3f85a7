// The settings of the build (content/settings.json): the settings-file key, the address templates
// of the account, game and version servers, the clan gift code, the store page address and the
// cross-promotion link server. Values the code must not carry itself.
//
// Owns: one validated copy of those values. The start-up code loads the file once and fills the
// process instance (setShared); lower layers read it through shared(). A value is only ever
// handed out after it passed validation:
//   - settingsFileKey: exactly 22 printable ASCII characters (space to '~');
//   - servers.*AddressTemplate: "http://" or "https://" then a non-empty host part, exactly one "%02d" and no
//     other '%', no space or control character (so no printf directive but the index can act);
//   - storePageAddress, crossPromotionLinkServer: an "http://" or "https://" link without space
//     or control characters;
//   - clanGiftCode: a text without control characters;
//   - servers.caFile (optional, may be empty): a PEM file of certificate authorities that https://
//     servers are verified against instead of the system's, without control characters.
//
// Not for: player settings or anything written at run time; the address templates are never to
// be used as printf formats directly — serverAddress() fills the index in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zkextension {

// Why a settings file was refused: the field ("servers.gameAddressTemplate"; empty for the file
// as a whole) and what is wrong with it.
struct BuildSettingsError {
  std::string field;
  std::string message;
  std::string describe() const { return field.empty() ? message : field + ": " + message; }
};

struct BuildSettingsResult;

class BuildSettings {
public:
  enum class Server { kAccount, kGame, kVersion };

  // The settings of a file, or the error that refused it.
  static BuildSettingsResult loadFile(const std::string& path);
  static BuildSettingsResult parse(std::string_view jsonText);

  const std::string& settingsFileKey() const { return settingsFileKey_; }
  const std::string& accountAddressTemplate() const { return accountTemplate_; }
  const std::string& gameAddressTemplate() const { return gameTemplate_; }
  const std::string& versionAddressTemplate() const { return versionTemplate_; }
  const std::string& addressTemplate(Server server) const;
  const std::string& clanGiftCode() const { return clanGiftCode_; }
  const std::string& storePageAddress() const { return storePageAddress_; }
  const std::string& crossPromotionLinkServer() const { return crossPromotionLinkServer_; }
  // Empty unless the build names its own certificate authorities for https:// servers.
  const std::string& caFile() const { return caFile_; }

  // The address of server `index` of a kind: the template with "%02d" replaced by the index
  // printed as "%02d" prints it (1 → "01").
  std::string serverAddress(Server server, int index) const;

  // The process instance: none until the start-up code fills it.
  static const BuildSettings* shared();
  static void setShared(const BuildSettings& settings);
  static void clearShared();

private:
  BuildSettings() = default;

  std::string settingsFileKey_;
  std::string accountTemplate_;
  std::string gameTemplate_;
  std::string versionTemplate_;
  std::string clanGiftCode_;
  std::string storePageAddress_;
  std::string crossPromotionLinkServer_;
  std::string caFile_;
};

struct BuildSettingsResult {
  std::optional<BuildSettings> settings;
  BuildSettingsError error;  // set when settings is none
  bool ok() const { return settings.has_value(); }
};

}  // namespace zkextension
