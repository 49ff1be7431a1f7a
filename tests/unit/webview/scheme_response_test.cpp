/*
 * Checks the two text parts of a scheme response, the reason phrase for a status code and the
 * block of header lines.
 */
#include "webview/scheme_response.hpp"

#include <gtest/gtest.h>

namespace talvo::webview {
namespace {

TEST(ReasonPhrase, StandardPhraseOrOk) {
  // Codes without a phrase fall back to "OK" even in the error range, as 599 shows, so the phrase
  // alone does not tell success from failure.
  const std::pair<std::uint16_t, std::string_view> cases[] = {
      {200, "OK"},          {204, "No Content"},          {304, "Not Modified"},
      {400, "Bad Request"}, {404, "Not Found"},           {405, "Method Not Allowed"},
      {500, "Internal Server Error"}, {511, "Network Authentication Required"},
      // Codes without a registered phrase.
      {0, "OK"},            {299, "OK"},                  {599, "OK"},
      {65535, "OK"},
  };
  for (const auto& [status, phrase] : cases) EXPECT_EQ(reason_phrase(status), phrase) << status;
}

TEST(HeaderText, OneLinePerHeaderInOrder) {
  EXPECT_EQ(header_text({}), "");
  // The last header ends in a newline too, and an empty value keeps the colon and the space.
  EXPECT_EQ(header_text({{"Content-Type", "text/html"},
                         {"Content-Security-Policy", "default-src 'self'"},
                         {"Access-Control-Allow-Origin", "*"},
                         {"X-Empty", ""}}),
            "Content-Type: text/html\nContent-Security-Policy: default-src 'self'\n"
            "Access-Control-Allow-Origin: *\nX-Empty: \n");
}

}  // namespace
}  // namespace talvo::webview
