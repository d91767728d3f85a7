// The game's start-up on a 640 × 1136 phone with the shipped settings file, up to the main scene
// on its logo screen, headless. Sound effects the scene plays are recorded; every manager the
// scene creates is dropped after the test.
#pragma once

#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "app/support/AppFixture.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace apptest {

class MainSceneFixture : public AppFixture {
protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the game's main scene as the game does on start-up (the build's settings, the host,
  // a phone-sized window), with `loadSteps` answering its load; `layer` is its main layer. Called
  // again after endGame() it starts the game anew over the same files, as a new process would.
  void startGame(app::ManagerLoadSteps& loadSteps);

  void frames(int n);
  void seconds(float t);
  void touch(const engine::Vec2& p);
  // The centre of a node, in world points.
  static engine::Vec2 centreOf(const engine::Node* node);
  // The first reply loads the game and offers "start".
  void load() { frames(2); }
  // Loads, gives the player an account and touches "start": the logo screen slides away.
  void startPlaying();
  // Whether a message holding `words` shows in the talk bubble (whose lines break where the
  // bubble's width ends) or waits for it.
  bool told(const std::string& words) const;
  // Stores a tutorial progress with these states complete and none current, and reads it back.
  static void tutorialDone(std::initializer_list<int> states);

  app::ManagerLoadSteps steps;
  app::MainGameLayer* layer = nullptr;
  std::vector<int> effects;
};

}  // namespace apptest
