// ZkPolygonSprite: a node drawing a list of textured, coloured triangles with one draw call,
// optionally with perspective-correct (projective) texturing of the quadrilaterals they form.
// The village view draws its receding land with it. Vertices are given in node space with
// texture points in 0…1 over the frame; the frame comes from an image file or an atlas frame.
// Owns its vertex and index arrays (heap blocks grown by reallocation to exactly the count
// drawn, never shrunk) and its GL buffers (and vertex array object where the driver has them);
// retains its frame and program state. Draws through a custom command of the GL renderer with
// the "ZkShaderInterpolation" program of ZkShaderMgr; headless it keeps its vertices and draws
// nothing. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteFrame.h"
#include "zkextension/ZkPolygonVertex.h"

#include <cstdint>
#include <string>

namespace zkextension {

class ZkPolygonSprite : public engine::Node {
public:
  static constexpr std::size_t kInitialCapacity = 1024;
  // 16-bit indices address at most 65536 vertices; drawTriangles keeps to the whole triangles below.
  static constexpr std::size_t kMaxVertices = 65535;

  static engine::RefPtr<ZkPolygonSprite> create();
  ZkPolygonSprite() = default;
  ~ZkPolygonSprite() override;
  bool init() override;

  // The whole image file (through the texture cache) as the frame.
  void setFrame(const std::string& fileName);
  // The cached atlas frame of that name, or setFrame(frameName) when there is none.
  void setFrameName(const std::string& frameName);
  engine::SpriteFrame* getFrame() const { return frame_.get(); }
  // The frame's rectangle over its texture, normalised: (x, y, width, height) / texture size.
  const engine::Rect& getTextureRect() const { return texRect_; }

  const engine::BlendFunc& getBlendFunc() const { return blend_; }
  void setBlendFunc(const engine::BlendFunc& blend) { blend_ = blend; }

  // Fills the vertex list with n vertices (triangles taken three at a time): positions from
  // points, texture coordinates from texPoints (0…1 over the frame; flipY measures v from the
  // frame's bottom), the node's displayed colour with alpha 255, region coordinates (u, v, 1).
  // A count that is not a multiple of 3 fills only whole triangles but draws the given count.
  void drawTriangles(const engine::Vec2* points, const engine::Vec2* texPoints, std::size_t n, bool flipY);
  void setPerspective(bool on);
  bool isPerspective() const { return perspective_; }

  void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;
  // Runs from the renderer's queue: uploads when dirty and draws the vertex list.
  void onDraw(engine::GLRenderer& renderer, const engine::Mat4& modelView);

  std::size_t getCapacity() const { return capacity_; }
  std::size_t getVertexCount() const { return count_; }
  const ZkPolygonVertex* getVertices() const { return vertices_; }
  const std::uint16_t* getIndices() const { return indices_; }
  bool isDirty() const { return dirty_; }
  engine::GLProgramState* getGLProgramState() const { return state_.get(); }
  bool usesVertexArrayObject() const { return vao_ != 0; }

private:
  bool ensureCapacity(std::size_t n);
  void setFrameObject(engine::SpriteFrame* frame);
  void createBuffers();
  void setupVertexArray();
  void upload();

  ZkPolygonVertex* vertices_ = nullptr;  // capacity_ entries, malloc'd
  std::uint16_t* indices_ = nullptr;     // capacity_ entries, 0, 1, 2, …
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
  bool dirty_ = false;
  bool indicesDirty_ = true;
  bool perspective_ = false;
  engine::RefPtr<engine::SpriteFrame> frame_;
  engine::Rect texRect_;
  engine::BlendFunc blend_ = engine::blend::kAlphaPremultiplied;
  engine::RefPtr<engine::GLProgramState> state_;
  unsigned vbo_ = 0, ibo_ = 0, vao_ = 0;
  unsigned generation_ = 0;  // the GL context that owns the buffers
};

}  // namespace zkextension
