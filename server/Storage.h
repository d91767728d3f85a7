// Storage: what the services need of a database, independent of the backend (SQLite here; a
// PostgreSQL backend implements the same interface). Every method is safe to call from several
// threads. Changes made inside transaction() are kept all together or not at all; a method
// called outside one is its own transaction. Failures are results: a write that fails returns
// false or none, a read that fails returns none, and lastError() says why.
#pragma once

#include "server/StorageRecords.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

class Storage {
public:
  virtual ~Storage() = default;

  // Runs `body` as one unit. Commits when it returns true; rolls back when it returns false or
  // any storage operation inside failed. Returns whether the changes were committed.
  virtual bool transaction(const std::function<bool()>& body) = 0;
  virtual std::string lastError() const = 0;

  // Accounts. A device key and a player code name at most one account each.
  virtual std::optional<AccountRecord> createAccount(const std::string& deviceKey, const std::string& playerCode,
                                                     std::int32_t layout, std::uint32_t now) = 0;
  virtual std::optional<AccountRecord> findAccount(std::uint32_t id) = 0;
  virtual std::optional<AccountRecord> findAccountByDeviceKey(const std::string& deviceKey) = 0;
  virtual bool setAccountName(std::uint32_t id, const std::string& name) = 0;
  virtual bool setCapabilities(std::uint32_t id, std::uint32_t bits) = 0;

  // Tickets. Putting a ticket number that exists replaces it.
  virtual bool putTicket(const TicketRecord& ticket) = 0;
  virtual std::optional<TicketRecord> findTicket(std::uint32_t ticket) = 0;
  // The ticket, looked up for a packet whose requests name `accountId`. A backend that keeps
  // tickets hands a kept one out only when it acts for that account, and otherwise reads the
  // database, so that a ticket live for another account costs the same time as one never issued.
  virtual std::optional<TicketRecord> findTicketFor(std::uint32_t ticket, std::uint32_t accountId) {
    static_cast<void>(accountId);
    return findTicket(ticket);
  }
  // Called inside a unit of work with the ticket findTicket returned before the unit began: true
  // while the ticket is still stored exactly so. A backend that hands out tickets it kept checks
  // this within the unit, which then fails when the ticket changed meanwhile; one whose findTicket
  // always reads the stored ticket keeps this default.
  virtual bool confirmTicket(const TicketRecord& ticket) {
    static_cast<void>(ticket);
    return true;
  }
  virtual bool removeTicketsExpiredBefore(std::uint32_t now) = 0;

  // Replies to packets already handled, by a key that names the packet, with the ticket it came
  // under (kept for the log; a reply is found by its key alone, whatever ticket asks). A reply
  // stays until it is older than the keep period.
  virtual std::optional<std::string> findReply(const std::string& key) = 0;
  virtual bool putReply(const std::string& key, std::uint32_t ticket, const std::string& reply, std::uint32_t now) = 0;
  virtual bool removeRepliesBefore(std::uint32_t time) = 0;

  // The player's last status and items.
  virtual bool putStatus(const PlayerStatus& status) = 0;
  virtual std::optional<PlayerStatus> findStatus(std::uint32_t accountId) = 0;
  virtual bool putItems(std::uint32_t accountId, const std::vector<ItemAmount>& items) = 0;  // replaces all
  virtual std::vector<ItemAmount> items(std::uint32_t accountId) = 0;                        // by item id
  // What the status checks keep per account (none before the account's first check or refusal),
  // replaced whole; and the accounts with the most refused reports, most first, ties by the
  // smaller id, only accounts with at least one.
  virtual std::optional<ReportCheckRecord> findReportCheck(std::uint32_t accountId) = 0;
  virtual bool putReportCheck(const ReportCheckRecord& record) = 0;
  virtual std::vector<ReportCheckRecord> mostRefused(std::size_t limit) = 0;
  // Up to `count` other players that have reported a status, in random order, real players before
  // the world's practice villages.
  virtual std::vector<std::uint32_t> randomOpponents(std::uint32_t excludeId, std::size_t count) = 0;

  // Clans. createClan returns none when the name or the code is taken.
  virtual std::optional<std::uint32_t> createClan(const ClanRecord& clan) = 0;
  virtual std::optional<ClanRecord> findClan(std::uint32_t id) = 0;
  virtual std::optional<ClanRecord> findClanByCode(const std::string& code) = 0;
  virtual bool clanNameTaken(const std::string& name) = 0;
  virtual bool setClanSlogan(std::uint32_t id, const std::string& slogan, std::uint32_t version) = 0;
  virtual bool setClanLeader(std::uint32_t id, std::uint32_t leaderId) = 0;
  virtual bool removeClan(std::uint32_t id) = 0;  // and its members
  // Clans with fewer than `maxMembers` members, newest first.
  virtual std::vector<ClanRecord> openClans(std::size_t maxMembers, std::size_t limit) = 0;

  // Members. An account belongs to at most one clan.
  virtual bool addMember(std::uint32_t clanId, std::uint32_t accountId, std::uint32_t now) = 0;
  virtual bool removeMember(std::uint32_t accountId) = 0;
  virtual std::optional<std::uint32_t> clanOf(std::uint32_t accountId) = 0;
  virtual std::vector<std::uint32_t> members(std::uint32_t clanId) = 0;  // in joining order

  // Ladder points per period. Clan ladders sum the points of the clan's present members.
  virtual bool addScore(std::uint32_t accountId, std::uint32_t period, const PlayerScore& points) = 0;
  virtual PlayerScore score(std::uint32_t accountId, std::uint32_t period) = 0;
  virtual PlayerScore clanScore(std::uint32_t clanId, std::uint32_t period) = 0;
  // Best first; ties by the smaller id. Slay ranks players, the others rank clans.
  virtual std::vector<LadderRow> ladder(Ladder ladder, std::uint32_t period, std::size_t limit) = 0;
  // Position of a clan (victory, rob) or a player (slay); none without points in the period.
  virtual std::optional<LadderPosition> position(Ladder ladder, std::uint32_t period, std::uint32_t id) = 0;
  // Marks a period's gifts as handed out; false when that was done already (by any process).
  virtual bool claimPeriodClosing(std::uint32_t period) = 0;
  virtual bool addRankGift(const RankGiftRecord& gift) = 0;
  virtual std::vector<RankGiftRecord> pendingRankGifts(std::uint32_t accountId) = 0;
  virtual bool removeRankGift(std::uint64_t giftId) = 0;

  // War.
  // War targets shown, one per attacker and target, replaced when shown again.
  virtual bool putWarOffer(const WarOffer& offer) = 0;
  virtual std::optional<WarOffer> findWarOffer(std::uint32_t attackerId, std::uint32_t targetId) = 0;
  virtual bool putBattleGrant(const BattleGrant& grant) = 0;  // one per attacker, replaced
  virtual std::optional<BattleGrant> findBattleGrant(std::uint32_t attackerId) = 0;
  virtual bool removeBattleGrant(std::uint32_t attackerId) = 0;
  virtual std::optional<std::uint64_t> addBattle(const BattleRecord& battle) = 0;
  // Battles against the target not yet shown to it, oldest first.
  virtual std::vector<BattleRecord> undeliveredAttacksOn(std::uint32_t targetId) = 0;
  virtual bool markDelivered(std::uint64_t battleId) = 0;
  virtual std::optional<BattleRecord> lastBattleBy(std::uint32_t attackerId) = 0;

  // Hairs.
  virtual std::optional<std::uint32_t> addHair(const HairRecord& hair) = 0;
  virtual std::optional<HairRecord> findHair(std::uint32_t id) = 0;
  // The owner's newest hairs, newest first.
  virtual std::vector<HairRecord> hairsOf(std::uint32_t ownerId, std::size_t limit) = 0;
  // The newest hair of each player other than `excludeOwner`, newest first.
  virtual std::vector<HairRecord> tradeHairs(std::uint32_t excludeOwner, std::size_t limit) = 0;

  // Completed exchanges.
  virtual bool addTrade(const TradeRecord& trade) = 0;
  virtual std::vector<TradeRecord> trades(std::uint32_t accountId) = 0;
};

}  // namespace server
