// talvo-inspect: the developer tool that shows what the shell's pure
// decisions answer for given input, without a window or a web view.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "subcommand.hpp"

namespace talvo::inspect {
namespace {

std::vector<Subcommand>& registry() {
  static std::vector<Subcommand> commands;
  return commands;
}

int usage() {
  std::fputs("usage: talvo-inspect COMMAND [ARGS...]\n", stderr);
  for (const auto& c : registry()) {
    std::fprintf(stderr, "  talvo-inspect %.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.usage.size()), c.usage.data());
  }
  return 2;
}

}  // namespace

bool register_subcommand(const Subcommand& command) {
  registry().push_back(command);
  return true;
}

}  // namespace talvo::inspect

int main(int argc, char** argv) {
  using namespace talvo::inspect;
  if (argc < 2) return usage();
  const std::string_view name = argv[1];
  std::vector<std::string_view> args(argv + 2, argv + argc);
  for (const auto& c : registry()) {
    if (c.name == name) return c.run(args);
  }
  std::fprintf(stderr, "talvo-inspect: unknown command '%s'\n", argv[1]);
  return usage();
}
