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

// The reference decoder's own output buffer, drained after every step, so
// that the reader is compared with a path that shares none of its buffering.
std::optional<std::vector<std::uint8_t>> reference_decode(std::span<const std::uint8_t> stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  check(state != nullptr);
  std::vector<std::uint8_t> result;
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  BrotliDecoderResult status{};
  do {
    std::size_t available_out = 0;
    status = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, nullptr, nullptr);
    std::size_t taken = 0;
    const std::uint8_t* output = BrotliDecoderTakeOutput(state, &taken);
    result.insert(result.end(), output, output + taken);
  } while (status == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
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
