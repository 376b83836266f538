#include "shell/glib_main_thread.h"

#include <glib.h>

namespace veltano::shell {

GlibMainThread::GlibMainThread() : owner_(std::this_thread::get_id()) {}

bool GlibMainThread::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  queue_.push_back(std::move(work));
  if (!scheduled_) {
    scheduled_ = true;
    // Default priority: channel messages must not wait behind redraws.
    g_idle_add_full(G_PRIORITY_DEFAULT, &GlibMainThread::drain, this, nullptr);
  }
  return true;
}

int GlibMainThread::drain(void* self) {
  auto& thread = *static_cast<GlibMainThread*>(self);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(thread.mutex_);
    batch.swap(thread.queue_);
    thread.scheduled_ = false;
  }
  for (auto& work : batch) work();
  return G_SOURCE_REMOVE;
}

void GlibMainThread::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
  }
  // Destroying the queued work breaks the promises of callers still waiting.
}

}  // namespace veltano::shell
