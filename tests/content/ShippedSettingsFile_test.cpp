// The settings file the build wrote into the asset tree: it decrypts with the key of the build
// settings, holds the eleven sections, and is exactly what the current sources give.
#include "content/support/ContentPaths.h"
#include "content/tools/CatalogueSchema.h"
#include "content/tools/CatalogueSources.h"
#include "content/tools/ImageNames.h"
#include "content/tools/SettingsFileWriter.h"
#include "content/tools/SettingsKeyFile.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace content {
namespace {

// Each test starts from its own fresh read of the file. The order in SetUp matters: decryption
// needs the key and the sealed text, and parsing needs the plain text. A fatal failure in one step
// keeps GoogleTest from running the test body on half-filled members.
class ContentShippedSettingsFile : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    const auto key = SettingsKeyFile::read(content_test::settingsJson(), error);
    ASSERT_TRUE(key) << error;
    key_ = *key;
    sealed_ = content_test::readText(content_test::settingsFile());
    ASSERT_FALSE(sealed_.empty()) << content_test::settingsFile() << " was not built";
    const auto plain = SettingsFileWriter::decrypt(sealed_, key_);
    ASSERT_TRUE(plain) << "the settings file does not decrypt with the build settings' key";
    plain_ = *plain;
    doc_.Parse(plain_.c_str(), plain_.size());
    ASSERT_FALSE(doc_.HasParseError());
    // The conditions go from outside to inside because rapidjson asserts when a member is looked
    // up in a value that is no object, or when the member is missing.
    ASSERT_TRUE(doc_.IsObject() && doc_.HasMember("d") && doc_["d"].IsArray());
    auto read = CatalogueSources::readFolder(content_test::catalogueDir());
    // The streamed message is evaluated only when the assertion fails, so front() is not reached
    // with an empty list.
    ASSERT_TRUE(read.errors.empty()) << read.errors.front().text();
    sources_ = std::move(read.catalogue);
  }

  // The reference points into doc_, so it needs a SetUp that passed and an index below the size of
  // the "d" array, which rapidjson asserts.
  const rapidjson::Value& section(int i) const { return doc_["d"][static_cast<rapidjson::SizeType>(i)]; }

  std::string key_;
  std::string sealed_;
  std::string plain_;
  rapidjson::Document doc_;
  CatalogueSources sources_;
};

TEST_F(ContentShippedSettingsFile, HasElevenSectionsWithTheRowCountsOfTheSources) {
  // Fatal, because the loop below would index past the end of the array if a section were missing.
  ASSERT_EQ(doc_["d"].Size(), static_cast<rapidjson::SizeType>(CatalogueSchema::kSectionCount));
  for (int i = 0; i < CatalogueSchema::kSectionCount; ++i) {
    ASSERT_TRUE(section(i).IsArray()) << "section " << i;
    EXPECT_EQ(section(i).Size(), sources_.section(i).size()) << sources_.section(i).schema().fileName;
    // This also gives the row loops of the tests below something to check: over an empty section
    // they would pass without looking at anything.
    EXPECT_GT(section(i).Size(), 0u) << "section " << i << " is empty";
  }
}

TEST_F(ContentShippedSettingsFile, IsExactlyWhatTheCurrentSourcesGive) {
  // Texts are compared, not parsed values, so a different row order or number format fails just as
  // a different value does.
  EXPECT_EQ(plain_, SettingsFileWriter::plainText(sources_))
      << "graphic/01 is out of date with content/catalogue (rebuild)";
}

TEST_F(ContentShippedSettingsFile, DoesNotOpenWithAnotherKeyOrWhenAltered) {
  EXPECT_FALSE(SettingsFileWriter::decrypt(sealed_, key_ + "x"));
  std::string altered = sealed_;
  // The new character must differ from the old one or nothing would be altered, so 'A' becomes 'B'
  // and any other character becomes 'A'.
  altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(SettingsFileWriter::decrypt(altered, key_));
  // The search only proves something while the plain text does contain this key, so it has to
  // follow a renaming in the text table.
  EXPECT_EQ(sealed_.find("t_res_food"), std::string::npos) << "the file must not hold plain text";
}

TEST_F(ContentShippedSettingsFile, RowsHaveTheLayoutsColumnCountsAndTypes) {
  // Texts is left out because its rows may have two or three columns; it gets a loop of its own
  // below.
  const struct {
    int section;
    rapidjson::SizeType columns;
  } layouts[] = {{CatalogueSchema::Resources, 3},     {CatalogueSchema::Jobs, 3},
                 {CatalogueSchema::Items, 29},        {CatalogueSchema::Technologies, 18},
                 {CatalogueSchema::Milestones, 6},    {CatalogueSchema::Organisms, 3},
                 {CatalogueSchema::HairLevels, 10},   {CatalogueSchema::HairColours, 5},
                 {CatalogueSchema::TutorialSteps, 4}, {CatalogueSchema::TutorialTexts, 4}};
  for (const auto& l : layouts) {
    for (const auto& row : section(l.section).GetArray()) {
      ASSERT_TRUE(row.IsArray());
      EXPECT_EQ(row.Size(), l.columns) << "section " << l.section;
    }
  }
  for (const auto& row : section(CatalogueSchema::Texts).GetArray()) {
    EXPECT_TRUE(row.Size() == 2 || row.Size() == 3);
    for (const auto& c : row.GetArray()) {
      EXPECT_TRUE(c.IsString());
    }
  }
  // Items: integers where the layout says integer, decimals (written with a point) where it says decimal.
  for (const auto& row : section(CatalogueSchema::Items).GetArray()) {
    // Columns 12 to 14 and 17 to 19 get no type check in this test; only the column count covers
    // them.
    for (rapidjson::SizeType c : {0u, 1u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 15u, 16u, 20u}) {
      EXPECT_TRUE(row[c].IsInt()) << "item column " << c;
    }
    for (rapidjson::SizeType c : {2u, 3u, 4u}) {
      EXPECT_TRUE(row[c].IsString()) << "item column " << c;
    }
    for (rapidjson::SizeType c = 21; c <= 28; ++c) {
      // rapidjson keeps a number written with a point as a double, so 2.0 passes here and 2 does
      // not. Index 28 is the last of the 29 columns.
      EXPECT_TRUE(row[c].IsDouble()) << "item column " << c;
    }
  }
  for (const auto& row : section(CatalogueSchema::Technologies).GetArray()) {
    EXPECT_TRUE(row[4].IsArray());
    EXPECT_TRUE(row[5].IsArray());
    for (rapidjson::SizeType c = 6; c <= 17; ++c) {
      EXPECT_TRUE(row[c].IsInt()) << "technology column " << c;
    }
  }
  for (const auto& row : section(CatalogueSchema::HairColours).GetArray()) {
    // Fatal, since asking a value that is no array for its size trips an assertion inside
    // rapidjson.
    ASSERT_TRUE(row[4].IsArray());
    EXPECT_EQ(row[4].Size(), 6u);
  }
}

TEST_F(ContentShippedSettingsFile, TextTableHasEnglishEverywhereAndChineseBeside) {
  std::size_t chinese = 0;
  for (const auto& row : section(CatalogueSchema::Texts).GetArray()) {
    EXPECT_GT(row[1].GetStringLength(), 0u) << row[0].GetString();
    chinese += row.Size() == 3 ? 1 : 0;
  }
  // Only the presence of the third column is counted, so an empty Chinese text would still pass,
  // whereas the English one must have a length.
  EXPECT_EQ(chinese, section(CatalogueSchema::Texts).Size()) << "every text carries a Chinese column";
}

TEST(ContentImageList, CheckedInListMatchesTheSources) {
  auto read = CatalogueSources::readFolder(content_test::catalogueDir());
  ASSERT_TRUE(read.errors.empty());
  // A list that is missing reads as empty text and so fails the comparison too.
  EXPECT_EQ(content_test::readText(content_test::catalogueDir() + "/image-names.txt"),
            ImageNames::listText(read.catalogue))
      << "regenerate it: tilvane-content --sources content/catalogue --image-list content/catalogue/image-names.txt";
}

TEST(ContentImageList, TroopPicturesHaveAnEnemyCopyAndHairLevelsTheirImages) {
  auto read = CatalogueSources::readFolder(content_test::catalogueDir());
  ASSERT_TRUE(read.errors.empty());
  const auto names = ImageNames::collect(read.catalogue);
  EXPECT_EQ(ImageNames::enemyTroopPicture("mapitem/wpn_club.png"), "mapitem01/wpn_club.png");
  for (const SourceRow& r : read.catalogue.items().rows()) {
    // Group 3 holds the troops; for each of them the name derived from its icon must be among the
    // collected names.
    if (r.integer("group") == 3) {
      EXPECT_TRUE(names.count(ImageNames::enemyTroopPicture(r.text("icon")))) << r.text("icon");
    }
  }
  EXPECT_TRUE(names.count("pixman/hairlv01.png"));
  EXPECT_TRUE(names.count("pixman/hair_04.png"));
  for (const auto& [name, uses] : names) {
    EXPECT_FALSE(uses.empty()) << name;
    EXPECT_EQ(name.find(' '), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace content
