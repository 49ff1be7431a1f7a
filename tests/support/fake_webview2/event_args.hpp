// Event arguments and the objects they carry (deferrals, headers, requests,
// responses, downloads), as the stand-in runtime hands them to the program's
// handlers. Each event's args can render the program's answer as JSON for
// the log.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fake_object.hpp"

namespace fakewv2 {

// Reads a stream to its end from its start, then puts the position back.
std::string read_stream(IStream* stream);
// A response's status, reason, headers and body for the log.
json response_json(ICoreWebView2WebResourceResponse* response);
ComPtr<IStream> memory_stream(const std::string& bytes);

// Runs `on_complete` once, when the program completes the deferral.
class Deferral final : public FakeObject<ICoreWebView2Deferral> {
 public:
  // The callback is moved into the object. Whatever it captures by reference must still exist when
  // the program calls Complete, which may be long after the event handler has returned.
  explicit Deferral(std::function<void()> on_complete) : FakeObject("Deferral"), on_complete_(std::move(on_complete)) {}
  HRESULT STDMETHODCALLTYPE Complete() override;

 private:
  // Captured values live as long as this function object does. A callback that captures a ComPtr
  // to the event args therefore keeps those args alive while the deferral is pending.
  std::function<void()> on_complete_;
};

// A deferral whose completion logs {"event": "deferral_completed", "name":
// event, "cmd": the command that raised the event, "answer": answer()}.
ComPtr<Deferral> make_logged_deferral(const char* event, std::function<json()> answer);

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// Walks its own copy of a header list. The constructor takes the list by value, so later changes
// to the collection it came from do not move or invalidate an iterator that the program already
// holds.
class HeaderIterator final : public FakeObject<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeaderIterator(HeaderList headers) : FakeObject("HeaderIterator"), headers_(std::move(headers)) {}
  // Hands out two strings at once. By WebView2 convention both belong to the caller, who frees
  // each of them with CoTaskMemFree.
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) override;
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override;

 private:
  HeaderList headers_;
  // Index into headers_. It starts at 0, so a new iterator stands on the first header without a
  // MoveNext. For an empty list, 0 already equals the size, which means there is no current header
  // and headers_[at_] must not be read.
  std::size_t at_ = 0;
};

// Header names compare without regard to ASCII case.
bool same_header_name(std::wstring_view a, std::wstring_view b);

// The headers are a vector of pairs and not a map, so they keep their order and the same name can
// occur more than once. That is why the interface has both GetHeader, with a single string as its
// result, and GetHeaders, with an iterator.
class RequestHeaders final : public FakeObject<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers) : FakeObject("RequestHeaders"), headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) override;

 private:
  HeaderList headers_;
};

// Unlike RequestHeaders, this collection can be appended to but has no call to replace or remove a
// header. Repeated names, such as two Set-Cookie lines, can stand side by side in the list.
class ResponseHeaders final : public FakeObject<ICoreWebView2HttpResponseHeaders> {
 public:
  explicit ResponseHeaders(HeaderList headers) : FakeObject("ResponseHeaders"), headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) override;
  // Returns the live list by reference, not a copy. It is valid only while this object exists, and
  // an append may reallocate the vector, so don't keep iterators or element references across
  // AppendHeader.
  [[nodiscard]] const HeaderList& list() const noexcept { return headers_; }

 private:
  HeaderList headers_;
};

// A failed string getter: no string comes back.
inline HRESULT fail_out(LPWSTR* out, HRESULT hr) {
  // Clearing the result first means that a caller who frees the string without looking at the
  // HRESULT passes null to CoTaskMemFree, which does nothing, and not an uninitialised pointer. A
  // null `out` is tolerated, and `hr` comes back unchanged.
  if (out) *out = nullptr;
  return hr;
}

// Raw header text ("Name: value" lines) as a list; lines without a colon are skipped.
HeaderList parse_header_text(std::wstring_view text);

// Takes the headers as a plain list but holds them as a RequestHeaders object, because get_Headers
// has to hand out a COM interface pointer.
class WebResourceRequest final : public FakeObject<ICoreWebView2WebResourceRequest> {
 public:
  WebResourceRequest(std::wstring uri, std::wstring method, ComPtr<IStream> content, HeaderList headers);
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return co_task_copy_out(uri_, uri); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return co_task_copy_out(method_, method); }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

 private:
  std::wstring uri_, method_;
  // Shares ownership of the stream with whoever supplied it, and with it the single read position.
  // A reader that leaves the position at the end makes the next plain Read find no bytes;
  // read_stream avoids this by restoring it.
  ComPtr<IStream> content_;
  ComPtr<RequestHeaders> headers_;
};

class WebResourceResponse final : public FakeObject<ICoreWebView2WebResourceResponse> {
 public:
  // Status and reason come in as two separate values, so a caller who wants 404 has to pass a
  // fitting phrase such as "Not Found" along with it.
  WebResourceResponse(ComPtr<IStream> content, int status, std::wstring reason, HeaderList headers);
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override { return co_task_copy_out(reason_, reason); }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;

 private:
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  ComPtr<ResponseHeaders> headers_;
};

// The program's only answer here is the cancel flag. This event has no deferral, so the answer can
// be read as soon as the handlers have returned.
class NavigationStartingArgs final : public FakeObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::wstring uri, bool redirected, bool user_initiated, std::uint64_t id);
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    // The fail point is asked before the URI is copied. If it gives a failing HRESULT for this
    // name, the program gets that code and a null string; otherwise the call goes on as normal.
    if (HRESULT hr = fail_point("NavigationStarting.get_Uri"); FAILED(hr)) return fail_out(uri, hr);
    return co_task_copy_out(uri_, uri);
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
  // Gives {"cancel": false} until the program sets the flag, so the log shows an untouched event
  // and an explicit put_Cancel(FALSE) alike.
  [[nodiscard]] json answer() const { return {{"cancel", cancel_}}; }
  [[nodiscard]] bool cancelled() const noexcept { return cancel_; }

 private:
  std::wstring uri_;
  bool redirected_, user_initiated_, cancel_ = false;
  std::uint64_t id_;
};

// Carries facts only: there is nothing for the program to set and so no answer(). In WebView2 the
// events of one navigation share an id, so create this with the id given to the matching
// NavigationStartingArgs.
class ContentLoadingArgs final : public FakeObject<ICoreWebView2ContentLoadingEventArgs> {
 public:
  ContentLoadingArgs(bool error_page, std::uint64_t id) : FakeObject("ContentLoadingArgs"), error_page_(error_page), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  bool error_page_;
  std::uint64_t id_;
};

class NavigationCompletedArgs final : public FakeObject<ICoreWebView2NavigationCompletedEventArgs> {
 public:
  // Success and status are stored as given and not checked against each other, so the caller must
  // pass a pair that agrees. The status is a plain int here, while get_WebErrorStatus reports it
  // as the WebView2 enum.
  NavigationCompletedArgs(bool success, int status, std::uint64_t id)
      : FakeObject("NavigationCompletedArgs"), success_(success), status_(status), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* value) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* value) override;

 private:
  bool success_;
  int status_;
  std::uint64_t id_;
};

// A default Features has no position, no size and all four bars shown. The numbers are unsigned,
// so a negative position can't be held: -1 would become 4294967295.
struct Features {
  std::optional<std::uint32_t> left, top, width, height;
  bool menu_bar = true, status = true, toolbar = true, scroll_bars = true;
};

// Holds its own copy of the features and so stays usable after the event args are gone.
// get_HasPosition and get_HasSize are needed because a UINT32 from get_Left or get_Width can't
// tell an absent value from a real 0.
class WindowFeatures final : public FakeObject<ICoreWebView2WindowFeatures> {
 public:
  explicit WindowFeatures(Features features) : FakeObject("WindowFeatures"), f_(features) {}
  HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_Left(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Top(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayMenuBar(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayStatus(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayToolbar(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDisplayScrollBars(BOOL* value) override;

 private:
  Features f_;
};

class NewWindowRequestedArgs final : public FakeObject<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowRequestedArgs(std::wstring uri, Features features, bool user_initiated);
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    // As with NavigationStartingArgs, a failing fail point wins over the stored URI and leaves the
    // caller with null.
    if (HRESULT hr = fail_point("NewWindowRequested.get_Uri"); FAILED(hr)) return fail_out(uri, hr);
    return co_task_copy_out(uri_, uri);
  }
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) override;
  // Renders the fields as they are at the moment of the call. When deferred() is true, the program
  // may still change them until it completes the deferral, so an earlier call can give an
  // unfinished answer.
  [[nodiscard]] json answer() const;
  [[nodiscard]] bool deferred() const noexcept { return deferred_; }

 private:
  std::wstring uri_;
  Features features_;
  bool user_initiated_;
  // Three states: empty when no value was set, otherwise the true or false that was. A plain bool
  // would merge "never answered" with an explicit false.
  std::optional<bool> handled_;
  // new_window_set_ is kept apart from new_window_ because a null window pointer alone can't show
  // whether put_NewWindow was called with null or not called at all.
  bool new_window_set_ = false, deferred_ = false;
  ComPtr<ICoreWebView2> new_window_;
};

// Holds the two forms of a message side by side and derives neither from the other, so the caller
// must keep them in step. For a posted string hi, the JSON form is "hi" with its quotes (4
// characters) and the text is hi (2 characters). For an object such as {"a":1}, only the JSON form
// is given.
class WebMessageReceivedArgs final : public FakeObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // `text`: a string message (TryGetWebMessageAsString answers it); without it
  // only the JSON form exists.
  WebMessageReceivedArgs(std::wstring source, std::wstring json_text, std::optional<std::wstring> text)
      : FakeObject("WebMessageReceivedArgs"), source_(std::move(source)), json_(std::move(json_text)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return co_task_copy_out(source_, value); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override { return co_task_copy_out(json_, value); }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;

 private:
  std::wstring source_, json_;
  // No value means that the message was not a string. That differs from a string message with no
  // characters, which has a value of length 0.
  std::optional<std::wstring> text_;
};

// The program answers by calling put_Response inside the handler, or takes a deferral and sets the
// response later. set_covered has to come before check_answered, and for a deferred request the
// check makes sense only after completion, since until then the response may rightly be absent.
class WebResourceRequestedArgs final : public FakeObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  WebResourceRequestedArgs(ComPtr<WebResourceRequest> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
      : FakeObject("WebResourceRequestedArgs"), request_(std::move(request)), context_(context) {}
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;
  [[nodiscard]] json answer() const;
  [[nodiscard]] bool deferred() const noexcept { return deferred_; }
  // A request that one of the program's filters covers must end with a
  // response of the program; otherwise the real runtime sends it to the
  // network under the program's own host name.
  void set_covered(std::string uri) { covered_uri_ = std::move(uri); }
  void check_answered() const;

 private:
  std::string covered_uri_;  // empty: no filter covers the request
  ComPtr<WebResourceRequest> request_;
  // Held through the interface, unlike request_, because put_Response accepts any implementation.
  // response_json reads it through the same interface.
  ComPtr<ICoreWebView2WebResourceResponse> response_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  // response_set_ separates a put_Response(nullptr) from no call at all; response_ is null in both
  // cases.
  bool response_set_ = false, deferred_ = false;
};

class DownloadOperation final : public FakeObject<ICoreWebView2DownloadOperation> {
 public:
  DownloadOperation(std::wstring uri, std::wstring mime, std::wstring path)
      : FakeObject("DownloadOperation"), uri_(std::move(uri)), mime_(std::move(mime)), path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return co_task_copy_out(uri_, v); }
  HRESULT STDMETHODCALLTYPE get_ContentDisposition(LPWSTR* v) override { return co_task_copy_out(L"", v); }
  HRESULT STDMETHODCALLTYPE get_MimeType(LPWSTR* v) override { return co_task_copy_out(mime_, v); }
  HRESULT STDMETHODCALLTYPE get_TotalBytesToReceive(INT64* v) override;
  HRESULT STDMETHODCALLTYPE get_BytesReceived(INT64* v) override;
  HRESULT STDMETHODCALLTYPE get_EstimatedEndTime(LPWSTR* v) override { return co_task_copy_out(L"", v); }
  // Reports the path given to this object's constructor. DownloadStartingArgs keeps a separate
  // path of its own, and this class has no setter through which a path the program chooses there
  // could arrive.
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* v) override { return co_task_copy_out(path_, v); }
  HRESULT STDMETHODCALLTYPE Cancel() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Resume() override;
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* v) override;

 private:
  std::wstring uri_, mime_, path_;
};

// The program can answer with a cancel flag, a handled flag and a new path. Here handled_ is a
// plain bool, so unlike in NewWindowRequestedArgs an explicit false looks the same as no answer.
class DownloadStartingArgs final : public FakeObject<ICoreWebView2DownloadStartingEventArgs> {
 public:
  DownloadStartingArgs(ComPtr<DownloadOperation> operation, std::wstring proposed_path)
      : FakeObject("DownloadStartingArgs"), operation_(std::move(operation)), path_(std::move(proposed_path)) {}
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** operation) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) override { return co_task_copy_out(path_, path); }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  [[nodiscard]] json answer() const;
  [[nodiscard]] bool deferred() const noexcept { return deferred_; }

 private:
  ComPtr<DownloadOperation> operation_;
  std::wstring path_;
  bool cancel_ = false, handled_ = false, deferred_ = false;
  // Kept beside path_, which has a value from the start. An optional can show that the program
  // wrote a path even when it wrote back the very one proposed, which comparing path_ before and
  // after would miss.
  std::optional<std::wstring> path_written_;
};

}  // namespace fakewv2
