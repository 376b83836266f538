/*
 * Loads a whole file as text, parses it as JSON and copies its array into doubles, reporting
 * unreadable, oversized or malformed input as std::invalid_argument.
 */
#include "packet_file.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace veltano::render_tool {
namespace {

// The largest packet the engine takes is 220 000 values; no such file needs more than this.
constexpr uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

}  // namespace

std::vector<double> read_packet_file(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  std::ifstream file(path, std::ios::binary);
  if (error || !file) throw std::invalid_argument("cannot read packet file " + path);
  // Checked before the text is loaded, so an oversized file is not read into memory; 16 MiB leaves
  // about 76 bytes for each of 220 000 values.
  if (size > kMaxFileBytes) throw std::invalid_argument(path + " is too large for a packet");
  std::stringstream text;
  text << file.rdbuf();

  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error&) {
    throw std::invalid_argument(path + " is not valid JSON");
  } catch (const nlohmann::json::out_of_range&) {
    throw std::invalid_argument(path + " holds a number too large for a double");
  }
  if (!json.is_array()) throw std::invalid_argument(path + " does not hold a JSON array");
  std::vector<double> values;
  values.reserve(json.size());
  for (const auto& value : json) {
    // Integers pass and become doubles, while true, null, strings and nested arrays are refused;
    // an empty array gives an empty vector.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
      throw std::invalid_argument(path + " holds something other than finite numbers");
    }
    values.push_back(value.get<double>());
  }
  return values;
}

}  // namespace veltano::render_tool
