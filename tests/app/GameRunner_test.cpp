/*
 * Runs the game from start-up to shutdown and judges it from outside: by the exit code, the text
 * log it writes, the files left in the saves folder and the pixels of its screenshots. The fixture
 * builds run options over its own folder, so a second run in the same test meets the store left by
 * the first, damaged in between where a test needs that. Window tests draw through SDL's offscreen
 * driver and skip when the log reports no window. The last part of the run options is covered
 * without a game, by feeding command lines to the parser and captions to the alert button list.
 */
#include "app/GameRunner.h"

#include "app/support/AppFixture.h"
#include "engine/support/RenderFixtures.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/window/WindowedDirector.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <array>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

// Sets SDL_VIDEODRIVER for one test (the window is drawn offscreen, no display needed) and puts
// back what was there.
class VideoDriver {
public:
  explicit VideoDriver(const char* driver) {
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv changes the variable. An empty old_ means the variable was not set at all, which
    // differs from set to an empty text, and the destructor then removes it instead of setting it.
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) old_ = old;
    setenv("SDL_VIDEODRIVER", driver, 1);
  }
  ~VideoDriver() {
    if (old_)
      setenv("SDL_VIDEODRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }

private:
  std::optional<std::string> old_;
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Gives each test a runnable game under the fixture's dir_: assets are read from dir_/assets and
// saves go to dir_/saves. Tests change single fields of the returned options before they start the
// run.
class GameRunnerTest : public apptest::AppFixture {
protected:
  // A minimal asset tree: just the build settings (no settings file, art or sounds).
  app::RunOptions options(int frames) {
    const auto assets = dir_ / "assets";
    std::filesystem::create_directories(assets);
    // Tests that run the game twice call options() twice on the same folder. Without
    // overwrite_existing the second copy_file would throw because settings.json is already there.
    std::filesystem::copy_file(std::string(TILVANE_SOURCE_DIR) + "/content/settings.json", assets / "settings.json",
                               std::filesystem::copy_options::overwrite_existing);
    app::RunOptions o;
    o.assetsDirectory = assets.string();
    o.writableDirectory = (dir_ / "saves").string();
    o.frames = frames;
    o.headless = true;
    o.offline = true;  // no server in these runs: the ticket is answered locally
    return o;
  }
};

// The text is checked for one line from each stage: screen layout, load, and the closing line. The
// numbers agree with each other: a design of 320x568 at content scale 2 is 640x1136 pixels, the
// size that goes with the x2 images. The store file must exist even though there was no village to
// save.
TEST_F(GameRunnerTest, HeadlessRunStartsLoadsAndSaves) {
  std::ostringstream out;
  ASSERT_EQ(app::runGame(options(120), out), 0) << out.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("screen: layout 1, design 320x568, images x2, content scale 2"), std::string::npos) << text;
  EXPECT_NE(text.find("loaded: yes"), std::string::npos) << text;
  // No account yet in an offline run: there is no village to save, and the last line says so.
  EXPECT_NE(text.find("\nnothing to save yet (no village); bye\n"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "saves" / "UserDefault.tvkv"));
}

// Both calls to options() name the same saves folder, so the second run opens the file the first
// one left. Only the second log is searched for the document line.
TEST_F(GameRunnerTest, SecondRunOpensTheSameStore) {
  std::ostringstream first, second;
  ASSERT_EQ(app::runGame(options(30), first), 0) << first.str();
  ASSERT_EQ(app::runGame(options(30), second), 0) << second.str();
  EXPECT_NE(second.str().find("store: document _2"), std::string::npos) << second.str();
}

// options() still puts a valid settings.json among the assets, so the failure also shows that an
// explicit settingsFile is not quietly replaced by that copy. The run must end with 1, not throw.
TEST_F(GameRunnerTest, MissingBuildSettingsStopWithAClearMessage) {
  auto o = options(1);
  o.settingsFile = (dir_ / "nothing.json").string();
  std::ostringstream out;
  EXPECT_EQ(app::runGame(o, out), 1);
  EXPECT_NE(out.str().find("cannot use the build settings"), std::string::npos) << out.str();
}

TEST_F(GameRunnerTest, WithoutADisplayAWindowedRunFallsBackToHeadlessAndSaysSo) {
  // Declared before the run so that the variable is set when the game starts SDL, and put back
  // only when the test ends. With no screenshot asked for, an offscreen window would serve nobody,
  // so the run goes on headless and still does its 20 frames.
  VideoDriver offscreen("offscreen");  // nothing anyone could see
  auto o = options(20);
  o.headless = false;
  std::ostringstream out;
  ASSERT_EQ(app::runGame(o, out), 0) << out.str();
  EXPECT_TRUE(contains(out.str(), "no display; running headless")) << out.str();
  EXPECT_TRUE(contains(out.str(), "ran 20 frames")) << out.str();
  EXPECT_TRUE(contains(out.str(), "nothing to save yet (no village); bye")) << out.str();
}

TEST_F(GameRunnerTest, ScreenshotRunsTheGameInAWindowAndSavesItsPixels) {
  VideoDriver offscreen("offscreen");
  auto o = options(12);
  o.headless = false;
  o.width = 90;
  o.height = 160;
  o.screenshotFile = (dir_ / "shot.png").string();
  std::ostringstream out;
  const int code = app::runGame(o, out);
  // Checked before the exit code, so that a machine which cannot create a GL context skips the
  // test instead of failing it. The other window tests keep the same order.
  if (contains(out.str(), "no window")) GTEST_SKIP() << "no GL context here: " << out.str();
  ASSERT_EQ(code, 0) << out.str();
  EXPECT_TRUE(contains(out.str(), "window: offscreen, 90x160 pixels")) << out.str();
  EXPECT_TRUE(contains(out.str(), "ran 12 frames")) << out.str();
  engine::Image shot;
  // Reading the file back proves that a complete PNG was written, and its size must be that of the
  // window, 90x160, not that of the design area.
  ASSERT_TRUE(shot.loadPng(o.screenshotFile));
  EXPECT_EQ(shot.width(), 90);
  EXPECT_EQ(shot.height(), 160);
  // A second run finds the store the windowed run saved.
  std::ostringstream second;
  ASSERT_EQ(app::runGame(options(1), second), 0) << second.str();
  EXPECT_TRUE(contains(second.str(), "store: document _2")) << second.str();
}

// Runs the same small art set twice, first headless and then in a window. The atlas result must be
// the same both times; only the shader part may differ, since programs need a GL context.
TEST_F(GameRunnerTest, StartUpLoadsTheImageSetsAtlasesAndTheShaderProgramsInAWindow) {
  VideoDriver offscreen("offscreen");
  auto o = options(2);
  // 640 × 1136 is the "x2" set: its atlases are p1 and p2; only p1 is there.
  const auto set = std::filesystem::path(o.assetsDirectory) / "graphic" / "x2";
  std::filesystem::create_directories(set);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the game reads it. The sheet is 4x2 pixels with two 2x2 frames side by side, a.png at x
  // 0 and b.png at x 2, which gives the "2 frames" expected in the log.
  std::ofstream(set / "p1.plist") << enginetest::atlasPlist(
      "p1.png", {{"a.png", 0, 0, 2, 2, false}, {"b.png", 2, 0, 2, 2, false}});
  enginetest::writePng((set / "p1.png").string(), enginetest::makeImage(4, 2, [](int, int) {
                         return enginetest::Pixel{1, 2, 3, 255};
                       }));
  std::ostringstream headless;
  ASSERT_EQ(app::runGame(o, headless), 0) << headless.str();
  EXPECT_TRUE(contains(headless.str(), "art: atlases p1, 2 frames; shaders: none (no GL)")) << headless.str();

  o.headless = false;
  // The screenshot is what keeps this run in a window: under the offscreen driver a run without
  // one falls back to headless, and no shaders would be loaded.
  o.screenshotFile = (dir_ / "shot.png").string();
  std::ostringstream windowed;
  const int code = app::runGame(o, windowed);
  if (contains(windowed.str(), "no window")) GTEST_SKIP() << windowed.str();
  ASSERT_EQ(code, 0) << windowed.str();
  EXPECT_TRUE(contains(windowed.str(), "art: atlases p1, 2 frames; shaders: 7 programs")) << windowed.str();
}

TEST_F(GameRunnerTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
  VideoDriver offscreen("offscreen");
  auto o = options(2);
  o.headless = false;
  o.width = 60;
  o.height = 100;
  // The folder is never created, so opening the file for writing must fail. The run reports this
  // with exit code 1 but still goes through its normal ending, which the last check confirms.
  o.screenshotFile = (dir_ / "no-such-folder" / "shot.png").string();
  std::ostringstream out;
  const int code = app::runGame(o, out);
  if (contains(out.str(), "no window")) GTEST_SKIP() << out.str();
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(contains(out.str(), "screenshot: cannot write " + o.screenshotFile)) << out.str();
  EXPECT_TRUE(contains(out.str(), "nothing to save yet (no village); bye")) << out.str();
}

// Uses the real built art instead of the fixture's minimal tree, so the options are filled in by
// hand and the test skips where the art has not been built. Saves still go to the fixture's
// folder, never into the assets.
TEST_F(GameRunnerTest, TheFirstScreenWithTheShippedArtIsNotBlank) {
  VideoDriver offscreen("offscreen");
  const std::filesystem::path assets = TILVANE_ASSETS_DIR;
  if (!std::filesystem::exists(assets / "graphic" / "x1" / "p1.plist")) GTEST_SKIP() << "the art is not built";
  app::RunOptions o;
  o.assetsDirectory = assets.string();
  o.writableDirectory = (dir_ / "saves").string();
  o.offline = true;
  o.frames = 30;
  o.width = 320;
  o.height = 568;  // the "x1" set
  o.screenshotFile = (dir_ / "first.png").string();
  std::ostringstream out;
  const int code = app::runGame(o, out);
  if (contains(out.str(), "no window")) GTEST_SKIP() << out.str();
  ASSERT_EQ(code, 0) << out.str();
  EXPECT_TRUE(contains(out.str(), "art: atlases p1,")) << out.str();
  engine::Image shot;
  ASSERT_TRUE(shot.loadPng(o.screenshotFile));
  std::set<std::array<int, 3>> colours;
  int lit = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      // A pixel counts as lit when its channels add up to more than 30, so near-black such as 10,
      // 10, 10 stays dark while 11, 10, 10 counts. The bytes are widened to int before adding, so
      // the sum, at most 765, cannot wrap.
      lit += p[0] + p[1] + p[2] > 30;
      colours.insert({p[0], p[1], p[2]});
    }
  // At 320x568 there are 181760 pixels, so more than 90880 must be lit. Brightness alone would
  // also accept one plain colour over the whole screen, which is why at least nine different
  // colours are required as well.
  EXPECT_GT(lit, shot.width() * shot.height() / 2) << "most of the screen is drawn";
  EXPECT_GT(colours.size(), 8u) << "more than a flat fill";
}

// A window that starts in landscape is laid out in landscape: the logo screen fills it, with no
// portrait picture cut off and a black band beside it; a portrait window stays portrait.
TEST_F(GameRunnerTest, ALandscapeWindowStartsInLandscapeAndFillsTheWindow) {
  VideoDriver offscreen("offscreen");
  const std::filesystem::path assets = TILVANE_ASSETS_DIR;
  if (!std::filesystem::exists(assets / "graphic" / "x1" / "p1.plist")) GTEST_SKIP() << "the art is not built";
  struct Case {
    float width, height;
    bool landscape;
  };
  // Two landscape shapes of different proportions, and one portrait window that guards against
  // everything being turned to landscape.
  const Case cases[] = {{1334, 750, true}, {1024, 768, true}, {640, 1136, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    app::RunOptions o;
    o.assetsDirectory = assets.string();
    // Each size gets its own folder, saves1334, saves1024 and saves640, so no case starts from the
    // store of the one before. The screenshot path is shared and is written again in every round.
    o.writableDirectory = (dir_ / ("saves" + std::to_string(static_cast<int>(c.width)))).string();
    o.offline = true;
    o.frames = 20;
    o.width = c.width;
    o.height = c.height;
    o.screenshotFile = (dir_ / "landscape.png").string();
    std::ostringstream out;
    const int code = app::runGame(o, out);
    if (contains(out.str(), "no window")) GTEST_SKIP() << out.str();
    ASSERT_EQ(code, 0) << out.str();
    // "screen: layout L, design WxH, ...": the design area has the window's orientation.
    const std::string text = out.str();
    const std::size_t at = text.find("design ");
    ASSERT_NE(at, std::string::npos) << text;
    int w = 0, h = 0;
    // The result must be 2, meaning both numbers were read; otherwise w and h would keep their
    // zeros and the portrait case could pass by accident, since 0 > 0 is false.
    ASSERT_EQ(std::sscanf(text.c_str() + at, "design %dx%d", &w, &h), 2) << text;
    EXPECT_EQ(w > h, c.landscape) << text;
    engine::Image shot;
    ASSERT_TRUE(shot.loadPng(o.screenshotFile));
    ASSERT_EQ(shot.width(), static_cast<int>(c.width));
    // The right tenth of the window is drawn, not left black.
    int lit = 0, total = 0;
    // For a width of 1334 the integer division gives a first column of 1200, so 134 columns are
    // looked at. Over 750 rows that is 100500 pixels, of which more than 75375 must be lit. The
    // total is counted in the inner loop's step, together with x.
    for (int y = 0; y < shot.height(); ++y)
      for (int x = shot.width() * 9 / 10; x < shot.width(); ++x, ++total) {
        const std::uint8_t* p = shot.pixel(x, y);
        lit += p[0] + p[1] + p[2] > 30;
      }
    EXPECT_GT(lit, total * 3 / 4) << out.str();
  }
}

// With no server to answer, the connection alert is shown once and waits for the player: no
// run answers it by itself (which used to retry and show it again many times a second).
TEST_F(GameRunnerTest, AConnectionAlertWaitsAndIsNotAnsweredByTheRun) {
  auto o = options(150);
  // With offline set, the ticket would be answered locally and no connection could fail, so the
  // alert would never come up.
  o.offline = false;
  // The game's servers at loopback addresses where nothing listens.
  std::ifstream in(o.assetsDirectory + "/settings.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string json = text.str();
  const std::string from = "http://127.0.0.1%02d";
  // Replaces every occurrence in the settings. The new text does not contain the searched text, so
  // going on from at + 1 cannot find the same place again and the loop ends.
  for (std::size_t at = json.find(from); at != std::string::npos; at = json.find(from, at + 1))
    json.replace(at, from.size(), "http://127.0.9.1%02d");
  o.settingsFile = (dir_ / "nowhere.json").string();
  // The temporary stream closes the file at the end of the statement, so the game reads complete
  // settings.
  std::ofstream(o.settingsFile) << json;
  std::ostringstream out;
  ASSERT_EQ(app::runGame(o, out), 0) << out.str();
  const std::string log = out.str();
  std::size_t alerts = 0;
  for (std::size_t at = log.find("alert: Connection fail"); at != std::string::npos;
       at = log.find("alert: Connection fail", at + 1))
    ++alerts;
  // Exactly one: zero would mean the failure was never shown to the player, and more would mean
  // that something answered the alert and the game tried again during the 150 frames.
  EXPECT_EQ(alerts, 1u) << log;
}

TEST_F(GameRunnerTest, HeadlessRunCannotTakeAScreenshot) {
  auto o = options(3);
  o.screenshotFile = (dir_ / "shot.png").string();
  std::ostringstream out;
  // A headless run draws no pixels, so a requested screenshot makes the exit code 1 even though
  // the game itself went well. No file may be left behind that could be taken for a picture.
  EXPECT_EQ(app::runGame(o, out), 1);
  EXPECT_TRUE(contains(out.str(), "screenshot: not taken, there is no window")) << out.str();
  EXPECT_TRUE(contains(out.str(), "; bye")) << out.str();  // the game still ran to its end
  EXPECT_FALSE(std::filesystem::exists(o.screenshotFile));
}

// Draws a hand-made scene instead of the game: openGameWindow supplies the window, the test sets
// the scene on the director, and runWindowedFrames runs the frames and writes the picture. Known
// colours at known places then allow exact pixel checks.
TEST_F(GameRunnerTest, ScreenshotOfATestSceneShowsTheDesignAreaLetterBoxed) {
  VideoDriver offscreen("offscreen");
  app::RunOptions o;
  o.headless = false;
  o.width = 60;
  o.height = 100;
  o.frames = 3;
  o.screenshotFile = (dir_ / "scene.png").string();
  std::ostringstream out;
  auto window = app::openGameWindow(o, out);
  if (!window) GTEST_SKIP() << out.str();
  auto* director = engine::Director::getInstance();
  // A 30 × 30 design area shown all in a 60 × 100 window: 60 × 60 pixels, bars of 20 above and below.
  director->getView().setDesignResolutionSize(30, 30, engine::ResolutionPolicy::ShowAll);
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({200, 40, 10, 255}));  // fills the design area
  auto corner = engine::LayerColor::create({10, 220, 30, 255}, 15, 15);
  scene->addChild(corner);  // its lower-left quarter
  director->runWithScene(scene.get());
  // The director's counter is compared with its value before the run, so frames counted earlier do
  // not matter.
  const std::uint64_t before = director->getTotalFrames();
  ASSERT_TRUE(app::runWindowedFrames(*window, o, out)) << out.str();
  EXPECT_EQ(director->getTotalFrames() - before, 3u);

  engine::Image shot;
  ASSERT_TRUE(shot.loadPng(o.screenshotFile));
  ASSERT_EQ(shot.width(), 60);
  ASSERT_EQ(shot.height(), 100);
  // Rows are counted from the top of the picture, while the scene's y runs upwards from the
  // bottom. Row 70 is 10 pixels above the area's lower edge at row 80, so picture point (10, 70)
  // is design point (5, 5), inside the 15x15 corner. Point (45, 30) is design point (22.5, 25),
  // outside it.
  auto rgb = [&shot](int x, int yFromTop) {
    const std::uint8_t* p = shot.pixel(x, yFromTop);
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  int lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 60; ++x) lit += rgb(x, y) != std::array<int, 3>{0, 0, 0};
  EXPECT_EQ(lit, 60 * 60);                                    // exactly the design area is drawn
  EXPECT_EQ(rgb(30, 5), (std::array<int, 3>{0, 0, 0}));       // bar above
  EXPECT_EQ(rgb(30, 95), (std::array<int, 3>{0, 0, 0}));      // bar below
  EXPECT_EQ(rgb(45, 30), (std::array<int, 3>{200, 40, 10}));  // upper right of the design area
  EXPECT_EQ(rgb(10, 70), (std::array<int, 3>{10, 220, 30}));  // lower-left quarter

  // The director is shared by the whole process, so the 30x30 design and the test scene must not
  // stay in it for later tests. It is reset while the window still exists, and the window is
  // closed after that.
  engine::Director::resetInstance();
  window.reset();
}

// The order is return, other, cancel, whatever order the alert's fields have, and an empty caption
// gives no button. If all three are empty, one "OK" that answers as cancel is added, so that the
// player can always close the alert.
TEST(AlertDialog, ButtonsReturnFirstCancelLastEachWithItsAnswer) {
  using B = app::DialogButton;
  struct Case {
    const char *cancel, *ret, *other;
    std::vector<B> expected;
  };
  const Case cases[] = {
      {"No",
       "Yes",
       "Later",
       {{"Yes", host::kReturnButton}, {"Later", host::kOtherButton}, {"No", host::kCancelButton}}},
      {"Close", "", "", {{"Close", host::kCancelButton}}},
      {"", "Retry", "", {{"Retry", host::kReturnButton}}},
      {"Cancel", "OK", "", {{"OK", host::kReturnButton}, {"Cancel", host::kCancelButton}}},
      {"", "", "", {{"OK", host::kCancelButton}}},
  };
  for (const Case& c : cases) {
    host::Alert alert;
    alert.cancelCaption = c.cancel;
    alert.returnCaption = c.ret;
    alert.otherCaption = c.other;
    EXPECT_EQ(app::alertDialogButtons(alert), c.expected) << c.cancel << "/" << c.ret << "/" << c.other;
  }
}

TEST(RunOptions, ParsesTheCommandLine) {
  std::ostringstream errors;
  const char* argv[] = {"tilvane", "--frames", "10", "--size", "1080x1920", "--dpi", "440", "--assets", "/a"};
  // The count includes the program name: one name and four options with a value each make 9.
  auto o = app::parseRunOptions(9, argv, errors);
  ASSERT_TRUE(o.has_value()) << errors.str();
  EXPECT_EQ(o->frames, 10);
  EXPECT_EQ(o->width, 1080);
  EXPECT_EQ(o->height, 1920);
  EXPECT_EQ(o->dpi, 440);
  EXPECT_EQ(o->assetsDirectory, "/a");
  EXPECT_FALSE(o->headless);  // a window unless asked otherwise
  EXPECT_TRUE(o->screenshotFile.empty());

  const char* shot[] = {"tilvane", "--headless", "--screenshot", "out.png"};
  auto s = app::parseRunOptions(4, shot, errors);
  ASSERT_TRUE(s.has_value()) << errors.str();
  EXPECT_TRUE(s->headless);
  EXPECT_EQ(s->screenshotFile, "out.png");
  EXPECT_EQ(s->frames, app::RunOptions::kDefaultFrames);
}

TEST(RunOptions, RefusesMalformedValues) {
  // Covers a value that is not a number, a negative count, a size without a height, a zero width,
  // a zero dpi, an unknown option, and options whose value is missing at the end of the line.
  // Every row has at least two entries, so argv[1] in the failure message exists.
  const std::vector<std::vector<const char*>> bad = {{"tilvane", "--frames", "ten"}, {"tilvane", "--frames", "-1"},
                                                     {"tilvane", "--size", "1080"},  {"tilvane", "--size", "0x10"},
                                                     {"tilvane", "--dpi", "0"},      {"tilvane", "--bogus"},
                                                     {"tilvane", "--assets"},        {"tilvane", "--screenshot"}};
  for (const auto& argv : bad) {
    // A fresh stream for each command line, so a message left by an earlier case cannot hide one
    // that refuses without saying why.
    std::ostringstream errors;
    EXPECT_FALSE(app::parseRunOptions(static_cast<int>(argv.size()), argv.data(), errors).has_value()) << argv[1];
    EXPECT_FALSE(errors.str().empty());
  }
}

}  // namespace

namespace {

// Binary mode keeps the bytes exactly as stored, which the comparisons of kept files rely on. A
// file that cannot be opened gives an empty string.
std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes one bit in the fifth byte from the end and leaves the length alone, so the file looks
// whole and only its content is wrong. The size check keeps the index inside the string. The
// helper returns void because ASSERT_GT needs that.
void flipBitNearTheEnd(const std::filesystem::path& path) {
  std::string bytes = readBytes(path);
  ASSERT_GT(bytes.size(), 8u);
  bytes[bytes.size() - 5] = static_cast<char>(bytes[bytes.size() - 5] ^ 0x01);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(GameRunnerTest, BothSaveFilesDamagedTheyAreKeptTheQuestionStaysOpenAndNothingIsOverwritten) {
  std::ostringstream first;
  ASSERT_EQ(app::runGame(options(30), first), 0) << first.str();
  const auto saves = dir_ / "saves";
  ASSERT_TRUE(std::filesystem::exists(saves / "UserDefault.tvkv.bak")) << first.str();
  flipBitNearTheEnd(saves / "UserDefault.tvkv");
  flipBitNearTheEnd(saves / "UserDefault.tvkv.bak");
  // Read after the damage, since these are the bytes the game finds and must keep unchanged under
  // another name.
  const std::string damagedCurrent = readBytes(saves / "UserDefault.tvkv");
  const std::string damagedBackup = readBytes(saves / "UserDefault.tvkv.bak");

  std::ostringstream out;
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(app::runGame(options(120), out), 0) << out.str();
  ::testing::internal::GetCapturedStderr();
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "store: the save and its backup could not be read; starting empty")) << text;
  EXPECT_TRUE(contains(text, "alert: Your saved village could not be read: Both the save and its backup are damaged"))
      << text;
  // Nobody answered: the question waits in the game's alert layer (the headless run does not
  // choose for the player), and nothing loads.
  EXPECT_TRUE(contains(text, "loaded: no")) << text;
  EXPECT_TRUE(contains(text, "quit while asked about the unreadable save")) << text;

  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(saves))
    if (contains(entry.path().filename().string(), ".damaged-")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 2u) << text;
  // The names are equal up to "UserDefault.tvkv.", and there "b" sorts before "d", so kept[0] is
  // the backup. Directory iteration has no fixed order, so the checks below depend on this sort.
  std::sort(kept.begin(), kept.end());  // "UserDefault.tvkv.bak.damaged-…" before "UserDefault.tvkv.damaged-…"
  EXPECT_EQ(readBytes(kept[0]), damagedBackup);
  EXPECT_EQ(readBytes(kept[1]), damagedCurrent);
  EXPECT_TRUE(contains(text, "store: unreadable file kept as " + kept[0].string())) << text;
  EXPECT_TRUE(contains(text, "store: unreadable file kept as " + kept[1].string())) << text;
}

}  // namespace

namespace {

TEST_F(GameRunnerTest, ADamagedSaveWithAGoodBackupIsRestoredAndThePlayerIsTold) {
  std::ostringstream first;
  ASSERT_EQ(app::runGame(options(30), first), 0) << first.str();
  const auto saves = dir_ / "saves";
  // Only the current save is damaged. The backup from the first run stays readable, so this time
  // the load goes ahead and the player is told, not asked.
  flipBitNearTheEnd(saves / "UserDefault.tvkv");
  const std::string damaged = readBytes(saves / "UserDefault.tvkv");

  std::ostringstream out;
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(app::runGame(options(60), out), 0) << out.str();
  ::testing::internal::GetCapturedStderr();
  const std::string text = out.str();
  EXPECT_TRUE(contains(text, "store: restored from the backup (the save failed: checksum mismatch)")) << text;
  EXPECT_TRUE(contains(text, "alert: Your village was restored from its backup: The last save could not be read"))
      << text;
  EXPECT_TRUE(contains(text, "loaded: yes")) << text;
  std::filesystem::path kept;
  // The longer pattern matches only the kept copy of the save itself; a kept backup would have
  // ".bak" between the two parts.
  for (const auto& entry : std::filesystem::directory_iterator(saves))
    if (contains(entry.path().filename().string(), "UserDefault.tvkv.damaged-")) kept = entry.path();
  ASSERT_FALSE(kept.empty()) << text;
  EXPECT_EQ(readBytes(kept), damaged);
  EXPECT_TRUE(contains(text, "store: unreadable file kept as " + kept.string())) << text;
}

}  // namespace
