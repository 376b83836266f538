// How much processor time the web view's processes have used: a web process that stops answering
// while neither it nor anything it runs (GStreamer's plugin scanner, say) uses any is waiting for
// something that will not come, not busy working.
#pragma once

#include <optional>

namespace veltano::platform {

// Seconds of processor time used so far by every process below this one (the web view's
// processes, what they started, and what they already reaped); nothing when there is none.
std::optional<double> web_process_cpu_seconds();

}  // namespace veltano::platform
