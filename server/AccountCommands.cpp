/*
 * Ties device keys to accounts and serves the account's first requests. Each handler reads its
 * fields, asks the reader once whether they held, and turns a wrong shape away before looking
 * anything up. The key's digest links the steps: a ticket records it, account creation compares it
 * with the context's digest, and the new account's id is then written into the ticket in use. A
 * failed write gives Failed, and the reply that reports a write is added only after it succeeded.
 */
#include "server/AccountCommands.h"

#include "server/PacketSeal.h"
#include "server/SecureRandom.h"

#include "net/protocol/CommandIds.h"
#include "net/protocol/FieldLimits.h"

#include <openssl/sha.h>

namespace server {

namespace cmd = net::protocol;

using namespace reply;

// The result is 64 lower-case characters, the high half of each byte first, so byte 0xA7 becomes
// "a7". The same key gives the same text each time, which lets accounts be found and compared by
// digest.
std::string AccountCommands::deviceKeyDigest(const std::string& key) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

// Serves both ticket requests: `after` selects which token is accepted and whether the account id
// must name an existing account or be 0.
CommandOutcome AccountCommands::requestTicket(int command, PayloadReader r, CommandContext& ctx) {
  r.hasExactly(4);
  const std::uint32_t form = r.u32(0);
  const std::uint32_t accountId = r.u32(1);
  const std::uint32_t token = r.u32(2);
  const std::string key = r.text(3, kMaxDeviceKeyBytes);
  const bool after = command == cmd::request::kTicketAfter;
  if (!r.ok() || form != 4 || key.empty()) return ctx.refuse("a ticket request of the wrong shape", accountId);
  if (!ctx.seal.ticketTokenValid(token, after)) return ctx.refuse("a ticket token that does not hold", accountId);

  TicketRecord ticket;
  ticket.deviceKey = deviceKeyDigest(key);
  if (after) {
    // The account must exist and belong to this installation.
    const auto account = ctx.storage.findAccount(accountId);
    if (!account) return ctx.refuse("a ticket for an account the server does not hold", accountId);
    if (account->deviceKey != ticket.deviceKey)
      return ctx.refuse("a ticket for the account of another installation", accountId);
    ticket.accountId = account->id;
  } else {
    if (accountId != 0) return ctx.refuse("a ticket before an account that names one", accountId);
    // A key that already has an account gets a ticket for it at once; otherwise the ticket keeps
    // account id 0 until createAccount fills it in.
    if (const auto account = ctx.storage.findAccountByDeviceKey(ticket.deviceKey)) ticket.accountId = account->id;
  }
  // A fresh number that no live ticket holds (0 is never issued).
  for (int attempt = 0; attempt < 16 && ticket.ticket == 0; ++attempt) {
    const std::uint32_t candidate = SecureRandom::u32();
    if (candidate != 0 && !ctx.storage.findTicket(candidate)) ticket.ticket = candidate;
  }
  // Sixteen draws without a free number end the request with nothing stored.
  if (ticket.ticket == 0) return CommandOutcome::Failed;
  ticket.expiresAt = ctx.now + ctx.settings.ticketLifetimeSeconds;
  if (!ctx.storage.putTicket(ticket)) return CommandOutcome::Failed;
  // The server's time goes out beside the expiry, so the ticket's remaining life follows from
  // their difference without the client's clock.
  ctx.replies.add(cmd::reply::kTicket, entries(u(0), u(ticket.ticket), u(ticket.expiresAt), u(ctx.now)));
  return CommandOutcome::Answered;
}

CommandOutcome AccountCommands::createAccount(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  const std::uint32_t form = r.u32(0);
  const std::string key = r.text(1, kMaxDeviceKeyBytes);
  const std::int32_t layout = r.i32(2);
  // The layout arrives with 128 added; the game has a handful of layouts.
  if (!r.ok() || form != 4 || key.empty() || layout < 128 || layout > 128 + 15)
    return ctx.refuse("an account creation of the wrong shape");
  // Only the installation the ticket was issued to may create its account.
  const std::string digest = deviceKeyDigest(key);
  if (digest != ctx.deviceKey) return ctx.refuse("an account creation for another installation");

  // For a key that already has an account the loop below does not run, so the layout sent this
  // time is ignored.
  auto account = ctx.storage.findAccountByDeviceKey(digest);
  // Each attempt draws a new player code, so a creation that fails with one code is tried again
  // with another.
  for (int attempt = 0; attempt < 16 && !account; ++attempt) {
    account =
        ctx.storage.createAccount(digest, SecureRandom::code(net::protocol::kPlayerCodeChars), layout - 128, ctx.now);
  }
  if (!account) return CommandOutcome::Failed;
  // The ticket that created the account now acts for it (the client sends its device
  // information on this connection next, before it asks for another ticket).
  if (auto ticket = ctx.storage.findTicket(ctx.ticket); ticket && ticket->accountId == 0) {
    ticket->accountId = account->id;
    if (!ctx.storage.putTicket(*ticket)) return CommandOutcome::Failed;
  }
  ctx.accountId = account->id;
  ctx.replies.add(cmd::reply::kAccount, entries(u(account->id), s(account->playerCode)));
  return CommandOutcome::Answered;
}

CommandOutcome AccountCommands::deviceInfo(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  // The lowest two bits must be clear: 252 passes, while 253 and 256 are refused.
  const std::uint32_t bits = r.u32(1);
  // ETC, PVRTC, ATITC, S3TC flags and a size class of 0..3 (times 4): at most 255.
  if (!r.ok() || bits > 0xFF || (bits & 3) != 0) return ctx.refuse("device information out of range");
  if (!ctx.storage.setCapabilities(ctx.accountId, bits)) return CommandOutcome::Failed;
  return CommandOutcome::Answered;
}

CommandOutcome AccountCommands::updateName(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  std::string name = r.chars(1, net::protocol::kMaxPlayerNameChars);
  if (!r.ok()) return ctx.refuse("a village name that is not text of at most its length");
  // An empty name counts as blank too, since the search finds no character other than a space. A
  // blank name is answered with 0 and leaves the stored one alone.
  const bool blank = name.find_first_not_of(' ') == std::string::npos;
  if (blank) {
    ctx.replies.add(cmd::reply::kNameResult, entries(i(0)));
    return CommandOutcome::Answered;
  }
  if (!ctx.storage.setAccountName(ctx.accountId, name)) return CommandOutcome::Failed;
  ctx.replies.add(cmd::reply::kNameResult, entries(i(1)));
  return CommandOutcome::Answered;
}

}  // namespace server
