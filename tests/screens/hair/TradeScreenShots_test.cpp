// The trade screen drawn for real with the built art in an offscreen GL window, on a phone
// (320 × 480 points in 640 × 960 pixels) and on a pad (768 × 1024 points, everything twice as
// large), both with the x2 image set: three boost cards (one bought, grey) and an exchange card
// over the dark panel, with the refresh button. The pictures go to <build>/screenshots/
// (trade_phone.png, trade_pad.png) for people to look at, and are checked: each card draws
// inside its own box and nowhere else, no two cards and no card and the refresh button
// overlap, and on each card no text runs into another text or an icon. Skipped where no GL
// context can be made or the art is not built.
#include "screens/hair/support/TradeScreenFixture.h"

#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/support/PictureChecks.h"
#include "engine/text/Label.h"
#include "zkextension/AppContext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Device {
  const char* name;
  float width, height, factor, contentScale;
};

class DeviceContext : public zkextension::AppContext {
public:
  explicit DeviceContext(float factor) : factor_(factor) {}
  float getDimensionFactor() override { return factor_; }
  int getResourceType() override { return 2; }

private:
  float factor_;
};

class TradeScreenShots : public hairuitest::TradeScreenFixture, public ::testing::WithParamInterface<Device> {
protected:
  void SetUp() override {
    const Device device = GetParam();
    makeModel();
    if (!pictures_.open("trade screenshots", device.width, device.height, device.contentScale, {"p1", "p2"})) {
      skip_ = pictures_.why();
      return;
    }
    context_ = std::make_unique<DeviceContext>(device.factor);
    zkextension::setAppContext(context_.get());
    scene_ = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene_.get());
    scene_->addChild(engine::LayerColor::create(engine::Color4B(35, 22, 12, 255)));
  }

  void TearDown() override {
    if (screen) screen->removeFromParent(true);
    screen.reset();
    zkextension::setAppContext(nullptr);
    TradeScreenFixture::TearDown();
    pictures_.close();
  }

  engine::Rect panelArea() const {
    const Device d = GetParam();
    return engine::Rect(0, 40 * d.factor, d.width, d.height - 235 * d.factor);
  }

  engine::Image grab() { return pictures_.grab(); }
  engine::Image shoot(const std::string& name) { return enginetest::shootFrame(pictures_.window(), name); }

  // A node's own box in world points.
  static engine::Rect worldBox(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  }
  static engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return engine::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  // The box of everything a card shows.
  static engine::Rect cardBox(const hair::TradeComponent* card) {
    engine::Rect box = worldBox(card->getCard());
    for (const engine::Node* child : card->getChildren())
      if (child->isVisible()) box = unite(box, worldBox(child));
    return box;
  }
  static bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
  }

  using Box = enginetest::PixelBox;
  static Box pixelsOf(const engine::Rect& r, int margin) { return enginetest::pixelsOf(r, margin); }
  // Hiding the node changes pixels inside `box` and none outside it.
  void expectDrawsOnlyIn(const engine::Image& shot, engine::Node* node, const engine::Rect& box,
                         const std::string& what) {
    enginetest::expectDrawsOnlyIn(pictures_.window(), shot, node, pixelsOf(box, 2), 200, what);
  }

  enginetest::ScreenPictureWindow pictures_;
  std::unique_ptr<DeviceContext> context_;
  std::string skip_;
};

TEST_P(TradeScreenShots, CardsAndTheRefreshButtonDrawApartAndInTheirBoxes) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  storeOffers({{247, 0, 254, 1, false}, {248, 1, 254, 2, true}, {249, 2, 254, 5, false}, {250, 300, 253, 900, false}},
              120);
  open(panelArea());
  pictures_.frames(2);
  const engine::Image shot = shoot(std::string("trade_") + GetParam().name);
  const auto& cards = screen->getCards();
  ASSERT_EQ(cards.size(), 4u);

  services::RefreshButton* button = screen->getRefreshButton();
  engine::Rect buttonBox = worldBox(button->getButton());
  for (const engine::Node* child : button->getChildren())
    if (child->isVisible()) buttonBox = unite(buttonBox, worldBox(child));
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const engine::Rect box = cardBox(cards[i].get());
    expectDrawsOnlyIn(shot, cards[i].get(), box, "card " + std::to_string(i));
    EXPECT_FALSE(overlap(box, buttonBox)) << "card " << i << " and the refresh button";
    for (std::size_t j = i + 1; j < cards.size(); ++j)
      EXPECT_FALSE(overlap(box, cardBox(cards[j].get()))) << "cards " << i << " and " << j;

    // Texts keep clear of each other and of the icons on the card.
    const hair::TradeComponent& c = *cards[i];
    std::vector<std::pair<const engine::Node*, const char*>> parts = {{c.getTargetIcon(), "target icon"},
                                                                      {c.getAmountLabel(), "amount"},
                                                                      {c.getPriceLabel(), "price"},
                                                                      {c.getSourceIcon(), "price icon"}};
    if (c.getDurationLabel() != nullptr) {
      parts.emplace_back(c.getDurationLabel(), "duration");
      parts.emplace_back(c.getClockIcon(), "clock");
    }
    for (std::size_t a = 0; a < parts.size(); ++a)
      for (std::size_t b = a + 1; b < parts.size(); ++b) {
        const bool bothIcons = dynamic_cast<const engine::Label*>(parts[a].first) == nullptr &&
                               dynamic_cast<const engine::Label*>(parts[b].first) == nullptr;
        if (bothIcons) continue;
        // Label boxes carry a blank row below and above the glyphs: a one-point brush is no clash.
        engine::Rect ra = worldBox(parts[a].first), rb = worldBox(parts[b].first);
        const float trim = 1.5f * GetParam().factor;
        ra = engine::Rect(ra.getMinX(), ra.getMinY() + trim, ra.size.width, ra.size.height - 2 * trim);
        rb = engine::Rect(rb.getMinX(), rb.getMinY() + trim, rb.size.width, rb.size.height - 2 * trim);
        EXPECT_FALSE(overlap(ra, rb)) << "card " << i << ": " << parts[a].second << " and " << parts[b].second;
      }
  }
  // The bought card is grey: its picture is darker than that of the card beside it.
  const Box grey = pixelsOf(worldBox(cards[1]->getCard()), -4);
  const Box plain = pixelsOf(worldBox(cards[0]->getCard()), -4);
  auto brightness = [&](const Box& b) {
    long sum = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        const std::uint8_t* p = shot.pixel(x, y);
        sum += p[0] + p[1] + p[2];
      }
    return static_cast<double>(sum) / ((b.x1 - b.x0) * (b.y1 - b.y0));
  };
  EXPECT_LT(brightness(grey), 0.8 * brightness(plain));
  expectDrawsOnlyIn(shot, button, buttonBox, "the refresh button");
}

INSTANTIATE_TEST_SUITE_P(Devices, TradeScreenShots,
                         ::testing::Values(Device{"phone", 320, 480, 1, 2}, Device{"pad", 768, 1024, 2, 1}),
                         [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

}  // namespace
