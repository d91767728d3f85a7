// The game's content catalogue: reads the encrypted settings file "01" once and keeps its typed,
// read-only records — resources, job arrangements, items (with one list per item group),
// technologies, milestones, organisms — for lookup by id. On loading it also hands the text
// section to the text table (TextMgr) and the hair and tutorial sections to the consumers
// registered for them.
//
// Owns: the records (CatalogueRecords, the part the server builds too). Holds the registered
// section consumers non-owning.
//
// Not for: any of the player's state; records are never changed after loading.
//
// Settings file layout: a JSON object whose member "d" is an array of 11 sections, each an array
// of positional rows: 0 texts, 1 resources, 2 job arrangements, 3 items, 4 technologies,
// 5 milestones, 6 organisms, 7 hair levels, 8 hair colours, 9 tutorial states, 10 tutorial texts.
// When the file is missing, does not decrypt, is not JSON or "d" is not an array, the catalogue is
// empty and every lookup returns none. Row rules (sections 1–6):
//   - a row that is not an array, has too few columns, or has a column of the wrong type (see
//     RowReader: integers must be JSON integers within 32 bits, decimals numbers, texts strings)
//     is skipped; the other rows load;
//   - a later row with an id already loaded replaces the earlier record in the map; the item
//     group lists and the research list keep both, in file order;
//   - an item whose group is outside 0–8 is kept (getItem finds it) but is in no group list.
// A section missing from a short "d", or one that is not an array, is skipped.
//
// Tests and fixtures: build a catalogue without the encrypted file with createFromJsonText (the
// decrypted document text, {"d":[...]}) or createFromSections (the "d" array), then make it the
// process instance with installShared, so code that calls sharedMgr() sees the fixture; purgeMgr
// removes it again. Both go through the same loading as the file, including the hand-off of
// section 0 to TextMgr::sharedMgr() and sections 7–10 to the registered consumers.
#pragma once

#include "catalogue/CatalogueRecords.h"
#include "catalogue/HairSettingsConsumer.h"
#include "catalogue/TutorialSettingsConsumer.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

namespace catalogue {

class GameSettingMgr {
public:
  static constexpr int kItemGroups = CatalogueRecords::kItemGroups;
  static constexpr const char* kSettingsFileName = "01";

  // The process instance; the first call reads the settings file: the settings key from the
  // process BuildSettings (when filled) is set on UtilMgr, then UtilMgr::loadSettingJson("01").
  static GameSettingMgr* sharedMgr();
  static void purgeMgr();
  // Makes `catalogue` the process instance (replacing and destroying any earlier one) and returns it.
  static GameSettingMgr* installShared(std::unique_ptr<GameSettingMgr> catalogue);

  // Reads a settings file exactly as sharedMgr() does, without touching the process instance.
  static std::unique_ptr<GameSettingMgr> createFromSettingsFile(const std::string& name = kSettingsFileName);
  // A catalogue from the sections array ("d"); not an array gives an empty catalogue.
  static std::unique_ptr<GameSettingMgr> createFromSections(const rapidjson::Value& sections);
  // A catalogue from a decrypted settings document's text; text that is not JSON, not an object,
  // or without an array "d" gives an empty catalogue.
  static std::unique_ptr<GameSettingMgr> createFromJsonText(const std::string& documentText);

  // Section consumers, registered before the catalogue is first built; non-owning; nullptr
  // unregisters. With none registered, those sections are skipped.
  static void setHairSettingsConsumer(HairSettingsConsumer* consumer);
  static void setTutorialSettingsConsumer(TutorialSettingsConsumer* consumer);
  static TutorialSettingsConsumer* tutorialSettingsConsumer();

  void init() {}  // nothing to do: loading happens on construction
  // True when the settings' "d" was an array (the catalogue may still have no records).
  bool isLoaded() const { return loaded_; }
  // The records themselves, for code that is handed them rather than this manager.
  const CatalogueRecords& records() const { return records_; }

  // The record with that id, or nullptr. Non-owning: valid while the catalogue lives.
  ResourceSetting* getResource(int id) const;
  PeopleArrangeSetting* getPPLArrange(int id) const;
  ItemSetting* getItem(int id) const;
  ResearchSetting* getResearch(int id) const;
  MilestoneSetting* getMilestone(int id) const;
  OrganismSetting* getOrganism(int id) const;

  // The items of group 0–8 in file order (empty for any other group); each entry retained.
  std::vector<engine::RefPtr<ItemSetting>> getItemGroup(int group) const;
  // Every technology row in file order (a repeated id appears twice).
  std::vector<engine::RefPtr<ResearchSetting>> getAllResearch() const;
  // Every milestone / organism record, in no particular order (one per id).
  std::vector<engine::RefPtr<MilestoneSetting>> getAllTriggerMilestone() const;
  std::vector<engine::RefPtr<OrganismSetting>> getAllOrganism() const;

  // The bitmap font of a text size: "font/font_b_x%d-export.fnt" for style 1, "font_w" otherwise,
  // %d = integer part of size × 4 / 2^(resource type − 1), the resource type from the registered
  // application context (2 when none is registered).
  static std::string getTTFFont(float size, int style);
  // Clan flag image "ico/clanflag/clanflag%02d.png": 0 becomes 1, above 20 becomes n mod 10 + 1.
  static std::string getFlagIcon(int n);

private:
  GameSettingMgr() = default;
  void load(const rapidjson::Value& sections);

  bool loaded_ = false;
  CatalogueRecords records_;
};

}  // namespace catalogue
