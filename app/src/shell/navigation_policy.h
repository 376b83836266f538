// The view only ever shows the interface: a navigation anywhere else is refused, and a link the
// user follows to another address opens in the desktop's default handler instead.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "interface_address.h"
#include "platform/link_launcher.h"

namespace veltano::shell {

// `links` must outlive the view.
void keep_on_interface(WebKitWebView* view, platform::LinkLauncher& links);

}  // namespace veltano::shell
