// Cost of parsing the addresses a web view reports for top-level
// navigations, and of the navigation check as the Windows host runs it
// (UTF-16 address from the web view, converted to UTF-8, parsed, the rule
// applied). Each figure is measured against the ada URL library (ada::url,
// the goals' baseline, and ada::url_aggregator), built from its sources in
// the build tree (scripts/fetch-ada.sh), and against the parser of commit
// 7461e21, built from git history into the build tree, all at -O2 and in
// the same run: interleaved rounds, and each ratio is the median of the
// rounds' ratios.
//
// Heap allocations are counted by replacing the global operator new.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/navigation_rules.hpp"
#include "support/ratio.hpp"
#include "talvo/identity.hpp"
#include "url/url.hpp"
#if TALVO_URL_BASELINE
#include "url_7461e21/url.hpp"
#endif
#if TALVO_URL_ADA
#include "ada.h"
#endif

// ---- Allocation counting ---------------------------------------------------
// The benchmark is single-threaded; a plain counter is enough.
namespace {
// Rises on allocation and is left alone by the deletes, so the difference of two readings counts
// what was allocated between them, even if it is already freed.
std::size_t allocations = 0;

// malloc may answer a size of 0 with null, which would pass for a failure here, so one byte is
// asked for instead.
void* counted_alloc(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* counted_alloc(std::size_t size, std::align_val_t align) {
  ++allocations;
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 100
  // bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_alloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_alloc(size, a); }
// The nothrow forms report failure as null. They call malloc themselves because the bad_alloc from
// counted_alloc would end the program in a noexcept function.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
// Memory from malloc and from aligned_alloc both goes back through free, so the delete forms need
// neither the size nor the alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Keeps a value alive for the optimiser without costing anything.
template <typename T>
void keep(const T& value) {
  // The asm receives the value's address and claims to touch memory, so the compiler has to have
  // the finished object in memory at this point.
  asm volatile("" : : "g"(&value) : "memory");
}

// UTF-16 to UTF-8 as the Windows host's narrow() does it (WideCharToMultiByte
// with CP_UTF8, flags 0): a lone surrogate becomes U+FFFD.
std::string narrow(std::u16string_view utf16) {
  // The first pass computes the exact length, so the result is allocated once and never grows.
  // Both passes must class each unit alike, because put() writes without a bounds check.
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
      // A lone surrogate ends up here too; its 3 bytes are the length of the U+FFFD that the
      // second pass writes for it.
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
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The
      // second unit is then skipped, or it would be read again as a lone surrogate.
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
      // U+1F600 comes out as F0 9F 98 80: three bits in the lead byte, then six in each of the
      // others.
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
  // Expects valid UTF-8, since the lead byte alone decides the length and the bytes after it are
  // not checked. A sequence cut off by the end of the text is decoded from the bytes there are.
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t c = b;
    std::size_t n = 1;
    // The longest form is tested first because each test has only a lower bound; with the order
    // reversed, 0xC0 would catch the longer leads as well.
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
      // The inverse of the pairing in narrow(): U+1F600 less 0x10000 is 0xF600, whose upper ten
      // bits give D83D and lower ten DE00.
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
  // With no / ? or # after the host, find_first_of gives npos; the count is then still huge and
  // substr stops at the end of the address. A host already written in its xn-- form is plain ASCII
  // and does not count.
  const auto host = address.substr(start + 3, address.find_first_of("/?#", start + 3) - start - 3);
  return std::any_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// One contender of a figure: a name and one pass over the addresses.
struct Contender {
  const char* name;
  std::function<void()> pass;
};

// The figure's rounds: in each, every contender in turn runs `passes`
// passes over `count` addresses; ns per address of each, per round.
std::vector<std::vector<double>> rounds_of(std::size_t count, const std::vector<Contender>& contenders) {
  constexpr int rounds = 31, passes = 8;
  std::vector<std::function<double()>> measures;
  for (const auto& c : contenders) {
    measures.emplace_back(
        [&c, count] { return talvo::bench::nanoseconds_per_call(c.pass, passes) / static_cast<double>(count); });
  }
  return talvo::bench::interleaved_samples(measures, rounds);
}

// Prints a figure: each contender's median ns per address and, for every
// contender after the first, the median over the rounds of the first's
// time divided by its time in the same round. Returns those ratios.
std::vector<double> report(const char* what, std::size_t count, const std::vector<Contender>& contenders) {
  const auto samples = rounds_of(count, contenders);
  std::vector<double> ratios;
  std::printf("%s\n", what);
  for (std::size_t i = 0; i < contenders.size(); ++i) {
    std::printf("  %-26s %8.1f ns/address", contenders[i].name, talvo::bench::median(samples[i]));
    if (i > 0) {
      ratios.push_back(talvo::bench::median_ratio(samples[0], samples[i]));
      std::printf("   %s / %s: %.3f", contenders[0].name, contenders[i].name, ratios.back());
    }
    std::printf("\n");
  }
  return ratios;
}

struct Allocations {
  double mean = 0;
  std::size_t max = 0;
};

// Needs a non-empty list, as the mean divides by its size. Only `parse` runs between the two
// readings of the counter, so the count is that of the one address.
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
  // Both an address without a host and a host that is not a Domain leave the pointer null, and the
  // rule then refuses.
  const auto* domain = host ? std::get_if<talvo::url_7461e21::Domain>(&*host) : nullptr;
  if (domain == nullptr || domain->name != talvo::identity::service_host) return false;
  if (u.port_or_default() != std::uint16_t{443}) return false;
  return u.username().empty() && u.password().empty();
}
#endif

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
  constexpr bool has_ada = TALVO_URL_ADA != 0;
  std::printf("bench_url: %zu addresses (%zu with an international host) from %s, build type %s\n",
              list.size(), international.size(), path.c_str(), TALVO_BENCH_BUILD_TYPE);
  if (!has_baseline) std::printf("bench_url: baseline unavailable (no git history with commit 7461e21)\n");
#if TALVO_URL_ADA
  std::printf("bench_url: ada %s, built at -O2\n", TALVO_ADA_VERSION);
#else
  std::printf("bench_url: ada unavailable (run scripts/fetch-ada.sh, then configure again)\n");
#endif

  // Whether the baselines do the same work: the same addresses parse, to
  // the same serialization.
  const auto agreement = [&](const char* name, auto&& href_of) {
    std::size_t same = 0;
    for (const auto& a : list) {
      const auto n = talvo::url::parse(a);
      const std::optional<std::string> o = href_of(a);
      if (n.has_value() == o.has_value() && (!n || n->href() == *o)) ++same;
    }
    std::printf("bench_url: %zu of %zu addresses give the same result as %s\n", same, list.size(), name);
  };
#if TALVO_URL_BASELINE
  agreement("7461e21", [](const std::string& a) -> std::optional<std::string> {
    const auto u = talvo::url_7461e21::parse(a);
    return u ? std::optional<std::string>(u->href()) : std::nullopt;
  });
#endif
#if TALVO_URL_ADA
  agreement("ada::url", [](const std::string& a) -> std::optional<std::string> {
    const auto u = ada::parse<ada::url>(a);
    return u ? std::optional<std::string>(u->get_href()) : std::nullopt;
  });
#endif
  (void)agreement;

  // The contenders of a parse figure over `l`: the program's parser first,
  // then each baseline there is. With `href`, every parse is followed by its
  // serialization as each library's URL record gives it.
  const auto parsers = [&](const std::vector<std::string>& l, bool href) {
    std::vector<Contender> c;
    c.push_back({"talvo::url", [&l, href] {
                   for (const auto& a : l) {
                     const auto u = talvo::url::parse(a);
                     if (href && u) keep(u->href());
                     keep(u);
                   }
                 }});
#if TALVO_URL_ADA
    c.push_back({"ada::url", [&l, href] {
                   for (const auto& a : l) {
                     const auto u = ada::parse<ada::url>(a);
                     if (href && u) keep(u->get_href());
                     keep(u);
                   }
                 }});
    c.push_back({"ada::url_aggregator", [&l, href] {
                   for (const auto& a : l) {
                     const auto u = ada::parse<ada::url_aggregator>(a);
                     if (href && u) keep(u->get_href());
                     keep(u);
                   }
                 }});
#endif
#if TALVO_URL_BASELINE
    c.push_back({"7461e21", [&l, href] {
                   for (const auto& a : l) {
                     const auto u = talvo::url_7461e21::parse(a);
                     if (href && u) keep(u->href());
                     keep(u);
                   }
                 }});
#endif
    (void)href;
    return c;
  };
  // Index of each baseline's ratio in report()'s result.
  constexpr std::size_t ada_url = 0, ada_aggregator = 1;
  constexpr std::size_t old_parser = has_ada ? 2 : 0;

  const auto parse_href = report("parse and href(), all addresses", list.size(), parsers(list, true));
  const auto parse_only = report("parse, all addresses", list.size(), parsers(list, false));
  report("parse, ASCII hosts", ascii.size(), parsers(ascii, false));
  report("parse, international hosts", international.size(), parsers(international, false));

  const talvo::rules::NavigationRule rule = [](const talvo::url::Url& u) {
    return talvo::rules::navigation_rule_for(u, talvo::identity::service_host);
  };
  std::size_t allowed = 0;
  std::vector<Contender> check{{"talvo::url", [&] {
                                  for (const auto& w : wide)
                                    allowed += talvo::rules::navigation_check(narrow(w), rule, {});
                                }}};
#if TALVO_URL_BASELINE
  check.push_back({"7461e21", [&] {
                     for (const auto& w : wide) {
                       const auto u = talvo::url_7461e21::parse(narrow(w));
                       allowed += u && baseline_rule(*u);
                     }
                   }});
#endif
  report("navigation check from the UTF-16 address", wide.size(), check);
  keep(allowed);

  const auto parse_and_href = [](const std::string& a) {
    const auto u = talvo::url::parse(a);
    if (u) keep(u->href());
  };
  const auto with_href = count_allocations(list, parse_and_href);
  const auto without_href = count_allocations(list, [](const std::string& a) { keep(talvo::url::parse(a)); });
  std::printf("allocations per address: parse and href() mean %.2f, max %zu; parse mean %.2f, max %zu", with_href.mean,
              with_href.max, without_href.mean, without_href.max);
#if TALVO_URL_ADA
  const auto ada_allocations = count_allocations(list, [](const std::string& a) {
    const auto u = ada::parse<ada::url>(a);
    if (u) keep(u->get_href());
  });
  std::printf("; ada::url parse and href() mean %.2f, max %zu", ada_allocations.mean, ada_allocations.max);
#endif
#if TALVO_URL_BASELINE
  const auto baseline_allocations = count_allocations(list, [](const std::string& a) {
    const auto u = talvo::url_7461e21::parse(a);
    if (u) keep(u->href());
  });
  std::printf("; 7461e21 mean %.2f, max %zu", baseline_allocations.mean, baseline_allocations.max);
#endif
  std::printf("\n");

  int status = 0;
  if (has_ada) {
    talvo::bench::print_ratio("url_parse_href_vs_ada_url", parse_href[ada_url], 1.00);
    talvo::bench::print_ratio("url_parse_vs_ada_url", parse_only[ada_url], 1.05);
    std::printf("bench_url: parse and href() against ada::url_aggregator %.3f (no goal)\n", parse_href[ada_aggregator]);
  } else {
    std::printf("bench_url: url_parse_href_vs_ada_url and url_parse_vs_ada_url not measured (ada unavailable)\n");
    status = 1;
  }
  if (has_baseline) {
    // At least 2.5 times as fast as the parser of 7461e21.
    talvo::bench::print_ratio("url_parse_vs_7461e21", parse_only[old_parser], 0.40);
  } else {
    std::printf("bench_url: url_parse_vs_7461e21 not measured (baseline unavailable)\n");
  }
  (void)ada_aggregator;
  // The goal bounds every address, so the figure is the most any one took.
  talvo::bench::print_ratio("url_allocations_per_parse_href", static_cast<double>(with_href.max), 2.0);
  return status;
}
