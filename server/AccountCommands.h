// AccountCommands: tickets (requests 1 and 10, reply 101), account creation (50, reply 151),
// device information (14) and the village name (60, reply 160). Accounts are bound to the
// installation's device key: a ticket before an account names the key, a ticket after one must
// name the account's own key, and creating an account for a key that has one answers that account.
// Keys are stored only as digests.
#pragma once

#include "server/CommandContext.h"
#include "server/PayloadReader.h"

namespace server {

class AccountCommands {
public:
  static constexpr std::size_t kMaxDeviceKeyBytes = 128;

  // 1 and 10: [4, account id, token, device key].
  static CommandOutcome requestTicket(int command, PayloadReader r, CommandContext& ctx);
  static CommandOutcome createAccount(PayloadReader r, CommandContext& ctx);
  static CommandOutcome deviceInfo(PayloadReader r, CommandContext& ctx);
  static CommandOutcome updateName(PayloadReader r, CommandContext& ctx);

  // What the storage keeps of a device key: it proves who owns an account, so like a password it
  // is kept only as a digest (hexadecimal SHA-256). Keys are random 128-bit values, which a plain
  // digest protects without salt.
  static std::string deviceKeyDigest(const std::string& key);
};

}  // namespace server
