/*
 * Builds the process-wide catalogue and forwards lookups to its CatalogueRecords. Every factory
 * ends in createFromSections, which runs load only on an array; load then passes sections to the
 * text table, the records and the registered consumers. The consumers are held at file scope
 * rather than in a catalogue, so they outlive purgeMgr and serve the next build too. The font and
 * flag name helpers read no records.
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

}  // namespace

// The instance is stored only after the build returns, so a consumer that calls this from inside
// its load method would find none and start a second build.
GameSettingMgr* GameSettingMgr::sharedMgr() {
  if (!sharedInstance) sharedInstance = createFromSettingsFile();
  return sharedInstance.get();
}

// Pointers obtained earlier from sharedMgr dangle after this; the next sharedMgr call reads the
// settings file again.
void GameSettingMgr::purgeMgr() {
  sharedInstance.reset();
}

// Installing null acts like purgeMgr.
GameSettingMgr* GameSettingMgr::installShared(std::unique_ptr<GameSettingMgr> catalogue) {
  sharedInstance = std::move(catalogue);
  return sharedInstance.get();
}

std::unique_ptr<GameSettingMgr> GameSettingMgr::createFromSettingsFile(const std::string& name) {
  zkextension::UtilMgr* util = zkextension::UtilMgr::sharedMgr();
  // The key must be set before loadSettingJson reads the encrypted file.
  if (const zkextension::BuildSettings* settings = zkextension::BuildSettings::shared())
    util->setKey(settings->settingsFileKey());
  // Stays in scope until the records are built, because sections may refer to values inside it.
  rapidjson::Document document;
  const rapidjson::Value& sections = util->loadSettingJson(name, document);
  return createFromSections(sections);
}

std::unique_ptr<GameSettingMgr> GameSettingMgr::createFromSections(const rapidjson::Value& sections) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<GameSettingMgr> catalogue(new GameSettingMgr());
  if (sections.IsArray()) catalogue->load(sections);
  return catalogue;
}

std::unique_ptr<GameSettingMgr> GameSettingMgr::createFromJsonText(const std::string& documentText) {
  rapidjson::Document document;
  document.Parse(documentText.data(), documentText.size());
  // A default rapidjson Value is null, not an array, so it yields an empty catalogue. IsObject is
  // tested first because FindMember requires an object.
  if (document.HasParseError() || !document.IsObject()) return createFromSections(rapidjson::Value());
  auto d = document.FindMember("d");
  if (d == document.MemberEnd()) return createFromSections(rapidjson::Value());
  return createFromSections(d->value);
}

// Only stores the pointer: a catalogue that is already built is not replayed to a consumer
// registered later.
void GameSettingMgr::setHairSettingsConsumer(HairSettingsConsumer* consumer) {
  hairConsumer = consumer;
}

void GameSettingMgr::setTutorialSettingsConsumer(TutorialSettingsConsumer* consumer) {
  tutorialConsumer = consumer;
}
TutorialSettingsConsumer* GameSettingMgr::tutorialSettingsConsumer() {
  return tutorialConsumer;
}

void GameSettingMgr::load(const rapidjson::Value& sections) {
  using S = CatalogueRecords;
  // Set before any section is read, so an empty array still counts as loaded.
  loaded_ = true;
  if (const rapidjson::Value* s = S::sectionAt(sections, S::kTexts)) zkextension::TextMgr::sharedMgr()->loadString(*s);
  records_.load(sections);
  if (hairConsumer) {
    if (const rapidjson::Value* s = S::sectionAt(sections, S::kHairLevels)) hairConsumer->loadPixmanSettings(*s);
    if (const rapidjson::Value* s = S::sectionAt(sections, S::kHairColours)) hairConsumer->loadHairColorSettings(*s);
  }
  if (tutorialConsumer) {
    if (const rapidjson::Value* s = S::sectionAt(sections, S::kTutorialStates)) tutorialConsumer->loadSettings(*s);
    if (const rapidjson::Value* s = S::sectionAt(sections, S::kTutorialTexts)) tutorialConsumer->loadStringSettings(*s);
  }
}

ResourceSetting* GameSettingMgr::getResource(int id) const {
  return records_.resource(id);
}
PeopleArrangeSetting* GameSettingMgr::getPPLArrange(int id) const {
  return records_.arrangement(id);
}
ItemSetting* GameSettingMgr::getItem(int id) const {
  return records_.item(id);
}
ResearchSetting* GameSettingMgr::getResearch(int id) const {
  return records_.research(id);
}
MilestoneSetting* GameSettingMgr::getMilestone(int id) const {
  return records_.milestone(id);
}
OrganismSetting* GameSettingMgr::getOrganism(int id) const {
  return records_.organism(id);
}

std::vector<engine::RefPtr<ItemSetting>> GameSettingMgr::getItemGroup(int group) const {
  return records_.itemGroup(group);
}

std::vector<engine::RefPtr<ResearchSetting>> GameSettingMgr::getAllResearch() const {
  return records_.allResearch();
}

std::vector<engine::RefPtr<MilestoneSetting>> GameSettingMgr::getAllTriggerMilestone() const {
  return records_.allMilestones();
}

std::vector<engine::RefPtr<OrganismSetting>> GameSettingMgr::getAllOrganism() const {
  return records_.allOrganisms();
}

// Size 12 with resource type 2 gives 12 × 4 / 2 = 24, hence "font/font_w_x24-export.fnt" for style
// 0; type 1 gives 48 and type 3 gives 12.
std::string GameSettingMgr::getTTFFont(float size, int style) {
  zkextension::AppContext* context = zkextension::appContext();
  int resourceType = context ? context->getResourceType() : 2;
  // Computed in 64 bits because 1 minus the lowest int overflows an int; the clamp then lets the
  // exponent fit ldexp's int parameter.
  long long exponent = std::clamp(1LL - resourceType, -64LL, 64LL);  // 2^-(type - 1)
  double pixels = std::trunc(std::ldexp(static_cast<double>(size) * 4.0, static_cast<int>(exponent)));
  // A size no font has is held at the int range so the conversion stays defined.
  constexpr double lowest = std::numeric_limits<int>::min();
  constexpr double highest = std::numeric_limits<int>::max();
  // NaN and infinities become 0, since clamping would not make a NaN convertible.
  int whole = std::isfinite(pixels) ? static_cast<int>(std::clamp(pixels, lowest, highest)) : 0;
  char name[64];
  std::snprintf(name, sizeof name, "font/font_%s_x%d-export.fnt", style == 1 ? "b" : "w", whole);
  return name;
}

// 7 gives clanflag07.png, 25 gives 25 mod 10 + 1 = 6, and 30 gives 1, so numbers above 20 reuse
// images 1 to 10.
std::string GameSettingMgr::getFlagIcon(int n) {
  if (n == 0)
    n = 1;
  else if (n > 20)
    n = n % 10 + 1;
  char name[48];
  std::snprintf(name, sizeof name, "ico/clanflag/clanflag%02d.png", n);
  return name;
}

}  // namespace catalogue
