// Extra commands that exist only when the app runs under WebKitWebDriver (--automation), for the
// end-to-end tests of the bridge itself.
#pragma once

#include "commands.h"

namespace veltano::shell {

// "automation_channel" { count, channel }: sends {n: 0 … count-1} on the channel as fast as the
// host can, then ends it, and answers the count. False for any other name.
bool dispatch_automation(commands::Context& context, const commands::Request& request, commands::Reply& reply);

}  // namespace veltano::shell
