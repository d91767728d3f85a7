// The typed records of the catalogue's rule sections — resources, job arrangements, items (with
// one list per item group), technologies, milestones, organisms — read from the settings
// document's sections array ("d") and kept for lookup by id. It needs nothing of the engine but
// the reference count, so the game server builds the same records from the same file that the
// game reads; GameSettingMgr holds one and adds the game's own hand-offs (texts, hair, tutorial).
//
// Owns: every record (retained in one map per kind, and in the group and research lists).
//
// Not for: any player's state; records are never changed after loading.
//
// Row rules (sections 1–6): a row that is not an array, has too few columns, or has a column of
// the wrong type (see RowReader) is skipped; a later row with an id already loaded replaces the
// earlier record in the map while the item group lists and the research list keep both, in file
// order; an item whose group is outside 0–8 is kept (item() finds it) but is in no group list. A
// section missing from a short "d", or one that is not an array, is skipped.
#pragma once

#include "catalogue/CatalogueColumns.h"
#include "catalogue/ItemSetting.h"
#include "catalogue/MilestoneSetting.h"
#include "catalogue/OrganismSetting.h"
#include "catalogue/PeopleArrangeSetting.h"
#include "catalogue/ResearchSetting.h"
#include "catalogue/ResourceSetting.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace catalogue {

class CatalogueRecords {
public:
  static constexpr int kItemGroups = 9;  // groups 0 to 8 have a list

  // Positions of the sections in "d", from the section layouts.
  enum Section {
    kTexts = columns::Texts::kSection,
    kResources = columns::Resources::kSection,
    kArrangements = columns::Jobs::kSection,
    kItems = columns::Items::kSection,
    kResearch = columns::Technologies::kSection,
    kMilestones = columns::Milestones::kSection,
    kOrganisms = columns::Organisms::kSection,
    kHairLevels = columns::HairLevels::kSection,
    kHairColours = columns::HairColours::kSection,
    kTutorialStates = columns::TutorialSteps::kSection,
    kTutorialTexts = columns::TutorialTexts::kSection,
  };

  // Section `index` of a sections array when it is there and is an array of rows, else nullptr.
  static const rapidjson::Value* sectionAt(const rapidjson::Value& sections, int index);

  // Records from a sections array; anything but an array loads nothing. Returns whether it was one.
  bool load(const rapidjson::Value& sections);
  // Records from a decrypted settings document's text ({"d": [...]}); false (and nothing loaded)
  // when the text is not JSON, not an object or has no array "d".
  bool loadDocumentText(const std::string& documentText);

  // The record with that id, or nullptr. Non-owning: valid while these records live.
  ResourceSetting* resource(int id) const;
  PeopleArrangeSetting* arrangement(int id) const;
  ItemSetting* item(int id) const;
  ResearchSetting* research(int id) const;
  MilestoneSetting* milestone(int id) const;
  OrganismSetting* organism(int id) const;

  // The items of group 0–8 in file order (empty for any other group).
  const std::vector<engine::RefPtr<ItemSetting>>& itemGroup(int group) const;
  // Every technology row in file order (a repeated id appears twice).
  const std::vector<engine::RefPtr<ResearchSetting>>& allResearch() const { return researchList_; }
  // Every item, milestone and organism record (one per id), in no particular order.
  std::vector<engine::RefPtr<ItemSetting>> allItems() const;
  std::vector<engine::RefPtr<MilestoneSetting>> allMilestones() const;
  std::vector<engine::RefPtr<OrganismSetting>> allOrganisms() const;

private:
  std::unordered_map<int, engine::RefPtr<ResourceSetting>> resources_;
  std::unordered_map<int, engine::RefPtr<PeopleArrangeSetting>> arrangements_;
  std::unordered_map<int, engine::RefPtr<ItemSetting>> items_;
  std::unordered_map<int, engine::RefPtr<ResearchSetting>> research_;
  std::unordered_map<int, engine::RefPtr<MilestoneSetting>> milestones_;
  std::unordered_map<int, engine::RefPtr<OrganismSetting>> organisms_;
  std::array<std::vector<engine::RefPtr<ItemSetting>>, kItemGroups> itemGroups_;
  std::vector<engine::RefPtr<ResearchSetting>> researchList_;
};

}  // namespace catalogue
