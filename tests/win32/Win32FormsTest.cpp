// The Win32 forms backend in real windows under wine: tab stops, focus, the dialog keys, memo editing, labels that fit.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "forms/Forms.h"
#include "forms/win32/Win32Control.h"
#include "forms/win32/Win32Form.h"

#include <commctrl.h>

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

}  // namespace
