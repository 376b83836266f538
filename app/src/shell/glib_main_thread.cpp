#include "shell/glib_main_thread.h"

#include <glib.h>

namespace veltano::shell {

GlibMainThread::GlibMainThread() : owner_(std::this_thread::get_id()) {}

bool GlibMainThread::post(std::function<void()> work) {
  const auto pushed = queue_.push(std::move(work));
  if (pushed.first) {
    // Default priority: channel messages must not wait behind redraws.
    g_idle_add_full(G_PRIORITY_DEFAULT, &GlibMainThread::drain, this, nullptr);
  }
  return pushed.accepted;
}

int GlibMainThread::drain(void* self) {
  auto& thread = *static_cast<GlibMainThread*>(self);
  for (auto& work : thread.queue_.take_all()) work();
  return G_SOURCE_REMOVE;
}

void GlibMainThread::close() {
  // Destroying the queued work breaks the promises of callers still waiting.
  queue_.close_and_drop();
}

}  // namespace veltano::shell
