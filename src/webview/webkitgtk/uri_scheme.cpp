/*
 * Serves requests for a custom URI scheme by passing them to a portable handler and turning its
 * answer back into an engine response. Registration stores the handler on the heap as the
 * callback's user data. For each request the body is read first, then the handler gets a plain
 * copy of the request together with an answer callback. That callback may run on a worker, so it
 * carries the answer to the default main context, where the engine's objects are used. A counted
 * holder keeps the request alive from the handler's call until the answer is finished.
 */
#include "webview/webkitgtk/uri_scheme.hpp"

#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <string>

#include "sys/gtk/gobject.hpp"
#include "webview/scheme_response.hpp"

namespace talvo::webkitgtk {

using namespace talvo::sys::gtk;  // GObject references, signals, owned texts
namespace {

// A request body larger than this is not read: the request is answered 400.
constexpr gsize max_body = gsize{64} * 1024 * 1024;

// The engine's request, held until it is finished. The engine's objects
// belong to the main thread, so the last reference is dropped there even
// when the answer's holder goes away on a worker.
class PendingRequest {
 public:
  explicit PendingRequest(WebKitURISchemeRequest* request) : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}
  PendingRequest(const PendingRequest&) = delete;
  // A copy would own no reference of its own, yet its destructor would drop one; holders are
  // shared through a shared_ptr instead.
  PendingRequest& operator=(const PendingRequest&) = delete;
  ~PendingRequest() {
    // The idle source gets the bare pointer, not this holder, because the holder is already gone
    // when the source runs.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer object) noexcept -> gboolean {
          g_object_unref(object);
          return G_SOURCE_REMOVE;
        },
        request_, nullptr);
  }
  [[nodiscard]] WebKitURISchemeRequest* get() const noexcept { return request_; }

 private:
  WebKitURISchemeRequest* request_;
};

// Ends the request with an error or a full response. It must run on the main thread, which
// on_request ensures by calling it directly or through the main context.
void finish(WebKitURISchemeRequest* request, SchemeResponse answer) {
  if (is_network_error(answer)) {
    // A load that failed: the engine gives the page nothing to read.
    GError* error = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "the request was refused");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gsize size = answer.body.size();
  // The bytes are copied, so the engine can go on reading the stream after the answer is
  // destroyed.
  GBytes* bytes = g_bytes_new(answer.body.data(), size);
  const Ref<GInputStream> stream = Ref<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  // The stream holds its own reference to the bytes.
  g_bytes_unref(bytes);
  const Ref<WebKitURISchemeResponse> response =
      Ref<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  const std::string reason(webview::reason_phrase(answer.status));
  webkit_uri_scheme_response_set_status(response.get(), answer.status, reason.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    // Appending keeps repeated names, such as several Set-Cookie headers, as separate entries.
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // Header names ignore case. The engine takes the content type through its own setter as well;
    // if the header is repeated, the last value stays there.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The request body, or none when it cannot be read whole.
std::optional<std::vector<std::uint8_t>> read_body(WebKitURISchemeRequest* request) {
  std::vector<std::uint8_t> body;
  GInputStream* raw = webkit_uri_scheme_request_get_http_body(request);
  // No stream means a request without a body: an empty vector, which is distinct from the nullopt
  // of a failure.
  if (!raw) return body;
  const Ref<GInputStream> stream = Ref<GInputStream>::adopt(raw);
  std::uint8_t chunk[16384];
  for (;;) {
    GError* error = nullptr;
    const gssize n = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, &error);
    if (n < 0) {
      g_clear_error(&error);
      return std::nullopt;
    }
    if (n == 0) return body;
    // Checked before the chunk is added, so the vector never grows past the limit. A body of
    // exactly 67108864 bytes passes; one byte more is refused.
    if (body.size() + static_cast<gsize>(n) > max_body) return std::nullopt;
    body.insert(body.end(), chunk, chunk + n);
  }
}

SchemeRequest read_request(WebKitURISchemeRequest* request, std::vector<std::uint8_t> body) {
  SchemeRequest out;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  out.method = method ? method : "GET";
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  out.url = uri ? uri : "";
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&it, &name, &value)) out.headers.emplace_back(name, value);
  }
  out.body = std::move(body);
  return out;
}

// Runs as a callback from C code, hence noexcept: an exception must not unwind through the
// engine's frames. The body is read here synchronously, before the handler is called.
void on_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
  const SchemeHandler& handler = *static_cast<const SchemeHandler*>(data);
  std::optional<std::vector<std::uint8_t>> body = read_body(request);
  if (!body) {
    // An unreadable request never reaches the handler.
    SchemeResponse bad;
    bad.status = 400;
    bad.headers = {{"Content-Type", "text/plain"}};
    finish(request, std::move(bad));
    return;
  }
  // Copies of the callback share this one holder, so the request is released after the last copy
  // and any queued answer are gone.
  auto pending = std::make_shared<PendingRequest>(request);
  handler(read_request(request, std::move(*body)), [pending](SchemeResponse answer) {
    struct Finish {
      std::shared_ptr<PendingRequest> pending;
      SchemeResponse answer;
    };
    // Called on the thread that owns the main context, this runs at once, possibly before the
    // handler has returned; from another thread it is queued. Finish is destroyed afterwards by
    // the destroy function, which drops its share of the request.
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer p) noexcept -> gboolean {
          auto* f = static_cast<Finish*>(p);
          finish(f->pending->get(), std::move(f->answer));
          return G_SOURCE_REMOVE;
        },
        to_user_data(std::make_unique<Finish>(Finish{pending, std::move(answer)})), &destroy_user_data<Finish>);
  });
}

}  // namespace

void register_uri_scheme(WebKitWebContext* context, const std::string& name, SchemeHandler handler) {
  // The context owns the heap copy of the handler and frees it through the destroy function, so
  // on_request may borrow it by reference.
  webkit_web_context_register_uri_scheme(context, name.c_str(), &on_request,
                                         to_user_data(std::make_unique<SchemeHandler>(std::move(handler))),
                                         &destroy_user_data<SchemeHandler>);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure keeps an HTTPS page from treating these loads as mixed content; CORS-enabled lets pages
  // of other origins make CORS requests to the scheme.
  webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

}  // namespace talvo::webkitgtk
