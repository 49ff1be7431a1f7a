#include "local/brotli_reader.hpp"

#include <brotli/decode.h>

#include <array>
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

  // The decoder reads the whole stream in place (a copy into an input
  // buffer would give the same answers for more work); the output goes
  // through one fixed buffer into the result. The buffer is left
  // uninitialised: every byte read is written first, and clearing 4 KB
  // costs more than decoding the notice page.
  std::array<std::uint8_t, buffer_size> output;
  std::vector<std::uint8_t> result;
  result.reserve(stream.size());

  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  for (;;) {
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const auto status =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    result.insert(result.end(), output.data(), next_out);
    switch (status) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the stream's last meta-block are not part of it: the
        // stored stream is damaged.
        if (available_in != 0) return std::nullopt;
        return result;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the whole stream was given: truncated
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

}  // namespace talvo::local
