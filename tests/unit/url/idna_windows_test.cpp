// The Windows IDN API behind domain to ASCII, in the Windows build: names are
// mapped through IdnToAscii and lower-cased, and a name it cannot map fails
// the parse.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/url.hpp"

namespace talvo::url {
namespace {

TEST(IdnaWindows, MapsThroughThePlatformOrFails) {
  struct Row {
    const char* input;
    std::optional<std::string> hostname;
  };
  const Row rows[] = {
      {"https://B\xC3\xBC" "cher.Example/", "xn--bcher-kva.example"},
      {"https://\xEF\xBD\x81pp.example/", "app.example"},  // full-width letter
      {"https://www.lookout.\xD1\x81\xD0\xBE\xD0\xBC/", "www.lookout.xn--l1adi"},
      {"https://APP.example/", "app.example"},             // ASCII: no platform call
      {"https://\xE2\x80\x8D.example/", std::nullopt},     // a joiner alone
      {"https://a\xEF\xBF\xBD" "b.example/", std::nullopt},  // U+FFFD
  };
  for (const auto& row : rows) {
    const auto url = parse(row.input);
    EXPECT_EQ(url ? std::optional(url->hostname()) : std::nullopt, row.hostname) << row.input;
  }
}

}  // namespace
}  // namespace talvo::url
