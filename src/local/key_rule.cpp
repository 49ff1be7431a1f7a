#include "local/key_rule.hpp"

#include <cstddef>

#include "base/ascii.hpp"

namespace talvo::local {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The length of a leading drive ("C:") or share ("\\server\share") prefix.
std::size_t prefix_length(std::string_view name) {
  if (name.size() >= 2 && ascii::is_alpha(name[0]) && name[1] == ':') return 2;
  if (name.size() > 2 && is_separator(name[0]) && is_separator(name[1]) && !is_separator(name[2])) {
    std::size_t i = 2;
    while (i < name.size() && !is_separator(name[i])) ++i;  // server
    if (i == name.size()) return 0;
    ++i;
    const std::size_t share = i;
    while (i < name.size() && !is_separator(name[i])) ++i;
    if (i > share) return i;
  }
  return 0;
}

}  // namespace

std::string document_key(std::string_view name) {
  const std::size_t prefix = prefix_length(name);
  std::string key(name.substr(0, prefix));
  // The root; a name that does not start at one is put under it.
  key += '/';
  std::size_t i = prefix;
  while (i < name.size()) {
    std::size_t end = i;
    while (end < name.size() && !is_separator(name[end])) ++end;
    const std::string_view component = name.substr(i, end - i);
    if (!component.empty() && component != ".") {
      key += component;
      key += '/';
    }
    i = end + 1;
  }
  if (key != "/") key.pop_back();
  return key;
}

}  // namespace talvo::local
