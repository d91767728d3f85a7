/*
 * Checks the factor by which SpriteMgr scales sprites, both from the static function and from the
 * shared manager. The manager takes its resource type from the application context and the content
 * scale from the director, then keeps the result, so a test sets both inputs and purges before
 * asking for the instance.
 */
#include "zkextension/SpriteMgr.h"

#include "engine/Director.h"
#include "zkextension/AppContext.h"

#include <gtest/gtest.h>

namespace {

using zkextension::SpriteMgr;

class FixedResourceType : public zkextension::AppContext {
public:
  explicit FixedResourceType(int type) : type_(type) {}
  int getResourceType() override { return type_; }

private:
  int type_;
};

class SpriteMgrScale : public ::testing::Test {
protected:
  void TearDown() override {
    SpriteMgr::purgeMgr();
    // A context is a local of its test, so the global pointer is cleared before another test can
    // use it.
    zkextension::setAppContext(nullptr);
    engine::Director::resetInstance();
  }
};

TEST_F(SpriteMgrScale, FactorTurnsLargestSetPixelsIntoPoints) {
  struct Case {
    const char* device;
    float contentScale;
    int resourceType;
    float k;
  };
  // Types 1, 2 and 3 stand for the x4, x2 and x1 sets. The expected factors equal set scale /
  // content scale / 4: 2 / 2 / 4 = 0.25 and 4 / 2 / 4 = 0.5.
  const Case cases[] = {
      {"phone, x2 set (640 over 320)", 2, 2, 0.25f},
      {"phone, x1 set", 1, 3, 0.25f},
      {"pad, x4 set (1536 over 768)", 2, 1, 0.5f},
      {"pad, x2 set (768 over 768)", 1, 2, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SpriteMgr::scaleFactorFor(c.contentScale, c.resourceType), c.k) << c.device;

    FixedResourceType context(c.resourceType);
    zkextension::setAppContext(&context);
    engine::Director::getInstance()->setContentScaleFactor(c.contentScale);
    // Without this purge the manager would still hold the factor of the previous case.
    SpriteMgr::purgeMgr();
    EXPECT_FLOAT_EQ(SpriteMgr::sharedMgr()->getScaleFactor(), c.k) << c.device;
    EXPECT_EQ(SpriteMgr::sharedMgr()->getResourceType(), c.resourceType);
    zkextension::setAppContext(nullptr);
  }
}

TEST_F(SpriteMgrScale, FactorIsFixedAtTheFirstCall) {
  FixedResourceType context(2);
  zkextension::setAppContext(&context);
  engine::Director::getInstance()->setContentScaleFactor(2);
  SpriteMgr::purgeMgr();
  SpriteMgr* mgr = SpriteMgr::sharedMgr();
  EXPECT_FLOAT_EQ(mgr->getScaleFactor(), 0.25f);
  // Working the factor out again at this scale would give 0.5, so 0.25 below shows that it was
  // kept.
  engine::Director::getInstance()->setContentScaleFactor(1);
  EXPECT_EQ(SpriteMgr::sharedMgr(), mgr);
  EXPECT_FLOAT_EQ(SpriteMgr::sharedMgr()->getScaleFactor(), 0.25f);
}

TEST_F(SpriteMgrScale, WithoutAnApplicationContextTheSetIsX2) {
  engine::Director::getInstance()->setContentScaleFactor(1);
  SpriteMgr::purgeMgr();
  EXPECT_EQ(SpriteMgr::sharedMgr()->getResourceType(), 2);
  EXPECT_FLOAT_EQ(SpriteMgr::sharedMgr()->getScaleFactor(), 0.5f);
}

}  // namespace
