// Small RAII helpers for COM: an owning interface pointer, an owning
// CoTaskMemAlloc string, and the plumbing of a COM object (reference count
// and QueryInterface over its interfaces' IID chains).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "webview2_abi/abi.hpp"

namespace talvo::webview2 {

// Owns one reference to a COM interface.
template <class T>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(std::nullptr_t) noexcept {}
  // Takes an existing reference (no AddRef).
  static ComPtr adopt(T* raw) noexcept {
    ComPtr p;
    p.ptr_ = raw;
    return p;
  }
  // Adds a reference of its own.
  static ComPtr retain(T* raw) noexcept {
    if (raw) raw->AddRef();
    return adopt(raw);
  }
  ComPtr(const ComPtr& other) noexcept : ptr_(other.ptr_) {
    if (ptr_) ptr_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  // From a pointer to a derived interface or an implementing class.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(const ComPtr<U>& other) noexcept : ptr_(other.get()) {
    if (ptr_) ptr_->AddRef();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  ComPtr(ComPtr<U>&& other) noexcept : ptr_(other.detach()) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() noexcept {
    if (T* old = std::exchange(ptr_, nullptr)) old->Release();
  }
  [[nodiscard]] T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  // For an out parameter: releases the current pointer first.
  [[nodiscard]] T** put() noexcept {
    reset();
    return &ptr_;
  }
  // Hands the reference to the caller.
  [[nodiscard]] T* detach() noexcept { return std::exchange(ptr_, nullptr); }

  // QueryInterface for U; *hr (if given) receives the answer, e.g.
  // E_NOINTERFACE for a runtime without that interface.
  template <class U>
  [[nodiscard]] ComPtr<U> query(HRESULT* hr = nullptr) const noexcept {
    ComPtr<U> out;
    HRESULT result = E_POINTER;
    if (ptr_) {
      void* raw = nullptr;
      result = ptr_->QueryInterface(U::iid, &raw);
      if (SUCCEEDED(result)) *out.put() = static_cast<U*>(raw);
    }
    if (hr) *hr = result;
    return out;
  }

 private:
  T* ptr_ = nullptr;
};

// Owns a string allocated with CoTaskMemAlloc (an LPWSTR out parameter).
class CoTaskString {
 public:
  CoTaskString() noexcept = default;
  CoTaskString(const CoTaskString&) = delete;
  CoTaskString& operator=(const CoTaskString&) = delete;
  CoTaskString(CoTaskString&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  CoTaskString& operator=(CoTaskString&& other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~CoTaskString() { CoTaskMemFree(ptr_); }

  [[nodiscard]] LPWSTR* put() noexcept {
    CoTaskMemFree(std::exchange(ptr_, nullptr));
    return &ptr_;
  }
  [[nodiscard]] const wchar_t* get() const noexcept { return ptr_; }
  // The text, empty for a null string.
  [[nodiscard]] std::wstring_view view() const noexcept { return ptr_ ? std::wstring_view(ptr_) : std::wstring_view(); }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }

 private:
  LPWSTR ptr_ = nullptr;
};

// A CoTaskMemAlloc copy of `text` for an LPWSTR out parameter whose receiver
// frees it; null when memory runs out.
inline LPWSTR co_task_copy(std::wstring_view text) noexcept {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* out = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (!out) return nullptr;
  if (!text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(wchar_t));
  out[text.size()] = L'\0';
  return out;
}

// Writes a CoTaskMemAlloc copy of `text` to *out: S_OK, E_POINTER or E_OUTOFMEMORY.
inline HRESULT co_task_copy_out(std::wstring_view text, LPWSTR* out) noexcept {
  if (!out) return E_POINTER;
  *out = co_task_copy(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The plumbing of a COM object implementing Interfaces...: a thread-safe
// reference count that deletes the object at zero, and a QueryInterface
// answering IUnknown and every IID in each interface's chain. Create with
// make_com<T>(...), which returns the first reference.
//
//   class Handler final : public ComObject<ICoreWebView2NavigationStartingEventHandler> {
//     HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) override;
//   };
template <class First, class... Rest>
class ComObject : public First, public Rest... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (same_iid(riid, iid_unknown)) {
      *out = static_cast<First*>(this);
    } else if (!find_interface<First, Rest...>(riid, out)) {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() noexcept = default;
  virtual ~ComObject() = default;

 private:
  template <class I, class... More>
  bool find_interface(REFIID riid, void** out) noexcept {
    if (iid_in_chain<I>(riid) && !same_iid(riid, iid_unknown)) {
      *out = static_cast<I*>(this);
      return true;
    }
    if constexpr (sizeof...(More) > 0) {
      return find_interface<More...>(riid, out);
    } else {
      return false;
    }
  }

  std::atomic<ULONG> refs_{1};
};

// Creates a COM object; the returned pointer holds its first reference. Empty
// when memory runs out.
template <class T, class... Args>
ComPtr<T> make_com(Args&&... args) {
  return ComPtr<T>::adopt(new (std::nothrow) T(std::forward<Args>(args)...));
}

}  // namespace talvo::webview2
