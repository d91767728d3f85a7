// The popups of the main scene drawn for real with the built art in an offscreen GL window on a
// phone: the cross-promotion panel, the new-technology popup and the return report. The
// pictures are written to <build>/screenshots/ (phone_zkad.png, phone_newtech.png,
// phone_return_report.png) for people to look at, and checked: each part looked at draws where
// it stands and nowhere else. Skipped where no GL context can be made or the art is not built.
#include "app/UIPopupLayer.h"
#include "app/support/ScenePictureFixture.h"
#include "engine/support/PictureChecks.h"
#include "screens/report/UIReturnReportLayer.h"
#include "services/AdMgr.h"
#include "services/ZkAdLayer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

namespace {

class PopupScreenShots : public apptest::ScenePictureFixture {
protected:
  void expectDrawsOnlyInItsBox(const engine::Image& shot, engine::Node* node, const std::string& what) {
    enginetest::expectDrawsOnlyIn(window(), shot, node, enginetest::pixelsOf(node, 2), 20, what);
  }
};

TEST_F(PopupScreenShots, TheCrossPromotionPanel) {
  if (!startPlaying("zkad")) GTEST_SKIP() << skip_;
  auto* ads = services::AdMgr::sharedMgr();
  ads->setCrossPromotionShare(100);
  zkextension::ZkMath::seed(4);
  int closed = 0;
  ads->showFullScreenAdv([] {}, [&closed] { ++closed; });
  auto* panel = dynamic_cast<services::ZkAdLayer*>(layer()->getTopSubLayer());
  ASSERT_NE(panel, nullptr);
  seconds(1.0f);
  const engine::Image shot = shoot("phone_zkad");
  expectDrawsOnlyInItsBox(shot, panel->getCloseButton(), "the close button");
  expectDrawsOnlyInItsBox(shot, panel->getFrame(), "the frame");
  panel->close();
  EXPECT_EQ(closed, 1);
  ads->setCrossPromotionShare(0);
}

TEST_F(PopupScreenShots, TheNewTechnologyPopupAfterAResearch) {
  if (!startPlaying("newtech")) GTEST_SKIP() << skip_;
  auto* player = simulation::PlayerMgr::sharedMgr();
  ASSERT_TRUE(player->researchTech(1));
  seconds(static_cast<float>(player->getResearchTimeLeft()) + 0.5f);
  auto* popup = dynamic_cast<app::UIPopupLayer*>(layer()->getTopSubLayer());
  ASSERT_NE(popup, nullptr);
  const engine::Image shot = shoot("phone_newtech");
  expectDrawsOnlyInItsBox(shot, popup->getPicture(), "the technology's picture");
  expectDrawsOnlyInItsBox(shot, popup->getText(), "its name");
}

TEST_F(PopupScreenShots, TheReturnReport) {
  if (!startPlaying("report")) GTEST_SKIP() << skip_;
  simulation::ReturnReport report;
  report.secondsAway = 86400 + 3 * 3600;
  using simulation::ResourceChange;
  using simulation::ResourceId;
  report.resources = {ResourceChange{ResourceId{1}, 120, 3200, 14000, true},
                      ResourceChange{ResourceId{3}, 80, 1900, 0, false},
                      ResourceChange{ResourceId{2}, 40, 6200, 0, true}};
  report.births = 35;
  report.built = {{simulation::ItemId{24}, 2}};
  report.researched = {simulation::TechId{1}};
  report.raids = {simulation::RaidSuffered{"WLF", 40, false, ResourceId{1}, 300}};
  report.gifts = {simulation::GiftReceived{1, 50}};
  auto screen =
      screens::report::UIReturnReportLayer::create(report, screens::report::UIReturnReportLayer::catalogueNames());
  layer()->pushSubLayer(screen.get());
  seconds(0.5f);
  const engine::Image shot = shoot("phone_return_report");
  expectDrawsOnlyInItsBox(shot, screen->getTitle(), "the title");
  for (const auto& line : screen->getLineLabels()) expectDrawsOnlyInItsBox(shot, line.get(), line->getString());
}

}  // namespace
