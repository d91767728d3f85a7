/*
 * Drives the ladder requests through the packet endpoint: players found or join clans by packet,
 * scores go straight into storage for the current period, and the replies are checked for rows,
 * own place and own score. Clan ladders add up the members' scores, while the slay ladder ranks
 * single players. The clock `now` decides which period is open, so stepping it by one period
 * length closes the old one. Rank gifts for a closed period then wait in storage until their
 * owner's next ladder request or status report.
 */
#include "server/support/EndpointFixture.h"

#include "server/LadderCommands.h"

namespace {

using namespace servertest;

class LadderCommandsTest : public EndpointFixture {
protected:
  // Whole division gives the period's number: with a length of 100 and `now` at 250 it is 2, and
  // that period ends at 300.
  std::uint32_t period() const { return now / settings.ladderPeriodSeconds; }
  // Founds a clan led by `p` and returns its id from the 179 entry. The short form is the first
  // three letters of the name, so "Wolves" becomes "Wol". The entry is read unchecked, so `p` must
  // be free to found a clan.
  std::uint32_t clan(PacketDriver& p, const std::string& name, std::int32_t flag) {
    Reply r = p.post({79, V(U(p.accountId), U(now), S(name), S(name.substr(0, 3)), I(flag), S(""))});
    return static_cast<std::uint32_t>(r.first(179)->u(0));
  }
  // Wraps a copy of row `k` in an entry of its own, so the field readers used on replies work on
  // ladder rows too. Field 0 of `ladder` must be an array with more than `k` rows.
  static ReplyEntry row(const ReplyEntry* ladder, std::size_t k) {
    ReplyEntry e;
    e.payload = static_cast<const MsgPack::Array*>(ladder->at(0))->getEntry(k)->copy();
    return e;
  }
  static std::size_t rows(const ReplyEntry* ladder) {
    return static_cast<const MsgPack::Array*>(ladder->at(0))->size();
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, LadderCommandsTest, allBackends(), backendName);

TEST_P(LadderCommandsTest, TheVictoryRequestAnswersAllThreeLaddersWithOwnPlaces) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& c = player("c");
  const std::uint32_t wolves = clan(a, "Wolves", 2);
  const std::uint32_t bears = clan(b, "Bears", 3);
  c.post({80, V(U(c.accountId), U(now), U(wolves))});
  // The three numbers feed the victory, rob and slay ladders in that order. The wolves total 1 + 1
  // = 2 victories and 100 + 100 = 200 robbed, against 5 and 50 for the bears.
  ASSERT_TRUE(storage->addScore(a.accountId, period(), {1, 100, 3}));
  ASSERT_TRUE(storage->addScore(c.accountId, period(), {1, 100, 9}));
  ASSERT_TRUE(storage->addScore(b.accountId, period(), {5, 50, 4}));

  Reply r = c.post({70, V(U(c.accountId), U(now))});
  ASSERT_EQ(r.status, 200);
  const ReplyEntry* victory = r.first(170);
  const ReplyEntry* rob = r.first(186);
  const ReplyEntry* slay = r.first(171);
  ASSERT_TRUE(victory && rob && slay);
  ASSERT_EQ(rows(victory), 2u);
  EXPECT_EQ(row(victory, 0).u(0), bears);
  EXPECT_FLOAT_EQ(row(victory, 0).f(1), 5);
  EXPECT_EQ(victory->u(1), 2u);  // the wolves are second
  EXPECT_FLOAT_EQ(victory->f(2), 2);
  EXPECT_EQ(row(rob, 0).u(0), wolves);
  EXPECT_EQ(rob->u(1), 1u);
  EXPECT_FLOAT_EQ(rob->f(2), 200);
  EXPECT_EQ(rob->u(3), (period() + 1) * settings.ladderPeriodSeconds);
  ASSERT_EQ(rows(slay), 3u);
  EXPECT_EQ(row(slay, 0).u(0), c.accountId);
  // These match the flag and short form the wolves were founded with, as c is their member.
  EXPECT_EQ(row(slay, 0).i(2), 2);
  EXPECT_EQ(row(slay, 0).s(3), "Wol");
  EXPECT_EQ(slay->u(1), 1u);
  EXPECT_FLOAT_EQ(slay->f(2), 9);

  // The slay and rob requests answer their own ladder only.
  now += 1;
  Reply s = c.post({71, V(U(c.accountId), U(now))});
  EXPECT_TRUE(s.first(171));
  EXPECT_EQ(s.entries.size(), 1u);
  Reply o = c.post({86, V(U(c.accountId), U(now))});
  EXPECT_TRUE(o.first(186));
  EXPECT_EQ(o.entries.size(), 1u);
}

TEST_P(LadderCommandsTest, APlayerInNoClanIsUnrankedOnTheClanLadders) {
  PacketDriver& a = player("a");
  ASSERT_TRUE(storage->addScore(a.accountId, period(), {3, 30, 3}));
  Reply r = a.post({70, V(U(a.accountId), U(now))});
  // The clan ladder entry is still sent, but a clanless score adds no row to it, and place 0
  // stands for unranked.
  EXPECT_EQ(r.first(170)->u(1), 0u);
  EXPECT_EQ(rows(r.first(170)), 0u);
  EXPECT_EQ(r.first(171)->u(1), 1u);
  EXPECT_EQ(row(r.first(171), 0).s(3), "   ");
}

TEST_P(LadderCommandsTest, AClosedPeriodGivesItsPlacesGiftsOnceWithTheNextLadderReply) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& c = player("c");
  const std::uint32_t wolves = clan(a, "Wolves", 2);
  b.post({80, V(U(b.accountId), U(now), U(wolves))});
  clan(c, "Bears", 3);
  ASSERT_TRUE(storage->addScore(a.accountId, period(), {2, 10, 1}));
  ASSERT_TRUE(storage->addScore(c.accountId, period(), {1, 90, 5}));
  now += settings.ladderPeriodSeconds;
  // The jump ages every ticket by a whole period, so the two players who post next take new ones
  // first.
  ASSERT_TRUE(b.ticketAfter());
  ASSERT_TRUE(c.ticketAfter());

  Reply r = b.post({70, V(U(b.accountId), U(now))});
  ASSERT_EQ(r.status, 200) << r.text;
  const auto gifts = r.all(177);
  // b is a member of the wolves: first in victory (which pays nothing), second in rob.
  ASSERT_EQ(gifts.size(), 1u);
  EXPECT_EQ(gifts[0]->i(0), 1);
  EXPECT_EQ(gifts[0]->u(1), 2u);
  EXPECT_EQ(gifts[0]->i(2), 500);
  // The new period starts empty.
  EXPECT_EQ(rows(r.first(170)), 0u);
  // Handed out once: neither b's next request nor another process's closing repeats them.
  now += 1;
  // The stepped clock makes this a new request; identical bytes would be answered from the first
  // handling and prove nothing about a second one.
  EXPECT_TRUE(b.post({70, V(U(b.accountId), U(now))}).all(177).empty());
  Reply cr = c.post({70, V(U(c.accountId), U(now))});
  const auto cg = cr.all(177);
  ASSERT_EQ(cg.size(), 2u);  // rob 1st, slay 1st
  EXPECT_EQ(cg[0]->i(0), 1);
  EXPECT_EQ(cg[0]->u(1), 1u);
  EXPECT_EQ(cg[0]->i(2), 1000);
  EXPECT_EQ(cg[1]->i(0), 2);
  EXPECT_EQ(cg[1]->u(1), 1u);
  EXPECT_EQ(cg[1]->i(2), 100);
  // a has not posted since the period closed, so its gifts are still waiting, stored by a closing
  // that other players' requests set off.
  EXPECT_EQ(storage->pendingRankGifts(a.accountId).size(), 2u);  // rob 2nd, slay 2nd
}

// A player in no clan never asks for the clan ladders; the slay gift comes with a status report.
TEST_P(LadderCommandsTest, APlayerInNoClanGetsTheSlayGiftWithAStatusReportOnce) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  // Only slay counts here: 7 against b's 9 puts a second, which pays 50.
  ASSERT_TRUE(storage->addScore(a.accountId, period(), {0, 0, 7}));
  ASSERT_TRUE(storage->addScore(b.accountId, period(), {0, 0, 9}));
  now += settings.ladderPeriodSeconds;
  ASSERT_TRUE(a.ticketAfter());
  Reply r = a.post(status(a, 100, 10));
  ASSERT_EQ(r.status, 200) << r.text;
  ASSERT_EQ(r.all(177).size(), 1u);
  EXPECT_EQ(r.first(177)->i(0), 2);  // slay
  EXPECT_EQ(r.first(177)->u(1), 2u);
  EXPECT_EQ(r.first(177)->i(2), 50);
  now += 1;
  EXPECT_TRUE(a.post(status(a, 100, 10)).all(177).empty());
}

}  // namespace
