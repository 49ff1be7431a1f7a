#include "webview/webview2/loader.hpp"

#include <objbase.h>
#include <process.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

#include "sys/win32/dll.hpp"
#include "sys/win32/handles.hpp"
#include "webview/runtime_discovery.hpp"
#include "webview/webview2/builtin_loader.hpp"
#include "webview/webview2/webview_host.hpp"

namespace talvo::webview2 {
namespace {

LoaderFunctions load() {
  // Only the application folder: neither the current directory nor PATH may
  // supply a DLL of this name.
  HMODULE module = LoadLibraryExW(webview2::loader_dll_name, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  // Without one there, our own discovery of the installed runtime.
  if (!module) return builtin_loader_functions();
  LoaderFunctions functions{
      sys::win32::module_function<webview2::CreateEnvironmentWithOptionsFn>(
          module, webview2::create_environment_with_options_export),
      sys::win32::module_function<webview2::GetAvailableBrowserVersionStringFn>(
          module, webview2::get_available_browser_version_string_export),
  };
  if (!functions.create_environment || !functions.browser_version) {
    FreeLibrary(module);
    return {};
  }
  return functions;
}

bool probe() {
  const LoaderFunctions* functions = loader();
  if (!functions) return false;
  LPWSTR version = nullptr;
  // Our own discovery keeps what it found for the first creation.
  const HRESULT hr = functions->builtin ? builtin_probe(&version) : functions->browser_version(nullptr, &version);
  // A null or empty version is documented as "not installed", whatever
  // the result says; a runtime too old for the creation counts as none
  // too (Microsoft's loader beside the program does not know our floor).
  const bool answer = SUCCEEDED(hr) && version && *version && webview::runtime::meets_minimum_version(version);
  CoTaskMemFree(version);
  return answer;
}

// The probe's thread and its answer. An exception on that thread (out of
// memory) is carried to the thread that asks for the answer and thrown
// there, as if the probe had run on it.
struct Probe {
  std::once_flag started;
  std::once_flag joined;
  sys::win32::Handle thread;
  std::atomic<DWORD> thread_id{0};
  bool answer = false;
  std::exception_ptr failure;
};

Probe& state() {
  static Probe p;
  return p;
}

void run_probe(Probe& p) {
  try {
    p.answer = probe();
  } catch (...) {
    p.failure = std::current_exception();
  }
}

unsigned __stdcall probe_thread(void* param) {
  run_probe(*static_cast<Probe*>(param));
  return 0;
}

void join(Probe& p) {
  std::call_once(p.joined, [&p] {
    if (!p.thread) return;
    WaitForSingleObject(p.thread.get(), INFINITE);
    p.thread.reset();
  });
}

}  // namespace

const LoaderFunctions* loader() {
  static const LoaderFunctions functions = load();
  return functions.create_environment ? &functions : nullptr;
}

void start_runtime_probe() {
  Probe& p = state();
  std::call_once(p.started, [&p] {
    unsigned id = 0;
    // The C runtime's thread start: the probe uses the C library.
    const std::uintptr_t raw = _beginthreadex(nullptr, 0, probe_thread, &p, CREATE_SUSPENDED, &id);
    if (raw == 0) {
      run_probe(p);
      return;
    }
    p.thread.reset(reinterpret_cast<HANDLE>(raw));
    p.thread_id = id;
    ResumeThread(p.thread.get());
  });
}

bool runtime_available() {
  start_runtime_probe();
  Probe& p = state();
  join(p);
  if (p.failure) std::rethrow_exception(std::exchange(p.failure, nullptr));
  return p.answer;
}

void finish_runtime_probe() noexcept {
  Probe& p = state();
  if (p.thread_id.load() == GetCurrentThreadId()) return;
  join(p);
}

}  // namespace talvo::webview2

void talvo::webview2::probe_webview_runtime() { webview2::start_runtime_probe(); }
void talvo::webview2::finish_webview_runtime_probe() noexcept { webview2::finish_runtime_probe(); }
