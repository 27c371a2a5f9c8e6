/* The start-up benchmark's floor: a bare Win32 window with the launcher's native controls and none of its logic. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <commctrl.h>
#include <string.h>

/* The same controls at the same places as the launcher window, with the same hints, created the
   plain way. */
struct Control {
    const char* cls;
    const char* text;
    /* Holds only the bits special to this control; the creation loop in WinMain adds WS_CHILD,
       WS_VISIBLE and WS_CLIPSIBLINGS to each entry. */
    DWORD style;
    int x, y, w, h;
    /* NULL means no tooltip: the creation loop then skips AddHint. */
    const char* hint;
};

/* The order of entries matters: they are created from top to bottom, which sets both the Tab order
   and the ids, 100 to 117 for these 18. SS_NOTIFY makes a static control receive the mouse itself;
   without it the mouse goes to the parent window, and a hint tied to the label would not show. */
static const struct Control kControls[] = {
    {"BUTTON", "Use Custom Maps", BS_AUTOCHECKBOX | WS_TABSTOP, 184, 64, 105, 17, "Tick this box to use your own maps"},
    {"BUTTON", "Use DM Flags", BS_AUTOCHECKBOX | WS_TABSTOP, 176, 136, 89, 17, "Tick this to enable the DM Flags"},
    {"BUTTON", "View", BS_PUSHBUTTON | WS_TABSTOP, 268, 136, 33, 17, "This will take you to the DM Flags screen"},
    {"BUTTON", "Close on Exit", BS_AUTOCHECKBOX | WS_TABSTOP, 200, 264, 81, 17,
     "Tick this box to close Kestrix when you launch Quake 2"},
    {"BUTTON", "Use Teamplay", BS_AUTOCHECKBOX | WS_TABSTOP, 24, 200, 97, 17, "Tick to enable TeamPlay"},
    {"BUTTON", "Last man standing", BS_AUTOCHECKBOX | WS_TABSTOP, 24, 224, 113, 17,
     "Tick to enable Last Man Standing rules"},
    {"BUTTON", "Viewable Weapons", BS_AUTOCHECKBOX | WS_TABSTOP, 24, 248, 113, 17, "Tick enable Viewable Weapons"},
    {"BUTTON", "Launch Quake 2", BS_PUSHBUTTON | WS_TABSTOP, 168, 184, 145, 65, "Click to launch Quake 2"},
    {"STATIC", "Number of Bots", SS_LEFTNOWORDWRAP | SS_NOTIFY, 24, 32, 73, 13, NULL},
    {"STATIC", "3", SS_LEFTNOWORDWRAP | SS_NOTIFY, 104, 32, 6, 13, "Number of bots that are to be spawned"},
    {"STATIC", "Skill:", SS_LEFTNOWORDWRAP | SS_NOTIFY, 48, 120, 22, 13, NULL},
    {"STATIC", "2", SS_LEFTNOWORDWRAP | SS_NOTIFY, 72, 120, 6, 13, "Skill of the bots to be spawned"},
    {"BUTTON", "Bots", BS_GROUPBOX, 8, 8, 137, 89, NULL},
    {"BUTTON", "Map", BS_GROUPBOX, 168, 8, 145, 89, NULL},
    {"BUTTON", "Skill", BS_GROUPBOX, 8, 104, 137, 65, NULL},
    {"BUTTON", "Deathmatch Flags", BS_GROUPBOX, 168, 104, 145, 65, NULL},
    {"BUTTON", "Advanced", BS_GROUPBOX, 8, 176, 137, 105, NULL},
    {"STATIC", "", SS_ETCHEDFRAME, 0, 0, 321, 297, NULL},
};

static const char* const kMaps[] = {
    "q2dm1", "q2dm2", "q2dm3", "q2dm4", "q2dm5", "q2dm6", "q2dm7", "q2dm8", "base1", "base2", "base3", "train",
    "bunk1", "ware1", "ware2", "jail1", "jail2", "jail3", "jail4", "jail5", "security", "mintro", "mine1",
    "mine2", "mine3", "mine4", "fact1", "fact3", "fact2", "power1", "power2", "cool1", "waste1", "waste2",
    "waste3", "biggun", "hangar1", "space", "lab", "hangar2", "command", "strike", "city1", "city2", "city3",
    "boss1", "boss2"};

static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    /* Leaving the loop is the only thing done on close; DefWindowProcA is not reached, so the
       window lasts until the process ends. Menu and button commands fall through to the default
       handling and do nothing. */
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

/* The tooltip sees the mouse through the message loop, the cheapest way it can. */
static void AddHint(HWND tip, HWND owner, HWND control, const char* text) {
    TOOLINFOA tool;
    /* Zeroing leaves the instance field null, so lpszText is taken as a pointer to text and not as
       a resource. */
    memset(&tool, 0, sizeof tool);
    /* The V2 size leaves out the last field of the newer structure, which common controls before
       version 6 would reject by its size. */
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    /* With this flag uId is a window handle, so the whole control is the hot area and no rectangle
       is needed. TTF_SUBCLASS is not set, so hints depend on the message loop relaying the mouse. */
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = owner;
    tool.uId = (UINT_PTR)control;
    tool.lpszText = (char*)text;
    SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&tool);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
    (void)previous;
    (void)show;
    /* A wine process that only keeps the session warm while the benchmark runs. */
    if (strstr(line, "--idle")) {
        /* Reached before any class or window exists. The sleep has no end, so such a process has
           to be ended from outside. */
        Sleep(INFINITE);
        return 0;
    }
    /* ICC_BAR_CLASSES registers the trackbar and tooltip classes, so this has to run before those
       windows are created below. */
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);

    WNDCLASSEXA cls;
    memset(&cls, 0, sizeof cls);
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = Procedure;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    /* A system brush, which belongs to Windows and must not be deleted. */
    cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    cls.lpszClassName = "BareWin32";
    RegisterClassExA(&cls);

    HMENU bar = CreateMenu(), file = CreatePopupMenu(), settings = CreatePopupMenu(), help = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1000, "Exit");
    AppendMenuA(settings, MF_STRING, 1001, "Quake 2 Location");
    AppendMenuA(settings, MF_STRING, 1002, "Edit Bots");
    AppendMenuA(settings, MF_STRING, 1003, "Gameplay Settings");
    AppendMenuA(help, MF_STRING, 1004, "Morvanel Readme");
    AppendMenuA(help, MF_STRING, 1005, "About");
    /* With MF_POPUP the id argument carries the submenu's handle, hence the cast. Once the bar is
       attached to the window, the window owns the whole menu tree. */
    AppendMenuA(bar, MF_POPUP | MF_STRING, (UINT_PTR)file, "File");
    AppendMenuA(bar, MF_POPUP | MF_STRING, (UINT_PTR)settings, "Settings");
    AppendMenuA(bar, MF_POPUP | MF_STRING, (UINT_PTR)help, "Help");

    /* No sizing border and no maximize box, so the client area keeps its size. */
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    /* The client size wanted, equal to the etched frame's 321 by 297. The adjustment moves left
       and top below zero, so the outer width is right minus left: with 3-pixel borders, 324 - (-3)
       = 327. TRUE makes room for the menu bar. */
    RECT frame = {0, 0, 321, 297};
    AdjustWindowRectEx(&frame, style, TRUE, 0);
    HWND window = CreateWindowExA(0, "BareWin32", "Kestrix bare", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, NULL, bar, instance, NULL);
    /* A negative height asks for 11 pixels of character height, not of cell height; that is about
       8 points at 96 dpi. */
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, NULL, instance, NULL);
    /* Shared by all the child windows: the table takes 100 to 117, the trackbars 118 and 119, the
       combo 120, the lists 121 and 122. The menu ids start at 1000, clear of these. */
    int id = 100;
    for (size_t i = 0; i < sizeof kControls / sizeof kControls[0]; ++i) {
        const struct Control* c = &kControls[i];
        HWND h = CreateWindowExA(0, c->cls, c->text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | c->style, c->x, c->y,
                                 c->w, c->h, window, (HMENU)(INT_PTR)id++, instance, NULL);
        /* Without a font message a control draws in the system font. FALSE asks for no redraw, as
           the parent is still hidden. */
        SendMessageA(h, WM_SETFONT, (WPARAM)font, FALSE);
        if (c->hint) AddHint(tip, window, h, c->hint);
    }
    /* First pass: the bot count, 0 to 50, set to 3. Second pass: the skill, 0 to 3, set to 2. Both
       match the number labels in the table. */
    for (int i = 0; i < 2; ++i) {
        HWND bar2 = CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_NOTICKS,
                                    16, i == 0 ? 48 : 136, 121, 25, window, (HMENU)(INT_PTR)id++, instance, NULL);
        SendMessageA(bar2, TBM_SETRANGEMAX, FALSE, i == 0 ? 50 : 3);
        SendMessageA(bar2, TBM_SETPOS, TRUE, i == 0 ? 3 : 2);
        AddHint(tip, window, bar2,
                i == 0 ? "Slide to change the number of bots to spawn" : "Slide to change the skill of the bots spawned");
    }
    /* The height of 150 includes the dropped list; the closed field takes its height from the
       font. */
    HWND combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN,
                                 184, 32, 113, 150, window, (HMENU)(INT_PTR)id++, instance, NULL);
    SendMessageA(combo, WM_SETFONT, (WPARAM)font, FALSE);
    /* Created without WS_VISIBLE, so it costs its creation and filling but is not drawn. */
    HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | LBS_NOINTEGRALHEIGHT, 240, -8, 33, 17,
                                window, (HMENU)(INT_PTR)id++, instance, NULL);
    /* Neither list has a sort style, so the 47 names keep the table's order. */
    for (size_t i = 0; i < sizeof kMaps / sizeof kMaps[0]; ++i) {
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)kMaps[i]);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)kMaps[i]);
    }
    /* Fills the edit part only; no list entry becomes selected. */
    SetWindowTextA(combo, "q2dm1");
    AddHint(tip, window, combo, "Select which map you wish to play");
    /* The launcher's second hidden list, which it fills only for custom maps. */
    CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | LBS_NOINTEGRALHEIGHT, 272, -8, 17, 17, window,
                    (HMENU)(INT_PTR)id++, instance, NULL);

    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    /* Ends on WM_QUIT, which gives 0, and also on an error, which gives -1. */
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        /* The button range also holds the left and right double-clicks, which are taken out; the
           middle one lies just past its end. */
        if (msg.message == WM_MOUSEMOVE || (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONUP &&
                                            msg.message != WM_LBUTTONDBLCLK && msg.message != WM_RBUTTONDBLCLK)) {
            SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
        }
        /* Gives Tab and arrow keys their dialog meaning. A message it has handled must not be
           dispatched a second time. */
        if (IsDialogMessageA(window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
