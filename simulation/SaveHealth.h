// Whether the player's saves reach the disk, and what follows when they do not: a failed save
// is tried again after 2 s, then after twice the last wait each time, up to 60 s (the regular
// save interval); the player is told once a retry has failed too (a single failure its retry
// mends is not worth a dialog) and again when the problem changes; when a save works again
// after the player was told, the player is told that too.
//
// Plain values only: PlayerMgr records each save's result here and acts on the notices; the
// texts are made by the functions below, so table tests cover both without a store or a scene.
// Owns nothing else. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace simulation {

// What kind of failure the player is told about, from the errno of the failed call.
enum class SaveProblem { kNone, kDiskFull, kFolderNotWritable, kOther };
SaveProblem saveProblemFor(int errorCode);

class SaveHealth {
public:
  static constexpr double kFirstRetrySeconds = 2.0;
  static constexpr double kLongestRetrySeconds = 60.0;

  enum class Notice { kNone, kFailing, kSavingAgain };

  // A save reached the disk at `now` (seconds of the game clock).
  Notice saved(std::uint32_t now);
  // A save failed with `error` (the store's description).
  Notice failed(SaveProblem problem, std::string error);
  // A save that was on disk already (read at loading) counts as the last good one.
  void loadedSaveFrom(std::uint32_t savedAt) { lastGood_ = savedAt; }

  // Advances the retry clock by dt seconds; true once when the next retry is due.
  bool retryDue(double dt);

  bool lastSaveFailed() const { return failures_ > 0; }
  int consecutiveFailures() const { return failures_; }
  double retryDelay() const { return retryDelay_; }
  SaveProblem problem() const { return problem_; }
  const std::string& error() const { return error_; }
  bool playerTold() const { return told_; }
  // When the last save that reached the disk was made, if any did.
  std::optional<std::uint32_t> lastGoodSave() const { return lastGood_; }

private:
  int failures_ = 0;
  double retryDelay_ = 0.0;
  double retryIn_ = 0.0;
  SaveProblem problem_ = SaveProblem::kNone;
  SaveProblem toldProblem_ = SaveProblem::kNone;
  std::string error_;
  bool told_ = false;
  std::optional<std::uint32_t> lastGood_;
};

// "12 s", "5 min", "3 h", "2 days": how long ago, in the largest whole unit.
std::string durationText(std::int64_t seconds);

// The dialog shown while saves keep failing.
std::string saveFailingTitle();
std::string saveFailingMessage(SaveProblem problem, const std::string& error, std::optional<std::uint32_t> lastGoodSave,
                               std::uint32_t now);
// The alert shown when saving works again.
std::string savingAgainTitle();
std::string savingAgainMessage();

}  // namespace simulation
