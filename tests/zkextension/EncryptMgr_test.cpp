// The encrypted store: key derivation, opening and migration, the typed getters and setters with
// their type rules, member order, exact number round trips, damaged or foreign documents, and
// the cipher and digest pass-throughs, over the real engine store and the host cipher functions.
#include "zkextension/EncryptMgr.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#include "engine/UserDefault.h"
#include "engine/support/ScratchDir.h"
#include "host/Cipher.h"
#include "host/DesktopHost.h"
#include "zkextension/support/CipherTestHost.h"

namespace {

using zkextension::EncryptMgr;

// A key computed here, independently of the store: SHA-512 of the 10 given bytes, as lower-case
// hex, 10 characters from `index`.
std::string expectedKey(const char text[10], std::size_t index) {
  // All ten bytes are hashed, including the zeros after a short text: "1.0000" contributes six
  // characters and four zero bytes.
  unsigned char digest[64];
  SHA512(reinterpret_cast<const unsigned char*>(text), 10, digest);
  // Two digits for each of the 64 bytes and one terminator. Each snprintf also writes a
  // terminator, which the next round overwrites.
  char hex[129];
  for (int i = 0; i < 64; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  return std::string(hex + index, 10);
}

std::string decryptAs(const std::string& key, const std::string& text) {
  // No vector is used, as for the stored documents. A failed decryption turns into a marker text,
  // so a comparison fails with something readable.
  return host::cipher::decryptText(key, text, {}).value_or("<not decryptable>");
}

class EncryptMgrTest : public ::testing::Test {
protected:
  // Gives each test a store over its own scratch directory.
  void SetUp() override { reopenEngineStore(); }

  // A store configured as start-up configures it: enabled, derived key, migration.
  std::unique_ptr<EncryptMgr> openMgr(const std::string& startKey = "start-key") {
    auto mgr = std::make_unique<EncryptMgr>();
    mgr->setEnabled(true);
    mgr->setDerivedKeyEnabled(true);
    mgr->setMigrationEnabled(true);
    // The manager gets a bare pointer. After reopenEngineStore a manager opened earlier must not
    // open, read through or flush to the store any more; tests open a new one or ask only for
    // values the old one holds itself.
    mgr->setEngineStore(engine.get());
    mgr->setKey(startKey);
    return mgr;
  }
  // Drops the engine store in memory and reads it back from its file, as a new process would.
  void reopenEngineStore() { engine = std::make_unique<engine::UserDefault>(dir.path()); }

  // Members are destroyed in reverse order: the store goes before its directory, and the host
  // installation before the host it points to.
  testsupport::ScratchDir dir;
  testsupport::CipherTestHost cipherHost;
  testsupport::HostInstall installed{cipherHost};
  std::unique_ptr<engine::UserDefault> engine;
};

// --- key derivation ---------------------------------------------------------------------------

struct SeedCase {
  float seed;
  const char* text;  // "%0.4f" of the seed
  // The seed rounded to the nearest whole number with halves going up: 1.4999 gives 1, 1.5 gives 2
  // and 4.5 gives 5. It is the position in the hex digest where the key starts.
  std::size_t index;
};

// GoogleTest finds this overload by its name and uses it to show the parameter of a failing case.
void PrintTo(const SeedCase& c, std::ostream* os) {
  *os << c.text << " -> " << c.index;
}

class EncryptMgrKeyForSeed : public EncryptMgrTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(EncryptMgrKeyForSeed, IsTenHexCharactersOfTheDigestFromTheRoundedSeed) {
  // The zero-filled buffer matters, since the bytes after the text are part of what is hashed.
  char buffer[10] = {};
  std::memcpy(buffer, GetParam().text, std::strlen(GetParam().text));
  const std::string key = EncryptMgr::keyForSeed(GetParam().seed);
  EXPECT_EQ(key, expectedKey(buffer, GetParam().index));
  EXPECT_EQ(key.size(), 10u);
}

// The pairs around .5 fix the rounding of the index. 2.71828 shows that the hashed text is rounded
// as well, to 2.7183, while its index is 3.
INSTANTIATE_TEST_SUITE_P(Table, EncryptMgrKeyForSeed,
                         ::testing::Values(SeedCase{1.0f, "1.0000", 1}, SeedCase{1.4999f, "1.4999", 1},
                                           SeedCase{1.5f, "1.5000", 2}, SeedCase{4.5f, "4.5000", 5},
                                           SeedCase{3.25f, "3.2500", 3}, SeedCase{8.4999f, "8.4999", 8},
                                           SeedCase{8.5f, "8.5000", 9}, SeedCase{8.9999f, "8.9999", 9},
                                           SeedCase{2.71828f, "2.7183", 3}));

TEST_F(EncryptMgrTest, HugeStoredSeedGivesAKeyInsteadOfReadingPastTheDigest) {
  // Such a seed has more digits than the ten hashed bytes can hold and, taken as an index, lies
  // far beyond the 128 hex characters. Only the length of the key is fixed here, not its value.
  EXPECT_EQ(EncryptMgr::keyForSeed(1e20f).size(), 10u);
  EXPECT_EQ(EncryptMgr::keyForSeed(std::numeric_limits<float>::infinity()).size(), 10u);
}

TEST_F(EncryptMgrTest, HostWithoutDigestGivesAnEmptyKey) {
  // Without a digest there is no fallback key; the result is empty.
  cipherHost.offerDigests = false;
  EXPECT_EQ(EncryptMgr::keyForSeed(2.0f), "");
}

// --- opening ----------------------------------------------------------------------------------

TEST_F(EncryptMgrTest, NewInstallationStoresASeedAndTheEncryptedEmptyObject) {
  auto mgr = openMgr();
  // With neither a seed nor a document stored, opening draws a seed, derives the key from it and
  // writes an empty object under the second name.
  mgr->init();
  EXPECT_TRUE(mgr->isInitialised());
  EXPECT_EQ(mgr->getDocumentName(), "_2");

  reopenEngineStore();  // what reached the disk
  // The default 0 lies outside the range checked below, so a seed that was not stored fails the
  // test.
  const float seed = engine->getFloatForKey("_0", 0.0f);
  EXPECT_GE(seed, 1.0f);
  EXPECT_LT(seed, 9.0f);
  // Exact equality is needed: the key is derived from the seed read back, and a seed changed by
  // storing could give another key and so an unreadable document.
  EXPECT_EQ(seed, mgr->getSeed());
  EXPECT_EQ(mgr->getKey(), EncryptMgr::keyForSeed(seed));
  EXPECT_EQ(decryptAs(mgr->getKey(), engine->getStringForKey("_2")), "{}");
  EXPECT_FALSE(engine->hasKey("_1"));
}

TEST_F(EncryptMgrTest, ExistingSeedDerivesTheKeyAndOpensTheSecondDocument) {
  {
    // The inner block destroys this manager before the store it points to is replaced.
    auto mgr = openMgr();
    mgr->setIntegerForKey("gold", 250);
    ASSERT_TRUE(mgr->flush());
  }
  reopenEngineStore();
  const std::string keyOnDisk = EncryptMgr::keyForSeed(engine->getFloatForKey("_0", 0));
  // A different start key shows that the stored seed decides the key once it exists.
  auto mgr = openMgr("some other start key");
  EXPECT_EQ(mgr->getIntegerForKey("gold", 0), 250);  // lazy init
  EXPECT_EQ(mgr->getKey(), keyOnDisk);
  EXPECT_EQ(mgr->getDocumentName(), "_2");
}

TEST_F(EncryptMgrTest, FirstGenerationDocumentMigratesUnderTheDerivedKey) {
  const std::string firstKey = "0123456789abcdef0123456789abcdef";
  // The earlier form of the store: the object with "o" equal to 3, encrypted under the caller's
  // own key and kept under "_1".
  const std::string firstText =
      host::cipher::encryptText(firstKey, host::Bytes{'{', '"', 'o', '"', ':', '3', '}'}, {}).value();
  engine->setStringForKey("_1", firstText);
  ASSERT_TRUE(engine->flush());

  auto mgr = openMgr();
  // tryKey only tests a candidate against the stored document. The right key still has to be set
  // before init, which reads "_1" with it and then moves on to the derived key.
  EXPECT_TRUE(mgr->tryKey(firstKey));
  EXPECT_FALSE(mgr->tryKey("wrong key"));
  mgr->setKey(firstKey);
  mgr->init();
  EXPECT_EQ(mgr->getIntegerForKey("o", 0), 3);
  EXPECT_EQ(mgr->getDocumentName(), "_2");
  EXPECT_NE(mgr->getKey(), firstKey);

  reopenEngineStore();
  EXPECT_EQ(engine->getStringForKey("_1"), firstText);  // left where it was
  const std::string derived = EncryptMgr::keyForSeed(engine->getFloatForKey("_0", 0));
  EXPECT_EQ(derived, mgr->getKey());
  // The members come over unchanged; only the key and the document name differ.
  EXPECT_EQ(decryptAs(derived, engine->getStringForKey("_2")), "{\"o\":3}");

  auto next = openMgr("unused start key");
  // The next start finds the seed and "_2", so it needs neither the first key nor another
  // migration.
  EXPECT_EQ(next->getIntegerForKey("o", 0), 3);
}

TEST_F(EncryptMgrTest, MigrationSwitchOffCreatesASeedButKeepsTheFirstDocumentName) {
  auto mgr = openMgr();
  // The two switches are independent: the key is still derived from a seed, but the document stays
  // under "_1".
  mgr->setMigrationEnabled(false);
  mgr->init();
  EXPECT_EQ(mgr->getDocumentName(), "_1");
  EXPECT_GE(mgr->getSeed(), 1.0f);
  EXPECT_EQ(mgr->getKey(), EncryptMgr::keyForSeed(mgr->getSeed()));
  mgr->setStringForKey("s", "v");
  ASSERT_TRUE(mgr->flush());
  reopenEngineStore();
  EXPECT_EQ(decryptAs(mgr->getKey(), engine->getStringForKey("_1")), "{\"s\":\"v\"}");
  EXPECT_FALSE(engine->hasKey("_2"));
}

TEST_F(EncryptMgrTest, DerivedKeySwitchOffUsesTheGivenKey) {
  auto mgr = openMgr("given");
  // Set before the first access, because the setter below opens the store. With a given key no
  // seed is drawn, which the missing "_0" confirms.
  mgr->setDerivedKeyEnabled(false);
  mgr->setBoolForKey("b", true);
  ASSERT_TRUE(mgr->flush());
  EXPECT_EQ(mgr->getKey(), "given");
  reopenEngineStore();
  EXPECT_FALSE(engine->hasKey("_0"));
  EXPECT_EQ(decryptAs("given", engine->getStringForKey("_1")), "{\"b\":true}");
}

TEST_F(EncryptMgrTest, TryKeyWithoutADocumentOrHostAnswerIsFalse) {
  auto mgr = openMgr();
  // Nothing is stored under "_1" yet, so no key can fit.
  EXPECT_FALSE(mgr->tryKey("anything"));
  // Visible to the manager without a flush, as both use the same store object.
  engine->setStringForKey("_1", host::cipher::encryptText("k", host::Bytes{'{', '}'}, {}).value());
  EXPECT_TRUE(mgr->tryKey("k"));
  // A host that cannot answer counts as no, even for the key that fitted a moment ago.
  cipherHost.offerTryDecrypt = false;
  EXPECT_FALSE(mgr->tryKey("k"));
}

// --- damaged or foreign documents --------------------------------------------------------------

struct BadDocument {
  const char* name;
  bool plainHost;  // stored text is read as plain text (test-only identity cipher)
  // Gets the derived key, so that a case can encrypt correctly first and damage the result
  // afterwards.
  std::string (*stored)(const std::string& derivedKey);
};

void PrintTo(const BadDocument& c, std::ostream* os) {
  *os << c.name;
}

class EncryptMgrBadDocument : public EncryptMgrTest, public ::testing::WithParamInterface<BadDocument> {};

// Whatever is wrong with the stored text, the store must open as an empty object, keep the old
// text under another name and be usable again after the next flush.
TEST_P(EncryptMgrBadDocument, OpensEmptyAndTheNextFlushWritesAGoodDocument) {
  testsupport::PlainTextHost plainHost;
  // Declared after the host it installs, so it is destroyed first and never refers to a host that
  // is gone.
  std::unique_ptr<testsupport::HostInstall> plain;
  if (GetParam().plainHost) plain = std::make_unique<testsupport::HostInstall>(plainHost);

  // A fixed seed makes the key known before a manager exists. The damaged document can then be
  // written under the key that the manager will derive.
  engine->setFloatForKey("_0", 3.0f);
  const std::string stored = GetParam().stored(EncryptMgr::keyForSeed(3.0f));
  engine->setStringForKey("_2", stored);
  ASSERT_TRUE(engine->flush());
  reopenEngineStore();

  auto mgr = openMgr();
  // The default -1 differs from the 1 in some damaged texts, so a value saved from a broken
  // document would be noticed.
  EXPECT_EQ(mgr->getIntegerForKey("gold", -1), -1);
  EXPECT_TRUE(mgr->document().IsObject());
  EXPECT_EQ(mgr->document().MemberCount(), 0u);

  mgr->setIntegerForKey("gold", 7);
  ASSERT_TRUE(mgr->flush());
  reopenEngineStore();
  EXPECT_EQ(engine->getStringForKey("_2.unreadable"), stored);  // kept, not destroyed
  auto reopened = openMgr();
  EXPECT_EQ(reopened->getIntegerForKey("gold", -1), 7);
}

// The first three cases fail while decrypting. The others pass through the identity cipher and
// reach the JSON step, where they are broken, of the wrong kind or followed by extra text. The
// 200000 opening brackets would exhaust the call stack of a parser that recursed once per bracket.
INSTANTIATE_TEST_SUITE_P(
    Table, EncryptMgrBadDocument,
    ::testing::Values(
        BadDocument{"NotCipherText", false, [](const std::string&) { return std::string("garbage ~~ not base64"); }},
        BadDocument{"TruncatedCipherText", false,
                    [](const std::string& key) {
                      // 40 bytes are encrypted properly and the second half of the text is cut
                      // off.
                      std::string t = host::cipher::encryptText(key, host::Bytes(40, '1'), {}).value();
                      return t.substr(0, t.size() / 2);
                    }},
        BadDocument{"UnderAnotherKey", false,
                    [](const std::string&) {
                      // Well-formed cipher text that only the key does not fit.
                      return host::cipher::encryptText("another key", host::Bytes{'{', '}'}, {}).value();
                    }},
        BadDocument{"BrokenJson", true, [](const std::string&) { return std::string("{\"gold\":1,"); }},
        BadDocument{"NotAnObject", true, [](const std::string&) { return std::string("[1,2,3]"); }},
        BadDocument{"TrailingText", true, [](const std::string&) { return std::string("{\"gold\":1} x"); }},
        BadDocument{"BinaryGarbage", true,
                    [](const std::string&) {
                      // A fixed seed gives the same 500 bytes in each run.
                      std::mt19937 rng(3);
                      std::string g(500, '\0');
                      for (char& c : g) c = static_cast<char>(rng());
                      return g;
                    }},
        BadDocument{"DeeplyNested", true, [](const std::string&) { return std::string(200000, '['); }}));

// --- values -----------------------------------------------------------------------------------

struct TypeCase {
  const char* name;
  // set runs once, while check runs on the live store and again on the reopened one, so check must
  // leave the values as they are.
  void (*set)(EncryptMgr&);
  void (*check)(EncryptMgr&);
};

void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.name;
}

class EncryptMgrTypeRules : public EncryptMgrTest, public ::testing::WithParamInterface<TypeCase> {};

// Checking twice catches types that hold in memory but change in the written text, such as a whole
// double that would come back as an integer.
TEST_P(EncryptMgrTypeRules, HoldInMemoryAndAfterReopen) {
  auto mgr = openMgr();
  GetParam().set(*mgr);
  GetParam().check(*mgr);
  ASSERT_TRUE(mgr->flush());
  reopenEngineStore();
  auto reopened = openMgr();
  GetParam().check(*reopened);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncryptMgrTypeRules,
    ::testing::Values(
        TypeCase{"Integer", [](EncryptMgr& m) { m.setIntegerForKey("a", 5); },
                 [](EncryptMgr& m) {
                   // A number is not a bool: with true and false as defaults the getter gives back
                   // whichever was passed, so the value 5 plays no part. Integers do widen to
                   // long, float and double, but are not turned into text.
                   EXPECT_TRUE(m.getBoolForKey("a", true));
                   EXPECT_FALSE(m.getBoolForKey("a", false));
                   EXPECT_EQ(m.getIntegerForKey("a", 0), 5);
                   EXPECT_EQ(m.getLongForKey("a", 0), 5);
                   EXPECT_EQ(m.getFloatForKey("a", 0), 5.0f);
                   EXPECT_EQ(m.getDoubleForKey("a", 0), 5.0);
                   EXPECT_EQ(m.getStringForKey("a", "d"), "d");
                 }},
        TypeCase{"Float", [](EncryptMgr& m) { m.setFloatForKey("v", 0.1f); },
                 [](EncryptMgr& m) {
                   // The float is widened when it is set, so the double getter shows its exact
                   // value instead of 0.1. Nothing is truncated to an integer either; those
                   // getters give their default.
                   EXPECT_EQ(m.getDoubleForKey("v", 0), 0.10000000149011612);
                   EXPECT_EQ(m.getFloatForKey("v", 0), 0.1f);
                   EXPECT_EQ(m.getIntegerForKey("v", -1), -1);
                   EXPECT_EQ(m.getLongForKey("v", -1), -1);
                 }},
        TypeCase{"WholeDoubleStaysADouble", [](EncryptMgr& m) { m.setDoubleForKey("d", 5.0); },
                 [](EncryptMgr& m) {
                   EXPECT_EQ(m.getDoubleForKey("d", 0), 5.0);
                   // Although 5.0 is whole it remains a double, so the integer getter falls back.
                   EXPECT_EQ(m.getIntegerForKey("d", -1), -1);
                   EXPECT_EQ(m.getFloatForKey("d", 0), 5.0f);
                 }},
        TypeCase{"Bool", [](EncryptMgr& m) { m.setBoolForKey("b", true); },
                 [](EncryptMgr& m) {
                   EXPECT_TRUE(m.getBoolForKey("b", false));
                   EXPECT_EQ(m.getIntegerForKey("b", -1), -1);
                   EXPECT_EQ(m.getDoubleForKey("b", -1), -1);
                 }},
        TypeCase{"String", [](EncryptMgr& m) { m.setStringForKey("s", "12"); },
                 [](EncryptMgr& m) {
                   EXPECT_EQ(m.getStringForKey("s", ""), "12");
                   // Text that looks like a number is not parsed.
                   EXPECT_EQ(m.getIntegerForKey("s", -1), -1);
                   EXPECT_FALSE(m.getBoolForKey("s", false));
                 }},
        TypeCase{"StringWithNulAndQuotes", [](EncryptMgr& m) { m.setStringForKey("s", std::string("a\0\"\\\n", 5)); },
                 [](EncryptMgr& m) { EXPECT_EQ(m.getStringForKey("s", ""), std::string("a\0\"\\\n", 5)); }},
        TypeCase{"LongThatFitsIsAnInteger", [](EncryptMgr& m) { m.setLongForKey("t", 1700000000L); },
                 [](EncryptMgr& m) {
                   // 1700000000 is below the 32-bit limit of 2147483647, so both getters see it.
                   EXPECT_EQ(m.getIntegerForKey("t", 0), 1700000000);
                   EXPECT_EQ(m.getLongForKey("t", 0), 1700000000);
                 }},
        TypeCase{"WideLongIsKept", [](EncryptMgr& m) { m.setLongForKey("t", 5000000000L); },
                 [](EncryptMgr& m) {
                   EXPECT_EQ(m.getLongForKey("t", 0), 5000000000L);
                   // 5000000000 does not fit in 32 bits. The integer getter gives its default
                   // instead of a cut-off value, while long and double still read it exactly.
                   EXPECT_EQ(m.getIntegerForKey("t", -1), -1);
                   EXPECT_EQ(m.getDoubleForKey("t", 0), 5e9);
                 }},
        TypeCase{"NonFiniteDoubles",
                 [](EncryptMgr& m) {
                   // Standard JSON has no notation for these two values. The member stored after
                   // them shows that the rest of the document still reads.
                   m.setDoubleForKey("nan", std::numeric_limits<double>::quiet_NaN());
                   m.setDoubleForKey("inf", std::numeric_limits<double>::infinity());
                   m.setIntegerForKey("after", 1);
                 },
                 [](EncryptMgr& m) {
                   // NaN is unequal to itself, so it needs isnan instead of a comparison.
                   EXPECT_TRUE(std::isnan(m.getDoubleForKey("nan", 0)));
                   EXPECT_EQ(m.getDoubleForKey("inf", 0), std::numeric_limits<double>::infinity());
                   EXPECT_EQ(m.getIntegerForKey("after", 0), 1);
                 }},
        TypeCase{"Absent", [](EncryptMgr&) {},
                 [](EncryptMgr& m) {
                   EXPECT_EQ(m.getIntegerForKey("x", 9), 9);
                   EXPECT_EQ(m.getStringForKey("x", "d"), "d");
                   EXPECT_EQ(m.getDoubleForKey("x", 1.5), 1.5);
                 }}));

// A setter removes the old member and appends the new one, even when the type changes as for "y".
// The order is part of the serialised text, so code that compares such texts depends on it.
TEST_F(EncryptMgrTest, SettingAKeyAgainMovesItToTheEnd) {
  auto mgr = openMgr();
  mgr->setIntegerForKey("x", 1);
  mgr->setBoolForKey("y", false);
  mgr->setStringForKey("z", "t");
  EXPECT_EQ(mgr->serialise(), R"({"x":1,"y":false,"z":"t"})");
  mgr->setIntegerForKey("x", 2);
  EXPECT_EQ(mgr->serialise(), R"({"y":false,"z":"t","x":2})");
  mgr->setDoubleForKey("y", 0.5);
  EXPECT_EQ(mgr->serialise(), R"({"z":"t","x":2,"y":0.5})");
}

TEST_F(EncryptMgrTest, FloatIsWrittenAsTheWidenedDouble) {
  auto mgr = openMgr();
  mgr->setFloatForKey("v", 0.1f);
  // These are enough digits to read back the same double, which is the float's widened value.
  EXPECT_EQ(mgr->serialise(), R"({"v":0.10000000149011612})");
}

TEST_F(EncryptMgrTest, EveryDoubleReadsBackBitForBit) {
  std::mt19937_64 rng(2024);
  std::vector<double> values;
  {
    auto mgr = openMgr();
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
      double d;
      // Even rounds take everyday values. Odd rounds take random bit patterns, which reach very
      // large and very small exponents that a plain range would hardly touch.
      if (i % 2 == 0) {
        d = ordinary(rng);
      } else {
        std::uint64_t bits = rng();
        std::memcpy(&d, &bits, sizeof d);
        // Patterns for NaN or infinity are replaced. Dropping 11 of the 64 bits leaves 53, as many
        // as a double holds exactly, and the factor 2^-53 brings them into the range from 0 up to
        // but not including 1.
        if (!std::isfinite(d)) d = static_cast<double>(bits >> 11) * 0x1p-53;
      }
      values.push_back(d);
      mgr->setDoubleForKey("d" + std::to_string(i), d);
    }
    ASSERT_TRUE(mgr->flush());
  }
  reopenEngineStore();
  auto mgr = openMgr();
  int mismatches = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The default is NaN and all stored values are finite, so a missing key counts as a mismatch.
    double back = mgr->getDoubleForKey("d" + std::to_string(i), std::nan(""));
    // Comparing bytes also tells -0.0 from 0.0, which == would not. Mismatches are counted so that
    // a fault gives one failure instead of thousands.
    if (std::memcmp(&back, &values[i], sizeof back) != 0) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(EncryptMgrTest, SettersDoNotWriteToDisk) {
  auto mgr = openMgr();
  // Opening already writes the empty document, which gives the text to compare with later.
  mgr->init();
  reopenEngineStore();
  const std::string before = engine->getStringForKey("_2");
  auto again = openMgr();
  again->setIntegerForKey("unsaved", 1);
  // Dropping the store without a flush loses what was held in memory, so only values on disk
  // remain.
  reopenEngineStore();
  EXPECT_EQ(engine->getStringForKey("_2"), before);
  EXPECT_EQ(openMgr()->getIntegerForKey("unsaved", 0), 0);
}

TEST_F(EncryptMgrTest, SecondInitKeepsUnflushedValues) {
  auto mgr = openMgr();
  mgr->setIntegerForKey("pending", 4);  // opens lazily
  const std::string key = mgr->getKey();
  // A second init that read the store again would throw away the pending value, or derive the key
  // anew.
  mgr->init();
  EXPECT_EQ(mgr->getIntegerForKey("pending", 0), 4);
  EXPECT_EQ(mgr->getKey(), key);
}

TEST_F(EncryptMgrTest, FlushWithoutAHostCipherKeepsTheStoredDocument) {
  {
    auto mgr = openMgr();
    mgr->setIntegerForKey("gold", 9);
    ASSERT_TRUE(mgr->flush());
  }
  reopenEngineStore();
  const std::string stored = engine->getStringForKey("_2");
  auto mgr = openMgr();
  // Reading first opens the document while the cipher still works, so the failure below belongs to
  // flush alone.
  EXPECT_EQ(mgr->getIntegerForKey("gold", 0), 9);
  cipherHost.offerTextCipher = false;
  mgr->setIntegerForKey("gold", 10);
  // The caller learns of the failure from the result, and the old text stays in place instead of
  // being replaced by something unreadable.
  EXPECT_FALSE(mgr->flush());
  reopenEngineStore();
  EXPECT_EQ(engine->getStringForKey("_2"), stored);
}

TEST_F(EncryptMgrTest, DisabledStoreGoesStraightToTheEngineStore) {
  auto mgr = openMgr();
  mgr->setEnabled(false);
  mgr->setIntegerForKey("volume", 3);
  mgr->setStringForKey("name", "v");
  EXPECT_EQ(mgr->getIntegerForKey("volume", 0), 3);
  ASSERT_TRUE(mgr->flush());
  // While disabled the manager never opens a document, so neither a seed nor "_2" appears on disk.
  EXPECT_FALSE(mgr->isInitialised());
  reopenEngineStore();
  EXPECT_EQ(engine->getIntegerForKey("volume", 0), 3);
  EXPECT_EQ(engine->getStringForKey("name"), "v");
  EXPECT_FALSE(engine->hasKey("_2"));
  EXPECT_FALSE(engine->hasKey("_0"));
}

TEST_F(EncryptMgrTest, DataGoesUnencryptedIntoTheEngineStore) {
  auto mgr = openMgr();
  const host::Bytes data = {0, 9, 255};
  // Binary data bypasses the encrypted document even though the manager is enabled, so anything
  // confidential does not belong here.
  mgr->setDataForKey("raw", data);
  ASSERT_TRUE(mgr->flush());
  reopenEngineStore();
  EXPECT_EQ(engine->getDataForKey("raw"), data);
  EXPECT_EQ(openMgr()->getDataForKey("raw"), data);
}

TEST_F(EncryptMgrTest, SharedManagerIsOneInstanceUntilPurged) {
  EncryptMgr* a = EncryptMgr::sharedMgr();
  EXPECT_EQ(EncryptMgr::sharedMgr(), a);
  // Changes a setting away from its default. After the purge the default shows that a new object
  // was made, which comparing addresses could not prove because memory may be reused.
  a->setEnabled(true);
  EncryptMgr::purgeMgr();
  EXPECT_FALSE(EncryptMgr::sharedMgr()->isEnabled());
  EXPECT_TRUE(EncryptMgr::sharedMgr()->isDerivedKeyEnabled());
  EXPECT_TRUE(EncryptMgr::sharedMgr()->isMigrationEnabled());
  // Leaves no shared manager for the tests that follow.
  EncryptMgr::purgeMgr();
}

// --- cipher and digests -----------------------------------------------------------------------

TEST_F(EncryptMgrTest, TextCipherRoundTripsAndNeedsTheSameKeyAndVector) {
  // No engine store is set: the cipher calls need only the installed host.
  EncryptMgr mgr;
  const std::uint8_t vector[4] = {1, 2, 3, 4};
  const std::uint8_t otherVector[4] = {1, 2, 3, 5};
  std::string c = mgr.encrypt("hello", "k1", vector, 4);
  EXPECT_FALSE(c.empty());
  EXPECT_NE(c, "hello");
  EXPECT_EQ(mgr.decrypt(c, "k1", vector, 4), "hello");
  // A wrong key or vector gives empty text and no error, so a caller cannot tell it from an
  // encrypted empty text by the result alone.
  EXPECT_EQ(mgr.decrypt(c, "k2", vector, 4), "");
  EXPECT_EQ(mgr.decrypt(c, "k1", otherVector, 4), "");

  // The default key is the one given to setKey, as decrypting with that key by name confirms.
  mgr.setKey("store key");
  std::string d = mgr.encryptWithDefaultKey("text", nullptr, 0);
  EXPECT_EQ(mgr.decrypt(d, "store key", nullptr, 0), "text");
  EXPECT_EQ(mgr.decryptWithDefaultKey(d, nullptr, 0), "text");
}

TEST_F(EncryptMgrTest, BinaryCipherRoundTrips) {
  EncryptMgr mgr;
  std::uint8_t key[32], iv[16];
  // The largest products, 31 * 7 = 217 here and 200 - 0 below, fit in a byte, so no value wraps.
  for (int i = 0; i < 32; ++i) key[i] = static_cast<std::uint8_t>(i * 7);
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<std::uint8_t>(200 - i);
  const std::uint8_t data[5] = {'p', 'a', 'c', 'k', 't'};
  host::Bytes sealed = mgr.encryptBinary(data, 5, key, 32, iv, 16);
  // The 5 bytes are padded to one block of 16, with nothing put in front. Opening removes the
  // padding again.
  EXPECT_EQ(sealed.size(), 16u);
  host::Bytes opened = mgr.decryptBinary(sealed.data(), sealed.size(), key, 32, iv, 16);
  EXPECT_EQ(opened, host::Bytes(data, data + 5));
}

TEST_F(EncryptMgrTest, DigestsAreTheStandardOnes) {
  EncryptMgr mgr;
  const std::uint8_t abc[3] = {'a', 'b', 'c'};
  std::uint8_t out256[32], out512[64];
  ASSERT_TRUE(mgr.sha256(abc, 3, out256));
  ASSERT_TRUE(mgr.sha512(abc, 3, out512));
  // First and last bytes of the published digests of "abc"; together they catch a wrong algorithm,
  // a reversed order and a shortened result.
  EXPECT_EQ(out256[0], 0xba);
  EXPECT_EQ(out256[31], 0xad);
  EXPECT_EQ(out512[0], 0xdd);
  EXPECT_EQ(out512[63], 0x9f);
}

TEST_F(EncryptMgrTest, MissingHostMethodsGiveEmptyResults) {
  host::install(nullptr);  // every method absent
  EncryptMgr mgr;
  std::uint8_t out[64];
  // A known pattern, so that a digest call that fails but still writes to the buffer is noticed
  // below.
  std::memset(out, 0x5a, sizeof out);
  const std::uint8_t d[1] = {1};
  EXPECT_EQ(mgr.encrypt("x", "k", nullptr, 0), "");
  EXPECT_EQ(mgr.decrypt("x", "k", nullptr, 0), "");
  EXPECT_TRUE(mgr.encryptBinary(d, 1, d, 1, d, 1).empty());
  EXPECT_TRUE(mgr.decryptBinary(d, 1, d, 1, d, 1).empty());
  EXPECT_FALSE(mgr.sha256(d, 1, out));
  EXPECT_FALSE(mgr.sha512(d, 1, out));
  EXPECT_EQ(out[0], 0x5a);
  // Puts the fixture's host back before the fixture itself is taken down.
  host::install(&cipherHost);
}

TEST_F(EncryptMgrTest, DocumentRoundTripsThroughTheDesktopHost) {
  // Works in a subdirectory of its own, apart from the engine store's file in the same scratch
  // directory.
  host::DesktopHost desktop(dir.file("host"));
  host::install(&desktop);
  {
    auto mgr = openMgr();
    mgr->setStringForKey("village", "Tilvane");
    mgr->setDoubleForKey("food", 1234.5);
    ASSERT_TRUE(mgr->flush());
  }
  reopenEngineStore();
  // Confirms that this host really encrypts, since a pass-through would also survive the round
  // trip below.
  EXPECT_EQ(decryptAs("wrong key", engine->getStringForKey("_2")), "<not decryptable>");
  auto mgr = openMgr();
  EXPECT_EQ(mgr->getStringForKey("village", ""), "Tilvane");
  EXPECT_EQ(mgr->getDoubleForKey("food", 0), 1234.5);
  // The desktop host is local to this test, so it must be replaced before it goes out of scope.
  host::install(&cipherHost);
}

}  // namespace
