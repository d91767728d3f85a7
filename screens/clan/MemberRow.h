// MemberRow: one row of the own clan page's lists: a member of the clan (rank, flag and short
// form, name, victories, rob total, kills) or a ladder entry (rank, flag and short form, name and
// the value of its ladder, with a battle button and, while the challenge timer runs, a gold
// button that clears the timer for 3 gold). The own clan's or player's row pinned under a list is
// a row marked setMyRow. Owns its child nodes; asks nothing of any manager (its owner passes the
// challenge time in).
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

#include <cstdint>
#include <string>

namespace clan::ui {

class MemberRow : public engine::Node {
public:
  static constexpr int kNoLadder = -1;
  static constexpr int kVictory = 0, kRob = 1, kSlay = 2;
  static constexpr int kClearPrice = 3;

  // The size of the screen the row spans and whether it is a 16:9 screen, with the dimension
  // factor.
  struct Layout {
    float width = 480;
    bool wide = false;
    float f = 1;
  };

  struct Entry {
    long rank = 0;
    std::uint32_t id = 0;
    int flag = 0;  // below 1: no flag or short form shown
    std::string flagIcon;
    std::string shortForm;
    std::string name;
    bool nameMissing = false;
  };

  // A member row with its three values.
  static engine::RefPtr<MemberRow> create(const Layout& layout, const Entry& entry, long victories, long rob,
                                          long kills);
  // A ladder row (kind 0 victory, 1 rob, 2 slay) with its value and the battle and gold buttons.
  static engine::RefPtr<MemberRow> createRanking(const Layout& layout, const Entry& entry, long value, int kind);
  bool init(const Layout& layout, const Entry& entry, long values[3], int kind);

  std::uint32_t getId() const { return id_; }
  void setId(std::uint32_t id) { id_ = id; }
  int getKind() const { return kind_; }
  bool isNameMissing() const { return nameMissing_; }
  bool isSelected() const { return selected_; }
  bool isMyRow() const { return myRow_; }

  void setSelect(bool selected);
  // Marks the row as the player's own (or the own clan's); a pinned own row also hides its
  // battle button and takes the pinned tint.
  void setMyRow(bool mine, bool pinned = false);
  // The name (trimmed to 0.4 of the width) once it is cached; clears the name-missing flag.
  void setName(const std::string& name);
  void setFlag(int flag, const std::string& flagIcon, const std::string& shortForm);
  void setRank(long rank);
  void setValue(long value);
  // Shows the battle button once more than 900 s have passed since `challengedAt`, else the gold
  // button with the time left. Does nothing on member rows and on rows whose buttons are off.
  void checkBattleTime(std::uint32_t now, std::uint32_t challengedAt);
  // The battle button never shows (the own clan's or the player's own ladder row).
  void hideBattle();

  // Within `margin` points of the row's strip (a point in the row's own space), and visible.
  bool hitsRow(const engine::Vec2& pointInRow, float margin) const;

  engine::LayerColor* getStrip() const { return strip_.get(); }
  engine::Label* getRankLabel() const { return rank_.get(); }
  engine::Label* getNameLabel() const { return name_.get(); }
  engine::Label* getShortFormLabel() const { return shortForm_.get(); }
  engine::Sprite* getFlagSprite() const { return flag_.get(); }
  engine::Label* getValueLabel(int i) const { return values_[i].get(); }
  engine::Sprite* getBattleButton() const { return battle_.get(); }
  engine::Sprite* getGoldButton() const { return gold_.get(); }
  engine::Label* getTimeLabel() const { return time_.get(); }

private:
  void updateStrip();

  Layout layout_;
  std::uint32_t id_ = 0;
  int kind_ = kNoLadder;
  bool nameMissing_ = false;
  bool selected_ = false;
  bool myRow_ = false;
  bool pinned_ = false;
  bool battleOff_ = false;

  engine::RefPtr<engine::LayerColor> strip_;
  engine::RefPtr<engine::Label> rank_;
  engine::RefPtr<engine::Sprite> flag_;
  engine::RefPtr<engine::Label> shortForm_;
  engine::RefPtr<engine::Label> name_;
  engine::RefPtr<engine::Label> values_[3];
  engine::RefPtr<engine::Sprite> battle_;
  engine::RefPtr<engine::Sprite> gold_;
  engine::RefPtr<engine::Label> time_;
};

}  // namespace clan::ui
