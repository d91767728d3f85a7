// The clan screen's own clan page built: the header and bonus line, the tab buttons, logos and
// reward tables, and the four lists (members, victory, rob and slay ladders) with their pinned
// own rows and the ladder rows' challenge timers.
#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "screens/clan/UIGuildLayer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <cmath>
#include <cstdio>

namespace clan::ui {

namespace {

constexpr const char* kTabOn = "ui/ui_optbut01.png";
constexpr const char* kTabOff = "ui/ui_optbut02.png";
constexpr const char* kTabNames[UIGuildLayer::kTabs] = {"Clan", "Victory", "Rob", "Slay"};
// Offsets from the page's centre line in units of f_. Neighbours are 52 apart, so the four buttons
// sit evenly around the centre.
constexpr float kTabOffsets[UIGuildLayer::kTabs] = {-78, -26, 26, 78};
// The first entry is a filler that keeps the index equal to the tab number; buildClanPage makes
// logos from tab 1 on.
constexpr const char* kLogos[UIGuildLayer::kTabs] = {"", "logo/logo_victory.png", "logo/logo_rob.png",
                                                     "logo/logo_slay.png"};
constexpr const char* kTotalIcons[3] = {"ico/resource/ico_victory.png", "ico/resource/ico_win.png",
                                        "ico/resource/ico_killed.png"};
constexpr engine::Color3B kRewardColour{251, 255, 171};
constexpr float kRewardScale = 0.85f;

}  // namespace

// Lays out the page from the top left corner of rect_, with y falling as items go down, and leaves
// the labels empty. showMemberList fills them and dereferences them without a check, so this must
// have run first. The flag, names, counts and the two bottom buttons hang under header_, while the
// tabs, logos, reward tables and lists hang directly under clanPage_.
void UIGuildLayer::buildClanPage() {
  clanPage_ = engine::Node::create();
  addChild(clanPage_);
  const float left = rect_.getMinX();
  const float top = rect_.getMaxY();
  const float w = rect_.size.width;
  const float cx = left + w / 2;

  header_ = engine::Node::create();
  clanPage_->addChild(header_);
  clanFlag_ = zkextension::ZkNodeFactory::sprite(catalogue::GameSettingMgr::getFlagIcon(1));
  clanFlag_->setPosition(left + 20 * f_, top - 18 * f_);
  header_->addChild(clanFlag_);
  clanShort_ = makeLabel("");
  clanShort_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  clanShort_->setPosition(left + 20 * f_, top - 38 * f_);
  header_->addChild(clanShort_);
  clanName_ = zkextension::ZkNodeFactory::systemLabel("", "Droid Sans", 12 * f_);
  clanName_->setAnchorPoint(engine::Vec2(0, 0.5f));
  clanName_->setPosition(left + 40 * f_, top - 11 * f_);
  header_->addChild(clanName_);
  clanSlogan_ = makeLabel("");
  clanSlogan_->setAnchorPoint(engine::Vec2(0, 0.5f));
  clanSlogan_->setPosition(left + 40 * f_, top - 27 * f_);
  header_->addChild(clanSlogan_);
  clanCode_ = makeLabel("");
  clanCode_->setAnchorPoint(engine::Vec2(1, 0.5f));
  clanCode_->setPosition(left + w - 8 * f_, top - 11 * f_);
  header_->addChild(clanCode_);
  const float countsY = top - 43 * f_;
  auto memberIcon = zkextension::ZkNodeFactory::sprite("ico/resource/ico_member.png");
  memberIcon->setScale(0.4f);
  memberIcon->setPosition(left + 48 * f_, countsY);
  header_->addChild(memberIcon);
  memberCount_ = makeLabel("");
  memberCount_->setAnchorPoint(engine::Vec2(0, 0.5f));
  memberCount_->setPosition(left + 57 * f_, countsY);
  header_->addChild(memberCount_);
  for (int i = 0; i < 3; ++i) {
    // The three icons stand at 110, 172 and 234 times f_ from the left edge, each with its label
    // starting 9 * f_ to the right of the icon's centre.
    const float x = left + (110 + 62 * static_cast<float>(i)) * f_;
    auto icon = zkextension::ZkNodeFactory::sprite(kTotalIcons[i]);
    icon->setScale(0.4f);
    icon->setPosition(x, countsY);
    header_->addChild(icon);
    // A reference into totals_, so the assignment below stores the new label in the member array.
    // The index order must match kTotalIcons and the order in which showMemberList writes the
    // totals.
    auto& label = totals_[static_cast<std::size_t>(i)];
    label = makeLabel("");
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(x + 9 * f_, countsY);
    header_->addChild(label);
  }

  bonusLine_ = ResourceRow::create();
  bonusLine_->setMaxWidth(w - 8 * f_);
  bonusLine_->setPosition(cx, top - 59 * f_);
  clanPage_->addChild(bonusLine_);

  for (int t = 0; t < kTabs; ++t) {
    const auto k = static_cast<std::size_t>(t);
    tabButtons_[k] = makeButton(clanPage_.get(), t == 0 ? kTabOn : kTabOff, kTabNames[t],
                                engine::Vec2(cx + kTabOffsets[t] * f_, top - 77 * f_));
    // Remembers which picture the button carries. Whoever changes the picture has to change this
    // entry with it, as showMemberList does.
    tabImages_[k] = t == 0 ? kTabOn : kTabOff;
    if (t > 0) {
      logos_[k] = zkextension::ZkNodeFactory::sprite(kLogos[t]);
      logos_[k]->setPosition(left + 0.27f * w, top - 26 * f_);
      logos_[k]->setVisible(false);
      clanPage_->addChild(logos_[k]);
    }
  }
  dueLabel_ = makeLabel("");
  dueLabel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // Shares the logos' column at 27% of the width, 29 * f_ below their centre.
  dueLabel_->setPosition(left + 0.27f * w, top - 55 * f_);
  dueLabel_->setVisible(false);
  clanPage_->addChild(dueLabel_);
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  for (int table = 1; table <= 2; ++table) {
    // Each reward table gets a node of its own, so a whole table can be shown or hidden in one
    // step. Tables are numbered from 1 and stored from index 0.
    auto node = engine::Node::create();
    int line = 0;
    for (const RewardLine& reward : rewardTable(table)) {
      const float y = top - (7 + 10.5f * static_cast<float>(line)) * f_;
      auto ranks = zkextension::ZkNodeFactory::bitmapLabel(font, reward.ranks);
      ranks->setAnchorPoint(engine::Vec2(0, 0.5f));
      ranks->setPosition(left + 0.55f * w, y);
      ranks->setColor(kRewardColour);
      ranks->setScale(kRewardScale);
      node->addChild(ranks);
      auto amount = zkextension::ZkNodeFactory::bitmapLabel(font, reward.amount);
      amount->setAnchorPoint(engine::Vec2(1, 0.5f));
      amount->setPosition(left + 0.9f * w, y);
      amount->setColor(kRewardColour);
      amount->setScale(kRewardScale);
      node->addChild(amount);
      auto coin = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
      coin->setScale(0.25f);
      coin->setPosition(left + 0.9f * w + 6 * f_, y);
      node->addChild(coin);
      ++line;
    }
    node->setVisible(false);
    clanPage_->addChild(node);
    rewardTables_[static_cast<std::size_t>(table - 1)] = node;
  }

  listTop_ = top - 88 * f_;
  const float listHeight = static_cast<float>(visibleRows_) * rowHeight_;
  // The rectangle starts at its lower edge, hence the subtraction. With 5 visible rows of height
  // 20 and listTop_ at 300, the area runs from 200 up to 300.
  listArea_ = engine::Rect(left, listTop_ - listHeight, w, listHeight);
  clip_ = engine::ClippingRectangleNode::create(listArea_);
  clanPage_->addChild(clip_);
  // All four lists share one clipping node, so rows outside listArea_ are cut off whichever list
  // they belong to.
  for (auto& container : containers_) {
    container = engine::Node::create();
    clip_->addChild(container);
  }

  // One row height is left free under the list for the pinned own row, which setPinned puts there,
  // then 13 * f_ down to the button centres.
  const float buttonY = listArea_.getMinY() - rowHeight_ - 13 * f_;
  quitButton_ =
      makeButton(header_.get(), "ui/ui_butbox01.png", "Quit", engine::Vec2(left + 0.3f * w, buttonY), &quitLabel_);
  sloganButton_ = makeButton(header_.get(), "ui/ui_butbox01.png", "Slogan", engine::Vec2(left + 0.7f * w, buttonY));
}

// --- Building the lists ---------------------------------------------------------------------

void UIGuildLayer::clearRows() {
  for (int t = 0; t < kTabs; ++t) {
    const auto k = static_cast<std::size_t>(t);
    // Dropping the references alone would leave the rows on screen, because the containers still
    // hold them as children. They are detached before the vector is cleared.
    for (auto& row : rows_[k]) row->removeFromParent();
    rows_[k].clear();
    // Can be null, for instance before the first build or when the player was not found in the
    // member list.
    if (pinned_[k]) pinned_[k]->removeFromParent();
    pinned_[k] = nullptr;
  }
}

void UIGuildLayer::addRow(int tab, const engine::RefPtr<MemberRow>& row) {
  auto& rows = rows_[static_cast<std::size_t>(tab)];
  // The position is worked out from the number of rows already there, so it has to be set before
  // the push_back. With a row height of 20 the row centres fall 10, 30 and 50 below listTop_.
  row->setPosition(0, listTop_ - rowHeight_ / 2 - static_cast<float>(rows.size()) * rowHeight_);
  containers_[static_cast<std::size_t>(tab)]->addChild(row);
  rows.push_back(row);
}

// Places the row in the slot just below the last visible one. It is a child of clanPage_ rather
// than of the clipped container, since clip_ would cut it off there. An earlier pinned row is not
// detached here; clearRows has to do that first.
void UIGuildLayer::setPinned(int tab, const engine::RefPtr<MemberRow>& row) {
  row->setPosition(0, listTop_ - rowHeight_ / 2 - static_cast<float>(visibleRows_) * rowHeight_);
  row->setMyRow(true, true);
  clanPage_->addChild(row);
  pinned_[static_cast<std::size_t>(tab)] = row;
}

// Refills the whole page from the guild manager: old rows go first, then the header is written,
// then all four lists are built, not just the one on show. The tabs end up back on the first one.
void UIGuildLayer::showMemberList() {
  selectedMember_ = -1;
  showPage(kModeClan);
  listTab_ = 0;
  // Must come before the build calls, because addRow places new rows after those still in rows_.
  clearRows();

  GuildMgr& g = guild();
  const std::uint32_t own = g.getGuildID();
  const int ownFlag = g.getGuildFlag(own);
  const std::string ownShort = g.getGuildShorten(own);
  const std::string ownName = g.getName();

  clanCode_->setString("clan code:" + g.getClanCode());
  // The rates are fractions shown as whole percent. Rounding matters because a product can land
  // just below the whole number: 28.999998 becomes 29, where a plain cast would give 28.
  bonusLine_->setValue(static_cast<int>(std::lround(g.getMemberRate() * 100)),
                       static_cast<int>(std::lround(g.getRobRankRate() * 100)),
                       static_cast<int>(std::lround(g.getSlayRankRate() * 100)));
  clanName_->setString(ownName);
  clanSlogan_->setString(g.getSlogan());
  fitToWidth(clanSlogan_.get(), fieldWidth(clanSlogan_.get()));
  std::vector<MemberValues> values;
  const auto members = g.getMemberList();
  for (const auto& m : members) values.push_back({m->victories, m->rob, m->kills});
  char count[32];
  // The 20 is fixed text, not read from the manager. Three members give "3/20".
  std::snprintf(count, sizeof count, "%ld/20", static_cast<long>(members.size()));
  memberCount_->setString(count);
  const MemberTotals totals = memberTotals(values);
  totals_[0]->setString(shortValue(static_cast<double>(totals.victories)));
  totals_[1]->setString(shortValue(static_cast<double>(totals.rob)));
  totals_[2]->setString(shortValue(static_cast<double>(totals.kills)));
  clanShort_->setString(ownShort);
  zkextension::ZkNodeFactory::setPicture(clanFlag_.get(), catalogue::GameSettingMgr::getFlagIcon(ownFlag));
  sloganButton_->setVisible(g.isLeader());

  buildMemberRows(own, ownFlag, ownShort);
  for (int tab = 1; tab < kTabs; ++tab) buildLadderRows(tab, own, ownFlag, ownShort, ownName);

  // Pictures and their records are reset for every tab, since a ladder tab may have been the lit
  // one before this call.
  for (int t = 0; t < kTabs; ++t) {
    const auto k = static_cast<std::size_t>(t);
    tabImages_[k] = t == 0 ? kTabOn : kTabOff;
    // The cast is unchecked, so the entries of tabButtons_ must be sprites.
    zkextension::ZkNodeFactory::setPicture(static_cast<engine::Sprite*>(tabButtons_[k].get()), tabImages_[k]);
    // Tab 0 has no logo, so its entry is null.
    if (logos_[k]) logos_[k]->setVisible(false);
  }
  showGuildMemberList();
}

// Makes one row per member in the order getMemberList returns them. The rank is simply the
// position in that list, counted from 1; nothing is sorted here.
void UIGuildLayer::buildMemberRows(std::uint32_t, int ownFlag, const std::string& ownShort) {
  GuildMgr& g = guild();
  const MemberRow::Layout layout{width_, wide_, f_};
  const std::uint32_t me = accountId();
  long i = 1;
  for (const auto& m : g.getMemberList()) {
    MemberRow::Entry e;
    e.rank = i;
    e.id = m->playerId;
    e.flag = ownFlag;
    e.flagIcon = catalogue::GameSettingMgr::getFlagIcon(ownFlag);
    e.shortForm = ownShort;
    // The player's own row is not marked as missing a name, whatever the manager knows.
    e.nameMissing = m->playerId != me && !g.haveName(m->playerId);
    e.name = g.getMemberName(m->playerId);
    const long v = static_cast<long>(m->victories), r = static_cast<long>(m->rob), k = static_cast<long>(m->kills);
    addRow(0, MemberRow::create(layout, e, v, r, k));
    // The pinned copy is a second object, because the first already belongs to the list's
    // container. If the player is not in the list, pinned_[0] stays null.
    if (m->playerId == me) setPinned(0, MemberRow::create(layout, e, v, r, k));
    ++i;
  }
}

// Fills one ladder with kLadderRows rows, empty places included, then pins the own entry. Tabs 1
// and 2 rank clans and tab 3 ranks players, so a row's id is a clan id or a player id depending on
// the tab, and must be compared with own or me accordingly.
void UIGuildLayer::buildLadderRows(int tab, std::uint32_t own, int ownFlag, const std::string& ownShort,
                                   const std::string& ownName) {
  GuildMgr& g = guild();
  const MemberRow::Layout layout{width_, wide_, f_};
  const int kind = tab - 1;
  const std::uint32_t me = accountId();
  // Read once, so that every row of the ladder is measured against the same moment.
  const std::uint32_t t = now();
  for (int rank = 1; rank <= kLadderRows; ++rank) {
    MemberRow::Entry e;
    e.rank = rank;
    long value = 0;
    bool present = false;
    if (tab == 3) {
      if (RankingPlayer* p = g.getKillPlayer(rank)) {
        present = true;
        // A player's flag and short form come from the ranking record itself, while for a clan
        // below they are looked up by clan id.
        e.id = p->playerId;
        e.flag = p->flag;
        e.shortForm = p->shortForm;
        e.nameMissing = p->playerId != me && !g.haveName(p->playerId);
        e.name = g.getMemberName(p->playerId);
        value = static_cast<long>(p->value);
      }
    } else if (Guild* c = tab == 1 ? g.getVictoryGuild(rank) : g.getRobGuild(rank)) {
      present = true;
      e.id = c->clanId;
      e.flag = g.getGuildFlag(c->clanId);
      e.shortForm = g.getGuildShorten(c->clanId);
      e.nameMissing = !g.haveGuildName(c->clanId);
      e.name = g.getGuildName(c->clanId);
      value = static_cast<long>(tab == 1 ? c->win : c->rob);
    }
    if (!present) {
      // An empty place borrows the name the manager gives for id 0 and keeps the value 0.
      e.name = g.getGuildName(0);
      e.nameMissing = true;
    }
    e.flagIcon = catalogue::GameSettingMgr::getFlagIcon(e.flag);
    // Made for empty places as well, so the row at index i holds rank i + 1.
    auto row = MemberRow::createRanking(layout, e, value, kind);
    // The own clan (or on the slay ladder the player) is never challenged, and an empty place
    // has nobody to challenge.
    if (!present || (tab == 3 ? e.id == me : e.id == own))
      row->hideBattle();
    else
      row->checkBattleTime(t, challengedAt(*row));
    addRow(tab, row);
  }
  // The own entry is put together separately instead of being copied from the loop, so it is there
  // even when the own rank lies beyond the ladder's rows.
  MemberRow::Entry mine;
  mine.flag = ownFlag;
  mine.flagIcon = catalogue::GameSettingMgr::getFlagIcon(ownFlag);
  mine.shortForm = ownShort;
  float value = 0;
  if (tab == 1) {
    mine.rank = g.getVictoryRank();
    value = g.getVictoryValue();
  } else if (tab == 2) {
    mine.rank = g.getRobRank();
    value = g.getRobValue();
  } else {
    mine.rank = g.getSlayRank();
    value = g.getSlayValue();
  }
  // On the slay ladder the name is the player's, although flag and short form are still those of
  // the clan.
  mine.name = tab == 3 ? g.getMemberName(me) : ownName;
  mine.nameMissing = tab == 3 ? false : !g.haveGuildName(own);
  // The cast drops any fraction of the value.
  setPinned(tab, MemberRow::createRanking(layout, mine, static_cast<long>(value), kind));
}

// Player challenges and clan challenges are kept under separate lookups, and the row's kind tells
// which sort of id it carries.
std::uint32_t UIGuildLayer::challengedAt(const MemberRow& row) {
  return row.getKind() == MemberRow::kSlay ? guild().getChallengeTime(row.getId())
                                           : guild().getChallengeGuildTime(row.getId());
}

// Brings the timers of the existing rows up to date without rebuilding them. It starts at tab 1
// because member rows have no challenge, and the pinned rows are left out because they are not in
// rows_.
void UIGuildLayer::checkLadderTimes() {
  const std::uint32_t t = now();
  const std::uint32_t own = guild().getGuildID();
  const std::uint32_t me = accountId();
  for (int tab = 1; tab < kTabs; ++tab) {
    for (auto& row : rows_[static_cast<std::size_t>(tab)]) {
      // The own entry had its battle button hidden when the row was built, so it gets no timer
      // check.
      if (tab == 3 ? row->getId() == me : row->getId() == own) continue;
      row->checkBattleTime(t, challengedAt(*row));
    }
  }
}

}  // namespace clan::ui
