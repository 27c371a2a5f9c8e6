// Build tool: writes the window icons' pixels, drawn by the artwork code, as a C++ source of the Linux program.
#include <cstdio>
#include <exception>

#include "resources/Artwork.h"

namespace {
// Writes a C++ source with one byte array per icon size, then a table that pairs each size with
// its array. Both loops run over these sizes, so the names in the table match the arrays. A wrong
// argument count ends with 2, a failure with 1.
constexpr int kSizes[] = {16, 32, 48};
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    try {
        std::fprintf(out, "// The window icons' pixels, written by kestrix_icon_pixels from the artwork code; not edited.\n"
                          "#include \"forms/fltk/FltkIcons.h\"\n\nnamespace platform::fltk {\nnamespace {\n");
        for (const int size : kSizes) {
            const kestrix::RgbaImage& icon = kestrix::AppIcon(size);
            std::fprintf(out, "const unsigned char kIcon%d[] = {", size);
            for (std::size_t i = 0; i < icon.Rgba.size(); ++i) {
                // The cast prints each value as a number; a new row starts after every 16.
                std::fprintf(out, "%s%u,", i % 16 == 0 ? "\n    " : "", unsigned(icon.Rgba[i]));
            }
            std::fprintf(out, "\n};\n");
        }
        std::fprintf(out, "}  // namespace\n\nconst WindowIcon kWindowIcons[kWindowIconCount] = {");
        for (const int size : kSizes) std::fprintf(out, "{%d, kIcon%d}, ", size, size);
        std::fprintf(out, "};\n\n}  // namespace platform::fltk\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrix_icon_pixels: %s\n", e.what());
        std::fclose(out);
        // A half-written source must not stay behind for a later build step to pick up.
        std::remove(argv[1]);
        return 1;
    }
    // Closing flushes what is still buffered, so a full disk may show only here.
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
