// GtkFileChooserNative (portal-aware) as the save dialog. In automation mode a test may fix the
// answer instead, since WebDriver cannot reach a native dialog.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/main_thread.h"
#include "platform/save_dialog.h"

namespace veltano::platform {

class GtkSaveDialog final : public SaveDialog {
 public:
  GtkSaveDialog(GtkWindow* parent, MainThread& main_thread) : parent_(parent), main_thread_(main_thread) {}

  // Automation only: every choice answers this path (an empty path means "cancelled").
  void answer_with(std::filesystem::path path) { fixed_answer_ = std::move(path); }

  std::optional<std::filesystem::path> choose(const std::string& name) override;

 private:
  GtkWindow* parent_;
  MainThread& main_thread_;
  std::optional<std::filesystem::path> fixed_answer_;
};

}  // namespace veltano::platform
