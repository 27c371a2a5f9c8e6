// The artwork drawn in code, the committed files in resources/generated, their file formats and the pixels the programs carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "os/Failure.h"
#include "tests/core/TempFolder.h"
#include "resources/ArtworkPixels.h"
#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkFiles.h"

namespace {

using kestrix::artwork::Bytes;

// Holds the artwork in its three forms against each other: drawn by the code in tools/artwork,
// kept as files in resources/generated, and compiled into the programs. The helpers take file
// bytes apart without using the encoders: DecodePng checks and unpacks a PNG, while the icon test
// reads its little-endian fields in place. The names listed here serve both as the exact content
// expected of a freshly written folder and as the files to compare with the committed ones. The
// last tests look at the drawings themselves.
const std::vector<std::string> kFileNames = {"kestrix.ico", "kestrix-48.png", "kestrix-256.png",
                                             "ArtworkPixels.cpp"};

// This file sits in tests/artwork of the source tree; the committed files in resources/generated.
std::filesystem::path GeneratedFolder() {
    // The three parent_path calls strip the file name, "artwork" and "tests", which leaves the
    // root of the source tree. The path is the one the compiler was given, so the tree must still
    // be there when the test runs.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "resources" /
           "generated";
}

Bytes ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives no bytes rather than an error, so callers have to check
    // for an empty or short result. Binary mode keeps Windows from translating line ends.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// at() throws past the end, so a truncated file fails the test instead of reading stray memory.
std::uint32_t Le16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t Le32(const Bytes& b, std::size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }
std::uint32_t Be32(const Bytes& b, std::size_t at) {
    // The top byte is widened first because, shifted by 24 as an int, a value from 0x80 up would
    // reach the sign bit.
    return (std::uint32_t(b.at(at)) << 24) | (b.at(at + 1) << 16) | (b.at(at + 2) << 8) | b.at(at + 3);
}

// Bit by bit, independent of the encoder's table.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::uint32_t Adler32(const Bytes& data) {
    std::uint64_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16 bits in the
        // result. The single byte 1 gives a = 2 and b = 2, hence 0x00020002.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return std::uint32_t((b << 16) | a);
}

// Must be empty when handed to DecodePng, which appends the pixels to Rgba.
struct DecodedPng {
    std::uint32_t Width = 0, Height = 0;
    Bytes Rgba;
};

// Walks the chunks, checking every CRC, and inflates the stored blocks the encoder writes. Fails
// the test on anything malformed.
void DecodePng(const Bytes& png, DecodedPng& out) {
    // The ASSERT macros return from this function only, which is why it is void and hands its
    // result back through out. A caller has to ask HasFatalFailure before using it.
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(png.size(), signature.size());
    ASSERT_EQ(Bytes(png.begin(), png.begin() + 8), signature);
    Bytes zlib;
    std::vector<std::string> types;
    std::size_t pos = 8;
    while (pos < png.size()) {
        // A chunk has 12 bytes besides its data: length, type and CRC. They must fit before the
        // length is read, and the data must fit before it is touched.
        ASSERT_LE(pos + 12, png.size());
        const std::uint32_t length = Be32(png, pos);
        ASSERT_LE(pos + 12 + length, png.size());
        const std::string type(png.begin() + std::ptrdiff_t(pos + 4), png.begin() + std::ptrdiff_t(pos + 8));
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4 and the 4 extra bytes.
        EXPECT_EQ(Be32(png, pos + 8 + length), Crc32(&png[pos + 4], length + 4)) << "CRC of " << type;
        if (type == "IHDR") {
            ASSERT_EQ(length, 13u);
            out.Width = Be32(png, pos + 8);
            out.Height = Be32(png, pos + 12);
            EXPECT_EQ(png[pos + 16], 8) << "bit depth";
            EXPECT_EQ(png[pos + 17], 6) << "colour type RGBA";
            EXPECT_EQ(png[pos + 18], 0);
            EXPECT_EQ(png[pos + 19], 0);
            EXPECT_EQ(png[pos + 20], 0) << "interlace";
        }
        // One zlib stream may be split over several IDAT chunks, so their data is joined before
        // inflating.
        if (type == "IDAT") zlib.insert(zlib.end(), &png[pos + 8], &png[pos + 8] + length);
        types.push_back(type);
        pos += 12 + length;
    }
    ASSERT_GE(types.size(), 3u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types.back(), "IEND");

    ASSERT_GE(zlib.size(), 6u);
    EXPECT_EQ(zlib[0] & 0x0F, 8) << "deflate";
    // The two header bytes, read as one big-endian number, must divide by 31: 0x78 0x01 is 30721,
    // or 31 * 991.
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "zlib header check";
    Bytes raw;
    std::size_t at = 2;
    bool last = false;
    while (!last) {
        ASSERT_LE(at + 5, zlib.size());
        // Bit 0 marks the last block and the next two bits give its type. Stored blocks end on a
        // byte boundary, so each header starts a new byte and the position can move in whole
        // bytes.
        last = (zlib[at] & 1) != 0;
        ASSERT_EQ((zlib[at] >> 1) & 3, 0) << "stored block";
        const std::uint32_t len = Le16(zlib, at + 1), nlen = Le16(zlib, at + 3);
        // The length is followed by its complement. With 16 bits a block holds at most 65535
        // bytes, so the 256-pixel image, 256 * 1025 = 262400 raw bytes, needs at least five
        // blocks.
        ASSERT_EQ(len ^ 0xFFFF, nlen);
        ASSERT_LE(at + 5 + len, zlib.size());
        raw.insert(raw.end(), &zlib[at + 5], &zlib[at + 5] + len);
        at += 5 + len;
    }
    // Exactly the four checksum bytes may follow the last block; they cover the unpacked data.
    ASSERT_EQ(at + 4, zlib.size());
    EXPECT_EQ(Be32(zlib, at), Adler32(raw));

    const std::size_t stride = std::size_t(out.Width) * 4;
    // Each row carries one filter byte before its pixels: at 48 pixels that is 193 bytes a row and
    // 9264 in all.
    ASSERT_EQ(raw.size(), out.Height * (stride + 1));
    for (std::uint32_t y = 0; y < out.Height; ++y) {
        // Filter 0 leaves the bytes as they are, so a row can be copied without undoing anything.
        ASSERT_EQ(raw[y * (stride + 1)], 0) << "filter of row " << y;
        const auto row = raw.begin() + std::ptrdiff_t(y * (stride + 1) + 1);
        out.Rgba.insert(out.Rgba.end(), row, row + std::ptrdiff_t(stride));
    }
}

using kestrix::test::TempFolder;

TEST(ArtworkTest, CommittedFilesAreWhatTheCodeDraws) {
    TempFolder temp("kestrix-art");
    kestrix::artwork::WriteArtworkFiles(temp.Path());

    std::vector<std::string> expected = kFileNames;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kestrix::test::NamesIn(temp.Path()), expected);

    for (const std::string& name : kFileNames) {
        const Bytes fresh = ReadFile(temp / name);
        const Bytes committed = ReadFile(GeneratedFolder() / name);
        // Two unreadable files would both come back empty and compare equal; this check rules that
        // out.
        EXPECT_FALSE(fresh.empty()) << name;
        EXPECT_TRUE(fresh == committed)
            << name << " differs from resources/generated; rewrite it (cmake --build build/linux --target artwork) and commit";
    }
}

TEST(ArtworkTest, WritingIntoAMissingFolderFails) {
    TempFolder temp("kestrix-art");
    EXPECT_THROW(kestrix::artwork::WriteArtworkFiles(temp / "missing"), os::Failure);
}

TEST(ArtworkTest, PngFilesDecodeToTheIcon) {
    for (const int size : {48, 256}) {
        SCOPED_TRACE(size);
        DecodedPng png;
        DecodePng(ReadFile(GeneratedFolder() / ("kestrix-" + std::to_string(size) + ".png")), png);
        // Leaves the test when decoding broke off, since the image would be only partly filled.
        if (HasFatalFailure()) return;
        EXPECT_EQ(png.Width, std::uint32_t(size));
        EXPECT_EQ(png.Height, std::uint32_t(size));
        EXPECT_TRUE(png.Rgba == kestrix::artwork::AppIcon(size).Rgba);
    }
}

TEST(ArtworkTest, IcoListsFourSizesWithBmpAndPngEntries) {
    const Bytes ico = ReadFile(GeneratedFolder() / "kestrix.ico");
    ASSERT_GE(ico.size(), 6u + 4 * 16);
    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u) << "icon, not cursor";
    ASSERT_EQ(Le16(ico, 4), 4u);

    const int sizes[] = {16, 32, 48, 256};
    std::size_t end = 6 + 4 * 16;  // entries follow the directory back to back
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t d = 6 + 16 * std::size_t(i);
        const int size = sizes[i];
        // A single byte cannot hold 256, so the directory writes 0 for it.
        EXPECT_EQ(ico[d], size == 256 ? 0 : size);
        EXPECT_EQ(ico[d + 1], size == 256 ? 0 : size);
        EXPECT_EQ(Le16(ico, d + 4), 1u) << "planes";
        EXPECT_EQ(Le16(ico, d + 6), 32u) << "bits";
        const std::uint32_t length = Le32(ico, d + 8), offset = Le32(ico, d + 12);
        // No gaps or overlaps: the first entry starts at 70, and the 16-pixel one takes 40 + 1024
        // + 64 = 1128 bytes, so the second starts at 1198.
        ASSERT_EQ(offset, end);
        ASSERT_LE(std::size_t(offset) + length, ico.size());
        end = offset + length;
        const Bytes entry(ico.begin() + offset, ico.begin() + offset + length);
        const kestrix::artwork::RgbaImage& icon = kestrix::artwork::AppIcon(size);

        if (size == 256) {
            EXPECT_TRUE(entry == ReadFile(GeneratedFolder() / "kestrix-256.png"));
            continue;
        }
        // The mask has one bit a pixel and pads its rows to 32 bits: 16 pixels take 4 bytes, 48
        // take 8.
        const std::size_t maskStride = std::size_t((size + 31) / 32) * 4;
        ASSERT_EQ(length, 40 + std::size_t(size) * size * 4 + maskStride * size);
        EXPECT_EQ(Le32(entry, 0), 40u);
        EXPECT_EQ(Le32(entry, 4), std::uint32_t(size));
        EXPECT_EQ(Le32(entry, 8), std::uint32_t(2 * size)) << "colour and mask";
        EXPECT_EQ(Le16(entry, 14), 32u);
        EXPECT_EQ(Le32(entry, 16), 0u) << "uncompressed";
        // Rows bottom to top in BGRA; the mask marks exactly the fully transparent pixels.
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* want = &icon.Rgba[(std::size_t(y) * size + x) * 4];
                // Row y counts from the top in the drawing and from the bottom in the file. At 16
                // pixels, row 0 begins at 40 + 15 * 64 = 1000.
                const std::size_t p = 40 + (std::size_t(size - 1 - y) * size + x) * 4;
                ASSERT_EQ(entry[p], want[2]) << x << "," << y;
                ASSERT_EQ(entry[p + 1], want[1]) << x << "," << y;
                ASSERT_EQ(entry[p + 2], want[0]) << x << "," << y;
                ASSERT_EQ(entry[p + 3], want[3]) << x << "," << y;
                const std::size_t m = 40 + std::size_t(size) * size * 4 + std::size_t(size - 1 - y) * maskStride;
                // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of the row's second
                // byte.
                const bool masked = (entry[m + std::size_t(x) / 8] & (0x80 >> (x % 8))) != 0;
                ASSERT_EQ(masked, want[3] == 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(end, ico.size());
}

// The pixels compiled into the programs are the drawings, at the pictures' sizes.
TEST(ArtworkTest, ProgramPixelsAreTheDrawings) {
    const int sizes[] = {16, 32, 48};
    for (int i = 0; i < kestrix::kWindowIconCount; ++i) {
        const kestrix::WindowIcon& icon = kestrix::kWindowIcons[i];
        SCOPED_TRACE(icon.Size);
        EXPECT_EQ(icon.Size, sizes[i]);
        const kestrix::artwork::RgbaImage& drawn = kestrix::artwork::AppIcon(icon.Size);
        // The compiled pixels are a bare pointer without a length, so the drawing's size decides
        // how many bytes are read from it below. It must therefore match the icon's stated size
        // first.
        ASSERT_EQ(drawn.Rgba.size(), std::size_t(icon.Size) * icon.Size * 4);
        EXPECT_TRUE(Bytes(icon.Rgba, icon.Rgba + drawn.Rgba.size()) == drawn.Rgba);
    }
    struct Case {
        const forms::Bitmap& Compiled;
        const forms::Bitmap& Drawn;
        int Width, Height;
    };
    const Case cases[] = {{kestrix::AboutPicture1(), kestrix::artwork::AboutPicture1(), 59, 55},
                          {kestrix::AboutPicture2(), kestrix::artwork::AboutPicture2(), 84, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(c.Compiled.Width, c.Width);
        EXPECT_EQ(c.Compiled.Height, c.Height);
        ASSERT_EQ(c.Drawn.Width, c.Width);
        ASSERT_EQ(c.Drawn.Height, c.Height);
        // Rows are packed without padding, three bytes a pixel: 59 x 55 gives 9735.
        ASSERT_EQ(c.Drawn.Rgb.size(), std::size_t(c.Width) * c.Height * 3);
        EXPECT_TRUE(c.Compiled.Rgb == c.Drawn.Rgb);
    }
}

// Round badge: transparent corners, opaque middle, and soft (anti-aliased) pixels along the edge.
TEST(ArtworkTest, IconIsARoundBadgeWithSmoothEdges) {
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const kestrix::artwork::RgbaImage& icon = kestrix::artwork::AppIcon(size);
        ASSERT_EQ(icon.Width, size);
        ASSERT_EQ(icon.Height, size);
        ASSERT_EQ(icon.Rgba.size(), std::size_t(size) * size * 4);
        const auto alpha = [&](int x, int y) { return icon.Rgba[(std::size_t(y) * size + x) * 4 + 3]; };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(size - 1, 0), 0);
        EXPECT_EQ(alpha(0, size - 1), 0);
        EXPECT_EQ(alpha(size - 1, size - 1), 0);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        int partial = 0;
        for (int i = 0; i < size * size; ++i) {
            const std::uint8_t a = icon.Rgba[std::size_t(i) * 4 + 3];
            if (a > 0 && a < 255) ++partial;
        }
        // A hard-edged badge would have no partly covered pixels at all; at least one for each
        // pixel of the icon's width is asked for.
        EXPECT_GE(partial, size) << "edge pixels should be partly covered";
        // Compares addresses, not pixels: a second call must return the same object.
        EXPECT_EQ(&kestrix::artwork::AppIcon(size), &icon) << "drawn once and kept";
    }
}

// The pictures sit on the About window's white: white corners, and a drawing in between.
TEST(ArtworkTest, AboutPicturesAreDrawingsOnWhite) {
    for (const forms::Bitmap* picture : {&kestrix::artwork::AboutPicture1(), &kestrix::artwork::AboutPicture2()}) {
        SCOPED_TRACE(picture->Width);
        const auto rgb = [&](int x, int y) {
            const std::uint8_t* p = &picture->Rgb[(std::size_t(y) * picture->Width + x) * 3];
            return (std::uint32_t(p[0]) << 16) | (p[1] << 8) | p[2];
        };
        EXPECT_EQ(rgb(0, 0), 0xFFFFFFu);
        EXPECT_EQ(rgb(picture->Width - 1, 0), 0xFFFFFFu);
        EXPECT_EQ(rgb(0, picture->Height - 1), 0xFFFFFFu);
        EXPECT_EQ(rgb(picture->Width - 1, picture->Height - 1), 0xFFFFFFu);
        int drawn = 0;
        for (int y = 0; y < picture->Height; ++y) {
            for (int x = 0; x < picture->Width; ++x) drawn += rgb(x, y) != 0xFFFFFFu;
        }
        // At least a third of the area must differ from white: 1081 pixels of the first picture,
        // 1792 of the second.
        EXPECT_GE(drawn, picture->Width * picture->Height / 3);
    }
    EXPECT_EQ(&kestrix::artwork::AboutPicture1(), &kestrix::artwork::AboutPicture1());
    EXPECT_EQ(&kestrix::artwork::AboutPicture2(), &kestrix::artwork::AboutPicture2());
}

}  // namespace
