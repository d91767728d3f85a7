/*
 * Passes each host call straight on to one manager, keeping no state and queueing nothing.
 */
#include "app/HostEntryPoints.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/NativeAlert.h"
#include "services/AdMgr.h"

namespace app {

void HostEntryPoints::nativeOnSurfaceChanged(int width, int height) {
  GameMgr::sharedMgr()->nativeOnSurfaceChanged(width, height);
}

// Only raises a flag: the next pauseGame then saves without calling showGameResume, and resumeGame
// lowers the flag again.
void HostEntryPoints::nativeActivityResume() {
  LogicMgr::sharedMgr()->activityResume();
}

void HostEntryPoints::alertDidDismiss(const std::string& alertId, int buttonIndex) {
  NativeAlert::alertDidDismiss(alertId, buttonIndex);
}

void HostEntryPoints::nativeCloseFullScreenAdv() {
  services::AdMgr::sharedMgr()->closeFullScreenAdv();
}
void HostEntryPoints::nativeClickFullScreenAdv() {
  services::AdMgr::sharedMgr()->clickFullScreenAdv();
}
void HostEntryPoints::nativeShowZkAdv() {
  services::AdMgr::sharedMgr()->showZkAdv();
}

}  // namespace app
