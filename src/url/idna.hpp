// Domain to ASCII (UTS #46 ToASCII) as the WHATWG URL Standard calls it:
// CheckHyphens=false, CheckBidi=true, CheckJoiners=true,
// UseSTD3ASCIIRules=false, Transitional_Processing=false,
// VerifyDnsLength=false. One implementation file per platform (ICU on
// Linux, the Windows IDN API on Windows).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvo::url {

// `domain` is well-formed UTF-8. Returns the ASCII form, or nothing when the
// platform reports an error or cannot map the name: a name is never guessed.
[[nodiscard]] std::optional<std::string> uts46_to_ascii(std::string_view domain);

// The major Unicode version of the platform's IDNA mapping tables, or 0 when
// the platform does not say.
[[nodiscard]] int idna_unicode_version() noexcept;

}  // namespace talvo::url
