// Reading a Brotli stream (RFC 7932) with the reference decoder.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace talvo::local {

// The decoded bytes of a complete stream; nothing on any decoding error,
// including a stream that ends early or has bytes after its end.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream);

}  // namespace talvo::local
