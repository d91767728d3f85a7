/*
 * Resizes a real but hidden window and checks what the game's entry points and the engine's view
 * make of it. The fixture opens a 60 × 100 window, gives the view a 30 × 50 design area and
 * connects the window to the host; a test then installs a SurfaceEntries object or none, resizes,
 * and reads the view back. The director and the host's entry points outlive a single test, so both
 * are cleared after each one.
 */
#include "zkextension/HostSurfaceBridge.h"

#include "engine/Director.h"
#include "engine/window/WindowedDirector.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Entry points that note the surfaces reported; `accept` says whether the game takes the size.
class SurfaceEntries : public host::EntryPoints {
public:
  bool accept = false;
  std::vector<std::pair<int, int>> surfaces;
  void nativeOnSurfaceChanged(int width, int height) override {
    surfaces.emplace_back(width, height);
    if (accept) {
      // An accepted surface becomes the frame, and half of it the design area: 80 × 120 gives 40 ×
      // 60.
      engine::View& view = engine::Director::getInstance()->getView();
      view.setFrameSize(static_cast<float>(width), static_cast<float>(height));
      view.setDesignResolutionSize(static_cast<float>(width) / 2, static_cast<float>(height) / 2,
                                   engine::ResolutionPolicy::ShowAll);
    }
  }
  void nativeActivityResume() override {}
  void alertDidDismiss(const std::string&, int) override {}
  void nativeCloseFullScreenAdv() override {}
  void nativeClickFullScreenAdv() override {}
  void nativeShowZkAdv() override {}
};

class HostSurfaceBridge : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Director::resetInstance();
    engine::WindowedDirector::Options options;
    options.width = 60;
    options.height = 100;
    options.hidden = true;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    // Skipping returns from SetUp with window_ still null, and the test body is not run. TearDown
    // still runs, so it must cope with a null window_.
    if (!window_) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
    engine::Director::getInstance()->getView().setDesignResolutionSize(30, 50, engine::ResolutionPolicy::ShowAll);
    zkextension::reportSurfaceChangesToHost(*window_);
  }
  void TearDown() override {
    // The entries object is a local of the test body and is already destroyed here, so the host
    // must let go of its pointer.
    host::setEntryPoints(nullptr);
    engine::Director::resetInstance();
    // The window goes last, so that the director is reset while the window still exists.
    window_.reset();
  }
  void resize(int w, int h) {
    window_->getWindow().setWindowSize(w, h);
    ASSERT_TRUE(window_->pumpEvents());
  }
  std::unique_ptr<engine::WindowedDirector> window_;
};

TEST_F(HostSurfaceBridge, ResizesGoToTheGameAsSurfaceChanges) {
  SurfaceEntries entries;
  entries.accept = true;
  host::setEntryPoints(&entries);
  resize(80, 120);
  ASSERT_FALSE(entries.surfaces.empty());
  // Only the last report is compared, so a resize may arrive in several steps.
  EXPECT_EQ(entries.surfaces.back(), (std::pair<int, int>{80, 120}));
  const engine::View& view = engine::Director::getInstance()->getView();
  EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(40, 60));  // what the game chose
  EXPECT_EQ(view.getFrameSize(), engine::Size(80, 120));
}

TEST_F(HostSurfaceBridge, ASizeTheGameRefusesIsStillTheFrameTheDesignAreaIsLetterBoxedInto) {
  SurfaceEntries entries;  // keeps its orientation: does not take a landscape surface
  host::setEntryPoints(&entries);
  resize(100, 60);
  ASSERT_FALSE(entries.surfaces.empty());
  const engine::View& view = engine::Director::getInstance()->getView();
  EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(30, 50));
  EXPECT_EQ(view.getFrameSize(), engine::Size(100, 60));
  // 30 × 50 shown all in 100 × 60: 36 × 60 pixels, centred.
  EXPECT_FLOAT_EQ(view.getViewportRect().size.width, 36.0f);
  // ShowAll takes the smaller of 100 / 30 and 60 / 50, which is 1.2, so the width is 30 × 1.2 = 36
  // and each side bar (100 − 36) / 2 = 32.
  EXPECT_FLOAT_EQ(view.getViewportRect().origin.x, 32.0f);
}

TEST_F(HostSurfaceBridge, WithoutEntryPointsTheFrameFollowsTheWindow) {
  resize(90, 90);
  EXPECT_EQ(engine::Director::getInstance()->getView().getFrameSize(), engine::Size(90, 90));
}

}  // namespace
