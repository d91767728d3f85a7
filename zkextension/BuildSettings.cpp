/*
 * Turns the JSON settings text into a validated BuildSettings or an error naming the refused
 * field. loadFile() reads the bytes and hands them to parse(), which fetches each required member,
 * runs its check and moves the value into place; the first failure ends the parse, so no
 * half-filled object gets out. The caller publishes a good result with setShared(), and shared()
 * then points to that one copy. serverAddress() relies on the template checks having passed.
 */
#include "zkextension/BuildSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zkextension {
namespace {

std::optional<BuildSettings> sharedInstance;

// checkAddressTemplate() and serverAddress() both look for this text; the snprintf format used
// there has to stay the same.
constexpr std::string_view kIndexDirective = "%02d";

// Bytes above 0x7E, and so all non-ASCII text, fail whether char is signed or not.
bool isPrintable(char c) {
  return c >= 0x20 && c <= 0x7E;
}
bool isVisible(char c) {
  return c > 0x20 && c <= 0x7E;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Reads a string member of `object`; on failure fills `error` for `field` and returns none.
std::optional<std::string> stringField(const rapidjson::Value& object, const char* name, const std::string& field,
                                       BuildSettingsError& error) {
  auto member = object.FindMember(name);
  if (member == object.MemberEnd()) {
    error = {field, "missing"};
    return std::nullopt;
  }
  if (!member->value.IsString()) {
    error = {field, "must be a text"};
    return std::nullopt;
  }
  // The length is passed so that an escaped zero character inside the text is kept, where the
  // checks can refuse it.
  return std::string(member->value.GetString(), member->value.GetStringLength());
}

// Empty when the value is acceptable, else what is wrong with it.
std::string checkKey(const std::string& key) {
  if (key.size() != 22) return "must be exactly 22 characters long";
  for (char c : key)
    if (!isPrintable(c)) return "must hold printable ASCII characters only";
  return {};
}

std::string checkAddressTemplate(const std::string& address) {
  const std::string_view scheme = startsWith(address, "https://") ? "https://" : "http://";
  if (!startsWith(address, scheme)) return "must start with \"http://\" or \"https://\"";
  for (char c : address)
    if (!isVisible(c)) return "must not hold spaces or control characters";
  std::size_t directive = address.find(kIndexDirective);
  if (directive == std::string::npos) return "must hold the server index directive \"%02d\"";
  if (address.find('%', directive + kIndexDirective.size()) != std::string::npos || address.find('%') != directive)
    return "must hold exactly one \"%02d\" and no other '%'";
  if (directive == scheme.size()) return "must name a host after \"" + std::string(scheme) + "\"";
  return {};
}

std::string checkLink(const std::string& link) {
  if (!startsWith(link, "http://") && !startsWith(link, "https://"))
    return "must start with \"http://\" or \"https://\"";
  for (char c : link)
    if (!isVisible(c)) return "must not hold spaces or control characters";
  return {};
}

std::string checkText(const std::string& text) {
  // The cast lets UTF-8 bytes from 0x80 up pass; as signed chars they would be negative and count
  // as control characters.
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return "must not hold control characters";
  return {};
}

}  // namespace

BuildSettingsResult BuildSettings::loadFile(const std::string& path) {
  // Binary mode keeps line ends as stored, so the offset in a parse error counts the file's own
  // bytes.
  std::ifstream file(path, std::ios::binary);
  if (!file) return {std::nullopt, {"", "cannot read " + path}};
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return {std::nullopt, {"", "cannot read " + path}};
  return parse(text.str());
}

BuildSettingsResult BuildSettings::parse(std::string_view jsonText) {
  rapidjson::Document document;
  document.Parse(jsonText.data(), jsonText.size());
  if (document.HasParseError()) {
    return {std::nullopt,
            {"", std::string("not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                     std::to_string(document.GetErrorOffset())}};
  }
  if (!document.IsObject()) return {std::nullopt, {"", "the top level must be an object"}};

  BuildSettings settings;
  BuildSettingsError error;
  // One required text: where to find it, the name errors give it, its check and the field it
  // fills.
  struct Check {
    const rapidjson::Value* object;
    const char* name;
    std::string field;
    std::string (*validate)(const std::string&);
    std::string* target;
  };

  // Has to be found and checked first, because rows of the table below point into it.
  auto servers = document.FindMember("servers");
  if (servers == document.MemberEnd()) return {std::nullopt, {"servers", "missing"}};
  if (!servers->value.IsObject()) return {std::nullopt, {"servers", "must be an object"}};

  const Check checks[] = {
      {&document, "settingsFileKey", "settingsFileKey", checkKey, &settings.settingsFileKey_},
      {&servers->value, "accountAddressTemplate", "servers.accountAddressTemplate", checkAddressTemplate,
       &settings.accountTemplate_},
      {&servers->value, "gameAddressTemplate", "servers.gameAddressTemplate", checkAddressTemplate,
       &settings.gameTemplate_},
      {&servers->value, "versionAddressTemplate", "servers.versionAddressTemplate", checkAddressTemplate,
       &settings.versionTemplate_},
      {&document, "clanGiftCode", "clanGiftCode", checkText, &settings.clanGiftCode_},
      {&document, "storePageAddress", "storePageAddress", checkLink, &settings.storePageAddress_},
      {&document, "crossPromotionLinkServer", "crossPromotionLinkServer", checkLink,
       &settings.crossPromotionLinkServer_},
  };
  for (const Check& check : checks) {
    std::optional<std::string> value = stringField(*check.object, check.name, check.field, error);
    if (!value) return {std::nullopt, error};
    std::string problem = check.validate(*value);
    if (!problem.empty()) return {std::nullopt, {check.field, problem}};
    *check.target = std::move(*value);
  }
  // Optional: the certificate authorities https:// servers are checked against.
  if (servers->value.HasMember("caFile")) {
    // An absent member leaves caFile_ empty, but one that is present must be a text, so null is
    // refused.
    std::optional<std::string> value = stringField(servers->value, "caFile", "servers.caFile", error);
    if (!value) return {std::nullopt, error};
    std::string problem = checkText(*value);
    if (!problem.empty()) return {std::nullopt, {"servers.caFile", problem}};
    settings.caFile_ = std::move(*value);
  }
  return {std::move(settings), {}};
}

const std::string& BuildSettings::addressTemplate(Server server) const {
  switch (server) {
    case Server::kAccount:
      return accountTemplate_;
    case Server::kGame:
      return gameTemplate_;
    case Server::kVersion:
      break;
  }
  return versionTemplate_;
}

std::string BuildSettings::serverAddress(Server server, int index) const {
  const std::string& pattern = addressTemplate(server);
  std::size_t directive = pattern.find(kIndexDirective);
  char number[16];
  std::snprintf(number, sizeof number, "%02d", index);
  if (directive == std::string::npos) return pattern;  // unreachable for a validated template
  return pattern.substr(0, directive) + number + pattern.substr(directive + kIndexDirective.size());
}

// The pointer leads to the stored copy: setShared() changes what it shows and clearShared() ends
// its life.
const BuildSettings* BuildSettings::shared() {
  return sharedInstance ? &*sharedInstance : nullptr;
}

void BuildSettings::setShared(const BuildSettings& settings) {
  sharedInstance = settings;
}

void BuildSettings::clearShared() {
  sharedInstance.reset();
}

}  // namespace zkextension
