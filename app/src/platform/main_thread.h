// The event-loop thread as backends need it: work posted from any thread runs there, in the
// order it was posted. The window shell provides it.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace veltano::platform {

// Thrown by MainThread::call once the event loop has ended.
struct EventLoopEnded : std::runtime_error {
  EventLoopEnded() : std::runtime_error("the event loop has ended") {}
};

class MainThread {
 public:
  virtual ~MainThread() = default;

  virtual bool current() const = 0;

  // Queues the work; false (and dropped) once the event loop has ended.
  virtual bool post(std::function<void()> work) = 0;

  // Runs the work on the event loop and waits for its result. Throws EventLoopEnded when the loop
  // has ended; the work's own exceptions pass through.
  template <typename Work>
  auto call(Work work) -> std::invoke_result_t<Work> {
    if (current()) return work();
    using Result = std::invoke_result_t<Work>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    auto result = task->get_future();
    if (!post([task] { (*task)(); })) throw EventLoopEnded();
    try {
      return result.get();
    } catch (const std::future_error&) {
      throw EventLoopEnded();
    }
  }
};

}  // namespace veltano::platform
