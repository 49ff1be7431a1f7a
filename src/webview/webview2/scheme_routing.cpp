/*
 * Carries a page's custom-scheme request to the handler for its scheme and the handler's answer
 * back to the runtime. route_resource_request reads the request, takes a deferral and parks both
 * event and deferral in PendingRequests under a number. The responder given to the handler knows
 * that number and brings the answer to the main thread, where the table puts it on the event and
 * completes the deferral. A request that fails before it is parked is answered on the spot with a
 * bad-request response.
 */
#include "webview/webview2/scheme_routing.hpp"

#include <shlwapi.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "webview/scheme_request.hpp"
#include "webview/scheme_response.hpp"
#include "webview/webview2/host_windows.hpp"
#include "sys/win32/text.hpp"

namespace talvo::webview2 {

using namespace talvo::sys::win32;  // handles, wide text, system texts
namespace {

using webview2::ComPtr;
using webview2::CoTaskString;

// A null stream is a request without a body and gives an empty vector; nullopt is kept for a
// failed read, so the caller can tell the two apart.
std::optional<std::vector<std::uint8_t>> read_stream(IStream* stream) {
  std::vector<std::uint8_t> bytes;
  if (!stream) return bytes;
  std::uint8_t chunk[16 * 1024];
  for (;;) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(chunk, sizeof(chunk), &read);
    if (FAILED(hr)) return std::nullopt;
    // Appended before the end is tested, because the last chunk can arrive together with S_FALSE.
    // A body of 20000 bytes comes as 16384 and then 3616; stopping first on S_FALSE would lose the
    // 3616.
    bytes.insert(bytes.end(), chunk, chunk + read);
    if (hr == S_FALSE || read == 0) return bytes;
  }
}

// The runtime's request in the handler's form; nothing when a part of it
// cannot be read.
std::optional<SchemeRequest> read_request(ICoreWebView2WebResourceRequest* request, std::string url) {
  SchemeRequest out;
  out.url = std::move(url);
  CoTaskString method;
  if (FAILED(request->get_Method(method.put()))) return std::nullopt;
  out.method = narrow(method.view());

  ComPtr<ICoreWebView2HttpRequestHeaders> headers;
  ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
  if (FAILED(request->get_Headers(headers.put())) || !headers ||
      FAILED(headers->GetIterator(iterator.put())) || !iterator) {
    return std::nullopt;
  }
  BOOL has_current = FALSE;
  if (FAILED(iterator->get_HasCurrentHeader(&has_current))) return std::nullopt;
  while (has_current) {
    CoTaskString name;
    CoTaskString value;
    if (FAILED(iterator->GetCurrentHeader(name.put(), value.put()))) return std::nullopt;
    // A header name that the iterator yields twice stays as two entries, in the iterator's order.
    out.headers.emplace_back(narrow(name.view()), narrow(value.view()));
    BOOL has_next = FALSE;
    if (FAILED(iterator->MoveNext(&has_next))) return std::nullopt;
    has_current = has_next;
  }

  ComPtr<IStream> content;
  if (FAILED(request->get_Content(content.put()))) return std::nullopt;
  auto body = read_stream(content.get());
  if (!body) return std::nullopt;
  out.body = std::move(*body);
  return out;
}

// The answer as a response of the runtime, or the failure's description.
std::expected<ComPtr<ICoreWebView2WebResourceResponse>, std::string> create_response(
    ICoreWebView2Environment* environment, const SchemeResponse& answer) {
  ComPtr<IStream> body;
  if (!answer.body.empty()) {
    // The stream's length is a UINT, so the cast below would cut a larger body short without an
    // error: 4294967306 bytes would become 10.
    if (answer.body.size() > std::numeric_limits<UINT>::max()) {
      return std::unexpected(std::string("response body larger than 4 GiB"));
    }
    // SHCreateMemStream copies the bytes, so the stream does not depend on the answer's lifetime,
    // and it returns a reference that is already ours, hence adopt.
    body = ComPtr<IStream>::adopt(SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size())));
    if (!body) return std::unexpected(describe_hresult(E_OUTOFMEMORY));
  }
  const std::wstring reason = widen(webview::reason_phrase(answer.status));
  const std::wstring headers = widen(webview::header_text(answer.headers));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  const HRESULT hr = environment->CreateWebResourceResponse(body.get(), answer.status, reason.c_str(),
                                                            headers.c_str(), response.put());
  // A success that delivers no object counts as a failure too; E_POINTER then stands in for the
  // missing error code.
  if (FAILED(hr) || !response) return std::unexpected(describe_hresult(FAILED(hr) ? hr : E_POINTER));
  return response;
}

// The bad request's answer without a body; its description stands where
// the header text would. When no response can be made, the fallback goes.
void answer_bad_request(const PendingRequests& table, ICoreWebView2WebResourceRequestedEventArgs* args,
                        webview::RequestFault fault, std::string_view detail = {}) {
  const webview::BadRequest bad = webview::bad_request(fault, detail);
  const std::wstring reason = widen(bad.reason);
  const std::wstring text = widen(bad.description);
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(table.environment()->CreateWebResourceResponse(nullptr, bad.status, reason.c_str(), text.c_str(),
                                                               response.put())) &&
      response && SUCCEEDED(args->put_Response(response.get()))) {
    return;
  }
  if (table.fallback()) args->put_Response(table.fallback());
}

// A failed load: WebView2 has no call that fails a request, so the answer
// is a response of status 0 with nothing in it, which is no HTTP answer and
// gives the page's fetch nothing to read.
void put_network_error(const PendingRequests& table, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(table.environment()->CreateWebResourceResponse(nullptr, 0, L"", L"", response.put())) && response &&
      SUCCEEDED(args->put_Response(response.get()))) {
    return;
  }
  if (table.fallback()) args->put_Response(table.fallback());
}

void put_answer(const PendingRequests& table, ICoreWebView2WebResourceRequestedEventArgs* args,
                const SchemeResponse& response) {
  if (is_network_error(response)) return put_network_error(table, args);
  auto created = create_response(table.environment(), response);
  if (created && SUCCEEDED(args->put_Response(created->get()))) return;
  // Whether a response exists tells which stage failed: the event refused it, or it could not be
  // made, in which case the error text goes along as detail.
  if (created) {
    answer_bad_request(table, args, webview::RequestFault::response_not_set);
  } else {
    answer_bad_request(table, args, webview::RequestFault::response_failed, created.error());
  }
}

}  // namespace

// Numbers only count up, so a late responder cannot hit a newer request by holding a reused one.
std::uint64_t PendingRequests::add(Pending pending) {
  const std::uint64_t id = next_++;
  pending_.emplace(id, std::move(pending));
  return id;
}

// The entry leaves the table before it is answered, so each deferral is completed once: a second
// call with the same number, or one after cancel_all, finds nothing and returns.
void PendingRequests::answer(std::uint64_t id, const SchemeResponse& response) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  Pending pending = std::move(it->second);
  pending_.erase(it);
  put_answer(*this, pending.args.get(), response);
  // Must follow put_Response, as completing the deferral lets the runtime go on with whatever
  // response the event holds.
  pending.deferral->Complete();
}

// The entries move to a local first, so a call that comes back into the table during the loop
// cannot disturb the iteration. Each waiting request gets a 503 and its deferral is completed.
void PendingRequests::cancel_all() {
  auto all = std::move(pending_);
  pending_.clear();
  for (auto& [id, pending] : all) {
    SchemeResponse unavailable;
    unavailable.status = 503;
    put_answer(*this, pending.args.get(), unavailable);
    pending.deferral->Complete();
  }
}

// Unlike cancel_all, this drops the entries without putting an answer or completing a deferral.
void PendingRequests::abandon() noexcept { pending_.clear(); }

ComPtr<ICoreWebView2WebResourceResponse> make_fallback_response(ICoreWebView2Environment* environment) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (!environment ||
      FAILED(environment->CreateWebResourceResponse(nullptr, 503, L"Service Unavailable", L"", response.put()))) {
    return nullptr;
  }
  return response;
}

// Only missing arguments give an error code; every later failure is answered on the event itself
// and returns S_OK.
HRESULT route_resource_request(const SchemeRouting& routing, ICoreWebView2WebResourceRequestedEventArgs* args) {
  if (!args || !routing.schemes || !routing.pending) return E_INVALIDARG;
  PendingRequests& table = *routing.pending;
  ComPtr<ICoreWebView2WebResourceRequest> request;
  CoTaskString uri;
  if (FAILED(args->get_Request(request.put())) || !request || FAILED(request->get_Uri(uri.put()))) {
    answer_bad_request(table, args, webview::RequestFault::unreadable);
    return S_OK;
  }
  std::string url = narrow(uri.view());
  const auto scheme = webview::choose_scheme(url, *routing.schemes, routing.https);
  if (!scheme) {
    answer_bad_request(table, args, scheme.error());
    return S_OK;
  }
  const SchemeHandler& handler = routing.schemes->at(*scheme);

  std::optional<SchemeRequest> scheme_request = read_request(request.get(), std::move(url));
  if (!scheme_request || !handler) {
    answer_bad_request(table, args, webview::RequestFault::unreadable);
    return S_OK;
  }

  // Without a deferral the runtime would take the event as finished when this function returns,
  // before a handler that answers later has called its responder.
  ComPtr<ICoreWebView2Deferral> deferral;
  if (FAILED(args->GetDeferral(deferral.put())) || !deferral) {
    answer_bad_request(table, args, webview::RequestFault::no_deferral);
    return S_OK;
  }

  // Parked before the handler runs, since the handler may call the responder at once. The event is
  // retained because the caller's pointer is only borrowed; after the reset below, the table's
  // entry holds the deferral alone.
  const std::uint64_t id = table.add({ComPtr<ICoreWebView2WebResourceRequestedEventArgs>::retain(args), deferral});
  deferral.reset();
  // The responder may run on any thread and may be copied and dropped there:
  // it carries only the number, the way back and (later) the answer's bytes.
  std::weak_ptr<PendingRequests> weak = routing.pending;
  // Copied out because the responder can outlive the routing reference.
  const HWND host = routing.host;
  const DWORD main_thread = routing.main_thread;
  SchemeResponder responder = [weak, id, host, main_thread](SchemeResponse response) {
    auto finish = [weak, id, response = std::move(response)] {
      if (auto live = weak.lock()) live->answer(id, response);
    };
    // On the main thread the answer is put within this call, even while the handler is still
    // running. Other threads go through the host's queue, as WebView2 objects must be used on the
    // thread that created them.
    if (GetCurrentThreadId() == main_thread) {
      finish();
    } else {
      // A closed web view no longer takes the answer: the table answered
      // the request when it closed, and the bytes are dropped here.
      (void)post_work(host, std::move(finish));
    }
  };
  handler(std::move(*scheme_request), std::move(responder));
  return S_OK;
}

}  // namespace talvo::webview2
