// RecordNode: one row of the war screen's defence records — an attack another player made on
// this player: how long ago, the attacker's clan flag and short form, name and army size, the
// resource taken, and the war button from which the player strikes back. A record already
// revenged shows its war button grey and never reports a hit on it.
//
// Positions are fractions of the screen width; the node's origin is the row's left edge at its
// vertical centre. Retains the record it shows (so a reload of the records while the row
// exists leaves it a live record) and writes its revenge flag; asks nothing of any manager (its
// owner looks up the name, the age and the resource icon). Owns its child nodes.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "war/WarRecord.h"
#include "screens/war/WarScreenRules.h"

#include <cstdint>
#include <string>

namespace war::ui {

class RecordNode : public engine::Node {
public:
  static constexpr engine::Color3B kLossColour{255, 32, 32};
  static constexpr engine::Color3B kRevengedTint{128, 128, 128};
  static constexpr float kWarButtonMargin = 12;

  struct Layout {
    float width = 320;
    ScreenClass screen;
  };

  // What the row shows besides the record's own values.
  struct Looks {
    std::uint32_t age = 0;  // seconds since the attack by the server clock
    std::string name;       // the attacker's name, or the placeholder
    bool nameKnown = false;
    std::string flagIcon;      // the clan flag's picture
    std::string resourceIcon;  // the lost resource's picture
  };

  static engine::RefPtr<RecordNode> create(const Layout& layout, WarRecord* record, const Looks& looks);
  bool init(const Layout& layout, WarRecord* record, const Looks& looks);

  std::uint32_t getAttackerId() const { return attackerId_; }
  bool isNameKnown() const { return nameKnown_; }
  void setName(const std::string& name);
  // Revenged when the row was made; such a row's war button never answers.
  bool wasRevenged() const { return revengedAtCreation_; }
  bool isRevenged() const { return record_ && record_->revenge; }
  // Marks the record revenged and turns the war button grey.
  void setRevenged();
  // Whether a point in the node's space lies within 12 points of the visible war button; never
  // for a row revenged when it was made.
  bool hitsWarButton(const engine::Vec2& p) const;

  engine::LayerColor* getStrip() const { return strip_.get(); }
  engine::Label* getTimeLabel() const { return time_.get(); }
  engine::Sprite* getFlagIcon() const { return flag_.get(); }
  engine::Label* getShortFormLabel() const { return shortForm_.get(); }
  engine::Label* getNameLabel() const { return name_.get(); }
  engine::Sprite* getSoldierIcon() const { return soldier_.get(); }
  engine::Label* getArmyLabel() const { return army_.get(); }
  engine::Sprite* getResourceIcon() const { return resource_.get(); }
  engine::Label* getAmountLabel() const { return amount_.get(); }
  engine::Sprite* getWarButton() const { return warButton_.get(); }

private:
  void fitName(const std::string& name);
  // Scales a label down (never up) to at most `room` wide.
  static void fitWidth(engine::Label* label, float room);

  engine::RefPtr<WarRecord> record_;
  std::uint32_t attackerId_ = 0;
  bool nameKnown_ = false;
  bool revengedAtCreation_ = false;
  Layout layout_;

  engine::RefPtr<engine::LayerColor> strip_;
  engine::RefPtr<engine::Label> time_;
  engine::RefPtr<engine::Sprite> flag_;
  engine::RefPtr<engine::Label> shortForm_;
  engine::RefPtr<engine::Label> name_;
  engine::RefPtr<engine::Sprite> soldier_;
  engine::RefPtr<engine::Label> army_;
  engine::RefPtr<engine::Sprite> resource_;
  engine::RefPtr<engine::Label> amount_;
  engine::RefPtr<engine::Sprite> warButton_;
};

// Amounts in the war screen's short number form.
std::string shortAmount(double value);

}  // namespace war::ui
