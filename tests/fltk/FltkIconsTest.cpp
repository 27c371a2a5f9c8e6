// The window icons the build hands to FLTK: the artwork code's own pixels at 16, 32 and 48.
#include <gtest/gtest.h>

#include <vector>

#include "forms/fltk/FltkIcons.h"
#include "resources/Artwork.h"

namespace {

TEST(FltkIconsTest, AreTheArtworkAtEachSize) {
    const int sizes[] = {16, 32, 48};
    for (int i = 0; i < platform::fltk::kWindowIconCount; ++i) {
        const platform::fltk::WindowIcon& icon = platform::fltk::kWindowIcons[i];
        SCOPED_TRACE(icon.Size);
        EXPECT_EQ(icon.Size, sizes[i]);
        const kestrix::RgbaImage& drawn = kestrix::AppIcon(icon.Size);
        ASSERT_EQ(drawn.Rgba.size(), std::size_t(icon.Size) * icon.Size * 4);
        EXPECT_EQ(std::vector<unsigned char>(icon.Rgba, icon.Rgba + drawn.Rgba.size()), drawn.Rgba);
    }
}

}  // namespace
