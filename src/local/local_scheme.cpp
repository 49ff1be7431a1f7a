#include "local/local_scheme.hpp"

#include <utility>

#include "local/local_origin.hpp"
#include "local/resolution.hpp"

namespace talvo::local {

SchemeResponse LocalScheme::make_answer(const Serving& serving, const SchemeRequest& request,
                                        const NonceSource& nonce) {
  // The headers are laid out before the document is decoded, in the order
  // of a document's answer, so that the decoded bytes' buffer is the last
  // block taken from the heap, as in a bare decode.
  SchemeResponse response;
  response.headers.reserve(3);
  response.headers.emplace_back("Access-Control-Allow-Origin", serving.allowed_origin);
  response.headers.emplace_back("Content-Type", std::string());
  if (serving.policy) response.headers.emplace_back("Content-Security-Policy", serving.policy->header());
  auto document = resolve_with_prepared_header(*serving.table, path_after_origin(request.url, serving.local_origin),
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
  pool_->submit([serving = serving_, request = std::move(request), respond = std::move(respond)] {
    respond(make_answer(*serving, request, random_nonce));
  });
}

SchemeResponse LocalScheme::answer(const SchemeRequest& request) const { return answer(request, random_nonce); }

SchemeResponse LocalScheme::answer(const SchemeRequest& request, const NonceSource& nonce) const {
  return make_answer(*serving_, request, nonce);
}

}  // namespace talvo::local
