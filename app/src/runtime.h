// The asynchronous runtime: every asynchronous command runs on its own thread, so a command that
// waits (for the player, a dialog or the window-mode lock) never holds up another. Blocking file
// writes run on a thread of their own as well.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace veltano {

class Runtime {
 public:
  Runtime() = default;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime();

  // Starts the task and returns at once. An exception escaping the task is a programming error.
  void spawn(std::function<void()> task);
  // Runs the work on another thread and waits; false when it could not start or threw.
  bool run_blocking(const std::function<void()>& work);
  // Waits for running tasks at most `limit`; true when none is left.
  bool wait_idle(std::chrono::milliseconds limit);

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
};

}  // namespace veltano
