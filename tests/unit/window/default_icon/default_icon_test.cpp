// The compiled-in default window icon must be exactly the pixels of the
// first image of icons/icon.ico. This test decodes that image on its own
// (ICO directory, PNG chunks, zlib, scanline filters) rather than trusting
// the build-time generator.
#include "window/default_icon/default_icon.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty result, which the size check in the test catches.
Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ICO fields are little-endian, so the bytes 01 00 read as 1. at() throws past the end, so a
// truncated file fails the test.
std::uint32_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at) | (b.at(at + 1) << 8));
}
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return le16(b, at) | (le16(b, at + 2) << 16);
}
// PNG stores numbers big-endian: 00 00 00 20 is 32. The casts come before the shifts because a
// byte is otherwise promoted to signed int, which a shift by 24 can overflow.
std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (static_cast<std::uint32_t>(b.at(at)) << 24) | (static_cast<std::uint32_t>(b.at(at + 1)) << 16) |
           (static_cast<std::uint32_t>(b.at(at + 2)) << 8) | b.at(at + 3);
}

struct Png {
    std::uint32_t width = 0, height = 0;
    std::uint8_t depth = 0, colour = 0, interlace = 0;
    Bytes idat;
};

// Walks the chunks, each made of a length, a four-letter type, the body and a CRC. The CRCs are
// skipped, not checked.
Png read_png(const Bytes& png) {
    Png out;
    // The first chunk follows the 8-byte signature.
    std::size_t pos = 8;
    // 12 bytes is the smallest chunk: length, type and CRC around an empty body.
    while (pos + 12 <= png.size()) {
        const std::uint32_t length = be32(png, pos);
        const std::string kind(png.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(pos + 8));
        const std::size_t body = pos + 8;
        if (kind == "IHDR") {
            out.width = be32(png, body);
            out.height = be32(png, body + 4);
            out.depth = png.at(body + 8);
            out.colour = png.at(body + 9);
            out.interlace = png.at(body + 12);
        } else if (kind == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so the pieces are joined in
            // file order before inflating.
            out.idat.insert(out.idat.end(), png.begin() + static_cast<std::ptrdiff_t>(body),
                            png.begin() + static_cast<std::ptrdiff_t>(body + length));
        } else if (kind == "IEND") {
            break;
        }
        // For IHDR at 8 the body starts at 16 and is 13 bytes long, so the next chunk is at 16 +
        // 13 + 4 = 33.
        pos = body + length + 4;
    }
    return out;
}

// Returns the neighbour closest to a + b - c. For 10, 20 and 15 the estimate is 15, so c is
// returned. Ties go to a, then b, and the order has to match the encoder's.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the PNG scanline filters for 8-bit RGBA.
Bytes unfilter(const Bytes& raw, std::uint32_t width, std::uint32_t height) {
    const std::size_t stride = std::size_t{width} * 4;
    Bytes out(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        // Each row in raw starts with its filter byte, so rows are stride + 1 apart there but
        // stride apart in out.
        const std::uint8_t filter = raw.at(y * (stride + 1));
        for (std::size_t x = 0; x < stride; ++x) {
            // Neighbours come from the decoded output, four bytes back for the same channel, and
            // count as 0 outside the image.
            const int left = x >= 4 ? out[y * stride + x - 4] : 0;
            const int up = y > 0 ? out[(y - 1) * stride + x] : 0;
            const int upper_left = (x >= 4 && y > 0) ? out[(y - 1) * stride + x - 4] : 0;
            int predictor = 0;
            switch (filter) {
            case 0: predictor = 0; break;
            case 1: predictor = left; break;
            case 2: predictor = up; break;
            // Added as int, so 200 and 100 average to 150 with no 8-bit wrap.
            case 3: predictor = (left + up) / 2; break;
            case 4: predictor = paeth(left, up, upper_left); break;
            default: ADD_FAILURE() << "filter type " << int{filter}; return {};
            }
            // The cast keeps the sum modulo 256, as the filters require: 250 + 10 gives 4.
            out[y * stride + x] = static_cast<std::uint8_t>(raw.at(y * (stride + 1) + 1 + x) + predictor);
        }
    }
    return out;
}

TEST(DefaultIcon, EqualsFirstImageOfIconFile) {
    const Bytes ico = read_file(TALVO_SOURCE_DIR "/icons/icon.ico");
    // A 6-byte directory header and one 16-byte entry.
    ASSERT_GE(ico.size(), 22u);
    ASSERT_EQ(le16(ico, 2), 1u) << "icon directory type";
    EXPECT_EQ(ico[6], 32) << "image 1 width";
    EXPECT_EQ(ico[7], 32) << "image 1 height";
    // The first entry starts at 6, with the image's size 8 bytes into it and its file offset 12
    // bytes in.
    const std::uint32_t size = le32(ico, 6 + 8);
    const std::uint32_t offset = le32(ico, 6 + 12);
    // Widened first, so the sum cannot wrap at 32 bits and slip past the check.
    ASSERT_LE(std::size_t{offset} + size, ico.size());
    const Bytes png(ico.begin() + offset, ico.begin() + offset + size);

    const Png image = read_png(png);
    // unfilter and the buffer below hold only for 32 x 32, 8-bit RGBA without interlacing, so
    // anything else stops the test here.
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    ASSERT_EQ(image.depth, 8);
    ASSERT_EQ(image.colour, 6) << "RGBA";
    ASSERT_EQ(image.interlace, 0);

    // 32 rows of one filter byte and 128 pixel bytes: 4128 in all.
    Bytes raw(32 * (32 * 4 + 1));
    uLongf raw_size = static_cast<uLongf>(raw.size());
    // raw_size goes in as the buffer's capacity and comes back as the number of bytes written.
    ASSERT_EQ(uncompress(raw.data(), &raw_size, image.idat.data(), static_cast<uLong>(image.idat.size())), Z_OK);
    ASSERT_EQ(raw_size, raw.size());
    const Bytes expected = unfilter(raw, 32, 32);

    const talvo::window::IconImage icon = talvo::window::default_window_icon();
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    // 32 * 32 pixels of 4 bytes, without the filter bytes.
    ASSERT_EQ(icon.rgba.size(), 4096u);
    EXPECT_EQ(Bytes(icon.rgba.begin(), icon.rgba.end()), expected);
}

TEST(DefaultIcon, RefersToOneConstant) {
    // Referenced, not copied: every call sees the same storage.
    EXPECT_EQ(talvo::window::default_window_icon().rgba.data(), talvo::window::default_window_icon().rgba.data());
}

} // namespace
