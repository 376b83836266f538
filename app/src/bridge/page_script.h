// The page half of the bridge: bridge_page.js and bridge_relay.js, compiled in, each called with
// the host's settings.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace veltano::bridge {

// The script message handler the relay posts commands to, and the script world the handler and
// the relay live in, apart from the page's own scripts.
inline constexpr const char* handler_name = "veltano";
inline constexpr const char* relay_world = "veltano-bridge";

// The scripts as they stand in bridge_page.js and bridge_relay.js.
std::string_view page_source();
std::string_view relay_source();
// What the scripts read from the host: names, bounds and the version.
nlohmann::json page_settings();
// The scripts placed in every page of the interface before its own scripts run: the bridge in
// the page's world, the relay in relay_world.
const std::string& page_script();
const std::string& relay_script();

}  // namespace veltano::bridge
