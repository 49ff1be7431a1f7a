// The signatures follow the WHATWG MIME Sniffing Standard's tables (HTML,
// XML, PDF, PostScript, images, audio and video, fonts, archives) and the
// formats' own published magic numbers for the rest.
#include "local/mime_sniffer.hpp"

#include <array>
#include <cstddef>

#include "base/ascii.hpp"

namespace talvo::local {
namespace {

using namespace std::string_view_literals;

using Bytes = std::span<const std::uint8_t>;

bool is_whitespace_byte(std::uint8_t b) { return ascii::is_whitespace(static_cast<char>(b)); }

// Bytes at `offset` equal `pattern`, compared under `mask` (all bits when
// the mask is empty).
bool matches_at(Bytes bytes, std::size_t offset, std::string_view pattern, std::string_view mask = {}) {
  if (bytes.size() < offset || bytes.size() - offset < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const auto m = mask.empty() ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(mask[i]);
    if ((bytes[offset + i] & m) != (static_cast<std::uint8_t>(pattern[i]) & m)) return false;
  }
  return true;
}

std::size_t skip_whitespace(Bytes bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && is_whitespace_byte(bytes[i])) ++i;
  return i;
}

// "Rules for identifying an unknown MIME type", the scriptable HTML rows:
// ASCII case-insensitive, followed by a tag-terminating byte.
constexpr std::array html_tags = {
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv, "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv, "<DIV"sv, "<FONT"sv, "<TABLE"sv,
    "<A"sv,             "<STYLE"sv, "<TITLE"sv, "<B"sv,    "<BODY"sv,   "<BR"sv, "<P"sv,  "<!--"sv,
};

bool is_html(Bytes bytes) {
  const std::size_t start = skip_whitespace(bytes);
  for (const auto tag : html_tags) {
    if (bytes.size() - start <= tag.size()) continue;
    bool equal = true;
    for (std::size_t i = 0; i < tag.size() && equal; ++i) {
      equal = ascii::to_upper(static_cast<char>(bytes[start + i])) == tag[i];
    }
    const auto next = bytes[start + tag.size()];
    if (equal && (next == ' ' || next == '>')) return true;
  }
  return false;
}

struct Signature {
  std::string_view pattern;
  std::string_view mask;  // empty: compare every bit
  std::size_t offset;
  bool after_whitespace;
  std::string_view type;
};

constexpr std::string_view riff_mask = "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF"sv;

constexpr std::array signatures = {
    // Scriptable and text formats.
    Signature{"<?xml"sv, {}, 0, true, "text/xml"sv},
    Signature{"%PDF-"sv, {}, 0, false, "application/pdf"sv},
    Signature{"%!PS-Adobe-"sv, {}, 0, false, "application/postscript"sv},
    Signature{"{\\rtf"sv, {}, 0, false, "application/rtf"sv},
    Signature{"#!"sv, {}, 0, false, "text/x-shellscript"sv},
    // Images.
    Signature{"\x00\x00\x01\x00"sv, {}, 0, false, "image/x-icon"sv},
    Signature{"\x00\x00\x02\x00"sv, {}, 0, false, "image/x-icon"sv},
    Signature{"BM"sv, {}, 0, false, "image/bmp"sv},
    Signature{"GIF87a"sv, {}, 0, false, "image/gif"sv},
    Signature{"GIF89a"sv, {}, 0, false, "image/gif"sv},
    Signature{"RIFF\x00\x00\x00\x00WEBPVP"sv, "\xFF\xFF\xFF\xFF\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF"sv, 0, false,
              "image/webp"sv},
    Signature{"\x89PNG\r\n\x1A\n"sv, {}, 0, false, "image/png"sv},
    Signature{"\xFF\xD8\xFF"sv, {}, 0, false, "image/jpeg"sv},
    // Audio and video.
    Signature{"FORM\x00\x00\x00\x00" "AIFF"sv, riff_mask, 0, false, "audio/aiff"sv},
    Signature{"ID3"sv, {}, 0, false, "audio/mpeg"sv},
    Signature{"OggS\x00"sv, {}, 0, false, "application/ogg"sv},
    Signature{"MThd\x00\x00\x00\x06"sv, {}, 0, false, "audio/midi"sv},
    Signature{"RIFF\x00\x00\x00\x00" "AVI "sv, riff_mask, 0, false, "video/avi"sv},
    Signature{"RIFF\x00\x00\x00\x00WAVE"sv, riff_mask, 0, false, "audio/wave"sv},
    Signature{"fLaC"sv, {}, 0, false, "audio/flac"sv},
    // Fonts.
    Signature{"LP"sv, {}, 34, false, "application/vnd.ms-fontobject"sv},
    Signature{"\x00\x01\x00\x00"sv, {}, 0, false, "font/ttf"sv},
    Signature{"OTTO"sv, {}, 0, false, "font/otf"sv},
    Signature{"ttcf"sv, {}, 0, false, "font/collection"sv},
    Signature{"wOFF"sv, {}, 0, false, "font/woff"sv},
    Signature{"wOF2"sv, {}, 0, false, "font/woff2"sv},
    // Archives (ZIP is told apart from the office formats built on it below).
    Signature{"\x1F\x8B\x08"sv, {}, 0, false, "application/x-gzip"sv},
    Signature{"Rar!\x1A\x07\x00"sv, {}, 0, false, "application/x-rar-compressed"sv},
    Signature{"Rar!\x1A\x07\x01\x00"sv, {}, 0, false, "application/x-rar-compressed"sv},
    Signature{"7z\xBC\xAF\x27\x1C"sv, {}, 0, false, "application/x-7z-compressed"sv},
    Signature{"BZh"sv, {}, 0, false, "application/x-bzip2"sv},
    Signature{"\xFD" "7zXZ\x00"sv, {}, 0, false, "application/x-xz"sv},
    Signature{"\x28\xB5\x2F\xFD"sv, {}, 0, false, "application/zstd"sv},
    Signature{"ustar"sv, {}, 257, false, "application/x-tar"sv},
    // Office documents in the OLE compound file format.
    Signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, {}, 0, false, "application/x-ole-storage"sv},
    // Executables.
    Signature{"MZ"sv, {}, 0, false, "application/vnd.microsoft.portable-executable"sv},
    Signature{"\x7F" "ELF"sv, {}, 0, false, "application/x-executable"sv},
    Signature{"\xFE\xED\xFA\xCE"sv, {}, 0, false, "application/x-mach-binary"sv},
    Signature{"\xFE\xED\xFA\xCF"sv, {}, 0, false, "application/x-mach-binary"sv},
    Signature{"\xCE\xFA\xED\xFE"sv, {}, 0, false, "application/x-mach-binary"sv},
    Signature{"\xCF\xFA\xED\xFE"sv, {}, 0, false, "application/x-mach-binary"sv},
    Signature{"\x00" "asm"sv, {}, 0, false, "application/wasm"sv},
};

std::uint32_t read_be32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         std::uint32_t{b[at + 3]};
}

std::uint32_t read_le32(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t read_le16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// MIME Sniffing, "signature for MP4": an ftyp box whose major or one of
// whose compatible brands starts with "mp4".
bool is_mp4(Bytes b) {
  if (b.size() < 12) return false;
  const std::uint32_t box_size = read_be32(b, 0);
  if (b.size() < box_size || box_size % 4 != 0 || !matches_at(b, 4, "ftyp")) return false;
  if (matches_at(b, 8, "mp4")) return true;
  for (std::size_t at = 16; at + 3 <= box_size; at += 4) {
    if (matches_at(b, at, "mp4")) return true;
  }
  return false;
}

// MIME Sniffing, "signature for WebM": an EBML header whose DocType
// element (0x4282) reads "webm".
bool is_webm(Bytes b) {
  if (!matches_at(b, 0, "\x1A\x45\xDF\xA3"sv)) return false;
  for (std::size_t at = 4; at + 2 < b.size() && at < 38; ++at) {
    if (b[at] != 0x42 || b[at + 1] != 0x82) continue;
    // The element size is a variable-length integer of 1 to 8 bytes.
    std::size_t length = 1;
    while (length <= 8 && (b[at + 2] & (0x80 >> (length - 1))) == 0) ++length;
    if (length > 8) return false;
    return matches_at(b, at + 2 + length, "webm");
  }
  return false;
}

// Formats built on ZIP: OpenDocument and EPUB name their type in a first,
// stored "mimetype" entry; the Office Open XML formats are told by the
// folder of their parts.
std::string_view zip_type(Bytes b) {
  if (matches_at(b, 30, "mimetype")) {
    // The "mimetype" entry's content is the type itself.
    constexpr std::array zip_documents = {
        "application/vnd.oasis.opendocument.text"sv,
        "application/vnd.oasis.opendocument.spreadsheet"sv,
        "application/vnd.oasis.opendocument.presentation"sv,
        "application/epub+zip"sv,
    };
    for (const auto type : zip_documents) {
      if (matches_at(b, 38, type)) return type;
    }
  }
  constexpr std::array ooxml_folders = {
      std::pair{"word/"sv, "application/vnd.openxmlformats-officedocument.wordprocessingml.document"sv},
      std::pair{"xl/"sv, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"sv},
      std::pair{"ppt/"sv, "application/vnd.openxmlformats-officedocument.presentationml.presentation"sv},
  };
  // Walk the first local file headers (APPNOTE.TXT 4.3.7).
  std::size_t at = 0;
  for (int entry = 0; entry < 16 && matches_at(b, at, "PK\x03\x04"sv) && b.size() - at >= 30; ++entry) {
    const std::size_t name_length = read_le16(b, at + 26);
    const std::size_t extra_length = read_le16(b, at + 28);
    const std::size_t compressed = read_le32(b, at + 18);
    const std::size_t name_at = at + 30;
    for (const auto& [folder, type] : ooxml_folders) {
      if (name_length >= folder.size() && matches_at(b, name_at, folder)) return type;
    }
    at = name_at + name_length + extra_length + compressed;
    if (at < name_at || at >= b.size()) break;
  }
  return "application/zip";
}

}  // namespace

std::optional<std::string_view> sniff_mime_type(Bytes bytes) {
  if (is_html(bytes)) return "text/html";
  const std::size_t text_start = skip_whitespace(bytes);
  for (const auto& s : signatures) {
    if (matches_at(bytes, s.offset + (s.after_whitespace ? text_start : 0), s.pattern, s.mask)) return s.type;
  }
  if (is_mp4(bytes)) return "video/mp4";
  if (is_webm(bytes)) return "video/webm";
  if (matches_at(bytes, 0, "PK\x03\x04"sv)) return zip_type(bytes);
  return std::nullopt;
}

}  // namespace talvo::local
