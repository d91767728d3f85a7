// ProcessCpu: CPU seconds (user and system) that other processes on this machine have spent, read
// from /proc, for benchmarks whose servers run as processes of their own (spawned executables, a
// database cluster). A process's own time, or a process with its children: its own time, what it
// collected of children that ended, and its children still running; and how many children a
// process has. A process that is gone
// reads as zero, so read before stopping it. For benchmark programs only (Linux).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace benchcpu {

struct ProcStat {
  long ppid = 0;
  long utime = 0, stime = 0, cutime = 0, cstime = 0;  // clock ticks
  bool read = false;
};

inline ProcStat procStat(const std::filesystem::path& statFile) {
  ProcStat s;
  std::ifstream file(statFile);
  std::string line;
  if (!std::getline(file, line)) return s;
  // Fields after the command name (in parentheses, and it may hold spaces): state, ppid, then
  // nine more before utime (the 14th field of the line), stime, cutime, cstime.
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 > line.size()) return s;
  std::istringstream rest(line.substr(close + 2));
  std::string state, skip;
  rest >> state >> s.ppid;
  for (int k = 0; k < 9; ++k) rest >> skip;
  rest >> s.utime >> s.stime >> s.cutime >> s.cstime;
  s.read = static_cast<bool>(rest);
  return s;
}

inline double ticksToSeconds(long ticks) {
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's own CPU seconds (all its threads).
inline double processCpu(pid_t pid) {
  const ProcStat s = procStat(std::filesystem::path("/proc") / std::to_string(pid) / "stat");
  return s.read ? ticksToSeconds(s.utime + s.stime) : 0;
}

// The process's CPU seconds with its children's: the ones it collected and the ones running.
inline double processTreeCpu(pid_t pid) {
  long ticks = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const ProcStat s = procStat(entry.path() / "stat");
    if (!s.read) continue;
    if (std::stol(name) == pid)
      ticks += s.utime + s.stime + s.cutime + s.cstime;
    else if (s.ppid == pid)
      ticks += s.utime + s.stime;
  }
  return ticksToSeconds(ticks);
}

// How many processes have `pid` as their parent now (a database cluster's backends, say).
inline int childProcesses(pid_t pid) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const ProcStat s = procStat(entry.path() / "stat");
    if (s.read && s.ppid == pid) ++count;
  }
  return count;
}

}  // namespace benchcpu
