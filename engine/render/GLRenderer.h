// The GLES2 renderer behind the scene graph's drawing seam. During a frame, nodes queue
// commands: runs of textured quads in world points (consecutive quads with the same texture,
// program state and blend function join one batch and are drawn with one draw call), custom draw
// callbacks that get the model-view matrix, clear, scissor (clipping) and render-target
// (render texture) changes. endFrame() or render() runs the queue in order. The renderer counts
// draw calls and vertices per frame. Owns its vertex and index buffers; holds the queued
// callbacks until they run. Needs a current GL context; main thread only.
#pragma once

#include "engine/AffineTransform.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Renderer.h"
#include "engine/Size.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class GLRenderer : public Renderer {
public:
  using CustomDraw = std::function<void(GLRenderer& renderer, const Mat4& modelView)>;

  // The GL renderer behind a scene-graph renderer reference, or null when it is another kind.
  static GLRenderer* from(Renderer& renderer) { return dynamic_cast<GLRenderer*>(&renderer); }

  GLRenderer() = default;
  ~GLRenderer() override;
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  // Creates the GL buffers. False without a context.
  bool init();

  // Scene-graph seam: the view's viewport and design size.
  void beginFrame(const View& view) override;
  void endFrame() override;
  // A frame drawn into the default framebuffer: the whole of framebufferSize (pixels) is cleared,
  // the design area (points) is mapped onto viewport (pixels).
  void beginFrame(const Size& framebufferSize, const Rect& viewport, const Size& designSize);

  // Queues quads (copied). texture may be 0 only for programs that sample nothing.
  void addQuads(GLuint texture, GLProgramState* state, const BlendFunc& blend, const V2F_C4B_T2F_Quad* quads,
                std::size_t count);
  // An opaque rectangle of one colour (the quad's vertices all carry `color`, alpha 255; its
  // texture is white). When it covers the whole area of the target it is drawn into and no
  // clipping is active, it is drawn as a clear of that target's viewport: the same pixels,
  // without shading each one (on a software rasteriser a full-screen quad costs milliseconds).
  // Otherwise it is queued as the quad it is, batching as any quad does.
  void addOpaqueFill(GLuint texture, GLProgramState* state, const BlendFunc& blend, const V2F_C4B_T2F_Quad& quad,
                     const Color4B& color);
  void addCustomCommand(const AffineTransform& modelView, CustomDraw draw);
  // Clears the current target (colour, depth and stencil) with the colour.
  void addClear(const Color4F& color);
  // Clipping: only pixels inside the rectangle (world points, axis-aligned) are drawn until the
  // matching pop; nested rectangles intersect.
  void pushScissor(const Rect& worldRect);
  void popScissor();
  // Render targets: draws go to the framebuffer, the area (points) mapped onto its whole
  // viewport (pixels), until the matching pop.
  void pushTarget(GLuint framebuffer, const Rect& viewportInPixels, const Size& areaInPoints);
  void popTarget();

  // Runs every queued command now and empties the queue.
  void render();

  // For custom draws while they run: the projection of the current target, the current vertex
  // and index buffers are the callback's to change.
  const Mat4& getProjection() const { return current().projection; }
  const Size& getDesignSize() const { return designSize_; }
  const Rect& getViewport() const { return viewport_; }

  // Statistics: the running counts of the frame being drawn (custom draws add theirs) and the
  // counts of the last finished frame.
  void addDrawnBatches(unsigned count) { drawnBatches_ += count; }
  void addDrawnVertices(unsigned count) { drawnVertices_ += count; }
  unsigned getDrawnBatches() const { return drawnBatches_; }
  unsigned getDrawnVertices() const { return drawnVertices_; }
  unsigned getLastFrameDrawnBatches() const { return lastBatches_; }
  unsigned getLastFrameDrawnVertices() const { return lastVertices_; }
  std::size_t getQueuedCommandCount() const { return commands_.size(); }

  void setClearColor(const Color4F& color) { clearColor_ = color; }

  // Runs of quads of the plain textured program whose vertices are all white draw with the
  // texture-only program (the same pixels, much less work for a software rasteriser). On by
  // default; off to compare.
  void setUntintedDraws(bool on) { untintedDraws_ = on; }
  bool hasUntintedDraws() const { return untintedDraws_; }

private:
  enum class Kind : std::uint8_t { Quads, Custom, Clear, Fill, PushScissor, PopScissor, PushTarget, PopTarget };
  struct Command {
    explicit Command(Kind k) : kind(k) {}
    Kind kind;
    GLuint texture = 0;
    GLProgramState* state = nullptr;  // non-owning: held by a node or the program cache for the frame
    BlendFunc blend;
    std::size_t first = 0;  // quads
    std::size_t count = 0;
    std::size_t extra = 0;  // index into customs_ / rects_ / targets_
  };
  struct Target {
    GLuint framebuffer = 0;
    Rect viewport;  // pixels
    Size area;      // points
    Mat4 projection;
    std::vector<Rect> scissors;  // pixels, already intersected
  };
  struct Pending {
    AffineTransform modelView;
    CustomDraw draw;
  };

  const Target& current() const { return targets_.back(); }
  void drawQuads(const Command& command);
  bool allWhite(const Command& command) const;
  void applyScissor();
  Rect toPixels(const Rect& worldRect) const;

  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  std::size_t indexQuadCapacity_ = 0;
  std::size_t uploadedFirst_ = 0;  // quads resident in the vertex buffer: [first, first + count)
  std::size_t uploadedCount_ = 0;
  unsigned generation_ = 0;

  std::vector<V2F_C4B_T2F_Quad> quads_;
  std::vector<Command> commands_;
  std::vector<Pending> customs_;
  std::vector<Rect> rects_;
  std::vector<Color4F> colors_;
  std::vector<Target> pendingTargets_;
  std::vector<Size> queuedAreas_;  // areas of the targets pushed and not yet popped while queueing
  std::vector<Target> targets_{Target{}};

  Size framebufferSize_;
  Rect viewport_;
  Size designSize_;
  Color4F clearColor_{0, 0, 0, 1};
  bool untintedDraws_ = true;
  GLProgramState* tintedState_ = nullptr;    // for the frame: the plain textured program's shared state
  GLProgramState* untintedState_ = nullptr;  // and the texture-only program's
  unsigned drawnBatches_ = 0, drawnVertices_ = 0;
  unsigned lastBatches_ = 0, lastVertices_ = 0;
};

}  // namespace engine
