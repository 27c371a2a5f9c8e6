// The project's own addresses: web pages in the launch script's banner and the About window, and its contact.
#pragma once

namespace game {

inline constexpr char kKestrixHomepage[] = "www.kestrix.example.org";
inline constexpr char kMorvanelHomepage[] = "www.morvanel.example.org";
inline constexpr char kKestrixContact[] = "team@kestrix.example.org";

}  // namespace game
