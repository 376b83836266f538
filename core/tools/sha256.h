// SHA-256 of a byte string as 64 lowercase hex digits: the key an own click is stored under.
#pragma once

#include <string>
#include <string_view>

namespace veltano::track_tool {

std::string sha256_hex(std::string_view bytes);

}  // namespace veltano::track_tool
