// Conformance with the web-platform-tests URL data: one loop per file, each
// case reported by its input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "url/host.hpp"
#include "url/idna.hpp"
#include "url/percent_encoding.hpp"
#include "url/url.hpp"

namespace talvo::url {
namespace {

using nlohmann::json;

// The data is part of the repository (tests/data): a missing file is a
// failure, never a reason to check nothing.
std::optional<json> load(const char* name) {
  const auto path = std::filesystem::path(TALVO_TEST_DATA) / "wpt-url" / name;
  std::ifstream in(path);
  if (!in) {
    ADD_FAILURE() << path.string() << " is missing (tests/data/refresh.sh restores it)";
    return std::nullopt;
  }
  return json::parse(in);
}

// The getters of the URL API, compared field by field.
void expect_fields(const Url& url, const json& expected, const std::string& label) {
  const std::pair<const char*, std::string> fields[] = {
      {"href", url.href()},         {"protocol", url.protocol()}, {"username", std::string(url.username())},
      {"password", std::string(url.password())}, {"host", url.host_text()},    {"hostname", url.hostname()},
      {"port", url.port_text()},    {"pathname", url.pathname()}, {"search", url.search()},
      {"hash", url.hash()},
  };
  for (const auto& [name, actual] : fields) {
    if (expected.contains(name)) {
      EXPECT_EQ(actual, expected[name].get<std::string>()) << label << " " << name;
    }
  }
  if (expected.contains("origin")) {
    EXPECT_EQ(url.origin(), expected["origin"].get<std::string>()) << label;
  }
}

TEST(WptUrl, UrlTestData) {
  const auto data = load("urltestdata.json");
  if (!data) return;
  for (const auto& test : *data) {
    if (!test.is_object()) continue;  // comments
    const auto input = test["input"].get<std::string>();
    const std::string label = "input <" + input + ">";
    std::optional<Url> base;
    if (test["base"].is_string()) {
      auto parsed_base = parse(test["base"].get<std::string>());
      ASSERT_TRUE(parsed_base.has_value()) << label << " base";
      base = std::move(*parsed_base);
    }
    const auto url = parse(input, base ? &*base : nullptr);
    if (test.value("failure", false)) {
      EXPECT_FALSE(url.has_value()) << label << " parsed as " << url->href();
      continue;
    }
    if (!url) {
      ADD_FAILURE() << label << ": " << url.error().message;
      continue;
    }
    expect_fields(*url, test, label);
    // The serializer's output parses to itself.
    const auto again = parse(url->href());
    EXPECT_TRUE(again && again->href() == url->href()) << label;
  }
}

// Names whose mapping changed in the UTS #46 tables of Unicode 16 (new
// mappings of U+1E9E, U+04C0, U+2183, U+2F868; U+180E and U+206B now
// ignored). Older platform tables refuse them or map them the old way; they
// are checked only where the platform has Unicode 16 tables.
bool needs_unicode_16(std::string_view input) {
  static constexpr std::string_view changed[] = {
      "\xE1\xBA\x9E", "\xD3\x80", "\xE2\x86\x83", "\xF0\xAF\xA1\xA8", "\xE1\xA0\x8E", "\xE2\x81\xAB"};
  for (const auto c : changed) {
    if (input.find(c) != std::string_view::npos) return true;
  }
  return false;
}

TEST(WptUrl, ToAscii) {
  const auto data = load("toascii.json");
  if (!data) return;
  for (const auto& test : *data) {
    if (!test.is_object()) continue;
    const auto input = test["input"].get<std::string>();
    const std::string label = "input <" + input + ">";
    if (needs_unicode_16(input) && idna_unicode_version() < 16) {
      std::cout << "skipped (platform IDNA tables older than Unicode 16): " << label << "\n";
      continue;
    }
    const bool fails = test["output"].is_null();
    // As a host in a special URL and through the host parser alone.
    const auto url = parse("https://" + input + "/x");
    const auto host = parse_host(input, false);
    if (fails) {
      EXPECT_FALSE(url.has_value()) << label << " parsed as " << url->href();
      EXPECT_FALSE(host.has_value()) << label;
      continue;
    }
    const auto output = test["output"].get<std::string>();
    if (!url || !host) {
      ADD_FAILURE() << label << " did not parse";
      continue;
    }
    EXPECT_EQ(url->hostname(), output) << label;
    EXPECT_EQ(url->pathname(), "/x") << label;
    EXPECT_EQ(serialize_host(*host), output) << label;
  }
}

// Only the UTF-8 column applies: the parser encodes queries as UTF-8 only.
TEST(WptUrl, PercentEncodingUtf8) {
  const auto data = load("percent-encoding.json");
  if (!data) return;
  for (const auto& test : *data) {
    if (!test.is_object()) continue;
    const auto input = test["input"].get<std::string>();
    const auto expected = test["output"]["utf-8"].get<std::string>();
    const auto url = parse("https://doesnotmatter.invalid/?" + input + "#" + input);
    EXPECT_TRUE(url && url->search() == "?" + expected && url->hash() == "#" + expected) << input;
  }
}

}  // namespace
}  // namespace talvo::url
