// The command surface: routes the interface's named commands to the host's modules. It holds no
// logic beyond extracting arguments and turning results into replies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "document.h"
#include "platform/link_launcher.h"
#include "platform/save_dialog.h"
#include "shell/runtime.h"
#include "shell/window.h"
#include "shell/window_mode.h"

namespace veltano::commands {

// Host-to-interface stream created by the interface for one call. Messages are numbered in
// sending order; send answers false once the page that made the channel is gone.
class Channel {
 public:
  virtual ~Channel() = default;
  virtual bool send(const nlohmann::ordered_json& message) = 0;
  virtual void end() = 0;
};

// The argument form of a channel: this marker followed by the interface's callback number.
inline constexpr std::string_view channel_marker = "__veltano_channel__:";

struct Request {
  std::string name;
  // A JSON value of arguments, or (document_chunk) raw bytes.
  using Body = std::variant<nlohmann::json, std::vector<std::uint8_t>>;
  Body body;
  document::Headers headers;  // lower-case names
};

// Called exactly once, possibly from another thread: a value, or a rejection value.
struct Reply {
  std::function<void(nlohmann::json value)> resolve;
  std::function<void(nlohmann::json error)> reject;
};

using Feed = std::function<bool(const nlohmann::ordered_json& packet)>;

// The two playback commands; bound to the native player by the host.
struct PlaybackRoutes {
  std::function<nlohmann::json(const nlohmann::json& args, Feed feed)> start_audio;
  std::function<nlohmann::json(const nlohmann::json& args)> control_audio;
};

struct Context {
  shell::WindowModeSlot& window_mode;
  document::Documents& documents;
  shell::Window& window;
  platform::SaveDialog& save_dialog;
  platform::LinkLauncher& links;
  shell::Runtime& runtime;
  PlaybackRoutes playback;
  // Opens the channel that the interface registered under this callback number.
  std::function<std::shared_ptr<Channel>(std::uint32_t callback)> open_channel;
  std::string support_address;
};

// The bridge's argument error, naming the command and the key.
struct ArgumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs on the event-loop thread. False when the name is not a command (the bridge rejects it);
// otherwise the reply is given now (synchronous commands, argument errors) or later.
bool dispatch(Context& context, const Request& request, Reply reply);

}  // namespace veltano::commands
