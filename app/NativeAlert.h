// System alerts shown through the host, with a callback run when the player answers.
//
// One process-wide table maps each alert id the host returned to the caller's tag and callback.
// The host reports the answer through its alertDidDismiss entry point, which lands here.
// NativeAlert also serves as the zkextension::AlertPresenter that lower layers show alerts
// through (registered at start-up by GameMgr).
#pragma once

#include "zkextension/AlertPresenter.h"

#include <string>

namespace app {

class NativeAlert {
public:
  using Callback = zkextension::AlertCallback;

  // Shows an alert with up to three buttons. When a callback is given it is stored under the
  // returned id, replacing an earlier entry with the same id. Returns the host's alert id, or an
  // empty text when the host cannot show alerts.
  static std::string showWithCallback(const std::string& title, const std::string& message,
                                      const std::string& cancelCaption, const std::string& returnCaption,
                                      const std::string& otherCaption, int tag, Callback callback);
  static std::string show(const std::string& title, const std::string& message, const std::string& cancelCaption);

  // The host's answer. Unknown ids are ignored. The host's button index −1 becomes button type 1,
  // −2 becomes −1 and any other index 0.
  static void alertDidDismiss(const std::string& alertId, int buttonIndex);

  static int buttonTypeForIndex(int buttonIndex);
  static std::size_t pendingCount();
  static void clear();  // drops every stored callback (tests, shutdown)

  // The presenter that lower layers reach through zkextension::alertPresenter().
  static zkextension::AlertPresenter& presenter();
};

}  // namespace app
