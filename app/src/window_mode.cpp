/*
 * Switches the window into and out of mini mode. The slot's mode is both the saved state and the
 * flag, so a repeated enter or leave does nothing; recital mode bypasses the slot.
 */
#include "window_mode.h"

namespace veltano::window {
namespace {

void enter(Window& window, std::optional<WindowMode>& mode) {
  if (mode) return;
  bool was_on_top = window.always_on_top();
  bool was_maximized = window.maximized();
  if (was_maximized) window.unmaximize();
  Size size = window.inner_size_physical();
  window.set_always_on_top(true);
  try {
    window.resize_logical(mini_size);
  } catch (const WindowError&) {
    // Each undo step swallows its own failure, so the other still runs and the final throw reports
    // the resize error.
    try {
      window.set_always_on_top(was_on_top);
    } catch (const WindowError&) {
    }
    if (was_maximized) {
      try {
        window.maximize();
      } catch (const WindowError&) {
      }
    }
    throw;
  }
  // Set last, so an enter that threw leaves the slot empty.
  mode = WindowMode{size, was_maximized, was_on_top};
}

void leave(Window& window, std::optional<WindowMode>& mode) {
  if (!mode) return;
  if (window.maximized()) window.unmaximize();
  window.set_always_on_top(mode->was_on_top);
  window.resize_physical(mode->inner_size);
  // Comes after the resize because the saved size belongs to the unmaximized window.
  if (mode->was_maximized) window.maximize();
  // Cleared last, so a leave that threw keeps the saved state and can be repeated.
  mode.reset();
}

}  // namespace

void mini(Window& window, bool enabled, WindowModeSlot& slot) {
  std::lock_guard lock(slot.mutex);
  if (enabled) {
    enter(window, slot.mode);
  } else {
    leave(window, slot.mode);
  }
}

void recital(Window& window, bool enabled) { window.set_fullscreen(enabled); }

}  // namespace veltano::window
