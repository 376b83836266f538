// The unbounded queue of commands to the player thread (not a channel to the interface). Each
// command may carry a one-slot reply that the player fills without waiting.
#pragma once

#include <future>
#include <optional>

#include "closable_queue.h"
#include "playback/player.h"

namespace veltano::playback {

struct Command {
  Operation operation;
  std::optional<std::promise<bool>> reply;
};

// Unbounded: each request waits for its answer, so callers cannot run far ahead of the player.
class PlayerQueue final : public ClosableQueue<Command> {};

}  // namespace veltano::playback
