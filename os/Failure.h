// The exception that carries a platform failure's message to the application error box.
#pragma once

#include <stdexcept>
#include <string>

namespace os {

// Thrown by every platform operation that fails; what() is the user's message, without the
// full stop that the error box appends.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Replaces the first "%s" of a message pattern by the argument ("Cannot open file %s").
std::string FormatMessage(const std::string& pattern, const std::string& argument);

}  // namespace os
