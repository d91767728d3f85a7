/*
 * Stores the game's accounts, tickets, replies, clans, scores, battles and trades in SQL tables.
 * Its methods pair a statement with bound values; single rows come back through one(), lists
 * through all(), and the read functions at the top turn rows into records by column position.
 * Changes made of several statements run inside transaction(), so they take effect together or not
 * at all. Some lookups first ask a guess or the tickets kept in memory and go to the database only
 * when that gives no answer.
 */
#include "server/SqlStorage.h"

#include "server/HairCells.h"
#include "server/ItemsText.h"

#include <ctime>

namespace server {

namespace {

// These lists are pasted into the statements as literals, and the read functions pick columns by
// index, so a list and its reader must change together: a column put before created_at here would
// shift it from index 6 to 7.
#define TILVANE_ACCOUNT_COLUMNS "id, device_key, player_code, name, layout, capabilities, created_at"
#define TILVANE_CLAN_COLUMNS "id, name, short_form, flag, slogan, slogan_version, leader_id, code, created_at"
#define TILVANE_BATTLE_COLUMNS "id, attacker_id, target_id, time, lost, loot, kills, soldiers, delivered"
#define TILVANE_HAIR_COLUMNS "id, owner_id, level, width, height, x, y, cells, created_at"
// The order is also that of the values addStatus binds and of the ?N in putStatus: 3 leading
// columns, 9 resources and 5 jobs make 17.
#define TILVANE_STATUS_COLUMNS \
  "account_id, reported_at, received_at, r0, r1, r2, r3, r4, r5, r6, r7, r8, j0, j1, j2, j3, j4"
#define TILVANE_REPORT_CHECK_COLUMNS "account_id, state, refusals, last_reason, last_refused_at"

AccountRecord readAccount(const SqlRow& r) {
  AccountRecord a;
  a.id = r.u32(0);
  a.deviceKey = r.text(1);
  a.playerCode = r.text(2);
  a.name = r.text(3);
  a.layout = r.i32(4);
  a.capabilities = r.u32(5);
  a.createdAt = r.u32(6);
  return a;
}

// The braces fill TicketRecord in member order, so the SELECT in lookUpTicket must name its
// columns in that same order.
TicketRecord readTicket(const SqlRow& r) {
  return {r.u32(0), r.u32(1), r.text(2), r.u32(3)};
}

PlayerStatus readStatus(const SqlRow& r) {
  PlayerStatus p;
  p.accountId = r.u32(0);
  p.reportedAt = r.u32(1);
  p.receivedAt = r.u32(2);
  // Resources r0 to r8 sit in columns 3 to 11, which is why the jobs below start at column 12 and
  // end at 16.
  for (int i = 0; i < 9; ++i) p.resources[static_cast<std::size_t>(i)] = r.real(3 + i);
  for (int i = 0; i < 5; ++i) p.jobs[static_cast<std::size_t>(i)] = r.real(12 + i);
  return p;
}

ItemAmount readItem(const SqlRow& r) {
  return {r.i32(0), r.real(1)};
}

ClanRecord readClan(const SqlRow& r) {
  ClanRecord c;
  c.id = r.u32(0);
  c.name = r.text(1);
  c.shortForm = r.text(2);
  c.flag = r.i32(3);
  c.slogan = r.text(4);
  c.sloganVersion = r.u32(5);
  c.leaderId = r.u32(6);
  c.code = r.text(7);
  c.createdAt = r.u32(8);
  return c;
}

// The record comes back without its items, which live in battle_items; undeliveredAttacksOn and
// lastBattleBy add them through battleItems.
BattleRecord readBattle(const SqlRow& r) {
  BattleRecord b;
  b.id = r.u64(0);
  b.attackerId = r.u32(1);
  b.targetId = r.u32(2);
  b.time = r.u32(3);
  b.lost = r.i32(4);
  b.loot = r.real(5);
  b.kills = r.real(6);
  b.soldiers = r.real(7);
  b.delivered = r.integer(8) != 0;
  return b;
}

HairRecord readHair(const SqlRow& r) {
  HairRecord h;
  h.id = r.u32(0);
  h.ownerId = r.u32(1);
  h.level = r.i32(2);
  h.width = r.i32(3);
  h.height = r.i32(4);
  h.x = r.i32(5);
  h.y = r.i32(6);
  // addHair stores the cells as one blob made by packCells, and this is the way back, so the two
  // formats must stay in step.
  h.cells = unpackCells(r.blob(7));
  h.createdAt = r.u32(8);
  return h;
}

ReportCheckRecord readReportCheck(const SqlRow& r) {
  ReportCheckRecord c;
  c.accountId = r.u32(0);
  c.state = r.text(1);
  c.refusals = r.u64(2);
  c.lastReason = r.text(3);
  c.lastRefusedAt = r.u32(4);
  return c;
}

RankGiftRecord readRankGift(const SqlRow& r) {
  RankGiftRecord g;
  g.id = r.u64(0);
  g.accountId = r.u32(1);
  // addRankGift stores the enum's number, so renumbering Ladder would change the meaning of gifts
  // already in the table.
  g.ladder = static_cast<Ladder>(r.integer(2));
  g.rank = r.u32(3);
  g.amount = r.i32(4);
  g.period = r.u32(5);
  return g;
}

TradeRecord readTrade(const SqlRow& r) {
  TradeRecord t;
  t.accountId = r.u32(0);
  t.time = r.u32(1);
  t.type = r.i32(2);
  t.count = r.real(3);
  t.sourceType = r.i32(4);
  t.sourceCount = r.real(5);
  return t;
}

// Serves every statement whose first column is a 32-bit number, from ids to the constant 1 that
// clanNameTaken selects.
std::uint32_t readU32(const SqlRow& r) {
  return r.u32(0);
}

PlayerScore readScore(const SqlRow& r) {
  return {r.real(0), r.real(1), r.real(2)};
}

// Binds in the order of TILVANE_STATUS_COLUMNS: the account is ?1, resources are ?4 to ?12 and
// jobs ?13 to ?17.
void addStatus(SqlParams& params, const PlayerStatus& p) {
  params.add(p.accountId).add(p.reportedAt).add(p.receivedAt);
  for (double v : p.resources) params.add(v);
  for (double v : p.jobs) params.add(v);
}

// Clan ladders sum the points of present members; the slay ladder ranks players by kills.
// Ranks break ties by the smaller id, so every subject has one place.
#define TILVANE_CLAN_SUMS(column)                                                            \
  "SELECT m.clan_id, SUM(s." column                                                          \
  ") AS v FROM clan_members m JOIN scores s "                                                \
  "ON s.account_id = m.account_id AND s.period = ?1 GROUP BY m.clan_id HAVING SUM(s." column \
  ") > 0 ORDER BY v DESC, m.clan_id ASC LIMIT ?2"
// The join drops members without a score row in the period, and HAVING drops clans whose sum is
// not above zero. HAVING repeats the sum because PostgreSQL does not accept the alias v there.
constexpr const char* kVictoryLadder = TILVANE_CLAN_SUMS("victories");
constexpr const char* kRobLadder = TILVANE_CLAN_SUMS("rob");
// An account has one score row per period (addScore adds to it), so this ladder needs no grouping.
constexpr const char* kSlayLadder =
    "SELECT account_id, kills FROM scores WHERE period = ?1 AND kills > 0 "
    "ORDER BY kills DESC, account_id ASC LIMIT ?2";

// A position is the number of clans ahead plus one, with the ladder's own tie rule so that both
// agree. If clans 3, 5 and 8 have 40, 40 and 10 points, clan 5 has only clan 3 ahead and is
// second, and clan 8 is third. A clan without points yields no row.
#define TILVANE_CLAN_POSITION(column)                                                                 \
  "WITH t AS (SELECT m.clan_id AS id, SUM(s." column                                                  \
  ") AS v FROM clan_members m JOIN scores s "                                                         \
  "ON s.account_id = m.account_id AND s.period = ?1 GROUP BY m.clan_id) "                             \
  "SELECT (SELECT COUNT(*) FROM t AS o WHERE o.v > me.v OR (o.v = me.v AND o.id < me.id)) + 1, me.v " \
  "FROM t AS me WHERE me.id = ?2 AND me.v > 0"
constexpr const char* kVictoryPosition = TILVANE_CLAN_POSITION("victories");
constexpr const char* kRobPosition = TILVANE_CLAN_POSITION("rob");
// Counts the same way straight on the score rows; here ?2 is an account id, while the two clan
// statements take a clan id.
constexpr const char* kSlayPosition =
    "SELECT (SELECT COUNT(*) FROM scores o WHERE o.period = ?1 AND "
    "(o.kills > me.kills OR (o.kills = me.kills AND o.account_id < me.account_id))) + 1, me.kills "
    "FROM scores me WHERE me.period = ?1 AND me.account_id = ?2 AND me.kills > 0";

}  // namespace

// Hands back the first row only. Statements that insert and return a row pass Access::Write. An
// empty result can mean no row or a failed query, so callers that must tell these apart, such as
// findStatus, use query() themselves.
template <class T, class Read>
std::optional<T> SqlStorage::one(Access access, const char* sql, const SqlParams& params, Read read) {
  std::optional<T> found;
  query(access, sql, params, [&](const SqlRow& row) {
    found = read(row);
    // False ends the reading after this row; all() returns true to go on to the next one.
    return false;
  });
  return found;
}

// The result of query() is not passed on, so an empty list can also come from a failed read. The
// template is for reads only, as the access is fixed.
template <class T, class Read>
std::vector<T> SqlStorage::all(const char* sql, const SqlParams& params, Read read) {
  std::vector<T> out;
  query(Access::Read, sql, params, [&](const SqlRow& row) {
    out.push_back(read(row));
    return true;
  });
  return out;
}

// Returns a copy made under the lock, so a setError on another thread cannot change the text while
// the caller uses it.
std::string SqlStorage::lastError() const {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return lastError_;
}

// The trimming works on the function's own copy before the lock is taken, so the lock covers no
// more than the move.
void SqlStorage::setError(std::string error) {
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  std::lock_guard<std::mutex> lock(errorMutex_);
  lastError_ = std::move(error);
}

// Accounts.

std::optional<AccountRecord> SqlStorage::createAccount(const std::string& deviceKey, const std::string& playerCode,
                                                       std::int32_t layout, std::uint32_t now) {
  // A taken device key or player code is an answer, not a failure: the open unit stays good.
  return one<AccountRecord>(Access::Write,
                            "INSERT INTO accounts(device_key, player_code, layout, created_at) VALUES(?1, ?2, ?3, ?4) "
                            "ON CONFLICT DO NOTHING RETURNING " TILVANE_ACCOUNT_COLUMNS,
                            SqlParams().add(deviceKey).add(playerCode).add(layout).add(now), readAccount);
}

std::optional<AccountRecord> SqlStorage::findAccount(std::uint32_t id) {
  return one<AccountRecord>(Access::Read, "SELECT " TILVANE_ACCOUNT_COLUMNS " FROM accounts WHERE id = ?1",
                            SqlParams().add(id), readAccount);
}

std::optional<AccountRecord> SqlStorage::findAccountByDeviceKey(const std::string& deviceKey) {
  return one<AccountRecord>(Access::Read, "SELECT " TILVANE_ACCOUNT_COLUMNS " FROM accounts WHERE device_key = ?1",
                            SqlParams().add(deviceKey), readAccount);
}

// True only when exactly one row matched, so an unknown id gives false. SQLite and PostgreSQL
// count matched rows, so writing the name the account already has still gives true.
bool SqlStorage::setAccountName(std::uint32_t id, const std::string& name) {
  return changed("UPDATE accounts SET name = ?2 WHERE id = ?1", SqlParams().add(id).add(name)) == 1;
}

bool SqlStorage::setCapabilities(std::uint32_t id, std::uint32_t bits) {
  return changed("UPDATE accounts SET capabilities = ?2 WHERE id = ?1", SqlParams().add(id).add(bits)) == 1;
}

// Tickets.

bool SqlStorage::putTicket(const TicketRecord& t) {
  // The kept copy goes first, so that lookups turn to the table instead of answering with the old
  // account, device key or expiry.
  tickets_.forget(t.ticket);
  // A ticket number already in the table is taken over by the new record rather than refused.
  return write(
      "INSERT INTO tickets(ticket, account_id, device_key, expires_at) VALUES(?1, ?2, ?3, ?4) "
      "ON CONFLICT(ticket) DO UPDATE SET account_id = ?2, device_key = ?3, expires_at = ?4",
      SqlParams().add(t.ticket).add(t.accountId).add(t.deviceKey).add(t.expiresAt));
}

std::optional<TicketRecord> SqlStorage::findTicket(std::uint32_t ticket) {
  return lookUpTicket(ticket, nullptr);
}

// The account only decides whether a kept copy may answer. A row read from the table is returned
// whichever account it names, so the caller still compares accountId.
std::optional<TicketRecord> SqlStorage::findTicketFor(std::uint32_t ticket, std::uint32_t accountId) {
  return lookUpTicket(ticket, &accountId);
}

std::optional<TicketRecord> SqlStorage::lookUpTicket(std::uint32_t ticket, const std::uint32_t* accountId) {
  // Outside a unit a kept ticket is handed out without a read; the unit it is for confirms it
  // (confirmTicket) and fails if the ticket is no longer as kept.
  const bool outside = !insideUnit();
  if (outside) {
    auto kept = tickets_.find(ticket, static_cast<std::uint32_t>(std::time(nullptr)));
    // A kept ticket that names another account is not taken as the answer, since the row may have
    // been rewritten after it was kept; the table decides.
    if (kept && (!accountId || kept->accountId == *accountId)) return kept;
  }
  // The statement does not test the expiry, so an expired ticket is still found here until
  // removeTicketsExpiredBefore deletes its row.
  auto found = one<TicketRecord>(Access::Read,
                                 "SELECT ticket, account_id, device_key, expires_at FROM tickets WHERE ticket = ?1",
                                 SqlParams().add(ticket), readTicket);
  // A read inside a unit may see the unit's own changes, which can still be rolled back, so only
  // tickets read outside one are kept.
  if (found && outside) tickets_.keep(*found);
  return found;
}

bool SqlStorage::confirmTicket(const TicketRecord& t) {
  // When confirmTicketLater gives a value, that is the answer and no read happens here; without
  // one, the check is made at once.
  if (auto later = confirmTicketLater(t)) return *later;
  // Inside a unit this reads on the unit's connection, so the check and the unit's commit see
  // the same ticket.
  bool same = false;
  // All four fields are compared, so a ticket that was written again with a new expiry no longer
  // matches the one the caller holds.
  const bool read =
      query(Access::Read,
            "SELECT 1 FROM tickets WHERE ticket = ?1 AND account_id = ?2 AND device_key = ?3 AND expires_at = ?4",
            SqlParams().add(t.ticket).add(t.accountId).add(t.deviceKey).add(t.expiresAt), [&](const SqlRow&) {
              same = true;
              return false;
            });
  // A failed read says nothing about the ticket, so the kept copy stays; only a read that found no
  // matching row drops it below.
  if (!read) return false;
  if (!same) tickets_.forget(t.ticket);
  return same;
}

// The comparison is strict: a ticket whose expires_at equals now survives this call.
bool SqlStorage::removeTicketsExpiredBefore(std::uint32_t now) {
  return write("DELETE FROM tickets WHERE expires_at < ?1", SqlParams().add(now));
}

// Handled packets.

std::optional<std::string> SqlStorage::findReply(const std::string& key) {
  // A positive guess answers "no reply" without a read; otherwise the table is asked.
  if (guessNoReply(key)) return std::nullopt;
  return one<std::string>(Access::Read, "SELECT reply FROM replies WHERE packet_key = ?1", SqlParams().blob(key),
                          [](const SqlRow& r) { return r.blob(0); });
}

// The insert has no ON CONFLICT branch, so it never replaces a reply already stored under the key.
// The key is bound as a blob here and in findReply alike, because SQLite does not treat a blob and
// a text as equal.
bool SqlStorage::putReply(const std::string& key, std::uint32_t ticket, const std::string& reply, std::uint32_t now) {
  return write("INSERT INTO replies(packet_key, reply, stored_at, ticket) VALUES(?1, ?2, ?3, ?4)",
               SqlParams().blob(key).blob(reply).add(now).add(ticket));
}

// The argument is a cut-off, not the current time. With a time window of 600 seconds it should lie
// at least 1200 seconds back, or a repeated post could be accepted after its reply is gone.
bool SqlStorage::removeRepliesBefore(std::uint32_t time) {
  return write("DELETE FROM replies WHERE stored_at < ?1", SqlParams().add(time));
}

// Status and items.

bool SqlStorage::putStatus(const PlayerStatus& p) {
  // A player's row is changed in place once it exists (no delete and insert, and the account it
  // belongs to is not looked up again).
  SqlParams params;
  // The binding order gives the ?N numbers below their meaning: r0 is ?4 and j0 is ?13, both in
  // VALUES and in the update branch.
  addStatus(params, p);
  const bool done =
      write("INSERT INTO player_status(" TILVANE_STATUS_COLUMNS
            ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17) "
            "ON CONFLICT(account_id) DO UPDATE SET reported_at = ?2, received_at = ?3, r0 = ?4, r1 = ?5, r2 = ?6, "
            "r3 = ?7, r4 = ?8, r5 = ?9, r6 = ?10, r7 = ?11, r8 = ?12, j0 = ?13, j1 = ?14, j2 = ?15, j3 = ?16, j4 = ?17",
            params);
  // statusWritten hears only of writes that succeeded, so what it is told never runs ahead of a
  // refused statement.
  if (done) statusWritten(p);
  return done;
}

std::optional<PlayerStatus> SqlStorage::findStatus(std::uint32_t accountId) {
  // A guess, when there is one, saves the read; it also skips the statusRead call below.
  if (auto guess = guessStatus(accountId)) return guess;
  std::optional<PlayerStatus> found;
  // query() is called directly instead of through one(), because the success flag is needed as
  // well as the row.
  const bool read = query(Access::Read, "SELECT " TILVANE_STATUS_COLUMNS " FROM player_status WHERE account_id = ?1",
                          SqlParams().add(accountId), [&](const SqlRow& row) {
                            found = readStatus(row);
                            return false;
                          });
  // An empty result is passed on too, meaning that the player has no status. After a failed read
  // nothing is passed on, or the failure would be taken for a missing row.
  if (read) statusRead(accountId, found);
  return found;
}

bool SqlStorage::putItems(std::uint32_t accountId, const std::vector<ItemAmount>& items) {
  // Replaces the player's whole list, so an empty vector clears it. The transaction ties the
  // delete to the inserts: if one insert fails, the player keeps the former items.
  return transaction([&] {
    if (!write("DELETE FROM player_items WHERE account_id = ?1", SqlParams().add(accountId))) return false;
    for (const ItemAmount& item : items) {
      // An item named twice keeps its last amount, not the sum: {5, 10} followed by {5, 3} leaves
      // 3 of item 5.
      if (!write("INSERT INTO player_items(account_id, item_id, amount) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(account_id, item_id) DO UPDATE SET amount = ?3",
                 SqlParams().add(accountId).add(item.itemId).add(item.amount)))
        return false;
    }
    return true;
  });
}

std::vector<ItemAmount> SqlStorage::items(std::uint32_t accountId) {
  return all<ItemAmount>("SELECT item_id, amount FROM player_items WHERE account_id = ?1 ORDER BY item_id",
                         SqlParams().add(accountId), readItem);
}

std::vector<std::uint32_t> SqlStorage::randomOpponents(std::uint32_t excludeId, std::size_t count) {
  // Lower values of practice come first and chance decides only among equal ones: with three
  // accounts at 0 and a count of 5, all three are returned and two more come from the next value.
  // The join leaves out accounts that never reported a status.
  return all<std::uint32_t>(
      "SELECT s.account_id FROM player_status s JOIN accounts a ON a.id = s.account_id "
      "WHERE s.account_id <> ?1 ORDER BY a.practice, random() LIMIT ?2",
      SqlParams().add(excludeId).size(count), readU32);
}

// Status checks.

std::optional<ReportCheckRecord> SqlStorage::findReportCheck(std::uint32_t accountId) {
  return one<ReportCheckRecord>(Access::Read,
                                "SELECT " TILVANE_REPORT_CHECK_COLUMNS " FROM report_checks WHERE account_id = ?1",
                                SqlParams().add(accountId), readReportCheck);
}

bool SqlStorage::putReportCheck(const ReportCheckRecord& c) {
  // The refusal count is stored as given, not added to the old one as addScore does, so the caller
  // reads the record, raises the count and writes it back.
  return write("INSERT INTO report_checks(" TILVANE_REPORT_CHECK_COLUMNS
               ") VALUES(?1, ?2, ?3, ?4, ?5) "
               "ON CONFLICT(account_id) DO UPDATE SET state = ?2, refusals = ?3, last_reason = ?4, "
               "last_refused_at = ?5",
               SqlParams().add(c.accountId).add(c.state).add(c.refusals).add(c.lastReason).add(c.lastRefusedAt));
}

std::vector<ReportCheckRecord> SqlStorage::mostRefused(std::size_t limit) {
  // Accounts without refusals are left out, and equal counts are ordered by account id, so the
  // list is the same from call to call.
  return all<ReportCheckRecord>("SELECT " TILVANE_REPORT_CHECK_COLUMNS
                                " FROM report_checks WHERE refusals > 0 ORDER BY refusals DESC, account_id LIMIT ?1",
                                SqlParams().size(limit), readReportCheck);
}

// Clans.

std::optional<std::uint32_t> SqlStorage::createClan(const ClanRecord& c) {
  // A conflict with an existing clan inserts nothing and returns no id. The leader is recorded
  // only in the clan's row; membership takes a separate addMember call.
  return one<std::uint32_t>(
      Access::Write,
      "INSERT INTO clans(name, short_form, flag, slogan, slogan_version, leader_id, code, created_at) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT DO NOTHING RETURNING id",
      SqlParams()
          .add(c.name)
          .add(c.shortForm)
          .add(c.flag)
          .add(c.slogan)
          .add(c.sloganVersion)
          .add(c.leaderId)
          .add(c.code)
          .add(c.createdAt),
      readU32);
}

std::optional<ClanRecord> SqlStorage::findClan(std::uint32_t id) {
  return one<ClanRecord>(Access::Read, "SELECT " TILVANE_CLAN_COLUMNS " FROM clans WHERE id = ?1", SqlParams().add(id),
                         readClan);
}

std::optional<ClanRecord> SqlStorage::findClanByCode(const std::string& code) {
  return one<ClanRecord>(Access::Read, "SELECT " TILVANE_CLAN_COLUMNS " FROM clans WHERE code = ?1",
                         SqlParams().add(code), readClan);
}

bool SqlStorage::clanNameTaken(const std::string& name) {
  // Only the existence of a row matters, so a constant is selected. A failed read also comes out
  // as false.
  return one<std::uint32_t>(Access::Read, "SELECT 1 FROM clans WHERE name = ?1", SqlParams().add(name), readU32)
      .has_value();
}

bool SqlStorage::setClanSlogan(std::uint32_t id, const std::string& slogan, std::uint32_t version) {
  // Text and version change in one statement, so no reader sees a new slogan with the old version
  // number.
  return changed("UPDATE clans SET slogan = ?2, slogan_version = ?3 WHERE id = ?1",
                 SqlParams().add(id).add(slogan).add(version)) == 1;
}

// Whether the new leader belongs to the clan is not checked here; the caller has to know it.
bool SqlStorage::setClanLeader(std::uint32_t id, std::uint32_t leaderId) {
  return changed("UPDATE clans SET leader_id = ?2 WHERE id = ?1", SqlParams().add(id).add(leaderId)) == 1;
}

bool SqlStorage::removeClan(std::uint32_t id) {
  return transaction([&] {
    // Members go first, so no member row is left pointing at a deleted clan, and if that delete
    // fails the clan's row is not touched. A clan that does not exist still gives true, as write()
    // does not look at the number of rows.
    return write("DELETE FROM clan_members WHERE clan_id = ?1", SqlParams().add(id)) &&
           write("DELETE FROM clans WHERE id = ?1", SqlParams().add(id));
  });
}

std::vector<ClanRecord> SqlStorage::openClans(std::size_t maxMembers, std::size_t limit) {
  // The limit on members is strict: with maxMembers 50, a clan of 49 is listed and one of 50 is
  // not. Clans without members count as 0 and are listed, and the newest clans come first.
  return all<ClanRecord>("SELECT " TILVANE_CLAN_COLUMNS
                         " FROM clans WHERE (SELECT COUNT(*) FROM clan_members m WHERE m.clan_id = clans.id) < ?1 "
                         "ORDER BY id DESC LIMIT ?2",
                         SqlParams().size(maxMembers).size(limit), readClan);
}

// Members.

bool SqlStorage::addMember(std::uint32_t clanId, std::uint32_t accountId, std::uint32_t now) {
  // The account is bound first although the function takes the clan first. Both are 32-bit
  // numbers, so a swap would compile unnoticed.
  return write("INSERT INTO clan_members(account_id, clan_id, joined_at) VALUES(?1, ?2, ?3)",
               SqlParams().add(accountId).add(clanId).add(now));
}

bool SqlStorage::removeMember(std::uint32_t accountId) {
  // False when the account was in no clan, since no row was deleted.
  return changed("DELETE FROM clan_members WHERE account_id = ?1", SqlParams().add(accountId)) == 1;
}

std::optional<std::uint32_t> SqlStorage::clanOf(std::uint32_t accountId) {
  return one<std::uint32_t>(Access::Read, "SELECT clan_id FROM clan_members WHERE account_id = ?1",
                            SqlParams().add(accountId), readU32);
}

std::vector<std::uint32_t> SqlStorage::members(std::uint32_t clanId) {
  // The order is that of the member rows' own ids, not of the account ids.
  return all<std::uint32_t>("SELECT account_id FROM clan_members WHERE clan_id = ?1 ORDER BY id",
                            SqlParams().add(clanId), readU32);
}

// Ladders.

bool SqlStorage::addScore(std::uint32_t accountId, std::uint32_t period, const PlayerScore& p) {
  // The sum is made inside the statement, so two additions at the same time both count: 2 stored
  // victories plus 1 give 3. The old values are written as scores.victories and so on because
  // PostgreSQL finds the bare names ambiguous in the update branch.
  return write(
      "INSERT INTO scores(account_id, period, victories, rob, kills) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(account_id, period) DO UPDATE SET victories = scores.victories + ?3, "
      "rob = scores.rob + ?4, kills = scores.kills + ?5",
      SqlParams().add(accountId).add(period).add(p.victories).add(p.rob).add(p.kills));
}

PlayerScore SqlStorage::score(std::uint32_t accountId, std::uint32_t period) {
  // An account without a row in the period scores zero in all three, so callers need no special
  // case.
  return one<PlayerScore>(Access::Read,
                          "SELECT victories, rob, kills FROM scores WHERE account_id = ?1 AND period = ?2",
                          SqlParams().add(accountId).add(period), readScore)
      .value_or(PlayerScore{});
}

PlayerScore SqlStorage::clanScore(std::uint32_t clanId, std::uint32_t period) {
  // A sum without GROUP BY returns one row even when no member has scored, but its values are
  // NULL; COALESCE makes them 0. value_or then matters only for a failed query. The clan is ?1 and
  // the period ?2 here, the reverse of the ladder statements.
  return one<PlayerScore>(Access::Read,
                          "SELECT COALESCE(SUM(s.victories), 0), COALESCE(SUM(s.rob), 0), COALESCE(SUM(s.kills), 0) "
                          "FROM clan_members m JOIN scores s ON s.account_id = m.account_id AND s.period = ?2 "
                          "WHERE m.clan_id = ?1",
                          SqlParams().add(clanId).add(period), readScore)
      .value_or(PlayerScore{});
}

std::vector<LadderRow> SqlStorage::ladder(Ladder which, std::uint32_t period, std::size_t limit) {
  // Whatever is neither Victory nor Rob gets the kill ranking, so a new Ladder value needs its own
  // branch here and in position().
  const char* sql = which == Ladder::Victory ? kVictoryLadder : which == Ladder::Rob ? kRobLadder : kSlayLadder;
  return all<LadderRow>(sql, SqlParams().add(period).size(limit), [](const SqlRow& r) {
    // The first column is a clan id on the Victory and Rob ladders and an account id on the other.
    return LadderRow{r.u32(0), r.real(1)};
  });
}

// The id must fit the ladder: a clan's for Victory and Rob, an account's for the kill ranking.
// Without points in the period the result is empty, not a last place.
std::optional<LadderPosition> SqlStorage::position(Ladder which, std::uint32_t period, std::uint32_t id) {
  const char* sql = which == Ladder::Victory ? kVictoryPosition : which == Ladder::Rob ? kRobPosition : kSlayPosition;
  return one<LadderPosition>(Access::Read, sql, SqlParams().add(period).add(id), [](const SqlRow& r) {
    return LadderPosition{r.u32(0), r.real(1)};
  });
}

bool SqlStorage::claimPeriodClosing(std::uint32_t period) {
  // Only the first call for a period inserts a row and gets true; later ones change nothing and
  // get false, so a period is closed once even with several callers. Claiming in the same unit as
  // the addRankGift calls lets a failure undo the claim with the gifts.
  return changed("INSERT INTO period_closings(period) VALUES(?1) ON CONFLICT DO NOTHING", SqlParams().add(period)) == 1;
}

bool SqlStorage::addRankGift(const RankGiftRecord& g) {
  return write(
      "INSERT INTO rank_gifts(account_id, ladder, rank, amount, period) VALUES(?1, ?2, ?3, ?4, ?5)",
      SqlParams().add(g.accountId).add(static_cast<std::int32_t>(g.ladder)).add(g.rank).add(g.amount).add(g.period));
}

std::vector<RankGiftRecord> SqlStorage::pendingRankGifts(std::uint32_t accountId) {
  // A gift is pending as long as its row exists; removeRankGift takes it off the list.
  return all<RankGiftRecord>(
      "SELECT id, account_id, ladder, rank, amount, period FROM rank_gifts WHERE account_id = ?1 ORDER BY id",
      SqlParams().add(accountId), readRankGift);
}

bool SqlStorage::removeRankGift(std::uint64_t giftId) {
  // Of two calls for the same gift only one deletes the row and gets true, so the result can
  // decide who pays it out.
  return changed("DELETE FROM rank_gifts WHERE id = ?1", SqlParams().add(giftId)) == 1;
}

// War.

bool SqlStorage::putWarOffer(const WarOffer& o) {
  // There is one offer per pair of attacker and target: a newer one replaces the time, soldiers
  // and items and so restarts the offer's age. The items travel as one text, which findWarOffer
  // parses again.
  return write(
      "INSERT INTO war_offers(attacker_id, target_id, offered_at, soldiers, items) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(attacker_id, target_id) DO UPDATE SET offered_at = ?3, soldiers = ?4, items = ?5",
      SqlParams().add(o.attackerId).add(o.targetId).add(o.offeredAt).add(o.soldiers).add(itemsText(o.items)));
}

std::optional<WarOffer> SqlStorage::findWarOffer(std::uint32_t attackerId, std::uint32_t targetId) {
  return one<WarOffer>(Access::Read,
                       "SELECT offered_at, soldiers, items FROM war_offers WHERE attacker_id = ?1 AND target_id = ?2",
                       SqlParams().add(attackerId).add(targetId), [&](const SqlRow& r) {
                         // The statement selects only three columns, because both ids are already
                         // known from the arguments.
                         return WarOffer{attackerId, targetId, r.u32(0), r.real(1), itemsFromText(r.text(2))};
                       });
}

bool SqlStorage::putBattleGrant(const BattleGrant& g) {
  // An attacker holds at most one grant: a new one overwrites the former, even when that named
  // another target.
  return write(
      "INSERT INTO battle_grants(attacker_id, target_id, granted_at) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(attacker_id) DO UPDATE SET target_id = ?2, granted_at = ?3",
      SqlParams().add(g.attackerId).add(g.targetId).add(g.grantedAt));
}

std::optional<BattleGrant> SqlStorage::findBattleGrant(std::uint32_t attackerId) {
  return one<BattleGrant>(Access::Read,
                          "SELECT attacker_id, target_id, granted_at FROM battle_grants WHERE attacker_id = ?1",
                          SqlParams().add(attackerId), [](const SqlRow& r) {
                            return BattleGrant{r.u32(0), r.u32(1), r.u32(2)};
                          });
}

bool SqlStorage::removeBattleGrant(std::uint32_t attackerId) {
  // True also when there was no grant, since only a failed statement counts as failure.
  return write("DELETE FROM battle_grants WHERE attacker_id = ?1", SqlParams().add(attackerId));
}

std::optional<std::uint64_t> SqlStorage::addBattle(const BattleRecord& b) {
  // Declared outside the transaction's function so that the id outlives it; the item rows need it
  // inside.
  std::optional<std::uint64_t> id;
  const bool done = transaction([&] {
    id = one<std::uint64_t>(Access::Write,
                            "INSERT INTO battles(attacker_id, target_id, time, lost, loot, kills, soldiers, delivered) "
                            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id",
                            SqlParams()
                                .add(b.attackerId)
                                .add(b.targetId)
                                .add(b.time)
                                .add(b.lost)
                                .add(b.loot)
                                .add(b.kills)
                                .add(b.soldiers)
                                .add(std::int32_t{b.delivered ? 1 : 0}),
                            [](const SqlRow& r) { return r.u64(0); });
    // Without an id the item rows would have no battle to belong to, so the transaction is given
    // up.
    if (!id) return false;
    for (const ItemAmount& item : b.items) {
      if (!write("INSERT INTO battle_items(battle_id, item_id, amount) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(battle_id, item_id) DO UPDATE SET amount = ?3",
                 SqlParams().add(*id).add(item.itemId).add(item.amount)))
        return false;
    }
    return true;
  });
  // The id may already be set when an item row failed later. It is handed out only if the whole
  // transaction succeeded, as otherwise it would name a battle that is not stored.
  if (!done) return std::nullopt;
  return id;
}

std::vector<ItemAmount> SqlStorage::battleItems(std::uint64_t battleId) {
  return all<ItemAmount>("SELECT item_id, amount FROM battle_items WHERE battle_id = ?1 ORDER BY item_id",
                         SqlParams().add(battleId), readItem);
}

std::vector<BattleRecord> SqlStorage::undeliveredAttacksOn(std::uint32_t targetId) {
  // A positive guess means no undelivered attacks and saves the reads.
  if (guessNoAttacksOn(targetId)) return {};
  auto out = all<BattleRecord>("SELECT " TILVANE_BATTLE_COLUMNS
                               " FROM battles WHERE target_id = ?1 AND delivered = 0 ORDER BY id",
                               SqlParams().add(targetId), readBattle);
  // The items are read after the list is complete, with one query per battle, so three attacks
  // take four queries in all.
  for (BattleRecord& b : out) b.items = battleItems(b.id);
  return out;
}

bool SqlStorage::markDelivered(std::uint64_t battleId) {
  // The statement does not ask for delivered = 0, so marking a battle a second time still gives
  // true; false means no such battle or a failure.
  return changed("UPDATE battles SET delivered = 1 WHERE id = ?1", SqlParams().add(battleId)) == 1;
}

std::optional<BattleRecord> SqlStorage::lastBattleBy(std::uint32_t attackerId) {
  // "Last" goes by the highest id, not by the time column.
  auto b = one<BattleRecord>(
      Access::Read, "SELECT " TILVANE_BATTLE_COLUMNS " FROM battles WHERE attacker_id = ?1 ORDER BY id DESC LIMIT 1",
      SqlParams().add(attackerId), readBattle);
  if (b) b->items = battleItems(b->id);
  return b;
}

// Hairs.

std::optional<std::uint32_t> SqlStorage::addHair(const HairRecord& h) {
  return one<std::uint32_t>(Access::Write,
                            "INSERT INTO hairs(owner_id, level, width, height, x, y, cells, created_at) "
                            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id",
                            SqlParams()
                                .add(h.ownerId)
                                .add(h.level)
                                .add(h.width)
                                .add(h.height)
                                .add(h.x)
                                .add(h.y)
                                .blob(packCells(h.cells))
                                .add(h.createdAt),
                            readU32);
}

std::optional<HairRecord> SqlStorage::findHair(std::uint32_t id) {
  return one<HairRecord>(Access::Read, "SELECT " TILVANE_HAIR_COLUMNS " FROM hairs WHERE id = ?1", SqlParams().add(id),
                         readHair);
}

std::vector<HairRecord> SqlStorage::hairsOf(std::uint32_t ownerId, std::size_t limit) {
  // The newest hairs come first, so the limit cuts off the oldest.
  return all<HairRecord>("SELECT " TILVANE_HAIR_COLUMNS " FROM hairs WHERE owner_id = ?1 ORDER BY id DESC LIMIT ?2",
                         SqlParams().add(ownerId).size(limit), readHair);
}

std::vector<HairRecord> SqlStorage::tradeHairs(std::uint32_t excludeOwner, std::size_t limit) {
  // Each owner is represented by the newest hair only: if owner 4 has hairs 10 and 12 and owner 6
  // has hair 11, the result is 12, then 11. The aliases h and n keep the outer row's owner apart
  // from the inner search.
  return all<HairRecord>("SELECT " TILVANE_HAIR_COLUMNS
                         " FROM hairs h WHERE owner_id <> ?1 AND "
                         "id = (SELECT MAX(id) FROM hairs n WHERE n.owner_id = h.owner_id) ORDER BY id DESC LIMIT ?2",
                         SqlParams().add(excludeOwner).size(limit), readHair);
}

// Trades.

bool SqlStorage::addTrade(const TradeRecord& t) {
  return write(
      "INSERT INTO trades(account_id, time, type, count, source_type, source_count) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
      SqlParams().add(t.accountId).add(t.time).add(t.type).add(t.count).add(t.sourceType).add(t.sourceCount));
}

std::vector<TradeRecord> SqlStorage::trades(std::uint32_t accountId) {
  // Returns the account's whole history without a limit, oldest first.
  return all<TradeRecord>(
      "SELECT account_id, time, type, count, source_type, source_count FROM trades WHERE account_id = ?1 ORDER BY id",
      SqlParams().add(accountId), readTrade);
}

}  // namespace server
