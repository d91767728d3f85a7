// What the simulation tells the management panel (jobs, items, research rows) and the one thing
// it asks it. Implemented by the panel screen, registered with PlayerMgr::setManagementPanel
// (held non-owning). The no-op defaults let the simulation run without a screen.
#pragma once

namespace simulation {

class ManagementPanelListener {
public:
  virtual ~ManagementPanelListener() = default;
  virtual void updateResource() {}         // resource amounts changed
  virtual void updateAllItemValue() {}     // every row's value may have changed
  virtual void updateWaitingItem() {}      // the build queue changed or advanced
  virtual void updateWaitingResearch() {}  // the research clock advanced or ended
  // True when the panel itself showed a finished research (visible on the technology rows);
  // otherwise the simulation marks the research tab for attention.
  virtual bool completeResearch() { return false; }
};

}  // namespace simulation
