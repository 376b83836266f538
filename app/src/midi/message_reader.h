// Whole MIDI 1.0 messages out of a port's byte stream, however the system cut it into pieces:
// running status for channel messages, system common messages with their lengths, real-time
// bytes (F8–FF) at once, also in the middle of another message, which goes on unbroken. A system
// exclusive message is read past, not kept: it ends at F7 or at any other status byte but a
// real-time one, which then starts its own message. Data bytes without a status are dropped, and
// so is a message that a status byte cuts short. No allocation; one reader per stream, used by
// one thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace veltano::midi {

class MessageReader {
 public:
  static constexpr std::size_t kLongest = 3;

  // The length of the message a status byte starts, with it; 0 for F0, F7, the undefined F4 and
  // F5, and any data byte.
  static constexpr std::size_t length_of(std::uint8_t status) {
    if (status < 0x80) return 0;
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // Cn, Dn: one data byte
    switch (status) {
      case 0xF1:
      case 0xF3:
        return 2;
      case 0xF2:
        return 3;
      case 0xF6:
        return 1;
      default:
        return status >= 0xF8 ? 1 : 0;
    }
  }

  // Calls `deliver(std::span<const std::uint8_t>)` for every message that `bytes` complete.
  template <typename Deliver>
  void read(std::span<const std::uint8_t> bytes, Deliver&& deliver) {
    for (const std::uint8_t byte : bytes) {
      if (byte >= 0xF8) {
        deliver(std::span<const std::uint8_t>(&byte, 1));
      } else if (byte >= 0x80) {
        start(byte, deliver);
      } else {
        add(byte, deliver);
      }
    }
  }

  // Forgets a message under way and the running status, as after bytes that were lost.
  void reset() {
    held_ = 0;
    running_ = 0;
  }

 private:
  template <typename Deliver>
  void start(std::uint8_t status, Deliver& deliver) {
    held_ = 0;
    // A channel status stays for the data bytes that follow; any other ends that. So the bytes of
    // a system exclusive message, after F0, have no status to belong to and are dropped.
    running_ = status < 0xF0 ? status : 0;
    message_[0] = status;
    if (length_of(status) == 1) {
      deliver(std::span<const std::uint8_t>(message_.data(), 1));
    } else if (length_of(status) > 1) {
      held_ = 1;
    }
  }

  template <typename Deliver>
  void add(std::uint8_t data, Deliver& deliver) {
    if (held_ == 0) {
      if (running_ == 0) return;  // no status to belong to
      message_[0] = running_;
      held_ = 1;
    }
    message_[held_++] = data;
    if (held_ == length_of(message_[0])) {
      deliver(std::span<const std::uint8_t>(message_.data(), held_));
      held_ = 0;
    }
  }

  std::array<std::uint8_t, kLongest> message_{};
  std::size_t held_ = 0;      // bytes of the message under way, its status first; 0 for none
  std::uint8_t running_ = 0;  // the channel status data bytes fall under; 0 for none
};

}  // namespace veltano::midi
