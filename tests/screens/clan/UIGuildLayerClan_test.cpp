// The own clan page of the clan screen: header, bonus line, member and ladder lists, tabs,
// scrolling, selection and kicking, challenge buttons and timers, the slogan edit.
#include "screens/clan/support/GuildScreenFixture.h"

#include <gtest/gtest.h>

using namespace clantest;
using clan::ui::MemberRow;
using clan::ui::UIGuildLayer;

namespace {

// Victory ladder with four clans (the own clan 5 at rank 2), rob and slay ladders of two.
void fillLadders(clan::GuildMgr& g, std::uint32_t me) {
  // Of the three rival clans only 31 gets a name here; the first victory row is later checked for
  // it.
  g.setGuildName(31, "North", "NOR", 3);
  g.setVictoryRank(1, 31, 40);
  g.setVictoryRank(2, 5, 30);
  g.setVictoryRank(3, 32, 20);
  g.setVictoryRank(4, 33, 10);
  // The own standing arrives apart from the ladder entries and feeds the pinned row, so it has to
  // repeat the rank 2 and the 30 victories given above.
  g.setMyVictoryRank(2, 30, 0);
  g.setRobRank(1, 31, 900);
  g.setRobRank(2, 32, 800);
  g.setSlayRank(1, 4001, 12, 0, 3, "NOR");
  // The slay ladder ranks players, so its ids are accounts. Passing the player's own account puts
  // a row in it that must not offer a battle.
  g.setSlayRank(2, me, 11, 0, 7, "DAW");
}

}  // namespace

TEST_F(GuildScreenTest, InAClanTheScreenShowsTheOwnClanPage) {
  // The arguments are whether the player leads the clan and how many members it has, the player
  // included.
  joinAsMember(false, 3);
  UIGuildLayer& s = open();
  s.showGuild();
  EXPECT_EQ(s.getMode(), UIGuildLayer::kModeClan);
  EXPECT_TRUE(s.getClanPage()->isVisible());
  EXPECT_FALSE(s.getListPage()->isVisible());
  EXPECT_EQ(s.getClanNameLabel()->getString(), "Dawn Riders");
  EXPECT_EQ(s.getClanSloganLabel()->getString(), "Rise early");
  EXPECT_EQ(s.getClanCodeLabel()->getString(), "clan code:ABCD1234");
  EXPECT_EQ(s.getMemberCountLabel()->getString(), "3/20");
  // Victories 1.5 + 2.5 + 3.5 each truncated: 1 + 2 + 3; rob 0 + 10.7 + 21.4: 0 + 10 + 21.
  EXPECT_EQ(s.getTotalLabel(0)->getString(), "6");
  // Truncating only after adding would give 7 (from 7.5) and 32 (from 32.1), so these totals prove
  // that each member's share is cut first.
  EXPECT_EQ(s.getTotalLabel(1)->getString(), "31");
  // Three members: 1.5 % rounds to 2.
  EXPECT_NE(s.getBonusLine()->getText().find("Resource Gain = 2\t%"), std::string::npos);
  EXPECT_FALSE(s.getSloganButton()->isVisible());  // not the leader

  ASSERT_EQ(s.getRows(0).size(), 3u);
  EXPECT_EQ(s.getRows(0)[0]->getNameLabel()->getString(), "Myself");
  EXPECT_EQ(s.getRows(0)[1]->getNameLabel()->getString(), "Loading...");
  EXPECT_EQ(s.getRows(0)[1]->getRankLabel()->getString(), "2");
  MemberRow* pinned = s.getPinnedRow(0);
  ASSERT_NE(pinned, nullptr);
  EXPECT_TRUE(pinned->isMyRow());
  EXPECT_EQ(pinned->getId(), packet.accountId);
  // Seven rows of 16 points fit in the list, so the pinned row lies 112 points below the first
  // one, directly under the visible rows.
  EXPECT_FLOAT_EQ(pinned->getPositionY(), s.getRows(0)[0]->getPositionY() - 7 * 16);
  EXPECT_EQ(screenMain.colours.back(), (std::array<int, 3>{31, 12, 35}));

  // A member's name arriving later is filled in on the next second.
  guild->setGuildMemberName(2001, "Ann");
  // A little over one second makes sure that the per-second check has run at least once.
  seconds(1.2f);
  EXPECT_EQ(s.getRows(0)[1]->getNameLabel()->getString(), "Ann");
  EXPECT_FALSE(s.getRows(0)[1]->isNameMissing());
}

TEST_F(GuildScreenTest, AShortLadderStillShowsTenRowsAndTheOwnClanCannotBeChallenged) {
  joinAsMember(false, 1);
  fillLadders(*guild, packet.accountId);
  UIGuildLayer& s = open();
  s.showGuild();
  const auto& victory = s.getRows(1);
  ASSERT_EQ(victory.size(), 10u);
  EXPECT_EQ(victory[0]->getNameLabel()->getString(), "North");
  EXPECT_TRUE(victory[0]->getBattleButton()->isVisible());
  EXPECT_FALSE(victory[1]->getBattleButton()->isVisible());  // the own clan
  EXPECT_FALSE(victory[1]->getGoldButton()->isVisible());
  // Four clans fill indexes 0 to 3, so the padding starts at 4. Id 0 marks a place without a clan
  // behind it.
  for (int i = 4; i < 10; ++i) {
    EXPECT_EQ(victory[static_cast<std::size_t>(i)]->getNameLabel()->getString(), "Loading...") << i;
    EXPECT_EQ(victory[static_cast<std::size_t>(i)]->getId(), 0u);
    EXPECT_TRUE(victory[static_cast<std::size_t>(i)]->isNameMissing());
  }
  // A victory row must not show both values at once; label 0 carries the victories.
  EXPECT_FALSE(victory[0]->getValueLabel(1)->isVisible() && victory[0]->getValueLabel(0)->isVisible());
  EXPECT_EQ(victory[0]->getValueLabel(0)->getString(), "40");

  const auto& slay = s.getRows(3);
  EXPECT_TRUE(slay[0]->getBattleButton()->isVisible());
  EXPECT_FALSE(slay[1]->getBattleButton()->isVisible());  // the player
  EXPECT_EQ(slay[1]->getNameLabel()->getString(), "Myself");
  // A slay row stands for a player, so the flag and short form tell which clan that player belongs
  // to.
  EXPECT_TRUE(slay[1]->getFlagSprite()->isVisible());
  EXPECT_EQ(slay[1]->getShortFormLabel()->getString(), "DAW");

  // The pinned own row of the victory ladder has the own rank and hides its battle button.
  MemberRow* own = s.getPinnedRow(1);
  // This rank comes from setMyVictoryRank, not from the position of a row in the ladder.
  EXPECT_EQ(own->getRankLabel()->getString(), "2");
  EXPECT_FALSE(own->getBattleButton()->isVisible());
}

TEST_F(GuildScreenTest, TabsShowTheirRowsColoursLogosAndRewardTables) {
  joinAsMember(false, 2);
  fillLadders(*guild, packet.accountId);
  UIGuildLayer& s = open();
  s.showGuild();
  // Effects from opening the screen are dropped, so the exact comparison below sees the tab tap
  // alone.
  effects.clear();
  tap(s.getTabButton(2));
  EXPECT_EQ(s.getListTab(), 2);
  EXPECT_EQ(effects, std::vector<int>{8});
  EXPECT_EQ(s.getTabImage(2), "ui/ui_optbut01.png");
  EXPECT_EQ(s.getTabImage(0), "ui/ui_optbut02.png");
  EXPECT_EQ(screenMain.colours.back(), (std::array<int, 3>{133, 81, 90}));
  EXPECT_TRUE(s.getLogo(2)->isVisible());
  EXPECT_FALSE(s.getLogo(1)->isVisible());
  // Reward tables are numbered one below their tab: table 1 goes with tab 2 and table 2 with tab
  // 3.
  EXPECT_TRUE(s.getRewardTable(1)->isVisible());
  EXPECT_FALSE(s.getRewardTable(2)->isVisible());
  // The header and the bonus line belong to the member tab and make room for the logo and rewards
  // on a ladder.
  EXPECT_FALSE(s.getHeader()->isVisible());
  EXPECT_FALSE(s.getBonusLine()->isVisible());
  EXPECT_EQ(s.getDueLabel()->getString(), "due in 2h");
  EXPECT_TRUE(s.getDueLabel()->isVisible());
  EXPECT_TRUE(s.getPinnedRow(2)->isVisible());
  EXPECT_FALSE(s.getPinnedRow(0)->isVisible());
  // The rob ladder has two entries but is padded to ten rows like the victory ladder.
  EXPECT_EQ(s.getRowCount(), 10);

  tap(s.getTabButton(2));  // the current tab: nothing
  EXPECT_EQ(effects.size(), 1u);

  tap(s.getTabButton(1));
  EXPECT_EQ(screenMain.colours.back(), (std::array<int, 3>{153, 153, 82}));
  EXPECT_FALSE(s.getDueLabel()->isVisible());
  EXPECT_FALSE(s.getRewardTable(1)->isVisible());
  tap(s.getTabButton(3));
  EXPECT_TRUE(s.getRewardTable(2)->isVisible());
  EXPECT_EQ(screenMain.colours.back(), (std::array<int, 3>{93, 118, 155}));
  tap(s.getTabButton(0));
  EXPECT_TRUE(s.getHeader()->isVisible());
  EXPECT_FALSE(s.getLogo(3)->isVisible());
}

TEST_F(GuildScreenTest, TwentyMembersScrollToRowFourteenAtMost) {
  joinAsMember(false, 20);
  UIGuildLayer& s = open();
  s.showGuild();
  ASSERT_EQ(s.getRowCount(), 20);
  const engine::Rect area = s.getListArea();
  // The drag starts 4 points above the lower edge, which leaves room to pull upwards; pulling up
  // brings later rows into view.
  const engine::Vec2 from(area.getMidX(), area.getMinY() + 4);
  effects.clear();
  // 50 points contain three whole rows of 16; the 2 left over do not count as another row.
  drag(from, engine::Vec2(from.x, from.y + 3 * 16 + 2), 6);
  EXPECT_EQ(s.getFirstVisibleRow(), 3);
  EXPECT_EQ(effects.front(), 7);
  // With row 3 first, the seven visible rows are 3 to 9, so the rows on either side of that range
  // must be hidden.
  EXPECT_FALSE(s.getRows(0)[2]->isVisible());
  EXPECT_TRUE(s.getRows(0)[3]->isVisible());
  EXPECT_TRUE(s.getRows(0)[9]->isVisible());
  EXPECT_FALSE(s.getRows(0)[10]->isVisible());
  // Four drags of eight rows ask for far more than the list has. The scroll stops at 20 − 7 + 1 =
  // 14, which leaves rows 14 to 19 and one free place below them.
  for (int i = 0; i < 4; ++i) drag(from, engine::Vec2(from.x, from.y + 8 * 16), 8);
  EXPECT_EQ(s.getFirstVisibleRow(), 14);
  // The opposite pull of twenty rows is more than the 14 scrolled and must stop at the top.
  drag(engine::Vec2(from.x, area.getMaxY() - 2), engine::Vec2(from.x, area.getMaxY() - 2 - 20 * 16), 20);
  EXPECT_EQ(s.getFirstVisibleRow(), 0);
  // A drag no longer than a row does not scroll.
  drag(from, engine::Vec2(from.x, from.y + 15), 3);
  EXPECT_EQ(s.getFirstVisibleRow(), 0);
}

TEST_F(GuildScreenTest, ANonLeaderCannotSelectAndTheButtonAlwaysQuits) {
  joinAsMember(false, 3);
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getRows(0)[1]->getStrip());
  EXPECT_EQ(s.getSelectedMember(), -1);
  EXPECT_FALSE(s.getRows(0)[1]->isSelected());
  // Nothing is selected after the ignored tap, so the button sends a quit for the own clan, 5, and
  // no kick.
  tap(s.getQuitButton());
  EXPECT_EQ(packet.quits, std::vector<std::uint32_t>{5});
  EXPECT_TRUE(packet.kicks.empty());
}

TEST_F(GuildScreenTest, TheLeaderSelectsAMemberToKick) {
  joinAsMember(true, 3);
  UIGuildLayer& s = open();
  s.showGuild();
  EXPECT_TRUE(s.getSloganButton()->isVisible());
  tap(s.getRows(0)[2]->getStrip());
  // The selection is an index into the member rows, with -1 for none; it is not an account id.
  EXPECT_EQ(s.getSelectedMember(), 2);
  EXPECT_TRUE(s.getRows(0)[2]->isSelected());
  EXPECT_EQ(s.getQuitLabel()->getString(), "Kick");
  EXPECT_EQ(s.getRows(0)[2]->getStrip()->getColor(), (engine::Color3B{5, 122, 187}));
  tap(s.getRows(0)[0]->getStrip());  // the own row: the button quits
  EXPECT_EQ(s.getSelectedMember(), 0);
  EXPECT_FALSE(s.getRows(0)[2]->isSelected());
  EXPECT_EQ(s.getQuitLabel()->getString(), "Quit");
  tap(s.getRows(0)[0]->getStrip());  // tapped again: deselected
  EXPECT_EQ(s.getSelectedMember(), -1);
  tap(s.getRows(0)[1]->getStrip());
  tap(s.getQuitButton());
  // A kick names the clan first and then the account. Row 1 is account 2001, because row 0 is the
  // player.
  EXPECT_EQ(packet.kicks, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 2001}}));

  // Leaving the tab and coming back clears the selection.
  tap(s.getTabButton(1));
  tap(s.getTabButton(0));
  EXPECT_EQ(s.getSelectedMember(), -1);
  EXPECT_FALSE(s.getRows(0)[1]->isSelected());
  EXPECT_EQ(s.getQuitLabel()->getString(), "Quit");
}

TEST_F(GuildScreenTest, ChallengeTimersShowTheGoldButtonUntilNineHundredSecondsHavePassed) {
  joinAsMember(false, 1);
  fillLadders(*guild, packet.accountId);
  // setChallengeGuildTime stamps the current server time, so the clock is set back before each
  // call and restored before the screen opens. The ages become 600 seconds, still running, and
  // 901, just past the limit.
  clock.setServerTime(kNow - 600);
  guild->setChallengeGuildTime(31);
  clock.setServerTime(kNow - 901);
  guild->setChallengeGuildTime(32);
  clock.setServerTime(kNow);
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getTabButton(1));
  // These pointers are borrowed from rows the screen owns and are used below without fetching them
  // again, so the rows must outlive the taps.
  MemberRow* north = s.getRows(1)[0].get();
  MemberRow* third = s.getRows(1)[2].get();
  EXPECT_TRUE(third->getBattleButton()->isVisible());
  EXPECT_FALSE(north->getBattleButton()->isVisible());
  EXPECT_TRUE(north->getGoldButton()->isVisible());
  // 900 − 600 leaves 300 seconds, shown as five minutes.
  EXPECT_EQ(north->getTimeLabel()->getString(), "5m");

  // Without 3 gold the timer stays.
  effects.clear();
  tap(north->getGoldButton());
  EXPECT_EQ(effects, std::vector<int>{5});
  EXPECT_EQ(screenMain.alerts, std::vector<std::string>{"you need more [13]!"});
  // A refused payment must leave the stamp untouched.
  EXPECT_EQ(guild->getChallengeGuildTime(31), kNow - 600);
  setGold(4);
  tap(north->getGoldButton());
  // Paying resets the stamp to 0, meaning no timer, and takes 3 of the 4 gold. The buttons swap at
  // once, without waiting for the per-second check.
  EXPECT_EQ(guild->getChallengeGuildTime(31), 0u);
  EXPECT_DOUBLE_EQ(player->getResource(8), 1);
  EXPECT_TRUE(north->getBattleButton()->isVisible());
  EXPECT_FALSE(north->getGoldButton()->isVisible());

  // The per-second check catches a timer that runs out.
  clock.setServerTime(kNow + 1000);
  // Clan 32 is stamped again with the present time while its row shows the battle button; the row
  // has to change over with no tap and no change of tab.
  guild->setChallengeGuildTime(32);
  seconds(1.2f);
  EXPECT_FALSE(third->getBattleButton()->isVisible());
  EXPECT_TRUE(third->getGoldButton()->isVisible());
}

TEST_F(GuildScreenTest, ABattleNeedsSoldiersAndAsksForTheTargetByLadder) {
  joinAsMember(false, 1);
  fillLadders(*guild, packet.accountId);
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getTabButton(2));
  tap(s.getRows(2)[0]->getBattleButton());
  // The refused attempt sends no target, and the count of 1 further down shows that it did not
  // bring up the loading cover either.
  EXPECT_TRUE(warTargets.empty());
  EXPECT_EQ(screenMain.alerts, std::vector<std::string>{"you need more [15]"});
  setSoldiers(5);
  tap(s.getRows(2)[0]->getBattleButton());
  // The second number tells what the id stands for: 2 with a clan from the rob ladder, 1 with an
  // account from the slay ladder.
  EXPECT_EQ(warTargets, (std::vector<std::pair<std::uint32_t, int>>{{31, 2}}));
  EXPECT_EQ(screenMain.loadingShown, 1);
  tap(s.getTabButton(3));
  tap(s.getRows(3)[0]->getBattleButton());
  EXPECT_EQ(warTargets.back(), (std::pair<std::uint32_t, int>{4001, 1}));
  // An empty place has nobody to challenge.
  EXPECT_FALSE(s.getRows(3)[5]->getBattleButton()->isVisible());
}

TEST_F(GuildScreenTest, ThePinnedLadderRowIsFilledOnceTheOwnRankArrives) {
  joinAsMember(false, 1);
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getTabButton(3));
  MemberRow* own = s.getPinnedRow(3);
  // The row exists before the rank is known, and id 0 marks it as unfilled.
  EXPECT_EQ(own->getId(), 0u);
  // Only the own rank arrives; the slay ladder itself stays empty, so the pinned row cannot depend
  // on its entries.
  guild->setMySlayRank(42, 7, 0);
  seconds(1.2f);
  EXPECT_EQ(own->getId(), packet.accountId);
  EXPECT_EQ(own->getRankLabel()->getString(), "42");
  EXPECT_EQ(own->getValueLabel(2)->getString(), "7");
}

TEST_F(GuildScreenTest, TheLeaderEditsTheSloganOnce) {
  joinAsMember(true, 2);
  UIGuildLayer& s = open();
  s.showGuild();
  openField(s.getSloganButton());
  EXPECT_EQ(s.getInputMode(), 3);
  EXPECT_FLOAT_EQ(mainLayer->getPositionY(), 100);
  // The field opens with the present slogan, so the typed text is appended to it.
  EXPECT_EQ(s.getTextField()->getString(), "Rise early");
  type(" now");
  settle();
  EXPECT_EQ(s.getClanSloganLabel()->getString(), "Rise early now");
  // Four characters were typed but one packet went out: the slogan is sent when the field closes,
  // not with each key.
  EXPECT_EQ(packet.count("updateClanSlogan"), 1);
}

TEST_F(GuildScreenTest, OwnClanInformationArrivingOnAnotherTabLeavesTheBackgroundAlone) {
  joinAsMember(false, 2);
  UIGuildLayer& s = open();
  s.setVisible(false);  // the clan tab is not showing
  // Colours set while opening are dropped, so any colour recorded after this would come from the
  // arriving information.
  screenMain.colours.clear();
  guild->completeMyGuildInfo();
  EXPECT_EQ(s.getMode(), UIGuildLayer::kModeClan);  // built all the same
  EXPECT_EQ(s.getRows(0).size(), 2u);
  EXPECT_TRUE(screenMain.colours.empty());
  s.setVisible(true);
  s.showGuild();
  // The background colour is set only now, when the page is shown.
  EXPECT_EQ(screenMain.colours.back(), (std::array<int, 3>{31, 12, 35}));
}

TEST_F(GuildScreenTest, QuittingLeadsBackToTheClanList) {
  joinAsMember(false, 2);
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getQuitButton());
  // The tap only sends the request. Clan id 0 means no clan, and its arrival makes the client ask
  // for the clan list.
  guild->setGuildID(0, "00000000");  // the server's answer
  EXPECT_EQ(packet.count("getClanList"), 1);
  guild->clearGuildList();
  guild->setClanInfo(11, 1, 1, 1, 3, 0);
  // The reply is replayed in its order: clear, one entry per clan, save, then show.
  guild->saveGuildList();
  guild->showGuild();  // what the clan-list reply ends with
  EXPECT_EQ(s.getMode(), UIGuildLayer::kModeList);
  EXPECT_EQ(s.getCards().size(), 1u);
}

TEST_F(GuildScreenTest, AWideScreenShowsEightRowsOfTwentyOnePoints) {
  joinAsMember(false, 20);
  UIGuildLayer& s = open(true);
  s.showGuild();
  EXPECT_EQ(s.getVisibleRows(), 8);
  EXPECT_FLOAT_EQ(s.getRowHeight(), 21);
  const auto& rows = s.getRows(0);
  EXPECT_FLOAT_EQ(rows[0]->getPositionY() - rows[1]->getPositionY(), 21);
  // The strip is one point lower than the row, which leaves a gap between neighbours.
  EXPECT_FLOAT_EQ(rows[0]->getStrip()->getContentSize().height, 20);
  EXPECT_TRUE(rows[7]->isVisible());
  EXPECT_FALSE(rows[8]->isVisible());
  const engine::Rect area = s.getListArea();
  const engine::Vec2 from(area.getMidX(), area.getMinY() + 4);
  // Three drags of eight rows ask for 24, more than the limit, so the result shows the stop and
  // not the distance dragged.
  for (int i = 0; i < 3; ++i) drag(from, engine::Vec2(from.x, from.y + 8 * 21), 8);
  EXPECT_EQ(s.getFirstVisibleRow(), 13);  // 20 − 8 + 1
}
