// Command-line options of veltano-render.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltano::render_tool {

struct Options {
  std::string packet_path;
  double seconds = 0;
  std::string out_path;
  std::optional<std::string> events_path;
  std::optional<std::string> samples_path;  // raw little-endian f32, as the engine made them
  uint32_t limit = 0;
  std::optional<float> volume;
};

// Throws std::invalid_argument with a one-line message on a bad or missing option.
Options parse_options(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace veltano::render_tool
