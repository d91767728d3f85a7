// ItemComponent: one card of the management panel's list — a frame with an icon, a name, a value
// and an extra node on the right (an item's or a technology's costs, or a technology's gains) —
// and the same card's other uses: the technology card and the war-target card. Every variant can
// show an order waiting in the build queue or a research running: a time icon and the time left,
// a thin progress bar along the bottom of the frame, and a speed-up button paid in gold or by a
// rewarded video.
//
// The node's position is the centre of its frame. Layout is in points, scaled by the dimension
// factor s given at creation; pictures that are missing leave empty sprites and the frame keeps
// the phone size 300 × 44 (war-target cards 150 × 40) times s.
//
// Owns its child nodes. Knows nothing of the simulation: the panel decides what it shows.
#pragma once

#include "catalogue/ObjectType.h"
#include "engine/Node.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/management/ItemRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {
class ResearchSetting;
}

namespace screens {

class ItemComponent : public engine::Node {
public:
  static constexpr engine::Color3B kWhite{255, 255, 255};
  static constexpr engine::Color3B kDull{96, 96, 96};
  // A dull row's name, count, icon and costs: grey enough to read as "not now" beside a sharp row.
  static constexpr engine::Color3B kDullText{140, 140, 140};
  static constexpr float kSystemFontSize = 12;  // × s, the war-target card's player name

  // A list row: `name` is the text shown (already looked up), `icon` drawn at iconScale (half
  // that for "pop_" icons).
  static engine::RefPtr<ItemComponent> create(const std::string& name, const std::string& frame,
                                              const std::string& icon, int kind, int id, float iconScale,
                                              float dimension);
  // A job row: frame, job icon, name and the people count.
  static engine::RefPtr<ItemComponent> createPPLArrange(const std::string& name, const std::string& frame,
                                                        const std::string& icon, int job, float dimension);
  // The technology card: frame "dlg_tech.png", the technology's picture, name, description, and
  // its costs (not researched) or its gains (researched). Texts are looked up in the text table.
  static engine::RefPtr<ItemComponent> createResearch(const catalogue::ResearchSetting& tech, bool researched,
                                                      float dimension);
  // The war screen's target card: frame "dlg_room.png", the player's name in the system font,
  // the value in short form with the soldier icon, and the clan flag with the clan's short form
  // when clanFlag is above 0.
  static engine::RefPtr<ItemComponent> createWarTarget(const std::string& name, double value, int clanFlag,
                                                       const std::string& clanShort, float dimension);

  // The village view's enlarged copy of a list row (kLargeScale times its size): the same frame,
  // icon, texts, costs or gains and waiting display. Null for a card that is not a list row.
  static engine::RefPtr<ItemComponent> createItemComponent(const ItemComponent& row);
  // Shows what another (or the same, changed) row shows.
  void updateWithItemComponent(const ItemComponent& row);
  static constexpr float kLargeScale = 1.5f;

  bool initRow(const std::string& name, const std::string& frame, const std::string& icon, int kind, int id,
               float iconScale, float dimension);
  bool initResearch(const catalogue::ResearchSetting& tech, bool researched, float dimension);
  bool initWarTarget(const std::string& name, double value, int clanFlag, const std::string& clanShort,
                     float dimension);

  // Shows another technology on a technology card.
  void updateWithResearch(const catalogue::ResearchSetting& tech, bool researched);
  // Shows another target on a war-target card.
  void updateWithWarTarget(const std::string& name, double value);

  int getKind() const { return kind_; }
  int getId() const { return id_; }
  // The object a card stands for (the war screen gives its target cards the target's player id).
  void setObject(int kind, int id) {
    kind_ = kind;
    id_ = id;
  }
  const engine::Size& getFrameSize() const { return size_; }

  // --- Content -----------------------------------------------------------------------------
  void setValue(const std::string& text);
  // The extra node on the right: the costs (amount and icon of each cost above 0) or the gains
  // (rows of small icons sharing 170 × s).
  void setCosts(const std::array<double, 9>& costs);
  void setGains(const std::vector<item_rules::GainGroup>& gains);
  void clearExtra();
  // A second, smaller node in the lower left (the costs of a technology row below its gains).
  void setLowerCosts(const std::array<double, 9>& costs);
  // What the card stands for, on a dark band from the frame's middle (under the name's line)
  // down past its foot, across its width: broken into lines at its own size, smaller (never
  // below kLeastDetailScale) when a room under the frame is set and the band would reach further. The village strip's
  // cards show it; the list's rows leave it empty. An empty text takes the band away.
  void setDetail(const std::string& text);
  void setDetailRoom(float height);  // 0: as tall as the text
  // How far the band reaches under the frame's foot (0 without a detail).
  float getDetailHeight() const;
  static constexpr float kLeastDetailScale = 0.6f;
  static constexpr std::uint8_t kDetailBackingAlpha = 170;
  void updateChangeValue(const std::string& text, const engine::Color3B& colour);
  void hiddenChangeValue();

  // --- States ------------------------------------------------------------------------------
  void setEnough(bool enough) { enough_ = enough; }
  bool isEnough() const { return enough_; }
  bool isWaiting() const { return waiting_; }
  void setSelected();
  void setUnselected();
  bool isSelected() const { return selected_; }
  void setDull();   // frame, texts, icon and costs tinted grey
  void setSharp();  // all of them white
  bool isDull() const { return dull_; }

  // --- Waiting -----------------------------------------------------------------------------
  // Starts the waiting display: total and left in seconds; the speed-up by video or for gold
  // (the price is recomputed from the time left on every update).
  void showWaitingTime(int goldPrice, double total, double left, bool byVideo);
  void updateTimeLeft(double left);
  void finishWaitingTime();
  // The time-left label alone (ceil(seconds) in the time short form).
  void showTime(double seconds);
  int getGoldPrice() const { return goldPrice_; }
  bool isByVideo() const { return byVideo_; }
  double getTotalWait() const { return totalWait_; }
  float getProgressWidth() const;
  float getProgressFullWidth() const { return progressFull_; }

  // 1 when a world point lies in the left half of the frame, 2 in the right half, 0 outside or
  // while the card (or a parent) is hidden.
  int clickItem(const engine::Vec2& worldPoint) const;
  // Whether a world point lies on the speed-up button of a waiting card.
  bool speedUpContains(const engine::Vec2& worldPoint) const;

  engine::Sprite* getFrame() const { return frame_.get(); }
  engine::Sprite* getIcon() const { return icon_.get(); }
  engine::Label* getNameLabel() const { return name_.get(); }
  engine::Label* getValueLabel() const { return value_.get(); }
  engine::Label* getDescriptionLabel() const { return description_.get(); }
  engine::Label* getChangeLabel() const { return change_.get(); }
  engine::Label* getTimeLabel() const { return timeLabel_.get(); }
  engine::Sprite* getTimeIcon() const { return timeIcon_.get(); }
  engine::LayerColor* getProgressBar() const { return progress_.get(); }
  engine::Sprite* getSpeedUpButton() const { return speedUp_.get(); }
  engine::Label* getGoldLabel() const { return goldLabel_.get(); }
  engine::Node* getExtra() const { return extra_.get(); }
  engine::Node* getLowerExtra() const { return lowerExtra_.get(); }
  // Where the lower line's costs must end, in the row's space (a button stands right of it);
  // by default the frame's right margin.
  void setLowerRight(float x);
  engine::Sprite* getSelectFrame() const { return select_.get(); }
  engine::Sprite* getFlagIcon() const { return flag_.get(); }
  engine::Sprite* getSoldierIcon() const { return soldierIcon_.get(); }
  engine::Label* getClanLabel() const { return clan_.get(); }

private:
  void buildFrame(const std::string& frame, const engine::Size& fallback);
  void buildWaiting();
  void placeExtra();
  engine::RefPtr<engine::Node> costNode(const std::array<double, 9>& costs, float iconScale) const;
  engine::RefPtr<engine::Label> label(const std::string& text) const;
  // The text with line breaks at spaces so that no line is wider than `width` (points).
  std::string breakLines(const std::string& text, float width) const;
  void layoutDetail();
  void layoutValue();
  // The lower line's costs (a technology row's) scaled to end before lowerRight_.
  void fitLowerExtra();
  void applyTone();
  void fitWarTargetName(const std::string& name);

  int kind_ = 0;
  int id_ = 0;
  bool row_ = false;  // made by initRow: a list row that can be copied
  std::string frameName_;
  std::string iconName_;
  float iconScale_ = 1;
  std::optional<std::array<double, 9>> costs_;
  std::vector<item_rules::GainGroup> gains_;
  std::optional<std::array<double, 9>> lowerCosts_;
  double lastLeft_ = 0;
  float s_ = 1;
  engine::Size size_;
  bool enough_ = true;
  bool waiting_ = false;
  bool selected_ = false;
  bool dull_ = false;
  bool byVideo_ = false;
  int goldPrice_ = 1;
  double totalWait_ = 0;
  float progressFull_ = 0;

  engine::RefPtr<engine::Sprite> frame_;
  engine::RefPtr<engine::Sprite> select_;
  engine::RefPtr<engine::Sprite> icon_;
  engine::RefPtr<engine::Label> name_;
  engine::RefPtr<engine::Label> value_;
  engine::RefPtr<engine::Label> description_;
  engine::RefPtr<engine::LayerColor> detailBacking_;
  std::string detail_;
  float detailRoom_ = 0;
  std::optional<float> lowerRight_;
  engine::RefPtr<engine::Label> change_;
  engine::RefPtr<engine::Node> extra_;
  engine::RefPtr<engine::Node> lowerExtra_;
  engine::RefPtr<engine::Sprite> soldierIcon_;
  engine::RefPtr<engine::Sprite> flag_;
  engine::RefPtr<engine::Label> clan_;
  engine::RefPtr<engine::Sprite> timeIcon_;
  engine::RefPtr<engine::Label> timeLabel_;
  engine::RefPtr<engine::LayerColor> progress_;
  engine::RefPtr<engine::Sprite> speedUp_;
  engine::RefPtr<engine::Label> goldLabel_;
};

}  // namespace screens
