/*
 * Carries each window operation to the event loop as a small lambda and waits for its result, so a
 * caller on another thread gets a plain return value or a WindowError. The window pointer and the
 * remembered keep-above flag are used inside those lambdas, so they need no lock as long as
 * forget() also runs on the loop.
 */
#include "shell/gtk_window.h"

namespace veltano::shell {

GtkWindowOps::GtkWindowOps(GtkWindow* window, platform::MainThread& main_thread)
    : window_(window), main_thread_(main_thread) {}

GtkWindow* GtkWindowOps::live() const {
  if (!window_) throw window::WindowError("the window is closed");
  return window_;
}

bool GtkWindowOps::always_on_top() {
  return on_loop([this] {
    // The result is unused; the call makes a closed window throw instead of answering with the
    // remembered flag.
    live();
    return on_top_;
  });
}

void GtkWindowOps::set_always_on_top(bool on) {
  on_loop([this, on] {
    gtk_window_set_keep_above(live(), on);
    // Reached only when live() has not thrown, so a failed call leaves the old value.
    on_top_ = on;
  });
}

bool GtkWindowOps::maximized() {
  return on_loop([this] { return gtk_window_is_maximized(live()) != FALSE; });
}

void GtkWindowOps::maximize() {
  on_loop([this] { gtk_window_maximize(live()); });
}

void GtkWindowOps::unmaximize() {
  on_loop([this] { gtk_window_unmaximize(live()); });
}

window::Size GtkWindowOps::inner_size_physical() {
  return on_loop([this] {
    int width = 0;
    int height = 0;
    GtkWindow* window = live();
    gtk_window_get_size(window, &width, &height);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    // GTK 3 reports logical units, so 390 by 600 at scale 2 becomes 780 by 1200 physical pixels.
    return window::Size{static_cast<std::uint32_t>(width * scale), static_cast<std::uint32_t>(height * scale)};
  });
}

void GtkWindowOps::resize_logical(window::Size size) {
  on_loop([this, size] {
    gtk_window_resize(live(), static_cast<int>(size.width), static_cast<int>(size.height));
  });
}

void GtkWindowOps::resize_physical(window::Size size) {
  on_loop([this, size] {
    GtkWindow* window = live();
    // GTK 3 scales by whole factors, so the division gives back the exact pixel size.
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    gtk_window_resize(window, static_cast<int>(size.width) / scale, static_cast<int>(size.height) / scale);
  });
}

void GtkWindowOps::set_fullscreen(bool on) {
  on_loop([this, on] {
    if (on) {
      gtk_window_fullscreen(live());
    } else {
      gtk_window_unfullscreen(live());
    }
  });
}

bool GtkWindowOps::focused() {
  return on_loop([this] { return gtk_window_is_active(live()) != FALSE; });
}

}  // namespace veltano::shell
