// Kills a writer process at random moments, many times, and checks what a reader finds after
// each kill. Header-only so that the store tests of every folder can use it.
//
// The child runs `writer(ackFd)` forever: it writes state after state, and after each state is
// durably flushed it writes the state's number (a 64-bit integer) to ackFd. After each SIGKILL
// the parent calls `read(&fromBackup)`, which opens the store and returns the number of the
// complete state it holds (0 for none yet, -1 when the values belong to no single state). A
// state is acceptable when it is the last acknowledged one or the one after it (killed between
// the rename and the acknowledgement); anything older was lost, anything else is corrupt.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <random>

namespace testsupport {

struct CrashCounts {
  int kills = 0;
  int lost = 0;        // an acknowledged state was missing after the kill
  int corrupt = 0;     // the store held no single complete state
  int fromBackup = 0;  // the reader had to take the backup file
  int beyondAck = 0;   // the kill fell after a commit and before its acknowledgement
  std::int64_t lastState = 0;
};

inline CrashCounts runCrashLoop(const std::function<void(int)>& writer, const std::function<std::int64_t(bool*)>& read,
                                int maxKills, std::chrono::milliseconds budget, int maxDelayMicros, unsigned seed) {
  CrashCounts counts;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay(0, maxDelayMicros);
  const auto start = std::chrono::steady_clock::now();
  std::int64_t known = 0;  // the state the store held before this child started

  while (counts.kills < maxKills && std::chrono::steady_clock::now() - start < budget) {
    int fds[2];
    if (pipe(fds) != 0) break;
    pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      int quiet = open("/dev/null", O_WRONLY);  // the writer's own open warnings are expected
      if (quiet >= 0) dup2(quiet, 2);
      writer(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    // Wait for the child's first durable state, so that every kill falls after real progress
    // however busy the machine is, then kill it at a random moment of the states that follow.
    std::int64_t acked = known, value;
    if (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acked = value;
    usleep(static_cast<useconds_t>(delay(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ++counts.kills;

    while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acked = value;
    close(fds[0]);

    bool fromBackup = false;
    const std::int64_t found = read(&fromBackup);
    if (fromBackup) ++counts.fromBackup;
    if (found < 0 || found > acked + 1) {
      ++counts.corrupt;
      std::cout << "kill " << counts.kills << ": acknowledged " << acked << ", found " << found << '\n';
    } else if (found < acked) {
      ++counts.lost;
      std::cout << "kill " << counts.kills << ": acknowledged " << acked << ", found " << found << '\n';
    } else {
      if (found == acked + 1) ++counts.beyondAck;
      known = found;
    }
    if (WIFEXITED(status)) {  // the writer stopped by itself: a failed flush, not a kill
      std::cout << "writer exited with status " << WEXITSTATUS(status) << '\n';
      ++counts.corrupt;
      break;
    }
  }
  counts.lastState = known;
  return counts;
}

inline void reportCrashCounts(const char* what, const CrashCounts& c) {
  std::cout << what << ": " << c.kills << " kills, " << c.lost << " lost, " << c.corrupt << " corrupt, " << c.fromBackup
            << " opened from the backup, " << c.beyondAck << " killed between commit and acknowledgement, "
            << c.lastState << " states written\n";
}

}  // namespace testsupport
