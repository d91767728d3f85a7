/*
 * Puts a fresh engine around each screen test and drives its clock. SetUp clears the singletons an
 * earlier test may have used, fixes the view size, then builds the catalogue, the player and the
 * running scene. Time moves on only when a test calls frames() or seconds(), the second going
 * through the first.
 */
#include "screens/support/ScreenFixture.h"

#include "engine/FileUtils.h"
#include "zkextension/TextMgr.h"

#include <cmath>

namespace screentest {

namespace {
// Section 0: texts; section 1: resources [id, name text id, icon frame].
constexpr const char* kCatalogue = R"({"d": [
  [["t_res0", "People"], ["t_res1", "Food"], ["t_res2", "Goods"], ["t_res3", "Water"], ["t_res4", "Faith"],
   ["t_res5", "Joy"], ["t_res6", "Morale"], ["t_res7", "Prayer"], ["t_res8", "Gold"]],
  [[0, "t_res0", "ico/resource/ico_pop.png"], [1, "t_res1", "ico/resource/ico_food.png"],
   [2, "t_res2", "ico/resource/ico_product.png"], [3, "t_res3", "ico/resource/ico_water.png"],
   [4, "t_res4", "ico/resource/ico_faith.png"], [5, "t_res5", "ico/resource/ico_happy.png"],
   [6, "t_res6", "ico/resource/ico_morale.png"], [7, "t_res7", "ico/resource/ico_pray.png"],
   [8, "t_res8", "ico/resource/ico_gold.png"]]
]})";
}  // namespace

void ScreenFixture::SetUp() {
  engine::Director::resetInstance();
  engine::FileUtils::resetInstance();
  zkextension::TextMgr::purgeMgr();
  auto* director = engine::Director::getInstance();
  director->getView().setFrameSize(480, 320);
  director->getView().setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
  catalogue_ = catalogue::GameSettingMgr::createFromJsonText(kCatalogue);
  player_ = std::make_unique<simulation::PlayerMgr>(simulation::PlayerMgr::Services{});
  scene_ = engine::Scene::create();
  director->runWithScene(scene_.get());
}

// The scene reference and the director go first, so player_ and catalogue_ still exist while the
// director is reset.
void ScreenFixture::TearDown() {
  scene_.reset();
  engine::Director::resetInstance();
  player_.reset();
  catalogue_.reset();
  zkextension::TextMgr::purgeMgr();
  engine::FileUtils::resetInstance();
}

void ScreenFixture::frames(int n) {
  for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

// Rounding rather than truncating keeps a float product just under a whole number from losing a
// frame: 0.25 s gives 15 frames, 2.1 s gives 126.
void ScreenFixture::seconds(float t) {
  frames(static_cast<int>(std::lround(t * 60)));
}

}  // namespace screentest
