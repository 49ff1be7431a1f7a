// Resolution of any request URL and completion of any policy for any
// document: every input gets an answer, and the answer keeps its shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "local/csp.hpp"
#include "local/local_origin.hpp"
#include "local/local_scheme.hpp"
#include "local/nonce_placeholders.hpp"
#include "local/resolution.hpp"

namespace {

using namespace talvo;
using namespace talvo::local;

void check(bool condition) {
  if (!condition) std::abort();
}

Result<std::uint64_t> counting_nonce() {
  static std::uint64_t next = 0;
  return ++next;
}

void fuzz_request(std::string_view input) {
  static TaskPool pool(1);
  static const LocalScheme scheme(embedded_documents(), std::string(default_policy), "https://x", pool);
  const SchemeRequest request{"GET", "http://talvo.localhost" + std::string(input), {}, {}};
  const auto response = scheme.answer(request, counting_nonce);
  // The compiled-in page is always the last candidate, so every request gets
  // the first candidate the table holds.
  const auto keys = candidate_keys(cleaned_name(request_path(request.url)));
  check(keys.back() == "/index.html");
  for (const auto& key : keys) check(key.size() == 1 || key.back() != '/');
  std::optional<std::vector<std::uint8_t>> page;
  for (const auto& key : keys) {
    if ((page = embedded_documents().get(key))) break;
  }
  check(page.has_value());
  check(response.status == 200 && response.headers.size() == 3 && response.body == *page);
}

void fuzz_policy(std::string_view input) {
  // The input is a policy, a NUL, and a document text.
  const auto split = input.find('\0');
  const std::string_view policy = input.substr(0, split);
  std::string text(split == std::string_view::npos ? std::string_view{} : input.substr(split + 1));
  const CspHashEntry hashes[] = {{HashKind::style, "'sha256-x'"}};
  const auto header = complete_policy(policy, text, hashes, counting_nonce);
  check(header.has_value());
  check(text.find(script_nonce_placeholder) == std::string::npos);
  check(text.find(style_nonce_placeholder) == std::string::npos);
  // Rendering is stable: parsing the header again gives the same header.
  check(DirectiveMap::parse(*header).render() == *header);
  check(DirectiveMap::parse(*header).find("style-src") != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    fuzz_request(input);
  } else {
    fuzz_policy(input);
  }
  return 0;
}
