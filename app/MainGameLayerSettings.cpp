// The main scene's way into the settings and account screen: a cog button at the top right of
// the village strip while the game is played (not on the logo screen), and the screen it opens.
// After an imported save the game loads again, as after a return from the background.
#include "app/MainGameLayer.h"

#include "clan/GuildMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/FileUtils.h"
#include "engine/Touch.h"
#include "net/PacketMgr.h"
#include "screens/settings/UISettingsLayer.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "war/WarMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/SaveFileList.h"
#include "zkextension/ZkNodeFactory.h"

namespace app {

namespace {
constexpr int kOptionsZ = 8;
constexpr int kTapEffect = 8;
constexpr const char* kOptionsImage = "ico/btn/btn_options.png";
}  // namespace

void MainGameLayer::buildOptionsButton() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  optionsButton_ = zkextension::ZkNodeFactory::sprite(kOptionsImage);
  // Top right of the village strip (0, h − 195f, w, 100f), clear of the resource bar above it.
  optionsButton_->setPosition(win.width - 16 * f(), win.height - 195 * f() + 84 * f());
  optionsButton_->setVisible(false);
  addChild(optionsButton_, kOptionsZ);

  auto listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    if (!optionsButton_->isVisible() || logoShowing_ || getSubLayerCount() > 0) return false;
    engine::Rect area = optionsButton_->getBoundingBox();
    area.origin.x -= kTouchMargin;
    area.origin.y -= kTouchMargin;
    area.size.width += 2 * kTouchMargin;
    area.size.height += 2 * kTouchMargin;
    return area.containsPoint(touch->getLocation());
  };
  listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
    playEffect(kTapEffect);
    showSettings();
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, optionsButton_.get());
  optionsButton_->schedule([this](float) { optionsButton_->setVisible(!logoShowing_); }, "options-visible");
}

void MainGameLayer::showSettings() {
  screens::settings::SettingsServices services;
  services.sound = services::SoundMgr::sharedMgr();
  services.store = zkextension::EncryptMgr::sharedMgr();
  services.villageName = [] { return simulation::PlayerMgr::sharedMgr()->getAccountName(); };
  services.accountId = [] {
    // Offline the network manager is never made: making it would start the version check that
    // cannot be answered, and its connection alert.
    const std::uint32_t id = simulation::PlayerMgr::sharedMgr()->isOnline()
                                 ? net::PacketMgr::sharedMgr()->getAccountId()
                                 : net::PacketMgr::storedAccountId(*zkextension::EncryptMgr::sharedMgr());
    return id != 0 ? std::to_string(id) : std::string("not yet created");
  };
  services.saveFolder = engine::FileUtils::getInstance()->getWritablePath();
  if (!services.saveFolder.empty() && services.saveFolder.back() == '/') services.saveFolder.pop_back();
  // The server binds the account to this installation's key: an imported village is played
  // under this installation's account.
  services.keysKept = {"acc", "pid"};
  // Save files are also looked for in the home folder, where a player keeps a copy.
  const auto folders = zkextension::save_files::importFolders(services.saveFolder);
  services.importFolders.assign(folders.begin() + 1, folders.end());
  services.onImported = [] {
    // The imported village is read at once, as a return from the background reads the save (a
    // later tick would otherwise save the village on screen over it).
    auto* player = simulation::PlayerMgr::sharedMgr();
    player->resumeLastUpdate(false);
    war::WarMgr::sharedMgr()->load();
    clan::GuildMgr::sharedMgr()->loadSave();
    player->refreshVillageObject();
    // The server learns the imported village's name for this installation's account.
    if (player->hasAccount()) player->sendUpdateName();
  };
  auto screen = screens::settings::UISettingsLayer::create(std::move(services));
  if (screen) pushSubLayer(screen.get());
}

}  // namespace app
