// The game's one gateway to the host's advertising and store services: the banner, full-screen
// adverts, rewarded videos, the rating page and the application's store page. It remembers what
// the game wants done when the pending full-screen advert or video is clicked or closed, and can
// answer a share of full-screen requests with the game's own cross-promotion panel, shown by the
// screens through a registered CrossPromotionPresenter.
//
// Owns the two callbacks of the pending request and the settings below; holds the presenter
// non-owning. Host calls go to host::current(); the rating prompt goes through
// zkextension::alertPresenter(). Main thread only. Not a reward ledger: a caller that passes the
// same callback for click and close gets it called once, on whichever is reported first.
#pragma once

#include "services/CrossPromotionContent.h"
#include "services/CrossPromotionPresenter.h"

#include <functional>
#include <memory>
#include <string>

namespace services {

class AdMgr {
public:
  using Callback = std::function<void()>;
  using LinkOpener = std::function<bool(const std::string& link)>;

  struct AdvSize {
    float width = 0.0f;
    float height = 0.0f;
  };

  static AdMgr* sharedMgr();
  static void purgeMgr();

  AdMgr();

  // Set at start-up.
  void setPackageName(std::string name) { packageName_ = std::move(name); }
  const std::string& getPackageName() const { return packageName_; }
  // The store's details-page address; the package name is appended to it. Unless set here, the
  // build setting (zkextension::BuildSettings::shared()), or empty before the settings are read.
  void setStorePageAddress(std::string address) { storePageAddress_ = std::move(address); }
  std::string getStorePageAddress() const;
  // The cross-promotion pictures and links, with the link server of the build settings unless
  // one is set here.
  void setCrossPromotionLinkServer(std::string address) { linkServer_ = std::move(address); }
  CrossPromotionContent getCrossPromotionContent() const;
  // Percentage (0..100, clamped) of full-screen requests answered by the cross-promotion panel.
  void setCrossPromotionShare(int percent);
  int getCrossPromotionShare() const { return crossPromotionShare_; }
  void setCrossPromotionPresenter(CrossPromotionPresenter* presenter) { presenter_ = presenter; }
  CrossPromotionPresenter* getCrossPromotionPresenter() const { return presenter_; }
  // How links are opened (the store page, the cross-promotion links). By default through the
  // host's openURL, which opens http(s) links only.
  void setLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }
  // Opens a link through the opener; false for an empty link or when it could not be opened.
  bool openLink(const std::string& link);

  void setAdvSize(float width, float height) { advSize_ = {width, height}; }
  AdvSize getAdvSize() const { return advSize_; }

  // Banner: host showAdv (true) or hideAdv (false).
  void showAdv(bool show);
  // Stores both callbacks and makes the request pending; a share of requests (a random draw
  // modulo 100 below the share) goes to the cross-promotion panel, the rest to the host.
  void showFullScreenAdv(Callback onClick, Callback onClose);
  void showRewardedVideo(Callback onClick, Callback onClose);
  void preloadFullScreenAdv() {}  // the host preloads on its own

  // Reports from the host (its click, close and show-own-panel entry points) and from the panel.
  // With nothing pending they do nothing. The request stops being pending before its callback
  // runs, so the callback may start the next request.
  void clickFullScreenAdv();
  void closeFullScreenAdv();
  // Pending only: with a share below 1 it closes the request at once; otherwise the presenter
  // shows the panel (and with no presenter able to show it the request is closed, so the caller
  // still hears back).
  void showZkAdv();

  bool isPending() const { return pending_; }

  void rateApp();
  // "If you enjoy the game" with "Yes" (rates, then runs onRated) and "No, thanks" (does nothing).
  void askRateApp(Callback onRated = {});
  // Opens the store page of the package; false without a store page address or when the link
  // could not be opened.
  bool openAppPage();
  std::string appPageLink() const;

private:
  std::string packageName_;
  std::string storePageAddress_;
  std::string linkServer_;
  int crossPromotionShare_ = 0;
  CrossPromotionPresenter* presenter_ = nullptr;  // not owned
  LinkOpener linkOpener_;
  AdvSize advSize_;
  bool pending_ = false;
  Callback onClick_;
  Callback onClose_;
};

}  // namespace services
