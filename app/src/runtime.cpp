/*
 * Runs tasks on detached threads and counts them, so that the destructor can wait until the last
 * one has finished with this object.
 */
#include "runtime.h"

#include <exception>
#include <future>
#include <thread>

namespace veltano {

Runtime::~Runtime() { wait_idle(std::chrono::milliseconds::max()); }

void Runtime::spawn(std::function<void()> task) {
  {
    // Counted before the thread starts, so wait_idle cannot miss a task that is about to run.
    std::lock_guard lock(mutex_);
    ++running_;
  }
  std::thread([this, task = std::move(task)] {
    task();
    // Notifying under the lock keeps a waiting destructor from destroying idle_ during the call.
    std::lock_guard lock(mutex_);
    if (--running_ == 0) idle_.notify_all();
  }).detach();
}

bool Runtime::run_blocking(const std::function<void()>& work) {
  try {
    std::packaged_task<void()> job(work);
    auto done = job.get_future();
    std::thread(std::move(job)).join();
    // Rethrows what the work threw, which the catch turns into false.
    done.get();
    return true;
  } catch (...) {
    return false;
  }
}

bool Runtime::wait_idle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (limit == std::chrono::milliseconds::max()) {
    idle_.wait(lock, [this] { return running_ == 0; });
    return true;
  }
  return idle_.wait_for(lock, limit, [this] { return running_ == 0; });
}

}  // namespace veltano
