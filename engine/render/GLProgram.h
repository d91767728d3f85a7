// A linked GLSL ES program: compiles a vertex and a fragment source, binds the engine's vertex
// attributes to fixed locations (position 0, colour 1, texture coordinate 2; callers may bind
// more before linking), links, and looks up the built-in uniforms (projection, model-view,
// model-view-projection matrices and the samplers of texture units 0 and 1). Owns the GL program
// object. Needs a current GL context; compile and link errors are kept in getLog().
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/render/GL.h"
#include "engine/render/Mat4.h"

#include <string>

namespace engine {

class GLProgram : public Ref {
public:
  enum VertexAttrib : GLuint { kVertexAttribPosition = 0, kVertexAttribColor = 1, kVertexAttribTexCoord = 2 };
  static constexpr const char* kAttributeNamePosition = "a_position";
  static constexpr const char* kAttributeNameColor = "a_color";
  static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
  static constexpr const char* kUniformNamePMatrix = "u_PMatrix";
  static constexpr const char* kUniformNameMVMatrix = "u_MVMatrix";
  static constexpr const char* kUniformNameMVPMatrix = "u_MVPMatrix";
  static constexpr const char* kUniformNameSampler0 = "u_texture";
  static constexpr const char* kUniformNameSampler1 = "u_texture1";

  // Compiles, binds the engine attributes, links and looks up the built-ins; null on failure.
  static RefPtr<GLProgram> createWithByteArrays(const char* vertexSource, const char* fragmentSource);
  GLProgram() = default;
  ~GLProgram() override;

  // Compiles both shaders and attaches them; binds the engine attributes. Link separately.
  bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
  void bindAttribLocation(const char* name, GLuint index);
  // Links, then updateUniforms(). False with the reason in getLog().
  bool link();
  // Finds the built-in uniforms and points the samplers at units 0 and 1.
  void updateUniforms();

  void use() const;
  // Sets the matrix built-ins the program declares.
  void setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView) const;

  GLint getUniformLocation(const char* name) const;
  GLint getAttribLocation(const char* name) const;
  void setUniform1i(GLint location, GLint value) const;
  void setUniform1f(GLint location, GLfloat value) const;
  void setUniform2f(GLint location, GLfloat x, GLfloat y) const;
  void setUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) const;
  void setUniformMatrix4(GLint location, const Mat4& matrix) const;

  GLuint getProgram() const { return program_; }
  bool isLinked() const { return linked_; }
  const std::string& getLog() const { return log_; }

private:
  GLuint compile(GLenum type, const char* source);

  GLuint program_ = 0;
  unsigned generation_ = 0;  // the context that made the GL objects
  GLuint vertexShader_ = 0;
  GLuint fragmentShader_ = 0;
  bool linked_ = false;
  std::string log_;
  GLint uPMatrix_ = -1, uMVMatrix_ = -1, uMVPMatrix_ = -1, uSampler0_ = -1, uSampler1_ = -1;
};

}  // namespace engine
