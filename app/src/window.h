// The main window's operations as the commands need them. Every call may come from any thread;
// an implementation carries it out on the event loop and throws WindowError with the toolkit's
// text when it fails.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace veltano::window {

struct WindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Size&) const = default;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual bool always_on_top() = 0;
  virtual void set_always_on_top(bool on) = 0;
  virtual bool maximized() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual Size inner_size_physical() = 0;
  virtual void resize_logical(Size size) = 0;
  virtual void resize_physical(Size size) = 0;
  virtual void set_fullscreen(bool on) = 0;
  virtual bool focused() = 0;
};

}  // namespace veltano::window
