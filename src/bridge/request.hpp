// Reading an invocation from a request of the ipc custom scheme.
#pragma once

#include <expected>
#include <string>

#include "bridge/invocation.hpp"
#include "base/http.hpp"

namespace talvo::bridge {

// Reads the command name, Content-Type, invoke key, Origin, callback and
// error identifiers and the payload, in that order; the first field that
// cannot be read gives the reason that the 500 answer carries.
std::expected<Invocation, std::string> read_request(const SchemeRequest& request);

}  // namespace talvo::bridge
