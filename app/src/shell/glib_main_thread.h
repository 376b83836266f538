// The main thread on GLib's main loop. Commands running on the asynchronous runtime use it for
// every window operation and every channel message.
#pragma once

#include <functional>
#include <thread>

#include "closable_queue.h"
#include "platform/main_thread.h"

namespace veltano::shell {

class GlibMainThread final : public platform::MainThread {
 public:
  GlibMainThread();  // call on the event-loop thread
  GlibMainThread(const GlibMainThread&) = delete;
  GlibMainThread& operator=(const GlibMainThread&) = delete;

  bool current() const override { return std::this_thread::get_id() == owner_; }
  bool post(std::function<void()> work) override;

  // The event loop has ended: queued work is dropped and later posts fail.
  void close();

 private:
  static int drain(void* self);

  std::thread::id owner_;
  // A drain is scheduled whenever work arrives in an empty queue; it takes everything queued.
  ClosableQueue<std::function<void()>> queue_;
};

}  // namespace veltano::shell
