// Serves the embedded interface files to WebKit on the application's own secure scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "bridge/raw_body.h"

namespace veltano::shell {

// Receives POSTs to /__bridge/<command>, the bridge's endpoint for raw bodies.
using BridgeEndpoint = std::function<void(WebKitURISchemeRequest* request, const std::string& command)>;

inline constexpr const char* bridge_endpoint_prefix = bridge::endpoint_prefix;

// Registers the scheme's handler on the context and marks it secure for every page. The
// endpoint must outlive the context.
void register_interface_scheme(WebKitWebContext* context, const BridgeEndpoint* endpoint);

}  // namespace veltano::shell
