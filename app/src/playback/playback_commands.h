// The arguments of "start_audio" and "control_audio", read in the order the commands list them
// into the requests the player answers.
#pragma once

#include <functional>

#include "arguments.h"
#include "playback/player.h"

namespace veltano::playback {

// run, values, seconds, the feed (by `read_feed`, which reads it where it stands in that order)
// and midiSession. Throws arguments::Error.
Start read_start(const arguments::Reader& args, const std::function<Feed()>& read_feed);

// run and control, tagged by its action: "change" (values), "jump" (index), "volume" (level) or
// "stop". Throws arguments::Error.
ControlRun read_control(const arguments::Reader& args);

}  // namespace veltano::playback
