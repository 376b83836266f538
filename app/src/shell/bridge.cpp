#include "shell/bridge.h"

#include <cctype>
#include <mutex>

#include "configuration.h"
#include "shell/navigation_policy.h"

namespace veltano::shell {
namespace {

using nlohmann::json;

constexpr const char* handler_name = "veltano";

std::string json_text(const nlohmann::basic_json<>& value) {
  // ASCII-only text is a valid script literal whatever the payload holds.
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

json read_json(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value)) return nullptr;
  char* text = jsc_value_to_json(value, 0);
  if (!text) return nullptr;
  json parsed = json::parse(text, nullptr, false);
  g_free(text);
  return parsed.is_discarded() ? json(nullptr) : parsed;
}

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

JSCValue* property(JSCValue* object, const char* name) {
  return jsc_value_is_object(object) ? jsc_value_object_get_property(object, name) : nullptr;
}

std::string envelope(const char* kind, const json& value) {
  json reply = json::object();
  reply[kind] = value;
  return json_text(reply);
}

std::string refusal() { return envelope("error", "the bridge serves only " + std::string(configuration::origin)); }

// Answers a posted message on the event loop.
class MessageReply {
 public:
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

class Bridge::PageChannel final : public commands::Channel {
 public:
  PageChannel(Bridge& bridge, std::uint32_t callback)
      : bridge_(bridge), link_(bridge.link_), callback_(callback), page_(link_->page.load()) {}

  bool send(const nlohmann::ordered_json& message) override {
    std::lock_guard lock(mutex_);
    if (ended_) return false;
    std::string packet = "{\"index\":" + std::to_string(next_index_) + ",\"message\":" +
                         message.dump(-1, ' ', true, json::error_handler_t::replace) + "}";
    if (!deliver(packet)) return false;
    ++next_index_;
    return true;
  }

  void end() override {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    ended_ = true;
    deliver("{\"index\":" + std::to_string(next_index_) + ",\"end\":true}");
  }

 private:
  // Called with the channel's lock held, so posts leave in index order. False once the page that
  // made the channel is gone.
  bool deliver(const std::string& packet) {
    std::lock_guard open(link_->mutex);
    if (!link_->open || link_->page != page_) return false;
    std::string script = "window.__VELTANO_BRIDGE__.deliver(" + std::to_string(callback_) + "," + packet + ")";
    Bridge& bridge = bridge_;
    std::uint64_t page = page_;
    return bridge_.main_thread_.post([&bridge, page, script = std::move(script)] { bridge.evaluate(page, script); });
  }

  Bridge& bridge_;  // used only while the link is open
  std::shared_ptr<Link> link_;
  std::uint32_t callback_;
  std::uint64_t page_;
  std::mutex mutex_;
  std::uint64_t next_index_ = 0;
  bool ended_ = false;
};

Bridge::Bridge(WebKitUserContentManager* content, platform::MainThread& main_thread, Dispatch dispatch)
    : main_thread_(main_thread), dispatch_(std::move(dispatch)) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, nullptr);
  g_signal_connect(content, "script-message-with-reply-received::veltano", G_CALLBACK(&Bridge::on_message), this);
  // Only pages of the interface's origin get the bridge.
  const std::string own_pages = std::string(configuration::origin) + "/*";
  const char* const allowed[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(bridge_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

std::shared_ptr<commands::Channel> Bridge::open_channel(std::uint32_t callback) {
  return std::make_shared<PageChannel>(*this, callback);
}

void Bridge::close() {
  std::lock_guard lock(link_->mutex);
  link_->open = false;
}

void Bridge::evaluate(std::uint64_t page, const std::string& script) {
  if (!view_ || page != link_->page) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                            gpointer self) {
  static_cast<Bridge*>(self)->handle(message, reply);
  return TRUE;
}

bool Bridge::from_interface() const {
  const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri && is_interface_address(uri);
}

void Bridge::handle(JSCValue* message, WebKitScriptMessageReply* message_reply) {
  if (!from_interface()) {
    // Only our own interface may reach the host; any other page that ends up in the view is refused.
    auto reply = std::make_unique<MessageReply>(message_reply, jsc_value_get_context(message));
    reply->send(refusal());
    return;
  }
  commands::Request request;
  request.window = configuration::window_label;  // the bridge serves the main window's view
  request.address = webkit_web_view_get_uri(view_);

  JSCValue* command = property(message, "command");
  if (command && jsc_value_is_string(command)) {
    // Whole, as the page wrote it: a name with a NUL in it is not the name before the NUL.
    GBytes* name = jsc_value_to_string_as_bytes(command);
    gsize length = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(name, &length));
    request.name.assign(data ? data : "", data ? length : 0);
    g_bytes_unref(name);
  }
  JSCValue* args = property(message, "args");
  request.body = read_json(args);
  JSCValue* headers = property(message, "headers");
  json header_values = read_json(headers);
  if (header_values.is_object()) {
    for (const auto& [key, value] : header_values.items()) {
      if (!value.is_string()) continue;
      request.headers[lower_case(key)] = value.get<std::string>();
    }
  }
  for (JSCValue* value : {command, args, headers}) {
    if (value) g_object_unref(value);
  }

  auto reply = std::make_shared<MessageReply>(message_reply, jsc_value_get_context(message));
  run(std::move(request), [reply](const std::string& text) { reply->send(text); });
}

// A raw body is read off the event loop into a buffer no larger than a chunk may be; one that
// turns out larger is refused without reading the rest.
struct Bridge::RawRead {
  RawRead(Bridge& bridge, commands::Request request, std::shared_ptr<SchemeReply> reply, GInputStream* stream)
      : bridge(bridge), request(std::move(request)), reply(std::move(reply)), stream(stream) {}

  Bridge& bridge;
  commands::Request request;
  std::shared_ptr<SchemeReply> reply;
  GInputStream* stream;
  std::vector<std::uint8_t> body = std::vector<std::uint8_t>(document::max_chunk + 1);
  std::size_t length = 0;

  ~RawRead() { g_object_unref(stream); }

  static void next(std::unique_ptr<RawRead> read) {
    RawRead* self = read.release();
    g_input_stream_read_async(self->stream, self->body.data() + self->length, self->body.size() - self->length,
                              G_PRIORITY_DEFAULT, nullptr, &RawRead::on_read, self);
  }

  static void on_read(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<RawRead> read(static_cast<RawRead*>(data));
    const gssize got = g_input_stream_read_finish(read->stream, result, nullptr);
    if (got < 0) return read->reply->send(envelope("error", "binary"));
    read->length += static_cast<std::size_t>(got);
    if (read->length > document::max_chunk) return read->reply->send(envelope("error", "chunk"));
    if (got > 0) return next(std::move(read));
    read->body.resize(read->length);
    read->request.body = std::move(read->body);
    auto reply = read->reply;
    read->bridge.run(std::move(read->request), [reply](const std::string& text) { reply->send(text); });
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
    while (soup_message_headers_iter_next(&iter, &name, &value)) request.headers[lower_case(name)] = value;
  }
  // For a request WebKit reports the sending frame's address as its referrer.
  const auto referrer = request.headers.find("referer");
  if (!from_interface() || referrer == request.headers.end() || !is_interface_address(referrer->second)) {
    reply->send(refusal());
    return;
  }
  const auto declared = request.headers.find("content-length");
  if (declared != request.headers.end() && !document::parse_unsigned(declared->second, document::max_chunk)) {
    reply->send(envelope("error", "chunk"));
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

void Bridge::run(commands::Request request, std::function<void(const std::string&)> send) {
  platform::MainThread& main_thread = main_thread_;
  auto answer = [&main_thread, send](const char* kind) {
    return [&main_thread, send, kind](json value) {
      main_thread.post([send, text = envelope(kind, value)] { send(text); });
    };
  };
  if (!dispatch_(request, commands::Reply{answer("ok"), answer("error")})) {
    send(envelope("error", commands::unknown_command(request.name)));
  }
}

}  // namespace veltano::shell
