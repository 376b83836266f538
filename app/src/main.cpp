// Veltano's entry point: builds the embedded context on a start-up thread, registers the shared
// state in its fixed order, and runs the window shell on the main thread.
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "automation_commands.h"
#include "commands.h"
#include "configuration.h"
#include "document.h"
#include "export_folders.h"
#include "http_server.h"
#include "midi/service.h"
#include "platform/unpackaged_store_review.h"
#include "platform/web_audio_output.h"
#include "playback/player.h"
#include "runtime.h"
#include "shell/desktop_shell.h"
#include "support_links.h"
#include "window_mode.h"

namespace {

using namespace veltano;

struct Options {
  shell::ShellOptions shell;
  std::optional<std::uint16_t> serve_port;  // --serve[=PORT]: no window, HTTP on the loopback
};

// The file manager passes a file's path as the one plain argument; a relative one is taken from
// the directory Veltano was started in.
void open_file(Options& options, const std::string& arg) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(arg, error);
  if (error || !std::filesystem::is_regular_file(path, error)) {
    std::fprintf(stderr, "Veltano: %s is not a file that can be opened\n", arg.c_str());
    return;
  }
  options.shell.opened_file = path;
}

Options read_options(int argc, char** argv) {
  Options options;
  bool plain = false;  // after "--" every argument is a file name
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (plain || !arg.starts_with("--")) {
      if (!options.shell.opened_file) open_file(options, arg);
    } else if (arg == "--") {
      plain = true;
    } else if (arg == "--version") {
      std::printf("%s %s\n", configuration::product_name, configuration::version);
      std::exit(0);
    } else if (arg == "--automation") {
      options.shell.automation = true;
    } else if (arg.starts_with("--automation-save-path=")) {
      options.shell.automation_save_path = arg.substr(std::strlen("--automation-save-path="));
    } else if (arg == "--automation-mock-capture") {
      options.shell.automation_mock_capture = true;
    } else if (arg == "--first-paint-probe") {
      options.shell.first_paint_probe = true;
    } else if (arg == "--serve") {
      options.serve_port = 0;
    } else if (arg.starts_with("--serve=")) {
      auto port = document::parse_unsigned(arg.substr(std::strlen("--serve=")), 65535);
      if (!port) {
        std::fprintf(stderr, "Veltano: %s is not a port number\n", arg.c_str() + std::strlen("--serve="));
        std::exit(2);
      }
      options.serve_port = static_cast<std::uint16_t>(*port);
    }
  }
  return options;
}

// Builds the embedded context on a short-lived thread with an 8 MiB stack.
shell::EmbeddedContext build_context_on_startup_thread() {
  struct Job {
    std::optional<shell::EmbeddedContext> context;
    std::string error;
  } job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attributes, 8u << 20) == 0 &&
                 pthread_create(
                     &thread, &attributes,
                     [](void* data) -> void* {
                       auto& work = *static_cast<Job*>(data);
                       try {
                         work.context = shell::build_embedded_context();
                       } catch (const std::exception& error) {
                         work.error = error.what();
                       }
                       return nullptr;
                     },
                     &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "Veltano: the embedded context failed during creation: %s\n", job.error.c_str());
    std::exit(101);
  }
  return std::move(*job.context);
}

std::string support_address() {
  const char* configured = std::getenv("VELTANO_SUPPORT_ADDRESS");
  return configured && *configured ? configured : support::default_support_address;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = read_options(argc, argv);
  if (options.serve_port) return serve_http(*options.serve_port);

  // Shared state, in this order: the window-mode slot, the document slot, the player.
  window::WindowModeSlot window_mode;
  document::ExportFolders export_folders(document::export_folders_record());
  document::Documents documents(&export_folders);
  // Starts the "veltano-output" thread; steps of MIDI-driven runs go to the MIDI clock output.
  playback::Player player([](const playback::ClockJob& job) {
    std::visit([](const auto& kind) { midi::submit(kind); }, job);
  });

  shell::EmbeddedContext embedded = build_context_on_startup_thread();
  std::optional<shell::DesktopShell> desktop;
  try {
    desktop.emplace(embedded, options.shell);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Veltano: %s\n", error.what());
    return 101;
  }
  Runtime runtime;
  platform::UnpackagedStoreReview store_review;
  // What exports cut short left in the folders exported to before.
  runtime.spawn([&export_folders] { export_folders.clean(); });

  desktop->set_hooks({
      // Before the window goes: stop goes out to the MIDI output, waiting at most 300 ms.
      .close_requested = [] { midi::shutdown(); },
      .page_started =
          [&] {
            documents.reset();
            player.reset();
            midi::page_started();
          },
  });

  commands::Context context{
      .window_mode = window_mode,
      .documents = documents,
      .window = desktop->window(),
      .save_dialog = desktop->save_dialog(),
      .links = desktop->links(),
      .store_review = store_review,
      .runtime = runtime,
      .player = [&player](playback::Operation operation) { return player.request(std::move(operation)); },
      .web_audio_reaches_a_device = platform::web_audio_reaches_a_device,
      .open_channel = [&](std::uint32_t callback) { return desktop->open_channel(callback); },
      .support_address = support_address(),
  };
  const commands::Table table =
      options.shell.automation ? commands::with_automation(commands::surface()) : commands::surface();
  desktop->set_dispatch([&context, &table](const commands::Request& request, commands::Reply reply) {
    return commands::dispatch(table, context, request, std::move(reply));
  });

  desktop->run();
  // Commands still waiting (a dialog, the player) are released by the closed event loop; one
  // that never finishes must not keep the process alive.
  if (!runtime.wait_idle(std::chrono::seconds(2))) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}
