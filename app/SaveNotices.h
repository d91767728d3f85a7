// What the player is told about the save found at start-up: a village restored from its backup
// (and how much play that cost), or a save that could not be read at all (both files, kept aside
// under the names given) with the choice of a new village or quitting; and the line the console
// prints at the end, which says whether the last save reached the disk.
//
// Texts only, from plain values (the store's opening report, the player's save health), so
// table tests read them without a running game. Owns nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/UserDefault.h"
#include "simulation/SaveHealth.h"

namespace app {

struct Notice {
  std::string title;
  std::string message;
};

// The captions of the question about an unreadable save.
inline constexpr const char* kStartAnewCaption = "Start a new village";
inline constexpr const char* kQuitCaption = "Quit";

Notice restoredFromBackupNotice(const engine::UserDefault::Opening& opening);
Notice unreadableSaveNotice(const engine::UserDefault::Opening& opening);

// "saved; bye" only when the last save reached the disk.
std::string quitLine(bool hasAccount, const simulation::SaveHealth& health, std::uint32_t now);

}  // namespace app
