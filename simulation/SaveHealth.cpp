/*
 * Turns the results of save attempts into a schedule of retries and into notices for the player,
 * and makes the texts that go with them. failed() starts or lengthens the wait, retryDue() counts
 * it down, and saved() clears the failure state at once. The result of each retry must come back
 * through saved() or failed(): once retryDue() has returned true, the clock stands still until
 * then.
 */
#include "simulation/SaveHealth.h"

#include <algorithm>
#include <cerrno>

namespace simulation {

// A used-up quota or a file over the size limit counts as a full disk, and a read-only file system
// as a folder that cannot be written. Any unlisted code, 0 included, gives kOther and not kNone.
SaveProblem saveProblemFor(int errorCode) {
  switch (errorCode) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return SaveProblem::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return SaveProblem::kFolderNotWritable;
    default:
      return SaveProblem::kOther;
  }
}

SaveHealth::Notice SaveHealth::saved(std::uint32_t now) {
  // Read before told_ is cleared below; a failure the player never heard of ends in kNone.
  const bool wasTold = told_;
  failures_ = 0;
  retryDelay_ = retryIn_ = 0.0;
  problem_ = toldProblem_ = SaveProblem::kNone;
  error_.clear();
  told_ = false;
  lastGood_ = now;
  return wasTold ? Notice::kSavingAgain : Notice::kNone;
}

SaveHealth::Notice SaveHealth::failed(SaveProblem problem, std::string error) {
  ++failures_;
  // The waits run 2, 4, 8, 16, 32 and then 60 s, as 64 is cut to the longest.
  retryDelay_ = failures_ == 1 ? kFirstRetrySeconds : std::min(retryDelay_ * 2.0, kLongestRetrySeconds);
  retryIn_ = retryDelay_;
  problem_ = problem;
  error_ = std::move(error);
  // Three full-disk failures in a row give kNone, kFailing, kNone; a fourth with another problem
  // gives kFailing again.
  if (failures_ < 2 || (told_ && toldProblem_ == problem)) return Notice::kNone;
  told_ = true;
  toldProblem_ = problem;
  return Notice::kFailing;
}

bool SaveHealth::retryDue(double dt) {
  if (failures_ == 0 || retryIn_ <= 0.0) return false;
  retryIn_ -= dt;
  if (retryIn_ > 0.0) return false;
  retryIn_ = 0.0;  // waits for the result of the retry, which sets the next wait
  return true;
}

std::string durationText(std::int64_t seconds) {
  seconds = std::max<std::int64_t>(0, seconds);
  auto unit = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (seconds < 3600) return std::to_string(seconds / 60) + " min";
  // Units are cut, not rounded: 7199 s is "1 hour" and 172800 s is "2 days".
  if (seconds < 86400) return unit(seconds / 3600, "hour", "hours");
  return unit(seconds / 86400, "day", "days");
}

std::string saveFailingTitle() {
  return "Your village is not being saved";
}

std::string saveFailingMessage(SaveProblem problem, const std::string& error, std::optional<std::uint32_t> lastGoodSave,
                               std::uint32_t now) {
  // Short lines: a native message box does not wrap them.
  std::string text;
  switch (problem) {
    case SaveProblem::kDiskFull:
      text = "The disk is full.\nFree some space and the game will save again.";
      break;
    case SaveProblem::kFolderNotWritable:
      text = "The save folder cannot be written to.\nMake it writable and the game will save again.";
      break;
    default:
      text = "The save could not be written.";
      break;
  }
  if (!error.empty()) text += "\n(" + error + ")";
  text += "\nThe game keeps trying.\n";
  if (lastGoodSave) {
    // Subtracted in 64 bits, so a save time later than now gives a negative number, which
    // durationText shows as "0 s", instead of wrapping.
    text += "Your last good save, from " + durationText(static_cast<std::int64_t>(now) - *lastGoodSave) +
            " ago, is kept;\nwhat happened since is lost if you quit now.";
  } else {
    text += "There is no earlier save of this village yet.";
  }
  return text;
}

std::string savingAgainTitle() {
  return "Your village is saved again";
}
std::string savingAgainMessage() {
  return "Saving works again: your village is safe.";
}

}  // namespace simulation
