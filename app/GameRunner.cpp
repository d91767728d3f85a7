#include "app/GameRunner.h"

#include "app/AppDelegate.h"
#include "app/GameMgr.h"
#include "app/HostEntryPoints.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "app/NativeAlert.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/audio/AudioEngine.h"
#include "host/DesktopHost.h"
#include "services/AdMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/AlertPresenter.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"

#include <charconv>
#include <cstring>
#include <ostream>

namespace app {
namespace {

bool parseInt(const char* text, int& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}

bool parseFloat(const std::string& text, float& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end;
}

bool parseSize(const char* text, float& w, float& h) {
  const std::string s(text);
  const auto x = s.find('x');
  return x != std::string::npos && parseFloat(s.substr(0, x), w) && parseFloat(s.substr(x + 1), h) && w > 0 &&
         h > 0;
}

// Drops every manager in the reverse order of their creation.
void purgeManagers() {
  simulation::PlayerMgr::purgeMgr();
  simulation::TutorialMgr::purgeMgr();
  catalogue::GameSettingMgr::purgeMgr();
  services::SoundMgr::purgeMgr();
  services::AdMgr::purgeMgr();
  LogicMgr::purgeMgr();
  GameMgr::purgeMgr();
  zkextension::TextMgr::purgeMgr();
  zkextension::UtilMgr::purgeMgr();
  zkextension::EncryptMgr::purgeMgr();
  engine::Director::resetInstance();
  engine::AudioEngine::destroyInstance();
  engine::UserDefault::destroyInstance();
  NativeAlert::clear();
}

}  // namespace

std::string runUsage() {
  return "usage: tilvane [--assets DIR] [--writable DIR] [--settings FILE] [--frames N] [--size WxH] [--dpi D]\n"
         "  --assets DIR     the built asset tree (default: the build's)\n"
         "  --writable DIR   where saves and the installation key live (default: ~/.local/share/tilvane)\n"
         "  --settings FILE  the build settings (default: <assets>/settings.json)\n"
         "  --frames N       frames to run headless, at 60 per second (default 600)\n"
         "  --size WxH       window size in pixels (default 640x1136)\n"
         "  --dpi D          screen density (default 326)\n";
}

std::optional<RunOptions> parseRunOptions(int argc, const char* const* argv, std::ostream& errors) {
  RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--assets" && hasValue) {
      options.assetsDirectory = argv[++i];
    } else if (arg == "--writable" && hasValue) {
      options.writableDirectory = argv[++i];
    } else if (arg == "--settings" && hasValue) {
      options.settingsFile = argv[++i];
    } else if (arg == "--frames" && hasValue) {
      if (!parseInt(argv[++i], options.frames) || options.frames < 0) {
        errors << "tilvane: --frames needs a whole number of frames, got '" << argv[i] << "'\n";
        return std::nullopt;
      }
    } else if (arg == "--size" && hasValue) {
      if (!parseSize(argv[++i], options.width, options.height)) {
        errors << "tilvane: --size needs WIDTHxHEIGHT in pixels, got '" << argv[i] << "'\n";
        return std::nullopt;
      }
    } else if (arg == "--dpi" && hasValue) {
      if (!parseFloat(argv[++i], options.dpi) || options.dpi <= 0) {
        errors << "tilvane: --dpi needs a positive number, got '" << argv[i] << "'\n";
        return std::nullopt;
      }
    } else {
      errors << "tilvane: unknown or incomplete option '" << arg << "'\n" << runUsage();
      return std::nullopt;
    }
  }
  return options;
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

  host::DesktopHost desktop(writable);
  HostEntryPoints entries;
  host::install(&desktop);
  host::setEntryPoints(&entries);
  desktop.setAlertResponder([&out](const host::Alert& alert) -> std::optional<int> {
    // Headless: show the alert on the output and take its main button.
    out << "alert: " << alert.title << (alert.title.empty() ? "" : ": ") << alert.message << "\n";
    return alert.returnCaption.empty() ? host::kCancelButton : host::kReturnButton;
  });
  zkextension::setAlertPresenter(&NativeAlert::presenter());

  ManagerLoadSteps steps;
  LogicMgr::sharedMgr()->setLoadSteps(&steps);
  services::AdMgr::sharedMgr()->setStorePageAddress(settings.settings->storePageAddress());

  auto* director = engine::Director::getInstance();
  director->getView().setFrameSize(options.width, options.height);
  director->getView().setDpi(options.dpi);

  out << "tilvane: assets " << options.assetsDirectory << ", saves in " << writable << "\n";
  AppDelegate delegate;
  if (!delegate.applicationDidFinishLaunching()) {
    out << "tilvane: the first scene did not start\n";
    return 1;
  }
  auto* game = GameMgr::sharedMgr();
  const auto design = director->getView().getDesignResolutionSize();
  out << "screen: layout " << game->getLayoutType() << ", design " << design.width << "x" << design.height
      << ", images " << game->getResourcePath() << ", content scale " << game->getContentScaleFactor() << "\n";
  out << "store: document " << zkextension::EncryptMgr::sharedMgr()->getDocumentName() << "\n";
  out << "catalogue: " << (catalogue::GameSettingMgr::sharedMgr()->isLoaded() ? "loaded" : "empty (no settings file)")
      << ", audio: " << engine::AudioEngine::getInstance().backendName() << "\n";

  const float step = 1.0f / 60.0f;
  double now = 0;
  for (int frame = 0; frame < options.frames; ++frame) {
    director->mainLoop(step);
    now += step;
    desktop.pump(now);
  }

  auto* player = simulation::PlayerMgr::sharedMgr();
  auto* layer = dynamic_cast<MainGameLayer*>(LogicMgr::sharedMgr()->getMainGameLayer());
  out << "ran " << options.frames << " frames (" << now << " s); loaded: "
      << (layer && layer->isLogoStartShown() ? "yes" : "no") << ", account: " << (player->hasAccount() ? "yes" : "no")
      << "\n";
  out << "village: population " << player->getResource(0) << ", food " << player->getResource(1) << ", water "
      << player->getResource(3) << ", production " << player->getResource(2) << ", gold " << player->getResource(8)
      << "\n";

  // Closing the game is a move to the background: the player is saved.
  delegate.applicationDidEnterBackground();
  out << "saved; bye\n";

  purgeManagers();
  host::setEntryPoints(nullptr);
  host::install(nullptr);
  return 0;
}

}  // namespace app
