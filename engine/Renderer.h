// Renderer: the drawing seam of the scene graph. Director::mainLoop calls beginFrame, walks the
// running scene with Node::visit (each node's draw gets the renderer and its node-to-world
// transform in design points), then endFrame. The headless engine has no renderer and draws
// nothing; the windowed backend implements this interface (GLES2) and installs it with
// Director::setRenderer. Nodes that need more than this interface offers (sprites, labels,
// clipping, render textures) are written with the backend and know its concrete type.
#pragma once

namespace engine {

class View;

class Renderer {
public:
  virtual ~Renderer() = default;

  // Start of a frame; the view gives the frame size, viewport and design resolution.
  virtual void beginFrame(const View& view) = 0;
  // End of a frame (flush queued draws; the window swaps buffers after this).
  virtual void endFrame() = 0;
};

}  // namespace engine
