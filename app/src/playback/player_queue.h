// The unbounded queue of commands to the player thread (not a channel to the interface). Each
// command may carry a one-slot reply that the player fills without waiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>

#include "playback/player.h"

namespace veltano::playback {

struct Command {
  Operation operation;
  std::optional<std::promise<bool>> reply;
};

class PlayerQueue {
 public:
  // False once the queue is closed.
  bool send(Command command);
  void close();

  struct Received {
    std::optional<Command> command;  // empty on a timeout or once closed
    bool closed = false;
  };
  // Waits for the next command, without a limit when timeout is empty.
  Received receive(std::optional<std::chrono::milliseconds> timeout);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Command> queue_;
  bool closed_ = false;
};

}  // namespace veltano::playback
