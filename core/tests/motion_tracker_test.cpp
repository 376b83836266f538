// The motion tracker on rendered camera pictures: textured fingers moving over a textured
// background, at the frame rates and picture sizes the camera view hands over.
#include "analysis/motion_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "motion_scene.h"

namespace {

using veltano::analysis::HeapGreyRoom;
using veltano::analysis::MotionTracker;
using veltano::analysis::StrokeEvent;
using veltano::testing::Finger;
using veltano::testing::finger_path;
using veltano::testing::MotionScene;
using veltano::testing::SceneFrame;
using veltano::testing::strokes_of;

constexpr int kW = 224;
constexpr int kH = 126;
constexpr double k30 = 1000.0 / 30;
// A finger over lane 3 (columns 84..111), high enough to travel down.
constexpr Finger kFinger{.x = 86, .y = 24, .width = 24, .height = 40};

std::vector<SceneFrame> joined(std::vector<std::vector<SceneFrame>> parts) {
  std::vector<SceneFrame> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Frames with times and finger heights given directly (the finger otherwise as kFinger).
std::vector<SceneFrame> timed(const std::vector<std::pair<double, int>>& frames) {
  std::vector<SceneFrame> out;
  for (const auto& [time, drop] : frames) {
    Finger f = kFinger;
    f.y += drop;
    out.push_back({.time = time, .fingers = {f}});
  }
  return out;
}

// The frames with one more before `index`, showing the finger where that frame does.
std::vector<SceneFrame> inserted(std::vector<SceneFrame> frames, size_t index, SceneFrame extra) {
  extra.fingers = frames[index].fingers;
  frames.insert(frames.begin() + static_cast<long>(index), extra);
  return frames;
}

std::vector<SceneFrame> replaced(std::vector<SceneFrame> frames, size_t index, SceneFrame other) {
  other.fingers = frames[index].fingers;
  frames[index] = other;
  return frames;
}

// The finger strokes down 4 px a frame in the picture while, from frame `from` on, the camera
// moves over the scene by (dx, dy) per frame.
std::vector<SceneFrame> panned(int dx, int dy, int from) {
  auto frames = finger_path(kFinger, 0, k30, {4, 4, 4, 4, 0});
  for (int i = from; i < static_cast<int>(frames.size()); ++i) {
    SceneFrame& f = frames[static_cast<size_t>(i)];
    f.pan_x = dx * (i - from + 1);
    f.pan_y = dy * (i - from + 1);
    f.fingers[0].x += f.pan_x;
    f.fingers[0].y -= f.pan_y;
  }
  return frames;
}

std::vector<SceneFrame> sized(std::vector<SceneFrame> frames, int width, int height) {
  for (SceneFrame& f : frames) {
    f.width = width;
    f.height = height;
  }
  return frames;
}

// Two fingers of one size, the left one moving down while the right one moves up.
std::vector<SceneFrame> against() {
  std::vector<SceneFrame> frames;
  for (int i = 0; i < 5; ++i) {
    const int step = std::min(i, 3) * 4;
    frames.push_back(
        {.time = i * k30, .fingers = {{.x = 30, .y = 24 + step}, {.x = 150, .y = 60 - step}}});
  }
  return frames;
}

struct Expected {
  int lane;
  double at;
  double resolution;
};

struct Case {
  std::string name;
  std::vector<SceneFrame> frames;
  std::vector<Expected> strokes;
};

std::vector<Case> cases() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Finger bar{.x = 0, .y = 24, .width = kW, .height = 16};
  const Finger right{.x = 172, .y = 24, .width = 24, .height = 40};
  const Finger straddling{.x = 50, .y = 24, .width = 24, .height = 40};
  return {
      {"three frames of 4 px at 30 fps are one stroke",
       finger_path(kFinger, 0, k30, {4, 4, 4, 0, 0}),
       {{3, 100, k30}}},
      {"a frame 250 ms late resets and the stroke is lost",
       timed({{0, 0}, {33.3, 4}, {66.7, 8}, {316.7, 12}, {350, 12}, {383.3, 12}}),
       {}},
      {"a frame 210 ms late keeps the stroke",
       timed({{0, 0}, {33.3, 4}, {66.7, 8}, {276.7, 12}, {310, 12}, {343.3, 12}}),
       {{3, 276.7, 210}}},
      {"a second stroke 80 ms after a counted one is ignored",
       finger_path(kFinger, 0, 20, {4, 4, 4, 0, 4, 4, 4, 0, 0, 0, 4, 4, 4, 0}),
       {{3, 60, 20}, {3, 260, 20}}},
      {"a second stroke 100 ms after a counted one counts",
       finger_path(kFinger, 0, 20, {4, 4, 4, 0, 0, 4, 4, 4, 0}),
       {{3, 60, 20}, {3, 160, 20}}},
      {"a stroke in the right-hand lanes",
       finger_path(right, 0, k30, {4, 4, 4, 0}),
       {{6, 100, k30}}},
      {"a stroke over two lanes takes the lane with more moving blocks",
       finger_path(straddling, 0, k30, {4, 4, 4, 0}),
       {{2, 100, k30}}},
      {"one finger down while another goes up counts nothing", against(), {}},
      {"moving up counts nothing", finger_path({.x = 86, .y = 60}, 0, k30, {-4, -4, -4, 0}), {}},
      {"four pixels in all are too short in 200 rows",
       sized(finger_path({.x = 50, .y = 40}, 0, k30, {2, 2, 0, 0}), 126, 200),
       {}},
      {"six pixels in all are enough in 200 rows",
       sized(finger_path({.x = 50, .y = 40}, 0, k30, {2, 2, 2, 0, 0}), 126, 200),
       {{3, 3 * k30, k30}}},
      {"four pixels in all are enough",
       finger_path(kFinger, 0, k30, {2, 2, 0, 0}),
       {{3, 2 * k30, k30}}},
      {"one frame's jump is too short", finger_path(kFinger, 0, k30, {8, 0, 0}), {}},
      {"a doubled frame inside the window does not end the stroke",
       timed({{0, 0}, {33.3, 4}, {66.7, 8}, {76.7, 8}, {100, 12}, {133.3, 12}, {166.7, 12}}),
       {{3, 100, 23.3}}},
      {"a doubled frame that moves up ends the stroke",
       timed({{0, 0}, {33.3, 4}, {66.7, 8}, {76.7, 4}, {100, 8}, {133.3, 8}}),
       {{3, 66.7, 33.4}}},
      {"a frame after the window ends the stroke",
       timed({{0, 0}, {33.3, 4}, {66.7, 8}, {100, 8}, {133.3, 12}, {166.7, 12}}),
       {{3, 66.7, 33.4}}},
      {"panning down cancels the stroke", panned(0, 4, 3), {}},
      {"panning up cancels the stroke", panned(0, -4, 3), {}},
      {"panning sideways counts nothing", panned(6, 0, 1), {}},
      {"a hand over most of the picture counts nothing",
       finger_path({.x = 40, .y = 20, .width = 150, .height = 90}, 0, k30, {4, 4, 4, 0}),
       {}},
      {"a bar across every lane counts nothing", finger_path(bar, 0, k30, {4, 4, 4, 0, 0}), {}},
      {"a lighting change counts nothing",
       joined({finger_path(kFinger, 0, k30, {0, 0}),
               {{.time = 100, .fingers = {kFinger}, .light = 30},
                {.time = 133.3, .fingers = {kFinger}, .light = -20}}}),
       {}},
      {"a frame smaller than 32 × 32 is ignored",
       inserted(finger_path(kFinger, 0, k30, {4, 4, 4, 0, 0}), 2,
                {.time = 50, .width = 31, .height = 126}),
       {{3, 100, k30}}},
      {"a frame without a finite time is ignored",
       inserted(finger_path(kFinger, 0, k30, {4, 4, 4, 0, 0}), 2, {.time = nan}),
       {{3, 100, k30}}},
      {"a frame of another size resets",
       replaced(finger_path(kFinger, 0, k30, {4, 4, 4, 0, 0}), 2,
                {.time = 2 * k30, .width = 200, .height = 112}),
       {}},
      {"a frame at the same time resets",
       timed({{0, 0}, {33.3, 4}, {66.7, 8}, {66.7, 8}, {100, 12}, {133.3, 12}}),
       {}},
  };
}

TEST(MotionTracker, CountsStrokesOnRenderedScenes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    HeapGreyRoom room;
    MotionTracker tracker(room);
    const auto strokes = strokes_of(MotionScene(kW, kH), c.frames, tracker);
    ASSERT_EQ(strokes.size(), c.strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
      EXPECT_EQ(strokes[i].lane, c.strokes[i].lane);
      EXPECT_NEAR(strokes[i].at, c.strokes[i].at, 1e-9);
      EXPECT_NEAR(strokes[i].resolution, c.strokes[i].resolution, 1e-9);
    }
  }
}

}  // namespace
