/*
 * Turns two shader sources into a usable GL program in a fixed order: compile and attach, bind
 * attribute names to locations, link, then look up the built-in uniforms. Attribute bindings take
 * effect only at linking, so extra ones belong between initWithByteArrays() and link(). Compile
 * and link failures add their text to log_ and return false, leaving the GL objects that exist to
 * the destructor. The uniform setters write to whichever program is in use, so use() has to come
 * before them.
 */
#include "engine/render/GLProgram.h"

#include "engine/render/Configuration.h"
#include "engine/render/GLStateCache.h"

#include <vector>

namespace engine {

RefPtr<GLProgram> GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
  auto program = makeRef<GLProgram>();
  if (!program->initWithByteArrays(vertexSource, fragmentSource) || !program->link()) return nullptr;
  return program;
}

GLProgram::~GLProgram() {
  const Configuration& config = Configuration::getInstance();
  // A context that is gone took its objects with it.
  if (!config.hasContext() || config.getContextGeneration() != generation_) return;
  // Shader names are nonzero here only if link() never got past its first check, since it deletes
  // both shaders and zeroes the names.
  if (vertexShader_) glDeleteShader(vertexShader_);
  if (fragmentShader_) glDeleteShader(fragmentShader_);
  if (program_) {
    glstate::deleteProgram(program_);
    glDeleteProgram(program_);
  }
}

// Returns 0 on failure, with the shader object already deleted and the reason appended to log_.
GLuint GLProgram::compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  if (shader == 0) {
    log_ += "glCreateShader failed\n";
    return 0;
  }
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports includes the terminating zero. For a length of 0 the buffer still
    // holds one zero byte, so text.data() reads as an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log_ += (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(text.data()) + "\n";
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
  if (!Configuration::getInstance().hasContext()) {
    log_ = "no GL context";
    return false;
  }
  program_ = glCreateProgram();
  // Kept so the destructor can tell whether these object names belong to the context that is
  // current then.
  generation_ = Configuration::getInstance().getContextGeneration();
  vertexShader_ = compile(GL_VERTEX_SHADER, vertexSource);
  fragmentShader_ = compile(GL_FRAGMENT_SHADER, fragmentSource);
  // Tested after both compiles, so one failed call collects the errors of both sources.
  if (program_ == 0 || vertexShader_ == 0 || fragmentShader_ == 0) return false;
  glAttachShader(program_, vertexShader_);
  glAttachShader(program_, fragmentShader_);
  bindAttribLocation(kAttributeNamePosition, kVertexAttribPosition);
  bindAttribLocation(kAttributeNameColor, kVertexAttribColor);
  bindAttribLocation(kAttributeNameTexCoord, kVertexAttribTexCoord);
  return true;
}

void GLProgram::bindAttribLocation(const char* name, GLuint index) {
  if (program_) glBindAttribLocation(program_, index, name);
}

bool GLProgram::link() {
  if (program_ == 0 || vertexShader_ == 0 || fragmentShader_ == 0) return false;
  glLinkProgram(program_);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  // The shaders are no longer needed once linked (or once linking failed).
  glDetachShader(program_, vertexShader_);
  glDetachShader(program_, fragmentShader_);
  glDeleteShader(vertexShader_);
  glDeleteShader(fragmentShader_);
  // Zeroed so the destructor does not delete them again. It also makes a second link() stop at the
  // first check and return false.
  vertexShader_ = fragmentShader_ = 0;
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program_, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log_ += "link: " + std::string(text.data()) + "\n";
    return false;
  }
  linked_ = true;
  updateUniforms();
  return true;
}

void GLProgram::updateUniforms() {
  uPMatrix_ = glGetUniformLocation(program_, kUniformNamePMatrix);
  uMVMatrix_ = glGetUniformLocation(program_, kUniformNameMVMatrix);
  uMVPMatrix_ = glGetUniformLocation(program_, kUniformNameMVPMatrix);
  uSampler0_ = glGetUniformLocation(program_, kUniformNameSampler0);
  uSampler1_ = glGetUniformLocation(program_, kUniformNameSampler1);
  // glUniform1i writes to the current program, so this one must be in use before its samplers are
  // set. It stays in use afterwards.
  use();
  if (uSampler0_ >= 0) glUniform1i(uSampler0_, 0);
  if (uSampler1_ >= 0) glUniform1i(uSampler1_, 1);
}

void GLProgram::use() const {
  glstate::useProgram(program_);
}

// A location of -1 marks a matrix the program does not have, and the product is computed only for
// a program that takes it. With projection on the left, a vertex goes through modelView first.
void GLProgram::setUniformsForBuiltins(const Mat4& projection, const Mat4& modelView) const {
  if (uPMatrix_ >= 0) glUniformMatrix4fv(uPMatrix_, 1, GL_FALSE, projection.m);
  if (uMVMatrix_ >= 0) glUniformMatrix4fv(uMVMatrix_, 1, GL_FALSE, modelView.m);
  if (uMVPMatrix_ >= 0) {
    const Mat4 mvp = projection * modelView;
    glUniformMatrix4fv(uMVPMatrix_, 1, GL_FALSE, mvp.m);
  }
}

GLint GLProgram::getUniformLocation(const char* name) const {
  return program_ ? glGetUniformLocation(program_, name) : -1;
}

GLint GLProgram::getAttribLocation(const char* name) const {
  return program_ ? glGetAttribLocation(program_, name) : -1;
}

// Like the setters below, skips location -1, which getUniformLocation() returns for an unknown
// name.
void GLProgram::setUniform1i(GLint location, GLint value) const {
  if (location >= 0) glUniform1i(location, value);
}
void GLProgram::setUniform1f(GLint location, GLfloat value) const {
  if (location >= 0) glUniform1f(location, value);
}
void GLProgram::setUniform2f(GLint location, GLfloat x, GLfloat y) const {
  if (location >= 0) glUniform2f(location, x, y);
}
void GLProgram::setUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) const {
  if (location >= 0) glUniform4f(location, x, y, z, w);
}
void GLProgram::setUniformMatrix4(GLint location, const Mat4& matrix) const {
  if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m);
}

}  // namespace engine
