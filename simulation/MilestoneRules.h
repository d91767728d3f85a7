// Milestones: a technology researched and an amount of a resource held earn a reward (gold in
// the content), once. The rule as a pure function over plain rows, so it is tested without a
// catalogue; PlayerMgr applies it and remembers which milestones were paid.
#pragma once

#include <functional>
#include <set>
#include <vector>

namespace simulation::milestones {

struct Milestone {
  int id = 0;
  int technology = 0;  // 0: none needed
  int resource = 0;
  double amount = 0;  // held at least
  int rewardResource = 0;
  double rewardAmount = 0;
};

// The milestones due now, in the order given: not paid yet, technology researched (or none
// needed), the resource held at least at the amount, and a reward above 0.
std::vector<Milestone> due(const std::vector<Milestone>& all, const std::set<int>& paid,
                           const std::function<bool(int technology)>& researched,
                           const std::function<double(int resource)>& held);

}  // namespace simulation::milestones
