/*
 * Shows the return report as a centred panel over a veil that covers the window, until a tap or
 * the Back key closes it. init turns the report into finished text lines, but nothing is drawn
 * until the layer first enters the scene and build runs. build creates and measures all labels
 * before it sizes the panel, then places them from the top down and lets the panel grow in. Both
 * ways of closing meet in close, which takes effect once: it pops the layer from its parent and
 * then tells the owner.
 */
#include "screens/report/UIReturnReportLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/EaseSineOut.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/ScaleTo.h"
#include "services/SoundMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/TextMgr.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace screens::report {

namespace {
constexpr float kMargin = 12.0f;          // inside the panel, × f
constexpr float kIconSize = 16.0f;        // icons are scaled to this height, × f
constexpr float kGap = 6.0f;              // between lines, × f
constexpr float kMaxPanelWidth = 300.0f;  // × f

// Without an app context sizes are used unscaled.
float dimensionFactor() {
  auto* context = zkextension::appContext();
  return context ? context->getDimensionFactor() : 1.0f;
}

std::string textOf(const std::string& id) {
  return zkextension::TextMgr::sharedMgr()->getString(id);
}
}  // namespace

// Each lookup fetches the shared catalogue when it is called and captures nothing, so the result
// may outlive this call. An id the catalogue doesn't know gives an empty name.
ReportNames UIReturnReportLayer::catalogueNames() {
  ReportNames names;
  names.resource = [](simulation::ResourceId id) {
    const auto* r = catalogue::GameSettingMgr::sharedMgr()->getResource(id.value);
    return r ? textOf(r->getNameId()) : std::string();
  };
  names.resourceIcon = [](simulation::ResourceId id) {
    const auto* r = catalogue::GameSettingMgr::sharedMgr()->getResource(id.value);
    return r ? r->getIcon() : std::string();
  };
  names.item = [](simulation::ItemId id) {
    const auto* r = catalogue::GameSettingMgr::sharedMgr()->getItem(id.value);
    return r ? textOf(r->getNameId()) : std::string();
  };
  names.tech = [](simulation::TechId id) {
    const auto* r = catalogue::GameSettingMgr::sharedMgr()->getResearch(id.value);
    return r ? textOf(r->getNameId()) : std::string();
  };
  names.job = [](simulation::JobId id) {
    const auto* r = catalogue::GameSettingMgr::sharedMgr()->getPPLArrange(id.value);
    return r ? textOf(r->getNameId()) : std::string();
  };
  return names;
}

// Gives null when init fails, so test the result before showing it.
engine::RefPtr<UIReturnReportLayer> UIReturnReportLayer::create(const simulation::ReturnReport& report,
                                                                ReportNames names) {
  auto layer = engine::RefPtr<UIReturnReportLayer>::adopt(new UIReturnReportLayer());
  if (!layer->init(report, std::move(names))) return nullptr;
  return layer;
}

bool UIReturnReportLayer::init(const simulation::ReturnReport& report, ReportNames names) {
  if (!ZkLayer::init()) return false;
  report_ = report;
  // The names are needed only here, since the lines hold finished text. build runs later and reads
  // both report_ and lines_, so they must be set by now.
  lines_ = reportLines(report_, names);
  setTouchEnabled(true);
  // Together with onTouchBegan, which accepts every touch, this keeps taps from reaching the
  // layers under the report.
  setSwallowsTouches(true);
  return true;
}

void UIReturnReportLayer::onEnter() {
  ZkLayer::onEnter();
  // A layer can enter the scene more than once; without this flag a second entry would add the
  // panel and the key listener again.
  if (!built_) {
    built_ = true;
    build();
    auto keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
      if (key != engine::KeyCode::Back || closed_) return;
      // Keeps the same Back press from also acting on a listener behind the report.
      event->stopPropagation();
      close();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);
  }
  active();
}

void UIReturnReportLayer::build() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float f = dimensionFactor();
  veil_ = engine::LayerColor::create(kVeil, win.width, win.height);
  addChild(veil_);

  // With f = 1, a window 320 wide gives a panel of 296, and one 480 wide is held at 300.
  const float width = std::min(win.width - 2 * kMargin * f, kMaxPanelWidth * f);
  // Three margins: left of the icon, between icon and text, and right of the text. A panel of 300
  // leaves 248 for text when f = 1.
  const float textWidth = width - 3 * kMargin * f - kIconSize * f;
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);

  title_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(2, 0), kReportTitle,
                                                   engine::TextHAlignment::Center);
  title_->setMaxLineWidth(width - 2 * kMargin * f);
  away_ = zkextension::ZkNodeFactory::bitmapLabel(font, awayText(report_.secondsAway), engine::TextHAlignment::Center);
  footer_ = zkextension::ZkNodeFactory::bitmapLabel(font, kReportContinue, engine::TextHAlignment::Center);
  footer_->setOpacity(170);
  for (const ReportLine& line : lines_) {
    auto label = zkextension::ZkNodeFactory::bitmapLabel(font, line.text);
    // The wrap width must be set before the heights are added up, because a wrapped label is
    // taller.
    label->setMaxLineWidth(textWidth);
    if (line.warning) label->setColor(kWarning);
    lineLabels_.push_back(label);
  }

  // Heights from the top: title, away time, a gap, the lines, a gap, the footer.
  float height =
      kMargin * f + title_->getContentSize().height + kGap * f + away_->getContentSize().height + 2 * kGap * f;
  // A row is never lower than an icon, even when it has none. The placing loop below uses the same
  // row height and gap; change one without the other and the lines run into the footer or leave a
  // hole.
  for (const auto& label : lineLabels_) height += std::max(label->getContentSize().height, kIconSize * f) + kGap * f;
  height += kGap * f + footer_->getContentSize().height + kMargin * f;
  // A report taller than the window (a short landscape window, a long absence) is shown smaller
  // rather than cut.
  const float room = win.height - 2 * kMargin * f;
  // A height of 400 with room for 300 gives 0.75. The check on room keeps a tiny window from
  // giving a zero or negative scale.
  const float fit = height > room && room > 0 ? room / height : 1.0f;

  panel_ = engine::LayerColor::create(kPanel, width, height);
  // Makes the anchor count, so the panel is centred on its position and grows from its middle.
  panel_->setIgnoreAnchorPointForPosition(false);
  panel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  panel_->setPosition(win.width / 2, win.height / 2);
  addChild(panel_);

  // The top edge of whatever is placed next. Heights count upwards from the panel's bottom, so y
  // shrinks with each label, row and gap.
  float y = height - kMargin * f;
  auto place = [&](engine::Label* label, float x, float anchorX) {
    label->setAnchorPoint(engine::Vec2(anchorX, 1));
    label->setPosition(x, y);
    panel_->addChild(label);
    y -= label->getContentSize().height;
  };
  place(title_.get(), width / 2, 0.5f);
  y -= kGap * f;
  place(away_.get(), width / 2, 0.5f);
  y -= 2 * kGap * f;
  for (std::size_t i = 0; i < lineLabels_.size(); ++i) {
    engine::Label* label = lineLabels_[i].get();
    const float rowHeight = std::max(label->getContentSize().height, kIconSize * f);
    if (!lines_[i].icon.empty()) {
      auto icon = zkextension::ZkNodeFactory::sprite(lines_[i].icon);
      const float h = icon->getContentSize().height;
      // Scales by height and keeps the proportions: a picture 64 high becomes 16 at a scale of
      // 0.25 when f = 1. The check avoids dividing by zero for an empty picture.
      if (h > 0) icon->setScale(kIconSize * f / h);
      icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      // The icon stays at the top of its row, so beside wrapped text it sits near the first line.
      icon->setPosition(kMargin * f + kIconSize * f / 2, y - kIconSize * f / 2);
      panel_->addChild(icon);
    }
    label->setAnchorPoint(engine::Vec2(0, 1));
    // Centres a label lower than its row: 10 in a row of 16 starts 3 below the top.
    label->setPosition(2 * kMargin * f + kIconSize * f, y - (rowHeight - label->getContentSize().height) / 2);
    panel_->addChild(label);
    y -= rowHeight + kGap * f;
  }
  // Placed from the bottom margin and not from y; the height sum has kept this space free.
  footer_->setAnchorPoint(engine::Vec2(0.5f, 0));
  footer_->setPosition(width / 2, kMargin * f);
  panel_->addChild(footer_);

  // Starts at 80% of the final scale, so a panel fitted at 0.75 grows from 0.6 to 0.75.
  panel_->setScale(0.8f * fit);
  panel_->runAction(engine::EaseSineOut::create(engine::ScaleTo::create(kGrowSeconds, fit)));
}

void UIReturnReportLayer::close() {
  if (closed_) return;
  // Set before anything else, so a second tap or a Back press that arrives during the closing
  // steps does nothing.
  closed_ = true;
  // Needed because onClosed_ is a member and is still read after the pop.
  engine::RefPtr<UIReturnReportLayer> self =
      engine::RefPtr<UIReturnReportLayer>::retain(this);  // popping drops the stack's
  services::SoundMgr::sharedMgr()->playEffect(kCloseEffect);
  if (auto* parent = getParentLayer()) parent->popSubLayer();
  // Runs last, when the parent has already been asked to drop this layer, so the owner can go on
  // to its next screen.
  if (onClosed_) onClosed_();
}

bool UIReturnReportLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  // Claiming the touch is what brings its release to onTouchEnded.
  return true;
}

void UIReturnReportLayer::onTouchEnded(engine::Touch*, engine::Event*) {
  // A release that comes while the layer is not active is ignored.
  if (isActive()) close();
}

}  // namespace screens::report
