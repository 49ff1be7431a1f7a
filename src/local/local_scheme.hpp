// The local scheme: answers a web view's requests of the local origin from
// the document table, each on a task of the background pool.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/http.hpp"
#include "local/csp.hpp"
#include "local/document_table.hpp"
#include "local/scheme_transport.hpp"
#include "local/task_pool.hpp"

namespace talvo::local {

class LocalScheme {
 public:
  // `table` and `pool` must outlive the scheme and every request handed
  // to it. `policy` is the configured content security policy, if any;
  // `allowed_origin` is the one origin its answers allow
  // (Access-Control-Allow-Origin, see allowed_origin.hpp); `transport` is how
  // the web view addresses the local origin.
  LocalScheme(const DocumentTable& table, std::optional<std::string> policy, std::string allowed_origin, TaskPool& pool,
              SchemeTransport transport = {});

  // Answers on a pool task; `respond` is called exactly once, on a worker.
  void handle(SchemeRequest request, SchemeResponder respond) const;

  // The answer to `request`; the method, headers and body play no part.
  [[nodiscard]] SchemeResponse answer(const SchemeRequest& request) const;

  // The same, with nonces from `nonce` (for tests and tools that need
  // answers they can compare).
  [[nodiscard]] SchemeResponse answer(const SchemeRequest& request, const NonceSource& nonce) const;

 private:
  // What every answer reads, fixed at construction: shared with the queued
  // tasks, so that the scheme may go away while requests are still queued.
  // A cache line of its own: the reference count that every request
  // raises on the requesting thread and drops on a worker lies before it,
  // not beside the fields the worker reads.
  struct alignas(64) Serving {
    const DocumentTable* table;
    std::optional<PreparedPolicy> policy;
    std::string allowed_origin;
    std::string local_origin;  // serialised, as request URLs begin
  };

  std::shared_ptr<const Serving> serving_;
  TaskPool* pool_;

  // The answer for a request of `url`, the only part of a request that counts.
  static SchemeResponse make_answer(const Serving& serving, std::string_view url, const NonceSource& nonce);
};

}  // namespace talvo::local
