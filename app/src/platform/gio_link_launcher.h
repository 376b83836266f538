// Opens links with the desktop's default handler (GIO, portal-aware).
#pragma once

#include "platform/link_launcher.h"

namespace veltano::platform {

class GioLinkLauncher final : public LinkLauncher {
 public:
  bool open(const std::string& uri) override;
};

}  // namespace veltano::platform
