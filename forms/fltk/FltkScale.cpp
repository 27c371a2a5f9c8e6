// Scaling of font sizes, and reading the desktop's Xft.dpi.
#include "forms/fltk/FltkScale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace forms::fltk {

double Scale::DpiOfResources(const char* resources) {
    if (!resources) return 0;
    static const char kName[] = "Xft.dpi:";
    // Resource lines look like "Xft.dpi:\t144"; the name must start a line.
    for (const char* line = resources; line && *line;) {
        if (std::strncmp(line, kName, sizeof kName - 1) == 0) {
            return std::strtod(line + sizeof kName - 1, nullptr);
        }
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    return 0;
}

int Scale::Font(int height) const {
    if (Factor() == 1.0) return height;
    return static_cast<int>(std::floor(height * Factor() + 1e-9));
}

}  // namespace forms::fltk
