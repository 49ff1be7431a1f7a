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
#include <map>
#include <new>
#include <string>
#include <vector>

#include "local/bridge.hpp"
#include "local/bridge_answers.hpp"
#include "local/bridge_names.hpp"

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
  PageBridge bridge{capabilities, bench_key(), [](std::string_view label) { return label == "talvo"; }};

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
BENCHMARK(ipc_refusal)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(message_refusal)->Repetitions(5)->ReportAggregatesOnly(true);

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
BENCHMARK(json_parse)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps each benchmark's median time per iteration, in nanoseconds, for
// the ratios: the machine is shared, and the median shrugs off a busy spell.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const auto& name = run.run_name.function_name;
      if (median || !times.contains(name)) {
        times[name] = run.GetAdjustedRealTime();  // nanoseconds: no unit is set
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

void print_ratio(const char* name, double value, double goal) {
  std::printf("ratio %s %.3f goal <= %.1f %s\n", name, value, goal, value <= goal ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  std::fflush(stdout);

  const auto& t = recorder.times;
  // This goal is absolute: a refusal within two microseconds.
  if (t.contains("ipc_refusal")) print_ratio("ipc_refusal_us", t.at("ipc_refusal") / 1000.0, 2.0);
  if (t.contains("message_refusal") && t.contains("json_parse")) {
    print_ratio("message_refusal_vs_json_parse", t.at("message_refusal") / t.at("json_parse"), 1.5);
  }
  return 0;
}
