// SqliteStorage: Storage on one SQLite file in write-ahead-log mode, with full synchronous
// commits so that a committed change survives a killed process or a power cut. Opening checks the
// file and brings its schema up to date; a file that is not a database, is damaged, or carries a
// newer schema than this build knows is refused and left untouched. Every statement is prepared
// with parameters; none is built from input. One connection, used under a lock; several processes
// may share the file (SQLite's own locking, with a busy time-out).
#pragma once

#include "server/Storage.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace server {

class SqliteStatement;

class SqliteStorage : public Storage {
public:
  // None on failure, with `error` saying why.
  static std::unique_ptr<SqliteStorage> open(const std::string& path, std::string& error);
  ~SqliteStorage() override;

  int schemaVersion();

  bool transaction(const std::function<bool()>& body) override;
  std::string lastError() const override;

  std::optional<AccountRecord> createAccount(const std::string& deviceKey, const std::string& playerCode,
                                             std::int32_t layout, std::uint32_t now) override;
  std::optional<AccountRecord> findAccount(std::uint32_t id) override;
  std::optional<AccountRecord> findAccountByDeviceKey(const std::string& deviceKey) override;
  bool setAccountName(std::uint32_t id, const std::string& name) override;
  bool setCapabilities(std::uint32_t id, std::uint32_t bits) override;

  bool putTicket(const TicketRecord& ticket) override;
  std::optional<TicketRecord> findTicket(std::uint32_t ticket) override;
  bool removeTicketsExpiredBefore(std::uint32_t now) override;

  std::optional<std::string> findReply(const std::string& key) override;
  bool putReply(const std::string& key, std::uint32_t ticket, const std::string& reply, std::uint32_t now) override;
  bool removeRepliesBefore(std::uint32_t time) override;
  bool removeRepliesForTicket(std::uint32_t ticket) override;

  bool putStatus(const PlayerStatus& status) override;
  std::optional<PlayerStatus> findStatus(std::uint32_t accountId) override;
  bool putItems(std::uint32_t accountId, const std::vector<ItemAmount>& items) override;
  std::vector<ItemAmount> items(std::uint32_t accountId) override;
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

private:
  explicit SqliteStorage(sqlite3* db);
  // Held by every public method: takes the lock and, when no transaction is open, resets the
  // statements the method used on the way out, so no half-read statement keeps an old read
  // snapshot open (which would make a later write fail against other processes' commits).
  struct Use {
    explicit Use(SqliteStorage& storage);
    ~Use();
    SqliteStorage& storage;
    std::lock_guard<std::recursive_mutex> lock;
  };
  void resetUsed();
  bool prepareDatabase(std::string& error);
  bool exec(const char* sql);
  // The cached prepared statement for this SQL text, reset for use; sql must be a constant.
  SqliteStatement& statement(const char* sql);
  // Records a failed statement (the open transaction, if any, will roll back).
  bool fail(SqliteStatement& stmt);
  bool finish(SqliteStatement& stmt); // run to the end; fail() on error
  std::vector<ItemAmount> battleItems(std::uint64_t battleId);

  sqlite3* db_;
  mutable std::recursive_mutex mutex_;
  std::map<const char*, std::unique_ptr<SqliteStatement>> statements_;
  std::vector<SqliteStatement*> used_;
  int transactionDepth_ = 0;
  bool transactionFailed_ = false;
  std::string lastError_;
};

} // namespace server
