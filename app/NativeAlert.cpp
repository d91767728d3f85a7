/*
 * Shows alerts through the host and routes each answer back to whoever asked. Showing stores the
 * callback under the id the host returned; the dismissal looks that id up, removes the entry and
 * runs the callback with the caller's tag and a button type. The presenter gives lower layers the
 * same path without their depending on this class.
 */
#include "app/NativeAlert.h"

#include "host/Host.h"

#include <map>
#include <utility>

namespace app {
namespace {

struct Entry {
  int tag = 0;
  NativeAlert::Callback callback;
};

// Made on first use, so it is ready even for a call during static initialisation. It has no lock:
// use it from one thread.
std::map<std::string, Entry>& table() {
  static std::map<std::string, Entry> entries;
  return entries;
}

class Presenter : public zkextension::AlertPresenter {
public:
  std::string showWithCallback(const std::string& title, const std::string& message, const std::string& cancelCaption,
                               const std::string& returnCaption, const std::string& otherCaption, int tag,
                               zkextension::AlertCallback callback) override {
    return NativeAlert::showWithCallback(title, message, cancelCaption, returnCaption, otherCaption, tag,
                                         std::move(callback));
  }
};

}  // namespace

std::string NativeAlert::showWithCallback(const std::string& title, const std::string& message,
                                          const std::string& cancelCaption, const std::string& returnCaption,
                                          const std::string& otherCaption, int tag, Callback callback) {
  const auto id = host::current().showNativeAlert(title, message, cancelCaption, returnCaption, otherCaption);
  if (!id) return {};
  // An alert without a callback leaves no entry, so its answer is ignored later and stored
  // callbacks are never empty.
  if (callback) table()[*id] = Entry{tag, std::move(callback)};
  return *id;
}

std::string NativeAlert::show(const std::string& title, const std::string& message, const std::string& cancelCaption) {
  return showWithCallback(title, message, cancelCaption, "", "", 0, nullptr);
}

int NativeAlert::buttonTypeForIndex(int buttonIndex) {
  switch (buttonIndex) {
    case -1:
      return 1;
    case -2:
      return -1;
    default:
      return 0;
  }
}

void NativeAlert::alertDidDismiss(const std::string& alertId, int buttonIndex) {
  auto it = table().find(alertId);
  if (it == table().end()) return;
  // The entry leaves the table before its callback runs, so a callback that shows the next
  // alert (which a host may give the same id) keeps that new entry.
  Entry entry = std::move(it->second);
  table().erase(it);
  entry.callback(entry.tag, buttonTypeForIndex(buttonIndex));
}

// Counts only alerts that have a callback waiting; plain notices are not in the table.
std::size_t NativeAlert::pendingCount() {
  return table().size();
}
// Does not close alerts on screen; their later answers find no entry and do nothing.
void NativeAlert::clear() {
  table().clear();
}

zkextension::AlertPresenter& NativeAlert::presenter() {
  static Presenter instance;
  return instance;
}

}  // namespace app
