// What the simulation asks of the main scene: the god-power and rank-gift displays, coins,
// tutorial bubbles, the tab bar, alerts and the loading cover, and the forwarding operations other
// managers reach through PlayerMgr. Implemented by the main game layer, registered with
// PlayerMgr::setMainGame (held non-owning). The no-op defaults let the simulation run alone; note
// that with the default showGodPower a level-up waits until godPowerLvUpCallback is called.
#pragma once

#include <cstdint>
#include <string>

namespace simulation {

class MainGameListener {
public:
  virtual ~MainGameListener() = default;

  // God power: play the level-up display, then call PlayerMgr::godPowerLvUpCallback().
  virtual void showGodPower() {}
  virtual void showRankGift() {}
  // A research finished while the player watched: announce the technology (the new-technology
  // popup, which readies the next milestone when it closes).
  virtual void showNewTech(int techId) { (void)techId; }
  // The rating rules allow asking for a rating now (PlayerMgr::canRate, after a battle).
  virtual void askRateApp() {}
  // A milestone paid its reward (an amount of a resource, gold in the content): say so.
  virtual void showMilestone(int resource, double amount) {
    (void)resource;
    (void)amount;
  }
  virtual void coinEffect(int coins) { (void)coins; }

  // Tutorial: show a tutorial message (TutorialMgr::getMsg() of the state that just started) in
  // the talk bubble, or queue it while another bubble shows.
  virtual void showTutorialMessage(const std::string& text) { (void)text; }

  // Tab bar.
  virtual void updateTabButtons() {}
  virtual void showTabAttention(int tab) { (void)tab; }
  virtual void lockTab(bool locked) { (void)locked; }
  virtual void switchTab(int tab) { (void)tab; }
  virtual int getTab() { return 0; }

  virtual bool isLogoShowing() { return false; }

  // Forwarded for the other managers.
  virtual void popValue(const std::string& text, float x, float y) {
    (void)text;
    (void)x;
    (void)y;
  }
  virtual void alertMsg(const std::string& text) { (void)text; }
  // A message that answers what the player just did (a refusal, an explanation): shown at once,
  // before messages already waiting. By default the same as alertMsg.
  virtual void answerMsg(const std::string& text) { alertMsg(text); }
  // A message no longer true (a warning whose danger has passed): it leaves the bubble, or the
  // queue of waiting messages, if it is still there.
  virtual void withdrawMsg(const std::string& text) { (void)text; }
  virtual void showLoading(float delay) { (void)delay; }
  virtual void hideLoading() {}
  virtual void hideLogo() {}
  virtual void maintenance() {}
  virtual void startBattleWithAcid(std::uint32_t targetId) { (void)targetId; }
  virtual void changeBGColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    (void)r;
    (void)g;
    (void)b;
  }
};

}  // namespace simulation
