/*
 * Picks the milestones whose reward can be paid now.
 */
#include "simulation/MilestoneRules.h"

namespace simulation::milestones {

std::vector<Milestone> due(const std::vector<Milestone>& all, const std::set<int>& paid,
                           const std::function<bool(int technology)>& researched,
                           const std::function<double(int resource)>& held) {
  std::vector<Milestone> out;
  for (const Milestone& m : all) {
    // The negated comparison skips a NaN reward as well as zero and negative ones.
    if (paid.count(m.id) != 0 || !(m.rewardAmount > 0)) continue;
    if (m.technology != 0 && !researched(m.technology)) continue;
    // Only compared, not spent: one stock can satisfy several milestones in the same call.
    if (held(m.resource) < m.amount) continue;
    out.push_back(m);
  }
  return out;
}

}  // namespace simulation::milestones
