// The extension library's shader programs: seven GLSL programs compiled when the manager is
// created and handed out by name. Retains the programs. Needs a GL context to compile; created
// without one (headless runs), it holds no programs and every lookup answers none.
// Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/GLProgram.h"

#include <string>
#include <unordered_map>

namespace zkextension {

class ZkShaderMgr {
public:
  enum Type {
    kShaderMask = 0,
    kShaderInvertMask = 1,
    kShaderGreyScale = 2,
    kShaderGreyScaleWithRate = 3,
    kShaderFixColor = 4,
    kShaderInterpolation = 5,
    kShaderTextureBorder = 6,
    kShaderCount = 7,
  };
  // The custom attribute of the interpolation program.
  static constexpr const char* kAttributeNameRegionCoord = "a_regionCoord";
  static constexpr unsigned kVertexAttribRegionCoord = 9;

  static ZkShaderMgr* sharedMgr();
  static void purgeMgr();

  // The program registered under name, or null.
  engine::GLProgram* getGLProgram(const std::string& name) const;
  std::size_t getProgramCount() const { return programs_.size(); }

  // The registry name of a type ("ZkShaderMask" …), or null for an unknown type.
  static const char* getProgramName(int type);
  // Initialises program from the sources of the type, binds a_regionCoord to 9 for the
  // interpolation program, links and looks up the built-in uniforms. False on an unknown type
  // or a compile or link failure (the program's log says which).
  static bool loadDefaultGLProgram(engine::GLProgram* program, int type);

private:
  ZkShaderMgr();
  std::unordered_map<std::string, engine::RefPtr<engine::GLProgram>> programs_;
};

}  // namespace zkextension
