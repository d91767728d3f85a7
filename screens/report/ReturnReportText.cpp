/*
 * Turns a return report into the ordered text lines of the report screen, and a number of seconds
 * into its away text. reportLines goes through the report section by section and appends to one
 * vector, so the order of the code is the order on screen. Small helpers format amounts, look up
 * names and join lists. Amounts are mostly rounded before a wording is chosen, so that the words
 * fit the number shown.
 */
#include "screens/report/ReturnReportText.h"

#include "zkextension/UtilMgr.h"

#include <cmath>

namespace screens::report {

namespace {

using simulation::ResourceId;

// Doesn't round: counts of built or trained things and gift amounts arrive here as they are, while
// other callers round first.
std::string shortAmount(const ReportNames& names, double x) {
  if (names.amount) return names.amount(x);
  return zkextension::UtilMgr::convertDoubleToShortForm(x, 4, false, 2, "", true);
}

template <typename Id>
std::string nameOf(const std::function<std::string(Id)>& lookup, Id id) {
  // Calling an empty std::function throws, so an unset lookup is caught here and leaves a blank
  // name.
  return lookup ? lookup(id) : std::string();
}

// "3 Club, 100 Sling"
template <typename Id>
std::string countedList(const std::vector<std::pair<Id, double>>& entries, const std::function<std::string(Id)>& lookup,
                        const ReportNames& names) {
  std::string out;
  for (const auto& [id, count] : entries) {
    if (!out.empty()) out += ", ";
    out += shortAmount(names, count) + " " + nameOf(lookup, id);
  }
  return out;
}

// The sign is written here and the formatter gets the positive size: -3.6 rounds to -4 and becomes
// "-" with the short form of 4. The caller has already dealt with changes that round to zero.
std::string signedAmount(const ReportNames& names, double change) {
  const double whole = std::round(change);
  if (whole < 0) return "-" + shortAmount(names, -whole);
  return "+" + shortAmount(names, whole);
}

std::string plural(double n, const char* one, const char* many) {
  // Rounded like the number printed before it, so 1.4 births read "1 villager born" and 1.6 read
  // as the plural.
  return std::round(n) == 1 ? one : many;
}

}  // namespace

std::string awayText(double seconds) {
  // A started second doesn't count: 59.9 is formatted as 59.
  std::string t = zkextension::UtilMgr::convertDoubleToTimeShortForm(std::floor(seconds), 2, "", false);
  return "Away for " + t;
}

std::vector<ReportLine> reportLines(const simulation::ReturnReport& report, const ReportNames& names) {
  std::vector<ReportLine> lines;
  for (const auto& r : report.resources) {
    if (r.resource == ResourceId{simulation::rules::kPopulation}) continue;  // told as births and deaths
    ReportLine line;
    line.icon = nameOf(names.resourceIcon, r.resource);
    const std::string name = nameOf(names.resource, r.resource);
    const std::string lost = shortAmount(names, std::round(r.lostToFullStore));
    // Relies on the report listing a resource only if it changed or overflowed; a change of 0.3
    // also counts as none here.
    if (std::round(r.after - r.before) == 0) {
      // It filled up while the player was still here: all of it was lost.
      line.text = name + " store full: " + lost + " lost";
      line.warning = true;
    } else {
      line.text = signedAmount(names, r.after - r.before) + " " + name;
      // A loss already implies a full store, so storeFull matters only when nothing was lost, and
      // then it is no warning.
      if (r.lostToFullStore > 0) {
        line.text += " (store full: " + lost + " lost)";
        line.warning = true;
      } else if (r.storeFull) {
        line.text += " (store full)";
      }
    }
    lines.push_back(line);
  }
  const std::string popIcon = nameOf(names.resourceIcon, ResourceId{simulation::rules::kPopulation});
  // Tested after rounding: 0.5 births give a line, 0.4 give none.
  if (std::round(report.births) >= 1) {
    lines.push_back(
        {popIcon,
         shortAmount(names, std::round(report.births)) + plural(report.births, " villager born", " villagers born"),
         false});
  }
  // A second pass over the resources, so that the housing shortage follows the births instead of
  // standing among the goods.
  for (const auto& r : report.resources) {
    if (r.resource == ResourceId{simulation::rules::kPopulation} && r.lostToFullStore >= 1) {
      lines.push_back(
          {popIcon, "No room for " + shortAmount(names, std::round(r.lostToFullStore)) + " more: build houses", true});
    }
  }
  if (!report.built.empty()) lines.push_back({"", "Built: " + countedList(report.built, names.item, names), false});
  if (!report.trained.empty())
    lines.push_back({"", "Trained: " + countedList(report.trained, names.job, names), false});
  if (!report.researched.empty()) {
    std::string t;
    for (const auto& id : report.researched) {
      if (!t.empty()) t += ", ";
      t += nameOf(names.tech, id);
    }
    lines.push_back({"", "Researched: " + t, false});
  }
  if (report.starving) {
    // Nobody died while the player was away; the running game starts the deaths now.
    const bool water = report.shortOf == ResourceId{simulation::rules::kWater};
    lines.push_back({nameOf(names.resourceIcon, report.shortOf),
                     std::string(water ? "Water" : "Food") + " ran out: villagers die from now on until there is more",
                     true});
  }
  if (!report.raids.empty()) {
    int held = 0;
    // With three raids of which two were held, the text is "Raided 3 times: held 2, fell 1", and
    // it is a warning because 2 is below 3.
    for (const auto& raid : report.raids) held += raid.held ? 1 : 0;
    const int n = static_cast<int>(report.raids.size());
    const std::string text = n == 1 ? std::string("Raided once: the village ") + (held == 1 ? "held" : "fell")
                                    : "Raided " + std::to_string(n) + " times: held " + std::to_string(held) +
                                          ", fell " + std::to_string(n - held);
    lines.push_back({"", text, held < n});
    for (const auto& raid : report.raids) {
      // Resource id 0 stands for nothing taken. Such raids get no line of their own but still
      // count in the summary above.
      if (raid.held || raid.taken == ResourceId{0} || raid.amountTaken <= 0) continue;
      lines.push_back({nameOf(names.resourceIcon, raid.taken),
                       "[" + raid.attackerClan + "] took " + shortAmount(names, std::round(raid.amountTaken)) + " " +
                           nameOf(names.resource, raid.taken),
                       true});
    }
  }
  for (const auto& gift : report.gifts) {
    // Any ladder number other than 2 or 3 is worded as victory.
    const char* ladder = gift.ladder == 2 ? "rob" : gift.ladder == 3 ? "slay" : "victory";
    lines.push_back({nameOf(names.resourceIcon, ResourceId{simulation::rules::kGold}),
                     "Gift: " + shortAmount(names, gift.gold) + " " +
                         nameOf(names.resource, ResourceId{simulation::rules::kGold}) + " (" + ladder + " ladder)",
                     false});
  }
  return lines;
}

}  // namespace screens::report
