// The main scene's return report: queued at the end of a load that caught up an absence, shown
// once the logo screen has gone (like the other displays of the popup queue), with the raids and
// gifts the server has told of by then.
#include "app/MainGameLayer.h"

#include "app/ReturnReportNews.h"
#include "clan/GuildMgr.h"
#include "screens/report/UIReturnReportLayer.h"
#include "simulation/PlayerMgr.h"
#include "war/WarMgr.h"

#include <algorithm>

namespace app {

void MainGameLayer::showReturnReport() {
  if (!simulation::PlayerMgr::sharedMgr()->hasReturnReport()) return;
  if (std::find(popupQueue_.begin(), popupQueue_.end(), kPopupReturnReport) != popupQueue_.end()) return;
  if (popupShowing_ || logoShowing_) {
    // The report goes before what the absence brought (level-ups, gifts) so it reads as news.
    popupQueue_.push_front(kPopupReturnReport);
    return;
  }
  runReturnReport();
}

void MainGameLayer::runReturnReport() {
  std::optional<simulation::ReturnReport> report = simulation::PlayerMgr::sharedMgr()->takeReturnReport();
  if (!report) {
    showNext();
    return;
  }
  addRaids(*report, war::WarMgr::sharedMgr()->getWarRecords());
  addGifts(*report, clan::GuildMgr::sharedMgr()->getRankGifts());
  if (report->empty()) {  // nothing happened worth a popup
    showNext();
    return;
  }
  popupShowing_ = true;
  auto layer =
      screens::report::UIReturnReportLayer::create(*report, screens::report::UIReturnReportLayer::catalogueNames());
  if (!layer) {
    showNextWithEnd();
    return;
  }
  layer->setOnClosed([this] { showNextWithEnd(); });
  pushSubLayer(layer.get());
}

}  // namespace app
