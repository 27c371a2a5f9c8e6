// The artwork as files: PNG, 24-bit BMP and ICO encoders and the set kept in resources/generated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "resources/Artwork.h"

namespace kestrix {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit RGBA PNG; the image data sits in stored deflate blocks, so no compressor is needed.
Bytes EncodePng(const RgbaImage& image);
// A 24-bit BMP file with its file header, rows bottom to top.
Bytes EncodeBmp(const platform::Bitmap& picture);
// An icon file: images below 256 pixels as 32-bit BMP entries with an AND mask, 256 as PNG.
Bytes EncodeIco(const std::vector<const RgbaImage*>& images);

struct ArtworkFile {
    std::string Name;
    Bytes Contents;
};

// kestrix.ico (16, 32, 48, 256), kestrix-48.png, kestrix-256.png, about1.bmp and about2.bmp.
std::vector<ArtworkFile> ArtworkFileSet();

// Writes the set into an existing folder; throws platform::Failure when a file cannot be written.
void WriteArtworkFiles(const std::string& folder);

}  // namespace kestrix
