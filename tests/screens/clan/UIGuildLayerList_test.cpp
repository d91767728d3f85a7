// The clan list page and the create page of the clan screen: cards, refresh countdown, joining
// by card or by code, the gift code, founding a clan and the text fields.
#include "screens/clan/support/GuildScreenFixture.h"

#include "screens/clan/GuildScreenRules.h"

#include <gtest/gtest.h>

using namespace clantest;
using clan::ui::UIGuildLayer;

namespace {

// A clan list of three clans received `age` seconds before now, the second one's name cached.
void receiveList(clan::GuildMgr& guild, zkextension::UtilMgr& clock, std::uint32_t now, std::uint32_t age) {
  clock.setServerTime(now - age);
  guild.setGuildName(12, "Second", "SEC", 4);
  guild.clearGuildList();
  guild.setClanInfo(11, 3, 4, 5, 9, 0);
  guild.setClanInfo(12, 30000, 4, 5, 20, 0);
  guild.setClanInfo(13, 3, 4, 5, 1, 0);
  guild.saveGuildList();
  clock.setServerTime(now);
}

}  // namespace

TEST_F(GuildScreenTest, AListReceivedAHundredSecondsAgoCountsDownFromFiveHundred) {
  receiveList(*guild, clock, kNow, 100);
  packet.sent.clear();
  UIGuildLayer& s = open();
  s.showGuild();
  EXPECT_EQ(s.getMode(), UIGuildLayer::kModeList);
  EXPECT_FLOAT_EQ(s.getRefreshButton()->getTimeLeft(), 500);
  EXPECT_EQ(packet.count("getClanList"), 0);
}

TEST_F(GuildScreenTest, AListTenMinutesOldIsAskedForAtOnce) {
  receiveList(*guild, clock, kNow, 600);
  packet.sent.clear();
  UIGuildLayer& s = open();
  s.showGuild();
  EXPECT_EQ(packet.count("getClanList"), 1);
  EXPECT_FLOAT_EQ(s.getRefreshButton()->getTimeLeft(), 600);
  EXPECT_EQ(s.getRefreshButton()->getImage(), "btn_gold.png");
}

TEST_F(GuildScreenTest, OneCardPerSuggestedClanWithLateNamesFilledIn) {
  receiveList(*guild, clock, kNow, 10);
  UIGuildLayer& s = open();
  s.showGuild();
  ASSERT_EQ(s.getCards().size(), 3u);
  const auto& cards = s.getCards();
  EXPECT_EQ(cards[0]->getClanId(), 11u);
  EXPECT_EQ(cards[1]->getNameLabel()->getString(), "Second");
  EXPECT_EQ(cards[1]->getMemberLabel()->getString(), "20/20");
  EXPECT_EQ(cards[1]->getValueLabel(1)->getString(),
            zkextension::UtilMgr::convertDoubleToShortForm(30000, 4, false, 2, "\t", true));
  EXPECT_EQ(cards[1]->getValueLabel(1)->getString().back(), 'K');
  EXPECT_EQ(cards[0]->getMemberLabel()->getString(), "09/20");
  EXPECT_EQ(cards[0]->getNameLabel()->getString(), "Loading...");
  EXPECT_TRUE(cards[0]->isNameMissing());
  // Cards stack downwards from 0.7 of the page, 36 points apart on a 3:2 screen.
  EXPECT_FLOAT_EQ(cards[0]->getPositionY() - cards[1]->getPositionY(), 36);
  EXPECT_FLOAT_EQ(cards[0]->getPositionY(), 40 + 0.7f * 245);

  guild->setGuildName(11, "First", "FIR", 9);
  seconds(1.2f);
  EXPECT_EQ(cards[0]->getNameLabel()->getString(), "First");
  EXPECT_EQ(cards[0]->getFlagIcon(), "ico/clanflag/clanflag09.png");
  EXPECT_FALSE(cards[0]->isNameMissing());

  // A new list replaces the cards.
  guild->clearGuildList();
  guild->setClanInfo(14, 1, 1, 1, 2, 0);
  s.showGuild();
  ASSERT_EQ(s.getCards().size(), 1u);
  EXPECT_EQ(s.getCards()[0]->getClanId(), 14u);
}

TEST_F(GuildScreenTest, TappingACardAsksToJoinThatClan) {
  receiveList(*guild, clock, kNow, 10);
  UIGuildLayer& s = open();
  s.showGuild();
  packet.sent.clear();
  tap(s.getCards()[2].get());
  EXPECT_EQ(packet.sent, std::vector<std::string>{"joinClanByID"});
  EXPECT_EQ(effects, std::vector<int>{8});
  EXPECT_EQ(screenMain.loadingShown, 1);
}

TEST_F(GuildScreenTest, RefreshForGoldWhileCountingAndRefusedWithoutIt) {
  receiveList(*guild, clock, kNow, 10);
  UIGuildLayer& s = open();
  s.showGuild();
  packet.sent.clear();
  tap(s.getRefreshButton()->getButton());
  EXPECT_EQ(packet.count("getClanList"), 0);
  EXPECT_EQ(screenMain.alerts, std::vector<std::string>{"you need more [13]!"});
  EXPECT_EQ(effects, std::vector<int>{5});
  setGold(5);
  tap(s.getRefreshButton()->getButton());
  EXPECT_EQ(packet.count("getClanList"), 1);
  EXPECT_FLOAT_EQ(s.getRefreshButton()->getTimeLeft(), 600);
  // Paid when the server's list comes, once; showing the list again costs nothing more.
  EXPECT_DOUBLE_EQ(player->getResource(8), 5);
  s.showGuild();
  EXPECT_DOUBLE_EQ(player->getResource(8), 5);
  receiveList(*guild, clock, kNow, 10);
  EXPECT_DOUBLE_EQ(player->getResource(8), 3);
  receiveList(*guild, clock, kNow, 10);
  EXPECT_DOUBLE_EQ(player->getResource(8), 3);
}

TEST_F(GuildScreenTest, ACodeOfSevenCharactersIsNotSent) {
  UIGuildLayer& s = open();
  s.showGuild();
  packet.sent.clear();
  openField(s.getCodeBox());
  EXPECT_TRUE(s.isInputActive());
  EXPECT_EQ(s.getInputMode(), 6);
  EXPECT_FLOAT_EQ(mainLayer->getPositionY(), 100);  // slid up for the code box
  EXPECT_EQ(s.getTextField()->getPlaceHolder(), "enter clan code");
  type("ABC1234");
  settle();
  EXPECT_FALSE(s.isInputActive());
  EXPECT_FLOAT_EQ(mainLayer->getPositionY(), 0);
  EXPECT_EQ(s.getCodeLabel()->getString(), "ABC1234");
  EXPECT_EQ(screenMain.alerts, std::vector<std::string>{"Invite code is not vaild"});
  EXPECT_EQ(packet.count("joinClanByInviteCode"), 0);
}

TEST_F(GuildScreenTest, ACodeOfEightCharactersJoinsAndFilteredTypingIsRefusedWhole) {
  UIGuildLayer& s = open();
  s.showGuild();
  packet.sent.clear();
  openField(s.getCodeBox());
  auto& ime = engine::IMEDispatcher::getInstance();
  ime.dispatchInsertText("AB-C");  // a hyphen: the whole insertion is refused
  EXPECT_EQ(s.getTextField()->getString(), "");
  type("ABCD1234X");  // the ninth letter is refused
  settle();
  EXPECT_EQ(s.getCodeLabel()->getString(), "ABCD1234");
  EXPECT_EQ(packet.count("joinClanByInviteCode"), 1);
  EXPECT_TRUE(screenMain.alerts.empty());
}

TEST_F(GuildScreenTest, TheGiftCodeGivesAHundredGoldEachTime) {
  UIGuildLayer& s = open();
  s.showGuild();
  for (int i = 0; i < 2; ++i) {
    openField(s.getCodeBox());
    // The field starts with the code label's text: clear it.
    auto& ime = engine::IMEDispatcher::getInstance();
    for (int k = 0; k < 8; ++k) ime.dispatchDeleteBackward();
    type(kGiftCode);
    settle();
  }
  EXPECT_DOUBLE_EQ(player->getResource(8), 200);
  // An eight-letter gift code is also sent as a join (the server refuses it).
  EXPECT_EQ(packet.count("joinClanByInviteCode"), 2);
}

TEST_F(GuildScreenTest, AnUntouchedFormFoundsTheDefaultClanForTenGold) {
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getNewClanButton());
  EXPECT_EQ(s.getMode(), UIGuildLayer::kModeCreate);
  EXPECT_FALSE(s.getListPage()->isVisible());
  EXPECT_TRUE(s.getCreatePage()->isVisible());
  EXPECT_GE(s.getSelectedFlag(), 1);
  EXPECT_LE(s.getSelectedFlag(), 18);

  tap(s.getFlagTile(7));
  EXPECT_EQ(s.getSelectedFlag(), 7);

  setGold(9);
  effects.clear();
  tap(s.getCreateButton());
  EXPECT_EQ(effects, std::vector<int>{5});
  EXPECT_EQ(screenMain.alerts, std::vector<std::string>{"you need more [13]!"});
  EXPECT_TRUE(packet.created.empty());

  setGold(12);
  effects.clear();
  tap(s.getCreateButton());
  EXPECT_EQ(effects, std::vector<int>{8});
  ASSERT_EQ(packet.created.size(), 1u);
  // The packet side takes name, short form, flag, slogan.
  EXPECT_EQ(packet.created[0],
            std::make_tuple(std::string("New clan"), std::string("New"), 7, std::string("Welcome to our clan")));
  // The ten gold go when the server accepts the clan, not before.
  EXPECT_DOUBLE_EQ(player->getResource(8), 12);
  guild->setGuildID(77, "CODE7777");
  EXPECT_DOUBLE_EQ(player->getResource(8), 2);
  EXPECT_EQ(guild->getGuildID(), 77u);
}

// What founding a clan costs by how it ends: only a clan the server accepts is paid for; a name
// it refuses, a request it never answers (the server is gone) and a founding asked for offline
// take nothing, and none of them leaves the loading cover up.
TEST_F(GuildScreenTest, FoundingIsPaidOnlyForAClanTheServerAccepts) {
  enum class End { kAccepted, kNameTaken, kNoAnswer, kOffline };
  struct Case {
    End end;
    double goldAfter;
    bool sent;
    std::vector<std::string> alerts;
  };
  // In this order on one clan manager: the accepted founding comes last, as the player is in a
  // clan after it.
  const Case cases[] = {
      {End::kOffline, 12, false, {clan::GuildMgr::kOffline}},
      {End::kNameTaken, 12, true, {"Clan name exist"}},
      {End::kNoAnswer, 12, true, {}},
      {End::kAccepted, 2, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    setOnline(c.end != End::kOffline);
    UIGuildLayer& s = open();
    s.showGuild();
    tap(s.getNewClanButton());
    setGold(12);
    packet.created.clear();
    screenMain.alerts.clear();
    const int shownBefore = screenMain.loadingShown, hiddenBefore = screenMain.loadingHidden;
    tap(s.getCreateButton());
    EXPECT_EQ(packet.created.size(), c.sent ? 1u : 0u);
    EXPECT_EQ(screenMain.loadingShown - shownBefore, c.sent ? 1 : 0);
    if (c.sent) {
      EXPECT_DOUBLE_EQ(guild->getPendingCreatePrice(), 10);
    }
    if (c.end == End::kAccepted) guild->setGuildID(78, "CODE7878");
    if (c.end == End::kNameTaken) guild->createGuildError(1);
    EXPECT_DOUBLE_EQ(player->getResource(8), c.goldAfter);
    EXPECT_EQ(screenMain.alerts, c.alerts);
    if (c.end == End::kNameTaken) {
      EXPECT_EQ(screenMain.loadingHidden - hiddenBefore, 1);
    }
    screen->removeFromParent();
  }
}

TEST_F(GuildScreenTest, TheNameGivesTheShortFormUntilTheShortFormFieldIsOpened) {
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getNewClanButton());
  openField(s.getNameBox());
  EXPECT_FALSE(s.getCreateButton()->isVisible());
  EXPECT_EQ(s.getTextField()->getString(), "");  // the name field starts empty the first time
  type("C-l a!ns");
  settle();
  EXPECT_TRUE(s.getCreateButton()->isVisible());
  EXPECT_EQ(s.getNameLabel()->getString(), "C-l a!ns");
  EXPECT_EQ(s.getShortFormLabel()->getString(), "Cla");

  // A name without letters or digits keeps the short form.
  openField(s.getNameBox());
  EXPECT_EQ(s.getTextField()->getString(), "C-l a!ns");  // opened before: starts with the name
  auto& ime = engine::IMEDispatcher::getInstance();
  for (int k = 0; k < 8; ++k) ime.dispatchDeleteBackward();
  type("-- !");
  settle();
  EXPECT_EQ(s.getShortFormLabel()->getString(), "Cla");

  openField(s.getShortFormBox());
  EXPECT_EQ(s.getInputMode(), 5);
  for (int k = 0; k < 3; ++k) ime.dispatchDeleteBackward();
  type("XY");
  settle();
  EXPECT_EQ(s.getShortFormLabel()->getString(), "XY");
  openField(s.getNameBox());
  for (int k = 0; k < 4; ++k) ime.dispatchDeleteBackward();
  type("Other");
  settle();
  EXPECT_EQ(s.getShortFormLabel()->getString(), "XY");  // no longer derived from the name
}

TEST_F(GuildScreenTest, AnEmptySloganGetsTheDefaultBackAndCancelReturnsToTheList) {
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getNewClanButton());
  openField(s.getSloganBox());
  EXPECT_FLOAT_EQ(mainLayer->getPositionY(), 290);
  type("");
  settle();
  EXPECT_EQ(s.getSloganLabel()->getString(), "Welcome to our clan");
  tap(s.getCancelButton());
  EXPECT_EQ(s.getMode(), UIGuildLayer::kModeList);
  EXPECT_TRUE(s.getListPage()->isVisible());
  EXPECT_FALSE(s.getCreatePage()->isVisible());
}

TEST_F(GuildScreenTest, ATouchWhileTypingOnlyClosesTheField) {
  UIGuildLayer& s = open();
  s.showGuild();
  tap(s.getNewClanButton());
  openField(s.getNameBox());
  tap(s.getCancelButton());  // hidden while typing anyway; the touch closes the field
  EXPECT_FALSE(s.isInputActive());
  EXPECT_EQ(s.getMode(), UIGuildLayer::kModeCreate);
  settle();
  EXPECT_EQ(s.getNameLabel()->getString(), "New clan");
}

TEST_F(GuildScreenTest, TheKeyboardClosedByThePlayerClosesTheFieldWithoutTheGift) {
  UIGuildLayer& s = open();
  s.showGuild();
  openField(s.getCodeBox());
  auto& ime = engine::IMEDispatcher::getInstance();
  for (char c : std::string(kGiftCode)) ime.dispatchInsertText(std::string(1, c));
  ime.dispatchKeyboardHidden();
  EXPECT_FALSE(s.isInputActive());
  settle();
  EXPECT_EQ(s.getCodeLabel()->getString(), kGiftCode);
  EXPECT_DOUBLE_EQ(player->getResource(8), 0);
  EXPECT_EQ(ime.getAttachedField(), nullptr);
}

TEST_F(GuildScreenTest, JoinFailuresHideTheIndicatorAndSayWhy) {
  UIGuildLayer& s = open();
  guild->joinGuildFail(11, 1);
  guild->joinGuildFail(11, 7);
  EXPECT_EQ(screenMain.loadingHidden, 2);
  EXPECT_EQ(screenMain.alerts, std::vector<std::string>{"the clan is full"});
  (void)s;
}

TEST_F(GuildScreenTest, TheCountdownRunsOutAndTheNextRefreshIsFree) {
  receiveList(*guild, clock, kNow, 599);
  packet.sent.clear();
  UIGuildLayer& s = open();
  s.showGuild();
  EXPECT_FLOAT_EQ(s.getRefreshButton()->getTimeLeft(), 1);
  seconds(1.2f);
  EXPECT_EQ(s.getRefreshButton()->getState(), services::RefreshButton::kFree);
  EXPECT_EQ(s.getRefreshButton()->getImage(), "btn_enable.png");
  tap(s.getRefreshButton()->getButton());
  EXPECT_EQ(packet.count("getClanList"), 1);
  EXPECT_TRUE(screenMain.alerts.empty());  // no gold asked
  EXPECT_FLOAT_EQ(s.getRefreshButton()->getTimeLeft(), 600);
}

TEST_F(GuildScreenTest, AWideScreenSpacesCardsFortyApart) {
  receiveList(*guild, clock, kNow, 10);
  UIGuildLayer& s = open(true);
  s.showGuild();
  ASSERT_EQ(s.getCards().size(), 3u);
  EXPECT_FLOAT_EQ(s.getCards()[1]->getPositionY() - s.getCards()[2]->getPositionY(), 40);
}

// The list page never stands empty: it says the list is coming, then shows it (or says no clan is
// open), and offline says that clans need the server.
TEST_F(GuildScreenTest, AnEmptyListSaysWhereItStands) {
  clock.setServerTime(kNow);
  UIGuildLayer& s = open();
  s.showGuild();  // no list yet: asked for at once
  ASSERT_EQ(packet.count("getClanList"), 1);
  EXPECT_TRUE(s.getListStatusLabel()->isVisible());
  EXPECT_EQ(s.getListStatusLabel()->getString(), clan::ui::kListWaiting);

  // The answer comes: the cards replace the words.
  guild->clearGuildList();
  guild->setClanInfo(14, 1, 1, 1, 2, 0);
  guild->saveGuildList();
  s.showGuild();
  ASSERT_EQ(s.getCards().size(), 1u);
  EXPECT_FALSE(s.getListStatusLabel()->isVisible());

  // An answer without clans says so once it has come.
  guild->clearGuildList();
  s.showGuild();
  EXPECT_TRUE(s.getCards().empty());
  EXPECT_EQ(s.getListStatusLabel()->getString(), clan::ui::kListEmpty);

  setOnline(false);
  s.showGuild();
  EXPECT_EQ(s.getListStatusLabel()->getString(), simulation::PlayerMgr::kOffline);
}
