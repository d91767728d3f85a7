/*
 * Walks the graphic folder once and turns what it finds into lookup names. Image files are entered
 * by their path, while property lists go to addAtlasFrames, which adds its frame names to the same
 * set and count. Anything that cannot be read is passed over without a message.
 */
#include "content/tools/AssetIndex.h"

#include <tinyxml2.h>

#include <filesystem>
#include <system_error>

namespace content {

namespace {

bool isResolutionFolder(const std::string& name) {
  return name == "x1" || name == "x2" || name == "x4";
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

AssetIndex AssetIndex::scan(const std::string& graphicFolder) {
  namespace fs = std::filesystem;
  AssetIndex index;
  std::error_code ec;
  if (!fs::is_directory(graphicFolder, ec)) {
    return index;
  }
  // The error_code overloads report failures without throwing. A failed step ends the walk, and
  // the index keeps what was found up to then.
  for (auto it = fs::recursive_directory_iterator(graphicFolder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) {
      continue;
    }
    const fs::path relative = fs::relative(it->path(), graphicFolder, ec);
    if (ec) {
      continue;
    }
    // A file in a resolution folder is found under its path below that folder.
    auto part = relative.begin();
    fs::path name;
    // "x2/ui/a.png" becomes "ui/a.png". Only the first part is dropped, and only if something
    // follows it.
    if (part != relative.end() && isResolutionFolder(part->string()) && std::next(part) != relative.end()) {
      ++part;
    }
    for (; part != relative.end(); ++part) {
      name /= *part;
    }
    // The generic form uses forward slashes on every platform, so names compare equal everywhere.
    const std::string text = name.generic_string();
    if (endsWith(text, ".png")) {
      index.names_.insert(text);
      // Counts files, not distinct names: one picture in x1, x2 and x4 adds three here but one
      // name to the set.
      ++index.imageCount_;
    } else if (endsWith(text, ".plist")) {
      index.addAtlasFrames(it->path().string());
    }
  }
  return index;
}

void AssetIndex::addAtlasFrames(const std::string& plistPath) {
  // <plist><dict><key>frames</key><dict><key>NAME</key><dict>...</dict>...</dict>...</dict></plist>
  tinyxml2::XMLDocument doc;
  if (doc.LoadFile(plistPath.c_str()) != tinyxml2::XML_SUCCESS) {
    return;
  }
  const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
  const tinyxml2::XMLElement* top = plist ? plist->FirstChildElement("dict") : nullptr;
  for (const tinyxml2::XMLElement* key = top ? top->FirstChildElement("key") : nullptr; key;
       key = key->NextSiblingElement("key")) {
    if (key->GetText() == nullptr || std::string(key->GetText()) != "frames") {
      continue;
    }
    // In a property list the value is the element right after its key.
    const tinyxml2::XMLElement* frames = key->NextSiblingElement();
    if (frames == nullptr || std::string(frames->Name()) != "dict") {
      return;
    }
    for (const tinyxml2::XMLElement* frame = frames->FirstChildElement("key"); frame;
         frame = frame->NextSiblingElement("key")) {
      if (frame->GetText() != nullptr) {
        names_.insert(frame->GetText());
        ++imageCount_;
      }
    }
    return;
  }
}

}  // namespace content
