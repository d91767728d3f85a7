// ReturnReportText: the return report as the lines the screen shows, as pure functions of the
// report and of a few name lookups, so the wording and the figures are tested without a scene.
// Each line has an icon (may be empty) and a text; the amounts are in the game's short number
// form.
//
// Stateless. The names come from the catalogue through ReportNames (the screen fills it from
// GameSettingMgr and TextMgr; tests give plain tables).
#pragma once

#include "simulation/ReturnReport.h"

#include <functional>
#include <string>
#include <vector>

namespace screens::report {

struct ReportLine {
  std::string icon;  // picture name, empty for none
  std::string text;
  bool warning = false;  // drawn in the warning colour (losses, raids that got through)
};

// How the report finds what to call things. An unset lookup gives an empty name.
struct ReportNames {
  std::function<std::string(simulation::ResourceId)> resource;
  std::function<std::string(simulation::ResourceId)> resourceIcon;
  std::function<std::string(simulation::ItemId)> item;
  std::function<std::string(simulation::TechId)> tech;
  std::function<std::string(simulation::JobId)> job;
  // Formats an amount; unset: the game's short form.
  std::function<std::string(double)> amount;
};

inline constexpr const char* kReportTitle = "While you were away";
inline constexpr const char* kReportContinue = "Tap to continue";

// "Away for 1d 2h" (two largest units).
std::string awayText(double seconds);
// One line per reported resource, then births, builds, training, research, the
// shortage, raids and gifts, in that order.
std::vector<ReportLine> reportLines(const simulation::ReturnReport& report, const ReportNames& names);

}  // namespace screens::report
