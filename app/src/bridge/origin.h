// Only the embedded interface may reach the host: any other page that ends up in the view is
// refused, whatever it sends.
#pragma once

#include <string_view>

#include "document.h"

namespace veltano::bridge {

// A posted message: the view must show a page of the interface's origin (empty: no page).
bool message_allowed(std::string_view view_address);
// A raw-body request: the view must show the interface and the request's referrer, which WebKit
// sets to the sending frame's address, must be the interface's too.
bool raw_request_allowed(std::string_view view_address, const document::Headers& headers);

}  // namespace veltano::bridge
