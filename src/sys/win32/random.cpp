/*
 * Fills the caller's buffer from the system's preferred generator, chunk by chunk, and stops at
 * the first failing status.
 */
#include "sys/random.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <limits>

namespace talvo::sys {

Result<void> fill_random(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    // The length parameter is a 32-bit ULONG; capping the chunk at 4294967295 keeps the cast below
    // from truncating.
    const std::size_t chunk = std::min<std::size_t>(out.size() - done, std::numeric_limits<ULONG>::max());
    const NTSTATUS status = ::BCryptGenRandom(nullptr, out.data() + done, static_cast<ULONG>(chunk),
                                              BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
      return std::unexpected(Error(ErrorKind::os, "BCryptGenRandom failed", static_cast<long>(status)));
    }
    done += chunk;
  }
  return {};
}

}  // namespace talvo::sys
