// The main window's operations on GTK 3, carried out on the event loop.
#pragma once

#include <gtk/gtk.h>

#include "platform/main_thread.h"
#include "window.h"

namespace veltano::shell {

class GtkWindowOps final : public window::Window {
 public:
  GtkWindowOps(GtkWindow* window, platform::MainThread& main_thread);

  bool always_on_top() override;
  void set_always_on_top(bool on) override;
  bool maximized() override;
  void maximize() override;
  void unmaximize() override;
  window::Size inner_size_physical() override;
  void resize_logical(window::Size size) override;
  void resize_physical(window::Size size) override;
  void set_fullscreen(bool on) override;
  bool focused() override;

  // Called on the event loop when the window is destroyed.
  void forget() { window_ = nullptr; }

 private:
  GtkWindow* live() const;  // throws WindowError when the window is gone
  // Runs the work on the event loop; an ended loop fails like a closed window.
  template <typename Work>
  auto on_loop(Work work) {
    try {
      return main_thread_.call(std::move(work));
    } catch (const platform::EventLoopEnded& ended) {
      throw window::WindowError(ended.what());
    }
  }

  GtkWindow* window_;
  platform::MainThread& main_thread_;
  // GTK cannot read keep-above back (and without a window manager nothing reports it), so the
  // value this program last set is the window's setting.
  bool on_top_ = false;
};

}  // namespace veltano::shell
