// veltano-motion: runs the motion view's tracker over a file of RGBA frames exactly as the view
// runs it and prints the counted strokes as JSON, {"frames": n, "strokes": [[lane, at, resolution],
// …]}. The file holds frames one after another, each a little-endian int32 width and height, a
// float64 time in ms, then width × height × 4 bytes. Exit status 2 for bad input.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/motion_tracker.h"

static_assert(std::endian::native == std::endian::little, "the frame file is little-endian");

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "veltano-motion: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--in") != 0) return fail("usage: --in FRAMES");
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) return fail(std::string("cannot read ") + argv[2]);

  veltano::analysis::HeapGreyRoom room;
  veltano::analysis::MotionTracker tracker(room);
  nlohmann::json strokes = nlohmann::json::array();
  std::vector<uint8_t> pixels;
  size_t frames = 0;
  while (in.peek() != std::char_traits<char>::eof()) {
    int32_t size[2] = {0, 0};
    double time = 0;
    in.read(reinterpret_cast<char*>(size), sizeof size);
    in.read(reinterpret_cast<char*>(&time), sizeof time);
    if (!in || size[0] <= 0 || size[1] <= 0 || size[0] > 8192 || size[1] > 8192) {
      return fail("bad frame header");
    }
    pixels.resize(4 * static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    if (!in) return fail("frame cut short");
    ++frames;
    if (const auto stroke = tracker.frame(pixels, size[0], size[1], time)) {
      strokes.push_back({stroke->lane, stroke->at, stroke->resolution});
    }
  }
  const nlohmann::json result{{"frames", frames}, {"strokes", strokes}};
  std::printf("%s\n", result.dump().c_str());
  return 0;
}
