// The platform's store: whether this program is an installed store package, and the store's own
// rating dialog.
#pragma once

#include <optional>
#include <string>

namespace veltano::platform {

struct ReviewInfo {
  std::string platform;    // "windows"
  bool available = false;  // the package is signed by the store
  std::string version;     // major.minor.build
  std::string build;       // the revision
};

class StoreReview {
 public:
  virtual ~StoreReview() = default;
  // Nothing when the program runs without a package identity.
  virtual std::optional<ReviewInfo> info() = 0;
  // Shows the store's rating dialog and waits for it; false when it was not shown. Off the event
  // loop.
  virtual bool request() = 0;
};

}  // namespace veltano::platform
