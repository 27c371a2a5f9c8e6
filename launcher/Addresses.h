// The project's own web addresses, shown in the launch script's banner and in the About window.
#pragma once

namespace kestrix {

inline constexpr char kKestrixHomepage[] = "www.kestrix.example.org";
inline constexpr char kMorvanelHomepage[] = "www.morvanel.example.org";

}  // namespace kestrix
