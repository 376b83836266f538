// Command-line options of veltano-track.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace veltano::track_tool {

enum class TrackCommand { kAnalyse, kStretch, kClick };

struct TrackOptions {
  TrackCommand command = TrackCommand::kAnalyse;
  std::string in_path;
  std::string out_path;
  size_t frames = 0;  // stretch only
};

// Throws std::invalid_argument with a one-line message on a bad or missing option.
TrackOptions parse_track_options(const std::vector<std::string>& arguments);

}  // namespace veltano::track_tool
