// The engine key-value store: typed values survive a flush and a reopen, type mismatches give
// the default, the previous file is kept as a backup, and a damaged file is never accepted.
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "engine/AtomicFileWriter.h"
#include "engine/StoreFile.h"
#include "engine/support/FaultyFileSystem.h"
#include "engine/support/ScratchDir.h"

namespace {

using engine::UserDefault;
using testsupport::ScratchDir;

// Binary mode keeps each byte as stored. A file that cannot be opened reads as an empty string,
// because its iterator is at the end at once.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plants arbitrary bytes at a path without going through the store's own flush. The stream closes
// on return, so the next reader sees the whole content.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// A store holding a recognisable state number `n`.
void fillState(UserDefault& store, int n) {
  // All three values derive from n, so a reader can tell whether they belong together: n = 3 gives
  // "state 3" and 1.5. Halving an int is exact in a double, which lets stateOf compare with ==.
  store.setIntegerForKey("n", n);
  store.setStringForKey("name", "state " + std::to_string(n));
  store.setDoubleForKey("half", n / 2.0);
}

// Gives the state number only when all three values agree. A mix of two saves, such as n = 2
// beside "state 1", gives -2, and a wrong half gives -3, so a torn state cannot pass for a good
// one.
int stateOf(const UserDefault& store) {
  int n = store.getIntegerForKey("n", -1);
  if (store.getStringForKey("name") != "state " + std::to_string(n)) return -2;
  if (store.getDoubleForKey("half", -1) != n / 2.0) return -3;
  return n;
}

TEST(UserDefault, EveryValueKindSurvivesFlushAndReopen) {
  ScratchDir dir;
  // Zeros in the middle and 255 would expose code that stops at a terminator or mixes up signed
  // and unsigned bytes.
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 128};
  // The explicit length is needed: without it the constructor would stop at the zero byte and keep
  // just "a".
  const std::string withNul("a\0b", 3);
  {
    // The inner block destroys this store before the second one opens, so the checks below can be
    // met only from what was flushed.
    UserDefault store(dir.path());
    store.setBoolForKey("b", true);
    store.setIntegerForKey("i", -123456);
    store.setLongForKey("l", std::numeric_limits<std::int64_t>::min());
    store.setFloatForKey("f", 0.1f);
    // Negative zero equals positive zero under ==, so the reader below has to look at the sign
    // bit. The default of 1.0 there is positive, so a lost value fails too.
    store.setDoubleForKey("d", -0.0);
    store.setDoubleForKey("tiny", std::numeric_limits<double>::denorm_min());
    store.setStringForKey("s", withNul);
    store.setStringForKey("empty", "");
    store.setDataForKey("bytes", bytes);
    store.setStringForKey("", "empty key");
    ASSERT_TRUE(store.flush()) << store.lastError();
  }
  UserDefault store(dir.path());
  EXPECT_EQ(store.openedFrom(), UserDefault::Source::Current);
  EXPECT_TRUE(store.getBoolForKey("b", false));
  EXPECT_EQ(store.getIntegerForKey("i", 0), -123456);
  EXPECT_EQ(store.getLongForKey("l", 0), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(store.getFloatForKey("f", 0), 0.1f);
  EXPECT_TRUE(std::signbit(store.getDoubleForKey("d", 1.0)));
  EXPECT_EQ(store.getDoubleForKey("tiny", 0), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(store.getStringForKey("s"), withNul);
  // A stored empty string must differ from an absent key: hasKey is true and the getter ignores
  // its default "x".
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_EQ(store.getStringForKey("empty", "x"), "");
  EXPECT_EQ(store.getDataForKey("bytes"), bytes);
  EXPECT_EQ(store.getStringForKey(""), "empty key");
}

TEST(UserDefault, NanAndInfinitiesSurvive) {
  ScratchDir dir;
  {
    UserDefault store(dir.path());
    store.setFloatForKey("nan", std::numeric_limits<float>::quiet_NaN());
    store.setDoubleForKey("inf", -std::numeric_limits<double>::infinity());
    ASSERT_TRUE(store.flush());
  }
  UserDefault store(dir.path());
  // NaN compares unequal even to itself, so EXPECT_EQ could not be used here.
  EXPECT_TRUE(std::isnan(store.getFloatForKey("nan", 0)));
  EXPECT_EQ(store.getDoubleForKey("inf", 0), -std::numeric_limits<double>::infinity());
}

// One row of the table: set stores a value under "k", and check states what each getter must give.
// Plain function pointers suffice because the lambdas capture nothing.
struct MismatchCase {
  const char* name;
  void (*set)(UserDefault&);
  void (*check)(const UserDefault&);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MismatchCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const MismatchCase& c, std::ostream* os) {
  *os << c.name;
}

class UserDefaultMismatch : public ::testing::TestWithParam<MismatchCase> {};

// Runs the same check twice, on the values in memory and on a reopened store, so the kind of a
// value has to survive in the file as well as the value itself.
TEST_P(UserDefaultMismatch, GetterOfAnotherKindGivesTheDefault) {
  ScratchDir dir;
  UserDefault store(dir.path());
  GetParam().set(store);
  GetParam().check(store);
  ASSERT_TRUE(store.flush());
  UserDefault reopened(dir.path());
  GetParam().check(reopened);
}

// The last argument names each test after its row, so row names must be unique and hold only
// characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Table, UserDefaultMismatch,
    ::testing::Values(MismatchCase{"IntIsNotBool", [](UserDefault& s) { s.setIntegerForKey("k", 1); },
                                   [](const UserDefault& s) {
                                     EXPECT_FALSE(s.getBoolForKey("k", false));
                                     EXPECT_EQ(s.getIntegerForKey("k", 0), 1);
                                   }},
                      MismatchCase{"FloatIsNotDoubleOrInt", [](UserDefault& s) { s.setFloatForKey("k", 2.5f); },
                                   [](const UserDefault& s) {
                                     // 2.5 is exact in both float and double, so a conversion
                                     // would lose nothing; the getter must still refuse it and
                                     // give -1.
                                     EXPECT_EQ(s.getDoubleForKey("k", -1), -1);
                                     EXPECT_EQ(s.getIntegerForKey("k", -1), -1);
                                     EXPECT_EQ(s.getFloatForKey("k", -1), 2.5f);
                                   }},
                      MismatchCase{"StringIsNotBytes", [](UserDefault& s) { s.setStringForKey("k", "abc"); },
                                   [](const UserDefault& s) {
                                     EXPECT_TRUE(s.getDataForKey("k").empty());
                                     EXPECT_EQ(s.getStringForKey("k"), "abc");
                                   }},
                      MismatchCase{"WideLongIsNotAnInt",
                                   [](UserDefault& s) { s.setLongForKey("k", std::int64_t{1} << 40); },
                                   [](const UserDefault& s) {
                                     // The low 32 bits of 2^40 are all zero, so a getter that cut
                                     // the value down would give 0. The default of 7 tells a
                                     // refusal from such a cut.
                                     EXPECT_EQ(s.getIntegerForKey("k", 7), 7);
                                     EXPECT_EQ(s.getLongForKey("k", 0), std::int64_t{1} << 40);
                                   }},
                      MismatchCase{"AbsentKey", [](UserDefault&) {},
                                   [](const UserDefault& s) {
                                     EXPECT_TRUE(s.getBoolForKey("k", true));
                                     EXPECT_EQ(s.getStringForKey("k", "d"), "d");
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserDefault, DeletedValueStaysDeletedAfterReopen) {
  ScratchDir dir;
  {
    UserDefault store(dir.path());
    store.setIntegerForKey("a", 1);
    store.setIntegerForKey("b", 2);
    ASSERT_TRUE(store.flush());
    // The first flush has already put "a" on disk, so the deletion counts only if the second flush
    // writes a file without it.
    store.deleteValueForKey("a");
    ASSERT_TRUE(store.flush());
  }
  UserDefault store(dir.path());
  EXPECT_FALSE(store.hasKey("a"));
  EXPECT_EQ(store.getIntegerForKey("b", 0), 2);
}

TEST(UserDefault, ProcessWideInstanceLivesInTheConfiguredDirectory) {
  ScratchDir dir;
  // The instance is process-wide and may be left from another test, so it is dropped before the
  // directory changes; the next getInstance then starts from the new setting.
  UserDefault::destroyInstance();
  UserDefault::setStoreDirectory(dir.path());
  UserDefault::getInstance()->setIntegerForKey("x", 42);
  ASSERT_TRUE(UserDefault::getInstance()->flush());
  // Dropping the instance again forces the later getInstance to read 42 back from the file instead
  // of from memory.
  UserDefault::destroyInstance();
  EXPECT_TRUE(std::filesystem::exists(dir.file(UserDefault::kFileName)));
  EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("x", 0), 42);
  UserDefault::destroyInstance();
  // The directory setting outlives the instance, so it is cleared to keep later tests from
  // inheriting this one's folder.
  UserDefault::setStoreDirectory("");
}

TEST(UserDefault, ReplacedFileBecomesTheBackup) {
  ScratchDir dir;
  UserDefault store(dir.path());
  fillState(store, 1);
  ASSERT_TRUE(store.flush());
  EXPECT_FALSE(std::filesystem::exists(store.backupPath()));  // nothing to keep at the first write
  fillState(store, 2);
  ASSERT_TRUE(store.flush());
  // A third save shows that the backup moves along: it must hold state 2, the file just replaced,
  // and not state 1.
  fillState(store, 3);
  ASSERT_TRUE(store.flush());

  std::string reason;
  // Decodes the backup's bytes directly, since opening a store here would take the current file
  // instead.
  auto backup = engine::storefile::decode(readFile(store.backupPath()), &reason);
  ASSERT_TRUE(backup) << reason;
  // A value set as an int is held as a 64-bit integer; std::get throws if the entry is of another
  // kind.
  EXPECT_EQ(std::get<std::int64_t>(backup->at("n")), 2);
  EXPECT_FALSE(std::filesystem::exists(engine::AtomicFileWriter::temporaryPath(store.filePath())));
  EXPECT_FALSE(std::filesystem::exists(store.backupPath() + ".tmp"));
}

TEST(UserDefault, WithoutHardLinksTheReplacedFileStillBecomesTheBackup) {
  ScratchDir dir;
  // Declared before the store, which keeps a pointer to it, so that it is destroyed after the
  // store.
  testsupport::FaultyFileSystem fs;
  fs.setLinksUnsupported(true);
  UserDefault store(dir.path(), UserDefault::kFileName, &fs);
  fillState(store, 1);
  ASSERT_TRUE(store.flush()) << store.lastError();
  fillState(store, 2);
  ASSERT_TRUE(store.flush()) << store.lastError();
  EXPECT_EQ(stateOf(UserDefault(dir.path())), 2);
  // With the current file gone, a new store has to open the backup, which shows that it is
  // complete and holds state 1.
  std::filesystem::remove(store.filePath());
  UserDefault fromBackup(dir.path());
  EXPECT_EQ(fromBackup.openedFrom(), UserDefault::Source::Backup);
  EXPECT_EQ(stateOf(fromBackup), 1);
}

// --- damaged files ------------------------------------------------------------------------------

// Two good flushes: the backup holds state 1, the current file state 2.
struct TwoStates {
  ScratchDir dir;
  std::string current;
  std::string backup;
  // Uses EXPECT and not ASSERT because the fatal macros return from the function, which a
  // constructor does not allow.
  TwoStates() {
    UserDefault store(dir.path());
    fillState(store, 1);
    // Set once and still in the store at the second flush, so both files carry it.
    store.setStringForKey("padding", std::string(300, 'p'));
    EXPECT_TRUE(store.flush());
    fillState(store, 2);
    EXPECT_TRUE(store.flush());
    current = store.filePath();
    backup = store.backupPath();
  }
};

// One kind of damage: apply takes the bytes of a good file and returns the damaged ones, leaving
// its input alone.
struct Damage {
  const char* name;
  std::string (*apply)(const std::string& good);
};

// A length past the end leaves the string whole.
std::string truncateTo(const std::string& s, std::size_t n) {
  return s.substr(0, std::min(n, s.size()));
}

void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.name;
}

class UserDefaultDamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(UserDefaultDamagedFile, IsRefusedKeptAsideAndTheBackupIsTakenWithAWarning) {
  TwoStates files;
  const std::string damaged = GetParam().apply(readFile(files.current));
  writeFile(files.current, damaged);
  // The backup written five minutes ago, the damaged save two: three minutes of play are lost.
  const auto now = std::filesystem::file_time_type::clock::now();
  // The times must be set after writeFile, because writing gives the file a new modification time.
  std::filesystem::last_write_time(files.backup, now - std::chrono::minutes(5));
  std::filesystem::last_write_time(files.current, now - std::chrono::minutes(2));
  ::testing::internal::CaptureStderr();
  UserDefault store(files.dir.path());
  std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(store.openedFrom(), UserDefault::Source::Backup);
  EXPECT_EQ(stateOf(store), 1);
  EXPECT_NE(warning.find("warning"), std::string::npos) << warning;
  EXPECT_NE(warning.find("backup"), std::string::npos) << warning;
  EXPECT_FALSE(store.opening().currentProblem.empty());
  ASSERT_TRUE(store.opening().backupWrittenAt.has_value());
  // The age is measured against a clock read later, so 300 seconds gets a minute of slack for a
  // slow run. The loss below needs none: both file times come from the same now, and 5 - 2 minutes
  // is exactly 180 seconds.
  EXPECT_NEAR(static_cast<double>(std::time(nullptr) - *store.opening().backupWrittenAt), 300.0, 60.0);
  EXPECT_EQ(store.opening().secondsLost, 180);
  // The damaged file is kept, byte for byte, under the name the opening reports.
  ASSERT_EQ(store.opening().keptAside.size(), 1u);
  const std::string aside = store.opening().keptAside[0];
  // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
  // name is left open.
  EXPECT_EQ(aside.rfind(files.current + ".damaged-", 0), 0u) << aside;
  EXPECT_EQ(readFile(aside), damaged);

  // The next flush repairs the current file and leaves the good backup as it was.
  const std::string backupBefore = readFile(files.backup);
  ASSERT_TRUE(store.flush()) << store.lastError();
  // A flush normally turns the file it replaces into the backup. Here that file was the damaged
  // one, so state 1 must stay in place.
  EXPECT_EQ(readFile(files.backup), backupBefore);
  UserDefault repaired(files.dir.path());
  EXPECT_EQ(repaired.openedFrom(), UserDefault::Source::Current);
  // The repaired file holds state 1, not 2, because the store was loaded from the backup before it
  // flushed.
  EXPECT_EQ(stateOf(repaired), 1);
  EXPECT_EQ(readFile(aside), damaged);
}

TEST_P(UserDefaultDamagedFile, WithADamagedBackupTooBothAreKeptAsideAndNeverWrittenOver) {
  TwoStates files;
  const std::string damagedCurrent = GetParam().apply(readFile(files.current));
  const std::string damagedBackup = GetParam().apply(readFile(files.backup));
  writeFile(files.current, damagedCurrent);
  writeFile(files.backup, damagedBackup);
  ::testing::internal::CaptureStderr();
  UserDefault store(files.dir.path());
  std::string warning = ::testing::internal::GetCapturedStderr();
  // Unreadable is kept apart from Empty: files were there but none could be used.
  EXPECT_EQ(store.openedFrom(), UserDefault::Source::Unreadable);
  EXPECT_TRUE(store.entries().empty());
  EXPECT_NE(warning.find("starting empty"), std::string::npos) << warning;
  EXPECT_FALSE(store.opening().currentProblem.empty());
  EXPECT_FALSE(store.opening().backupProblem.empty());
  ASSERT_EQ(store.opening().keptAside.size(), 2u);
  // The order is fixed: the current file's copy comes first, then the backup's.
  const std::string currentAside = store.opening().keptAside[0];
  const std::string backupAside = store.opening().keptAside[1];
  EXPECT_EQ(currentAside.rfind(files.current + ".damaged-", 0), 0u) << currentAside;
  EXPECT_EQ(backupAside.rfind(files.backup + ".damaged-", 0), 0u) << backupAside;

  // A new game saves twice (so a backup is made too); the kept files stay as they were.
  store.setIntegerForKey("fresh", 1);
  ASSERT_TRUE(store.flush());
  store.setIntegerForKey("fresh", 2);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(UserDefault(files.dir.path()).getIntegerForKey("fresh", 0), 2);
  EXPECT_EQ(readFile(currentAside), damagedCurrent);
  EXPECT_EQ(readFile(backupAside), damagedBackup);
}

// Both tests above run for each row, so a new kind of damage is checked with a good backup and
// with a damaged one.
INSTANTIATE_TEST_SUITE_P(
    Table, UserDefaultDamagedFile,
    ::testing::Values(Damage{"Empty", [](const std::string&) { return std::string(); }},
                      Damage{"TruncatedInHeader", [](const std::string& s) { return truncateTo(s, 20); }},
                      Damage{"TruncatedToHeader",
                             [](const std::string& s) { return truncateTo(s, engine::storefile::kHeaderSize); }},
                      Damage{"TruncatedByHalf", [](const std::string& s) { return truncateTo(s, s.size() / 2); }},
                      Damage{"LastByteMissing", [](const std::string& s) { return truncateTo(s, s.size() - 1); }},
                      Damage{"ByteAppended", [](const std::string& s) { return s + 'x'; }},
                      Damage{"ZeroFilled", [](const std::string& s) { return std::string(s.size(), '\0'); }},
                      Damage{"ZeroFilledTail",
                             [](const std::string& s) {
                               // The length stays the same, so a size check alone cannot notice
                               // this damage.
                               return s.substr(0, s.size() / 2) + std::string(s.size() - s.size() / 2, '\0');
                             }},
                      Damage{"Garbage",
                             [](const std::string& s) {
                               // The fixed seed gives the same garbage on each run, so a failure
                               // can be repeated.
                               std::mt19937 rng(7);
                               std::string g(s.size(), '\0');
                               for (char& c : g) c = static_cast<char>(rng());
                               return g;
                             }},
                      Damage{"PayloadBitFlipped",
                             [](const std::string& s) {
                               std::string d = s;
                               // Changes a single bit ten bytes before the end and keeps the
                               // length.
                               d[d.size() - 10] ^= 0x04;
                               return d;
                             }},
                      Damage{"DigestBitFlipped",
                             [](const std::string& s) {
                               std::string d = s;
                               d[20] ^= 0x80;
                               return d;
                             }},
                      Damage{"Text", [](const std::string&) { return std::string("{\"n\":2}"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserDefault, NoSingleBitFlipAnywhereIsAccepted) {
  ScratchDir dir;
  {
    UserDefault store(dir.path());
    fillState(store, 5);
    store.setDataForKey("raw", {1, 2, 3});
    store.setBoolForKey("flag", true);
    ASSERT_TRUE(store.flush());
  }
  const std::string good = readFile(dir.file(UserDefault::kFileName));
  std::mt19937 rng(11);
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Starts from a fresh copy each time, so exactly one bit differs from the good file.
    std::string bad = good;
    // Picks one of the eight bits for each byte: a draw of 9 gives 9 % 8 = 1, so the mask is 2 and
    // 0x41 becomes 0x43.
    bad[i] = static_cast<char>(bad[i] ^ (1 << (rng() % 8)));
    std::string reason;
    EXPECT_FALSE(engine::storefile::decode(bad, &reason)) << "flip at byte " << i;
    EXPECT_FALSE(reason.empty());
  }
  std::string reason;
  // The untouched bytes must still decode; otherwise the refusals above would prove nothing.
  EXPECT_TRUE(engine::storefile::decode(good, &reason)) << reason;
}

TEST(UserDefault, MissingCurrentFileFallsBackToTheBackup) {
  TwoStates files;
  // Only the current file goes, so there is nothing to keep aside and the warning speaks of a
  // missing file.
  std::filesystem::remove(files.current);
  ::testing::internal::CaptureStderr();
  UserDefault store(files.dir.path());
  std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stateOf(store), 1);
  EXPECT_NE(warning.find("missing"), std::string::npos) << warning;
}

TEST(UserDefault, NewStoreOpensEmptyWithoutWarning) {
  ScratchDir dir;
  ::testing::internal::CaptureStderr();
  UserDefault store(dir.path());
  // Finding no files at all is a normal first start and must stay silent, unlike files that are
  // damaged.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(store.openedFrom(), UserDefault::Source::Empty);
  EXPECT_TRUE(store.entries().empty());
}

TEST(UserDefault, FlushCreatesAMissingDirectory) {
  ScratchDir dir;
  // The path is two levels deep, so creating just the last folder would not be enough.
  UserDefault store(dir.file("a/b"));
  store.setIntegerForKey("x", 3);
  ASSERT_TRUE(store.flush()) << store.lastError();
  EXPECT_EQ(UserDefault(dir.file("a/b")).getIntegerForKey("x", 0), 3);
}

}  // namespace
