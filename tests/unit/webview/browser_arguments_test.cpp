/*
 * Checks how the browser's command line is put together and how a language name is read from a
 * fixed UTF-16 buffer. The first two tests compare whole strings, so the order of the switches and
 * the single spaces between them are part of what is pinned. The language tests fill a buffer
 * through buffer_with and pass a length that counts the closing NUL, with 0 standing for a failed
 * conversion.
 */
#include "webview/browser_arguments.hpp"

#include <gtest/gtest.h>

#include <array>

namespace talvo::webview {
namespace {

TEST(BrowserArguments, MainWindowIsTheBaseSwitchesAndTheAutoplayPolicy) {
  const std::string text = compose_browser_arguments(std::nullopt, true, std::nullopt);
  EXPECT_EQ(text,
            "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
            "--autoplay-policy=no-user-gesture-required");
  // 62 characters of base switches, one space and 42 of autoplay policy make 105.
  EXPECT_EQ(text.size(), 105u);
}

TEST(BrowserArguments, CompositionTable) {
  const std::string base(base_browser_arguments);
  struct Case {
    std::optional<std::string> additional;
    bool autoplay;
    std::optional<Proxy> proxy;
    std::string expected;
  };
  // The proxy switch comes last, after the autoplay policy. An empty string still counts as given
  // arguments and yields an empty line, unlike nullopt, which selects the base switches.
  const Case cases[] = {
      {std::nullopt, false, std::nullopt, base},
      {std::nullopt, false, Proxy{Proxy::Kind::http, "proxy.example", 8080},
       base + " --proxy-server=http://proxy.example:8080"},
      {std::nullopt, true, Proxy{Proxy::Kind::socks5, "127.0.0.1", 1080},
       base + " --autoplay-policy=no-user-gesture-required --proxy-server=socks5://127.0.0.1:1080"},
      // Given arguments are used as they are, with nothing added.
      {"--lang=de", true, Proxy{Proxy::Kind::http, "p", 1}, "--lang=de"},
      {"", true, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compose_browser_arguments(c.additional, c.autoplay, c.proxy), c.expected) << c.expected;
  }
}

// Unused units stay zero and so end the text; a text that fills the buffer leaves no NUL, and a
// longer one is cut.
std::array<char16_t, language_buffer_units> buffer_with(std::u16string_view text) {
  std::array<char16_t, language_buffer_units> buffer{};
  for (std::size_t i = 0; i < text.size() && i < buffer.size(); ++i) buffer[i] = text[i];
  return buffer;
}

TEST(Language, TextUpToTheFirstNul) {
  EXPECT_EQ(language_from_buffer(buffer_with(u"en-US"), 6), u"en-US");
  // Whatever follows the first NUL is not part of the name.
  auto buffer = buffer_with(u"de");
  // Index 2 holds the NUL after "de", so this x lies beyond the end of the name.
  buffer[3] = u'x';
  EXPECT_EQ(language_from_buffer(buffer, 3), u"de");
  // A buffer filled to its end without a NUL yields all 32 units.
  const std::u16string full(language_buffer_units, u'a');
  EXPECT_EQ(language_from_buffer(buffer_with(full), 32), full);
}

TEST(Language, FailedConversionLeavesTheOptionEmpty) {
  // The buffer holds a valid name here, so the empty result can only come from the length 0.
  EXPECT_EQ(language_from_buffer(buffer_with(u"en-US"), 0), u"");
  EXPECT_EQ(language_from_buffer(buffer_with(u""), 1), u"");
}

}  // namespace
}  // namespace talvo::webview
