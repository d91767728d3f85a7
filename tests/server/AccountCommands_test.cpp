#include "server/support/EndpointFixture.h"

#include "server/AccountCommands.h"

namespace {

using namespace servertest;

class AccountCommandsTest : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, AccountCommandsTest, allBackends(), backendName);

TEST_P(AccountCommandsTest, TheTicketThatCreatedTheAccountActsForItAtOnce) {
  PacketDriver p(*endpoint, "device-new", now);
  ASSERT_TRUE(p.ticketBefore());
  ASSERT_TRUE(p.createAccount());
  EXPECT_EQ(storage->findTicket(p.ticket)->accountId, p.accountId);
  // Device information follows on the same connection, under the same ticket.
  ASSERT_EQ(p.post({14, V(U(p.accountId), U(140))}).status, 200);
  EXPECT_EQ(storage->findAccount(p.accountId)->capabilities, 140u);
}

TEST_P(AccountCommandsTest, DeviceInformationKeepsValidCapabilityBits) {
  PacketDriver& a = player("a");
  const std::vector<std::pair<std::uint32_t, bool>> cases = {
      {128 + 16 + 4 * 3, true}, {0, true}, {256, false}, {129, false}, {2, false}};
  // Holds the last accepted value: 156 is stored, 0 then replaces it as a real value, and the
  // three refused ones must leave that 0 in place.
  std::uint32_t expected = 0;
  for (auto [bits, kept] : cases) {
    a.post({14, V(U(a.accountId), U(bits))});
    if (kept) expected = bits;
    EXPECT_EQ(storage->findAccount(a.accountId)->capabilities, expected) << bits;
  }
}

TEST_P(AccountCommandsTest, TheVillageNameIsCheckedBeforeItIsKept) {
  PacketDriver& a = player("Riverside");
  struct Case {
    std::string name;
    bool accepted;
  };
  std::string cjk19;  // 19 characters of three bytes each: 57 bytes
  for (int k = 0; k < 19; ++k) cjk19 += "\xE6\x9D\x91";
  const std::vector<Case> cases = {
      {"Hilltop", true},
      {"    ", false},
      {std::string(19, 'x'), true},  // the account screen's limit, counted in characters
      {std::string(20, 'x'), false},
      {cjk19, true},
      {cjk19 + "\xE6\x9D\x91", false},
      {"\xF0\x9F\x8C\xB2" + std::string(18, 'y'), true},  // a four-byte character counts as one
      {"tab\there", false},
      {"bad \xC3", false},          // a truncated character
      {"over\xC0\xAFlong", false},  // an overlong form
      {"Flussd\xC3\xB6rfchen", true},
  };
  std::string expected = "Riverside";
  for (const Case& c : cases) {
    Reply r = a.post({60, V(U(a.accountId), S(c.name))});
    // Every name is answered: refused ones with 0, which the client reads as not taken.
    ASSERT_EQ(r.all(160).size(), 1u) << c.name;
    EXPECT_EQ(r.first(160)->i(0), c.accepted ? 1 : 0) << c.name;
    if (c.accepted) expected = c.name;
    EXPECT_EQ(storage->findAccount(a.accountId)->name, expected) << c.name;
  }
}

TEST_P(AccountCommandsTest, AccountCreationChecksItsFields) {
  PacketDriver p(*endpoint, "device-new", now);
  ASSERT_TRUE(p.ticketBefore());
  std::vector<Request> bad;
  bad.push_back({50, V(U(4), S("device-new"), I(1))});             // layout without its 128
  bad.push_back({50, V(U(4), S("device-new"), I(128 + 99))});      // no such layout
  bad.push_back({50, V(U(5), S("device-new"), I(129))});           // unknown form
  bad.push_back({50, V(U(4), S("device-new"))});                   // too short
  bad.push_back({50, V(U(4), S(std::string(200, 'k')), I(129))});  // key too long
  for (auto& request : bad) EXPECT_FALSE(p.post(std::move(request)).first(151));
  EXPECT_FALSE(storage->findAccountByDeviceKey(server::AccountCommands::deviceKeyDigest("device-new")));
  // Game commands do not belong to a ticket that has no account yet: refused as any failed check
  // of the sender is (the same status, nothing run).
  Reply refused = p.post({72, V(U(0), U(now))});
  EXPECT_EQ(refused.status, 403);
  EXPECT_TRUE(refused.entries.empty());
}

}  // namespace
