// The settings' support and feedback links: an e-mail to the support address, handed to the
// desktop's mail program.
#pragma once

#include <optional>
#include <string>

#include "platform/link_launcher.h"

namespace veltano::support {

inline constexpr const char* default_support_address = "support@veltano.app";

// The e-mail link for "support" or "feedback"; nothing for any other action.
std::optional<std::string> support_link(const std::string& action, const std::string& address);

bool open_support(const std::string& action, const std::string& address, platform::LinkLauncher& links);

}  // namespace veltano::support
