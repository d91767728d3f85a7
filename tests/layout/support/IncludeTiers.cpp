#include "layout/support/IncludeTiers.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

namespace layout {

namespace {

// Bottom first. Folders in one tier may include each other only where the CMake targets allow
// it (a cycle does not link); the check is about direction.
struct Tier {
  const char* folder;
  int tier;
};
constexpr Tier kTiers[] = {
    {"core", 0},
    {"engine", 1},
    {"host", 1},
    {"net/msgpack", 1},
    {"net/protocol", 1},
    {"zkextension", 2},
    {"catalogue", 2},
    {"simulation", 2},
    {"services", 3},
    {"net", 4},
    {"clan", 4},
    {"war", 4},
    {"hair", 4},
    {"screens", 5},
    {"screens/village", 5},
    {"screens/management", 5},
    {"screens/account", 6},
    {"screens/clan", 6},
    {"screens/war", 6},
    {"screens/hair", 6},
    {"screens/settings", 6},
    {"app", 7},
};

// Programs beside the game: what each may include besides itself.
struct Beside {
  const char* folder;
  std::set<std::string> allowed;
  std::set<std::string> allowedFiles;  // single headers of a folder otherwise out of reach
};
const Beside kBeside[] = {
    // The server runs the shared core, the packet protocol and the game's pure rules, never the
    // engine, the window, audio or the HTTP client.
    // The host's cipher functions are a target of their own (host_cipher) for the settings file.
    {"server", {"core", "net/msgpack", "net/protocol", "catalogue", "simulation", "war"}, {"host/Cipher.h"}},
    // The content tools run at build time over the engine's image and text code.
    {"content", {"core", "engine", "host"}, {}},
};

const Tier* tierOf(const std::string& folder) {
  for (const Tier& t : kTiers) {
    if (folder == t.folder) return &t;
  }
  return nullptr;
}

const Beside* besideOf(const std::string& folder) {
  for (const Beside& b : kBeside) {
    if (folder == b.folder) return &b;
  }
  return nullptr;
}

std::vector<std::string> knownFolders() {
  std::vector<std::string> all;
  for (const Tier& t : kTiers) all.emplace_back(t.folder);
  for (const Beside& b : kBeside) all.emplace_back(b.folder);
  return all;
}

std::string topFolder(const std::string& folder) {
  return folder.substr(0, folder.find('/'));
}

}  // namespace

std::string folderOf(const std::string& relativePath) {
  std::string best;
  for (const std::string& folder : knownFolders()) {
    if (relativePath.size() > folder.size() && relativePath.compare(0, folder.size(), folder) == 0 &&
        relativePath[folder.size()] == '/' && folder.size() > best.size()) {
      best = folder;
    }
  }
  return best;
}

std::string whyNot(const std::string& fromFolder, const std::string& includedFolder, const std::string& includedFile) {
  if (fromFolder == includedFolder || includedFolder.empty()) return {};
  if (const Beside* b = besideOf(fromFolder)) {
    if (b->allowed.count(includedFolder) || b->allowed.count(topFolder(includedFolder))) return {};
    if (b->allowedFiles.count(includedFile)) return {};
    return fromFolder + " may not include " + includedFolder;
  }
  if (besideOf(includedFolder)) return fromFolder + " may not include the program folder " + includedFolder;
  const Tier* from = tierOf(fromFolder);
  const Tier* to = tierOf(includedFolder);
  if (!from || !to || to->tier <= from->tier) return {};
  return fromFolder + " (tier " + std::to_string(from->tier) + ") includes " + includedFolder + " (tier " +
         std::to_string(to->tier) + ")";
}

std::vector<UpwardInclude> findUpwardIncludes(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<UpwardInclude> found;
  std::set<std::string> tops;
  for (const std::string& folder : knownFolders()) tops.insert(topFolder(folder));
  for (const std::string& top : tops) {
    std::error_code ec;
    if (!fs::is_directory(root / top, ec)) continue;
    for (fs::recursive_directory_iterator it(root / top, ec), end; it != end; it.increment(ec)) {
      if (ec) break;
      const fs::path& path = it->path();
      if (!it->is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
      const std::string relative = fs::relative(path, root).generic_string();
      const std::string from = folderOf(relative);
      std::ifstream in(path);
      std::string text;
      int lineNumber = 0;
      while (std::getline(in, text)) {
        ++lineNumber;
        std::smatch m;
        if (!std::regex_search(text, m, include)) continue;
        const std::string included = m[1].str();
        const std::string reason = whyNot(from, folderOf(included), included);
        if (!reason.empty()) found.push_back({relative, lineNumber, included, reason});
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const UpwardInclude& a, const UpwardInclude& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  return found;
}

}  // namespace layout
