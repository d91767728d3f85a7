// PacketMgr's reply handlers over the fake server: what each reads and calls, replies of the
// wrong kind or with missing fields dropped without a call, list items that cannot be read
// skipped, the member lists split into requests of five.
#include "net/support/PacketFixture.h"

#include <regex>

namespace {

using namespace net;
using nettest::FakeServer;
using E = MsgPack::ElementVector;
using S = std::vector<std::string>;

// Feeds reply entries to PacketMgr through the fake server and compares, as text, the calls its
// handlers make. SetUp creates the account and empties the record, so the calls made while
// creating it do not count. A test then builds a payload with the short static helpers and hands
// it to callsFor, which clears the record again, delivers one entry and returns what was recorded
// in `replies.calls`. Because whole lists are compared, the order of the calls matters as much as
// their arguments, and an empty list means the reply was dropped. Flags on `replies` stand for the
// state of the game that some handlers ask about.
class PacketMgrReplies : public nettest::PacketFixture {
protected:
  void SetUp() override {
    PacketFixture::SetUp();
    makeAccount();
    replies.calls.clear();
  }
  // The calls one reply entry produced.
  S callsFor(std::int32_t id, MsgPack::ElementPtr payload) {
    // Cleared for every reply, so several checks in one test do not see each other's calls.
    replies.calls.clear();
    // The payload is held through a shared pointer so that the lambda can be copied. It is moved
    // out when the lambda runs, so one payload serves one reply.
    auto shared = std::make_shared<MsgPack::ElementPtr>(std::move(payload));
    replyWith([id, shared](E& e) { e.push_back(FakeServer::entry(id, std::move(*shared))); });
    return replies.calls;
  }
  static MsgPack::ElementPtr U(unsigned long long v) { return FakeServer::U(v); }
  static MsgPack::ElementPtr I(long long v) { return FakeServer::I(v); }
  static MsgPack::ElementPtr F(float v) { return FakeServer::F(v); }
  static MsgPack::ElementPtr Str(const std::string& v) { return FakeServer::S(v); }
  template <class... X>
  static MsgPack::ElementPtr A(X&&... x) {
    return FakeServer::A(std::forward<X>(x)...);
  }
};

TEST_F(PacketMgrReplies, ClanRepliesReachTheClanManager) {
  // Three list items go in and one call comes out: the member with id 0 and the text in place of a
  // member are skipped, and the list still completes.
  EXPECT_EQ(callsFor(132, A(U(0), A(A(U(7), F(3), F(2.5f), F(1)), A(U(0), F(1), F(1), F(1)), Str("bad")))),
            (S{"setGuildMember 7 3 2.5 1", "completeMyGuildInfo"}));
  EXPECT_EQ(callsFor(133, A(U(1), U(2))), (S{"setGuildID 0 00000000"}));
  EXPECT_EQ(callsFor(140, A(U(301), U(6))), (S{"setGuildSloganVersion 301 6"}));
  EXPECT_EQ(callsFor(174, A(U(301), Str("Oak Hill"), Str("OAKS"), I(2))), (S{"setGuildName 301 Oak Hill OAK 2"}));
  EXPECT_EQ(callsFor(175, A(U(42), Str("Ann"))), (S{"setGuildMemberName 42 Ann"}));
  // The first field is handed on one higher, here 1 as 2. With 0 in the second field, as on the
  // next line, there is no gift at all.
  EXPECT_EQ(callsFor(177, A(I(1), U(3), I(500), U(0))), (S{"addRankGift 2 3 500"}));
  EXPECT_EQ(callsFor(177, A(I(1), U(0), I(500), U(0))), S{});
  // Texts are cut to their fixed lengths: the code CODE1234XYZ to eight characters here, and the
  // tag OAKS to OAK in reply 174 above.
  EXPECT_EQ(callsFor(179, A(U(301), I(0), I(0), Str("CODE1234XYZ"))), (S{"setGuildID 301 CODE1234"}));
  EXPECT_EQ(callsFor(179, A(U(0), I(4), I(0), Str(""))), (S{"createGuildError 4"}));
  // A first field other than 0 is an error and is passed on after the clan id, so 2 gives "301 2".
  // With 0 the same reply sets the clan and its code.
  EXPECT_EQ(callsFor(180, A(I(2), U(301), I(0), Str("CODE1234"))), (S{"joinGuildFail 301 2"}));
  EXPECT_EQ(callsFor(180, A(I(0), U(301), I(0), Str("CODE1234"))), (S{"setGuildID 301 CODE1234"}));
  EXPECT_EQ(callsFor(181, A(I(3), U(301))), (S{"joinGuildFail 301 3"}));  // no code read on an error
  EXPECT_EQ(callsFor(182, A(U(1), I(2))), (S{"setGuildID 0 00000000"}));
  EXPECT_EQ(callsFor(183, A(U(9), I(0))), (S{"updateSloganVersion 9"}));
  EXPECT_EQ(callsFor(184, A(U(301), Str("Onward"), U(9))), (S{"setGuildSlogan 301 Onward 9"}));
}

TEST_F(PacketMgrReplies, LaddersArePlacedInListOrder) {
  EXPECT_EQ(callsFor(170, A(A(A(U(5), F(10)), A(U(6), F(8))), U(4), F(2))),
            (S{"setVictoryRank 1 5 10", "setVictoryRank 2 6 8", "setMyVictoryRank 4 2 0"}));
  EXPECT_EQ(callsFor(171, A(A(A(U(42), F(9), I(3), Str("OAKS"))), U(2), F(1), U(1700600000))),
            (S{"setSlayRank 1 42 9 0 3 [OAK]", "setMySlayRank 2 1 1700600000"}));
  // The rank is the place in the list, counted from 1, and an unreadable item keeps its place.
  // With the text in second place, player 7 is still third and not second.
  EXPECT_EQ(callsFor(186, A(A(A(U(5), F(10)), Str("bad"), A(U(7), F(1))), U(1), F(3), U(1700600000))),
            (S{"setRobRank 1 5 10", "setRobRank 3 7 1", "setMyRobRank 1 3 1700600000"}));
}

TEST_F(PacketMgrReplies, ClanListFillsTheModelAndShowsItOutsideASequence) {
  // The model is emptied first and saved before the list is shown. Clan 6 has a text as its second
  // field and is left out, while clan 7 after it is still read.
  EXPECT_EQ(callsFor(172, A(A(A(U(5), F(1), F(2), F(3), I(10), U(4)), A(U(6), Str("bad")),
                              A(U(7), F(0), F(0), F(0), I(1), U(0))))),
            (S{"clearGuildList", "setClanInfo 5 1 2 3 10 4", "setClanInfo 7 0 0 0 1 0", "saveGuildList", "hideLoading",
               "showGuild"}));
}

TEST_F(PacketMgrReplies, OwnClanMembersAreAskedForInGroupsOfFive) {
  MsgPack::ElementVector ids;
  // Twelve ids split into requests of 5, 5 and 2. None of them is the account's own 5150, so there
  // is information to wait for and the count is set to 12.
  for (unsigned id = 1; id <= 12; ++id) ids.push_back(U(id));
  const S calls =
      callsFor(173, A(U(301), std::make_unique<MsgPack::Array>(std::move(ids)), U(3), U(8), Str("CODE1234")));
  // Twelve member calls, then the basic information and the number of members to wait for.
  ASSERT_EQ(calls.size(), 14u);
  EXPECT_EQ(calls[0], "setGuildMemberID 1");
  EXPECT_EQ(calls[11], "setGuildMemberID 12");
  EXPECT_EQ(calls[12], "setClanBasicInfo 301 3 8 CODE1234");
  EXPECT_EQ(calls[13], "setMemberInfoCount 12");
  ASSERT_TRUE(settle());
  std::vector<std::string> asked;
  for (const auto& post : fake.posts())
    for (const auto& c : post.commands)
      if (c.id == 92) asked.push_back(nettest::jsonOf(*c.payload));
  EXPECT_EQ(asked, (S{"[5150, 301, [1, 2, 3, 4, 5]]", "[5150, 301, [6, 7, 8, 9, 10]]", "[5150, 301, [11, 12]]"}));

  // A clan whose single member is the player has nobody to ask about, so it completes at once and
  // no count is set.
  EXPECT_EQ(callsFor(173, A(U(301), A(U(5150)), U(5150), U(8), Str("CODE1234"))),
            (S{"setGuildMemberID 5150", "setClanBasicInfo 301 5150 8 CODE1234", "completeMyGuildInfo"}));
}

TEST_F(PacketMgrReplies, UnknownPlayerNameIsPFollowedBySixDigits) {
  // Six digits without a leading zero run from 100000 to 999999, which is 900000 values. The
  // negative number and 1799999 check that a random number outside that range still gives a name
  // of the right form.
  randoms = {123456, -5, 899999 + 900000};
  for (int k = 0; k < 3; ++k) {
    const S calls = callsFor(135, A(U(42)));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(std::regex_match(calls[0], std::regex("setGuildMemberName 42 P[1-9][0-9]{5}"))) << calls[0];
  }
}

TEST_F(PacketMgrReplies, WarRepliesReachTheWarManager) {
  // The second item has an id but no amount, so it is skipped without losing the first.
  EXPECT_EQ(callsFor(136, A(U(9), A(A(I(4), F(2)), A(I(5))))), (S{"addWarTargetItem 9 4 2"}));
  EXPECT_EQ(callsFor(137, A(U(9), A(A(I(16), F(1))))), (S{"addResultWarTargetItem 9 16 1"}));
  EXPECT_EQ(callsFor(176, A(U(9), F(120), Str("OAKS"), I(2), A(A(I(4), F(3))))),
            (S{"createWarTarget 9 120 2 [OAK]", "addWarTargetItem 9 4 3", "completeWarTarget 9", "runLayerRefresh"}));
  replies.targetComplete = false;
  // While the target is not complete the layer is not refreshed, though completeWarTarget is still
  // called.
  EXPECT_EQ(callsFor(176, A(U(9), F(1), Str("OAK"), I(2), A())),
            (S{"createWarTarget 9 1 2 [OAK]", "completeWarTarget 9"}));
  EXPECT_EQ(callsFor(190, A(A(A(U(8), U(1700000100), I(30), I(1), I(2), Str("OAKS")), A(U(1))))),
            (S{"offlineBattleResult 8 1700000100 2 OAK 30 1"}));
  EXPECT_EQ(callsFor(191, A(I(1), U(0))), (S{"requestBattleSuccess"}));
  EXPECT_EQ(callsFor(191, A(I(0), U(0))), (S{"requestBattleFail"}));
}

TEST_F(PacketMgrReplies, AttackWithoutAClanHasThreeSpacesAndLeavesItsShortFormUnread) {
  // Entry 5 is a number here: with flag 0 it is not read.
  EXPECT_EQ(callsFor(187, A(U(8), I(0), F(50), U(1700000050), I(0), U(77), A(A(I(16), F(2))))),
            (S{"createResultWarTarget 8 50 1700000050 0 [   ]", "addResultWarTargetItem 8 16 2"}));
  EXPECT_EQ(callsFor(187, A(U(8), I(0), F(50), U(1700000050), I(1), Str("OAKS"), A())),
            (S{"createResultWarTarget 8 50 1700000050 1 [OAK]"}));
  EXPECT_EQ(callsFor(187, A(U(8), I(0), F(50), U(1700000050), I(1), U(77), A())), S{});  // flag 1 needs a text
}

TEST_F(PacketMgrReplies, HairAndTradeRepliesReachTheHairManager) {
  // Two small numbers share one field as high * 16 + low: 35 is read as 2 and 3, 69 as 4 and 5.
  // The text among the six colour entries counts as 0, which gives 123406.
  EXPECT_EQ(callsFor(143, A(U(777), I(2 * 16 + 3), I(4 * 16 + 5), I(2), A(I(1), I(2), I(3), I(4), Str("x"), I(6)))),
            (S{"addPixmanHair 2 777 2 3 4 5 123406"}));
  EXPECT_EQ(callsFor(149, A(U(778))), (S{"setHairID 778", "hideLoading"}));
  EXPECT_EQ(callsFor(193, A(A(A(U(1), U(2)), A(U(3))))),
            (S{"addTradeHair 1 2", "completeAddTradeHair", "hideLoading"}));
  replies.tradeHairsLeft = 2;  // hair shapes still to come: the list itself takes the cover down
  EXPECT_EQ(callsFor(193, A(A())), (S{"completeAddTradeHair", "hideLoading"}));
  // The listed rates are set first, with the item id cut to a whole number (250.9 becomes 250).
  // The three leading rates then go to the ids 251, 252 and 253.
  EXPECT_EQ(callsFor(195, A(F(1.5f), F(2), F(3), A(A(F(247.0f), F(0.5f)), A(F(250.9f), F(4))))),
            (S{"setExchangeRate 247 0.5", "setExchangeRate 250 4", "setExchangeRate 251 1.5", "setExchangeRate 252 2",
               "setExchangeRate 253 3"}));
}

TEST_F(PacketMgrReplies, PlayerRepliesReachThePlayerManager) {
  EXPECT_EQ(callsFor(160, A(I(1))), (S{"updateName"}));
  EXPECT_EQ(callsFor(160, A(I(0))), S{});
  EXPECT_EQ(callsFor(200, A(I(0))), (S{"hideLoading"}));
  // A refused kick, departure or slogan change also has the clan read again; other refusals only
  // take the cover down.
  EXPECT_EQ(callsFor(200, A(I(82))), (S{"guildRequestRefused", "hideLoading"}));
  EXPECT_EQ(callsFor(200, A(I(83))), (S{"guildRequestRefused", "hideLoading"}));
  EXPECT_EQ(callsFor(200, A(I(85))), (S{"hideLoading"}));
  // A refusal that names no request still takes the cover down, or the player would be left
  // waiting behind it. That is why 200 is not among the dropped replies tested below.
  EXPECT_EQ(callsFor(200, A()), (S{"hideLoading"}));
  EXPECT_GT(replies.loads, 0);  // every unsealed reply sets the clock and asks for the load
}

TEST_F(PacketMgrReplies, RepliesOfTheWrongKindOrShortAreDroppedWithoutACall) {
  for (std::int32_t id : {132, 135, 136, 137, 140, 141, 148, 149, 151, 160, 170, 171, 172, 173, 174,
                          175, 176, 177, 179, 180, 181, 183, 184, 186, 187, 190, 191, 193, 195}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(callsFor(id, A()), S{});
    // Seven entries are as many as the longest of these replies, 187, has. What drops the reply
    // here is therefore the kind of the entries and not a missing one.
    EXPECT_EQ(callsFor(id, A(Str("a"), Str("b"), Str("c"), Str("d"), Str("e"), Str("f"), Str("g"))), S{});
    EXPECT_EQ(callsFor(id, U(5)), S{});  // the payload itself is not an array
  }
  EXPECT_EQ(pm->getAccountId(), 5150u);  // a bad 151 leaves the account alone
}

TEST_F(PacketMgrReplies, AServerCanAskForAnotherVersionCheck) {
  // Counted before the reply arrives, because the start-up may already have checked the version.
  const std::size_t before = fake.versionChecks();
  callsFor(102, A(U(0)));
  ASSERT_TRUE(settle());
  EXPECT_EQ(fake.versionChecks(), before + 1);
}

}  // namespace
