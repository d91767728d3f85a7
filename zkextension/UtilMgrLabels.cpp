// UtilMgr: fitting a text to a label's width.
#include "zkextension/UtilMgr.h"

#include "core/Utf8.h"
#include "engine/text/Label.h"

namespace zkextension {

// Each try sets the label's text, because the width is read back from the label. "abcd" tries
// "abc...", "ab...", then "a...". A one-character text never enters the loop and stays whole.
void UtilMgr::trimLabelWithLength(engine::Label* label, const std::string& s, float width) {
  if (label == nullptr) return;
  const auto shownWidth = [label] { return label->getContentSize().width * label->getScaleX(); };
  label->setString(s);
  const std::size_t count = core::utf8::characterCount(s);
  if (count == 0 || shownWidth() <= width) return;
  for (std::size_t i = count - 1; i >= 1; --i) {
    label->setString(s.substr(0, core::utf8::prefixBytes(s, i)) + "...");
    if (shownWidth() <= width) return;
  }
}

}  // namespace zkextension
