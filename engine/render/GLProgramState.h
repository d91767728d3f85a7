// A program together with the uniform values one node (or a set of nodes that share the state)
// draws with: floats, integers, 2- and 4-vectors, and extra textures bound to units 1 and up.
// Nodes that share a state can be drawn in one batch. Retains its program and textures.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Mat4.h"
#include "engine/render/Texture2D.h"

#include <string>
#include <vector>

namespace engine {

class GLProgramState : public Ref {
public:
  static RefPtr<GLProgramState> create(GLProgram* program);
  GLProgramState() = default;

  GLProgram* getGLProgram() const { return program_.get(); }

  // Unknown names (uniforms the program lacks or optimised away) are ignored.
  void setUniformInt(const std::string& name, int value);
  void setUniformFloat(const std::string& name, float value);
  void setUniformVec2(const std::string& name, float x, float y);
  void setUniformVec4(const std::string& name, float x, float y, float z, float w);
  // Binds the texture to the next free unit from 1 and points the sampler at it.
  void setUniformTexture(const std::string& name, Texture2D* texture);

  // Uses the program, sets its built-in matrices and every stored value, binds the textures.
  void apply(const Mat4& projection, const Mat4& modelView) const;

private:
  struct Value {
    GLint location;
    int kind;  // 0 int, 1 float, 2 vec2, 3 vec4, 4 texture
    float f[4];
    int i;
    RefPtr<Texture2D> texture;
  };
  Value* slot(const std::string& name, int kind);  // null when the program lacks the uniform

  RefPtr<GLProgram> program_;
  std::vector<Value> values_;
  int nextUnit_ = 1;
};

}  // namespace engine
