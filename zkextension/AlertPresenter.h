// System alerts with a callback, as the game's managers show them (connection failures, the
// rating prompt, the outdated-client notice). The application layer's NativeAlert implements it
// over the host's alert method and registers it at start-up (held non-owning). Callers in lower
// layers use the registered presenter; with none registered no alert is shown and the call
// returns an empty id.
#pragma once

#include <functional>
#include <string>

namespace zkextension {

// Called with the caller's tag and the button type: 1, -1 or 0 (see NativeAlert).
using AlertCallback = std::function<void(int tag, int buttonType)>;

class AlertPresenter {
public:
  virtual ~AlertPresenter() = default;
  virtual std::string showWithCallback(const std::string& title, const std::string& message,
                                       const std::string& cancelCaption, const std::string& returnCaption,
                                       const std::string& otherCaption, int tag, AlertCallback callback) = 0;
};

AlertPresenter* alertPresenter();
void setAlertPresenter(AlertPresenter* presenter);

}  // namespace zkextension
