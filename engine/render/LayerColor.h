// LayerColor: a layer filled with one colour (the node's colour and opacity), as large as the
// design area unless given a size. Draws one quad through the GL renderer with a shared 1×1
// white texture, so colour layers batch with sprites of the default program when adjacent.
#pragma once

#include "engine/Layer.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class LayerColor : public Layer {
public:
  static RefPtr<LayerColor> create();  // transparent black
  static RefPtr<LayerColor> create(const Color4B& color);
  static RefPtr<LayerColor> create(const Color4B& color, float width, float height);

  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float width);
  void changeHeight(float height);
  void changeWidthAndHeight(float width, float height);

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
  BlendFunc blend_ = blend::kAlphaPremultiplied;
};

}  // namespace engine
