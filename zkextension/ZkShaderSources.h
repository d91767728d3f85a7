// The GLSL ES 1.00 sources of the extension library's shader programs, as constant strings:
// two vertex programs and seven fragment programs. ZkShaderMgr pairs them into programs.
#pragma once

namespace zkextension::shaders {

extern const char* const zkPositionTextureColor_noMVP_vert;
extern const char* const zkInterpolation_vert;
extern const char* const zkMask_frag;
extern const char* const zkInvertMask_frag;
extern const char* const zkGreyScale_frag;
extern const char* const zkGreyScaleWithRate_frag;
extern const char* const zkFixColor_frag;
extern const char* const zkInterpolation_frag;
extern const char* const zkTextureBorder_frag;

}  // namespace zkextension::shaders
