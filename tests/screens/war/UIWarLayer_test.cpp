// The war screen headless over the real managers: the refresh countdown on a visit, the target
// cards and their names, attacks from the cards and their answers, the troop counts, the
// defence record rows, scrolling, striking back, and the touches it refuses.
#include "screens/war/support/WarScreenFixture.h"

#include "screens/war/WarScreenRules.h"
#include "engine/Director.h"
#include "zkextension/UtilMgr.h"

using namespace wartest;
using war::ui::UIWarLayer;

namespace {

// Drives the war screen through taps, drags and clock changes and checks what comes out: the
// requests sent, alerts, sound effects, gold and the text on cards and rows. A test first puts
// targets and records into the managers, then calls open(), because the screen builds its cards,
// countdown and rows from what they hold at that moment. Server answers are played by calling the
// managers directly, for example receiveTargets() or requestBattleSuccess(). The clock is set by
// hand, so ages and countdowns come out as exact numbers.
class WarScreen : public WarScreenTest {
protected:
  // Two targets received `age` seconds before now, with cached names.
  void targetsReceived(std::uint32_t age) {
    // The list is received at clock 0 and the clock moves on only at the end, so the difference is
    // exactly the list's age.
    setClock(0);
    war->getNewWarTarget();
    receiveTargets({{501, 1500}, {502, 42}});
    guild->setGuildMemberName(501, "Ashwood");
    guild->setGuildMemberName(502, "Brightwater");
    // Forgets anything sent while setting up, so that later checks on targetRequests see only what
    // the screen itself asked for.
    warPacket.targetRequests.clear();
    setClock(age);
  }
  // A touch point in the list, 40 left of its middle and 10 above its bottom edge. A larger `up`
  // lies higher, so a drag from listPoint() to listPoint(n) moves the finger up and scrolls
  // towards older records.
  engine::Vec2 listPoint(float up = 0) const {
    const engine::Rect& area = screen->getListArea();
    return engine::Vec2(area.getMidX() - 40, area.getMinY() + 10 + up);
  }
};

// The countdown starts from the list's age and not from the visit: of 300 seconds, 100 have
// passed, so 200 are left and nothing is requested.
TEST_F(WarScreen, AVisitCountsDownFromTheTargetListsAge) {
  targetsReceived(100);
  open();
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), 200);
  EXPECT_TRUE(warPacket.targetRequests.empty());
  EXPECT_EQ(main.loadingShown, 0);
}

// The countdown must be worked out again by showWarLayer(), not only when the screen is built:
// here the list arrives between the two, and 300 - 40 leaves 260.
TEST_F(WarScreen, AListThatCameAfterTheScreenWasMadeCountsDownOnTheVisit) {
  // Made with no list: the button is free.
  open(false, false);
  EXPECT_EQ(screen->getRefreshButton()->getImage(), "btn_enable.png");
  targetsReceived(40);
  screen->showWarLayer();
  EXPECT_TRUE(warPacket.targetRequests.empty());
  EXPECT_EQ(screen->getRefreshButton()->getImage(), "btn_gold.png");
  EXPECT_TRUE(screen->getRefreshButton()->getCountDownLabel()->isVisible());
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), 260);
  // While it counts a refresh costs the gold price, paid when the new targets come.
  setGold(3);
  tapAt(screen->getRefreshButton()->getPosition());
  EXPECT_EQ(warPacket.targetRequests.size(), 1u);
  // Asking takes no gold yet. The price is only noted as owed, and the next layer refresh takes
  // it: 3 - 1 = 2. A second refresh finds nothing owed and leaves 2.
  EXPECT_EQ(player->getResource(8), 3);
  EXPECT_EQ(screen->getRefreshButton()->getOwed(), 1);
  war->runLayerRefresh();  // the answer
  EXPECT_EQ(player->getResource(8), 2);
  war->runLayerRefresh();  // paid once
  EXPECT_EQ(player->getResource(8), 2);
}

// A paid refresh the server never answers (it is gone) costs nothing.
TEST_F(WarScreen, APaidRefreshThatIsNeverAnsweredCostsNothing) {
  targetsReceived(40);
  open();
  setGold(3);
  tapAt(screen->getRefreshButton()->getPosition());
  EXPECT_EQ(warPacket.targetRequests.size(), 1u);
  // Lets many frames pass without an answer. The price is still only owed, so the gold stays at 3.
  frames(600);
  EXPECT_EQ(player->getResource(8), 3);
}

// The boundary case: at exactly 300 seconds nothing is left to count, so the visit itself asks for
// targets, without a tap and without owing gold.
TEST_F(WarScreen, AVisitToAListFiveMinutesOldAsksForNewTargets) {
  targetsReceived(300);
  open();
  ASSERT_EQ(warPacket.targetRequests.size(), 1u);
  // Id 0 with flag 0 asks for fresh targets in general; striking back sends the attacker's id with
  // flag 1 instead.
  EXPECT_EQ(warPacket.targetRequests[0], std::make_pair(0u, 0));
  EXPECT_EQ(main.loadingShown, 1);
  // The countdown starts over at its full length as soon as the request is sent, before either
  // answer has come.
  EXPECT_FLOAT_EQ(screen->getRefreshButton()->getTimeLeft(), UIWarLayer::kRefreshPeriod);
  // Both answers rebuild the cards and hide the indicator; one alone does not.
  receiveTargets({{601, 10}});
  EXPECT_EQ(main.loadingHidden, 0);
  receiveTargets({{602, 20}});
  EXPECT_EQ(main.loadingHidden, 1);
  std::vector<std::uint32_t> ids = {screen->getCardId(0), screen->getCardId(1)};
  // Which target lands on which card is not fixed, so the ids are sorted before they are compared.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{601, 602}));
}

TEST_F(WarScreen, CardsShowTheTargetsAndTheirCachedNames) {
  targetsReceived(10);
  open();
  for (int k = 0; k < 2; ++k) {
    // Either target may be on either card, so the expected name and value are chosen by the id the
    // card reports.
    const std::uint32_t id = screen->getCardId(k);
    ASSERT_TRUE(id == 501 || id == 502);
    EXPECT_EQ(screen->getCard(k)->getNameLabel()->getString(), id == 501 ? "Ashwood" : "Brightwater");
    if (id == 502) {
      EXPECT_EQ(screen->getCard(k)->getValueLabel()->getString(), "42");
    }
    EXPECT_FALSE(screen->isCardNameMissing(k));
    EXPECT_EQ(screen->getCard(k)->getKind(), 5);
  }
}

TEST_F(WarScreen, WithOneTargetTheSecondCardIsLoading) {
  // A stored list of one target, received just now.
  zkextension::EncryptMgr& s = store.mgr();
  // These keys must be written before restartWar(), which makes the manager read its target list
  // from the store again.
  s.setIntegerForKey("wt_count", 1);
  s.setLongForKey("wt_0_id", 700);
  s.setIntegerForKey("wt_0_frag", 4);
  s.setStringForKey("wt_0_shorten", "OAK");
  s.setLongForKey("wt_0_soldier", 25);
  s.setIntegerForKey("wt_0_icount", 0);
  // Dated now, the list has an age of zero, so the visit does not replace it with a request of its
  // own.
  s.setLongForKey("wt_time", kNow);
  restartWar();
  open();
  EXPECT_TRUE(warPacket.targetRequests.empty());
  EXPECT_EQ(screen->getCardId(0), 700u);
  // Target 700 is known but its name is not cached, so the card shows its clan and flag while the
  // name is still loading.
  EXPECT_EQ(screen->getCard(0)->getNameLabel()->getString(), "Loading...");
  EXPECT_TRUE(screen->isCardNameMissing(0));
  ASSERT_NE(screen->getCard(0)->getFlagIcon(), nullptr);
  EXPECT_EQ(screen->getCard(0)->getClanLabel()->getString(), "OAK");
  // Id 0 marks a card without a target. It shows the loading text and a value of 0, and has no
  // flag icon at all.
  EXPECT_EQ(screen->getCardId(1), 0u);
  EXPECT_EQ(screen->getCard(1)->getNameLabel()->getString(), "Loading...");
  EXPECT_EQ(screen->getCard(1)->getValueLabel()->getString(), "0");
  EXPECT_EQ(screen->getCard(1)->getFlagIcon(), nullptr);

  // The name arrives: after the next full second the card shows it; the empty card stays.
  guild->setGuildMemberName(700, "Oakheart");
  seconds(0.5f);
  EXPECT_EQ(screen->getCard(0)->getNameLabel()->getString(), "Loading...");
  // Together with the half second before, 1.2 seconds have passed, which is enough for one pass of
  // the name refresh; 0.5 alone was not.
  seconds(0.7f);
  EXPECT_EQ(screen->getCard(0)->getNameLabel()->getString(), "Oakheart");
  EXPECT_FALSE(screen->isCardNameMissing(0));
  EXPECT_TRUE(screen->isCardNameMissing(1));
  EXPECT_EQ(screen->getCard(1)->getNameLabel()->getString(), "Loading...");
}

// The soldiers are checked before anything else happens: no request goes out, no effect plays and
// the loading indicator stays away, so there is nothing to undo.
TEST_F(WarScreen, ACardTapWithoutSoldiersOnlyAlerts) {
  targetsReceived(10);
  open();
  setSoldiers(0);
  tapCard(0);
  EXPECT_EQ(main.alerts, std::vector<std::string>{war::ui::kNeedSoldiers});
  EXPECT_TRUE(warPacket.battleRequests.empty());
  EXPECT_TRUE(effects.empty());
  EXPECT_EQ(main.loadingShown, 0);
}

TEST_F(WarScreen, ACardTapAsksForTheBattleAndTheAnswerStartsIt) {
  targetsReceived(10);
  open();
  setSoldiers(20);
  tapCard(1);
  ASSERT_EQ(warPacket.battleRequests.size(), 1u);
  // The request must carry the id of the card that was tapped, whichever target that card happens
  // to hold.
  EXPECT_EQ(warPacket.battleRequests[0], screen->getCardId(1));
  EXPECT_EQ(effects, std::vector<int>{8});
  EXPECT_EQ(main.loadingShown, 1);

  // Plays the server's yes. Only now does the battle start: the tap alone sent the request and
  // showed the loading indicator.
  war->requestBattleSuccess();
  EXPECT_EQ(battlesShown, 1);
  EXPECT_EQ(main.loadingHidden, 1);
  EXPECT_FALSE(battle->isIdle());
  // The battle remembers that it was started from the war screen, and against which target.
  EXPECT_TRUE(battle->isFromWarLayer());
  EXPECT_EQ(battle->getEnemyId(), screen->getCardId(1));
}

TEST_F(WarScreen, ARefusedBattleSaysTheArmyIsTired) {
  targetsReceived(10);
  open();
  setSoldiers(20);
  tapCard(0);
  war->requestBattleFail();
  EXPECT_EQ(main.alerts, std::vector<std::string>{"your army is tired\nplease take a break"});
  EXPECT_EQ(main.loadingHidden, 1);
  EXPECT_EQ(battlesShown, 0);
  // After a refusal the way is free for another attack; if it stayed closed, cards and war buttons
  // would ignore further taps.
  EXPECT_TRUE(war->canBattle());
}

TEST_F(WarScreen, WhileABattleIsPendingOnlyTheRefreshButtonAnswers) {
  targetsReceived(10);
  addRecord(900, 1000);
  open();
  // With enough soldiers and gold, the pending battle is the only reason left for the taps to be
  // ignored.
  setSoldiers(20);
  setGold(5);
  war->setCanBattle(false);
  tapCard(0);
  tapWarButton(0);
  EXPECT_TRUE(warPacket.battleRequests.empty());
  EXPECT_TRUE(warPacket.targetRequests.empty());
  // The countdown still runs: the refresh asks for targets and costs its gold once they come.
  tapAt(screen->getRefreshButton()->getPosition());
  EXPECT_EQ(warPacket.targetRequests.size(), 1u);
  war->runLayerRefresh();
  // The refresh is paid as usual, 5 - 1 = 4, although a battle is pending.
  EXPECT_EQ(player->getResource(8), 4);
}

// Four- to seven-digit troop counts in every notation: each count stands after its own icon, clear
// of the next column's icon, inside the screen, readable, and all at one size.
TEST_F(WarScreen, LargeTroopCountsStayInTheirColumnsInEveryNotation) {
  targetsReceived(10);
  open();
  for (const auto notation : {zkextension::NumberNotation::Short, zkextension::NumberNotation::Scientific,
                              zkextension::NumberNotation::Engineering}) {
    zkextension::UtilMgr::setNumberNotation(notation);
    for (const double count : {1200.0, 25000.0, 875140.0, 9876543.0}) {
      // Troop k is item kFirstTroopItem + k, so this gives every cell of the grid the same large
      // count.
      for (int k = 0; k < war::ui::kTroops; ++k) player->mutableState().items[war::ui::kFirstTroopItem + k] = count;
      screen->updateTroopDetail();
      for (int k = 0; k < war::ui::kTroops; ++k) {
        const engine::Rect icon = screen->getTroopIcon(k)->getBoundingBox();
        const engine::Rect number = screen->getTroopCount(k)->getBoundingBox();
        const std::string where = screen->getTroopCount(k)->getString() + ", troop " + std::to_string(k) +
                                  ", notation " + std::to_string(static_cast<int>(notation));
        EXPECT_GE(number.getMinX(), icon.getMaxX()) << where;
        EXPECT_LE(number.getMaxX(), engine::Director::getInstance()->getWinSize().width + 0.5f) << where;
        // Long counts are shrunk to fit, but to no less than half size, and all by the same factor
        // as the first, so the grid looks even.
        EXPECT_GE(screen->getTroopCount(k)->getScaleX(), 0.5f) << where;
        EXPECT_FLOAT_EQ(screen->getTroopCount(k)->getScaleX(), screen->getTroopCount(0)->getScaleX()) << where;
        // Troops are numbered from right to left, so the neighbour on the right is k - 1. A
        // multiple of kTroopColumns is the rightmost cell of its row and has no such neighbour;
        // the window's width limits it instead.
        if (k % war::ui::kTroopColumns != 0) {  // the column to its right
          EXPECT_LE(number.getMaxX(), screen->getTroopIcon(k - 1)->getBoundingBox().getMinX()) << where;
        }
      }
    }
  }
  // The notation is shared by the whole program, so it is put back; otherwise later tests that
  // expect texts such as 1.20 K would depend on the order they run in.
  zkextension::UtilMgr::setNumberNotation(zkextension::NumberNotation::Short);
}

TEST_F(WarScreen, DuringABattleNothingAnswers) {
  targetsReceived(10);
  open();
  setSoldiers(20);
  setGold(5);
  // A battle under way blocks more than a pending one does: here the refresh button is ignored
  // too, and no gold is taken.
  ASSERT_TRUE(battle->newBattle(501));
  tapCard(0);
  tapAt(screen->getRefreshButton()->getPosition());
  EXPECT_TRUE(warPacket.battleRequests.empty());
  EXPECT_TRUE(warPacket.targetRequests.empty());
  EXPECT_EQ(player->getResource(8), 5);
}

TEST_F(WarScreen, TroopCountsAreTheOwnedTroopItems) {
  targetsReceived(10);
  // Items 4 to 15 fill cells 0 to 11, so item 9 is shown in cell 5. Item 23 is no troop and must
  // not appear, and item 5, which is missing, reads 0.
  player->mutableState().items = {{4, 3}, {9, 1200}, {15, 7}, {23, 99}};
  open();
  EXPECT_EQ(screen->getTroopCount(0)->getString(), "3");
  EXPECT_EQ(screen->getTroopCount(5)->getString(), "1.20\tK");
  EXPECT_EQ(screen->getTroopCount(11)->getString(), "7");
  EXPECT_EQ(screen->getTroopCount(1)->getString(), "0");
  // Item k's icon is the k-th troop item's picture; the first is the rightmost of the top row.
  EXPECT_GT(screen->getTroopIcon(0)->getPositionX(), screen->getTroopIcon(5)->getPositionX());
  EXPECT_GT(screen->getTroopIcon(0)->getPositionY(), screen->getTroopIcon(6)->getPositionY());
  // Cell 6 stands straight below cell 0: a row holds six troops, and the second row starts at the
  // right again.
  EXPECT_FLOAT_EQ(screen->getTroopIcon(0)->getPositionX(), screen->getTroopIcon(6)->getPositionX());
  // The player's troop change reaches the screen.
  player->mutableState().items[4] = 40;
  // Writing to the state directly tells nobody, so the counts have to be refreshed by hand;
  // addItem() reaches the screen on its own.
  screen->updateTroopDetail();
  EXPECT_EQ(screen->getTroopCount(0)->getString(), "40");
}

// Each troop icon explains itself on a tap, on the icon or on its count: name, attack and hit points as the content
// gives them, and how many the village owns.
TEST_F(WarScreen, ATapOnATroopIconTellsWhatTheWeaponIs) {
  targetsReceived(10);
  player->mutableState().items = {{4, 3}, {15, 1200}};
  open();
  // Clears earlier alerts so that the counts below belong to the taps alone.
  main.alerts.clear();
  tapAt(screen->getTroopIcon(0)->getPosition());
  ASSERT_EQ(main.alerts.size(), 1u);
  EXPECT_EQ(main.alerts[0], "t_i4: attack 10, hit points 30.\nYou have 3.");
  // Aims at the middle of the count's own box, turned into world coordinates, so the tap hits the
  // text wherever the label is anchored.
  const engine::Label* count = screen->getTroopCount(11);
  tapAt(
      count->convertToWorldSpace(engine::Vec2(count->getContentSize().width / 2, count->getContentSize().height / 2)));
  ASSERT_EQ(main.alerts.size(), 2u);
  EXPECT_EQ(main.alerts[1],
            "t_i15: attack 10, hit points 30.\nYou have " + screen->getTroopCount(11)->getString() + ".");
  EXPECT_TRUE(warPacket.battleRequests.empty()) << "explaining starts nothing";
}

TEST_F(WarScreen, NewTroopsReachTheCountsWhileTheScreenIsInTheScene) {
  targetsReceived(10);
  player->mutableState().noAccount = false;
  open();
  // Item 7 is cell 3. No refresh is called here: the change has to reach the screen through the
  // player.
  player->addItem(7, 12, false);
  EXPECT_EQ(screen->getTroopCount(3)->getString(), "12");
  // Gone from the scene, the screen hears nothing more.
  screen->removeFromParent();
  // A screen that still listened would show the larger sum; the label keeps its old 12.
  player->addItem(7, 5, false);
  EXPECT_EQ(screen->getTroopCount(3)->getString(), "12");
}

TEST_F(WarScreen, TheRefreshCountdownRunsWhileTheScreenShows) {
  targetsReceived(100);
  open();
  seconds(3);
  // 200 - 3 = 197, with some room because time advances in whole frames.
  EXPECT_NEAR(screen->getRefreshButton()->getTimeLeft(), 197, 0.6);
  screen->setVisible(false);
  seconds(3);
  // A hidden screen does not count down, so three more seconds leave the same 197.
  EXPECT_NEAR(screen->getRefreshButton()->getTimeLeft(), 197, 0.6);
}

TEST_F(WarScreen, NoFinishedRecordShowsTheEmptyLabelAndNoArrows) {
  targetsReceived(10);
  // The last argument makes the record unfinished. It is stored but gets no row, so the list
  // counts as empty.
  addRecord(900, 100, 1, 10, false);
  open();
  EXPECT_TRUE(screen->getRows().empty());
  EXPECT_TRUE(screen->getEmptyLabel()->isVisible());
  EXPECT_EQ(screen->getEmptyLabel()->getString(), "No defense records");
  EXPECT_FALSE(screen->getUpArrow()->isVisible());
  EXPECT_FALSE(screen->getDownArrow()->isVisible());
}

TEST_F(WarScreen, OfThirtyFiveRecordsTheFinishedAmongTheNewestThirtyGetRows) {
  targetsReceived(10);
  for (std::uint32_t i = 0; i < 35; ++i) {
    // A higher i is a more recent attack. The newest thirty are i = 5 to 34, and three of those
    // are unfinished, which leaves 27 rows, from 834 down to 805. The limit applies before the
    // filter: filtering first would fill the gaps with older records and give thirty rows.
    const bool finished = !(i == 12 || i == 22 || i == 33);
    addRecord(800 + i, 5000 - i * 10, 1, 10, finished);
  }
  open();
  const auto& rows = screen->getRows();
  ASSERT_EQ(rows.size(), 27u);
  EXPECT_EQ(rows.front()->getAttackerId(), 834u);
  EXPECT_EQ(rows.back()->getAttackerId(), 805u);
  // All rows exist from the start, but only the five inside the list's window are visible.
  for (std::size_t j = 0; j < rows.size(); ++j) EXPECT_EQ(rows[j]->isVisible(), j < 5) << j;
  EXPECT_FALSE(screen->getUpArrow()->isVisible());
  EXPECT_TRUE(screen->getDownArrow()->isVisible());
  EXPECT_FALSE(screen->getEmptyLabel()->isVisible());
  // Rows stand one row height apart, the first just under the list's top.
  const float top = screen->getListArea().getMaxY();
  EXPECT_FLOAT_EQ(rows[0]->getPositionY(), top - screen->getRowHeight() / 2 - 1);
  EXPECT_FLOAT_EQ(rows[0]->getPositionY() - rows[3]->getPositionY(), 3 * screen->getRowHeight());
}

TEST_F(WarScreen, ARecordRowShowsAgeAttackerArmyAndLoss) {
  targetsReceived(10);
  guild->setGuildMemberName(901, "Stonefist");
  addRecord(901, 700, 2, 1500, true, 5);
  addRecord(902, 450, 3, 0, true, 0);
  addRecord(903, 200, 1, 9);
  open();
  const auto& rows = screen->getRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->getTimeLabel()->getString(), "5m");   // 200 s shows as 300 s
  EXPECT_EQ(rows[1]->getTimeLabel()->getString(), "10m");  // 450 s shows as 600 s
  // 700 seconds are 11 minutes and 40 seconds; the rest is cut off, not rounded up.
  EXPECT_EQ(rows[2]->getTimeLabel()->getString(), "11m");  // 700 s

  // Rows run from newest to oldest, so the first record added here, 901, is the last row.
  const war::ui::RecordNode& known = *rows[2];
  EXPECT_EQ(known.getNameLabel()->getString(), "Stonefist");
  EXPECT_TRUE(known.isNameKnown());
  EXPECT_TRUE(known.getFlagIcon()->isVisible());
  EXPECT_EQ(known.getShortFormLabel()->getString(), "RAD");
  EXPECT_EQ(known.getArmyLabel()->getString(), "120");
  EXPECT_TRUE(known.getAmountLabel()->isVisible());
  EXPECT_EQ(known.getAmountLabel()->getString(), "-\t1.50\tK");
  EXPECT_EQ(known.getAmountLabel()->getColor(), war::ui::RecordNode::kLossColour);

  // This attack took nothing and its attacker has no flag, so the row hides both pairs rather than
  // showing a zero or an empty flag.
  const war::ui::RecordNode& held = *rows[1];
  EXPECT_FALSE(held.getFlagIcon()->isVisible());
  EXPECT_FALSE(held.getShortFormLabel()->isVisible());
  EXPECT_FALSE(held.getResourceIcon()->isVisible());
  EXPECT_FALSE(held.getAmountLabel()->isVisible());

  // Unknown names are asked for and filled in by the next name refresh.
  EXPECT_EQ(rows[0]->getNameLabel()->getString(), "Loading...");
  // 0 means that the name has been asked for and is still awaited, and -1 that nothing is pending,
  // as for 901, whose name was cached.
  EXPECT_EQ(guild->pendingName(903), 0);
  EXPECT_EQ(guild->pendingName(901), -1);
  guild->setGuildMemberName(903, "Quickstep");
  seconds(1.2f);
  EXPECT_EQ(rows[0]->getNameLabel()->getString(), "Quickstep");
  EXPECT_TRUE(rows[0]->isNameKnown());
}

TEST_F(WarScreen, DraggingScrollsByWholeRowsAndStopsOnePastTheLastPage) {
  targetsReceived(10);
  for (std::uint32_t i = 0; i < 12; ++i) addRecord(800 + i, 5000 - i * 10);
  open();
  const float h = screen->getRowHeight();
  // Up by three rows (a little more, so the first move counts as moving).
  drag(listPoint(), listPoint(3 * h + 2), 1);
  EXPECT_EQ(screen->getFirstVisibleRow(), 3);
  EXPECT_TRUE(screen->getUpArrow()->isVisible());
  EXPECT_TRUE(screen->getDownArrow()->isVisible());
  // The container moves up by whole rows; the 2 extra points of the drag are dropped.
  EXPECT_FLOAT_EQ(screen->getListContainer()->getPositionY(), 3 * h);
  EXPECT_EQ(effects, std::vector<int>{7});
  for (std::size_t j = 0; j < 12; ++j) EXPECT_EQ(screen->getRows()[j]->isVisible(), j >= 3 && j < 8) << j;

  drag(listPoint(), listPoint(4 * h + 2), 1);
  EXPECT_EQ(screen->getFirstVisibleRow(), 7);
  // From row 7 the five visible rows are 7 to 11, the last of the twelve, so nothing is left
  // below.
  EXPECT_FALSE(screen->getDownArrow()->isVisible());
  drag(listPoint(), listPoint(3 * h + 2), 1);
  // Three more rows would lead to 10, but the scroll stops at 8, one past the last full page.
  EXPECT_EQ(screen->getFirstVisibleRow(), 8);
  EXPECT_FALSE(screen->getDownArrow()->isVisible());
  // Back down past the top.
  drag(listPoint(4 * h + 2), listPoint(), 1);
  // The drag of four rows and 2 points counts as four in this direction too: 8 - 4 = 4. Rounding
  // down instead of towards zero would make it five.
  EXPECT_EQ(screen->getFirstVisibleRow(), 4);
  drag(listPoint(4 * h + 2), listPoint(), 1);
  EXPECT_EQ(screen->getFirstVisibleRow(), 0);
  EXPECT_FALSE(screen->getUpArrow()->isVisible());
  EXPECT_TRUE(screen->getDownArrow()->isVisible());
}

TEST_F(WarScreen, AShortDragIsATapNotAScroll) {
  targetsReceived(10);
  for (std::uint32_t i = 0; i < 8; ++i) addRecord(800 + i, 5000 - i * 10);
  open();
  // Two points less than a row is not enough to scroll, so the first row stays and no scroll
  // effect plays.
  drag(listPoint(), listPoint(screen->getRowHeight() - 2), 1);
  EXPECT_EQ(screen->getFirstVisibleRow(), 0);
  EXPECT_TRUE(effects.empty());
}

TEST_F(WarScreen, StrikingBackFromARecordAsksForTheAttackerAndKeepsTheMark) {
  targetsReceived(10);
  addRecord(901, 700);
  addRecord(902, 600);
  open();
  setSoldiers(5);
  tapWarButton(1);  // the older record, 901
  ASSERT_EQ(warPacket.targetRequests.size(), 1u);
  // Flag 1 with the attacker's id asks for that one player as the target, unlike the 0 and 0 of a
  // refresh.
  EXPECT_EQ(warPacket.targetRequests[0], std::make_pair(901u, 1));
  EXPECT_EQ(effects, std::vector<int>{8});
  EXPECT_EQ(main.loadingShown, 1);
  // Further attacks are held back until this request is answered.
  EXPECT_FALSE(war->canBattle());
  const war::ui::RecordNode& row = *screen->getRows()[1];
  EXPECT_TRUE(row.isRevenged());
  EXPECT_EQ(row.getWarButton()->getColor(), war::ui::RecordNode::kRevengedTint);
  // Only the row that was tapped is tinted; its neighbour keeps the plain white.
  EXPECT_EQ(screen->getRows()[0]->getWarButton()->getColor(), (engine::Color3B{255, 255, 255}));

  // The mark is stored at once: a new manager over the same store reads it back.
  war::WarMgr::Services ws;
  ws.store = &store.mgr();
  ws.clock = &clock;
  ws.deviceClock = [] { return kNow; };
  // Built over the same store but sharing no memory with the first manager, so the mark can only
  // come from what was saved.
  war::WarMgr reloaded(std::move(ws));
  ASSERT_EQ(reloaded.getWarRecords().size(), 2u);
  // The manager keeps records from oldest to newest, the reverse of the rows, so 901 is index 0
  // here and row 1 on the screen.
  EXPECT_TRUE(reloaded.getWarRecords()[0]->revenge);
  EXPECT_FALSE(reloaded.getWarRecords()[1]->revenge);
}

TEST_F(WarScreen, ARevengedRecordIgnoresTapsAlsoAfterARebuild) {
  targetsReceived(10);
  addRecord(901, 700);
  war->getWarRecords()[0]->revenge = true;
  open();
  setSoldiers(5);
  const war::ui::RecordNode& row = *screen->getRows()[0];
  EXPECT_EQ(row.getWarButton()->getColor(), war::ui::RecordNode::kRevengedTint);
  tapWarButton(0);
  EXPECT_TRUE(warPacket.targetRequests.empty());
  screen->showWarLayer();
  // The row is fetched again because the visit rebuilds the list, and the reference taken earlier
  // may belong to a row that is gone.
  EXPECT_EQ(screen->getRows()[0]->getWarButton()->getColor(), war::ui::RecordNode::kRevengedTint);
  tapWarButton(0);
  EXPECT_TRUE(warPacket.targetRequests.empty());
  EXPECT_TRUE(effects.empty());
}

TEST_F(WarScreen, StrikingBackWithoutSoldiersIsRefused) {
  targetsReceived(10);
  addRecord(901, 700);
  open();
  setSoldiers(0);
  tapWarButton(0);
  EXPECT_TRUE(warPacket.targetRequests.empty());
  // A refusal has its own effect, 5, where an accepted attack plays 8.
  EXPECT_EQ(effects, std::vector<int>{5});
  EXPECT_EQ(main.alerts, std::vector<std::string>{"you need more [15]"});
  // The mark is set only when the request really goes out, so the player can still strike back
  // once there are soldiers.
  EXPECT_FALSE(screen->getRows()[0]->isRevenged());
}

TEST_F(WarScreen, ASettledDefenceRebuildsTheRecordList) {
  targetsReceived(10);
  open();
  EXPECT_TRUE(screen->getRows().empty());
  // An attack arrives while the game runs and its replay is settled.
  war->createResultWarTarget(950, 30, static_cast<std::int32_t>(kNow - 10), 0, "");
  war->removeOneResultWarTarget();
  // The record must be finished before the screen is told, since an unfinished one gets no row.
  // The loss of 77 then appears in the amount label.
  war->updateRecordToFinish(950, 3, 77);
  player->warScreen().updateRecord();
  ASSERT_EQ(screen->getRows().size(), 1u);
  EXPECT_EQ(screen->getRows()[0]->getAttackerId(), 950u);
  EXPECT_EQ(screen->getRows()[0]->getAmountLabel()->getString(), "-\t77");
  EXPECT_FALSE(screen->getEmptyLabel()->isVisible());
}

TEST_F(WarScreen, LeavingTheSceneDropsTheManagersLinks) {
  targetsReceived(10);
  open();
  screen->removeFromParent();
  // With the links gone the managers' calls reach no screen.
  war->requestBattleFail();
  // While linked, the same call raises the tired army alert, so an empty list shows that the link
  // is gone.
  EXPECT_TRUE(main.alerts.empty());
  player->warScreen().updateRecord();
  screen = nullptr;
}

}  // namespace
