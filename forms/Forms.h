// The forms layer: application, forms and controls that hold their own state, realised by a backend.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os {
struct FileIdentity;  // os/Files.h; not included here, where toolkit headers meet it
}  // namespace os

namespace forms {

class TForm;
class TControl;
class TMainMenu;
class LayoutScale;  // forms/Geometry.h

// ---------------------------------------------------------------------------------------------
// Plain values of the layout

struct Rect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

using Color = std::uint32_t;  // 0xRRGGBB
constexpr Color clBlack = 0x000000;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clRed = 0xFF0000;
constexpr Color clBtnFace = 0xD4D0C8;  // the classic dialog grey

struct FontSpec {
    std::string Face = "MS Sans Serif";
    int Height = 11;  // character height in pixels
    bool Bold = false;
    Color FontColor = clBlack;
};

// A 24-bit picture, rows top to bottom, 3 bytes (R, G, B) a pixel.
struct Bitmap {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgb;
};

// Message box flags and results, numbered as the platform numbers them.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr int IDOK = 1;

// What a program change touched; a realised control's peer re-reads that part of the state.
enum class Property { Text, Enabled, Visible, Checked, Position, Items, Bounds, Hint, Focus };

// The backend's realisation of one control or form. The core calls Changed after a change
// made by the program; a peer never calls back into a handler for such a change.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void Changed(Property what) = 0;
    // The text the user has typed into the widget, for a control that was told of the typing
    // by TTextEntry::UserTyped; asked once, when the text is next read.
    virtual std::string TypedText() { return {}; }
};

enum class ControlKind {
    Label,
    Button,
    CheckBox,
    TrackBar,
    ComboBox,
    ListBox,
    FileListBox,
    Memo,
    Edit,
    GroupBox,
    Panel,
    Picture
};

const char* KindName(ControlKind kind);

// Captions mark an accelerator letter with "&" and a literal ampersand with "&&".
// The caption as shown: "&OK" shows "OK", "news && downloads" shows "news & downloads".
std::string ShownCaption(const std::string& caption);
// The accelerator letter in lower case ('o' for "&OK"), or 0 when the caption has none.
char AcceleratorOf(const std::string& caption);

// The size a text takes in a font, in pixels: one line, as a label shows it.
struct TextExtent {
    int Width = 0, Height = 0;
};

// A shown text broken into lines at its blanks as a label wraps it: words go onto a line while
// widthOf the line stays within the width; a word longer than that gets a line of its own.
std::vector<std::string> WrapWords(const std::string& shown, int width,
                                   const std::function<int(const std::string&)>& widthOf);

// ---------------------------------------------------------------------------------------------
// Controls. Setters are the program's changes: they update the state and the peer and fire no
// event. Methods named User... are user input (from a backend, or a test's click): they act
// only when the control can take input, update the state and run the handler through the
// application's dispatcher; they return false when the input was refused.

class TControl {
public:
    TControl(TForm& form, TControl* parent, ControlKind kind, std::string name, Rect bounds);
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    ControlKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }
    TForm& Form() const { return form_; }
    TControl* Parent() const { return parent_; }  // nullptr: directly on the form
    const std::vector<TControl*>& Children() const { return children_; }

    const Rect& Bounds() const { return bounds_; }
    void SetBounds(const Rect& bounds);
    // The bounds in the form's client area: the parents' offsets added.
    Rect FormBounds() const;

    // Group boxes and panels: they hold other controls, which they show, hide, enable and move.
    bool IsContainer() const { return kind_ == ControlKind::GroupBox || kind_ == ControlKind::Panel; }
    // Every control inside this one, depth first, each container before its own children.
    std::vector<TControl*> Descendants() const;

    // Caption of labels, buttons, check boxes, group boxes and panels; text of edits,
    // combo boxes and memos. Reading it changes nothing: after typing it copies the peer's text
    // into the control's cache of it.
    const std::string& Text() const {
        if (typedInPeer_) TakeTypedText();
        return text_;
    }
    void SetText(std::string text);  // taken whole, so a loaded text is moved, not copied

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // As the control is shown and takes input on its form: itself and all its parents.
    bool EnabledOnForm() const;
    bool VisibleOnForm() const;

    // Order among the siblings that take focus; -1 for a control that never takes focus.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool TakesFocus() const { return tabOrder_ >= 0; }

    // The control's own font, or nullopt for the form's.
    const std::optional<FontSpec>& OwnFont() const { return font_; }
    void SetFont(const FontSpec& font) {
        font_ = font;
        Restyled();
    }
    const FontSpec& EffectiveFont() const;

    // Whether user input reaches the control now: visible and enabled itself and all its
    // parents, on a form that is on screen and not covered by a modal window.
    bool AcceptsInput() const;

    Peer* ControlPeer() const { return peer_.get(); }
    void SetPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }
    // For a peer whose widget has just taken the text and gives it back byte for byte through
    // Peer::TypedText: the control drops its own copy, so that a big text is held once.
    void HandTextToPeer();

protected:
    void Notify(Property what) const;
    // Runs a handler of this control through the application's dispatcher.
    void Fire(const std::function<void()>& handler) const;
    // Called after the text or the font changed, by the program or the user.
    virtual void Restyled() {}
    // Called once on each control as its form is about to be realised.
    virtual void Realising() {}
    // The peer's widget holds text the user typed; Text() takes it from the peer.
    void MarkTypedInPeer();
    // Whether the text is in the peer's widget only, so that reading it converts it.
    bool TextInPeer() const { return typedInPeer_; }

private:
    void TakeTypedText() const;
    friend class TForm;
    TForm& form_;
    TControl* parent_;
    ControlKind kind_;
    std::string name_;
    Rect bounds_;
    // The caption or text; while the user's typing sits in the peer's widget, a cache of it,
    // filled when the text is next read.
    mutable std::string text_;
    std::string hint_;
    bool enabled_ = true;
    bool visible_ = true;
    int tabOrder_ = -1;
    std::optional<FontSpec> font_;
    std::vector<TControl*> children_;
    std::unique_ptr<Peer> peer_;
    mutable bool typedInPeer_ = false;  // the cache is stale
    bool settingText_ = false;          // a hand-over waits until Restyled has read the text
    bool handedOver_ = false;
};

// A label with AutoSize takes the size of its shown text when its form is realised, and after
// that whenever its own text or font changes: one line as the backend measures it, or with
// WordWrap its designed width and as many lines as the words need. Until then it keeps its
// designed bounds, so that building a window measures no text and opens no font.
class TLabel : public TControl {
public:
    TLabel(TForm& form, TControl* parent, std::string name, Rect bounds);
    bool AutoSize = true;
    bool WordWrap = false;
    bool Transparent = true;
    // The size that AutoSize gives the label for its text and font now.
    Rect FittedBounds() const;

protected:
    void Restyled() override;
    void Realising() override;

private:
    void Fit();
};

class TButton : public TControl {
public:
    TButton(TForm& form, TControl* parent, std::string name, Rect bounds);
    std::function<void()> OnClick;
    bool UserClick();
};

class TCheckBox : public TControl {
public:
    TCheckBox(TForm& form, TControl* parent, std::string name, Rect bounds);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    std::function<void()> OnClick;  // runs after the state has changed
    bool UserToggle();

private:
    bool checked_ = false;
};

class TTrackBar : public TControl {
public:
    TTrackBar(TForm& form, TControl* parent, std::string name, Rect bounds);
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetRange(int min, int max);
    int Position() const { return position_; }
    void SetPosition(int position);  // brought into range; fires nothing
    int LineSize = 1;                 // arrow keys
    int PageSize = 2;                 // page keys
    bool TickMarks = false;
    std::function<void()> OnChange;
    // The user drags or steps the slider to a position (brought into range); fires OnChange
    // when the position changed.
    bool UserMoveTo(int position);

private:
    int min_ = 0, max_ = 10, position_ = 0;
};

// A control whose text the user types: edits, memos and combo boxes.
class TTextEntry : public TControl {
public:
    // Replaces the text with what the user has typed.
    bool UserType(const std::string& text);
    // The same for a widget that keeps the text itself: nothing is copied now, the text is
    // taken from the peer (Peer::TypedText) when the program next reads it, so that a
    // keystroke costs the same in a text of any size. A peer says when the typing emptied the
    // widget, which it knows without copying: the control restyles then.
    bool UserTyped(bool emptied = false);

protected:
    using TControl::TControl;
};

// The drop-down list stands on a row, open or closed, as the system's combo box keeps one: the
// item the field's text was picked or set as, the row that typing found while the list was
// down, or none. The list's keys and a backend's drawing of the list follow it.
class TComboBox : public TTextEntry {
public:
    TComboBox(TForm& form, TControl* parent, std::string name, Rect bounds);
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);
    bool UserPick(std::size_t index);  // picks an item from the drop-down list
    // The user types this text. With the list down it goes to the first row whose item begins
    // with the text, letter case aside (none for an empty text); closed, it stands on none.
    bool UserType(const std::string& text, bool listDown = false);
    // The pointer goes over a row of the open list: the list stands on it, the text stays.
    bool UserHighlight(std::size_t index);
    // The user drops the list: from no row it goes to the row the text begins, and the field
    // takes that row's item.
    bool UserDropDown();
    std::optional<std::size_t> ListRow() const;
    // The row a list key goes to: so many rows on from the list's row, kept inside the list;
    // from no row, the row the text begins, else the first. None for an empty list.
    std::optional<std::size_t> RowAfter(int by) const;
    // The first row whose item begins with this text, letter case aside; none for "".
    std::optional<std::size_t> RowStartingWith(const std::string& text) const;

private:
    void StandOn(std::optional<std::size_t> row);
    std::vector<std::string> items_;
    // The row and the text it was decided for; a text set since then stands on its own item.
    std::optional<std::size_t> row_;
    std::optional<std::string> rowText_;
};

// The lists that only show items, one a line: list boxes and file list boxes.
class TListControl : public TControl {
public:
    const std::vector<std::string>& Items() const { return items_; }

protected:
    using TControl::TControl;
    void TakeItems(std::vector<std::string> items);

private:
    std::vector<std::string> items_;
};

class TListBox : public TListControl {
public:
    TListBox(TForm& form, TControl* parent, std::string name, Rect bounds);
    void SetItems(std::vector<std::string> items) { TakeItems(std::move(items)); }
};

// Lists the files of one folder that match its mask. Each ListFolder reads the folder afresh
// (making it the current folder); a failure leaves folder and entries as they were.
class TFileListBox : public TListControl {
public:
    TFileListBox(TForm& form, TControl* parent, std::string name, Rect bounds);
    const std::string& Directory() const { return directory_; }
    const std::string& Mask() const { return mask_; }
    void ListFolder(const std::string& folder);

private:
    std::string directory_;
    std::string mask_ = "*.bsp";
};

// A multi-line text field. Text() holds the file's bytes with CR LF line breaks.
class TMemo : public TTextEntry {
public:
    TMemo(TForm& form, TControl* parent, std::string name, Rect bounds);
    bool VerticalScrollBar = true;
    bool WordWrap = true;
    bool ReadOnly = false;
    std::size_t Capacity = std::size_t{64} << 20;  // bytes; beyond it "Text exceeds memo capacity"

    // Loads a text line file by bare name from the current folder, replacing the whole text:
    // lone CR and lone LF become CR LF, the text ends at its first zero byte. On failure
    // ("Cannot open file %s", "Text exceeds memo capacity") the text stays as it was.
    // When read is given it receives the identity of the file read, for a caller that
    // writes it back.
    void LoadFromFile(const std::string& name, os::FileIdentity* read = nullptr);
    // The user's edit (a paste, a keystroke) would take the text past Capacity: the widget
    // refused it, and the error box says "Text exceeds memo capacity".
    void UserExceededCapacity();
    // Whether the last load cut the file's text at a zero byte; cleared when the text is
    // emptied (edits keep it, since the part after the zero byte is still missing).
    bool CutAtZeroByte() const { return cutAtZero_; }
    // Whether the text is shown as UTF-8 (it was valid UTF-8 when loaded) rather than as
    // one character a byte; decided at each load and SetText.
    bool ShownAsUtf8() const { return utf8_; }
    // The first character the user typed that the text's 8-bit encoding cannot hold (as
    // UTF-8), or empty; set by a backend whose widgets hold Unicode.
    const std::string& UnencodableCharacter() const {
        Text();
        return unencodable_;
    }
    void SetUnencodableCharacter(const std::string& character) { unencodable_ = character; }

protected:
    void Restyled() override;

private:
    void TakeText(std::string text, bool cut);
    bool cutAtZero_ = false;
    bool utf8_ = true;
    std::string unencodable_;
};

class TEdit : public TTextEntry {
public:
    TEdit(TForm& form, TControl* parent, std::string name, Rect bounds);
};

class TGroupBox : public TControl {
public:
    TGroupBox(TForm& form, TControl* parent, std::string name, Rect bounds);
};

class TPanel : public TControl {
public:
    TPanel(TForm& form, TControl* parent, std::string name, Rect bounds);
    bool Raised = true;
};

class TImage : public TControl {
public:
    TImage(TForm& form, TControl* parent, std::string name, Rect bounds);
    // Draws the picture when it is first needed, so a window's artwork costs nothing until the
    // window is realised. Shown unscaled at the top left corner.
    const Bitmap& (*Draw)() = nullptr;
    const Bitmap* Picture() const { return Draw ? &Draw() : nullptr; }
};

// Calls visit with the control as the class of its kind; a backend's overloads make one peer
// for each kind (an overload for a base class, such as TListControl, serves its kinds).
template <class Visitor>
decltype(auto) VisitKind(TControl& control, Visitor&& visit) {
    switch (control.Kind()) {
        case ControlKind::Label: return visit(static_cast<TLabel&>(control));
        case ControlKind::Button: return visit(static_cast<TButton&>(control));
        case ControlKind::CheckBox: return visit(static_cast<TCheckBox&>(control));
        case ControlKind::TrackBar: return visit(static_cast<TTrackBar&>(control));
        case ControlKind::ComboBox: return visit(static_cast<TComboBox&>(control));
        case ControlKind::ListBox: return visit(static_cast<TListBox&>(control));
        case ControlKind::FileListBox: return visit(static_cast<TFileListBox&>(control));
        case ControlKind::Memo: return visit(static_cast<TMemo&>(control));
        case ControlKind::Edit: return visit(static_cast<TEdit&>(control));
        case ControlKind::GroupBox: return visit(static_cast<TGroupBox&>(control));
        case ControlKind::Panel: return visit(static_cast<TPanel&>(control));
        case ControlKind::Picture: break;
    }
    return visit(static_cast<TImage&>(control));
}

// ---------------------------------------------------------------------------------------------
// Main menu

class TMenuItem {
public:
    TMenuItem(TMainMenu& menu, std::string name, std::string caption);
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;
    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
    TMenuItem& Add(std::string name, std::string caption);
    TMainMenu& Menu() const { return menu_; }
    std::function<void()> OnClick;
    bool UserClick();

private:
    TMainMenu& menu_;
    std::string name_;
    std::string caption_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TMainMenu {
public:
    TMainMenu(TForm& form, std::string name);
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;
    const std::string& Name() const { return name_; }
    TForm& Form() const { return form_; }
    const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }
    TMenuItem& Add(std::string name, std::string caption);
    // Depth-first search by item name; nullptr when absent.
    TMenuItem* Find(const std::string& name) const;

private:
    TForm& form_;
    std::string name_;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

// ---------------------------------------------------------------------------------------------
// Forms

enum class Placement { ScreenCenter, Designed };

class TForm {
public:
    explicit TForm(std::string name);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    const std::string& Name() const { return name_; }

    // Fixed layout, set by a window's constructor before it is realised.
    std::string Caption;
    int ClientWidth = 0, ClientHeight = 0;
    bool MinimizeBox = true;  // single fixed border with system menu; never a maximise box
    Placement Position = Placement::ScreenCenter;
    int Left = 0, Top = 0;    // screen position, for Placement::Designed
    FontSpec Font;
    Color BackgroundColor = clBtnFace;
    std::unique_ptr<TMainMenu> Menu;

    std::function<void()> OnShow;

    // Creates a control on this form; parent nullptr places it directly on the form.
    template <class T>
    T* Add(TControl* parent, std::string name, Rect bounds) {
        auto owned = std::make_unique<T>(*this, parent, std::move(name), bounds);
        T* raw = owned.get();
        Adopt(std::move(owned));
        return raw;
    }
    // The same with its caption or text, hint and tab order (-1: takes no focus), so that a
    // window's constructor reads like its layout table.
    template <class T>
    T* Add(TControl* parent, std::string name, Rect bounds, const std::string& text,
           const std::string& hint = std::string(), int tabOrder = -1) {
        T* control = Add<T>(parent, std::move(name), bounds);
        control->SetTabOrder(tabOrder);
        control->SetHint(hint);
        control->SetText(text);
        return control;
    }
    TMainMenu& AddMenu(std::string name);

    // Every control in creation order.
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    // The controls placed directly on the form, in creation order.
    std::vector<TControl*> TopLevel() const;
    // Search by control name; nullptr when absent.
    TControl* FindControl(const std::string& name) const;
    // The controls that take focus, in keyboard tab order (depth first through the
    // containers, each level by TabOrder).
    std::vector<TControl*> FocusChain() const;
    // The control that gets the keyboard when the form does: the focused control while it
    // takes input, else the first of the chain that does; nullptr when none does.
    TControl* FocusTarget() const;

    bool Visible() const { return visible_; }
    bool Modal() const { return modal_; }
    // Runs OnShow through the dispatcher (its failure shows the error box and the showing
    // goes on), realises the form when it is not yet, gives the focus to the focus target
    // and puts the form on screen.
    void Show();
    // The same, modally: a real backend disables the other windows and runs a nested loop
    // until the form is hidden.
    int ShowModal();
    // Hides the form; its controls keep their state.
    void Close();
    // The title bar's close box: the main form ends the program, any other form hides.
    void UserClose();
    // Whether the form takes input now: on screen and not below a modal form.
    bool AcceptsInput() const;

    TControl* Focused() const { return focused_; }
    // Moves the focus; a control that stops taking input while the form is on screen (it or a
    // container of it is disabled or hidden) passes the focus to the focus target itself.
    void SetFocus(TControl* control);
    // Keys that the layer handles itself: Tab moves the focus along the focus chain, Enter
    // presses the focused button only, Escape does nothing, an arrow on a button or check box
    // moves the focus as ArrowTarget says. Returns whether the key is the layer's, so that no
    // widget gets it: Tab and Escape always, Enter unless a memo has the focus, an arrow when
    // the focused control gives its arrows to the layer.
    enum class Key { Tab, ShiftTab, Enter, Escape, Up, Down, Left, Right };
    bool UserKey(Key key);
    // Whether a control of this kind leaves the arrow keys to the layer (buttons and check
    // boxes); the others (track bar, lists, text fields) move within themselves.
    static bool GivesArrows(ControlKind kind);
    // Where an arrow key moves the focus from a control that gives its arrows: Up and Left to
    // the previous, Down and Right to the next control in tab order that takes input and lies
    // in the same container, wrapping round and never leaving it; the control itself when it
    // is alone there. nullptr when the control keeps its arrows or the key is no arrow.
    TControl* ArrowTarget(const TControl& from, Key arrow) const;
    // Alt with a letter: presses the button or toggles the check box whose caption marks
    // that accelerator ("&OK" for Alt+O), if it takes input; false when none did.
    bool UserAccelerator(char letter);

    Peer* FormPeer() const { return peer_.get(); }
    void SetPeer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }
    bool Realised() const { return peer_ != nullptr; }
    // Sizes the labels to their texts, then has the backend make the window and its
    // controls' peers; nothing when the form is realised already. Showing realises a form.
    void Realise();
    // Whether the form had been shown before the showing under way: a backend puts the window
    // at FirstPosition on the first showing only.
    bool ShownBefore() const { return shownBefore_; }

private:
    friend class TControl;
    void Adopt(std::unique_ptr<TControl> control);
    void KeepFocusReachable();
    // What Show and ShowModal share before the backend puts the form on screen.
    void PrepareShow(bool modal);
    std::string name_;
    std::vector<std::unique_ptr<TControl>> controls_;
    bool visible_ = false;
    bool modal_ = false;
    bool shownBefore_ = false;
    TControl* focused_ = nullptr;
    std::unique_ptr<Peer> peer_;
};

// ---------------------------------------------------------------------------------------------
// The backend: what a build realises the forms with (memory for tests, FLTK, Win32). Exactly
// one is linked into a program and reached through Backend().

class FormsBackend {
public:
    virtual ~FormsBackend() = default;
    // Creates the native window and its controls' peers; called once, by TForm::Realise.
    virtual void Realise(TForm& form) = 0;
    // Puts a realised form on screen (at FirstPosition on its first showing) and gives the
    // keyboard to its focused control.
    virtual void ShowForm(TForm& form) = 0;
    // Puts it on screen modally and returns once it is hidden (the memory backend returns at
    // once, leaving the form on screen for the test to drive).
    virtual void RunModal(TForm& form) = 0;
    virtual void HideForm(TForm& form) = 0;
    // Dispatches input until the application is told to terminate.
    virtual void RunMainLoop() = 0;
    // Ends RunMainLoop and every nested loop.
    virtual void Terminate() = 0;
    // A message box owned by the application and modal to it; returns the pressed button.
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // The application-wide hint switch changed.
    virtual void HintsChanged(bool on) = 0;
    // The application title changed (taskbar entry, window class).
    virtual void TitleChanged(const std::string& title) = 0;
    // Drops the keys and clicks given so far that nothing has taken yet.
    virtual void DiscardPendingInput() = 0;
    // The size of one line of shown text in the font at the layout's own size: what AutoSize
    // gives a label, the same at every scale.
    virtual TextExtent MeasureText(const FontSpec& font, const std::string& shownText) = 0;
    // The character height in screen pixels that the backend draws the font with at the scale.
    virtual int ScreenHeightOf(const FontSpec& font, const LayoutScale& scale) = 0;
    // The size of a shown text drawn in the font at that character height in screen pixels; a
    // wrap width above 0 breaks it into lines at most that wide, but for a longer word.
    virtual TextExtent MeasureOnScreen(const FontSpec& font, int height, const std::string& shownText,
                                       int wrapWidth) = 0;
    // The pixels a caption takes where a control draws it in the font at that character height,
    // its accelerator underlined, from the top left corner of its line as MeasureOnScreen
    // measures it; empty where it draws none.
    virtual Rect InkOnScreen(const FontSpec& font, int height, const std::string& caption) = 0;
    // How far inside its edge a push button's focus rectangle lies, in screen pixels.
    virtual int ButtonFocusInset(const LayoutScale& scale) = 0;
    // The width of the box a check box draws at its left edge, in screen pixels.
    virtual int CheckBoxSize(const LayoutScale& scale) = 0;
    // Ends the program at once, after the box of a fault in the program itself: its state is
    // unknown, so nothing more runs and nothing is written. The memory backend records it.
    virtual void EndAfterFault();
};

FormsBackend& Backend();

// ---------------------------------------------------------------------------------------------
// Application

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on);

    // Creates a form into its instance reference; the first form created is the main form.
    template <class T>
    void CreateForm(T*& reference) {
        auto owned = std::make_unique<T>();
        reference = owned.get();
        AdoptForm(std::move(owned));
    }
    TForm* MainForm() const { return mainForm_; }
    const std::vector<std::unique_ptr<TForm>>& Forms() const { return forms_; }

    // Shows the main form and dispatches input until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    // Drops the keys and clicks the user gave while a handler held the program up: given to a
    // window that could not answer, they are not acted on once it can.
    void DiscardPendingInput();
    // The application error box: caption the title, text the message with "." appended,
    // stop icon, one OK button.
    void ShowError(const std::string& message);
    // Runs one handler; whatever escapes it goes to Report.
    void Dispatch(const std::function<void()>& handler);
    // What an exception that ended a handler shows: a platform failure (os::Failure) its
    // message in the error box, a failed allocation a fixed one. Anything else is a fault in
    // the program: a box that says so, then the program ends (FormsBackend::EndAfterFault).
    void Report(const std::exception_ptr& escaped);

    // The topmost modal form on screen, or nullptr.
    TForm* ActiveModal() const;
    // The form that stands for the program now (message boxes are centred over it, the
    // taskbar entry activates it): the topmost modal form, else the main form when it is on
    // screen; nullptr when neither is.
    TForm* ActiveForm() const;

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    std::string title_;
    bool showHint_ = false;
    bool terminated_ = false;
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
};

// The one application object of the program; set while a TApplication exists.
extern TApplication* Application;

}  // namespace forms
