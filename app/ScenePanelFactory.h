// ScenePanelFactory: how the main scene gets its panels. Each entry makes one panel for the
// rectangle the main scene gives it; an empty entry makes the plain stand-in, except the village,
// which is the village view of the screens library unless an entry is set. The application
// sets the entries of the screens other subsystems provide before the main scene enters.
//
// Also the source of rank gifts for the rank-gift display (the clan manager's), none by default.
#pragma once

#include "app/ScenePanel.h"
#include "app/VillagePanel.h"

#include <functional>
#include <optional>

namespace app {

// The clan ladders' rank gifts as the main scene shows them.
class RankGiftSource {
public:
  virtual ~RankGiftSource() = default;
  // The type of the next gift (1 victory, 2 rob, 3 slay), none when there is none.
  virtual std::optional<int> getRankGift() = 0;
  // The gift shown has been given.
  virtual void useRankGift() = 0;
};

struct ScenePanelFactory {
  using PanelMaker = std::function<engine::RefPtr<ScenePanel>(const engine::Rect&)>;
  PanelMaker management;
  PanelMaker war;
  PanelMaker clan;
  PanelMaker brush;
  PanelMaker trade;
  PanelMaker account;
  std::function<engine::RefPtr<VillagePanel>(const engine::Rect&)> village;
  RankGiftSource* rankGifts = nullptr;  // non-owning

  // The process's factory (stand-ins until the application fills it).
  static ScenePanelFactory& shared();

  engine::RefPtr<ScenePanel> make(const PanelMaker& maker, const char* name, const engine::Rect& area) const;
  engine::RefPtr<VillagePanel> makeVillage(const engine::Rect& area) const;
};

}  // namespace app
