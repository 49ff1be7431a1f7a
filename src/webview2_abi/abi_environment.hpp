// WebView2 declarations: environment options, completion handlers,
// environment, controller options and controller. Include
// "webview2_abi/abi.hpp", not this file.
#pragma once

#include "webview2_abi/abi_base.hpp"

// IUnknown's destructor is public and non-virtual; a COM interface must not
// add a virtual one (it would take vtable slots).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// ---- environment options: implemented by the application ----
// Options2 ... Options8 each derive from IUnknown directly: one object
// implements them all, one vtable per interface.

struct ICoreWebView2EnvironmentOptions : ::IUnknown {
  // Slots count from 0, and QueryInterface, AddRef and Release take 0 to 2, so an interface's own
  // methods begin at 3. The number in TALVO_WV2_END repeats the last slot, here 10. Callers find a
  // method by its position, so moving or dropping a line makes them run a different one. Strings
  // handed out by the getters must come from CoTaskMemAlloc, because the runtime that reads them
  // also frees them.
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions, ::IUnknown, "2FDE08A8-1E9A-4766-8C05-95A9CEB9D1C5")
  TALVO_WV2_SLOT(3, get_AdditionalBrowserArguments, (LPWSTR* value))
  TALVO_WV2_SLOT(4, put_AdditionalBrowserArguments, (LPCWSTR value))
  TALVO_WV2_SLOT(5, get_Language, (LPWSTR* value))
  TALVO_WV2_SLOT(6, put_Language, (LPCWSTR value))
  TALVO_WV2_SLOT(7, get_TargetCompatibleBrowserVersion, (LPWSTR* value))
  TALVO_WV2_SLOT(8, put_TargetCompatibleBrowserVersion, (LPCWSTR value))
  TALVO_WV2_SLOT(9, get_AllowSingleSignOnUsingOSPrimaryAccount, (BOOL* allow))
  TALVO_WV2_SLOT(10, put_AllowSingleSignOnUsingOSPrimaryAccount, (BOOL allow))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions, 10)
};

// Numbering starts again at 3 because the base is ::IUnknown and not the first options interface.
// An object that implements several of these has several IUnknown bases, so a plain cast to
// ::IUnknown* is ambiguous: cast through one chosen interface. QueryInterface for IUnknown must
// keep returning that same pointer, as COM identity requires.
struct ICoreWebView2EnvironmentOptions2 : ::IUnknown {
  // TRUE asks that other processes be kept from sharing the user data folder; a second process
  // that uses the same folder then fails to create its environment.
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions2, ::IUnknown, "FF85C98A-1BA7-4A6B-90C8-2B752C89E9E2")
  TALVO_WV2_SLOT(3, get_ExclusiveUserDataFolderAccess, (BOOL* value))
  TALVO_WV2_SLOT(4, put_ExclusiveUserDataFolderAccess, (BOOL value))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions2, 4)
};

// With TRUE, crash dumps are left on the machine for the application to deal with and are not sent
// on by the system.
struct ICoreWebView2EnvironmentOptions3 : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions3, ::IUnknown, "4A5C436E-A9E3-4A2E-89C3-910D3513F5CC")
  TALVO_WV2_SLOT(3, get_IsCustomCrashReportingEnabled, (BOOL* value))
  TALVO_WV2_SLOT(4, put_IsCustomCrashReportingEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions3, 4)
};

// The setter receives borrowed pointers, so an implementation that stores them must AddRef them.
// With two registrations stored, the getter returns count 2 and has taken two new references, one
// per element, which the caller then releases.
struct ICoreWebView2EnvironmentOptions4 : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions4, ::IUnknown, "AC52D13F-0D38-475A-9DCA-876580D6793E")
  // The array comes from CoTaskMemAlloc, each element AddRef'd; the caller
  // releases the elements and frees the array.
  TALVO_WV2_SLOT(3, GetCustomSchemeRegistrations, (UINT32* count, ICoreWebView2CustomSchemeRegistration*** schemeRegistrations))
  TALVO_WV2_SLOT(4, SetCustomSchemeRegistrations, (UINT32 count, ICoreWebView2CustomSchemeRegistration** schemeRegistrations))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions4, 4)
};

// The runtime reads these options while the environment is being created, so a put made after that
// does not reach the running browser.
struct ICoreWebView2EnvironmentOptions5 : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions5, ::IUnknown, "0AE35D64-C47F-4464-814E-259C345D1501")
  TALVO_WV2_SLOT(3, get_EnableTrackingPrevention, (BOOL* value))
  TALVO_WV2_SLOT(4, put_EnableTrackingPrevention, (BOOL value))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions5, 4)
};

// This has to be TRUE at environment creation for extensions to be usable later; it cannot be
// switched on for an existing environment.
struct ICoreWebView2EnvironmentOptions6 : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions6, ::IUnknown, "57D29CC3-C84F-42A0-B0E2-EFFBD5E179DE")
  TALVO_WV2_SLOT(3, get_AreBrowserExtensionsEnabled, (BOOL* value))
  TALVO_WV2_SLOT(4, put_AreBrowserExtensionsEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions6, 4)
};

// Two separate choices: which release channels may be used, and in which order they are searched.
// ReleaseChannels is a bit mask and can name several channels at once, while ChannelSearchKind
// holds a single value.
struct ICoreWebView2EnvironmentOptions7 : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions7, ::IUnknown, "C48D539F-E39F-441C-AE68-1F66E570BDC5")
  TALVO_WV2_SLOT(3, get_ChannelSearchKind, (COREWEBVIEW2_CHANNEL_SEARCH_KIND* value))
  TALVO_WV2_SLOT(4, put_ChannelSearchKind, (COREWEBVIEW2_CHANNEL_SEARCH_KIND value))
  TALVO_WV2_SLOT(5, get_ReleaseChannels, (COREWEBVIEW2_RELEASE_CHANNELS* value))
  TALVO_WV2_SLOT(6, put_ReleaseChannels, (COREWEBVIEW2_RELEASE_CHANNELS value))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions7, 6)
};

// The getter writes through a pointer supplied by the runtime, so the enum must stay 32 bits wide;
// a narrower type would leave part of the runtime's variable unset.
struct ICoreWebView2EnvironmentOptions8 : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2EnvironmentOptions8, ::IUnknown, "7C7ECF51-E918-5CAF-853C-E9A2BCC27775")
  TALVO_WV2_SLOT(3, get_ScrollBarStyle, (COREWEBVIEW2_SCROLLBAR_STYLE* value))
  TALVO_WV2_SLOT(4, put_ScrollBarStyle, (COREWEBVIEW2_SCROLLBAR_STYLE value))
  TALVO_WV2_END(ICoreWebView2EnvironmentOptions8, 4)
};

// The scheme name has a getter but no setter here, so an implementation must receive it in some
// other way, such as its constructor, before the registration is handed over.
struct ICoreWebView2CustomSchemeRegistration : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2CustomSchemeRegistration, ::IUnknown, "D60AC92C-37A6-4B26-A39E-95CFE59047BB")
  TALVO_WV2_SLOT(3, get_SchemeName, (LPWSTR* schemeName))
  TALVO_WV2_SLOT(4, get_TreatAsSecure, (BOOL* treatAsSecure))
  TALVO_WV2_SLOT(5, put_TreatAsSecure, (BOOL value))
  TALVO_WV2_SLOT(6, GetAllowedOrigins, (UINT32* allowedOriginsCount, LPWSTR** allowedOrigins))
  TALVO_WV2_SLOT(7, SetAllowedOrigins, (UINT32 allowedOriginsCount, LPCWSTR* allowedOrigins))
  TALVO_WV2_SLOT(8, get_HasAuthorityComponent, (BOOL* hasAuthorityComponent))
  TALVO_WV2_SLOT(9, put_HasAuthorityComponent, (BOOL hasAuthorityComponent))
  TALVO_WV2_END(ICoreWebView2CustomSchemeRegistration, 9)
};

// ---- completion handlers: implemented by the application ----
// The string of a completion is borrowed for the call only.

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : ::IUnknown {
  // Test errorCode before touching result, which is null when creation failed. The environment
  // pointer is borrowed as well: AddRef it inside Invoke to keep it, or it may be gone once the
  // call returns.
  TALVO_WV2_INTERFACE(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, ::IUnknown,
                      "4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D")
  TALVO_WV2_SLOT(3, Invoke, (HRESULT errorCode, ICoreWebView2Environment* result))
  TALVO_WV2_END(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 3)
};

// The call arrives later, through the message loop of the thread that asked for the controller.
// Blocking that thread to wait for this handler without pumping messages therefore never ends.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : ::IUnknown {
  // As with the environment handler, a controller that is to outlive Invoke needs its own
  // reference; without one the new view can be destroyed as soon as the handler returns.
  TALVO_WV2_INTERFACE(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, ::IUnknown,
                      "6C4819F3-C9B7-4260-8127-C9F5BDE7F68C")
  TALVO_WV2_SLOT(3, Invoke, (HRESULT errorCode, ICoreWebView2Controller* result))
  TALVO_WV2_END(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 3)
};

// `result` is the id of the added script.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : ::IUnknown {
  // The id is what a later removal of the script needs, so copy the text during Invoke if the
  // script may have to be removed.
  TALVO_WV2_INTERFACE(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, ::IUnknown,
                      "B99369F3-9B11-47B5-BC6F-8E7895FCEA17")
  TALVO_WV2_SLOT(3, Invoke, (HRESULT errorCode, LPCWSTR result))
  TALVO_WV2_END(ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, 3)
};

// `result` is the script's result as JSON text.
struct ICoreWebView2ExecuteScriptCompletedHandler : ::IUnknown {
  // JSON text keeps its quotes: a script that evaluates to the string ok arrives as four
  // characters, the two letters between double quotes. A script that yields undefined arrives as
  // the text null, so that text alone does not prove that the script returned null.
  TALVO_WV2_INTERFACE(ICoreWebView2ExecuteScriptCompletedHandler, ::IUnknown, "49511172-CC67-4BCA-9923-137112F4C4CC")
  TALVO_WV2_SLOT(3, Invoke, (HRESULT errorCode, LPCWSTR result))
  TALVO_WV2_END(ICoreWebView2ExecuteScriptCompletedHandler, 3)
};

// ---- environment ----

struct ICoreWebView2Environment : ::IUnknown {
  // CreateCoreWebView2Controller is asynchronous: a success code means that the request was
  // accepted, and the outcome comes through the handler. CreateWebResourceResponse finishes at
  // once and returns a reference that the caller must release. The token written by an add_ method
  // has to be kept, since the matching remove_ method identifies the registration by it.
  TALVO_WV2_INTERFACE(ICoreWebView2Environment, ::IUnknown, "B96D755E-0319-4E92-A296-23436F46A1FC")
  TALVO_WV2_SLOT(3, CreateCoreWebView2Controller,
                 (HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler))
  // `headers`: raw response-header text, one header per line, or null.
  TALVO_WV2_SLOT(4, CreateWebResourceResponse,
                 (IStream * content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
                  ICoreWebView2WebResourceResponse** response))
  TALVO_WV2_SLOT(5, get_BrowserVersionString, (LPWSTR* versionInfo))
  TALVO_WV2_SLOT(6, add_NewBrowserVersionAvailable,
                 (ICoreWebView2NewBrowserVersionAvailableEventHandler * eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(7, remove_NewBrowserVersionAvailable, (EventRegistrationToken token))
  TALVO_WV2_END(ICoreWebView2Environment, 7)
};

// Deriving from the previous interface continues its vtable, so the first new slot is 8, after the
// base's last slot 7. A runtime that predates an interface answers QueryInterface with
// E_NOINTERFACE; get the pointer that way and check the result, because a static_cast would lead
// to calls past the end of the real vtable.
struct ICoreWebView2Environment2 : ICoreWebView2Environment {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment2, ICoreWebView2Environment, "41F3632B-5EF4-404F-AD82-2D606C5A9A21")
  TALVO_WV2_UNUSED(8)  // CreateWebResourceRequest
  TALVO_WV2_END(ICoreWebView2Environment2, 8)
};

// Unused slots still count. If the two entries here were dropped, later methods would move down by
// two and get_UserDataFolder would sit at 13, where the runtime has a different method.
struct ICoreWebView2Environment3 : ICoreWebView2Environment2 {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment3, ICoreWebView2Environment2, "80A22AE3-BE7C-4CE2-AFE1-5A50056CDEEB")
  TALVO_WV2_UNUSED(9)   // CreateCoreWebView2CompositionController
  TALVO_WV2_UNUSED(10)  // CreateCoreWebView2PointerInfo
  TALVO_WV2_END(ICoreWebView2Environment3, 10)
};

struct ICoreWebView2Environment4 : ICoreWebView2Environment3 {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment4, ICoreWebView2Environment3, "20944379-6DCF-41D6-A0A0-ABC0FC50DE0D")
  TALVO_WV2_UNUSED(11)  // GetAutomationProviderForWindow
  TALVO_WV2_END(ICoreWebView2Environment4, 11)
};

// An event takes two positions, one for add_ and one for remove_, so both need a placeholder.
struct ICoreWebView2Environment5 : ICoreWebView2Environment4 {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment5, ICoreWebView2Environment4, "319E423D-E0D7-4B8D-9254-AE9475DE9B17")
  TALVO_WV2_UNUSED(12)  // add_BrowserProcessExited
  TALVO_WV2_UNUSED(13)  // remove_BrowserProcessExited
  TALVO_WV2_END(ICoreWebView2Environment5, 13)
};

struct ICoreWebView2Environment6 : ICoreWebView2Environment5 {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment6, ICoreWebView2Environment5, "E59EE362-ACBD-4857-9A8E-D3644D9459A9")
  TALVO_WV2_UNUSED(14)  // CreatePrintSettings
  TALVO_WV2_END(ICoreWebView2Environment6, 14)
};

// Slot 15 can be checked by adding up: 3 for IUnknown, 5 for the methods at 3 to 7, and 7
// placeholders at 8 to 14. With 8-byte pointers the entry lies 120 bytes into the vtable.
struct ICoreWebView2Environment7 : ICoreWebView2Environment6 {
  // The returned path is a new string that the caller frees with CoTaskMemFree, unlike the
  // borrowed strings passed to completion handlers.
  TALVO_WV2_INTERFACE(ICoreWebView2Environment7, ICoreWebView2Environment6, "43C22296-3BBD-43A4-9C00-5C0DF6DD29A2")
  TALVO_WV2_SLOT(15, get_UserDataFolder, (LPWSTR* value))
  TALVO_WV2_END(ICoreWebView2Environment7, 15)
};

// Three placeholders, 16 to 18, move the start of the next interface to 19.
struct ICoreWebView2Environment8 : ICoreWebView2Environment7 {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment8, ICoreWebView2Environment7, "D6EB91DD-C3D2-45E5-BD29-6DC2BC4DE9CF")
  TALVO_WV2_UNUSED(16)  // add_ProcessInfosChanged
  TALVO_WV2_UNUSED(17)  // remove_ProcessInfosChanged
  TALVO_WV2_UNUSED(18)  // GetProcessInfos
  TALVO_WV2_END(ICoreWebView2Environment8, 18)
};

struct ICoreWebView2Environment9 : ICoreWebView2Environment8 {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment9, ICoreWebView2Environment8, "F06F41BF-4B5A-49D8-B9F6-FA16CD29F274")
  TALVO_WV2_UNUSED(19)  // CreateContextMenuItem
  TALVO_WV2_END(ICoreWebView2Environment9, 19)
};

// Creating a controller with options takes three steps in order: get an options object from slot
// 20, set its properties, then pass it to slot 21. The result arrives through the same handler
// type as for the plain call in slot 3.
struct ICoreWebView2Environment10 : ICoreWebView2Environment9 {
  TALVO_WV2_INTERFACE(ICoreWebView2Environment10, ICoreWebView2Environment9, "EE0EB9DF-6F12-46CE-B53F-3F47B9C928E0")
  TALVO_WV2_SLOT(20, CreateCoreWebView2ControllerOptions, (ICoreWebView2ControllerOptions** value))
  TALVO_WV2_SLOT(21, CreateCoreWebView2ControllerWithOptions,
                 (HWND parentWindow, ICoreWebView2ControllerOptions* options,
                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler))
  TALVO_WV2_UNUSED(22)  // CreateCoreWebView2CompositionControllerWithOptions
  TALVO_WV2_END(ICoreWebView2Environment10, 22)
};

// ---- controller options (a runtime object) ----

struct ICoreWebView2ControllerOptions : ::IUnknown {
  // Set the profile name and private mode before the object is passed to
  // CreateCoreWebView2ControllerWithOptions; they are taken when the controller is created, and
  // later changes do not affect it.
  TALVO_WV2_INTERFACE(ICoreWebView2ControllerOptions, ::IUnknown, "12AAE616-8CCB-44EC-BCB3-EB1831881635")
  TALVO_WV2_SLOT(3, get_ProfileName, (LPWSTR* value))
  TALVO_WV2_SLOT(4, put_ProfileName, (LPCWSTR value))
  TALVO_WV2_SLOT(5, get_IsInPrivateModeEnabled, (BOOL* value))
  TALVO_WV2_SLOT(6, put_IsInPrivateModeEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2ControllerOptions, 6)
};

// This one derives from the first options interface, so it continues at 7, whereas the environment
// options interfaces restart at 3.
struct ICoreWebView2ControllerOptions2 : ICoreWebView2ControllerOptions {
  TALVO_WV2_INTERFACE(ICoreWebView2ControllerOptions2, ICoreWebView2ControllerOptions,
                      "06C991D8-9E7E-11ED-A8FC-0242AC120002")
  TALVO_WV2_SLOT(7, get_ScriptLocale, (LPWSTR* value))
  TALVO_WV2_SLOT(8, put_ScriptLocale, (LPCWSTR value))
  TALVO_WV2_END(ICoreWebView2ControllerOptions2, 8)
};

// A colour set here is in place before the first paint. The property of the same name on
// ICoreWebView2Controller2 can be set only once the controller exists, by which time the default
// background may have been visible.
struct ICoreWebView2ControllerOptions3 : ICoreWebView2ControllerOptions2 {
  TALVO_WV2_INTERFACE(ICoreWebView2ControllerOptions3, ICoreWebView2ControllerOptions2,
                      "B32B191A-8998-57CA-B7CB-E04617E4CE4A")
  TALVO_WV2_SLOT(9, get_DefaultBackgroundColor, (COREWEBVIEW2_COLOR* value))
  TALVO_WV2_SLOT(10, put_DefaultBackgroundColor, (COREWEBVIEW2_COLOR value))
  TALVO_WV2_END(ICoreWebView2ControllerOptions3, 10)
};

// ---- controller ----

struct ICoreWebView2Controller : ::IUnknown {
  // RECT and EventRegistrationToken are passed by value in the put_ and remove_ methods, so their
  // size and layout are part of the call and must match the runtime's. put_Bounds is relative to
  // the parent's client area and does not follow the parent's size, so set it again on resize.
  // Call NotifyParentWindowPositionChanged when the parent moves, or popups may open in the old
  // place. Close shuts the view down, so finish using get_CoreWebView2 and the event removals
  // before it.
  TALVO_WV2_INTERFACE(ICoreWebView2Controller, ::IUnknown, "4D00C0D1-9434-4EB6-8078-8697A560334F")
  TALVO_WV2_SLOT(3, get_IsVisible, (BOOL* isVisible))
  TALVO_WV2_SLOT(4, put_IsVisible, (BOOL isVisible))
  TALVO_WV2_SLOT(5, get_Bounds, (RECT* bounds))
  TALVO_WV2_SLOT(6, put_Bounds, (RECT bounds))
  TALVO_WV2_SLOT(7, get_ZoomFactor, (double* zoomFactor))
  TALVO_WV2_SLOT(8, put_ZoomFactor, (double zoomFactor))
  TALVO_WV2_UNUSED(9)   // add_ZoomFactorChanged
  TALVO_WV2_UNUSED(10)  // remove_ZoomFactorChanged
  TALVO_WV2_UNUSED(11)  // SetBoundsAndZoomFactor
  TALVO_WV2_SLOT(12, MoveFocus, (COREWEBVIEW2_MOVE_FOCUS_REASON reason))
  TALVO_WV2_UNUSED(13)  // add_MoveFocusRequested
  TALVO_WV2_UNUSED(14)  // remove_MoveFocusRequested
  TALVO_WV2_SLOT(15, add_GotFocus, (ICoreWebView2FocusChangedEventHandler * eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(16, remove_GotFocus, (EventRegistrationToken token))
  TALVO_WV2_SLOT(17, add_LostFocus, (ICoreWebView2FocusChangedEventHandler * eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(18, remove_LostFocus, (EventRegistrationToken token))
  TALVO_WV2_UNUSED(19)  // add_AcceleratorKeyPressed
  TALVO_WV2_UNUSED(20)  // remove_AcceleratorKeyPressed
  TALVO_WV2_SLOT(21, get_ParentWindow, (HWND* parentWindow))
  TALVO_WV2_SLOT(22, put_ParentWindow, (HWND parentWindow))
  TALVO_WV2_SLOT(23, NotifyParentWindowPositionChanged, ())
  TALVO_WV2_SLOT(24, Close, ())
  TALVO_WV2_SLOT(25, get_CoreWebView2, (ICoreWebView2** coreWebView2))
  TALVO_WV2_END(ICoreWebView2Controller, 25)
};

// Slots 26 and 27 follow the base's last slot, 25. The setter takes the colour structure by value,
// so its four one-byte channels must keep their order.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  TALVO_WV2_INTERFACE(ICoreWebView2Controller2, ICoreWebView2Controller, "C979903E-D4CA-4228-92EB-47EE3FA96EAB")
  TALVO_WV2_SLOT(26, get_DefaultBackgroundColor, (COREWEBVIEW2_COLOR* value))
  TALVO_WV2_SLOT(27, put_DefaultBackgroundColor, (COREWEBVIEW2_COLOR value))
  TALVO_WV2_END(ICoreWebView2Controller2, 27)
};

// None of these eight positions, 28 to 35, is callable here, but the interface has to stay in the
// chain so that the next one starts at 36.
struct ICoreWebView2Controller3 : ICoreWebView2Controller2 {
  TALVO_WV2_INTERFACE(ICoreWebView2Controller3, ICoreWebView2Controller2, "F9614724-5D2B-41DC-AEF7-73D62B51543B")
  TALVO_WV2_UNUSED(28)  // get_RasterizationScale
  TALVO_WV2_UNUSED(29)  // put_RasterizationScale
  TALVO_WV2_UNUSED(30)  // get_ShouldDetectMonitorScaleChanges
  TALVO_WV2_UNUSED(31)  // put_ShouldDetectMonitorScaleChanges
  TALVO_WV2_UNUSED(32)  // add_RasterizationScaleChanged
  TALVO_WV2_UNUSED(33)  // remove_RasterizationScaleChanged
  TALVO_WV2_UNUSED(34)  // get_BoundsMode
  TALVO_WV2_UNUSED(35)  // put_BoundsMode
  TALVO_WV2_END(ICoreWebView2Controller3, 35)
};

// To reach slots 36 and 37, query the controller for this interface; on success, the methods of
// the earlier controller interfaces can be called through the same pointer.
struct ICoreWebView2Controller4 : ICoreWebView2Controller3 {
  TALVO_WV2_INTERFACE(ICoreWebView2Controller4, ICoreWebView2Controller3, "97D418D5-A426-4E49-A151-E1A10F327D9E")
  TALVO_WV2_SLOT(36, get_AllowExternalDrop, (BOOL* value))
  TALVO_WV2_SLOT(37, put_AllowExternalDrop, (BOOL value))
  TALVO_WV2_END(ICoreWebView2Controller4, 37)
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
