// A headless engine for the village-name screen: a fresh director with a 320 × 480 design area
// and a running scene, the built pictures of the x1 set on the search path (so the text box has
// its size), and services that record every call in order. The screen is made and entered by
// open(); its proposed name and whether the account exists are set before.
#pragma once

#include "engine/Director.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/Touches.h"
#include "engine/text/IMEDispatcher.h"
#include "screens/account/UICreateAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace netuitest {

class AccountScreenFixture : public ::testing::Test {
protected:
  void SetUp() override { scene_ = enginetest::startPhoneScene(); }
  void TearDown() override {
    if (screen) screen->removeFromParent(true);
    screen.reset();
    enginetest::stopPhoneScene(scene_);
  }

  net::AccountScreenServices recording() {
    net::AccountScreenServices s;
    s.proposedName = [this] { return proposed; };
    s.playEffect = [this](int id) { effects.push_back(id); };
    s.prepareHairNode = [this] { calls.push_back("hair"); };
    s.online = [this] { return online; };
    s.hasAccount = [this] { return account; };
    s.startNameSequence = [this] { calls.push_back("sequence 2"); };
    s.setPlayerName = [this](const std::string& name) { calls.push_back("name " + name); };
    s.sendPlayerName = [this] { calls.push_back("send"); };
    s.alert = [this](const std::string& text) { alerts.push_back(text); };
    s.close = [this] { calls.push_back("close"); };
    return s;
  }

  void open() { open(recording()); }
  void open(net::AccountScreenServices services) {
    screen = net::UICreateAccount::create(std::move(services));
    ASSERT_NE(screen, nullptr);
    scene_->addChild(screen);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
  }
  static void tap(const engine::Vec2& p) { enginetest::tapAt(p); }
  // The centre of a node of the screen, in world points.
  static engine::Vec2 centreOf(const engine::Node* node) { return enginetest::centreOf(node); }
  void tapTextBox() { tap(centreOf(screen->getTextBox())); }
  void tapConfirm() { tap(centreOf(screen->getConfirmLabel())); }
  // What the window sends while the keyboard is up.
  static void type(const std::string& text) { engine::IMEDispatcher::getInstance().dispatchInsertText(text); }
  static void backspace() { engine::IMEDispatcher::getInstance().dispatchDeleteBackward(); }

  std::string proposed = "Player12345678";
  bool account = true;
  bool online = true;
  std::vector<int> effects;
  std::vector<std::string> calls;
  std::vector<std::string> alerts;
  engine::RefPtr<net::UICreateAccount> screen;
  engine::RefPtr<engine::Scene> scene_;
};

}  // namespace netuitest
