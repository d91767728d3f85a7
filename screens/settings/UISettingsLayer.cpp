/*
 * Builds one popup panel of labels and tappable pictures and keeps it in step with the services it
 * was given. init only stores the services; the first onEnter builds the nodes, and button records
 * each tappable picture with its action in buttons_. A touch that ends on one of them runs its
 * action, which for levels, notation and import choice changes the value and then calls refresh to
 * read it back into the labels. Messages about export and import go through setStatus, and refresh
 * leaves them alone.
 */
#include "screens/settings/UISettingsLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/Touch.h"
#include "screens/settings/SettingsRules.h"
#include "services/DisplaySettings.h"
#include "services/SoundMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/SaveFileList.h"
#include "zkextension/SaveTransfer.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace screens::settings {

namespace {
constexpr float kRow = 30.0f;        // × f
constexpr float kMargin = 12.0f;     // × f
constexpr float kMaxWidth = 300.0f;  // × f
// Rows 0 (the title) to 12 (Close) as build places them. The panel's height comes from this, so a
// row added there needs it raised.
constexpr int kRows = 13;
constexpr float kStatusScale = 0.85f;
constexpr engine::Color3B kChosen{255, 255, 255};
constexpr engine::Color3B kNotChosen{150, 150, 150};
constexpr engine::Color3B kWarning{255, 150, 110};
constexpr const char* kChosenButton = "ui/ui_optbut01.png";
constexpr const char* kOtherButton = "ui/ui_optbut02.png";
// A position here is also the index in notation_, which build fills and refresh reads by the same
// i. Needs kNumberNotationCount entries, since both loops run to that count.
constexpr zkextension::NumberNotation kNotations[] = {zkextension::NumberNotation::Short,
                                                      zkextension::NumberNotation::Scientific,
                                                      zkextension::NumberNotation::Engineering};
}  // namespace

engine::RefPtr<UISettingsLayer> UISettingsLayer::create(SettingsServices services) {
  auto layer = engine::RefPtr<UISettingsLayer>::adopt(new UISettingsLayer());
  if (!layer->init(std::move(services))) return nullptr;
  return layer;
}

// Makes no nodes: the node getters give null until onEnter, and getImportChoice needs the list
// that build fills.
bool UISettingsLayer::init(SettingsServices services) {
  if (!ZkLayer::init()) return false;
  services_ = std::move(services);
  setTouchEnabled(true);
  setSwallowsTouches(true);
  return true;
}

void UISettingsLayer::onEnter() {
  ZkLayer::onEnter();
  // Checked so that entering again adds no second set of nodes or key listener; it only refreshes
  // the values.
  if (!built_) {
    built_ = true;
    auto* context = zkextension::appContext();
    f_ = context ? context->getDimensionFactor() : 1.0f;
    build();
    auto keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
      if (key != engine::KeyCode::Back || closed_) return;
      event->stopPropagation();
      close();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);
  }
  refresh();
  active();
}

engine::RefPtr<engine::Label> UISettingsLayer::label(const std::string& text, float x, float y, float anchorX) {
  auto l = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), text);
  l->setAnchorPoint(engine::Vec2(anchorX, 0.5f));
  l->setPosition(x, y);
  panel_->addChild(l);
  return l;
}

// The returned reference may be dropped: the panel keeps the picture alive as its child, and
// buttons_ holds a plain pointer to it. Removing a picture from the panel therefore means removing
// its entry too.
engine::RefPtr<engine::Sprite> UISettingsLayer::button(const std::string& picture, const std::string& text, float x,
                                                       float y, std::function<void()> action) {
  auto b = zkextension::ZkNodeFactory::sprite(picture);
  b->setPosition(x, y);
  panel_->addChild(b);
  if (!text.empty()) {
    auto l = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), text,
                                                     engine::TextHAlignment::Center);
    l->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size s = b->getContentSize();
    l->setPosition(s.width / 2, s.height / 2);
    const float room = s.width - 4;
    // Only shrinks: on a picture 100 wide the room is 96, so a text 120 wide gets scale 0.8 and
    // one 90 wide stays as it is.
    if (l->getContentSize().width > room && room > 0) l->setScale(room / l->getContentSize().width);
    b->addChild(l);
  }
  buttons_.push_back({b.get(), std::move(action)});
  return b;
}

void UISettingsLayer::build() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float f = f_;
  veil_ = engine::LayerColor::create(kVeil, win.width, win.height);
  addChild(veil_);
  const float w = std::min(win.width - 2 * kMargin * f, kMaxWidth * f);
  const float h = kRows * kRow * f + 2 * kMargin * f;
  panel_ = engine::LayerColor::create(kPanel, w, h);
  // Centred; on a window too short for it (landscape) shown smaller rather than cut.
  panel_->setIgnoreAnchorPointForPosition(false);
  panel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  panel_->setPosition(win.width / 2, win.height / 2);
  // At f = 1 the panel is 13 × 30 + 24 = 414 high. A window 320 high leaves 296, so the scale is
  // about 0.715; everything placed inside keeps its unscaled coordinates.
  const float room = win.height - 2 * kMargin * f;
  if (h > room && room > 0) panel_->setScale(room / h);
  addChild(panel_);

  const float left = kMargin * f;
  const float valueX = 0.35f * w;
  // The middle of a row, counted from the top while y grows upwards: at f = 1, row 0 lies at 414 −
  // 12 − 15 = 387 and row 12 at 27.
  auto rowY = [&](int row) { return h - kMargin * f - (row + 0.5f) * kRow * f; };

  auto title = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(2, 0), kTitle);
  title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  title->setPosition(w / 2, rowY(0));
  panel_->addChild(title);

  // Without a sound manager rows 1 and 2 stay empty and music_ and sounds_ stay null, so refresh
  // tests the same pointer before using them.
  if (services_.sound) {
    label("Music", left, rowY(1), 0);
    button("ui/ui_itemdeduct.png", "-", 0.55f * w, rowY(1), [this] { stepMusic(-1); });
    music_ = label("", 0.72f * w, rowY(1), 0.5f);
    button("ui/ui_itemadd.png", "+", 0.89f * w, rowY(1), [this] { stepMusic(1); });
    label("Sounds", left, rowY(2), 0);
    button("ui/ui_itemdeduct.png", "-", 0.55f * w, rowY(2), [this] { stepSounds(-1); });
    sounds_ = label("", 0.72f * w, rowY(2), 0.5f);
    button("ui/ui_itemadd.png", "+", 0.89f * w, rowY(2), [this] { stepSounds(1); });
  }

  label("Numbers", left, rowY(3), 0);
  notationName_ = label("", valueX, rowY(3), 0);
  for (int i = 0; i < zkextension::kNumberNotationCount; ++i) {
    const zkextension::NumberNotation n = kNotations[i];
    notation_[static_cast<std::size_t>(i)] =
        button(kOtherButton, notationSample(n), (0.2f + 0.3f * static_cast<float>(i)) * w, rowY(4),
               [this, n] { chooseNotation(n); });
  }

  label("Village", left, rowY(5), 0);
  village_ = label("", valueX, rowY(5), 0);
  label("Account", left, rowY(6), 0);
  account_ = label("", valueX, rowY(6), 0);
  label("Save in", left, rowY(7), 0);
  folder_ = label("", valueX, rowY(7), 0);
  label("Import", left, rowY(8), 0);
  // The file's name between two arrows, from just after the row's name to the panel's edge.
  auto back = button("ui/ui_itemdeduct.png", "<", 0, rowY(8), [this] { chooseImport(-1); });
  back->setPositionX(0.25f * w + back->getContentSize().width / 2);
  auto next = button("ui/ui_itemadd.png", ">", 0, rowY(8), [this] { chooseImport(1); });
  next->setPositionX(w - kMargin * f - next->getContentSize().width / 2);
  const float from = back->getPositionX() + back->getContentSize().width / 2 + 3 * f;
  const float to = next->getPositionX() - next->getContentSize().width / 2 - 3 * f;
  importFile_ = label("", (from + to) / 2, rowY(8), 0.5f);
  importRoom_ = std::max(0.0f, to - from);
  exportButton_ = button("ui/ui_butbox01.png", "Export", 0.3f * w, rowY(9), [this] { exportSave(); });
  importButton_ = button("ui/ui_butbox02.png", "Import", 0.7f * w, rowY(9), [this] { importSave(); });
  // Two rows for what export and import say (a file's path and why it was refused).
  status_ = label("", w / 2, (rowY(10) + rowY(11)) / 2, 0.5f);
  // Drawn a little smaller: a backup's file name fits on one line.
  status_->setScale(kStatusScale);
  status_->setMaxLineWidth((w - 2 * kMargin * f) / kStatusScale);
  status_->setAlignment(engine::TextHAlignment::Center);
  closeButton_ = button("ui/ui_butbox01.png", "Close", w / 2, rowY(12), [this] { close(); });
  findImportChoices();
}

void UISettingsLayer::refresh() {
  if (!panel_) return;
  const float w = panel_->getContentSize().width;
  // What is left to the right of the value column: at w = 300 and f = 1, 300 − 105 − 12 = 183. The
  // 0.35 must match valueX in build.
  const float room = w - 0.35f * w - kMargin * f_;
  if (services_.sound) {
    music_->setString(volumeText(services_.sound->getBGMVolume()));
    sounds_->setString(volumeText(services_.sound->getEffectVolume()));
  }
  const zkextension::NumberNotation current = zkextension::UtilMgr::getNumberNotation();
  notationName_->setString(notationName(current));
  for (int i = 0; i < zkextension::kNumberNotationCount; ++i) {
    engine::Sprite* b = notation_[static_cast<std::size_t>(i)].get();
    const bool chosen = kNotations[i] == current;
    zkextension::ZkNodeFactory::setPicture(b, chosen ? kChosenButton : kOtherButton);
    b->setColor(chosen ? kChosen : kNotChosen);
  }
  // A getter that was not given leaves its row blank, since calling an empty std::function throws.
  zkextension::UtilMgr::trimLabelWithLength(village_.get(), services_.villageName ? services_.villageName() : "", room);
  zkextension::UtilMgr::trimLabelWithLength(account_.get(), services_.accountId ? services_.accountId() : "", room);
  zkextension::UtilMgr::trimLabelWithLength(folder_.get(), services_.saveFolder, room);
  if (importFile_ && !importChoices_.empty()) {
    // The file's name, and where it is when that is not the save folder.
    const std::filesystem::path chosen(getImportChoice());
    std::string shown = chosen.filename().string();
    if (chosen.parent_path() != std::filesystem::path(services_.saveFolder))
      shown += " (" + chosen.parent_path().string() + ")";
    zkextension::UtilMgr::trimLabelWithLength(importFile_.get(), shown, importRoom_);
  }
}

// The default file is listed whether or not the search finds it, so the list is never left empty
// and getImportChoice has an entry to return. The choice goes back to the first entry, as an old
// index may not fit the new list.
void UISettingsLayer::findImportChoices() {
  std::vector<std::string> folders{services_.saveFolder};
  folders.insert(folders.end(), services_.importFolders.begin(), services_.importFolders.end());
  importChoices_ = {savePath()};
  for (std::string& p : zkextension::save_files::findSaveFiles(folders))
    if (std::filesystem::path(p) != std::filesystem::path(savePath())) importChoices_.push_back(std::move(p));
  importChoice_ = 0;
}

void UISettingsLayer::chooseImport(int step) {
  const auto n = static_cast<long>(importChoices_.size());
  // Wraps both ways: with 3 files, stepping −1 from 0 gives −1 % 3 = −1, then (−1 + 3) % 3 = 2.
  // The casts to long matter, as size_t has no −1.
  importChoice_ = static_cast<std::size_t>(((static_cast<long>(importChoice_) + step) % n + n) % n);
  setStatus("", false);
  refresh();
}

void UISettingsLayer::setStatus(const std::string& text, bool warning) {
  status_->setString(text);
  status_->setColor(warning ? kWarning : kChosen);
}

// The step starts from the manager's level, not from the label. stepVolume gives exactly 0 at the
// bottom, so the test below keeps silence from becoming the default level.
void UISettingsLayer::stepMusic(int steps) {
  if (!services_.sound) return;
  const float v = stepVolume(services_.sound->getBGMVolume(), steps);
  services_.sound->setBGMVolume(v, true);
  if (v > 0) services_.sound->setBGMDefaultVolume(v);  // the sound switch turns it back on at this level
  refresh();
}

void UISettingsLayer::stepSounds(int steps) {
  if (!services_.sound) return;
  const float v = stepVolume(services_.sound->getEffectVolume(), steps);
  services_.sound->setEffectVolume(v, true);
  if (v > 0) services_.sound->setEffectDefaultVolume(v);
  refresh();
}

void UISettingsLayer::chooseNotation(zkextension::NumberNotation notation) {
  if (services_.store)
    services::DisplaySettings::setNotation(*services_.store, notation);
  else
    zkextension::UtilMgr::setNumberNotation(notation);
  refresh();
}

std::string UISettingsLayer::savePath() const {
  return services_.saveFolder + "/" + zkextension::save_transfer::kFileName;
}

void UISettingsLayer::exportSave() {
  if (!services_.store) return;
  services_.store->flush();
  const std::string error = zkextension::save_transfer::exportToFile(*services_.store, savePath());
  if (error.empty()) {
    setStatus("Saved a copy as " + std::string(zkextension::save_transfer::kFileName), false);
    findImportChoices();
  } else {
    setStatus("The copy failed: " + error, true);
  }
}

void UISettingsLayer::importSave() {
  if (!services_.store) return;
  // A copy, because getImportChoice returns a reference into the list that findImportChoices
  // rebuilds below.
  const std::string chosen = getImportChoice();
  const std::string backup = zkextension::save_transfer::backupFileName(static_cast<long long>(std::time(nullptr)));
  const auto result = zkextension::save_transfer::importReplacing(
      *services_.store, chosen, services_.saveFolder + "/" + backup, services_.keysKept);
  const std::string name = std::filesystem::path(chosen).filename().string();
  // On failure it leaves before the reload and the callback, so the screen and the game carry on
  // with what they had.
  if (!result.ok) {
    setStatus("Not imported, nothing changed: " + result.error, true);
    return;
  }
  // The display settings are reloaded first, so they are in place when the callback runs.
  services::DisplaySettings::load(*services_.store);
  if (services_.onImported) services_.onImported();
  findImportChoices();  // the kept village is one of them now
  setStatus("Imported " + name + ". The old village is kept as\n" + backup, false);
  refresh();
}

void UISettingsLayer::close() {
  if (closed_) return;
  // Set before the pop, so a call that comes in during it returns above.
  closed_ = true;
  engine::RefPtr<UISettingsLayer> self = engine::RefPtr<UISettingsLayer>::retain(this);  // popping drops the stack's
  if (auto* parent = getParentLayer()) parent->popSubLayer();
}

bool UISettingsLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

// Only where the finger lifts counts, not where it came down. The first hit in buttons_ wins, and
// a miss does nothing.
void UISettingsLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (!isActive() || closed_) return;
  const engine::Vec2 p = touch->getLocation();
  for (const Button& b : buttons_) {
    const engine::Size s = b.node->getContentSize();
    // The margin is added before the conversion, so it shrinks with the panel: 5 at scale 0.715 is
    // about 3.6. Two opposite corners suffice because nothing here is rotated.
    const engine::Vec2 lo = b.node->convertToWorldSpace(engine::Vec2(-kTouchMargin, -kTouchMargin));
    const engine::Vec2 hi = b.node->convertToWorldSpace(engine::Vec2(s.width + kTouchMargin, s.height + kTouchMargin));
    if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) {
      if (services_.sound) services_.sound->playEffect(kTapEffect);
      // Nothing of the layer is used after this: the action may be close, which can release it
      // along with buttons_.
      b.action();
      return;
    }
  }
}

}  // namespace screens::settings
