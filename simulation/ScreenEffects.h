// The effects on the main scene that the simulation and the managers beside it (clan, war,
// battle, hair) ask for without a screen of their own: alerts and answers, the loading cover, a
// value popping up, coins, the tab bar, the logo, the maintenance notice, the rank gifts, the
// background colour and a battle started with acid. The main scene implements it (through
// MainGameListener) and registers with PlayerMgr::setMainGame; the others reach it as
// PlayerMgr::screen(), so that PlayerMgr itself forwards no screen calls. No-op defaults: the
// simulation runs alone.
#pragma once

#include <cstdint>
#include <string>

namespace simulation {

class ScreenEffects {
public:
  virtual ~ScreenEffects() = default;

  virtual void alertMsg(const std::string& text) { (void)text; }
  // A message that answers what the player just did (a refusal, an explanation): shown at once,
  // before messages already waiting. By default the same as alertMsg.
  virtual void answerMsg(const std::string& text) { alertMsg(text); }
  // A message no longer true (a warning whose danger has passed): it leaves the bubble, or the
  // queue of waiting messages, if it is still there.
  virtual void withdrawMsg(const std::string& text) { (void)text; }
  // The loading cover, shown after `delay` seconds (0: at once).
  virtual void showLoading(float delay = 0.0f) { (void)delay; }
  virtual void hideLoading() {}
  virtual void popValue(const std::string& text, float x, float y) {
    (void)text;
    (void)x;
    (void)y;
  }
  virtual void coinEffect(int coins) { (void)coins; }

  // Tab bar.
  virtual void lockTab(bool locked) { (void)locked; }
  virtual void switchTab(int tab) { (void)tab; }
  virtual int getTab() { return 0; }

  virtual bool isLogoShowing() { return false; }
  virtual void hideLogo() {}
  virtual void maintenance() {}
  virtual void showRankGift() {}
  virtual void startBattleWithAcid(std::uint32_t targetId) { (void)targetId; }
  virtual void changeBGColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    (void)r;
    (void)g;
    (void)b;
  }
};

}  // namespace simulation
