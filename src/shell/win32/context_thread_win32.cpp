// The context creation thread: a stack reservation of 8 MiB (the main
// thread reserves 1 MiB) and a name for debuggers.
#include <windows.h>

#include <process.h>

#include "shell/platform.hpp"
#include "shell/process.hpp"
#include "window/win32/handles.hpp"
#include "window/win32/wide.hpp"

namespace talvo::shell {
namespace {

constexpr SIZE_T context_stack_reservation = 8u * 1024u * 1024u;

struct Job {
  const ContextFactory* build;
  std::optional<Result<std::unique_ptr<AppContext>>> result;
};

unsigned __stdcall context_thread(void* param) {
  auto& job = *static_cast<Job*>(param);
  job.result.emplace((*job.build)());
  return 0;
}

std::string system_message(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring w = n && text ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!w.empty() && (w.back() == L'\n' || w.back() == L'\r' || w.back() == L' ')) w.pop_back();
  return win32::narrow(w);
}

void name_thread(HANDLE thread) {
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  if (auto set = win32::system_function<SetThreadDescriptionFn>(L"kernel32.dll", "SetThreadDescription"))
    set(thread, L"talvo application context");
}

}  // namespace

std::unique_ptr<AppContext> build_context_on_thread(const ContextFactory& build) {
  Job job{&build, std::nullopt};
  // The C runtime's thread start, so that the thread's C library state is
  // set up; the size is a reservation, not a commitment.
  const std::uintptr_t raw = _beginthreadex(nullptr, static_cast<unsigned>(context_stack_reservation), context_thread,
                                            &job, CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (raw == 0) fatal("unable to create thread with 8MiB stack: " + system_message(GetLastError()));
  win32::Handle thread(reinterpret_cast<HANDLE>(raw));
  name_thread(thread.get());
  ResumeThread(thread.get());
  WaitForSingleObject(thread.get(), INFINITE);

  if (!job.result || !*job.result) {
    write_stderr("building the generated application context failed during creation\n");
    end_process(101);
  }
  return std::move(**job.result);
}

}  // namespace talvo::shell
