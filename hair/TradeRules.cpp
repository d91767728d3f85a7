/*
 * Pure calculations behind the trade offers, with no state between calls. Trade codes tie them
 * together: a resource index is turned into a code, and both rate functions take codes, with
 * population as the common unit that the other codes are converted through.
 */
#include "hair/TradeRules.h"

#include "hair/TradeDetail.h"

namespace hair::rules {

int tradeCodeOfResource(int resource) {
  switch (resource) {
    case 0:
      return kTradePopulation;
    case 1:
      return kTradeFood;
    case 2:
      return kTradeProduction;
    case 3:
      return kTradeWater;
    default:
      return 0;
  }
}

int boostSourceCount(int tier) {
  return tier == 2 ? 5 : tier == 1 ? 2 : 1;
}

Scarcest scarcest(const std::array<double, 3>& fills) {
  int lowest = -1, second = -1;
  for (int i = 0; i < 3; ++i) {
    const double f = fills[static_cast<std::size_t>(i)];
    if (lowest < 0 || f < fills[static_cast<std::size_t>(lowest)]) {
      // The old lowest moves down to second. For fills 0.5, 0.2, 0.3 the pair goes from (0, -1) to
      // (1, 0) and then to (1, 2).
      second = lowest;
      lowest = i;
    } else if (second < 0 || f < fills[static_cast<std::size_t>(second)]) {
      second = i;
    }
  }
  return {lowest, second};
}

double exchangeRate(int a, int b, double populationPerSec, double foodPerSec, double waterPerSec,
                    double productionPerSec) {
  auto atLeastOne = [](double v) { return v > 1.0 ? v : 1.0; };
  const double p = atLeastOne(populationPerSec);
  auto rate = [&](int code) {
    switch (code) {
      case kTradeFood:
        return atLeastOne(foodPerSec);
      case kTradeWater:
        return atLeastOne(waterPerSec);
      case kTradeProduction:
        return atLeastOne(productionPerSec);
      default:
        return p;
    }
  };
  if (a == kTradePopulation && b == kTradePopulation) return 1.0;
  // Converts a to population, then population to b. With population 10, food 5 and water 20 per
  // second, food to water is 10 / 5 * 20 / 10 = 4.
  const double f = a == kTradePopulation ? 1.0 : p / rate(a);
  if (b == kTradePopulation) return f;
  return f * rate(b) / p;
}

float tradeRate(int a, int b, const std::map<int, int>& table) {
  float f = 1.0f, g = 1.0f;
  if (a != kTradePopulation) {
    auto it = table.find(a);
    if (it == table.end() || it->second == 0) return 0.0f;
    // Dividing 1000.0 rather than 1000 keeps the fraction. With 2000 stored for a and 500 for b,
    // the result is 0.5 * 0.5 = 0.25.
    f = static_cast<float>(1000.0 / it->second);
  }
  if (b != kTradePopulation) {
    auto it = table.find(b);
    if (it == table.end() || it->second == 0) return 0.0f;
    g = static_cast<float>(it->second / 1000.0);
  }
  return f * g;
}

}  // namespace hair::rules
