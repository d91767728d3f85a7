// ZkLayer: the base of every screen of the game. An engine layer with an active flag that
// subclasses extend to switch their touch handling on and off, and the means to build a screen
// from a widget file of the engine's UI editor: the file scaled to the device, read into a
// widget tree, and its widgets indexed by name in the component map (each retained).
//
// Widget files are authored for the largest image set; a scale of −1 fits them to the device
// (0.25 on phones, 0.5 on a pad). Not for: the stack of screens (ZkMainLayer, ZkSubLayer).
#pragma once

#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "zkextension/widget/Widget.h"

#include <rapidjson/document.h>

#include <string>
#include <unordered_map>

namespace zkextension {

class ZkLayer : public engine::Layer {
public:
  // Scale of widget files on phones and on a pad when the caller asks for the device's (−1).
  static constexpr float kPhoneWidgetScale = 0.25f;
  static constexpr float kPadWidgetScale = 0.5f;

  virtual void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }
  void active() { setActive(true); }
  void deactive() { setActive(false); }

  // The root widget of a widget file, its sizes and positions multiplied by scale (−1: the
  // device's scale; exactly 1: the file read as it stands). Null when the file cannot be read,
  // is not JSON or holds no widget tree.
  engine::RefPtr<Widget> widgetFromJsonFile(const std::string& file, float scale);
  // Multiplies "width", "height", "x", "y" of every node's options, and the four margins of a
  // non-null "layoutParameter", by scale (single precision), walking "widgetTree" breadth-first.
  static void resizeWidgetContent(rapidjson::Value& document, float scale);
  // Replaces the component map by the widgets of the tree under root, each laid out again
  // (size and position) on the way; a later widget of a name replaces an earlier one.
  void extractComponent(Widget* root);
  // The widget of that name in the component map, or null.
  Widget* getComponent(const std::string& name) const;
  template <class T>
  T* getComponentAs(const std::string& name) const {
    return dynamic_cast<T*>(getComponent(name));
  }
  const std::unordered_map<std::string, engine::RefPtr<Widget>>& getComponents() const { return components_; }

  // The scale −1 stands for, from the application's layout type.
  static float deviceWidgetScale();

private:
  bool active_ = false;
  std::unordered_map<std::string, engine::RefPtr<Widget>> components_;
};

}  // namespace zkextension
