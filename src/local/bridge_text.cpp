/*
 * Decodes percent escapes, repairs bytes into valid UTF-8 and reads header values. Decoding can
 * yield arbitrary bytes, so repair is a separate step that belongs after it: one character may be
 * spread over several escapes, as in %C3%A9. No function here keeps state.
 */
#include "local/bridge_text.hpp"

#include <algorithm>
#include <charconv>

namespace talvo::bridge {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void append_replacement(std::string& out) { out += "\xEF\xBF\xBD"; }

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the sign, so "%4" at the end and "%zz" are copied
    // unchanged. Decoded characters are not scanned again: "%2541" gives "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // WHATWG Encoding, UTF-8 decoder: the number of continuation bytes and
    // the allowed range of the first one depend on the lead byte.
    std::size_t needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      // After E0, a byte below A0 would spell a shorter character in overlong form; after ED, one
      // above 9F would give a surrogate.
      if (lead == 0xE0) lower = 0xA0;
      if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      // After F0, a byte below 90 is again overlong; after F4, one above 8F would pass U+10FFFF,
      // the last code point.
      if (lead == 0xF0) lower = 0x90;
      if (lead == 0xF4) upper = 0x8F;
    } else {
      // A stray continuation byte, C0, C1 or anything from F5 up cannot start a character.
      append_replacement(out);
      ++i;
      continue;
    }
    std::size_t seen = 0;
    bool broken = false;
    while (seen < needed) {
      const std::size_t at = i + 1 + seen;
      if (at >= bytes.size()) {
        broken = true;
        break;
      }
      const auto c = static_cast<unsigned char>(bytes[at]);
      if (c < lower || c > upper) {
        broken = true;
        break;
      }
      // Only the first continuation byte has a narrowed range; later ones may be anything from 80
      // to BF.
      lower = 0x80;
      upper = 0xBF;
      ++seen;
    }
    if (broken) {
      // The bytes read so far form one invalid subpart; the byte that broke
      // the sequence is read again on its own.
      append_replacement(out);
      // `seen` counts the accepted continuation bytes. For E2 82 41 it is 1, so one replacement
      // stands for E2 82 and reading resumes at 41, an "A". At least the lead byte is consumed, so
      // the loop moves on.
      i += 1 + seen;
      continue;
    }
    out.append(bytes.substr(i, 1 + needed));
    i += 1 + needed;
  }
  return out;
}

bool is_visible_text(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 32 && u <= 126);
  });
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // from_chars alone would stop at the first non-digit and report success, as for "12x".
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits can still be too large: 4294967295 is accepted, 4294967296 gives nothing.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// With duplicate names the first entry wins. The pointer leads into `headers` and must not outlive
// it.
const std::string* find_header(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equals_ignoring_ascii_case(key, name)) return &value;
  }
  return nullptr;
}

std::size_t code_point_count(std::string_view utf8) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so C3 A9 counts as one.
  return static_cast<std::size_t>(
      std::ranges::count_if(utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace talvo::bridge
