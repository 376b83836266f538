// Camera pictures for the motion tracker: textured fingers (or sticks) moving over a textured
// background that the whole camera may pan across, rendered as RGBA frames.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/motion_tracker.h"

namespace veltano::testing {

// A finger's top-left corner in background pixels; its own texture moves with it.
struct Finger {
  int x = 0;
  int y = 0;
  int width = 26;
  int height = 40;
};

struct SceneFrame {
  double time = 0;
  std::vector<Finger> fingers;
  // The camera's offset over the background (a pan moves everything, fingers included).
  int pan_x = 0;
  int pan_y = 0;
  // Added to every colour channel: a lighting change.
  int light = 0;
  // Another picture size for this frame (0: the scene's).
  int width = 0;
  int height = 0;
};

class MotionScene {
 public:
  MotionScene(int width, int height, uint32_t seed = 3);
  std::vector<uint8_t> render(const SceneFrame& frame) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
  uint32_t seed_;
};

// One finger moving by `steps` (pixels down per frame, negative up) from `start`, a frame every
// `interval` ms from `time`; the first frame shows it at the start.
std::vector<SceneFrame> finger_path(Finger start, double time, double interval,
                                    const std::vector<int>& steps);

// Every stroke the tracker counts over the frames.
std::vector<analysis::StrokeEvent> strokes_of(const MotionScene& scene,
                                              const std::vector<SceneFrame>& frames,
                                              analysis::MotionTracker& tracker);

}  // namespace veltano::testing
