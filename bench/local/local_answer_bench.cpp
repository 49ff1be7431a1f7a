// One local answer of the notice page against the bare Brotli decode of the
// same stored stream: answer() on the calling thread, and the path a web
// view request really takes (handle() on a pool task, the answer handed to
// the responder, seen back on the requesting thread), both back to back and
// with the worker asleep, as a page load finds it.
#include <brotli/decode.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "local/csp.hpp"
#include "local/local_scheme.hpp"
#include "support/ratio.hpp"

namespace {

using namespace talvo;

// The least an answer must do: create a decoder, decode the stream through
// the fixed output buffer into a growing result, free the decoder.
std::vector<std::uint8_t> decode_alone(std::span<const std::uint8_t> stream) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  std::vector<std::uint8_t> result;
  result.reserve(stream.size());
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
  return result;
}

}  // namespace

int main() {
  const auto& table = dynamic_cast<const local::CompressedDocumentTable&>(local::embedded_documents());
  const local::CompressedDocument* page = table.find("/index.html");
  if (page == nullptr || decode_alone(page->stream) != *table.get("/index.html")) {
    std::fputs("bench_local_answer: the notice page does not decode\n", stderr);
    return 1;
  }

  local::TaskPool pool(1);
  const local::LocalScheme scheme(table, std::string(local::default_policy), "https://app.talvo-lab.com", pool);
  const SchemeRequest request{"GET", "http://talvo.localhost/", {}, {}};
  if (scheme.answer(request).body != *table.get("/index.html")) {
    std::fputs("bench_local_answer: the answer is not the notice page\n", stderr);
    return 1;
  }

  constexpr int calls = 4000;
  const auto decode = [&] {
    return bench::nanoseconds_per_call([&] { bench::keep(decode_alone(page->stream)); }, calls);
  };
  const auto answer = [&] { return bench::nanoseconds_per_call([&] { bench::keep(scheme.answer(request)); }, calls); };
  // One request at a time, as a page's fetch of the local origin: the next
  // one goes out when the answer of the last one has arrived.
  const auto pooled = [&] {
    std::atomic<bool> answered{false};
    return bench::nanoseconds_per_call(
        [&] {
          answered.store(false, std::memory_order_relaxed);
          scheme.handle(request, [&answered](SchemeResponse response) {
            bench::keep(response);
            answered.store(true, std::memory_order_release);
          });
          while (!answered.load(std::memory_order_acquire)) bench::pause();
        },
        calls);
  };
  // One request after a pause long enough for the worker to stop looking
  // for work and sleep: the first request of a page load. The pause is not
  // timed.
  const auto asleep = [&] {
    constexpr int requests = 60;
    std::chrono::duration<double, std::nano> spent{};
    for (int i = 0; i < requests; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      std::atomic<bool> answered{false};
      const auto start = std::chrono::steady_clock::now();
      scheme.handle(request, [&answered](SchemeResponse response) {
        bench::keep(response);
        answered.store(true, std::memory_order_release);
      });
      while (!answered.load(std::memory_order_acquire)) bench::pause();
      spent += std::chrono::steady_clock::now() - start;
    }
    return spent.count() / requests;
  };
  // What the machine allows for the two pool figures, on the worker's own
  // thread (so on the core the pool's answers run on): a bare decode there,
  // handed over and back by two spinning flags, and after a bare
  // condition-variable wake from a 2 ms sleep.
  const auto bare_hand_off = [&] {
    std::atomic<int> asked{0};
    std::atomic<int> answered{0};
    std::atomic<bool> done{false};
    pool.submit([&] {
      for (int seen = 0; seen < calls;) {
        if (asked.load(std::memory_order_acquire) == seen) {
          bench::pause();
          continue;
        }
        bench::keep(decode_alone(page->stream));
        answered.store(++seen, std::memory_order_release);
      }
      done.store(true, std::memory_order_release);
    });
    int call = 0;
    const double spent = bench::nanoseconds_per_call(
        [&] {
          asked.store(++call, std::memory_order_release);
          while (answered.load(std::memory_order_acquire) != call) bench::pause();
        },
        calls);
    while (!done.load(std::memory_order_acquire)) bench::pause();
    return spent;
  };
  const auto bare_wake = [&] {
    constexpr int wakes = 60;
    std::mutex mutex;
    std::condition_variable wake;
    int asked = 0;
    std::atomic<int> answered{0};
    pool.submit([&] {
      std::unique_lock lock(mutex);
      for (int seen = 0; seen < wakes;) {
        wake.wait(lock, [&] { return asked != seen; });
        bench::keep(decode_alone(page->stream));
        answered.store(++seen, std::memory_order_release);
      }
    });
    std::chrono::duration<double, std::nano> spent{};
    for (int i = 1; i <= wakes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const auto start = std::chrono::steady_clock::now();
      {
        const std::lock_guard lock(mutex);
        asked = i;
      }
      wake.notify_one();
      while (answered.load(std::memory_order_acquire) != i) bench::pause();
      spent += std::chrono::steady_clock::now() - start;
    }
    return spent.count() / wakes;
  };
  constexpr int rounds = 31;
  const auto samples = bench::interleaved_samples({decode, answer, pooled, asleep, bare_hand_off, bare_wake}, rounds);
  std::printf(
      "local: decode %.0f ns, answer %.0f ns, through the pool %.0f ns back to back, %.0f ns to a sleeping worker "
      "(medians of %d rounds)\n",
      bench::median(samples[0]), bench::median(samples[1]), bench::median(samples[2]), bench::median(samples[3]),
      rounds);
  std::printf(
      "bench_local_answer: bare hand-off to the worker's thread and back, around the bare decode: %.3f× decode "
      "(no goal)\n",
      bench::median_ratio(samples[4], samples[0]));
  std::printf("bench_local_answer: bare wake of a thread asleep 2 ms, then the bare decode: %.3f× decode (no goal)\n",
              bench::median_ratio(samples[5], samples[0]));
  bench::print_ratio("local_answer_vs_brotli_decode", bench::median_ratio(samples[1], samples[0]), 1.1);
  bench::print_ratio("local_pool_answer_vs_brotli_decode", bench::median_ratio(samples[2], samples[0]), 1.5);
  bench::print_ratio("local_pool_asleep_answer_vs_brotli_decode", bench::median_ratio(samples[3], samples[0]), 8.0);
  return 0;
}
