/*
 * Starts programs with posix_spawnp and remembers their process ids until they are collected.
 * launch() prepares the child's input and signals through SpawnSetup and appends the id; reap()
 * later drops the ids of children that have ended. Neither call waits for a child to finish, so
 * the owner has to call reap() regularly.
 */
#include "host/ProcessLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace host {
namespace {

// Spawn attributes and file actions, released on every path.
struct SpawnSetup {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  bool ready = false;

  SpawnSetup() {
    if (posix_spawnattr_init(&attributes) != 0) return;
    if (posix_spawn_file_actions_init(&actions) != 0) {
      posix_spawnattr_destroy(&attributes);
      return;
    }
    ready = true;
    // The child reads nothing of the game's console.
    ready = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    // Signals the game ignores or blocks (a broken pipe, say) are not passed on to the child.
    sigset_t none;
    // An ignored signal and the blocked mask both survive exec, so the child gets an empty mask
    // and the default SIGPIPE action explicitly.
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // The mask and the default set take effect only through the two flags set last. One failed
    // step leaves ready false, and launch() then starts nothing.
    ready = ready && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

// Collects only what has already ended; a link opener still running is neither waited for nor
// stopped.
ProcessLauncher::~ProcessLauncher() {
  reap();
}

bool ProcessLauncher::launch(const std::vector<std::string>& argv) {
  assert(!argv.empty());
  // Still needed where NDEBUG removes the assert, since argv[0] is read below.
  if (argv.empty()) return false;
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  // These pointers borrow from argv's strings, which outlive the spawn call. The cast only suits
  // the C signature, and the list must end in a null pointer.
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  SpawnSetup setup;
  if (!setup.ready) {
    std::fprintf(stderr, "host: cannot prepare to start %s\n", argv[0].c_str());
    return false;
  }
  pid_t child = 0;
  // posix_spawnp returns the error number itself, so the message is built from failure and not
  // from errno.
  const int failure = posix_spawnp(&child, arguments[0], &setup.actions, &setup.attributes, arguments.data(), environ);
  if (failure != 0) {
    std::fprintf(stderr, "host: cannot start %s: %s\n", argv[0].c_str(), std::strerror(failure));
    return false;
  }
  children_.push_back(child);
  return true;
}

void ProcessLauncher::reap() {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t child) {
                                   int status = 0;
                                   // WNOHANG makes waitpid return 0 for a child still running,
                                   // which keeps it listed. With 41, 42 and 43 listed and only 42
                                   // ended, 41 and 43 remain.
                                   const pid_t done = ::waitpid(child, &status, WNOHANG);
                                   // Exited, or no longer ours to wait for (reaped elsewhere).
                                   return done == child || (done < 0 && errno == ECHILD);
                                 }),
                  children_.end());
}

}  // namespace host
