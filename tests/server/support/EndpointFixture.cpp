/*
 * Gives each test its own database, storage and endpoint, all driven by the fixture's clock. SetUp
 * has to succeed before player or useShippedRules is called, since both dereference the endpoint.
 */
#include "server/support/EndpointFixture.h"

namespace servertest {

void EndpointFixture::SetUp() {
  TILVANE_NEW_DATABASE(location, GetParam(), dir);
  std::string error;
  storage = openStorage(location, error);
  ASSERT_TRUE(storage) << error;
  // The clock reads `now` at each call, so a test moves the endpoint's time by assigning to it.
  endpoint = std::make_unique<server::PacketEndpoint>(*storage, seal, settings, [this] { return now; });
}

void EndpointFixture::useShippedRules() {
  std::string error;
  rules = server::RuleBook::fromSettingsFile(TILVANE_ASSETS_DIR "/graphic/01",
                                             TILVANE_SOURCE_DIR "/content/settings.json", error);
  ASSERT_TRUE(rules) << error;
  endpoint->setRules(rules.get());
}

PacketDriver& EndpointFixture::player(const std::string& name) {
  // Adding at the end of a deque leaves references to earlier players valid.
  players.emplace_back(*endpoint, "device-" + name, now);
  PacketDriver& p = players.back();
  EXPECT_TRUE(p.signUp(name)) << name;
  return p;
}

Request EndpointFixture::status(const PacketDriver& p, std::array<std::uint32_t, 9> r, std::array<std::uint32_t, 5> j) {
  // The report's order is not the array's: r[3] goes before r[1] and r[2], and r[5] to r[8] are
  // sent signed.
  return {77, V(U(p.accountId), U(now), U(r[0]), U(r[3]), U(r[1]), U(r[2]), U(r[4]), I(static_cast<std::int32_t>(r[5])),
                I(static_cast<std::int32_t>(r[6])), I(static_cast<std::int32_t>(r[7])),
                I(static_cast<std::int32_t>(r[8])), U(j[0]), U(j[1]), U(j[2]), U(j[3]), U(j[4]))};
}

Request EndpointFixture::status(const PacketDriver& p, std::uint32_t population, std::uint32_t soldiers) {
  return status(p, {population, 500, 400, 300, 50, 80, 70, 10, 20}, {0, 0, 0, 0, soldiers});
}

}  // namespace servertest
