// Writes the artwork drawn in code as the files that the builds and the install use: PNG, ICO and C++ pixels.
#include "tools/artwork/ArtworkFiles.h"

#include <array>
#include <fstream>
#include <string>

#include "os/Failure.h"

namespace kestrix::artwork {
namespace {

// Encodes RGBA images and bitmaps as PNG, ICO and C++ source in memory, then writes the results to
// a folder. Small helpers append integers to a growing byte vector: little-endian for ICO, BMP and
// deflate lengths, big-endian for PNG fields and the zlib checksum. The PNG path runs from
// filtered rows through a stored zlib stream into checksummed chunks, and the icon path reuses it
// for large images. The whole set is built before the first file is opened, so an exception while
// encoding leaves the folder untouched.
void Le16(Bytes& out, unsigned v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Le32(Bytes& out, std::uint32_t v) {
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// The shift runs 24, 16, 8, 0, so 0x01020304 is appended as 01 02 03 04. It must be signed,
// because the loop ends when it reaches -8.
void Be32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// Each table entry holds the effect of eight single-bit steps on one byte value, so the main loop
// handles a byte per lookup. PNG requires both the all-ones start value and the final inversion.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Here a is 1 plus the sum of the bytes and b is the sum of the successive values of a. Reducing
// at each step keeps both below 65521, so they fit the two 16-bit halves; a single zero byte gives
// 0x00010001.
std::uint32_t Adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// The length field counts the data alone, while the checksum also covers the four type letters, so
// start is taken after the length is written.
void PngChunk(Bytes& out, const char* type, const Bytes& data) {
    Be32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, Crc32(&out[start], out.size() - start));  // over type and data
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
Bytes ZlibStored(const Bytes& raw) {
    // Deflate with a 32 KB window; read as one big-endian number, the two bytes must be a multiple
    // of 31 (30721 = 31 * 991).
    Bytes out = {0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still yields the final block that a stream must
    // have. 70000 bytes become blocks of 65535 and 4465, with only the second marked final.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - pos, 65535);
        out.push_back(pos + n == raw.size() ? 1 : 0);  // BFINAL, BTYPE 00
        Le16(out, unsigned(n));
        // The length is followed by its one's complement, which decoders check: 5 is paired with
        // 0xFFFA.
        Le16(out, unsigned(~n & 0xFFFF));
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    Be32(out, Adler32(raw));
    return out;
}

void InfoHeader(Bytes& out, int width, int height, int bits, std::uint32_t imageSize, std::uint32_t ppm) {
    Le32(out, 40);
    Le32(out, std::uint32_t(width));
    Le32(out, std::uint32_t(height));
    Le16(out, 1);  // planes
    Le16(out, unsigned(bits));
    Le32(out, 0);  // uncompressed
    Le32(out, imageSize);
    Le32(out, ppm);
    Le32(out, ppm);
    Le32(out, 0);  // colours used
    Le32(out, 0);  // colours important
}

// The icon entry form of an image: a header of double height, BGRA rows, then the AND mask,
// which marks fully transparent pixels for renderers that ignore alpha.
Bytes IconBmp(const RgbaImage& image) {
    const int w = image.Width, h = image.Height;
    // Mask rows hold one bit a pixel and are padded to whole 32-bit words: a width of 48 needs 6
    // bytes but takes 8.
    const std::size_t maskStride = std::size_t((w + 31) / 32) * 4;
    Bytes out;
    // The doubled height counts colour rows and mask rows together. At 32 x 32 the image size is
    // 4096 + 128 = 4224 bytes.
    InfoHeader(out, w, 2 * h, 32, std::uint32_t(std::size_t(w) * h * 4 + maskStride * h), 0);
    // A positive height means rows stored bottom to top, so the source is walked from its last
    // row; the mask below follows the same order.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &image.Rgba[(std::size_t(y) * w + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in row[1]. Partly
            // transparent pixels keep a 0 bit.
            if (image.Rgba[(std::size_t(y) * w + x) * 4 + 3] == 0) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

// Rgba must hold Width * Height * 4 bytes, since the rows are copied without a check.
Bytes EncodePng(const RgbaImage& image) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, std::uint32_t(image.Width));
    Be32(header, std::uint32_t(image.Height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace
    PngChunk(out, "IHDR", header);
    Bytes raw;
    const std::size_t stride = std::size_t(image.Width) * 4;
    for (int y = 0; y < image.Height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = image.Rgba.begin() + std::ptrdiff_t(y * stride);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(stride));
    }
    PngChunk(out, "IDAT", ZlibStored(raw));
    PngChunk(out, "IEND", {});
    return out;
}

// Entries are encoded first because the directory, which precedes them in the file, needs their
// sizes and offsets. The pointers must not be null.
Bytes EncodeIco(const std::vector<const RgbaImage*>& images) {
    std::vector<Bytes> entries;
    for (const RgbaImage* image : images) {
        entries.push_back(image->Width >= 256 ? EncodePng(*image) : IconBmp(*image));
    }
    Bytes out;
    Le16(out, 0);  // reserved
    Le16(out, 1);  // icon
    Le16(out, unsigned(images.size()));
    // Image data starts after the 6-byte header and a 16-byte record for each image, so at 70 for
    // four images.
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(std::uint8_t(images[i]->Width >= 256 ? 0 : images[i]->Width));  // 0 means 256
        out.push_back(std::uint8_t(images[i]->Height >= 256 ? 0 : images[i]->Height));
        out.push_back(0);  // no palette
        out.push_back(0);
        Le16(out, 1);   // planes
        Le16(out, 32);  // bits a pixel
        Le32(out, std::uint32_t(entries[i].size()));
        Le32(out, offset);
        offset += std::uint32_t(entries[i].size());
    }
    for (const Bytes& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    return out;
}

namespace {
constexpr int kWindowIconSizes[] = {16, 32, 48};

// The comma after the last value is legal in a C++ initialiser, so the loop needs no special case
// for the end.
void AppendArray(std::string& out, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    out += "const unsigned char " + name + "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += i % 24 == 0 ? "\n    " : " ";
        out += std::to_string(unsigned(bytes[i])) + ",";
    }
    out += "\n};\n";
}
}  // namespace

std::string PixelSource() {
    std::string out =
        "// The artwork's pixels, written by kestrix_artwork_export from tools/artwork; not edited by hand.\n"
        "#include \"resources/ArtworkPixels.h\"\n\n#include <iterator>\n\nnamespace kestrix {\nnamespace {\n\n";
    for (const int size : kWindowIconSizes) AppendArray(out, "kIcon" + std::to_string(size), AppIcon(size).Rgba);
    AppendArray(out, "kAbout1", AboutPicture1().Rgb);
    AppendArray(out, "kAbout2", AboutPicture2().Rgb);
    out += "\n}  // namespace\n\nconst WindowIcon kWindowIcons[kWindowIconCount] = {";
    for (const int size : kWindowIconSizes) {
        out += "{" + std::to_string(size) + ", kIcon" + std::to_string(size) + "}";
        // The end of the table is recognised by value, so the last size must not also appear
        // earlier in the list.
        out += size == kWindowIconSizes[std::size(kWindowIconSizes) - 1] ? "};\n" : ", ";
    }
    const forms::Bitmap* pictures[] = {&AboutPicture1(), &AboutPicture2()};
    for (int i = 1; i <= 2; ++i) {
        const forms::Bitmap& picture = *pictures[i - 1];
        const std::string n = std::to_string(i);
        out += "\nconst forms::Bitmap& AboutPicture" + n + "() {\n    static const forms::Bitmap picture{" +
               std::to_string(picture.Width) + ", " + std::to_string(picture.Height) + ", {std::begin(kAbout" + n +
               "), std::end(kAbout" + n + ")}};\n    return picture;\n}\n";
    }
    out += "\n}  // namespace kestrix\n";
    return out;
}

std::vector<ArtworkFile> ArtworkFileSet() {
    const std::string source = PixelSource();
    return {
        {"kestrix.ico", EncodeIco({&AppIcon(16), &AppIcon(32), &AppIcon(48), &AppIcon(256)})},
        {"kestrix-48.png", EncodePng(AppIcon(48))},
        {"kestrix-256.png", EncodePng(AppIcon(256))},
        {"ArtworkPixels.cpp", Bytes(source.begin(), source.end())},
    };
}

void WriteArtworkFiles(const std::string& folder) {
    for (const ArtworkFile& file : ArtworkFileSet()) {
        const std::string path = folder + "/" + file.Name;
        // Binary mode keeps line ends from being translated, which would corrupt the images on
        // Windows.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.Contents.data()), std::streamsize(file.Contents.size()));
        // Closing flushes buffered bytes, so the test after it catches late write errors as well
        // as a failed open. Files written earlier in the loop stay in place when a later one
        // fails.
        out.close();
        if (!out) throw os::Failure(os::FormatMessage("Cannot create file %s", path));
    }
}

}  // namespace kestrix::artwork
