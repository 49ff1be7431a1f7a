// WebView2 declarations: event handlers (implemented by the application)
// and the event arguments, requests, responses, headers and downloads
// (implemented by the runtime). Include "webview2_abi/abi.hpp",
// not this file.
#pragma once

#include "webview2_abi/abi_base.hpp"

// IUnknown's destructor is public and non-virtual; a COM interface must not
// add a virtual one (it would take vtable slots).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

// ---- event handlers: Invoke(sender, args); args are borrowed for the call.
// Where args is IUnknown*, the event carries no data.

struct ICoreWebView2NavigationStartingEventHandler : ::IUnknown {
  // The runtime waits for Invoke to return before it goes on with the navigation. These args have
  // no GetDeferral, so a decision to cancel must be made inside the call.
  TALVO_WV2_INTERFACE(ICoreWebView2NavigationStartingEventHandler, ::IUnknown, "9ADBE429-F36D-432B-9DDC-F8881FBD76E3")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args))
  TALVO_WV2_END(ICoreWebView2NavigationStartingEventHandler, 3)
};

// Raised after NavigationStarting, once content begins to load; the navigation id in the args ties
// the two events together.
struct ICoreWebView2ContentLoadingEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2ContentLoadingEventHandler, ::IUnknown, "364471E7-F2BE-4910-BDBA-D72077D51C4B")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args))
  TALVO_WV2_END(ICoreWebView2ContentLoadingEventHandler, 3)
};

// Raised for failed navigations as well as successful ones, so a handler must read the outcome
// from args and not take the call itself as success.
struct ICoreWebView2NavigationCompletedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2NavigationCompletedEventHandler, ::IUnknown, "D33A35BF-1C49-4F98-93AB-006E0533FE1C")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args))
  TALVO_WV2_END(ICoreWebView2NavigationCompletedEventHandler, 3)
};

// The new window can be supplied after Invoke returns if a deferral was taken from args first,
// which is needed because creating another controller is itself asynchronous.
struct ICoreWebView2NewWindowRequestedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2NewWindowRequestedEventHandler, ::IUnknown, "D4C185FE-C81C-4989-97AF-2D3FA7AB5651")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args))
  TALVO_WV2_END(ICoreWebView2NewWindowRequestedEventHandler, 3)
};

// Raised when page script asks to close the window. Nothing closes by itself: the application has
// to destroy its window or close the controller.
struct ICoreWebView2WindowCloseRequestedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2WindowCloseRequestedEventHandler, ::IUnknown, "5C19E9E0-092F-486B-AFFA-CA8231913039")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ::IUnknown* args))
  TALVO_WV2_END(ICoreWebView2WindowCloseRequestedEventHandler, 3)
};

// The message text is reached through args, so copy out what is needed before returning if the
// work continues elsewhere.
struct ICoreWebView2WebMessageReceivedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2WebMessageReceivedEventHandler, ::IUnknown, "57213F19-00E6-49FA-8E07-898EA01ECBD2")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args))
  TALVO_WV2_END(ICoreWebView2WebMessageReceivedEventHandler, 3)
};

// Raised only for requests that match a filter registered on the sender; adding the handler
// without a filter produces no calls.
struct ICoreWebView2WebResourceRequestedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2WebResourceRequestedEventHandler, ::IUnknown, "AB00B74C-15F1-4646-80E8-E76341D25D71")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args))
  TALVO_WV2_END(ICoreWebView2WebResourceRequestedEventHandler, 3)
};

// With no data in args, the handler has to ask sender for the current full-screen state.
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2ContainsFullScreenElementChangedEventHandler, ::IUnknown, "E45D98B1-AFEF-45BE-8BAF-6C7728867F73")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ::IUnknown* args))
  TALVO_WV2_END(ICoreWebView2ContainsFullScreenElementChangedEventHandler, 3)
};

// The new title is not passed along; read it from sender.
struct ICoreWebView2DocumentTitleChangedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2DocumentTitleChangedEventHandler, ::IUnknown, "F5F2B923-953E-4042-9F95-F3A118E1AFD4")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ::IUnknown* args))
  TALVO_WV2_END(ICoreWebView2DocumentTitleChangedEventHandler, 3)
};

// Invoke runs before the download is settled, so the target path, cancelling and the default user
// interface can still be changed through args.
struct ICoreWebView2DownloadStartingEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2DownloadStartingEventHandler, ::IUnknown, "EFEDC989-C396-41CA-83F7-07F845A55724")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2DownloadStartingEventArgs* args))
  TALVO_WV2_END(ICoreWebView2DownloadStartingEventHandler, 3)
};

// The sender is the controller, not ICoreWebView2 as in the other handlers here. The same type
// serves add_GotFocus and add_LostFocus, and Invoke does not say which one fired, so register
// separate objects or keep that fact in the handler.
struct ICoreWebView2FocusChangedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2FocusChangedEventHandler, ::IUnknown, "05EA24BD-6452-4926-9014-4B82B498135D")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2Controller* sender, ::IUnknown* args))
  TALVO_WV2_END(ICoreWebView2FocusChangedEventHandler, 3)
};

// The answer to the request goes back through args; the HRESULT of Invoke does not grant or deny
// anything.
struct ICoreWebView2PermissionRequestedEventHandler : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2PermissionRequestedEventHandler, ::IUnknown, "15E1C6A3-C72A-4DF3-91D7-D097FBEC6BFD")
  TALVO_WV2_SLOT(3, Invoke, (ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args))
  TALVO_WV2_END(ICoreWebView2PermissionRequestedEventHandler, 3)
};

// ---- event arguments ----

struct ICoreWebView2NavigationStartingEventArgs : ::IUnknown {
  // A redirect raises the event again with IsRedirected TRUE and the same NavigationId, so the id
  // marks the whole navigation and not a single request. The headers object returned by slot 6
  // carries a reference that the caller must release.
  TALVO_WV2_INTERFACE(ICoreWebView2NavigationStartingEventArgs, ::IUnknown, "5B495469-E119-438A-9B18-7604F25F2E49")
  TALVO_WV2_SLOT(3, get_Uri, (LPWSTR* uri))
  TALVO_WV2_SLOT(4, get_IsUserInitiated, (BOOL* isUserInitiated))
  TALVO_WV2_SLOT(5, get_IsRedirected, (BOOL* isRedirected))
  TALVO_WV2_SLOT(6, get_RequestHeaders, (ICoreWebView2HttpRequestHeaders** requestHeaders))
  TALVO_WV2_SLOT(7, get_Cancel, (BOOL* cancel))
  TALVO_WV2_SLOT(8, put_Cancel, (BOOL cancel))
  TALVO_WV2_SLOT(9, get_NavigationId, (UINT64* navigationId))
  TALVO_WV2_END(ICoreWebView2NavigationStartingEventArgs, 9)
};

// IsErrorPage tells the browser's own error page from the requested content; without that test a
// handler could take the error page for the site.
struct ICoreWebView2ContentLoadingEventArgs : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2ContentLoadingEventArgs, ::IUnknown, "0C8A1275-9B6B-4901-87AD-70DF25BAFA6E")
  TALVO_WV2_SLOT(3, get_IsErrorPage, (BOOL* value))
  TALVO_WV2_SLOT(4, get_NavigationId, (UINT64* value))
  TALVO_WV2_END(ICoreWebView2ContentLoadingEventArgs, 4)
};

// WebErrorStatus explains a failure, so read it when IsSuccess is FALSE. Compare NavigationId with
// the one saved at the start, because a completion may belong to an earlier navigation that a
// newer one has replaced.
struct ICoreWebView2NavigationCompletedEventArgs : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2NavigationCompletedEventArgs, ::IUnknown, "30D68B7D-20D9-4752-A9CA-EC8448FBB5C1")
  TALVO_WV2_SLOT(3, get_IsSuccess, (BOOL* isSuccess))
  TALVO_WV2_SLOT(4, get_WebErrorStatus, (COREWEBVIEW2_WEB_ERROR_STATUS* webErrorStatus))
  TALVO_WV2_SLOT(5, get_NavigationId, (UINT64* navigationId))
  TALVO_WV2_END(ICoreWebView2NavigationCompletedEventArgs, 5)
};

// Note the order: each put comes before its get.
struct ICoreWebView2NewWindowRequestedEventArgs : ::IUnknown {
  // If Handled stays FALSE and no NewWindow is given, the runtime opens a window of its own.
  // Handled TRUE without a NewWindow suppresses that window. After GetDeferral, the deferral must
  // be completed on every path, including failures, or the opening page keeps waiting.
  TALVO_WV2_INTERFACE(ICoreWebView2NewWindowRequestedEventArgs, ::IUnknown, "34ACB11C-FC37-4418-9132-F9C21D1EAFB9")
  TALVO_WV2_SLOT(3, get_Uri, (LPWSTR* uri))
  TALVO_WV2_SLOT(4, put_NewWindow, (ICoreWebView2* newWindow))
  TALVO_WV2_SLOT(5, get_NewWindow, (ICoreWebView2** newWindow))
  TALVO_WV2_SLOT(6, put_Handled, (BOOL handled))
  TALVO_WV2_SLOT(7, get_Handled, (BOOL* handled))
  TALVO_WV2_SLOT(8, get_IsUserInitiated, (BOOL* isUserInitiated))
  TALVO_WV2_SLOT(9, GetDeferral, (ICoreWebView2Deferral** deferral))
  TALVO_WV2_SLOT(10, get_WindowFeatures, (ICoreWebView2WindowFeatures** value))
  TALVO_WV2_END(ICoreWebView2NewWindowRequestedEventArgs, 10)
};

// Height comes before Width, and both have the same type, so swapping them would still compile and
// give wrong sizes. For a request of width 400 and height 300, slot 7 yields 300 and slot 8 yields
// 400.
struct ICoreWebView2WindowFeatures : ::IUnknown {
  // Left and Top mean something only when HasPosition is TRUE, and Height and Width only when
  // HasSize is TRUE; otherwise use the application's own defaults.
  TALVO_WV2_INTERFACE(ICoreWebView2WindowFeatures, ::IUnknown, "5EAF559F-B46E-4397-8860-E422F287FF1E")
  TALVO_WV2_SLOT(3, get_HasPosition, (BOOL* value))
  TALVO_WV2_SLOT(4, get_HasSize, (BOOL* value))
  TALVO_WV2_SLOT(5, get_Left, (UINT32* value))
  TALVO_WV2_SLOT(6, get_Top, (UINT32* value))
  TALVO_WV2_SLOT(7, get_Height, (UINT32* value))
  TALVO_WV2_SLOT(8, get_Width, (UINT32* value))
  TALVO_WV2_SLOT(9, get_ShouldDisplayMenuBar, (BOOL* value))
  TALVO_WV2_SLOT(10, get_ShouldDisplayStatus, (BOOL* value))
  TALVO_WV2_SLOT(11, get_ShouldDisplayToolbar, (BOOL* value))
  TALVO_WV2_SLOT(12, get_ShouldDisplayScrollBars, (BOOL* value))
  TALVO_WV2_END(ICoreWebView2WindowFeatures, 12)
};

// TryGetWebMessageAsString fails with E_INVALIDARG when the message is not a
// string; get_WebMessageAsJson always works.
struct ICoreWebView2WebMessageReceivedEventArgs : ::IUnknown {
  // Source is the URI of the document that posted the message; compare it with the expected origin
  // before acting on the content. For a posted string hi, slot 4 returns four characters including
  // the quotes and slot 5 returns the two letters.
  TALVO_WV2_INTERFACE(ICoreWebView2WebMessageReceivedEventArgs, ::IUnknown, "0F99A40C-E962-4207-9E92-E3D542EFF849")
  TALVO_WV2_SLOT(3, get_Source, (LPWSTR* value))
  TALVO_WV2_SLOT(4, get_WebMessageAsJson, (LPWSTR* value))
  TALVO_WV2_SLOT(5, TryGetWebMessageAsString, (LPWSTR* value))
  TALVO_WV2_END(ICoreWebView2WebMessageReceivedEventArgs, 5)
};

// Leaving Response unset lets the request go on as usual; setting it answers the request in its
// place. The object to set comes from ICoreWebView2Environment::CreateWebResourceResponse. To
// answer after Invoke returns, take a deferral first and complete it once put_Response has been
// called.
struct ICoreWebView2WebResourceRequestedEventArgs : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2WebResourceRequestedEventArgs, ::IUnknown, "453E667F-12C7-49D4-BE6D-DDBE7956F57A")
  TALVO_WV2_SLOT(3, get_Request, (ICoreWebView2WebResourceRequest** request))
  TALVO_WV2_SLOT(4, get_Response, (ICoreWebView2WebResourceResponse** response))
  TALVO_WV2_SLOT(5, put_Response, (ICoreWebView2WebResourceResponse* response))
  TALVO_WV2_SLOT(6, GetDeferral, (ICoreWebView2Deferral** deferral))
  TALVO_WV2_SLOT(7, get_ResourceContext, (COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context))
  TALVO_WV2_END(ICoreWebView2WebResourceRequestedEventArgs, 7)
};

// A request without a body has no stream to offer, so test the pointer from get_Content as well as
// the HRESULT. The getters for strings, content and headers hand over ownership: free the strings
// with CoTaskMemFree and release the objects.
struct ICoreWebView2WebResourceRequest : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2WebResourceRequest, ::IUnknown, "97055CD4-512C-4264-8B5F-E3F446CEA6A5")
  TALVO_WV2_SLOT(3, get_Uri, (LPWSTR* uri))
  TALVO_WV2_SLOT(4, put_Uri, (LPCWSTR uri))
  TALVO_WV2_SLOT(5, get_Method, (LPWSTR* method))
  TALVO_WV2_SLOT(6, put_Method, (LPCWSTR method))
  TALVO_WV2_SLOT(7, get_Content, (IStream** content))
  TALVO_WV2_SLOT(8, put_Content, (IStream* content))
  TALVO_WV2_SLOT(9, get_Headers, (ICoreWebView2HttpRequestHeaders** headers))
  TALVO_WV2_END(ICoreWebView2WebResourceRequest, 9)
};

// There is no setter for the headers as a whole; change them through the object from get_Headers,
// or pass them as text when the response is created. The body is a stream and not a buffer, so its
// read position matters: after writing to it, seek back to the start before handing it over.
struct ICoreWebView2WebResourceResponse : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2WebResourceResponse, ::IUnknown, "AAFCC94F-FA27-48FD-97DF-830EF75AAEC9")
  TALVO_WV2_SLOT(3, get_Content, (IStream** content))
  TALVO_WV2_SLOT(4, put_Content, (IStream* content))
  TALVO_WV2_SLOT(5, get_Headers, (ICoreWebView2HttpResponseHeaders** headers))
  TALVO_WV2_SLOT(6, get_StatusCode, (int* statusCode))
  TALVO_WV2_SLOT(7, put_StatusCode, (int statusCode))
  TALVO_WV2_SLOT(8, get_ReasonPhrase, (LPWSTR* reasonPhrase))
  TALVO_WV2_SLOT(9, put_ReasonPhrase, (LPCWSTR reasonPhrase))
  TALVO_WV2_END(ICoreWebView2WebResourceResponse, 9)
};

// The slot order differs from the response headers: GetHeader is 3 here and 5 there, Contains is 5
// here and 4 there. The two interfaces are unrelated types, so a pointer to one must not be cast
// to the other.
struct ICoreWebView2HttpRequestHeaders : ::IUnknown {
  // GetHeader fails when the name is absent; call Contains first where absence is normal.
  // SetHeader replaces an existing value of the same name.
  TALVO_WV2_INTERFACE(ICoreWebView2HttpRequestHeaders, ::IUnknown, "E86CAC0E-5523-465C-B536-8FB9FC8C8C60")
  TALVO_WV2_SLOT(3, GetHeader, (LPCWSTR name, LPWSTR* value))
  TALVO_WV2_SLOT(4, GetHeaders, (LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value))
  TALVO_WV2_SLOT(5, Contains, (LPCWSTR name, BOOL* value))
  TALVO_WV2_SLOT(6, SetHeader, (LPCWSTR name, LPCWSTR value))
  TALVO_WV2_SLOT(7, RemoveHeader, (LPCWSTR name))
  TALVO_WV2_SLOT(8, GetIterator, (ICoreWebView2HttpHeadersCollectionIterator** value))
  TALVO_WV2_END(ICoreWebView2HttpRequestHeaders, 8)
};

// AppendHeader adds a line and does not replace one, because a response may repeat a name, as with
// Set-Cookie. Use GetHeaders to see all the values of such a name, since GetHeader returns a
// single value.
struct ICoreWebView2HttpResponseHeaders : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2HttpResponseHeaders, ::IUnknown, "03C5FF5A-9B45-4A88-881C-89A9F328619C")
  TALVO_WV2_SLOT(3, AppendHeader, (LPCWSTR name, LPCWSTR value))
  TALVO_WV2_SLOT(4, Contains, (LPCWSTR name, BOOL* value))
  TALVO_WV2_SLOT(5, GetHeader, (LPCWSTR name, LPWSTR* value))
  TALVO_WV2_SLOT(6, GetHeaders, (LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value))
  TALVO_WV2_SLOT(7, GetIterator, (ICoreWebView2HttpHeadersCollectionIterator** value))
  TALVO_WV2_END(ICoreWebView2HttpResponseHeaders, 7)
};

// A new iterator already stands on the first header, if there is one. Loop while
// get_HasCurrentHeader gives TRUE, read the header, then call MoveNext; calling MoveNext first
// would skip the first header. With two headers, MoveNext reports TRUE and then FALSE.
struct ICoreWebView2HttpHeadersCollectionIterator : ::IUnknown {
  // GetCurrentHeader allocates two strings, so both name and value must be freed on each pass.
  TALVO_WV2_INTERFACE(ICoreWebView2HttpHeadersCollectionIterator, ::IUnknown, "0702FC30-F43B-47BB-AB52-A42CB552AD9F")
  TALVO_WV2_SLOT(3, GetCurrentHeader, (LPWSTR* name, LPWSTR* value))
  TALVO_WV2_SLOT(4, get_HasCurrentHeader, (BOOL* hasCurrent))
  TALVO_WV2_SLOT(5, MoveNext, (BOOL* hasNext))
  TALVO_WV2_END(ICoreWebView2HttpHeadersCollectionIterator, 5)
};

// Here each get comes before its put, the reverse of the new-window args, so the slot order of one
// cannot be copied to the other. Handled TRUE hides the default download dialog but does not stop
// the download; Cancel does that.
struct ICoreWebView2DownloadStartingEventArgs : ::IUnknown {
  TALVO_WV2_INTERFACE(ICoreWebView2DownloadStartingEventArgs, ::IUnknown, "E99BBE21-43E9-4544-A732-282764EAFA60")
  TALVO_WV2_SLOT(3, get_DownloadOperation, (ICoreWebView2DownloadOperation** downloadOperation))
  TALVO_WV2_SLOT(4, get_Cancel, (BOOL* cancel))
  TALVO_WV2_SLOT(5, put_Cancel, (BOOL cancel))
  TALVO_WV2_SLOT(6, get_ResultFilePath, (LPWSTR* resultFilePath))
  TALVO_WV2_SLOT(7, put_ResultFilePath, (LPCWSTR resultFilePath))
  TALVO_WV2_SLOT(8, get_Handled, (BOOL* handled))
  TALVO_WV2_SLOT(9, put_Handled, (BOOL handled))
  TALVO_WV2_SLOT(10, GetDeferral, (ICoreWebView2Deferral** deferral))
  TALVO_WV2_END(ICoreWebView2DownloadStartingEventArgs, 10)
};

// Byte counts are signed 64-bit values, so downloads over 4 GB fit. The total may be unknown, in
// which case it is not positive; check for that before dividing to get a percentage.
struct ICoreWebView2DownloadOperation : ::IUnknown {
  // Placeholders 3 to 8 put get_Uri at 9, and 16 and 17 put Cancel at 18. Check get_CanResume
  // before Resume, since an interrupted download cannot always be continued. To use the operation
  // after the starting event has returned, keep the reference obtained from get_DownloadOperation.
  TALVO_WV2_INTERFACE(ICoreWebView2DownloadOperation, ::IUnknown, "3D6B6CF2-AFE1-44C7-A995-C65117714336")
  TALVO_WV2_UNUSED(3)  // add_BytesReceivedChanged
  TALVO_WV2_UNUSED(4)  // remove_BytesReceivedChanged
  TALVO_WV2_UNUSED(5)  // add_EstimatedEndTimeChanged
  TALVO_WV2_UNUSED(6)  // remove_EstimatedEndTimeChanged
  TALVO_WV2_UNUSED(7)  // add_StateChanged
  TALVO_WV2_UNUSED(8)  // remove_StateChanged
  TALVO_WV2_SLOT(9, get_Uri, (LPWSTR* uri))
  TALVO_WV2_SLOT(10, get_ContentDisposition, (LPWSTR* contentDisposition))
  TALVO_WV2_SLOT(11, get_MimeType, (LPWSTR* mimeType))
  TALVO_WV2_SLOT(12, get_TotalBytesToReceive, (INT64* totalBytesToReceive))
  TALVO_WV2_SLOT(13, get_BytesReceived, (INT64* bytesReceived))
  TALVO_WV2_SLOT(14, get_EstimatedEndTime, (LPWSTR* estimatedEndTime))
  TALVO_WV2_SLOT(15, get_ResultFilePath, (LPWSTR* resultFilePath))
  TALVO_WV2_UNUSED(16)  // get_State
  TALVO_WV2_UNUSED(17)  // get_InterruptReason
  TALVO_WV2_SLOT(18, Cancel, ())
  TALVO_WV2_SLOT(19, Pause, ())
  TALVO_WV2_SLOT(20, Resume, ())
  TALVO_WV2_SLOT(21, get_CanResume, (BOOL* canResume))
  TALVO_WV2_END(ICoreWebView2DownloadOperation, 21)
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
