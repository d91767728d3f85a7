// SaveFileList: the save files a player may mean to import, found the way a desktop player
// keeps them: in the game's save folder and in the home folder (each folder itself, not below
// it). A file counts when it is a regular ".json" file whose name starts with "tilvane" or
// whose opening is a save's ({"format":"tilvane-save"...), so a renamed copy is found too.
// Newest first; the same file is listed once. Reads at most the opening of each candidate.
#pragma once

#include <string>
#include <vector>

namespace zkextension::save_files {

std::vector<std::string> findSaveFiles(const std::vector<std::string>& folders);

// The folders to look in: the save folder, then $HOME when it is set and not the same.
std::vector<std::string> importFolders(const std::string& saveFolder);

}  // namespace zkextension::save_files
