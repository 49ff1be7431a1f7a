/*
 * Makes the run's invoke key from random bytes, as printable text, and compares candidates with
 * it.
 */
#include "bridge/invoke_key.hpp"

#include <array>

#include "sys/random.hpp"

namespace talvo::bridge {
namespace {

// ZeroMQ RFC 32, "Z85": the encoding alphabet, in value order.
constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(z85_alphabet.size() == 85);

}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  // Input that does not fill whole 4-byte frames gives an empty string.
  if (bytes.size() % 4 != 0) return {};
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Each 4-byte frame is one big-endian 32-bit value, written as five
    // base-85 digits, most significant first.
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    std::array<char, 5> digits{};
    // Digits are filled from the last to the first. Bytes 0, 0, 0, 86 give 86 % 85 = 1, then 1
    // again, hence "00011". Five digits suffice because 85^5 exceeds 2^32.
    for (std::size_t d = digits.size(); d-- > 0;) {
      digits[d] = z85_alphabet[value % 85];
      value /= 85;
    }
    out.append(digits.data(), digits.size());
  }
  return out;
}

Result<InvokeKey> InvokeKey::generate() {
  std::array<std::uint8_t, byte_count> bytes{};
  // A failed random source ends here, so no key is ever made from the zeroed array.
  if (auto filled = sys::fill_random(bytes); !filled) return std::unexpected(filled.error());
  return from_bytes(bytes);
}

InvokeKey InvokeKey::from_bytes(std::span<const std::uint8_t, byte_count> bytes) {
  return InvokeKey(z85_encode(bytes));
}

bool InvokeKey::matches(std::string_view candidate) const noexcept {
  if (candidate.size() != text_.size()) return false;
  // Differences are gathered over the whole text without an early exit, so the time taken does not
  // show where the first mismatch lies.
  unsigned difference = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    difference |= static_cast<unsigned>(static_cast<unsigned char>(text_[i]) ^ static_cast<unsigned char>(candidate[i]));
  }
  return difference == 0;
}

}  // namespace talvo::bridge
