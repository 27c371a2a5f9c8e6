// Fonts, icons and colours of the Win32 windows.
#include "forms/win32/Win32Drawing.h"

namespace forms::win32 {

COLORREF ToColorRef(Color c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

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
