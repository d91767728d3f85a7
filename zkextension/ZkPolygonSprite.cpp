/*
 * Keeps a triangle list in heap arrays and draws it from GL buffers that are made again when the
 * context changes. drawTriangles maps its points into the current frame's rectangle and marks the
 * list dirty; draw only queues a command, and onDraw, run later, makes missing buffers, uploads
 * what is dirty and issues one indexed draw. Set the frame before filling the list: the mapping
 * uses the rectangle of that moment, and a later frame change does not recompute it. GL names are
 * compared with the stored context generation before they are reused or deleted.
 */
#include "zkextension/ZkPolygonSprite.h"

#include "engine/render/Configuration.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "zkextension/ZkShaderMgr.h"

#include <cstdlib>
#include <cstring>

namespace zkextension {

using engine::Configuration;
using engine::GLProgram;

namespace {

// Names from an earlier context mean nothing in a new one, where the same numbers may belong to
// other objects, so a context must exist and its generation must match.
bool sameContext(unsigned generation) {
  const Configuration& config = Configuration::getInstance();
  return config.hasContext() && config.getContextGeneration() == generation;
}

}  // namespace

engine::RefPtr<ZkPolygonSprite> ZkPolygonSprite::create() {
  return engine::createWithInit<ZkPolygonSprite>();
}

ZkPolygonSprite::~ZkPolygonSprite() {
  std::free(vertices_);
  std::free(indices_);
  // After a context loss the names are simply dropped, since the buffers went with their context.
  if (!sameContext(generation_)) return;
  const Configuration& config = Configuration::getInstance();
  if (vao_ != 0 && config.deleteVertexArrays != nullptr) config.deleteVertexArrays(1, &vao_);
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (ibo_ != 0) glDeleteBuffers(1, &ibo_);
}

bool ZkPolygonSprite::init() {
  if (!Node::init()) return false;
  vertices_ = static_cast<ZkPolygonVertex*>(std::malloc(kInitialCapacity * sizeof(ZkPolygonVertex)));
  indices_ = static_cast<std::uint16_t*>(std::malloc(kInitialCapacity * sizeof(std::uint16_t)));
  // Either allocation may have succeeded alone. Freeing null is harmless, and clearing both
  // pointers keeps the destructor from freeing them a second time.
  if (vertices_ == nullptr || indices_ == nullptr) {
    std::free(vertices_);
    std::free(indices_);
    vertices_ = nullptr;
    indices_ = nullptr;
    return false;
  }
  capacity_ = kInitialCapacity;
  for (std::size_t i = 0; i < capacity_; ++i) {
    vertices_[i] = ZkPolygonVertex();
    indices_[i] = static_cast<std::uint16_t>(i);
  }
  // A missing program does not fail init: state_ stays null, and draw and onDraw then return early
  // while the vertex list still works.
  if (engine::GLProgram* program = ZkShaderMgr::sharedMgr()->getGLProgram("ZkShaderInterpolation"))
    state_ = engine::GLProgramState::create(program);
  createBuffers();
  return true;
}

void ZkPolygonSprite::createBuffers() {
  // Returns early while the buffers belong to the current context, so onDraw can call this for
  // each draw. Otherwise new names overwrite the old ones without deleting them.
  if (!Configuration::getInstance().hasContext() || (vbo_ != 0 && sameContext(generation_))) return;
  const Configuration& config = Configuration::getInstance();
  generation_ = config.getContextGeneration();
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // Cleared first because onDraw picks its path by vao_ != 0; a name left from the lost context
  // would select the wrong one.
  vao_ = 0;
  if (config.supportsShareableVAO()) config.genVertexArrays(1, &vao_);
  // The new buffers are empty, so both arrays must be sent again. With a vertex array object,
  // setupVertexArray sends the indices at once and clears this mark.
  indicesDirty_ = true;
  dirty_ = true;
  setupVertexArray();
}

// Records the vertex layout (stride 32: position at 0, colour at 8, texture coordinate at 12,
// region coordinate at 20) and the buffers in the vertex array object.
void ZkPolygonSprite::setupVertexArray() {
  if (vao_ == 0) return;
  const Configuration& config = Configuration::getInstance();
  config.bindVertexArray(vao_);
  // Each glVertexAttribPointer call below captures the buffer bound here, so this binding must
  // come first.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Null data reserves space and discards the old contents. The vertices follow through upload, so
  // dirty_ has to be set before the next draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(ZkPolygonVertex)), nullptr, GL_DYNAMIC_DRAW);
  constexpr GLsizei stride = sizeof(ZkPolygonVertex);
  glEnableVertexAttribArray(GLProgram::kVertexAttribPosition);
  glEnableVertexAttribArray(GLProgram::kVertexAttribColor);
  glEnableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
  glEnableVertexAttribArray(ZkShaderMgr::kVertexAttribRegionCoord);
  glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(8));
  glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glVertexAttribPointer(ZkShaderMgr::kVertexAttribRegionCoord, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(20));
  // The element buffer binding is part of the vertex array object's state, so it is made while
  // vao_ is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(std::uint16_t)), indices_,
               GL_STATIC_DRAW);
  indicesDirty_ = false;
  config.bindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool ZkPolygonSprite::ensureCapacity(std::size_t n) {
  if (n <= capacity_) return true;
  auto* vertices = static_cast<ZkPolygonVertex*>(std::realloc(vertices_, n * sizeof(ZkPolygonVertex)));
  if (vertices == nullptr) return false;
  // Stored at once because realloc has already released the old block. If the index block then
  // fails to grow, capacity_ keeps the old size, which both blocks still hold.
  vertices_ = vertices;
  auto* indices = static_cast<std::uint16_t*>(std::realloc(indices_, n * sizeof(std::uint16_t)));
  if (indices == nullptr) return false;
  indices_ = indices;
  for (std::size_t i = capacity_; i < n; ++i) vertices_[i] = ZkPolygonVertex();
  for (std::size_t i = 0; i < n; ++i) indices_[i] = static_cast<std::uint16_t>(i);
  capacity_ = n;
  // The GL buffers are re-made at the new size before the next draw.
  indicesDirty_ = true;
  // Without a vertex array object, or after a context change, the index upload waits for onDraw.
  if (vao_ != 0 && sameContext(generation_)) setupVertexArray();
  return true;
}

void ZkPolygonSprite::setFrameObject(engine::SpriteFrame* frame) {
  frame_ = engine::RefPtr<engine::SpriteFrame>::retain(frame);
  // Stays all zero when there is no frame, no texture or an empty texture, which also avoids
  // dividing by zero. A 64×32 frame at (128, 64) in a 256×128 texture gives (0.5, 0.5, 0.25,
  // 0.25).
  texRect_ = engine::Rect();
  if (frame_ && frame_->getTexture() != nullptr) {
    const engine::Size tex = frame_->getTexture()->getContentSizeInPixels();
    const engine::Rect& r = frame_->getRectInPixels();
    if (tex.width > 0 && tex.height > 0)
      texRect_ = engine::Rect(r.origin.x / tex.width, r.origin.y / tex.height, r.size.width / tex.width,
                              r.size.height / tex.height);
  }
  dirty_ = true;
}

void ZkPolygonSprite::setFrame(const std::string& fileName) {
  engine::RefPtr<engine::Texture2D> texture = engine::TextureCache::getInstance().addImage(fileName);
  // An image that cannot be loaded clears the frame instead of keeping the previous one.
  engine::RefPtr<engine::SpriteFrame> frame = texture ? engine::SpriteFrame::createWithTexture(texture.get()) : nullptr;
  setFrameObject(frame.get());
}

void ZkPolygonSprite::setFrameName(const std::string& frameName) {
  if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
    setFrameObject(frame);
    return;
  }
  setFrame(frameName);
}

void ZkPolygonSprite::drawTriangles(const engine::Vec2* points, const engine::Vec2* texPoints, std::size_t n,
                                    bool flipY) {
  // The limit is 3 · 21845, so clamping never splits a triangle.
  if (n > kMaxVertices) n = kMaxVertices;
  // When memory runs out, the previous list and its count stay as they were.
  if (!ensureCapacity(n)) return;
  const engine::Color3B& c = getDisplayedColor();
  // For n = 8 this is 6: vertices 0 to 5 are written, 6 and 7 keep their earlier contents, and
  // count_ still becomes 8. GL ignores the incomplete last triangle.
  const std::size_t whole = n / 3 * 3;
  for (std::size_t i = 0; i < whole; ++i) {
    ZkPolygonVertex& v = vertices_[i];
    v.x = points[i].x;
    v.y = points[i].y;
    v.r = c.r, v.g = c.g, v.b = c.b, v.a = 255;
    v.u = texRect_.origin.x + texPoints[i].x * texRect_.size.width;
    // With a rectangle starting at y = 0.5 and 0.25 high, a texture point y of 0.2 gives 0.55, or
    // 0.70 when flipped.
    v.v = flipY ? texRect_.origin.y + texRect_.size.height - texPoints[i].y * texRect_.size.height
                : texRect_.origin.y + texPoints[i].y * texRect_.size.height;
    v.uq = v.u, v.vq = v.v, v.q = 1;
  }
  count_ = n;
  dirty_ = true;
}

void ZkPolygonSprite::setPerspective(bool on) {
  if (on == perspective_) return;
  perspective_ = on;
  // Applied at once so that getVertices shows the change without waiting for a draw.
  applyPerspective(vertices_, count_, perspective_);
  dirty_ = true;
}

void ZkPolygonSprite::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
  engine::GLRenderer* gl = engine::GLRenderer::from(renderer);
  if (gl == nullptr || !state_ || count_ == 0) return;
  // The command runs after this call returns, so it holds a reference that keeps the node alive
  // until then. It reads the vertex list when it runs, not as it was when queued.
  gl->addCustomCommand(transform,
                       [self = engine::RefPtr<ZkPolygonSprite>::retain(this)](
                           engine::GLRenderer& r, const engine::Mat4& modelView) { self->onDraw(r, modelView); });
}

void ZkPolygonSprite::upload() {
  // Repeated here because drawTriangles resets the region coordinates to q = 1 even while
  // perspective is on. The caller must have vbo_ bound to GL_ARRAY_BUFFER.
  applyPerspective(vertices_, count_, perspective_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count_ * sizeof(ZkPolygonVertex)), vertices_, GL_DYNAMIC_DRAW);
  dirty_ = false;
}

void ZkPolygonSprite::onDraw(engine::GLRenderer& renderer, const engine::Mat4& modelView) {
  // Checked again because the list may have been emptied since draw queued the command.
  if (!state_ || count_ == 0 || !Configuration::getInstance().hasContext()) return;
  createBuffers();
  const Configuration& config = Configuration::getInstance();
  state_->apply(renderer.getProjection(), modelView);
  engine::glstate::blendFunc(blend_.src, blend_.dst);
  engine::Texture2D* texture = frame_ ? frame_->getTexture() : nullptr;
  engine::glstate::bindTexture2D(0, texture != nullptr ? texture->getName() : 0);
  const auto count = static_cast<GLsizei>(count_);

  if (vao_ != 0) {
    // Must precede the vertex upload, since setupVertexArray discards the contents of the vertex
    // buffer.
    if (indicesDirty_) setupVertexArray();
    if (dirty_) {
      glBindBuffer(GL_ARRAY_BUFFER, vbo_);
      upload();
      glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    config.bindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    config.bindVertexArray(0);
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (dirty_) upload();
    // No object records the layout on this path, so the attributes and pointers are set for each
    // draw while vbo_ is bound.
    engine::glstate::enableVertexAttribs(
        (1u << GLProgram::kVertexAttribPosition) | (1u << GLProgram::kVertexAttribColor) |
        (1u << GLProgram::kVertexAttribTexCoord) | (1u << ZkShaderMgr::kVertexAttribRegionCoord));
    constexpr GLsizei stride = sizeof(ZkPolygonVertex);
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(8));
    glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glVertexAttribPointer(ZkShaderMgr::kVertexAttribRegionCoord, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(20));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    if (indicesDirty_) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(std::uint16_t)), indices_,
                   GL_STATIC_DRAW);
      indicesDirty_ = false;
    }
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  // The vertex array object is already unbound here, so this does not remove the index buffer from
  // its recorded state.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  renderer.addDrawnBatches(1);
  renderer.addDrawnVertices(static_cast<unsigned>(count_));
}

}  // namespace zkextension
