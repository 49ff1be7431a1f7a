/*
 * Fills the caller's buffer from getrandom, looping because one call may return fewer bytes than
 * asked or be interrupted by a signal.
 */
#include "sys/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace talvo::sys {

Result<void> fill_random(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since building the message could change errno.
      const int code = errno;
      return std::unexpected(Error(ErrorKind::os, std::string("getrandom failed: ") + std::strerror(code), code));
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace talvo::sys
