// Storage behaviour every backend shares, run on SQLite and on PostgreSQL.
#include "server/Storage.h"

#include "server/support/Backends.h"
#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace server;
using servertest::Backend;

// Each test gets a new database from SetUp and runs once per backend. location outlives db, so a
// test can close the storage and open the same database again.
class StorageTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    TILVANE_NEW_DATABASE(location, GetParam(), dir);
    std::string error;
    db = servertest::openStorage(location, error);
    ASSERT_TRUE(db) << error;
  }

  // Makes an account whose player code is unique within the test: CODE1000, then CODE1001 and so
  // on. A failure is reported without stopping the test, and the caller then gets a default
  // record.
  AccountRecord account(const std::string& key) {
    auto a = db->createAccount(key, "CODE" + std::to_string(1000 + nextCode++), 1, 1000);
    EXPECT_TRUE(a) << db->lastError();
    return a.value_or(AccountRecord{});
  }

  // Declared before db, so it is destroyed after it: the storage is closed before the directory
  // object goes.
  servertest::ScratchDir dir;
  std::string location;
  std::unique_ptr<Storage> db;
  int nextCode = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, StorageTest, servertest::allBackends(), servertest::backendName);

TEST_P(StorageTest, ReopeningKeepsDataAndDoesNotMigrateAgain) {
  const AccountRecord a = account("device-a");
  // The old object is gone before the second open, so whatever is found afterwards was read from
  // the database and not from memory.
  db.reset();
  std::string error;
  db = servertest::openStorage(location, error);
  ASSERT_TRUE(db) << error;
  auto found = db->findAccount(a.id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->deviceKey, "device-a");
}

TEST_P(StorageTest, AccountsAreBoundToOneDeviceKeyAndOneCode) {
  const AccountRecord a = account("device-a");
  EXPECT_GT(a.id, 0u);
  EXPECT_EQ(a.playerCode, "CODE1000");
  EXPECT_EQ(a.layout, 1);
  // Each attempt collides in one field only: here the key is taken and the code is new, in the
  // next line the other way round. Both refusals are needed to show two separate constraints.
  EXPECT_FALSE(db->createAccount("device-a", "OTHERCOD", 1, 1));
  EXPECT_FALSE(db->createAccount("device-b", a.playerCode, 1, 1));
  auto byKey = db->findAccountByDeviceKey("device-a");
  ASSERT_TRUE(byKey);
  EXPECT_EQ(byKey->id, a.id);
  EXPECT_FALSE(db->findAccountByDeviceKey("device-z"));
  EXPECT_TRUE(db->setAccountName(a.id, "Village"));
  EXPECT_TRUE(db->setCapabilities(a.id, 140));
  EXPECT_EQ(db->findAccount(a.id)->name, "Village");
  EXPECT_EQ(db->findAccount(a.id)->capabilities, 140u);
  // No account has this id, so nothing is changed, and a write that changes nothing has to answer
  // false.
  EXPECT_FALSE(db->setAccountName(a.id + 100, "Nobody"));
}

TEST_P(StorageTest, InputThatLooksLikeSqlIsStoredAsText) {
  // The quote would end a string literal if the key were pasted into the statement. Finding the
  // account again by the same key shows that the text went in and came back unchanged.
  const std::string key = "x'); DROP TABLE accounts; --";
  auto a = db->createAccount(key, "QUOTE'01", 1, 5);
  ASSERT_TRUE(a);
  EXPECT_TRUE(db->setAccountName(a->id, "Robert'); DELETE FROM accounts; --"));
  auto found = db->findAccountByDeviceKey(key);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "Robert'); DELETE FROM accounts; --");
  EXPECT_TRUE(db->findAccount(a->id));
}

TEST_P(StorageTest, TicketsAreReplacedAndExpire) {
  EXPECT_TRUE(db->putTicket({77, 0, "dev", 500}));
  EXPECT_TRUE(db->putTicket({78, 3, "dev3", 900}));
  // A second put under ticket 77 is accepted and overwrites account, device key and expiry
  // together, unlike createAccount, which refuses a repeated key.
  EXPECT_TRUE(db->putTicket({77, 2, "dev2", 800}));
  auto t = db->findTicket(77);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->accountId, 2u);
  EXPECT_EQ(t->deviceKey, "dev2");
  EXPECT_EQ(t->expiresAt, 800u);
  // With the limit at 850, ticket 77 (expiry 800, no longer the first 500) goes and ticket 78
  // (expiry 900) stays.
  EXPECT_TRUE(db->removeTicketsExpiredBefore(850));
  EXPECT_FALSE(db->findTicket(77));
  EXPECT_TRUE(db->findTicket(78));
}

TEST_P(StorageTest, RepliesAreKeptOncePerKeyAndRemovedByAge) {
  // The length is given because the key holds a zero byte; built from the bare literal it would
  // end after the first byte. The reply text below has a zero byte for the same reason: both must
  // be stored as binary data.
  const std::string key("\x01\x00\x02", 3);
  EXPECT_FALSE(db->findReply(key));
  EXPECT_TRUE(db->putReply(key, 7, std::string("r\0ply", 5), 100));
  EXPECT_EQ(db->findReply(key).value_or(""), std::string("r\0ply", 5));
  // The first reply under a key stands. A second put fails instead of overwriting, so one request
  // cannot end up with two answers.
  EXPECT_FALSE(db->putReply(key, 7, "other", 101));
  EXPECT_TRUE(db->putReply("second", 8, "kept", 105));
  EXPECT_TRUE(db->putReply("third", 7, "dropped", 102));
  // The limit is compared with the time each reply was stored: 100 is before 101 and goes, while
  // 102 and 105 stay. The second call at 103 takes 102 as well. Account 7 owns both "third" and
  // the first reply, so removal goes by age, not by account.
  EXPECT_TRUE(db->removeRepliesBefore(101));
  EXPECT_FALSE(db->findReply(key));
  EXPECT_EQ(db->findReply("third").value_or(""), "dropped");
  EXPECT_TRUE(db->removeRepliesBefore(103));
  EXPECT_FALSE(db->findReply("third"));
  EXPECT_EQ(db->findReply("second").value_or(""), "kept");
}

TEST_P(StorageTest, StatusAndItemsRoundTrip) {
  const AccountRecord a = account("device-a");
  PlayerStatus p;
  p.accountId = a.id;
  p.reportedAt = 10;
  p.receivedAt = 11;
  // Multiples of 1.5 have exact binary forms, so the comparison below can ask for equality; the
  // fractions also show that amounts are not cut to whole numbers.
  for (std::size_t i = 0; i < 9; ++i) p.resources[i] = 1.5 * static_cast<double>(i);
  for (std::size_t i = 0; i < 5; ++i) p.jobs[i] = static_cast<double>(i + 1);
  ASSERT_TRUE(db->putStatus(p));
  auto back = db->findStatus(a.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->resources, p.resources);
  EXPECT_EQ(back->jobs, p.jobs);
  EXPECT_EQ(back->reportedAt, 10u);
  // Given as 9 then 4 and read back as 4 then 9: items come out by id, not in the order they were
  // put.
  ASSERT_TRUE(db->putItems(a.id, {{9, 2}, {4, 1.5}}));
  EXPECT_EQ(db->items(a.id), (std::vector<ItemAmount>{{4, 1.5}, {9, 2}}));
  // The new list replaces the old one, so items 4 and 9 must be gone and not merely joined by 5.
  ASSERT_TRUE(db->putItems(a.id, {{5, 3}}));
  EXPECT_EQ(db->items(a.id), (std::vector<ItemAmount>{{5, 3}}));
}

TEST_P(StorageTest, RandomOpponentsHaveAStatusAndAreNotTheAsker) {
  std::vector<std::uint32_t> ids;
  for (const char* key : {"a", "b", "c", "d"}) ids.push_back(account(std::string("device-") + key).id);
  // Only a, b and c get a status. The asker a has one too, so its absence from the answer is due
  // to being the asker, while d is left out for lack of a status.
  for (std::size_t i = 0; i < 3; ++i) {
    PlayerStatus p;
    p.accountId = ids[i];
    ASSERT_TRUE(db->putStatus(p));
  }
  // Real players first, then the world's two practice villages.
  const auto picked = db->randomOpponents(ids[0], 5);
  // Five were asked for, but only b, c and the two practice villages qualify, so the answer is
  // shorter than the request.
  ASSERT_EQ(picked.size(), 4u);
  // The two real players may come in either order, so they are compared as a set.
  EXPECT_EQ(std::set<std::uint32_t>(picked.begin(), picked.begin() + 2), (std::set<std::uint32_t>{ids[1], ids[2]}));
  for (std::size_t k = 2; k < 4; ++k) {
    const auto practice = db->findAccount(picked[k]);
    ASSERT_TRUE(practice);
    EXPECT_TRUE(practice->name == "Practice Camp" || practice->name == "Training Grounds") << practice->name;
  }
  for (auto id : picked) {
    EXPECT_NE(id, ids[0]);
    EXPECT_NE(id, ids[3]);  // never reported a status
  }
  // Two real players are enough for a request of two, so no practice village may take a place.
  const auto two = db->randomOpponents(ids[0], 2);
  EXPECT_EQ(std::set<std::uint32_t>(two.begin(), two.end()), (std::set<std::uint32_t>{ids[1], ids[2]}));
}

TEST_P(StorageTest, ClansHaveUniqueNamesAndCodesAndKeepMembersInJoiningOrder) {
  const AccountRecord a = account("device-a"), b = account("device-b"), c = account("device-c");
  // The id is 0 here because createClan assigns the real one and returns it.
  ClanRecord clan{0, "Wolves", "WLF", 3, "Howl", 0, a.id, "ABCD1234", 50};
  auto id = db->createClan(clan);
  ASSERT_TRUE(id);
  // Each copy changes one of the two unique fields, so the refusal can only come from the field
  // left as it was.
  ClanRecord sameName = clan;
  sameName.code = "ZZZZ0000";
  EXPECT_FALSE(db->createClan(sameName));
  ClanRecord sameCode = clan;
  sameCode.name = "Bears";
  EXPECT_FALSE(db->createClan(sameCode));
  EXPECT_TRUE(db->clanNameTaken("Wolves"));
  EXPECT_FALSE(db->clanNameTaken("wolves2"));
  // Creating the clan did not enroll its leader: a still has to be added, and this add succeeds.
  ASSERT_TRUE(db->addMember(*id, a.id, 60));
  // c joins before b although its account was made later, so a list in order of account creation
  // would fail the check below.
  ASSERT_TRUE(db->addMember(*id, c.id, 61));
  ASSERT_TRUE(db->addMember(*id, b.id, 62));
  EXPECT_FALSE(db->addMember(*id, b.id, 63));  // already a member
  EXPECT_EQ(db->members(*id), (std::vector<std::uint32_t>{a.id, c.id, b.id}));
  EXPECT_EQ(db->clanOf(c.id).value_or(0), *id);
  EXPECT_EQ(db->findClanByCode("ABCD1234")->name, "Wolves");
  // The caller supplies the version number that is stored with the slogan.
  EXPECT_TRUE(db->setClanSlogan(*id, "New", 1));
  EXPECT_TRUE(db->setClanLeader(*id, b.id));
  auto found = db->findClan(*id);
  EXPECT_EQ(found->slogan, "New");
  EXPECT_EQ(found->sloganVersion, 1u);
  EXPECT_EQ(found->leaderId, b.id);
  EXPECT_TRUE(db->removeMember(c.id));
  // The membership is already gone, so there is nothing to remove and the answer is false.
  EXPECT_FALSE(db->removeMember(c.id));
  EXPECT_FALSE(db->clanOf(c.id));
  // The first argument is the size at which a clan counts as full. With a and b left there are two
  // members: below 3, so it is listed, but not below 2.
  EXPECT_EQ(db->openClans(3, 10).size(), 1u);
  EXPECT_EQ(db->openClans(2, 10).size(), 0u);  // full at two members
  EXPECT_TRUE(db->removeClan(*id));
  EXPECT_FALSE(db->findClan(*id));
  // Removing the clan also ended the memberships of those still in it, so a is free again.
  EXPECT_FALSE(db->clanOf(a.id));
}

// Victory and rob rank clans by the sum over their members, slay ranks single accounts. In period
// 7 Wolves have 2+1 = 3 victories and 100+50 = 150 robbed, Bears have 3 and 400.
TEST_P(StorageTest, LaddersRankByPeriodPointsWithTiesToTheSmallerId) {
  const AccountRecord a = account("device-a"), b = account("device-b"), c = account("device-c"),
                      d = account("device-d");
  auto wolves = db->createClan({0, "Wolves", "WLF", 1, "", 0, a.id, "CODE0001", 1});
  auto bears = db->createClan({0, "Bears", "BRS", 2, "", 0, c.id, "CODE0002", 1});
  ASSERT_TRUE(wolves && bears);
  db->addMember(*wolves, a.id, 1);
  db->addMember(*wolves, b.id, 1);
  db->addMember(*bears, c.id, 1);
  ASSERT_TRUE(db->addScore(a.id, 7, {2, 100, 5}));
  ASSERT_TRUE(db->addScore(b.id, 7, {1, 50, 1}));
  ASSERT_TRUE(db->addScore(c.id, 7, {3, 400, 6}));
  ASSERT_TRUE(db->addScore(d.id, 7, {0, 0, 6}));     // no clan: counts only on the slay ladder
  ASSERT_TRUE(db->addScore(a.id, 6, {50, 50, 50}));  // another period
  // Scores add up within a period: 5 kills become 6, which ties a with c and d on the slay ladder.
  ASSERT_TRUE(db->addScore(a.id, 7, {0, 0, 1}));

  const auto victory = db->ladder(Ladder::Victory, 7, 10);
  ASSERT_EQ(victory.size(), 2u);
  EXPECT_EQ(victory[0].id, *wolves);  // 3 and 3: the smaller id first
  EXPECT_DOUBLE_EQ(victory[0].value, 3);
  EXPECT_EQ(victory[1].id, *bears);
  const auto rob = db->ladder(Ladder::Rob, 7, 10);
  ASSERT_EQ(rob.size(), 2u);
  EXPECT_EQ(rob[0].id, *bears);
  EXPECT_DOUBLE_EQ(rob[1].value, 150);
  // Three accounts tie at 6 kills but only two places are asked for, so the tie rule also decides
  // who is cut off.
  const auto slay = db->ladder(Ladder::Slay, 7, 2);
  ASSERT_EQ(slay.size(), 2u);
  EXPECT_EQ(slay[0].id, a.id);  // 6 kills, smaller id than c and d
  EXPECT_EQ(slay[1].id, c.id);

  // Ties do not share a rank: Bears have the same 3 victories as Wolves and are still second.
  EXPECT_EQ(db->position(Ladder::Victory, 7, *bears)->rank, 2u);
  EXPECT_EQ(db->position(Ladder::Rob, 7, *bears)->rank, 1u);
  auto dPos = db->position(Ladder::Slay, 7, d.id);
  ASSERT_TRUE(dPos);
  // d is third behind a and c, outside the two-place list above: position looks beyond any list
  // length.
  EXPECT_EQ(dPos->rank, 3u);
  EXPECT_DOUBLE_EQ(dPos->value, 6);
  // Without a score in period 8 there is no position at all, rather than a last rank.
  EXPECT_FALSE(db->position(Ladder::Slay, 8, d.id));
  EXPECT_DOUBLE_EQ(db->clanScore(*wolves, 7).rob, 150);
  EXPECT_DOUBLE_EQ(db->score(a.id, 7).kills, 6);

  // Leaving a clan takes the member's points away from it.
  db->removeMember(b.id);
  // Clan points follow the present members: without b's one victory Wolves fall from 3 to 2, and
  // Bears lead with 3.
  EXPECT_DOUBLE_EQ(db->clanScore(*wolves, 7).victories, 2);
  EXPECT_EQ(db->ladder(Ladder::Victory, 7, 10)[0].id, *bears);
}

TEST_P(StorageTest, PeriodClosingIsClaimedOnceAndGiftsWaitUntilRemoved) {
  const AccountRecord a = account("device-a");
  EXPECT_TRUE(db->claimPeriodClosing(4));
  // Only the first claim for a period gets true, so a caller that acts on true closes it once.
  EXPECT_FALSE(db->claimPeriodClosing(4));
  ASSERT_TRUE(db->addRankGift({0, a.id, Ladder::Rob, 2, 300, 4}));
  ASSERT_TRUE(db->addRankGift({0, a.id, Ladder::Slay, 9, 50, 4}));
  auto gifts = db->pendingRankGifts(a.id);
  ASSERT_EQ(gifts.size(), 2u);
  EXPECT_EQ(gifts[0].ladder, Ladder::Rob);
  EXPECT_EQ(gifts[0].amount, 300);
  // Reading the gifts did not use them up; each one stays pending until it is removed by its own
  // id.
  EXPECT_TRUE(db->removeRankGift(gifts[0].id));
  EXPECT_EQ(db->pendingRankGifts(a.id).size(), 1u);
}

TEST_P(StorageTest, BattlesKeepTheirItemsAndAreDeliveredOnce) {
  const AccountRecord a = account("device-a"), b = account("device-b");
  ASSERT_TRUE(db->putBattleGrant({a.id, b.id, 100}));
  // A grant is looked up by the attacker's id and names the target.
  EXPECT_EQ(db->findBattleGrant(a.id)->targetId, b.id);
  ASSERT_TRUE(db->removeBattleGrant(a.id));
  EXPECT_FALSE(db->findBattleGrant(a.id));

  BattleRecord first{0, a.id, b.id, 200, 0, 120, 4, 10, {{4, 2}, {16, 1}}, false};
  BattleRecord second{0, a.id, b.id, 300, 1, 0, 1, 8, {}, false};
  auto id1 = db->addBattle(first);
  auto id2 = db->addBattle(second);
  ASSERT_TRUE(id1 && id2);
  // Undelivered attacks are found by target and come oldest first, with the items of each battle
  // attached to it.
  auto pending = db->undeliveredAttacksOn(b.id);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].time, 200u);
  EXPECT_EQ(pending[0].items, first.items);
  // Marking works per battle, so the second stays pending.
  EXPECT_TRUE(db->markDelivered(*id1));
  pending = db->undeliveredAttacksOn(b.id);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].id, *id2);
  // The newest battle by the attacker is returned, here the one at 300, which is still
  // undelivered.
  EXPECT_EQ(db->lastBattleBy(a.id)->time, 300u);
  EXPECT_TRUE(db->undeliveredAttacksOn(a.id).empty());
}

TEST_P(StorageTest, HairIdsStartAboveThePlaceholderAndTradeListsShowEachOwnersNewest) {
  const AccountRecord a = account("device-a"), b = account("device-b"), c = account("device-c");
  // The six cells fill a grid 3 wide and 2 high. One is -1, so cells must be stored as signed
  // numbers.
  HairRecord h{0, a.id, 2, 3, 2, 1, 4, {1, 0, 2, -1, 5, 6}, 10};
  auto first = db->addHair(h);
  ASSERT_TRUE(first);
  EXPECT_GT(*first, 99999u);
  auto back = db->findHair(*first);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cells, h.cells);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->y, 4);
  // A second record for the same owner, told apart by its cells, takes the place of the first in
  // trade lists.
  h.cells = {7, 7, 7, 7, 7, 7};
  auto newer = db->addHair(h);
  h.ownerId = b.id;
  auto ofB = db->addHair(h);
  ASSERT_TRUE(newer && ofB);
  // Asked by c, who owns none: one entry per owner, the latest added first, so b's comes before
  // a's newer one and a's first is missing.
  const auto list = db->tradeHairs(c.id, 10);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, *ofB);
  EXPECT_EQ(list[1].id, *newer);
  // b's own entry is left out for b, which leaves only a's.
  EXPECT_EQ(db->tradeHairs(b.id, 10).size(), 1u);
}

TEST_P(StorageTest, TradesAreKeptInOrder) {
  const AccountRecord a = account("device-a");
  ASSERT_TRUE(db->addTrade({a.id, 5, 251, 100, 253, 80}));
  ASSERT_TRUE(db->addTrade({a.id, 6, 247, 1, 254, 2}));
  const auto list = db->trades(a.id);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].type, 251);
  EXPECT_DOUBLE_EQ(list[0].sourceCount, 80);
  EXPECT_EQ(list[1].sourceType, 254);
}

TEST_P(StorageTest, ARefusedTransactionKeepsNothingAndACommittedOneEverything) {
  const AccountRecord a = account("device-a");
  // Both writes inside are valid; the body's false alone makes the unit undo them and answer
  // false.
  EXPECT_FALSE(db->transaction([&] {
    db->setAccountName(a.id, "Changed");
    db->createAccount("device-b", "CODEBBBB", 1, 1);
    return false;
  }));
  EXPECT_EQ(db->findAccount(a.id)->name, "");
  EXPECT_FALSE(db->findAccountByDeviceKey("device-b"));
  EXPECT_TRUE(db->transaction([&] {
    // The second write runs only if the first succeeded, and the body's answer is true only if
    // both did.
    return db->setAccountName(a.id, "Changed") && db->createAccount("device-b", "CODEBBBB", 1, 1).has_value();
  }));
  EXPECT_EQ(db->findAccount(a.id)->name, "Changed");
  EXPECT_TRUE(db->findAccountByDeviceKey("device-b"));
}

TEST_P(StorageTest, AFailedStatementInsideATransactionRollsTheWholeUnitBack) {
  const AccountRecord a = account("device-a");
  ClanRecord clan{0, "Wolves", "WLF", 3, "", 0, a.id, "ABCD1234", 50};
  auto id = db->createClan(clan);
  ASSERT_TRUE(id);
  ASSERT_TRUE(db->addMember(*id, a.id, 1));
  // The body reports success, but the second membership breaks a constraint.
  EXPECT_FALSE(db->transaction([&] {
    db->setAccountName(a.id, "Changed");
    // The result is dropped on purpose: the transaction itself has to notice the failure and
    // overrule the body's true.
    db->addMember(*id, a.id, 2);
    return true;
  }));
  EXPECT_EQ(db->findAccount(a.id)->name, "");
  EXPECT_FALSE(db->lastError().empty());
}

// A write whose only answer is success may be checked late (with the next statement that reads,
// or at the commit): wherever its failure lands, the unit keeps nothing and the storage goes on.
TEST_P(StorageTest, AFailedWriteFailsItsUnitWhereverItLandsAndTheNextUnitCommits) {
  const AccountRecord a = account("device-a");
  ClanRecord clan{0, "Wolves", "WLF", 3, "", 0, a.id, "ABCD1234", 50};
  auto id = db->createClan(clan);
  ASSERT_TRUE(id);
  ASSERT_TRUE(db->addMember(*id, a.id, 1));
  // Failing first, with reads and writes after it.
  EXPECT_FALSE(db->transaction([&] {
    // a is a member already, so this write fails, yet the body neither looks at the result nor
    // stops.
    db->addMember(*id, a.id, 2);
    db->findAccount(a.id);
    db->setAccountName(a.id, "Changed");
    return true;
  }));
  auto found = db->findAccount(a.id);
  ASSERT_TRUE(found) << db->lastError();
  EXPECT_EQ(found->name, "");
  // A unit left half open or marked as failed by the one before would make this valid one fail
  // too.
  EXPECT_TRUE(db->transaction([&] { return db->setAccountName(a.id, "Later"); })) << db->lastError();
  found = db->findAccount(a.id);
  ASSERT_TRUE(found) << db->lastError();
  EXPECT_EQ(found->name, "Later");
  // Failing last, just before the commit, after a write that went through.
  EXPECT_FALSE(db->transaction([&] {
    // The expiry is above 2147483647, the largest signed 32-bit number, but still fits an unsigned
    // one.
    db->putTicket({77, a.id, "device-a", 4'000'000'000u});
    db->addMember(*id, a.id, 3);
    return true;
  }));
  // The ticket's own write was valid; it is gone because the add after it failed in the same unit.
  EXPECT_FALSE(db->findTicket(77));
  EXPECT_TRUE(db->transaction([&] {
    return db->putTicket({78, a.id, "device-a", 4'000'000'000u});
  })) << db->lastError();
  EXPECT_TRUE(db->findTicket(78));
  // A refused unit whose last write failed leaves nothing open either.
  EXPECT_FALSE(db->transaction([&] {
    db->addMember(*id, a.id, 4);
    return false;
  }));
  EXPECT_TRUE(db->setAccountName(a.id, "Outside")) << db->lastError();
  found = db->findAccount(a.id);
  ASSERT_TRUE(found) << db->lastError();
  EXPECT_EQ(found->name, "Outside");
}

}  // namespace
