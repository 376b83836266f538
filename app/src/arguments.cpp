#include "arguments.h"

#include <algorithm>
#include <limits>

#include "document.h"

namespace veltano::arguments {

using nlohmann::json;

namespace {

// Iterative, so a value of any depth is measured without recursion.
bool deeper_than(const json& body, std::size_t limit) {
  // Each entry carries its own level, the body being 1. Only arrays and objects count: with a
  // limit of 64, 64 nested arrays holding a number pass, and a 65th is refused.
  std::vector<std::pair<const json*, std::size_t>> pending{{&body, 1}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) continue;
    if (depth > limit) return true;
    for (const json& item : *value) pending.emplace_back(&item, depth + 1);
  }
  return false;
}

}  // namespace

std::string too_deep(std::string_view command) {
  return "command " + std::string(command) + ": arguments nest deeper than " + std::to_string(max_depth) + " levels";
}

std::string too_long(std::string_view command) {
  return "command " + std::string(command) + ": arguments are longer than " +
         std::to_string(max_text_length) + " characters";
}

std::string not_text(std::string_view command) {
  return "command " + std::string(command) + ": arguments are not JSON text";
}

Reader::Reader(std::string command, const json& body) : Reader(std::move(command), "", body) {
  // Only this constructor measures the depth, since object() hands out parts of a body already
  // measured. The message uses command_ because the parameter has been moved from.
  if (deeper_than(body, max_depth)) throw Error(too_deep(command_));
}

Reader::Reader(std::string command, std::string path, const json& body)
    : command_(std::move(command)), path_(std::move(path)), body_(body) {}

bool Reader::boolean(std::string_view key) const {
  const json& value = get(key);
  if (!value.is_boolean()) fail(key, "expected a boolean");
  return value.get<bool>();
}

std::string Reader::string(std::string_view key) const {
  const json& value = get(key);
  if (!value.is_string()) fail(key, "expected a string");
  return value.get<std::string>();
}

// The JSON library would also turn a boolean into a number; a boolean is not one here.
double Reader::number(std::string_view key) const {
  const json& value = get(key);
  if (!value.is_number()) fail(key, "expected a number");
  return value.get<double>();
}

std::vector<double> Reader::numbers(std::string_view key, std::size_t most) const {
  const json& value = get(key);
  if (value.is_array() && value.size() > most) {
    fail(key, "expected an array of at most " + std::to_string(most) + " numbers");
  }
  const bool numbers =
      value.is_array() && std::all_of(value.begin(), value.end(), [](const json& item) { return item.is_number(); });
  if (!numbers) fail(key, "expected an array of numbers");
  return value.get<std::vector<double>>();
}

// The JSON library would wrap a negative or oversized integer silently, so the range is checked here.
std::uint64_t Reader::unsigned_integer(std::string_view key, std::uint64_t max) const {
  const json& value = get(key);
  // Accepts a signed integer too if it is not negative. A floating-point value such as 5.0 is
  // refused even though it is whole. The range test comes second, so the conversion to unsigned
  // never sees a negative number.
  const bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
  if (!whole || value.get<std::uint64_t>() > max) {
    fail(key, "expected an unsigned integer of at most " + std::to_string(max));
  }
  return value.get<std::uint64_t>();
}

std::uint32_t Reader::u32(std::string_view key) const {
  return static_cast<std::uint32_t>(unsigned_integer(key, std::numeric_limits<std::uint32_t>::max()));
}

std::optional<std::uint32_t> Reader::optional_u32(std::string_view key) const {
  // Tests for the key itself because get() would throw on an absent one. A value that is present
  // but of the wrong type or range is still rejected by u32().
  if (!body_.is_object() || !body_.contains(key) || body_[key].is_null()) return std::nullopt;
  return u32(key);
}

std::string Reader::choice(std::string_view key, std::initializer_list<std::string_view> choices) const {
  std::string value = string(key);
  if (std::find(choices.begin(), choices.end(), value) != choices.end()) return value;
  std::string expected;
  for (std::string_view option : choices) expected += (expected.empty() ? "\"" : ", \"") + std::string(option) + "\"";
  // Dumping the value as JSON quotes and escapes it, so control characters in it cannot garble the
  // message.
  fail(key, "expected one of " + expected + ", not " + json(value).dump());
}

std::uint32_t Reader::channel(std::string_view key) const {
  const json& value = get(key);
  const std::string text = value.is_string() ? value.get<std::string>() : "";
  // Stays empty if the value is not a string, lacks the marker or has no valid 32-bit number after
  // it, so all three end in the same error.
  std::optional<std::uint64_t> callback;
  if (text.starts_with(channel_marker)) {
    callback = document::parse_unsigned(text.substr(channel_marker.size()), std::numeric_limits<std::uint32_t>::max());
  }
  if (!callback) fail(key, "expected a channel");
  return static_cast<std::uint32_t>(*callback);
}

std::optional<std::uint32_t> Reader::optional_channel(std::string_view key) const {
  // Unlike optional_u32, an absent key is an error here, thrown by get(); only an explicit null
  // means no channel.
  if (get(key).is_null()) return std::nullopt;
  return channel(key);
}

Reader Reader::object(std::string_view key) const {
  const json& value = get(key);
  if (!value.is_object()) fail(key, "expected an object");
  // From the top level, object("song") has the path "song.", so a bad "bpm" inside it is reported
  // as "song.bpm". The new reader refers to the value in place, so the original body must outlive
  // it too.
  return Reader(command_, path_ + std::string(key) + ".", value);
}

const json& Reader::get(std::string_view key) const {
  // The check must come before the lookup below, because operator[] on a const JSON object is
  // undefined for an absent key.
  if (!body_.is_object() || !body_.contains(key)) {
    throw Error("command " + command_ + ": missing argument \"" + path_ + std::string(key) + "\"");
  }
  return body_[key];
}

void Reader::fail(std::string_view key, const std::string& why) const {
  throw Error("command " + command_ + ": invalid argument \"" + path_ + std::string(key) + "\": " + why);
}

}  // namespace veltano::arguments
