// Serves the embedded interface files to WebKit on the application's own secure scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "bridge/raw_body.h"

namespace veltano::shell {

// Receives POSTs to /__bridge/<command>, the bridge's endpoint for raw bodies.
using BridgeEndpoint = std::function<void(WebKitURISchemeRequest* request, const std::string& command)>;

inline constexpr const char* bridge_endpoint_prefix = bridge::endpoint_prefix;

// The file named on the command line, read by the interface from this path of the scheme.
inline constexpr const char* opened_file_path = "__opened";

struct SchemeEndpoints {
  BridgeEndpoint bridge;
  std::optional<std::filesystem::path> opened_file;
};

// Registers the scheme's handler on the context and marks it secure for every page. The
// endpoints must outlive the context.
void register_interface_scheme(WebKitWebContext* context, const SchemeEndpoints* endpoints);

}  // namespace veltano::shell
