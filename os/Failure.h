// The exception that carries a platform failure's message to the application error box.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace os {

// Thrown by every platform operation that fails; what() is the user's message, without the
// full stop that the error box appends.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Fills each "%s" of a message pattern, in order, with the next argument ("Cannot enter %s:
// %s"); an argument's own text is never read as a pattern, and a "%s" beyond the arguments
// stays as it is. Every message of the program is formatted here.
std::string FormatMessage(const std::string& pattern, std::initializer_list<std::string> arguments);
inline std::string FormatMessage(const std::string& pattern, const std::string& argument) {
    return FormatMessage(pattern, {argument});
}

}  // namespace os
