#include "support_links.h"

namespace veltano::support {

std::optional<std::string> support_link(const std::string& action, const std::string& address) {
  if (action == "support") return "mailto:" + address + "?subject=Veltano%20Support";
  if (action == "feedback") return "mailto:" + address + "?subject=Veltano%20Feedback";
  return std::nullopt;
}

bool open_support(const std::string& action, const std::string& address, platform::LinkLauncher& links) {
  auto link = support_link(action, address);
  return link && links.open(*link);
}

}  // namespace veltano::support
