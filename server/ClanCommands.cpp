/*
 * Answers the clan requests: listing and naming clans, founding, joining, leaving, kicking,
 * slogans and member scores. Handlers read their fields first and check the reader afterwards, so
 * even a field whose value is not used has to be readable. Unreadable payloads and acts the sender
 * has no right to are refused, while ordinary obstacles such as a full clan or a taken name are
 * answered with an error number. Both ways of joining end in one shared function, and leaving and
 * being kicked share another that also keeps the clan led. Clan and membership state lives in the
 * storage; nothing is held here between requests.
 */
#include "server/ClanCommands.h"

#include "server/Refusals.h"
#include "server/SecureRandom.h"
#include "server/StatusCheck.h"

#include "net/protocol/CommandIds.h"
#include "net/protocol/FieldLimits.h"

namespace server {

namespace cmd = net::protocol;

using namespace reply;

namespace {

// Looks at bytes, not characters: each byte of a multi-byte UTF-8 character is 0x80 or above, so
// one such character is enough to fail.
bool isAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Join replies 180 and 181 share one form: [error, clan id, 0, code].
void joinReply(int command, std::int32_t error, const ClanRecord* clan, CommandContext& ctx) {
  // Without a clan the reply still has all four fields, with id 0 and eight zeros in place of the
  // code.
  ctx.replies.add(command, entries(i(error), u(clan ? clan->id : 0), i(0), s(clan ? clan->code : "00000000")));
}

// The caller looks the clan up and names the error for a missing one, so an unknown id and an
// unknown code can be told apart. Membership is tested before room: a member of a full clan who
// asks again gets success, not the full error.
CommandOutcome join(int command, std::optional<ClanRecord> clan, std::int32_t missingError, CommandContext& ctx) {
  if (!clan) {
    joinReply(command, missingError, nullptr, ctx);
    return CommandOutcome::Answered;
  }
  if (const auto current = ctx.storage.clanOf(ctx.accountId)) {
    if (*current == clan->id) {
      joinReply(command, 0, &*clan, ctx);  // already a member: the same answer again
      return CommandOutcome::Answered;
    }
    joinReply(command, cmd::joinClanError::kInAnotherClan, &*clan, ctx);  // in another clan: leave it first
    return CommandOutcome::Answered;
  }
  // A clan that already holds kMaxMembers takes nobody else; one below it still takes the sender.
  if (ctx.storage.members(clan->id).size() >= ClanCommands::kMaxMembers) {
    joinReply(command, cmd::joinClanError::kFull, &*clan, ctx);
    return CommandOutcome::Answered;
  }
  if (!ctx.storage.addMember(clan->id, ctx.accountId, ctx.now)) return CommandOutcome::Failed;
  joinReply(command, 0, &*clan, ctx);
  return CommandOutcome::Answered;
}

}  // namespace

CommandOutcome ClanCommands::clanList(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(2);
  r.u32(1);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  MsgPack::ElementVector clans;
  // The storage picks the clans, given the member limit and the length of the list. The score
  // belongs to the context's current period, and the member count is taken afresh for each clan.
  for (const ClanRecord& clan : ctx.storage.openClans(kMaxMembers, kListedClans)) {
    const PlayerScore score = ctx.storage.clanScore(clan.id, ctx.period());
    const auto count = static_cast<std::int32_t>(ctx.storage.members(clan.id).size());
    clans.push_back(
        list(entries(u(clan.id), f(score.victories), f(score.rob), f(score.kills), i(count), u(clan.sloganVersion))));
  }
  ctx.replies.add(cmd::reply::kClanList, entries(list(std::move(clans))));
  return CommandOutcome::Answered;
}

CommandOutcome ClanCommands::ownClan(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  r.u32(1);
  r.u32(2);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  const auto clanId = ctx.storage.clanOf(ctx.accountId);
  // Both lookups must succeed: a membership whose clan has no record is answered like no
  // membership at all.
  const auto clan = clanId ? ctx.storage.findClan(*clanId) : std::nullopt;
  if (!clan) {
    ctx.replies.add(cmd::reply::kNotInClan, entries(u(0), u(0)));
    return CommandOutcome::Answered;
  }
  MsgPack::ElementVector ids;
  for (std::uint32_t id : ctx.storage.members(clan->id)) ids.push_back(u(id));
  ctx.replies.add(cmd::reply::kOwnClan,
                  entries(u(clan->id), list(std::move(ids)), u(clan->leaderId), u(clan->sloganVersion), s(clan->code)));
  return CommandOutcome::Answered;
}

// An unknown clan id gets no reply entry, yet the request still counts as answered.
CommandOutcome ClanCommands::clanName(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  const std::uint32_t clanId = r.u32(1);
  r.u32(2);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  if (const auto clan = ctx.storage.findClan(clanId)) {
    ctx.replies.add(cmd::reply::kClanName, entries(u(clan->id), s(clan->name), s(clan->shortForm), i(clan->flag)));
  }
  return CommandOutcome::Answered;
}

CommandOutcome ClanCommands::playerName(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  const std::uint32_t playerId = r.u32(1);
  r.u32(2);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  const auto account = ctx.storage.findAccount(playerId);
  // An unknown player and an account that has not been named yet get the same reply, which carries
  // only the id.
  if (account && !account->name.empty()) {
    ctx.replies.add(cmd::reply::kMemberName, entries(u(playerId), s(account->name)));
  } else {
    ctx.replies.add(cmd::reply::kUnnamedPlayer, entries(u(playerId)));
  }
  return CommandOutcome::Answered;
}

// The checks run from the text itself to the storage lookups, and the fee comes after all of them,
// so a founding turned down for its text, flag, membership or name costs no gold.
CommandOutcome ClanCommands::createClan(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(6);
  r.u32(1);
  const std::string name = r.chars(2, net::protocol::kMaxClanNameChars);
  // The client sends what its short-form label shows; only the first three characters are kept.
  std::string shortForm = r.chars(3, net::protocol::kMaxClanNameChars);
  const std::int32_t flag = r.i32(4);
  const std::string sloganText = r.chars(5, net::protocol::kMaxSloganChars);
  if (!r.ok()) return ctx.refuse("a clan name, short form or slogan that is not text of at most its length");
  // Errors leave through here as Answered with clan id 0, so the client receives the reason; only
  // success passes a real id and code.
  auto answer = [&](std::uint32_t id, std::int32_t error, const std::string& code) {
    ctx.replies.add(cmd::reply::kCreateClan, entries(u(id), i(error), i(0), s(code)));
    return CommandOutcome::Answered;
  };
  // The short form shows as three characters; the game keeps the first three it is given.
  if (!isAscii(shortForm) || shortForm.empty()) return answer(0, cmd::createClanError::kBadText, "00000000");
  // The text is known to be ASCII by now, so cutting at three bytes keeps three whole characters:
  // "WOLF" becomes "WOL", and "AB" stays as it is.
  shortForm.resize(std::min<std::size_t>(shortForm.size(), 3));
  if (name.find_first_not_of(' ') == std::string::npos) return answer(0, cmd::createClanError::kBadText, "00000000");
  if (flag < 1 || flag > kFlagCount) return answer(0, cmd::createClanError::kBadFlag, "00000000");
  if (ctx.storage.clanOf(ctx.accountId)) return answer(0, cmd::createClanError::kAlreadyInClan, "00000000");
  if (ctx.storage.clanNameTaken(name)) return answer(0, cmd::createClanError::kNameTaken, "00000000");
  // With the rule checks the founding fee is charged: refused when the village cannot hold it.
  if (ctx.rules) {
    // chargeGold returns false for two reasons: with `failed` set the charge itself broke down,
    // otherwise the gold was lacking and the founding is refused.
    bool failed = false;
    if (!StatusCheck::chargeGold(kClanFee, ctx, failed)) {
      if (failed) return CommandOutcome::Failed;
      return Refusals::refuse(cmd::request::kCreateClan, "a clan founded without the gold", ctx)
                 ? CommandOutcome::Refused
                 : CommandOutcome::Failed;
    }
  }
  // The id is 0 and the code empty until the loop below settles them; the slogan starts at version
  // 0 and the sender is the leader.
  ClanRecord clan{0, name, shortForm, flag, sloganText, 0, ctx.accountId, "", ctx.now};
  std::optional<std::uint32_t> id;
  for (int attempt = 0; attempt < 16 && !id; ++attempt) {
    clan.code = SecureRandom::code(cmd::kClanCodeChars);
    // A code already in use skips the creation, and the next attempt draws another. After sixteen
    // attempts without an id the request fails.
    if (!ctx.storage.findClanByCode(clan.code)) id = ctx.storage.createClan(clan);
  }
  // Being named leader does not make the founder a member, so the membership is added separately.
  if (!id || !ctx.storage.addMember(*id, ctx.accountId, ctx.now)) return CommandOutcome::Failed;
  return answer(*id, 0, clan.code);
}

CommandOutcome ClanCommands::joinById(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  r.u32(1);
  const std::uint32_t clanId = r.u32(2);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  return join(cmd::reply::kJoinClanById, ctx.storage.findClan(clanId), cmd::joinClanError::kNoSuchClan, ctx);
}

CommandOutcome ClanCommands::joinByCode(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  r.u32(1);
  const std::string code = r.text(2, 32);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  // A code of the wrong length is not looked up; it gets the same "not found" answer as an unknown
  // code instead of a refusal.
  const bool codeLength = code.size() == cmd::kClanCodeChars;
  return join(cmd::reply::kJoinClanByCode, codeLength ? ctx.storage.findClanByCode(code) : std::nullopt,
              cmd::joinClanError::kCodeNotFound, ctx);
}

// Removes a member and keeps the clan led: when the leader goes, the first of the remaining
// members takes over, and when nobody remains the clan is removed. Returns false if the clan is
// unknown or a storage step fails. It checks no rights, so the caller must have done that.
bool ClanCommands::leave(std::uint32_t accountId, std::uint32_t clanId, CommandContext& ctx) {
  const auto clan = ctx.storage.findClan(clanId);
  if (!clan || !ctx.storage.removeMember(accountId)) return false;
  if (clan->leaderId != accountId) return true;
  const auto rest = ctx.storage.members(clanId);
  if (rest.empty()) return ctx.storage.removeClan(clanId);
  return ctx.storage.setClanLeader(clanId, rest.front());
}

// Serves leaving as well as kicking: a sender who names their own id leaves and needs no
// leadership, while naming somebody else requires leading the clan.
CommandOutcome ClanCommands::kick(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(4);
  r.u32(1);
  const std::uint32_t clanId = r.u32(2);
  const std::uint32_t playerId = r.u32(3);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  // A sender in no clan fails this too, because an empty optional is unequal to every id.
  if (ctx.storage.clanOf(ctx.accountId) != clanId) return ctx.refuse("a removal from a clan the sender is not in");
  if (playerId != ctx.accountId) {
    const auto clan = ctx.storage.findClan(clanId);
    if (!clan || clan->leaderId != ctx.accountId) return ctx.refuse("a kick by a member who does not lead");
    // Without this test a leader could remove a player from another clan, since removeMember is
    // given only the player.
    if (ctx.storage.clanOf(playerId) != clanId) return ctx.refuse("a kick of a player not in the clan");
  }
  if (!leave(playerId, clanId, ctx)) return CommandOutcome::Failed;
  ctx.replies.add(cmd::reply::kLeftClan, entries(u(0), i(0)));
  return CommandOutcome::Answered;
}

CommandOutcome ClanCommands::updateSlogan(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(4);
  r.u32(1);
  const std::uint32_t clanId = r.u32(2);
  const std::string text = r.chars(3, net::protocol::kMaxSloganChars);
  if (!r.ok()) return ctx.refuse("a slogan that is not text of at most its length");
  const auto clan = ctx.storage.findClan(clanId);
  if (!clan || clan->leaderId != ctx.accountId) return ctx.refuse("a slogan change by a member who does not lead");
  // The version rises by one with each change, from 0 at the founding to 1 after the first, and
  // goes out with the clan list, so a client can tell that a slogan it holds is old.
  const std::uint32_t version = clan->sloganVersion + 1;
  if (!ctx.storage.setClanSlogan(clanId, text, version)) return CommandOutcome::Failed;
  ctx.replies.add(cmd::reply::kSloganUpdated, entries(u(version), i(0)));
  return CommandOutcome::Answered;
}

CommandOutcome ClanCommands::slogan(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(4);
  r.u32(1);
  const std::uint32_t clanId = r.u32(2);
  r.u32(3);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  if (const auto clan = ctx.storage.findClan(clanId)) {
    ctx.replies.add(cmd::reply::kClanSlogan, entries(u(clan->id), s(clan->slogan), u(clan->sloganVersion)));
  }
  return CommandOutcome::Answered;
}

// Ids outside the named clan are skipped without an error, so the reply may have fewer rows than
// ids were asked for; each row carries its id for matching.
CommandOutcome ClanCommands::memberInfo(PayloadReader r, CommandContext& ctx) {
  r.hasExactly(3);
  const std::uint32_t clanId = r.u32(1);
  PayloadReader ids = r.array(2, 5);
  if (!r.ok()) return ctx.refuse(kUnreadablePayload);
  MsgPack::ElementVector rows;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const std::uint32_t id = ids.u32(k);
    // The nested list has its own reader, so its state is checked after each id, before that id
    // reaches the storage.
    if (!ids.ok()) return ctx.refuse(kUnreadablePayload);
    if (ctx.storage.clanOf(id) != clanId) continue;
    const PlayerScore score = ctx.storage.score(id, ctx.period());
    rows.push_back(list(entries(u(id), f(score.victories), f(score.rob), f(score.kills))));
  }
  ctx.replies.add(cmd::reply::kMemberScores, entries(u(0), list(std::move(rows))));
  return CommandOutcome::Answered;
}

}  // namespace server
