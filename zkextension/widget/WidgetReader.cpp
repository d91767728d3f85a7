/*
 * Turns a JSON widget file into a tree of widgets. The document's version picks a dialect, which
 * decides how picture references are read, and the file's folder is kept for finding those
 * pictures. readNode then works down the tree: makeWidget builds a widget by class name,
 * applyCommon sets what all kinds share, and the children are read and attached the same way.
 * Missing or wrongly typed values fall back to defaults, so only an unreadable file, a document
 * without a widgetTree object or a failed creation gives null. Percent and layout rules are only
 * stored here; updateSizeAndPosition applies them.
 */
#include "zkextension/widget/WidgetReader.h"

#include "engine/FileUtils.h"
#include "zkextension/widget/WidgetButton.h"
#include "zkextension/widget/WidgetImage.h"
#include "zkextension/widget/WidgetLayout.h"
#include "zkextension/widget/WidgetText.h"
#include "zkextension/widget/WidgetTextField.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace zkextension {

namespace {

// The value must be a JSON object, since FindMember requires one; the same holds for the other
// helpers. Numbers written as strings count as missing and give the fallback.
float number(const rapidjson::Value& o, const char* key, float fallback) {
  auto it = o.FindMember(key);
  return it != o.MemberEnd() && it->value.IsNumber() ? it->value.GetFloat() : fallback;
}

bool flag(const rapidjson::Value& o, const char* key, bool fallback) {
  auto it = o.FindMember(key);
  if (it == o.MemberEnd()) return fallback;
  if (it->value.IsBool()) return it->value.GetBool();
  // Accepts flags written as numbers: 0 is false, any other number is true.
  if (it->value.IsNumber()) return it->value.GetDouble() != 0;
  return fallback;
}

std::string text(const rapidjson::Value& o, const char* key) {
  auto it = o.FindMember(key);
  return it != o.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

std::uint8_t byte(const rapidjson::Value& o, const char* key, int fallback) {
  // The fraction is cut off before clamping, so 12.7 gives 12, 300 gives 255 and -5 gives 0.
  // Without the clamp the narrowing cast would wrap 300 round to 44.
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(number(o, key, static_cast<float>(fallback))), 0, 255));
}

engine::Rect capInsets(const rapidjson::Value& o) {
  return engine::Rect(number(o, "capInsetsX", 0), number(o, "capInsetsY", 0), number(o, "capInsetsWidth", 0),
                      number(o, "capInsetsHeight", 0));
}

// Values other than 1 and 2 fall back to left, as vAlign falls back to top.
engine::TextHAlignment hAlign(int v) {
  return v == 1   ? engine::TextHAlignment::Center
         : v == 2 ? engine::TextHAlignment::Right
                  : engine::TextHAlignment::Left;
}

engine::TextVAlignment vAlign(int v) {
  return v == 1   ? engine::TextVAlignment::Center
         : v == 2 ? engine::TextVAlignment::Bottom
                  : engine::TextVAlignment::Top;
}

}  // namespace

int WidgetReader::versionOf(const rapidjson::Value& document) {
  if (!document.IsObject()) return 0;
  auto it = document.FindMember("version");
  if (it == document.MemberEnd()) return 0;
  if (it->value.IsNumber()) return static_cast<int>(it->value.GetDouble());
  if (!it->value.IsString()) return 0;
  // "a.b.c.d": each part a digit's weight, thousands first.
  std::stringstream in(it->value.GetString());
  std::string part;
  int weight = 1000;
  int total = 0;
  while (std::getline(in, part, '.') && weight > 0) {
    total += std::atoi(part.c_str()) * weight;
    weight /= 10;
  }
  return total;
}

std::string WidgetReader::directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // Keeps the trailing slash so that filePath can append a name directly: "ui/main/panel.json"
  // gives "ui/main/". A bare file name gives an empty string, which turns the folder lookup off.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

engine::RefPtr<Widget> WidgetReader::widgetFromJsonFile(const std::string& file) {
  auto content = engine::FileUtils::getInstance()->getStringFromFile(file);
  if (!content) return nullptr;
  rapidjson::Document document;
  document.Parse(content->c_str());
  // A parse error has to be caught before the document is read.
  if (document.HasParseError()) return nullptr;
  const auto slash = file.find_last_of('/');
  return widgetFromDocument(document, directoryOf(file), slash == std::string::npos ? file : file.substr(slash + 1));
}

engine::RefPtr<Widget> WidgetReader::widgetFromDocument(const rapidjson::Value& document, const std::string& dir,
                                                        const std::string&) {
  if (!document.IsObject()) return nullptr;
  auto tree = document.FindMember("widgetTree");
  // Checked here because readNode calls FindMember on the node without testing its type.
  if (tree == document.MemberEnd() || !tree->value.IsObject()) return nullptr;
  const WidgetReader reader(dialectFor(versionOf(document)), dir);
  return reader.readNode(tree->value);
}

// Builds the node's widget and then its subtree by recursion. The node must be a JSON object. A
// missing options object reads as an empty one, so the widget is built from defaults; a missing
// children array makes it a leaf.
engine::RefPtr<Widget> WidgetReader::readNode(const rapidjson::Value& node) const {
  // Static because options may be bound to it by reference for the whole call.
  static const rapidjson::Value kEmpty(rapidjson::kObjectType);
  auto optionsIt = node.FindMember("options");
  const rapidjson::Value& options =
      optionsIt != node.MemberEnd() && optionsIt->value.IsObject() ? optionsIt->value : kEmpty;
  engine::RefPtr<Widget> widget = makeWidget(text(node, "classname"), options);
  if (!widget) return nullptr;
  applyCommon(widget.get(), options);
  auto children = node.FindMember("children");
  if (children != node.MemberEnd() && children->value.IsArray()) {
    for (const auto& child : children->value.GetArray()) {
      if (!child.IsObject()) continue;
      // readNode has already run applyCommon on the child, so its z order is known when it is
      // attached. A child that comes back null is left out together with its subtree.
      if (auto w = readNode(child)) widget->addChild(w, w->getLocalZOrder());
    }
  }
  return widget;
}

engine::RefPtr<Widget> WidgetReader::makeWidget(const std::string& classname, const rapidjson::Value& o) const {
  const engine::Size size(number(o, "width", 0), number(o, "height", 0));
  if (classname == "Panel" || classname == "Layout") {
    auto panel = WidgetLayout::create();
    // The size is set before the background, as the colour layer is created with the panel's
    // current size.
    panel->setContentSize(size);
    const int layoutType = static_cast<int>(number(o, "layoutType", 0));
    // The range check comes before the cast, so a layoutType such as 7 gives an absolute panel and
    // not an enum value that doLayout has no case for.
    panel->setLayoutType(layoutType >= 0 && layoutType <= 3 ? static_cast<WidgetLayout::LayoutType>(layoutType)
                                                            : WidgetLayout::LayoutType::Absolute);
    panel->setClippingEnabled(flag(o, "clipAble", false));
    if (number(o, "colorType", 0) != 0) {
      panel->setBackGroundColor(
          engine::Color3B(byte(o, "bgColorR", 255), byte(o, "bgColorG", 255), byte(o, "bgColorB", 255)),
          byte(o, "bgColorOpacity", 255));
    }
    const std::string image = resource(o, "backGroundImage");
    if (!image.empty()) panel->setBackGroundImage(image, flag(o, "backGroundScale9Enable", false), capInsets(o));
    return panel;
  }
  if (classname == "ImageView") {
    auto image = WidgetImage::create();
    // Both calls must come before loadTexture: it reads the ignore flag to decide whether to take
    // the picture's own size, and it fits a nine-slice to the size already set. Without a picture
    // the file's size stays.
    image->ignoreContentAdaptWithSize(flag(o, "ignoreSize", true));
    image->setContentSize(size);
    const std::string picture = resource(o, "fileName");
    if (!picture.empty()) image->loadTexture(picture, flag(o, "scale9Enable", false), capInsets(o));
    return image;
  }
  if (classname == "Label" || classname == "Text" || classname == "LabelBMFont" || classname == "TextBMFont") {
    auto label = WidgetText::create();
    label->ignoreContentAdaptWithSize(flag(o, "ignoreSize", true));
    if (classname == "LabelBMFont" || classname == "TextBMFont") {
      label->setBitmapFont(resource(o, "fileName"));
    } else {
      label->setFont(text(o, "fontName"), number(o, "fontSize", 10));
    }
    label->setTextHorizontalAlignment(hAlign(static_cast<int>(number(o, "hAlignment", 0))));
    label->setTextVerticalAlignment(vAlign(static_cast<int>(number(o, "vAlignment", 0))));
    label->setTextAreaSize(engine::Size(number(o, "areaWidth", 0), number(o, "areaHeight", 0)));
    label->setText(text(o, "text"));
    // With ignoreSize on, the file's width and height are not used, so the text keeps its natural
    // size.
    if (!label->isIgnoreContentAdaptWithSize()) label->setContentSize(size);
    return label;
  }
  if (classname == "Button") {
    auto button = WidgetButton::create();
    button->setContentSize(size);
    // Without nine-slicing, loadTextures replaces the size from the file by that of the normal
    // picture when it has one. Missing pictures are passed on as empty names.
    button->loadTextures(resource(o, "normal"), resource(o, "pressed"), resource(o, "disabled"),
                         flag(o, "scale9Enable", false), capInsets(o));
    if (flag(o, "scale9Enable", false)) button->setContentSize(size);
    button->setTitleFont(text(o, "fontName"), number(o, "fontSize", 10));
    button->setTitleText(text(o, "text"));
    button->setTitleColor(
        engine::Color3B(byte(o, "textColorR", 255), byte(o, "textColorG", 255), byte(o, "textColorB", 255)));
    return button;
  }
  if (classname == "TextField") {
    auto field = WidgetTextField::create();
    field->setFont(text(o, "fontName"), number(o, "fontSize", 10));
    field->setPlaceHolder(text(o, "placeHolder"));
    field->setText(text(o, "text"));
    if (flag(o, "maxLengthEnable", false)) field->setMaxLength(static_cast<int>(number(o, "maxLength", 0)));
    const std::string mask = text(o, "passwordStyleText");
    // Only a mask given in the file replaces the one the field already has.
    if (!mask.empty()) field->setPasswordStyleText(mask);
    field->setPasswordEnabled(flag(o, "passwordEnable", false));
    field->setContentSize(size);
    return field;
  }
  // An unknown class name still gives a plain widget of the file's size, so its children are read
  // and keep a parent.
  auto widget = Widget::create();
  widget->setContentSize(size);
  return widget;
}

void WidgetReader::applyCommon(Widget* w, const rapidjson::Value& o) const {
  w->setName(text(o, "name"));
  w->setTag(static_cast<int>(number(o, "tag", static_cast<float>(engine::Node::kInvalidTag))));
  w->setLocalZOrder(static_cast<int>(number(o, "ZOrder", 0)));
  // The widget's present anchor is the fallback, so a panel without anchor keys keeps the
  // lower-left anchor from its init while other kinds keep theirs.
  const engine::Vec2 anchor = w->getAnchorPoint();
  w->setAnchorPoint(engine::Vec2(number(o, "anchorPointX", anchor.x), number(o, "anchorPointY", anchor.y)));
  w->setPosition(number(o, "x", 0), number(o, "y", 0));
  w->setScale(number(o, "scaleX", 1), number(o, "scaleY", 1));
  w->setRotation(number(o, "rotation", 0));
  w->setVisible(flag(o, "visible", true));
  w->setOpacity(byte(o, "opacity", 255));
  w->setColor(engine::Color3B(byte(o, "colorR", 255), byte(o, "colorG", 255), byte(o, "colorB", 255)));
  // This only turns touch on. A button, which enables touch in its own init, keeps it when the key
  // is absent or false.
  if (flag(o, "touchAble", false)) w->setTouchEnabled(true);
  w->setSizeType(number(o, "sizeType", 0) == 1 ? Widget::SizeType::Percent : Widget::SizeType::Absolute);
  w->setSizePercent(engine::Vec2(number(o, "sizePercentX", 0), number(o, "sizePercentY", 0)));
  w->setPositionType(number(o, "positionType", 0) == 1 ? Widget::PositionType::Percent
                                                       : Widget::PositionType::Absolute);
  w->setPositionPercent(engine::Vec2(number(o, "positionPercentX", 0), number(o, "positionPercentY", 0)));

  auto lp = o.FindMember("layoutParameter");
  if (lp != o.MemberEnd() && lp->value.IsObject()) {
    const rapidjson::Value& p = lp->value;
    WidgetLayoutParameter param;
    const int type = static_cast<int>(number(p, "type", 0));
    // Types other than 1 and 2 become None; the gravity, align and margins are stored all the
    // same.
    param.type = type == 1   ? WidgetLayoutParameter::Type::Linear
                 : type == 2 ? WidgetLayoutParameter::Type::Relative
                             : WidgetLayoutParameter::Type::None;
    param.gravity = static_cast<int>(number(p, "gravity", 0));
    param.align = static_cast<int>(number(p, "align", 0));
    param.relativeName = text(p, "relativeName");
    param.relativeToName = text(p, "relativeToName");
    param.marginLeft = number(p, "marginLeft", 0);
    param.marginTop = number(p, "marginTop", 0);
    param.marginRight = number(p, "marginRight", 0);
    // The file's key for the bottom margin is marginDown.
    param.marginBottom = number(p, "marginDown", 0);
    w->setLayoutParameter(param);
  }
}

// Gives the name or path of a picture, or an empty string when there is none. The newer dialect
// reads an object, such as "normalData" with path and resourceType for the key "normal", so each
// picture has its own type. Otherwise the key holds the path itself and one useMergedTexture flag
// covers every picture of the widget. Names marked resourceType 1 or merged are returned
// unchanged, without a file lookup.
std::string WidgetReader::resource(const rapidjson::Value& o, const char* key) const {
  if (dialect_ == Dialect::Newer) {
    // The temporary key string lasts for this whole statement, and the iterator points into the
    // document, not into the key.
    auto it = o.FindMember((std::string(key) + "Data").c_str());
    if (it == o.MemberEnd() || !it->value.IsObject()) return {};
    const std::string path = text(it->value, "path");
    if (path.empty()) return {};
    return number(it->value, "resourceType", 0) == 1 ? path : filePath(path);
  }
  const std::string path = text(o, key);
  if (path.empty()) return {};
  return flag(o, "useMergedTexture", false) ? path : filePath(path);
}

// Prefers a file beside the widget file: with dir_ "ui/", "a.png" becomes "ui/a.png" if that
// exists. Otherwise the path is returned as it came, as are absolute paths, and whoever loads it
// has to find it.
std::string WidgetReader::filePath(const std::string& path) const {
  if (!dir_.empty() && !engine::FileUtils::isAbsolutePath(path)) {
    const std::string inFolder = dir_ + path;
    if (engine::FileUtils::getInstance()->isFileExist(inFolder)) return inFolder;
  }
  return path;
}

}  // namespace zkextension
