// The main window's operations on GTK 3, carried out on the event loop.
#pragma once

#include <gtk/gtk.h>

#include "shell/main_thread.h"
#include "shell/window.h"

namespace veltano::shell {

class GtkWindowOps final : public Window {
 public:
  GtkWindowOps(GtkWindow* window, MainThread& main_thread);

  bool always_on_top() override;
  void set_always_on_top(bool on) override;
  bool maximized() override;
  void maximize() override;
  void unmaximize() override;
  Size inner_size_physical() override;
  void resize_logical(Size size) override;
  void resize_physical(Size size) override;
  void set_fullscreen(bool on) override;
  bool focused() override;

  // Called on the event loop when the window is destroyed.
  void forget() { window_ = nullptr; }

 private:
  GtkWindow* live() const;  // throws WindowError when the window is gone

  GtkWindow* window_;
  MainThread& main_thread_;
  // GTK cannot read keep-above back (and without a window manager nothing reports it), so the
  // value this program last set is the window's setting.
  bool on_top_ = false;
};

}  // namespace veltano::shell
