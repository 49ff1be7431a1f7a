// Handler objects for the runtime's completions and events, and the small
// object that owns one event registration.
#pragma once

#include <functional>
#include <tuple>
#include <utility>

#include "base/error.hpp"
#include "webview2_abi/com_ptr.hpp"
#include "sys/win32/text.hpp"
#include "webview2_abi/creation_error.hpp"

namespace talvo::webview2 {

using webview2::ComPtr;

template <class Method>
struct InvokeArguments;
template <class Interface, class... Args>
struct InvokeArguments<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
  using type = std::tuple<Args...>;
};

template <class Interface, class Fn, class Args = typename InvokeArguments<decltype(&Interface::Invoke)>::type>
class Handler;

// A COM handler whose Invoke calls `fn` with the runtime's arguments. No
// exception leaves Invoke: the runtime would not know what to do with one.
template <class Interface, class Fn, class... Args>
class Handler<Interface, Fn, std::tuple<Args...>> final : public webview2::ComObject<Interface> {
 public:
  explicit Handler(Fn fn) : fn_(std::move(fn)) {}
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return fn_(args...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  Fn fn_;
};

template <class Interface, class Fn>
ComPtr<Interface> make_handler(Fn fn) {
  return webview2::make_com<Handler<Interface, Fn>>(std::move(fn));
}

// One event registration: removes itself from its source when destroyed,
// so the runtime lets go of the handler.
class Registration {
 public:
  Registration() = default;
  Registration(std::function<void(EventRegistrationToken)> remove, EventRegistrationToken token)
      : remove_(std::move(remove)), token_(token) {}
  Registration(Registration&& other) noexcept
      : remove_(std::exchange(other.remove_, nullptr)), token_(other.token_) {}
  Registration& operator=(Registration&& other) noexcept {
    if (this != &other) {
      reset();
      remove_ = std::exchange(other.remove_, nullptr);
      token_ = other.token_;
    }
    return *this;
  }
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;
  ~Registration() { reset(); }

  void reset() noexcept {
    if (auto remove = std::exchange(remove_, nullptr)) remove(token_);
  }
  // Lets go without removing: the source is closed and takes no more calls.
  void abandon() noexcept { remove_ = nullptr; }

 private:
  std::function<void(EventRegistrationToken)> remove_;
  EventRegistrationToken token_{};
};

// Registers `fn` as the handler of one event of `source` through its add_X
// and remove_X methods.
template <class Source, class Base, class HandlerInterface, class Fn>
Result<Registration> subscribe(const ComPtr<Source>& source, const char* event,
                               HRESULT (STDMETHODCALLTYPE Base::*add)(HandlerInterface*, EventRegistrationToken*),
                               HRESULT (STDMETHODCALLTYPE Base::*remove)(EventRegistrationToken), Fn fn) {
  ComPtr<HandlerInterface> handler = make_handler<HandlerInterface>(std::move(fn));
  if (!handler) return std::unexpected(creation_error(event, E_OUTOFMEMORY));
  EventRegistrationToken token{};
  Base* base = source.get();
  const HRESULT hr = (base->*add)(handler.get(), &token);
  if (FAILED(hr)) return std::unexpected(creation_error(event, hr));
  ComPtr<Source> keep = source;
  return Registration([keep, remove](EventRegistrationToken t) { (keep.get()->*remove)(t); }, token);
}

}  // namespace talvo::webview2
