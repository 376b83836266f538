// "start_audio" and "control_audio" as the dispatcher runs them, straight on a player: the
// arguments read by the command surface's reader, then the request and its answer.
#pragma once

#include <nlohmann/json.hpp>

#include "playback/playback_commands.h"

namespace veltano::playback::testing {

// Throws arguments::Error, before the player hears of it, when the arguments do not parse.
inline nlohmann::json start_audio(Player& player, const nlohmann::json& args, Feed feed) {
  const arguments::Reader reader("start_audio", args);
  return player.request(read_start(reader, [&feed] { return feed; }));
}

inline nlohmann::json control_audio(Player& player, const nlohmann::json& args) {
  const arguments::Reader reader("control_audio", args);
  return player.request(read_control(reader));
}

}  // namespace veltano::playback::testing
