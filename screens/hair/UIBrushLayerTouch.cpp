// The brush screen's touches: the description pop-up, the confirm and mode buttons, painting
// strokes, the eraser and "+Unused", the attribute widgets and the scrolled strip.
#include "screens/hair/UIBrushLayer.h"

#include "engine/Touch.h"
#include "screens/hair/BrushRules.h"
#include "hair/PixmanMgr.h"

#include <algorithm>

namespace hair {
namespace {

// The box of a node's children in the node's own space (badges and grids have no size of their own).
engine::Rect childrenBox(const engine::Node* node) {
  // The first child sets the box, so the zeros never stretch it: children spanning 10 to 20 and 15
  // to 30 give 10 to 30, not 0 to 30. A node without children gives an empty box at its origin.
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const engine::Node* child : node->getChildren()) {
    const engine::Rect b = child->getBoundingBox();
    if (!any) {
      x0 = b.getMinX(), y0 = b.getMinY(), x1 = b.getMaxX(), y1 = b.getMaxY();
      any = true;
    } else {
      x0 = std::min(x0, b.getMinX()), y0 = std::min(y0, b.getMinY());
      x1 = std::max(x1, b.getMaxX()), y1 = std::max(y1, b.getMaxY());
    }
  }
  return engine::Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

// A bounding box is in the space of the node's parent, so the point is converted there and not
// into the node itself. The margin makes small buttons easier to hit.
bool UIBrushLayer::near(const engine::Node* node, const engine::Vec2& world) const {
  const engine::Node* parent = node->getParent();
  const engine::Vec2 p = parent ? parent->convertToNodeSpace(world) : world;
  return node->getBoundingBox().widened(kTouchMargin).containsPoint(p);
}

bool UIBrushLayer::onBadge(const engine::Vec2& world) const {
  if (childrenBox(badge_.get()).containsPoint(badge_->convertToNodeSpace(world))) return true;
  return values_->hits(world);
}

// Tested in the strip's own space, which does not move when a container inside it scrolls.
bool UIBrushLayer::inStrip(const engine::Vec2& world) const {
  return strip_->getClippingRegion().containsPoint(strip_->convertToNodeSpace(world));
}

// The order of the tests is the priority: an open description takes any touch and closes, then
// come confirm, the widgets of the current mode, the attributes and last the strip. Returning true
// claims the touch, so its later moves and its end arrive here as well.
bool UIBrushLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isActive() || !isVisibleInTree()) return false;
  const engine::Vec2 p = touch->getLocation();
  PixmanMgr& hair = *services_.hair;
  if (descShown_) {
    setDescriptionShown(false);
    return true;
  }
  if (confirmButton_->isVisible() && near(confirmButton_.get(), p)) {
    // The hair goes to the server; offline it is refused with the reason.
    if (const std::string reason = services_.uploadRefusal ? services_.uploadRefusal() : std::string();
        !reason.empty()) {
      if (services_.wallet.effect) services_.wallet.effect(5);
      if (services_.wallet.alert) services_.wallet.alert(reason);
      return true;
    }
    // The cover waits for the upload's answer; with nothing to upload there is nothing to wait for.
    if (hair.sendHair() && services_.showLoading) services_.showLoading();
    return true;
  }
  if (mode_ == kDIY) {
    if (tradeButton_->getBoundingBox().containsPoint(p)) {
      if (tradeUnlocked_)
        switchTrade();
      else
        showMessage(BrushRules::kMessageTradeLocked);
      return true;
    }
    // One finger paints at a time; a second one falls through to the tests below. canvas_ is null
    // when the level has no record.
    if (strokeTouch_ == kNoTouch && canvas_ && canvas_->isVisible()) {
      int column = -1, row = -1;
      hair.getGridColRow(canvas_.get(), p, column, row);
      // Both start at -1, so a touch that yields no cell is not taken as a stroke.
      if (column >= 0 && row >= 0) {
        strokeTouch_ = touch->getId();
        // Remembered so that onTouchMoved() does not paint this cell again while the finger stays
        // on it.
        lastColumn_ = column;
        lastRow_ = row;
        paint(column, row);
        return true;
      }
    }
    if (eraser_->isVisible() && eraser_->hits(p)) {
      selectBrush(Brush::kEraser);
      // Colour 0 erases; brush colours start at 1.
      hair.setColor(0);
      return true;
    }
    if (levelNode_->isVisible() && plusButton_->isVisible() && near(plusButton_.get(), p)) {
      hair.setGridCount(hair.getGridCount() + 1);
    }
  } else if (diyButton_->getBoundingBox().containsPoint(p)) {
    switchDIY();
    return true;
  } else if (refreshButton_->isInside(convertToNodeSpace(p))) {
    refreshButton_->run();
    return true;
  }
  if (onBadge(p)) {
    setDescriptionShown(true);
    return true;
  }
  if (dragTouch_ == kNoTouch && inStrip(p)) {
    // Whether this is a tap or a scroll is settled in onTouchEnded().
    dragTouch_ = touch->getId();
    pagers_[static_cast<std::size_t>(mode_)].beginDrag(p.x);
    return true;
  }
  return false;
}

// A result of 0 means the cell was accepted and the counts have changed; any other value is the
// code of the message to show.
void UIBrushLayer::paint(int column, int row) {
  const int result = services_.hair->drawWithColRow(canvas_.get(), nullptr, column, row);
  if (result != 0)
    showMessage(result);
  else
    updateUnused();
}

// A touch is either the stroke or the drag, told apart by its id.
void UIBrushLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 p = touch->getLocation();
  if (touch->getId() == strokeTouch_ && canvas_) {
    int column = -1, row = -1;
    services_.hair->getGridColRow(canvas_.get(), p, column, row);
    // Paints only on entering another cell, so many small moves inside one cell cause a single
    // paint step.
    if (column >= 0 && row >= 0 && (column != lastColumn_ || row != lastRow_)) {
      lastColumn_ = column;
      lastRow_ = row;
      paint(column, row);
    }
  }
  if (touch->getId() == dragTouch_) {
    StripPager& pager = pagers_[static_cast<std::size_t>(mode_)];
    // The container and the arrows follow the pager only when dragTo() reports a change.
    if (pager.dragTo(p.x)) {
      engine::Node* container = mode_ == kDIY ? brushContainer_.get() : cardContainer_.get();
      container->setPosition(pager.containerX(), 0);
      updateArrows();
    }
  }
}

// A stroke needs no more than its slot freed, as its cells were painted on the way.
void UIBrushLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (touch->getId() == strokeTouch_) strokeTouch_ = kNoTouch;
  if (touch->getId() != dragTouch_) return;
  const StripPager& pager = pagers_[static_cast<std::size_t>(mode_)];
  // A drag that never scrolled counts as a tap and selects what lies under the finger; after a
  // scroll the selection stays as it was.
  if (!pager.isScrolling()) {
    const engine::Vec2 p = touch->getLocation();
    if (mode_ == kDIY) {
      for (std::size_t i = 0; i < brushes_.size(); ++i) {
        if (brushes_[i]->hits(p)) {
          selectBrush(static_cast<int>(i));
          // Brush index 2 is colour 3, because 0 is taken by the eraser.
          services_.hair->setColor(static_cast<int>(i) + 1);
          break;
        }
      }
    } else {
      for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (cards_[i]->hits(p)) {
          selectCard(static_cast<int>(i));
          updateTradePixman();
          break;
        }
      }
    }
  }
  endDrag();
}

// Frees the slots without selecting anything. Cells painted so far stay painted.
void UIBrushLayer::onTouchCancelled(engine::Touch* touch, engine::Event*) {
  if (touch->getId() == strokeTouch_) strokeTouch_ = kNoTouch;
  if (touch->getId() == dragTouch_) endDrag();
}

// Only the touch is released. The pager keeps its offset, so the strip stays where it was dragged.
void UIBrushLayer::endDrag() {
  dragTouch_ = kNoTouch;
}

}  // namespace hair
