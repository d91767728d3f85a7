// ReportCheckState: what the status checks carry from one accepted report of an account to the
// next: the rules' running budget (god-power experience, level-ups, what the village can have
// left after paying its items, the one-off rewards used) and the grants the server made since
// the last accepted report (gifts, loot, trades, battles), which the next report may show, and
// the war timers the server keeps (WarTimers). Stored as one line of numbers in the account's
// check record, so both backends keep it alike.
#pragma once

#include "server/WarTimers.h"
#include "simulation/StatusBounds.h"

#include <optional>
#include <string>

namespace server {

struct ReportCheckState {
  simulation::rules::ReportBudget budget;
  simulation::rules::KnownGrants pending;
  // False until the account's first accepted report set the budget (grants may come first).
  bool started = false;
  WarTimers timers;

  std::string write() const;
  // None when the text is not a line this version writes (a line of the versions before reads
  // with nothing taken by trades, and one without war timers with none running).
  static std::optional<ReportCheckState> read(const std::string& text);
};

}  // namespace server
