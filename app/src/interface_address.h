// Whether an address belongs to the embedded interface: the shell's own secure scheme and host.
#pragma once

#include <string>
#include <string_view>

#include "configuration.h"

namespace veltano {

inline bool is_interface_address(std::string_view uri) { return uri.starts_with(std::string(configuration::origin) + "/"); }

}  // namespace veltano
