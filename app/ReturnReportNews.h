// ReturnReportNews: what the server told about the time away, added to the return report before
// it shows: the attacks recorded since the player left (what each took, whether the village held)
// and the rank gifts waiting to be handed out.
//
// Pure functions over the war records and the gift queue; hold nothing.
#pragma once

#include "clan/RankGift.h"
#include "engine/RefPtr.h"
#include "simulation/ReturnReport.h"
#include "war/WarRecord.h"

#include <deque>
#include <vector>

namespace app {

// Every record of an attack made at or after report.leftAt.
void addRaids(simulation::ReturnReport& report, const std::vector<engine::RefPtr<war::WarRecord>>& records);
// Every waiting gift with gold.
void addGifts(simulation::ReturnReport& report, const std::deque<engine::RefPtr<clan::RankGift>>& gifts);

}  // namespace app
