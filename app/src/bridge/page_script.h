// The page half of the bridge: bridge_page.js, compiled in, called with the host's settings.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace veltano::bridge {

// The script message handler the page posts commands to.
inline constexpr const char* handler_name = "veltano";

// The script as it stands in bridge_page.js.
std::string_view page_source();
// What the script reads from the host: names, bounds and the version.
nlohmann::json page_settings();
// The script placed in every page of the interface before its own scripts run.
const std::string& page_script();

}  // namespace veltano::bridge
