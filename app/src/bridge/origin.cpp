#include "bridge/origin.h"

#include "interface_address.h"

namespace veltano::bridge {

bool message_allowed(std::string_view view_address) {
  return is_interface_address(view_address);
}

bool raw_request_allowed(std::string_view view_address, const document::Headers& headers) {
  const auto referrer = headers.find("referer");
  return message_allowed(view_address) && referrer != headers.end() &&
         is_interface_address(referrer->second);
}

}  // namespace veltano::bridge
