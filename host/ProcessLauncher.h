// Starts helper programs (the desktop's link opener) without a shell and without waiting for
// them: posix_spawnp with the given argument vector, standard input from /dev/null, default
// signal dispositions. The children it started are reaped by reap() (called once per frame by
// the host's pump), so none is left a zombie while the game runs.
//
// Owns the list of its running children's process ids. Main thread only. Not for programs whose
// output or exit status the caller needs: it reports only whether the start succeeded.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

class ProcessLauncher {
public:
  ProcessLauncher() = default;
  ProcessLauncher(const ProcessLauncher&) = delete;
  ProcessLauncher& operator=(const ProcessLauncher&) = delete;
  ~ProcessLauncher();

  // Starts argv[0] (looked up on PATH) with argv; false (and a note on stderr) when it cannot be
  // started. argv must not be empty.
  bool launch(const std::vector<std::string>& argv);

  // Collects every started child that has exited, without blocking.
  void reap();

  // Children started and not yet reaped.
  std::size_t running() const { return children_.size(); }

private:
  std::vector<pid_t> children_;
};

}  // namespace host
