/*
 * Moves alerts from show() through an offer and an answer to the registered callback. Entries stay
 * in entries_ from show() until their answer is delivered, and answers_ holds what has been
 * answered but not handed over. pump() does the offering and then the delivering, so an answer a
 * responder gives at once can go out in the same pump.
 */
#include "host/AlertQueue.h"

#include "host/Host.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::string AlertQueue::show(const std::string& title, const std::string& message, const std::string& cancelCaption,
                             const std::string& returnCaption, const std::string& otherCaption) {
  Entry entry;
  entry.alert = Alert{std::to_string(nextId_++), title, message, cancelCaption, returnCaption, otherCaption};
  entries_.push_back(std::move(entry));
  return entries_.back().alert.id;
}

AlertQueue::Entry* AlertQueue::find(const std::string& id) {
  for (Entry& entry : entries_) {
    if (entry.alert.id == id) return &entry;
  }
  return nullptr;
}

bool AlertQueue::answer(const std::string& id, int buttonIndex) {
  if (buttonIndex != kCancelButton && buttonIndex != kReturnButton && buttonIndex != kOtherButton) {
    std::fprintf(stderr, "host: alert %s answered with unknown button index %d; ignored\n", id.c_str(), buttonIndex);
    return false;
  }
  Entry* entry = find(id);
  // The answered flag blocks a second answer while the first still waits for delivery.
  if (entry == nullptr || entry->answered) return false;
  entry->answered = true;
  answers_.emplace_back(id, buttonIndex);
  return true;
}

void AlertQueue::pump() {
  // A display, responder or callback that pumps again returns here, so the delivery in progress is
  // not interleaved with another.
  if (pumping_) return;
  pumping_ = true;

  // Offer by id, not by reference: a display or responder may show further alerts, which grows
  // the list. Those wait for the next pump.
  std::vector<std::string> toOffer;
  if (display_ || responder_) {
    for (const Entry& entry : entries_) {
      if (!entry.offered) toOffer.push_back(entry.alert.id);
    }
  }
  for (const std::string& id : toOffer) {
    Entry* entry = find(id);
    if (entry == nullptr || entry->offered) continue;
    // Set before the call, so an alert is offered once even if the responder leaves it open, and
    // because the entry pointer may dangle once the callee shows another alert.
    entry->offered = true;
    const Alert alert = entry->alert;  // a copy: the callee may show alerts and move the list
    if (display_) {
      display_(alert);
    } else if (responder_) {
      if (const std::optional<int> index = responder_(alert)) answer(alert.id, *index);
    }
  }

  EntryPoints* points = entryPoints();
  if (points != nullptr && !answers_.empty()) {
    std::vector<std::pair<std::string, int>> delivering;
    // Swapping empties answers_ first, so answers given inside a callback are kept for the next
    // pump and do not disturb this loop.
    delivering.swap(answers_);
    for (const auto& answer : delivering) {
      const std::string& id = answer.first;
      entries_.erase(
          std::remove_if(entries_.begin(), entries_.end(), [&id](const Entry& entry) { return entry.alert.id == id; }),
          entries_.end());
    }
    // Callbacks run after the whole batch has left entries_, so pending() called from one no
    // longer lists these alerts.
    for (const auto& [id, index] : delivering) points->alertDidDismiss(id, index);
  }
  pumping_ = false;
}

std::vector<Alert> AlertQueue::pending() const {
  std::vector<Alert> out;
  out.reserve(entries_.size());
  for (const Entry& entry : entries_) out.push_back(entry.alert);
  return out;
}

}  // namespace host
