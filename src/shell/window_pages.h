// The two windows' labels and what their pages are given: the companion
// page's address and the script that sets its opacity. Pure: no window is
// touched here.
#pragma once

#include <string>
#include <string_view>

namespace quib {

inline constexpr std::string_view kCompanionLabel = "companion";
inline constexpr std::string_view kPanelLabel = "panel";

// The site origin, the locale's companion path and "?app=desktop".
std::string companion_url(std::string_view locale);

// The script that sets the page's opacity; an empty value (0.995 and above)
// gives the page its own opacity back.
std::string opacity_script(double opacity);

}  // namespace quib
