#include "shell/bridge.h"

#include "bridge/origin.h"
#include "bridge/page_script.h"
#include "bridge/posted_arguments.h"
#include "bridge/raw_body.h"
#include "configuration.h"

namespace veltano::shell {
namespace {

using nlohmann::json;

// The caller owns the returned reference and must unref it; the result is null when object is not
// an object.
JSCValue* property(JSCValue* object, const char* name) {
  return jsc_value_is_object(object) ? jsc_value_object_get_property(object, name) : nullptr;
}

std::string bytes_of(JSCValue* text) {
  GBytes* bytes = jsc_value_to_string_as_bytes(text);
  gsize length = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &length));
  std::string copied(data ? data : "", data ? length : 0);
  g_bytes_unref(bytes);
  return copied;
}

// The posted arguments: JSON text, measured by its length before any of it is copied.
commands::Request::Body arguments_of(JSCValue* args) {
  if (!args || jsc_value_is_undefined(args) || jsc_value_is_null(args)) return json(nullptr);
  if (!jsc_value_is_string(args)) return bridge::arguments_not_text();
  // A string's length property, read through the engine without converting the string.
  JSCValue* length = jsc_value_object_get_property(args, "length");
  const double characters = jsc_value_to_double(length);
  g_object_unref(length);
  return bridge::arguments_from_text(static_cast<std::size_t>(characters),
                                     [args] { return bytes_of(args); });
}

// Answers a posted message on the event loop.
class MessageReply {
 public:
  // Takes its own references because the answer may be sent long after the signal handler has
  // returned.
  MessageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~MessageReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  MessageReply(const MessageReply&) = delete;
  MessageReply& operator=(const MessageReply&) = delete;

  void send(const std::string& text) {
    JSCValue* value = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// Answers a raw-body request of the scheme on the event loop.
class SchemeReply {
 public:
  explicit SchemeReply(WebKitURISchemeRequest* request) : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  ~SchemeReply() { g_object_unref(request_); }
  SchemeReply(const SchemeReply&) = delete;
  SchemeReply& operator=(const SchemeReply&) = delete;

  void send(const std::string& text) {
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(text.size()));
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    // Errors travel with status 200 too; the envelope in the body carries the outcome.
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_request_finish_with_response(request_, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

 private:
  WebKitURISchemeRequest* request_;
};

}  // namespace

Bridge::Bridge(WebKitUserContentManager* content, platform::MainThread& main_thread, Dispatch dispatch)
    : main_thread_(main_thread), dispatch_(std::move(dispatch)) {
  // In a world of its own: only the relay sees the handler, never a script of the page.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, bridge::handler_name,
                                                                         bridge::relay_world);
  const std::string signal = std::string("script-message-with-reply-received::") + bridge::handler_name;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(&Bridge::on_message), this);
  // Only pages of the interface's origin get the bridge.
  const std::string own_pages = std::string(configuration::origin) + "/*";
  const char* const allowed[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(bridge::page_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      bridge::relay_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      bridge::relay_world, allowed, nullptr);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_script_unref(relay);
}

std::shared_ptr<commands::Channel> Bridge::open_channel(std::uint32_t callback) {
  // Posts only while the link is open, so the bridge is still there.
  return std::make_shared<bridge::OrderedChannel>(link_, callback, [this](std::uint64_t page, std::string script) {
    return main_thread_.post([this, page, script = std::move(script)] { evaluate(page, script); });
  });
}

void Bridge::evaluate(std::uint64_t page, const std::string& script) {
  if (!view_ || page != link_->page()) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                            gpointer self) {
  static_cast<Bridge*>(self)->handle(message, reply);
  // TRUE tells WebKit that the message is handled, even though the reply may follow later.
  return TRUE;
}

std::string Bridge::view_address() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? uri : "";
}

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* message_reply) {
  if (!bridge::message_allowed(view_address())) {
    auto reply = std::make_unique<MessageReply>(message_reply, jsc_value_get_context(message));
    reply->send(bridge::refusal());
    return;
  }
  commands::Request request;
  request.window = configuration::window_label;  // the bridge serves the main window's view
  request.address = view_address();

  JSCValue* command = property(message, "command");
  // Whole, as the page wrote it: a name with a NUL in it is not the name before the NUL.
  if (command && jsc_value_is_string(command)) request.name = bytes_of(command);
  // Headers travel only with raw bodies; a posted message's own are not read.
  JSCValue* args = property(message, "args");
  request.body = arguments_of(args);
  for (JSCValue* value : {command, args}) {
    if (value) g_object_unref(value);
  }

  auto reply = std::make_shared<MessageReply>(message_reply, jsc_value_get_context(message));
  run(std::move(request), [reply](const std::string& text) { reply->send(text); });
}

// Reads a raw body off the event loop, one asynchronous read at a time.
struct Bridge::RawRead {
  RawRead(Bridge& owner, commands::Request request, std::shared_ptr<SchemeReply> reply, GInputStream* stream)
      : owner(owner), request(std::move(request)), reply(std::move(reply)), stream(stream) {}

  Bridge& owner;
  commands::Request request;
  std::shared_ptr<SchemeReply> reply;
  GInputStream* stream;
  bridge::RawBody body;

  ~RawRead() { g_object_unref(stream); }

  static void next(std::unique_ptr<RawRead> read) {
    RawRead* self = read.release();
    const std::span<std::uint8_t> room = self->body.room();
    g_input_stream_read_async(self->stream, room.data(), room.size(), G_PRIORITY_DEFAULT, nullptr, &RawRead::on_read,
                              self);
  }

  static void on_read(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RawRead> read(static_cast<RawRead*>(data));
    const gssize got = g_input_stream_read_finish(read->stream, result, nullptr);
    if (got < 0) return read->reply->send(bridge::error_envelope(bridge::unreadable_body));
    if (!read->body.add(static_cast<std::size_t>(got))) {
      return read->reply->send(bridge::error_envelope(bridge::oversized_body));
    }
    if (got > 0) return next(std::move(read));
    read->request.body = read->body.take();
    auto reply = read->reply;
    read->owner.run(std::move(read->request), [reply](const std::string& text) { reply->send(text); });
  }
};

void Bridge::handle_raw(WebKitURISchemeRequest* scheme_request, const std::string& command) {
  auto reply = std::make_shared<SchemeReply>(scheme_request);
  commands::Request request;
  request.name = command;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(scheme_request)) {
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) request.headers[bridge::header_name(name)] = value;
  }
  if (!bridge::raw_request_allowed(view_address(), request.headers)) {
    reply->send(bridge::refusal());
    return;
  }
  if (!bridge::declared_length_fits(request.headers)) {
    reply->send(bridge::error_envelope(bridge::oversized_body));
    return;
  }
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(scheme_request);
  if (!stream) {
    request.body = std::vector<std::uint8_t>();
    run(std::move(request), [reply](const std::string& text) { reply->send(text); });
    return;
  }
  RawRead::next(std::make_unique<RawRead>(*this, std::move(request), reply, stream));
}

void Bridge::run(commands::Request request, bridge::Send send) {
  bridge::run(dispatch_, main_thread_, std::move(request), std::move(send));
}

}  // namespace veltano::shell
