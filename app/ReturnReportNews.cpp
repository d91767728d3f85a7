/*
 * Appends server news to a return report, in the order given and without looking for duplicates,
 * so each list should be added once per report.
 */
#include "app/ReturnReportNews.h"

namespace app {

void addRaids(simulation::ReturnReport& report, const std::vector<engine::RefPtr<war::WarRecord>>& records) {
  for (const auto& record : records) {
    // The sign is tested before the cast, since -1 would become 4294967295 and pass as recent.
    // With leftAt 1000, a record at 1000 counts and one at 999 does not.
    if (!record || record->time < 0 || static_cast<std::uint32_t>(record->time) < report.leftAt) continue;
    simulation::RaidSuffered raid;
    raid.attackerClan = record->shortForm;
    raid.armySize = record->armySize;
    raid.held = record->win;
    // Records name the resource taken 1 food, 2 production, 3 water: the resource ids themselves.
    const bool tookSome = record->resourceType >= 1 && record->resourceType <= 3 && record->resourceAmount > 0;
    raid.taken = simulation::ResourceId{tookSome ? record->resourceType : 0};
    raid.amountTaken = tookSome ? record->resourceAmount : 0;
    report.raids.push_back(raid);
  }
}

void addGifts(simulation::ReturnReport& report, const std::deque<engine::RefPtr<clan::RankGift>>& gifts) {
  for (const auto& gift : gifts) {
    // The queue is only read: gifts stay in it.
    if (!gift || gift->amount <= 0) continue;
    report.gifts.push_back(simulation::GiftReceived{gift->ladder, gift->amount});
  }
}

}  // namespace app
