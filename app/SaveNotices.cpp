#include "app/SaveNotices.h"

#include <ctime>
#include <filesystem>

namespace app {
namespace {

std::string localTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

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
  notice.message = opening.currentProblem.empty() ? "The save file was missing."
                                                  : "The last save could not be read (" + opening.currentProblem + ").";
  notice.message += " Your village was restored from the save before it";
  if (opening.backupWrittenAt) notice.message += ", made " + localTime(*opening.backupWrittenAt);
  notice.message += ": ";
  if (opening.secondsLost) {
    notice.message += "the last " + simulation::durationText(*opening.secondsLost) + " of play before the lost save are gone.";
  } else {
    notice.message += "anything saved after it is gone.";
  }
  const std::string kept = keptText(opening, "\nThe damaged save is kept, untouched, as", "");
  if (!kept.empty()) notice.message += kept;
  if (!opening.keepAsideError.empty()) {
    notice.message += "\nThe damaged save could not be moved aside (" + opening.keepAsideError +
                      "), so the game will not save over it.";
  }
  return notice;
}

Notice unreadableSaveNotice(const engine::UserDefault::Opening& opening) {
  Notice notice;
  notice.title = "Your saved village could not be read";
  notice.message = "Both the save and its backup are damaged";
  std::string why;
  if (!opening.currentProblem.empty()) why += "save: " + opening.currentProblem;
  if (!opening.backupProblem.empty()) why += (why.empty() ? "" : "; ") + std::string("backup: ") + opening.backupProblem;
  if (!why.empty()) notice.message += " (" + why + ")";
  notice.message += ".";
  const std::string kept = keptText(opening, " Nothing was written over it; it is kept as",
                                    " Nothing was written over them; they are kept as");
  notice.message += kept;
  if (!opening.keepAsideError.empty()) {
    notice.message += " They could not be moved aside (" + opening.keepAsideError +
                      "), so the game will not save until they are.";
  }
  notice.message += "\nStart a new village, or quit?";
  return notice;
}

std::string quitLine(bool hasAccount, const simulation::SaveHealth& health, std::uint32_t now) {
  if (!hasAccount) return "nothing to save yet (no village); bye";
  if (!health.lastSaveFailed()) return "saved; bye";
  std::string line = "NOT saved (" + health.error() + "); ";
  if (health.lastGoodSave()) {
    line += "the last good save, from " + simulation::durationText(static_cast<std::int64_t>(now) - *health.lastGoodSave()) +
            " ago, is kept";
  } else {
    line += "there is no good save of this village";
  }
  return line + "; bye";
}

}  // namespace app
