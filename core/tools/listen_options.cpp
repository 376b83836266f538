/*
 * Walks the arguments once, filling a ListenOptions and noting which required options arrived, and
 * throws std::invalid_argument at the first problem. The required ones are checked after the loop,
 * so options may come in any order, and a repeated option takes its last value.
 */
#include "listen_options.h"

#include <stdexcept>

namespace veltano::listen_tool {
namespace {

constexpr const char* kListenUsage =
    "usage: veltano-listen --in FILE.wav --instrument NAME --out OUT.json [--pitch]";

}  // namespace

ListenOptions parse_listen_options(const std::vector<std::string>& arguments) {
  ListenOptions options;
  bool have_in = false, have_instrument = false, have_out = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--pitch") {
      options.pitch = true;
      continue;
    }
    if (option != "--in" && option != "--instrument" && option != "--out") {
      throw std::invalid_argument("unknown option '" + option + "'");
    }
    if (i + 1 >= arguments.size()) throw std::invalid_argument(option + " needs a value");
    // Steps onto the value, so the loop's own ++i lands on the next option; --pitch takes no value
    // and never gets here.
    const std::string& value = arguments[++i];
    if (option == "--in") {
      options.in_path = value;
      // An empty path counts as missing, even after an earlier good one.
      have_in = !value.empty();
    } else if (option == "--out") {
      options.out_path = value;
      have_out = !value.empty();
    } else {
      const auto instrument = analysis::instrument_named(value);
      if (!instrument) {
        throw std::invalid_argument(
            "unknown instrument '" + value +
            "' (Piano, Guitar, Bass, Drums, Violin, Ukulele, Flute, Trumpet, Cello or Voice)");
      }
      options.instrument = *instrument;
      have_instrument = true;
    }
  }
  if (!have_in || !have_instrument || !have_out) {
    throw std::invalid_argument(std::string("--in, --instrument and --out are required; ") +
                                kListenUsage);
  }
  return options;
}

}  // namespace veltano::listen_tool
