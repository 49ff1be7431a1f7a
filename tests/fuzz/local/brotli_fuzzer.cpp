// The document reader on any byte stream against the reference decoder with
// its default allocator: the same bytes for every stream it accepts, nothing
// for every stream it refuses (damaged, cut short, or followed by more
// bytes), whichever of its blocks the reader's own memory holds.
#include <brotli/decode.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "local/brotli_reader.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::optional<std::vector<std::uint8_t>> reference_decode(std::span<const std::uint8_t> stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  check(state != nullptr);
  std::vector<std::uint8_t> result;
  std::uint8_t output[4096];
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  BrotliDecoderResult status = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (status == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t available_out = sizeof output;
    std::uint8_t* next_out = output;
    status = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    result.insert(result.end(), output, next_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (status != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> stream(data, size);
  check(talvo::local::decode_brotli(stream) == reference_decode(stream));
  return 0;
}
