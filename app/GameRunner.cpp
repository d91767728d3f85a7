#include "app/GameRunner.h"

#include "app/AppDelegate.h"
#include "app/GameMgr.h"
#include "app/InGameAlerts.h"
#include "app/HostEntryPoints.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "app/ManagerWiring.h"
#include "app/NativeAlert.h"
#include "app/SaveNotices.h"
#include "app/StartupAtlases.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/http/HttpClient.h"
#include "engine/UserDefault.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Configuration.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/window/AlertDialog.h"
#include "engine/window/WindowedDirector.h"
#include "host/DesktopHost.h"
#include "services/AdMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/AlertPresenter.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/HostSurfaceBridge.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkShaderMgr.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace app {
namespace {

// Drops every manager in the reverse order of their creation.
void purgeManagers() {
  // The scene ends first, while the managers its screens unregister from are still there.
  engine::Director::resetInstance();
  // The game's managers go before LogicMgr and GameMgr, which the start-up created ahead of the
  // first scene.
  purgeGameManagers();
  services::SoundMgr::purgeMgr();
  services::AdMgr::purgeMgr();
  LogicMgr::purgeMgr();
  // The destructor only peeks at the director, so it does not bring back the one reset above.
  GameMgr::purgeMgr();
  zkextension::TextMgr::purgeMgr();
  zkextension::UtilMgr::purgeMgr();
  zkextension::EncryptMgr::purgeMgr();
  // Catches a director that one of the purges above may have created anew through getInstance.
  engine::Director::resetInstance();
  engine::AudioEngine::destroyInstance();
  engine::UserDefault::destroyInstance();
  zkextension::ZkShaderMgr::purgeMgr();
  zkextension::SpriteMgr::purgeMgr();
  // Frames refer to textures, so they are dropped first.
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  engine::TextureCache::getInstance().removeAllTextures();
  NativeAlert::clear();
}

// What opening the store found, when it was not the usual.
void printStoreOpening(const engine::UserDefault::Opening& opening, std::ostream& out) {
  using Source = engine::UserDefault::Source;
  if (opening.source == Source::Backup) {
    out << "store: restored from the backup (the save "
        << (opening.currentProblem.empty() ? "was missing" : "failed: " + opening.currentProblem) << ")\n";
  } else if (opening.source == Source::Unreadable) {
    out << "store: the save and its backup could not be read; starting empty\n";
  }
  for (const std::string& path : opening.keptAside) out << "store: unreadable file kept as " << path << "\n";
  if (!opening.keepAsideError.empty())
    out << "store: could not keep it aside (" << opening.keepAsideError << "); no saves\n";
}

// The game time that one frame advances, whatever the real time it took. A run of 600 frames is
// thus ten seconds of game time.
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr const char* kHostPumpCallback = "tilvane.host";

void printAlert(const host::Alert& alert, std::ostream& out) {
  out << "alert: " << alert.title << (alert.title.empty() ? "" : ": ") << alert.message << "\n";
}

// Where alerts show: in a modal dialog over a visible window while the desktop can open one,
// otherwise (no message system, an offscreen window, a headless run) in the game's own alert
// layer, where they wait for the player. Every alert is also printed. Nothing answers one by
// itself.
void showAlerts(host::DesktopHost& desktop, engine::WindowedDirector* window, bool inGameOnly, InGameAlerts& inGame,
                std::ostream& out) {
  auto nativeFailed = std::make_shared<bool>(inGameOnly || window == nullptr || window->getWindow().isOffscreen());
  desktop.setAlertDisplay([&desktop, window, &inGame, &out, nativeFailed](const host::Alert& alert) {
    printAlert(alert, out);
    if (!*nativeFailed) {
      const std::vector<DialogButton> buttons = alertDialogButtons(alert);
      std::vector<std::string> captions;
      for (const DialogButton& b : buttons) captions.push_back(b.caption);
      const std::optional<int> pressed =
          engine::showAlertDialog(&window->getWindow(), alert.title, alert.message, captions);
      if (pressed) {
        desktop.answerAlert(alert.id, buttons[static_cast<std::size_t>(*pressed)].index);
        return;
      }
      *nativeFailed = true;
      out << "alert: this desktop cannot open a dialog; alerts show in the game window\n";
    }
    inGame.present(alert);
  });
}

}  // namespace

// Returns null when the run is to go on without a window, which is not an error: runGame then sets
// the view's size itself and uses its own frame loop.
std::unique_ptr<engine::WindowedDirector> openGameWindow(const RunOptions& options, std::ostream& out) {
  if (options.headless) return nullptr;
  // Without a display only a screenshot is worth a window: it is drawn offscreen. A game window
  // nobody can see or close would only stand in for the headless run.
  if (options.screenshotFile.empty() && !engine::GLWindow::hasDisplay()) {
    out << "tilvane: no display; running headless\n";
    return nullptr;
  }
  engine::WindowedDirector::Options window;
  // The cast drops a fraction, so a width of 640.5 opens as 640.
  window.width = static_cast<int>(options.width);
  window.height = static_cast<int>(options.height);
  window.dpi = options.dpi;
  // A screenshot keeps the exact size asked for; a window to play in fits the screen.
  window.fitToDisplay = options.screenshotFile.empty();
  window.resizable = true;
  auto opened = engine::WindowedDirector::open(window);
  if (!opened) {
    out << "tilvane: no window (" << engine::GLWindow::lastError() << "); running headless\n";
    return nullptr;
  }
  return opened;
}

// Plays the frames and then saves the screenshot if one was asked for. The result is false only
// when that picture cannot be captured or written.
bool runWindowedFrames(engine::WindowedDirector& window, const RunOptions& options, std::ostream& out) {
  // A count given on the command line comes first, and 0 is a valid count that plays nothing.
  if (options.frames >= 0) {
    window.runFrames(options.frames, kFrameStep);
  } else if (window.getWindow().isOffscreen()) {
    // Nobody can close an offscreen window, so without a count it gets the same fixed number of
    // frames as a headless run.
    window.runFrames(RunOptions::kHeadlessFrames, kFrameStep);
  } else {
    window.run();
  }
  if (options.screenshotFile.empty()) return true;
  const engine::Image frame = window.captureFrame();
  if (frame.empty() || !frame.savePng(options.screenshotFile)) {
    out << "screenshot: cannot write " << options.screenshotFile << "\n";
    return false;
  }
  out << "screenshot: " << options.screenshotFile << " (" << frame.width() << "x" << frame.height() << ")\n";
  return true;
}

int runGame(const RunOptions& options, std::ostream& out) {
  auto* files = engine::FileUtils::getInstance();
  files->setDefaultResourceRootPath(options.assetsDirectory);
  if (!options.writableDirectory.empty()) files->setWritablePath(options.writableDirectory);
  const std::string writable = files->getWritablePath();
  engine::UserDefault::setStoreDirectory(writable);

  const std::string settingsPath =
      options.settingsFile.empty() ? options.assetsDirectory + "/settings.json" : options.settingsFile;
  const auto settings = zkextension::BuildSettings::loadFile(settingsPath);
  if (!settings.ok()) {
    out << "tilvane: cannot use the build settings " << settingsPath << ": " << settings.error.describe() << "\n";
    return 1;
  }
  zkextension::BuildSettings::setShared(*settings.settings);
  // https:// servers with their own certificate authority (a development server): a relative
  // path is taken from the settings file's folder.
  if (!settings.settings->caFile().empty()) {
    std::filesystem::path caFile(settings.settings->caFile());
    if (caFile.is_relative()) caFile = std::filesystem::path(settingsPath).parent_path() / caFile;
    engine::HttpClient::getInstance().setCaFile(caFile.string());
  }

  // The window comes first: the start-up sequence lays the game out for its surface.
  std::unique_ptr<engine::WindowedDirector> window = openGameWindow(options, out);

  host::DesktopHost desktop(writable);
  HostEntryPoints entries;
  host::install(&desktop);
  host::setEntryPoints(&entries);
  InGameAlerts inGameAlerts([&desktop](const std::string& id, int index) { desktop.answerAlert(id, index); });
  showAlerts(desktop, window.get(), options.alertsInGame, inGameAlerts, out);
  zkextension::setAlertPresenter(&NativeAlert::presenter());

  ManagerLoadSteps steps(options.offline ? ManagerLoadSteps::Tickets::Local : ManagerLoadSteps::Tickets::Server);
  out << "servers: "
      << (options.offline
              ? std::string("none, offline")
              : "game " + settings.settings->serverAddress(zkextension::BuildSettings::Server::kGame, 1) + " first")
      << "\n";
  LogicMgr::sharedMgr()->setLoadSteps(&steps);
  services::AdMgr::sharedMgr()->setStorePageAddress(settings.settings->storePageAddress());

  auto* director = engine::Director::getInstance();
  if (!window) {
    director->getView().setFrameSize(options.width, options.height);
    director->getView().setDpi(options.dpi);
  }
  // The window's shape is the device's orientation (2 landscape, 1 portrait).
  const auto reportOrientation = [&desktop](float w, float h) {
    if (w > h)
      desktop.setDeviceOrientation(host::DesktopHost::kLandscape, 3);
    else
      desktop.setDeviceOrientation(1, 1);
  };
  reportOrientation(director->getView().getFrameSize().width, director->getView().getFrameSize().height);

  out << "tilvane: assets " << options.assetsDirectory << ", saves in " << writable << "\n";
  // The desktop window is the device and may be turned either way: the game starts in the
  // window's own orientation (a landscape window is laid out in landscape, not a portrait
  // picture cut off in it) and follows the window when it is resized.
  {
    const engine::Size frame = director->getView().getFrameSize();
    GameMgr::sharedMgr()->lockOrientation(3);
    GameMgr::sharedMgr()->orientationUpdate(frame.width > frame.height ? 1 : 0, false);
  }
  AppDelegate delegate;
  if (!delegate.applicationDidFinishLaunching()) {
    out << "tilvane: the first scene did not start\n";
    inGameAlerts.clear();
    purgeManagers();
    host::setEntryPoints(nullptr);
    host::install(nullptr);
    return 1;
  }
  auto* game = GameMgr::sharedMgr();
  const auto design = director->getView().getDesignResolutionSize();
  if (window) {
    const engine::Size frame = director->getView().getFrameSize();
    out << "window: " << window->getWindow().getVideoDriver() << ", " << frame.width << "x" << frame.height
        << " pixels\n";
  } else {
    out << "window: none, headless\n";
  }
  out << "screen: layout " << game->getLayoutType() << ", design " << design.width << "x" << design.height
      << ", images " << game->getResourcePath() << ", content scale " << game->getContentScaleFactor() << "\n";
  out << "store: document " << zkextension::EncryptMgr::sharedMgr()->getDocumentName() << "\n";
  printStoreOpening(zkextension::EncryptMgr::sharedMgr()->engineStore().opening(), out);
  out << "catalogue: " << (catalogue::GameSettingMgr::sharedMgr()->isLoaded() ? "loaded" : "empty (no settings file)")
      << ", audio: " << engine::AudioEngine::getInstance().backendName() << "\n";
  auto& frameCache = engine::SpriteFrameCache::getInstance();
  std::string atlases;
  for (const std::string& name : startupAtlasNames(game->getResourceType()))
    if (frameCache.isSpriteFramesWithFileLoaded(name + ".plist")) atlases += (atlases.empty() ? "" : " ") + name;
  out << "art: " << (atlases.empty() ? "no atlases" : "atlases " + atlases) << ", " << frameCache.getSpriteFrameCount()
      << " frames; shaders: ";
  if (engine::Configuration::getInstance().hasContext())
    out << zkextension::ZkShaderMgr::sharedMgr()->getProgramCount() << " programs\n";
  else
    out << "none (no GL)\n";

  // The host runs its alerts, links and adverts once per frame on the game's clock.
  double now = 0;
  director->addFrameCallback(kHostPumpCallback, [&desktop, &now, director, &inGameAlerts] {
    now += director->getDeltaTime();
    desktop.pump(now);
    inGameAlerts.update();
  });

  bool ok = true;
  const std::uint64_t firstFrame = director->getTotalFrames();
  if (window) {
    window->onEnterBackground = [&delegate] { delegate.applicationDidEnterBackground(); };
    window->onEnterForeground = [&delegate] { delegate.applicationWillEnterForeground(); };
    zkextension::reportSurfaceChangesToHost(*window);
    auto toHost = window->onSurfaceChanged;
    window->onSurfaceChanged = [toHost, reportOrientation](int w, int h) {
      reportOrientation(static_cast<float>(w), static_cast<float>(h));
      toHost(w, h);
    };
    ok = runWindowedFrames(*window, options, out);
  } else {
    const int frames = options.frames >= 0 ? options.frames : RunOptions::kHeadlessFrames;
    // Online, replies come in real time: frames are paced at 60 a second. Offline nothing waits
    // on the clock, so the frames run as fast as they can.
    auto next = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames && !director->isEndRequested(); ++frame) {
      director->mainLoop(kFrameStep);
      if (!options.offline) {
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
      }
    }
    if (!options.screenshotFile.empty()) {
      out << "screenshot: not taken, there is no window\n";
      ok = false;
    }
  }
  director->removeFrameCallback(kHostPumpCallback);

  auto* player = simulation::PlayerMgr::sharedMgr();
  auto* layer = dynamic_cast<MainGameLayer*>(LogicMgr::sharedMgr()->getMainGameLayer());
  out << "ran " << (director->getTotalFrames() - firstFrame) << " frames (" << now
      << " s); loaded: " << (layer && layer->isLogoStartShown() ? "yes" : "no")
      << ", account: " << (player->hasAccount() ? "yes" : "no") << "\n";
  out << "village: population " << player->getResource(0) << ", food " << player->getResource(1) << ", water "
      << player->getResource(3) << ", production " << player->getResource(2) << ", gold " << player->getResource(8)
      << "\n";

  // Closing the game is a move to the background: the player is saved (once, if the window is
  // in the background already).
  if (!window || !window->isInBackground()) delegate.applicationDidEnterBackground();
  if (LogicMgr::sharedMgr()->isWaitingForSaveAnswer()) out << "quit while asked about the unreadable save\n";
  out << quitLine(player->hasAccount(), player->saveHealth(), zkextension::UtilMgr::sharedMgr()->getTime()) << "\n";

  // The scene graph and the managers go while the GL context still exists; the window last.
  inGameAlerts.clear();
  purgeManagers();
  window.reset();
  host::setEntryPoints(nullptr);
  host::install(nullptr);
  return ok ? 0 : 1;
}

}  // namespace app
