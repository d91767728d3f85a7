// Hairs between players through a tilvane-server process: one player's painted hair goes up in
// its size variant and gets its server id; another player's traded-hair list names it, and its
// shape comes back cell for cell.
#include "server/support/Backends.h"
#include "server/support/GameClient.h"
#include "server/support/ScratchDir.h"
#include "server/support/ServerExecutable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace servertest;

class HairsOnTheWireTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    TILVANE_NEW_DATABASE(location, GetParam(), dir);
    server = std::make_unique<ServerExecutable>(location, std::vector<std::string>{"--listen", "127.0.0.102"});
    ASSERT_GT(server->pid, 0);
    port = server->portOn("127.0.0.102");
  }

  ScratchDir dir;
  std::string location;
  std::unique_ptr<ServerExecutable> server;
  int port = 0;  // of 127.0.0.102, where the client's first choices go
};

INSTANTIATE_TEST_SUITE_P(Backends, HairsOnTheWireTest, allBackends(), backendName);

TEST_P(HairsOnTheWireTest, APaintedHairReachesTheServerAndAnotherPlayersTradeStrip) {
  std::uint32_t painter = 0;
  std::string hairId;
  {
    GameClient a(port, "painter-device");
    ASSERT_TRUE(a.settle());
    ASSERT_TRUE(a.signUp("Painter"));
    painter = a.pm->getAccountId();
    // 4 × 3 cells at (2, 5): the 24-cell variant, request 42.
    const std::vector<int> cells = {1, 2, 3, 4, 4, 3, 2, 1, 1, 1, 2, 2};
    a.pm->sendHairShape(1, 4, 3, 2, 5, cells, 0, 0, 0, 3);
    ASSERT_TRUE(a.settle());
    const auto answers = a.calls("setHairID ");
    ASSERT_EQ(answers.size(), 1u);
    hairId = answers[0].substr(std::string("setHairID ").size());
    EXPECT_EQ(a.calls("hideLoading").size(), 1u);  // the brush screen's cover goes
  }

  GameClient b(port, "trader-device");
  ASSERT_TRUE(b.settle());
  ASSERT_TRUE(b.signUp("Trader"));
  b.pm->getTradeHair(0);
  ASSERT_TRUE(b.settle());
  EXPECT_EQ(b.calls("addTradeHair "),
            (std::vector<std::string>{"addTradeHair " + hairId + " " + std::to_string(painter)}));
  EXPECT_EQ(b.calls("hideLoading").size(), 1u);

  b.pm->getHairShapeByID(1, std::vector<std::uint32_t>{static_cast<std::uint32_t>(std::stoul(hairId))});
  ASSERT_TRUE(b.settle());
  // Level 2 (the variant it went up in), 4 × 3 at (2, 5), the cells as painted.
  EXPECT_EQ(b.calls("addPixmanHair "),
            (std::vector<std::string>{"addPixmanHair 2 " + hairId + " 4 3 2 5 123443211122"}));
}

}  // namespace
