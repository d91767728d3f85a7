/*
 * Checks that BuildSettings takes a complete settings text, refuses damaged ones with the name of
 * the faulty field, and fills server numbers into address templates. Most cases start from one
 * valid text in which variant swaps a single piece, so a refusal has one cause. Parsing and file
 * loading both give a result that holds either the settings or an error with field and message,
 * and the tests check ok() before they read the settings. The shared copy belongs to the whole
 * process, so its test clears it before and after use.
 */
#include "zkextension/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using zkextension::BuildSettings;

// Holds every required field and leaves out the optional caFile. Tests find pieces of it by exact
// text, so a change here has to be repeated in their search strings.
const char* const kValid = R"({
  "settingsFileKey": "wOTABSu7xgFaEGlcg6NZNt",
  "servers": {
    "accountAddressTemplate": "http://127.0.0.1%02d",
    "gameAddressTemplate": "http://127.0.0.2%02d:9811",
    "versionAddressTemplate": "http://10.0.0.%02d"
  },
  "clanGiftCode": "PIXELGOD",
  "storePageAddress": "http://127.0.0.1:9811/store/details?id=",
  "crossPromotionLinkServer": "https://127.0.0.1"
})";

// kValid with the text `from` replaced by `to` (once).
std::string variant(const std::string& from, const std::string& to) {
  std::string text = kValid;
  // Only the first match is replaced, so `from` must be long enough to reach the right field; some
  // cases include the closing quote for that reason. If nothing matches, the expectation reports
  // the text and replace then throws std::out_of_range.
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(BuildSettingsParse, ValidFileGivesEveryValue) {
  auto result = BuildSettings::parse(kValid);
  ASSERT_TRUE(result.ok()) << result.error.describe();
  const BuildSettings& s = *result.settings;
  EXPECT_EQ(s.settingsFileKey(), "wOTABSu7xgFaEGlcg6NZNt");
  EXPECT_EQ(s.accountAddressTemplate(), "http://127.0.0.1%02d");
  EXPECT_EQ(s.gameAddressTemplate(), "http://127.0.0.2%02d:9811");
  EXPECT_EQ(s.versionAddressTemplate(), "http://10.0.0.%02d");
  EXPECT_EQ(s.clanGiftCode(), "PIXELGOD");
  EXPECT_EQ(s.storePageAddress(), "http://127.0.0.1:9811/store/details?id=");
  EXPECT_EQ(s.crossPromotionLinkServer(), "https://127.0.0.1");
}

TEST(BuildSettingsParse, ServerAddressFillsTheTwoDigitIndex) {
  auto result = BuildSettings::parse(kValid);
  ASSERT_TRUE(result.ok());
  // The index is padded to two digits and joined to the text before it: a template ending in 1
  // with index 1 ends in 101, and index 12 is inserted as it is.
  EXPECT_EQ(result.settings->serverAddress(BuildSettings::Server::kAccount, 1), "http://127.0.0.101");
  EXPECT_EQ(result.settings->serverAddress(BuildSettings::Server::kAccount, 4), "http://127.0.0.104");
  EXPECT_EQ(result.settings->serverAddress(BuildSettings::Server::kGame, 2), "http://127.0.0.202:9811");
  EXPECT_EQ(result.settings->serverAddress(BuildSettings::Server::kVersion, 12), "http://10.0.0.12");
}

TEST(BuildSettingsParse, HttpsTemplatesAndAnOptionalCaFileAreTaken) {
  auto plain = BuildSettings::parse(kValid);
  ASSERT_TRUE(plain.ok());
  // An absent caFile reads as empty text and is not an error.
  EXPECT_EQ(plain.settings->caFile(), "");
  std::string text = variant("\"servers\": {", "\"servers\": {\"caFile\": \"certs/dev-ca.pem\", ");
  // 7 is the length of the plain scheme with its colon and slashes, so only the scheme of the
  // account template changes.
  text.replace(text.find("http://127.0.0.1%02d"), 7, "https://");
  auto secure = BuildSettings::parse(text);
  ASSERT_TRUE(secure.ok()) << secure.error.describe();
  EXPECT_EQ(secure.settings->caFile(), "certs/dev-ca.pem");
  EXPECT_EQ(secure.settings->serverAddress(BuildSettings::Server::kAccount, 3), "https://127.0.0.103");
}

struct RefusedCase {
  std::string text;
  const char* field;  // "" for the file as a whole
};

class BuildSettingsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(BuildSettingsRefused, NamesTheField) {
  // Nested fields are named by their dotted path, such as servers.caFile, so the expected name
  // must include the parent.
  auto result = BuildSettings::parse(GetParam().text);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error.field, GetParam().field) << result.error.describe();
  EXPECT_FALSE(result.error.message.empty());
}

// A renamed key stands for a missing one, and the error names the field that is missed, not the
// unknown one. Other cases change a value's type, its characters or, for the 22-character key, its
// length to 5 or 23. A template must hold its index as a single %02d: none, two, %d, %s or %n are
// refused, as is a host made of the index alone. Cases are named by number because their texts
// would not be legal test names.
INSTANTIATE_TEST_SUITE_P(
    Files, BuildSettingsRefused,
    ::testing::Values(
        RefusedCase{"", ""}, RefusedCase{"{\"settingsFileKey\":", ""}, RefusedCase{"[1,2]", ""},
        RefusedCase{variant("\"settingsFileKey\"", "\"settingsKey\""), "settingsFileKey"},
        RefusedCase{variant("\"wOTABSu7xgFaEGlcg6NZNt\"", "22"), "settingsFileKey"},
        RefusedCase{variant("wOTABSu7xgFaEGlcg6NZNt", "short"), "settingsFileKey"},
        RefusedCase{variant("wOTABSu7xgFaEGlcg6NZNt", "wOJCASz3gkZlXOeqi1ZVOdV"), "settingsFileKey"},
        RefusedCase{variant("wOTABSu7xgFaEGlcg6NZNt", "wOTABSu7xgFaEGlcg6NZ\\n"), "settingsFileKey"},
        RefusedCase{variant("\"servers\"", "\"server\""), "servers"},
        RefusedCase{variant("\"servers\": {", "\"servers\": 1, \"x\": {"), "servers"},
        RefusedCase{variant("\"accountAddressTemplate\"", "\"account\""), "servers.accountAddressTemplate"},
        RefusedCase{variant("http://127.0.0.1%02d\"", "ftp://127.0.0.1%02d\""), "servers.accountAddressTemplate"},
        RefusedCase{variant("http://127.0.0.1%02d\"", "https://%02d\""), "servers.accountAddressTemplate"},
        RefusedCase{variant("\"servers\": {", "\"servers\": {\"caFile\": 5, "), "servers.caFile"},
        RefusedCase{variant("\"servers\": {", "\"servers\": {\"caFile\": \"a\\nb\", "), "servers.caFile"},
        RefusedCase{variant("http://127.0.0.2%02d:9811", "http://127.0.0.2:9811"), "servers.gameAddressTemplate"},
        RefusedCase{variant("http://127.0.0.2%02d:9811", "http://127.0.0.2%02d%02d"), "servers.gameAddressTemplate"},
        RefusedCase{variant("http://127.0.0.2%02d:9811", "http://127.0.0.2%02d/%s"), "servers.gameAddressTemplate"},
        RefusedCase{variant("http://127.0.0.2%02d:9811", "http://%n127.0.0.%02d"), "servers.gameAddressTemplate"},
        RefusedCase{variant("http://127.0.0.2%02d:9811", "http://127.0.0.%d"), "servers.gameAddressTemplate"},
        RefusedCase{variant("http://127.0.0.2%02d:9811", "http://%02d"), "servers.gameAddressTemplate"},
        RefusedCase{variant("http://127.0.0.2%02d:9811", "http://127.0.0.2%02d 9811"), "servers.gameAddressTemplate"},
        RefusedCase{variant("http://10.0.0.%02d", "file:///etc/%02d"), "servers.versionAddressTemplate"},
        RefusedCase{variant("\"PIXELGOD\"", "[\"PIXELGOD\"]"), "clanGiftCode"},
        RefusedCase{variant("PIXELGOD", "PIXEL\\u0007GOD"), "clanGiftCode"},
        RefusedCase{variant("http://127.0.0.1:9811/store", "javascript:alert(1)//"), "storePageAddress"},
        RefusedCase{variant("https://127.0.0.1\"", "https://127.0.0.1 extra\""), "crossPromotionLinkServer"},
        RefusedCase{variant("\"crossPromotionLinkServer\"", "\"crossPromotion\""), "crossPromotionLinkServer"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return "Case" + std::to_string(info.index); });

TEST(BuildSettingsFile, MissingFileIsRefusedWithItsPath) {
  auto result = BuildSettings::loadFile("/nonexistent/tilvane/settings.json");
  ASSERT_FALSE(result.ok());
  // No single field is at fault, so the field stays empty and the message carries the path.
  EXPECT_EQ(result.error.field, "");
  EXPECT_NE(result.error.message.find("/nonexistent/tilvane/settings.json"), std::string::npos);
}

TEST(BuildSettingsFile, FileIsReadFromItsPath) {
  // The process id keeps test runs that go on at the same time from sharing a file.
  auto path =
      std::filesystem::temp_directory_path() / ("tilvane-build-settings-" + std::to_string(::getpid()) + ".json");
  {
    // The inner block closes the stream, which writes out its buffer before loadFile opens the
    // path.
    std::ofstream out(path);
    out << kValid;
  }
  auto result = BuildSettings::loadFile(path.string());
  // Removed before the assertions, so a failing test leaves no file behind. The result no longer
  // needs it.
  std::filesystem::remove(path);
  ASSERT_TRUE(result.ok()) << result.error.describe();
  EXPECT_EQ(result.settings->clanGiftCode(), "PIXELGOD");
}

TEST(BuildSettingsFile, TheRepositorysSettingsFileIsValid) {
  std::filesystem::path root = TILVANE_SOURCE_DIR;
  auto result = BuildSettings::loadFile((root / "content" / "settings.json").string());
  ASSERT_TRUE(result.ok()) << result.error.describe();
  // Ties the test to the game template in the repository's file: changing that address means
  // changing this line too.
  EXPECT_EQ(result.settings->serverAddress(BuildSettings::Server::kGame, 1), "http://127.0.0.101");
}

TEST(BuildSettingsShared, FilledOnceThenReadByEveryone) {
  // Another test in the same process may have left settings behind.
  BuildSettings::clearShared();
  EXPECT_EQ(BuildSettings::shared(), nullptr);
  auto result = BuildSettings::parse(kValid);
  ASSERT_TRUE(result.ok());
  BuildSettings::setShared(*result.settings);
  ASSERT_NE(BuildSettings::shared(), nullptr);
  EXPECT_EQ(BuildSettings::shared()->settingsFileKey(), "wOTABSu7xgFaEGlcg6NZNt");
  BuildSettings::clearShared();
  EXPECT_EQ(BuildSettings::shared(), nullptr);
}

}  // namespace
