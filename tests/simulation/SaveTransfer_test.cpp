// The save carried to another installation: exported from one store, imported into a store on
// another data folder (its own key), the same village comes back; damaged or foreign files are
// refused and leave the store as it was.
#include "zkextension/SaveTransfer.h"
#include "zkextension/SaveFileList.h"

#include "engine/support/ScratchDir.h"
#include "simulation/support/SimulationFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

using namespace simulation::rules;
using simtest::SimulationTest;
using namespace zkextension::save_transfer;

// Adds to the simulation fixture a village with something in every part the comparison reads, a
// way to open a second player over another store, and the comparison itself. The fixture's own
// store is the exporting side; the importing side is a `TestStore` that each test makes for
// itself, with its own folder and key.
class SaveTransfer : public SimulationTest {
protected:
  // The exports read the store and not the player, so the village counts only once the last call
  // here has saved it. Later edits to the player have to be saved again before they can show up in
  // an export.
  void buildVillage() {
    playerWithAccount();
    player->setAccountName("Willowbrook");
    player->setTech(1, true);
    auto& s = player->mutableState();
    s.amount[kPopulation] = 120;
    s.amount[kFood] = 180.5;
    s.amount[kWater] = 95.25;
    s.amount[kProduction] = 60;
    // Two tests look for this amount in the exported text as `"r_8":42` in order to alter it, so a
    // different amount here breaks their search.
    s.amount[kGold] = 42;
    // The jobs are filled after the population is set and the arrangement refreshed: 30 food
    // workers and 12 soldiers fit within the 120 villagers.
    player->refreshAllPPLArrange();
    player->addPPLArrange(kJobFood, 30, true);
    player->addPPLArrange(kJobSoldier, 12, true);
    player->addItem(23, 6, true);
    player->addItem(4, 9, true);
    player->addQueueObject(kQueueBuilding, 24, 2);
    player->researchTech(2);
    s.godLevel = 3;
    player->calcGodPowerExp();
    // Written after `calcGodPowerExp`, so that nothing the call computes can replace the 99.5 that
    // the comparison expects to find again.
    s.godExp = 99.5;
    player->addBattleCoin(2);
    player->saveLastUpdate();
  }
  // A player over another store, on the same catalogue and clock.
  std::unique_ptr<simulation::PlayerMgr> playerOn(zkextension::EncryptMgr& other) {
    simulation::PlayerMgr::Services services;
    services.catalogue = catalogue.get();
    // The store, like the catalogue and the clock, is passed by address, so it has to outlive the
    // returned player. The tests declare each `TestStore` before the player that uses it.
    services.store = &other;
    services.clock = &clock_;
    // Reads `deviceNow` at each call, so a test can move the device's time after the player is
    // made.
    services.deviceClock = [this] { return deviceNow; };
    return std::make_unique<simulation::PlayerMgr>(std::move(services));
  }
  // Compares doubles with plain equality on purpose: a saved amount has to come back as the same
  // number, not as a near one.
  static void expectSameVillage(const simulation::PlayerState& a, const simulation::PlayerState& b) {
    EXPECT_EQ(a.accountName, b.accountName);
    EXPECT_EQ(a.amount, b.amount);
    EXPECT_EQ(a.limit, b.limit);
    EXPECT_EQ(a.jobs, b.jobs);
    EXPECT_EQ(a.items, b.items);
    EXPECT_EQ(a.researchOrder, b.researchOrder);
    EXPECT_EQ(a.currentResearch, b.currentResearch);
    EXPECT_EQ(a.researchTimeLeft, b.researchTimeLeft);
    // Equal sizes, together with every key of `a` being found in `b`, prove that both queues hold
    // the same keys. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.queue.size(), b.queue.size());
    for (const auto& [key, entry] : a.queue) {
      ASSERT_EQ(b.queue.count(key), 1u) << key;
      EXPECT_EQ(b.queue.at(key).getTimeLeft(), entry.getTimeLeft()) << key;
      EXPECT_EQ(b.queue.at(key).getCount(), entry.getCount()) << key;
    }
    EXPECT_EQ(a.godLevel, b.godLevel);
    EXPECT_EQ(a.godExp, b.godExp);
    EXPECT_EQ(a.battleCoins, b.battleCoins);
    EXPECT_FALSE(b.noAccount);
  }

  // Holds the exported files apart from the folders of the stores, so a file here is reached only
  // through the path a test passes.
  testsupport::ScratchDir files;
};

TEST_F(SaveTransfer, ExportedThenImportedOnAnotherDataFolderGivesTheSameVillage) {
  buildVillage();
  const std::string path = files.path() + "/" + kFileName;
  // An empty string means the export succeeded; otherwise the text is the error, which the failed
  // assertion then prints.
  ASSERT_EQ(exportToFile(store.mgr(), path), "");

  simtest::TestStore elsewhere;  // another data folder, another key
  // With equal keys the test could not tell an export that any installation can read from one that
  // only its own key opens.
  ASSERT_NE(elsewhere.mgr().getKey(), store.mgr().getKey());
  const ImportResult imported = importFromFile(elsewhere.mgr(), path);
  ASSERT_TRUE(imported.ok) << imported.error;
  // A lower bound and not the exact count, so that new keys in the save do not break the test,
  // while an import that reports success with next to nothing in it still fails.
  EXPECT_GT(imported.keys, 40);
  elsewhere.reopen();  // as the game on that folder starts

  // Both players are loaded from their stores at the same later time. Whatever 30 seconds of
  // catch-up change in the village, they change on both sides, so the two states can still be
  // compared exactly.
  setNow(kStart + 30);
  newPlayer().resumeLastUpdate(false);
  auto there = playerOn(elsewhere.mgr());
  there->resumeLastUpdate(false);
  expectSameVillage(player->state(), there->state());
  EXPECT_EQ(there->getAccountName(), "Willowbrook");
  EXPECT_EQ(there->getItem(23), 6.0);
}

TEST_F(SaveTransfer, DamagedCutOrForeignFilesAreRefusedAndChangeNothing) {
  buildVillage();
  const std::string good = exportText(store.mgr());
  ASSERT_FALSE(good.empty());
  std::string damaged = good;
  const std::size_t at = damaged.find("\"r_8\":42");
  // Without this check a missing text would make `replace` throw on `npos` instead of failing with
  // a readable message.
  ASSERT_NE(at, std::string::npos);
  // Eight characters replace eight, and the result is still valid JSON with a believable amount,
  // so only the checksum can show that the file was changed.
  damaged.replace(at, 8, "\"r_8\":99");
  struct Case {
    const char* name;
    std::string text;
  };
  // The cut file ends halfway, so its JSON never closes. The third text is well-formed and has the
  // expected fields, but names another format. Each case gets a new store, so one wrong import
  // cannot hide behind another.
  for (const Case& c : {Case{"a changed value", damaged}, Case{"a cut file", good.substr(0, good.size() / 2)},
                        Case{"another kind of file", R"({"format":"other","version":1,"sha256":"","keys":{}})"},
                        Case{"not JSON", "hello"}}) {
    simtest::TestStore elsewhere;
    elsewhere.mgr().setStringForKey("mine", "kept");
    const ImportResult r = importText(elsewhere.mgr(), c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    // The two reads look both ways: what the store held is still there, and `save` has not come in
    // from the refused text.
    EXPECT_EQ(elsewhere.mgr().getStringForKey("mine", ""), "kept") << c.name;
    EXPECT_FALSE(elsewhere.mgr().getBoolForKey("save", false)) << c.name;
  }
}

TEST_F(SaveTransfer, KeysTheInstallationKeepsAreNotReplaced) {
  buildVillage();
  store.mgr().setLongForKey("acc", 3);
  const std::string text = exportText(store.mgr());
  simtest::TestStore elsewhere;
  elsewhere.mgr().setLongForKey("acc", 4);
  // The last argument lists the keys that keep the value of the receiving store.
  const ImportResult r = importText(elsewhere.mgr(), text, {"acc"});
  ASSERT_TRUE(r.ok) << r.error;
  // The three values tell the outcomes apart: 4 means kept, 3 means replaced by the imported one,
  // and the default 0 would mean the key was lost.
  EXPECT_EQ(elsewhere.mgr().getLongForKey("acc", 0), 4);
  // The account name shows that the exception covers only the listed key and the rest was still
  // imported.
  EXPECT_EQ(elsewhere.mgr().getStringForKey("accname", ""), "Willowbrook");
}

// Binary mode keeps line breaks and zero bytes as given, which the picture case needs. The stream
// closes on return, so the file is complete before the test reads it.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Importing over a village keeps that village as a save file first; importing that file brings
// it back.
TEST_F(SaveTransfer, AnImportKeepsTheVillageItReplacesAsASaveFile) {
  buildVillage();
  const std::string theirs = files.path() + "/theirs.json";
  ASSERT_EQ(exportToFile(store.mgr(), theirs), "");
  // A copy of the state, used further down as the expected result after the first import.
  const simulation::PlayerState imported = player->state();

  simtest::TestStore mine;  // another installation with a village of its own
  auto here = playerOn(mine.mgr());
  here->resumeLastUpdate(false);
  // The flag is cleared by hand so that this village counts as one with an account before it is
  // named and saved.
  here->mutableState().noAccount = false;
  here->setAccountName("Stonefield");
  here->addItem(24, 3, false);
  here->saveLastUpdate();
  // Has to be a copy, because `here` is replaced twice below and a reference into the old player
  // would dangle.
  const simulation::PlayerState before = here->state();

  const std::string backup = files.path() + "/" + backupFileName(1798000000);
  const ImportResult r = importReplacing(mine.mgr(), theirs, backup);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(std::filesystem::exists(backup));
  // The import writes to the store, while the old player still holds Stonefield in memory. Only a
  // new player that loads from the store shows what was imported.
  here = playerOn(mine.mgr());
  here->resumeLastUpdate(false);
  EXPECT_EQ(here->getAccountName(), "Willowbrook");
  EXPECT_EQ(here->state().items, imported.items);

  // The kept copy is the village as it was.
  ASSERT_TRUE(importFromFile(mine.mgr(), backup).ok);
  here = playerOn(mine.mgr());
  here->resumeLastUpdate(false);
  EXPECT_EQ(here->getAccountName(), "Stonefield");
  EXPECT_EQ(here->state().items, before.items);
}

// Files a player may pick by mistake are refused with what is wrong with them, before anything
// is written: the store keeps its village and no backup file appears.
TEST_F(SaveTransfer, RefusedFilesSayWhyAndLeaveTheVillageAndNoBackup) {
  buildVillage();
  const std::string good = exportText(store.mgr());
  std::string damaged = good;
  const std::size_t at = damaged.find("\"r_8\":42");
  ASSERT_NE(at, std::string::npos);
  damaged.replace(at, 8, "\"r_8\":99");
  std::string garbled = good;
  // One byte in the middle is overwritten, so the length and both ends of the file stay whole.
  // This has to be told apart from the truncated case, which has its own message.
  garbled[good.size() / 2] = '#';
  // The name ends in .json like a real save, so the refusal has to come from looking at what the
  // path is.
  std::filesystem::create_directories(files.path() + "/a-folder.json");
  struct Case {
    const char* name;
    const char* file;
    std::optional<std::string> text;  // none: no file written
    const char* says;
  };
  // An empty string is still a value, so the empty case writes a file of zero bytes, while the
  // missing and folder cases write nothing. The binary case states its length, 11, because a plain
  // literal would end at its first zero byte. The last case has no checksum and must still be
  // reported as another version.
  for (const Case& c : {
           Case{"missing", "gone.json", std::nullopt, "no file at "},
           Case{"a folder", "a-folder.json", std::nullopt, "is a folder"},
           Case{"empty", "empty.json", std::string(), "the file is empty"},
           Case{"truncated", "cut.json", good.substr(0, good.size() * 2 / 3), "cut short"},
           Case{"garbled", "garbled.json", garbled, "the save is damaged"},
           Case{"a changed value", "changed.json", damaged, "checksum does not match"},
           Case{"foreign JSON", "notes.json", std::string(R"({"title":"shopping","items":[1,2]})"),
                "not a Tilvane save"},
           Case{"binary", "picture.json", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), "not a Tilvane save"},
           Case{"another version", "old.json", std::string(R"({"format":"tilvane-save","version":7,"keys":{}})"),
                "another version"},
       }) {
    SCOPED_TRACE(c.name);
    const std::string path = files.path() + "/" + c.file;
    if (c.text) writeFile(path, *c.text);
    simtest::TestStore mine;
    mine.mgr().setStringForKey("accname", "Stonefield");
    // Puts the name on disk, since the reopened store at the end of the loop can only read what
    // was written there.
    ASSERT_TRUE(mine.mgr().flush());
    // Lies in this case's own store folder, so a backup found there can only come from this
    // import.
    const std::string backup = mine.directory() + "/kept.json";
    const ImportResult r = importReplacing(mine.mgr(), path, backup);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_FALSE(std::filesystem::exists(backup));
    // Reopening makes the last check read what the disk holds, not what is still in memory.
    mine.reopen();
    EXPECT_EQ(mine.mgr().getStringForKey("accname", ""), "Stonefield");
  }
}

// When the village cannot be kept first, nothing is imported.
TEST_F(SaveTransfer, NoImportWhenTheVillageCannotBeKeptFirst) {
  buildVillage();
  const std::string theirs = files.path() + "/theirs.json";
  ASSERT_EQ(exportToFile(store.mgr(), theirs), "");
  simtest::TestStore mine;
  mine.mgr().setStringForKey("accname", "Stonefield");
  // The file to import is sound, so the only thing that can fail is writing the backup into a
  // folder that does not exist.
  const ImportResult r = importReplacing(mine.mgr(), theirs, files.path() + "/no-such-folder/kept.json");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("could not be kept"), std::string::npos) << r.error;
  EXPECT_EQ(mine.mgr().getStringForKey("accname", ""), "Stonefield");
}

TEST(SaveFileList, FindsSavesByNameOrOpeningNewestFirstAndNothingElse) {
  testsupport::ScratchDir saves, home;
  // The content says nothing about the format, so this file is found by its name alone. The .txt
  // file and the folder below carry similar names and must both be left out.
  writeFile(saves.path() + "/tilvane-save.json", "{}");
  writeFile(saves.path() + "/notes.json", R"({"title":"shopping"})");
  writeFile(saves.path() + "/tilvane-save.txt", "{}");
  std::filesystem::create_directories(saves.path() + "/tilvane-folder.json");
  // Twenty milliseconds apart: the file clock orders them even on coarse file systems.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Here the name gives no hint and the opening has to be recognised, even with spaces around the
  // brace, the colon and the key.
  writeFile(home.path() + "/my village.json", R"( { "format" : "tilvane-save", "version": 1})");
  // The first folder is passed twice, yet its save may appear only once in the result.
  const auto found = zkextension::save_files::findSaveFiles({saves.path(), home.path(), saves.path()});
  EXPECT_EQ(found, (std::vector<std::string>{home.path() + "/my village.json", saves.path() + "/tilvane-save.json"}));
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(zkextension::save_files::findSaveFiles({saves.path() + "/none"}).empty());
}

TEST(SaveTransferNames, TheBackupNameCarriesTheLocalTime) {
  const std::string name = backupFileName(1798000000);
  // Only the start and the length are checked, because the digits of the day and hour depend on
  // the time zone of the machine.
  EXPECT_EQ(name.rfind("tilvane-backup-20", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("tilvane-backup-20261223-123456.json").size()) << name;
  // Names one second apart differ, so a second backup does not land on the first.
  EXPECT_NE(backupFileName(1798000000), backupFileName(1798000001));
}

// Amounts with every digit a double holds (rates times seconds) come back exactly: the file's
// checksum covers the numbers as written, so a reader that rounded any of them would call a
// sound file damaged.
TEST_F(SaveTransfer, EveryDoubleComesBackExactlySoASoundFileIsNeverCalledDamaged) {
  // The fixed seed gives the same values on every run of a build, so a failing index can be looked
  // at again.
  std::mt19937_64 random(20270103);
  std::uniform_real_distribution<double> amount(0.0, 5e6);
  std::vector<double> values;
  for (int i = 0; i < 2000; ++i) {
    values.push_back(amount(random));
    store.mgr().setDoubleForKey("d_" + std::to_string(i), values.back());
  }
  const std::string text = exportText(store.mgr());
  simtest::TestStore elsewhere;
  // The checksum is judged inside this call, so a single number that reads back differently would
  // already fail here, before the loop compares them one by one.
  const ImportResult r = importText(elsewhere.mgr(), text);
  ASSERT_TRUE(r.ok) << r.error;
  // The default of -1 lies outside the drawn range, which starts at 0, so a key that is missing
  // cannot pass for a value. ASSERT stops at the first mismatch instead of printing up to 2000.
  for (int i = 0; i < 2000; ++i)
    ASSERT_EQ(elsewhere.mgr().getDoubleForKey("d_" + std::to_string(i), -1), values[static_cast<std::size_t>(i)]) << i;
}

TEST_F(SaveTransfer, AMissingFileIsNamed) {
  const ImportResult r = importFromFile(store.mgr(), files.path() + "/none.json");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("none.json"), std::string::npos);
}

}  // namespace
