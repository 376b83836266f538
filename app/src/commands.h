// The command surface: a table from the interface's command names to their handlers. A handler
// reads its arguments, then hands the work to the host's modules and turns the result into the
// reply; it holds no logic of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "arguments.h"
#include "document.h"
#include "platform/link_launcher.h"
#include "platform/save_dialog.h"
#include "platform/store_review.h"
#include "playback/player.h"
#include "runtime.h"
#include "window.h"
#include "window_mode.h"

namespace veltano::commands {

// A host-to-interface stream created by the interface for one call (not the player's queue of
// commands). Messages are numbered in sending order; send answers false once the page that made
// the channel is gone.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual bool send(const nlohmann::ordered_json& message) = 0;
  virtual void end() = 0;
};

// Arguments the bridge refused before reading them (too long, not JSON text): the rejection,
// given the command's name, once the name is known to be a command.
struct RefusedArguments {
  std::string (*error)(std::string_view command);
};

struct Request {
  std::string name;
  // A JSON value of arguments, or (document_chunk) raw bytes, or arguments refused unread.
  using Body = std::variant<nlohmann::json, std::vector<std::uint8_t>, RefusedArguments>;
  Body body;
  document::Headers headers;  // lower-case names
  // The calling window's label and its web view's current address, set by the bridge.
  std::string window;
  std::string address;
};

// Called exactly once, possibly from another thread: a value, or a rejection value.
struct Reply {
  std::function<void(nlohmann::json value)> resolve;
  std::function<void(nlohmann::json error)> reject;
};

// The native player's requests, bound to it by the host.
using PlayerRequests = std::function<bool(playback::Operation operation)>;

struct Context {
  window::WindowModeSlot& window_mode;
  document::Documents& documents;
  window::Window& window;
  platform::SaveDialog& save_dialog;
  platform::LinkLauncher& links;
  platform::StoreReview& store_review;
  Runtime& runtime;
  PlayerRequests player;
  // Whether the web view's own audio would reach a device: the page falls back to it when the
  // player refuses a start.
  std::function<bool()> web_audio_reaches_a_device;
  // Opens the channel that the interface registered under this callback number.
  std::function<std::shared_ptr<Channel>(std::uint32_t callback)> open_channel;
  std::string support_address;
};

// One call as its handler sees it.
struct Call {
  Context& context;
  const Request& request;
  const arguments::Reader& args;  // the JSON arguments; no keys for a raw body
  Reply reply;
};

// Replies now (synchronous commands) or from the runtime later. Throws arguments::Error,
// document::Error or window::WindowError, which the dispatcher turns into the rejection.
using Handler = void (*)(Call& call);
using Table = std::map<std::string, Handler, std::less<>>;

// The host's twelve commands.
const Table& surface();

// The bridge's rejection of a name that is not in the table: the name is echoed cut to its first
// 40 bytes (at a character boundary), so a long name does not travel back whole.
std::string unknown_command(std::string_view name);

// Runs on the event-loop thread. False when the name is not in the table (the bridge rejects it);
// otherwise the reply is given now (synchronous commands, argument errors) or later.
bool dispatch(const Table& table, Context& context, const Request& request, Reply reply);

}  // namespace veltano::commands
