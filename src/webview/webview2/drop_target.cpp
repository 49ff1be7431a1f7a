/*
 * Turns OLE drags of files over a window into drag events with paths and client coordinates.
 * Entering decides whether the drag carries a file list and keeps that verdict in valid_; the
 * later calls follow it, and leaving or dropping clears it. Drags without files get no events and
 * the effect "none".
 */
#include "webview/webview2/drop_target.hpp"

#include <shellapi.h>

#include "sys/win32/text.hpp"

namespace talvo::webview2 {

// Leaves `paths` empty whenever it returns false. True means the list could be read, not that it
// has entries.
bool read_dropped_files(IDataObject* data, std::vector<std::wstring>& paths) {
  paths.clear();
  if (!data) return false;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return false;
  if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal) {
    ReleaseStgMedium(&medium);
    return false;
  }
  // An HDROP is the global handle itself; DragQueryFileW locks it.
  auto drop = static_cast<HDROP>(medium.hGlobal);
  {
    // This index asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The length excludes the closing NUL. For C:\a.txt it is 8, the buffer holds 9, and
      // resizing to the 8 copied characters drops the NUL.
      const UINT length = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring path(length + 1, L'\0');
      const UINT copied = DragQueryFileW(drop, i, path.data(), length + 1);
      path.resize(copied);
      paths.push_back(std::move(path));
    }
  }
  // The medium owns the list; releasing it frees the list (DragFinish's job
  // when the list is held as an HDROP).
  ReleaseStgMedium(&medium);
  return true;
}

// OLE gives screen coordinates. With the client area's corner at (100, 50), the point (130, 90)
// becomes (30, 40).
Point DropTarget::client_point(POINTL point) const {
  POINT p{point.x, point.y};
  ScreenToClient(window_, &p);
  return {p.x, p.y};
}

void DropTarget::report(webview::DragDrop::Kind kind, const std::vector<std::wstring>& paths, Point position) {
  if (!events_) return;
  webview::DragDrop event{kind, {}, position};
  for (const std::wstring& path : paths) event.paths.push_back(sys::win32::narrow(path));
  events_->drag_drop(event);
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  // Every drag is judged anew: an earlier file drag says nothing about this one.
  std::vector<std::wstring> paths;
  valid_ = read_dropped_files(data, paths);
  if (valid_) report(webview::DragDrop::Kind::enter, paths, client_point(point));
  if (effect) *effect = valid_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

// OLE passes no data object here, so the answer rests on the verdict from DragEnter.
HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  if (valid_) report(webview::DragDrop::Kind::over, {}, client_point(point));
  if (effect) *effect = valid_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  if (valid_) report(webview::DragDrop::Kind::leave, {}, {});
  valid_ = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  // The verdict is cleared before the event goes out, as the drag ends here either way. The paths
  // were not kept from DragEnter, so they are read again; if that fails, no drop is reported.
  const bool was_valid = valid_;
  valid_ = false;
  std::vector<std::wstring> paths;
  if (was_valid && read_dropped_files(data, paths)) {
    report(webview::DragDrop::Kind::drop, paths, client_point(point));
    if (effect) *effect = DROPEFFECT_COPY;
  } else if (effect) {
    *effect = DROPEFFECT_NONE;
  }
  return S_OK;
}

}  // namespace talvo::webview2
