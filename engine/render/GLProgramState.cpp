/*
 * Stores uniform values by location and sends them to GL only in apply(), so the setters need no
 * program in use. Each setter goes through slot(), which finds or adds the entry, then overwrites
 * its kind and value. Values are read at the time of drawing: a change made after queueing still
 * affects that draw.
 */
#include "engine/render/GLProgramState.h"

#include "engine/render/GLStateCache.h"

namespace engine {

RefPtr<GLProgramState> GLProgramState::create(GLProgram* program) {
  if (program == nullptr) return nullptr;
  auto state = makeRef<GLProgramState>();
  state->program_ = RefPtr<GLProgram>::retain(program);
  return state;
}

// The pointer leads into values_ and is good only until the next entry is added.
GLProgramState::Value* GLProgramState::slot(const std::string& name, int kind) {
  const GLint location = program_->getUniformLocation(name.c_str());
  if (location < 0) return nullptr;
  for (Value& v : values_)
    if (v.location == location) return &v;
  values_.push_back(Value{location, kind, {0, 0, 0, 0}, 0, nullptr});
  return &values_.back();
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
  if (Value* v = slot(name, 0)) v->kind = 0, v->i = value;
}

void GLProgramState::setUniformFloat(const std::string& name, float value) {
  if (Value* v = slot(name, 1)) v->kind = 1, v->f[0] = value;
}

void GLProgramState::setUniformVec2(const std::string& name, float x, float y) {
  if (Value* v = slot(name, 2)) v->kind = 2, v->f[0] = x, v->f[1] = y;
}

void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
  if (Value* v = slot(name, 3)) v->kind = 3, v->f[0] = x, v->f[1] = y, v->f[2] = z, v->f[3] = w;
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
  Value* v = slot(name, 4);
  if (v == nullptr) return;
  // A new entry has i == 0 and takes the next unit; an existing texture entry keeps its own. Two
  // samplers get units 1 and 2, and setting the first again stays on 1.
  if (v->kind != 4 || v->i == 0) v->i = nextUnit_++;
  v->kind = 4;
  v->texture = RefPtr<Texture2D>::retain(texture);
}

void GLProgramState::apply(const Mat4& projection, const Mat4& modelView) const {
  program_->use();
  program_->setUniformsForBuiltins(projection, modelView);
  // Sent after the built-in matrices, so a value stored under a built-in's name wins.
  for (const Value& v : values_) {
    switch (v.kind) {
      case 0:
        glUniform1i(v.location, v.i);
        break;
      case 1:
        glUniform1f(v.location, v.f[0]);
        break;
      case 2:
        glUniform2f(v.location, v.f[0], v.f[1]);
        break;
      case 3:
        glUniform4f(v.location, v.f[0], v.f[1], v.f[2], v.f[3]);
        break;
      case 4:
        glstate::bindTexture2D(v.i, v.texture ? v.texture->getName() : 0);
        glUniform1i(v.location, v.i);
        break;
      default:
        break;
    }
  }
}

}  // namespace engine
