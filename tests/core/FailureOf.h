// The message of the failure that a call throws: how every suite checks a platform's message.
#pragma once

#include <exception>
#include <string>

namespace kestrix::test {

// The message of the exception that the call throws, or "(no failure)".
template <class Call>
std::string FailureOf(Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no failure)";
}

}  // namespace kestrix::test
