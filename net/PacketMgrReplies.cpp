// PacketMgr's reply handlers, registered with ServerMgr by command id. Each reads its payload
// field by field (ReplyReader); a reply whose fixed fields cannot be read is dropped whole, a list
// item that cannot be read is skipped. A handler that returns true has its sequence step run.
#include "net/PacketMgr.h"

#include "net/ReplyReader.h"
#include "net/protocol/CommandIds.h"
#include "net/protocol/FieldLimits.h"

#include "zkextension/EncryptMgr.h"

#include <cstdio>

namespace net {

using MsgPack::ElementVector;
namespace r = reply;
namespace cmd = protocol;

// Turns decoded server replies into calls on replies_. registerHandlers binds command ids to
// lambdas through on(), whose wrapper calls runSequenceType after a true result; the longer bodies
// are methods of their own. A handler that must know whether a sequence step ran calls
// runSequenceType itself and returns false, so that the step does not run twice. The account reply
// sets acid_ and pid_, and acid_ then goes into later requests. The callbacks capture this, so the
// PacketMgr has to outlive their use by ServerMgr.
void PacketMgr::on(std::int32_t id, std::function<bool(const ElementVector&)> handler) {
  server().setCmdCallback(id, [this, id, handler](const ElementVector& v) {
    if (handler(v)) runSequenceType(id);
  });
}

// The first two replies are bound with setCmdCallback directly, not through on(), so no sequence
// step follows them. The rest go through on() under their own id.
void PacketMgr::registerHandlers() {
  server().setCmdCallback(cmd::reply::kRecheckVersion, [this](const ElementVector&) { server().checkClientVersion(); });
  server().setCmdCallback(cmd::reply::kRefused, [this](const ElementVector& v) {
    // A refused clan change leaves the clan as the server holds it: the clan manager reads it again.
    const auto refused = r::i(v, 0);
    // A refused ticket request is handed over entirely to ticketRefused; the early return means
    // hideLoading is not called from here.
    if (refused && (*refused == cmd::request::kTicketBefore || *refused == cmd::request::kTicketAfter)) {
      ticketRefused();
      return;
    }
    // The slogan and kick cases fall through to hideLoading as well. quitClan sends kKickClan too,
    // so a refused departure also arrives here.
    if (refused && (*refused == cmd::request::kKickClan || *refused == cmd::request::kUpdateSlogan))
      replies_->guildRequestRefused();
    // Also reached when the refused id cannot be read, so a malformed refusal still takes the
    // loading cover away.
    replies_->hideLoading();
  });

  // Handles one group of scores asked for by getClanMemberInfo. onOwnClan may send several such
  // requests for one clan, so completeMyGuildInfo can be called once per group, and it is called
  // even if no entry of the group was usable.
  on(cmd::reply::kMemberScores, [this](const ElementVector& v) {
    const ElementVector* members = r::list(v, 1);
    if (!members) return false;
    for (const auto& item : *members) {
      const ElementVector* m = r::items(item);
      if (!m) continue;
      const auto id = r::u(*m, 0);
      const auto victories = r::f(*m, 1), rob = r::f(*m, 2), kills = r::f(*m, 3);
      // Id 0 is skipped like an unreadable entry, so no member is recorded under it.
      if (!id || !victories || !rob || !kills || *id == 0) continue;
      replies_->setGuildMember(*id, *victories, *rob, *kills);
    }
    replies_->completeMyGuildInfo();
    return true;
  });
  // Clan id 0 with a code of eight zeros is how "no clan" is passed on; kLeftClan makes the same
  // call.
  on(cmd::reply::kNotInClan, [this](const ElementVector&) {
    replies_->setGuildID(0, "00000000");
    return true;
  });
  // Makes up a name for a player who has none, "P" and six digits, and passes it on just as
  // kMemberName passes a real one. Nothing is sent to the server from here.
  on(cmd::reply::kUnnamedPlayer, [this](const ElementVector& v) {
    const auto id = r::u(v, 0);
    if (!id) return false;
    long n = nextRandom() % 900000;
    // The remainder takes the sign of the random number, so a negative one is shifted into
    // 0..899999. A remainder of -5 becomes 899995 and gives "P999995"; 0 gives "P100000". The name
    // is therefore always seven characters and fits the buffer.
    if (n < 0) n += 900000;
    char name[16];
    std::snprintf(name, sizeof name, "P%ld", n + 100000);
    replies_->setGuildMemberName(*id, name);
    return true;
  });
  // Both replies have the same layout, so they share one body and the captured id picks the
  // receiver. Items are only added here: the target itself is created in onWarTarget or
  // onResultTarget.
  for (std::int32_t id : {cmd::reply::kTargetItems, cmd::reply::kResultTargetItems}) {
    on(id, [this, id](const ElementVector& v) {
      const auto target = r::u(v, 0);
      const ElementVector* items = r::list(v, 1);
      if (!target || !items) return false;
      for (const auto& item : *items) {
        const ElementVector* e = r::items(item);
        if (!e) continue;
        const auto itemId = r::i(*e, 0);
        const auto count = r::f(*e, 1);
        if (!itemId || !count) continue;
        if (id == cmd::reply::kTargetItems)
          replies_->addWarTargetItem(*target, *itemId, *count);
        else
          replies_->addResultWarTargetItem(*target, *itemId, *count);
      }
      return true;
    });
  }
  on(cmd::reply::kSloganVersion, [this](const ElementVector& v) {
    const auto clan = r::u(v, 0), version = r::u(v, 1);
    if (!clan || !version) return false;
    replies_->setGuildSloganVersion(*clan, *version);
    return true;
  });
  // The range includes kHairShapeLast. Each id gets its own callback, so the sequence step runs
  // under the id that actually arrived.
  for (std::int32_t id = cmd::reply::kHairShapeFirst; id <= cmd::reply::kHairShapeLast; ++id)
    on(id, [this](const ElementVector& v) { return onHairShape(v); });
  on(cmd::reply::kOwnHairId, [this, id = cmd::reply::kOwnHairId](const ElementVector& v) {
    const auto hair = r::u(v, 0);
    if (!hair) return false;
    replies_->setHairID(*hair);
    // The cover is hidden only if no sequence took the reply; a running sequence keeps it.
    // Returning false afterwards stops on() from running the step a second time.
    if (!runSequenceType(id)) replies_->hideLoading();
    return false;
  });
  on(cmd::reply::kAccount, [this](const ElementVector& v) {
    const auto account = r::u(v, 0);
    const auto code = r::s(v, 1, protocol::kPlayerCodeChars);
    // Both fields are checked before either member changes, so acid_ and pid_ are replaced
    // together or not at all.
    if (!account || !code) return false;
    acid_ = *account;
    pid_ = *code;
    // The store is optional: without one the account still works from memory, but this handler
    // saves nothing.
    if (services_.store) {
      // Where long is 32 bits, an id of 2147483648 or more is stored as a negative number, so
      // whoever loads it has to cast back to unsigned.
      services_.store->setLongForKey("acc", static_cast<long>(acid_));
      services_.store->setStringForKey("pid", pid_);
      services_.store->flush();
    }
    // This must come before the return: the sequence step run by on() may queue requests, and
    // those carry acid_.
    server().setAcid(acid_);
    return true;
  });
  on(cmd::reply::kNameResult, [this](const ElementVector& v) {
    const auto result = r::i(v, 0);
    if (!result) return false;
    // A result of 0 leaves the name alone but still counts as handled, so the sequence goes on
    // either way.
    if (*result != 0) replies_->updateName();
    return true;
  });
  on(cmd::reply::kRankVictory, [this](const ElementVector& v) {
    const ElementVector* ladder = r::list(v, 0);
    const auto rank = r::u(v, 1);
    const auto value = r::f(v, 2);
    if (!ladder || !rank || !value) return false;
    // The place comes from the position in the list, not from a count of good entries. If the
    // second of three entries is unreadable, the others keep places 1 and 3 instead of moving up.
    for (std::size_t k = 0; k < ladder->size(); ++k) {
      const ElementVector* e = r::items((*ladder)[k]);
      if (!e) continue;
      const auto clan = r::u(*e, 0);
      const auto amount = r::f(*e, 1);
      if (clan && amount) replies_->setVictoryRank(static_cast<int>(k) + 1, *clan, *amount);
    }
    // This reply has no period end, unlike the slay and rob ladders, so 0 is passed for it.
    replies_->setMyVictoryRank(static_cast<std::int32_t>(*rank), *value, 0);
    return true;
  });
  // Lists players, where the victory and rob ladders list clans, so each entry also brings a flag
  // and a short form. An entry missing any of the four fields is left out and its place stays
  // empty.
  on(cmd::reply::kRankSlay, [this](const ElementVector& v) {
    const ElementVector* ladder = r::list(v, 0);
    const auto rank = r::u(v, 1);
    const auto value = r::f(v, 2);
    const auto end = r::u(v, 3);
    if (!ladder || !rank || !value || !end) return false;
    for (std::size_t k = 0; k < ladder->size(); ++k) {
      const ElementVector* e = r::items((*ladder)[k]);
      if (!e) continue;
      const auto player = r::u(*e, 0);
      const auto amount = r::f(*e, 1);
      const auto flag = r::i(*e, 2);
      const auto shortForm = r::s(*e, 3, protocol::kShortFormChars);
      if (player && amount && flag && shortForm)
        replies_->setSlayRank(static_cast<int>(k) + 1, *player, *amount, 0, *flag, *shortForm);
    }
    replies_->setMySlayRank(static_cast<std::int32_t>(*rank), *value, *end);
    return true;
  });
  on(cmd::reply::kClanList, [this](const ElementVector& v) { return onClanList(v); });
  on(cmd::reply::kOwnClan, [this](const ElementVector& v) { return onOwnClan(v); });
  on(cmd::reply::kClanName, [this](const ElementVector& v) {
    const auto clan = r::u(v, 0);
    const auto name = r::s(v, 1);
    const auto shortForm = r::s(v, 2, protocol::kShortFormChars);
    const auto flag = r::i(v, 3);
    if (!clan || !name || !shortForm || !flag) return false;
    replies_->setGuildName(*clan, *name, *shortForm, *flag);
    return true;
  });
  on(cmd::reply::kMemberName, [this](const ElementVector& v) {
    const auto id = r::u(v, 0);
    const auto name = r::s(v, 1);
    if (!id || !name) return false;
    replies_->setGuildMemberName(*id, *name);
    return true;
  });
  on(cmd::reply::kWarTarget, [this](const ElementVector& v) { return onWarTarget(v); });
  on(cmd::reply::kRankGift, [this](const ElementVector& v) {
    const auto ladder = r::i(v, 0);
    const auto rank = r::u(v, 1);
    const auto amount = r::i(v, 2);
    if (!ladder || !rank || !amount) return false;
    // Rank 0 means there is no gift to add, yet the reply still counts as handled. Ladder numbers
    // move up by one: ladder 0, rank 3, amount 50 becomes addRankGift(1, 3, 50).
    if (*rank != 0) replies_->addRankGift(*ladder + 1, *rank, *amount);
    return true;
  });
  on(cmd::reply::kCreateClan, [this](const ElementVector& v) {
    const auto clan = r::u(v, 0);
    const auto error = r::i(v, 1);
    if (!clan || !error) return false;
    // A non-zero clan id is the sign of success; the error number is used only when the id is 0.
    // The code is read only on success, so a failure reply without one is still reported.
    if (*clan != 0) {
      const auto code = r::s(v, 3, protocol::kClanCodeChars);
      if (!code) return false;
      replies_->setGuildID(*clan, *code);
    } else {
      replies_->createGuildError(*error);
    }
    return true;
  });
  // The two joins differ in when the invite code must be present; see onJoin.
  on(cmd::reply::kJoinClanById, [this](const ElementVector& v) { return onJoin(v, false); });
  on(cmd::reply::kJoinClanByCode, [this](const ElementVector& v) { return onJoin(v, true); });
  on(cmd::reply::kLeftClan, [this](const ElementVector&) {
    replies_->setGuildID(0, "00000000");
    return true;
  });
  on(cmd::reply::kSloganUpdated, [this](const ElementVector& v) {
    const auto version = r::u(v, 0);
    if (!version) return false;
    // Carries no clan id, unlike kSloganVersion, which names the clan it is about.
    replies_->updateSloganVersion(*version);
    return true;
  });
  on(cmd::reply::kClanSlogan, [this](const ElementVector& v) {
    const auto clan = r::u(v, 0);
    const auto slogan = r::s(v, 1);
    const auto version = r::u(v, 2);
    if (!clan || !slogan || !version) return false;
    replies_->setGuildSlogan(*clan, *slogan, *version);
    return true;
  });
  // Pure acknowledgements: the payload is ignored, and returning true is what moves the sequence
  // on.
  for (std::int32_t id : {cmd::reply::kItemBought, cmd::reply::kBattleResultTaken, cmd::reply::kHairTaken})
    on(id, [](const ElementVector&) { return true; });
  on(cmd::reply::kRankRob, [this](const ElementVector& v) {
    const ElementVector* ladder = r::list(v, 0);
    const auto rank = r::u(v, 1);
    const auto value = r::f(v, 2);
    const auto end = r::u(v, 3);
    if (!ladder || !rank || !value || !end) return false;
    for (std::size_t k = 0; k < ladder->size(); ++k) {
      const ElementVector* e = r::items((*ladder)[k]);
      if (!e) continue;
      const auto clan = r::u(*e, 0);
      const auto amount = r::f(*e, 1);
      if (clan && amount) replies_->setRobRank(static_cast<int>(k) + 1, *clan, *amount);
    }
    // The player's own rank is passed on even when the ladder is empty or all its entries were
    // skipped.
    replies_->setMyRobRank(static_cast<std::int32_t>(*rank), *value, *end);
    return true;
  });
  on(cmd::reply::kAttack, [this](const ElementVector& v) { return onResultTarget(v); });
  on(cmd::reply::kOfflineAttacks, [this](const ElementVector& v) {
    const ElementVector* attacks = r::list(v, 0);
    if (!attacks) return false;
    for (const auto& item : *attacks) {
      const ElementVector* e = r::items(item);
      if (!e) continue;
      const auto attacker = r::u(*e, 0);
      const auto time = r::u(*e, 1);
      const auto army = r::i(*e, 2);
      const auto win = r::i(*e, 3);
      const auto flag = r::i(*e, 4);
      const auto shortForm = r::s(*e, 5, protocol::kShortFormChars);
      if (!attacker || !time || !army || !win || !flag || !shortForm) continue;
      // The arguments are not in wire order: flag and short form arrive last but are passed before
      // army and win. Any non-zero win counts as a victory.
      replies_->offlineBattleResult(*attacker, static_cast<std::int32_t>(*time), *flag, *shortForm, *army, *win != 0);
    }
    return true;
  });
  on(cmd::reply::kBattlePermission, [this](const ElementVector& v) {
    const auto ok = r::i(v, 0);
    if (!ok) return false;
    if (*ok != 0)
      replies_->requestBattleSuccess();
    else
      replies_->requestBattleFail();
    // A refusal is an answer too, so both outcomes run the sequence step.
    return true;
  });
  on(cmd::reply::kTradeHairs, [this, id = cmd::reply::kTradeHairs](const ElementVector& v) {
    const ElementVector* hairs = r::list(v, 0);
    if (!hairs) return false;
    for (const auto& item : *hairs) {
      const ElementVector* e = r::items(item);
      if (!e) continue;
      const auto hair = r::u(*e, 0), owner = r::u(*e, 1);
      if (hair && owner) replies_->addTradeHair(*hair, *owner);
    }
    // The list is what the screen waited for: the cover goes even while hair shapes are still
    // being fetched, since the cards show each head as it arrives.
    replies_->completeAddTradeHair();
    if (!runSequenceType(id)) replies_->hideLoading();
    return false;
  });
  on(cmd::reply::kExchangeRates, [this](const ElementVector& v) {
    const auto rate1 = r::f(v, 0), rate2 = r::f(v, 1), rate3 = r::f(v, 2);
    const ElementVector* rates = r::list(v, 3);
    if (!rate1 || !rate2 || !rate3 || !rates) return false;
    for (const auto& item : *rates) {
      const ElementVector* e = r::items(item);
      if (!e) continue;
      const auto code = r::f(*e, 0), rate = r::f(*e, 1);
      // The code arrives as a float and its fraction is cut off, so 12.0 becomes 12.
      if (code && rate) replies_->setExchangeRate(static_cast<int>(*code), *rate);
    }
    // The three fixed rates are passed after the list, so a list entry that also uses 251, 252 or
    // 253 cannot come later than them.
    replies_->setExchangeRate(251, *rate1);
    replies_->setExchangeRate(252, *rate2);
    replies_->setExchangeRate(253, *rate3);
    return true;
  });
}

// Unpacks what sendHairShape packs: size and place each hold two numbers, the first times 16 plus
// the second. A size of 131 gives 8 and 3, a place of 37 gives 2 and 5.
bool PacketMgr::onHairShape(const ElementVector& v) {
  const auto hair = r::u(v, 0);
  const auto size = r::i(v, 1), place = r::i(v, 2), level = r::i(v, 3);
  const ElementVector* cells = r::list(v, 4);
  if (!hair || !size || !place || !level || !cells) return false;
  std::vector<int> grid;
  grid.reserve(cells->size());
  // An unreadable cell becomes 0 instead of being skipped; dropping it would shift every later
  // cell of the grid.
  for (std::size_t k = 0; k < cells->size(); ++k) grid.push_back(r::i(*cells, k).value_or(0));
  replies_->addPixmanHair(*level, *hair, *size / 16, *size % 16, *place / 16, *place % 16, grid);
  return true;
}

// Replaces the clan list: clear, add the readable entries, save. An unreadable list returns before
// the clear, so the previous one stays, while an empty list is valid and leaves no clans.
bool PacketMgr::onClanList(const ElementVector& v) {
  const ElementVector* clans = r::list(v, 0);
  if (!clans) return false;
  replies_->clearGuildList();
  for (const auto& item : *clans) {
    const ElementVector* e = r::items(item);
    if (!e) continue;
    const auto clan = r::u(*e, 0);
    const auto win = r::f(*e, 1), rob = r::f(*e, 2), kill = r::f(*e, 3);
    const auto members = r::i(*e, 4);
    const auto slogan = r::u(*e, 5);
    if (!clan || !win || !rob || !kill || !members || !slogan) continue;
    replies_->setClanInfo(*clan, *win, *rob, *kill, *members, *slogan);
  }
  replies_->saveGuildList();
  // Without a sequence the reply answers a player waiting at the screen, so the cover goes and the
  // list is shown. Within one, neither happens.
  if (!runSequenceType(cmd::reply::kClanList)) {
    replies_->hideLoading();
    replies_->showGuild();
  }
  return false;
}

// Records the clan's members and asks for their scores in groups of at most kMemberGroup ids; were
// that 10, 23 ids would make requests of 10, 10 and 3. The scores come back through the
// kMemberScores handler.
bool PacketMgr::onOwnClan(const ElementVector& v) {
  const auto clan = r::u(v, 0);
  const ElementVector* players = r::list(v, 1);
  const auto leader = r::u(v, 2);
  const auto slogan = r::u(v, 3);
  const auto code = r::s(v, 4, protocol::kClanCodeChars);
  if (!clan || !players || !leader || !slogan || !code) return false;
  std::vector<std::uint32_t> group;
  int listed = 0;
  for (std::size_t k = 0; k < players->size(); ++k) {
    const auto id = r::u(*players, k);
    if (!id) continue;
    // Counts only readable ids, so the number given to setMemberInfoCount matches the ids actually
    // requested.
    ++listed;
    replies_->setGuildMemberID(*id);
    group.push_back(*id);
    if (group.size() == static_cast<std::size_t>(kMemberGroup)) {
      getClanMemberInfo(*clan, kMemberGroup, group);
      // The request has already copied the ids into its payload, so the vector can be reused for
      // the next group.
      group.clear();
    }
  }
  // Sends the last, shorter group. An exact multiple of kMemberGroup leaves nothing over, and no
  // empty request is queued.
  if (!group.empty()) getClanMemberInfo(*clan, static_cast<int>(group.size()), group);
  replies_->setClanBasicInfo(*clan, *leader, *slogan, *code);
  // A clan with one listed member is completed at once, without waiting for the scores, although
  // they have been requested above.
  if (listed == 1)
    replies_->completeMyGuildInfo();
  else
    replies_->setMemberInfoCount(listed);
  return true;
}

// Builds a target in a fixed order: create, add items, complete. Further items can arrive
// separately in a kTargetItems reply.
bool PacketMgr::onWarTarget(const ElementVector& v) {
  const auto target = r::u(v, 0);
  const auto army = r::f(v, 1);
  const auto shortForm = r::s(v, 2, protocol::kShortFormChars);
  const auto flag = r::i(v, 3);
  const ElementVector* items = r::list(v, 4);
  if (!target || !army || !shortForm || !flag || !items) return false;
  replies_->createWarTarget(*target, *army, *flag, *shortForm);
  for (const auto& item : *items) {
    const ElementVector* e = r::items(item);
    if (!e) continue;
    const auto itemId = r::i(*e, 0);
    const auto count = r::f(*e, 1);
    if (itemId && count) replies_->addWarTargetItem(*target, *itemId, *count);
  }
  // Kept in a variable so that completion happens whether or not a sequence is running; inside the
  // condition below, a running sequence would short-circuit past it.
  const bool complete = replies_->completeWarTarget(*target);
  if (!runSequenceType(cmd::reply::kWarTarget) && complete) replies_->runLayerRefresh();
  return false;
}

bool PacketMgr::onResultTarget(const ElementVector& v) {
  const auto attacker = r::u(v, 0);
  const auto army = r::f(v, 2);
  const auto time = r::u(v, 3);
  const auto flag = r::i(v, 4);
  const ElementVector* items = r::list(v, 6);
  if (!attacker || !army || !time || !flag || !items) return false;
  // Three spaces stand in for the short form when flag is below 1, in which case field 5 is not
  // even read. With a flag of 1 or more an unreadable short form drops the reply before any target
  // is created.
  std::string shortForm = "   ";
  if (*flag >= 1) {
    const auto text = r::s(v, 5, protocol::kShortFormChars);
    if (!text) return false;
    shortForm = *text;
  }
  replies_->createResultWarTarget(*attacker, *army, static_cast<std::int32_t>(*time), *flag, shortForm);
  for (const auto& item : *items) {
    const ElementVector* e = r::items(item);
    if (!e) continue;
    const auto itemId = r::i(*e, 0);
    const auto count = r::f(*e, 1);
    if (itemId && count) replies_->addResultWarTargetItem(*attacker, *itemId, *count);
  }
  return true;
}

// Shared by both joins; here the error comes before the clan id, the reverse of kCreateClan. With
// error 3, clan 7 and no code, a join by code reports joinGuildFail(7, 3), while a join by id
// drops the reply.
bool PacketMgr::onJoin(const ElementVector& v, bool codeOnlyOnSuccess) {
  const auto error = r::i(v, 0);
  const auto clan = r::u(v, 1);
  if (!error || !clan) return false;
  const auto code = r::s(v, 3, protocol::kClanCodeChars);
  if (!codeOnlyOnSuccess && !code) return false;
  if (*error != 0) {
    replies_->joinGuildFail(*clan, *error);
    return true;
  }
  // Only a join by code can get here without one, since the other kind returned earlier.
  if (!code) return false;
  replies_->setGuildID(*clan, *code);
  return true;
}

}  // namespace net
