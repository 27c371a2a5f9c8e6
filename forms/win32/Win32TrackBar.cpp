// The track bar peer: dragged or stepped, the position reaches the core.
#include "forms/win32/Win32TrackBar.h"

#include <commctrl.h>

#include "forms/win32/Win32Form.h"

namespace forms::win32 {

namespace {

// Keeps a system track bar and the core's TTrackBar in step. Apply carries range and position from
// the core to the control, and Scrolled carries the user's move back through UserMoveTo, then
// corrects the control if the core settled elsewhere.
class TrackBarWindow : public ControlWindow {
public:
    TrackBarWindow(FormWindow& form, TTrackBar& bar) : ControlWindow(form, bar), bar_(bar) {
        Create(TRACKBAR_CLASSA, TBS_HORZ | TBS_BOTTOM | (bar.TickMarks ? TBS_AUTOTICKS : TBS_NOTICKS), 0, "");
        SendMessageA(hwnd_, TBM_SETLINESIZE, 0, bar.LineSize);
        SendMessageA(hwnd_, TBM_SETPAGESIZE, 0, bar.PageSize);
        Apply(Property::Position);
    }
    void Apply(Property what) override {
        if (what != Property::Position) return ControlWindow::Apply(what);
        // The range goes before the position because the control clamps a position to its current
        // range; only the last message asks for a redraw.
        SendMessageA(hwnd_, TBM_SETRANGEMIN, FALSE, bar_.Min());
        SendMessageA(hwnd_, TBM_SETRANGEMAX, FALSE, bar_.Max());
        SendMessageA(hwnd_, TBM_SETPOS, TRUE, bar_.Position());
    }
    void Scrolled() override {
        const int position = static_cast<int>(SendMessageA(hwnd_, TBM_GETPOS, 0, 0));
        bar_.UserMoveTo(position);
        // When the core did not take the position as given, the thumb is put back to the core's
        // value.
        if (bar_.Position() != position) Apply(Property::Position);
    }

private:
    TTrackBar& bar_;
};

}  // namespace

std::unique_ptr<ControlWindow> MakePeer(FormWindow& form, TTrackBar& bar) {
    return std::make_unique<TrackBarWindow>(form, bar);
}

}  // namespace forms::win32
