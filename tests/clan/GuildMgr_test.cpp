/*
 * Drives the clan manager through the ClanTest fixture: a test calls the manager as the screens or
 * the server's replies would, then looks at what it answers and at what the packet, main screen,
 * layer, player and store doubles recorded. Lookups for missing names and slogans share one
 * scheme, in which the pending getters give 0 for queued, 1 for asked and -1 for no entry. Time
 * comes from a clock set by hand, so limits and expiry are checked to the second. joinClan()
 * empties the list of sent packets, so counts after it leave out the join itself.
 */
#include "clan/support/ClanFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace clan;
using namespace clantest;

// The return value tells whether the player is in a clan, not whether a packet went out: the
// unforced calls at kNow and kNow + 300 both give true but send one request between them.
TEST_F(ClanTest, RankingIsAskedForAtMostEveryFiveMinutesUnlessForced) {
  EXPECT_FALSE(guild->requestRanking(true));  // in no clan: nothing
  EXPECT_EQ(packet.count("getRankVictory"), 0);
  joinClan(5);
  EXPECT_TRUE(guild->requestRanking(false));
  clock.setServerTime(kNow + 300);
  EXPECT_TRUE(guild->requestRanking(false));
  EXPECT_EQ(packet.count("getRankVictory"), 1);
  EXPECT_TRUE(guild->requestRanking(true));
  EXPECT_EQ(packet.count("getRankVictory"), 2);
  // The forced request at kNow + 300 restarted the interval. This is 301 seconds after it, the
  // first second at which an unforced call may send again, since exactly 300 was still too soon.
  clock.setServerTime(kNow + 601);
  EXPECT_TRUE(guild->requestRanking(false));
  EXPECT_EQ(packet.count("getRankVictory"), 3);
}

TEST_F(ClanTest, LadderResultCounterRestartsWithEachRankingRequest) {
  joinClan(5);
  guild->requestRanking(true);
  // Each own-rank answer raises the counter by one, so two of the ladders have answered here.
  guild->setMyRobRank(4, 10, 0);
  guild->setMySlayRank(9, 3, 0);
  EXPECT_EQ(guild->getLadderResultCount(), 2);
  guild->requestRanking(true);
  EXPECT_EQ(guild->getLadderResultCount(), 0);
}

// The version goes out as the argument of the member request, here 17. The second unforced call
// adds no entry, while the forced one sends again straight away.
TEST_F(ClanTest, OwnClanInformationCarriesTheKnownSloganVersion) {
  guild->updateSloganVersion(17);
  guild->requestGuildInfo(false);
  guild->requestGuildInfo(false);
  EXPECT_EQ(packet.memberRequests, std::vector<std::uint32_t>{17});
  guild->requestGuildInfo(true);
  EXPECT_EQ(packet.memberRequests.size(), 2u);
}

TEST_F(ClanTest, PendingLookupsAreAskedOnce) {
  guild->addRequestName(7);
  guild->addRequestName(8);
  guild->addRequestClanName(30);
  guild->addRequestClanSlogan(30);
  // Adding a lookup only queues it. Nothing is sent until the matching requestPending call, which
  // moves the entry from 0 to 1.
  EXPECT_EQ(guild->pendingName(7), 0);
  guild->requestPendingClanName();
  guild->requestPendingName();
  guild->requestPendingClanSlogan();
  EXPECT_EQ(packet.playerNames, (std::vector<std::uint32_t>{7, 8}));
  EXPECT_EQ(packet.clanNames, std::vector<std::uint32_t>{30});
  EXPECT_EQ(packet.slogans, std::vector<std::uint32_t>{30});
  EXPECT_EQ(guild->pendingName(7), 1);
  guild->addRequestName(7);  // asked already: not again
  guild->requestPendingName();
  EXPECT_EQ(packet.playerNames.size(), 2u);
  // An answer removes the pending name, a slogan answer leaves its entry in place.
  guild->setGuildMemberName(7, "Seven");
  guild->setGuildSlogan(30, "Onwards", 2);
  EXPECT_EQ(guild->pendingName(7), -1);
  EXPECT_EQ(guild->pendingClanSlogan(30), 1);
}

TEST_F(ClanTest, ClanListEntriesAskForWhatIsMissing) {
  guild->setGuildName(2, "Two", "TWO", 3);
  guild->setGuildSloganVersion(2, 4);
  guild->setGuildName(3, "Three", "THR", 3);
  guild->setGuildSloganVersion(3, 9);
  // Emptying the list leaves the name and slogan caches alone, so clans 2 and 3 below are still
  // known by name.
  guild->clearGuildList();
  guild->setClanInfo(1, 10, 20, 30, 12, 1);  // name unknown
  guild->setClanInfo(2, 10, 20, 30, 12, 5);  // newer slogan than cached
  guild->setClanInfo(3, 10, 20, 30, 12, 9);  // all known
  EXPECT_EQ(guild->pendingClanName(1), 0);
  // While the name is unknown only the name is queued, even though the entry also brings a slogan
  // version.
  EXPECT_EQ(guild->pendingClanSlogan(1), -1);
  EXPECT_EQ(guild->pendingClanName(2), -1);
  // The slogan is asked for when the listed version is above the cached one: 5 against 4 here,
  // while 9 against 9 for clan 3 asks nothing.
  EXPECT_EQ(guild->pendingClanSlogan(2), 0);
  EXPECT_EQ(guild->pendingClanName(3), -1);
  EXPECT_EQ(guild->pendingClanSlogan(3), -1);
  Guild* g = guild->getListGuild(1);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->memberCount, 12);
  EXPECT_EQ(g->entryTime, static_cast<std::int32_t>(kNow));

  // A name without a cached flag asks for the name again.
  joinClan(4);
  // This read has a side effect the next check relies on: joining alone caches no name, but
  // getName() leaves an empty one behind for the own clan.
  EXPECT_EQ(guild->getName(), "");
  EXPECT_TRUE(guild->haveGuildName(4));
  guild->setClanInfo(4, 1, 1, 1, 1, 0);
  EXPECT_EQ(guild->pendingClanName(4), 0);
}

TEST_F(ClanTest, LaddersShareTheClanListObjectsAndKeepOlderRows) {
  guild->setClanInfo(1, 10, 20, 30, 12, 1);
  // The arguments are position, clan id and value. Clan 1 is already in the list, so its win of 10
  // is overwritten by 99 in the shared object.
  guild->setVictoryRank(1, 1, 99);
  guild->setVictoryRank(2, 50, 40);
  EXPECT_EQ(guild->getVictoryGuild(1), guild->getListGuild(1));
  EXPECT_FLOAT_EQ(guild->getListGuild(1)->win, 99);
  // A clan that is only on a ladder gets an object too, and its name is queued.
  EXPECT_EQ(guild->getVictoryGuild(2)->clanId, 50u);
  EXPECT_EQ(guild->pendingClanName(50), 0);
  // A later, shorter reply leaves position 2 as it was.
  guild->setVictoryRank(1, 60, 120);
  EXPECT_EQ(guild->getVictoryGuild(2)->clanId, 50u);
  guild->setRobRank(1, 1, 7);
  EXPECT_FLOAT_EQ(guild->getRobGuild(1)->rob, 7);

  guild->setSlayRank(1, 300, 14, 0, 2, "SLAYER");
  RankingPlayer* row = guild->getKillPlayer(1);
  guild->setSlayRank(1, 301, 15, 0, 3, "ABC");
  EXPECT_EQ(guild->getKillPlayer(1), row);  // reused
  // The row object is overwritten in place, so a pointer held from before now shows player 301.
  // The lookup for player 300 stays queued.
  EXPECT_EQ(row->playerId, 301u);
  EXPECT_EQ(row->shortForm, "ABC");
  EXPECT_EQ(guild->pendingName(300), 0);
  EXPECT_EQ(guild->getKillPlayer(2), nullptr);
}

// Four entries count as a short list and are answered by asking for the whole list. With five, no
// further list request goes out and the missing names and slogans are looked up one by one.
TEST_F(ClanTest, MissingNamesAtLoadAskForTheListOnlyWhenItIsShort) {
  for (std::uint32_t id = 1; id <= 4; ++id) guild->setClanInfo(id, 0, 0, 0, 1, 0);
  guild->requestMissingGuildName();
  EXPECT_EQ(packet.count("getClanList"), 1);
  guild->setClanInfo(5, 0, 0, 0, 1, 0);
  guild->setVictoryRank(1, 70, 3);
  guild->setSlayRank(1, 800, 3, 0, 1, "AAA");
  // Clan 5 gets its name only after it was listed, so its name lookup is settled and the slogan is
  // what remains to be asked for.
  guild->setGuildName(5, "Five", "FIV", 2);
  guild->requestMissingGuildName();
  EXPECT_EQ(packet.count("getClanList"), 1);
  for (std::uint32_t id = 1; id <= 4; ++id) EXPECT_EQ(guild->pendingClanName(id), 0);
  EXPECT_EQ(guild->pendingClanSlogan(5), 0);  // name cached, no slogan version
  EXPECT_EQ(guild->pendingClanName(70), 0);
  EXPECT_EQ(guild->pendingName(800), 0);
}

TEST_F(ClanTest, BonusFactorFromMembersAndLadders) {
  joinClan(5);
  for (std::uint32_t id = 1; id <= 10; ++id) guild->setGuildMemberID(id);
  guild->setMyRobRank(3, 0, 0);
  guild->setMySlayRank(150, 0, 0);
  // Ten members give 10 * 0.005 = 0.05, rob rank 3 gives 0.10 and slay rank 150 gives 0.07.
  // Together with the base of 1 that makes 1.22.
  EXPECT_NEAR(player->state().guildFactor[1], 1.22, 1e-6);
  EXPECT_NEAR(guild->getMemberRate(), 0.05, 1e-12);
  // Rank 1 would be worth another 0.10 if this ladder counted, so an unchanged 1.22 proves that it
  // does not.
  guild->setMyVictoryRank(1, 500, 0);  // the victory ladder gives no bonus
  guild->updateGuildRate();
  EXPECT_NEAR(player->state().guildFactor[1], 1.22, 1e-6);
  // Out of the clan the ladder ranks count for nothing.
  guild->setGuildID(0, "00000000");
  EXPECT_DOUBLE_EQ(guild->getRobRankRate(), 0);
  EXPECT_NEAR(player->state().guildFactor[1], 1.0, 1e-6);
}

TEST_F(ClanTest, RankGiftsAreHandedOutInOrder) {
  guild->useRankGift();  // none: nothing
  EXPECT_TRUE(main.alerts.empty());
  // The arguments are the ladder, the rank and the amount. Ladder 1 has no title in the alert, 2
  // reads Robber and 3 reads Slayer.
  guild->addRankGift(1, 3, 500);
  guild->addRankGift(2, 12, 40);
  EXPECT_EQ(main.rankGifts, 2);
  EXPECT_EQ(guild->getRankGiftCount(), 2u);
  EXPECT_EQ(guild->getRankGift()->amount, 500);
  const double gold = player->getResource(8);
  // Each call takes the oldest gift, pays it into resource 8 and shows one alert. The 500 goes
  // first and the 40 stays for the next call.
  guild->useRankGift();
  ASSERT_EQ(main.alerts.size(), 1u);
  EXPECT_EQ(main.alerts[0], "You are on rank 3 \n+500 [13] ");
  EXPECT_DOUBLE_EQ(player->getResource(8), gold + 500);
  guild->useRankGift();
  EXPECT_EQ(main.alerts[1], "You are on rank 12 Robber\n+40 [13] ");
  EXPECT_EQ(guild->getRankGiftCount(), 0u);
  guild->addRankGift(3, 1, 5);
  guild->useRankGift();
  EXPECT_EQ(main.alerts[2], "You are on rank 1 Slayer\n+5 [13] ");
}

TEST_F(ClanTest, LocalLadderUpdateSlotsAFreshEntryAndShiftsTheRest) {
  joinClan(5);
  for (int i = 1; i <= 10; ++i) guild->setRobRank(i, 100 + static_cast<std::uint32_t>(i), 1000.0f - 100.0f * i);
  // Rob values 900, 800, 700, ..., 0. The player robs 750: above position 3 only.
  guild->addMyResult(0, 750, 4);
  // 750 is below 900 and 800 but above 700, so the clan enters at 3.
  EXPECT_EQ(guild->getRobRank(), 3);
  EXPECT_EQ(guild->getRobGuild(3)->clanId, 5u);
  EXPECT_FLOAT_EQ(guild->getRobGuild(3)->rob, 750);
  EXPECT_EQ(guild->getRobGuild(2)->clanId, 102u);
  // Clans 103 to 109 each move down one place, from 3 to 9 into 4 to 10, and clan 110 drops off
  // the end.
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(guild->getRobGuild(i)->clanId, 100u + static_cast<std::uint32_t>(i - 1)) << i;
  EXPECT_FLOAT_EQ(guild->getRobValue(), 750);
  // A first argument of 0 is a won battle and adds one victory; the 1 used further down is a lost
  // one.
  EXPECT_FLOAT_EQ(guild->getVictoryValue(), 1);
  EXPECT_FLOAT_EQ(guild->getSlayValue(), 4);
  // Empty victory and slay ladders: no position is taken.
  EXPECT_EQ(guild->getVictoryRank(), 0);
  EXPECT_EQ(guild->getSlayRank(), 0);
  // A second battle adds to the own member record and moves the entry up from 3.
  guild->addMyResult(1, 100, 0);
  // The rob total is now 750 + 100 = 850, above the 800 of clan 102 but below the 900 of clan 101.
  // The own entry is moved, not copied: 102 takes over position 3 and 103 stays at 4.
  EXPECT_EQ(guild->getRobRank(), 2);
  EXPECT_EQ(guild->getRobGuild(2)->clanId, 5u);
  EXPECT_EQ(guild->getRobGuild(3)->clanId, 102u);
  EXPECT_EQ(guild->getRobGuild(4)->clanId, 103u);
  EXPECT_FLOAT_EQ(guild->getVictoryValue(), 1);  // a lost battle adds no victory
}

TEST_F(ClanTest, LocalLadderUpdateSumsTheWholeClan) {
  joinClan(5);
  guild->setGuildMemberID(2000);
  guild->setMemberInfoCount(1);
  // After the member id come victories, rob and kills. The fraction in 40.5 is there to show that
  // rob is cut to a whole number before the battle is added.
  guild->setGuildMember(2000, 3.0f, 40.5f, 8.0f);
  guild->setSlayRank(1, 9, 5.0f, 0, 1, "AAA");
  guild->addMyResult(0, 10, 6);
  // The member's 3 victories plus the one just won.
  EXPECT_FLOAT_EQ(guild->getVictoryValue(), 4);
  EXPECT_FLOAT_EQ(guild->getRobValue(), 50);  // 40.5 cut to 40, then + 10
  // The slay ladder ranks players, not clans, so the 8 kills of member 2000 are left out. The own
  // 6 still beat the 5 of player 9, who moves down to position 2.
  EXPECT_FLOAT_EQ(guild->getSlayValue(), 6);  // own kills only
  EXPECT_EQ(guild->getSlayRank(), 1);
  EXPECT_EQ(guild->getKillPlayer(1)->playerId, packet.accountId);
  EXPECT_EQ(guild->getKillPlayer(2)->playerId, 9u);
  // Out of a clan nothing happens.
  guild->setGuildID(0, "00000000");
  guild->addMyResult(0, 10, 6);
  EXPECT_TRUE(guild->getMemberList().empty());
}

// The server's answer carries only an id and a code, so the manager keeps the typed values until
// setGuildID() arrives and files them under the new id. The short form goes out in full but is
// kept as its first three letters.
TEST_F(ClanTest, CreatingAClanFillsTheCachesFromWhatWasTyped) {
  guild->createGuild("Wolves", "We hunt", 7, "WOLFPACK");
  EXPECT_EQ(main.loadingShown, 1);
  ASSERT_EQ(packet.created.size(), 1u);
  EXPECT_EQ(packet.created[0],
            std::make_tuple(std::string("Wolves"), std::string("WOLFPACK"), 7, std::string("We hunt")));
  EXPECT_EQ(guild->getShorten(), "WOL");
  guild->setGuildID(77, "ABCDEFGH");
  EXPECT_EQ(guild->getGuildID(), 77u);
  // The creator is leader at once, before any member information has come in.
  EXPECT_TRUE(guild->isLeader());
  EXPECT_EQ(guild->getClanCode(), "ABCDEFGH");
  EXPECT_EQ(guild->getGuildName(77), "Wolves");
  EXPECT_EQ(guild->getGuildSlogan(77), "We hunt");
  EXPECT_EQ(guild->getGuildShorten(77), "WOL");
  EXPECT_EQ(guild->getGuildFlag(77), 7);
  EXPECT_EQ(packet.count("getClanMember"), 1);
  EXPECT_EQ(store.mgr().getLongForKey("gid", -1), 77);

  // The own clan's answer with one member completes at once.
  guild->setGuildMemberID(packet.accountId);
  // The member id has to be registered first: completion works out the bonus from the member
  // count, and one member gives 1 + 0.005.
  guild->setClanBasicInfo(77, packet.accountId, 0, "ABCDEFGH");
  guild->completeMyGuildInfo();
  EXPECT_EQ(layer.memberListCalls, 1);
  EXPECT_EQ(main.loadingHidden, 1);
  EXPECT_EQ(packet.count("getRankVictory"), 1);
  EXPECT_NEAR(player->state().guildFactor[1], 1.005, 1e-6);
}

TEST_F(ClanTest, CreationErrorsAreShownAndClearTheMark) {
  const std::vector<std::pair<int, std::string>> rows = {{1, "Clan name exist"}, {2, "flag is not vaild"}, {9, ""}};
  for (const auto& [code, text] : rows) {
    // Every row must see only its own alert, and code 9 must show none at all.
    main.alerts.clear();
    guild->createGuild("Name", "Slogan", 2, "NAM");
    guild->createGuildError(code);
    if (text.empty()) {
      EXPECT_TRUE(main.alerts.empty());
    } else {
      EXPECT_EQ(main.alerts, std::vector<std::string>{text});
    }
  }
  // The loading cover is taken down once for each of the three rows, also for the code that has no
  // text.
  EXPECT_EQ(main.loadingHidden, 3);
  // With the mark cleared, a later join does not take the typed values.
  guild->setGuildID(9, "JOINCODE");
  EXPECT_FALSE(guild->haveGuildName(9));
  EXPECT_EQ(guild->pendingClanName(9), 0);
  EXPECT_EQ(guild->pendingClanSlogan(9), 0);
}

// The basic information brings clan id, leader id, slogan version and code. Leader 2 is not the
// own account, so isLeader() stays false.
TEST_F(ClanTest, MemberDetailsCompleteWhenTheLastArrives) {
  joinClan(5);
  guild->setGuildMemberID(1);
  guild->setGuildMemberID(2);
  guild->setClanBasicInfo(5, 2, 3, "CODE5555");
  EXPECT_EQ(guild->pendingClanSlogan(5), 0);  // known version 0 is below 3
  EXPECT_EQ(guild->getSloganVersion(), 0u);   // and is not changed here
  // The expected number must be set before the details arrive. With 2 expected, the first detail
  // leaves the screen alone and the second one shows the list.
  guild->setMemberInfoCount(2);
  guild->setGuildMember(1, 1, 2, 3);
  EXPECT_EQ(layer.memberListCalls, 0);
  guild->setGuildMember(2, 4, 5, 6);
  EXPECT_EQ(layer.memberListCalls, 1);
  EXPECT_FALSE(guild->isLeader());
  EXPECT_EQ(guild->pendingName(1), 0);
  auto members = guild->getMemberList();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_FLOAT_EQ(members[1]->kills, 6);
}

// Leaving this way brings two replies with clan id 0. The first is taken as the answer to a kick,
// so the clan stays and its members are read again; the second ends the membership, without an
// alert because the player chose to go.
TEST_F(ClanTest, KickingOneselfIsAQuitWhoseFirstReplyCountsAsAKick) {
  joinClan(5);
  guild->kickMember(packet.accountId);
  EXPECT_EQ(packet.quits, std::vector<std::uint32_t>{5});
  EXPECT_TRUE(packet.kicks.empty());
  guild->setGuildID(0, "00000000");  // reply 182
  EXPECT_EQ(guild->getGuildID(), 5u);
  EXPECT_EQ(packet.count("getClanMember"), 1);
  guild->setGuildID(0, "00000000");  // reply 133
  EXPECT_EQ(guild->getGuildID(), 0u);
  EXPECT_EQ(packet.count("getClanList"), 1);
  EXPECT_TRUE(main.alerts.empty());
  EXPECT_EQ(store.mgr().getLongForKey("gid", -1), 0);
}

TEST_F(ClanTest, KickingAnotherMemberAsksForTheClanAgain) {
  joinClan(5);
  guild->kickMember(42);
  EXPECT_EQ(packet.kicks, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{5, 42}}));
  // After a kick, a zero id reports that the other member is gone. It must not be read as the loss
  // of the own clan, so id 5 stays.
  guild->setGuildID(0, "00000000");
  EXPECT_EQ(guild->getGuildID(), 5u);
  EXPECT_EQ(packet.count("getClanMember"), 1);
}

// The server refused the kick: the member stays, the cover goes, the clan is read again, and a
// later "not in a clan" is a removal by someone else, not the answer to the kick.
TEST_F(ClanTest, ARefusedKickReadsTheClanAgainAndForgetsTheKick) {
  joinClan(5);
  guild->kickMember(42);
  const int hidden = main.loadingHidden;
  guild->requestRefused();
  EXPECT_EQ(main.loadingHidden, hidden + 1);
  EXPECT_EQ(packet.count("getClanMember"), 1);
  EXPECT_EQ(guild->getGuildID(), 5u);
  // Had the kick still been remembered, this reply would be used up as its answer and the id would
  // stay 5, as in the test above.
  guild->setGuildID(0, "00000000");
  EXPECT_EQ(main.alerts.size(), 1u);
  EXPECT_EQ(guild->getGuildID(), 0u);
}

TEST_F(ClanTest, RemovalBySomeoneElseIsAnnounced) {
  joinClan(5);
  guild->setGuildMemberID(1);
  guild->setGuildID(0, "00000000");
  ASSERT_EQ(main.alerts.size(), 1u);
  // The clan's name was never received, so the alert carries the fallback text in its place.
  EXPECT_EQ(main.alerts[0], "Oosp! Someone kick you out from \n Loading...");
  EXPECT_EQ(guild->getGuildID(), 0u);
  EXPECT_TRUE(guild->getMemberList().empty());
  EXPECT_EQ(packet.count("getClanList"), 1);
  // Without a clan, a "no clan" reply changes nothing and says nothing.
  guild->setGuildID(0, "00000000");
  EXPECT_EQ(main.alerts.size(), 1u);
}

TEST_F(ClanTest, QueriesFallBackForUnknownEntries) {
  EXPECT_EQ(guild->getMemberName(5), "Loading...");
  EXPECT_EQ(guild->getGuildName(5), "Loading...");
  EXPECT_EQ(guild->getGuildSlogan(5), "Loading...");
  EXPECT_EQ(guild->getGuildShorten(5), "AAA");
  EXPECT_EQ(guild->getGuildFlag(5), 1);
  EXPECT_EQ(guild->pendingName(5), -1);  // asking is left to the caller
  // The own name comes from the player's account name and needs no cache entry.
  EXPECT_EQ(guild->getMemberName(packet.accountId), "Myself");
  // Falling back stores nothing, so there is nothing new to save.
  EXPECT_FALSE(guild->isNamesDirty());
  guild->setGuildMemberName(5, "Five");
  guild->saveAllName();
  clock.setServerTime(kNow + 50);
  // Reading a cached name stamps it with the current time and marks the names as unsaved. The read
  // therefore has to come before the two checks below.
  EXPECT_EQ(guild->getMemberName(5), "Five");
  EXPECT_EQ(guild->getNameTime(5), static_cast<std::int32_t>(kNow + 50));
  EXPECT_TRUE(guild->isNamesDirty());
}

// There is no saveAllName() here: each setter has to write its own entry for the restarted manager
// to find it.
TEST_F(ClanTest, NamesSurviveARestartThroughTheIncrementalSave) {
  store.mgr().setBoolForKey("save104", true);
  guild->setGuildMemberName(5, "Five");
  guild->setGuildMemberName(6, "Six");
  guild->setGuildName(30, "Clan", "CLANX", 4);
  store.reopen();
  restart();
  EXPECT_EQ(guild->getMemberName(5), "Five");
  EXPECT_EQ(guild->getMemberName(6), "Six");
  EXPECT_EQ(guild->getGuildName(30), "Clan");
  EXPECT_EQ(guild->getGuildShorten(30), "CLA");
  EXPECT_EQ(guild->getGuildFlag(30), 4);
}

TEST_F(ClanTest, FullSaveAndLoadRoundTrip) {
  store.mgr().setBoolForKey("save104", true);
  joinClan(5);
  guild->setGuildMemberName(5, "Five");
  guild->setGuildName(30, "Clan", "CLA", 4);
  guild->setGuildSlogan(30, "Hold", 6);
  // The list is emptied first so that clan 30 is the only entry to be saved.
  guild->clearGuildList();
  guild->setClanInfo(30, 1.5f, 2.5f, 3.5f, 17, 6);
  guild->setChallengeTime(44);
  guild->setChallengeGuildTime(30);
  guild->saveAllName();
  EXPECT_FALSE(guild->isNamesDirty());
  store.reopen();
  restart();
  EXPECT_EQ(guild->getGuildID(), 5u);
  // joinClan() had emptied the sent packets, so this one request comes from loading.
  EXPECT_EQ(packet.count("getClanMember"), 1);  // in a clan: own information asked for
  EXPECT_EQ(guild->getGuildSlogan(30), "Hold");
  EXPECT_EQ(guild->getSloganTime(30), static_cast<std::int32_t>(kNow));
  Guild* g = guild->getListGuild(30);
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->win, 1.5f);
  EXPECT_FLOAT_EQ(g->rob, 2.5f);
  EXPECT_FLOAT_EQ(g->kill, 3.5f);
  EXPECT_EQ(g->memberCount, 17);
  EXPECT_EQ(g->sloganVersion, 6u);
  EXPECT_EQ(g->entryTime, static_cast<std::int32_t>(kNow));
  EXPECT_EQ(guild->getChallengeTime(44), kNow);
  EXPECT_EQ(guild->getChallengeGuildTime(30), kNow);
  // With the slogan version known, the clan list asks for no slogan.
  guild->setClanInfo(30, 1, 1, 1, 1, 6);
  EXPECT_EQ(guild->pendingClanSlogan(30), -1);
}

// A save writes the list time held so far and only then moves it to the present. The first save
// stores 0 and holds kNow; the second, 40 seconds later, stores kNow and holds kNow + 40.
TEST_F(ClanTest, SavingTheClanListStoresThePreviousListTime) {
  guild->setClanInfo(1, 0, 0, 0, 1, 0);
  guild->saveGuildList();
  EXPECT_EQ(store.mgr().getLongForKey("gslisttime", -1), 0);
  EXPECT_EQ(guild->getGuildListTime(), kNow);
  clock.setServerTime(kNow + 40);
  guild->saveGuildList();
  EXPECT_EQ(store.mgr().getLongForKey("gslisttime", -1), static_cast<long>(kNow));
  EXPECT_EQ(guild->getGuildListTime(), kNow + 40);
  EXPECT_EQ(store.mgr().getIntegerForKey("gslistcount", -1), 1);
}

TEST_F(ClanTest, CachedEntriesExpireAfterSevenDaysUnlessMarkedPermanent) {
  zkextension::EncryptMgr& s = store.mgr();
  s.setBoolForKey("save104", true);
  const long t = static_cast<long>(kNow);
  s.setLongForKey("pnamecount", 3);
  // Time 1 marks a permanent entry. 604800 seconds are seven days: an entry of exactly that age is
  // kept and one a second older is dropped.
  const long times[3] = {1, t - 604800, t - 604801};
  for (long i = 0; i < 3; ++i) {
    s.setLongForKey("pnameid_" + std::to_string(i), 10 + i);
    s.setStringForKey("pname_" + std::to_string(i), "n" + std::to_string(i));
    s.setLongForKey("pname_time_" + std::to_string(i), times[i]);
  }
  s.setLongForKey("gnamecount", 1);
  s.setLongForKey("gnameid_0", 30);
  s.setStringForKey("gname_0", "Old");
  s.setLongForKey("gname_time_0", t - 604801);
  s.setIntegerForKey("gsflag_0", 3);
  s.setLongForKey("gslogancount", 1);
  s.setLongForKey("gsloganid_0", 30);
  s.setStringForKey("gslogan_0", "Old words");
  s.setLongForKey("gsloganv_0", 8);
  s.setLongForKey("gsloga_time_0", t - 604801);
  s.setIntegerForKey("gslistcount", 2);
  s.setLongForKey("g_0_id", 30);
  s.setLongForKey("g_0_time", t - 604801);
  s.setLongForKey("g_1_id", 31);
  s.setLongForKey("g_1_time", 1);
  s.setIntegerForKey("challenge_count", 2);
  s.setLongForKey("challenge_0_id", 70);
  // Challenge times live for 1000 seconds, with the same inclusive limit: 1000 is kept, 1001 is
  // gone and reads as 0.
  s.setLongForKey("challenge_0_time", t - 1000);
  s.setLongForKey("challenge_1_id", 71);
  s.setLongForKey("challenge_1_time", t - 1001);
  s.setIntegerForKey("challengeguild_count", 1);
  s.setLongForKey("challengeguild_0_id", 80);
  s.setLongForKey("challengeguild_0_time", t - 1001);
  restart();
  EXPECT_TRUE(guild->haveName(10));
  EXPECT_TRUE(guild->haveName(11));
  EXPECT_FALSE(guild->haveName(12));
  EXPECT_FALSE(guild->haveGuildName(30));
  // The flag goes with the expired name, so the stored 3 gives way to the default of 1.
  EXPECT_EQ(guild->getGuildFlag(30), 1);
  EXPECT_FALSE(guild->haveGuildSlogan(30));
  EXPECT_EQ(guild->getListGuild(30), nullptr);
  EXPECT_NE(guild->getListGuild(31), nullptr);
  EXPECT_EQ(guild->getChallengeTime(70), kNow - 1000);
  EXPECT_EQ(guild->getChallengeTime(71), 0u);
  EXPECT_EQ(guild->getChallengeGuildTime(80), 0u);
  // The slogan's version outlives the slogan: the list does not ask for an old version again.
  guild->setGuildName(30, "New", "NEW", 2);
  guild->setClanInfo(30, 0, 0, 0, 1, 8);
  EXPECT_EQ(guild->pendingClanSlogan(30), -1);
}

TEST_F(ClanTest, AbsurdStoredValuesLoadToASaneState) {
  zkextension::EncryptMgr& s = store.mgr();
  s.setLongForKey("gid", -4);
  // Loading has to cope with a count far beyond the entries that exist. Unusable entries are
  // skipped one at a time, so the good one at index 2 is still reached.
  s.setLongForKey("pnamecount", 1000000000000L);  // far more than stored
  s.setLongForKey("pnameid_0", 3);
  s.setIntegerForKey("pname_0", 17);  // a name of the wrong type
  // Marked permanent, so that age cannot be the reason for an entry to vanish in this test.
  s.setLongForKey("pname_time_0", 1);
  s.setLongForKey("pnameid_1", 1L << 40);  // not a player id: skipped
  s.setLongForKey("pnameid_2", 4);
  s.setStringForKey("pname_2", "Four");
  s.setLongForKey("pname_time_2", 1);
  s.setStringForKey("gnamecount", "many");
  s.setIntegerForKey("gslistcount", INT32_MAX);
  s.setLongForKey("g_0_id", 9);
  s.setDoubleForKey("g_0_win", std::nan(""));
  s.setIntegerForKey("g_0_mc", -7);
  s.setLongForKey("g_0_time", 1);
  s.setIntegerForKey("challenge_count", -3);
  s.setLongForKey("gslisttime", -8);
  restart();
  EXPECT_EQ(guild->getGuildID(), 0u);
  // The entry itself survives with an empty name, which is why this is not the fallback text.
  EXPECT_EQ(guild->getMemberName(3), "");
  EXPECT_EQ(guild->getMemberName(4), "Four");
  EXPECT_FALSE(guild->haveGuildName(9));
  ASSERT_EQ(guild->getGuildListSize(), 1u);
  // Not-a-number and negative values load as 0 instead of spoiling the entry that holds them.
  EXPECT_FLOAT_EQ(guild->getListGuild(9)->win, 0);
  EXPECT_EQ(guild->getListGuild(9)->memberCount, 0);
  EXPECT_EQ(guild->getGuildListTime(), 0u);
  EXPECT_EQ(packet.count("getClanMember"), 0);
}

TEST_F(ClanTest, TheOtherManagersReachThisOneThroughItsListener) {
  // The calls go through the interface and the checks through the manager, which shows that both
  // work on the same state.
  simulation::GuildListener& link = *guild->listener();
  joinClan(5);
  EXPECT_FALSE(link.haveName(8));
  link.addRequestName(8);
  EXPECT_EQ(guild->pendingName(8), 0);
  link.setChallengeTime(8);
  link.setChallengeGuildTime(9);
  EXPECT_EQ(guild->getChallengeTime(8), kNow);
  EXPECT_EQ(guild->getChallengeGuildTime(9), kNow);
  link.addMyResult(0, 12, 3);
  EXPECT_FLOAT_EQ(guild->getRobValue(), 12);
  link.requestRanking(true);
  EXPECT_EQ(packet.count("getRankVictory"), 1);
}

TEST_F(ClanTest, JoinFailuresPassToTheScreen) {
  // Applying by clan id and joining by code each put up the loading cover.
  guild->applyGuild(7);
  guild->joinGuild("ABCDEFGH");
  EXPECT_EQ(main.loadingShown, 2);
  guild->joinGuildFail(7, 1);
  EXPECT_EQ(layer.joinFails, (std::vector<std::pair<std::uint32_t, int>>{{7, 1}}));
  guild->showGuild();
  EXPECT_EQ(layer.showGuildCalls, 1);
  guild->showGuildMember();
  EXPECT_EQ(layer.memberListCalls, 1);
}
