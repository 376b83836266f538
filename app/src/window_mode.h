// The mini window (small, always on top) and the recital mode (full screen).
#pragma once

#include <mutex>
#include <optional>

#include "window.h"

namespace veltano::window {

// What entering the mini window changed, so leaving can restore it.
struct WindowMode {
  Size inner_size;  // physical pixels
  bool was_maximized = false;
  bool was_on_top = false;
};

// Holds a WindowMode exactly while the window is in mini mode. The lock is held across a whole
// enter or leave, by the asynchronous command's own thread, so overlapping calls run in turn.
struct WindowModeSlot {
  std::mutex mutex;
  std::optional<WindowMode> mode;
};

inline constexpr Size mini_size{390, 600};  // logical pixels

// Throws WindowError with the failing step's text.
void mini(Window& window, bool enabled, WindowModeSlot& slot);
void recital(Window& window, bool enabled);

}  // namespace veltano::window
