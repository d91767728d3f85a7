/*
 * Exercises how the shared UtilMgr finds, decrypts and parses settings files. Tests that need
 * files build a SettingsFiles fixture first, place shipped or writable copies through it, and then
 * read them back by name. The decrypt and writable-first switches are state of the shared object,
 * so flipping one changes the reads that follow it. A read that fails shows up as an empty
 * optional, as false or as a null JSON value, depending on the call.
 */
#include "zkextension/UtilMgr.h"

#include "zkextension/support/SettingsFiles.h"

#include <gtest/gtest.h>

namespace {

using testsupport::SettingsFiles;
using zkextension::UtilMgr;

TEST(UtilMgrFiles, ShippedFileIsDecryptedWithTheSettingsKey) {
  SettingsFiles files;
  files.writeShipped("01", SettingsFiles::encrypted("{\"d\":[1]}"));
  EXPECT_EQ(UtilMgr::sharedMgr()->readFile("01").value_or("none"), "{\"d\":[1]}");
}

// The file exists and is cipher text, but made with another key, so the read has to notice the
// mismatch and give nothing instead of garbled text.
TEST(UtilMgrFiles, WrongKeyGivesNone) {
  SettingsFiles files;
  files.writeShipped("01", SettingsFiles::encrypted("{\"d\":[]}", "another-key-0123456789"));
  EXPECT_FALSE(UtilMgr::sharedMgr()->readFile("01").has_value());
}

TEST(UtilMgrFiles, MissingFileGivesNone) {
  SettingsFiles files;
  EXPECT_FALSE(UtilMgr::sharedMgr()->readFile("01").has_value());
}

TEST(UtilMgrFiles, WithDecryptOffTheTextIsReturnedAsItIs) {
  SettingsFiles files;
  files.writeShipped("plain.json", "{\"d\":[]}");
  UtilMgr::sharedMgr()->setDecrypt(false);
  EXPECT_EQ(UtilMgr::sharedMgr()->readFile("plain.json").value_or("none"), "{\"d\":[]}");
  UtilMgr::sharedMgr()->setDecrypt(true);
  EXPECT_FALSE(UtilMgr::sharedMgr()->readFile("plain.json").has_value());  // not cipher text
}

TEST(UtilMgrFiles, WritableFirstPrefersTheWritableCopyOnlyWhenSwitchedOn) {
  SettingsFiles files;
  UtilMgr* util = UtilMgr::sharedMgr();
  // Decryption is off so that plain words can be the contents and tell the two copies apart.
  util->setDecrypt(false);
  files.writeShipped("01", "shipped");
  files.writeWritable("01", "writable");
  EXPECT_EQ(util->readFile("01").value_or(""), "shipped");
  util->setWritableFirst(true);
  EXPECT_EQ(util->readFile("01").value_or(""), "writable");
}

TEST(UtilMgrFiles, WritableFirstFallsBackWhenTheWritableCopyIsMissingOrEmpty) {
  SettingsFiles files;
  UtilMgr* util = UtilMgr::sharedMgr();
  util->setDecrypt(false);
  util->setWritableFirst(true);
  files.writeShipped("01", "shipped");
  EXPECT_EQ(util->readFile("01").value_or(""), "shipped");
  // A zero-length writable copy counts as absent, so it cannot hide the shipped one.
  files.writeWritable("01", "");
  EXPECT_EQ(util->readFile("01").value_or(""), "shipped");
}

TEST(UtilMgrFiles, DefaultSwitchesAreDecryptOnWritableFirstOff) {
  // A fresh object, not the shared one, so switches flipped by other tests cannot affect the
  // defaults.
  UtilMgr util;
  EXPECT_TRUE(util.isDecrypt());
  EXPECT_FALSE(util.isWritableFirst());
}

TEST(UtilMgrJson, SettingJsonIsMemberDOfTheDocument) {
  SettingsFiles files;
  files.writeShipped("01", SettingsFiles::encrypted("{\"v\":2,\"d\":[[\"x\"],[]]}"));
  rapidjson::Document document;
  const rapidjson::Value& d = UtilMgr::sharedMgr()->loadSettingJson("01", document);
  ASSERT_TRUE(d.IsArray());
  // Only the outer elements count: ["x"] and the empty [] make 2.
  EXPECT_EQ(d.Size(), 2u);
}

struct BadSettingCase {
  const char* what;
  const char* plain;  // nullptr: no file at all
};

class UtilMgrBadSetting : public ::testing::TestWithParam<BadSettingCase> {};

TEST_P(UtilMgrBadSetting, GivesANullValue) {
  SettingsFiles files;
  // A null plain text skips the write, so the read meets a missing file.
  if (GetParam().plain) files.writeShipped("01", SettingsFiles::encrypted(GetParam().plain));
  rapidjson::Document document;
  EXPECT_TRUE(UtilMgr::sharedMgr()->loadSettingJson("01", document).IsNull()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Files, UtilMgrBadSetting,
                         ::testing::Values(BadSettingCase{"missing", nullptr}, BadSettingCase{"not JSON", "{\"d\":[1,"},
                                           BadSettingCase{"not an object", "[[1]]"},
                                           BadSettingCase{"no d", "{\"e\":[]}"}),
                         [](const ::testing::TestParamInfo<BadSettingCase>& info) {
                           // gtest accepts only letters, digits and underscores here, and the
                           // labels hold spaces, so the rows are named by index, Case0 to Case3.
                           return "Case" + std::to_string(info.index);
                         });

TEST(UtilMgrJson, ReadJsonReportsTextThatIsNotJson) {
  SettingsFiles files;
  files.writeShipped("bad", SettingsFiles::encrypted("not json"));
  files.writeShipped("good", SettingsFiles::encrypted("{\"a\":1}"));
  rapidjson::Document document;
  EXPECT_FALSE(UtilMgr::sharedMgr()->readJson("bad", document));
  EXPECT_FALSE(UtilMgr::sharedMgr()->readJson("missing", document));
  // Reuses the document after a failed parse. The assertion guards the member lookup below, which
  // needs an object.
  ASSERT_TRUE(UtilMgr::sharedMgr()->readJson("good", document));
  EXPECT_EQ(document["a"].GetInt(), 1);
}

}  // namespace
