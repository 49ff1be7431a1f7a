// How a requested name becomes a document key: split the way Windows
// splits paths, so a key means the same whichever separator a page used.
#pragma once

#include <string>
#include <string_view>

namespace talvo::local {

// "/" and "\" both separate; empty and "." components vanish; ".." stays
// as it is; a name without a root is put under the root; a drive ("C:") or
// share ("\\server\share") prefix keeps its own text. The key has no
// trailing separator unless it is "/" itself.
// Examples: index.html -> /index.html, a//b/./c -> /a/b/c, a\b -> /a/b,
// sub/../index.html -> /sub/../index.html.
std::string document_key(std::string_view name);

}  // namespace talvo::local
