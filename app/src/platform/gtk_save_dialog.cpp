/*
 * Shows the dialog on the event-loop thread while the caller of choose waits on a future, which
 * on_response fulfils with the chosen path or nothing.
 */
#include "platform/gtk_save_dialog.h"

#include <future>
#include <memory>

namespace veltano::platform {
namespace {

using Answer = std::promise<std::optional<std::filesystem::path>>;

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the promise that choose released, so it is freed on return.
  std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  // The toolkit does not own native dialogs, so the reference from creation is dropped here.
  g_object_unref(dialog);
  answer->set_value(std::move(chosen));
}

}  // namespace

std::optional<std::filesystem::path> GtkSaveDialog::choose(const std::string& name) {
  if (fixed_answer_) {
    if (fixed_answer_->empty()) return std::nullopt;
    return fixed_answer_;
  }
  auto answer = std::make_unique<Answer>();
  auto chosen = answer->get_future();
  // Returns once the dialog is shown, so the loop stays free to deliver the response; name
  // outlives the lambda because call waits for it.
  main_thread_.call([this, &name, answer = answer.release()] {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new(nullptr, parent_, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), answer);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  try {
    return chosen.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // the event loop ended with the dialog open
  }
}

}  // namespace veltano::platform
