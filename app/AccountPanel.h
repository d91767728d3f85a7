// AccountPanel: the village-name screen of the online service client (net::UICreateAccount) as
// the main scene pushes it: a scene panel holding the screen, passing its active state on, so
// that the screen stays unaware of the application layer above it. Owns the screen (a child).
#pragma once

#include "app/ScenePanel.h"
#include "screens/account/UICreateAccount.h"

namespace app {

class AccountPanel : public ScenePanel {
public:
  static engine::RefPtr<AccountPanel> create(const engine::Rect& area, net::AccountScreenServices services);
  bool init(const engine::Rect& area, net::AccountScreenServices services);

  void setActive(bool active) override;
  net::UICreateAccount* getScreen() const { return screen_.get(); }

private:
  engine::RefPtr<net::UICreateAccount> screen_;
};

}  // namespace app
