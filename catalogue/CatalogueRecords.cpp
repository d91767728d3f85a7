/*
 * Turns the sections of a settings document into typed records and answers look-ups on them. Text
 * enters through loadDocumentText, which parses it and hands the "d" value to load; load gives
 * each section it finds to loadRecords, where the record type itself decides whether a row is
 * usable. Items and technologies also go through a callback that appends them to ordered lists,
 * since the hash maps keep no file order. Look-ups by id lend a raw pointer, while the all...
 * methods copy the references out.
 */
#include "catalogue/CatalogueRecords.h"

namespace catalogue {
namespace {

// Builds every well-formed row of a section into `map` (a later id replaces an earlier record)
// and calls `listed` with each record built, in file order.
template <typename Record, typename Listed>
void loadRecords(const rapidjson::Value& section, std::unordered_map<int, engine::RefPtr<Record>>& map, Listed listed) {
  for (const rapidjson::Value& row : section.GetArray()) {
    engine::RefPtr<Record> record = Record::create(row);
    if (!record) continue;
    // The map is written before the callback runs. With two rows of id 4 in group 3, item(4) gives
    // the second, while itemGroup(3) holds both.
    map[record->getId()] = record;
    listed(record);
  }
}

template <typename Record>
void loadRecords(const rapidjson::Value& section, std::unordered_map<int, engine::RefPtr<Record>>& map) {
  loadRecords(section, map, [](const engine::RefPtr<Record>&) {});
}

// Uses find rather than operator[], which would insert a null record for an unknown id and cannot
// be called on a const map.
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

const rapidjson::Value* CatalogueRecords::sectionAt(const rapidjson::Value& sections, int index) {
  // The sign is tested before the cast, because -1 as an unsigned SizeType would become a huge
  // index.
  if (!sections.IsArray() || index < 0) return nullptr;
  auto at = static_cast<rapidjson::SizeType>(index);
  if (at >= sections.Size() || !sections[at].IsArray()) return nullptr;
  return &sections[at];
}

// Nothing is cleared first: a second call replaces map records by id but appends to the group and
// research lists.
bool CatalogueRecords::load(const rapidjson::Value& sections) {
  if (!sections.IsArray()) return false;
  if (const rapidjson::Value* s = sectionAt(sections, kResources)) loadRecords(*s, resources_);
  if (const rapidjson::Value* s = sectionAt(sections, kArrangements)) loadRecords(*s, arrangements_);
  if (const rapidjson::Value* s = sectionAt(sections, kItems)) {
    loadRecords(*s, items_, [this](const engine::RefPtr<ItemSetting>& item) {
      const int group = item->getGroup();
      // The range check must precede the cast and the array access; group 9 would index past the
      // last list.
      if (group >= 0 && group < kItemGroups) itemGroups_[static_cast<std::size_t>(group)].push_back(item);
    });
  }
  if (const rapidjson::Value* s = sectionAt(sections, kResearch)) {
    loadRecords(*s, research_, [this](const engine::RefPtr<ResearchSetting>& tech) { researchList_.push_back(tech); });
  }
  if (const rapidjson::Value* s = sectionAt(sections, kMilestones)) loadRecords(*s, milestones_);
  if (const rapidjson::Value* s = sectionAt(sections, kOrganisms)) loadRecords(*s, organisms_);
  return true;
}

bool CatalogueRecords::loadDocumentText(const std::string& documentText) {
  rapidjson::Document document;
  document.Parse(documentText.data(), documentText.size());
  if (document.HasParseError() || !document.IsObject()) return false;
  auto d = document.FindMember("d");
  if (d == document.MemberEnd()) return false;
  // A "d" that is not an array is turned down by load, whose false is passed on.
  return load(d->value);
}

ResourceSetting* CatalogueRecords::resource(int id) const {
  return find(resources_, id);
}
PeopleArrangeSetting* CatalogueRecords::arrangement(int id) const {
  return find(arrangements_, id);
}
ItemSetting* CatalogueRecords::item(int id) const {
  return find(items_, id);
}
ResearchSetting* CatalogueRecords::research(int id) const {
  return find(research_, id);
}
MilestoneSetting* CatalogueRecords::milestone(int id) const {
  return find(milestones_, id);
}
OrganismSetting* CatalogueRecords::organism(int id) const {
  return find(organisms_, id);
}

const std::vector<engine::RefPtr<ItemSetting>>& CatalogueRecords::itemGroup(int group) const {
  // Static, so the reference returned for an unknown group stays valid after the call.
  static const std::vector<engine::RefPtr<ItemSetting>> none;
  if (group < 0 || group >= kItemGroups) return none;
  return itemGroups_[static_cast<std::size_t>(group)];
}

std::vector<engine::RefPtr<ItemSetting>> CatalogueRecords::allItems() const {
  return values(items_);
}
std::vector<engine::RefPtr<MilestoneSetting>> CatalogueRecords::allMilestones() const {
  return values(milestones_);
}
std::vector<engine::RefPtr<OrganismSetting>> CatalogueRecords::allOrganisms() const {
  return values(organisms_);
}

}  // namespace catalogue
