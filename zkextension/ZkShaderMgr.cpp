/*
 * Compiles a fixed table of shader source pairs and hands out the linked programs by name. The
 * first sharedMgr call creates the manager, whose constructor passes each table row through
 * loadDefaultGLProgram and keeps the programs that link. After purgeMgr, the next sharedMgr call
 * compiles them anew.
 */
#include "zkextension/ZkShaderMgr.h"

#include "zkextension/ZkShaderSources.h"

#include <memory>

namespace zkextension {

namespace {

std::unique_ptr<ZkShaderMgr>& instance() {
  static std::unique_ptr<ZkShaderMgr> mgr;
  return mgr;
}

struct ProgramSources {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// Indexed by Type, so the rows must keep the order of the enum.
const ProgramSources kSources[ZkShaderMgr::kShaderCount] = {
    {"ZkShaderMask", shaders::zkPositionTextureColor_noMVP_vert, shaders::zkMask_frag},
    {"ZkShaderInvertMask", shaders::zkPositionTextureColor_noMVP_vert, shaders::zkInvertMask_frag},
    {"ZkShaderGreyScale", shaders::zkPositionTextureColor_noMVP_vert, shaders::zkGreyScale_frag},
    {"ZkShaderGreyScaleWithRate", shaders::zkPositionTextureColor_noMVP_vert, shaders::zkGreyScaleWithRate_frag},
    {"ZkShaderFixColor", shaders::zkPositionTextureColor_noMVP_vert, shaders::zkFixColor_frag},
    {"ZkShaderInterpolation", shaders::zkInterpolation_vert, shaders::zkInterpolation_frag},
    {"ZkShaderTextureBorder", shaders::zkPositionTextureColor_noMVP_vert, shaders::zkTextureBorder_frag},
};

}  // namespace

ZkShaderMgr* ZkShaderMgr::sharedMgr() {
  if (!instance()) instance().reset(new ZkShaderMgr());
  return instance().get();
}

void ZkShaderMgr::purgeMgr() {
  instance().reset();
}

ZkShaderMgr::ZkShaderMgr() {
  for (int type = 0; type < kShaderCount; ++type) {
    auto program = engine::makeRef<engine::GLProgram>();
    // A program that fails is left out without stopping the others, and getGLProgram then returns
    // null for its name.
    if (loadDefaultGLProgram(program.get(), type)) programs_[kSources[type].name] = program;
  }
}

// The pointer is borrowed from the map; a caller that keeps it beyond purgeMgr needs its own
// reference.
engine::GLProgram* ZkShaderMgr::getGLProgram(const std::string& name) const {
  const auto it = programs_.find(name);
  return it == programs_.end() ? nullptr : it->second.get();
}

const char* ZkShaderMgr::getProgramName(int type) {
  return type >= 0 && type < kShaderCount ? kSources[type].name : nullptr;
}

bool ZkShaderMgr::loadDefaultGLProgram(engine::GLProgram* program, int type) {
  if (program == nullptr || type < 0 || type >= kShaderCount) return false;
  if (!program->initWithByteArrays(kSources[type].vertex, kSources[type].fragment)) return false;
  // GL applies attribute locations at link time, so this must come before link. ZkPolygonSprite
  // feeds the region coordinate to this fixed location.
  if (type == kShaderInterpolation) program->bindAttribLocation(kAttributeNameRegionCoord, kVertexAttribRegionCoord);
  return program->link();
}

}  // namespace zkextension
