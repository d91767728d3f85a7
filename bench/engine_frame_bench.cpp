// libs: engine
// The headless engine's per-frame costs: one Director frame over a scene of many nodes (drawing
// walk into a renderer that draws nothing, per-frame updates, timers and running actions), and
// one touch dispatched through many node-bound listeners (each dispatch orders them by the
// scene graph).
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/MoveBy.h"
#include "engine/Node.h"
#include "engine/RepeatForever.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class NullRenderer : public engine::Renderer {
public:
  void beginFrame(const engine::View&) override {}
  void endFrame() override {}
};

// A scene of `count` nodes: rows of 10 children under row nodes; every node has a per-frame
// update, every tenth a 0.1 s timer, every fifth a repeating move.
engine::Scene* buildScene(int count) {
  engine::Director::resetInstance();
  auto* director = engine::Director::getInstance();
  director->setRenderer(std::make_unique<NullRenderer>());
  auto scene = engine::Scene::create();
  director->runWithScene(scene.get());
  engine::Node* row = nullptr;
  for (int i = 0; i < count; ++i) {
    auto node = engine::Node::create();
    node->setPosition(static_cast<float>(i % 10) * 10, static_cast<float>(i / 10));
    node->setContentSize({8, 8});
    node->setLocalZOrder(i % 3);
    if (i % 10 == 0) {
      scene->addChild(node);
      row = node.get();
    } else {
      row->addChild(node);
    }
    node->schedule([](float) {}, "update");
    if (i % 10 == 0) node->schedule([](float) {}, 0.1f, "timer");
    if (i % 5 == 0) node->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, {1, 0})));
  }
  return director->getRunningScene();
}

void BM_DirectorFrame(benchmark::State& state) {
  buildScene(static_cast<int>(state.range(0)));
  auto* director = engine::Director::getInstance();
  for (auto _ : state) director->mainLoop(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine::Director::resetInstance();
}
BENCHMARK(BM_DirectorFrame)->Arg(100)->Arg(1000)->Arg(5000);

void BM_TouchDispatch(benchmark::State& state) {
  engine::Scene* scene = buildScene(static_cast<int>(state.range(0)));
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  for (engine::Node* row : scene->getChildren()) {
    for (engine::Node* node : row->getChildren()) {
      auto listener = engine::EventListenerTouchOneByOne::create();
      listener->onTouchBegan = [node](engine::Touch* t, engine::Event*) {
        return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(t->getLocation()));
      };
      dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    }
  }
  for (auto _ : state) {
    dispatcher->dispatchTouchBegan(-5, -5);  // hits nothing: every listener is asked
    dispatcher->dispatchTouchEnded(-5, -5);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(dispatcher->getListenerCount()));
  engine::Director::resetInstance();
}
BENCHMARK(BM_TouchDispatch)->Arg(100)->Arg(1000);

}  // namespace
