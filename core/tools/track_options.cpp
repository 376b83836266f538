#include "track_options.h"

#include <stdexcept>

namespace veltano::track_tool {
namespace {

constexpr const char* kUsage =
    "usage: veltano-track analyse --in FILE.wav --out OUT.json | "
    "stretch --in FILE.wav --frames N --out OUT.wav | click --in FILE --out OUT.json";

size_t whole_number(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    throw std::invalid_argument("--frames needs a whole number from 1 to 10000000, not '" + text +
                                "'");
  }
  return std::stoul(text);
}

}  // namespace

TrackOptions parse_track_options(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw std::invalid_argument(kUsage);
  TrackOptions options;
  const std::string& command = arguments[0];
  if (command == "analyse") {
    options.command = TrackCommand::kAnalyse;
  } else if (command == "stretch") {
    options.command = TrackCommand::kStretch;
  } else if (command == "click") {
    options.command = TrackCommand::kClick;
  } else {
    throw std::invalid_argument("unknown command '" + command + "'; " + kUsage);
  }
  const bool stretching = options.command == TrackCommand::kStretch;
  bool have_frames = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option != "--in" && option != "--out" && !(stretching && option == "--frames")) {
      throw std::invalid_argument("unknown option '" + option + "' for " + command);
    }
    if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
    const std::string& value = arguments[++i];
    if (option == "--in") {
      options.in_path = value;
    } else if (option == "--out") {
      options.out_path = value;
    } else {
      options.frames = whole_number(value);
      have_frames = true;
    }
  }
  if (options.in_path.empty() || options.out_path.empty() || (stretching && !have_frames)) {
    throw std::invalid_argument(std::string(stretching ? "--in, --frames and --out are required; "
                                                       : "--in and --out are required; ") +
                                kUsage);
  }
  return options;
}

}  // namespace veltano::track_tool
