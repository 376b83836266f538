// The mini-window sequences, on a window whose operations can be made to fail.
#include "window_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltano::window {
namespace {

// A window held in memory. Each operation goes through step() before it touches any state, so one
// that is told to fail is logged but changes nothing.
class ScriptedWindow final : public Window {
 public:
  Size size{1160, 820};
  bool on_top = false;
  bool is_maximized = false;
  bool fullscreen = false;
  std::string failing;  // the operation that throws, if any
  std::vector<std::string> calls;

  bool always_on_top() override { return step("always_on_top"), on_top; }
  void set_always_on_top(bool on) override { step("set_always_on_top"), on_top = on; }
  bool maximized() override { return step("maximized"), is_maximized; }
  void maximize() override {
    step("maximize");
    is_maximized = true;
    size = {1920, 1080};
  }
  void unmaximize() override {
    step("unmaximize");
    is_maximized = false;
    // Differs from both the starting 1160 × 820 and the maximised 1920 × 1080, so a test can tell
    // at which moment a size was read.
    size = {1000, 700};
  }
  Size inner_size_physical() override { return step("inner_size_physical"), size; }
  // A display at scale 2: logical sizes double.
  void resize_logical(Size to) override { step("resize_logical"), size = {to.width * 2, to.height * 2}; }
  void resize_physical(Size to) override { step("resize_physical"), size = to; }
  void set_fullscreen(bool on) override { step("set_fullscreen"), fullscreen = on; }
  bool focused() override { return step("focused"), true; }

 private:
  void step(const std::string& name) {
    // Logged before throwing, so a failing step is the last entry in calls.
    calls.push_back(name);
    if (name == failing) throw WindowError(name + " failed");
  }
};

// Gives the message of a WindowError, or an empty string when the call succeeds. Other exceptions
// pass through and fail the test.
std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const WindowError& error) {
    return error.what();
  }
  return "";
}

TEST(MiniWindow, EnterTwiceThenLeaveRestoresThePhysicalSize) {
  ScriptedWindow window;
  WindowModeSlot slot;
  mini(window, true, slot);
  // At scale 2 this comes from a logical size of 390 × 600.
  EXPECT_EQ(window.size, (Size{780, 1200}));
  EXPECT_TRUE(window.on_top);
  ASSERT_TRUE(slot.mode);
  EXPECT_EQ(slot.mode->inner_size, (Size{1160, 820}));

  window.calls.clear();
  mini(window, true, slot);
  // Not even a query is made, so the size saved by the first enter cannot be overwritten with the
  // mini size.
  EXPECT_TRUE(window.calls.empty()) << "a second enter changes nothing";

  mini(window, false, slot);
  EXPECT_EQ(window.size, (Size{1160, 820}));
  EXPECT_FALSE(window.on_top);
  EXPECT_FALSE(slot.mode);
}

TEST(MiniWindow, LeaveWithoutEnterDoesNothing) {
  ScriptedWindow window;
  WindowModeSlot slot;
  mini(window, false, slot);
  EXPECT_TRUE(window.calls.empty());
}

TEST(MiniWindow, FromAMaximisedWindowAndBack) {
  ScriptedWindow window;
  window.maximize();
  window.on_top = true;
  WindowModeSlot slot;
  mini(window, true, slot);
  ASSERT_TRUE(slot.mode);
  EXPECT_TRUE(slot.mode->was_maximized);
  EXPECT_TRUE(slot.mode->was_on_top);
  EXPECT_EQ(slot.mode->inner_size, (Size{1000, 700})) << "the size is read after unmaximising";
  EXPECT_FALSE(window.is_maximized);

  window.calls.clear();
  mini(window, false, slot);
  // Maximising comes last: it sets the size itself, so a resize after it would leave a maximised
  // window at 1000 × 700.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"maximized", "set_always_on_top", "resize_physical", "maximize"}));
  EXPECT_TRUE(window.is_maximized);
  EXPECT_TRUE(window.on_top);
}

// The resize is the step whose failure has to be undone: by then the window has been unmaximised
// and put on top, and both must be reversed.
TEST(MiniWindow, AFailedResizeRestoresWhatEnteringChanged) {
  ScriptedWindow window;
  window.maximize();
  window.failing = "resize_logical";
  WindowModeSlot slot;
  EXPECT_EQ(error_of([&] { mini(window, true, slot); }), "resize_logical failed");
  EXPECT_FALSE(slot.mode);
  EXPECT_FALSE(window.on_top);
  EXPECT_TRUE(window.is_maximized);
}

TEST(MiniWindow, EarlierFailuresStopAtOnceAndLeaveTheSlotEmpty) {
  for (const char* step : {"always_on_top", "maximized", "unmaximize", "inner_size_physical", "set_always_on_top"}) {
    ScriptedWindow window;
    // Starting maximised makes entering go through unmaximize, which could otherwise not be made
    // to fail here.
    window.maximize();
    window.failing = step;
    WindowModeSlot slot;
    EXPECT_EQ(error_of([&] { mini(window, true, slot); }), std::string(step) + " failed");
    EXPECT_FALSE(slot.mode) << step;
    EXPECT_EQ(window.calls.back(), step) << "nothing runs after the failing step";
  }
}

// The slot is emptied only after leaving has succeeded. Until then it holds the one record of the
// old size, which the second try needs.
TEST(MiniWindow, AFailedLeaveKeepsTheSavedModeForAnotherTry) {
  ScriptedWindow window;
  WindowModeSlot slot;
  mini(window, true, slot);
  window.failing = "resize_physical";
  EXPECT_EQ(error_of([&] { mini(window, false, slot); }), "resize_physical failed");
  ASSERT_TRUE(slot.mode);
  window.failing.clear();
  mini(window, false, slot);
  EXPECT_EQ(window.size, (Size{1160, 820}));
  EXPECT_FALSE(slot.mode);
}

TEST(Recital, SetsFullScreenOrPassesTheError) {
  ScriptedWindow window;
  recital(window, true);
  EXPECT_TRUE(window.fullscreen);
  window.failing = "set_fullscreen";
  EXPECT_EQ(error_of([&] { recital(window, false); }), "set_fullscreen failed");
}

}  // namespace
}  // namespace veltano::window
