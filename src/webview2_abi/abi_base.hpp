// Building blocks of our WebView2 COM declarations: the interface macros
// with their compile-time slot checks, the IID literal, the enums and the
// small structs. Include "webview2_abi/abi.hpp", not this file.
//
// Declaration style: every interface is a C++ abstract class deriving from
// its base interface (IUnknown at the root), with STDMETHODCALLTYPE pure
// virtuals. The vtable of such a class is its base's followed by its own
// virtuals in declaration order, which is the COM layout. Each method is
// declared by a macro that names its slot number as the ABI lists it:
//
//   TALVO_WV2_INTERFACE(ICoreWebView2, ::IUnknown, "76ECEACB-...")
//   TALVO_WV2_SLOT(3, get_Settings, (ICoreWebView2Settings** settings))
//   TALVO_WV2_UNUSED(11)            // a slot we never call: pointer-size placeholder
//   TALVO_WV2_END(ICoreWebView2, 60)
//
// The checks, all at compile time: the first own slot must equal the base's
// slot count, each slot number must follow the previous one (every line
// declares a tag overload for its number and requires the tag of the number
// before it), and the END line's number must be the last declared. A missing,
// doubled or misnumbered line is a compile error naming the slot. That the
// compiler really lays the virtuals out in declaration order is checked by a
// Wine test (tests/wine_fake/abi_layout_test.cpp) against the listed slots.
//
// NOTE: no interface here overloads a method name, its own or a base's:
// MSVC places overloaded virtuals next to each other in reverse order, which
// would break "declaration order is slot order". Keep every name unique.
//
// Placeholders are non-pure and answer E_NOTIMPL, so an implementation of an
// interface only writes the methods that are named. They take no arguments:
// nobody calls them, they only keep the later slots in place.
//
// Interfaces have a protected non-virtual destructor: a COM object is freed by
// its own Release, never through an interface pointer, and a virtual
// destructor would add vtable slots.
#pragma once

#include <windows.h>
#include <eventtoken.h>
#include <objidl.h>
#include <unknwn.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace talvo::webview2 {

template <int N>
struct Slot {};

template <class Interface>
inline constexpr int slot_count = Interface::slot_count;
template <>
inline constexpr int slot_count<::IUnknown> = 3;

namespace detail {
// Not constexpr on purpose: reaching it while parsing an IID at compile
// time makes the literal ill-formed, which stops the build.
inline unsigned char malformed_iid_literal() noexcept { return 0; }

consteval unsigned char hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned char>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  return malformed_iid_literal();
}

consteval std::uint32_t hex_field(const char* text, std::size_t first, std::size_t digits) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 16U + hex_value(text[first + i]);
  return value;
}
}  // namespace detail

// An IID from its registry text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", so that
// every IID below reads exactly as the ABI lists it.
template <std::size_t N>
consteval GUID iid_from_text(const char (&text)[N]) {
  static_assert(N == 37, "an IID literal has 36 characters");
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') detail::malformed_iid_literal();
  GUID guid{};
  guid.Data1 = static_cast<unsigned long>(detail::hex_field(text, 0, 8));
  guid.Data2 = static_cast<unsigned short>(detail::hex_field(text, 9, 4));
  guid.Data3 = static_cast<unsigned short>(detail::hex_field(text, 14, 4));
  guid.Data4[0] = static_cast<unsigned char>(detail::hex_field(text, 19, 2));
  guid.Data4[1] = static_cast<unsigned char>(detail::hex_field(text, 21, 2));
  for (std::size_t i = 0; i < 6; ++i) {
    guid.Data4[2 + i] = static_cast<unsigned char>(detail::hex_field(text, 24 + 2 * i, 2));
  }
  return guid;
}

template <class Tag>
inline constexpr bool is_declared_slot = std::is_void_v<Tag>;

constexpr bool same_iid(const GUID& a, const GUID& b) noexcept {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

}  // namespace talvo::webview2

// Opens an interface body: its base, its IID, and the tag the first own slot
// follows. The catch-all tag overload answers "not declared" (char).
#define TALVO_WV2_INTERFACE(name, base, iid_text)                                  \
 public:                                                                           \
  using base_interface = base;                                                     \
  static constexpr GUID iid = ::talvo::webview2::iid_from_text(iid_text);          \
  static char talvo_slot_tag(...);                                                 \
  static void talvo_slot_tag(::talvo::webview2::Slot<::talvo::webview2::slot_count<base> - 1>);

#define TALVO_WV2_SLOT_DECLARED_(n) \
  ::talvo::webview2::is_declared_slot<decltype(talvo_slot_tag(::talvo::webview2::Slot<(n)>{}))>

#define TALVO_WV2_SLOT_CHECK_(n, what)                                             \
  static_assert(TALVO_WV2_SLOT_DECLARED_((n) - 1),                                 \
                "slot " #n " (" what ") does not follow the slot before it");     \
  static void talvo_slot_tag(::talvo::webview2::Slot<n>);

// A method at slot n. Every WebView2 method returns HRESULT.
#define TALVO_WV2_SLOT(n, name, params) \
  TALVO_WV2_SLOT_CHECK_(n, #name)       \
  virtual HRESULT STDMETHODCALLTYPE name params = 0;

// A slot we never call.
#define TALVO_WV2_UNUSED(n)          \
  TALVO_WV2_SLOT_CHECK_(n, "unused") \
  virtual HRESULT STDMETHODCALLTYPE unused_slot_##n() { return E_NOTIMPL; }

// Closes an interface body: `last` must be the last slot declared.
#define TALVO_WV2_END(name, last)                                                               \
  static_assert(TALVO_WV2_SLOT_DECLARED_(last), #name ": slot " #last " is not declared");     \
  static_assert(!TALVO_WV2_SLOT_DECLARED_((last) + 1), #name ": a slot follows slot " #last);   \
                                                                                                \
 public:                                                                                        \
  static constexpr int slot_count = (last) + 1;                                                 \
                                                                                                \
 protected:                                                                                     \
  ~name() = default;                                                                            \
                                                                                                \
 public:

// ---- enums (all 32-bit) and structs ----

enum COREWEBVIEW2_MOVE_FOCUS_REASON : std::int32_t {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
  COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
  COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
};

enum COREWEBVIEW2_PREFERRED_COLOR_SCHEME : std::int32_t {
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO = 0,
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT = 1,
  COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK = 2,
};

enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : std::int32_t {
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT = 1,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET = 2,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE = 3,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MEDIA = 4,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT = 5,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT = 6,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST = 7,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH = 8,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_TEXT_TRACK = 9,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_EVENT_SOURCE = 10,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_WEBSOCKET = 11,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_MANIFEST = 12,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SIGNED_EXCHANGE = 13,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_PING = 14,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_CSP_VIOLATION_REPORT = 15,
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER = 16,
};

// A bit set: the values combine with |.
enum COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS : std::uint32_t {
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_NONE = 0x0,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT = 0x1,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SHARED_WORKER = 0x2,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_SERVICE_WORKER = 0x4,
  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL = 0xFFFFFFFF,
};

enum COREWEBVIEW2_CHANNEL_SEARCH_KIND : std::int32_t {
  COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE = 0,
  COREWEBVIEW2_CHANNEL_SEARCH_KIND_LEAST_STABLE = 1,
};

// A bit set: the values combine with |. INTERNAL really is 0x16.
enum COREWEBVIEW2_RELEASE_CHANNELS : std::uint32_t {
  COREWEBVIEW2_RELEASE_CHANNELS_NONE = 0x0,
  COREWEBVIEW2_RELEASE_CHANNELS_STABLE = 0x1,
  COREWEBVIEW2_RELEASE_CHANNELS_BETA = 0x2,
  COREWEBVIEW2_RELEASE_CHANNELS_DEV = 0x4,
  COREWEBVIEW2_RELEASE_CHANNELS_CANARY = 0x8,
  COREWEBVIEW2_RELEASE_CHANNELS_INTERNAL = 0x16,
};

enum COREWEBVIEW2_SCROLLBAR_STYLE : std::int32_t {
  COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT = 0,
  COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY = 1,
};

enum COREWEBVIEW2_WEB_ERROR_STATUS : std::int32_t {
  COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_COMMON_NAME_IS_INCORRECT = 1,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_EXPIRED = 2,
  COREWEBVIEW2_WEB_ERROR_STATUS_CLIENT_CERTIFICATE_CONTAINS_ERRORS = 3,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_REVOKED = 4,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID = 5,
  COREWEBVIEW2_WEB_ERROR_STATUS_SERVER_UNREACHABLE = 6,
  COREWEBVIEW2_WEB_ERROR_STATUS_TIMEOUT = 7,
  COREWEBVIEW2_WEB_ERROR_STATUS_ERROR_HTTP_INVALID_SERVER_RESPONSE = 8,
  COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED = 9,
  COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_RESET = 10,
  COREWEBVIEW2_WEB_ERROR_STATUS_DISCONNECTED = 11,
  COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT = 12,
  COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED = 13,
  COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
  COREWEBVIEW2_WEB_ERROR_STATUS_REDIRECT_FAILED = 15,
  COREWEBVIEW2_WEB_ERROR_STATUS_UNEXPECTED_ERROR = 16,
  COREWEBVIEW2_WEB_ERROR_STATUS_VALID_AUTHENTICATION_CREDENTIALS_REQUIRED = 17,
  COREWEBVIEW2_WEB_ERROR_STATUS_VALID_PROXY_AUTHENTICATION_REQUIRED = 18,
};

struct COREWEBVIEW2_COLOR {
  BYTE A;
  BYTE R;
  BYTE G;
  BYTE B;
};

static_assert(sizeof(COREWEBVIEW2_MOVE_FOCUS_REASON) == 4 && sizeof(COREWEBVIEW2_RELEASE_CHANNELS) == 4);
static_assert(sizeof(COREWEBVIEW2_COLOR) == 4 && offsetof(COREWEBVIEW2_COLOR, A) == 0 &&
              offsetof(COREWEBVIEW2_COLOR, B) == 3);
static_assert(sizeof(EventRegistrationToken) == 8 && sizeof(RECT) == 16 && sizeof(POINT) == 8);
static_assert(sizeof(BOOL) == 4);

// ---- every interface, declared ahead so that any may name any other ----

struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2EnvironmentOptions2;
struct ICoreWebView2EnvironmentOptions3;
struct ICoreWebView2EnvironmentOptions4;
struct ICoreWebView2EnvironmentOptions5;
struct ICoreWebView2EnvironmentOptions6;
struct ICoreWebView2EnvironmentOptions7;
struct ICoreWebView2EnvironmentOptions8;
struct ICoreWebView2CustomSchemeRegistration;
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2Environment;
struct ICoreWebView2Environment10;
struct ICoreWebView2ControllerOptions;
struct ICoreWebView2Controller;
struct ICoreWebView2;
struct ICoreWebView2Settings;
struct ICoreWebView2Profile;
struct ICoreWebView2Deferral;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2DownloadStartingEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2NavigationStartingEventArgs;
struct ICoreWebView2ContentLoadingEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2WebResourceRequest;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2HttpRequestHeaders;
struct ICoreWebView2HttpResponseHeaders;
struct ICoreWebView2HttpHeadersCollectionIterator;
struct ICoreWebView2DownloadStartingEventArgs;
struct ICoreWebView2DownloadOperation;
struct ICoreWebView2PermissionRequestedEventArgs;  // never defined: only its handler is used
