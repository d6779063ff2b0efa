// Swaps every handler of the dispatch for a recorder that writes "Name(arg, arg, ...)" and
// the lock depth at the call, and returns a chosen result. Pointers are written as "ptr".
#pragma once

#include "FakeTreeListWindow.h"

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace treelisttest {

// The depth is read from the control's own csLock while the handler runs, so a test can tell which
// handlers are called inside the lock.
struct RecordedCall {
    std::string text;
    unsigned lockDepth = 0;
};

// A function-local static, because the recorders are plain static functions with no object to
// write to. Every test shares it, so the RecordingHandlers constructor empties it.
inline std::vector<RecordedCall>& RecordedCalls()
{
    static std::vector<RecordedCall> calls;
    return calls;
}

// Recorders cast this to their handler's return type; void handlers ignore it and pointer handlers
// return null.
inline LResult& RecorderResult()
{
    static LResult result = 0;
    return result;
}

template <class T>
void WriteArg(std::ostringstream& out, const T& value)
{
    // The order of the branches matters: bool is unsigned and would otherwise print as hex, and
    // the signedness of wchar_t depends on the platform. A signed -1 gives "-1", an unsigned 255
    // gives "0xff".
    if constexpr (std::is_pointer_v<T>)
        out << (value ? "ptr" : "null");
    else if constexpr (std::is_same_v<T, bool>)
        out << (value ? "true" : "false");
    else if constexpr (std::is_same_v<T, wchar_t>)
        out << static_cast<unsigned>(value);
    else if constexpr (std::is_signed_v<T>)
        out << static_cast<long long>(value);
    else
        out << "0x" << std::hex << static_cast<unsigned long long>(value) << std::dec;
}

template <int N, class F>
struct Recorder;

// N makes a separate type for each handler, so two handlers with the same signature still have
// their own name.
template <int N, class R, class... A>
struct Recorder<N, R (*)(TreeListData*, A...)> {
    static inline const char* name = "";
    static R Call(TreeListData* pData, A... args)
    {
        std::ostringstream out;
        out << name << "(";
        bool first = true;
        ((out << (first ? "" : ", "), WriteArg(out, args), first = false), ...);
        out << ")";
        RecordedCalls().push_back({out.str(), pData->csLock.Depth()});
        if constexpr (std::is_void_v<R>)
            return;
        else if constexpr (std::is_pointer_v<R>)
            return nullptr;
        else
            return static_cast<R>(RecorderResult());
    }
};

// Installs recorders into every entry of the handler table; the guard restores the table.
class RecordingHandlers {
public:
    // m_guard is initialised before this body runs, so the real table is saved before the first
    // entry is replaced.
    RecordingHandlers()
    {
        RecordedCalls().clear();
        RecorderResult() = 0;
        TreeListHandlers& table = TreeListHandlerTable();
#define TL_HANDLER(handler)                                                      \
    {                                                                            \
        using Rec = Recorder<__COUNTER__, decltype(table.handler)>;              \
        Rec::name = #handler;                                                    \
        table.handler = &Rec::Call;                                              \
    }
#include "_Spolecny/Dialogs/TreeList/TreeListHandlers.inc"
#undef TL_HANDLER
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const RecordedCall& call : RecordedCalls())
            texts.push_back(call.text);
        return texts;
    }

private:
    HandlerTableGuard m_guard;
};

} // namespace treelisttest
