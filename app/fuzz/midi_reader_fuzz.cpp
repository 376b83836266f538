// Feeds arbitrary bytes to the MIDI input's message reader as a port's stream and checks what it
// reads: every message well-formed, every real-time byte delivered in order, the same messages
// however the stream is cut into pieces, the others the same as a reading of the stream cut at its
// status bytes, and a whole message after anything at all read as sent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "midi/message_reader.h"

namespace {

using veltano::midi::MessageReader;

struct Message {
  std::uint8_t length = 0;
  std::array<std::uint8_t, MessageReader::kLongest> bytes{};
  bool operator==(const Message&) const = default;
};

using Messages = std::vector<Message>;

Message message_of(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > MessageReader::kLongest) std::abort();
  Message m{.length = std::uint8_t(bytes.size()), .bytes = {}};
  for (std::size_t i = 0; i < bytes.size(); ++i) m.bytes[i] = bytes[i];
  return m;
}

// Read in pieces of the given lengths (the last piece takes the rest).
Messages read_in_pieces(std::span<const std::uint8_t> stream,
                        const std::vector<std::size_t>& lengths) {
  MessageReader reader;
  Messages messages;
  const auto keep = [&](std::span<const std::uint8_t> m) { messages.push_back(message_of(m)); };
  std::size_t at = 0;
  for (const std::size_t length : lengths) {
    const std::size_t n = std::min(length, stream.size() - at);
    reader.read(stream.subspan(at, n), keep);
    at += n;
  }
  reader.read(stream.subspan(at), keep);
  return messages;
}

bool real_time(std::uint8_t byte) {
  return byte >= 0xF8;
}

// The stream without its real-time bytes, cut before every status byte: each piece gives the
// messages its status and the data bytes after it make, channel statuses again and again.
Messages read_by_status(std::span<const std::uint8_t> stream) {
  std::vector<std::uint8_t> rest;
  for (const std::uint8_t byte : stream) {
    if (!real_time(byte)) rest.push_back(byte);
  }
  Messages messages;
  std::size_t at = 0;
  while (at < rest.size() && rest[at] < 0x80) ++at;  // no status yet
  while (at < rest.size()) {
    const std::uint8_t status = rest[at];
    std::size_t end = at + 1;
    while (end < rest.size() && rest[end] < 0x80) ++end;
    const std::size_t length = MessageReader::length_of(status);
    const std::size_t data = end - at - 1;
    if (length == 1) {
      messages.push_back(message_of(std::span(&rest[at], 1)));
    } else if (length > 1) {
      const std::size_t repeats =
          status < 0xF0 ? data / (length - 1) : (data >= length - 1 ? 1 : 0);
      for (std::size_t r = 0; r < repeats; ++r) {
        Message m{.length = std::uint8_t(length), .bytes = {status}};
        for (std::size_t i = 1; i < length; ++i)
          m.bytes[i] = rest[at + 1 + r * (length - 1) + (i - 1)];
        messages.push_back(m);
      }
    }
    at = end;
  }
  return messages;
}

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> stream(data, size);

  const Messages whole = read_in_pieces(stream, {});
  for (const Message& m : whole) {
    check(m.bytes[0] >= 0x80 && m.length == MessageReader::length_of(m.bytes[0]));
    for (std::size_t i = 1; i < m.length; ++i) check(m.bytes[i] < 0x80);
  }

  std::vector<std::size_t> ones(size, 1);
  check(read_in_pieces(stream, ones) == whole);
  // Pieces of lengths from a generator seeded by the stream itself, empty ones among them.
  std::vector<std::size_t> pieces;
  std::uint64_t state = 0x9E3779B97F4A7C15ull ^ size;
  for (const std::uint8_t byte : stream) state = (state ^ byte) * 0x100000001B3ull;
  if (state == 0) state = 1;  // the generator would stay at 0
  for (std::size_t covered = 0; covered < size;) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const std::size_t length = state % 9 == 0 ? 0 : 1 + state % (size < 64 ? size : 64);
    pieces.push_back(length);
    covered += length;
  }
  check(read_in_pieces(stream, pieces) == whole);

  Messages timing, others;
  for (const Message& m : whole)
    (m.length == 1 && real_time(m.bytes[0]) ? timing : others).push_back(m);
  Messages expected_timing;
  for (const std::uint8_t byte : stream) {
    if (real_time(byte)) expected_timing.push_back(message_of(std::span(&byte, 1)));
  }
  check(timing == expected_timing);
  check(others == read_by_status(stream));

  // The pedal after whatever came before: a status byte cuts off any message or SysEx under way.
  std::vector<std::uint8_t> then_pedal(stream.begin(), stream.end());
  then_pedal.insert(then_pedal.end(), {0xB0, 0x51, 0x7F});
  Messages with_pedal = whole;
  with_pedal.push_back(message_of(std::span(then_pedal).last(3)));
  check(read_in_pieces(then_pedal, {}) == with_pedal);
  return 0;
}
