// A 1 MB and a 16 MB roster in the program's memo field against the system's multi-line EDIT under wine:
// load, repaint, a keystroke and one after a jump to the other end, medians of rounds.
#include <algorithm>
#include <cstdio>
#include <functional>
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
    // The loop overshoots by up to one line; the cut makes the size exact, even if it falls inside
    // a line.
    text.resize(bytes);
    return text;
}

std::string WindowText(HWND hwnd) {
    // The extra byte is room for the terminator, which GetWindowTextA counts in its limit but not
    // in its result; the resize then drops it.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct Costs {
    double load = 0, paint = 0, key = 0, jump = 0;
    bool same = false;
};

// Sorts its own copy. The list must not be empty; with five runs the result is index 2, the third
// smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// From creating the field to its first paint with the whole text in it; then a repaint of the
// whole field, a character typed in the middle of the text to its repaint, and one typed at the
// end just after one at the start (medians).
Costs Measure(HWND parent, HFONT font, const std::string& text, bool ours) {
    Costs costs;
    const double start = Now();
    HWND field = CreateWindowExA(WS_EX_CLIENTEDGE, ours ? forms::win32::kMemoClass : "EDIT", "",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | (ours ? 0 : ES_MULTILINE), 0, 0, 289, 193,
                                 parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(field, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    if (ours) {
        forms::win32::SetMemoText(field, text);
    } else {
        SetWindowTextA(field, text.c_str());
    }
    UpdateWindow(field);
    costs.load = Now() - start;
    costs.same = WindowText(field) == text;
    std::vector<double> paints, keys;
    const WPARAM middle = text.size() / 2;
    SendMessageA(field, EM_SETSEL, middle, middle);
    SetFocus(field);
    for (int i = 0; i < 15; ++i) {
        double at = Now();
        InvalidateRect(field, nullptr, TRUE);
        UpdateWindow(field);
        paints.push_back(Now() - at);
        at = Now();
        SendMessageA(field, WM_CHAR, 'x', 1);
        UpdateWindow(field);
        keys.push_back(Now() - at);
    }
    std::vector<double> jumps;
    for (int i = 0; i < 5; ++i) {
        SendMessageA(field, EM_SETSEL, 0, 0);
        SendMessageA(field, WM_CHAR, 'x', 1);
        UpdateWindow(field);
        const auto end = static_cast<WPARAM>(GetWindowTextLengthA(field));
        const double at = Now();
        SendMessageA(field, EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageA(field, WM_CHAR, 'x', 1);
        UpdateWindow(field);
        jumps.push_back(Now() - at);
    }
    costs.paint = Median(paints);
    costs.key = Median(keys);
    costs.jump = Median(jumps);
    DestroyWindow(field);
    return costs;
}

}  // namespace

int main() {
    forms::win32::RegisterMemoClass(GetModuleHandleA(nullptr), [](const std::function<void()>& action) { action(); });
    HWND parent = CreateWindowExA(0, "STATIC", "memo bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 260,
                                  nullptr, nullptr, nullptr, nullptr);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    bool allSame = true;
    std::printf("| roster | field | load to first paint | repaint | keystroke in the middle to repaint |"
                " keystroke at the end after one at the start | bytes back |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const std::size_t megabytes : {1, 16}) {
        const std::string text = Text(megabytes << 20);
        const int rounds = megabytes == 1 ? 5 : 3;
        for (const bool ours : {false, true}) {
            std::vector<double> load, paint, key, jump;
            bool same = true;
            for (int run = 0; run < rounds; ++run) {
                const Costs costs = Measure(parent, font, text, ours);
                load.push_back(costs.load);
                paint.push_back(costs.paint);
                key.push_back(costs.key);
                jump.push_back(costs.jump);
                same = same && costs.same;
            }
            if (ours) allSame = allSame && same;
            std::printf("| %zu MB | %s | %.0f ms | %.2f ms | %.2f ms | %.2f ms | %s |\n", megabytes,
                        ours ? "the memo" : "multi-line EDIT", Median(load), Median(paint), Median(key),
                        Median(jump), same ? "unchanged" : "changed");
            std::fflush(stdout);
        }
    }
    return allSame ? 0 : 1;
}
