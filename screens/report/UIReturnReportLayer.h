// UIReturnReportLayer: the "While you were away" popup of the screen stack. Over a dark veil, a
// panel says how long the player was away and lists what happened (ReturnReportText's lines,
// each with its icon); the panel grows in from the centre. A touch that ends anywhere, or the
// back key, closes it: the parent main layer pops it and the closed callback runs (the main
// scene goes on to its next queued display).
//
// Swallows every touch while it shows. Owns its nodes and a copy of the report; the callback is
// held by value. Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/LayerColor.h"
#include "engine/text/Label.h"
#include "screens/report/ReturnReportText.h"
#include "simulation/ReturnReport.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <functional>
#include <vector>

namespace screens::report {

class UIReturnReportLayer : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static constexpr engine::Color4B kVeil{0, 0, 0, 200};
  static constexpr engine::Color4B kPanel{28, 52, 61, 250};
  static constexpr engine::Color3B kWarning{255, 150, 110};
  static constexpr float kGrowSeconds = 0.25f;
  static constexpr int kCloseEffect = 8;

  // Names from the process catalogue and text table; numbers in the game's short form.
  static ReportNames catalogueNames();

  static engine::RefPtr<UIReturnReportLayer> create(const simulation::ReturnReport& report, ReportNames names);
  bool init(const simulation::ReturnReport& report, ReportNames names);
  void onEnter() override;

  void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }
  void close();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void orientationUpdate(int, int, bool) override {}

  const simulation::ReturnReport& getReport() const { return report_; }
  const std::vector<ReportLine>& getLines() const { return lines_; }
  engine::Node* getPanel() const { return panel_.get(); }
  engine::Label* getTitle() const { return title_.get(); }
  engine::Label* getAwayLabel() const { return away_.get(); }
  const std::vector<engine::RefPtr<engine::Label>>& getLineLabels() const { return lineLabels_; }
  bool isClosed() const { return closed_; }

private:
  void build();

  simulation::ReturnReport report_;
  std::vector<ReportLine> lines_;
  std::function<void()> onClosed_;
  engine::RefPtr<engine::LayerColor> veil_;
  engine::RefPtr<engine::LayerColor> panel_;
  engine::RefPtr<engine::Label> title_;
  engine::RefPtr<engine::Label> away_;
  engine::RefPtr<engine::Label> footer_;
  std::vector<engine::RefPtr<engine::Label>> lineLabels_;
  bool built_ = false;
  bool closed_ = false;
};

}  // namespace screens::report
