// The one reader of a command's JSON arguments. Each read checks one key and throws Error naming
// the command and the key, so the first bad argument rejects the call before any of its work runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "veltano/engine.h"

namespace veltano::arguments {

// The argument form of a channel: this marker followed by the interface's callback number.
inline constexpr std::string_view channel_marker = "__veltano_channel__:";

// Arguments nest at most this deep (the arguments object is level 1). Deeper values are refused
// before anything reads them, so no walk over them can exhaust a stack.
inline constexpr std::size_t max_depth = 64;

// The longest JSON text of arguments that is read, in characters as the page counts them (UTF-16
// code units). The largest request is "start_audio" with a packet of the most values the engine
// takes: each value written as JSON.stringify writes a number is at most 24 characters
// ("-2.2250738585072014e-308"), 25 with its comma, so 220 000 values take at most 5 500 000; the
// other keys ("run", "seconds", "feed", "midiSession") take under 200, and 4 096 leaves room.
inline constexpr std::size_t max_number_text = 24;
inline constexpr std::size_t max_text_length = VELTANO_MAX_VALUES * (max_number_text + 1) + 4096;

// The bridge's argument error.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  // Reads the arguments of `command` from `body`, which must outlive the reader. A body that is
  // not an object has no keys; one nested deeper than max_depth throws Error.
  Reader(std::string command, const nlohmann::json& body);

  bool boolean(std::string_view key) const;
  std::string string(std::string_view key) const;
  double number(std::string_view key) const;
  // At most `most` of them; a longer array is refused before its items are read.
  std::vector<double> numbers(std::string_view key, std::size_t most) const;
  std::uint64_t unsigned_integer(std::string_view key, std::uint64_t max) const;
  std::uint32_t u32(std::string_view key) const;
  // Absent or null: nothing.
  std::optional<std::uint32_t> optional_u32(std::string_view key) const;
  // A string that must be one of `choices`.
  std::string choice(std::string_view key, std::initializer_list<std::string_view> choices) const;
  // The callback number of a channel argument.
  std::uint32_t channel(std::string_view key) const;
  // Present, and null or a channel.
  std::optional<std::uint32_t> optional_channel(std::string_view key) const;
  // An object argument, whose keys are named "key.inner" in errors.
  Reader object(std::string_view key) const;
  // The object itself, for a module that reads its keys by its own rules.
  const nlohmann::json& value() const { return body_; }

 private:
  Reader(std::string command, std::string path, const nlohmann::json& body);

  const nlohmann::json& get(std::string_view key) const;
  [[noreturn]] void fail(std::string_view key, const std::string& why) const;

  std::string command_;
  std::string path_;  // the keys leading to this object, each followed by '.'
  const nlohmann::json& body_;
};

// The rejection of arguments nested deeper than max_depth. The page's bridge gives the same one
// for values it cannot hand over at all.
std::string too_deep(std::string_view command);
// The rejection of arguments whose JSON text is longer than max_text_length, given before the text
// is copied or parsed; the page's bridge gives the same one before it posts anything.
std::string too_long(std::string_view command);
// The rejection of arguments that were not posted as JSON text.
std::string not_text(std::string_view command);

}  // namespace veltano::arguments
