// The content check: rules that tie the catalogue rows to each other and to the ids the game's
// code binds. Each check returns the problems it found as readable lines naming the file and
// the row; an empty list means the catalogue passes that check.
//
// Stateless functions over a read catalogue. Schema problems (types, ranges, unknown fields)
// are SectionReader's; this class assumes rows that passed it.
#pragma once

#include "content/tools/CatalogueSources.h"

#include <string>
#include <vector>

namespace content {

class CatalogueCheck {
public:
  using Problems = std::vector<std::string>;

  // Resources 0-8, jobs 0-5, item groups of the bound ids, troop order and pictures, tech 1.
  static Problems boundIds(const CatalogueSources& c);
  // Prerequisites, unlocked items, milestone technologies, tutorial prerequisites and texts.
  static Problems references(const CatalogueSources& c);
  // Every text id a row uses exists in the text table; every text is used by some row.
  static Problems textIds(const CatalogueSources& c);
  // No prerequisite cycle, no state waiting on a state that never starts, no state whose
  // condition needs a tab that only a later state unlocks; icon codes in texts are known.
  static Problems tutorial(const CatalogueSources& c);
  // Every technology researchable after technology 1; every item reachable on some tab.
  static Problems reachability(const CatalogueSources& c);
  // Costs above the starting store limits have a building that raises that limit.
  static Problems affordability(const CatalogueSources& c);
  // Hair levels in order with growing canvases; anchors inside; a palette exists.
  static Problems hair(const CatalogueSources& c);

  // All of the above, in that order.
  static Problems all(const CatalogueSources& c);
};

}  // namespace content
