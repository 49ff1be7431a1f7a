// Plumbing shared by every object of the stand-in runtime: live-object
// accounting, QueryInterface that honours the configured omissions, and the
// list of handlers registered for one event.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "channel.hpp"
#include "webview2_abi/com_ptr.hpp"

namespace fakewv2 {

using talvo::webview2::ComObject;
using talvo::webview2::ComPtr;
using talvo::webview2::CoTaskString;
using talvo::webview2::make_com;

// Every string getter of the stand-in answers through here: the thread check
// rides along.
inline HRESULT co_task_copy_out(std::wstring_view text, LPWSTR* out) {
  check_thread("getter", "string");
  return talvo::webview2::co_task_copy_out(text, out);
}

// The name of a WebView2 interface the stand-in knows, or nullptr.
const char* interface_name(REFIID riid);
// Counts live objects; every destruction is logged with what is left.
void object_created();
void object_destroyed(const char* type);
std::int64_t live_objects();

// A COM object of the stand-in: a QueryInterface for an interface listed under
// "omit" in the configuration answers E_NOINTERFACE; QueryInterface, AddRef
// and Release check the calling thread.
template <class... Interfaces>
class FakeObject : public ComObject<Interfaces...> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    check_thread(type_, "QueryInterface");
    if (const char* name = interface_name(riid); name && omitted(name)) {
      if (out) *out = nullptr;
      return E_NOINTERFACE;
    }
    return ComObject<Interfaces...>::QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    check_thread(type_, "AddRef");
    return ComObject<Interfaces...>::AddRef();
  }
  ULONG STDMETHODCALLTYPE Release() override {
    check_thread(type_, "Release");
    return ComObject<Interfaces...>::Release();
  }

 protected:
  explicit FakeObject(const char* type) noexcept : type_(type) { object_created(); }
  ~FakeObject() override { object_destroyed(type_); }

 private:
  const char* type_;
};

// Registration tokens are unique across all events of the process.
inline std::int64_t next_event_token() {
  static std::int64_t token = 0;
  return ++token;
}

// The handlers registered for one event, each AddRef'd until removed or until
// the event's source is destroyed.
template <class Handler>
class EventList {
 public:
  explicit EventList(const char* name) : name_(name) {}

  HRESULT add(Handler* handler, EventRegistrationToken* token, std::string_view fail_name) {
    if (!handler || !token) return E_POINTER;
    if (HRESULT hr = fail_point(fail_name); FAILED(hr)) return hr;
    token->value = next_event_token();
    handlers_.emplace_back(token->value, ComPtr<Handler>::retain(handler));
    log_event("register", {{"name", name_}, {"token", token->value}});
    return S_OK;
  }

  HRESULT remove(EventRegistrationToken token) {
    check_not_abandoned(std::string("remove_") + name_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == token.value) {
        handlers_.erase(it);
        log_event("unregister", {{"name", name_}, {"token", token.value}});
        return S_OK;
      }
    }
    log_event("unregister", {{"name", name_}, {"token", token.value}, {"unknown", true}});
    return S_OK;
  }

  // Calls `call(handler)` for each handler in registration order; a handler
  // that removes itself (or another) during the call does not disturb it.
  template <class Call>
  int invoke(Call&& call) {
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot) call(entry.second.get());
    return static_cast<int>(snapshot.size());
  }

  [[nodiscard]] std::size_t size() const noexcept { return handlers_.size(); }
  void clear() noexcept { handlers_.clear(); }

 private:
  const char* name_;
  std::vector<std::pair<std::int64_t, ComPtr<Handler>>> handlers_;
};

}  // namespace fakewv2
