#include "shell/scheme.h"

#include <string>

#include "assets.h"
#include "configuration.h"

namespace veltano::shell {
namespace {

void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  // Finishing the request copies the error, so this one is still ours to free.
  g_error_free(error);
}

// Streams the opened file from disk: a backup may be hundreds of megabytes.
void serve_opened_file(WebKitURISchemeRequest* request, const std::filesystem::path& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInputStream* stream = g_file_read(file, nullptr, nullptr);
  GFileInfo* info = stream ? g_file_input_stream_query_info(stream, G_FILE_ATTRIBUTE_STANDARD_SIZE,
                                                            nullptr, nullptr)
                           : nullptr;
  g_object_unref(file);
  if (!info) {
    if (stream) g_object_unref(stream);
    fail(request, "not found");
    return;
  }
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(
      G_INPUT_STREAM(stream), static_cast<gint64>(g_file_info_get_size(info)));
  g_object_unref(info);
  webkit_uri_scheme_response_set_content_type(response, "application/octet-stream");
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", "application/octet-stream");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& endpoints = *static_cast<const SchemeEndpoints*>(data);
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  std::string path = uri ? assets::asset_path(g_uri_get_path(uri)) : "";
  if (uri) g_uri_unref(uri);

  if (host != configuration::host) {
    fail(request, "not found");
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && std::string(method) == "POST" && path.starts_with(bridge_endpoint_prefix)) {
    endpoints.bridge(request, path.substr(std::string(bridge_endpoint_prefix).size()));
    return;
  }
  if (path == opened_file_path && endpoints.opened_file) {
    serve_opened_file(request, *endpoints.opened_file);
    return;
  }
  const assets::Asset* asset = assets::interface_assets.find(path);
  if (!asset) {
    fail(request, "not found");
    return;
  }
  auto* bytes = new std::vector<unsigned char>(assets::interface_assets.load(*asset));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer data) { delete static_cast<std::vector<unsigned char>*>(data); },
      bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset->size));
  std::string mime(asset->mime);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", configuration::content_security_policy);
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

void register_interface_scheme(WebKitWebContext* context, const SchemeEndpoints* endpoints) {
  webkit_web_context_register_uri_scheme(context, configuration::scheme, serve,
                                         const_cast<SchemeEndpoints*>(endpoints), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, configuration::scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, configuration::scheme);
}

}  // namespace veltano::shell
