// The system's save-file dialog.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace veltano::platform {

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // Proposes `name`, with no filters, title or start folder, and waits for the user (from any
  // thread but the event loop's). Nothing when the user cancels.
  virtual std::optional<std::filesystem::path> choose(const std::string& name) = 0;
};

}  // namespace veltano::platform
