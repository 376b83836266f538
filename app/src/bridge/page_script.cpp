#include "bridge/page_script.h"

#include "arguments.h"
#include "bridge/envelope.h"
#include "bridge/ordered_channel.h"
#include "bridge/raw_body.h"
#include "configuration.h"
#include "document.h"

namespace veltano::bridge {

extern const std::string_view bridge_page_js;   // generated from bridge_page.js
extern const std::string_view bridge_relay_js;  // generated from bridge_relay.js

std::string_view page_source() {
  return bridge_page_js;
}

std::string_view relay_source() {
  return bridge_relay_js;
}

namespace {

// A rejection of the host's, split around the command's name.
nlohmann::json split_around_command(std::string (*error)(std::string_view command)) {
  const std::string text = error("\x01");
  const auto at = text.find('\x01');
  return {text.substr(0, at), text.substr(at + 1)};
}

std::string called_with_settings(std::string_view source) {
  std::string text = "(";
  text.append(source).append("\n)(").append(json_text(page_settings())).append(");\n");
  return text;
}

}  // namespace

nlohmann::json page_settings() {
  return {{"handler", handler_name},
          {"global", page_global},
          {"marker", std::string(arguments::channel_marker)},
          {"endpoint", endpoint()},
          {"maxRawBody", document::max_chunk},
          {"maxDepth", arguments::max_depth},
          {"tooDeep", split_around_command(&arguments::too_deep)},
          {"maxLength", arguments::max_text_length},
          {"tooLong", split_around_command(&arguments::too_long)},
          {"notText", split_around_command(&arguments::not_text)},
          {"requestEvent", "veltano-bridge-request"},
          {"replyEvent", "veltano-bridge-reply"},
          {"version", configuration::version}};
}

const std::string& page_script() {
  static const std::string script = called_with_settings(page_source());
  return script;
}

const std::string& relay_script() {
  static const std::string script = called_with_settings(relay_source());
  return script;
}

}  // namespace veltano::bridge
