// The picture peer: drawn from the picture's own pixels, by whole multiples of the scale.
#include "forms/win32/Win32Picture.h"

#include <algorithm>
#include <vector>

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

// Drawn from the picture's own pixels, unscaled at 96 DPI and by whole multiples above, so it
// stays sharp.
class PictureWindow : public ControlWindow {
public:
    PictureWindow(FormWindow& form, TImage& image) : ControlWindow(form, image), image_(image) {
        // SS_OWNERDRAW leaves the painting to the program: the parent gets WM_DRAWITEM, and the
        // pixels come from Draw.
        Create("STATIC", SS_OWNERDRAW, 0, "");
    }
    void Draw(const DRAWITEMSTRUCT& item) override {
        // The background goes first, so an image without a usable picture shows as plain
        // background and so does the area beside a small one.
        FillRect(item.hDC, &item.rcItem, form_.Background());
        const Bitmap* picture = image_.Picture();
        if (!picture || picture->Width <= 0 || picture->Height <= 0) return;
        // The pixels are converted on the first draw that has a picture; later draws reuse them.
        if (bits_.empty()) Convert(*picture);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = picture->Width;
        info.bmiHeader.biHeight = -picture->Height;  // rows top to bottom
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // The factor is a whole number: 144 DPI still gives 1, 192 DPI gives 2, so a picture 100
        // pixels wide is drawn 200 wide.
        const int factor = Win32().Scaled().PictureFactor();
        SetStretchBltMode(item.hDC, COLORONCOLOR);
        StretchDIBits(item.hDC, item.rcItem.left, item.rcItem.top, picture->Width * factor,
                      picture->Height * factor, 0, 0, picture->Width, picture->Height, bits_.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }

private:
    void Convert(const Bitmap& picture) {
        // DIB rows start on 4-byte boundaries: 5 pixels take 15 bytes and are padded to 16.
        const std::size_t stride = (static_cast<std::size_t>(picture.Width) * 3 + 3) & ~std::size_t{3};
        bits_.assign(stride * static_cast<std::size_t>(picture.Height), 0);
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                const std::size_t from = (static_cast<std::size_t>(y) * picture.Width + x) * 3;
                const std::size_t to = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
                // Pixels beyond the end of a short Rgb buffer are skipped and stay black from the
                // zero fill.
                if (from + 2 >= picture.Rgb.size()) continue;
                // The source holds red, green, blue; a 24-bit DIB wants blue first, so the outer
                // two bytes swap places.
                bits_[to] = picture.Rgb[from + 2];
                bits_[to + 1] = picture.Rgb[from + 1];
                bits_[to + 2] = picture.Rgb[from];
            }
        }
    }
    TImage& image_;
    std::vector<std::uint8_t> bits_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TImage& image) {
    return std::make_unique<PictureWindow>(form, image);
}

}  // namespace forms::win32
