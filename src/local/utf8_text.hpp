// Reading bytes as UTF-8 text with replacement of invalid sequences.
#pragma once

#include <string>
#include <string_view>

namespace talvo::local {

// `bytes` as valid UTF-8: each maximal invalid subpart becomes U+FFFD, as
// the WHATWG Encoding Standard's UTF-8 decoder does.
std::string utf8_lossy(std::string_view bytes);

}  // namespace talvo::local
