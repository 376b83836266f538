// Serves the embedded interface over HTTP on the loopback interface, for running Veltano in a
// browser (through the web audio host) where no display is available for the window.
#pragma once

#include <cstdint>

namespace veltano {

// Listens on 127.0.0.1:port (0 picks a free port), prints the address and serves until killed.
// Returns a process exit status when it cannot listen.
int serve_http(std::uint16_t port);

}  // namespace veltano
