// An alert presenter for tests: keeps every alert shown (title, message, captions, tag and
// callback), registered as the process's presenter for the lifetime of the object. answer(i)
// runs alert i's callback as the host would when its button is pressed; answers come later than
// the showing, never from inside it.
#pragma once

#include "zkextension/AlertPresenter.h"

#include <string>
#include <vector>

namespace nettest {

class RecordingAlerts : public zkextension::AlertPresenter {
public:
  struct Shown {
    std::string title, message, cancel, button, other;
    int tag = 0;
    zkextension::AlertCallback callback;
  };

  RecordingAlerts() { zkextension::setAlertPresenter(this); }
  ~RecordingAlerts() override { zkextension::setAlertPresenter(nullptr); }

  std::string showWithCallback(const std::string& title, const std::string& message, const std::string& cancel,
                               const std::string& button, const std::string& other, int tag,
                               zkextension::AlertCallback callback) override {
    shown.push_back(Shown{title, message, cancel, button, other, tag, std::move(callback)});
    return std::to_string(shown.size());
  }
  void answer(std::size_t i) {
    zkextension::AlertCallback callback = shown.at(i).callback;
    if (callback) callback(shown.at(i).tag, 1);
  }

  // Answers every alert not answered yet (as a player pressing its button); how many.
  std::size_t answerNew() {
    std::size_t n = 0;
    while (answered < shown.size()) {
      answer(answered++);
      ++n;
    }
    return n;
  }

  std::vector<Shown> shown;
  std::size_t answered = 0;
};

}  // namespace nettest
