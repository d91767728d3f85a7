/*
 * Turns property-list XML into a PlistAtlas. parse finds the frames and metadata dictionaries
 * through dictValue, settles the format, then passes each frame's dictionary to readFrame, which
 * picks the key names by format. The small readers check the type of the value element and report
 * a missing or mistyped value as absent, empty or false, so the caller chooses between a default
 * and failure. One unusable frame rejects the whole atlas.
 */
#include "engine/render/PlistAtlas.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Looks up the value element following <key>name</key> in a <dict>.
const XMLElement* dictValue(const XMLElement* dict, const char* name) {
  // A null dictionary is accepted, so lookups can be chained: without metadata, each lookup in it
  // simply finds nothing.
  if (dict == nullptr) return nullptr;
  for (const XMLElement* key = dict->FirstChildElement("key"); key != nullptr; key = key->NextSiblingElement("key")) {
    const char* text = key->GetText();
    // The value is the element right after its key. The first matching key wins, and a key that
    // ends the dictionary gives null.
    if (text != nullptr && std::strcmp(text, name) == 0) return key->NextSiblingElement();
  }
  return nullptr;
}

std::optional<float> number(const XMLElement* dict, const char* name) {
  const XMLElement* value = dictValue(dict, name);
  if (value == nullptr) return std::nullopt;
  if (std::strcmp(value->Name(), "integer") != 0 && std::strcmp(value->Name(), "real") != 0) return std::nullopt;
  const char* text = value->GetText();
  if (text == nullptr) return std::nullopt;
  char* end = nullptr;
  const float parsed = std::strtof(text, &end);
  // strtof leaves end at the start when it reads no number. Text after a number is ignored, so
  // 12px gives 12.
  if (end == text) return std::nullopt;
  return parsed;
}

std::vector<float> numbers(const XMLElement* dict, const char* name) {
  const XMLElement* value = dictValue(dict, name);
  if (value == nullptr || std::strcmp(value->Name(), "string") != 0 || value->GetText() == nullptr) return {};
  return parsePlistNumbers(value->GetText());
}

bool boolean(const XMLElement* dict, const char* name) {
  const XMLElement* value = dictValue(dict, name);
  return value != nullptr && std::strcmp(value->Name(), "true") == 0;
}

bool readFrame(const XMLElement* dict, int format, PlistAtlasFrame& frame) {
  // Format 0 keeps each number under its own key; the later formats pack them into strings such as
  // {{1,2},{3,4}}.
  if (format == 0) {
    const auto x = number(dict, "x"), y = number(dict, "y");
    const auto w = number(dict, "width"), h = number(dict, "height");
    if (!x || !y || !w || !h) return false;
    frame.x = *x, frame.y = *y, frame.width = *w, frame.height = *h;
    frame.offsetX = number(dict, "offsetX").value_or(0);
    frame.offsetY = number(dict, "offsetY").value_or(0);
    frame.sourceWidth = number(dict, "originalWidth").value_or(*w);
    frame.sourceHeight = number(dict, "originalHeight").value_or(*h);
    // Format 0 stores the untrimmed size possibly negative; only its magnitude matters.
    if (frame.sourceWidth < 0) frame.sourceWidth = -frame.sourceWidth;
    if (frame.sourceHeight < 0) frame.sourceHeight = -frame.sourceHeight;
    return true;
  }
  const bool v3 = format == 3;
  const std::vector<float> rect = numbers(dict, v3 ? "textureRect" : "frame");
  if (rect.size() != 4) return false;
  frame.x = rect[0], frame.y = rect[1], frame.width = rect[2], frame.height = rect[3];
  const std::vector<float> offset = numbers(dict, v3 ? "spriteOffset" : "offset");
  // Anything but two numbers leaves the offset at its default of 0, 0.
  if (offset.size() == 2) frame.offsetX = offset[0], frame.offsetY = offset[1];
  const std::vector<float> source = numbers(dict, v3 ? "spriteSourceSize" : "sourceSize");
  // Without a usable source size the frame counts as untrimmed and takes its own size.
  frame.sourceWidth = source.size() == 2 ? source[0] : frame.width;
  frame.sourceHeight = source.size() == 2 ? source[1] : frame.height;
  // Rotation is read from format 2 on; a format 1 frame stays unrotated whatever its dictionary
  // says.
  frame.rotated = format >= 2 && boolean(dict, v3 ? "textureRotated" : "rotated");
  return true;
}

}  // namespace

std::vector<float> parsePlistNumbers(std::string_view text) {
  std::vector<float> out;
  // strtof needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  const char* p = copy.c_str();
  while (*p != '\0') {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
      char* end = nullptr;
      const float value = std::strtof(p, &end);
      // A lone sign or dot forms no number; stepping over it keeps the loop from standing still.
      if (end == p) {
        ++p;
        continue;
      }
      out.push_back(value);
      p = end;
    } else {
      ++p;
    }
  }
  return out;
}

std::optional<PlistAtlas> PlistAtlas::parse(std::string_view xml) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return std::nullopt;
  const XMLElement* plist = doc.FirstChildElement("plist");
  const XMLElement* root = plist != nullptr ? plist->FirstChildElement("dict") : nullptr;
  const XMLElement* frames = dictValue(root, "frames");
  if (frames == nullptr || std::strcmp(frames->Name(), "dict") != 0) return std::nullopt;

  PlistAtlas atlas;
  const XMLElement* metadata = dictValue(root, "metadata");
  // A missing format counts as 0, and a fraction is cut off.
  atlas.format = static_cast<int>(number(metadata, "format").value_or(0));
  if (atlas.format < 0 || atlas.format > 3) return std::nullopt;
  // textureFileName is preferred; realTextureFileName is consulted only when the first is missing
  // or empty.
  if (const XMLElement* name = dictValue(metadata, "textureFileName"); name != nullptr && name->GetText() != nullptr)
    atlas.textureFileName = name->GetText();
  else if (const XMLElement* file = dictValue(metadata, "realTextureFileName"); file != nullptr && file->GetText())
    atlas.textureFileName = file->GetText();

  for (const XMLElement* key = frames->FirstChildElement("key"); key != nullptr; key = key->NextSiblingElement("key")) {
    const XMLElement* dict = key->NextSiblingElement();
    if (dict == nullptr || std::strcmp(dict->Name(), "dict") != 0 || key->GetText() == nullptr) return std::nullopt;
    PlistAtlasFrame frame;
    // The text is copied, because the XML elements die with doc.
    frame.name = key->GetText();
    if (!readFrame(dict, atlas.format, frame)) return std::nullopt;
    atlas.frames.push_back(std::move(frame));
  }
  return atlas;
}

}  // namespace engine
