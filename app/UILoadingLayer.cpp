/*
 * Shows a row of dots in which one lit dot steps along and wraps round, while touches are held
 * back from what lies below. The dots are built on the first entry to the scene, and update then
 * moves the light using the index and timer kept between frames.
 */
#include "app/UILoadingLayer.h"

#include "engine/Director.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkNodeFactory.h"

namespace app {

engine::RefPtr<UILoadingLayer> UILoadingLayer::create() {
  return engine::createWithInit<UILoadingLayer>();
}

engine::RefPtr<engine::Scene> UILoadingLayer::scene() {
  auto scene = engine::Scene::create();
  if (auto layer = create()) scene->addChild(layer);
  return scene;
}

bool UILoadingLayer::init() {
  return ZkLayer::init();
}

void UILoadingLayer::onEnter() {
  ZkLayer::onEnter();
  // Entering again must not add a second row of dots.
  if (built_) return;
  built_ = true;
  setTouchEnabled(true);
  setSwallowsTouches(true);
  auto* context = zkextension::appContext();
  const float f = context ? context->getDimensionFactor() : 1.0f;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  for (int i = 0; i < kDots; ++i) {
    auto dot = zkextension::ZkNodeFactory::sprite(i == 0 ? kLitPicture : kDarkPicture);
    if (auto* texture = dot->getTexture()) texture->setAliasTexParameters();
    dot->setScale(4);
    // The offset counts from the middle dot: a row of five would sit at -30f, -15f, 0, 15f and 30f
    // around the centre.
    dot->setPosition(win.width / 2 + static_cast<float>(i - kDots / 2) * 15 * f, 0.6f * win.height - 120 * f);
    dot->setColor(i == 0 ? engine::Color3B::white() : kFirstDarkTint);
    addChild(dot);
    dots_[static_cast<std::size_t>(i)] = dot;
  }
  lit_ = 0;
  // Updates start only once the dots exist, because update uses them without a check.
  scheduleUpdate();
  active();
}

void UILoadingLayer::update(float dt) {
  timer_ += dt;
  if (timer_ < kStepSeconds) return;
  // The excess is dropped, so a long frame moves the light by one dot at most.
  timer_ = 0;
  engine::Sprite* was = dots_[static_cast<std::size_t>(lit_)].get();
  lit_ = (lit_ + 1) % kDots;
  engine::Sprite* now = dots_[static_cast<std::size_t>(lit_)].get();
  zkextension::ZkNodeFactory::setPicture(now, kLitPicture);
  now->setColor(engine::Color3B::white());
  zkextension::ZkNodeFactory::setPicture(was, kDarkPicture);
  was->setColor(kDarkTint);
}

bool UILoadingLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

}  // namespace app
