// The OLE drop target placed on the runtime's child windows: file drags are
// reported to the window as drag-and-drop events, anything else is refused.
#pragma once

#include <windows.h>
#include <oleidl.h>

#include <atomic>
#include <string>
#include <vector>

#include "webview/webview2/webview_host.hpp"

namespace talvo::webview2 {

// IDropTarget, like every COM interface, has no virtual destructor: the
// object frees itself in Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DropTarget final : public IDropTarget {
 public:
  // `window` is the child window the target is registered on (positions are
  // reported in its client coordinates); `events` outlives the target.
  DropTarget(HWND window, WebViewEvents& events) : window_(window), events_(&events) {}
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  // The owner of the web view is going away: report nothing more.
  void detach() noexcept { events_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  ~DropTarget() = default;
  POINT client_point(POINTL point) const;
  void report(DragDropEvent event);

  std::atomic<ULONG> refs_{1};
  HWND window_;
  WebViewEvents* events_;
  bool valid_ = false;  // the current drag carries a file list
};
#pragma GCC diagnostic pop

// The file paths of a CF_HDROP list in `data`; nothing when it has none.
// The list is released afterwards.
bool read_dropped_files(IDataObject* data, std::vector<std::wstring>& paths);

}  // namespace talvo::webview2
