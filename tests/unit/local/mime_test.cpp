/*
 * Tests content types in two stages: sniff_mime_type, which judges the bytes alone and may find
 * nothing, and mime_type, which combines that result with the file name and gives a type for each
 * case here. The tables pair short byte strings with exact results, and zip_entry builds the
 * archive headers that the Office and OpenDocument cases need.
 */
#include <gtest/gtest.h>

#include <string>

#include "local/mime_rule.hpp"
#include "local/mime_sniffer.hpp"
#include "test_tables.hpp"

namespace talvo::local {
namespace {

using namespace std::string_literals;
using testing::bytes_of;

// Takes a std::string because many samples contain zero bytes, and copies the found type into a
// string so that results compare by text.
std::optional<std::string> sniff(const std::string& bytes) {
  const auto type = sniff_mime_type(bytes_of(bytes));
  return type ? std::optional<std::string>(*type) : std::nullopt;
}

// A ZIP local file header naming `name`, with no data.
std::string zip_entry(const std::string& name, const std::string& data = {}) {
  // After the four signature bytes come version, flags, method, time, date and checksum, 14 bytes
  // in total. Zero for the method means stored, so the data can follow as it is.
  std::string h = "PK\x03\x04"s + std::string(14, '\0');
  const auto le32 = [](std::size_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
  };
  // Compressed and uncompressed size are equal for stored data. They have to be right, because a
  // reader finds the next entry by stepping over that many bytes.
  h += le32(data.size()) + le32(data.size());
  // The name length is a two-byte field, hence the cut to two of the four bytes; the two zeros
  // after it say that there is no extra field.
  h += le32(name.size()).substr(0, 2) + "\0\0"s;
  return h + name + data;
}

// White space is treated differently before and after the tag: a line feed may come before it, but
// "<p\n>" fails because only a space or ">" ends a tag. A vertical tab does not count as leading
// white space. "<!-->" passes because "<!--" is followed directly by ">".
TEST(MimeSniffer, RecognisesHtmlByTheLeadingTagAfterWhiteSpace) {
  const struct {
    std::string bytes;
    bool html;
  } cases[] = {
      {"<!DOCTYPE html><html>", true},  {"<!doctype HTML>", true}, {" \t\r\n\f<HtMl lang=en>", true},
      {"<head>", true},   {"<script>", true}, {"<iframe src=x>", true}, {"<h1>Title</h1>", true},
      {"<div>", true},    {"<font>", true},   {"<table>", true},        {"<a href=x>", true},
      {"<style>", true},  {"<title>", true},  {"<b>", true},            {"<body>", true},
      {"<br>", true},     {"<p>", true},      {"<!-- c -->", true},     {"<!-->", true},
      {"<html", false},   // nothing after the tag
      {"<htmlx>", false}, // the tag must end with a space or ">"
      {"<p\n>", false},   {"<abbr>", false},  {"x<p>", false},          {"\v<p>", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), c.html ? std::optional("text/html"s) : std::nullopt) << c.bytes;
}

TEST(MimeSniffer, RecognisesTheSignatureTable) {
  const struct {
    // Samples with a zero byte need the s suffix, since a plain literal would be cut at the first
    // zero and the icon samples would be empty. Literals such as "\x7F" "ELF" are split so that
    // the letter E is not read as another hex digit.
    std::string bytes;
    // Some types depend on bytes far from the start: "LP" at offset 34 for the embedded font and
    // "ustar" at offset 257 for tar. In the first Word sample the telling name is in the second
    // entry, so the sniffer has to get past the four data bytes of the first.
    const char* type;
  } cases[] = {
      {"  <?xml version=\"1.0\"?>", "text/xml"},
      {"%PDF-1.7", "application/pdf"},
      {"%!PS-Adobe-3.0", "application/postscript"},
      {"{\\rtf1", "application/rtf"},
      {"#!/bin/sh\n", "text/x-shellscript"},
      {"\x00\x00\x01\x00\x01\x00"s, "image/x-icon"},
      {"\x00\x00\x02\x00"s, "image/x-icon"},
      {"BM6\x00"s, "image/bmp"},
      {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},
      {"RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
      {"\x89PNG\r\n\x1A\n\x00"s, "image/png"},
      {"\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"FORM\x00\x00\x00\x10" "AIFF"s, "audio/aiff"},
      {"ID3\x04", "audio/mpeg"},
      {"OggS\x00\x02"s, "application/ogg"},
      {"MThd\x00\x00\x00\x06\x00\x01"s, "audio/midi"},
      {"RIFF\x10\x00\x00\x00" "AVI LIST"s, "video/avi"},
      {"RIFF\x10\x00\x00\x00WAVEfmt "s, "audio/wave"},
      {"fLaC", "audio/flac"},
      {"\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00isommp41"s, "video/mp4"},
      {"\x00\x00\x00\x14" "ftypisom\x00\x00\x00\x00mp41"s, "video/mp4"},
      {"\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\x82\x84webm"s, "video/webm"},
      {std::string(34, '\0') + "LP", "application/vnd.ms-fontobject"},
      {"\x00\x01\x00\x00\x00\x0E"s, "font/ttf"},
      {"OTTO", "font/otf"},
      {"ttcf", "font/collection"},
      {"wOFF", "font/woff"},
      {"wOF2", "font/woff2"},
      {"\x1F\x8B\x08\x00", "application/x-gzip"},
      {zip_entry("a.txt", "x"), "application/zip"},
      {"Rar!\x1A\x07\x00"s, "application/x-rar-compressed"},
      {"Rar!\x1A\x07\x01\x00"s, "application/x-rar-compressed"},
      {"7z\xBC\xAF\x27\x1C", "application/x-7z-compressed"},
      {"BZh91AY", "application/x-bzip2"},
      {"\xFD" "7zXZ\x00"s, "application/x-xz"},
      {"\x28\xB5\x2F\xFD", "application/zstd"},
      {std::string(257, 'x') + "ustar\x00" "00"s, "application/x-tar"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "application/x-ole-storage"},
      {zip_entry("[Content_Types].xml", "<x/>") + zip_entry("word/document.xml"),
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {zip_entry("xl/workbook.xml"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {zip_entry("ppt/presentation.xml"),
       "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
      {zip_entry("mimetype", "application/vnd.oasis.opendocument.text"), "application/vnd.oasis.opendocument.text"},
      {zip_entry("mimetype", "application/epub+zip"), "application/epub+zip"},
      {"MZ\x90\x00", "application/vnd.microsoft.portable-executable"},
      {"\x7F" "ELF\x02\x01"s, "application/x-executable"},
      {"\xCF\xFA\xED\xFE", "application/x-mach-binary"},
      {"\xFE\xED\xFA\xCE", "application/x-mach-binary"},
      {"\x00" "asm\x01\x00\x00\x00"s, "application/wasm"},
  };
  for (const auto& c : cases) EXPECT_EQ(sniff(c.bytes), std::optional<std::string>(c.type)) << c.type;
}

// These are near misses. With 33 zeros "LP" comes one byte too early, the PNG signature is cut
// short, and RIFF, ftyp and the 1A 45 DF A3 header carry an unlisted subtype. Spaces before
// "%PDF-" are not skipped, although they are before "<?xml" and HTML tags.
TEST(MimeSniffer, LeavesUnknownAndShortInputUnrecognised) {
  for (const std::string& bytes : {"hello"s, "{\"a\":1}"s, "PK"s, "\x89PN"s, "RIFF\x10\x00\x00\x00XXXX"s,
                                  "\x00\x00\x00\x18" "ftypqt  "s, "\x1A\x45\xDF\xA3\x42\x82\x84mkv "s,
                                  std::string(33, '\0') + "LP", "   %PDF-"s}) {
    EXPECT_EQ(sniff(bytes), std::nullopt) << bytes;
  }
}

// A sniffed type beats the name except for svg. Otherwise the text after the last "." decides, so
// "a.tar.gz" is looked up as "gz", is not known and falls back to text/html, as do "foo" and the
// empty ending of "a.".
TEST(MimeRule, SniffsFirstExceptForSvgThenUsesTheLastSegment) {
  const std::string html = "<!DOCTYPE html><p>x</p>";
  // Must match no signature, so that the name alone decides in the rows that use it.
  const std::string text = "just text";
  const struct {
    // A reference, so html and text above have to outlive the table.
    const std::string& bytes;
    const char* name;
    const char* type;
  } cases[] = {
      {html, "index.html", "text/html"},
      {html, "logo.svg", "image/svg+xml"},      // sniffing is skipped
      {html, "data.json", "text/html"},         // the sniffer wins
      {text, "a.bin", "application/octet-stream"},
      {text, "a.css", "text/css"},   {text, "a.less", "text/css"},        {text, "a.sass", "text/css"},
      {text, "a.styl", "text/css"},  {text, "a.csv", "text/csv"},         {text, "a.html", "text/html"},
      {text, "a.ico", "image/vnd.microsoft.icon"},                        {text, "a.js", "text/javascript"},
      {text, "a.mjs", "text/javascript"},                                 {text, "a.json", "application/json"},
      {text, "a.jsonld", "application/ld+json"},                          {text, "a.mp4", "video/mp4"},
      {text, "a.rtf", "application/rtf"},                                 {text, "a.txt", "text/plain"},
      {text, "a.JS", "text/html"},   // exact comparison
      {text, "a.tar.gz", "text/html"},
      {text, "txt", "text/plain"},   // no ".": the whole name
      {text, "foo", "text/html"},
      {text, "a.", "text/html"},
  };
  for (const auto& c : cases) EXPECT_EQ(mime_type(bytes_of(c.bytes), c.name), c.type) << c.name;
}

}  // namespace
}  // namespace talvo::local
