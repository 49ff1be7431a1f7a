// Cost of parsing the addresses a web view reports for top-level
// navigations, and of the whole navigation check. Reports ns per address.
#include <benchmark/benchmark.h>

#include <string_view>

#include "rules/navigation_rules.hpp"
#include "url/url.hpp"

namespace {

// A mix seen in practice: the service's own pages, sign-in redirects with
// long queries, other sites, an international name, an IP address, and
// addresses the check refuses.
constexpr std::string_view addresses[] = {
    "https://app.talvo-lab.com/",
    "https://app.talvo-lab.com/workspace/42/documents?sort=modified&order=desc#recent",
    "https://app.talvo-lab.com/auth/callback?code=4%2F0AfJohXk3Wj8n2bP&state=eyJyZXR1cm4iOiIvIn0&scope=openid%20email",
    "https://login.example-identity.com/oauth2/v2.0/authorize?client_id=6731de76-14a6-49ae-97bc-6eba6914391e&response_type=code&redirect_uri=https%3A%2F%2Fapp.talvo-lab.com%2Fauth%2Fcallback&scope=openid+profile+email&state=12345&nonce=678910",
    "https://www.example.com/help/articles/getting-started.html",
    "https://docs.example.org/api/v3/reference/#section-2.4",
    "http://app.talvo-lab.com/",
    "https://app.talvo-lab.com:8443/admin",
    "https://user:secret@app.talvo-lab.com/",
    "https://b\xC3\xBC" "cher.example/katalog?q=stra%C3%9Fe",
    "https://192.168.0.10/setup",
    "http://talvo.localhost/index.html",
    "about:blank",
    "data:text/html;charset=utf-8,%3Ch1%3EHello%3C%2Fh1%3E",
    "mailto:support@talvo-lab.com?subject=Help",
    "HTTPS://APP.TALVO-LAB.COM/Settings/Profile/../Security/./Keys",
};

void BM_Parse(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto address : addresses) benchmark::DoNotOptimize(talvo::url::parse(address));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::size(addresses)));
  state.counters["ns/address"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(std::size(addresses)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Parse);

void BM_ParseAndSerialize(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto address : addresses) {
      const auto url = talvo::url::parse(address);
      if (url) benchmark::DoNotOptimize(url->href());
    }
  }
  state.counters["ns/address"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(std::size(addresses)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseAndSerialize);

void BM_NavigationCheck(benchmark::State& state) {
  const talvo::NavigationRule rule = talvo::rules::navigation_rule;
  for (auto _ : state) {
    for (const auto address : addresses)
      benchmark::DoNotOptimize(talvo::rules::navigation_check(address, rule, {}));
  }
  state.counters["ns/address"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(std::size(addresses)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavigationCheck);

}  // namespace

BENCHMARK_MAIN();
