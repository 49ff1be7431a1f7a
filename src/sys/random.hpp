// The operating system's cryptographic random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.hpp"

namespace talvo::sys {

// Fills `out` with random bytes from the OS source (getrandom on Linux,
// BCryptGenRandom on Windows). Fails only when the OS source fails.
Result<void> fill_random(std::span<std::uint8_t> out);

}  // namespace talvo::sys
