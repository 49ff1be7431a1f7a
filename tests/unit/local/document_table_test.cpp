/*
 * Checks the documents built into the program, the table that unpacks compressed documents on
 * request, and the Brotli reader. The built-in page is compared with its source file, while the
 * table is tested with small streams written out here, some of them damaged. Damage must show as
 * an absent document, never as partial text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "local/brotli_reader.hpp"
#include "local/document_table.hpp"
#include "test_tables.hpp"

namespace talvo::local {
namespace {

using testing::bytes_of;

// A file that cannot be opened gives an empty vector, so a wrong path shows up as a failed
// comparison.
std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedDocuments, HoldExactlyTheNoticePageUnderItsKey) {
  const auto& table = embedded_documents();
  const auto page = table.get("/index.html");
  ASSERT_TRUE(page.has_value());
  // Byte for byte, so editing the page in the source tree also means updating the embedded copy
  // and the size below.
  EXPECT_EQ(*page, read_file(std::string(TALVO_SOURCE_DIR) + "/bootstrap/index.html"));
  ASSERT_EQ(page->size(), 270u);
  EXPECT_EQ(page->front(), '<');  // no byte-order mark
  EXPECT_EQ(page->back(), '>');   // no final line break
  EXPECT_TRUE(table.hash_entries("/index.html").empty());
  // Keys match exactly: case, the leading slash and a trailing slash all count, and "/" does not
  // lead to the index page.
  for (const char* key : {"/INDEX.HTML", "index.html", "/index.htm", "/index.html/", "/"}) {
    EXPECT_FALSE(table.get(key).has_value()) << key;
  }
}

// Brotli of "<p>hi</p>" at quality 11.
constexpr std::uint8_t hi_stream[] = {0x21, 0x20, 0x00, 0x04, 0x3c, 0x70, 0x3e,
                                      0x68, 0x69, 0x3c, 0x2f, 0x70, 0x3e, 0x03};
// The first 7 of the 14 bytes of hi_stream, so the stream ends before its text does.
constexpr std::uint8_t hi_truncated[] = {0x21, 0x20, 0x00, 0x04, 0x3c, 0x70, 0x3e};
// The whole of hi_stream and one byte more; data after the end of a stream counts as damage.
constexpr std::uint8_t hi_trailing[] = {0x21, 0x20, 0x00, 0x04, 0x3c, 0x70, 0x3e, 0x68,
                                        0x69, 0x3c, 0x2f, 0x70, 0x3e, 0x03, 0x00};
constexpr std::uint8_t bad_header[] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
// A complete stream that decodes to nothing, which must stay distinct from a missing document.
constexpr std::uint8_t empty_stream[] = {0x3f};

constexpr CspHashEntry global_hashes[] = {{HashKind::script, "'sha256-g'"}};
// Style stands before script on purpose: the expected list shows that the entries keep their order
// and are not sorted by kind.
constexpr CspHashEntry a_hashes[] = {{HashKind::style, "'sha256-s'"}, {HashKind::script, "'sha256-a'"}};

constexpr CompressedDocument test_documents[] = {
    {"/a.html", hi_stream, a_hashes},
    {"/bad.html", bad_header, {}},
    {"/empty", empty_stream, {}},
    {"/trailing.html", hi_trailing, {}},
    {"/truncated.html", hi_truncated, {}},
};

TEST(CompressedDocumentTable, DecodesSoundStreamsAndCountsDamagedOnesAsAbsent) {
  const CompressedDocumentTable table(test_documents, global_hashes);
  const struct {
    const char* key;
    std::optional<std::string> text;
  } cases[] = {
      {"/a.html", "<p>hi</p>"}, {"/empty", ""},  {"/A.html", std::nullopt}, {"/bad.html", std::nullopt},
      {"/trailing.html", std::nullopt}, {"/truncated.html", std::nullopt}, {"/missing", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = table.get(c.key);
    // Compares presence first, so that an empty document and an absent one cannot pass for each
    // other.
    ASSERT_EQ(got.has_value(), c.text.has_value()) << c.key;
    if (got) {
      EXPECT_EQ(testing::text_of(*got), *c.text) << c.key;
    }
  }
}

// A key without a document still gets the global entries.
TEST(CompressedDocumentTable, HashEntriesAreTheGlobalListThenTheDocumentsOwn) {
  const CompressedDocumentTable table(test_documents, global_hashes);
  const auto sources = [&](std::string_view key) {
    std::vector<std::string_view> out;
    for (const auto& e : table.hash_entries(key)) out.push_back(e.source);
    return out;
  };
  EXPECT_EQ(sources("/a.html"), (std::vector<std::string_view>{"'sha256-g'", "'sha256-s'", "'sha256-a'"}));
  EXPECT_EQ(sources("/missing"), (std::vector<std::string_view>{"'sha256-g'"}));
}

TEST(BrotliReader, DecodesThroughMoreThanOneBufferOfInputAndOutput) {
  // A stored (uncompressed) meta-block stream of 40000 bytes: header bits
  // WBITS=16, ISLAST=0, MNIBBLES=4, MLEN-1, ISUNCOMPRESSED=1, then the
  // bytes, then an empty last meta-block. Its 64 KB ring buffer is more
  // than the decoder's memory on the stack holds: it comes from the heap,
  // and goes back to it also when the stream is cut short.
  const std::size_t length = 40000;
  std::vector<std::uint8_t> stream;
  std::uint64_t bits = 0;
  int used = 0;
  // Appends count bits of value, lowest bit first as Brotli orders them, and moves each full byte
  // to the stream. Fewer than 8 bits remain waiting between calls.
  const auto put = [&](std::uint64_t value, int count) {
    bits |= value << used;
    used += count;
    while (used >= 8) {
      stream.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      bits >>= 8;
      used -= 8;
    }
  };
  put(0, 1);                  // WBITS 16
  put(0, 1);                  // ISLAST
  put(0, 2);                  // MNIBBLES 4
  put(length - 1, 16);        // MLEN - 1
  put(1, 1);                  // ISUNCOMPRESSED
  // The fields so far take 1 + 1 + 2 + 16 + 1 = 21 bits, so 3 more complete the third byte. Stored
  // bytes must begin on a byte boundary, and stream.insert below would otherwise overtake the
  // waiting bits.
  put(0, (8 - used) % 8);     // pad to a byte boundary
  std::vector<std::uint8_t> expected;
  for (std::size_t i = 0; i < length; ++i) expected.push_back(static_cast<std::uint8_t>('a' + i % 26));
  stream.insert(stream.end(), expected.begin(), expected.end());
  put(1, 1);  // ISLAST
  put(1, 1);  // ISLASTEMPTY
  // Fills the last byte; without it the two closing bits would never reach the stream.
  put(0, 6);
  const auto decoded = decode_brotli(stream);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, expected);
  // Cuts the 40004 bytes to 20002, in the middle of the stored data, after the decoder has already
  // produced output.
  stream.resize(stream.size() / 2);
  EXPECT_FALSE(decode_brotli(stream).has_value());
}

}  // namespace
}  // namespace talvo::local
