/*
 * Draws a node's subtree between a scissor push and pop when the renderer is a GLRenderer, and
 * unclipped otherwise.
 */
#include "engine/render/ClippingRectangleNode.h"

#include "engine/render/GLRenderer.h"

namespace engine {

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create() {
  return createWithInit<ClippingRectangleNode>();
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& clippingRegion) {
  RefPtr<ClippingRectangleNode> node = create();
  if (node) node->setClippingRegion(clippingRegion);
  return node;
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
  GLRenderer* gl = GLRenderer::from(renderer);
  if (!isVisible() || gl == nullptr || !enabled_) {
    Node::visit(renderer, parentTransform);
    return;
  }
  // The region is in this node's own space, so its transform is combined with the parent's before
  // the rectangle is pushed.
  const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
  gl->pushScissor(transform.apply(region_));
  Node::visit(renderer, parentTransform);
  // Must match the push above, or the clip would stay on for nodes drawn later.
  gl->popScissor();
}

}  // namespace engine
