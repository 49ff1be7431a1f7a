#include "local/brotli_reader.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace talvo::local {
namespace {

constexpr std::size_t buffer_size = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const noexcept { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream) {
  const Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // Left uninitialised: every byte read is written first, and clearing
  // 8 KB costs more than decoding the notice page.
  std::array<std::uint8_t, buffer_size> input;
  std::array<std::uint8_t, buffer_size> output;
  std::vector<std::uint8_t> result;
  result.reserve(stream.size());

  std::size_t fed = 0;  // bytes of `stream` copied into `input` so far
  std::size_t available_in = 0;
  const std::uint8_t* next_in = input.data();
  for (;;) {
    if (available_in == 0 && fed < stream.size()) {
      const std::size_t chunk = std::min(buffer_size, stream.size() - fed);
      std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(fed), chunk, input.begin());
      fed += chunk;
      next_in = input.data();
      available_in = chunk;
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const auto status =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    result.insert(result.end(), output.data(), next_out);
    switch (status) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the stream's last meta-block are not part of it: the
        // stored stream is damaged.
        if (available_in != 0 || fed != stream.size()) return std::nullopt;
        return result;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (fed == stream.size()) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace talvo::local
