/*
 * Runs seven groups of rules over a catalogue that has already been read and collects a readable
 * line for each broken rule. The rules are of three kinds: ids, groups and tutorial states fixed
 * here as numbers; links between rows, such as a technology naming the item it unlocks; and
 * searches over the prerequisites of technologies and tutorial states. No findings are kept
 * between calls, so a check can run alone, and a failing row does not stop the others. One
 * dangling id can show up in several checks, because each looks rows up for itself.
 */
#include "content/tools/CatalogueCheck.h"

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace content {

namespace {

using Problems = CatalogueCheck::Problems;

// Names the file and the row's label. A row without a label is named by its index instead, for
// example "items.json: row index 4".
std::string where(const SectionSource& s, const SourceRow& r) {
  return s.schema().fileName + ": " + (r.label().empty() ? "row index " + std::to_string(r.index()) : r.label());
}

// {7, 10} gives "7, 10", and an empty list gives an empty string. The separator is added only once
// `out` holds something.
std::string joinIds(const std::vector<std::int64_t>& ids) {
  std::string out;
  for (const std::int64_t id : ids) {
    out += (out.empty() ? "" : ", ") + std::to_string(id);
  }
  return out;
}

// The starting store limits of the five limit columns (food, water, production, prayer,
// population): every store starts at 200.
constexpr std::int64_t kStartingLimit = 200;
// Joined to "cost." or "limits." these give field names such as "cost.food", so they must match
// the column names in CatalogueSchema.
const char* const kCostResources[] = {"food", "water", "production", "prayer", "population"};

// Item groups that a tab lists without looking at research: buildings and tools on the internal tab.
bool shownWithoutResearch(std::int64_t group) {
  // reachability() asks this after it has dealt with groups 3 and 8, which need a technology.
  // Groups 0, 1 and 7 are in neither set and are reported as listed on no tab.
  return group == 2 || group == 4 || group == 5 || group == 6;
}

// Tutorial states whose start condition can only come true once another state has started
// (the tab or job row the player needs is unlocked by that state).
const std::map<std::int64_t, std::vector<std::int64_t>>& conditionNeeds() {
  // The key is a tutorial state, the value the states that must have started first. The map is
  // built on the first call and returned by reference, so tutorial() may compare an iterator from
  // one call with end() from another.
  static const std::map<std::int64_t, std::vector<std::int64_t>> needs = {
      {9, {8}},       // five units of item 23: built on the internal tab (state 8)
      {18, {9}},      // technology 1 under research: the research tab (state 9)
      {11, {7, 10}},  // twenty soldiers: the jobs tab (7) with the soldier row (10)
      {16, {7}},      // three hundred villagers in one job: the jobs tab (7)
  };
  return needs;
}

}  // namespace

// Item rules are tested both ways: expectGroup asks whether a bound id has its group, and the row
// loop asks whether a row of a group has a bound id. An item 30 of group 3 escapes the first test
// and is caught by the second.
Problems CatalogueCheck::boundIds(const CatalogueSources& c) {
  Problems p;
  for (std::int64_t id = 0; id <= 8; ++id) {
    if (!c.resources().findByInteger("id", id)) {
      p.push_back("resources.json: resource " + std::to_string(id) + " is missing (resources 0-8 are fixed)");
    }
  }
  for (std::int64_t id = 0; id <= 5; ++id) {
    if (!c.jobs().findByInteger("id", id)) {
      p.push_back("jobs.json: job " + std::to_string(id) + " is missing (jobs 0-5 are fixed)");
    }
  }

  const auto expectGroup = [&](std::int64_t id, std::int64_t group, const std::string& why) {
    const SourceRow* r = c.items().findByInteger("id", id);
    if (!r) {
      p.push_back("items.json: item " + std::to_string(id) + " is missing (" + why + ")");
    } else if (r->integer("group") != group) {
      p.push_back(where(c.items(), *r) + ": group " + std::to_string(r->integer("group")) + ", expected " +
                  std::to_string(group) + " (" + why + ")");
    }
  };
  expectGroup(1, 4, "the food workers' tool");
  expectGroup(2, 5, "the water workers' tool");
  expectGroup(3, 6, "the production workers' tool");
  // The row loop below repeats the bounds 4-15 and 16-21, so a change to either range must be made
  // in both places.
  for (std::int64_t id = 4; id <= 15; ++id) {
    expectGroup(id, 3, "a soldier's weapon");
  }
  for (std::int64_t id = 16; id <= 21; ++id) {
    expectGroup(id, 8, "a fortification");
  }
  expectGroup(23, 2, "the building the tutorial counts");

  std::int64_t lastTroop = 0;
  for (const SourceRow& r : c.items().rows()) {
    const std::int64_t id = r.integer("id");
    const std::int64_t group = r.integer("group");
    if (group == 3) {
      // Ids may not fall from one troop to the next. With rows 4, 6, 5, 7 only 5 is reported,
      // because lastTroop keeps the maximum, 6, and 7 passes again.
      if (id < lastTroop) {
        p.push_back(where(c.items(), r) + ": troop listed after item " + std::to_string(lastTroop) +
                    " (the war screen shows troops in id order)");
      }
      lastTroop = std::max(lastTroop, id);
      if (id < 4 || id > 15) {
        p.push_back(where(c.items(), r) + ": a troop outside ids 4-15 arms no soldier type");
      }
      if (r.text("icon").find("mapitem/") == std::string::npos) {
        p.push_back(where(c.items(), r) + ": troop picture \"" + r.text("icon") + "\" must contain \"mapitem/\"");
      }
      // The schema allows 0 here for every item, so the stricter rule for troops has to be made in
      // this check.
      if (r.decimal("attack") <= 0.0 || r.decimal("hitPoints") <= 0.0) {
        p.push_back(where(c.items(), r) + ": a weapon needs attack and hit points above 0");
      }
    }
    if (group == 8) {
      if (id < 16 || id > 21) {
        p.push_back(where(c.items(), r) + ": a structure outside ids 16-21 adds nothing to the fortification");
      }
      if (r.decimal("attack") <= 0.0) {
        p.push_back(where(c.items(), r) + ": a fortification needs an attack value above 0");
      }
    }
    // Groups 4, 5 and 6 have room for one item each. expectGroup has tested that items 1, 2 and 3
    // are there; this catches an extra one, such as item 30 in group 4.
    if ((group == 4 && id != 1) || (group == 5 && id != 2) || (group == 6 && id != 3)) {
      p.push_back(where(c.items(), r) + ": only items 1, 2 and 3 work as tools of groups 4, 5 and 6");
    }
    if (group == 2) {
      bool raises = false;
      for (const char* l : kCostResources) {
        raises = raises || r.integer(std::string("limits.") + l) > 0;
      }
      if (!raises) {
        p.push_back(where(c.items(), r) + ": a building of group 2 should raise at least one limit");
      }
    }
  }
  // The test above looks at each building by itself, this one at each limit across all buildings.
  // Buildings that raise nothing but food pass the first and give four problems here.
  for (const char* l : kCostResources) {
    bool raised = false;
    for (const SourceRow& r : c.items().rows()) {
      raised = raised || (r.integer("group") == 2 && r.integer(std::string("limits.") + l) > 0);
    }
    if (!raised) {
      p.push_back(std::string("items.json: no building of group 2 raises the ") + l + " limit");
    }
  }

  const auto& techs = c.technologies().rows();
  // Position and existence are tested apart. If technology 1 is the second row, only this problem
  // is reported; if it does not exist, the next one is reported as well. The empty test must come
  // first, because front() needs at least one row.
  if (techs.empty() || techs.front().integer("id") != 1) {
    p.push_back("technologies.json: technology 1 must be the first row");
  }
  const SourceRow* first = c.technologies().findByInteger("id", 1);
  if (!first) {
    p.push_back("technologies.json: technology 1 is missing");
  } else if (!first->integers("requires").empty()) {
    p.push_back(where(c.technologies(), *first) + ": technology 1 must have no prerequisites");
  }
  return p;
}

// Follows the ids that rows hold to other rows and reports those that lead nowhere. Milestones and
// tutorial steps use 0 for "no link", so only values above 0 are looked up. Steps and texts are
// compared in both directions: a text needs a state and a step within its range, and a step needs
// a text.
Problems CatalogueCheck::references(const CatalogueSources& c) {
  Problems p;
  for (const SourceRow& t : c.technologies().rows()) {
    const std::int64_t id = t.integer("id");
    for (const std::int64_t need : t.integers("requires")) {
      // A technology that requires itself needs its own test, as the lookup would find the row and
      // report nothing.
      if (need == id) {
        p.push_back(where(c.technologies(), t) + ": requires itself");
      } else if (!c.technologies().findByInteger("id", need)) {
        p.push_back(where(c.technologies(), t) + ": requires technology " + std::to_string(need) +
                    ", which does not exist");
      }
    }
    for (const std::int64_t item : t.integers("unlocks")) {
      if (!c.items().findByInteger("id", item)) {
        p.push_back(where(c.technologies(), t) + ": unlocks item " + std::to_string(item) + ", which does not exist");
      }
    }
  }
  for (const SourceRow& m : c.milestones().rows()) {
    const std::int64_t tech = m.integer("technology");
    if (tech > 0 && !c.technologies().findByInteger("id", tech)) {
      p.push_back(where(c.milestones(), m) + ": technology " + std::to_string(tech) + " does not exist");
    }
  }
  for (const SourceRow& s : c.tutorialSteps().rows()) {
    const std::int64_t pre = s.integer("prerequisite");
    if (pre > 0 && !c.tutorialSteps().findByInteger("state", pre)) {
      p.push_back(where(c.tutorialSteps(), s) + ": prerequisite state " + std::to_string(pre) + " has no row");
    }
  }
  std::set<std::pair<std::int64_t, std::int64_t>> texts;
  for (const SourceRow& t : c.tutorialTexts().rows()) {
    const std::int64_t state = t.integer("state");
    const std::int64_t step = t.integer("step");
    // The pair is recorded even if its state has no row. The set must be complete before the loop
    // over the steps reads it.
    texts.insert({state, step});
    const SourceRow* s = c.tutorialSteps().findByInteger("state", state);
    if (!s) {
      p.push_back(where(c.tutorialTexts(), t) + ": state " + std::to_string(state) +
                  " has no row in tutorial_steps.json");
    } else if (step > s->integer("lastStep")) {
      p.push_back(where(c.tutorialTexts(), t) + ": step " + std::to_string(step) + " is past the state's last step " +
                  std::to_string(s->integer("lastStep")));
    }
  }
  for (const SourceRow& s : c.tutorialSteps().rows()) {
    // Counting starts at 1, though the schema also allows a text for step 0. With lastStep 3,
    // texts for steps 1, 2 and 3 must exist, while one for step 0 is accepted but not asked for.
    for (std::int64_t step = 1; step <= s.integer("lastStep"); ++step) {
      if (!texts.count({s.integer("state"), step})) {
        p.push_back(where(c.tutorialSteps(), s) + ": step " + std::to_string(step) + " has no text");
      }
    }
  }
  return p;
}

// `need` looks up the text ids of one column and records them in `used`; the final loop then
// reports texts outside that set. A new column of text ids needs its own `need` call before that
// loop, or its texts are reported as unused.
Problems CatalogueCheck::textIds(const CatalogueSources& c) {
  Problems p;
  std::set<std::string> used;
  const auto need = [&](const SectionSource& s, const char* field) {
    for (const SourceRow& r : s.rows()) {
      const std::string id = r.text(field);
      used.insert(id);
      if (!c.texts().findByText("id", id)) {
        p.push_back(where(s, r) + ": " + field + " text id \"" + id + "\" is not in texts.json");
      }
    }
  };
  need(c.resources(), "name");
  need(c.jobs(), "name");
  // A job's description is found by its name's id with "_desc" (the jobs' rows have no column
  // for it): the game shows it on the job's card when texts.json has it.
  for (const SourceRow& r : c.jobs().rows()) used.insert(r.text("name") + "_desc");
  need(c.items(), "name");
  need(c.items(), "description");
  need(c.technologies(), "name");
  need(c.technologies(), "description");
  need(c.organisms(), "name");
  for (const SourceRow& t : c.texts().rows()) {
    if (!used.count(t.text("id"))) {
      p.push_back(where(c.texts(), t) + ": no row uses this text");
    }
  }
  return p;
}

// Maps each state to its prerequisite, walks up from each state to find cycles and waits that
// cannot end, then checks the codes and markup in the texts. A state has one prerequisite, so the
// way up is a single chain and not a tree.
Problems CatalogueCheck::tutorial(const CatalogueSources& c) {
  Problems p;
  const SectionSource& steps = c.tutorialSteps();
  for (std::int64_t state = 3; state <= 18; ++state) {
    if (!steps.findByInteger("state", state)) {
      p.push_back("tutorial_steps.json: state " + std::to_string(state) + " is missing");
    }
  }
  std::map<std::int64_t, std::int64_t> prerequisite;
  for (const SourceRow& s : steps.rows()) {
    prerequisite[s.integer("state")] = s.integer("prerequisite");
  }
  // The chain of prerequisites above a state, nearest first; stops at a repeat (a cycle).
  const auto ancestors = [&](std::int64_t state, bool& cycle) {
    // With 6 waiting on 5 and 5 on 3, the chain of 6 is 5, 3; a prerequisite of 0 ends it. The
    // starting state is in `seen` from the outset, so if 5 and 6 wait on each other, the walk from
    // 5 adds 6, meets 5 again and stops. Without the set it would not end. A cycle further up is
    // also reported for the states below it.
    std::vector<std::int64_t> chain;
    std::set<std::int64_t> seen{state};
    cycle = false;
    for (auto it = prerequisite.find(state); it != prerequisite.end() && it->second > 0;
         it = prerequisite.find(it->second)) {
      if (!seen.insert(it->second).second) {
        cycle = true;
        break;
      }
      chain.push_back(it->second);
    }
    return chain;
  };
  for (const SourceRow& s : steps.rows()) {
    const std::int64_t state = s.integer("state");
    bool cycle = false;
    const std::vector<std::int64_t> chain = ancestors(state, cycle);
    if (cycle) {
      p.push_back(where(steps, s) + ": prerequisites form a cycle through " + joinIds(chain));
      // The remaining rules are skipped, because a cyclic chain was cut off at the repeat.
      continue;
    }
    for (const std::int64_t a : chain) {
      // The whole chain is tested and not just the nearest prerequisite, so a state that waits on
      // 1 or 2 through others is reported too.
      if (a == 1 || a == 2) {
        p.push_back(where(steps, s) + ": waits on state " + std::to_string(a) + ", which never starts");
      }
    }
    const auto needs = conditionNeeds().find(state);
    if (needs == conditionNeeds().end()) {
      continue;
    }
    for (const std::int64_t enabler : needs->second) {
      bool enablerCycle = false;
      const std::vector<std::int64_t> above = ancestors(enabler, enablerCycle);
      // If state 9 needs 8 to have started while 8 waits on 9, directly or through others, neither
      // can go first. A cycle above the enabler is ignored here, since it is reported for the
      // enabler's own row.
      if (std::find(above.begin(), above.end(), state) != above.end()) {
        p.push_back(where(steps, s) + ": its condition needs state " + std::to_string(enabler) +
                    " to have started, but that state waits on this one");
      }
    }
  }

  static const std::regex code(R"(\[(\d+)\])");
  for (const SourceRow& t : c.tutorialTexts().rows()) {
    // The regex iterators point into this string, so it must be a named object that outlives the
    // loop.
    const std::string text = t.text("text");
    for (auto m = std::sregex_iterator(text.begin(), text.end(), code); m != std::sregex_iterator(); ++m) {
      const int n = std::stoi((*m)[1].str());
      // "[18]" passes, while "[0]" and "[19]" are reported. Brackets around anything but digits do
      // not match the pattern and are not looked at.
      if (n < 1 || n > 18) {
        p.push_back(where(c.tutorialTexts(), t) + ": icon code [" + std::to_string(n) + "] has no icon (1-18)");
      }
    }
    std::string rest = text;
    // Each "<br>" is cut out of a copy, and an angle bracket left after that is reported, even a
    // lone one as in "a < b".
    for (auto at = rest.find("<br>"); at != std::string::npos; at = rest.find("<br>")) {
      rest.erase(at, 4);
    }
    if (rest.find('<') != std::string::npos || rest.find('>') != std::string::npos) {
      p.push_back(where(c.tutorialTexts(), t) + ": the only markup a text may hold is \"<br>\"");
    }
  }
  return p;
}

// The technology part must run before the item part: an item of group 3 or 8 counts as reachable
// only if a technology that unlocks it is in `researched`.
Problems CatalogueCheck::reachability(const CatalogueSources& c) {
  Problems p;
  const auto& techs = c.technologies().rows();
  // Research in any order, starting from nothing: a technology becomes researchable once every
  // prerequisite is researched.
  std::set<std::int64_t> researched;
  // Repeats until a full pass adds nothing, so the order of rows does not matter. If 2 requires 3
  // and 3 requires 1, the first pass adds 1 and 3, the second adds 2 and the third ends the loop.
  for (bool grew = true; grew;) {
    grew = false;
    for (const SourceRow& t : techs) {
      const std::int64_t id = t.integer("id");
      if (researched.count(id)) {
        continue;
      }
      const auto needs = t.integers("requires");
      // all_of is true for an empty list, which is how technologies without prerequisites get the
      // growth started. A prerequisite that does not exist never enters the set and so blocks the
      // technology.
      if (std::all_of(needs.begin(), needs.end(), [&](std::int64_t n) { return researched.count(n) != 0; })) {
        researched.insert(id);
        grew = true;
      }
    }
  }
  // Everything must lie behind technology 1, the one that starts the research tutorial.
  std::map<std::int64_t, std::vector<std::int64_t>> prerequisitesOf;
  for (const SourceRow& t : techs) {
    prerequisitesOf[t.integer("id")] = t.integers("requires");
  }
  // Searches the prerequisites depth first for technology 1. std::function gives the lambda a name
  // it can call itself by. An id already in `seen` is not followed again, which avoids repeated
  // work and keeps the recursion finite.
  const std::function<bool(std::int64_t, std::set<std::int64_t>&)> dependsOnFirst = [&](std::int64_t id,
                                                                                        std::set<std::int64_t>& seen) {
    if (id == 1) {
      return true;
    }
    if (!seen.insert(id).second) {
      return false;
    }
    for (const std::int64_t n : prerequisitesOf[id]) {
      if (dependsOnFirst(n, seen)) {
        return true;
      }
    }
    return false;
  };
  for (const SourceRow& t : techs) {
    const std::int64_t id = t.integer("id");
    // The set belongs to one search. Shared between technologies, it would make later ones fail on
    // ids visited earlier.
    std::set<std::int64_t> seen;
    // A second technology without prerequisites can be researched but does not lie behind
    // technology 1, so it passes this test and fails the next.
    if (!researched.count(id)) {
      p.push_back(where(c.technologies(), t) + ": can never be researched (its prerequisites cannot all be met)");
    } else if (!dependsOnFirst(id, seen)) {
      p.push_back(where(c.technologies(), t) + ": is not reached from technology 1");
    }
  }

  std::map<std::int64_t, std::vector<std::int64_t>> unlockedBy;
  for (const SourceRow& t : techs) {
    for (const std::int64_t item : t.integers("unlocks")) {
      unlockedBy[item].push_back(t.integer("id"));
    }
  }
  for (const SourceRow& r : c.items().rows()) {
    const std::int64_t id = r.integer("id");
    const std::int64_t group = r.integer("group");
    const auto by = unlockedBy.find(id);
    // One unlocking technology is enough, but it must itself be researchable; being listed by one
    // that is not does not count.
    if (group == 3 || group == 8) {
      const bool reachable =
          by != unlockedBy.end() &&
          std::any_of(by->second.begin(), by->second.end(), [&](std::int64_t t) { return researched.count(t) != 0; });
      if (!reachable) {
        p.push_back(where(c.items(), r) + ": no researchable technology unlocks this troop or structure");
      }
    } else if (shownWithoutResearch(group)) {
      if (by != unlockedBy.end()) {
        p.push_back(where(c.items(), r) + ": listed by technology " + joinIds(by->second) + ", but group " +
                    std::to_string(group) + " is shown without research");
      }
    } else {
      p.push_back(where(c.items(), r) + ": group " + std::to_string(group) + " is listed on no tab");
    }
  }
  return p;
}

// Finds out which limits a building of group 2 raises, then holds the costs of items and
// technologies against the starting limit. Only the existence of a raise counts here; its amount
// is not compared with the cost.
Problems CatalogueCheck::affordability(const CatalogueSources& c) {
  Problems p;
  std::map<std::string, bool> raised;
  for (const SourceRow& r : c.items().rows()) {
    if (r.integer("group") != 2) {
      continue;
    }
    for (const char* l : kCostResources) {
      raised[l] = raised[l] || r.integer(std::string("limits.") + l) > 0;
    }
  }
  const auto check = [&](const SectionSource& s) {
    for (const SourceRow& r : s.rows()) {
      for (const char* l : kCostResources) {
        const std::int64_t cost = r.integer(std::string("cost.") + l);
        // A cost of 200 fits the starting store, while 201 needs a raise. A limit that no building
        // entered in the map reads as false.
        if (cost > kStartingLimit && !raised[l]) {
          p.push_back(where(s, r) + ": costs " + std::to_string(cost) + " " + l +
                      ", above the starting limit, and no building raises that limit");
        }
      }
    }
  };
  check(c.items());
  check(c.technologies());
  // The tutorial's first building and first technology must be affordable from the start.
  for (const SourceRow* r : {c.items().findByInteger("id", 23), c.technologies().findByInteger("id", 1)}) {
    // A missing row is passed over, as boundIds() reports it.
    if (!r) {
      continue;
    }
    const SectionSource& s = r->schema().section == c.items().schema().section ? c.items() : c.technologies();
    for (const char* l : kCostResources) {
      // Raised limits do not help here. Item 23 at 250 food passes the check above if some
      // building raises food, and fails this one.
      if (r->integer(std::string("cost.") + l) > kStartingLimit) {
        p.push_back(where(s, *r) + ": the tutorial needs it before any building, but it costs more " + l +
                    " than the starting limit");
      }
    }
  }
  return p;
}

// Compares each level with its position and with the row before it. The last sizes are updated
// even after a problem, so the next row is measured against its direct predecessor and not against
// the last good one.
Problems CatalogueCheck::hair(const CatalogueSources& c) {
  Problems p;
  const SectionSource& levels = c.hairLevels();
  if (levels.size() == 0) {
    p.push_back("hair_levels.json: no levels (level 1 uses the first row)");
  }
  std::int64_t lastArea = 0;
  std::int64_t lastWidth = 0;
  std::int64_t lastHeight = 0;
  for (std::size_t i = 0; i < levels.rows().size(); ++i) {
    const SourceRow& r = levels.rows()[i];
    if (r.integer("level") != static_cast<std::int64_t>(i) + 1) {
      p.push_back(where(levels, r) + ": level " + std::to_string(r.integer("level")) + " is row " + std::to_string(i) +
                  ", but level L reads row L - 1");
    }
    const std::int64_t w = r.integer("width");
    const std::int64_t h = r.integer("height");
    // The area must rise and neither side may shrink. After 4 by 5, a canvas of 4 by 6 passes (24
    // over 20), but 6 by 4 does not: its area is also 24, yet the height falls from 5 to 4.
    if (w * h <= lastArea || w < lastWidth || h < lastHeight) {
      p.push_back(where(levels, r) + ": the canvas must grow with the level");
    }
    lastArea = w * h;
    lastWidth = w;
    lastHeight = h;
    const auto xs = r.integers("points[].x");
    const auto ys = r.integers("points[].y");
    // The x and y values are two lists that belong together by position. Empty lists are caught
    // here, so front() is valid in the next branch.
    if (xs.size() != ys.size() || xs.empty()) {
      p.push_back(where(levels, r) + ": the point list needs matching x and y values");
    } else if (xs.front() >= w || ys.front() >= h) {
      p.push_back(where(levels, r) + ": the first point lies outside the canvas");
    }
  }
  if (c.hairColours().size() == 0) {
    p.push_back("hair_colours.json: the palette is empty");
  }
  return p;
}

// The list holds plain function pointers, so a new check needs the same signature and must be
// added here to run with the others.
Problems CatalogueCheck::all(const CatalogueSources& c) {
  Problems p;
  for (const auto& check : {boundIds, references, textIds, tutorial, reachability, affordability, hair}) {
    Problems more = check(c);
    p.insert(p.end(), more.begin(), more.end());
  }
  return p;
}

}  // namespace content
