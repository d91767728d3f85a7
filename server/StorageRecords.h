// Plain records the storage keeps and hands back. No behaviour: the services own the rules, the
// backends only store and find these. Times are server-clock seconds since 1970.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct AccountRecord {
  std::uint32_t id = 0;
  std::string deviceKey;   // digest of the installation's unique key the account is bound to
  std::string playerCode;  // 8 characters, shown to the player
  std::string name;        // empty until the player names the village
  std::int32_t layout = 0;
  std::uint32_t capabilities = 0;
  std::uint32_t createdAt = 0;
};

// A ticket the server issued. Before an account exists it is bound to the device key alone.
struct TicketRecord {
  std::uint32_t ticket = 0;
  std::uint32_t accountId = 0;
  std::string deviceKey;  // digest, as in AccountRecord
  std::uint32_t expiresAt = 0;
};

// The last status a player reported: resources 0..8 and the people in jobs 0..4.
struct PlayerStatus {
  std::uint32_t accountId = 0;
  std::uint32_t reportedAt = 0;  // the client's time stamp
  std::uint32_t receivedAt = 0;  // the server clock when it arrived
  std::array<double, 9> resources{};
  std::array<double, 5> jobs{};
};

struct ItemAmount {
  std::int32_t itemId = 0;
  double amount = 0;
  bool operator==(const ItemAmount&) const = default;
};

struct ClanRecord {
  std::uint32_t id = 0;
  std::string name;
  std::string shortForm;  // 3 characters
  std::int32_t flag = 0;
  std::string slogan;
  std::uint32_t sloganVersion = 0;
  std::uint32_t leaderId = 0;
  std::string code;  // 8 characters, the invitation code
  std::uint32_t createdAt = 0;
};

enum class Ladder { Victory = 0, Rob = 1, Slay = 2 };

// Points one player gathered in one ladder period.
struct PlayerScore {
  double victories = 0;
  double rob = 0;
  double kills = 0;
};

struct LadderRow {
  std::uint32_t id = 0;  // clan id (victory, rob) or player id (slay)
  double value = 0;
};

struct LadderPosition {
  std::uint32_t rank = 0;  // 1-based
  double value = 0;
};

struct RankGiftRecord {
  std::uint64_t id = 0;
  std::uint32_t accountId = 0;
  Ladder ladder = Ladder::Victory;
  std::uint32_t rank = 0;
  std::int32_t amount = 0;
  std::uint32_t period = 0;
};

// Permission to attack one target, granted by a battle request and used by the report.
struct BattleGrant {
  std::uint32_t attackerId = 0;
  std::uint32_t targetId = 0;
  std::uint32_t grantedAt = 0;
};

// A war target the server showed an attacker (reply 176), with its army as shown: what a
// permission to attack it and the result of that battle are checked against.
struct WarOffer {
  std::uint32_t attackerId = 0;
  std::uint32_t targetId = 0;
  std::uint32_t offeredAt = 0;
  double soldiers = 0;
  std::vector<ItemAmount> items;
};

// One reported battle: the attacker's result against a target.
struct BattleRecord {
  std::uint64_t id = 0;
  std::uint32_t attackerId = 0;
  std::uint32_t targetId = 0;
  std::uint32_t time = 0;
  std::int32_t lost = 0;  // 0 when the attacker won
  double loot = 0;
  double kills = 0;
  double soldiers = 0;
  std::vector<ItemAmount> items;
  bool delivered = false;  // shown to the target
};

struct HairRecord {
  std::uint32_t id = 0;
  std::uint32_t ownerId = 0;
  std::int32_t level = 1;
  std::int32_t width = 0, height = 0, x = 0, y = 0;
  std::vector<std::int32_t> cells;  // width × height colour indices
  std::uint32_t createdAt = 0;
};

// One completed exchange a player reported.
struct TradeRecord {
  std::uint32_t accountId = 0;
  std::uint32_t time = 0;
  std::int32_t type = 0;
  double count = 0;
  std::int32_t sourceType = 0;
  double sourceCount = 0;
};

// What the status checks keep per account: their running state (written and read by
// ReportCheckState) and the reports they refused.
struct ReportCheckRecord {
  std::uint32_t accountId = 0;
  std::string state;  // empty until the account's first checked report
  std::uint64_t refusals = 0;
  std::string lastReason;
  std::uint32_t lastRefusedAt = 0;
};

}  // namespace server
