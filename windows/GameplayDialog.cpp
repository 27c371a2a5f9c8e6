// The gameplay settings dialog: its layout, the load at construction, the limit switches and OK.
#include "windows/GameplayDialog.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <string>
#include <utility>

#include "os/Failure.h"

namespace kestrix {

using namespace forms;
using namespace os;

// Builds a form of nineteen flag boxes and two limit groups, fills it from the settings store
// once, at construction, and writes it back when OK is pressed. A flag's name serves both as the
// name of its check box and as the name of its stored value, so AddFlagBoxes, Load and
// OKbuttonClick walk the same table and find boxes through FlagBox. The boxes therefore have to
// exist before Load runs. After that the controls themselves hold the state.
TGameplaysettings* Gameplaysettings = nullptr;

namespace {

// The flag boxes stand in two columns inside DMFlagbox: rows 1 to 10 of the flag table on the
// left, 11 to 19 on the right, one row every 16 pixels from the top.
constexpr std::size_t kLeftColumnRows = 10;
constexpr int kLeftColumn = 32;
constexpr int kRightColumn = 184;
constexpr int kFirstRowTop = 16;
constexpr int kRowStep = 16;
// One pixel more than the row step, so neighbouring boxes overlap by a pixel. The tenth row starts
// at 16 + 9 * 16 = 160 and ends at 177, inside the group's height of 185.
constexpr int kBoxHeight = 17;
constexpr int kBoxWidth = 97;

struct WiderBox {
    const char* Name;
    int Width;
};
// Even the widest, 137, fits either column: 32 + 137 = 169 stays left of the right column at 184,
// and 184 + 137 = 321 stays within the group's 329.
constexpr WiderBox kWiderBoxes[] = {
    {Value::Nofallingdamage, 121},
    {Value::Instantpowerups, 105},
    {Value::CTFnotechpowerups, 137},
};

int WidthOf(const DeathmatchFlag& flag) {
    for (const auto& wider : kWiderBoxes) {
        // Compared by content through std::string, since == on two const char pointers would
        // compare addresses.
        if (std::string(wider.Name) == flag.Name) return wider.Width;
    }
    return kBoxWidth;
}

const char* Switch(bool on) { return on ? "1" : "0"; }

// The text as a whole number, an optional sign and decimal digits, as the settings hold it.
int StrToInt(const std::string& text) {
    const Failure invalid(FormatMessage("'%s' is not a valid integer value", text));
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++at;
    // Empty text and a lone sign both end here, as no digit is left to read.
    if (at == text.size()) throw invalid;
    long long value = 0;
    for (; at < text.size(); ++at) {
        // The cast is needed because isdigit is undefined for negative char values other than EOF.
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) throw invalid;
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so long long cannot overflow however long the text is. One
        // more than INT_MAX is let through because the sign is applied later: "-2147483648" is
        // valid, while "2147483648" fails the range check below.
        if (value > static_cast<long long>(INT_MAX) + 1) throw invalid;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) throw invalid;
    return static_cast<int>(value);
}

// A stored limit: the slider takes it brought into its range, the label the text as read.
void LoadLimit(SettingsStore& store, const char* name, TTrackBar& bar, TLabel& number) {
    // A missing limit reads as "99", so the slider goes to its top end rather than staying at the
    // constructor's 15.
    const std::string text = store.ReadValue(name, "99");
    bar.SetPosition(StrToInt(text));
    // Set after the slider, so the stored text stands even if moving the slider runs the change
    // handler. A stored "150" leaves the slider at 99 and the label at "150".
    number.SetText(text);
}

// A limit's slider and labels take input exactly while its switch is ticked; the slider keeps
// its position and the number its text.
void EnableLimit(const TCheckBox& limitSwitch, TTrackBar& bar, TLabel& number, TLabel& label) {
    const bool on = limitSwitch.Checked();
    bar.SetEnabled(on);
    number.SetEnabled(on);
    label.SetEnabled(on);
}

}  // namespace

TGameplaysettings::TGameplaysettings() : TForm("Gameplaysettings") {
    Caption = "Gameplay Settings";
    ClientWidth = 329;
    ClientHeight = 314;

    Fraglimitbox = Add<TGroupBox>(nullptr, "Fraglimitbox", {0, 0, 161, 89}, "Frag limit", "", 0);
    Fragcheckbox = Add<TCheckBox>(Fraglimitbox, "Fragcheckbox", {24, 16, 121, 17}, "Use frag limit",
                                  "Tick to enable a frag limit", 0);
    Fragbar = Add<TTrackBar>(Fraglimitbox, "Fragbar", {16, 40, 130, 25}, "", "Slide to change the frag limit", 1);
    Fragbar->SetRange(1, 99);
    // The position and the label text "15" are set separately and have to agree, as the change
    // handler is not attached yet.
    Fragbar->SetPosition(15);
    Fragbar->SetEnabled(false);
    Fragnumber = Add<TLabel>(Fraglimitbox, "Fragnumber", {56, 72, 0, 0}, "15");
    Fragnumber->SetEnabled(false);
    Fraglabel = Add<TLabel>(Fraglimitbox, "Fraglabel", {72, 72, 0, 0}, "frags");
    Fraglabel->SetEnabled(false);
    Timelimitbox = Add<TGroupBox>(nullptr, "Timelimitbox", {168, 0, 161, 89}, "Time limit", "", 1);
    Timecheckbox = Add<TCheckBox>(Timelimitbox, "Timecheckbox", {16, 16, 121, 25}, "Use time limit",
                                  "Tick to enable a time limit", 0);
    Timebar = Add<TTrackBar>(Timelimitbox, "Timebar", {8, 40, 130, 25}, "", "Slide to change the time limit", 1);
    Timebar->SetRange(1, 99);
    Timebar->SetPosition(15);
    Timebar->SetEnabled(false);
    Timenumber = Add<TLabel>(Timelimitbox, "Timenumber", {48, 72, 0, 0}, "15");
    Timenumber->SetEnabled(false);
    Timelabel = Add<TLabel>(Timelimitbox, "Timelabel", {64, 72, 0, 0}, "minutes");
    Timelabel->SetEnabled(false);
    DMFlagbox = Add<TGroupBox>(nullptr, "DMFlagbox", {0, 96, 329, 185}, "Deathmatch flags", "", 2);
    AddFlagBoxes();
    // Neither button is the default or cancel button: Enter presses only a focused one.
    OKbutton = Add<TButton>(nullptr, "OKbutton", {0, 288, 169, 25}, "&OK", "", 3);
    Cancelbutton = Add<TButton>(nullptr, "Cancelbutton", {168, 288, 161, 25}, "&Cancel", "", 4);

    // Attached before Load, so a handler may already run while stored values are put in; the
    // controls the handlers touch all exist by now.
    Fragcheckbox->OnClick = [this] { FragcheckboxClick(); };
    Timecheckbox->OnClick = [this] { TimecheckboxClick(); };
    Fragbar->OnChange = [this] { FragbarChange(); };
    Timebar->OnChange = [this] { TimebarChange(); };
    OKbutton->OnClick = [this] { OKbuttonClick(); };
    Cancelbutton->OnClick = [this] { CancelbuttonClick(); };

    Load();
}

void TGameplaysettings::AddFlagBoxes() {
    for (std::size_t row = 0; row < kDeathmatchFlags.size(); ++row) {
        const DeathmatchFlag& flag = kDeathmatchFlags[row];
        const bool left = row < kLeftColumnRows;
        // The right column counts its rows from zero again: row 10 gives top 16, and row 18 gives
        // 16 + 16 * 8 = 144.
        const int top = kFirstRowTop + kRowStep * static_cast<int>(left ? row : row - kLeftColumnRows);
        const Rect place{left ? kLeftColumn : kRightColumn, top, WidthOf(flag), kBoxHeight};
        TCheckBox* box = Add<TCheckBox>(DMFlagbox, flag.Name, place, flag.Caption, flag.Hint);
        // Only a starting state, since Load sets each box again from the store.
        box->SetChecked(flag.TickedAtDesign);
    }
    // The members, in the keyboard order inside the group, which differs from the visual one.
    const std::pair<TCheckBox**, const char*> tabOrder[] = {
        {&Nohealth, Value::Nohealth},
        {&Nopowerups, Value::Nopowerups},
        {&Weaponsstay, Value::Weaponsstay},
        {&Instantpowerups, Value::Instantpowerups},
        {&Nofallingdamage, Value::Nofallingdamage},
        {&Samemap, Value::Samemap},
        {&Nofriendlyfire, Value::Nofriendlyfire},
        {&Spawnfurthest, Value::Spawnfurthest},
        {&Teamsbymodel, Value::Teamsbymodel},
        {&Teamsbyskin, Value::Teamsbyskin},
        {&Forcerespawn, Value::Forcerespawn},
        {&Noarmour, Value::Noarmour},
        {&Allowexit, Value::Allowexit},
        {&Quaddrop, Value::Quaddrop},
        {&CTFforcedjoin, Value::CTFforcedjoin},
        {&Infiniteammo, Value::Infiniteammo},
        {&CTFnotechpowerups, Value::CTFnotechpowerups},
        {&Armourprotect, Value::Armourprotect},
        {&Fixedfov, Value::Fixedfov},
    };
    // The numbers run from 0 for Nohealth to 18 for Fixedfov. The same pass fills the members,
    // which are null until then.
    int order = 0;
    for (const auto& [member, name] : tabOrder) {
        *member = FlagBox(name);
        (*member)->SetTabOrder(order++);
    }
}

// The cast is unchecked, so the name has to be that of a box made by AddFlagBoxes; callers use the
// result without testing it for null.
TCheckBox* TGameplaysettings::FlagBox(const char* name) const { return static_cast<TCheckBox*>(FindControl(name)); }

void TGameplaysettings::Load() {
    SettingsStore store;
    store.Open();
    for (const auto& flag : kDeathmatchFlags) {
        // Only "1" ticks the box; a missing value reads as "Error" and so leaves it unticked.
        FlagBox(flag.Name)->SetChecked(store.ReadValue(flag.Name, "Error") == "1");
    }
    Fragcheckbox->SetChecked(store.ReadValue(Value::Fragcheckbox, "Error") == "1");
    // Called directly, so the slider and labels match the box whether or not SetChecked runs the
    // click handler.
    FragcheckboxClick();
    LoadLimit(store, Value::Fragbar, *Fragbar, *Fragnumber);
    LoadLimit(store, Value::Timebar, *Timebar, *Timenumber);
    Timecheckbox->SetChecked(store.ReadValue(Value::Timecheckbox, "Error") == "1");
    TimecheckboxClick();
    store.Close();
}

// Writes nothing and leaves the controls as they stand, since Load runs only from the constructor.
void TGameplaysettings::CancelbuttonClick() { Close(); }

void TGameplaysettings::FragbarChange() { Fragnumber->SetText(std::to_string(Fragbar->Position())); }

void TGameplaysettings::TimebarChange() { Timenumber->SetText(std::to_string(Timebar->Position())); }

void TGameplaysettings::FragcheckboxClick() { EnableLimit(*Fragcheckbox, *Fragbar, *Fragnumber, *Fraglabel); }

void TGameplaysettings::TimecheckboxClick() { EnableLimit(*Timecheckbox, *Timebar, *Timenumber, *Timelabel); }

void TGameplaysettings::OKbuttonClick() {
    SettingsStore store;
    store.Open();
    for (const auto& flag : kDeathmatchFlags) {
        store.WriteValue(flag.Name, Switch(FlagBox(flag.Name)->Checked()));
    }
    store.WriteValue(Value::Fragcheckbox, Switch(Fragcheckbox->Checked()));
    // Stored even while the limit is switched off, so the position comes back at the next start.
    // The slider counts here, not the label: a loaded "150" is saved as "99" if the slider was not
    // moved.
    store.WriteValue(Value::Fragbar, std::to_string(Fragbar->Position()));
    store.WriteValue(Value::Timecheckbox, Switch(Timecheckbox->Checked()));
    store.WriteValue(Value::Timebar, std::to_string(Timebar->Position()));
    // The total is summed from the same boxes as the single flags written above, so the two agree.
    const auto ticked = [this](const DeathmatchFlag& flag) { return FlagBox(flag.Name)->Checked(); };
    store.WriteValue(Value::Total, std::to_string(DmflagsSum(ticked)));
    store.Close();
    Close();
}

}  // namespace kestrix
