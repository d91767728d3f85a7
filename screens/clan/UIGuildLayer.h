// UIGuildLayer: the clan screen, one of the main scene's tab panels. Three pages by mode: the
// clan list (1) with suggested clans to join, a box to join by clan code, "New Clan" and a
// refresh button; the create page (2) with name, short form, slogan and flag of a new clan; the
// own clan (11) with its header, the bonus line and four tabbed lists (members, the victory, rob
// and slay ladders) from which the player starts challenge battles.
//
// Everything it shows comes from the clan manager, and everything it does goes through it (or
// through the war manager for a challenge); it is the clan manager's screen link while it is in
// the scene. One text field serves every input; while it is open the whole main layer slides up
// so the field stays above the keyboard. The rules it applies are the plain functions of
// GuildScreenRules.
//
// Owns its pages, cards, rows and buttons (children). Holds the managers non-owning: the ones in
// Services, else the process ones, looked up when first needed. Main thread only.
#pragma once

#include "clan/GuildLayerListener.h"
#include "screens/clan/GuildComponent.h"
#include "screens/clan/MemberRow.h"
#include "screens/clan/ResourceRow.h"
#include "engine/EventListenerCustom.h"
#include "engine/Rect.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/TextField.h"
#include "services/RefreshButton.h"
#include "zkextension/ZkLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace simulation {
class PlayerMgr;
}

namespace clan {
class GuildMgr;
}

namespace clan::ui {

class UIGuildLayer : public zkextension::ZkLayer, public GuildLayerListener, public engine::TextFieldDelegate {
public:
  static constexpr int kModeList = 1;
  static constexpr int kModeCreate = 2;
  static constexpr int kModeClan = 11;
  static constexpr int kTabs = 4;
  static constexpr int kFlags = 18;
  static constexpr int kLadderRows = 10;
  static constexpr float kRefreshPeriod = 600;
  static constexpr int kRefreshPrice = 2;
  static constexpr int kCreatePrice = 10;
  static constexpr int kGold = 8;
  static constexpr int kSoldiers = 4;
  static constexpr float kSlideTime = 0.4f;
  static constexpr const char* kNeedGold = "you need more [13]!";
  static constexpr const char* kNeedSoldiers = "you need more [15]";
  static constexpr const char* kBadCode = "Invite code is not vaild";

  // What the screen works with; an empty entry means the process's own.
  struct Services {
    GuildMgr* guild = nullptr;
    simulation::PlayerMgr* player = nullptr;
    std::function<void(int)> effect;                             // SoundMgr
    std::function<void(std::uint32_t id, int type)> warTarget;   // WarMgr::requestWarTarget
    std::function<std::uint32_t()> now;                          // UtilMgr::getTime
    std::function<std::uint32_t(std::uint32_t)> serverTimeLeft;  // PacketMgr::getServerTimeLeft
    std::function<std::uint32_t()> accountId;                    // PacketMgr's account id
    std::function<engine::Node*()> slideTarget;                  // the active main layer; else this
    std::optional<std::string> giftCode;                         // the build settings' clan gift code
    std::optional<bool> wide;                                    // a 16:9 screen; else the layout type
    std::optional<float> dimensionFactor;                        // else the application's
  };

  static engine::RefPtr<UIGuildLayer> create(const engine::Rect& rect);
  static engine::RefPtr<UIGuildLayer> create(const engine::Rect& rect, Services services);
  bool init(const engine::Rect& rect, Services services);
  ~UIGuildLayer() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // --- What the clan manager and the main scene call ----------------------------------------
  void showGuild() override;
  // A paid refresh of the list is paid now that the server answered.
  void guildListArrived() override;
  void showMemberList() override;
  void joinGuildFail(std::uint32_t clanId, int code) override;
  void createGuildSuccess() { showMemberList(); }
  void createGuildFail() {}
  void close() {}

  // --- Pages ----------------------------------------------------------------------------------
  void refresh();
  void showCreateGuild();
  void showGuildList();
  void updateListStatus();
  engine::Label* getListStatusLabel() const { return listStatus_.get(); }
  void updateGuildIcon();
  void showGuildMemberList();
  void showVictoryList();
  void showRobList();
  void showKillList();
  void updateVisibleItem();
  void updateName();

  // --- Text input -------------------------------------------------------------------------------
  void slideUp();
  void slideDown();
  void keyboardDidHide();
  bool onTextFieldAttachWithIME(engine::TextField* sender) override;
  bool onTextFieldDetachWithIME(engine::TextField* sender) override;
  bool onTextFieldInsertText(engine::TextField* sender, const char* text, std::size_t length) override;
  bool onTextFieldDeleteBackward(engine::TextField* sender, const char* text, std::size_t length) override;

  // --- Touches ----------------------------------------------------------------------------------
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // --- State, for the main scene and tests ---------------------------------------------------
  int getMode() const { return mode_; }
  int getInputMode() const { return inputMode_; }
  bool isInputActive() const { return inputActive_; }
  int getSelectedFlag() const { return selectedFlag_; }
  int getListTab() const { return listTab_; }
  int getFirstVisibleRow() const { return firstRow_; }
  int getRowCount() const { return rowCount_; }
  int getVisibleRows() const { return visibleRows_; }
  float getRowHeight() const { return rowHeight_; }
  int getSelectedMember() const { return selectedMember_; }
  const std::string& getDefaultShortForm() const { return defaultShortForm_; }
  const std::vector<engine::RefPtr<GuildComponent>>& getCards() const { return cards_; }
  const std::vector<engine::RefPtr<MemberRow>>& getRows(int tab) const { return rows_[static_cast<std::size_t>(tab)]; }
  MemberRow* getPinnedRow(int tab) const { return pinned_[static_cast<std::size_t>(tab)].get(); }
  services::RefreshButton* getRefreshButton() const { return refreshButton_.get(); }
  engine::TextField* getTextField() const { return textField_.get(); }
  engine::Node* getListPage() const { return listPage_.get(); }
  engine::Node* getCreatePage() const { return createPage_.get(); }
  engine::Node* getClanPage() const { return clanPage_.get(); }
  // Touch targets and labels, in the layer's space.
  engine::Node* getCodeBox() const { return codeBox_.get(); }
  engine::Label* getCodeLabel() const { return codeLabel_.get(); }
  engine::Node* getNewClanButton() const { return newClanButton_.get(); }
  engine::Node* getCreateButton() const { return createButton_.get(); }
  engine::Node* getCancelButton() const { return cancelButton_.get(); }
  engine::Node* getFlagTile(int n) const { return flagTiles_[static_cast<std::size_t>(n - 1)].get(); }
  engine::Sprite* getFlagPreview() const { return flagPreview_.get(); }
  engine::Node* getNameBox() const { return nameBox_.get(); }
  engine::Node* getShortFormBox() const { return shortFormBox_.get(); }
  engine::Node* getSloganBox() const { return sloganBox_.get(); }
  engine::Label* getNameLabel() const { return nameLabel_.get(); }
  engine::Label* getShortFormLabel() const { return shortFormLabel_.get(); }
  engine::Label* getSloganLabel() const { return sloganLabel_.get(); }
  engine::Node* getTabButton(int tab) const { return tabButtons_[static_cast<std::size_t>(tab)].get(); }
  const std::string& getTabImage(int tab) const { return tabImages_[static_cast<std::size_t>(tab)]; }
  engine::Node* getQuitButton() const { return quitButton_.get(); }
  engine::Label* getQuitLabel() const { return quitLabel_.get(); }
  engine::Node* getSloganButton() const { return sloganButton_.get(); }
  engine::Label* getClanNameLabel() const { return clanName_.get(); }
  engine::Label* getClanSloganLabel() const { return clanSlogan_.get(); }
  engine::Label* getClanCodeLabel() const { return clanCode_.get(); }
  engine::Label* getMemberCountLabel() const { return memberCount_.get(); }
  engine::Label* getTotalLabel(int i) const { return totals_[static_cast<std::size_t>(i)].get(); }
  ResourceRow* getBonusLine() const { return bonusLine_.get(); }
  engine::Node* getHeader() const { return header_.get(); }
  engine::Sprite* getLogo(int tab) const { return logos_[static_cast<std::size_t>(tab)].get(); }
  engine::Label* getDueLabel() const { return dueLabel_.get(); }
  engine::Node* getRewardTable(int table) const { return rewardTables_[static_cast<std::size_t>(table - 1)].get(); }
  const engine::Rect& getListArea() const { return listArea_; }
  // The layer's point of a row's node point (for tests that tap a row's buttons).
  engine::Vec2 rowPointToLayer(const MemberRow* row, const engine::Vec2& p) const;

private:
  // Process managers unless set.
  GuildMgr& guild();
  simulation::PlayerMgr& player();
  void effect(int id);
  std::uint32_t now();
  std::uint32_t accountId();
  engine::Node* slideTarget();

  void buildListPage();
  void buildCreatePage();
  void buildClanPage();
  void buildTextField();
  engine::RefPtr<engine::Node> makeButton(engine::Node* page, const std::string& image, const std::string& text,
                                          const engine::Vec2& at, engine::RefPtr<engine::Label>* label = nullptr);
  engine::RefPtr<engine::Label> makeLabel(const std::string& text, float size = 1);
  // Scales a label down (never up) so that it is no wider than `width`.
  static void fitToWidth(engine::Label* label, float width);
  // The width a label of the create page or the list page may take: its text box's.
  float fieldWidth(const engine::Label* label) const;
  // Within margin points of the node, in the layer's space; visible nodes only.
  bool hit(const engine::Node* node, const engine::Vec2& p, float margin) const;

  void showPage(int mode);
  void showTab(int tab);
  void clearRows();
  void buildMemberRows(std::uint32_t ownClan, int ownFlag, const std::string& ownShort);
  void buildLadderRows(int tab, std::uint32_t ownClan, int ownFlag, const std::string& ownShort,
                       const std::string& ownName);
  void addRow(int tab, const engine::RefPtr<MemberRow>& row);
  void setPinned(int tab, const engine::RefPtr<MemberRow>& row);
  void checkLadderTimes();
  std::uint32_t challengedAt(const MemberRow& row);
  void updateDueLabel();

  bool touchListPage(const engine::Vec2& p);
  bool touchCreatePage(const engine::Vec2& p);
  bool touchClanPage(const engine::Vec2& p, engine::Touch* touch);
  void touchLadderRows(const engine::Vec2& p);
  void touchMemberRows(const engine::Vec2& p);
  void createClan();

  void openField();
  void closeField(bool detached);
  void slideDownCallback();
  engine::Label* editedLabel() const;

  Services services_;
  engine::Rect rect_;
  float f_ = 1;
  bool wide_ = false;
  float width_ = 480;

  int mode_ = kModeList;
  int inputMode_ = 0;
  bool inputActive_ = false;
  bool nameTyped_ = false, sloganTyped_ = false, shortFormTyped_ = false;
  std::string defaultShortForm_;
  int selectedFlag_ = 1;
  int listTab_ = 0;
  int firstRow_ = 0;
  int rowCount_ = 0;
  int visibleRows_ = 7;
  float rowHeight_ = 16;
  int selectedMember_ = -1;
  float oneSecond_ = 0;
  float slideDistance_ = 0;
  bool registered_ = false;

  // Drag state.
  int dragTouch_ = -1;
  engine::Vec2 dragPoint_;
  bool moving_ = false;

  engine::RefPtr<engine::Node> listPage_, createPage_, clanPage_;
  std::vector<engine::RefPtr<GuildComponent>> cards_;
  engine::RefPtr<services::RefreshButton> refreshButton_;
  // Where the list stands while it shows no clans (GuildScreenRules' listStatusText).
  engine::RefPtr<engine::Label> listStatus_;
  bool awaitingList_ = false;
  engine::RefPtr<engine::Node> codeBox_, newClanButton_;
  engine::RefPtr<engine::Label> codeLabel_;

  engine::RefPtr<engine::Node> createButton_, cancelButton_;
  std::array<engine::RefPtr<engine::Sprite>, kFlags> flagTiles_;
  engine::RefPtr<engine::Sprite> flagPreview_;
  engine::RefPtr<engine::Node> nameBox_, shortFormBox_, sloganBox_;
  engine::RefPtr<engine::Label> nameLabel_, shortFormLabel_, sloganLabel_;

  engine::RefPtr<engine::Node> header_;
  engine::RefPtr<engine::Label> clanName_, clanSlogan_, clanCode_, memberCount_, clanShort_;
  std::array<engine::RefPtr<engine::Label>, 3> totals_;
  engine::RefPtr<engine::Sprite> clanFlag_;
  engine::RefPtr<ResourceRow> bonusLine_;
  engine::RefPtr<engine::Node> quitButton_, sloganButton_;
  engine::RefPtr<engine::Label> quitLabel_;
  std::array<engine::RefPtr<engine::Node>, kTabs> tabButtons_;
  std::array<std::string, kTabs> tabImages_;
  std::array<engine::RefPtr<engine::Sprite>, kTabs> logos_;  // tabs 1 to 3
  engine::RefPtr<engine::Label> dueLabel_;
  std::array<engine::RefPtr<engine::Node>, 2> rewardTables_;
  engine::RefPtr<engine::ClippingRectangleNode> clip_;
  std::array<engine::RefPtr<engine::Node>, kTabs> containers_;
  std::array<std::vector<engine::RefPtr<MemberRow>>, kTabs> rows_;
  std::array<engine::RefPtr<MemberRow>, kTabs> pinned_;
  engine::Rect listArea_;
  float listTop_ = 0;

  engine::RefPtr<engine::TextField> textField_;
  engine::RefPtr<engine::EventListenerCustom> keyboardListener_;
};

}  // namespace clan::ui
