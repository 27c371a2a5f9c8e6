/* Tells the end-to-end script what a user sees of another program's window under the same wine:
 *   window_probe focus CAPTION   the control that has the keyboard focus in the window with
 *                                that caption: "class|text|selection start,end|text length|
 *                                left,top,right,bottom" (the rectangle in client pixels)
 *   window_probe caption CAPTION the window's outer width and the width its caption needs
 *                                (title text in the caption font, the close box, the frame)
 *   window_probe controls CAPTION the client width, then a line for each visible control:
 *                                "class|text|left,top,right,bottom" in client pixels
 *   window_probe answers CAPTION  waits until the window's thread takes messages again (a
 *                                launch that waits for the game holds it); status 4 after 20 s
 *   window_probe state CAPTION... for the differential key check, of the first of the windows
 *                                that is on screen: "window CAPTION", the focus line, then a
 *                                line for each visible control at any depth: "class|text|left,
 *                                top,right,bottom|checked|selection start,end|dropped|
 *                                highlighted row" ("-" where the class has no such state)
 *   window_probe menu CAPTION    status 0 when a popup menu of that window's program is on
 *                                screen, 5 when none is
 * Exit status 2 when there is no such window, 3 when nothing of it has the focus. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* One line a window: line breaks and the field separator of a text become blanks. */
static void Flatten(char* text) {
    for (; *text; ++text) {
        if ((unsigned char)*text < 0x20 || *text == '|') *text = ' ';
    }
}

static int Focus(HWND window) {
    GUITHREADINFO info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    DWORD thread = GetWindowThreadProcessId(window, NULL);
    if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus == NULL) return 3;
    if (GetAncestor(info.hwndFocus, GA_ROOT) != window) return 3;
    char name[64] = "";
    GetClassNameA(info.hwndFocus, name, sizeof name);
    char text[512] = "";
    SendMessageA(info.hwndFocus, WM_GETTEXT, sizeof text, (LPARAM)text);
    text[sizeof text - 1] = '\0';
    DWORD start = 0, end = 0;
    if (_stricmp(name, "Edit") == 0 || strcmp(name, "KestrixMemo") == 0) SendMessageA(info.hwndFocus, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    RECT r;
    GetWindowRect(info.hwndFocus, &r);
    MapWindowPoints(NULL, window, (POINT*)&r, 2);
    const unsigned length = (unsigned)strlen(text);
    Flatten(text);
    printf("%s|%s|%lu,%lu|%u|%ld,%ld,%ld,%ld\n", name, text, (unsigned long)start, (unsigned long)end,
           length, (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    return 0;
}

static int Caption(HWND window) {
    NONCLIENTMETRICSA metrics;
    memset(&metrics, 0, sizeof metrics);
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 4;
    char title[512] = "";
    GetWindowTextA(window, title, sizeof title);
    HDC dc = GetDC(NULL);
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HGDIOBJ before = SelectObject(dc, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, title, (int)strlen(title), &size);
    SelectObject(dc, before);
    DeleteObject(font);
    ReleaseDC(NULL, dc);
    RECT outer;
    GetWindowRect(window, &outer);
    const int needed = size.cx + metrics.iCaptionWidth + 2 * GetSystemMetrics(SM_CXFIXEDFRAME) + 4;
    printf("%ld %d\n", (long)(outer.right - outer.left), needed);
    return 0;
}

static BOOL CALLBACK PrintControl(HWND control, LPARAM form) {
    if (!IsWindowVisible(control) || GetParent(control) != (HWND)form) return TRUE;
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    char text[512] = "";
    GetWindowTextA(control, text, sizeof text);
    Flatten(text);
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(NULL, (HWND)form, (POINT*)&r, 2);
    printf("%s|%s|%ld,%ld,%ld,%ld\n", name, text, (long)r.left, (long)r.top, (long)r.right, (long)r.bottom);
    return TRUE;
}

static int Controls(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    printf("%ld\n", (long)client.right);
    EnumChildWindows(window, PrintControl, (LPARAM)window);
    return 0;
}

static int Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result) ? 0 : 4;
}

static BOOL CALLBACK PrintState(HWND control, LPARAM form) {
    if (!IsWindowVisible(control)) return TRUE;
    char name[64] = "";
    GetClassNameA(control, name, sizeof name);
    /* Another process's text comes by WM_GETTEXT, which GetWindowText does not send. */
    char text[512] = "";
    SendMessageA(control, WM_GETTEXT, sizeof text, (LPARAM)text);
    text[sizeof text - 1] = '\0';
    Flatten(text);
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(NULL, (HWND)form, (POINT*)&r, 2);
    char checked[8] = "-", selection[32] = "-", dropped[8] = "-", row[16] = "-";
    if (_stricmp(name, "Button") == 0) {
        const LONG style = GetWindowLongA(control, GWL_STYLE) & 0x0F;
        if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX || style == BS_RADIOBUTTON || style == BS_AUTORADIOBUTTON) {
            snprintf(checked, sizeof checked, "%d", SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
        }
    } else if (_stricmp(name, "ComboBox") == 0) {
        DWORD start = 0, end = 0;
        HWND edit = FindWindowExA(control, NULL, "Edit", NULL);
        if (edit) {
            SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            SendMessageA(edit, WM_GETTEXT, sizeof text, (LPARAM)text);
            text[sizeof text - 1] = '\0';
            Flatten(text);
        }
        snprintf(selection, sizeof selection, "%lu,%lu", (unsigned long)start, (unsigned long)end);
        const int down = (int)SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0);
        snprintf(dropped, sizeof dropped, "%d", down ? 1 : 0);
        if (down) snprintf(row, sizeof row, "%d", (int)SendMessageA(control, CB_GETCURSEL, 0, 0));
    }
    printf("%s|%s|%ld,%ld,%ld,%ld|%s|%s|%s|%s\n", name, text, (long)r.left, (long)r.top, (long)r.right,
           (long)r.bottom, checked, selection, dropped, row);
    return TRUE;
}

static int State(HWND window, const char* caption) {
    printf("window %s\n", caption);
    if (Focus(window) != 0) printf("-\n");
    EnumChildWindows(window, PrintState, (LPARAM)window);
    return 0;
}

static int Menu(HWND window) {
    DWORD program = 0, owner = 0;
    GetWindowThreadProcessId(window, &program);
    for (HWND menu = FindWindowExA(NULL, NULL, "#32768", NULL); menu; menu = FindWindowExA(NULL, menu, "#32768", NULL)) {
        GetWindowThreadProcessId(menu, &owner);
        if (owner == program && IsWindowVisible(menu)) return 0;
    }
    return 5;
}

int main(int argc, char** argv) {
    /* One call for the state of whichever window is on top, the modal ones named first. */
    if (argc >= 3 && strcmp(argv[1], "state") == 0) {
        for (int i = 2; i < argc; ++i) {
            HWND window = FindWindowA(NULL, argv[i]);
            if (window && IsWindowVisible(window)) return State(window, argv[i]);
        }
        return 2;
    }
    if (argc != 3) {
        fprintf(stderr, "usage: window_probe focus|caption|controls|answers|state|menu CAPTION\n");
        return 1;
    }
    HWND window = FindWindowA(NULL, argv[2]);
    if (window == NULL || !IsWindowVisible(window)) return 2;
    if (strcmp(argv[1], "menu") == 0) return Menu(window);
    if (strcmp(argv[1], "focus") == 0) return Focus(window);
    if (strcmp(argv[1], "caption") == 0) return Caption(window);
    if (strcmp(argv[1], "controls") == 0) return Controls(window);
    if (strcmp(argv[1], "answers") == 0) return Answers(window);
    return 1;
}
