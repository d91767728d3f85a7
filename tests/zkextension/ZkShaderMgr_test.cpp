/*
 * Draws tiny textures across a whole GL window with each kind of program the shader manager
 * registers, and checks the pixels read back against worked-out colours. A test uploads texels
 * with texture(), wraps a named program with state(), sets its uniforms, renders through draw()
 * and probes the result with texel(). The manager is a shared instance, so the fixture purges it
 * before and after each test and builds it only once the base set-up has succeeded. The last suite
 * opens no window and checks the manager when there is no context.
 */
#include "zkextension/ZkShaderMgr.h"

#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using enginetest::near;
using enginetest::Rgba;
using zkextension::ZkShaderMgr;

// A texture of w × h texels given top row first, sampled nearest.
engine::RefPtr<engine::Texture2D> texture(int w, int h, const std::vector<Rgba>& texels) {
  std::vector<std::uint8_t> bytes;
  for (const Rgba& t : texels)
    for (int c : t) bytes.push_back(static_cast<std::uint8_t>(c));
  auto tex = engine::Texture2D::createWithData(bytes.data(), w, h, false);
  // Nearest sampling keeps each texel a flat block, so a probe slightly off centre still reads an
  // unmixed colour.
  if (tex) tex->setAliasTexParameters();
  return tex;
}

class ZkShaderMgrPrograms : public enginetest::GLTest {
protected:
  void SetUp() override {
    GLTest::SetUp();
    // A skip or fatal failure in the base returns only from the base's own SetUp. Without this
    // check the programs would be built with no usable context.
    if (IsSkipped() || HasFatalFailure()) return;
    // A manager left over from a run without a context would hold no programs, so it is dropped
    // before sharedMgr() is asked for one.
    ZkShaderMgr::purgeMgr();
    mgr_ = ZkShaderMgr::sharedMgr();
  }
  void TearDown() override {
    ZkShaderMgr::purgeMgr();
    GLTest::TearDown();
  }

  engine::RefPtr<engine::GLProgramState> state(const char* name) {
    engine::GLProgram* program = mgr_->getGLProgram(name);
    EXPECT_NE(program, nullptr) << name;
    return engine::GLProgramState::create(program);
  }

  // Draws the texture over the whole window with the state, blending off so the framebuffer
  // holds the fragment program's output as is; vertex colour as given.
  engine::Image draw(engine::Texture2D* tex, engine::GLProgramState* st, engine::Color4B color = {255, 255, 255, 255}) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Window y grows upwards while texture row 0 is the top row, so the bottom corners take v = 1
    // and the first row given appears at the top.
    engine::V2F_C4B_T2F_Quad q;
    q.bl = {0, 0, color, 0, 1};
    q.br = {w, 0, color, 1, 1};
    q.tl = {0, h, color, 0, 0};
    q.tr = {w, h, color, 1, 0};
    beginFrame();
    renderer_->addQuads(tex->getName(), st, engine::blend::kDisable, &q, 1);
    return endFrame();
  }

  // The centre of texel (column, row from the top) of a texture of cols × rows drawn full-window.
  Rgba texel(const engine::Image& frame, int cols, int rows, int column, int row) const {
    // Dividing once, at the end, keeps the rounding below one pixel: column 3 of 7 in a window 70
    // wide gives 7 * 70 / 14 = 35.
    const int x = (2 * column + 1) * width_ / (2 * cols);
    const int yFromTop = (2 * row + 1) * height_ / (2 * rows);
    // at() counts rows from the bottom, so the distance from the top is flipped.
    return at(frame, x, height_ - 1 - yFromTop);
  }

  ZkShaderMgr* mgr_ = nullptr;
};

TEST_F(ZkShaderMgrPrograms, RegistersTheSevenProgramsByName) {
  // The position in this list is the type number that getProgramName() takes, so the order
  // matters.
  const char* names[] = {
      "ZkShaderMask",     "ZkShaderInvertMask",    "ZkShaderGreyScale",    "ZkShaderGreyScaleWithRate",
      "ZkShaderFixColor", "ZkShaderInterpolation", "ZkShaderTextureBorder"};
  EXPECT_EQ(mgr_->getProgramCount(), 7u);
  for (int type = 0; type < 7; ++type) {
    EXPECT_STREQ(ZkShaderMgr::getProgramName(type), names[type]);
    engine::GLProgram* program = mgr_->getGLProgram(names[type]);
    ASSERT_NE(program, nullptr) << names[type];
    EXPECT_TRUE(program->isLinked()) << program->getLog();
  }
  EXPECT_EQ(mgr_->getGLProgram("ZkShaderNone"), nullptr);
  EXPECT_EQ(ZkShaderMgr::getProgramName(7), nullptr);
  // A linker left to itself may give an attribute any free location, so this one has to be fixed
  // explicitly.
  EXPECT_EQ(mgr_->getGLProgram("ZkShaderInterpolation")->getAttribLocation("a_regionCoord"), 9);
}

TEST_F(ZkShaderMgrPrograms, LoadDefaultProgramRejectsUnknownTypes) {
  auto program = engine::makeRef<engine::GLProgram>();
  EXPECT_FALSE(ZkShaderMgr::loadDefaultGLProgram(program.get(), 7));
  EXPECT_FALSE(ZkShaderMgr::loadDefaultGLProgram(program.get(), -1));
  EXPECT_FALSE(ZkShaderMgr::loadDefaultGLProgram(nullptr, 0));
  // The same program object still loads after the refused calls.
  EXPECT_TRUE(ZkShaderMgr::loadDefaultGLProgram(program.get(), 2));
}

TEST_F(ZkShaderMgrPrograms, MaskTakesAlphaFromTheMaskTexture) {
  auto t = texture(2, 1, {{200, 100, 50, 255}, {40, 80, 120, 128}});
  auto m = texture(2, 1, {{0, 0, 0, 128}, {0, 0, 0, 255}});
  auto mask = state("ZkShaderMask");
  mask->setUniformTexture("u_texture1", m.get());
  const auto frame = draw(t.get(), mask.get());
  EXPECT_TRUE(near(texel(frame, 2, 1, 0, 0), {200, 100, 50, 128}));
  EXPECT_TRUE(near(texel(frame, 2, 1, 1, 0), {40, 80, 120, 128}));

  auto invert = state("ZkShaderInvertMask");
  invert->setUniformTexture("u_texture1", m.get());
  const auto inverted = draw(t.get(), invert.get());
  // The inversion applies to the combined alpha, not to the mask alone. Texel 1 has mask alpha
  // 255, which would invert to 0 by itself; the expected 127 is 255 minus the 128 that the plain
  // mask gave.
  EXPECT_TRUE(near(texel(inverted, 2, 1, 0, 0), {200, 100, 50, 127}));
  EXPECT_TRUE(near(texel(inverted, 2, 1, 1, 0), {40, 80, 120, 127}));
}

TEST_F(ZkShaderMgrPrograms, GreyScaleUsesLumaWeightsAndVertexColour) {
  auto t = texture(2, 1, {{200, 100, 50, 255}, {255, 255, 255, 64}});
  auto grey = state("ZkShaderGreyScale");
  const auto frame = draw(t.get(), grey.get());
  // 0.299 × 200 + 0.587 × 100 + 0.114 × 50 = 124.2
  EXPECT_TRUE(near(texel(frame, 2, 1, 0, 0), {124, 124, 124, 255}));
  // The weights add up to 1, so white stays white, and alpha passes through.
  EXPECT_TRUE(near(texel(frame, 2, 1, 1, 0), {255, 255, 255, 64}));
  // The vertex colour multiplies after the grey is formed, so the channels may differ: blue is 124
  // * 128 / 255 = 62.
  const auto tinted = draw(t.get(), grey.get(), {255, 0, 128, 255});
  EXPECT_TRUE(near(texel(tinted, 2, 1, 0, 0), {124, 0, 62, 255}));
}

TEST_F(ZkShaderMgrPrograms, GreyScaleWithRateBlendsGreyAndTexel) {
  auto t = texture(1, 1, {{200, 100, 50, 255}});
  auto st = state("ZkShaderGreyScaleWithRate");
  st->setUniformFloat("u_rate", 1.0f);
  EXPECT_TRUE(near(texel(draw(t.get(), st.get()), 1, 1, 0, 0), {200, 100, 50, 255}));
  // Rate 1 leaves the texel unchanged, times the vertex colour.
  EXPECT_TRUE(near(texel(draw(t.get(), st.get(), {255, 128, 255, 255}), 1, 1, 0, 0), {200, 50, 50, 255}));
  st->setUniformFloat("u_rate", 0.0f);
  EXPECT_TRUE(near(texel(draw(t.get(), st.get()), 1, 1, 0, 0), {124, 124, 124, 255}));
  st->setUniformFloat("u_rate", 0.5f);
  // k = 0.5 × 124.2 = 62.1; k + 0.5 × texel.
  EXPECT_TRUE(near(texel(draw(t.get(), st.get()), 1, 1, 0, 0), {162, 112, 87, 255}));
}

TEST_F(ZkShaderMgrPrograms, FixColorPaintsTexelsAboveTheThreshold) {
  // The alphas are 0, about 0.5 and 1, one on each side of the thresholds used below.
  auto t = texture(3, 1, {{10, 20, 30, 0}, {50, 60, 70, 128}, {90, 100, 110, 255}});
  auto st = state("ZkShaderFixColor");
  st->setUniformVec4("u_fixColor", 1.0f, 0.0f, 0.0f, 1.0f);
  // The comparison is strict: alpha 0 is not above threshold 0, so the first texel is left alone.
  st->setUniformFloat("u_alphaThreshold", 0.0f);
  const auto all = draw(t.get(), st.get());
  EXPECT_TRUE(near(texel(all, 3, 1, 0, 0), {10, 20, 30, 0}));  // alpha 0 keeps the texture
  EXPECT_TRUE(near(texel(all, 3, 1, 1, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(near(texel(all, 3, 1, 2, 0), {255, 0, 0, 255}));
  // 0.6 is 153 of 255, between the alphas 128 and 255, so only the last texel is painted.
  st->setUniformFloat("u_alphaThreshold", 0.6f);
  const auto some = draw(t.get(), st.get());
  EXPECT_TRUE(near(texel(some, 3, 1, 1, 0), {50, 60, 70, 128}));  // the faint edge keeps its texel
  EXPECT_TRUE(near(texel(some, 3, 1, 2, 0), {255, 0, 0, 255}));
}

TEST_F(ZkShaderMgrPrograms, TextureBorderDrawsTwoRingsAroundOpaqueTexels) {
  // 7 × 7 texels, transparent except the opaque centre.
  std::vector<Rgba> texels(49, {0, 0, 0, 0});
  texels[3 * 7 + 3] = {10, 200, 30, 255};
  auto t = texture(7, 7, texels);
  auto st = state("ZkShaderTextureBorder");
  st->setUniformVec4("u_borderColor", 1.0f, 0.0f, 0.0f, 1.0f);
  st->setUniformVec4("u_outBorderColor", 0.0f, 0.0f, 1.0f, 1.0f);
  // One texel measured in texture coordinates, for a texture 7 texels wide and high.
  st->setUniformVec2("u_pixelSize", 1.0f / 7.0f, 1.0f / 7.0f);
  const auto frame = draw(t.get(), st.get());
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 7; ++col) {
      // The larger of the two offsets makes the rings square, corners included: texel (2, 2) is in
      // ring 1, (1, 3) in ring 2, and (0, 0) in ring 3, which stays transparent.
      const int ring = std::max(std::abs(col - 3), std::abs(row - 3));
      Rgba expected = {0, 0, 0, 0};
      if (ring == 0)
        expected = {10, 200, 30, 255};
      else if (ring == 1)
        expected = {255, 0, 0, 255};
      else if (ring == 2)
        expected = {0, 0, 255, 255};
      EXPECT_TRUE(near(texel(frame, 7, 7, col, row), expected)) << "texel " << col << "," << row;
    }
  }
}

// Derives from the plain test class, so no GL window is opened.
class ZkShaderMgrHeadless : public ::testing::Test {};

TEST_F(ZkShaderMgrHeadless, WithoutAContextHoldsNoPrograms) {
  ZkShaderMgr::purgeMgr();
  EXPECT_EQ(ZkShaderMgr::sharedMgr()->getProgramCount(), 0u);
  EXPECT_EQ(ZkShaderMgr::sharedMgr()->getGLProgram("ZkShaderMask"), nullptr);
  // Leaves no empty manager behind for later tests.
  ZkShaderMgr::purgeMgr();
}

}  // namespace
