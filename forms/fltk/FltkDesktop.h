// How the program meets the desktop: its windows' class, and FLTK's options kept off disk.
#pragma once

namespace forms::fltk {

// WM_CLASS of every window: FLTK sets "kestrix" as the instance and "Kestrix" as the class,
// the name that StartupWMClass in packaging/kestrix.desktop gives, so docks tie the window
// to its menu entry and icon.
inline constexpr char kWindowClass[] = "kestrix";

// Sets FLTK's global options to their defaults without reading or writing its preference
// files; before any other FLTK call that reads an option.
void UseBuiltInOptions();

}  // namespace forms::fltk
