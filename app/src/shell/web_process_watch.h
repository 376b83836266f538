// Notices a web process that stopped answering: the page is asked for a trivial answer every
// quarter second, and a page that owes one for over 2 s while the web view's processes use next
// to no processor time is stuck waiting, not busy. The web view's media stack waits like that for
// good when the sound server goes away under it, and the window would stay frozen.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

namespace veltano::shell {

class WebProcessWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // `stuck` runs on the event-loop thread once per stuck spell; the watch goes on afterwards.
  WebProcessWatch(WebKitWebView* view, std::function<void()> stuck);
  ~WebProcessWatch();
  WebProcessWatch(const WebProcessWatch&) = delete;
  WebProcessWatch& operator=(const WebProcessWatch&) = delete;

  // The view goes away: no more questions.
  void stop();
  // The page shows a dialog and waits for the user: not stuck until it answers again.
  void hold_until_answer() { held_ = true; }

 private:
  struct Sample {
    Clock::time_point at;
    std::optional<double> cpu;
  };

  static gboolean on_tick(gpointer self);
  static void on_answer(GObject* view, GAsyncResult* result, gpointer self);
  void ask();
  void check();

  WebKitWebView* view_;
  std::function<void()> stuck_;
  GCancellable* cancellable_;
  guint timer_ = 0;
  bool waiting_ = false;  // a question is out
  bool reported_ = false;
  bool held_ = false;
  Clock::time_point asked_;
  std::deque<Sample> samples_;  // since the answer became late
};

}  // namespace veltano::shell
