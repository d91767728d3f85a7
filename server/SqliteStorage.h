// SqliteStorage: Storage on one SQLite file in write-ahead-log mode, with full synchronous
// commits so that a committed change survives a killed process or a power cut. Opening checks the
// file and brings its schema up to date; a file that is not a database, is damaged, or carries a
// newer schema than this build knows is refused and left untouched. Every statement is prepared
// once per connection, with parameters; none is built from input. Several processes may share the
// file (SQLite's own locking, with a busy time-out).
//
// One writing connection and a pool of reading ones. Units of work (transaction()) queue for the
// writer; the caller that finds no batch running takes every unit queued so far and runs them one
// after another on its own thread, each inside a savepoint, in one transaction with one commit
// (group commit), then hands the next batch to the first caller still queued. A unit's
// transaction() returns only once the commit holding it is durable (synchronous=FULL), so no
// caller answers a change that a killed process or a power cut could lose, while many units share
// one disk sync. A unit that fails rolls back to its own savepoint and leaves the others in the
// batch alone; a failed commit fails every unit it held. Unit bodies may therefore run on another
// caller's thread (the caller waits meanwhile) and must not rely on thread-local state. Reads
// called outside a unit go to one of the reading connections (one per thread reading at the time,
// at most maxReaders() of them; a read that finds them all busy waits for one) and see committed
// data only; writes called outside a unit commit alone. A ticket with an account that findTicket
// read outside a unit is kept (TicketCache) and handed out again without a read; the unit it is
// for confirms it on the writer (confirmTicket), which also finds another process's change.
#pragma once

#include "server/Storage.h"
#include "server/TicketCache.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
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
  std::optional<TicketRecord> findTicketFor(std::uint32_t ticket, std::uint32_t accountId) override;
  bool confirmTicket(const TicketRecord& ticket) override;
  bool removeTicketsExpiredBefore(std::uint32_t now) override;

  std::optional<std::string> findReply(const std::string& key) override;
  bool putReply(const std::string& key, std::uint32_t ticket, const std::string& reply, std::uint32_t now) override;
  bool removeRepliesBefore(std::uint32_t time) override;

  bool putStatus(const PlayerStatus& status) override;
  std::optional<PlayerStatus> findStatus(std::uint32_t accountId) override;
  bool putItems(std::uint32_t accountId, const std::vector<ItemAmount>& items) override;
  std::optional<ReportCheckRecord> findReportCheck(std::uint32_t accountId) override;
  bool putReportCheck(const ReportCheckRecord& record) override;
  std::vector<ReportCheckRecord> mostRefused(std::size_t limit) override;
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

public:
  // Units committed together at most; a batch commits early when no other unit waits.
  static constexpr std::size_t kMaxUnitsPerBatch = 64;
  // Batches committed and units they held so far (for tests and the log).
  struct CommitCounters {
    std::atomic<std::uint64_t> batches{0}, units{0};
  };
  const CommitCounters& commitCounters() const { return commitCounters_; }
  // Reading connections open at most: one per processor (reads are short and use no disk wait
  // worth more), at least 4 and at most 32.
  std::size_t maxReaders() const { return maxReaders_; }
  // Reading connections open now.
  std::size_t readersOpen();

private:
  // findTicket and findTicketFor: a kept ticket is handed out when it acts for *accountId (any
  // kept one when null); otherwise the database is read.
  std::optional<TicketRecord> lookUpTicket(std::uint32_t ticket, const std::uint32_t* accountId);
  // One SQLite connection with its cache of prepared statements, keyed by the address of the
  // constant SQL text.
  struct Connection {
    sqlite3* db = nullptr;
    std::map<const char*, std::unique_ptr<SqliteStatement>> statements;
    std::vector<SqliteStatement*> used;
    ~Connection();
    SqliteStatement& statement(const char* sql);
    bool run(const char* sql);  // a cached statement without parameters or rows
    void resetUsed();
  };
  // What one thread holds: the storage whose writer lock it holds, the one whose reading connection
  // it holds (and that connection), and the connection its storage calls use.
  struct Held {
    const SqliteStorage* writer = nullptr;
    const SqliteStorage* reader = nullptr;
    Connection* readerConnection = nullptr;
    Connection* connection = nullptr;
  };
  static thread_local Held held_;
  struct Unit;
  enum class Access { Read, Write };
  // Held by every public method: picks the connection (the writer inside a unit or for a write,
  // the reader for a read outside one), takes its lock unless this thread holds it already, and on
  // the way out resets the statements used outside a unit, so no half-read statement keeps an old
  // read snapshot open (which would make a later write fail against other processes' commits).
  class Use {
  public:
    Use(SqliteStorage& storage, Access access = Access::Write);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    void release();

  private:
    SqliteStorage& storage_;
    Connection* connection_ = nullptr;
    std::unique_lock<std::mutex> lock_;  // the writer's, when this Use took it
    Connection* reader_ = nullptr;       // the reading connection this Use took
    bool released_ = false;
    Held previous_;
  };
  explicit SqliteStorage(sqlite3* writer);
  bool prepareDatabase(std::string& error);
  // A reading connection for this thread's use (opened on first need), or none when the file
  // cannot be opened again; given back after use.
  Connection* takeReader();
  void giveBackReader(Connection* reader);
  bool exec(const char* sql);
  // The cached prepared statement for this SQL text on this thread's connection, reset for use;
  // sql must be a constant.
  SqliteStatement& statement(const char* sql);
  // Records a failed statement (the open unit, if any, will roll back).
  bool fail(SqliteStatement& stmt);
  bool finish(SqliteStatement& stmt);  // run to the end; fail() on error
  void setError(const std::string& error);
  std::vector<ItemAmount> battleItems(std::uint64_t battleId);
  // Group commit, on the writer with its lock held: runs the units one after another, each in a
  // savepoint, in one transaction, and commits it; marks the units whose changes it committed.
  void runBatch(const std::vector<Unit*>& units);
  // One unit in its savepoint; `transactionLost` when its failure rolled back the transaction.
  bool runUnit(const std::function<bool()>& body, bool& transactionLost);

  Connection writer_;
  std::mutex writerMutex_;
  std::string path_;
  std::mutex readersMutex_;
  std::vector<std::unique_ptr<Connection>> readers_;
  std::vector<Connection*> idleReaders_;
  std::condition_variable readerReturned_;  // a reading connection went idle (readersMutex_)
  std::size_t readersOpening_ = 0;          // counted against the cap while opening (readersMutex_)
  std::size_t maxReaders_;
  std::mutex queueMutex_;
  std::deque<Unit*> queue_;         // units waiting for a batch (queueMutex_)
  bool leading_ = false;            // a caller is running a batch, or has been handed the next (queueMutex_)
  int transactionDepth_ = 0;        // writer lock held
  bool transactionFailed_ = false;  // writer lock held
  CommitCounters commitCounters_;
  TicketCache tickets_;  // tickets looked up outside a unit, handed out again until a unit finds them changed
  mutable std::mutex errorMutex_;
  std::string lastError_;
};

}  // namespace server
