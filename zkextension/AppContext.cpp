/*
 * Keeps two process-wide pointers, null until set, through which lower layers reach the
 * application layer; neither object is deleted here, so each must outlive its registration.
 */
#include "zkextension/AppContext.h"
#include "zkextension/AlertPresenter.h"

namespace zkextension {
namespace {
AppContext* registeredContext = nullptr;
AlertPresenter* registeredPresenter = nullptr;
}  // namespace

AppContext* appContext() {
  return registeredContext;
}
void setAppContext(AppContext* context) {
  registeredContext = context;
}

AlertPresenter* alertPresenter() {
  return registeredPresenter;
}
void setAlertPresenter(AlertPresenter* presenter) {
  registeredPresenter = presenter;
}

}  // namespace zkextension
