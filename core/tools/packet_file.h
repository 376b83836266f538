// Reading a packet file: a JSON array of finite numbers.
#pragma once

#include <string>
#include <vector>

namespace veltano::render_tool {

// Throws std::invalid_argument with a one-line message when the file cannot be read or is not
// a JSON array of finite numbers.
std::vector<double> read_packet_file(const std::string& path);

}  // namespace veltano::render_tool
