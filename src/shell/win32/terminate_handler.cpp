// The C++ runtime's default terminate handler in the program's static
// build. libstdc++'s own ("verbose") handler writes the demangled type of an
// exception that nothing caught, and brings the C++ demangler, 45 KB of the
// executable, with it. Defined here, that member of the static libstdc++
// stays out of the link, and the default does what the handler that
// run_main installs first thing does (shell/entry.cpp): the fatal report and
// exit code 101. It is a source of the executable itself: as a member of a
// library it would be looked for only after libstdc++'s had been taken.
#include <exception>

#include "shell/process.hpp"

// NOTE: a name of the C++ runtime, defined on purpose (see above).
namespace __gnu_cxx {
void __verbose_terminate_handler() { talvo::shell::fatal_uncaught_exception(); }
}  // namespace __gnu_cxx
