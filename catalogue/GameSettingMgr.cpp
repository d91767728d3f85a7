/*
 * Turns a parsed sections array into typed records and answers lookups on them by id. The ways of
 * creating a catalogue all end in createFromSections, which runs load once on a fresh object; load
 * passes each section to its loader, and loadRecords fills the map and, through a callback, the
 * lists that keep file order. The process instance and the two consumer pointers are state shared
 * by the whole file. Consumers have to be set before a catalogue is built, because load is the
 * only place that hands them their sections.
 */
#include "catalogue/GameSettingMgr.h"

#include "zkextension/AppContext.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace catalogue {
namespace {

std::unique_ptr<GameSettingMgr> sharedInstance;
HairSettingsConsumer* hairConsumer = nullptr;          // non-owning
TutorialSettingsConsumer* tutorialConsumer = nullptr;  // non-owning

// The values are positions in the sections array, so their order is part of the file format:
// inserting one in the middle would send every later section to the wrong loader.
enum Section {
  kTexts = 0,
  kResources,
  kArrangements,
  kItems,
  kResearch,
  kMilestones,
  kOrganisms,
  kHairLevels,
  kHairColours,
  kTutorialStates,
  kTutorialTexts,
};

// Section `index` of the sections array when it is there and is an array of rows, else nullptr.
const rapidjson::Value* sectionAt(const rapidjson::Value& sections, int index) {
  auto at = static_cast<rapidjson::SizeType>(index);
  // The bounds test has to come first, since rapidjson does not allow indexing past the end of an
  // array. A negative index would wrap to a huge unsigned value and fail the same test.
  if (at >= sections.Size() || !sections[at].IsArray()) return nullptr;
  return &sections[at];
}

// Builds every well-formed row of a section into `map` (a later id replaces an earlier record)
// and calls `listed` with each record built, in file order.
template <typename Record, typename Listed>
void loadRecords(const rapidjson::Value& section, std::unordered_map<int, engine::RefPtr<Record>>& map,
                 Listed listed) {
  for (const rapidjson::Value& row : section.GetArray()) {
    engine::RefPtr<Record> record = Record::create(row);
    if (!record) continue;
    // With two rows of id 5 the map ends up holding the second, while the callback has seen both,
    // so a list filled by it still retains the first.
    map[record->getId()] = record;
    listed(record);
  }
}

template <typename Record>
void loadRecords(const rapidjson::Value& section, std::unordered_map<int, engine::RefPtr<Record>>& map) {
  loadRecords(section, map, [](const engine::RefPtr<Record>&) {});
}

template <typename Record>
Record* find(const std::unordered_map<int, engine::RefPtr<Record>>& map, int id) {
  auto found = map.find(id);
  return found == map.end() ? nullptr : found->second.get();
}

template <typename Record>
std::vector<engine::RefPtr<Record>> values(const std::unordered_map<int, engine::RefPtr<Record>>& map) {
  std::vector<engine::RefPtr<Record>> list;
  list.reserve(map.size());
  for (const auto& entry : map) list.push_back(entry.second);
  return list;
}

}  // namespace

GameSettingMgr* GameSettingMgr::sharedMgr() {
  // A failed read still yields an empty catalogue rather than null, so it is kept and the file is
  // not tried again until purgeMgr. The instance is assigned only after loading ends, so a
  // consumer must not call sharedMgr from its load methods.
  if (!sharedInstance) sharedInstance = createFromSettingsFile();
  return sharedInstance.get();
}

void GameSettingMgr::purgeMgr() { sharedInstance.reset(); }

GameSettingMgr* GameSettingMgr::installShared(std::unique_ptr<GameSettingMgr> catalogue) {
  // Raw record pointers taken from the earlier catalogue may dangle after this. Passing null
  // leaves no instance, and the next sharedMgr call reads the settings file.
  sharedInstance = std::move(catalogue);
  return sharedInstance.get();
}

std::unique_ptr<GameSettingMgr> GameSettingMgr::createFromSettingsFile(const std::string& name) {
  zkextension::UtilMgr* util = zkextension::UtilMgr::sharedMgr();
  // The key must be set before loadSettingJson, which needs it to decrypt the file.
  if (const zkextension::BuildSettings* settings = zkextension::BuildSettings::shared())
    util->setKey(settings->settingsFileKey());
  rapidjson::Document document;
  const rapidjson::Value& sections = util->loadSettingJson(name, document);
  return createFromSections(sections);
}

std::unique_ptr<GameSettingMgr> GameSettingMgr::createFromSections(const rapidjson::Value& sections) {
  std::unique_ptr<GameSettingMgr> catalogue(new GameSettingMgr());
  if (sections.IsArray()) catalogue->load(sections);
  return catalogue;
}

std::unique_ptr<GameSettingMgr> GameSettingMgr::createFromJsonText(const std::string& documentText) {
  // The parsed rows die with this local on return, so a consumer given a section must not keep a
  // reference to it.
  rapidjson::Document document;
  document.Parse(documentText.data(), documentText.size());
  // The object test guards FindMember, which rapidjson allows only on objects. A default Value is
  // JSON null, so these failure paths leave isLoaded false.
  if (document.HasParseError() || !document.IsObject()) return createFromSections(rapidjson::Value());
  auto d = document.FindMember("d");
  if (d == document.MemberEnd()) return createFromSections(rapidjson::Value());
  return createFromSections(d->value);
}

// Only the pointer is stored: a catalogue already built is not replayed to a new consumer, and a
// consumer must be unregistered before it is destroyed.
void GameSettingMgr::setHairSettingsConsumer(HairSettingsConsumer* consumer) { hairConsumer = consumer; }

void GameSettingMgr::setTutorialSettingsConsumer(TutorialSettingsConsumer* consumer) { tutorialConsumer = consumer; }
TutorialSettingsConsumer* GameSettingMgr::tutorialSettingsConsumer() { return tutorialConsumer; }

// Even a catalogue that is never installed changes process state here, through the shared text
// table and the registered consumers.
void GameSettingMgr::load(const rapidjson::Value& sections) {
  loaded_ = true;
  if (const rapidjson::Value* s = sectionAt(sections, kTexts)) zkextension::TextMgr::sharedMgr()->loadString(*s);
  if (const rapidjson::Value* s = sectionAt(sections, kResources)) loadResourceSettings(*s);
  if (const rapidjson::Value* s = sectionAt(sections, kArrangements)) loadPeopleArrangeSettings(*s);
  if (const rapidjson::Value* s = sectionAt(sections, kItems)) loadItemSettings(*s);
  if (const rapidjson::Value* s = sectionAt(sections, kResearch)) loadResearchSettings(*s);
  if (const rapidjson::Value* s = sectionAt(sections, kMilestones)) loadMilestoneSettings(*s);
  if (const rapidjson::Value* s = sectionAt(sections, kOrganisms)) loadOrganismSettings(*s);
  if (hairConsumer) {
    if (const rapidjson::Value* s = sectionAt(sections, kHairLevels)) hairConsumer->loadPixmanSettings(*s);
    if (const rapidjson::Value* s = sectionAt(sections, kHairColours)) hairConsumer->loadHairColorSettings(*s);
  }
  if (tutorialConsumer) {
    if (const rapidjson::Value* s = sectionAt(sections, kTutorialStates)) tutorialConsumer->loadSettings(*s);
    if (const rapidjson::Value* s = sectionAt(sections, kTutorialTexts)) tutorialConsumer->loadStringSettings(*s);
  }
}

void GameSettingMgr::loadResourceSettings(const rapidjson::Value& section) { loadRecords(section, resources_); }

void GameSettingMgr::loadPeopleArrangeSettings(const rapidjson::Value& section) {
  loadRecords(section, arrangements_);
}

void GameSettingMgr::loadItemSettings(const rapidjson::Value& section) {
  loadRecords(section, items_, [this](const engine::RefPtr<ItemSetting>& item) {
    int group = item->getGroup();
    // The range test comes before the cast because a group of -1 would become an enormous index.
    // Group 8 goes to the last list; group 9 stays in the map only.
    if (group >= 0 && group < kItemGroups) itemGroups_[static_cast<std::size_t>(group)].push_back(item);
  });
}

void GameSettingMgr::loadResearchSettings(const rapidjson::Value& section) {
  loadRecords(section, research_,
              [this](const engine::RefPtr<ResearchSetting>& tech) { researchList_.push_back(tech); });
}

void GameSettingMgr::loadMilestoneSettings(const rapidjson::Value& section) { loadRecords(section, milestones_); }

void GameSettingMgr::loadOrganismSettings(const rapidjson::Value& section) { loadRecords(section, organisms_); }

ResourceSetting* GameSettingMgr::getResource(int id) const { return find(resources_, id); }
PeopleArrangeSetting* GameSettingMgr::getPPLArrange(int id) const { return find(arrangements_, id); }
ItemSetting* GameSettingMgr::getItem(int id) const { return find(items_, id); }
ResearchSetting* GameSettingMgr::getResearch(int id) const { return find(research_, id); }
MilestoneSetting* GameSettingMgr::getMilestone(int id) const { return find(milestones_, id); }
OrganismSetting* GameSettingMgr::getOrganism(int id) const { return find(organisms_, id); }

std::vector<engine::RefPtr<ItemSetting>> GameSettingMgr::getItemGroup(int group) const {
  if (group < 0 || group >= kItemGroups) return {};
  // Returns a copy whose references keep the records alive after the catalogue is gone, unlike the
  // raw pointer from getItem.
  return itemGroups_[static_cast<std::size_t>(group)];
}

std::vector<engine::RefPtr<ResearchSetting>> GameSettingMgr::getAllResearch() const { return researchList_; }

std::vector<engine::RefPtr<MilestoneSetting>> GameSettingMgr::getAllTriggerMilestone() const {
  return values(milestones_);
}

std::vector<engine::RefPtr<OrganismSetting>> GameSettingMgr::getAllOrganism() const { return values(organisms_); }

std::string GameSettingMgr::getTTFFont(float size, int style) {
  zkextension::AppContext* context = zkextension::appContext();
  int resourceType = context ? context->getResourceType() : 2;
  // Computed in 64 bits so an extreme resource type cannot overflow the subtraction. Size 12 with
  // type 2 gives exponent -1 and 12 × 4 / 2 = 24, so style 1 names font_b_x24; type 1 gives 48 and
  // type 3 gives 12.
  long long exponent = std::clamp(1LL - resourceType, -64LL, 64LL);  // 2^-(type - 1)
  double pixels = std::trunc(std::ldexp(static_cast<double>(size) * 4.0, static_cast<int>(exponent)));
  // A size no font has is held at the int range so the conversion stays defined.
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  // NaN would pass through clamp unchanged, so non-finite sizes are caught first and become 0.
  int whole = std::isfinite(pixels) ? static_cast<int>(std::clamp(pixels, lowest, highest)) : 0;
  char name[64];
  std::snprintf(name, sizeof name, "font/font_%s_x%d-export.fnt", style == 1 ? "b" : "w", whole);
  return name;
}

std::string GameSettingMgr::getFlagIcon(int n) {
  if (n == 0) n = 1;
  else if (n > 20) n = n % 10 + 1;
  char name[48];
  std::snprintf(name, sizeof name, "ico/clanflag/clanflag%02d.png", n);
  return name;
}

}  // namespace catalogue
