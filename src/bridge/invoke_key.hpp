// The per-run invoke key that the page bridge carries: pages that hold it may
// invoke commands; an invocation with any other key is dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.hpp"

namespace talvo::bridge {

// Z85 (ZeroMQ RFC 32): every 4 bytes become 5 characters of the 85-character
// alphabet, big-endian. The input length must be a multiple of 4; any other
// length gives an empty text.
std::string z85_encode(std::span<const std::uint8_t> bytes);

class InvokeKey {
 public:
  static constexpr std::size_t byte_count = 16;
  static constexpr std::size_t text_length = 20;

  // 16 bytes from the OS's cryptographic random source, Z85-encoded.
  static Result<InvokeKey> generate();
  // A key from bytes the caller already has (tests and tools).
  static InvokeKey from_bytes(std::span<const std::uint8_t, byte_count> bytes);

  [[nodiscard]] std::string_view text() const noexcept { return text_; }
  // Compares without an early exit, so that the time taken tells a page
  // nothing about how much of a guessed key was right.
  [[nodiscard]] bool matches(std::string_view candidate) const noexcept;

 private:
  explicit InvokeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace talvo::bridge
