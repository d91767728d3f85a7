// ResourceRow: the own clan page's bonus line, "Resource Gain = " followed by the member, rob
// and slay shares in whole percent with their icons and their sum, laid out left to right and
// centred on the node's position. Owns its child nodes.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <string>

namespace clan::ui {

class ResourceRow : public engine::Node {
public:
  static engine::RefPtr<ResourceRow> create();
  bool init() override;

  void setValue(int memberPercent, int robPercent, int slayPercent);
  // The widest the line may be drawn; a longer line is scaled down to it (0: no limit).
  void setMaxWidth(float width) { maxWidth_ = width; }
  // The texts of the line joined, each icon written as its picture name in angle brackets.
  const std::string& getText() const { return text_; }

private:
  std::string text_;
  float maxWidth_ = 0;
};

}  // namespace clan::ui
