// Host tool: writes the artwork drawn in code into a folder (resources/generated): icon files and the pixels as C++.
#include <cstdio>
#include <exception>

#include "tools/artwork/ArtworkFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        kestrix::artwork::WriteArtworkFiles(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrix_artwork_export: %s\n", e.what());
        return 1;
    }
    return 0;
}
