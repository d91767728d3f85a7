/*
 * Drives the clan requests through the endpoint, from founding a clan to its last member leaving,
 * and checks both the replies and what the storage then holds. The set runs once per backend.
 * Request 79 founds, 80 and 81 join by id or by code, 82 takes a member out, 83 and 84 change and
 * read the slogan, and these are answered by their own number plus 100. A refusal shows either as
 * an error code in that reply or as no such reply. Each test first founds a clan through found()
 * and works on the id it returns.
 */
#include "server/support/EndpointFixture.h"

namespace {

using namespace servertest;

class ClanCommandsTest : public EndpointFixture {
protected:
  Request create(const PacketDriver& p, const std::string& name, const std::string& shortForm, std::int32_t flag) {
    return {79, V(U(p.accountId), U(now), S(name), S(shortForm), I(flag), S("Our slogan"))};
  }
  // Creates a clan and returns [id, code].
  std::pair<std::uint32_t, std::string> found(PacketDriver& p, const std::string& name) {
    // The first three letters serve as the short form, so "Wolves" is founded as "Wol" with flag
    // 5; the creation test reads both back.
    Reply r = p.post(create(p, name, name.substr(0, 3), 5));
    const ReplyEntry* e = r.first(179);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // Without a reply the caller gets id 0 and an empty code.
    EXPECT_TRUE(e && e->i(1) == 0) << name;
    return e ? std::make_pair(static_cast<std::uint32_t>(e->u(0)), e->s(3)) : std::make_pair(0u, std::string());
  }
  // The entry returned belongs to the reply stored in `keep`, so `keep` must outlive it, and
  // reusing `keep` for another join ends the use of the earlier pointer.
  const ReplyEntry* joinId(PacketDriver& p, std::uint32_t clan, Reply& keep) {
    keep = p.post({80, V(U(p.accountId), U(now), U(clan))});
    return keep.first(180);
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, ClanCommandsTest, allBackends(), backendName);

TEST_P(ClanCommandsTest, CreatingAClanMakesTheCreatorItsLeaderWithAFreshCode) {
  PacketDriver& a = player("a");
  auto [id, code] = found(a, "Wolves");
  ASSERT_NE(id, 0u);
  EXPECT_EQ(code.size(), 8u);
  Reply own = a.post({73, V(U(a.accountId), U(now), U(0))});
  const ReplyEntry* e = own.first(173);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->u(0), id);
  EXPECT_EQ(e->u(2), a.accountId);
  EXPECT_EQ(e->s(4), code);
  // The second field is the member list: the founder alone.
  ASSERT_EQ(static_cast<const MsgPack::Array*>(e->at(1))->size(), 1u);
  Reply name = a.post({74, V(U(a.accountId), U(id), U(now))});
  ASSERT_TRUE(name.first(174));
  EXPECT_EQ(name.first(174)->s(1), "Wolves");
  EXPECT_EQ(name.first(174)->s(2), "Wol");
  EXPECT_EQ(name.first(174)->i(3), 5);
}

TEST_P(ClanCommandsTest, CreationErrorsFollowTheGamesCodes) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  found(a, "Wolves");
  struct Case {
    const char* what;
    std::string name, shortForm;
    std::int32_t flag;
    long error;
  };
  // Each row spoils one thing, so the code can have one cause: the taken name comes with a short
  // form of its own, and b is in no clan, which rules out error 3. A blank name and an empty short
  // form share error 4.
  const std::vector<Case> cases = {
      {"name taken", "Wolves", "WLV", 2, 1}, {"flag 0", "Bears", "BRS", 0, 2},     {"flag 19", "Bears", "BRS", 19, 2},
      {"blank name", "   ", "BRS", 2, 4},    {"no short form", "Bears", "", 2, 4},
  };
  for (const Case& c : cases) {
    Reply r = b.post(create(b, c.name, c.shortForm, c.flag));
    ASSERT_TRUE(r.first(179)) << c.what;
    EXPECT_EQ(r.first(179)->i(1), c.error) << c.what;
    EXPECT_EQ(r.first(179)->u(0), 0u) << c.what;
  }
  EXPECT_FALSE(storage->clanOf(b.accountId));
  // In a clan already: error 3.
  Reply second = a.post(create(a, "Foxes", "FOX", 3));
  EXPECT_EQ(second.first(179)->i(1), 3);
}

TEST_P(ClanCommandsTest, JoiningByIdOrCodeUpToTwentyMembers) {
  PacketDriver& leader = player("leader");
  auto [id, code] = found(leader, "Wolves");
  Reply keep;
  // The leader is the first member, so 19 joins fill the clan to 20. Odd k joins by id; even k
  // leaves `e` null and goes by code. Both replies have the same layout, so the checks below serve
  // either way.
  for (int k = 1; k < 20; ++k) {
    PacketDriver& m = player("m" + std::to_string(k));
    const ReplyEntry* e = k % 2 ? joinId(m, id, keep) : nullptr;
    if (!e) {
      keep = m.post({81, V(U(m.accountId), U(now), S(code))});
      e = keep.first(181);
    }
    ASSERT_TRUE(e) << k;
    EXPECT_EQ(e->i(0), 0) << k;
    EXPECT_EQ(e->u(1), id);
    EXPECT_EQ(e->s(3), code);
  }
  EXPECT_EQ(storage->members(id).size(), 20u);
  PacketDriver& late = player("late");
  const ReplyEntry* full = joinId(late, id, keep);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->i(0), 1);
  Reply byCode = late.post({81, V(U(late.accountId), U(now), S(code))});
  EXPECT_EQ(byCode.first(181)->i(0), 1);
  EXPECT_FALSE(storage->clanOf(late.accountId));
  // A full clan is not offered in the clan list.
  Reply list = late.post({72, V(U(late.accountId), U(now))});
  ASSERT_TRUE(list.first(172));
  // Wolves is the one clan founded here, so leaving it out gives an empty list, still sent as a
  // 172.
  EXPECT_EQ(static_cast<const MsgPack::Array*>(list.first(172)->at(0))->size(), 0u);
}

TEST_P(ClanCommandsTest, JoinFailuresNameTheirReason) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  auto [wolves, code] = found(a, "Wolves");
  Reply keep;
  EXPECT_EQ(joinId(b, wolves + 100, keep)->i(0), 3);
  Reply unknownCode = b.post({81, V(U(b.accountId), U(now), S("ZZZZZZZZ"))});
  EXPECT_EQ(unknownCode.first(181)->i(0), 2);
  // Seven of the real code's eight characters: a prefix does not match, and the answer is the same
  // 2 as for an unknown code.
  Reply shortCode = b.post({81, V(U(b.accountId), U(now), S(code.substr(0, 7)))});
  EXPECT_EQ(shortCode.first(181)->i(0), 2);
  // A member of another clan must leave it first.
  auto [bears, bearsCode] = found(b, "Bears");
  (void)bearsCode;
  EXPECT_EQ(joinId(b, wolves, keep)->i(0), 4);
  // The refused join must not cost b its place in Bears.
  EXPECT_EQ(storage->clanOf(b.accountId).value_or(0), bears);
}

TEST_P(ClanCommandsTest, OnlyTheLeaderRemovesOthersAndLeadershipPassesOnWhenTheLeaderLeaves) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& c = player("c");
  auto [id, code] = found(a, "Wolves");
  Reply keep;
  joinId(b, id, keep);
  joinId(c, id, keep);
  // A member cannot remove another.
  Reply refused = b.post({82, V(U(b.accountId), U(now), U(id), U(c.accountId))});
  EXPECT_FALSE(refused.first(182));
  EXPECT_EQ(storage->members(id).size(), 3u);
  // The leader removes c; c's next own-clan request says it is in no clan.
  Reply kicked = a.post({82, V(U(a.accountId), U(now), U(id), U(c.accountId))});
  EXPECT_TRUE(kicked.first(182));
  EXPECT_TRUE(c.post({73, V(U(c.accountId), U(now), U(0))}).first(133));
  // The leader quits: b leads.
  Reply quit = a.post({82, V(U(a.accountId), U(now), U(id), U(a.accountId))});
  EXPECT_TRUE(quit.first(182));
  // With c already removed, b is the one possible successor, so this does not settle who follows
  // when several members remain.
  EXPECT_EQ(storage->findClan(id)->leaderId, b.accountId);
  // The last member quits: the clan is gone and its name free again.
  b.post({82, V(U(b.accountId), U(now), U(id), U(b.accountId))});
  EXPECT_FALSE(storage->findClan(id));
  EXPECT_FALSE(storage->clanNameTaken("Wolves"));
  (void)code;
}

TEST_P(ClanCommandsTest, TheLeaderChangesTheSloganAndItsVersionCounts) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  auto [id, code] = found(a, "Wolves");
  (void)code;
  Reply keep;
  joinId(b, id, keep);
  Reply notLeader = b.post({83, V(U(b.accountId), U(now), U(id), S("Mine now"))});
  EXPECT_FALSE(notLeader.first(183));
  Reply first = a.post({83, V(U(a.accountId), U(now), U(id), S("Run together"))});
  ASSERT_TRUE(first.first(183));
  // Neither the slogan given at founding nor b's refused attempt raises the count: the first
  // accepted change is answered with 1.
  EXPECT_EQ(first.first(183)->u(0), 1u);
  now += 1;
  Reply second = a.post({83, V(U(a.accountId), U(now), U(id), S("Hunt together"))});
  EXPECT_EQ(second.first(183)->u(0), 2u);
  Reply read = b.post({84, V(U(b.accountId), U(now), U(id), U(0))});
  ASSERT_TRUE(read.first(184));
  EXPECT_EQ(read.first(184)->s(1), "Hunt together");
  EXPECT_EQ(read.first(184)->u(2), 2u);
  Reply control = a.post({83, V(U(a.accountId), U(now), U(id), S("line\nbreak"))});
  EXPECT_FALSE(control.first(183));
}

TEST_P(ClanCommandsTest, NamesAndMemberDetails) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  auto [id, code] = found(a, "Wolves");
  (void)code;
  Reply keep;
  joinId(b, id, keep);
  // Written straight to storage, so no battle is needed. It goes into the ladder period that holds
  // `now`, and these points must come back in the member details and the clan list.
  ASSERT_TRUE(storage->addScore(b.accountId, now / settings.ladderPeriodSeconds, {2, 300, 7}));
  Reply name = a.post({75, V(U(a.accountId), U(b.accountId), U(now))});
  ASSERT_TRUE(name.first(175));
  EXPECT_EQ(name.first(175)->s(1), "b");
  Reply unknown = a.post({75, V(U(a.accountId), U(b.accountId + 50), U(now))});
  // An id without an account is answered by 135, which repeats the id asked for, instead of 175.
  ASSERT_TRUE(unknown.first(135));
  EXPECT_EQ(unknown.first(135)->u(0), b.accountId + 50);

  PacketDriver& outsider = player("outsider");
  Reply details = a.post({92, V(U(a.accountId), U(id), A(V(U(a.accountId), U(b.accountId), U(outsider.accountId))))});
  const ReplyEntry* e = details.first(132);
  ASSERT_TRUE(e);
  const auto* rows = static_cast<const MsgPack::Array*>(e->at(1));
  ASSERT_EQ(rows->size(), 2u);  // the outsider is not a member
  // Wrapping a copy of the nested row in a ReplyEntry lets the typed accessors read its fields.
  // Row 1 is b, the second id asked for.
  ReplyEntry row;
  row.payload = rows->getEntry(1)->copy();
  EXPECT_EQ(row.u(0), b.accountId);
  EXPECT_FLOAT_EQ(row.f(1), 2);
  EXPECT_FLOAT_EQ(row.f(2), 300);
  EXPECT_FLOAT_EQ(row.f(3), 7);
  // More than five ids at once is refused.
  Reply tooMany = a.post({92, V(U(a.accountId), U(id), A(V(U(1), U(2), U(3), U(4), U(5), U(6))))});
  EXPECT_FALSE(tooMany.first(132));

  // The clan list carries the clan's points and member count.
  Reply list = outsider.post({72, V(U(outsider.accountId), U(now))});
  const auto* clans = static_cast<const MsgPack::Array*>(list.first(172)->at(0));
  ASSERT_EQ(clans->size(), 1u);
  ReplyEntry clan;
  clan.payload = clans->getEntry(0)->copy();
  EXPECT_EQ(clan.u(0), id);
  // The leader has scored nothing, so the clan's 300 is b's 300 alone.
  EXPECT_FLOAT_EQ(clan.f(2), 300);
  EXPECT_EQ(clan.i(4), 2);
}

}  // namespace
