// A program without a package identity (every run on this platform): there is no store to ask.
#pragma once

#include "platform/store_review.h"

namespace veltano::platform {

class UnpackagedStoreReview final : public StoreReview {
 public:
  std::optional<ReviewInfo> info() override { return std::nullopt; }
  bool request() override { return false; }
};

}  // namespace veltano::platform
