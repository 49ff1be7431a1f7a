// Cost of parsing the addresses a web view reports for top-level
// navigations, and of the navigation check as the Windows host runs it
// (UTF-16 address from the web view, converted to UTF-8, parsed, the rule
// applied). Each figure is measured against the parser of commit 7461e21,
// built from git history into the build tree, in the same run: samples of
// the two alternate, and the medians are compared.
//
// Heap allocations are counted by replacing the global operator new.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "rules/navigation_rules.hpp"
#include "talvo/identity.hpp"
#include "url/url.hpp"
#if TALVO_URL_BASELINE
#include "url_7461e21/url.hpp"
#endif

// ---- Allocation counting ---------------------------------------------------
// The benchmark is single-threaded; a plain counter is enough.
namespace {
std::size_t allocations = 0;

void* counted_alloc(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* counted_alloc(std::size_t size, std::align_val_t align) {
  ++allocations;
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_alloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_alloc(size, a); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

// Keeps a value alive for the optimiser without costing anything.
template <typename T>
void keep(const T& value) {
  asm volatile("" : : "g"(&value) : "memory");
}

// UTF-16 to UTF-8 as the Windows host's narrow() does it (WideCharToMultiByte
// with CP_UTF8, flags 0): a lone surrogate becomes U+FFFD.
std::string narrow(std::u16string_view utf16) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
               utf16[i + 1] <= 0xDFFF) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;
    }
  }
  std::string out(bytes, '\0');
  std::size_t o = 0;
  const auto put = [&](std::uint32_t b) { out[o++] = static_cast<char>(b); };
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(utf16[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      put(c);
    } else if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      put(0xE0 | (c >> 12));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    } else {
      put(0xF0 | (c >> 18));
      put(0x80 | ((c >> 12) & 0x3F));
      put(0x80 | ((c >> 6) & 0x3F));
      put(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The reverse, to give the benchmark the text the web view hands over.
std::u16string widen(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t c = b;
    std::size_t n = 1;
    if (b >= 0xF0) {
      c = b & 0x07u;
      n = 4;
    } else if (b >= 0xE0) {
      c = b & 0x0Fu;
      n = 3;
    } else if (b >= 0xC0) {
      c = b & 0x1Fu;
      n = 2;
    }
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += n;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// Whether the address's host, as written, has a byte outside ASCII.
bool has_international_host(std::string_view address) {
  const auto start = address.find("://");
  if (start == std::string_view::npos) return false;
  const auto host = address.substr(start + 3, address.find_first_of("/?#", start + 3) - start - 3);
  return std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

struct Pair {
  double current_ns = 0, baseline_ns = 0;  // per address, medians
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Alternates samples of `current` and `baseline` (each one call over the
// whole list, repeated `passes` times) and returns the median ns per address.
template <typename Current, typename Baseline>
Pair measure(std::size_t count, Current&& current, Baseline&& baseline, bool has_baseline) {
  constexpr int samples = 31, passes = 8;
  std::vector<double> a, b;
  const auto sample = [&](auto& body, std::vector<double>& into) {
    const auto t0 = Clock::now();
    for (int i = 0; i < passes; ++i) body();
    const std::chrono::duration<double, std::nano> dt = Clock::now() - t0;
    into.push_back(dt.count() / (passes * static_cast<double>(count)));
  };
  for (int warm = 0; warm < 2; ++warm) {
    current();
    if (has_baseline) baseline();
  }
  for (int s = 0; s < samples; ++s) {
    // Alternate who goes first, so neither always runs on a warmer cache.
    if (s % 2 == 0) {
      sample(current, a);
      if (has_baseline) sample(baseline, b);
    } else {
      if (has_baseline) sample(baseline, b);
      sample(current, a);
    }
  }
  return Pair{median(a), has_baseline ? median(b) : 0.0};
}

struct Allocations {
  double mean = 0;
  std::size_t max = 0;
};

template <typename Parse>
Allocations count_allocations(const std::vector<std::string>& list, Parse&& parse) {
  Allocations result;
  std::size_t total = 0;
  for (const auto& address : list) {
    const std::size_t before = allocations;
    parse(address);
    const std::size_t n = allocations - before;
    total += n;
    result.max = std::max(result.max, n);
  }
  result.mean = static_cast<double>(total) / static_cast<double>(list.size());
  return result;
}

#if TALVO_URL_BASELINE
// The navigation rule's five conditions on the baseline's record, so that
// the baseline check does the same work as the program's.
bool baseline_rule(const talvo::url_7461e21::Url& u) {
  if (u.scheme() != "https") return false;
  const auto& host = u.host();
  const auto* domain = host ? std::get_if<talvo::url_7461e21::Domain>(&*host) : nullptr;
  if (domain == nullptr || domain->name != talvo::identity::service_host) return false;
  if (u.port_or_default() != std::uint16_t{443}) return false;
  return u.username().empty() && u.password().empty();
}
#endif

void line(const char* what, const Pair& p, bool has_baseline) {
  if (has_baseline) {
    std::printf("%-44s %8.1f ns/address   7461e21 %8.1f ns/address   %.2fx\n", what, p.current_ns,
                p.baseline_ns, p.baseline_ns / p.current_ns);
  } else {
    std::printf("%-44s %8.1f ns/address\n", what, p.current_ns);
  }
}

}  // namespace

int main() {
  const std::string path = std::string(TALVO_TEST_DATA) + "/urls/navigation-1000.txt";
  std::vector<std::string> list;
  {
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) {
      if (!l.empty()) list.push_back(l);
    }
  }
  if (list.empty()) {
    std::fprintf(stderr, "bench_url: %s is missing or empty (tests/data/refresh.sh restores it)\n", path.c_str());
    return 1;
  }
  std::vector<std::string> ascii, international;
  for (const auto& a : list) (has_international_host(a) ? international : ascii).push_back(a);
  std::vector<std::u16string> wide;
  for (const auto& a : list) wide.push_back(widen(a));

  constexpr bool has_baseline = TALVO_URL_BASELINE != 0;
  std::printf("bench_url: %zu addresses (%zu with an international host) from %s, build type %s\n",
              list.size(), international.size(), path.c_str(), TALVO_BENCH_BUILD_TYPE);
  if (!has_baseline) std::printf("bench_url: baseline unavailable (no git history with commit 7461e21)\n");

#if TALVO_URL_BASELINE
  namespace old = talvo::url_7461e21;
  std::size_t same = 0;
  for (const auto& a : list) {
    const auto n = talvo::url::parse(a);
    const auto o = old::parse(a);
    if (n.has_value() == o.has_value() && (!n || n->href() == o->href())) ++same;
  }
  std::printf("bench_url: %zu of %zu addresses give the same result as 7461e21\n", same, list.size());
#endif

  const auto parse_all = [](const std::vector<std::string>& l) {
    return [&l] {
      for (const auto& a : l) keep(talvo::url::parse(a));
    };
  };
  const auto parse_all_baseline = [](const std::vector<std::string>& l) {
    return [&l] {
#if TALVO_URL_BASELINE
      for (const auto& a : l) keep(talvo::url_7461e21::parse(a));
#else
      (void)l;
#endif
    };
  };

  const Pair all = measure(list.size(), parse_all(list), parse_all_baseline(list), has_baseline);
  const Pair plain = measure(ascii.size(), parse_all(ascii), parse_all_baseline(ascii), has_baseline);
  const Pair intl =
      measure(international.size(), parse_all(international), parse_all_baseline(international), has_baseline);
  const Pair href = measure(
      list.size(),
      [&] {
        for (const auto& a : list) {
          if (const auto u = talvo::url::parse(a)) keep(u->href());
        }
      },
      [&] {
#if TALVO_URL_BASELINE
        for (const auto& a : list) {
          if (const auto u = talvo::url_7461e21::parse(a)) keep(u->href());
        }
#endif
      },
      has_baseline);
  const talvo::rules::NavigationRule rule = [](const talvo::url::Url& u) {
    return talvo::rules::navigation_rule_for(u, talvo::identity::service_host);
  };
  std::size_t allowed = 0;
  const Pair check = measure(
      list.size(),
      [&] {
        for (const auto& w : wide) allowed += talvo::rules::navigation_check(narrow(w), rule, {});
      },
      [&] {
#if TALVO_URL_BASELINE
        for (const auto& w : wide) {
          const auto u = talvo::url_7461e21::parse(narrow(w));
          allowed += u && baseline_rule(*u);
        }
#endif
      },
      has_baseline);
  keep(allowed);

  line("parse, all addresses", all, has_baseline);
  line("parse, ASCII hosts", plain, has_baseline);
  line("parse, international hosts", intl, has_baseline);
  line("parse and href()", href, has_baseline);
  line("navigation check from the UTF-16 address", check, has_baseline);

  const auto current_allocations = count_allocations(list, [](const std::string& a) { keep(talvo::url::parse(a)); });
  const auto ascii_allocations = count_allocations(ascii, [](const std::string& a) { keep(talvo::url::parse(a)); });
  std::printf("allocations per parse: mean %.2f, max %zu (ASCII hosts: mean %.2f, max %zu)", current_allocations.mean,
              current_allocations.max, ascii_allocations.mean, ascii_allocations.max);
#if TALVO_URL_BASELINE
  const auto baseline_allocations =
      count_allocations(list, [](const std::string& a) { keep(talvo::url_7461e21::parse(a)); });
  std::printf("; 7461e21: mean %.2f, max %zu", baseline_allocations.mean, baseline_allocations.max);
#endif
  std::printf("\n");

  if (has_baseline) {
    const double speedup = all.baseline_ns / all.current_ns;
    std::printf("ratio url_parse_speedup_vs_7461e21 %.2f goal >= 2.5 %s\n", speedup, speedup >= 2.5 ? "ok" : "OVER");
  } else {
    std::printf("bench_url: url_parse_speedup_vs_7461e21 not measured (baseline unavailable)\n");
  }
  // The goal bounds every parse, so the figure is the most any address took.
  const auto per_parse = static_cast<double>(current_allocations.max);
  std::printf("ratio url_allocations_per_parse %.2f goal <= 3 %s\n", per_parse, per_parse <= 3.0 ? "ok" : "OVER");
  return 0;
}
