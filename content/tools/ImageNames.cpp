/*
 * Gathers the image names that catalogue rows refer to, each with a description of its uses, and
 * renders them as a text list. collect walks the sections one after another and appends to a
 * single map, so an image named by several rows has one entry with several uses. listText formats
 * that map: names come out sorted, uses in the order they were met, so the same rows give the same
 * text.
 */
#include "content/tools/ImageNames.h"

#include <cstdio>

namespace content {

std::string ImageNames::enemyTroopPicture(const std::string& picture) {
  static const std::string from = "mapitem/";
  static const std::string to = "mapitem01/";
  std::string out = picture;
  // Only the first match is replaced, and a path without "mapitem/" comes back unchanged.
  // "mapitem/a.png" becomes "mapitem01/a.png"; passing that result in again changes nothing,
  // because it no longer contains "mapitem/".
  const auto at = out.find(from);
  if (at != std::string::npos) {
    out.replace(at, from.size(), to);
  }
  return out;
}

std::map<std::string, std::vector<std::string>> ImageNames::collect(const CatalogueSources& catalogue) {
  std::map<std::string, std::vector<std::string>> names;
  const auto use = [&](const std::string& name, const std::string& what) { names[name].push_back(what); };

  for (const SourceRow& r : catalogue.resources().rows()) {
    use(r.text("icon"), "resource " + std::to_string(r.integer("id")) + " icon");
  }
  for (const SourceRow& r : catalogue.jobs().rows()) {
    use(r.text("icon"), "job " + std::to_string(r.integer("id")) + " icon");
  }
  for (const SourceRow& r : catalogue.items().rows()) {
    const std::string id = std::to_string(r.integer("id"));
    const std::int64_t group = r.integer("group");
    const std::string icon = r.text("icon");
    // If the icon lacks "mapitem/", both uses end up under the same name.
    if (group == 3) {
      use(icon, "item " + id + " icon and troop picture (own side)");
      use(enemyTroopPicture(icon), "item " + id + " troop picture (enemy side)");
    } else if (group == 2 || group == 8) {
      use(icon, "item " + id + " icon and village building");
    } else {
      use(icon, "item " + id + " icon");
    }
  }
  for (const SourceRow& r : catalogue.technologies().rows()) {
    use(r.text("icon"), "technology " + std::to_string(r.integer("id")) + " picture");
  }
  for (const SourceRow& r : catalogue.organisms().rows()) {
    use(r.text("picture"), "organism " + std::to_string(r.integer("id")) + " picture");
  }
  for (const SourceRow& r : catalogue.hairLevels().rows()) {
    const std::string level = std::to_string(r.integer("level"));
    const auto xs = r.integers("points[].x");
    const auto ys = r.integers("points[].y");
    const std::int64_t cell = r.integer("cellSize");
    // Only the first point is described, as a sample cell and its pixel position; an empty list
    // shows 0.
    use("pixman/" + r.text("background") + ".png",
        "hair level " + level + " background: canvas " + std::to_string(r.integer("width")) + "x" +
            std::to_string(r.integer("height")) + " cells of " + std::to_string(cell) + " px, cell (" +
            std::to_string(xs.empty() ? 0 : xs.front()) + "," + std::to_string(ys.empty() ? 0 : ys.front()) +
            ") at pixel (" + std::to_string(r.integer("anchor.x")) + "," + std::to_string(r.integer("anchor.y")) +
            ") from the lower left");
    char cellName[32];
    // Pads to at least two digits: cell size 8 gives "hair_08.png", 12 gives "hair_12.png". The
    // cast makes the argument match %lld on platforms where the 64-bit type is long.
    std::snprintf(cellName, sizeof cellName, "pixman/hair_%02lld.png", static_cast<long long>(cell));
    use(cellName, "hair level " + level + " cell (" + std::to_string(cell) + "x" + std::to_string(cell) + " px)");
  }
  return names;
}

std::string ImageNames::listText(const CatalogueSources& catalogue) {
  std::string out =
      "# Images that the catalogue names, one per line: name, a tab, what uses it.\n"
      "# Generated from the catalogue sources by `tilvane-content --image-list`; the content test\n"
      "# fails when this list and the sources disagree.\n";
  for (const auto& [name, uses] : collect(catalogue)) {
    out += name + "\t";
    for (std::size_t i = 0; i < uses.size(); ++i) {
      out += (i ? "; " : "") + uses[i];
    }
    out += "\n";
  }
  return out;
}

}  // namespace content
