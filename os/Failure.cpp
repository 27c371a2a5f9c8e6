// Message patterns of platform failures.
#include "os/Failure.h"

namespace os {

// Builds the message in one pass over the pattern; the extra step skips the s, so "%s: %s" with
// "maps" and "denied" gives "maps: denied".
std::string FormatMessage(const std::string& pattern, std::initializer_list<std::string> arguments) {
    std::string text;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (next != arguments.end() && pattern.compare(i, 2, "%s") == 0) {
            text += *next++;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace os
