// Whether the web view's own audio reaches a device. The web view plays through GStreamer's
// automatic audio sink, which falls back to a fake sink when no server and no device answer; its
// audio clock then runs as if it played, so the page cannot tell by itself.
#pragma once

namespace veltano::platform {

// Opens and closes the automatic sink as the web view does; false when it settles on the fake one.
bool web_audio_reaches_a_device();

}  // namespace veltano::platform
