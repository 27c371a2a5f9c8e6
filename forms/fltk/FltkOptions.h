// FLTK's global options, kept off disk.
#pragma once

namespace forms::fltk {

// Sets FLTK's global options to their defaults without reading or writing its preference
// files; before any other FLTK call that reads an option.
void UseBuiltInOptions();

}  // namespace forms::fltk
