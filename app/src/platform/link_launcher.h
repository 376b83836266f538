// Hands a link (such as "mailto:") to the desktop's default handler.
#pragma once

#include <string>

namespace veltano::platform {

class LinkLauncher {
 public:
  virtual ~LinkLauncher() = default;
  // Does not wait for the handler; true when the system accepted the link.
  virtual bool open(const std::string& uri) = 0;
};

}  // namespace veltano::platform
