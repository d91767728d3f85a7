/*
 * Draws a panel's background and clipping and works out where its child widgets go.
 * updateSizeAndPosition settles the panel's own size and then runs doLayout, which hands over to
 * the linear or relative placement. Both work on boxes given by a lower-left corner and a scaled
 * size, with y growing upwards, and placeBox turns the result back into an anchor-based position.
 * The background nodes are children too, but not widgets, so getWidgetChildren leaves them out of
 * the placement.
 */
#include "zkextension/widget/WidgetLayout.h"

#include "engine/render/GLRenderer.h"
#include "zkextension/ZkNodeFactory.h"

#include <unordered_map>

namespace zkextension {

namespace {
constexpr int kBackgroundZOrder = -100;

// Bottom-left corner of a child's box in the parent's space, from its anchor and size.
engine::Vec2 boxOrigin(const Widget* w) {
  const engine::Size s(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
  return w->getPosition() - engine::Vec2(s.width * w->getAnchorPoint().x, s.height * w->getAnchorPoint().y);
}

engine::Size boxSize(const Widget* w) {
  return engine::Size(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
}

// Places a child so that its box's bottom-left corner is at origin.
void placeBox(Widget* w, const engine::Vec2& origin) {
  // The inverse of boxOrigin: a 40 by 20 box with a centre anchor and origin (10, 10) gets
  // position (30, 20).
  const engine::Size s = boxSize(w);
  w->setPosition(origin + engine::Vec2(s.width * w->getAnchorPoint().x, s.height * w->getAnchorPoint().y));
}
}  // namespace

engine::RefPtr<WidgetLayout> WidgetLayout::create() {
  return engine::createWithInit<WidgetLayout>();
}

bool WidgetLayout::init() {
  if (!Widget::init()) return false;
  // Panels are placed by their lower-left corner in widget files.
  setAnchorPoint(engine::Vec2(0, 0));
  return true;
}

void WidgetLayout::setBackGroundColor(const engine::Color3B& color, std::uint8_t opacity) {
  if (!colorNode_) {
    colorNode_ =
        engine::LayerColor::create(engine::Color4B(color, opacity), getContentSize().width, getContentSize().height);
    // One step below the background picture, so the picture covers the colour. Child widgets need
    // a z order above kBackgroundZOrder to be drawn over both.
    addChild(colorNode_, kBackgroundZOrder - 1);
  }
  colorNode_->setColor(color);
  colorNode_->setOpacity(opacity);
  colorNode_->setVisible(opacity > 0);
}

void WidgetLayout::setBackGroundImage(const std::string& name, bool scale9, const engine::Rect& capInsets) {
  // The old picture is dropped first, since the null pointer is what later selects the plain
  // sprite when no nine-slice was made.
  if (imageNode_) imageNode_->removeFromParent();
  imageNode_.reset();
  scale9_ = false;
  if (scale9) {
    if (auto nine = engine::Scale9Sprite::create(name, capInsets)) {
      imageNode_ = nine;
      scale9_ = true;
    }
  }
  if (!imageNode_) imageNode_ = ZkNodeFactory::sprite(name);
  addChild(imageNode_, kBackgroundZOrder);
  onSizeChanged();
}

void WidgetLayout::onSizeChanged() {
  const engine::Size& s = getContentSize();
  if (colorNode_) colorNode_->changeWidthAndHeight(s.width, s.height);
  if (imageNode_) {
    if (scale9_) imageNode_->setContentSize(s);
    imageNode_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    imageNode_->setPosition(s.width / 2, s.height / 2);
  }
}

void WidgetLayout::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
  engine::GLRenderer* gl = engine::GLRenderer::from(renderer);
  if (!clipping_ || !isVisible() || gl == nullptr) {
    Widget::visit(renderer, parentTransform);
    return;
  }
  // The scissor rectangle is passed in the space parentTransform maps to, so the panel's own
  // transform is joined on here. Widget::visit still gets the parent's transform. The push and pop
  // must stay paired around it, or the clip would leak into whatever is drawn next.
  const engine::AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
  gl->pushScissor(transform.apply(engine::Rect(engine::Vec2(), getContentSize())));
  Widget::visit(renderer, parentTransform);
  gl->popScissor();
}

void WidgetLayout::updateSizeAndPosition() {
  // The panel's own size comes first because the placement measures from its content size.
  Widget::updateSizeAndPosition();
  doLayout();
}

void WidgetLayout::doLayout() {
  // Stops a nested call from starting a second placement while one is running; the flag must be
  // cleared on every way out below.
  if (layingOut_) return;
  layingOut_ = true;
  switch (layoutType_) {
    case LayoutType::Absolute:
      break;
    case LayoutType::LinearVertical:
      layoutLinear(true);
      break;
    case LayoutType::LinearHorizontal:
      layoutLinear(false);
      break;
    case LayoutType::Relative:
      layoutRelative();
      break;
  }
  layingOut_ = false;
}

void WidgetLayout::layoutLinear(bool vertical) {
  const engine::Size& size = getContentSize();
  // Vertical stacking starts at the top edge and moves down, horizontal at the left edge and moves
  // right. In a panel 100 high, a child 20 high with top margin 5 and bottom margin 3 gets y = 75
  // and leaves the cursor at 72 for the next child.
  float cursor = vertical ? size.height : 0.0f;
  for (Widget* child : getWidgetChildren()) {
    const WidgetLayoutParameter& p = child->getLayoutParameter();
    const engine::Size s = boxSize(child);
    engine::Vec2 origin;
    if (vertical) {
      cursor -= p.marginTop + s.height;
      origin.y = cursor;
      cursor -= p.marginBottom;
      switch (p.gravity) {
        case 3:
          origin.x = size.width - s.width - p.marginRight;
          break;  // right
        case 6:
          // The margins shift the centred child: width 200, child 50, left margin 10 and right
          // margin 0 give x = 75 + 10 = 85.
          origin.x = (size.width - s.width) / 2 + p.marginLeft - p.marginRight;
          break;  // centre
        default:
          origin.x = p.marginLeft;
          break;  // left / none
      }
    } else {
      cursor += p.marginLeft;
      origin.x = cursor;
      cursor += s.width + p.marginRight;
      switch (p.gravity) {
        case 4:
          origin.y = p.marginBottom;
          break;  // bottom
        case 5:
          origin.y = (size.height - s.height) / 2 - p.marginTop + p.marginBottom;
          break;  // centre
        default:
          origin.y = size.height - s.height - p.marginTop;
          break;  // top / none
      }
    }
    placeBox(child, origin);
  }
}

void WidgetLayout::layoutRelative() {
  const engine::Size& size = getContentSize();
  std::vector<Widget*> children = getWidgetChildren();
  std::unordered_map<std::string, Widget*> byName;
  for (Widget* c : children) {
    const std::string& n = c->getLayoutParameter().relativeName;
    // emplace keeps the first child when two share a relative name; unnamed children can't be
    // referred to.
    if (!n.empty()) byName.emplace(n, c);
  }
  // Children placed beside a sibling need the sibling placed first: place in passes until every
  // child is placed or a pass makes no progress (a cycle or a missing sibling; those stay put).
  std::unordered_map<Widget*, bool> placed;
  bool progress = true;
  // Each pass that continues the loop has marked at least one more child, so the loop ends even
  // when siblings refer to each other in a circle.
  while (progress) {
    progress = false;
    for (Widget* c : children) {
      if (placed[c]) continue;
      const WidgetLayoutParameter& p = c->getLayoutParameter();
      const engine::Size s = boxSize(c);
      // Starts from the present corner, so a child with align 0 or a value above 21 is put back
      // where it was and still counts as placed for its siblings.
      engine::Vec2 o = boxOrigin(c);
      const int a = p.align;
      if (a >= 1 && a <= 9) {
        // Align 6 gives column 5 % 3 = 2 and row 5 / 3 = 1: right edge, centred vertically.
        const int col = (a - 1) % 3;  // 0 left, 1 centre, 2 right
        const int row = (a - 1) / 3;  // 0 top, 1 centre, 2 bottom
        o.x = col == 0 ? p.marginLeft : col == 1 ? (size.width - s.width) / 2 : size.width - s.width - p.marginRight;
        o.y = row == 0   ? size.height - s.height - p.marginTop
              : row == 1 ? (size.height - s.height) / 2
                         : p.marginBottom;
      } else if (a >= 10 && a <= 21) {
        auto it = byName.find(p.relativeToName);
        if (it == byName.end() || it->second == c) {
          // Marking it as placed lets siblings that depend on this child be placed by its present
          // position.
          placed[c] = true;  // nothing to place it by
          progress = true;
          continue;
        }
        Widget* r = it->second;
        // The sibling's box is not final yet, so this child waits for a later turn or pass.
        if (!placed[r]) continue;
        const engine::Vec2 ro = boxOrigin(r);
        const engine::Size rs = boxSize(r);
        // Align 17 gives group 7 / 3 = 2 and k = 7 % 3 = 1: right of the sibling, vertically
        // centred on it.
        const int group = (a - 10) / 3;  // 0 above, 1 left of, 2 right of, 3 below
        const int k = (a - 10) % 3;      // the alignment within the group
        if (group == 0 || group == 3) {
          o.y = group == 0 ? ro.y + rs.height + p.marginBottom : ro.y - s.height - p.marginTop;
          o.x = k == 0   ? ro.x + p.marginLeft
                : k == 1 ? ro.x + (rs.width - s.width) / 2
                         : ro.x + rs.width - s.width - p.marginRight;
        } else {
          o.x = group == 1 ? ro.x - s.width - p.marginRight : ro.x + rs.width + p.marginLeft;
          o.y = k == 0   ? ro.y + rs.height - s.height - p.marginTop
                : k == 1 ? ro.y + (rs.height - s.height) / 2
                         : ro.y + p.marginBottom;
        }
      }
      placeBox(c, o);
      placed[c] = true;
      progress = true;
    }
  }
}

}  // namespace zkextension
