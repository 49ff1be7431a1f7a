// WebView2 declarations: the core web view (ICoreWebView2 ... _22), its
// settings (ICoreWebView2Settings ... 9), the profile and the deferral.
// Include "webview2_abi/abi.hpp", not this file.
#pragma once

#include "webview2_abi/abi_base.hpp"

// IUnknown's destructor is public and non-virtual; a COM interface must not
// add a virtual one (it would take vtable slots).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// Lays out the vtables through which the host drives a web view, its settings, its profile and its
// deferrals. A host holding an ICoreWebView2 first adjusts the object from get_Settings, then
// registers handlers and filters, and then navigates, so that the first page is already covered.
// Later interfaces are reached by QueryInterface on the same object and extend its table. Each
// add_ call here hands back a token that the matching remove_ call needs. Slot numbers are a
// binary contract with the runtime, so entries may be neither reordered nor dropped.
struct ICoreWebView2 : ::IUnknown {
  // Navigate, ExecuteScript and AddScriptToExecuteOnDocumentCreated return before their work is
  // done: a good HRESULT means the request was accepted, and the outcome arrives later through an
  // event or the completed handler. That handler also delivers the id which
  // RemoveScriptToExecuteOnDocumentCreated takes. RemoveWebResourceRequestedFilter must get the
  // same uri and context as the add call it undoes. Unused entries keep later ones in place;
  // without the four at 11 to 14, add_NavigationCompleted would slide from 15 to 11 and calls to
  // it would reach add_SourceChanged.
  TALVO_WV2_INTERFACE(ICoreWebView2, ::IUnknown, "76ECEACB-0462-4D94-AC83-423A6793775E")
  TALVO_WV2_SLOT(3, get_Settings, (ICoreWebView2Settings** settings))
  TALVO_WV2_SLOT(4, get_Source, (LPWSTR* uri))
  TALVO_WV2_SLOT(5, Navigate, (LPCWSTR uri))
  TALVO_WV2_SLOT(6, NavigateToString, (LPCWSTR htmlContent))
  TALVO_WV2_SLOT(7, add_NavigationStarting,
                 (ICoreWebView2NavigationStartingEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(8, remove_NavigationStarting, (EventRegistrationToken token))
  TALVO_WV2_SLOT(9, add_ContentLoading,
                 (ICoreWebView2ContentLoadingEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(10, remove_ContentLoading, (EventRegistrationToken token))
  TALVO_WV2_UNUSED(11)  // add_SourceChanged
  TALVO_WV2_UNUSED(12)  // remove_SourceChanged
  TALVO_WV2_UNUSED(13)  // add_HistoryChanged
  TALVO_WV2_UNUSED(14)  // remove_HistoryChanged
  TALVO_WV2_SLOT(15, add_NavigationCompleted,
                 (ICoreWebView2NavigationCompletedEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(16, remove_NavigationCompleted, (EventRegistrationToken token))
  TALVO_WV2_UNUSED(17)  // add_FrameNavigationStarting
  TALVO_WV2_UNUSED(18)  // remove_FrameNavigationStarting
  TALVO_WV2_UNUSED(19)  // add_FrameNavigationCompleted
  TALVO_WV2_UNUSED(20)  // remove_FrameNavigationCompleted
  TALVO_WV2_UNUSED(21)  // add_ScriptDialogOpening
  TALVO_WV2_UNUSED(22)  // remove_ScriptDialogOpening
  TALVO_WV2_SLOT(23, add_PermissionRequested,
                 (ICoreWebView2PermissionRequestedEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(24, remove_PermissionRequested, (EventRegistrationToken token))
  TALVO_WV2_UNUSED(25)  // add_ProcessFailed
  TALVO_WV2_UNUSED(26)  // remove_ProcessFailed
  TALVO_WV2_SLOT(27, AddScriptToExecuteOnDocumentCreated,
                 (LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler))
  TALVO_WV2_SLOT(28, RemoveScriptToExecuteOnDocumentCreated, (LPCWSTR id))
  TALVO_WV2_SLOT(29, ExecuteScript, (LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler))
  TALVO_WV2_UNUSED(30)  // CapturePreview
  TALVO_WV2_SLOT(31, Reload, ())
  TALVO_WV2_SLOT(32, PostWebMessageAsJson, (LPCWSTR webMessageAsJson))
  TALVO_WV2_SLOT(33, PostWebMessageAsString, (LPCWSTR webMessageAsString))
  TALVO_WV2_SLOT(34, add_WebMessageReceived,
                 (ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(35, remove_WebMessageReceived, (EventRegistrationToken token))
  TALVO_WV2_UNUSED(36)  // CallDevToolsProtocolMethod
  TALVO_WV2_UNUSED(37)  // get_BrowserProcessId
  TALVO_WV2_UNUSED(38)  // get_CanGoBack
  TALVO_WV2_UNUSED(39)  // get_CanGoForward
  TALVO_WV2_UNUSED(40)  // GoBack
  TALVO_WV2_UNUSED(41)  // GoForward
  TALVO_WV2_UNUSED(42)  // GetDevToolsProtocolEventReceiver
  TALVO_WV2_SLOT(43, Stop, ())
  TALVO_WV2_SLOT(44, add_NewWindowRequested,
                 (ICoreWebView2NewWindowRequestedEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(45, remove_NewWindowRequested, (EventRegistrationToken token))
  TALVO_WV2_SLOT(46, add_DocumentTitleChanged,
                 (ICoreWebView2DocumentTitleChangedEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(47, remove_DocumentTitleChanged, (EventRegistrationToken token))
  TALVO_WV2_SLOT(48, get_DocumentTitle, (LPWSTR* title))
  TALVO_WV2_UNUSED(49)  // AddHostObjectToScript
  TALVO_WV2_UNUSED(50)  // RemoveHostObjectFromScript
  TALVO_WV2_UNUSED(51)  // OpenDevToolsWindow
  TALVO_WV2_SLOT(52, add_ContainsFullScreenElementChanged,
                 (ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler,
                  EventRegistrationToken* token))
  TALVO_WV2_SLOT(53, remove_ContainsFullScreenElementChanged, (EventRegistrationToken token))
  TALVO_WV2_SLOT(54, get_ContainsFullScreenElement, (BOOL* containsFullScreenElement))
  TALVO_WV2_SLOT(55, add_WebResourceRequested,
                 (ICoreWebView2WebResourceRequestedEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(56, remove_WebResourceRequested, (EventRegistrationToken token))
  TALVO_WV2_SLOT(57, AddWebResourceRequestedFilter, (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext))
  TALVO_WV2_SLOT(58, RemoveWebResourceRequestedFilter, (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext))
  TALVO_WV2_SLOT(59, add_WindowCloseRequested,
                 (ICoreWebView2WindowCloseRequestedEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(60, remove_WindowCloseRequested, (EventRegistrationToken token))
  TALVO_WV2_END(ICoreWebView2, 60)
};

// ICoreWebView2_2 ... _22: one chain, each interface adding to the one before.

struct ICoreWebView2_2 : ICoreWebView2 {
  // Numbering goes on from the base, whose last slot is 60, so the first entry here is 61. Obtain
  // this and the later interfaces with QueryInterface, not a cast: a runtime too old for one
  // answers E_NOINTERFACE, whereas a cast pointer would call past the end of its table.
  // get_Environment returns a counted reference that the caller releases.
  TALVO_WV2_INTERFACE(ICoreWebView2_2, ICoreWebView2, "9E8F0CF8-E670-4B5E-B2BC-73E061E3184C")
  TALVO_WV2_UNUSED(61)  // add_WebResourceResponseReceived
  TALVO_WV2_UNUSED(62)  // remove_WebResourceResponseReceived
  TALVO_WV2_UNUSED(63)  // NavigateWithWebResourceRequest
  TALVO_WV2_UNUSED(64)  // add_DOMContentLoaded
  TALVO_WV2_UNUSED(65)  // remove_DOMContentLoaded
  TALVO_WV2_UNUSED(66)  // get_CookieManager
  TALVO_WV2_SLOT(67, get_Environment, (ICoreWebView2Environment** environment))
  TALVO_WV2_END(ICoreWebView2_2, 67)
};

// Nothing here is called, yet the five places are needed: without them add_DownloadStarting in
// ICoreWebView2_4 would move from slot 75 to 70.
struct ICoreWebView2_3 : ICoreWebView2_2 {
  TALVO_WV2_INTERFACE(ICoreWebView2_3, ICoreWebView2_2, "A0D6DF20-3B92-416D-AA0C-437A9C727857")
  TALVO_WV2_UNUSED(68)  // TrySuspend
  TALVO_WV2_UNUSED(69)  // Resume
  TALVO_WV2_UNUSED(70)  // get_IsSuspended
  TALVO_WV2_UNUSED(71)  // SetVirtualHostNameToFolderMapping
  TALVO_WV2_UNUSED(72)  // ClearVirtualHostNameToFolderMapping
  TALVO_WV2_END(ICoreWebView2_3, 72)
};

// First interface in the chain to offer download events. On 64-bit Windows add_DownloadStarting
// sits 75 * 8 = 600 bytes into the table, which holds only if the slots of all its bases are
// declared in full.
struct ICoreWebView2_4 : ICoreWebView2_3 {
  TALVO_WV2_INTERFACE(ICoreWebView2_4, ICoreWebView2_3, "20D02D59-6DF2-42DC-BD06-F98A694B1302")
  TALVO_WV2_UNUSED(73)  // add_FrameCreated
  TALVO_WV2_UNUSED(74)  // remove_FrameCreated
  TALVO_WV2_SLOT(75, add_DownloadStarting,
                 (ICoreWebView2DownloadStartingEventHandler* eventHandler, EventRegistrationToken* token))
  TALVO_WV2_SLOT(76, remove_DownloadStarting, (EventRegistrationToken token))
  TALVO_WV2_END(ICoreWebView2_4, 76)
};

// From here to ICoreWebView2_12 the entries are placeholders, 28 in all (slots 77 to 104), that
// carry the count from add_DownloadStarting's interface up to get_Profile at 105.
struct ICoreWebView2_5 : ICoreWebView2_4 {
  TALVO_WV2_INTERFACE(ICoreWebView2_5, ICoreWebView2_4, "BEDB11B8-D63C-11EB-B8BC-0242AC130003")
  TALVO_WV2_UNUSED(77)  // add_ClientCertificateRequested
  TALVO_WV2_UNUSED(78)  // remove_ClientCertificateRequested
  TALVO_WV2_END(ICoreWebView2_5, 78)
};

// Adds a single place, 79. Even a one-slot interface has to stay in the chain, since leaving it
// out would shift everything derived from it by one.
struct ICoreWebView2_6 : ICoreWebView2_5 {
  TALVO_WV2_INTERFACE(ICoreWebView2_6, ICoreWebView2_5, "499AADAC-D92C-4589-8A75-111BFC167795")
  TALVO_WV2_UNUSED(79)  // OpenTaskManagerWindow
  TALVO_WV2_END(ICoreWebView2_6, 79)
};

// To put an unused entry such as 80 to work, replace it with a slot of the same number and the
// exact parameter list; the numbers after it then stay as they are.
struct ICoreWebView2_7 : ICoreWebView2_6 {
  TALVO_WV2_INTERFACE(ICoreWebView2_7, ICoreWebView2_6, "79C24D83-09A3-45AE-9418-487F32A58740")
  TALVO_WV2_UNUSED(80)  // PrintToPdf
  TALVO_WV2_END(ICoreWebView2_7, 80)
};

// Seven places, 81 to 87. Getters, setters and event pairs each count as one function per slot, so
// a property with get, put, add and remove uses four.
struct ICoreWebView2_8 : ICoreWebView2_7 {
  TALVO_WV2_INTERFACE(ICoreWebView2_8, ICoreWebView2_7, "E9632730-6E1E-43AB-B7B8-7B2C9E62E094")
  TALVO_WV2_UNUSED(81)  // add_IsMutedChanged
  TALVO_WV2_UNUSED(82)  // remove_IsMutedChanged
  TALVO_WV2_UNUSED(83)  // get_IsMuted
  TALVO_WV2_UNUSED(84)  // put_IsMuted
  TALVO_WV2_UNUSED(85)  // add_IsDocumentPlayingAudioChanged
  TALVO_WV2_UNUSED(86)  // remove_IsDocumentPlayingAudioChanged
  TALVO_WV2_UNUSED(87)  // get_IsDocumentPlayingAudio
  TALVO_WV2_END(ICoreWebView2_8, 87)
};

// The longest run of placeholders in the chain, nine places from 88 to 96; an error in the count
// here would surface in get_Profile and the filter calls of ICoreWebView2_22.
struct ICoreWebView2_9 : ICoreWebView2_8 {
  TALVO_WV2_INTERFACE(ICoreWebView2_9, ICoreWebView2_8, "4D7B2EAB-9FDC-468D-B998-A9260B5ED651")
  TALVO_WV2_UNUSED(88)  // add_IsDefaultDownloadDialogOpenChanged
  TALVO_WV2_UNUSED(89)  // remove_IsDefaultDownloadDialogOpenChanged
  TALVO_WV2_UNUSED(90)  // get_IsDefaultDownloadDialogOpen
  TALVO_WV2_UNUSED(91)  // OpenDefaultDownloadDialog
  TALVO_WV2_UNUSED(92)  // CloseDefaultDownloadDialog
  TALVO_WV2_UNUSED(93)  // get_DefaultDownloadDialogCornerAlignment
  TALVO_WV2_UNUSED(94)  // put_DefaultDownloadDialogCornerAlignment
  TALVO_WV2_UNUSED(95)  // get_DefaultDownloadDialogMargin
  TALVO_WV2_UNUSED(96)  // put_DefaultDownloadDialogMargin
  TALVO_WV2_END(ICoreWebView2_9, 96)
};

// Base ends at 96, so this pair takes 97 and 98.
struct ICoreWebView2_10 : ICoreWebView2_9 {
  TALVO_WV2_INTERFACE(ICoreWebView2_10, ICoreWebView2_9, "B1690564-6F5A-4983-8E48-31D1143FECDB")
  TALVO_WV2_UNUSED(97)  // add_BasicAuthenticationRequested
  TALVO_WV2_UNUSED(98)  // remove_BasicAuthenticationRequested
  TALVO_WV2_END(ICoreWebView2_10, 98)
};

// Slot 99 is a method and 100 and 101 an event pair; the next interface must begin at 102.
struct ICoreWebView2_11 : ICoreWebView2_10 {
  TALVO_WV2_INTERFACE(ICoreWebView2_11, ICoreWebView2_10, "0BE78E56-C193-4051-B943-23B460C08BDB")
  TALVO_WV2_UNUSED(99)  // CallDevToolsProtocolMethodForSession
  TALVO_WV2_UNUSED(100)  // add_ContextMenuRequested
  TALVO_WV2_UNUSED(101)  // remove_ContextMenuRequested
  TALVO_WV2_END(ICoreWebView2_11, 101)
};

// Last of the placeholder interfaces before the profile: its end at 104 is what puts get_Profile
// at 105.
struct ICoreWebView2_12 : ICoreWebView2_11 {
  TALVO_WV2_INTERFACE(ICoreWebView2_12, ICoreWebView2_11, "35D69927-BCFA-4566-9349-6B3E0D154CAC")
  TALVO_WV2_UNUSED(102)  // add_StatusBarTextChanged
  TALVO_WV2_UNUSED(103)  // remove_StatusBarTextChanged
  TALVO_WV2_UNUSED(104)  // get_StatusBarText
  TALVO_WV2_END(ICoreWebView2_12, 104)
};

// The way to the profile object. The caller owns the returned reference and must release it; if
// QueryInterface for this interface fails, the profile's settings are out of reach and the host
// has to do without them.
struct ICoreWebView2_13 : ICoreWebView2_12 {
  TALVO_WV2_INTERFACE(ICoreWebView2_13, ICoreWebView2_12, "F75F09A8-667E-4983-88D6-C8773F315E84")
  TALVO_WV2_SLOT(105, get_Profile, (ICoreWebView2Profile** value))
  TALVO_WV2_END(ICoreWebView2_13, 105)
};

// Placeholders resume here and run to ICoreWebView2_21, 17 places from 106 to 122, ahead of the
// filter calls at 123.
struct ICoreWebView2_14 : ICoreWebView2_13 {
  TALVO_WV2_INTERFACE(ICoreWebView2_14, ICoreWebView2_13, "6DAA4F10-4A90-4753-8898-77C5DF534165")
  TALVO_WV2_UNUSED(106)  // add_ServerCertificateErrorDetected
  TALVO_WV2_UNUSED(107)  // remove_ServerCertificateErrorDetected
  TALVO_WV2_UNUSED(108)  // ClearServerCertificateErrorActions
  TALVO_WV2_END(ICoreWebView2_14, 108)
};

// Four places, 109 to 112, all counted although none is called.
struct ICoreWebView2_15 : ICoreWebView2_14 {
  TALVO_WV2_INTERFACE(ICoreWebView2_15, ICoreWebView2_14, "517B2D1D-7DAE-4A66-A4F4-10352FFB9518")
  TALVO_WV2_UNUSED(109)  // add_FaviconChanged
  TALVO_WV2_UNUSED(110)  // remove_FaviconChanged
  TALVO_WV2_UNUSED(111)  // get_FaviconUri
  TALVO_WV2_UNUSED(112)  // GetFavicon
  TALVO_WV2_END(ICoreWebView2_15, 112)
};

// Three places, 113 to 115; each interface's closing number is the starting point of the one after
// it, less one.
struct ICoreWebView2_16 : ICoreWebView2_15 {
  TALVO_WV2_INTERFACE(ICoreWebView2_16, ICoreWebView2_15, "0EB34DC9-9F91-41E1-8639-95CD5943906B")
  TALVO_WV2_UNUSED(113)  // Print
  TALVO_WV2_UNUSED(114)  // ShowPrintUI
  TALVO_WV2_UNUSED(115)  // PrintToPdfStream
  TALVO_WV2_END(ICoreWebView2_16, 115)
};

// One place, 116, with its own interface id: QueryInterface is asked by id, so each step of the
// chain needs its own even when it adds a single function.
struct ICoreWebView2_17 : ICoreWebView2_16 {
  TALVO_WV2_INTERFACE(ICoreWebView2_17, ICoreWebView2_16, "702E75D4-FD44-434D-9D70-1A68A6B1192A")
  TALVO_WV2_UNUSED(116)  // PostSharedBufferToScript
  TALVO_WV2_END(ICoreWebView2_17, 116)
};

// Two places, 117 and 118, for one event's add and remove.
struct ICoreWebView2_18 : ICoreWebView2_17 {
  TALVO_WV2_INTERFACE(ICoreWebView2_18, ICoreWebView2_17, "7A626017-28BE-49B2-B865-3BA2B3522D90")
  TALVO_WV2_UNUSED(117)  // add_LaunchingExternalUriScheme
  TALVO_WV2_UNUSED(118)  // remove_LaunchingExternalUriScheme
  TALVO_WV2_END(ICoreWebView2_18, 118)
};

// Two places, 119 and 120, for one property's get and put.
struct ICoreWebView2_19 : ICoreWebView2_18 {
  TALVO_WV2_INTERFACE(ICoreWebView2_19, ICoreWebView2_18, "6921F954-79B0-437F-A997-C85811897C68")
  TALVO_WV2_UNUSED(119)  // get_MemoryUsageTargetLevel
  TALVO_WV2_UNUSED(120)  // put_MemoryUsageTargetLevel
  TALVO_WV2_END(ICoreWebView2_19, 120)
};

// One place, 121. With ICoreWebView2_21 it closes the gap before the filter calls.
struct ICoreWebView2_20 : ICoreWebView2_19 {
  TALVO_WV2_INTERFACE(ICoreWebView2_20, ICoreWebView2_19, "B4BC1926-7305-11EE-B962-0242AC120002")
  TALVO_WV2_UNUSED(121)  // get_FrameId
  TALVO_WV2_END(ICoreWebView2_20, 121)
};

// One place, 122, the last before the filter calls at 123.
struct ICoreWebView2_21 : ICoreWebView2_20 {
  TALVO_WV2_INTERFACE(ICoreWebView2_21, ICoreWebView2_20, "C4980DEA-587B-43B9-8143-3EF3BF552D95")
  TALVO_WV2_UNUSED(122)  // ExecuteScriptWithResult
  TALVO_WV2_END(ICoreWebView2_21, 122)
};

// These filters also name the kind of source a request comes from, which is how requests from
// workers can be matched; the older filter at slot 57 has no such argument. A host should fall
// back to that one when this interface is absent. To remove a filter, pass the same uri, context
// and source kinds as when adding it.
struct ICoreWebView2_22 : ICoreWebView2_21 {
  TALVO_WV2_INTERFACE(ICoreWebView2_22, ICoreWebView2_21, "DB75DFC7-A857-4632-A398-6969DDE26C0A")
  TALVO_WV2_SLOT(123, AddWebResourceRequestedFilterWithRequestSourceKinds,
                 (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
                  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds))
  TALVO_WV2_SLOT(124, RemoveWebResourceRequestedFilterWithRequestSourceKinds,
                 (LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
                  COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds))
  TALVO_WV2_END(ICoreWebView2_22, 124)
};
// ---- settings ----

struct ICoreWebView2Settings : ::IUnknown {
  // In the whole settings chain a get stands at an odd slot and its put at the next even one, for
  // example 3 and 4 for IsScriptEnabled. A put written at the get's place would hand the runtime a
  // BOOL where it expects an address. Changes such as IsScriptEnabled take hold at the next
  // navigation, so set them before Navigate. get_AreHostObjectsAllowed and its put govern whether
  // page script can reach objects of the host.
  TALVO_WV2_INTERFACE(ICoreWebView2Settings, ::IUnknown, "E562E4F0-D7FA-43AC-8D71-C05150499F00")
  TALVO_WV2_SLOT(3, get_IsScriptEnabled, (BOOL* isScriptEnabled))
  TALVO_WV2_SLOT(4, put_IsScriptEnabled, (BOOL isScriptEnabled))
  TALVO_WV2_SLOT(5, get_IsWebMessageEnabled, (BOOL* isWebMessageEnabled))
  TALVO_WV2_SLOT(6, put_IsWebMessageEnabled, (BOOL isWebMessageEnabled))
  TALVO_WV2_SLOT(7, get_AreDefaultScriptDialogsEnabled, (BOOL* areDefaultScriptDialogsEnabled))
  TALVO_WV2_SLOT(8, put_AreDefaultScriptDialogsEnabled, (BOOL areDefaultScriptDialogsEnabled))
  TALVO_WV2_SLOT(9, get_IsStatusBarEnabled, (BOOL* isStatusBarEnabled))
  TALVO_WV2_SLOT(10, put_IsStatusBarEnabled, (BOOL isStatusBarEnabled))
  TALVO_WV2_SLOT(11, get_AreDevToolsEnabled, (BOOL* areDevToolsEnabled))
  TALVO_WV2_SLOT(12, put_AreDevToolsEnabled, (BOOL areDevToolsEnabled))
  TALVO_WV2_SLOT(13, get_AreDefaultContextMenusEnabled, (BOOL* enabled))
  TALVO_WV2_SLOT(14, put_AreDefaultContextMenusEnabled, (BOOL enabled))
  TALVO_WV2_SLOT(15, get_AreHostObjectsAllowed, (BOOL* allowed))
  TALVO_WV2_SLOT(16, put_AreHostObjectsAllowed, (BOOL allowed))
  TALVO_WV2_SLOT(17, get_IsZoomControlEnabled, (BOOL* enabled))
  TALVO_WV2_SLOT(18, put_IsZoomControlEnabled, (BOOL enabled))
  TALVO_WV2_SLOT(19, get_IsBuiltInErrorPageEnabled, (BOOL* enabled))
  TALVO_WV2_SLOT(20, put_IsBuiltInErrorPageEnabled, (BOOL enabled))
  TALVO_WV2_END(ICoreWebView2Settings, 20)
};

// The same object as ICoreWebView2Settings, reached by QueryInterface; this chain grows like the
// web view's, so slot 21 follows the base's 20. The string from get_UserAgent is the caller's to
// free with CoTaskMemFree.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings2, ICoreWebView2Settings, "EE9A0F68-F46C-4E32-AC23-EF8CAC224D2A")
  TALVO_WV2_SLOT(21, get_UserAgent, (LPWSTR* value))
  TALVO_WV2_SLOT(22, put_UserAgent, (LPCWSTR value))
  TALVO_WV2_END(ICoreWebView2Settings2, 22)
};

// Turning this off disables browser shortcuts such as Ctrl+F and F5, while editing keys such as
// Ctrl+C go on working.
struct ICoreWebView2Settings3 : ICoreWebView2Settings2 {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings3, ICoreWebView2Settings2, "FDB5AB74-AF33-4854-84F0-0A631DEB5EBA")
  TALVO_WV2_SLOT(23, get_AreBrowserAcceleratorKeysEnabled, (BOOL* value))
  TALVO_WV2_SLOT(24, put_AreBrowserAcceleratorKeysEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2Settings3, 24)
};

// Two independent switches: password saving is off by default and general form filling is on, so a
// host that wants neither has to put the second to FALSE itself.
struct ICoreWebView2Settings4 : ICoreWebView2Settings3 {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings4, ICoreWebView2Settings3, "CB56846C-4168-4D53-B04F-03B6D6796FF2")
  TALVO_WV2_SLOT(25, get_IsPasswordAutosaveEnabled, (BOOL* value))
  TALVO_WV2_SLOT(26, put_IsPasswordAutosaveEnabled, (BOOL value))
  TALVO_WV2_SLOT(27, get_IsGeneralAutofillEnabled, (BOOL* value))
  TALVO_WV2_SLOT(28, put_IsGeneralAutofillEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2Settings4, 28)
};

// Concerns pinch gestures on touch devices. Ctrl with the wheel is governed by
// IsZoomControlEnabled in the base, so blocking zoom by the user takes both.
struct ICoreWebView2Settings5 : ICoreWebView2Settings4 {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings5, ICoreWebView2Settings4, "183E7052-1D03-43A0-AB99-98E043B66B39")
  TALVO_WV2_SLOT(29, get_IsPinchZoomEnabled, (BOOL* value))
  TALVO_WV2_SLOT(30, put_IsPinchZoomEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2Settings5, 30)
};

// Covers the swipe gesture for going back and forward in history; navigation from script or links
// is unaffected.
struct ICoreWebView2Settings6 : ICoreWebView2Settings5 {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings6, ICoreWebView2Settings5, "11CB3ACD-9BC8-43B8-83BF-F40753714F87")
  TALVO_WV2_SLOT(31, get_IsSwipeNavigationEnabled, (BOOL* value))
  TALVO_WV2_SLOT(32, put_IsSwipeNavigationEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2Settings6, 32)
};

// Both entries are placeholders: slots 33 and 34 keep the reputation pair of
// ICoreWebView2Settings8 at 35 and 36.
struct ICoreWebView2Settings7 : ICoreWebView2Settings6 {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings7, ICoreWebView2Settings6, "488DC902-35EF-42D2-BC7D-94B65C4BC49C")
  TALVO_WV2_UNUSED(33)  // get_HiddenPdfToolbarItems
  TALVO_WV2_UNUSED(34)  // put_HiddenPdfToolbarItems
  TALVO_WV2_END(ICoreWebView2Settings7, 34)
};

// Controls SmartScreen. Views that share a user data folder affect one another: it stays on while
// any of them requires it, so putting FALSE on one view may not be enough.
struct ICoreWebView2Settings8 : ICoreWebView2Settings7 {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings8, ICoreWebView2Settings7, "9E6B0E8F-86AD-4E81-8147-A9B5EDB68650")
  TALVO_WV2_SLOT(35, get_IsReputationCheckingRequired, (BOOL* value))
  TALVO_WV2_SLOT(36, put_IsReputationCheckingRequired, (BOOL value))
  TALVO_WV2_END(ICoreWebView2Settings8, 36)
};

// When on, page elements styled with the CSS app-region property can act as a title bar for
// dragging the window. Being the newest step of the chain, it is the likeliest to be refused by an
// older runtime, so treat a failed QueryInterface as the feature being unavailable.
struct ICoreWebView2Settings9 : ICoreWebView2Settings8 {
  TALVO_WV2_INTERFACE(ICoreWebView2Settings9, ICoreWebView2Settings8, "0528A73B-E92D-49F4-927A-E547DDDAA37D")
  TALVO_WV2_SLOT(37, get_IsNonClientRegionSupportEnabled, (BOOL* value))
  TALVO_WV2_SLOT(38, put_IsNonClientRegionSupportEnabled, (BOOL value))
  TALVO_WV2_END(ICoreWebView2Settings9, 38)
};
// ---- profile, deferral ----

// Obtained from ICoreWebView2_13::get_Profile.
struct ICoreWebView2Profile : ::IUnknown {
  // Views created with the same profile share these values, so a new colour scheme or download
  // folder put through one view applies to the others too. The folder is a default;
  // put_ResultFilePath in DownloadStarting overrides it for a single download. Strings from the
  // getters are freed by the caller.
  TALVO_WV2_INTERFACE(ICoreWebView2Profile, ::IUnknown, "79110AD3-CD5D-4373-8BC3-C60658F17A5F")
  TALVO_WV2_SLOT(3, get_ProfileName, (LPWSTR* value))
  TALVO_WV2_SLOT(4, get_IsInPrivateModeEnabled, (BOOL* value))
  TALVO_WV2_SLOT(5, get_ProfilePath, (LPWSTR* value))
  TALVO_WV2_SLOT(6, get_DefaultDownloadFolderPath, (LPWSTR* value))
  TALVO_WV2_SLOT(7, put_DefaultDownloadFolderPath, (LPCWSTR value))
  TALVO_WV2_SLOT(8, get_PreferredColorScheme, (COREWEBVIEW2_PREFERRED_COLOR_SCHEME* value))
  TALVO_WV2_SLOT(9, put_PreferredColorScheme, (COREWEBVIEW2_PREFERRED_COLOR_SCHEME value))
  TALVO_WV2_END(ICoreWebView2Profile, 9)
};

// Handed out by GetDeferral on event arguments to keep an event open after Invoke returns. Set the
// result on args first and call Complete afterwards, since the runtime acts on what args holds at
// that moment. Call it on error paths as well: until then the deferred request, download or new
// window stays pending.
struct ICoreWebView2Deferral : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2Deferral, ::IUnknown, "C10E7F7B-B585-46F0-A623-8BEFBF3E4EE0")
  TALVO_WV2_SLOT(3, Complete, ())
  TALVO_WV2_END(ICoreWebView2Deferral, 3)
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
