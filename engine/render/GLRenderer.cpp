/*
 * Records a frame as a list of commands and replays it in order. The add, push and pop calls only
 * append: quads, rectangles, colours, targets and custom draws go into their own arrays, and a
 * command holds an index into them. render() walks the list, keeping a stack of targets that each
 * have their own scissor stack, and drawQuads() uploads vertices in windows shared by neighbouring
 * commands. Call init() once a context exists, then beginFrame(), the queueing calls and
 * endFrame() for each frame.
 */
#include "engine/render/GLRenderer.h"

#include "engine/View.h"
#include "engine/render/Configuration.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// 16-bit indices address at most 65536 vertices: 16384 quads per upload.
constexpr std::size_t kMaxQuadsPerUpload = 16384;

struct PixelRect {
  GLint x, y;
  GLsizei w, h;
};

PixelRect roundRect(const Rect& r) {
  const GLint x0 = static_cast<GLint>(std::lround(r.getMinX()));
  const GLint y0 = static_cast<GLint>(std::lround(r.getMinY()));
  const GLint x1 = static_cast<GLint>(std::lround(r.getMaxX()));
  const GLint y1 = static_cast<GLint>(std::lround(r.getMaxY()));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX());
  const float y0 = std::max(a.getMinY(), b.getMinY());
  const float x1 = std::min(a.getMaxX(), b.getMaxX());
  const float y1 = std::min(a.getMaxY(), b.getMaxY());
  // Rectangles that do not meet give size 0: spans 0 to 10 and 20 to 30 yield x0 = 20, x1 = 10 and
  // width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

GLRenderer::~GLRenderer() {
  const Configuration& config = Configuration::getInstance();
  // Buffer names from an earlier context may belong to other objects in the present one, so they
  // must not be deleted there.
  if (!config.hasContext() || config.getContextGeneration() != generation_) return;
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

bool GLRenderer::init() {
  if (!Configuration::getInstance().hasContext()) return false;
  generation_ = Configuration::getInstance().getContextGeneration();
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  return vertexBuffer_ != 0 && indexBuffer_ != 0;
}

void GLRenderer::beginFrame(const View& view) {
  beginFrame(view.getFrameSize(), view.getViewportRect(), view.getDesignResolutionSize());
}

void GLRenderer::beginFrame(const Size& framebufferSize, const Rect& viewport, const Size& designSize) {
  framebufferSize_ = framebufferSize;
  viewport_ = viewport;
  designSize_ = designSize;
  drawnBatches_ = drawnVertices_ = 0;
  quads_.clear();
  commands_.clear();
  customs_.clear();
  rects_.clear();
  colors_.clear();
  pendingTargets_.clear();
  queuedAreas_.clear();

  GLint framebuffer = 0;
  // The framebuffer bound at this moment counts as the screen, as its name is not 0 on every
  // platform. PopTarget returns to it.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  Target screen;
  screen.framebuffer = static_cast<GLuint>(framebuffer);
  screen.viewport = viewport;
  screen.area = designSize;
  screen.projection = Mat4::orthographic(0, designSize.width, 0, designSize.height, -1024, 1024);
  targets_.assign(1, screen);

  // The letter-box bars and the design area start from the clear colour.
  glDisable(GL_SCISSOR_TEST);
  // glClear is bounded by the scissor box and not by the viewport, so it is the disabled scissor
  // test that lets the clear reach the bars.
  glViewport(0, 0, static_cast<GLsizei>(framebufferSize.width), static_cast<GLsizei>(framebufferSize.height));
  glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  const PixelRect vp = roundRect(viewport);
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void GLRenderer::endFrame() {
  render();
  // Copied so the totals of the finished frame stay readable while the next one counts from 0.
  lastBatches_ = drawnBatches_;
  lastVertices_ = drawnVertices_;
}

void GLRenderer::addQuads(GLuint texture, GLProgramState* state, const BlendFunc& blend, const V2F_C4B_T2F_Quad* quads,
                          std::size_t count) {
  if (count == 0 || state == nullptr) return;
  const std::size_t first = quads_.size();
  quads_.insert(quads_.end(), quads, quads + count);
  // Batching: a run of quads continuing the previous one with the same material joins it.
  if (!commands_.empty()) {
    // Only the latest command may grow, which keeps the drawing order. After a run with first 0
    // and count 3, two more quads of the same material start at 3 and make it a run of 5.
    Command& last = commands_.back();
    if (last.kind == Kind::Quads && last.texture == texture && last.state == state && last.blend == blend &&
        last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  Command command{Kind::Quads};
  command.texture = texture;
  command.state = state;
  command.blend = blend;
  command.first = first;
  command.count = count;
  commands_.push_back(command);
}

// Queues a clear in place of a quad that would cover the whole target. The clear ignores texture,
// state and blend, so color must be what the quad would paint. For an area of 960 by 640, a quad
// from (-1, -1) to (961, 641) qualifies; one ending at x = 959.5 goes to addQuads().
void GLRenderer::addOpaqueFill(GLuint texture, GLProgramState* state, const BlendFunc& blend,
                               const V2F_C4B_T2F_Quad& quad, const Color4B& color) {
  // targets_ changes only during render(), so the area in force while queueing is tracked in
  // queuedAreas_.
  const Size area = queuedAreas_.empty() ? designSize_ : queuedAreas_.back();
  const auto covers = [&](const V2F_C4B_T2F& v, bool right, bool top) {
    return (right ? v.x >= area.width : v.x <= 0) && (top ? v.y >= area.height : v.y <= 0);
  };
  // Axis-aligned and over the whole area: every corner at or beyond its corner of the area.
  const bool aligned =
      quad.bl.x == quad.tl.x && quad.br.x == quad.tr.x && quad.bl.y == quad.br.y && quad.tl.y == quad.tr.y;
  if (!aligned || !covers(quad.bl, false, false) || !covers(quad.tr, true, true) || color.a != 255 ||
      state == nullptr) {
    addQuads(texture, state, blend, &quad, 1);
    return;
  }
  Command command{Kind::Fill};
  command.texture = texture;
  command.state = state;
  command.blend = blend;
  command.first = quads_.size();
  command.count = 1;
  command.extra = colors_.size();
  // The quad is stored as well, because only render() knows whether a scissor is active and the
  // quad has to be drawn after all.
  quads_.push_back(quad);
  colors_.push_back(Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f));
  commands_.push_back(command);
}

// The draw runs when render() reaches it, between the quads queued before and after it, so it also
// ends the current batch.
void GLRenderer::addCustomCommand(const AffineTransform& modelView, CustomDraw draw) {
  Command command{Kind::Custom};
  command.extra = customs_.size();
  customs_.push_back(Pending{modelView, std::move(draw)});
  commands_.push_back(command);
}

void GLRenderer::addClear(const Color4F& color) {
  Command command{Kind::Clear};
  command.extra = colors_.size();
  colors_.push_back(color);
  commands_.push_back(command);
}

void GLRenderer::pushScissor(const Rect& worldRect) {
  Command command{Kind::PushScissor};
  command.extra = rects_.size();
  // Kept in points: the scale to pixels depends on the target that is current during replay.
  rects_.push_back(worldRect);
  commands_.push_back(command);
}

void GLRenderer::popScissor() {
  commands_.push_back(Command{Kind::PopScissor});
}

// Targets nest, and each push needs its popTarget(). The new target starts with no scissors, so
// those of the outer one do not clip it. The framebuffer must still exist when render() runs.
void GLRenderer::pushTarget(GLuint framebuffer, const Rect& viewportInPixels, const Size& areaInPoints) {
  Target target;
  target.framebuffer = framebuffer;
  target.viewport = viewportInPixels;
  target.area = areaInPoints;
  target.projection = Mat4::orthographic(0, areaInPoints.width, 0, areaInPoints.height, -1024, 1024);
  queuedAreas_.push_back(areaInPoints);
  Command command{Kind::PushTarget};
  command.extra = pendingTargets_.size();
  pendingTargets_.push_back(target);
  commands_.push_back(command);
}

void GLRenderer::popTarget() {
  if (!queuedAreas_.empty()) queuedAreas_.pop_back();
  commands_.push_back(Command{Kind::PopTarget});
}

// Scales points to pixels of the current target. With a viewport at (0, 60) of 1920 by 960 and an
// area of 960 by 480, both scales are 2, so (10, 20) sized 100 by 50 becomes (20, 100) sized 200
// by 100. An area side of 0 uses scale 1.
Rect GLRenderer::toPixels(const Rect& r) const {
  const Target& t = current();
  const float sx = t.area.width > 0 ? t.viewport.size.width / t.area.width : 1;
  const float sy = t.area.height > 0 ? t.viewport.size.height / t.area.height : 1;
  return {t.viewport.origin.x + r.getMinX() * sx, t.viewport.origin.y + r.getMinY() * sy, r.size.width * sx,
          r.size.height * sy};
}

void GLRenderer::applyScissor() {
  const Target& t = current();
  if (t.scissors.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The top entry is enough, since each was cut to the one below it when pushed. A rectangle of
  // size 0 keeps the test on and hides everything.
  const PixelRect r = roundRect(t.scissors.back());
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.x, r.y, r.w, r.h);
}

void GLRenderer::render() {
  // quads_ may hold different data than at the last upload, so the first draw must upload again.
  uploadedFirst_ = uploadedCount_ = 0;
  GLProgramCache& programs = GLProgramCache::getInstance();
  const bool builtIn = programs.isBuiltIn(GLProgramCache::kPositionTextureColorNoMVP) &&
                       programs.isBuiltIn(GLProgramCache::kPositionTextureNoMVP);
  // The texture-only swap needs both programs to be the engine's own: a replacement might not
  // treat white as neutral. Null states turn it off.
  tintedState_ = builtIn ? programs.getGLProgramState(GLProgramCache::kPositionTextureColorNoMVP) : nullptr;
  untintedState_ =
      tintedState_ != nullptr ? programs.getGLProgramState(GLProgramCache::kPositionTextureNoMVP) : nullptr;
  // Commands may queue more commands while they run (a custom draw rendering a node); take
  // the queue first so those land in a fresh one and run after.
  std::vector<Command> commands;
  commands.swap(commands_);
  std::vector<Pending> customs;
  // Custom draws queued from here on are indexed from 0 in the emptied customs_. The other arrays
  // stay in place and only grow, so indices held by the commands being replayed remain valid.
  customs.swap(customs_);
  for (const Command& command : commands) {
    switch (command.kind) {
      case Kind::Quads:
        drawQuads(command);
        break;
      case Kind::Custom: {
        Pending& pending = customs[command.extra];
        if (pending.draw) pending.draw(*this, Mat4::fromAffine(pending.modelView));
        break;
      }
      case Kind::Fill: {
        if (!current().scissors.empty()) {
          // Clipped: the quad, drawn as it is.
          Command quad = command;
          quad.kind = Kind::Quads;
          drawQuads(quad);
          break;
        }
        const Color4F& c = colors_[command.extra];
        const PixelRect vp = roundRect(current().viewport);
        glEnable(GL_SCISSOR_TEST);
        // Limits the clear to the viewport, which keeps the letter-box bars out of it.
        glScissor(vp.x, vp.y, vp.w, vp.h);
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        // The scissor stack is empty on this path, so this switches the test off again.
        applyScissor();
        break;
      }
      // Unlike a fill, this covers the whole framebuffer, bars included, and resets depth and
      // stencil too.
      case Kind::Clear: {
        const Color4F& c = colors_[command.extra];
        glDisable(GL_SCISSOR_TEST);
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        applyScissor();
        break;
      }
      case Kind::PushScissor: {
        Target& t = targets_.back();
        Rect pixels = toPixels(rects_[command.extra]);
        // A nested scissor can only shrink the visible part: 150 to 300 inside 0 to 200 leaves 150
        // to 200.
        if (!t.scissors.empty()) pixels = intersect(pixels, t.scissors.back());
        t.scissors.push_back(pixels);
        applyScissor();
        break;
      }
      case Kind::PopScissor:
        // A pop without a matching push changes nothing.
        if (!targets_.back().scissors.empty()) targets_.back().scissors.pop_back();
        applyScissor();
        break;
      case Kind::PushTarget: {
        targets_.push_back(pendingTargets_[command.extra]);
        const Target& t = current();
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        const PixelRect vp = roundRect(t.viewport);
        glViewport(vp.x, vp.y, vp.w, vp.h);
        applyScissor();
        break;
      }
      case Kind::PopTarget: {
        // The first entry, the screen, is never popped, so current() has a target throughout.
        if (targets_.size() > 1) targets_.pop_back();
        const Target& t = current();
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        const PixelRect vp = roundRect(t.viewport);
        glViewport(vp.x, vp.y, vp.w, vp.h);
        applyScissor();
        break;
      }
    }
  }
  // Anything queued by the commands themselves runs now, in order.
  if (!commands_.empty()) render();
  // Cleared only after the nested pass, whose commands index into these arrays.
  quads_.clear();
  rects_.clear();
  colors_.clear();
  pendingTargets_.clear();
}

// Alpha counts as well: a vertex at 254 in one channel makes the whole run draw tinted. The scan
// stops at the first such vertex.
bool GLRenderer::allWhite(const Command& command) const {
  const auto white = [](const V2F_C4B_T2F& v) {
    return v.color.r == 255 && v.color.g == 255 && v.color.b == 255 && v.color.a == 255;
  };
  for (std::size_t i = command.first; i < command.first + command.count; ++i) {
    const V2F_C4B_T2F_Quad& q = quads_[i];
    if (!white(q.bl) || !white(q.br) || !white(q.tl) || !white(q.tr)) return false;
  }
  return true;
}

void GLRenderer::drawQuads(const Command& command) {
  // White vertices leave the texture as it is: such a run draws with the texture-only program,
  // the same pixels for less work on a software rasteriser.
  GLProgramState* state = command.state;
  // Only the shared built-in state is swapped; a node's own state may carry uniforms the other
  // program lacks.
  if (untintedDraws_ && untintedState_ != nullptr && state == tintedState_ && allWhite(command)) state = untintedState_;
  state->apply(current().projection, Mat4::identity());
  // Unit 0 is where updateUniforms() points u_texture; textures held by a state use units from 1.
  glstate::bindTexture2D(0, command.texture);
  glstate::blendFunc(command.blend.src, command.blend.dst);

  std::size_t first = command.first;
  std::size_t remaining = command.count;
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  while (remaining > 0) {
    // Uploads only when the next quad lies outside the window in the buffer. A run of 20000 quads
    // from 0 uploads and draws 16384, then uploads again from 16384 and draws the other 3616.
    if (first < uploadedFirst_ || first >= uploadedFirst_ + uploadedCount_) {
      uploadedFirst_ = first;
      // Takes in quads beyond this command, so later commands in the same window draw without
      // another upload.
      uploadedCount_ = std::min(quads_.size() - first, kMaxQuadsPerUpload);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploadedCount_ * sizeof(V2F_C4B_T2F_Quad)),
                   quads_.data() + first, GL_STREAM_DRAW);
    }
    const std::size_t offset = first - uploadedFirst_;
    const std::size_t n = std::min(remaining, uploadedFirst_ + uploadedCount_ - first);
    // The index pattern is the same for any quads, so the buffer is refilled only to grow. From
    // capacity 10, a need of 15 gives 20. The cap cannot fall below the need, because a window
    // holds at most 16384 quads.
    if (offset + n > indexQuadCapacity_) {
      indexQuadCapacity_ = std::min(kMaxQuadsPerUpload, std::max<std::size_t>(offset + n, indexQuadCapacity_ * 2));
      std::vector<GLushort> indices(indexQuadCapacity_ * 6);
      for (std::size_t q = 0; q < indexQuadCapacity_; ++q) {
        // The highest quad, 16383, has base 65532 and last index 65535, which just fits 16 bits.
        const auto base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        // Two triangles sharing the edge between the second and third vertices: quad 2 gets 8, 9,
        // 10 and 11, 10, 9.
        i[0] = base, i[1] = base + 1, i[2] = base + 2, i[3] = base + 3, i[4] = base + 2, i[5] = base + 1;
      }
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                   GL_STATIC_DRAW);
    }
    glstate::enableVertexAttribs((1u << GLProgram::kVertexAttribPosition) | (1u << GLProgram::kVertexAttribColor) |
                                 (1u << GLProgram::kVertexAttribTexCoord));
    constexpr GLsizei stride = sizeof(V2F_C4B_T2F);
    // The pointers are offsets into the bound vertex buffer. Only x and y are supplied; GL fills
    // in z = 0 and w = 1.
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, x)));
    // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0.
    glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, color)));
    glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, u)));
    // The last argument is a byte offset into the index buffer: 1616 quads into the window is 1616
    // × 6 × 2 = 19392.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(offset * 6 * sizeof(GLushort)));
    ++drawnBatches_;
    drawnVertices_ += static_cast<unsigned>(n * 4);
    first += n;
    remaining -= n;
  }
}

}  // namespace engine
