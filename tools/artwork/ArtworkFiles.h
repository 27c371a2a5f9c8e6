// The artwork as files: PNG and ICO encoders, the pixels as C++ source, and the set kept in resources/generated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "tools/artwork/Artwork.h"

namespace kestrix::artwork {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit RGBA PNG; the image data sits in stored deflate blocks, so no compressor is needed.
Bytes EncodePng(const RgbaImage& image);
// An icon file: images below 256 pixels as 32-bit BMP entries with an AND mask, 256 as PNG.
Bytes EncodeIco(const std::vector<const RgbaImage*>& images);

struct ArtworkFile {
    std::string Name;
    Bytes Contents;
};

// resources/generated/ArtworkPixels.cpp: the window icons' pixels and the About pictures, as
// declared in resources/ArtworkPixels.h.
std::string PixelSource();

// kestrix.ico (16, 32, 48, 256; kestrix.exe's icon), kestrix-48.png and kestrix-256.png (the
// installed icons) and ArtworkPixels.cpp (compiled into both programs).
std::vector<ArtworkFile> ArtworkFileSet();

// Writes the set into an existing folder; throws os::Failure when a file cannot be written.
void WriteArtworkFiles(const std::string& folder);

}  // namespace kestrix::artwork
