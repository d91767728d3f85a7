// A packet endpoint on a scratch database of the test's backend (SQLite or PostgreSQL) with the clear test seal and a
// clock the test sets, plus signed-up players to drive it with.
#pragma once

#include "server/PacketEndpoint.h"
#include "server/RuleBook.h"
#include "server/support/Backends.h"
#include "server/support/ClearSeal.h"
#include "server/support/PacketDriver.h"
#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace servertest {

class EndpointFixture : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override;

  // A new player with a ticket after its account and the given village name.
  PacketDriver& player(const std::string& name);
  // A status report as the client sends it: resources 0..8 and jobs 0..4.
  Request status(const PacketDriver& p, std::array<std::uint32_t, 9> resources, std::array<std::uint32_t, 5> jobs);
  Request status(const PacketDriver& p, std::uint32_t population, std::uint32_t soldiers);
  // The endpoint judges reports by the shipped game's rules (read from the build's settings file).
  void useShippedRules();

  ScratchDir dir;
  std::string location;  // the database
  std::unique_ptr<server::Storage> storage;
  ClearSeal seal;
  server::GameSettings settings;
  std::uint32_t now = 1'800'000'000;
  std::unique_ptr<server::RuleBook> rules;  // set by useShippedRules(); outlives the endpoint
  std::unique_ptr<server::PacketEndpoint> endpoint;
  std::deque<PacketDriver> players;
};

}  // namespace servertest
