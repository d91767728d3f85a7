// SqlStorage: the game's queries and storage logic, written once for every SQL backend. The
// backends (SqliteStorage, PostgresStorage) derive from it and supply what differs between the
// databases: where a statement runs (connections, locks, units of work), how its parameters and
// answers travel (types, placeholders), what a failure means (collisions, retries), and the
// tricks that make each fast (SQLite's group commit, PostgreSQL's serializable retry and
// pipelining). The SQL here is the part both databases read alike: numbered placeholders (?1),
// ON CONFLICT upserts, RETURNING, and functions both know. Each SQL text is a constant, so a
// backend can prepare it once per connection, keyed by its address.
//
// A backend may guess what some reads inside a unit of work return and have the database check
// the guess with the unit's other statements (PostgreSQL does: see PostgresStorage); the hooks
// for that default to no guess.
#pragma once

#include "server/SqlValues.h"
#include "server/Storage.h"
#include "server/TicketCache.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace server {

class SqlStorage : public Storage {
public:
  std::string lastError() const override;

  std::optional<AccountRecord> createAccount(const std::string& deviceKey, const std::string& playerCode,
                                             std::int32_t layout, std::uint32_t now) override;
  std::optional<AccountRecord> findAccount(std::uint32_t id) override;
  std::optional<AccountRecord> findAccountByDeviceKey(const std::string& deviceKey) override;
  bool setAccountName(std::uint32_t id, const std::string& name) override;
  bool setCapabilities(std::uint32_t id, std::uint32_t bits) override;

  bool putTicket(const TicketRecord& ticket) override;
  std::optional<TicketRecord> findTicket(std::uint32_t ticket) override;
  std::optional<TicketRecord> findTicketFor(std::uint32_t ticket, std::uint32_t accountId) override;
  bool confirmTicket(const TicketRecord& ticket) override;
  bool removeTicketsExpiredBefore(std::uint32_t now) override;

  std::optional<std::string> findReply(const std::string& key) override;
  bool putReply(const std::string& key, std::uint32_t ticket, const std::string& reply, std::uint32_t now) override;
  bool removeRepliesBefore(std::uint32_t time) override;

  bool putStatus(const PlayerStatus& status) override;
  std::optional<PlayerStatus> findStatus(std::uint32_t accountId) override;
  bool putItems(std::uint32_t accountId, const std::vector<ItemAmount>& items) override;
  std::vector<ItemAmount> items(std::uint32_t accountId) override;
  std::optional<ReportCheckRecord> findReportCheck(std::uint32_t accountId) override;
  bool putReportCheck(const ReportCheckRecord& record) override;
  std::vector<ReportCheckRecord> mostRefused(std::size_t limit) override;
  std::vector<std::uint32_t> randomOpponents(std::uint32_t excludeId, std::size_t count) override;

  std::optional<std::uint32_t> createClan(const ClanRecord& clan) override;
  std::optional<ClanRecord> findClan(std::uint32_t id) override;
  std::optional<ClanRecord> findClanByCode(const std::string& code) override;
  bool clanNameTaken(const std::string& name) override;
  bool setClanSlogan(std::uint32_t id, const std::string& slogan, std::uint32_t version) override;
  bool setClanLeader(std::uint32_t id, std::uint32_t leaderId) override;
  bool removeClan(std::uint32_t id) override;
  std::vector<ClanRecord> openClans(std::size_t maxMembers, std::size_t limit) override;

  bool addMember(std::uint32_t clanId, std::uint32_t accountId, std::uint32_t now) override;
  bool removeMember(std::uint32_t accountId) override;
  std::optional<std::uint32_t> clanOf(std::uint32_t accountId) override;
  std::vector<std::uint32_t> members(std::uint32_t clanId) override;

  bool addScore(std::uint32_t accountId, std::uint32_t period, const PlayerScore& points) override;
  PlayerScore score(std::uint32_t accountId, std::uint32_t period) override;
  PlayerScore clanScore(std::uint32_t clanId, std::uint32_t period) override;
  std::vector<LadderRow> ladder(Ladder ladder, std::uint32_t period, std::size_t limit) override;
  std::optional<LadderPosition> position(Ladder ladder, std::uint32_t period, std::uint32_t id) override;
  bool claimPeriodClosing(std::uint32_t period) override;
  bool addRankGift(const RankGiftRecord& gift) override;
  std::vector<RankGiftRecord> pendingRankGifts(std::uint32_t accountId) override;
  bool removeRankGift(std::uint64_t giftId) override;

  bool putWarOffer(const WarOffer& offer) override;
  std::optional<WarOffer> findWarOffer(std::uint32_t attackerId, std::uint32_t targetId) override;
  bool putBattleGrant(const BattleGrant& grant) override;
  std::optional<BattleGrant> findBattleGrant(std::uint32_t attackerId) override;
  bool removeBattleGrant(std::uint32_t attackerId) override;
  std::optional<std::uint64_t> addBattle(const BattleRecord& battle) override;
  std::vector<BattleRecord> undeliveredAttacksOn(std::uint32_t targetId) override;
  bool markDelivered(std::uint64_t battleId) override;
  std::optional<BattleRecord> lastBattleBy(std::uint32_t attackerId) override;

  std::optional<std::uint32_t> addHair(const HairRecord& hair) override;
  std::optional<HairRecord> findHair(std::uint32_t id) override;
  std::vector<HairRecord> hairsOf(std::uint32_t ownerId, std::size_t limit) override;
  std::vector<HairRecord> tradeHairs(std::uint32_t excludeOwner, std::size_t limit) override;

  bool addTrade(const TradeRecord& trade) override;
  std::vector<TradeRecord> trades(std::uint32_t accountId) override;

protected:
  // A read goes where the backend reads outside a unit (and to the unit's connection inside
  // one); a write, including one that returns rows (RETURNING), goes to the writer and outside a
  // unit is its own unit.
  enum class Access { Read, Write };

  // What each backend supplies. Every call records its failure for lastError(), and inside a unit
  // a failure makes the unit roll back.
  // Runs `sql`, handing `row` each row until it returns false. False when the statement failed.
  virtual bool query(Access access, const char* sql, const SqlParams& params, SqlRowVisitor row) = 0;
  // A write whose only answer is success. A backend may send it along with later statements of
  // the unit; its failure then fails the unit where that is read.
  virtual bool write(const char* sql, const SqlParams& params) = 0;
  // A write whose answer is the number of rows it changed; -1 when it failed.
  virtual long changed(const char* sql, const SqlParams& params) = 0;
  // Whether this thread is running a unit of work of this storage.
  virtual bool insideUnit() = 0;

  // Guesses (see the top). Each returns true, or the guess, only when it sent the check that
  // fails the unit when the guess is wrong.
  virtual bool guessNoReply(const std::string& key) {
    static_cast<void>(key);
    return false;
  }
  virtual bool guessNoAttacksOn(std::uint32_t targetId) {
    static_cast<void>(targetId);
    return false;
  }
  virtual std::optional<PlayerStatus> guessStatus(std::uint32_t accountId) {
    static_cast<void>(accountId);
    return std::nullopt;
  }
  // confirmTicket inside a unit, when the backend checks it with the unit's other statements:
  // whether the unit may go on. None: it is read now.
  virtual std::optional<bool> confirmTicketLater(const TicketRecord& ticket) {
    static_cast<void>(ticket);
    return std::nullopt;
  }
  // A player's status read from the database (none: there is none), and written.
  virtual void statusRead(std::uint32_t accountId, const std::optional<PlayerStatus>& status) {
    static_cast<void>(accountId);
    static_cast<void>(status);
  }
  virtual void statusWritten(const PlayerStatus& status) { static_cast<void>(status); }

  // Records why the last operation failed, for lastError() (trailing new lines and spaces cut).
  void setError(std::string error);

  // Tickets looked up outside a unit, handed out again until a unit finds them changed.
  TicketCache tickets_;

private:
  // The first row read by `read`, or none (also when the statement failed).
  template <class T, class Read>
  std::optional<T> one(Access access, const char* sql, const SqlParams& params, Read read);
  template <class T, class Read>
  std::vector<T> all(const char* sql, const SqlParams& params, Read read);
  // findTicket and findTicketFor: a kept ticket is handed out when it acts for *accountId (any
  // kept one when null); otherwise the database is read.
  std::optional<TicketRecord> lookUpTicket(std::uint32_t ticket, const std::uint32_t* accountId);
  std::vector<ItemAmount> battleItems(std::uint64_t battleId);

  mutable std::mutex errorMutex_;
  std::string lastError_;
};

}  // namespace server
