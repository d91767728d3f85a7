// TradePixman: one card of the trade strip, a hair another player offers: a selection
// background (shown while selected), a villager body wearing the hair's head, the hair's
// attribute badge, a gold price and the owner's name. The name and the head are filled in later
// when they were not known yet (refresh()). `s` is the dimension factor. Owns its nodes; uses the
// services' hair manager and name lookup. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/hair/BrushScreenServices.h"
#include "screens/hair/UIAttribute.h"

namespace hair {

class TradePixman : public engine::Node {
public:
  static engine::RefPtr<TradePixman> create(long ownerId, long hairId, const BrushScreenServices& services, float s);
  bool init(long ownerId, long hairId, const BrushScreenServices& services, float s);

  long getOwnerId() const { return ownerId_; }
  long getHairId() const { return hairId_; }
  void setSelected(bool selected) { background_->setVisible(selected); }
  bool isSelected() const { return background_->isVisible(); }
  bool isNamePending() const { return namePending_; }
  bool isImagePending() const { return imagePending_; }
  // Fills in a name or head that was pending and is known now; true when the head changed.
  bool refresh();
  // Puts this card's head (the hair's frame, or the level head) on a sprite.
  void showHeadOn(engine::Sprite* sprite) const;
  // Whether a world point falls on the card (its selection background).
  bool hits(const engine::Vec2& world) const;

  engine::Label* getNameLabel() const { return name_.get(); }
  engine::Sprite* getHead() const { return head_.get(); }
  UIAttribute* getBadge() const { return badge_.get(); }

private:
  void updateName();
  void updateHead();

  BrushScreenServices services_;
  long ownerId_ = 0;
  long hairId_ = 0;
  bool namePending_ = false;
  bool imagePending_ = false;
  engine::RefPtr<engine::Sprite> background_;
  engine::RefPtr<engine::Sprite> body_;
  engine::RefPtr<engine::Sprite> head_;
  engine::RefPtr<UIAttribute> badge_;
  engine::RefPtr<engine::Label> name_;
};

}  // namespace hair
