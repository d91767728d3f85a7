// The clan screen's own clan page in use: the four list tabs with their colours, logos, reward
// tables and "due in" line, the rows in view, and its touches (tabs, quit or kick, the slogan
// edit, member selection, and the battle and timer buttons of the ladder rows).
#include "clan/GuildMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "screens/clan/UIGuildLayer.h"
#include "engine/Touch.h"
#include "net/PacketMgr.h"
#include "simulation/PlayerMgr.h"
#include "war/WarMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <cstdio>

namespace clan::ui {

namespace {

constexpr float kTouchMargin = 5.0f;
constexpr float kBattleMargin = 12.0f;
constexpr float kRowMargin = 2.0f;
constexpr int kEffectPaid = 4, kEffectRefused = 5, kEffectTap = 8;
constexpr const char* kTabOn = "ui/ui_optbut01.png";
constexpr const char* kTabOff = "ui/ui_optbut02.png";

}  // namespace

// --- Tabs -------------------------------------------------------------------------------------

void UIGuildLayer::showGuildMemberList() {
  showTab(0);
}
void UIGuildLayer::showVictoryList() {
  showTab(1);
}
void UIGuildLayer::showRobList() {
  showTab(2);
}
void UIGuildLayer::showKillList() {
  showTab(3);
}

// Moves the whole page to one tab and may be called again with the tab already shown, which
// scrolls its list back to the top and redraws it. The containers of all four tabs must exist by
// then, while pinned_ and logos_ entries may be null and are skipped.
void UIGuildLayer::showTab(int tab) {
  const auto old = static_cast<std::size_t>(listTab_);
  const auto k = static_cast<std::size_t>(tab);
  // The old button goes off before the new one goes on. When both are the same tab this order
  // leaves it lit; the reverse would leave it off.
  tabImages_[old] = kTabOff;
  zkextension::ZkNodeFactory::setPicture(static_cast<engine::Sprite*>(tabButtons_[old].get()), kTabOff);
  tabImages_[k] = kTabOn;
  zkextension::ZkNodeFactory::setPicture(static_cast<engine::Sprite*>(tabButtons_[k].get()), kTabOn);
  listTab_ = tab;
  for (int t = 0; t < kTabs; ++t) {
    const auto i = static_cast<std::size_t>(t);
    containers_[i]->setVisible(t == tab);
    containers_[i]->setPosition(0, 0);
    if (pinned_[i]) pinned_[i]->setVisible(t == tab);
    if (logos_[i]) logos_[i]->setVisible(t == tab);
  }
  // The first row and the container position reset above must agree, because a drag places the
  // container at firstRow_ times rowHeight_.
  firstRow_ = 0;
  // The drag code takes its scroll limit from this copy, not from the list itself, so it has to
  // match the rows of the tab now shown.
  rowCount_ = static_cast<int>(rows_[k].size());
  // The main scene's background follows the tab, but only while the clan tab shows this screen:
  // the own clan's information also arrives while another tab is open.
  if (isVisibleInTree()) {
    const Rgb bg = tabBackground(tab);
    player().screen().changeBGColor(bg.r, bg.g, bg.b);
  }
  header_->setVisible(tab == 0);
  bonusLine_->setVisible(tab == 0);
  dueLabel_->setVisible(tab >= 2);
  rewardTables_[0]->setVisible(tab == 2);
  rewardTables_[1]->setVisible(tab == 3);
  // selectedMember_ is an index into rows_[0], so it must still be in range here; the row is
  // unmarked before the index is forgotten.
  if (tab == 0 && selectedMember_ >= 0) {
    rows_[0][static_cast<std::size_t>(selectedMember_)]->setSelect(false);
  }
  // The label and the index change together: with no member selected the same button quits the
  // clan, otherwise it kicks the selected member.
  if (tab == 0) {
    selectedMember_ = -1;
    quitLabel_->setString("Quit");
  }
  if (tab >= 2) updateDueLabel();
  updateVisibleItem();
}

// Only tab 2 reads the rob period; any other tab would get the slay period, so showTab() calls
// this for tabs 2 and 3 alone.
void UIGuildLayer::updateDueLabel() {
  const std::uint32_t end = listTab_ == 2 ? guild().getRobPeriodEnd() : guild().getSlayPeriodEnd();
  // A serverTimeLeft function in services_ takes precedence; the packet manager is asked only when
  // none is set.
  const std::uint32_t left =
      services_.serverTimeLeft ? services_.serverTimeLeft(end) : net::PacketMgr::sharedMgr()->getServerTimeLeft(end);
  char text[64];
  std::snprintf(text, sizeof text, "due in %s",
                zkextension::UtilMgr::convertDoubleToTimeShortForm(left, 3, "", false).c_str());
  dueLabel_->setString(text);
}

// Shows the rows from firstRow_ up to, but not including, firstRow_ + visibleRows_. With firstRow_
// 3 and visibleRows_ 5 these are rows 3 to 7. It must run after each change of firstRow_, since
// touchMemberRows() ignores hidden rows.
void UIGuildLayer::updateVisibleItem() {
  auto& rows = rows_[static_cast<std::size_t>(listTab_)];
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    rows[static_cast<std::size_t>(i)]->setVisible(i >= firstRow_ && i < firstRow_ + visibleRows_);
  }
}

// Going through world space takes in the scroll offset of the row's container, which adding up row
// positions by hand would miss.
engine::Vec2 UIGuildLayer::rowPointToLayer(const MemberRow* row, const engine::Vec2& p) const {
  return convertToNodeSpace(row->convertToWorldSpace(p));
}

// --- Touches on the own clan page ---------------------------------------------------------------

bool UIGuildLayer::touchClanPage(const engine::Vec2& p, engine::Touch* touch) {
  // Tabs are tested before the page's other parts. A touch on the open tab is still consumed, but
  // makes no sound and keeps the scroll position.
  for (int t = 0; t < kTabs; ++t) {
    if (!hit(tabButtons_[static_cast<std::size_t>(t)].get(), p, 0)) continue;
    if (t != listTab_) {
      effect(kEffectTap);
      showTab(t);
    }
    return true;
  }
  if (listTab_ == 0) {
    // For anyone but the leader the slogan button is no target, and the touch goes on to the tests
    // below.
    if (guild().isLeader() && hit(sloganButton_.get(), p, kTouchMargin)) {
      effect(kEffectTap);
      inputMode_ = kInputOwnSlogan;
      slideUp();
      return true;
    }
    if (hit(quitButton_.get(), p, kTouchMargin)) {
      effect(kEffectTap);
      if (selectedMember_ < 0)
        guild().quitGuild();
      else
        guild().kickMember(rows_[0][static_cast<std::size_t>(selectedMember_)]->getId());
      return true;
    }
  }
  // Nothing is selected or pressed yet: onTouchEnded() treats the touch as a tap only if moving_
  // is still false. A null touch is recorded under id 0.
  if (listArea_.containsPoint(p)) {
    dragTouch_ = touch ? touch->getId() : 0;
    dragPoint_ = p;
    moving_ = false;
    return true;
  }
  return false;
}

// Reached from onTouchEnded() for tabs 1 to 3 when the touch did not scroll. The first button hit
// ends the search, even if its action is refused.
void UIGuildLayer::touchLadderRows(const engine::Vec2& p) {
  const bool slay = listTab_ == 3;
  for (auto& row : rows_[static_cast<std::size_t>(listTab_)]) {
    if (hit(row->getBattleButton(), p, kBattleMargin)) {
      // Soldiers are checked before the connection, so a player lacking both is told about the
      // soldiers.
      if (player().getPPLArrange(kSoldiers) == 0) {
        effect(kEffectRefused);
        player().screen().answerMsg(kNeedSoldiers);
      } else if (!player().isOnline()) {
        effect(kEffectRefused);
        player().screen().answerMsg(simulation::PlayerMgr::kOffline);
      } else {
        effect(kEffectTap);
        player().screen().showLoading();
        // The second argument is 1 for the kill list and 2 for the other ladders; both routes must
        // pass the same value.
        if (services_.warTarget)
          services_.warTarget(row->getId(), slay ? 1 : 2);
        else
          war::WarMgr::sharedMgr()->requestWarTarget(row->getId(), slay ? 1 : 2);
      }
      return;
    }
    if (hit(row->getGoldButton(), p, kTouchMargin)) {
      // A balance equal to the price is enough. The gold is taken before the challenge time is
      // cleared.
      if (player().getResource(kGold) >= MemberRow::kClearPrice) {
        effect(kEffectPaid);
        player().consumeResource(kGold, MemberRow::kClearPrice);
        if (slay)
          guild().clearChallengeTime(row->getId());
        else
          guild().clearChallengeGuildTime(row->getId());
        // Evaluates the row again at once, with the challenge time read after the clearing call,
        // so its buttons need not wait for a new list.
        row->checkBattleTime(now(), challengedAt(*row));
      } else {
        effect(kEffectRefused);
        player().screen().answerMsg(kNeedGold);
      }
      return;
    }
  }
}

void UIGuildLayer::touchMemberRows(const engine::Vec2& p) {
  if (!guild().isLeader()) return;
  auto& rows = rows_[0];
  const std::uint32_t me = accountId();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    MemberRow* row = rows[static_cast<std::size_t>(i)].get();
    // Rows scrolled out of view still have a position and could otherwise take the tap.
    if (!row->isVisibleInTree()) continue;
    if (!row->hitsRow(row->convertToNodeSpace(convertToWorldSpace(p)), kRowMargin)) continue;
    const Selection s = tapMember(selectedMember_, i, row->getId() == me);
    // The old row is unmarked before the new one is marked, so if tapMember() returns the same
    // index the row ends up selected.
    if (selectedMember_ >= 0) rows[static_cast<std::size_t>(selectedMember_)]->setSelect(false);
    if (s.selected >= 0) rows[static_cast<std::size_t>(s.selected)]->setSelect(true);
    selectedMember_ = s.selected;
    quitLabel_->setString(s.button);
    return;
  }
}

}  // namespace clan::ui
