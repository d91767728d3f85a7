// The desktop host's alerts: each shown alert gets a fresh id and waits in a queue until it is
// answered. Answers come from the window's dialog (through the display seam and answer()), from
// an installed responder (tests, the headless game), or from answer() directly. They are handed
// to the registered entry points' alertDidDismiss on the main thread, in the order they were
// given, when the queue is pumped (once per frame), never from inside show(): the caller that
// shows an alert always finishes before its callback runs.
//
// Owns the pending alerts and the undelivered answers. Main thread only. Not a dialog: it shows
// nothing on its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// Button indices reported to alertDidDismiss.
inline constexpr int kCancelButton = -1;
inline constexpr int kReturnButton = -2;
inline constexpr int kOtherButton = -3;

struct Alert {
  std::string id;
  std::string title;
  std::string message;
  std::string cancelCaption;
  std::string returnCaption;
  std::string otherCaption;
};

// Answers an alert with a button index (kCancelButton, kReturnButton or kOtherButton), or none
// to leave it open (it can be answered later with answer()).
using AlertResponder = std::function<std::optional<int>(const Alert&)>;

// Shows an alert to the player (the window's modal dialog); the answer comes back through
// AlertQueue::answer().
using AlertDisplay = std::function<void(const Alert&)>;

class AlertQueue {
public:
  // Queues an alert and returns its id (decimal, never reused within a run).
  std::string show(const std::string& title, const std::string& message, const std::string& cancelCaption,
                   const std::string& returnCaption, const std::string& otherCaption);

  // The display takes precedence over the responder: with a display set, alerts go to it.
  void setDisplay(AlertDisplay display) { display_ = std::move(display); }
  void setResponder(AlertResponder responder) { responder_ = std::move(responder); }

  // Records the answer to an open alert. False (and nothing recorded) when the id is not open,
  // was answered already, or the index is not one of the three button indices.
  bool answer(const std::string& id, int buttonIndex);

  // Offers each alert not offered yet to the display, else to the responder (once each), then
  // delivers the recorded answers to host::entryPoints()->alertDidDismiss. Answers wait while no
  // entry points are registered. A pump started from inside a delivered callback does nothing.
  void pump();

  // Alerts shown and not yet delivered, oldest first.
  std::vector<Alert> pending() const;

private:
  struct Entry {
    Alert alert;
    bool offered = false;
    bool answered = false;
  };
  Entry* find(const std::string& id);

  std::vector<Entry> entries_;
  std::vector<std::pair<std::string, int>> answers_;
  AlertDisplay display_;
  AlertResponder responder_;
  unsigned long nextId_ = 1;
  bool pumping_ = false;
};

}  // namespace host
