// Everything about pixel hairs and the trade screen's state: the hair level records and palette
// of the catalogue, the drawing canvas of the current level with its painting rules, the own hair
// and the hairs of other players (downloads noted, requested five at a time, received), the
// villagers' head frames, the traded hairs shown four at a time, the four trade offers made from
// the player's state, the production-based and server exchange rates, and the store keys all of
// this persists under.
//
// Owns its records, hairs, offers and the canvas node with its cell sprites. Holds non-owning:
// the store, the clock, the player, the clan manager, the main scene and the packet manager; an
// unset link is a no-op default. listener() is what the simulation and the war manager hold; the
// catalogue hands it sections 7 and 8 through HairSettingsConsumer. Not for the brush and trade
// screens' layout. Main thread only.
#pragma once

#include "catalogue/HairSettingsConsumer.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Vec2.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "hair/HairCanvas.h"
#include "hair/HairColorSetting.h"
#include "hair/HairPacket.h"
#include "hair/PixmanHair.h"
#include "hair/PixmanSetting.h"
#include "hair/TradeDetail.h"
#include "hair/TradeHair.h"
#include "simulation/HairListener.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace simulation {
class GuildListener;
class MainGameListener;
class PlayerMgr;
}  // namespace simulation
namespace zkextension {
class EncryptMgr;
class UtilMgr;
}  // namespace zkextension

namespace hair {

class PixmanMgr : public catalogue::HairSettingsConsumer {
public:
  using DeviceClock = std::function<std::uint32_t()>;

  struct Services {
    zkextension::EncryptMgr* store = nullptr;     // none: nothing saved or read
    const zkextension::UtilMgr* clock = nullptr;  // none: the device clock
    simulation::PlayerMgr* player = nullptr;      // none: offers from an empty village
    DeviceClock deviceClock;                      // empty: the system clock
    std::string writableDir;                      // empty: the engine's writable directory
    float imageScale = 0.0f;                      // 0: the sprite manager's image-set scale
  };

  static constexpr const char* kHeadFrame = "pixman/pixhead_00.png";
  static constexpr long kSavedHairLife = 604799;  // seconds a downloaded hair is remembered
  static constexpr long kOfferLife = 599;         // seconds offers are restored after
  static constexpr int kHairsPerRequest = 5;
  static constexpr std::size_t kOwnHairListSize = 4;
  static constexpr int kTradeHairPage = 4;

  // The process instance; registered as the catalogue's hair consumer before the catalogue loads.
  static PixmanMgr* sharedMgr();
  static void purgeMgr();

  // Loads the stored hair and trade state at once.
  explicit PixmanMgr(Services services);
  ~PixmanMgr() override;
  PixmanMgr(const PixmanMgr&) = delete;
  PixmanMgr& operator=(const PixmanMgr&) = delete;

  // --- Links (non-owning; nullptr restores the default) -----------------------------------
  void setPacket(HairPacket* packet);
  void setGuild(simulation::GuildListener* guild);
  void setMainGame(simulation::MainGameListener* mainGame);
  void setPlayer(simulation::PlayerMgr* player) { services_.player = player; }
  simulation::HairListener* listener() { return &link_; }

  // --- Catalogue --------------------------------------------------------------------------
  void loadPixmanSettings(const rapidjson::Value& section) override;
  void loadHairColorSettings(const rapidjson::Value& section) override;
  const PixmanSetting* getPixmanSetting(int level) const;
  int getColorCount() const { return static_cast<int>(palette_.size()); }
  int getColorIndex(int i) const;
  engine::Color3B getColor(int k) const;
  const HairColorSetting* getColorSetting(int k) const { return colorSettingOf(palette_, k); }

  // --- Level and brush ----------------------------------------------------------------------
  static constexpr int kHairTab = 8;  // the brush screen's tab
  int getLv() const { return level_; }
  void setLv(int level) { level_ = level; }
  void lvUp();
  // How hair levels are earned: the hair level is the god-power level, up to the highest level
  // the content draws (a larger canvas with each). It never goes down. Raising it marks the hair
  // tab, once per call.
  static int hairLevelForGodPower(int godLevel, int levelCount);
  void followGodPowerLevel(int godLevel);
  bool isNewLv() const { return newLevel_; }
  void setResetNewLv();
  void setColor(int index) { color_ = index; }
  int getCurrentColor() const { return color_; }

  // --- Canvas -------------------------------------------------------------------------------
  // Rebuilds the canvas for the current level and returns its node (none without a level record).
  engine::RefPtr<engine::Node> createDrawNode(engine::Node* unused = nullptr);
  void resetNode();
  void getGridColRow(engine::Node* canvasNode, const engine::Vec2& point, int& col, int& row) const;
  int drawWithColRow(engine::Node* canvasNode, engine::Node* unused, int col, int row);
  bool checkContinuousAdd(int col, int row) const { return canvas_.checkContinuousAdd(col, row); }
  bool checkContinuousErase(int col, int row) const { return canvas_.checkContinuousErase(col, row); }
  bool checkConnectCount(int col, int row, std::vector<int>& cells, std::set<int>& targets) const {
    return canvas_.checkConnectCount(col, row, cells, targets);
  }
  const HairCanvas& canvas() const { return canvas_; }
  float getCellSize() const { return cellSize_; }
  engine::Node* getCanvasNode() const { return canvasNode_.get(); }
  const std::vector<engine::RefPtr<engine::Sprite>>& getCellSprites() const { return cellSprites_; }
  int getGridCount() const { return canvas_.gridAllowance(); }
  void setGridCount(int allowance) { canvas_.setGridAllowance(allowance); }

  // --- Hairs --------------------------------------------------------------------------------
  void getMyHairColorCount(int out[kAttributeCount]) const;
  void getPixmanHairColorCount(long id, int out[kAttributeCount]) const;
  void saveMyPixman();
  void setHairID(long id);
  void savePixmanHairData();
  void addPixmanHair(int level, long id, int w, int h, int x, int y, const std::vector<int>& pixels);
  void addHairID(long id);
  bool requestHairData();
  long getRandomHairID() const;
  PixmanHair* getMyHair() const { return myHair_.get(); }
  PixmanHair* getHair(long id) const;
  int getHairRequestState(long id) const;  // -1 when not in the request table
  const std::vector<long>& getOwnHairList() const { return ownHairs_; }
  const std::map<long, SavedPixmanHair>& getSavedHairs() const { return savedHairs_; }
  bool isHairSpriteFrameReady(long) const { return true; }
  engine::SpriteFrame* getHairSpriteFrame(long id) const;
  std::string getLvHead() const { return kHeadFrame; }
  static std::string getPixmanFilename(long id);
  // Makes the painted canvas the own hair and uploads it in the smallest size variant that holds
  // its cells (requests 41–48; the answer 149 gives it its server id). False when there is nothing
  // to send: no cell painted, or more cells than the largest variant holds.
  bool sendHair();
  void updateHair() {}
  void savePixman(long) {}

  // --- Trade --------------------------------------------------------------------------------
  void genTradeDetail();
  const std::vector<engine::RefPtr<TradeDetail>>& getTradeDetail() const { return offers_; }
  void saveTradeDetail(int i);
  long getLastDetailTime() const { return offerTime_; }
  double getExchangeRate(int a, int b) const;
  void setExchangeRate(int code, double rate);
  float getTradeRate(int a, int b) const;
  const std::map<int, int>& getExchangeRateTable() const { return rates_; }
  void buyItem(int type, double count, int sourceType, double sourceCount);
  void addTradeHair(long hairId, long ownerId);
  bool completeAddTradeHair();
  std::vector<engine::RefPtr<TradeHair>> getTradeHair() const;
  const std::vector<engine::RefPtr<TradeHair>>& getAllTradeHair() const { return tradeHairs_; }
  int getRefreshCount() const { return refreshCount_; }
  bool refreshTradeHair();
  // Asks for a new list of traded hairs (request 93). The list held so far goes at once, so the
  // answer (193) replaces it and shows from its first page.
  void requestTradeHair();
  void requestMissingName();

  // --- Store --------------------------------------------------------------------------------
  void loadData();

private:
  class Link : public simulation::HairListener {
  public:
    explicit Link(PixmanMgr& mgr) : mgr_(mgr) {}
    int getHairLevel() override { return mgr_.getLv(); }
    void followGodPowerLevel(int godLevel) override { mgr_.followGodPowerLevel(godLevel); }
    void buyItem(int type, double count, int sourceType, double sourceCount) override {
      mgr_.buyItem(type, count, sourceType, sourceCount);
    }
    void addHairID(long id) override { mgr_.addHairID(id); }

  private:
    PixmanMgr& mgr_;
  };

  std::uint32_t now() const;
  void showCell(std::size_t index);
  void writeOffer(int i);
  void loadTrade();
  void loadOffers();
  void removeSavedHairFile(long id) const;

  Services services_;
  HairPacket* packet_;
  simulation::GuildListener* guild_;
  simulation::MainGameListener* mainGame_;
  Link link_{*this};

  std::vector<engine::RefPtr<PixmanSetting>> levels_;
  std::vector<engine::RefPtr<HairColorSetting>> palette_;
  int level_ = 1;
  bool newLevel_ = false;
  int color_ = 1;

  HairCanvas canvas_;
  float cellSize_ = 0.0f;
  engine::RefPtr<engine::Node> canvasNode_;
  std::vector<engine::RefPtr<engine::Sprite>> cellSprites_;

  engine::RefPtr<PixmanHair> myHair_;
  std::map<long, engine::RefPtr<PixmanHair>> hairs_;
  std::map<long, int> hairRequests_;
  std::map<long, SavedPixmanHair> savedHairs_;
  std::vector<long> ownHairs_;

  std::vector<engine::RefPtr<TradeHair>> tradeHairs_;
  int refreshCount_ = 0;
  std::vector<engine::RefPtr<TradeDetail>> offers_;
  long offerTime_ = 0;
  std::map<int, int> rates_;
};

}  // namespace hair
