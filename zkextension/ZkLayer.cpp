/*
 * Builds a widget tree from a UI JSON file and indexes its widgets by name. Scaling is done on the
 * parsed JSON before a widget exists, so WidgetReader receives numbers that are already resized.
 * Indexing is a separate step: until a root is passed to extractComponent, getComponent returns
 * null.
 */
#include "zkextension/ZkLayer.h"

#include "engine/FileUtils.h"
#include "zkextension/AppContext.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/widget/WidgetLayout.h"
#include "zkextension/widget/WidgetReader.h"

#include <deque>
#include <utility>
#include <vector>

namespace zkextension {

namespace {
constexpr int kPadLayout = 4;

// A missing or non-numeric member stays as it is. The result is stored as a float even for an
// integer, so 101 at 0.25 becomes 25.25.
void scaleMember(rapidjson::Value& object, const char* key, float scale) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsNumber()) return;
  it->value.SetFloat(it->value.GetFloat() * scale);
}
}  // namespace

// Without an application context the phone scale applies.
float ZkLayer::deviceWidgetScale() {
  AppContext* context = appContext();
  return context && context->getLayoutType() == kPadLayout ? kPadWidgetScale : kPhoneWidgetScale;
}

engine::RefPtr<Widget> ZkLayer::widgetFromJsonFile(const std::string& file, float scale) {
  if (scale == -1.0f) scale = deviceWidgetScale();
  if (scale == 1.0f) return WidgetReader::widgetFromJsonFile(file);

  auto content = engine::FileUtils::getInstance()->getStringFromFile(file);
  if (!content) return nullptr;
  // Paths written on one system with backslashes, and the doubled slashes that leaves.
  std::string textOut = UtilMgr::replaceAllOccurance(*content, "\\\\", "/");
  // Both replacements work on the raw text, where JSON writes one backslash as two, so they come
  // before the parse. This one runs second because four backslashes in a row first become "//" and
  // only then "/".
  textOut = UtilMgr::replaceAllOccurance(textOut, "//", "/");
  rapidjson::Document document;
  document.Parse(textOut.c_str());
  if (document.HasParseError()) return nullptr;
  resizeWidgetContent(document, scale);
  const auto slash = file.find_last_of('/');
  return WidgetReader::widgetFromDocument(document, WidgetReader::directoryOf(file),
                                          slash == std::string::npos ? file : file.substr(slash + 1));
}

void ZkLayer::resizeWidgetContent(rapidjson::Value& document, float scale) {
  if (!document.IsObject()) return;
  auto tree = document.FindMember("widgetTree");
  if (tree == document.MemberEnd() || !tree->value.IsObject()) return;
  // Pointers into the document stay valid during the walk, because it only overwrites numbers and
  // adds or removes no members.
  std::deque<rapidjson::Value*> queue{&tree->value};
  while (!queue.empty()) {
    rapidjson::Value& node = *queue.front();
    queue.pop_front();
    auto options = node.FindMember("options");
    if (options != node.MemberEnd() && options->value.IsObject()) {
      rapidjson::Value& o = options->value;
      for (const char* key : {"width", "height", "x", "y"}) scaleMember(o, key, scale);
      auto lp = o.FindMember("layoutParameter");
      if (lp != o.MemberEnd() && lp->value.IsObject()) {
        for (const char* key : {"marginDown", "marginLeft", "marginRight", "marginTop"})
          scaleMember(lp->value, key, scale);
      }
    }
    auto children = node.FindMember("children");
    if (children != node.MemberEnd() && children->value.IsArray()) {
      for (auto& child : children->value.GetArray()) {
        if (child.IsObject()) queue.push_back(&child);
      }
    }
  }
}

// Clearing comes first, so a null root leaves the map empty. The caller needs its own reference to
// root, because the clear drops the ones the map held.
void ZkLayer::extractComponent(Widget* root) {
  components_.clear();
  if (!root) return;
  // Relative layouts are shown while the walk lays them out, then get their visibility back.
  std::vector<std::pair<Widget*, bool>> hiddenRelative;
  std::deque<Widget*> queue{root};
  while (!queue.empty()) {
    Widget* w = queue.front();
    queue.pop_front();
    if (auto* layout = dynamic_cast<WidgetLayout*>(w);
        layout && layout->getLayoutType() == WidgetLayout::LayoutType::Relative) {
      hiddenRelative.emplace_back(layout, layout->isVisible());
      layout->setVisible(true);
    }
    w->updateSizeAndPosition();
    components_[w->getName()] = engine::RefPtr<Widget>::retain(w);
    for (Widget* child : w->getWidgetChildren()) queue.push_back(child);
  }
  // Restored only after the whole walk, because a layout's children are laid out later than the
  // layout itself.
  for (auto& [layout, visible] : hiddenRelative) layout->setVisible(visible);
}

// The pointer is borrowed; the next extractComponent drops the map's reference behind it.
Widget* ZkLayer::getComponent(const std::string& name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second.get();
}

}  // namespace zkextension
