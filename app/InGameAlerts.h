// InGameAlerts: the alerts the host could not show in a dialog of its own, shown one at a time
// as a UIAlertLayer over the game's running scene, oldest first. A waiting alert is shown as
// soon as a scene runs and no other alert is showing; the player's answer goes to the answer
// callback (the desktop host's answerAlert) with the alert's id and button index. Nothing here
// answers an alert on the player's behalf.
//
// Owns the waiting alerts and the layer it shows (retained; taken off the scene when answered
// or when this presenter goes). Main thread only; update() runs once per frame.
#pragma once

#include "app/UIAlertLayer.h"
#include "host/AlertQueue.h"

#include <deque>
#include <functional>
#include <string>

namespace app {

class InGameAlerts {
public:
  using Answer = std::function<void(const std::string& alertId, int buttonIndex)>;
  // Above every screen of the main scene, its popups and its loading cover.
  static constexpr int kZOrder = 100000;

  explicit InGameAlerts(Answer answer) : answer_(std::move(answer)) {}
  ~InGameAlerts();
  InGameAlerts(const InGameAlerts&) = delete;
  InGameAlerts& operator=(const InGameAlerts&) = delete;

  // Queues the alert; it shows at the next update when it is the first waiting.
  void present(const host::Alert& alert);
  // Shows the first waiting alert over the running scene when none is showing, and lays the
  // showing one out again when the window changed size.
  void update();

  // Takes the showing layer off its scene and forgets every waiting alert (before the scene
  // and the engine go).
  void clear();

  UIAlertLayer* getShowing() const { return showing_.get(); }
  // Alerts presented and not yet answered, the showing one included.
  std::size_t getWaitingCount() const { return waiting_.size(); }

private:
  void show();
  void answered(const std::string& id, int buttonIndex);

  Answer answer_;
  std::deque<host::Alert> waiting_;
  engine::RefPtr<UIAlertLayer> showing_;
};

}  // namespace app
