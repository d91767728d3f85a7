#include "server/SqliteSchema.h"

namespace server {

namespace {

// Version 1: accounts and tickets, handled packets, player status and items, clans and members,
// ladder points and rank gifts, battle grants and results, hairs and trades.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device_key TEXT NOT NULL UNIQUE,
  player_code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  layout INTEGER NOT NULL,
  capabilities INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL);

CREATE TABLE tickets(
  ticket INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL,
  device_key TEXT NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE INDEX tickets_expiry ON tickets(expires_at);

CREATE TABLE replies(
  packet_key BLOB PRIMARY KEY,
  reply BLOB NOT NULL,
  stored_at INTEGER NOT NULL);
CREATE INDEX replies_age ON replies(stored_at);

CREATE TABLE player_status(
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  reported_at INTEGER NOT NULL,
  received_at INTEGER NOT NULL,
  r0 REAL NOT NULL, r1 REAL NOT NULL, r2 REAL NOT NULL, r3 REAL NOT NULL, r4 REAL NOT NULL,
  r5 REAL NOT NULL, r6 REAL NOT NULL, r7 REAL NOT NULL, r8 REAL NOT NULL,
  j0 REAL NOT NULL, j1 REAL NOT NULL, j2 REAL NOT NULL, j3 REAL NOT NULL, j4 REAL NOT NULL);

CREATE TABLE player_items(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  item_id INTEGER NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY(account_id, item_id));

CREATE TABLE clans(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  short_form TEXT NOT NULL,
  flag INTEGER NOT NULL,
  slogan TEXT NOT NULL,
  slogan_version INTEGER NOT NULL,
  leader_id INTEGER NOT NULL,
  code TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL);

CREATE TABLE clan_members(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(id),
  clan_id INTEGER NOT NULL REFERENCES clans(id) ON DELETE CASCADE,
  joined_at INTEGER NOT NULL);
CREATE INDEX clan_members_clan ON clan_members(clan_id, id);

CREATE TABLE scores(
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  period INTEGER NOT NULL,
  victories REAL NOT NULL DEFAULT 0,
  rob REAL NOT NULL DEFAULT 0,
  kills REAL NOT NULL DEFAULT 0,
  PRIMARY KEY(account_id, period));
CREATE INDEX scores_period ON scores(period);

CREATE TABLE period_closings(
  period INTEGER PRIMARY KEY);

CREATE TABLE rank_gifts(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  ladder INTEGER NOT NULL,
  rank INTEGER NOT NULL,
  amount INTEGER NOT NULL,
  period INTEGER NOT NULL);
CREATE INDEX rank_gifts_account ON rank_gifts(account_id, id);

CREATE TABLE battle_grants(
  attacker_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  target_id INTEGER NOT NULL,
  granted_at INTEGER NOT NULL);

CREATE TABLE battles(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  attacker_id INTEGER NOT NULL REFERENCES accounts(id),
  target_id INTEGER NOT NULL REFERENCES accounts(id),
  time INTEGER NOT NULL,
  lost INTEGER NOT NULL,
  loot REAL NOT NULL,
  kills REAL NOT NULL,
  soldiers REAL NOT NULL,
  delivered INTEGER NOT NULL DEFAULT 0);
CREATE INDEX battles_target ON battles(target_id, delivered, id);
CREATE INDEX battles_attacker ON battles(attacker_id, id);

CREATE TABLE battle_items(
  battle_id INTEGER NOT NULL REFERENCES battles(id) ON DELETE CASCADE,
  item_id INTEGER NOT NULL,
  amount REAL NOT NULL,
  PRIMARY KEY(battle_id, item_id));

CREATE TABLE hairs(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner_id INTEGER NOT NULL REFERENCES accounts(id),
  level INTEGER NOT NULL,
  width INTEGER NOT NULL,
  height INTEGER NOT NULL,
  x INTEGER NOT NULL,
  y INTEGER NOT NULL,
  cells BLOB NOT NULL,
  created_at INTEGER NOT NULL);
CREATE INDEX hairs_owner ON hairs(owner_id, id);
-- Hair ids start above 99999, the id a client gives its own hair before the server answers.
INSERT INTO sqlite_sequence(name, seq) VALUES('hairs', 100000);

CREATE TABLE trades(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_id INTEGER NOT NULL REFERENCES accounts(id),
  time INTEGER NOT NULL,
  type INTEGER NOT NULL,
  count REAL NOT NULL,
  source_type INTEGER NOT NULL,
  source_count REAL NOT NULL);
CREATE INDEX trades_account ON trades(account_id, id);
)sql";

// Version 2: stored replies name their ticket, so a ticket's older replies can go once a newer
// packet arrives under it.
constexpr const char* kVersion2 = R"sql(
ALTER TABLE replies ADD COLUMN ticket INTEGER NOT NULL DEFAULT 0;
CREATE INDEX replies_ticket ON replies(ticket);
)sql";

// Version 3: two practice villages, so that the first players of a new world have war targets
// (a new player's start waits for two). They are marked, come after real players when targets
// are drawn, and can never be signed in to: their key is not a digest any device key can have.
constexpr const char* kVersion3 = R"sql(
ALTER TABLE accounts ADD COLUMN practice INTEGER NOT NULL DEFAULT 0;
INSERT INTO accounts(device_key, player_code, name, layout, created_at, practice)
  VALUES('practice village 1', 'PRACTIC1', 'Practice Camp', 0, 0, 1),
        ('practice village 2', 'PRACTIC2', 'Training Grounds', 0, 0, 1);
INSERT INTO player_status(account_id, reported_at, received_at, r0, r1, r2, r3, r4, r5, r6, r7, r8,
                          j0, j1, j2, j3, j4)
  SELECT id, 0, 0, 30, 200, 200, 200, 50, 60, 60, 0, 0, 5, 5, 5, 5, 5 FROM accounts WHERE player_code = 'PRACTIC1';
INSERT INTO player_status(account_id, reported_at, received_at, r0, r1, r2, r3, r4, r5, r6, r7, r8,
                          j0, j1, j2, j3, j4)
  SELECT id, 0, 0, 60, 400, 400, 400, 50, 60, 60, 0, 0, 10, 10, 10, 10, 12 FROM accounts WHERE player_code = 'PRACTIC2';
)sql";

// Version 4: stored replies live in their key's own tree (no separate row number), so storing
// one and retiring one each change one tree fewer: every game packet does both.
constexpr const char* kVersion4 = R"sql(
CREATE TABLE replies_by_key(
  packet_key BLOB PRIMARY KEY,
  reply BLOB NOT NULL,
  stored_at INTEGER NOT NULL,
  ticket INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
INSERT INTO replies_by_key(packet_key, reply, stored_at, ticket) SELECT packet_key, reply, stored_at, ticket FROM replies;
DROP TABLE replies;
ALTER TABLE replies_by_key RENAME TO replies;
CREATE INDEX replies_age ON replies(stored_at);
CREATE INDEX replies_ticket ON replies(ticket);
)sql";

// Version 5: what the status checks keep per account (their running state, the reports they
// refused), with the refusal count in its own index for the operator's list; and the war targets
// shown to each attacker, with their armies as shown, which permissions and results are checked
// against.
constexpr const char* kVersion5 = R"sql(
CREATE TABLE report_checks(
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id),
  state TEXT NOT NULL,
  refusals INTEGER NOT NULL DEFAULT 0,
  last_reason TEXT NOT NULL DEFAULT '',
  last_refused_at INTEGER NOT NULL DEFAULT 0);
CREATE INDEX report_checks_refusals ON report_checks(refusals DESC, account_id);
CREATE TABLE war_offers(
  attacker_id INTEGER NOT NULL REFERENCES accounts(id),
  target_id INTEGER NOT NULL REFERENCES accounts(id),
  offered_at INTEGER NOT NULL,
  soldiers REAL NOT NULL,
  items TEXT NOT NULL,
  PRIMARY KEY(attacker_id, target_id));
)sql";

}  // namespace

const std::vector<const char*>& SqliteSchema::migrations() {
  static const std::vector<const char*> list = {kVersion1, kVersion2, kVersion3, kVersion4, kVersion5};
  return list;
}

}  // namespace server
