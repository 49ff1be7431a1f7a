// Timing helpers of the benchmark programs: every figure is a ratio to a
// baseline measured in the same run (the median over interleaved rounds of
// the ratio within each round), printed one line per goal:
//   ratio <name> <value> goal <= <goal> <ok|OVER>
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace talvo::bench {

// Keeps the compiler from dropping a computed value.
template <class T>
inline void keep(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

// A moment's pause in a busy wait, so that a waiting thread leaves the core
// it may share with the thread it waits for.
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Nanoseconds per call of `run` over `calls` calls.
inline double nanoseconds_per_call(const std::function<void()>& run, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) run();
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / calls;
}

inline double median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t n = values.size();
  return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

inline void print_ratio(std::string_view name, double value, double goal) {
  std::printf("ratio %.*s %.3f goal <= %.2f %s\n", static_cast<int>(name.size()), name.data(), value, goal,
              value <= goal ? "ok" : "OVER");
}

// Runs `measures` (each giving nanoseconds per call) in `rounds`
// interleaved rounds after one discarded warm-up round; the samples of each
// measure, one per round, in order.
inline std::vector<std::vector<double>> interleaved_samples(const std::vector<std::function<double()>>& measures,
                                                            int rounds) {
  std::vector<std::vector<double>> samples(measures.size());
  for (int round = -1; round < rounds; ++round) {
    for (std::size_t i = 0; i < measures.size(); ++i) {
      const double sample = measures[i]();
      if (round >= 0) samples[i].push_back(sample);
    }
  }
  return samples;
}

// The median over the rounds of `measure`'s sample divided by the
// baseline's sample of the same round: a slower or quicker stretch of a
// busy machine counts for both.
inline double median_ratio(const std::vector<double>& measure, const std::vector<double>& baseline) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < measure.size() && i < baseline.size(); ++i) ratios.push_back(measure[i] / baseline[i]);
  return median(std::move(ratios));
}

}  // namespace talvo::bench
