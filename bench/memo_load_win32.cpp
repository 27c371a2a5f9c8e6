// Loading a 1 MB roster into the program's memo field against the system's multi-line EDIT, side by side under wine.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/win32_now.h"
#include "forms/win32/Win32MemoText.h"

namespace {

// Lines as long as a readme's paragraphs, so both fields wrap them, with 8-bit bytes in them.
std::string Text(std::size_t bytes) {
    std::string text;
    for (int line = 0; text.size() < bytes; ++line) {
        text += "Bot" + std::to_string(line) +
                " \"Gr\xfcn\" male/grunt: a line long enough to be wrapped twice or three times in a window "
                "of the roster editor's width, as readme files with long paragraphs are, on and on to its end\r\n";
    }
    text.resize(bytes);
    return text;
}

std::string WindowText(HWND hwnd) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Milliseconds from creating the field to its first paint with the whole text in it.
double Load(HWND parent, HFONT font, const std::string& text, bool ours, bool& same) {
    const double start = Now();
    HWND field = CreateWindowExA(WS_EX_CLIENTEDGE, ours ? forms::win32::kMemoClass : "EDIT", "",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | (ours ? 0 : ES_MULTILINE), 0, 0, 289, 193,
                                 parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (ours) {
        forms::win32::SetMemoText(field, text);
    } else {
        SendMessageA(field, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
        SetWindowTextA(field, text.c_str());
    }
    UpdateWindow(field);
    const double elapsed = Now() - start;
    same = WindowText(field) == text;
    DestroyWindow(field);
    return elapsed;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    forms::win32::RegisterMemoClass(GetModuleHandleA(nullptr), [](const std::function<void()>& action) { action(); });
    HWND parent = CreateWindowExA(0, "STATIC", "memo bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 260,
                                  nullptr, nullptr, nullptr, nullptr);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    const std::string text = Text(std::size_t{1} << 20);
    std::vector<double> edit, memo;
    bool editSame = true, memoSame = true;
    for (int run = 0; run < 5; ++run) {
        bool same = false;
        edit.push_back(Load(parent, font, text, false, same));
        editSame = editSame && same;
        memo.push_back(Load(parent, font, text, true, same));
        memoSame = memoSame && same;
    }
    const double e = Median(edit), m = Median(memo);
    std::printf("1 MB load to first paint, median of 5: EDIT %.0f ms, memo %.0f ms, %.1fx faster; bytes back "
                "unchanged: EDIT %s, memo %s\n",
                e, m, e / m, editSame ? "yes" : "no", memoSame ? "yes" : "no");
    return memoSame ? 0 : 1;
}
