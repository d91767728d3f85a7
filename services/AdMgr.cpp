/*
 * Passes advert, rating and link requests to the host, or shows a panel through the presenter
 * instead. A full-screen or video request stores its callbacks and sets one shared pending flag;
 * the first click or close report clears that flag and runs the matching callback, so later
 * reports for the same request do nothing.
 */
#include "services/AdMgr.h"

#include "host/Host.h"
#include "zkextension/AlertPresenter.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/ZkMath.h"

#include <algorithm>

namespace services {

namespace {

std::unique_ptr<AdMgr>& instance() {
  static std::unique_ptr<AdMgr> mgr;
  return mgr;
}

constexpr int kRateTag = 0;

}  // namespace

AdMgr* AdMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) mgr = std::make_unique<AdMgr>();
  return mgr.get();
}

// Destroys the manager, so pointers from sharedMgr() become invalid. The next sharedMgr() call
// builds a new one with default settings and no pending request.
void AdMgr::purgeMgr() {
  instance().reset();
}

AdMgr::AdMgr() : linkOpener_([](const std::string& link) { return host::current().openURL(link); }) {}

void AdMgr::setCrossPromotionShare(int percent) {
  crossPromotionShare_ = std::clamp(percent, 0, 100);
}

void AdMgr::showAdv(bool show) {
  if (show) {
    host::current().showAdv();
  } else {
    host::current().hideAdv();
  }
}

void AdMgr::showFullScreenAdv(Callback onClick, Callback onClose) {
  onClick_ = std::move(onClick);
  onClose_ = std::move(onClose);
  // Must be set before the branch below, because showZkAdv() and closeFullScreenAdv() return at
  // once when nothing is pending.
  pending_ = true;
  const long r = zkextension::ZkMath::random(100);
  // With a share of 30, draws 0 to 29 go to the panel and 30 to 99 to the host.
  if (r < crossPromotionShare_) {
    showZkAdv();
  } else {
    host::current().showFullScreenAdv();
  }
}

void AdMgr::showRewardedVideo(Callback onClick, Callback onClose) {
  onClick_ = std::move(onClick);
  onClose_ = std::move(onClose);
  pending_ = true;
  host::current().showRewardedVideo();
}

void AdMgr::clickFullScreenAdv() {
  if (!pending_) return;
  pending_ = false;
  if (onClick_) {
    Callback callback = onClick_;  // a copy: the callback may replace the stored ones
    callback();
  }
}

void AdMgr::closeFullScreenAdv() {
  if (!pending_) return;
  pending_ = false;
  if (onClose_) {
    Callback callback = onClose_;
    callback();
  }
}

void AdMgr::showZkAdv() {
  if (!pending_) return;
  if (crossPromotionShare_ < 1) {
    closeFullScreenAdv();
    return;
  }
  // When the panel cannot be shown, onClose_ runs inside this call, so a caller of
  // showFullScreenAdv() may hear back before that call returns.
  if (!presenter_ || !presenter_->presentCrossPromotion()) closeFullScreenAdv();
}

void AdMgr::rateApp() {
  host::current().rateApp();
}

void AdMgr::askRateApp(Callback onRated) {
  zkextension::AlertPresenter* presenter = zkextension::alertPresenter();
  // Without a presenter no prompt appears and onRated never runs.
  if (!presenter) return;
  // Button types: cancel caption 1, return caption -1, other caption 0.
  presenter->showWithCallback("", "If you enjoy the game", "No, thanks", "Yes", "", kRateTag,
                              [onRated = std::move(onRated)](int, int buttonType) {
                                // Both non-cancel button types count as agreement.
                                if (buttonType != 0 && buttonType != -1) return;
                                host::current().rateApp();  // as rateApp()
                                if (onRated) onRated();
                              });
}

std::string AdMgr::getStorePageAddress() const {
  if (!storePageAddress_.empty()) return storePageAddress_;
  const zkextension::BuildSettings* settings = zkextension::BuildSettings::shared();
  return settings ? settings->storePageAddress() : std::string();
}

// Built anew on each call, so a link server set later applies to the next content fetched, not to
// copies already handed out.
CrossPromotionContent AdMgr::getCrossPromotionContent() const {
  if (!linkServer_.empty()) return CrossPromotionContent(linkServer_);
  const zkextension::BuildSettings* settings = zkextension::BuildSettings::shared();
  return CrossPromotionContent(settings ? settings->crossPromotionLinkServer() : std::string());
}

std::string AdMgr::appPageLink() const {
  const std::string address = getStorePageAddress();
  if (address.empty()) return {};
  // No separator is inserted, so the address must end exactly where the package name begins.
  return address + packageName_;
}

bool AdMgr::openAppPage() {
  // An empty store address gives an empty link, which openLink() turns into false.
  return openLink(appPageLink());
}

bool AdMgr::openLink(const std::string& link) {
  if (link.empty() || !linkOpener_) return false;
  return linkOpener_(link);
}

}  // namespace services
