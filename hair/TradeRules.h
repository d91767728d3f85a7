// The trade rules as functions of plain values: the trade code of a resource, the boost price by
// tier, which two of population, food and production are scarcest, the production-based exchange
// rate and the server's rate. No state.
#pragma once

#include <array>
#include <map>

namespace hair::rules {

// Resource index 0 → 250, 1 → 251, 2 → 253, 3 → 252; 0 for any other index.
int tradeCodeOfResource(int resource);
// Gold a boost offer of tier 0, 1, 2 is stored with: 1, 2, 5.
int boostSourceCount(int tier);

// The lowest and second-lowest fills of resources 0, 1, 2 (ties keep the lower index first).
struct Scarcest {
  int lowest;
  int second;
};
Scarcest scarcest(const std::array<double, 3>& fills);

// Amount of b produced while one unit of a is produced, for codes 250 to 253, from the production
// per second of population, food, water and production (each counted as at least 1).
double exchangeRate(int a, int b, double populationPerSec, double foodPerSec, double waterPerSec,
                    double productionPerSec);

// The server's rate between a and b from its table of rates × 1000 (250 counts as 1 on either
// side); 0 when a code other than 250 is missing from the table or its rate is 0.
float tradeRate(int a, int b, const std::map<int, int>& table);

}  // namespace hair::rules
