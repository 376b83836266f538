#include "shell/main_thread.h"

#include <glib.h>

namespace veltano::shell {

MainThread::MainThread() : owner_(std::this_thread::get_id()) {}

bool MainThread::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  queue_.push_back(std::move(work));
  if (!scheduled_) {
    scheduled_ = true;
    // Default priority: channel messages must not wait behind redraws.
    g_idle_add_full(G_PRIORITY_DEFAULT, &MainThread::drain, this, nullptr);
  }
  return true;
}

int MainThread::drain(void* self) {
  auto& thread = *static_cast<MainThread*>(self);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(thread.mutex_);
    batch.swap(thread.queue_);
    thread.scheduled_ = false;
  }
  for (auto& work : batch) work();
  return G_SOURCE_REMOVE;
}

void MainThread::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
  }
  // Destroying the queued work breaks the promises of callers still waiting.
}

}  // namespace veltano::shell
