// What one refused page invocation costs the main thread: an ipc scheme
// request from the hosted client, and the same invocation as a message,
// beside the bare JSON parse of that message text (the least any reader of
// it must do). Like a page, each run invokes again and again from the same
// address. After the runs it prints one ratio line per goal:
//   ipc_refusal_us: at most 2 microseconds for the whole answer.
//   message_refusal_vs_json_parse: at most 1.5 times the bare parse. Besides
//     the parse, a message refusal reads six members, parses the sender's
//     address, decides and writes one script; all of that together is to
//     cost no more than half of the parse that it cannot avoid.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/answers.hpp"
#include "bridge/names.hpp"
#include "support/ratio.hpp"

namespace {

// Heap allocations, counted so that each run can report them per refusal.
std::atomic<std::size_t> allocations{0};

}  // namespace

// Out of line, so that the compiler pairs no inlined malloc with a free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace talvo;
using namespace talvo::bridge;

constexpr std::string_view hosted = "https://app.talvo-lab.com";

InvokeKey bench_key() {
  std::array<std::uint8_t, InvokeKey::byte_count> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return InvokeKey::from_bytes(bytes);
}

struct Fixture {
  CapabilitySet capabilities = CapabilitySet::empty_set();
  PageBridge bridge{capabilities, "https://app.talvo-lab.com", bench_key(),
                    [](std::string_view label) { return label == "talvo"; }};

  // The request the page's transport sends for invoke("plugin:app|version"),
  // with the headers a browser engine adds to a cross-origin POST.
  [[nodiscard]] SchemeRequest ipc_request() const {
    SchemeRequest request{"POST", "http://ipc.localhost/plugin%3Aapp%7Cversion", {}, {}};
    request.headers = {{"Accept", "*/*"},
                       {"Content-Type", "application/json"},
                       {std::string(names::callback_header), "3141592653"},
                       {std::string(names::error_header), "2718281828"},
                       {std::string(names::invoke_key_header), std::string(bridge.run_key().text())},
                       {"Origin", std::string(hosted)},
                       {"Referer", std::string(hosted) + "/"},
                       {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)"}};
    const std::string body = "{}";
    request.body.assign(body.begin(), body.end());
    return request;
  }

  // The same invocation as the transport posts it to the message channel.
  [[nodiscard]] std::string message_text() const {
    return R"({"cmd":"plugin:app|version","callback":3141592653,"error":2718281828,"payload":{},)"
           R"("options":{"customProtocolIpcBlocked":true},")" +
           std::string(names::invoke_key_member) + R"(":")" + std::string(bridge.run_key().text()) + "\"}";
  }
};

void count_allocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(allocations.load(std::memory_order_relaxed) - before) /
      static_cast<double>(state.iterations()));
}

void ipc_refusal(benchmark::State& state) {
  const Fixture f;
  const SchemeRequest request = f.ipc_request();
  const auto before = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    auto response = f.bridge.handle_ipc(request, "talvo", "talvo");
    benchmark::DoNotOptimize(response);
  }
  count_allocations(state, before);
}
BENCHMARK(ipc_refusal);

void message_refusal(benchmark::State& state) {
  const Fixture f;
  const std::string text = f.message_text();
  const std::string source = std::string(hosted) + "/";
  const auto before = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    auto script = f.bridge.handle_message(text, source, "talvo", "talvo");
    benchmark::DoNotOptimize(script);
  }
  count_allocations(state, before);
}
BENCHMARK(message_refusal);

void json_parse(benchmark::State& state) {
  const Fixture f;
  const std::string text = f.message_text();
  const auto before = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    auto value = Json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  count_allocations(state, before);
}
BENCHMARK(json_parse);

}  // namespace

int main(int argc, char** argv) {
  // The table: time and heap allocations of each, by Google Benchmark.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The goals: the three in interleaved rounds, so that a busy stretch of
  // the machine weighs on the refusals and their baseline alike.
  const Fixture f;
  const SchemeRequest request = f.ipc_request();
  const std::string text = f.message_text();
  const std::string source = std::string(hosted) + "/";
  constexpr int calls = 2000;
  const auto samples = talvo::bench::interleaved_samples(
      {[&] { return talvo::bench::nanoseconds_per_call([&] { talvo::bench::keep(Json::parse(text)); }, calls); },
       [&] {
         return talvo::bench::nanoseconds_per_call(
             [&] { talvo::bench::keep(f.bridge.handle_message(text, source, "talvo", "talvo")); }, calls);
       },
       [&] {
         return talvo::bench::nanoseconds_per_call(
             [&] { talvo::bench::keep(f.bridge.handle_ipc(request, "talvo", "talvo")); }, calls);
       }},
      31);
  std::fflush(stdout);
  // This goal is absolute: a refusal within two microseconds.
  talvo::bench::print_ratio("ipc_refusal_us", talvo::bench::median(samples[2]) / 1000.0, 2.0);
  talvo::bench::print_ratio("message_refusal_vs_json_parse", talvo::bench::median_ratio(samples[1], samples[0]), 1.5);
  return 0;
}
