#include "shell/desktop_shell.h"

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "assets.h"
#include "configuration.h"
#include "shell/navigation_policy.h"
#include "shell/scheme.h"

namespace veltano::shell {
namespace {

std::vector<unsigned char> required(const assets::AssetTable& table, const char* path) {
  auto bytes = table.load(path);
  if (!bytes) throw std::runtime_error(std::string("missing embedded file ") + path);
  // Moved out because returning the dereferenced holder would copy the whole file.
  return std::move(*bytes);
}

// Returns a reference the caller must release, or null when the bytes cannot be decoded.
GdkPixbuf* pixbuf(const std::vector<unsigned char>& png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* image = nullptr;
  if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
    // The image belongs to the loader, so it needs a reference of its own to outlive the unref
    // below. Close has to succeed first, since it completes the decoding.
    image = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
  }
  g_object_unref(loader);
  return image;
}

std::string app_directory(const char* base) { return std::string(base) + "/" + configuration::identifier; }

// Posts once the page's first contentful paint is on record: the page's milestones in milliseconds
// since its navigation began, and when that was (Unix time in milliseconds).
constexpr const char* first_paint_script =
    "new PerformanceObserver((list, observer) => {"
    " if (!list.getEntriesByName('first-contentful-paint').length) return;"
    " observer.disconnect();"
    " const n = performance.getEntriesByType('navigation')[0] || {};"
    " const paint = Object.fromEntries(performance.getEntriesByType('paint').map((e) => [e.name, e.startTime]));"
    " window.webkit.messageHandlers.veltanoPainted.postMessage(JSON.stringify({"
    " navigation: performance.timeOrigin, response: n.responseEnd, ...paint }));"
    " }).observe({ type: 'paint', buffered: true });";

// Set before the interface's scripts run on the page that replaces a stuck or lost one, so that
// it tells the user that what was going on failed.
constexpr const char* restart_mark_script = "window.__VELTANO_RESTARTED__ = true;";

// Without a GPU render node WebKit would composite through software GL, which costs about 100 ms
// before the first paint and draws no faster than painting directly.
bool gpu_available() {
  // A missing directory counts as no GPU. In a present one, an entry such as renderD128 matches,
  // while card0 does not.
  GDir* devices = g_dir_open("/dev/dri", 0, nullptr);
  if (!devices) return false;
  bool found = false;
  while (const char* name = g_dir_read_name(devices)) found = found || g_str_has_prefix(name, "renderD");
  g_dir_close(devices);
  return found;
}

}  // namespace

EmbeddedContext build_embedded_context() {
  // The entry page must be there and intact before a window is shown.
  required(assets::interface_assets, configuration::entry_page);
  return EmbeddedContext{required(assets::icon_assets, "icon-32.png"), required(assets::icon_assets, "icon-128.png")};
}

DesktopShell::DesktopShell(const EmbeddedContext& embedded, ShellOptions options) : options_(std::move(options)) {
  GError* error = nullptr;
  if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
    std::string text = error ? error->message : "cannot open the display";
    if (error) g_error_free(error);
    throw std::runtime_error(text);
  }
  g_set_prgname(configuration::identifier);
  g_set_application_name(configuration::product_name);
  main_thread_ = std::make_unique<GlibMainThread>();

  // Storage lives under the user's data folder and is keyed by the fixed origin, so it survives
  // restarts and upgrades.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", app_directory(g_get_user_data_dir()).c_str(), "base-cache-directory",
      app_directory(g_get_user_cache_dir()).c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  endpoints_.bridge = [this](WebKitURISchemeRequest* request, const std::string& command) {
    bridge_->handle_raw(request, command);
  };
  endpoints_.opened_file = options_.opened_file;
  register_interface_scheme(context_, &endpoints_);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(&DesktopShell::on_automation_started), this);
  }

  content_ = webkit_user_content_manager_new();
  bridge_ = std::make_unique<Bridge>(content_, *main_thread_, [this](const commands::Request& request,
                                                                     commands::Reply reply) {
    return dispatch_ && dispatch_(request, std::move(reply));
  });
  if (options_.first_paint_probe) {
    webkit_user_content_manager_register_script_message_handler(content_, "veltanoPainted");
    g_signal_connect(content_, "script-message-received::veltanoPainted",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* milestones, gpointer) {
                       char* page = jsc_value_to_string(webkit_javascript_result_get_js_value(milestones));
                       std::printf("first-paint-page %s\n", page);
                       g_free(page);
                       std::fflush(stdout);
                       gtk_main_quit();
                     }),
                     nullptr);
    WebKitUserScript* probe = webkit_user_script_new(first_paint_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, probe);
    webkit_user_script_unref(probe);
  }

  if (options_.opened_file) {
    const std::string note = "window.__VELTANO_OPENED__ = " +
                             nlohmann::json{{"name", options_.opened_file->filename().string()},
                                            {"path", opened_file_path}}
                                 .dump(-1, ' ', true) +
                             ";";
    opened_note_ =
        webkit_user_script_new(note.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, opened_note_);
  }

  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-media-stream", TRUE, "enable-webaudio", TRUE, "enable-developer-extras", FALSE,
      "enable-write-console-messages-to-stdout", options_.automation ? TRUE : FALSE, nullptr);
  if (options_.automation && options_.automation_mock_capture) {
    webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  }
  if (!gpu_available()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                       content_, "settings", settings, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  bridge_->attach(view_);
  keep_on_interface(view_, links_);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&DesktopShell::on_load_changed), this);
  // Starting the load now lets the web process launch while the window is being built. Its
  // events (the page-load hook among them) are handled once the event loop runs.
  webkit_web_view_load_uri(view_, configuration::entry_url);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, configuration::window_title);
  gtk_window_set_role(window_, configuration::window_label);
  gtk_window_set_default_size(window_, static_cast<int>(configuration::initial_size.width),
                              static_cast<int>(configuration::initial_size.height));
  GdkGeometry limits{};
  limits.min_width = static_cast<int>(configuration::minimum_size.width);
  limits.min_height = static_cast<int>(configuration::minimum_size.height);
  gtk_window_set_geometry_hints(window_, nullptr, &limits, GDK_HINT_MIN_SIZE);
  GList* icons = nullptr;
  for (const auto* png : {&embedded.icon_32, &embedded.icon_128}) {
    if (GdkPixbuf* icon = pixbuf(*png)) icons = g_list_append(icons, icon);
  }
  gtk_window_set_icon_list(window_, icons);
  g_list_free_full(icons, g_object_unref);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  window_ops_ = std::make_unique<GtkWindowOps>(window_, *main_thread_);
  save_dialog_ = std::make_unique<platform::GtkSaveDialog>(window_, *main_thread_);
  if (options_.automation && options_.automation_save_path) save_dialog_->answer_with(*options_.automation_save_path);

  g_signal_connect(window_, "delete-event", G_CALLBACK(&DesktopShell::on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&DesktopShell::on_destroy), this);
  // The page (or the automation session) asked to close: a close request like the title bar's.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_window_close), window_);
  g_signal_connect(view_, "permission-request", G_CALLBACK(&DesktopShell::on_permission), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(&DesktopShell::on_script_dialog), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&DesktopShell::on_web_process_terminated), this);
  watch_ = std::make_unique<WebProcessWatch>(view_, [this] {
    // A page still loading waits on its files and its start, on a slow or saturated machine for
    // seconds, and one lost before it finished would stay down: only a loaded page is restarted.
    if (page_loading_ || !page_finished_) return;
    std::fprintf(stderr, "veltano: the web view stopped answering; its page is restarted\n");
    webkit_web_view_terminate_web_process(view_);
  });
}

DesktopShell::~DesktopShell() {
  watch_.reset();
  if (restart_mark_) webkit_user_script_unref(restart_mark_);
  if (opened_note_) webkit_user_script_unref(opened_note_);
  bridge_->close();
  main_thread_->close();
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  if (content_) g_object_unref(content_);
  if (context_) g_object_unref(context_);
}

void DesktopShell::run() {
  gtk_widget_show_all(GTK_WIDGET(window_));
  gtk_window_present(window_);
  gtk_main();
  bridge_->close();
  // From here post() returns false and work still queued is destroyed without running.
  main_thread_->close();
}

gboolean DesktopShell::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto& shell = *static_cast<DesktopShell*>(self);
  // Runs while the window still exists; returning FALSE then lets GTK destroy it, which leads to
  // on_destroy.
  if (shell.hooks_.close_requested) shell.hooks_.close_requested();
  return FALSE;  // let the close go on
}

void DesktopShell::on_destroy(GtkWidget*, gpointer self) {
  auto& shell = *static_cast<DesktopShell*>(self);
  shell.watch_->stop();
  shell.window_ops_->forget();
  shell.bridge_->detach();
  shell.window_ = nullptr;
  // The window also goes when the shell is torn down after its loop has already ended.
  if (gtk_main_level() > 0) gtk_main_quit();
}

void DesktopShell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto& shell = *static_cast<DesktopShell*>(self);
  if (event == WEBKIT_LOAD_FINISHED) {
    shell.page_finished_ = true;
    shell.page_loading_ = false;
    // A reload does not open the file again.
    if (shell.opened_note_) {
      webkit_user_content_manager_remove_script(shell.content_, shell.opened_note_);
      webkit_user_script_unref(shell.opened_note_);
      shell.opened_note_ = nullptr;
    }
    if (shell.restart_mark_) {
      webkit_user_content_manager_remove_script(shell.content_, shell.restart_mark_);
      webkit_user_script_unref(shell.restart_mark_);
      shell.restart_mark_ = nullptr;
    }
  }
  if (event != WEBKIT_LOAD_STARTED) return;
  shell.page_loading_ = true;
  shell.bridge_->page_started();
  if (shell.hooks_.page_started) shell.hooks_.page_started();
}

// Our own termination of a stuck process, a crash, or too much memory: each leaves a window
// that no longer works, so the interface is loaded afresh. A page that is lost again before it
// ever finished loading stays down rather than restarting without end.
void DesktopShell::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
  auto& shell = *static_cast<DesktopShell*>(self);
  if (!shell.window_ || !shell.page_finished_) return;
  shell.restart_page();
}

void DesktopShell::restart_page() {
  page_finished_ = false;
  if (!restart_mark_) {
    restart_mark_ = webkit_user_script_new(restart_mark_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, restart_mark_);
  }
  webkit_web_view_load_uri(view_, configuration::entry_url);
}

void DesktopShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, configuration::product_name);
  webkit_application_info_set_version(info, 0, 14, 4);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // Hands the driver the existing view instead of making another, so a session steers the window
  // already on screen. WebKit accepts it because the view was constructed with the automation flag
  // set.
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) {
                     return static_cast<DesktopShell*>(data)->view_;
                   }),
                   self);
}

// Decides microphone, camera and device-list requests; FALSE leaves other kinds to WebKit's
// default handler, which denies them.
gboolean DesktopShell::on_permission(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && !WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return FALSE;
  // Our own interface may use the microphone and camera it asks for; a page of any other origin
  // (the view never shows one) may not.
  const char* page = webkit_web_view_get_uri(view);
  // A view without an address yields null and falls through to the denial.
  if (page && is_interface_address(page)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  // TRUE marks the request as answered, so the default handler does not act on it again.
  return TRUE;
}

// The interface's questions as the desktop's own message dialog, titled by the application rather
// than by the page's address: the text's first paragraph is the question, the rest explains it.
gboolean DesktopShell::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  auto& shell = *static_cast<DesktopShell*>(self);
  // The page waits for the answer however long the user takes.
  if (shell.watch_) shell.watch_->hold_until_answer();
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  // Under automation the web view's own dialogs stay, since the driver answers those.
  if (shell.options_.automation || !shell.window_) return FALSE;
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT && type != WEBKIT_SCRIPT_DIALOG_CONFIRM) return FALSE;
  const std::string text = webkit_script_dialog_get_message(dialog);
  const auto split = text.find("\n\n");
  const std::string question = text.substr(0, split);
  GtkWidget* message = gtk_message_dialog_new(
      shell.window_, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      type == WEBKIT_SCRIPT_DIALOG_CONFIRM ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
      type == WEBKIT_SCRIPT_DIALOG_CONFIRM ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
      question.c_str());
  if (split != std::string::npos) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(message), "%s",
                                             text.substr(split + 2).c_str());
  }
  gtk_window_set_title(GTK_WINDOW(message), configuration::product_name);
  // Answered when the user answers; the page waits meanwhile, the window's loop goes on.
  webkit_script_dialog_ref(dialog);
  g_signal_connect(
      message, "response", G_CALLBACK(+[](GtkDialog* message, int response, gpointer data) {
        auto* dialog = static_cast<WebKitScriptDialog*>(data);
        if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
          webkit_script_dialog_confirm_set_confirmed(dialog, response == GTK_RESPONSE_OK);
        }
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
        gtk_widget_destroy(GTK_WIDGET(message));
      }),
      dialog);
  gtk_widget_show(message);
  return TRUE;
}

}  // namespace veltano::shell
