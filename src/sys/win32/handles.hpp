// RAII owners of Win32 handles.
#pragma once

#include <windows.h>

#include <utility>

namespace talvo::sys::win32 {

// Owns one Win32 handle and closes it through the stateless Close functor that the aliases below
// pair with each handle type. Ownership only moves: a move or release() leaves H{} behind, the
// value that stands for owning nothing, so the emptied object's destructor makes no close call.
template <typename H, typename Close>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(H h) noexcept : h_(h) {}
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, H{})) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, H{}));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  [[nodiscard]] H get() const noexcept { return h_; }
  [[nodiscard]] H release() noexcept { return std::exchange(h_, H{}); }
  // Must not be given the handle already held: that one is closed before h is stored.
  void reset(H h = H{}) noexcept {
    if (h_) Close{}(h_);
    h_ = h;
  }
  explicit operator bool() const noexcept { return h_ != H{}; }

 private:
  H h_{};
};

struct CloseHandleFn { void operator()(HANDLE h) const noexcept { CloseHandle(h); } };
// Windows lets only the creating thread destroy a window, so a WindowHandle has to be reset or
// destroyed there.
struct DestroyWindowFn { void operator()(HWND h) const noexcept { DestroyWindow(h); } };
struct DestroyIconFn { void operator()(HICON h) const noexcept { DestroyIcon(h); } };
struct FreeLibraryFn { void operator()(HMODULE h) const noexcept { FreeLibrary(h); } };
struct DeleteObjectFn { void operator()(HBITMAP h) const noexcept { DeleteObject(h); } };

using Handle = UniqueHandle<HANDLE, CloseHandleFn>;
using WindowHandle = UniqueHandle<HWND, DestroyWindowFn>;
using IconHandle = UniqueHandle<HICON, DestroyIconFn>;
using ModuleHandle = UniqueHandle<HMODULE, FreeLibraryFn>;
using BitmapHandle = UniqueHandle<HBITMAP, DeleteObjectFn>;

}  // namespace talvo::sys::win32
