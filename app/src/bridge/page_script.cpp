#include "bridge/page_script.h"

#include "arguments.h"
#include "bridge/envelope.h"
#include "bridge/ordered_channel.h"
#include "bridge/raw_body.h"
#include "configuration.h"
#include "document.h"

namespace veltano::bridge {

extern const std::string_view bridge_page_js;  // generated from bridge_page.js

std::string_view page_source() {
  return bridge_page_js;
}

nlohmann::json page_settings() {
  // The host's rejection of too deep arguments, split around the command's name.
  const std::string text = arguments::too_deep("\x01");
  const auto at = text.find('\x01');
  return {{"handler", handler_name},
          {"global", page_global},
          {"marker", std::string(arguments::channel_marker)},
          {"endpoint", endpoint()},
          {"maxRawBody", document::max_chunk},
          {"maxDepth", arguments::max_depth},
          {"tooDeep", {text.substr(0, at), text.substr(at + 1)}},
          {"version", configuration::version}};
}

const std::string& page_script() {
  static const std::string script = [] {
    std::string text = "(";
    text.append(page_source()).append("\n)(").append(json_text(page_settings())).append(");\n");
    return text;
  }();
  return script;
}

}  // namespace veltano::bridge
