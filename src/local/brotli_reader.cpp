#include "local/brotli_reader.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define TALVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVO_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TALVO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace talvo::local {
namespace {

constexpr std::size_t buffer_size = 4096;

// The decoder's state, tables and ring buffer, taken from a block on the
// decoding call's stack instead of nine malloc/free pairs per decode (the
// notice page needs about 27 KB of the block's 32 KB; a pool worker's stack
// is 1 MB on Windows, 8 MB on Linux). A stream that needs more, such as a
// large document's ring buffer, gets the rest from malloc, so every stream
// decodes as it would with the default allocator. Blocks are never reused
// within one decode; all of them go when the decode ends.
class DecoderArena {
 public:
  DecoderArena() noexcept { poison(bytes_.data(), bytes_.size()); }
  DecoderArena(const DecoderArena&) = delete;
  DecoderArena& operator=(const DecoderArena&) = delete;
  ~DecoderArena() { unpoison(bytes_.data(), bytes_.size()); }

  static void* allocate(void* opaque, std::size_t size) noexcept {
    return static_cast<DecoderArena*>(opaque)->take(size);
  }
  // The decoder's allocator is C's malloc/free pair: what take() did not
  // place in the block came from malloc (free(nullptr) does nothing).
  static void release(void* opaque, void* address) noexcept {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
    if (!static_cast<DecoderArena*>(opaque)->holds(address)) std::free(address);
  }

 private:
  // malloc's alignment, which the decoder's state and tables expect.
  static constexpr std::size_t alignment = alignof(std::max_align_t);
#ifdef TALVO_ADDRESS_SANITIZER
  // Poisoned bytes after each block, so that the sanitizer still sees a
  // write past a block's end as it would past a malloc'ed one.
  static constexpr std::size_t red_zone = alignment;
#else
  static constexpr std::size_t red_zone = 0;
#endif

  void* take(std::size_t size) noexcept {
    if (size <= bytes_.size() - used_) {
      // Whole units of the alignment, at least one, so that no two blocks
      // share an address.
      const std::size_t taken = std::max<std::size_t>((size + alignment - 1) / alignment, 1) * alignment + red_zone;
      if (taken <= bytes_.size() - used_) {
        std::byte* block = bytes_.data() + used_;
        used_ += taken;
        unpoison(block, size);
        return block;
      }
    }
    return std::malloc(size);  // NOLINT(cppcoreguidelines-owning-memory): released by release()
  }

  [[nodiscard]] bool holds(const void* address) const noexcept {
    const auto* byte = static_cast<const std::byte*>(address);
    // std::less gives a total order over pointers into different objects.
    return !std::less<const std::byte*>{}(byte, bytes_.data()) &&
           std::less<const std::byte*>{}(byte, bytes_.data() + bytes_.size());
  }

  static void poison([[maybe_unused]] void* address, [[maybe_unused]] std::size_t size) noexcept {
#ifdef TALVO_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(address, size);
#endif
  }
  static void unpoison([[maybe_unused]] void* address, [[maybe_unused]] std::size_t size) noexcept {
#ifdef TALVO_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(address, size);
#endif
  }

  // Left uninitialised: the decoder writes every byte it reads.
  alignas(alignment) std::array<std::byte, std::size_t{32} * 1024> bytes_;
  std::size_t used_ = 0;
};

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const noexcept { BrotliDecoderDestroyInstance(state); }
};
using Decoder = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream) {
  DecoderArena arena;  // outlives the decoder, which frees into it
  const Decoder decoder(BrotliDecoderCreateInstance(&DecoderArena::allocate, &DecoderArena::release, &arena));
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
