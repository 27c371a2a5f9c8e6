// Fonts, icons and colours of the Win32 windows.
#include "forms/win32/Win32Drawing.h"

#include <algorithm>
#include <cstdint>

namespace forms::win32 {

COLORREF ToColorRef(Color c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

Rect Win32Backend::InkOnScreen(const FontSpec& font, int height, const std::string& caption) {
    const auto key = std::make_tuple(font.Face, height, font.Bold, caption);
    const auto known = inks_.find(key);
    if (known != inks_.end()) return known->second;
    FontSpec sized = font;
    sized.Height = height;
    HDC dc = MeasuringDc();
    SelectObject(dc, Font(sized, false));
    RECT cell{0, 0, 0, 0};
    DrawTextA(dc, caption.c_str(), -1, &cell, DT_CALCRECT | DT_SINGLELINE);
    Rect ink{};
    if (cell.right > 0) {
        // Drawn black on white as the controls draw it, its accelerator underlined, with room
        // about it for a glyph that reaches out of its cell; every pixel not white is ink, its
        // smoothed edges too.
        const int pad = std::max(2, static_cast<int>(cell.bottom) / 4), w = static_cast<int>(cell.right) + 2 * pad,
                  h = static_cast<int>(cell.bottom) + 2 * pad;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (picture && bits) {
            HGDIOBJ before = SelectObject(dc, picture);
            PatBlt(dc, 0, 0, w, h, WHITENESS);
            SetTextColor(dc, RGB(0, 0, 0));
            SetBkMode(dc, TRANSPARENT);
            RECT at{pad, pad, pad + cell.right, pad + cell.bottom};
            DrawTextA(dc, caption.c_str(), -1, &at, DT_SINGLELINE | DT_NOCLIP);
            GdiFlush();
            const auto* pixels = static_cast<const std::uint32_t*>(bits);
            int left = w, top = h, right = -1, bottom = -1;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if ((pixels[y * w + x] & 0xFFFFFF) == 0xFFFFFF) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            SelectObject(dc, before);
            if (right >= 0) ink = {left - pad, top - pad, right - left + 1, bottom - top + 1};
        }
        if (picture) DeleteObject(picture);
    }
    return inks_[key] = ink;
}

HICON Win32Backend::Icon(bool small) {
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

HFONT Win32Backend::Font(const FontSpec& font, bool scaled) {
    Start();
    const int height = scaled ? Scale(font.Height) : font.Height;
    const auto key = std::make_tuple(font.Face, height, font.Bold);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    // A negative height asks for the character height without the internal leading.
    HFONT made = CreateFontA(-height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, font.Face.c_str());
    fonts_.emplace(key, made);
    return made;
}

}  // namespace forms::win32
