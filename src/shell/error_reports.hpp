// Exit codes, and how an error is rendered for a person and for a developer
// (the errors' own texts are made in base/error.hpp).
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace talvo::shell {

// Process exit codes.
inline constexpr int exit_success = 0;
inline constexpr int exit_assembly_error = 1;
inline constexpr int exit_fatal = 101;

// The error's text as it is shown to a person.
[[nodiscard]] std::string display_text(const Error& error);
// The error's debugging description: its kind, its text and its code.
[[nodiscard]] std::string debug_description(const Error& error);

// The line an assembly error leaves on standard error.
[[nodiscard]] std::string assembly_error_report(const Error& error);
// The message of the fatal failure that a failed startup hook causes.
[[nodiscard]] std::string setup_failure_message(const Error& hook_error);
// The fatal report: the failing thread, the source position and the message.
[[nodiscard]] std::string fatal_report(std::string_view thread, const std::source_location& where,
                                       std::string_view message);

}  // namespace talvo::shell
