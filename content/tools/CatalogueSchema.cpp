/*
 * Builds, for each section, the table that turns named source fields into row positions. The place
 * of a rule in `columns` is its position in the row, so inserting, removing or moving one shifts
 * the columns after it. Small builders make the layouts, sharing helpers where tables or cost
 * columns have the same shape, and forSection picks the builder by section number. The ranges here
 * judge one value at a time; rules that tie values or rows together are in CatalogueCheck.
 */
#include "content/tools/CatalogueSchema.h"

#include <cassert>

namespace content {

namespace {

constexpr std::int64_t kMaxAmount = 1000000000;  // costs and limit raises
constexpr std::int64_t kMaxSeconds = 10000000;   // build and research times
constexpr std::int64_t kMaxId = 9999;

using C = ColumnRule;

SectionSchema texts() {
  SectionSchema s;
  s.section = CatalogueSchema::Texts;
  s.name = "texts";
  s.fileName = "texts.json";
  s.columns = {C::text("id", TextRole::TextId), C::text("en", TextRole::Plain),
               C::trailingOptionalText("zh", TextRole::Plain)};
  s.idFields = {"id"};
  return s;
}

// Shared by resources and jobs, which differ only in section, names and highest id. Ids start at
// 0, so a maxId of 8 allows nine ids, and CatalogueCheck::boundIds asks for each of them.
SectionSchema namedIcons(int section, const char* name, const char* file, std::int64_t maxId) {
  SectionSchema s;
  s.section = section;
  s.name = name;
  s.fileName = file;
  s.columns = {C::integer("id", 0, maxId), C::text("name", TextRole::TextId), C::text("icon", TextRole::Image)};
  s.idFields = {"id"};
  return s;
}

// Adds the costs at the current end of the list, so the moment of the call fixes their positions:
// after 6 columns in items() they become 6-10, after 13 in technologies() they become 13-17.
void appendCosts(std::vector<ColumnRule>& columns) {
  for (const char* r : {"cost.food", "cost.water", "cost.production", "cost.prayer", "cost.population"}) {
    columns.push_back(C::optionalInteger(r, 0, kMaxAmount, 0));
  }
}

SectionSchema items() {
  SectionSchema s;
  s.section = CatalogueSchema::Items;
  s.name = "items";
  s.fileName = "items.json";
  s.columns = {C::integer("id", 1, kMaxId),       C::integer("group", 0, 8),
               C::text("name", TextRole::TextId), C::text("description", TextRole::TextId),
               C::text("icon", TextRole::Image),  C::integer("buildTime", 0, kMaxSeconds)};
  appendCosts(s.columns);  // columns 6-10
  for (int i = 0; i < 5; ++i) {
    // These constants hold places open. Without them limits.food would move from column 16 to 11.
    s.columns.push_back(C::constantInteger(0));  // columns 11-15: kept, unused
  }
  for (const char* r : {"limits.food", "limits.water", "limits.production", "limits.prayer", "limits.population"}) {
    s.columns.push_back(C::optionalInteger(r, 0, kMaxAmount, 0));  // columns 16-20
  }
  s.columns.push_back(C::decimal("attack", 0.0, 1.0e6, 0.0));     // 21
  s.columns.push_back(C::decimal("hitPoints", 0.0, 1.0e6, 0.0));  // 22
  s.columns.push_back(C::constantDecimalValue(0.0));              // 23: kept, unused
  s.columns.push_back(C::constantDecimalValue(0.0));              // 24: kept, unused
  s.columns.push_back(C::decimal("picture.x", -100.0, 100.0, 0.0));
  s.columns.push_back(C::decimal("picture.y", -100.0, 100.0, 0.0));
  s.columns.push_back(C::decimal("picture.scale", 0.01, 10.0, 1.0));
  s.columns.push_back(C::decimal("picture.rotation", -360.0, 360.0, 0.0));
  s.idFields = {"id"};
  return s;
}

SectionSchema technologies() {
  SectionSchema s;
  s.section = CatalogueSchema::Technologies;
  s.name = "technologies";
  s.fileName = "technologies.json";
  s.columns = {
      C::integer("id", 1, kMaxId),      C::text("name", TextRole::TextId),     C::text("description", TextRole::TextId),
      C::text("icon", TextRole::Image), C::integerList("requires", 1, kMaxId), C::integerList("unlocks", 1, kMaxId)};
  // Bonus columns 6-10 in the row's order: water, food, production, then the fourth and fifth.
  for (const char* b : {"bonus.water", "bonus.food", "bonus.production", "bonus.faith", "bonus.population"}) {
    // This list cannot be shared with appendCosts: it starts with water instead of food, and its
    // fourth name is faith instead of prayer. The range goes down to -100, so a bonus may also be
    // a reduction.
    s.columns.push_back(C::optionalInteger(b, -100, 1000, 0));
  }
  s.columns.push_back(C::optionalInteger("tapBonus", 0, 1000000, 0));  // 11
  s.columns.push_back(C::integer("researchTime", 0, kMaxSeconds));     // 12
  appendCosts(s.columns);                                              // 13-17
  s.idFields = {"id"};
  return s;
}

// A technology of 0 means none, and CatalogueCheck::references looks up only values above 0. Both
// resource columns are held to 0-8, the ids that boundIds requires to exist, so they need no
// lookup of their own.
SectionSchema milestones() {
  SectionSchema s;
  s.section = CatalogueSchema::Milestones;
  s.name = "milestones";
  s.fileName = "milestones.json";
  s.columns = {C::integer("id", 1, kMaxId),        C::optionalInteger("technology", 0, kMaxId, 0),
               C::integer("resource", 0, 8),       C::integer("amount", 0, kMaxAmount),
               C::integer("rewardResource", 0, 8), C::integer("rewardAmount", 0, kMaxAmount)};
  s.idFields = {"id"};
  return s;
}

SectionSchema organisms() {
  SectionSchema s;
  s.section = CatalogueSchema::Organisms;
  s.name = "organisms";
  s.fileName = "organisms.json";
  s.columns = {C::integer("id", 1, kMaxId), C::text("name", TextRole::TextId), C::text("picture", TextRole::Image)};
  s.idFields = {"id"};
  return s;
}

// With the packing named below, a canvas of 12 by 9 becomes 12 * 16 + 9 = 201. A height of 16
// would spill into the width: 3 by 16 gives 64, the same as 4 by 0. Points may be 0-15 at every
// level, as these ranges are fixed for the column; CatalogueCheck::hair compares the first point
// with the row's own canvas.
SectionSchema hairLevels() {
  SectionSchema s;
  s.section = CatalogueSchema::HairLevels;
  s.name = "hair levels";
  s.fileName = "hair_levels.json";
  // Canvas sizes stay below 16: downloaded hairs pack width and height as w * 16 + h.
  s.columns = {C::integer("level", 1, 99),
               C::text("background", TextRole::ImageBase),
               C::constantInteger(0),  // kept with the record, unused
               C::integer("width", 1, 15),
               C::integer("height", 1, 15),
               C::integer("cellSize", 1, 16),
               C::listMember("points[].x", 0, 15, 1),
               C::listMember("points[].y", 0, 15, 1),
               C::integer("anchor.x", 0, 1024),
               C::integer("anchor.y", 0, 1024)};
  s.idFields = {"level"};
  return s;
}

SectionSchema hairColours() {
  SectionSchema s;
  s.section = CatalogueSchema::HairColours;
  s.name = "hair colours";
  s.fileName = "hair_colours.json";
  s.columns = {C::integer("id", 1, 999), C::integer("red", 0, 255), C::integer("green", 0, 255),
               C::integer("blue", 0, 255), C::memberTuple("attributes", {"A", "B", "G", "E", "C", "P"}, 0, 100)};
  s.idFields = {"id"};
  return s;
}

// A prerequisite of 0 means that the state waits on no other, which ends the chain walked in
// CatalogueCheck::tutorial. lastStep is at least 1, so a state needs at least one text to pass
// CatalogueCheck::references.
SectionSchema tutorialSteps() {
  SectionSchema s;
  s.section = CatalogueSchema::TutorialSteps;
  s.name = "tutorial steps";
  s.fileName = "tutorial_steps.json";
  s.columns = {C::integer("state", 1, 99), C::optionalInteger("prerequisite", 0, 99, 0), C::flag("automatic", false),
               C::integer("lastStep", 1, 99)};
  s.idFields = {"state"};
  return s;
}

// One state can have several steps, so only state and step together identify a text. The row
// number takes position 0, which puts the state at position 1.
SectionSchema tutorialTexts() {
  SectionSchema s;
  s.section = CatalogueSchema::TutorialTexts;
  s.name = "tutorial texts";
  s.fileName = "tutorial_texts.json";
  s.columns = {C::rowNumber(), C::integer("state", 1, 99), C::integer("step", 0, 99), C::text("text", TextRole::Plain)};
  s.idFields = {"state", "step"};
  return s;
}

}  // namespace

// Relies on section numbers that run from 0 to kSectionCount - 1 without gaps. A new section needs
// an enum value, a higher count and a case in forSection.
std::vector<SectionSchema> CatalogueSchema::all() {
  std::vector<SectionSchema> schemas;
  for (int i = 0; i < kSectionCount; ++i) {
    schemas.push_back(forSection(i));
  }
  return schemas;
}

SectionSchema CatalogueSchema::forSection(int section) {
  switch (section) {
    case Texts:
      return texts();
    case Resources:
      return namedIcons(Resources, "resources", "resources.json", 8);
    case Jobs:
      return namedIcons(Jobs, "jobs", "jobs.json", 5);
    case Items:
      return items();
    case Technologies:
      return technologies();
    case Milestones:
      return milestones();
    case Organisms:
      return organisms();
    case HairLevels:
      return hairLevels();
    case HairColours:
      return hairColours();
    case TutorialSteps:
      return tutorialSteps();
    case TutorialTexts:
      return tutorialTexts();
    default:
      break;
  }
  // Reached only with a number outside the enum. With NDEBUG defined the assert vanishes and the
  // caller gets an empty schema.
  assert(false && "section index out of range");
  return {};
}

}  // namespace content
