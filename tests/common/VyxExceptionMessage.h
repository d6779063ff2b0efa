// The message piece of a CVyxException thrown by a call, up to ", Line ": the text the
// user sees.
#pragma once

#include "_Spolecny/CVyxFunkce.h"
#include "support/ExceptionMessage.h"

#include <functional>
#include <string>

namespace vxtest {

inline std::string messageOf(const std::function<void()>& f)
{
    return messageUpToLine<CVyxException>(f);
}

} // namespace vxtest
