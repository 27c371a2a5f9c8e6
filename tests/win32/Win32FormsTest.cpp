// The Win32 forms backend in real windows under wine: tab stops, focus, the dialog keys, memo editing, labels that fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "forms/Forms.h"
#include "forms/win32/Win32Control.h"
#include "forms/win32/Win32Form.h"
#include "forms/win32/Win32MemoText.h"

#include <commctrl.h>
#include <oleacc.h>

namespace {

using namespace forms;

// A dialog with what the program's windows hold: a panel beneath a group box with a check box
// and a track bar, an edit, a memo and two buttons, each level with its own tab order.
struct Dialog : TForm {
    Dialog() : TForm("Dialog") {
        Caption = "Kestrix forms test";
        ClientWidth = 243;
        ClientHeight = 300;
        Panel = Add<TPanel>(nullptr, "Panel", {0, 0, 243, 300}, "", "", 4);
        Box = Add<TGroupBox>(Panel, "Box", {8, 8, 160, 80}, "Options", "", 1);
        Tick = Add<TCheckBox>(Box, "Tick", {8, 16, 120, 17}, "&Tick me", "", 0);
        Slider = Add<TTrackBar>(Box, "Slider", {8, 40, 120, 25}, "", "", 1);
        Field = Add<TEdit>(nullptr, "Field", {8, 96, 121, 21}, "None Specified", "", 0);
        Notes = Add<TMemo>(nullptr, "Notes", {8, 124, 200, 80}, "", "", 1);
        Ok = Add<TButton>(nullptr, "Ok", {8, 210, 75, 25}, "OK", "", 2);
        Ok->OnClick = [this] { ++okClicks; };
        Wide = Add<TLabel>(nullptr, "Wide", {2, 240, 238, 13}, "please enter the location of your Quake 2 directory");
        Other = Add<TButton>(nullptr, "Other", {100, 210, 75, 25}, "Other", "", 3);
    }
    TPanel* Panel;
    TGroupBox* Box;
    TCheckBox* Tick;
    TTrackBar* Slider;
    TEdit* Field;
    TMemo* Notes;
    TButton* Ok;
    TLabel* Wide;
    TButton* Other;
    int okClicks = 0;
};

HWND HandleOf(const TControl& control) {
    auto* window = dynamic_cast<win32::ControlWindow*>(control.ControlPeer());
    return window ? window->Handle() : nullptr;
}

HWND FormHandle(const TForm& form) {
    auto* window = dynamic_cast<win32::FormWindow*>(form.FormPeer());
    return window ? window->Handle() : nullptr;
}

// The control whose window (or a part of it) is this one.
TControl* ControlOf(const TForm& form, HWND hwnd) {
    for (const auto& control : form.Controls()) {
        HWND own = HandleOf(*control);
        if (own && (own == hwnd || IsChild(own, hwnd))) return control.get();
    }
    return nullptr;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

class Win32FormsTest : public testing::Test {
protected:
    void SetUp() override {
        app.CreateForm(dialog);
        dialog->Show();
        Pump();
    }
    // Told to end, the backend leaves the windows to the process's end: hiding one would wait
    // for a window manager that Xvfb does not have.
    void TearDown() override { app.Terminate(); }
    TApplication app;
    Dialog* dialog = nullptr;
};

// The stops the dialog manager visits on Tab, from the focused window round to it again.
TEST_F(Win32FormsTest, TabVisitsTheFocusChainInOrderAndNoContainer) {
    HWND form = FormHandle(*dialog);
    std::vector<std::string> visited;
    const HWND first = GetFocus();
    HWND at = first;
    do {
        TControl* control = ControlOf(*dialog, at);
        ASSERT_NE(control, nullptr);
        visited.push_back(control->Name());
        at = GetNextDlgTabItem(form, at, FALSE);
    } while (at != first && visited.size() < 20);
    EXPECT_EQ(visited, (std::vector<std::string>{"Field", "Notes", "Ok", "Other", "Tick", "Slider"}));

    // A control that cannot take input is no stop.
    dialog->Notes->SetEnabled(false);
    EXPECT_EQ(ControlOf(*dialog, GetNextDlgTabItem(form, HandleOf(*dialog->Field), FALSE)), dialog->Ok);
}

// What the edit field has selected: start and end.
std::pair<DWORD, DWORD> SelectionOf(const TEdit& edit) {
    DWORD from = 1, to = 0;
    SendMessageA(HandleOf(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}

TEST_F(Win32FormsTest, FocusFromShowingOrTheProgramSelectsTheWholeTextAndAClickDoesNot) {
    const std::pair<DWORD, DWORD> whole{0, static_cast<DWORD>(std::string("None Specified").size())};
    EXPECT_EQ(GetFocus(), HandleOf(*dialog->Field));
    EXPECT_EQ(dialog->Focused(), dialog->Field);
    EXPECT_EQ(SelectionOf(*dialog->Field), whole);

    SendMessageA(HandleOf(*dialog->Field), EM_SETSEL, 4, 4);
    dialog->SetFocus(dialog->Ok);
    dialog->SetFocus(dialog->Field);
    EXPECT_EQ(SelectionOf(*dialog->Field), whole);

    // A click puts the caret where it lands.
    dialog->SetFocus(dialog->Ok);
    SendMessageA(HandleOf(*dialog->Field), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5));
    SendMessageA(HandleOf(*dialog->Field), WM_LBUTTONUP, 0, MAKELPARAM(2, 5));
    EXPECT_EQ(dialog->Focused(), dialog->Field);
    EXPECT_EQ(SelectionOf(*dialog->Field), (std::pair<DWORD, DWORD>{0, 0}));
}

TEST_F(Win32FormsTest, TheCoreAndTheWindowsAgreeOnTheFocusWhicheverSideMovesIt) {
    SetFocus(HandleOf(*dialog->Ok));  // as a click or the dialog manager moves it
    EXPECT_EQ(dialog->Focused(), dialog->Ok);
    dialog->SetFocus(dialog->Tick);  // as the program moves it
    EXPECT_EQ(GetFocus(), HandleOf(*dialog->Tick));
    // The focused control hidden: the focus goes on to one that takes input.
    dialog->Box->SetVisible(false);
    EXPECT_NE(GetFocus(), HandleOf(*dialog->Tick));
    EXPECT_TRUE(dialog->Focused() && dialog->Focused()->AcceptsInput());
}

TEST_F(Win32FormsTest, EnterPressesOnlyAFocusedButtonAndEscapeClosesNothing) {
    HWND form = FormHandle(*dialog);
    struct Case {
        TControl* Focus;
        WPARAM Command;
        int Clicks;
    };
    const Case cases[] = {{dialog->Ok, IDOK, 1}, {dialog->Field, IDOK, 0}, {dialog->Ok, IDCANCEL, 0}};
    for (const Case& c : cases) {
        dialog->okClicks = 0;
        dialog->SetFocus(c.Focus);
        SendMessageA(form, WM_COMMAND, c.Command, 0);
        EXPECT_EQ(dialog->okClicks, c.Clicks) << c.Focus->Name() << " " << c.Command;
        EXPECT_TRUE(dialog->Visible());
        EXPECT_TRUE(IsWindowVisible(form));
    }
}

// A click and a key on "OK" queued while a handler held the program up, as a launch that waits
// for the game does: dropped, while a message that is no input stays queued.
TEST_F(Win32FormsTest, InputQueuedBeforeADiscardIsDroppedAndOtherMessagesStay) {
    HWND ok = HandleOf(*dialog->Ok);
    auto giveInput = [ok] {
        PostMessageA(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(ok, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PostMessageA(ok, WM_KEYDOWN, VK_SPACE, 1);
        PostMessageA(ok, WM_KEYUP, VK_SPACE, 0xC0000001);
    };
    dialog->SetFocus(dialog->Ok);
    giveInput();
    PostMessageA(FormHandle(*dialog), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    app.DiscardPendingInput();
    Pump();
    EXPECT_EQ(dialog->okClicks, 1);  // the command alone

    // Given after it, the same input is taken.
    giveInput();
    Pump();
    EXPECT_EQ(dialog->okClicks, 3);
}

TEST_F(Win32FormsTest, ATickedCheckBoxAndAMovedSliderReachTheCore) {
    SendMessageA(HandleOf(*dialog->Tick), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog->Tick->Checked());
    SendMessageA(HandleOf(*dialog->Slider), TBM_SETPOS, TRUE, 7);
    SendMessageA(FormHandle(*dialog), WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(HandleOf(*dialog->Slider)));
    EXPECT_EQ(dialog->Slider->Position(), 7);
}

// Keys and characters as the memo's window gets them; the core holds what the user typed.
TEST_F(Win32FormsTest, MemoEditingReachesTheCoreAndUndoTakesTheTypingBack) {
    HWND memo = HandleOf(*dialog->Notes);
    dialog->Notes->SetText("Alf\r\nBeth");
    SetFocus(memo);
    const auto type = [memo](const std::string& text) {
        for (char c : text) SendMessageA(memo, WM_CHAR, static_cast<unsigned char>(c), 0);
    };
    const auto key = [memo](WPARAM vk) { SendMessageA(memo, WM_KEYDOWN, vk, 0); };
    key(VK_END);
    type("red\r");
    EXPECT_EQ(dialog->Notes->Text(), "Alfred\r\n\r\nBeth");
    key(VK_DOWN);
    key(VK_END);
    type("!");
    EXPECT_EQ(dialog->Notes->Text(), "Alfred\r\n\r\nBeth!");
    type("\x1A");  // Ctrl+Z: the typing after the caret moved is a step of its own
    EXPECT_EQ(dialog->Notes->Text(), "Alfred\r\n\r\nBeth");
    SendMessageA(memo, EM_SETSEL, 0, -1);
    type("\b");
    EXPECT_EQ(dialog->Notes->Text(), "");

    SendMessageA(memo, EM_SETREADONLY, TRUE, 0);
    type("x");
    EXPECT_EQ(dialog->Notes->Text(), "");
}

std::string Clipboard() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE memory = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(memory))) {
            text = bytes;
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    return text;
}

// The edit messages that screen tools and the edit menu send, and the wheel's fine deltas.
TEST_F(Win32FormsTest, MemoAnswersTheEditMessagesAndAddsUpFineWheelDeltas) {
    HWND memo = HandleOf(*dialog->Notes);
    dialog->Notes->SetText("Alf Beth");
    SetFocus(memo);
    SendMessageA(memo, EM_SETSEL, 0, 3);
    SendMessageA(memo, WM_CUT, 0, 0);
    EXPECT_EQ(dialog->Notes->Text(), " Beth");
    EXPECT_EQ(Clipboard(), "Alf");
    SendMessageA(memo, EM_SETSEL, 5, 5);
    SendMessageA(memo, WM_PASTE, 0, 0);
    EXPECT_EQ(dialog->Notes->Text(), " BethAlf");
    EXPECT_TRUE(SendMessageA(memo, EM_CANUNDO, 0, 0));
    SendMessageA(memo, EM_UNDO, 0, 0);
    EXPECT_EQ(dialog->Notes->Text(), " Beth");
    SendMessageA(memo, EM_SETSEL, 0, 2);
    SendMessageA(memo, WM_COPY, 0, 0);
    EXPECT_EQ(Clipboard(), " B");
    SendMessageA(memo, WM_CLEAR, 0, 0);
    EXPECT_EQ(dialog->Notes->Text(), "eth");

    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "line\r\n";
    dialog->Notes->SetText(lines);
    UINT perNotch = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    ASSERT_GT(perNotch, 0u);
    // A fifth of a line at a time: nothing until they add up to one.
    const int fine = -WHEEL_DELTA / static_cast<int>(perNotch) / 5;
    for (int i = 0; i < 4; ++i) SendMessageA(memo, WM_MOUSEWHEEL, MAKEWPARAM(0, fine), 0);
    EXPECT_EQ(GetScrollPos(memo, SB_VERT), 0);
    for (int i = 0; i < 5; ++i) SendMessageA(memo, WM_MOUSEWHEEL, MAKEWPARAM(0, fine), 0);
    EXPECT_EQ(GetScrollPos(memo, SB_VERT), 1);
}

// A drag held still below the field scrolls it on, the selection with it, until the button goes
// up: so a long passage is selected as in the system's edit field.
TEST_F(Win32FormsTest, MemoDragHeldBelowTheFieldScrollsOnUntilTheButtonGoesUp) {
    HWND memo = HandleOf(*dialog->Notes);
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += "line\r\n";
    dialog->Notes->SetText(lines);
    RECT client{};
    GetClientRect(memo, &client);
    const LPARAM below = MAKELPARAM(2, client.bottom + 10);
    const auto hold = [](DWORD ms) {
        for (const DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(10)) Pump();
    };
    const auto selection = [memo] {
        std::pair<DWORD, DWORD> range{1, 0};
        SendMessageA(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&range.first), reinterpret_cast<LPARAM>(&range.second));
        return range;
    };
    SendMessageA(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    const DWORD anchor = selection().first;
    SendMessageA(memo, WM_MOUSEMOVE, MK_LBUTTON, below);
    const int moved = GetScrollPos(memo, SB_VERT);
    hold(500);
    const int held = GetScrollPos(memo, SB_VERT);
    EXPECT_GE(held, moved + 4);
    EXPECT_EQ(selection().first, anchor);
    EXPECT_GE(static_cast<int>(selection().second / 6), held);  // six bytes a line: the caret is in view

    SendMessageA(memo, WM_LBUTTONUP, 0, below);
    const int released = GetScrollPos(memo, SB_VERT);
    hold(200);
    EXPECT_EQ(GetScrollPos(memo, SB_VERT), released);
}

void PutOnClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

int refusals = 0;  // EN_MAXTEXT heard by the bare parent below
LRESULT CALLBACK CountingParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_MAXTEXT) ++refusals;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// An edit that would take the text past the limit is refused whole and the parent hears of
// it; one that ends at the limit, or replaces a selection as long, goes in.
TEST_F(Win32FormsTest, MemoRefusesAnEditPastItsLimitAndTellsItsParent) {
    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = CountingParent;
    parentClass.hInstance = GetModuleHandleA(nullptr);
    parentClass.lpszClassName = "KestrixMemoTestParent";
    RegisterClassA(&parentClass);
    HWND parent = CreateWindowExA(0, parentClass.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                  nullptr, parentClass.hInstance, nullptr);
    HWND memo = CreateWindowExA(0, win32::kMemoClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent, nullptr,
                                parentClass.hInstance, nullptr);
    ASSERT_NE(memo, nullptr);
    SendMessageA(memo, EM_SETLIMITTEXT, 8, 0);
    EXPECT_EQ(SendMessageA(memo, EM_GETLIMITTEXT, 0, 0), 8);
    struct Case {
        const char* text;
        int from, to;
        const char* pasted;
        const char* after;
        bool refused;
    };
    const Case cases[] = {
        {"Alf", 3, 3, "Beth", "AlfBeth", false},
        {"Alf", 3, 3, "Beth!", "AlfBeth!", false},
        {"Alf", 3, 3, "Bethany", "Alf", true},
        {"AlfBeth!", 3, 7, "Zeta", "AlfZeta!", false},
        {"AlfBeth!", 3, 7, "Zetas", "AlfBeth!", true},
        {"", 0, 0, "123456789", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " + " + c.pasted);
        win32::SetMemoText(memo, c.text);
        SendMessageA(memo, EM_SETSEL, c.from, c.to);
        PutOnClipboard(c.pasted);
        refusals = 0;
        SendMessageA(memo, WM_PASTE, 0, 0);
        EXPECT_EQ(win32::MemoText(memo), c.after);
        EXPECT_EQ(refusals, c.refused ? 1 : 0);
    }
    // A typed character counts as a paste does.
    win32::SetMemoText(memo, "AlfBeth!");
    SendMessageA(memo, EM_SETSEL, 8, 8);
    refusals = 0;
    SendMessageA(memo, WM_CHAR, 'x', 0);
    EXPECT_EQ(win32::MemoText(memo), "AlfBeth!");
    EXPECT_EQ(refusals, 1);
    DestroyWindow(parent);
}

// The memo's client area as drawn on the screen.
std::vector<DWORD> Pixels(HWND hwnd) {
    UpdateWindow(hwnd);
    RECT r{};
    GetClientRect(hwnd, &r);
    HDC window = GetDC(hwnd);
    HDC dc = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, r.right, r.bottom);
    HGDIOBJ before = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, r.right, r.bottom, window, 0, 0, SRCCOPY);
    SelectObject(dc, before);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, r.right, -r.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(static_cast<std::size_t>(r.right) * static_cast<std::size_t>(r.bottom));
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(r.bottom), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(hwnd, window);
    return pixels;
}

// A text typed back into the memo a byte at a time is drawn as the same text set at once,
// wherever the typing left the bytes apart in the memo's store: inside a word, before a tab,
// inside the selection, on a wrapped line and at the end.
TEST_F(Win32FormsTest, MemoDrawsTypedTextAsTheSameTextSetAtOnce) {
    HWND memo = HandleOf(*dialog->Notes);
    const std::string text = "Alf Beth\tCid\r\nDora Eve Fritz Gus Hal Ida Jon Kay\r\nLou";
    SetFocus(memo);
    HideCaret(memo);
    win32::SetMemoText(memo, "");
    const std::vector<DWORD> empty = Pixels(memo);
    const auto shown = [memo] {
        SendMessageA(memo, EM_SETSEL, 5, 30);
        return Pixels(memo);
    };
    win32::SetMemoText(memo, text);
    const std::vector<DWORD> whole = shown();
    ASSERT_TRUE(whole != empty);
    for (const std::size_t at : {2u, 7u, 11u, 26u, 47u, 52u}) {
        SCOPED_TRACE(at);
        win32::SetMemoText(memo, text.substr(0, at) + text.substr(at + 1));
        SendMessageA(memo, EM_SETSEL, at, at);
        SendMessageA(memo, WM_CHAR, static_cast<unsigned char>(text[at]), 0);
        ASSERT_EQ(win32::MemoText(memo), text);
        EXPECT_TRUE(shown() == whole);  // not printed: thousands of pixels
    }
}

// What a screen reader asks of the memo: an editable text whose value is the whole text,
// and read-only where the memo is.
TEST_F(Win32FormsTest, ScreenReadersReadTheMemoAsAnEditableText) {
    HWND memo = HandleOf(*dialog->Notes);
    const std::string text = std::string(3000, 'a') + "\r\nBeth";
    dialog->Notes->SetText(text);
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        SendMessageA(memo, EM_SETREADONLY, readOnly, 0);
        IAccessible* object = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(memo, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object)),
                  S_OK);
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{}, state{};
        EXPECT_EQ(object->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
        EXPECT_EQ(object->get_accState(self, &state), S_OK);
        EXPECT_EQ((state.lVal & STATE_SYSTEM_READONLY) != 0, readOnly);
        BSTR value = nullptr;
        EXPECT_EQ(object->get_accValue(self, &value), S_OK);
        ASSERT_NE(value, nullptr);
        const std::wstring wide(value, SysStringLen(value));
        EXPECT_EQ(std::string(wide.begin(), wide.end()), text);
        SysFreeString(value);
        object->Release();
    }
}

TEST_F(Win32FormsTest, ALabelWiderThanItsRoomEndsInsideTheForm) {
    RECT label{}, client{};
    GetWindowRect(HandleOf(*dialog->Wide), &label);
    MapWindowPoints(nullptr, FormHandle(*dialog), reinterpret_cast<POINT*>(&label), 2);
    GetClientRect(FormHandle(*dialog), &client);
    EXPECT_LE(label.right, client.right);
    HDC dc = GetDC(HandleOf(*dialog->Wide));
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(HandleOf(*dialog->Wide), WM_GETFONT, 0, 0)));
    SIZE text{};
    const std::string shown = dialog->Wide->Text();
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &text);
    ReleaseDC(HandleOf(*dialog->Wide), dc);
    EXPECT_LE(label.left + text.cx, client.right) << "the text is cut";
}

// The pointer moved to a point of the form's client area, as the mouse moves it.
void MoveTo(const TForm& form, int x, int y) {
    POINT at{x, y};
    ClientToScreen(FormHandle(form), &at);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(at.x, 65536, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = MulDiv(at.y, 65536, GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

// The text of the form's tooltip while it is on screen, "" while it is not.
std::string ShownTooltip(HWND tooltip) {
    if (!IsWindowVisible(tooltip)) return "";
    char text[256] = "";
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.lpszText = text;
    if (!SendMessageA(tooltip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) return "";
    return text;
}

// The tooltip the pointer brings up when it rests at the middle of a control, after leaving for
// a bare spot of the panel, where none shows.
std::string TooltipAfterResting(const TForm& form, HWND tooltip, const TControl& control) {
    MoveTo(form, 236, 294);
    for (int i = 0; i < 10; ++i) {
        Pump();
        Sleep(20);
    }
    if (!ShownTooltip(tooltip).empty()) return "still shown: " + ShownTooltip(tooltip);
    RECT r{};
    GetWindowRect(HandleOf(control), &r);
    MapWindowPoints(nullptr, FormHandle(form), reinterpret_cast<POINT*>(&r), 2);
    MoveTo(form, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    for (int turns = 0; turns < 100 && ShownTooltip(tooltip).empty(); ++turns) {
        Pump();
        Sleep(20);
    }
    return ShownTooltip(tooltip);
}

TEST_F(Win32FormsTest, ThePointerRestingOnAControlShowsItsHintWhetherItTakesInputOrNot) {
    dialog->Tick->SetHint("Tick to test");
    dialog->Slider->SetHint("Slide to test");
    dialog->Slider->SetEnabled(false);
    dialog->Wide->SetEnabled(false);
    app.SetShowHint(true);
    HWND tooltip = dynamic_cast<win32::FormWindow*>(dialog->FormPeer())->Tooltip();
    SendMessageA(tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, 50);
    dialog->Field->SetHint("Type to test");
    dialog->Field->SetEnabled(false);
    // Which control the pointer rests on, with the group box enabled or not, and what shows.
    const struct {
        const char* Name;
        bool BoxEnabled;
        const char* Shown;
    } cases[] = {
        {"Tick", true, "Tick to test"},    // enabled: its own window relays the mouse
        {"Slider", true, "Slide to test"},  // disabled: the panel beneath relays it
        {"Field", true, "Type to test"},
        {"Wide", true, ""},                 // disabled, without a hint
        {"Tick", false, "Tick to test"},   // disabled by its group box
        {"Ok", true, ""},
    };
    for (const auto& c : cases) {
        dialog->Box->SetEnabled(c.BoxEnabled);
        EXPECT_EQ(TooltipAfterResting(*dialog, tooltip, *dialog->FindControl(c.Name)), c.Shown)
            << c.Name << (c.BoxEnabled ? "" : " in a disabled box");
    }
    // The disabled slider still takes no click.
    EXPECT_EQ(TooltipAfterResting(*dialog, tooltip, *dialog->Slider), "Slide to test");
    INPUT click[2]{};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof click[0]);
    Pump();
    EXPECT_EQ(dialog->Slider->Position(), 0);
}

}  // namespace
