#include "commands.h"

#include <limits>
#include <stdexcept>

#include "configuration.h"
#include "interface_address.h"
#include "midi/service.h"
#include "playback/playback_commands.h"
#include "support_links.h"

namespace veltano::commands {
namespace {

using nlohmann::json;

// Runs an asynchronous command's work on the runtime; any failure it throws becomes the rejection.
void run_async(Call& call, std::function<json()> work) {
  // The closure takes the reply with it, since the Call lives on dispatch's stack and may be gone
  // when this runs.
  call.context.runtime.spawn([reply = std::move(call.reply), work = std::move(work)] {
    json value;
    try {
      value = work();
    } catch (const std::exception& error) {
      reply.reject(error.what());
      return;
    }
    // Resolving outside the try keeps an exception from resolve itself from causing a second
    // answer.
    reply.resolve(std::move(value));
  });
}

playback::Feed feed_of(std::shared_ptr<Channel> channel) {
  return [channel = std::move(channel)](const nlohmann::ordered_json& packet) { return channel->send(packet); };
}

void mini(Call& call) {
  const bool enabled = call.args.boolean("enabled");
  Context& context = call.context;
  run_async(call, [&context, enabled] {
    window::mini(context.window, enabled, context.window_mode);
    return json(nullptr);
  });
}

void recital(Call& call) {
  window::recital(call.context.window, call.args.boolean("enabled"));
  call.reply.resolve(nullptr);
}

// Answers true when the player takes the start and false when the page should play the sound
// itself. read_start may use the channel callback only during this call, as it refers to the local
// Call.
void start_audio(Call& call) {
  Context& context = call.context;
  playback::Start start = playback::read_start(
      call.args, [&call] { return feed_of(call.context.open_channel(call.args.channel("feed"))); });
  run_async(call, [&context, start = std::move(start)]() mutable {
    if (context.player(std::move(start))) return json(true);
    // Refused, the page would play through the web view, into nothing when that has no device either.
    if (!context.web_audio_reaches_a_device()) throw std::runtime_error("output");
    return json(false);
  });
}

void control_audio(Call& call) {
  Context& context = call.context;
  playback::ControlRun control = playback::read_control(call.args);
  run_async(call,
            [&context, control = std::move(control)]() mutable { return json(context.player(std::move(control))); });
}

void review_info(Call& call) {
  const std::optional<platform::ReviewInfo> info = call.context.store_review.info();
  if (!info) return call.reply.resolve(nullptr);
  call.reply.resolve(json{{"platform", info->platform},
                          {"available", info->available},
                          {"version", info->version},
                          {"build", info->build}});
}

void request_review(Call& call) {
  platform::StoreReview& review = call.context.store_review;
  run_async(call, [&review] { return json(review.request()); });
}

void open_support(Call& call) {
  Context& context = call.context;
  call.reply.resolve(support::open_support(call.args.string("action"), context.support_address, context.links));
}

void begin_document(Call& call) {
  const std::string name = call.args.string("name");
  const std::uint64_t size = call.args.unsigned_integer("size", std::numeric_limits<std::uint64_t>::max());
  call.reply.resolve(call.context.documents.begin(name, size));
}

void document_chunk(Call& call) {
  const auto* body = std::get_if<std::vector<std::uint8_t>>(&call.request.body);
  // JSON bodies are refused; id and offset travel in the headers because the body is nothing but
  // file bytes.
  if (!body) throw document::Error("binary");
  call.reply.resolve(call.context.documents.chunk(*body, call.request.headers));
}

void discard_document(Call& call) {
  call.context.documents.discard(call.args.u32("id"));
  call.reply.resolve(nullptr);
}

void save_document(Call& call) {
  const std::uint32_t id = call.args.u32("id");
  Context& context = call.context;
  run_async(call, [&context, id] {
    context.documents.save(
        id, [&context](const std::string& proposed) { return context.save_dialog.choose(proposed); },
        [&context](std::function<void()> work) { return context.runtime.run_blocking(work); });
    return json(nullptr);
  });
}

void instrument_midi(Call& call) {
  const json request = call.args.object("request").value();
  std::shared_ptr<Channel> channel;
  if (auto events = call.args.optional_channel("events")) channel = call.context.open_channel(*events);
  if (call.request.window != configuration::window_label || !is_interface_address(call.request.address)) {
    call.reply.reject(nullptr);
    return;
  }
  midi::Events events;
  if (channel) events = [channel](const nlohmann::ordered_json& event) { return channel->send(event); };
  call.context.runtime.spawn([reply = std::move(call.reply), request, events = std::move(events)] {
    std::optional<json> answer = midi::request(request, events);
    if (answer) reply.resolve(std::move(*answer));
    else reply.reject(nullptr);
  });
}

}  // namespace

const Table& surface() {
  static const Table table{
      {"mini", mini},
      {"recital", recital},
      {"start_audio", start_audio},
      {"control_audio", control_audio},
      {"review_info", review_info},
      {"request_review", request_review},
      {"open_support", open_support},
      {"begin_document", begin_document},
      {"document_chunk", document_chunk},
      {"discard_document", discard_document},
      {"save_document", save_document},
      {"instrument_midi", instrument_midi},
  };
  return table;
}

std::string unknown_command(std::string_view name) {
  constexpr std::size_t echoed = 40;
  if (name.size() <= echoed) return "unknown command: " + std::string(name);
  std::size_t cut = echoed;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;
  return "unknown command: " + std::string(name.substr(0, cut)) + "…";
}

bool dispatch(const Table& table, Context& context, const Request& request, Reply reply) {
  const auto entry = table.find(request.name);
  if (entry == table.end()) return false;
  if (const auto* refused = std::get_if<RefusedArguments>(&request.body)) {
    reply.reject(refused->error(request.name));
    return true;
  }
  static const json no_arguments;
  const json* body = std::get_if<json>(&request.body);
  try {
    const arguments::Reader args(request.name, body ? *body : no_arguments);
    Call call{context, request, args, reply};
    entry->second(call);
  } catch (const arguments::Error& error) {
    reply.reject(error.what());
  } catch (const document::Error& error) {
    reply.reject(error.what());
  } catch (const window::WindowError& error) {
    reply.reject(error.what());
  }
  return true;
}

}  // namespace veltano::commands
