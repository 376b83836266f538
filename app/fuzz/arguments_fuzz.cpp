// Feeds arbitrary text to the host's argument path as the bridge takes it: taken as posted JSON
// text (refused unread when it is not JSON or nests too deep), read by the argument reader, then
// by the playback commands' readers and by every kind of read on the keys it has.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "arguments.h"
#include "bridge/posted_arguments.h"
#include "playback/playback_commands.h"

namespace {

using veltano::arguments::Error;
using veltano::arguments::Reader;

template <typename Read>
void attempt(Read read) {
  try {
    read();
  } catch (const Error&) {
    // a rejection is the expected outcome for most inputs
  }
}

// Every kind of read on the keys the value has, and into its objects.
void read_everything(const Reader& args, const nlohmann::json& value, int depth) {
  if (!value.is_object()) return;
  for (auto entry = value.begin(); entry != value.end(); ++entry) {
    const std::string& key = entry.key();
    attempt([&] { args.boolean(key); });
    attempt([&] { args.string(key); });
    attempt([&] { args.number(key); });
    attempt([&] { args.numbers(key, 1000); });
    attempt([&] { args.unsigned_integer(key, 1000); });
    attempt([&] { args.u32(key); });
    attempt([&] { args.optional_u32(key); });
    attempt([&] { args.choice(key, {"change", "jump", "stop"}); });
    attempt([&] { args.channel(key); });
    attempt([&] { args.optional_channel(key); });
    if (entry->is_object() && depth < 4) read_everything(args.object(key), *entry, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const veltano::commands::Request::Body body =
      veltano::bridge::arguments_from_text(size, [&text] { return text; });
  const auto* parsed = std::get_if<nlohmann::json>(&body);
  if (!parsed) return 0;
  const nlohmann::json& arguments = *parsed;
  try {
    const Reader args("fuzz", arguments);
    read_everything(args, arguments, 0);
    attempt([&] { veltano::playback::read_start(args, [] { return veltano::playback::Feed{}; }); });
    attempt([&] { veltano::playback::read_control(args); });
  } catch (const Error&) {
    // nested too deep
  }
  return 0;
}
