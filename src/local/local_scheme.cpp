#include "local/local_scheme.hpp"

#include <utility>

#include "local/local_origin.hpp"
#include "local/resolution.hpp"

namespace talvo::local {
namespace {

SchemeResponse make_answer(const DocumentTable& table, const std::optional<std::string>& policy,
                           const std::string& webview_origin, SchemeTransport transport,
                           const SchemeRequest& request, const NonceSource& nonce) {
  SchemeResponse response;
  auto document = resolve(table, request_path(request.url, transport), policy, nonce);
  if (!document) {
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", webview_origin}};
    response.body.assign(document.error().begin(), document.error().end());
    return response;
  }
  response.status = 200;
  response.headers = {{"Access-Control-Allow-Origin", webview_origin}, {"Content-Type", document->mime_type}};
  if (document->policy) response.headers.emplace_back("Content-Security-Policy", std::move(*document->policy));
  response.body = std::move(document->bytes);
  return response;
}

}  // namespace

LocalScheme::LocalScheme(const DocumentTable& table, std::optional<std::string> policy, std::string webview_origin,
                         TaskPool& pool, SchemeTransport transport)
    : table_(&table),
      policy_(std::move(policy)),
      webview_origin_(std::move(webview_origin)),
      pool_(&pool),
      transport_(transport) {}

void LocalScheme::handle(SchemeRequest request, SchemeResponder respond) const {
  // The task copies what it reads of the scheme, so the scheme itself may
  // go away while requests are still queued.
  pool_->submit([table = table_, policy = policy_, origin = webview_origin_, transport = transport_,
                 request = std::move(request), respond = std::move(respond)] {
    respond(make_answer(*table, policy, origin, transport, request, random_nonce));
  });
}

SchemeResponse LocalScheme::answer(const SchemeRequest& request) const { return answer(request, random_nonce); }

SchemeResponse LocalScheme::answer(const SchemeRequest& request, const NonceSource& nonce) const {
  return make_answer(*table_, policy_, webview_origin_, transport_, request, nonce);
}

}  // namespace talvo::local
