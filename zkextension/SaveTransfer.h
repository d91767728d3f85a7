// SaveTransfer: the player's save as a file they can keep and bring back, on this installation
// or another. The file holds every key of the store's document in plain JSON (the store itself
// is encrypted with an installation's key, which another installation does not have) with a
// SHA-256 of the keys, so a damaged or cut file is refused instead of half read:
//
//   {"format": "tilvane-save", "version": 1, "sha256": "<hex>", "keys": {...}}
//
// Import writes each key into the store through its typed setters and flushes it; the game then
// reads the village again. Keys of the store that the file does not hold are left as they are.
// Goes through EncryptMgr's public calls only. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace zkextension {

class EncryptMgr;

namespace save_transfer {

inline constexpr const char* kFormat = "tilvane-save";
inline constexpr int kVersion = 1;
inline constexpr const char* kFileName = "tilvane-save.json";

// The file's text; empty when the store cannot digest (no host cipher).
std::string exportText(EncryptMgr& store);

struct ImportResult {
  bool ok = false;
  int keys = 0;       // keys written
  std::string error;  // why the file was refused
};
// `kept`: keys of this installation that the file must not replace (the account the server
// binds to this device).
ImportResult importText(EncryptMgr& store, const std::string& text, const std::vector<std::string>& kept = {});

// The same through a file (written atomically). An error text, empty on success. The errors
// say what is wrong with the file in the player's words: no file there, a folder, empty, not a
// save, cut short, damaged, another version.
std::string exportToFile(EncryptMgr& store, const std::string& path);
ImportResult importFromFile(EncryptMgr& store, const std::string& path, const std::vector<std::string>& kept = {});

// An import that never loses the village it replaces: the file is read and checked first (a file
// that would be refused changes nothing and writes nothing), then the current village is copied
// out to `backupPath` (the import is refused when that copy cannot be written), then the file's
// keys go into the store. The copy is an ordinary save file: importing it brings the old
// village back.
ImportResult importReplacing(EncryptMgr& store, const std::string& path, const std::string& backupPath,
                             const std::vector<std::string>& kept = {});
// "tilvane-backup-20270103-121500.json" for that local time.
std::string backupFileName(long long unixSeconds);

}  // namespace save_transfer
}  // namespace zkextension
