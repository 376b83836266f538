// The processes below this one, found in /proc by their parents.
#include "web_process_cpu.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace veltano::platform {
namespace {

struct Entry {
  long parent = 0;
  double cpu = 0;  // seconds, user and system, its own and its reaped children's
};

// /proc/PID/stat: "pid (name) state ppid ... utime stime ..." with the name in parentheses.
std::optional<Entry> read_stat(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  const auto open = line.find('(');
  const auto close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  Entry entry;
  std::istringstream rest(line.substr(close + 1));
  std::string state;
  rest >> state >> entry.parent;
  // Fields 5 to 13 lie between the parent and the user time.
  std::string skipped;
  for (int field = 5; field <= 13; ++field) rest >> skipped;
  unsigned long long user = 0;
  unsigned long long system = 0;
  unsigned long long children_user = 0;
  unsigned long long children_system = 0;
  if (!(rest >> user >> system >> children_user >> children_system)) return std::nullopt;
  const auto ticks = user + system + children_user + children_system;
  entry.cpu = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return entry;
}

}  // namespace

std::optional<double> web_process_cpu_seconds() {
  std::map<long, Entry> processes;
  DIR* proc = opendir("/proc");
  if (!proc) return std::nullopt;
  while (const dirent* item = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(item->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    if (auto entry = read_stat(item->d_name)) processes.emplace(pid, std::move(*entry));
  }
  closedir(proc);

  const long self = getpid();
  const auto below_self = [&](long pid) {
    // Parents form a tree; the bound only guards against a list read while it changed.
    for (std::size_t depth = 0; depth < processes.size(); ++depth) {
      const auto found = processes.find(pid);
      if (found == processes.end()) return false;
      pid = found->second.parent;
      if (pid == self) return true;
    }
    return false;
  };
  std::optional<double> total;
  for (const auto& [pid, entry] : processes) {
    if (below_self(pid)) total = total.value_or(0) + entry.cpu;
  }
  return total;
}

}  // namespace veltano::platform
