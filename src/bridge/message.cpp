#include "bridge/message.hpp"

#include <limits>

#include "bridge/json.hpp"
#include "bridge/names.hpp"
#include "bridge/text.hpp"

namespace talvo::bridge {
namespace {

using Failure = std::unexpected<std::string>;

// The member of that name of an object, or nullptr.
const Json* find_member(const Json& object, std::string_view name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

std::expected<std::uint32_t, std::string> identifier(const Json& object, std::string_view name) {
  const Json* value = find_member(object, name);
  if (value == nullptr) return Failure("missing member " + std::string(name));
  if (value->is_number_unsigned() && value->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
    return static_cast<std::uint32_t>(value->get<std::uint64_t>());
  }
  return Failure("member " + std::string(name) + " must be an unsigned 32-bit integer");
}

// Moves the text out of the message, which is read only once.
std::expected<std::string, std::string> text_member(Json& object, std::string_view name) {
  const auto found = object.find(name);
  if (found == object.end()) return Failure("missing member " + std::string(name));
  // Must come before get_ref, which throws on a value of another type; the callers handle only
  // returned reasons.
  if (!found->is_string()) return Failure("member " + std::string(name) + " must be a string");
  return std::move(found->get_ref<std::string&>());
}

// `options` may be absent; when present, `headers` maps names to texts.
std::expected<HeaderList, std::string> option_headers(const Json& message) {
  const Json* options = find_member(message, "options");
  if (options == nullptr || options->is_null()) return HeaderList{};
  if (!options->is_object()) return Failure("member options must be an object");
  if (const Json* blocked = find_member(*options, "customProtocolIpcBlocked");
      blocked != nullptr && !blocked->is_boolean()) {
    return Failure("member options.customProtocolIpcBlocked must be a boolean");
  }
  const Json* headers = find_member(*options, "headers");
  if (headers == nullptr || headers->is_null()) return HeaderList{};
  if (!headers->is_object()) return Failure("member options.headers must be an object");
  HeaderList list;
  for (const auto& [name, value] : headers->items()) {
    if (!value.is_string()) return Failure("member options.headers must map names to strings");
    list.emplace_back(name, value.get<std::string>());
  }
  return list;
}

}  // namespace

std::expected<Invocation, std::string> read_message(std::string_view text, std::string_view source_url) {
  auto parsed = parse_json(text);
  if (!parsed) return Failure(std::move(parsed.error()));
  Json message = std::move(*parsed);
  if (!message.is_object()) return Failure("message must be a JSON object");

  Invocation invocation;
  auto cmd = text_member(message, "cmd");
  if (!cmd) return Failure(std::move(cmd.error()));
  invocation.command = std::move(*cmd);
  auto callback = identifier(message, "callback");
  if (!callback) return Failure(std::move(callback.error()));
  invocation.callback = *callback;
  auto error = identifier(message, "error");
  if (!error) return Failure(std::move(error.error()));
  invocation.error = *error;
  // Moved, not copied: copying a JSON value recurses once per nesting level,
  // and a page chooses how deep its payload is.
  const auto payload = message.find("payload");
  if (payload == message.end()) return Failure("missing member payload");
  invocation.payload = std::move(*payload);
  auto headers = option_headers(message);
  if (!headers) return Failure(std::move(headers.error()));
  invocation.message_headers = std::move(*headers);
  invocation.headers = invocation.message_headers;
  auto key = text_member(message, names::invoke_key_member);
  if (!key) return Failure(std::move(key.error()));
  invocation.invoke_key = std::move(*key);

  // A sender whose address is no URL is simply no local page.
  invocation.page_url = page_address(source_url);
  return invocation;
}

}  // namespace talvo::bridge
