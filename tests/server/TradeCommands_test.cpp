/*
 * Posts finished exchanges and a rate request to the endpoint. An exchange that is accepted gets a
 * reply entry and a stored trade, a refused one gets neither, and the test checks both sides after
 * each post.
 */
#include "server/support/EndpointFixture.h"

namespace {

using namespace servertest;

class TradeCommandsTest : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, TradeCommandsTest, allBackends(), backendName);

TEST_P(TradeCommandsTest, CompletedExchangesAreRecordedWhenTheirCodesAndAmountsAreValid) {
  PacketDriver& a = player("a");
  struct Case {
    std::int32_t type;
    float count;
    std::int32_t source;
    float sourceCount;
    bool kept;
  };
  // Each refused row has one thing wrong, named beside it where it is not plain from the numbers.
  const std::vector<Case> cases = {
      {251, 100, 253, 80, true},  // food for production
      {247, 1, 254, 2, true},     // a food boost for gold
      {12, 1, 254, 30, true},     // an item for gold
      {251, 100, 247, 1, false},  // paid with a boost
      {10000, 1, 254, 1, false},  // beyond any item id
      {251, -5, 253, 5, false},   // negative amount
      {-1, 1, 254, 1, false},
  };
  // Counts the rows kept so far, so a refused row must leave the stored number as it was.
  std::size_t expected = 0;
  for (const Case& c : cases) {
    now += 1;
    Reply r = a.post({85, V(U(a.accountId), U(now), I(c.type), F(c.count), I(c.source), F(c.sourceCount))});
    EXPECT_EQ(r.first(185) != nullptr, c.kept) << c.type;
    if (c.kept) ++expected;
    EXPECT_EQ(storage->trades(a.accountId).size(), expected) << c.type;
  }
  // Index 1 is the second kept row, the boost paid for with 254.
  EXPECT_EQ(storage->trades(a.accountId)[1].sourceType, 254);
}

TEST_P(TradeCommandsTest, RatesAreTheConfiguredOnes) {
  settings.exchangeRates = {900, 1100, 1000};
  // Built again so that it starts with the rates set above; the clock still reads the fixture's
  // now at each call.
  endpoint = std::make_unique<server::PacketEndpoint>(*storage, seal, settings, [this] { return now; });
  PacketDriver& a = player("a");
  Reply r = a.post({95, V(U(a.accountId), U(now))});
  const ReplyEntry* rates = r.first(195);
  ASSERT_TRUE(rates);
  EXPECT_FLOAT_EQ(rates->f(0), 900);
  EXPECT_FLOAT_EQ(rates->f(1), 1100);
  EXPECT_FLOAT_EQ(rates->f(2), 1000);
  EXPECT_EQ(static_cast<const MsgPack::Array*>(rates->at(3))->size(), 0u);
}

}  // namespace
