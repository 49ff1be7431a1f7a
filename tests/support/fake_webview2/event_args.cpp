/*
 * Holds the objects a fake browser event hands to the program's handlers, together with the
 * header, stream and deferral helpers behind them. Getters mostly pass through three small
 * functions that check the thread and the out pointer, while setters store what the program
 * answered. For new windows, resource requests and downloads, answer() turns those fields into
 * JSON for the log. When a handler takes a deferral, the deferral keeps its arguments object alive
 * and logs that answer at Complete, so changes made in between are included. Requests and
 * responses share their stream and header objects with the caller, but iterators work on copies.
 */
#include "event_args.hpp"

#include <shlwapi.h>

#include <algorithm>
#include <cwctype>

namespace fakewv2 {
namespace {

// The getters' common ends; each checks the calling thread.
HRESULT out_bool(BOOL* out, bool value) {
  // The thread is checked before the null test, so a call from the wrong thread is noticed even if
  // its pointer is null.
  check_thread("getter", "BOOL");
  if (!out) return E_POINTER;
  *out = value ? TRUE : FALSE;
  return S_OK;
}

// The out type comes from the interface and the stored type from the field; the cast joins them,
// for instance when get_TotalBytesToReceive turns a plain 0 into an INT64.
template <class T, class V>
HRESULT out_value(T* out, V value) {
  check_thread("getter", "value");
  if (!out) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

template <class I, class Impl>
HRESULT out_ref(I** out, const ComPtr<Impl>& object) {
  check_thread("getter", "object");
  if (!out) return E_POINTER;
  // Copying to the interface type adds a reference and detach passes it to the caller, while the
  // object's own stays in place. An empty source gives a null pointer with S_OK, as get_Response
  // does before a response is set.
  ComPtr<I> copy = object;
  *out = copy.detach();
  return S_OK;
}

// Three bytes form 24 bits, cut into four groups of 6. "Man" is 0x4D616E, which gives 19, 22, 5,
// 46 and so "TWFu". The casts through unsigned char keep bytes above 0x7F from being sign-extended
// into the neighbouring groups.
std::string base64(const std::string& bytes) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap to a huge number for an input of 0 or 1
  // bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const auto n = (static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16) |
                   (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 2]));
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += alphabet[n & 63];
  }
  // One or two bytes are left over; missing bits stay zero and "=" fills the group up to four
  // characters. "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Returns copies in their original order, including repeats of one name, so GetHeaders can list
// several values.
HeaderList matching(const HeaderList& headers, std::wstring_view name) {
  HeaderList out;
  for (const auto& header : headers) {
    if (same_header_name(header.first, name)) out.push_back(header);
  }
  return out;
}

// The first match wins when a name is repeated. A missing name is a failure here, with the out
// pointer set to null, whereas GetHeaders answers it with S_OK and an empty iterator.
HRESULT get_header(const HeaderList& headers, LPCWSTR name, LPWSTR* value) {
  if (!name || !value) return E_POINTER;
  for (const auto& header : headers) {
    if (same_header_name(header.first, name)) return co_task_copy_out(header.second, value);
  }
  *value = nullptr;
  return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

// The list is taken by value, so an iterator shows the headers as they were when it was made;
// later SetHeader or AppendHeader calls do not disturb it.
HRESULT iterator_out(HeaderList headers, ICoreWebView2HttpHeadersCollectionIterator** out) {
  if (!out) return E_POINTER;
  auto iterator = make_com<HeaderIterator>(std::move(headers));
  if (!iterator) return E_OUTOFMEMORY;
  return out_ref(out, iterator);
}

}  // namespace

std::string read_stream(IStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  LARGE_INTEGER zero{};
  ULARGE_INTEGER position{};
  // A seek of zero from the current position moves nothing and only reports where the stream
  // stands, for the restore at the end.
  stream->Seek(zero, STREAM_SEEK_CUR, &position);
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  char buffer[4096];
  for (;;) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
    // Appended before the result is examined, so bytes delivered along with an error are kept. A
    // short read does not end the loop; only a failure or a count of 0 does.
    bytes.append(buffer, got);
    if (FAILED(hr) || got == 0) break;
  }
  LARGE_INTEGER back{};
  back.QuadPart = static_cast<LONGLONG>(position.QuadPart);
  // Puts the position back, so logging a body does not consume it for whoever reads the stream
  // next.
  stream->Seek(back, STREAM_SEEK_SET, nullptr);
  return bytes;
}

// Reads through the COM interface alone, so it also works for a response object the program
// implemented itself. The locals start at zero or null to cover a getter that fails without
// writing.
json response_json(ICoreWebView2WebResourceResponse* response) {
  if (!response) return nullptr;
  json out = json::object();
  int status = 0;
  response->get_StatusCode(&status);
  out["status"] = status;
  CoTaskString reason;
  response->get_ReasonPhrase(reason.put());
  out["reason"] = utf8(reason.view());
  ComPtr<ICoreWebView2HttpResponseHeaders> headers;
  json header_list = json::array();
  if (SUCCEEDED(response->get_Headers(headers.put())) && headers) {
    ComPtr<ICoreWebView2HttpHeadersCollectionIterator> it;
    if (SUCCEEDED(headers->GetIterator(it.put())) && it) {
      BOOL has = FALSE;
      while (SUCCEEDED(it->get_HasCurrentHeader(&has)) && has) {
        CoTaskString name, value;
        it->GetCurrentHeader(name.put(), value.put());
        header_list.push_back({utf8(name.view()), utf8(value.view())});
        BOOL next = FALSE;
        // Without this exit, an iterator that cannot advance would show the same header for ever.
        // `next` is not used, because the loop condition asks get_HasCurrentHeader again.
        if (FAILED(it->MoveNext(&next))) break;
      }
    }
  }
  out["headers"] = header_list;
  ComPtr<IStream> content;
  response->get_Content(content.put());
  // No stream gives a null body and neither of the other two keys; an empty stream gives "" with a
  // size of 0. body_base64 holds the same bytes in plain ASCII, for bodies that are not text.
  if (content) {
    const std::string body = read_stream(content.get());
    out["body"] = body;
    out["body_base64"] = base64(body);
    out["body_size"] = body.size();
  } else {
    out["body"] = nullptr;
  }
  return out;
}

// SHCreateMemStream copies the bytes, so the string may go away afterwards. The new stream arrives
// with one reference, which adopt takes over without adding another.
ComPtr<IStream> memory_stream(const std::string& bytes) {
  return ComPtr<IStream>::adopt(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
}

HRESULT Deferral::Complete() {
  if (!on_complete_) {
    log_event("deferral_completed_again");
    return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  }
  // The callback is moved out and the member cleared before the call, so a Complete made from
  // inside it takes the "again" path and does not run it twice. The explicit null is needed
  // because a moved-from std::function has an unspecified state. Whatever the callback captured is
  // released when `done` goes out of scope.
  auto done = std::move(on_complete_);
  on_complete_ = nullptr;
  done();
  return S_OK;
}

// `answer` is called at Complete and not here, so the log shows what the program decided in the
// meantime. The current command is captured as well, so the late event still belongs to the
// command that raised it.
ComPtr<Deferral> make_logged_deferral(const char* event, std::function<json()> answer) {
  const auto command = current_command();
  return make_com<Deferral>([event, command, answer = std::move(answer)] {
    CommandScope scope(command);
    log_event("deferral_completed", {{"name", event}, {"answer", answer()}});
  });
}

// ---- headers ----

bool same_header_name(std::wstring_view a, std::wstring_view b) {
  // The lengths are compared first because std::equal reads as many characters from b as a has.
  // Case is ignored, so "content-type" matches "Content-Type".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

HeaderList parse_header_text(std::wstring_view text) {
  HeaderList out;
  while (!text.empty()) {
    // Takes one line per round; when no newline is left, substr up to npos yields the rest and
    // `text` becomes empty, which ends the loop. "A: 1\r\nB:2" gives the pairs (A, 1) and (B, 2).
    const std::size_t end = text.find(L'\n');
    std::wstring_view line = text.substr(0, end);
    text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    // Only the first colon separates, so "Time: 10:30" keeps "10:30" as its value. A line without
    // a colon, blank ones included, is skipped. Leading spaces of the value are removed, trailing
    // ones stay.
    const std::size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos) continue;
    std::wstring_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == L' ') value.remove_prefix(1);
    out.emplace_back(std::wstring(line.substr(0, colon)), std::wstring(value));
  }
  return out;
}

HRESULT HeaderIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
  if (!name || !value) return E_POINTER;
  // Before the first MoveNext the iterator already stands on the first header, so this refuses
  // only an empty list or a position past the end.
  if (at_ >= headers_.size()) return E_INVALIDARG;
  if (HRESULT hr = co_task_copy_out(headers_[at_].first, name); FAILED(hr)) return hr;
  return co_task_copy_out(headers_[at_].second, value);
}
HRESULT HeaderIterator::get_HasCurrentHeader(BOOL* v) { return out_bool(v, at_ < headers_.size()); }
HRESULT HeaderIterator::MoveNext(BOOL* v) {
  // The index stops at the size, so extra calls are harmless. With two headers the answers are
  // TRUE, then FALSE, then FALSE again.
  if (at_ < headers_.size()) ++at_;
  return out_bool(v, at_ < headers_.size());
}

HRESULT RequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) { return get_header(headers_, name, value); }
HRESULT RequestHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) {
  if (!name) return E_POINTER;
  return iterator_out(matching(headers_, name), value);
}
HRESULT RequestHeaders::Contains(LPCWSTR name, BOOL* value) {
  if (!name) return E_POINTER;
  return out_bool(value, !matching(headers_, name).empty());
}
HRESULT RequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_POINTER;
  // Removes each entry with this name in any letter case and then appends, so one remains and it
  // moves to the end: A:1, B:2 with SetHeader("a", "3") becomes B:2, a:3.
  RemoveHeader(name);
  headers_.emplace_back(name, value);
  return S_OK;
}
HRESULT RequestHeaders::RemoveHeader(LPCWSTR name) {
  if (!name) return E_POINTER;
  // S_OK is returned whether or not anything matched, which lets SetHeader call this without
  // looking first.
  std::erase_if(headers_, [&](const auto& header) { return same_header_name(header.first, name); });
  return S_OK;
}
HRESULT RequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) {
  return iterator_out(headers_, value);
}

HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_POINTER;
  // Adds a further entry even if the name exists, unlike RequestHeaders::SetHeader. GetHeader
  // keeps returning the earlier value, so a repeated name needs GetHeaders to show them all.
  headers_.emplace_back(name, value);
  return S_OK;
}
HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* value) {
  if (!name) return E_POINTER;
  return out_bool(value, !matching(headers_, name).empty());
}
HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) { return get_header(headers_, name, value); }
HRESULT ResponseHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) {
  if (!name) return E_POINTER;
  return iterator_out(matching(headers_, name), value);
}
HRESULT ResponseHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) {
  return iterator_out(headers_, value);
}

// ---- request, response ----

WebResourceRequest::WebResourceRequest(std::wstring uri, std::wstring method, ComPtr<IStream> content,
                                       HeaderList headers)
    : FakeObject("WebResourceRequest"),
      uri_(std::move(uri)),
      method_(std::move(method)),
      content_(std::move(content)),
      headers_(make_com<RequestHeaders>(std::move(headers))) {}
HRESULT WebResourceRequest::put_Uri(LPCWSTR uri) {
  if (!uri) return E_POINTER;
  uri_ = uri;
  return S_OK;
}
HRESULT WebResourceRequest::put_Method(LPCWSTR method) {
  if (!method) return E_POINTER;
  method_ = method;
  return S_OK;
}
// The caller gets the same stream object, not a copy, so reading from it moves the position for
// everyone who holds it.
HRESULT WebResourceRequest::get_Content(IStream** content) { return out_ref(content, content_); }
HRESULT WebResourceRequest::put_Content(IStream* content) {
  content_ = ComPtr<IStream>::retain(content);
  return S_OK;
}
// Hands out the one header object of this request each time, so headers the program sets are still
// there on the next call.
HRESULT WebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** headers) { return out_ref(headers, headers_); }

WebResourceResponse::WebResourceResponse(ComPtr<IStream> content, int status, std::wstring reason, HeaderList headers)
    : FakeObject("WebResourceResponse"),
      content_(std::move(content)),
      status_(status),
      reason_(std::move(reason)),
      headers_(make_com<ResponseHeaders>(std::move(headers))) {}
HRESULT WebResourceResponse::get_Content(IStream** content) { return out_ref(content, content_); }
HRESULT WebResourceResponse::put_Content(IStream* content) {
  content_ = ComPtr<IStream>::retain(content);
  return S_OK;
}
HRESULT WebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders** headers) { return out_ref(headers, headers_); }
HRESULT WebResourceResponse::get_StatusCode(int* status) { return out_value(status, status_); }
HRESULT WebResourceResponse::put_StatusCode(int status) {
  status_ = status;
  return S_OK;
}
HRESULT WebResourceResponse::put_ReasonPhrase(LPCWSTR reason) {
  if (!reason) return E_POINTER;
  reason_ = reason;
  return S_OK;
}

// ---- navigation ----

NavigationStartingArgs::NavigationStartingArgs(std::wstring uri, bool redirected, bool user_initiated, std::uint64_t id)
    : FakeObject("NavigationStartingArgs"),
      uri_(std::move(uri)),
      redirected_(redirected),
      user_initiated_(user_initiated),
      id_(id) {}
HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* v) { return out_bool(v, user_initiated_); }
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* v) { return out_bool(v, redirected_); }
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) {
  // A new, empty list is built for each call, so a header set through one result does not appear
  // in the next.
  return out_ref(headers, make_com<RequestHeaders>(HeaderList{}));
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* v) { return out_bool(v, cancel_); }
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* v) { return out_value(v, id_); }

HRESULT ContentLoadingArgs::get_IsErrorPage(BOOL* v) { return out_bool(v, error_page_); }
HRESULT ContentLoadingArgs::get_NavigationId(UINT64* v) { return out_value(v, id_); }

HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* v) { return out_bool(v, success_); }
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* v) { return out_value(v, status_); }
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* v) { return out_value(v, id_); }

// ---- new window ----

HRESULT WindowFeatures::get_HasPosition(BOOL* v) { return out_bool(v, f_.left && f_.top); }
HRESULT WindowFeatures::get_HasSize(BOOL* v) { return out_bool(v, f_.width && f_.height); }
// An absent value reads as 0, so a caller must ask get_HasPosition or get_HasSize to tell it from
// a real 0.
HRESULT WindowFeatures::get_Left(UINT32* v) { return out_value(v, f_.left.value_or(0)); }
HRESULT WindowFeatures::get_Top(UINT32* v) { return out_value(v, f_.top.value_or(0)); }
HRESULT WindowFeatures::get_Height(UINT32* v) { return out_value(v, f_.height.value_or(0)); }
HRESULT WindowFeatures::get_Width(UINT32* v) { return out_value(v, f_.width.value_or(0)); }
HRESULT WindowFeatures::get_ShouldDisplayMenuBar(BOOL* v) { return out_bool(v, f_.menu_bar); }
HRESULT WindowFeatures::get_ShouldDisplayStatus(BOOL* v) { return out_bool(v, f_.status); }
HRESULT WindowFeatures::get_ShouldDisplayToolbar(BOOL* v) { return out_bool(v, f_.toolbar); }
HRESULT WindowFeatures::get_ShouldDisplayScrollBars(BOOL* v) { return out_bool(v, f_.scroll_bars); }

NewWindowRequestedArgs::NewWindowRequestedArgs(std::wstring uri, Features features, bool user_initiated)
    : FakeObject("NewWindowRequestedArgs"), uri_(std::move(uri)), features_(features), user_initiated_(user_initiated) {}
HRESULT NewWindowRequestedArgs::put_NewWindow(ICoreWebView2* window) {
  new_window_ = ComPtr<ICoreWebView2>::retain(window);
  // Kept apart from the pointer so that answer() can separate three cases: null if put_NewWindow
  // was never called, false if it was given null, true if it was given a web view.
  new_window_set_ = true;
  return S_OK;
}
HRESULT NewWindowRequestedArgs::get_NewWindow(ICoreWebView2** window) { return out_ref(window, new_window_); }
HRESULT NewWindowRequestedArgs::put_Handled(BOOL handled) {
  handled_ = handled != FALSE;
  return S_OK;
}
// The program sees FALSE while nothing has been set, but answer() logs null for that case, so an
// explicit FALSE stays distinguishable.
HRESULT NewWindowRequestedArgs::get_Handled(BOOL* v) { return out_bool(v, handled_.value_or(false)); }
HRESULT NewWindowRequestedArgs::get_IsUserInitiated(BOOL* v) { return out_bool(v, user_initiated_); }
HRESULT NewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  if (!deferral) return E_POINTER;
  // On an injected failure the out pointer is cleared and deferred_ stays false, so the event
  // counts as not deferred.
  if (HRESULT hr = fail_point("NewWindowRequested.GetDeferral"); FAILED(hr)) {
    *deferral = nullptr;
    return hr;
  }
  deferred_ = true;
  // The callback holds a reference to the arguments, so they outlive the handler's return until
  // Complete has run or the deferral is released.
  ComPtr<NewWindowRequestedArgs> self = ComPtr<NewWindowRequestedArgs>::retain(this);
  return out_ref(deferral, make_logged_deferral("NewWindowRequested", [self] { return self->answer(); }));
}
HRESULT NewWindowRequestedArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** value) {
  return out_ref(value, make_com<WindowFeatures>(features_));
}
json NewWindowRequestedArgs::answer() const {
  return {{"handled", handled_ ? json(*handled_) : json(nullptr)},
          {"new_window", new_window_set_ ? json(static_cast<bool>(new_window_)) : json(nullptr)}};
}

HRESULT WebMessageReceivedArgs::TryGetWebMessageAsString(LPWSTR* value) {
  if (!value) return E_POINTER;
  // Without a stored string the out pointer is cleared and the call fails, so a handler has to
  // check the result before it uses the text.
  if (!text_) {
    *value = nullptr;
    return E_INVALIDARG;
  }
  return co_task_copy_out(*text_, value);
}

// ---- resource requests ----

HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  if (HRESULT hr = fail_point("WebResourceRequested.get_Request"); FAILED(hr)) {
    if (request) *request = nullptr;
    return hr;
  }
  return out_ref(request, request_);
}
HRESULT WebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** response) {
  return out_ref(response, response_);
}
HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  response_ = ComPtr<ICoreWebView2WebResourceResponse>::retain(response);
  // Records the call itself: after put_Response with null, "response_set" is true while "response"
  // is null.
  response_set_ = true;
  return S_OK;
}
HRESULT WebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  if (!deferral) return E_POINTER;
  deferred_ = true;
  ComPtr<WebResourceRequestedArgs> self = ComPtr<WebResourceRequestedArgs>::retain(this);
  // The check waits for Complete because a deferred handler may supply its response at any time
  // before that; made earlier, it would report requests that are still being answered.
  return out_ref(deferral, make_logged_deferral("WebResourceRequested", [self] {
                   self->check_answered();
                   return self->answer();
                 }));
}
void WebResourceRequestedArgs::check_answered() const {
  // An empty covered_uri_ turns the check off. What counts is the stored response and not
  // response_set_, so an explicit null is still a violation.
  if (!covered_uri_.empty() && !response_) strict_violation("network", covered_uri_);
}
HRESULT WebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* v) { return out_value(v, context_); }
json WebResourceRequestedArgs::answer() const {
  // Logging the response reads its whole body through read_stream, which restores the stream
  // position afterwards.
  return {{"response_set", response_set_}, {"response", response_json(response_.get())}};
}

// ---- downloads ----

HRESULT DownloadOperation::get_TotalBytesToReceive(INT64* v) { return out_value(v, 0); }
HRESULT DownloadOperation::get_BytesReceived(INT64* v) { return out_value(v, 0); }
HRESULT DownloadOperation::Cancel() {
  log_event("download_operation", {{"call", "Cancel"}});
  return S_OK;
}
HRESULT DownloadOperation::Pause() {
  log_event("download_operation", {{"call", "Pause"}});
  return S_OK;
}
HRESULT DownloadOperation::Resume() {
  log_event("download_operation", {{"call", "Resume"}});
  return S_OK;
}
HRESULT DownloadOperation::get_CanResume(BOOL* v) { return out_bool(v, false); }

HRESULT DownloadStartingArgs::get_DownloadOperation(ICoreWebView2DownloadOperation** operation) {
  return out_ref(operation, operation_);
}
HRESULT DownloadStartingArgs::get_Cancel(BOOL* v) { return out_bool(v, cancel_); }
HRESULT DownloadStartingArgs::put_Cancel(BOOL cancel) {
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT DownloadStartingArgs::put_ResultFilePath(LPCWSTR path) {
  if (!path) return E_POINTER;
  path_ = path;
  // Filled only by this setter, so answer() logs null when the program never chose a path.
  path_written_ = path;
  return S_OK;
}
HRESULT DownloadStartingArgs::get_Handled(BOOL* v) { return out_bool(v, handled_); }
HRESULT DownloadStartingArgs::put_Handled(BOOL handled) {
  handled_ = handled != FALSE;
  return S_OK;
}
HRESULT DownloadStartingArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  if (!deferral) return E_POINTER;
  deferred_ = true;
  ComPtr<DownloadStartingArgs> self = ComPtr<DownloadStartingArgs>::retain(this);
  // As with new windows, the callback keeps the arguments alive and reads them at Complete, so a
  // path or a cancel set during the deferral is part of the logged answer.
  return out_ref(deferral, make_logged_deferral("DownloadStarting", [self] { return self->answer(); }));
}
json DownloadStartingArgs::answer() const {
  return {{"cancel", cancel_},
          {"handled", handled_},
          {"result_file_path", path_written_ ? json(utf8(*path_written_)) : json(nullptr)}};
}

}  // namespace fakewv2
