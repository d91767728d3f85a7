// BrushPanel: the brush screen of the hair subsystem (hair::UIBrushLayer) as the main scene's
// hair tab panel. Each time the tab opens (the panel turns visible) the screen rebuilds the canvas
// for the current level, checks whether trading is unlocked and rebuilds the trade cards. Owns
// the screen (a child).
#pragma once

#include "app/ScenePanel.h"
#include "screens/hair/UIBrushLayer.h"

namespace app {

class BrushPanel : public ScenePanel {
public:
  static engine::RefPtr<BrushPanel> create(const engine::Rect& area, hair::BrushScreenServices services);
  bool init(const engine::Rect& area, hair::BrushScreenServices services);

  void setVisible(bool visible) override;
  hair::UIBrushLayer* getScreen() const { return screen_.get(); }

private:
  engine::RefPtr<hair::UIBrushLayer> screen_;
};

}  // namespace app
