// What the simulation asks of the main scene beyond the common screen effects (ScreenEffects):
// the god-power display, the new-technology popup, the rating prompt, milestones, tutorial
// bubbles and the tab bar's state and attention marks. Implemented by the main game layer,
// registered with PlayerMgr::setMainGame (held non-owning). The no-op defaults let the simulation
// run alone; note that with the default showGodPower a level-up waits until godPowerLvUpCallback
// is called.
#pragma once

#include "simulation/ScreenEffects.h"

#include <string>

namespace simulation {

class MainGameListener : public ScreenEffects {
public:
  // God power: play the level-up display, then call PlayerMgr::godPowerLvUpCallback().
  virtual void showGodPower() {}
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

  // Tutorial: show a tutorial message (TutorialMgr::getMsg() of the state that just started) in
  // the talk bubble, or queue it while another bubble shows.
  virtual void showTutorialMessage(const std::string& text) { (void)text; }

  // Tab bar.
  virtual void updateTabButtons() {}
  virtual void showTabAttention(int tab) { (void)tab; }
};

}  // namespace simulation
