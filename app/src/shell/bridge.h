// The command bridge's WebKit transport. The protocol itself (envelopes, ordered channels, raw
// bodies, the origin check and the page's script) is toolkit-free in bridge/; this carries it.
//
// A WebKit script message handler with replies, seen only by the page bridge's relay in a script
// world of its own, carries {command, args} with the arguments as JSON text; raw bytes (document_chunk) come as the body of a POST to the scheme's bridge
// endpoint, with their headers. Both are answered with an envelope. Channel messages go the other way as script
// evaluations of the page bridge's deliver(callback, packet).
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bridge/envelope.h"
#include "bridge/ordered_channel.h"
#include "commands.h"
#include "platform/main_thread.h"

namespace veltano::shell {

class Bridge {
 public:
  using Dispatch = bridge::Dispatch;

  Bridge(WebKitUserContentManager* content, platform::MainThread& main_thread, Dispatch dispatch);
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  void attach(WebKitWebView* view) { view_ = view; }
  void detach() { view_ = nullptr; }

  // A page started loading: channels of the old page are gone.
  void page_started() { link_->page_started(); }

  // The event loop has ended: channels still held elsewhere (by the player) go quiet.
  void close() { link_->close(); }

  std::shared_ptr<commands::Channel> open_channel(std::uint32_t callback);

  // A POST to the scheme's bridge endpoint: the command's raw body and headers.
  void handle_raw(WebKitURISchemeRequest* request, const std::string& command);

 private:
  struct RawRead;
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  std::string view_address() const;  // empty without a page
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);
  void run(commands::Request request, bridge::Send send);
  void evaluate(std::uint64_t page, const std::string& script);

  platform::MainThread& main_thread_;
  Dispatch dispatch_;
  WebKitWebView* view_ = nullptr;  // event loop only
  std::shared_ptr<bridge::PageLink> link_ = std::make_shared<bridge::PageLink>();
};

}  // namespace veltano::shell
