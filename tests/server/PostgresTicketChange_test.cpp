// A PostgreSQL server process hands out tickets it looked up before from what it kept of them,
// and checks them in the unit of work of the request. A request under a ticket another process
// removed meanwhile changes nothing and is answered "storage failed; retry"; sent again, it meets
// the ticket as the database has it.
#include "server/support/EndpointFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace servertest;

class PostgresTicketChange : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, PostgresTicketChange, ::testing::Values(Backend::Postgres), backendName);

TEST_P(PostgresTicketChange, ARequestUnderATicketAnotherProcessRemovedChangesNothing) {
  PacketDriver& p = player("a");
  ASSERT_EQ(p.post(status(p, 10, 0)).status, 200);
  now += 10;
  ASSERT_EQ(p.post(status(p, 11, 0)).status, 200); // the kept ticket, checked and still there
  const std::uint32_t reported = now;

  std::string error;
  auto other = openStorage(location, error); // another server process on the same database
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->removeTicketsExpiredBefore(std::numeric_limits<std::uint32_t>::max()));

  now += 10;
  const Reply stale = p.post(status(p, 12, 0));
  EXPECT_EQ(stale.status, 500) << stale.text;
  EXPECT_EQ(stale.text, "storage failed; retry");
  EXPECT_EQ(other->findStatus(p.accountId)->reportedAt, reported); // nothing of it was kept

  const Reply again = p.post(status(p, 12, 0));
  EXPECT_EQ(again.status, 403) << again.text; // the ticket is gone: refused as any unknown one
  EXPECT_EQ(other->findStatus(p.accountId)->reportedAt, reported);
}

} // namespace
