// Host tool: writes the icon and About pictures drawn in code into a folder (resources/generated).
#include <cstdio>
#include <exception>

#include "resources/ArtworkFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        kestrix::WriteArtworkFiles(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrix_artwork_export: %s\n", e.what());
        return 1;
    }
    return 0;
}
