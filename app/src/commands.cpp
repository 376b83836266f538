#include "commands.h"

#include <limits>

#include "store.h"

namespace veltano::commands {
namespace {

using nlohmann::json;

// Reads a command's arguments by key, in the order the command lists them.
class Arguments {
 public:
  Arguments(const Request& request, Context& context) : request_(request), context_(context) {}

  bool boolean(const char* key) {
    const json& value = get(key);
    if (!value.is_boolean()) fail(key, "expected a boolean");
    return value.get<bool>();
  }

  std::uint64_t unsigned_integer(const char* key, std::uint64_t max) {
    const json& value = get(key);
    bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    if (!whole || value.get<std::uint64_t>() > max) {
      fail(key, "expected an unsigned integer of at most " + std::to_string(max));
    }
    return value.get<std::uint64_t>();
  }

  std::uint32_t u32(const char* key) {
    return static_cast<std::uint32_t>(unsigned_integer(key, std::numeric_limits<std::uint32_t>::max()));
  }

  std::string string(const char* key) {
    const json& value = get(key);
    if (!value.is_string()) fail(key, "expected a string");
    return value.get<std::string>();
  }

  void number_array(const char* key) {
    const json& value = get(key);
    bool numbers = value.is_array();
    for (const auto& item : value) numbers = numbers && item.is_number();
    if (!numbers) fail(key, "expected an array of numbers");
  }

  void object(const char* key) {
    if (!get(key).is_object()) fail(key, "expected an object");
  }

  std::shared_ptr<Channel> channel(const char* key) {
    const json& value = get(key);
    std::string text = value.is_string() ? value.get<std::string>() : "";
    std::optional<std::uint64_t> callback;
    if (text.starts_with(channel_marker)) {
      callback = document::parse_unsigned(text.substr(channel_marker.size()), std::numeric_limits<std::uint32_t>::max());
    }
    if (!callback) fail(key, "expected a channel");
    return context_.open_channel(static_cast<std::uint32_t>(*callback));
  }

  std::shared_ptr<Channel> optional_channel(const char* key) {
    if (get(key).is_null()) return nullptr;
    return channel(key);
  }

  // An absent key reads as null.
  void optional_u32(const char* key) {
    const json* args = std::get_if<json>(&request_.body);
    if (args && args->is_object() && args->contains(key) && !(*args)[key].is_null()) u32(key);
  }

  const json& all() const { return std::get<json>(request_.body); }

 private:
  const json& get(const char* key) {
    const json* args = std::get_if<json>(&request_.body);
    if (!args || !args->is_object() || !args->contains(key)) {
      throw ArgumentError("command " + request_.name + ": missing argument \"" + key + "\"");
    }
    return (*args)[key];
  }

  [[noreturn]] void fail(const char* key, const std::string& why) {
    throw ArgumentError("command " + request_.name + ": invalid argument \"" + key + "\": " + why);
  }

  const Request& request_;
  Context& context_;
};

// Runs an asynchronous command on the runtime; any failure it throws becomes the rejection text.
void run_async(Context& context, Reply reply, std::function<json()> command) {
  context.runtime.spawn([reply = std::move(reply), command = std::move(command)] {
    json value;
    try {
      value = command();
    } catch (const std::exception& error) {
      reply.reject(error.what());
      return;
    }
    reply.resolve(std::move(value));
  });
}

Feed feed_of(std::shared_ptr<Channel> channel) {
  return [channel = std::move(channel)](const nlohmann::ordered_json& packet) { return channel->send(packet); };
}

json document_chunk(Context& context, const Request& request) {
  const auto* body = std::get_if<std::vector<std::uint8_t>>(&request.body);
  if (!body) throw document::Error("binary");
  return context.documents.chunk(*body, request.headers);
}

}  // namespace

bool dispatch(Context& context, const Request& request, Reply reply) {
  const std::string& name = request.name;
  Arguments args(request, context);
  try {
    if (name == "mini") {
      bool enabled = args.boolean("enabled");
      run_async(context, std::move(reply), [&context, enabled] {
        shell::mini(context.window, enabled, context.window_mode);
        return json(nullptr);
      });
    } else if (name == "recital") {
      shell::recital(context.window, args.boolean("enabled"));
      reply.resolve(nullptr);
    } else if (name == "start_audio") {
      args.u32("run");
      args.number_array("values");
      args.u32("seconds");
      Feed feed = feed_of(args.channel("feed"));
      args.optional_u32("midiSession");
      run_async(context, std::move(reply), [&context, request_args = args.all(), feed] {
        return context.playback.start_audio(request_args, feed);
      });
    } else if (name == "control_audio") {
      args.u32("run");
      args.object("control");  // its action and fields are the player's to read
      run_async(context, std::move(reply), [&context, request_args = args.all()] {
        return context.playback.control_audio(request_args);
      });
    } else if (name == "review_info") {
      reply.resolve(store::review_info());
    } else if (name == "request_review") {
      run_async(context, std::move(reply), [] { return json(store::request_review()); });
    } else if (name == "open_support") {
      reply.resolve(store::open_support(args.string("action"), context.support_address, context.links));
    } else if (name == "begin_document") {
      std::string document_name = args.string("name");
      std::uint64_t size = args.unsigned_integer("size", std::numeric_limits<std::uint64_t>::max());
      reply.resolve(context.documents.begin(document_name, size));
    } else if (name == "document_chunk") {
      reply.resolve(document_chunk(context, request));
    } else if (name == "discard_document") {
      context.documents.discard(args.u32("id"));
      reply.resolve(nullptr);
    } else if (name == "save_document") {
      std::uint32_t id = args.u32("id");
      run_async(context, std::move(reply), [&context, id] {
        context.documents.save(
            id, [&context](const std::string& proposed) { return context.save_dialog.choose(proposed); },
            [&context](std::function<void()> work) { return context.runtime.run_blocking(work); });
        return json(nullptr);
      });
    } else if (name == "instrument_midi") {
      args.object("request");
      args.optional_channel("events");
      // No MIDI service on this host yet: every request fails the way a MIDI failure does.
      reply.reject(nullptr);
    } else {
      return false;
    }
  } catch (const ArgumentError& error) {
    reply.reject(error.what());
  } catch (const document::Error& error) {
    reply.reject(error.what());
  } catch (const shell::WindowError& error) {
    reply.reject(error.what());
  }
  return true;
}

}  // namespace veltano::commands
