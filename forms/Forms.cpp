// The forms layer's own logic: control state, user input, focus, showing, the dispatcher.
#include "forms/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "text/Ascii.h"
#include "os/Failure.h"
#include "os/Files.h"
#include "text/TextLines.h"

namespace forms {

// Keeps the state of forms, controls and menus apart from the widgets that show it. Setters store
// a value and tell the control's peer or the backend; the User methods take what the user did,
// check that input is accepted, change the state and fire the handler. Handlers run through
// TApplication::Dispatch, which turns an escaped exception into an error box or the end of the
// program. The application owns the forms and each form owns its controls. A form's first showing
// runs OnShow, realises the widgets and then picks the focus, in that order. This pointer is set
// by the TApplication constructor, and input checks use it to find the modal form on top.
TApplication* Application = nullptr;

namespace {
// Every handler, of controls, menu items and forms, runs through the application's dispatcher.
void RunHandler(const std::function<void()>& handler) {
    // An empty std::function would throw when called, so a control without a handler stops here.
    // Without an application no handler runs at all.
    if (handler && Application) Application->Dispatch(handler);
}
}  // namespace

const char* KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return "label";
        case ControlKind::Button: return "button";
        case ControlKind::CheckBox: return "check box";
        case ControlKind::TrackBar: return "track bar";
        case ControlKind::ComboBox: return "combo box";
        case ControlKind::ListBox: return "list box";
        case ControlKind::FileListBox: return "file list box";
        case ControlKind::Memo: return "memo";
        case ControlKind::Edit: return "edit";
        case ControlKind::GroupBox: return "group box";
        case ControlKind::Panel: return "panel";
        case ControlKind::Picture: return "picture";
    }
    return "control";
}

// "Save && &Exit" is shown as "Save & Exit". An ampersand at the very end has nothing to mark and
// is kept.
std::string ShownCaption(const std::string& caption) {
    std::string shown;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" keeps one, "&x" keeps x
        shown += caption[i];
    }
    return shown;
}

// Pairs are stepped over whole, so the second half of "&&" is not taken for a marker: "A && &B"
// gives 'b'. The result is 0 when no letter is marked, a value UserAccelerator refuses to look
// for.
char AcceleratorOf(const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        const char next = caption[i + 1];
        if (next == '&') {
            ++i;
            continue;
        }
        return text::LowerAscii(next);
    }
    return 0;
}

// Fills each line greedily. With one unit per character and a width of 7, "one two three" gives
// "one two" (7 still fits) and "three". A word wider than the width gets a line of its own, uncut,
// and an empty text gives one empty line.
std::vector<std::string> WrapWords(const std::string& shown, int width,
                                   const std::function<int(const std::string&)>& widthOf) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // The bound is inclusive so that an empty text still makes one pass; after the last word,
    // start is one past the size and the loop ends.
    while (start <= shown.size()) {
        std::size_t end = shown.find(' ', start);
        if (end == std::string::npos) end = shown.size();
        const std::string word = shown.substr(start, end - start);
        std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && widthOf(longer) > width) {
            lines.push_back(std::move(line));
            line = word;
        } else {
            line = std::move(longer);
        }
        start = end + 1;
    }
    lines.push_back(std::move(line));
    return lines;
}

// _Exit runs no destructors and no atexit handlers, so no more of the program's own code works on
// state that a fault may have left broken.
void FormsBackend::EndAfterFault() { std::_Exit(EXIT_FAILURE); }

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TForm& form, TControl* parent, ControlKind kind, std::string name, Rect bounds)
    : form_(form), parent_(parent), kind_(kind), name_(std::move(name)), bounds_(bounds) {}

void TControl::Notify(Property what) const {
    if (peer_) peer_->Changed(what);
}

void TControl::Fire(const std::function<void()>& handler) const { RunHandler(handler); }

void TControl::SetBounds(const Rect& bounds) {
    bounds_ = bounds;
    Notify(Property::Bounds);
}

// A control's bounds are relative to its parent, so the origins of all ancestors are added: a
// control at 5,6 in a panel at 10,20 lies at 15,26 on the form. The size stays as it is.
Rect TControl::FormBounds() const {
    Rect r = bounds_;
    for (const TControl* p = parent_; p; p = p->parent_) {
        r.Left += p->bounds_.Left;
        r.Top += p->bounds_.Top;
    }
    return r;
}

// Depth first, with a parent ahead of what it holds. The pointers stay owned by the form.
std::vector<TControl*> TControl::Descendants() const {
    std::vector<TControl*> all;
    for (TControl* child : children_) {
        all.push_back(child);
        const auto below = child->Descendants();
        all.insert(all.end(), below.begin(), below.end());
    }
    return all;
}

void TControl::SetText(std::string text) {
    // Text the user typed into the widget is replaced, even by the text the control had before.
    const bool typed = typedInPeer_;
    typedInPeer_ = false;
    if (!typed && text_ == text) return;
    text_ = std::move(text);
    // While this is set, HandTextToPeer only notes the request. A peer that asks for the hand-over
    // from inside Notify would otherwise empty text_ before Restyled has read it.
    settingText_ = true;
    handedOver_ = false;
    Notify(Property::Text);
    Restyled();
    settingText_ = false;
    if (handedOver_) HandTextToPeer();
}

// Makes the widget the sole holder of the text, so that a long one is not kept twice;
// TakeTypedText brings it back on demand.
void TControl::HandTextToPeer() {
    if (settingText_) {
        handedOver_ = true;
        return;
    }
    handedOver_ = false;
    // Without a peer nobody could give the text back, and with the flag already set the widget
    // holds it.
    if (!peer_ || typedInPeer_) return;
    // Swapping with a temporary gives the memory back, whereas clear() may keep the capacity.
    std::string().swap(text_);
    typedInPeer_ = true;
}

void TControl::MarkTypedInPeer() {
    typedInPeer_ = true;
    if (peer_) std::string().swap(text_);  // stale from now on; the widget's text is read instead
}

void TControl::SetHint(const std::string& hint) {
    hint_ = hint;
    Notify(Property::Hint);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Notify(Property::Enabled);
    // The focus may be on this control or on one inside it, and must move on if that no longer
    // takes input.
    form_.KeepFocusReachable();
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    Notify(Property::Visible);
    form_.KeepFocusReachable();
}

const FontSpec& TControl::EffectiveFont() const { return font_ ? *font_ : form_.Font; }

// A disabled ancestor disables everything inside it without touching the children's own flags, so
// they return to their former state when it is enabled again.
bool TControl::EnabledOnForm() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->enabled_) return false;
    }
    return true;
}

bool TControl::VisibleOnForm() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->visible_) return false;
    }
    return true;
}

bool TControl::AcceptsInput() const { return EnabledOnForm() && VisibleOnForm() && form_.AcceptsInput(); }

TLabel::TLabel(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TControl(form, parent, ControlKind::Label, std::move(name), bounds) {}

// Without AutoSize the bounds stay as they are. An unwrapped label takes the size of its text; a
// wrapped one keeps its width and grows in height, so three lines at 13 pixels give 39.
Rect TLabel::FittedBounds() const {
    Rect fitted = Bounds();
    if (!AutoSize) return fitted;
    const FontSpec& font = EffectiveFont();
    const std::string shown = ShownCaption(Text());
    if (!WordWrap) {
        const TextExtent extent = Backend().MeasureText(font, shown);
        fitted.Width = extent.Width;
        fitted.Height = extent.Height;
        return fitted;
    }
    const auto lines = WrapWords(shown, fitted.Width, [&](const std::string& line) {
        return Backend().MeasureText(font, line).Width;
    });
    fitted.Height = static_cast<int>(lines.size()) * Backend().MeasureText(font, "X").Height;
    return fitted;
}

// Before the form is realised a new text is just stored; Realising then fits the label once, with
// whatever text it has by that time.
void TLabel::Restyled() {
    if (Form().Realised()) Fit();
}

void TLabel::Realising() { Fit(); }

void TLabel::Fit() {
    const Rect fitted = FittedBounds();
    const Rect& now = Bounds();
    // SetBounds notifies even for equal bounds, so the comparison spares the peer a needless
    // change.
    if (fitted.Width != now.Width || fitted.Height != now.Height) SetBounds(fitted);
}

TButton::TButton(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TControl(form, parent, ControlKind::Button, std::move(name), bounds) {}

// The result tells whether the click was taken, not whether a handler ran: an enabled button
// without OnClick still returns true.
bool TButton::UserClick() {
    if (!AcceptsInput()) return false;
    Fire(OnClick);
    return true;
}

TCheckBox::TCheckBox(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TControl(form, parent, ControlKind::CheckBox, std::move(name), bounds) {}

void TCheckBox::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Notify(Property::Checked);
}

bool TCheckBox::UserToggle() {
    if (!AcceptsInput()) return false;
    // The state changes before OnClick, so the handler reads the new value. SetChecked called from
    // code fires nothing.
    SetChecked(!checked_);
    Fire(OnClick);
    return true;
}

TTrackBar::TTrackBar(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TControl(form, parent, ControlKind::TrackBar, std::move(name), bounds) {}

void TTrackBar::SetRange(int min, int max) {
    min_ = min;
    // std::clamp needs its low bound not above its high one, so a maximum below the minimum is
    // raised to it: SetRange(5, 2) gives the range 5 to 5 and position 5.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    Notify(Property::Position);
}

void TTrackBar::SetPosition(int position) {
    const int clamped = std::clamp(position, min_, max_);
    if (clamped == position_) return;
    position_ = clamped;
    Notify(Property::Position);
}

bool TTrackBar::UserMoveTo(int position) {
    if (!AcceptsInput()) return false;
    const int before = position_;
    SetPosition(position);
    // Compared after clamping: at 10 in a range of 0 to 10, a move to 15 is accepted but leaves
    // the position alone, so OnChange stays silent.
    if (position_ != before) Fire(OnChange);
    return true;
}

bool TTextEntry::UserType(const std::string& text) {
    if (!AcceptsInput()) return false;
    SetText(text);
    return true;
}

// The widget already has the new text, so it is only marked as the holder and a keystroke does not
// copy the whole text. Emptying is passed on at once because a memo then drops its mark of a cut
// file.
bool TTextEntry::UserTyped(bool emptied) {
    if (!AcceptsInput()) return false;
    MarkTypedInPeer();
    if (emptied) Restyled();  // what it reads is empty: nothing to copy
    return true;
}

// Const although it changes members, because text_ serves here as a cache of the widget's text.
// Without a peer the stored text simply stands.
void TControl::TakeTypedText() const {
    typedInPeer_ = false;
    if (peer_) text_ = peer_->TypedText();
}

TComboBox::TComboBox(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TTextEntry(form, parent, ControlKind::ComboBox, std::move(name), bounds) {}

void TComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // The remembered row was an index into the old list; from here on ListRow searches the new one
    // by text.
    rowText_.reset();
    Notify(Property::Items);
}

bool TComboBox::UserPick(std::size_t index) {
    if (!AcceptsInput() || index >= items_.size()) return false;
    SetText(items_[index]);
    // Must follow SetText, since StandOn records the current text beside the row. Remembering the
    // index also keeps duplicates apart: picking row 2 of "a", "b", "a" stays row 2, where a
    // search would find row 0.
    StandOn(index);
    return true;
}

bool TComboBox::UserType(const std::string& text, bool listDown) {
    if (!TTextEntry::UserType(text)) return false;
    // With the list up, "no row" is recorded together with the text, so ListRow reports none even
    // if the typed text equals an item.
    StandOn(listDown ? RowStartingWith(text) : std::nullopt);
    return true;
}

// Moves the row without touching the text, so the two may differ until a pick.
bool TComboBox::UserHighlight(std::size_t index) {
    if (!AcceptsInput() || index >= items_.size()) return false;
    StandOn(index);
    return true;
}

// A text that stands on no row is completed to the first item it begins: "al" over "Beta", "Alpha"
// becomes "Alpha" at row 1. If nothing matches, the text stays and no row is marked.
bool TComboBox::UserDropDown() {
    if (!AcceptsInput()) return false;
    if (ListRow()) return true;
    const auto row = RowStartingWith(Text());
    if (row) SetText(items_[*row]);
    StandOn(row);
    return true;
}

std::optional<std::size_t> TComboBox::ListRow() const {
    // The remembered row counts only while the text is the one it was recorded with. After any
    // other text the first item exactly equal to it, letter case included, is used.
    if (rowText_ && *rowText_ == Text()) return row_;
    const auto at = std::find(items_.begin(), items_.end(), Text());
    if (at == items_.end()) return std::nullopt;
    return static_cast<std::size_t>(at - items_.begin());
}

std::optional<std::size_t> TComboBox::RowAfter(int by) const {
    if (items_.empty()) return std::nullopt;
    const auto row = ListRow();
    // With no row to step from, the step is ignored: the first item that the text begins is taken,
    // or else row 0.
    if (!row) return RowStartingWith(Text()).value_or(0);
    const long last = static_cast<long>(items_.size()) - 1;
    // Signed arithmetic lets a step go below zero before it is clamped: of three rows, -1 from row
    // 0 stays at 0 and +5 from row 1 stops at 2.
    return static_cast<std::size_t>(std::clamp(static_cast<long>(*row) + by, 0L, last));
}

std::optional<std::size_t> TComboBox::RowStartingWith(const std::string& text) const {
    // An empty text begins every item and would always pick row 0.
    if (text.empty()) return std::nullopt;
    const std::string wanted = text::LowerAscii(text);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (text::LowerAscii(items_[i].substr(0, wanted.size())) == wanted) return i;
    }
    return std::nullopt;
}

void TComboBox::StandOn(std::optional<std::size_t> row) {
    row_ = row;
    rowText_ = Text();
}

void TListControl::TakeItems(std::vector<std::string> items) {
    items_ = std::move(items);
    Notify(Property::Items);
}

TListBox::TListBox(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TListControl(form, parent, ControlKind::ListBox, std::move(name), bounds) {}

TFileListBox::TFileListBox(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TListControl(form, parent, ControlKind::FileListBox, std::move(name), bounds) {}

void TFileListBox::ListFolder(const std::string& folder) {
    // The mask is "*.<ext>"; the OS layer matches the extension in any letter case.
    auto entries = os::ListPlainFiles(folder, mask_.substr(1));
    // Set only after the listing has succeeded; if that throws, the old folder and its items
    // remain together.
    directory_ = folder;
    TakeItems(std::move(entries));
}

namespace {
constexpr char kTooLong[] = "Text exceeds memo capacity";
}  // namespace

TMemo::TMemo(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TTextEntry(form, parent, ControlKind::Memo, std::move(name), bounds) {}

// The file is read and checked in full before the memo changes, so a failure leaves both the memo
// and the caller's identity as they were.
void TMemo::LoadFromFile(const std::string& name, os::FileIdentity* read) {
    // The file's size is checked before anything is read: memory stays bounded by the memo.
    os::FileIdentity identity;
    const std::string bytes =
        os::ReadWholeFile(name, Capacity, os::FormatMessage("Cannot open file %s", name), kTooLong, &identity);
    text::TextLines text = text::NormaliseLineEnds(bytes);
    // The limit applies to the normalised text too, whose length need not be that of the bytes
    // read.
    if (text.Text.size() > Capacity) throw os::Failure(kTooLong);
    TakeText(std::move(text.Text), text.CutAtZeroByte);
    if (read != nullptr) *read = identity;
}

void TMemo::UserExceededCapacity() {
    if (!AcceptsInput()) return;
    // Thrown inside a dispatched handler, so the user gets the same error box as for a file that
    // is too long and the caller sees no exception.
    Fire([] { throw os::Failure(kTooLong); });
}

void TMemo::TakeText(std::string text, bool cut) {
    // Set ahead of the text, because the notification below reaches the peer at once and must find
    // the encoding that belongs to the new bytes.
    utf8_ = text::IsValidUtf8(text);
    unencodable_.clear();
    // A text held only by the widget is not converted back just to be compared.
    if (!TextInPeer() && Text() == text) {
        Notify(Property::Text);  // the display may change with the encoding
    } else {
        SetText(std::move(text));
    }
    cutAtZero_ = cut;  // after the text: a file that starts with a zero byte loads as empty
}

void TMemo::Restyled() {
    // An emptied memo holds nothing of a file any more, so nothing of it is missing either.
    if (Text().empty()) cutAtZero_ = false;
}

TEdit::TEdit(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TTextEntry(form, parent, ControlKind::Edit, std::move(name), bounds) {}

TGroupBox::TGroupBox(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TControl(form, parent, ControlKind::GroupBox, std::move(name), bounds) {}

TPanel::TPanel(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TControl(form, parent, ControlKind::Panel, std::move(name), bounds) {}

TImage::TImage(TForm& form, TControl* parent, std::string name, Rect bounds)
    : TControl(form, parent, ControlKind::Picture, std::move(name), bounds) {}

// ---------------------------------------------------------------------------------------------
// Menus

TMenuItem::TMenuItem(TMainMenu& menu, std::string name, std::string caption)
    : menu_(menu), name_(std::move(name)), caption_(std::move(caption)) {}

TMenuItem& TMenuItem::Add(std::string name, std::string caption) {
    // Items are held by pointer, so the reference returned stays good while later additions make
    // the vector grow.
    items_.push_back(std::make_unique<TMenuItem>(menu_, std::move(name), std::move(caption)));
    return *items_.back();
}

bool TMenuItem::UserClick() {
    // An item with items below it is a submenu and has no click of its own.
    if (!menu_.Form().AcceptsInput() || !items_.empty()) return false;
    RunHandler(OnClick);
    return true;
}

TMainMenu::TMainMenu(TForm& form, std::string name) : form_(form), name_(std::move(name)) {}

TMenuItem& TMainMenu::Add(std::string name, std::string caption) {
    items_.push_back(std::make_unique<TMenuItem>(*this, std::move(name), std::move(caption)));
    return *items_.back();
}

namespace {
// Searches depth first, an item before its submenu; of two items with the same name the first met
// wins.
TMenuItem* FindIn(const std::vector<std::unique_ptr<TMenuItem>>& items, const std::string& name) {
    for (const auto& item : items) {
        if (item->Name() == name) return item.get();
        if (TMenuItem* found = FindIn(item->Items(), name)) return found;
    }
    return nullptr;
}
}  // namespace

TMenuItem* TMainMenu::Find(const std::string& name) const { return FindIn(items_, name); }

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(std::string name) : name_(std::move(name)) {}

TForm::~TForm() {
    // Peers refer to their controls; drop them first.
    peer_.reset();
    for (auto& control : controls_) control->SetPeer(nullptr);
}

void TForm::Adopt(std::unique_ptr<TControl> control) {
    // The form owns the control and the parent only points to it. The parent's list must be filled
    // before the move, which leaves the pointer empty. The order of adoption is also the order in
    // which names and accelerators are searched.
    if (control->Parent()) control->Parent()->children_.push_back(control.get());
    controls_.push_back(std::move(control));
}

TMainMenu& TForm::AddMenu(std::string name) {
    // A second call destroys the earlier menu, and with it any reference to its items.
    Menu = std::make_unique<TMainMenu>(*this, std::move(name));
    return *Menu;
}

std::vector<TControl*> TForm::TopLevel() const {
    std::vector<TControl*> top;
    for (const auto& control : controls_) {
        if (!control->Parent()) top.push_back(control.get());
    }
    return top;
}

TControl* TForm::FindControl(const std::string& name) const {
    for (const auto& control : controls_) {
        if (control->Name() == name) return control.get();
    }
    return nullptr;
}

namespace {
// Containers take part in the order by their own TabOrder and are entered depth first.
void CollectFocus(std::vector<TControl*> level, std::vector<TControl*>& chain) {
    // Stable, so that controls with equal TabOrder keep their order of adoption. The level is a
    // copy, and the parent's own list is not reordered.
    std::stable_sort(level.begin(), level.end(), [](const TControl* a, const TControl* b) {
        return a->TabOrder() < b->TabOrder();
    });
    for (TControl* control : level) {
        // Neither a container's visibility nor the enabled state is tested here, so the chain can
        // hold controls that cannot be used; callers filter it with AcceptsInput, which looks at
        // the ancestors as well.
        if (control->IsContainer()) {
            CollectFocus(control->Children(), chain);
        } else if (control->TakesFocus() && control->Visible()) {
            chain.push_back(control);
        }
    }
}
}  // namespace

std::vector<TControl*> TForm::FocusChain() const {
    std::vector<TControl*> chain;
    CollectFocus(TopLevel(), chain);
    return chain;
}

TControl* TForm::FocusTarget() const {
    // A focus that still works is kept, so showing a form again does not send it back to the first
    // control.
    if (focused_ && focused_->AcceptsInput()) return focused_;
    for (TControl* control : FocusChain()) {
        if (control->AcceptsInput()) return control;
    }
    return nullptr;
}

void TForm::Realise() {
    if (Realised()) return;
    // Labels fit themselves here, so the backend builds its widgets from the final bounds.
    for (const auto& control : controls_) control->Realising();
    Backend().Realise(*this);
}

void TForm::PrepareShow(bool modal) {
    // Runs while the form is still marked as hidden and, the first time, before its widgets exist,
    // so what the handler sets is in place when they are built.
    RunHandler(OnShow);
    Realise();
    visible_ = true;
    modal_ = modal;
    // Comes after both flags: FocusTarget asks AcceptsInput, which refuses a hidden form, and one
    // that lies under a modal form.
    if (TControl* target = FocusTarget()) SetFocus(target);
}

void TForm::Show() {
    if (visible_) return;
    PrepareShow(false);
    Backend().ShowForm(*this);
    shownBefore_ = true;
}

int TForm::ShowModal() {
    if (visible_) return 0;
    PrepareShow(true);
    Backend().RunModal(*this);
    shownBefore_ = true;
    return 0;
}

void TForm::Close() {
    if (!visible_) return;
    // Both flags are cleared before the backend is called, so during the hiding the form below
    // already counts as accepting input.
    visible_ = false;
    modal_ = false;
    Backend().HideForm(*this);
}

void TForm::UserClose() {
    if (!AcceptsInput()) return;
    // Closing the main form ends the application instead of just hiding the window. The check
    // above keeps that from happening while a modal form is open.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    Close();
}

// While a modal form is visible, it alone takes input; the other forms refuse it although they can
// still be seen.
bool TForm::AcceptsInput() const {
    if (!visible_) return false;
    const TForm* top = Application ? Application->ActiveModal() : nullptr;
    return top == nullptr || top == this;
}

void TForm::SetFocus(TControl* control) {
    if (focused_ == control) return;
    TControl* before = focused_;
    // Changed before either notice goes out, so both peers see the new focus when they look. A
    // null control takes the focus away altogether.
    focused_ = control;
    if (before) before->Notify(Property::Focus);
    if (control) control->Notify(Property::Focus);
}

void TForm::KeepFocusReachable() {
    // A hidden form is left alone, since PrepareShow chooses the focus on showing. If no control
    // can take it, the focus stays where it was.
    if (!visible_ || !focused_ || focused_->AcceptsInput()) return;
    if (TControl* target = FocusTarget()) SetFocus(target);
}

// Returns true when the form has dealt with the key and false when it is left to the focused
// widget, as Enter in a memo is.
bool TForm::UserKey(Key key) {
    const bool onButton = focused_ && focused_->Kind() == ControlKind::Button;
    // With input refused, other keys are swallowed, while Enter is swallowed only on a button.
    if (!AcceptsInput()) return key != Key::Enter || onButton;
    switch (key) {
        case Key::Tab:
        case Key::ShiftTab: {
            std::vector<TControl*> chain;
            for (TControl* c : FocusChain()) {
                if (c->AcceptsInput()) chain.push_back(c);
            }
            if (chain.empty()) return true;
            auto at = std::find(chain.begin(), chain.end(), focused_);
            std::size_t index = 0;
            if (at != chain.end()) {
                const auto here = static_cast<std::size_t>(at - chain.begin());
                // Wraps at both ends: of three controls, Tab from 2 goes to 0, and Shift+Tab from
                // 0 gives (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned index from
                // going below zero. A focus outside the chain starts at the first control.
                index = key == Key::Tab ? (here + 1) % chain.size()
                                        : (here + chain.size() - 1) % chain.size();
            }
            SetFocus(chain[index]);
            return true;
        }
        case Key::Enter:
            if (onButton) static_cast<TButton*>(focused_)->UserClick();
            // With no default button Enter does nothing else; a memo breaks its line.
            return !focused_ || focused_->Kind() != ControlKind::Memo;
        case Key::Escape:
            return true;  // closes nothing and cancels nothing
        case Key::Up:
        case Key::Down:
        case Key::Left:
        case Key::Right: {
            TControl* target = focused_ ? ArrowTarget(*focused_, key) : nullptr;
            if (!target) return false;
            SetFocus(target);
            return true;
        }
    }
    return false;
}

bool TForm::GivesArrows(ControlKind kind) { return kind == ControlKind::Button || kind == ControlKind::CheckBox; }

// Arrows move among the controls with the same parent, in tab order and round the ends: Down on
// the last goes to the first. A control alone in its group gets itself back.
TControl* TForm::ArrowTarget(const TControl& from, Key arrow) const {
    if (!GivesArrows(from.Kind()) || &from.Form() != this) return nullptr;
    bool forward = false;
    switch (arrow) {
        case Key::Down:
        case Key::Right:
            forward = true;
            break;
        case Key::Up:
        case Key::Left:
            break;
        default:
            return nullptr;
    }
    std::vector<TControl*> group;
    for (TControl* c : FocusChain()) {
        // The starting control is kept even if it no longer accepts input, because its place is
        // needed to count from.
        if (c->Parent() == from.Parent() && (c == &from || c->AcceptsInput())) group.push_back(c);
    }
    auto at = std::find(group.begin(), group.end(), &from);
    if (at == group.end()) return nullptr;
    const auto here = static_cast<std::size_t>(at - group.begin());
    const std::size_t n = group.size();
    return group[forward ? (here + 1) % n : (here + n - 1) % n];
}

bool TForm::UserAccelerator(char letter) {
    if (!AcceptsInput() || letter == 0) return false;
    const char wanted = text::LowerAscii(letter);
    for (const auto& control : controls_) {
        // A control that cannot be used is passed over, so a later one with the same letter still
        // gets the key. A match on another kind, such as a label, does nothing and the search goes
        // on.
        if (AcceleratorOf(control->Text()) != wanted || !control->AcceptsInput()) continue;
        if (control->Kind() == ControlKind::Button) return static_cast<TButton&>(*control).UserClick();
        if (control->Kind() == ControlKind::CheckBox) return static_cast<TCheckBox&>(*control).UserToggle();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
    // Windows are destroyed in the reverse order of their creation.
    while (!forms_.empty()) forms_.pop_back();
    // Cleared after the forms are gone, so their destructors can still reach the application, and
    // only if no newer one has taken its place.
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    Backend().TitleChanged(title);
}

void TApplication::SetShowHint(bool on) {
    showHint_ = on;
    Backend().HintsChanged(on);
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    // The first form adopted becomes the main form, the one Run shows and whose closing ends the
    // program.
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (!mainForm_ || terminated_) return;
    mainForm_->Show();
    // The main form's OnShow may already have called Terminate; the loop must then not be entered.
    if (!terminated_) Backend().RunMainLoop();
}

void TApplication::Terminate() {
    terminated_ = true;
    Backend().Terminate();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    return Backend().MessageBox(text, caption, flags);
}

void TApplication::DiscardPendingInput() { Backend().DiscardPendingInput(); }

void TApplication::ShowError(const std::string& message) {
    // The full stop is added here, so messages are passed without one: "Out of memory" is shown as
    // "Out of memory.".
    Backend().MessageBox(message + ".", title_, MB_OK | MB_ICONSTOP);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        Report(std::current_exception());
    }
}

// Separates failures the program expects from faults in its code: an os::Failure or a lack of
// memory is shown and the program goes on, while anything else is shown and ends it.
void TApplication::Report(const std::exception_ptr& escaped) {
    std::string detail;
    try {
        std::rethrow_exception(escaped);
    } catch (const os::Failure& failure) {
        ShowError(failure.what());
        return;
    } catch (const std::bad_alloc&) {
        ShowError("Out of memory");
        return;
    } catch (const std::exception& fault) {
        detail = fault.what();
    } catch (...) {
        detail = "an exception of an unknown type";
    }
    Backend().MessageBox("Kestrix has met an error in its own code and must close. Nothing more "
                         "is written.\n\n(" + detail + ")",
                         title_, MB_OK | MB_ICONSTOP);
    Backend().EndAfterFault();
}

TForm* TApplication::ActiveForm() const {
    if (TForm* modal = ActiveModal()) return modal;
    // Other visible forms that are not modal are not considered, so the result can be null while
    // one of them is on the screen.
    return mainForm_ && mainForm_->Visible() ? mainForm_ : nullptr;
}

TForm* TApplication::ActiveModal() const {
    TForm* top = nullptr;
    for (const auto& form : forms_) {
        // The last match wins, so the top modal form is the one adopted latest, whatever the order
        // of showing.
        if (form->Visible() && form->Modal()) top = form.get();
    }
    return top;
}

}  // namespace forms
