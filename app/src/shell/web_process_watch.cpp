#include "shell/web_process_watch.h"

#include "platform/web_process_cpu.h"

namespace veltano::shell {
namespace {

constexpr auto tick = std::chrono::milliseconds(250);
// As long as the page's own clock watch and the native player wait before they call a clock
// stalled.
constexpr auto stuck_after = std::chrono::seconds(2);
// Busy pages use far more; a waiting one uses next to nothing.
constexpr double stuck_share = 0.1;
// An isolated world, so that the question never touches the page's own scripts.
constexpr const char* world = "veltano-watch";

}  // namespace

WebProcessWatch::WebProcessWatch(WebKitWebView* view, std::function<void()> stuck)
    : view_(view), stuck_(std::move(stuck)), cancellable_(g_cancellable_new()) {
  timer_ = g_timeout_add(static_cast<guint>(tick.count()), &WebProcessWatch::on_tick, this);
}

WebProcessWatch::~WebProcessWatch() {
  stop();
  g_object_unref(cancellable_);
}

void WebProcessWatch::stop() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
  g_cancellable_cancel(cancellable_);
}

gboolean WebProcessWatch::on_tick(gpointer self) {
  auto& watch = *static_cast<WebProcessWatch*>(self);
  if (watch.waiting_) {
    watch.check();
  } else {
    watch.ask();
  }
  return G_SOURCE_CONTINUE;
}

void WebProcessWatch::ask() {
  waiting_ = true;
  asked_ = Clock::now();
  samples_.clear();
  webkit_web_view_evaluate_javascript(view_, "0", -1, world, nullptr, cancellable_,
                                      &WebProcessWatch::on_answer, this);
}

// Any outcome counts as an answer: a reply, an error, or the process ending.
void WebProcessWatch::on_answer(GObject* view, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  if (cancelled) return;  // the watch may be gone
  auto& watch = *static_cast<WebProcessWatch*>(self);
  watch.waiting_ = false;
  watch.reported_ = false;
  watch.held_ = false;
}

void WebProcessWatch::check() {
  const auto now = Clock::now();
  // Processor times are read only once an answer is late, not on every question.
  samples_.push_back({now, platform::web_process_cpu_seconds()});
  if (reported_ || held_ || now - asked_ <= stuck_after) return;
  // The work done over the last stretch of the wait, so that a long busy spell that ends in a
  // wait is told apart from work going on.
  while (samples_.size() > 2 && now - samples_[1].at >= stuck_after - tick) samples_.pop_front();
  const Sample& from = samples_.front();
  if (now - from.at < stuck_after - tick) return;
  // Without a figure the process may be busy; never restart a page on a guess.
  if (!from.cpu || !samples_.back().cpu) return;
  const double seconds = std::chrono::duration<double>(now - from.at).count();
  // A process that went away takes its figure with it: that is no proof of a wait either.
  const double used = *samples_.back().cpu - *from.cpu;
  if (used < 0 || used > stuck_share * seconds) return;
  reported_ = true;
  stuck_();
}

}  // namespace veltano::shell
