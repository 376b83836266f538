// How much processor time the web view's own processes have used: a web process that stops
// answering while it uses none is waiting for something that will not come, not busy working.
#pragma once

#include <optional>

namespace veltano::platform {

// Seconds of processor time used so far by this process's web-content processes (children or
// grandchildren, as a sandbox puts them); nothing when none is found.
std::optional<double> web_process_cpu_seconds();

}  // namespace veltano::platform
