// The host's fixed settings, compiled in: there is no configuration file.
#pragma once

#include "window.h"

namespace veltano::configuration {

inline constexpr const char* product_name = "Veltano";
inline constexpr const char* version = "0.14.4";
inline constexpr const char* identifier = "app.kestu.veltano";
inline constexpr const char* publisher = "KESTU";
inline constexpr const char* description = "Veltano metronome";
inline constexpr const char* window_label = "main";
inline constexpr const char* window_title = "Veltano";
inline constexpr const char* entry_page = "index.html";
inline constexpr window::Size initial_size{1160, 820};  // logical pixels
inline constexpr window::Size minimum_size{375, 550};

// WebKitGTK cannot serve https from the application itself, so the interface's origin is this
// scheme, registered with WebKit as secure, CORS-enabled and local. Storage is keyed by the origin:
// scheme and host must never change, or the user's data would be left behind.
inline constexpr const char* scheme = "veltano";
inline constexpr const char* host = "app";
inline constexpr const char* origin = "veltano://app";
inline constexpr const char* entry_url = "veltano://app/index.html";

inline constexpr const char* content_security_policy =
    "default-src 'self'; "
    "script-src 'self' blob: 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; "
    "worker-src 'self' blob:; "
    "media-src 'self' blob: data:; "
    "connect-src 'self' veltano: blob: data:; "
    "object-src 'none'";

}  // namespace veltano::configuration
