// The command bridge between the page and the host.
//
// Transport: a WebKit script message handler with replies carries {command, args, headers} with
// JSON arguments. Raw bytes (document_chunk) travel as the body of a POST to
// veltano://app/__bridge/<command> with their text headers, since WebKit hands script messages to
// the host as JSON-like values, which would turn a 1 MiB chunk into a million object keys. Both
// are answered with a JSON text {"ok": value} or {"error": value}. Channel messages go the other
// way as script evaluations of the bridge's deliver(callback, {index, message} | {index, end}).
//
// The page sees window.__VELTANO_BRIDGE__ (see bridge_script.cpp).
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "commands.h"
#include "platform/main_thread.h"

namespace veltano::shell {

// The script placed in every page before its own scripts run.
const std::string& bridge_script();

class Bridge {
 public:
  // `dispatch` answers false for a name that is not a command.
  using Dispatch = std::function<bool(const commands::Request&, commands::Reply)>;

  Bridge(WebKitUserContentManager* content, platform::MainThread& main_thread, Dispatch dispatch);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  void attach(WebKitWebView* view) { view_ = view; }
  void detach() { view_ = nullptr; }

  // A page started loading: channels of the old page are gone.
  void page_started() { ++link_->page; }

  // The event loop has ended: channels still held elsewhere (by the player) go quiet.
  void close();

  std::shared_ptr<commands::Channel> open_channel(std::uint32_t callback);

  // A POST to the scheme's bridge endpoint: the command's raw body and headers.
  void handle_raw(WebKitURISchemeRequest* request, const std::string& command);

 private:
  class PageChannel;
  struct RawRead;
  // What channels share with the bridge; it outlives the bridge in channels kept by others.
  struct Link {
    std::mutex mutex;
    bool open = true;  // the bridge and its event loop exist
    std::atomic<std::uint64_t> page{0};
  };
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  bool from_interface() const;  // the view shows a page of our own origin
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);
  void run(commands::Request request, std::function<void(const std::string&)> send);
  void evaluate(std::uint64_t page, const std::string& script);

  platform::MainThread& main_thread_;
  Dispatch dispatch_;
  WebKitWebView* view_ = nullptr;  // event loop only
  std::shared_ptr<Link> link_ = std::make_shared<Link>();
};

}  // namespace veltano::shell
