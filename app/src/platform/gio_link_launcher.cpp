/*
 * Turns GIO's launch result into a plain bool, freeing the error so its details are dropped.
 */
#include "platform/gio_link_launcher.h"

#include <gio/gio.h>

namespace veltano::platform {

bool GioLinkLauncher::open(const std::string& uri) {
  GError* error = nullptr;
  gboolean launched = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
  if (error) g_error_free(error);
  return launched != FALSE;
}

}  // namespace veltano::platform
