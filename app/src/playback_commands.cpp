/*
 * Parses the JSON arguments of the two audio commands into player requests and returns the
 * player's answer as a JSON boolean. The helpers turn the JSON library's exceptions into
 * CommandError, so callers have one type to catch. Parsing finishes before the blocking call to
 * the player.
 */
#include "playback_commands.h"

#include <cstdint>
#include <limits>
#include <string>

namespace veltano::playback {
namespace {

using nlohmann::json;

// Also fails with CommandError when object is not a JSON object, because at() throws for that as
// well as for an absent key.
const json& field(const json& object, const char* key) {
  try {
    return object.at(key);
  } catch (const json::exception& error) {
    throw CommandError(error.what());
  }
}

template <typename T>
T read(const json& value) {
  try {
    return value.get<T>();
  } catch (const json::exception& error) {
    throw CommandError(error.what());
  }
}

// The reader would wrap a negative or oversized integer silently, so the range is checked here.
template <typename T>
T read_unsigned(const json& object, const char* key) {
  const json& value = field(object, key);
  // The signed branch serves non-negative integers stored as signed. For uint32_t, 4294967295
  // passes and 4294967296 does not; -1 fails the sign test, and 3.0 fails because it is stored as
  // a float.
  const bool in_range = value.is_number_unsigned()
                            ? value.get<uint64_t>() <= std::numeric_limits<T>::max()
                            : value.is_number_integer() && value.get<int64_t>() >= 0 &&
                                  value.get<uint64_t>() <= std::numeric_limits<T>::max();
  if (in_range) return value.get<T>();
  throw CommandError(std::string("invalid value for `") + key + "`: " + value.dump() +
                     ", expected an unsigned integer of at most " +
                     std::to_string(std::numeric_limits<T>::max()));
}

Control read_control(const json& control) {
  const auto action = read<std::string>(field(control, "action"));
  if (action == "change") return Change{read<std::vector<double>>(field(control, "values"))};
  if (action == "jump") return Jump{read_unsigned<size_t>(control, "index")};
  if (action == "volume") return Volume{read<float>(field(control, "level"))};
  if (action == "stop") return Stop{};
  throw CommandError("unknown action `" + action +
                     "`, expected one of `change`, `jump`, `volume`, `stop`");
}

}  // namespace

json start_audio(Player& player, const json& args, Feed feed) {
  Start start{.values = read<std::vector<double>>(field(args, "values")),
              .seconds = read_unsigned<uint32_t>(args, "seconds"),
              .run = read_unsigned<uint32_t>(args, "run"),
              .feed = std::move(feed),
              .midi_session = std::nullopt};
  // An absent or null midiSession means no MIDI session. The contains test must come first, as
  // indexing a const object with an absent key is undefined.
  if (args.is_object() && args.contains("midiSession") && !args["midiSession"].is_null()) {
    start.midi_session = read_unsigned<uint32_t>(args, "midiSession");
  }
  return player.request(std::move(start));
}

json control_audio(Player& player, const json& args) {
  const auto run = read_unsigned<uint32_t>(args, "run");
  return player.request(ControlRun{run, read_control(field(args, "control"))});
}

}  // namespace veltano::playback
