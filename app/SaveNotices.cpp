/*
 * Builds the texts about the state of the save from plain values, with no dialog or file access of
 * its own. Both start-up notices grow a message piece by piece, adding a sentence only when the
 * opening report holds the fact behind it. The quit line does the same from the player's save
 * health.
 */
#include "app/SaveNotices.h"

#include <ctime>
#include <filesystem>

namespace app {
namespace {

std::string localTime(std::time_t when) {
  std::tm local{};
  // localtime_r fills our own struct, not a buffer shared with other callers.
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string fileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}
std::string folderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

// Gives one file name per line under the lead that fits the count, or an empty text when nothing
// was kept. Only the first path's folder is named, so the paths are expected to share it.
std::string keptText(const engine::UserDefault::Opening& opening, const char* one, const char* many) {
  if (opening.keptAside.empty()) return {};
  std::string text = opening.keptAside.size() == 1 ? one : many;
  for (const std::string& path : opening.keptAside) text += "\n  " + fileName(path);
  return text + "\nin " + folderOf(opening.keptAside.front()) + ".";
}

}  // namespace

Notice restoredFromBackupNotice(const engine::UserDefault::Opening& opening) {
  Notice notice;
  notice.title = "Your village was restored from its backup";
  // Short lines: a native message box does not wrap them.
  notice.message = opening.currentProblem.empty()
                       ? "The save file was missing."
                       : "The last save could not be read\n(" + opening.currentProblem + ").";
  notice.message += "\nYour village was restored from the save before it";
  if (opening.backupWrittenAt) notice.message += ",\nmade " + localTime(*opening.backupWrittenAt);
  notice.message += ":\n";
  // The amount of play lost is named only when it is known; otherwise the text stays general.
  if (opening.secondsLost) {
    notice.message +=
        "the last " + simulation::durationText(*opening.secondsLost) + " of play before the lost save are gone.";
  } else {
    notice.message += "anything saved after it is gone.";
  }
  const std::string kept = keptText(opening, "\nThe damaged save is kept, untouched, as", "");
  if (!kept.empty()) notice.message += kept;
  if (!opening.keepAsideError.empty()) {
    notice.message += "\nThe damaged save could not be moved aside\n(" + opening.keepAsideError +
                      "),\nso the game will not save over it.";
  }
  return notice;
}

Notice unreadableSaveNotice(const engine::UserDefault::Opening& opening) {
  Notice notice;
  notice.title = "Your saved village could not be read";
  notice.message = "Both the save and its backup are damaged";
  // Collects the known reasons as "save: A; backup: B". The separator goes in only after a first
  // reason, and with none the brackets are left out too.
  std::string why;
  if (!opening.currentProblem.empty()) why += "save: " + opening.currentProblem;
  if (!opening.backupProblem.empty())
    why += (why.empty() ? "" : "; ") + std::string("backup: ") + opening.backupProblem;
  if (!why.empty()) notice.message += "\n(" + why + ")";
  notice.message += ".";
  const std::string kept = keptText(opening, "\nNothing was written over it; it is kept as",
                                    "\nNothing was written over them; they are kept as");
  notice.message += kept;
  if (!opening.keepAsideError.empty()) {
    notice.message +=
        "\nThey could not be moved aside\n(" + opening.keepAsideError + "),\nso the game will not save until they are.";
  }
  // Cutting at the marker gives back the name to restore: "village.dat.damaged-1" becomes
  // "village.dat". Without the marker, find returns npos and the whole name stays.
  if (!opening.keptAside.empty()) {
    notice.message += "\nTo try one again later, quit and copy it back as\n" +
                      fileName(opening.keptAside.front().substr(0, opening.keptAside.front().find(".damaged-"))) + ".";
  }
  notice.message += "\nStart a new village, or quit?";
  return notice;
}

// The account is tested first, because without a village a save state means nothing to the player.
std::string quitLine(bool hasAccount, const simulation::SaveHealth& health, std::uint32_t now) {
  if (!hasAccount) return "nothing to save yet (no village); bye";
  if (!health.lastSaveFailed()) return "saved; bye";
  std::string line = "NOT saved (" + health.error() + "); ";
  if (health.lastGoodSave()) {
    // Widened to signed 64 bits before subtracting, as 32-bit unsigned values would wrap if the
    // clock stood before the save. With now 1000 and the save at 400, durationText gets 600.
    line += "the last good save, from " +
            simulation::durationText(static_cast<std::int64_t>(now) - *health.lastGoodSave()) + " ago, is kept";
  } else {
    line += "there is no good save of this village";
  }
  return line + "; bye";
}

}  // namespace app
