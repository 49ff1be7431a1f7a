#include "local/local_scheme.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "local/local_origin.hpp"
#include "local/resolution.hpp"

namespace talvo::local {
namespace {

// A URL kept in place when it is short, as the local origin's are.
class CarriedUrl {
 public:
  explicit CarriedUrl(std::string&& url) : size_(url.size()) {
    if (size_ <= kept_.size()) {
      std::copy(url.begin(), url.end(), kept_.begin());
    } else {
      long_ = std::move(url);
    }
  }
  [[nodiscard]] std::string_view view() const {
    return size_ <= kept_.size() ? std::string_view(kept_.data(), size_) : std::string_view(long_);
  }

 private:
  std::size_t size_;
  std::array<char, 128> kept_{};
  std::string long_;
};

}  // namespace

SchemeResponse LocalScheme::make_answer(const Serving& serving, std::string_view url, const NonceSource& nonce) {
  // The headers are laid out before the document is decoded, in the order
  // of a document's answer, so that the decoded bytes' buffer is the last
  // block taken from the heap, as in a bare decode.
  SchemeResponse response;
  response.headers.reserve(3);
  response.headers.emplace_back("Access-Control-Allow-Origin", serving.allowed_origin);
  response.headers.emplace_back("Content-Type", std::string());
  if (serving.policy) response.headers.emplace_back("Content-Security-Policy", serving.policy->header());
  auto document = resolve_with_prepared_header(*serving.table, path_after_origin(url, serving.local_origin),
                                               serving.policy ? &*serving.policy : nullptr, nonce);
  if (!document) {
    response.status = 500;
    response.headers.resize(2);
    response.headers[1].second = "text/plain";
    std::swap(response.headers[0], response.headers[1]);
    response.body.assign(document.error().begin(), document.error().end());
    return response;
  }
  response.status = 200;
  response.headers[1].second = std::move(document->mime_type);
  if (document->policy) {
    response.headers[2].second = std::move(*document->policy);
  } else if (!document->prepared_policy) {
    response.headers.resize(2);
  }
  response.body = std::move(document->bytes);
  return response;
}

LocalScheme::LocalScheme(const DocumentTable& table, std::optional<std::string> policy, std::string allowed_origin,
                         TaskPool& pool, SchemeTransport transport)
    : serving_(std::make_shared<const Serving>(
          Serving{&table, policy ? std::optional<PreparedPolicy>(std::in_place, *policy) : std::nullopt,
                  std::move(allowed_origin), scheme_origin(scheme_name, transport)})),
      pool_(&pool) {}

void LocalScheme::handle(SchemeRequest request, SchemeResponder respond) const {
  // Only the URL plays a part in the answer: it travels inside the task, and
  // the rest of the request is freed here, on the thread that made it, so
  // that the worker neither reads nor frees memory that thread owns.
  pool_->submit([serving = serving_, url = CarriedUrl(std::move(request.url)), respond = std::move(respond)] {
    respond(make_answer(*serving, url.view(), random_nonce));
  });
}

SchemeResponse LocalScheme::answer(const SchemeRequest& request) const { return answer(request, random_nonce); }

SchemeResponse LocalScheme::answer(const SchemeRequest& request, const NonceSource& nonce) const {
  return make_answer(*serving_, request.url, nonce);
}

}  // namespace talvo::local
