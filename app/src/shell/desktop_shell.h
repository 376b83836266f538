// The desktop window shell on GTK 3 and WebKitGTK: one window ("main") with one web view on the
// embedded interface, the command bridge, and the page-load and close hooks.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gio_link_launcher.h"
#include "platform/gtk_save_dialog.h"
#include "shell/bridge.h"
#include "shell/gtk_window.h"
#include "shell/glib_main_thread.h"
#include "shell/scheme.h"
#include "shell/web_process_watch.h"

namespace veltano::shell {

// Built on the start-up thread before the toolkit runs.
struct EmbeddedContext {
  std::vector<unsigned char> icon_32;   // PNG
  std::vector<unsigned char> icon_128;  // PNG, also the window icon
};

// Throws when an embedded file is missing or damaged.
EmbeddedContext build_embedded_context();

struct ShellOptions {
  bool automation = false;  // let WebKitWebDriver drive the window
  std::optional<std::filesystem::path> automation_save_path;
  // Under automation only: WebKit's generated camera and microphone instead of the machine's.
  bool automation_mock_capture = false;
  bool first_paint_probe = false;  // print the monotonic time of the first paint and quit
  // A file named on the command line, for the interface to open as it opens a chosen one.
  std::optional<std::filesystem::path> opened_file;
};

struct Hooks {
  std::function<void()> close_requested;  // the main window is asked to close
  std::function<void()> page_started;     // a page starts loading, before its scripts run
};

class DesktopShell {
 public:
  // Throws std::runtime_error with the toolkit's text when the shell cannot start.
  DesktopShell(const EmbeddedContext& context, ShellOptions options);
  ~DesktopShell();
  DesktopShell(const DesktopShell&) = delete;
  DesktopShell& operator=(const DesktopShell&) = delete;

  window::Window& window() { return *window_ops_; }
  platform::SaveDialog& save_dialog() { return *save_dialog_; }
  platform::LinkLauncher& links() { return links_; }
  std::shared_ptr<commands::Channel> open_channel(std::uint32_t callback) { return bridge_->open_channel(callback); }

  void set_hooks(Hooks hooks) { hooks_ = std::move(hooks); }
  void set_dispatch(Bridge::Dispatch dispatch) { dispatch_ = std::move(dispatch); }

  // Shows the window (its entry page is already loading) and runs the event loop until the
  // window closes.
  void run();

 private:
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  void restart_page();

  ShellOptions options_;
  Hooks hooks_;
  Bridge::Dispatch dispatch_;
  std::unique_ptr<GlibMainThread> main_thread_;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWindow* window_ = nullptr;
  std::unique_ptr<Bridge> bridge_;
  SchemeEndpoints endpoints_;
  // Tells the first page about the opened file; removed once that page has loaded.
  WebKitUserScript* opened_note_ = nullptr;
  std::unique_ptr<GtkWindowOps> window_ops_;
  std::unique_ptr<platform::GtkSaveDialog> save_dialog_;
  platform::GioLinkLauncher links_;
  std::unique_ptr<WebProcessWatch> watch_;
  // Marks the page loaded after a stuck or lost web process, until that load finishes.
  WebKitUserScript* restart_mark_ = nullptr;
  bool page_finished_ = false;  // the page loaded since the last restart
  bool page_loading_ = false;   // a load has started and not yet finished
};

}  // namespace veltano::shell
