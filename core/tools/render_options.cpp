/*
 * Reads the arguments as pairs of option and value, converts and range-checks the numbers, and
 * throws std::invalid_argument at the first problem. Whole seconds are first held to plain digits,
 * then go through the same parser as the other numbers. Required options are checked after the
 * loop, so order is free, and a repeated option takes its last value.
 */
#include "render_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace veltano::render_tool {
namespace {

// A mono 16-bit file holds at most 4 GiB of samples: about 44 700 seconds at 48 kHz.
constexpr double kMaxSeconds = 40000;

double parse_number(const std::string& option, const std::string& text) {
  char* end = nullptr;
  // strtod sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // The end pointer must reach the terminator, so '12x' fails; an empty text would pass that test
  // and needs its own. 'inf' and 'nan' do parse, hence the finite check.
  if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(value)) {
    throw std::invalid_argument(option + " needs a number, not '" + text + "'");
  }
  return value;
}

uint32_t parse_whole_seconds(const std::string& option, const std::string& text) {
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  // Text with a sign, point or exponent becomes -1, which the range check refuses; the upper bound
  // there is the largest uint32_t, which a double holds exactly.
  const double value = digits ? parse_number(option, text) : -1;
  if (value < 0 || value > 4294967295.0) {
    throw std::invalid_argument(option + " needs a whole number of seconds, not '" + text + "'");
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

const char* const kUsage =
    "usage: veltano-render --packet FILE --seconds S --out OUT.wav [--events EVENTS.json] "
    "[--samples RAW.f32] [--limit SECONDS] [--volume V]";

Options parse_options(const std::vector<std::string>& arguments) {
  Options options;
  bool have_packet = false, have_seconds = false, have_out = false;
  for (size_t i = 0; i < arguments.size(); i += 2) {
    const std::string& option = arguments[i];
    if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
    const std::string& value = arguments[i + 1];
    if (option == "--packet") {
      options.packet_path = value;
      have_packet = true;
    } else if (option == "--seconds") {
      options.seconds = parse_number(option, value);
      // At the limit, 40000 s × 48000 samples × 2 bytes is 3 840 000 000 bytes, which still fits
      // the WAV header's 32-bit size.
      if (options.seconds <= 0 || options.seconds > kMaxSeconds) {
        throw std::invalid_argument("--seconds must be above 0 and at most 40000");
      }
      have_seconds = true;
    } else if (option == "--out") {
      options.out_path = value;
      have_out = !value.empty();
    } else if (option == "--events") {
      options.events_path = value;
    } else if (option == "--samples") {
      options.samples_path = value;
    } else if (option == "--limit") {
      options.limit = parse_whole_seconds(option, value);
    } else if (option == "--volume") {
      const double volume = parse_number(option, value);
      if (volume < 0 || volume > 1) throw std::invalid_argument("--volume must be from 0 to 1");
      options.volume = static_cast<float>(volume);
    } else {
      throw std::invalid_argument("unknown option '" + option + "'");
    }
  }
  if (!have_packet || !have_seconds || !have_out) {
    throw std::invalid_argument("--packet, --seconds and --out are required");
  }
  return options;
}

}  // namespace veltano::render_tool
