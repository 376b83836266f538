// Carries work to the event-loop thread in the order it was posted. Commands running on the
// asynchronous runtime use it for every window operation and every channel message.
#pragma once

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "shell/window.h"

namespace veltano::shell {

class MainThread {
 public:
  MainThread();  // call on the event-loop thread
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  bool current() const { return std::this_thread::get_id() == owner_; }

  // Queues the work; false (and dropped) once the event loop has ended.
  bool post(std::function<void()> work);

  // Runs the work on the event loop and waits for its result. Throws WindowError when the loop
  // has ended; the work's own exceptions pass through.
  template <typename Work>
  auto call(Work work) -> std::invoke_result_t<Work> {
    if (current()) return work();
    using Result = std::invoke_result_t<Work>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    auto result = task->get_future();
    if (!post([task] { (*task)(); })) throw WindowError("the event loop has ended");
    try {
      return result.get();
    } catch (const std::future_error&) {
      throw WindowError("the event loop has ended");
    }
  }

  // The event loop has ended: queued work is dropped and later posts fail.
  void close();

 private:
  static int drain(void* self);

  std::thread::id owner_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  bool scheduled_ = false;
  bool closed_ = false;
};

}  // namespace veltano::shell
