// A content sniffer: the MIME type of a resource from its leading bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace talvo::local {

// The type the bytes are recognised as: HTML and XML (after leading
// white space), PDF, shell scripts, and images, audio, video, fonts,
// archives, office documents and executables by their magic numbers.
// Nothing when no signature matches.
std::optional<std::string_view> sniff_mime_type(std::span<const std::uint8_t> bytes);

}  // namespace talvo::local
