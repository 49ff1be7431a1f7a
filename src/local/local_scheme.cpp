#include "local/local_scheme.hpp"

#include <utility>

#include "local/local_origin.hpp"
#include "local/resolution.hpp"

namespace talvo::local {

SchemeResponse LocalScheme::make_answer(const Serving& serving, const SchemeRequest& request,
                                        const NonceSource& nonce) {
  SchemeResponse response;
  auto document = resolve(*serving.table, path_after_origin(request.url, serving.local_origin),
                          serving.policy ? &*serving.policy : nullptr, nonce);
  if (!document) {
    response.status = 500;
    response.headers.reserve(2);
    response.headers.emplace_back("Content-Type", "text/plain");
    response.headers.emplace_back("Access-Control-Allow-Origin", serving.allowed_origin);
    response.body.assign(document.error().begin(), document.error().end());
    return response;
  }
  response.status = 200;
  response.headers.reserve(3);
  response.headers.emplace_back("Access-Control-Allow-Origin", serving.allowed_origin);
  response.headers.emplace_back("Content-Type", document->mime_type);
  if (document->policy) response.headers.emplace_back("Content-Security-Policy", std::move(*document->policy));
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
