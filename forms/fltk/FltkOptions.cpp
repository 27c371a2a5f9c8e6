// FLTK's options without its preference files.
#include "forms/fltk/FltkOptions.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

namespace forms::fltk {

namespace {
// The first Fl::option call reads the system's and the user's fltk.prefs and writes them back,
// making ~/.fltk (and, as root, /etc/fltk) on the way; FLTK has no switch for that, so the
// flag that says they were read is set directly. An explicit instantiation may name a private
// member, and the friend function hands its address out.
struct OptionsReadTag {
    using Type = unsigned char*;
    friend Type OptionsReadFlag(OptionsReadTag);
};
template <typename Tag, typename Tag::Type Member>
struct ExposeMember {
    friend typename Tag::Type OptionsReadFlag(Tag) { return Member; }
};
template struct ExposeMember<OptionsReadTag, &Fl::options_read_>;

// The flag and the options set below are FLTK 1.3's. A later FLTK may keep its options
// elsewhere or have more of them, which would then stay at zero without a word.
static_assert(FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION == 3, "FLTK's options are set for FLTK 1.3");
static_assert(Fl::OPTION_LAST == 5, "FLTK has options that UseBuiltInOptions does not set");
}  // namespace

void UseBuiltInOptions() {
    *OptionsReadFlag(OptionsReadTag{}) = 1;
    // FLTK's own defaults, which its preference files would otherwise have confirmed.
    Fl::option(Fl::OPTION_ARROW_FOCUS, false);
    Fl::option(Fl::OPTION_VISIBLE_FOCUS, true);
    Fl::option(Fl::OPTION_DND_TEXT, true);
    Fl::option(Fl::OPTION_SHOW_TOOLTIPS, true);
    Fl::option(Fl::OPTION_FNFC_USES_GTK, true);
}

}  // namespace forms::fltk
