// Command-line options of veltano-listen.
#pragma once

#include <string>
#include <vector>

#include "analysis/instrument.h"

namespace veltano::listen_tool {

struct ListenOptions {
  std::string in_path;
  analysis::Instrument instrument = analysis::Instrument::kPiano;
  std::string out_path;
  bool pitch = false;  // the tuner's frames and their pitch instead of onsets
};

// Throws std::invalid_argument with a one-line message on a bad or missing option.
ListenOptions parse_listen_options(const std::vector<std::string>& arguments);

}  // namespace veltano::listen_tool
