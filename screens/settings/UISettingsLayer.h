// UISettingsLayer: the settings and account screen, a popup of the screen stack. Music and sound
// levels in steps of a tenth, the number notation (one choice for every number the game writes,
// kept over restarts), the village name and account id, the folder the save lives in, and the
// save copied out to a file the player can keep and back in from it: the file to import is
// chosen among the save files found in the save folder and the home folder (the default file
// first), and the village it replaces is kept as a save file first. "Close" or the back key
// closes it.
//
// Swallows every touch while it shows. Owns its nodes; holds its services by value (the sound
// manager and the store non-owning). Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "zkextension/NumberNotation.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace services {
class SoundMgr;
}
namespace zkextension {
class EncryptMgr;
}

namespace screens::settings {

struct SettingsServices {
  services::SoundMgr* sound = nullptr;       // non-owning; no sound rows without it
  zkextension::EncryptMgr* store = nullptr;  // non-owning; the notation and the save
  std::function<std::string()> villageName;
  std::function<std::string()> accountId;
  std::string saveFolder;             // the writable folder: the store and the save file
  std::function<void()> onImported;   // the game reads the imported village
  std::vector<std::string> keysKept;  // store keys an import leaves (this device's account)
  // Where the import looks for save files besides the save folder's own (the home folder).
  std::vector<std::string> importFolders;
};

class UISettingsLayer : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static constexpr engine::Color4B kVeil{0, 0, 0, 200};
  static constexpr engine::Color4B kPanel{28, 52, 61, 250};
  static constexpr float kTouchMargin = 5.0f;
  static constexpr int kTapEffect = 8;
  static constexpr const char* kTitle = "Settings";

  static engine::RefPtr<UISettingsLayer> create(SettingsServices services);
  bool init(SettingsServices services);
  void onEnter() override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void orientationUpdate(int, int, bool) override {}

  // What the buttons do, also for callers that drive the screen directly.
  void stepMusic(int steps);
  void stepSounds(int steps);
  void chooseNotation(zkextension::NumberNotation notation);
  void exportSave();
  // Imports the chosen file (chooseImport), keeping the village it replaces as a save file in
  // the save folder first.
  void importSave();
  // Steps through the save files found (the default file first): +1 the next, −1 the one before.
  void chooseImport(int step);
  void close();

  std::string savePath() const;
  // The save files offered for import, the default file first; and the one chosen now.
  const std::vector<std::string>& getImportChoices() const { return importChoices_; }
  const std::string& getImportChoice() const { return importChoices_[importChoice_]; }
  engine::Label* getMusicLabel() const { return music_.get(); }
  engine::Label* getSoundsLabel() const { return sounds_.get(); }
  engine::Label* getVillageLabel() const { return village_.get(); }
  engine::Label* getAccountLabel() const { return account_.get(); }
  engine::Label* getFolderLabel() const { return folder_.get(); }
  engine::Label* getStatusLabel() const { return status_.get(); }
  engine::Label* getImportFileLabel() const { return importFile_.get(); }
  engine::Sprite* getNotationButton(int i) const { return notation_[static_cast<std::size_t>(i)].get(); }
  engine::Sprite* getExportButton() const { return exportButton_.get(); }
  engine::Sprite* getImportButton() const { return importButton_.get(); }
  engine::Sprite* getCloseButton() const { return closeButton_.get(); }
  engine::Node* getPanel() const { return panel_.get(); }
  bool isClosed() const { return closed_; }

private:
  struct Button {
    engine::Node* node;
    std::function<void()> action;
  };
  void build();
  engine::RefPtr<engine::Sprite> button(const std::string& picture, const std::string& text, float x, float y,
                                        std::function<void()> action);
  engine::RefPtr<engine::Label> label(const std::string& text, float x, float y, float anchorX);
  void refresh();
  void setStatus(const std::string& text, bool warning);
  void findImportChoices();

  SettingsServices services_;
  float f_ = 1.0f;
  engine::RefPtr<engine::LayerColor> veil_;
  engine::RefPtr<engine::LayerColor> panel_;
  engine::RefPtr<engine::Label> music_;
  engine::RefPtr<engine::Label> sounds_;
  std::array<engine::RefPtr<engine::Sprite>, zkextension::kNumberNotationCount> notation_;
  engine::RefPtr<engine::Label> notationName_;
  engine::RefPtr<engine::Label> village_;
  engine::RefPtr<engine::Label> account_;
  engine::RefPtr<engine::Label> folder_;
  engine::RefPtr<engine::Label> status_;
  engine::RefPtr<engine::Label> importFile_;
  std::vector<std::string> importChoices_;
  std::size_t importChoice_ = 0;
  float importRoom_ = 0;  // the file name's width between its arrows
  engine::RefPtr<engine::Sprite> exportButton_;
  engine::RefPtr<engine::Sprite> importButton_;
  engine::RefPtr<engine::Sprite> closeButton_;
  std::vector<Button> buttons_;
  bool built_ = false;
  bool closed_ = false;
};

}  // namespace screens::settings
