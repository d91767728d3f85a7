// StepBar: the add or deduct control of a management panel row: a track "ui/ui_itembar.png"
// stretched to the bar width with one tick "ui/ui_itembar01.png" per step, and a knob
// ("ui/ui_itemadd.png" or "ui/ui_itemdeduct.png") labelled "+" or "-" and the amount of its step
// (10^k). Step 0 sits at the left end of an add bar and at the right end of a deduct bar (the
// deduct bar is the add bar mirrored), with any number of steps: with one step there is no track
// and the knob alone shows "+1" or "-1" where it will stay once the bar gains steps.
//
// The node's position is the bar's centre. Owns its child nodes; knows nothing of the rows or the
// simulation — the panel decides when a knob may be taken and what a release does.
#pragma once

#include "engine/Node.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

#include <vector>

namespace screens {

class StepBar : public engine::Node {
public:
  static constexpr engine::Color3B kGrey{128, 128, 128};
  static constexpr engine::Color3B kWhite{255, 255, 255};
  static constexpr float kTakenLabelScale = 1.5f;

  static engine::RefPtr<StepBar> create(bool add, int steps, float width, float dimension);
  bool init(bool add, int steps, float width, float dimension);

  bool isAdd() const { return add_; }
  int getSteps() const { return steps_; }
  float getWidth() const { return width_; }
  int getStep() const { return step_; }
  // Moves the knob to step k (clamped) and relabels it.
  void setStep(int k);
  // The x of step k along the bar, from its centre.
  float stepX(int k) const;

  // Whether a point in world space lies on the knob, widened by `margin` on every side.
  bool knobContains(const engine::Vec2& worldPoint, float margin) const;
  // Whether a point in world space lies on the track (a bar of more than one step), widened by
  // `margin` on every side: a tap there moves the knob to the nearest step.
  bool trackContains(const engine::Vec2& worldPoint, float margin) const;
  // The signed distance of a world point from the bar's centre along the bar's direction
  // (to the right for an add bar, to the left for a deduct bar).
  float dragDistance(const engine::Vec2& worldPoint) const;
  engine::Vec2 knobWorldPosition() const;

  void setGrey(bool grey);
  bool isGrey() const { return grey_; }
  // The knob's label grows while the knob is held.
  void setTaken(bool taken);
  bool isTaken() const { return taken_; }

  engine::Sprite* getKnob() const { return knob_.get(); }
  engine::Label* getKnobLabel() const { return label_.get(); }
  engine::Sprite* getTrack() const { return track_.get(); }  // null with one step
  const std::vector<engine::RefPtr<engine::Sprite>>& getTicks() const { return ticks_; }

private:
  bool add_ = true;
  int steps_ = 1;
  float width_ = 0;
  float s_ = 1;
  int step_ = 0;
  bool grey_ = false;
  bool taken_ = false;
  engine::RefPtr<engine::Sprite> track_;
  std::vector<engine::RefPtr<engine::Sprite>> ticks_;
  engine::RefPtr<engine::Sprite> knob_;
  engine::RefPtr<engine::Label> label_;
};

}  // namespace screens
