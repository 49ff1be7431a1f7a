// The controller and the plain child window that stands where the page would
// be: light grey, with the current address written on it, following the
// controller's bounds and visibility.
#include <algorithm>

#include "runtime_objects.hpp"

namespace fakewv2 {
namespace {

constexpr wchar_t stand_in_class[] = L"FakeWebView2StandIn";

// Living controllers in order of construction, as plain pointers that hold no reference. The
// constructor appends and the destructor erases, so an entry cannot outlast its object, but a
// closed controller stays listed until its last reference goes.
std::vector<Controller*>& controllers() {
  static std::vector<Controller*> list;
  return list;
}

LRESULT CALLBACK stand_in_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT area;
    GetClientRect(window, &area);
    HBRUSH grey = CreateSolidBrush(RGB(222, 222, 222));
    // The fill covers the whole client area. The class has no background brush and WM_ERASEBKGND
    // is answered with 1, so nothing else would clear the old address before the new one is drawn.
    FillRect(dc, &area, grey);
    DeleteObject(grey);
    wchar_t text[2048];
    // The window text is the only store of the address; show_source writes it. At most 2047
    // characters fit beside the terminator, and a longer address is drawn cut off.
    GetWindowTextW(window, text, 2048);
    SetBkMode(dc, TRANSPARENT);
    InflateRect(&area, -12, -12);
    DrawTextW(dc, text, -1, &area, DT_LEFT | DT_TOP | DT_WORDBREAK);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND create_stand_in(HWND parent) {
  // Set only when registration succeeds, so a failed attempt is repeated for the next controller,
  // while a second registration of the same class name would fail.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = stand_in_proc;
    wc.hInstance = module_instance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = stand_in_class;
    registered = RegisterClassExW(&wc) != 0;
  }
  RECT client{};
  // A client rectangle starts at 0,0, so right and bottom serve directly as width and height
  // below.
  GetClientRect(parent, &client);
  return CreateWindowExW(0, stand_in_class, L"web view stand-in: about:blank", WS_CHILD | WS_VISIBLE, 0, 0,
                         client.right, client.bottom, parent, nullptr, module_instance(), nullptr);
}

json rect_json(const RECT& r) {
  return {{"left", r.left}, {"top", r.top}, {"right", r.right}, {"bottom", r.bottom}};
}

}  // namespace

// With controllers A and then B alive, commands go to B; once B is destroyed, they go to A again.
Controller* newest_controller() { return controllers().empty() ? nullptr : controllers().back(); }

Controller::Controller(HWND parent, ComPtr<Environment> environment) : FakeObject("Controller"), parent_(parent) {
  window_ = create_stand_in(parent);
  // The recorded bounds start as the parent's full client area, the same size create_stand_in gave
  // the window, so get_Bounds is right before the first put_Bounds.
  GetClientRect(parent, &bounds_);
  web_view_ = make_com<CoreWebView>(this, std::move(environment));
  controllers().push_back(this);
  log_event("stand_in_window", {{"hwnd", reinterpret_cast<std::uintptr_t>(window_)}, {"bounds", rect_json(bounds_)}});
}

Controller::~Controller() {
  std::erase(controllers(), this);
  // The program can hold its own reference from get_CoreWebView2, so the web view may outlive this
  // controller and has to be detached first.
  if (web_view_) web_view_->detach();
  // Destroying the parent destroys its child windows too, so the handle can be stale here although
  // Close never ran.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
}

// Gate at the head of the COM methods here. A wrong thread or an abandoned creation is logged but
// does not stop the call; a closed controller or a lost parent also makes it fail with 0x8007139F.
// Close is tested first, so put_Bounds on a closed controller whose parent is gone as well logs
// "Controller::put_Bounds after Close".
HRESULT Controller::usable(const char* method) const {
  check_thread("Controller", method);
  check_not_abandoned(std::string("Controller::") + method);
  // The real controller's window is gone once Close ran or its parent was
  // destroyed; a program that still calls it has lost track of it.
  const char* reason = closed_ ? "after Close" : !IsWindow(parent_) ? "after its parent window was destroyed" : nullptr;
  if (!reason) return S_OK;
  strict_violation("controller", std::string("Controller::") + method + " " + reason);
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

HRESULT Controller::get_IsVisible(BOOL* v) {
  if (HRESULT hr = usable("get_IsVisible"); FAILED(hr)) return hr;
  if (!v) return E_POINTER;
  *v = visible_ ? TRUE : FALSE;
  return S_OK;
}

HRESULT Controller::put_IsVisible(BOOL v) {
  if (HRESULT hr = usable("put_IsVisible"); FAILED(hr)) return hr;
  // Logged ahead of the fail point, so the log shows the attempt even when an injected failure
  // leaves visible_ and the window untouched.
  log_event("visibility", {{"value", v != FALSE}});
  if (HRESULT hr = fail_point("put_IsVisible"); FAILED(hr)) return hr;
  visible_ = v != FALSE;
  // SW_SHOWNA shows the window without activating it, so a change of visibility does not take the
  // activation from another window.
  if (window_) ShowWindow(window_, visible_ ? SW_SHOWNA : SW_HIDE);
  return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds) {
  if (HRESULT hr = usable("get_Bounds"); FAILED(hr)) return hr;
  if (!bounds) return E_POINTER;
  *bounds = bounds_;
  return S_OK;
}

HRESULT Controller::put_Bounds(RECT bounds) {
  if (HRESULT hr = usable("put_Bounds"); FAILED(hr)) return hr;
  log_event("bounds", rect_json(bounds));
  if (HRESULT hr = fail_point("put_Bounds"); FAILED(hr)) return hr;
  bounds_ = bounds;
  if (window_) {
    // MoveWindow wants a size, not the far corner: bounds of 10, 20, 110, 70 become position 10,
    // 20 with width 100 and height 50, relative to the parent's client area.
    MoveWindow(window_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
  }
  return S_OK;
}

HRESULT Controller::get_ZoomFactor(double* zoom) {
  if (HRESULT hr = usable("get_ZoomFactor"); FAILED(hr)) return hr;
  if (!zoom) return E_POINTER;
  *zoom = zoom_;
  return S_OK;
}

HRESULT Controller::put_ZoomFactor(double zoom) {
  if (HRESULT hr = usable("put_ZoomFactor"); FAILED(hr)) return hr;
  log_event("zoom_factor", {{"value", zoom}});
  zoom_ = zoom;
  return S_OK;
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (HRESULT hr = usable("MoveFocus"); FAILED(hr)) return hr;
  static const char* const names[] = {"PROGRAMMATIC", "NEXT", "PREVIOUS"};
  // The unsigned cast turns a negative reason into a huge index, so one comparison covers both
  // ends and an unknown value is logged as "?".
  const auto index = static_cast<std::size_t>(reason);
  log_event("move_focus", {{"reason", index < 3 ? names[index] : "?"}});
  if (HRESULT hr = fail_point("MoveFocus"); FAILED(hr)) return hr;
  // stand_in_proc leaves focus messages to DefWindowProcW, so moving the focus here does not
  // itself raise GotFocus; the got_focus command does that.
  if (window_ && GetFocus() != window_) SetFocus(window_);
  return S_OK;
}

HRESULT Controller::add_GotFocus(ICoreWebView2FocusChangedEventHandler* h, EventRegistrationToken* t) {
  if (HRESULT hr = usable("add_GotFocus"); FAILED(hr)) return hr;
  return got_focus_.add(h, t, "add_GotFocus");
}
HRESULT Controller::remove_GotFocus(EventRegistrationToken t) {
  if (HRESULT hr = usable("remove_GotFocus"); FAILED(hr)) return hr;
  return got_focus_.remove(t);
}
HRESULT Controller::add_LostFocus(ICoreWebView2FocusChangedEventHandler* h, EventRegistrationToken* t) {
  if (HRESULT hr = usable("add_LostFocus"); FAILED(hr)) return hr;
  return lost_focus_.add(h, t, "add_LostFocus");
}
HRESULT Controller::remove_LostFocus(EventRegistrationToken t) {
  if (HRESULT hr = usable("remove_LostFocus"); FAILED(hr)) return hr;
  return lost_focus_.remove(t);
}

HRESULT Controller::get_ParentWindow(HWND* parent) {
  if (HRESULT hr = usable("get_ParentWindow"); FAILED(hr)) return hr;
  if (!parent) return E_POINTER;
  *parent = parent_;
  return S_OK;
}

HRESULT Controller::put_ParentWindow(HWND parent) {
  if (HRESULT hr = usable("put_ParentWindow"); FAILED(hr)) return hr;
  log_event("parent_window", {{"hwnd", reinterpret_cast<std::uintptr_t>(parent)}});
  // From here on usable tests the new parent, so the program may destroy the old one once the
  // window has moved over.
  parent_ = parent;
  if (window_) SetParent(window_, parent);
  return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged() {
  if (HRESULT hr = usable("NotifyParentWindowPositionChanged"); FAILED(hr)) return hr;
  log_event("parent_position_changed");
  return S_OK;
}

HRESULT Controller::Close() {
  if (HRESULT hr = usable("Close"); FAILED(hr)) return hr;
  log_event("controller_close");
  // Set before the teardown, so a call the program makes from within it is already refused. A
  // second Close is refused by usable as well and logged as a violation.
  closed_ = true;
  got_focus_.clear();
  lost_focus_.clear();
  if (web_view_) web_view_->detach();
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  // A null handle tells show_source, state and the destructor that there is no window left to
  // touch.
  window_ = nullptr;
  return S_OK;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** web_view) {
  if (HRESULT hr = usable("get_CoreWebView2"); FAILED(hr)) return hr;
  if (!web_view) return E_POINTER;
  *web_view = nullptr;
  if (HRESULT hr = fail_point("get_CoreWebView2"); FAILED(hr)) return hr;
  if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // The copy takes a reference of its own and detach hands it to the caller, who must release it.
  // The output was nulled earlier, so an injected failure leaves no stray pointer.
  ComPtr<ICoreWebView2> copy = web_view_;
  *web_view = copy.detach();
  return S_OK;
}

HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) {
  if (HRESULT hr = usable("get_DefaultBackgroundColor"); FAILED(hr)) return hr;
  if (!color) return E_POINTER;
  *color = background_;
  return S_OK;
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
  if (HRESULT hr = usable("put_DefaultBackgroundColor"); FAILED(hr)) return hr;
  log_event("default_background_color", {{"a", color.A}, {"r", color.R}, {"g", color.G}, {"b", color.B}});
  // Kept for the getter only; the window goes on painting its fixed grey.
  background_ = color;
  return S_OK;
}

HRESULT Controller::get_AllowExternalDrop(BOOL* value) {
  if (HRESULT hr = usable("get_AllowExternalDrop"); FAILED(hr)) return hr;
  if (!value) return E_POINTER;
  *value = allow_external_drop_ ? TRUE : FALSE;
  return S_OK;
}

HRESULT Controller::put_AllowExternalDrop(BOOL value) {
  if (HRESULT hr = usable("put_AllowExternalDrop"); FAILED(hr)) return hr;
  log_event("allow_external_drop", {{"value", value != FALSE}});
  if (HRESULT hr = fail_point("put_AllowExternalDrop"); FAILED(hr)) return hr;
  allow_external_drop_ = value != FALSE;
  return S_OK;
}

void Controller::show_source(const std::wstring& uri) {
  if (!window_) return;
  SetWindowTextW(window_, (L"web view stand-in: " + uri).c_str());
  // stand_in_proc draws the text itself, so changing it does not repaint the window; without this
  // the old address would stay visible.
  InvalidateRect(window_, nullptr, TRUE);
}

// Does not pass through usable, so a closed controller can still be reported without logging a
// violation.
json Controller::state() const {
  json out = {{"visible", visible_},
              {"bounds", rect_json(bounds_)},
              {"closed", closed_},
              {"allow_external_drop", allow_external_drop_},
              {"window", reinterpret_cast<std::uintptr_t>(window_)},
              {"window_has_focus", window_ && GetFocus() == window_},
              {"handlers", {{"GotFocus", got_focus_.size()}, {"LostFocus", lost_focus_.size()}}}};
  if (window_ && IsWindow(window_)) {
    RECT r{};
    GetWindowRect(window_, &r);
    // Treats the rectangle as two points and converts them from screen to parent coordinates,
    // which makes it comparable with "bounds". With the parent's client origin at 100, 50, a
    // window at 110, 70, 210, 120 becomes 10, 20, 110, 70.
    MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&r), 2);
    out["window_rect"] = rect_json(r);
    // Can differ from "visible": IsWindowVisible is also false while a parent window is hidden.
    out["window_visible"] = IsWindowVisible(window_) != FALSE;
  }
  if (web_view_) out["web_view"] = web_view_->state();
  return out;
}

}  // namespace fakewv2
