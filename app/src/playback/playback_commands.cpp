#include "playback/playback_commands.h"

#include <limits>

namespace veltano::playback {
namespace {

Control read_action(const arguments::Reader& control) {
  const std::string action = control.choice("action", {"change", "jump", "volume", "stop"});
  if (action == "change") return Change{control.numbers("values", VELTANO_MAX_VALUES)};
  if (action == "jump") return Jump{control.unsigned_integer("index", std::numeric_limits<size_t>::max())};
  if (action == "volume") return Volume{static_cast<float>(control.number("level"))};
  return Stop{};
}

}  // namespace

Start read_start(const arguments::Reader& args, const std::function<Feed()>& read_feed) {
  Start start;
  start.run = args.u32("run");
  start.values = args.numbers("values", VELTANO_MAX_VALUES);
  start.seconds = args.u32("seconds");
  start.feed = read_feed();
  start.midi_session = args.optional_u32("midiSession");
  return start;
}

ControlRun read_control(const arguments::Reader& args) {
  const uint32_t run = args.u32("run");
  return ControlRun{run, read_action(args.object("control"))};
}

}  // namespace veltano::playback
