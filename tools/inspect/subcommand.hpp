// talvo-inspect: each subcommand lives in its own file and registers itself.
#pragma once

#include <span>
#include <string_view>

namespace talvo::inspect {

using SubcommandMain = int (*)(std::span<const std::string_view> args);

struct Subcommand {
  std::string_view name;
  std::string_view usage;  // the arguments, e.g. "URL [METHOD]"
  SubcommandMain run;
};

// Registers a subcommand; called from a static initialiser of its file.
bool register_subcommand(const Subcommand& command);

}  // namespace talvo::inspect

// Use at namespace scope in the subcommand's file.
#define TALVO_INSPECT_SUBCOMMAND(id, name, usage, fn) \
  [[maybe_unused]] static const bool talvo_inspect_registered_##id = \
      ::talvo::inspect::register_subcommand({name, usage, fn})
