/*
 * Players on each storage backend upload hairs through PacketDriver and read the replies back: an
 * accepted upload returns an id in reply 149, request 49 turns ids into shapes, and request 93
 * lists hairs of other players. The tests move the fixture's clock, now, by hand between uploads,
 * so they decide which hair is the newer one.
 */
#include "server/support/EndpointFixture.h"

namespace {

using namespace servertest;

class HairCommandsTest : public EndpointFixture {
protected:
  // Size and position each travel as one number, high part times 16 plus low part: 3 by 2 at (4,
  // 5) is sent as 50 and 69. The low part, h or y, must stay below 16 or it would spill into the
  // high one.
  Request upload(const PacketDriver& p, int command, int w, int h, int x, int y, std::vector<std::int32_t> cells) {
    MsgPack::ElementVector c;
    for (auto v : cells) c.push_back(I(v));
    return {command, V(U(p.accountId), I(w * 16 + h), I(x * 16 + y), A(std::move(c)), U(0), U(0), U(0), I(0))};
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, HairCommandsTest, allBackends(), backendName);

TEST_P(HairCommandsTest, AnUploadedHairComesBackWithItsShapeUnderItsLevelsReply) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  Reply up = a.post(upload(a, 42, 3, 2, 4, 5, {1, 0, 2, 3, 0, 1}));
  ASSERT_TRUE(up.first(149));
  const auto id = static_cast<std::uint32_t>(up.first(149)->u(0));
  EXPECT_GT(id, 99999u);
  Reply down = b.post({49, V(U(b.accountId), A(V(U(id), U(id + 77))))});
  const ReplyEntry* hair = down.first(142);
  ASSERT_TRUE(hair);
  EXPECT_EQ(down.entries.size(), 1u);  // the unknown id is skipped
  EXPECT_EQ(hair->u(0), id);
  EXPECT_EQ(hair->i(1), 3 * 16 + 2);
  EXPECT_EQ(hair->i(2), 4 * 16 + 5);
  EXPECT_EQ(hair->i(3), 2);
  const auto* cells = static_cast<const MsgPack::Array*>(hair->at(4));
  ASSERT_EQ(cells->size(), 6u);
  EXPECT_EQ(static_cast<const MsgPack::Number*>(cells->getEntry(2))->getValue<long>(), 2);
  // Uploading the same hair again answers the same id.
  now += 1;
  Reply again = a.post(upload(a, 42, 3, 2, 4, 5, {1, 0, 2, 3, 0, 1}));
  EXPECT_EQ(again.first(149)->u(0), id);
}

TEST_P(HairCommandsTest, UploadsThatDoNotFitTheirLevelAreRefused) {
  PacketDriver& a = player("a");
  struct Case {
    const char* what;
    int command, w, h, x, y;
    std::size_t cells;
    std::int32_t colour;
  };
  // Each case breaks one rule: 3 by 2 needs 6 cells but brings 5, and x 12 plus width 5 reaches
  // 17, past the 16-wide grid.
  const std::vector<Case> cases = {
      {"more cells than level 1 allows", 41, 3, 3, 0, 0, 9, 1},
      {"cell count not width times height", 42, 3, 2, 0, 0, 5, 1},
      {"zero width", 42, 0, 2, 0, 0, 0, 1},
      {"beyond the grid", 48, 5, 5, 12, 0, 25, 1},
      {"negative colour", 42, 2, 2, 0, 0, 4, -1},
      {"colour above the palette range", 42, 2, 2, 0, 0, 4, 256},
  };
  for (const Case& c : cases) {
    Reply r = a.post(upload(a, c.command, c.w, c.h, c.x, c.y, std::vector<std::int32_t>(c.cells, c.colour)));
    EXPECT_FALSE(r.first(149)) << c.what;
  }
  // Checked before the fitting upload below, since a refused hair must leave nothing stored.
  EXPECT_TRUE(storage->hairsOf(a.accountId, 10).empty());
  // The largest fit: 6 + 10 and 1 + 15 both end exactly at 16.
  Reply fits = a.post(upload(a, 48, 10, 15, 6, 1, std::vector<std::int32_t>(150, 7)));
  EXPECT_TRUE(fits.first(149));
}

TEST_P(HairCommandsTest, TheTradeListShowsOtherPlayersNewestHairs) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  PacketDriver& c = player("c");
  b.post(upload(b, 41, 2, 2, 0, 0, {1, 1, 1, 1}));
  now += 1;
  Reply newer = b.post(upload(b, 41, 2, 2, 0, 0, {2, 2, 2, 2}));
  c.post(upload(c, 41, 1, 1, 0, 0, {3}));
  a.post(upload(a, 41, 1, 1, 0, 0, {4}));
  Reply r = a.post({93, V(U(a.accountId), U(now), I(0))});
  const auto* rows = static_cast<const MsgPack::Array*>(r.first(193)->at(0));
  // Two rows for four uploads: the asking player's own hair is left out, and b's two hairs give
  // one row.
  ASSERT_EQ(rows->size(), 2u);
  std::set<unsigned long> owners, hairs;
  for (std::size_t k = 0; k < rows->size(); ++k) {
    ReplyEntry e;
    e.payload = rows->getEntry(k)->copy();
    hairs.insert(e.u(0));
    owners.insert(e.u(1));
  }
  // Two rows with two different owners mean one row each, so finding the newer id below shows that
  // b's older hair was dropped.
  EXPECT_EQ(owners, (std::set<unsigned long>{b.accountId, c.accountId}));
  EXPECT_TRUE(hairs.count(newer.first(149)->u(0)));
}

}  // namespace
