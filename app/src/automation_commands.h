// Extra commands that exist only when the app runs under WebKitWebDriver (--automation), for the
// end-to-end tests of the bridge itself.
#pragma once

#include "commands.h"

namespace veltano::commands {

// The command surface plus "automation_channel" { count, channel }: it sends {n: 0 … count-1} on
// the channel as fast as the host can, then ends it, and answers the count.
Table with_automation(const Table& table);

}  // namespace veltano::commands
