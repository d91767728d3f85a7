/*
 * Scans each given folder without descending, keeps ".json" files recognised by name or by their
 * opening bytes, and returns their paths newest first. findSaveFiles drops repeats by canonical
 * path, so overlapping folders do no harm; importFolders builds such a folder list. A folder that
 * cannot be opened adds nothing and raises no error.
 */
#include "zkextension/SaveFileList.h"

#include "zkextension/SaveTransfer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace zkextension::save_files {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOpening = 64;

bool opensAsASave(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(kOpening, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  head.erase(
      std::remove_if(head.begin(), head.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
      head.end());
  // Whitespace is gone by now, so indented and compact saves look alike. The prefix takes 24
  // characters, which leaves 40 of the 64 bytes read for spacing.
  return head.rfind(std::string("{\"format\":\"") + save_transfer::kFormat + "\"", 0) == 0;
}

}  // namespace

std::vector<std::string> findSaveFiles(const std::vector<std::string>& folders) {
  struct Found {
    fs::file_time_type time;
    std::string path;
  };
  std::vector<Found> found;
  std::set<fs::path> seen;
  for (const std::string& folder : folders) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    // increment() sets ec afresh, so a failed query on one entry does not end the scan, while a
    // failure to open or advance does.
    for (; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      if (p.extension() != ".json" || !it->is_regular_file(ec)) continue;
      const bool named = p.filename().string().rfind("tilvane", 0) == 0;
      if (!named && !opensAsASave(p)) continue;
      const fs::path canonical = fs::weakly_canonical(p, ec);
      if (!seen.insert(ec ? p : canonical).second) continue;
      found.push_back({it->last_write_time(ec), p.string()});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.time > b.time; });
  std::vector<std::string> paths;
  paths.reserve(found.size());
  for (Found& f : found) paths.push_back(std::move(f.path));
  return paths;
}

std::vector<std::string> importFolders(const std::string& saveFolder) {
  std::vector<std::string> folders{saveFolder};
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    std::error_code ec;
    if (!fs::equivalent(saveFolder, home, ec)) folders.emplace_back(home);
  }
  return folders;
}

}  // namespace zkextension::save_files
