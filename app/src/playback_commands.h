// The "start_audio" and "control_audio" commands: their JSON arguments and answers.
#pragma once

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "playback.h"

namespace veltano::playback {

struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "start_audio": args holds run, values, seconds and optionally midiSession (the shell extracts
// the `feed` channel itself and passes it as Feed). Throws CommandError with the JSON reader's
// message when the arguments do not parse; nothing reaches the player then. Blocks until the
// player answers (the shell calls it from its async runtime). Returns the JSON boolean answer.
nlohmann::json start_audio(Player& player, const nlohmann::json& args, Feed feed);
// "control_audio": args holds run and control (tagged by action).
nlohmann::json control_audio(Player& player, const nlohmann::json& args);

}  // namespace veltano::playback
