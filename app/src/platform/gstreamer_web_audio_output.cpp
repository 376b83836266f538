// The web view's audio sink probed through GStreamer, the way the web view itself chooses it.
#include <gst/gst.h>

#include <string_view>

#include "web_audio_output.h"

namespace veltano::platform {
namespace {

// The automatic sink's fallback when no real sink reaches the ready state.
bool fake(GstElement* sink) {
  GstElementFactory* factory = gst_element_get_factory(sink);
  const std::string_view name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
  return name == "fakesink" || name == "fakeaudiosink";
}

}  // namespace

bool web_audio_reaches_a_device() {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  GstElement* automatic = gst_element_factory_make("autoaudiosink", nullptr);
  if (automatic == nullptr) return false;
  gst_object_ref_sink(automatic);
  bool real = false;
  // The automatic sink picks its device sink on the way to the ready state.
  if (gst_element_set_state(automatic, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(automatic));
    GValue child = G_VALUE_INIT;
    while (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
      if (!fake(GST_ELEMENT(g_value_get_object(&child)))) real = true;
      g_value_reset(&child);
    }
    if (G_IS_VALUE(&child)) g_value_unset(&child);
    gst_iterator_free(children);
  }
  gst_element_set_state(automatic, GST_STATE_NULL);
  gst_object_unref(automatic);
  return real;
}

}  // namespace veltano::platform
