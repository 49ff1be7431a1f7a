// The OLE drop target placed on the runtime's child windows: file drags are
// reported to the window as drag-and-drop events, anything else is refused.
#pragma once

#include <windows.h>
#include <oleidl.h>

#include <string>
#include <vector>

#include "webview/webview2/webview_host.hpp"
#include "webview2_abi/com_ptr.hpp"

namespace talvo::webview2 {

// IDropTarget with the IID and base interface that ComObject<> answers
// QueryInterface from (the system's declaration carries neither).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DropTargetInterface : public IDropTarget {
 public:
  using base_interface = ::IUnknown;
  static constexpr GUID iid = iid_from_text("00000122-0000-0000-C000-000000000046");

 protected:
  ~DropTargetInterface() = default;
};
#pragma GCC diagnostic pop

// Reference counted; `new` gives the first reference, the last Release frees it.
class DropTarget final : public ComObject<DropTargetInterface> {
 public:
  // `window` is the child window the target is registered on (positions are
  // reported in its client coordinates); `events` outlives the target.
  DropTarget(HWND window, WebViewEvents& events) : window_(window), events_(&events) {}

  // The owner of the web view is going away: report nothing more.
  void detach() noexcept { events_ = nullptr; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  ~DropTarget() override = default;
  [[nodiscard]] Point client_point(POINTL point) const;
  void report(webview::DragDrop::Kind kind, const std::vector<std::wstring>& paths, Point position);

  HWND window_;
  WebViewEvents* events_;
  bool valid_ = false;  // the current drag carries a file list
};

// The file paths of a CF_HDROP list in `data`; nothing when it has none.
// The list is released afterwards.
bool read_dropped_files(IDataObject* data, std::vector<std::wstring>& paths);

}  // namespace talvo::webview2
