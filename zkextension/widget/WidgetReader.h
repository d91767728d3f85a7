// WidgetReader: builds a widget tree from a widget file of the engine's UI editor (JSON). The
// document's "widgetTree" is a node {classname, options, children}; classes read are panels
// ("Panel"/"Layout"), pictures ("ImageView"), texts ("Label"/"Text", bitmap-font
// "LabelBMFont"/"TextBMFont"), buttons ("Button") and text fields ("TextField"); any other class
// becomes a plain widget whose children are still read.
//
// Two dialects, chosen by the document's "version" ("a.b.c.d" counts a×1000 + b×100 + c×10 + d;
// a number is taken as it is; none is 0): from version 250 on, pictures and fonts are objects
// "<key>Data" {path, resourceType 0 file / 1 atlas frame}; before it, plain texts "<key>" with
// the flag "useMergedTexture" for atlas frames. Files are looked up in the widget file's folder
// first, then through the search paths. Pictures that exist nowhere leave empty sprites.
//
// Stateless. Not for: scaling a document (ZkLayer::resizeWidgetContent does that).
#pragma once

#include "engine/RefPtr.h"
#include "zkextension/widget/Widget.h"

#include <rapidjson/document.h>

#include <string>

namespace zkextension {

class WidgetReader {
public:
  static constexpr int kNewerReaderVersion = 250;
  enum class Dialect { Older, Newer };

  static int versionOf(const rapidjson::Value& document);
  static Dialect dialectFor(int version) { return version >= kNewerReaderVersion ? Dialect::Newer : Dialect::Older; }

  // Reads, parses and builds the file as it stands. Null when it cannot be read, is not JSON or
  // has no widget tree.
  static engine::RefPtr<Widget> widgetFromJsonFile(const std::string& file);
  // Builds a parsed document; dir is the file's folder including its last "/" (may be empty).
  static engine::RefPtr<Widget> widgetFromDocument(const rapidjson::Value& document, const std::string& dir,
                                                   const std::string& fileName);
  // The folder part of a path, up to and including the last "/" (empty when there is none).
  static std::string directoryOf(const std::string& path);

private:
  WidgetReader(Dialect dialect, std::string dir) : dialect_(dialect), dir_(std::move(dir)) {}
  engine::RefPtr<Widget> readNode(const rapidjson::Value& node) const;
  engine::RefPtr<Widget> makeWidget(const std::string& classname, const rapidjson::Value& options) const;
  void applyCommon(Widget* w, const rapidjson::Value& options) const;
  // The picture or font a key names: an atlas frame name or a file path; empty when none.
  std::string resource(const rapidjson::Value& options, const char* key) const;
  std::string filePath(const std::string& path) const;

  Dialect dialect_;
  std::string dir_;
};

}  // namespace zkextension
