/*
 * Plays the war exchange through the endpoint: players report a status, ask for targets, get
 * permission for a battle, report its result, and the target is told of it. The order matters,
 * since targets and permissions need a reported status and a result needs a permission. The shared
 * clock drives the rest between battles, the life of a permission and the age of a village, so the
 * tests move now between posts.
 */
#include "server/support/EndpointFixture.h"

#include "server/WarCommands.h"

namespace {

using namespace servertest;

class WarCommandsTest : public EndpointFixture {
protected:
  // The players of these tests are minutes old; new villages are protected elsewhere
  // (NewcomersAndFarWeakerVillagesAreNotOffered).
  void SetUp() override {
    // Set before the fixture's own SetUp, so that whatever it builds from the settings already
    // sees the zero.
    settings.newcomerSeconds = 0;
    EndpointFixture::SetUp();
  }
  // Builds a battle result stamped with the present time. lost is 0 when the attacker won and 1
  // when it lost; the last field lists one weapon, two pieces of item 4.
  Request report(const PacketDriver& p, std::uint32_t target, std::int32_t lost, float loot, float kills,
                 float soldiers) {
    return {88, V(U(p.accountId), I(static_cast<std::int32_t>(now)), U(target), I(lost), F(loot), F(kills), F(soldiers),
                  A(V(A(V(I(4), F(2.0f))))))};
  }
  // Asks permission to attack and is true only for an answer of 1. A missing reply counts as a
  // refusal too, so a false does not tell the two apart.
  bool grant(PacketDriver& attacker, const PacketDriver& target) {
    Reply r = attacker.post({91, V(U(attacker.accountId), U(target.accountId))});
    return r.first(191) && r.first(191)->i(0) == 1;
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, WarCommandsTest, allBackends(), backendName);

TEST_P(WarCommandsTest, RandomTargetsAreTwoOtherPlayersWithTheirArmyAndWeapons) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& c = player("c");
  // Without a status a player is not offered as a target, so all three report first. The army of
  // 12 comes back in field 1 of each target.
  for (PacketDriver* p : {&a, &b, &c}) ASSERT_EQ(p->post(status(*p, 100, 12)).status, 200);
  b.post({78, V(U(b.accountId), U(now), A(V(A(V(I(4), F(5.0f))), A(V(I(2), F(9.0f))), A(V(I(16), F(1.0f))))))});
  // The third field picks the kind of search: 0 is random, 1 names a player and 2 a clan, with the
  // id in the fourth. Kind 3 is unknown and yields no target, as does naming oneself.
  Reply r = a.post({76, V(U(a.accountId), U(now), I(0), U(0))});
  const auto targets = r.all(176);
  ASSERT_EQ(targets.size(), 2u);
  for (const ReplyEntry* t : targets) {
    EXPECT_NE(t->u(0), a.accountId);
    EXPECT_FLOAT_EQ(t->f(1), 12);
    EXPECT_EQ(t->s(2), "   ");  // in no clan
    EXPECT_EQ(t->i(3), 0);
    if (t->u(0) == b.accountId) {
      // Only the items that fight: 4 (a weapon) and 16 (a fortification), not 2.
      EXPECT_EQ(static_cast<const MsgPack::Array*>(t->at(4))->size(), 2u);
    }
  }
  // A named player, and a player drawn from a clan.
  Reply named = a.post({76, V(U(a.accountId), U(now), I(1), U(c.accountId))});
  ASSERT_EQ(named.all(176).size(), 1u);
  EXPECT_EQ(named.first(176)->u(0), c.accountId);
  EXPECT_TRUE(a.post({76, V(U(a.accountId), U(now), I(1), U(a.accountId))}).all(176).empty());
  Reply created = c.post({79, V(U(c.accountId), U(now), S("Crows"), S("CRW"), I(7), S(""))});
  const auto clanId = static_cast<std::uint32_t>(created.first(179)->u(0));
  Reply fromClan = a.post({76, V(U(a.accountId), U(now), I(2), U(clanId))});
  ASSERT_EQ(fromClan.all(176).size(), 1u);
  // c is the clan's only member, so the draw from the clan can have only this result.
  EXPECT_EQ(fromClan.first(176)->u(0), c.accountId);
  EXPECT_EQ(fromClan.first(176)->s(2), "CRW");
  EXPECT_EQ(fromClan.first(176)->i(3), 7);
  EXPECT_TRUE(a.post({76, V(U(a.accountId), U(now), I(3), U(0))}).all(176).empty());
}

TEST_P(WarCommandsTest, TheFirstPlayerOfANewWorldFindsThePracticeVillagesAndRealPlayersComeFirst) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  a.post(status(a, 100, 10));
  // Alone in the world: the two practice villages, which can be named and fought.
  Reply alone = a.post({76, V(U(a.accountId), U(now), I(0), U(0))});
  const auto practice = alone.all(176);
  ASSERT_EQ(practice.size(), 2u);
  EXPECT_NE(practice[0]->u(0), practice[1]->u(0));
  for (const ReplyEntry* t : practice) {
    EXPECT_GT(t->f(1), 0);
    Reply name = a.post({75, V(U(a.accountId), U(t->u(0)), U(now))});
    ASSERT_TRUE(name.first(175));
    now += 1;
  }
  // A practice village can be attacked and the result counts.
  const auto camp = static_cast<std::uint32_t>(practice[0]->u(0));
  Reply granted = a.post({91, V(U(a.accountId), U(camp))});
  ASSERT_TRUE(granted.first(191));
  EXPECT_EQ(granted.first(191)->i(0), 1);
  Reply reported = a.post(report(a, camp, 0, 40, 3, 9));
  EXPECT_TRUE(reported.first(188));
  // With a real opponent, that opponent comes first.
  b.post(status(b, 100, 10));
  now += 1;
  Reply one = a.post({76, V(U(a.accountId), U(now), I(0), U(0))});
  const auto targets = one.all(176);
  ASSERT_EQ(targets.size(), 2u);
  // Only the first place is certain to be the real player; with nobody else around, the second
  // goes to another village.
  EXPECT_EQ(targets[0]->u(0), b.accountId);
  EXPECT_NE(targets[1]->u(0), b.accountId);
}

TEST_P(WarCommandsTest, BattlesAreGrantedAgainstRealTargetsWithARestBetween) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& quiet = player("quiet");  // never reported a status
  a.post(status(a, 100, 10));
  b.post(status(b, 100, 10));
  // Neither oneself nor a player without a status can be attacked.
  EXPECT_FALSE(grant(a, a));
  EXPECT_FALSE(grant(a, quiet));
  ASSERT_TRUE(grant(a, b));
  ASSERT_TRUE(a.post(report(a, b.accountId, 0, 50, 4, 9)).first(188));
  // One second short of the full rest after the battle is still refused; one second more, exactly
  // the full rest, is enough.
  now += settings.battleCooldownSeconds - 1;
  EXPECT_FALSE(grant(a, b));
  now += 1;
  EXPECT_TRUE(grant(a, b));
}

TEST_P(WarCommandsTest, AReportCountsOnlyUnderAFreshPermissionForThatTarget) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& c = player("c");
  for (PacketDriver* p : {&a, &b, &c}) p->post(status(*p, 100, 10));
  EXPECT_FALSE(a.post(report(a, b.accountId, 0, 50, 4, 9)).first(188));  // no permission
  ASSERT_TRUE(grant(a, b));
  EXPECT_FALSE(a.post(report(a, c.accountId, 0, 50, 4, 9)).first(188));  // another target
  // One second past the life of the permission.
  now += settings.battleGrantSeconds + 1;
  EXPECT_FALSE(a.post(report(a, b.accountId, 0, 50, 4, 9)).first(188));  // too late
  EXPECT_TRUE(storage->undeliveredAttacksOn(b.accountId).empty());
  ASSERT_TRUE(grant(a, b));
  // The report of the new battle is made later than the refused one (equal bytes from the same
  // account would be the refused packet again, answered as before).
  now += 1;
  ASSERT_TRUE(a.post(report(a, b.accountId, 0, 50, 4, 9)).first(188));
  // Used once.
  now += 1;
  // The permission went with the accepted report. The loot of 51 also makes this packet differ
  // from that one.
  EXPECT_FALSE(a.post(report(a, b.accountId, 0, 51, 4, 9)).first(188));
  // Scores are kept under the whole number of period lengths in the time. One counted report gives
  // 1 victory, 50 loot and 4 kills; had the repeat counted too, it would be 2, 101 and 8.
  const auto period = now / settings.ladderPeriodSeconds;
  EXPECT_DOUBLE_EQ(storage->score(a.accountId, period).victories, 1);
  EXPECT_DOUBLE_EQ(storage->score(a.accountId, period).rob, 50);
  EXPECT_DOUBLE_EQ(storage->score(a.accountId, period).kills, 4);
}

TEST_P(WarCommandsTest, ImplausibleResultsAreRefusedAgainstTheLastStatuses) {
  // Slot 4 of the jobs holds the soldiers: 40 for the attacker and 100 for the target. They bound
  // what a result may claim.
  server::PlayerStatus attacker, target;
  attacker.jobs[4] = 40;
  target.jobs[4] = 100;
  struct Case {
    const char* what;
    std::int32_t lost;
    double loot, kills, soldiers;
    bool plausible;
  };
  // Against 100 defenders 150 kills still pass and 151 do not, and 61 soldiers are too many for an
  // attacker who reported 40. Loot needs at least one kill, while a loss with neither is fine.
  const std::vector<Case> cases = {
      {"an ordinary win", 0, 900, 80, 40, true},
      {"a loss with some kills", 1, 10, 3, 40, true},
      {"a loss with nothing", 1, 0, 0, 30, true},
      {"kills within the margin", 0, 100, 150, 40, true},
      {"more kills than the target could field", 0, 100, 151, 40, false},
      {"more soldiers than the attacker could have", 0, 100, 10, 61, false},
      {"loot without a kill", 0, 100, 0, 40, false},
      {"a result that is neither win nor loss", 2, 0, 0, 40, false},
      {"negative loot", 0, -1, 10, 40, false},
      {"loot beyond any store", 0, 2e9, 10, 40, false},
  };
  for (const Case& c : cases) {
    server::BattleRecord b;
    b.lost = c.lost;
    b.loot = c.loot;
    b.kills = c.kills;
    b.soldiers = c.soldiers;
    EXPECT_EQ(server::WarCommands::plausibleResult(b, attacker, target), c.plausible) << c.what;
  }
  server::BattleRecord ordinary;
  // With the status of either side missing there is nothing to measure the claim against, so the
  // answer is false.
  EXPECT_FALSE(server::WarCommands::plausibleResult(ordinary, std::nullopt, target));
  EXPECT_FALSE(server::WarCommands::plausibleResult(ordinary, attacker, std::nullopt));
}

TEST_P(WarCommandsTest, TheTargetSeesEachAttackOnceEitherOnReturnOrWhilePlaying) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& c = player("c");
  for (PacketDriver* p : {&a, &b, &c}) p->post(status(*p, 100, 10));
  // c founds a clan so that its attack carries an emblem and a tag.
  c.post({79, V(U(c.accountId), U(now), S("Crows"), S("CRW"), I(7), S(""))});
  ASSERT_TRUE(grant(a, b));
  a.post(report(a, b.accountId, 0, 50, 4, 9));
  // Keeps the two battles a second apart, so that oldest first has one right answer.
  now += 1;
  ASSERT_TRUE(grant(c, b));
  c.post(report(c, b.accountId, 1, 0, 0, 8));

  // Back after a while: both attacks, oldest first, from the defender's side.
  Reply back = b.post({90, V(U(b.accountId), U(now))});
  ASSERT_TRUE(back.first(190));
  const auto* rows = static_cast<const MsgPack::Array*>(back.first(190)->at(0));
  ASSERT_EQ(rows->size(), 2u);
  ReplyEntry first, second;
  // The rows are plain arrays inside the reply; each is copied into a ReplyEntry so that its
  // fields can be read with the usual accessors.
  first.payload = rows->getEntry(0)->copy();
  second.payload = rows->getEntry(1)->copy();
  EXPECT_EQ(first.u(0), a.accountId);
  EXPECT_EQ(first.i(2), 9);
  EXPECT_EQ(first.i(3), 0);  // the attacker won
  EXPECT_EQ(second.u(0), c.accountId);
  EXPECT_EQ(second.i(3), 1);  // the defender held
  EXPECT_EQ(second.i(4), 7);
  EXPECT_EQ(second.s(5), "CRW");
  now += 1;
  Reply again = b.post({90, V(U(b.accountId), U(now))});
  // The reply still comes, but its list is empty because the first look delivered both attacks.
  EXPECT_EQ(static_cast<const MsgPack::Array*>(again.first(190)->at(0))->size(), 0u);

  // While playing, an attack arrives with the next status report, with the attacker's weapons.
  now += settings.battleCooldownSeconds;
  ASSERT_TRUE(grant(a, b));
  a.post(report(a, b.accountId, 0, 20, 2, 7));
  // The status report itself brings the news, one entry per attack. The soldiers are a float here,
  // while the list above has them as an integer.
  Reply playing = b.post(status(b, 100, 10));
  const auto online = playing.all(187);
  ASSERT_EQ(online.size(), 1u);
  EXPECT_EQ(online[0]->u(0), a.accountId);
  EXPECT_FLOAT_EQ(online[0]->f(2), 7);
  EXPECT_EQ(online[0]->u(3), now);
  EXPECT_EQ(static_cast<const MsgPack::Array*>(online[0]->at(6))->size(), 1u);
  // A later time makes this a new packet and not a repeat, so an empty result means the attack was
  // delivered.
  now += 1;
  EXPECT_TRUE(b.post(status(b, 100, 10)).all(187).empty());
}

// A class of its own because WarCommandsTest switches the protection of new villages off, and the
// test below needs it on.
class WarTargetMatchingTest : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, WarTargetMatchingTest, allBackends(), backendName);

TEST_P(WarTargetMatchingTest, NewcomersAndFarWeakerVillagesAreNotOffered) {
  PacketDriver& a = player("a");
  PacketDriver& weak = player("weak");
  PacketDriver& near = player("near");
  PacketDriver& mate = player("mate");
  PacketDriver& fresh = player("fresh");
  // Armies around a's 100: weak has 10, near 120, mate and fresh 100 each. mate and the later
  // newcomer match a exactly, so strength cannot be what keeps them out.
  a.post(status(a, 500, 100));
  weak.post(status(weak, 500, 10));
  near.post(status(near, 500, 120));
  mate.post(status(mate, 500, 100));
  fresh.post(status(fresh, 500, 100));
  Reply founded = a.post({79, V(U(a.accountId), U(now), S("Crows"), S("CRW"), I(7), S(""))});
  const auto clanId = static_cast<std::uint32_t>(founded.first(179)->u(0));
  ASSERT_EQ(mate.post({80, V(U(mate.accountId), U(now), U(clanId))}).status, 200);
  // Confirms that mate really joined; otherwise its absence below would prove nothing about clan
  // mates.
  ASSERT_EQ(storage->clanOf(mate.accountId), clanId);
  // Hours later a village signs up; the others are past their first hours.
  now += settings.newcomerSeconds + 60;
  ASSERT_TRUE(a.ticketAfter());
  PacketDriver& newcomer = player("newcomer");
  newcomer.post(status(newcomer, 500, 100));
  // The choice may vary from one request to the next, so it is repeated to give a wrong candidate
  // more chances to turn up.
  for (int k = 0; k < 10; ++k) {
    const Reply reply = a.post({76, V(U(a.accountId), U(now), I(0), U(0))});
    const auto targets = reply.all(176);
    ASSERT_EQ(targets.size(), 2u);
    // A player near in strength first (the two of the attacker's size), then another or a practice
    // village; never the far weaker one, the clan mate or the newcomer.
    EXPECT_TRUE(targets[0]->u(0) == near.accountId || targets[0]->u(0) == fresh.accountId) << targets[0]->u(0);
    for (const ReplyEntry* t : targets) {
      EXPECT_NE(t->u(0), a.accountId);
      EXPECT_NE(t->u(0), weak.accountId);
      EXPECT_NE(t->u(0), mate.accountId);
      EXPECT_NE(t->u(0), newcomer.accountId);
    }
    // Gives each request its own time, so it is a new packet with a new choice.
    now += 1;
  }
}

}  // namespace
