// Functions of DLLs looked up at run time: exports that older Windows
// versions lack, and the exports of DLLs the program loads itself.
#pragma once

#include <windows.h>

#include <cstring>
#include <type_traits>

namespace talvo::sys::win32 {

// The export `name` (or ordinal, through MAKEINTRESOURCEA) of `module` as the
// function pointer type Fn; null when the module is null or lacks it.
template <typename Fn>
  requires std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>
Fn module_function(HMODULE module, const char* name) noexcept {
  if (!module) return nullptr;
  // GetProcAddress knows no types: the caller names the real signature, and
  // the pointer's bits are copied into it.
  FARPROC proc = GetProcAddress(module, name);
  Fn fn = nullptr;
  static_assert(sizeof(fn) == sizeof(proc));
  if (proc) std::memcpy(&fn, &proc, sizeof(fn));
  return fn;
}

// The same for a system DLL: the one already loaded, else loaded from the
// system folder only. The DLL stays loaded for the process.
template <typename Fn>
Fn system_function(const wchar_t* dll, const char* name) noexcept {
  HMODULE module = GetModuleHandleW(dll);
  if (!module) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module_function<Fn>(module, name);
}

}  // namespace talvo::sys::win32
