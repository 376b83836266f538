/*
 * Answers requests on the application's scheme, either by handing a POST under the bridge prefix
 * to the endpoint or by sending an embedded file from memory. The host is checked first, then the
 * bridge prefix, then the file table; a wrong host or an unknown file ends in fail. Registration
 * passes the endpoint pointer along as the handler's user data.
 */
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

void serve(WebKitURISchemeRequest* request, gpointer endpoint) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  // Copied because the getters' pointers belong to the GUri released below; an address that does
  // not parse leaves both strings empty.
  std::string host = uri && g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
  std::string path = uri ? assets::asset_path(g_uri_get_path(uri)) : "";
  if (uri) g_uri_unref(uri);

  if (host != configuration::host) {
    fail(request, "not found");
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // asset_path has removed the leading slash, so a POST to /__bridge/mini is seen here as
  // "__bridge/mini" and the endpoint gets "mini".
  if (method && std::string(method) == "POST" && path.starts_with(bridge_endpoint_prefix)) {
    (*static_cast<const BridgeEndpoint*>(endpoint))(request, path.substr(std::string(bridge_endpoint_prefix).size()));
    return;
  }
  const assets::Asset* asset = assets::interface_assets.find(path);
  if (!asset) {
    fail(request, "not found");
    return;
  }
  auto* bytes = new std::vector<unsigned char>(assets::interface_assets.load(*asset));
  // The GBytes borrows the vector's storage without copying it, so the vector lives on the heap
  // and is deleted with the last reference, which may be after this function returns.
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
  // The request, response and stream keep the references they need; these calls drop only the
  // local ones.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

}  // namespace

void register_interface_scheme(WebKitWebContext* context, const BridgeEndpoint* endpoint) {
  // The const_cast only satisfies the C signature; serve casts the pointer back to const.
  webkit_web_context_register_uri_scheme(context, configuration::scheme, serve, const_cast<BridgeEndpoint*>(endpoint),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, configuration::scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, configuration::scheme);
}

}  // namespace veltano::shell
