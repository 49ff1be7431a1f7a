// One complete answer of the local scheme: decode the notice page,
// resolve the request and complete the policy.
#include <benchmark/benchmark.h>

#include "local/csp.hpp"
#include "local/local_scheme.hpp"

namespace {

using namespace talvo;

void answer(benchmark::State& state, const char* url) {
  local::TaskPool pool(1);
  const local::LocalScheme scheme(local::embedded_documents(), std::string(local::default_policy),
                                  "https://app.talvo-lab.com", pool);
  const SchemeRequest request{"GET", url, {}, {}};
  for (auto _ : state) {
    auto response = scheme.answer(request);
    benchmark::DoNotOptimize(response);
  }
}

// The page by its own key, and by the last of the four candidates.
BENCHMARK_CAPTURE(answer, root, "http://talvo.localhost/");
BENCHMARK_CAPTURE(answer, fallback, "http://talvo.localhost/some/where");

}  // namespace
