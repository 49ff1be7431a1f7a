// The context creation thread: a stack reservation of 8 MiB (the main
// thread reserves 1 MiB) and a name for debuggers.
#include <windows.h>

#include <process.h>

#include "shell/error_reports.hpp"
#include "shell/platform.hpp"
#include "shell/process.hpp"
#include "sys/win32/dll.hpp"
#include "sys/win32/handles.hpp"
#include "sys/win32/text.hpp"

namespace talvo::shell {
namespace {

constexpr SIZE_T context_stack_reservation = 8u * 1024u * 1024u;

struct Job {
  const ContextFactory* build;
  std::optional<Result<std::unique_ptr<AppContext>>> result;
};

unsigned __stdcall context_thread(void* param) {
  auto& job = *static_cast<Job*>(param);
  set_thread_name_for_reports(context_thread_name);
  // Nothing may leave a thread's start routine; the report names this
  // thread and this place.
  try {
    job.result.emplace((*job.build)());
  } catch (...) {
    fatal_uncaught_exception();
  }
  return 0;
}

void name_thread(HANDLE thread) {
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  if (auto set = talvo::sys::win32::system_function<SetThreadDescriptionFn>(L"kernel32.dll", "SetThreadDescription"))
    set(thread, talvo::sys::win32::widen(context_thread_name).c_str());
}

}  // namespace

std::unique_ptr<AppContext> build_context_on_thread(const ContextFactory& build) {
  Job job{&build, std::nullopt};
  // The C runtime's thread start, so that the thread's C library state is
  // set up; the size is a reservation, not a commitment.
  const std::uintptr_t raw = _beginthreadex(nullptr, static_cast<unsigned>(context_stack_reservation), context_thread,
                                            &job, CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (raw == 0) fatal("unable to create thread with 8MiB stack: " + sys::win32::system_sentence(GetLastError()));
  talvo::sys::win32::Handle thread(reinterpret_cast<HANDLE>(raw));
  name_thread(thread.get());
  ResumeThread(thread.get());
  WaitForSingleObject(thread.get(), INFINITE);

  if (!job.result || !*job.result) {
    write_stderr("building the generated application context failed during creation\n");
    end_process(exit_fatal);
  }
  return std::move(**job.result);
}

}  // namespace talvo::shell
