// The message of what a call throws, without the ", Line ..." that a CVyxException adds,
// so a test compares the text the user sees. Only exceptions of kind E are caught; any
// other goes on to fail the test.
#pragma once

#include <exception>
#include <string>

namespace vxtest {

template <class E = std::exception, class F>
std::string messageUpToLine(F&& f, const char* nothingThrown = "(nothing thrown)")
{
    try {
        f();
    } catch (const E& e) {
        const std::string text = e.what();
        return text.substr(0, text.find(", Line "));
    }
    return nothingThrown;
}

} // namespace vxtest
