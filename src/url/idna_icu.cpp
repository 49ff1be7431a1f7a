// Domain to ASCII through ICU's UTS #46 implementation.
#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include <cstdint>
#include <memory>

#include "url/idna.hpp"

namespace talvo::url {
namespace {

struct IdnaCloser {
  void operator()(UIDNA* idna) const noexcept { uidna_close(idna); }
};

const UIDNA* shared_idna() {
  // The URL Standard's flags: CheckBidi and CheckJoiners on, nontransitional
  // processing, no STD3 rules. ICU has no switch for CheckHyphens or
  // VerifyDnsLength; their errors are ignored below instead. A UIDNA object
  // is immutable after opening and safe to share between threads.
  static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* p = uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                   UIDNA_NONTRANSITIONAL_TO_ASCII,
                               &status);
    return std::unique_ptr<UIDNA, IdnaCloser>(U_SUCCESS(status) ? p : nullptr);
  }();
  return idna.get();
}

// Errors that belong to CheckHyphens=false and VerifyDnsLength=false.
constexpr std::uint32_t ignored_errors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

std::optional<std::string> uts46_to_ascii(std::string_view domain) {
  const UIDNA* idna = shared_idna();
  if (idna == nullptr || domain.size() > 0x7FFFFFFF) return std::nullopt;
  // OPTIMIZATION: an ordinary name fits the buffer on the stack, and the
  // result is then the one allocation (when it is longer than the string's
  // own small buffer); a longer one is converted again into a heap buffer
  // of the size ICU asked for.
  char stack[256];
  std::string heap;
  char* out = stack;
  int32_t capacity = sizeof stack;
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t n =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out, capacity, &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      heap.assign(static_cast<std::size_t>(n) + 1, '\0');
      out = heap.data();
      capacity = static_cast<int32_t>(heap.size());
      continue;
    }
    if (U_FAILURE(status) || n < 0) return std::nullopt;
    if ((info.errors & ~ignored_errors) != 0) return std::nullopt;
    return std::string(out, static_cast<std::size_t>(n));
  }
  return std::nullopt;
}

int idna_unicode_version() noexcept {
  UVersionInfo version{};
  u_getUnicodeVersion(version);
  return version[0];
}

}  // namespace talvo::url
