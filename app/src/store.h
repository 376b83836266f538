// Store review and support links. Without a package identity (every run on this platform) there
// is no store to ask, so review_info answers null and request_review answers false.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/link_launcher.h"

namespace veltano::store {

inline constexpr const char* default_support_address = "support@veltano.app";

nlohmann::json review_info();
bool request_review();

// The e-mail link for "support" or "feedback"; nothing for any other action.
std::optional<std::string> support_link(const std::string& action, const std::string& address);

bool open_support(const std::string& action, const std::string& address, platform::LinkLauncher& links);

}  // namespace veltano::store
