// A module built only for the tests: registers the command TESTLINE (asks for two
// points and draws a line between them) and three LISP functions, and keeps a log of
// the messages it received. HOSTTEST_FAIL_INIT=1 makes it refuse to start; with
// hosttest_set_forgetful(1) it leaves its registrations behind at unload.
#include "host/Host.h"
#include "host/ModuleAbi.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Numbers of the received messages, each followed by a space. hosttest_log() hands out a pointer
// into this string, so a caller has to copy the text before another message arrives or the log is
// cleared.
std::string g_log;
// While set, Unload and DrawingUnload skip taking back the command and the LISP functions, which
// leaves that work to the host.
bool g_forgetful = false;

// Attached to each document at DrawingLoad; the shared pointer makes the document's data its
// owner.
struct DocumentMarker {
    int value = 42;
};

// The index in this array is the code a function is registered under, and InvokeLisp branches on
// that code. Reordering the names means reordering the cases, and a further name needs the two
// loops up to 3 extended.
const wchar_t* const kFunctions[] = {L"hosttest_types", L"hosttest_nil", L"hosttest_t"};

void testLine()
{
    host::Editor& ed = host::editor();
    auto start = ed.getPoint(L"\nStart point: ");
    if (!start.ok()) {
        host::commandLine().print(L"\nNo start point.");
        return;
    }
    auto end = ed.getPoint(start.value, L"\nEnd point: ", host::InputNoEmpty);
    if (!end.ok()) {
        host::commandLine().print(L"\nNo end point.");
        return;
    }
    cad::Database& db = host::currentDocument().database();
    cad::BlockTableRecord* space = nullptr;
    if (db.open(db.modelSpace(), cad::OpenMode::Write, space) != cad::Status::Success)
        return;
    cad::ObjectId id;
    auto line = std::make_unique<cad::Line>(start.value, end.value);
    // The unique_ptr is empty once it has been moved, so the raw pointer is kept to close the line
    // after a successful append. After a failure it is left alone, as the object may be gone.
    cad::Line* raw = line.get();
    if (space->appendEntity(std::move(line), &id) == cad::Status::Success)
        raw->close();
    space->close();
    host::commandLine().print(L"\nLine drawn.");
}

// Returns the kind names of the arguments joined by single spaces, and an empty string for a call
// without arguments.
void lispTypes()
{
    std::wstring out;
    for (const host::Value& v : host::lisp().arguments()) {
        if (!out.empty())
            out += L" ";
        const char* name = host::kindName(v.kind());
        // Widens the name character by character, which is enough for plain ASCII names.
        out += std::wstring(name, name + std::char_traits<char>::length(name));
    }
    host::lisp().returnString(out);
}

int entry(int message, void* packet)
{
    if (message == static_cast<int>(host::AppMessage::Init)) { // a fresh start, also when the library stayed mapped
        g_log.clear();
        g_forgetful = false;
    }
    // Logged before the switch, so messages without a case of their own appear too. After Init the
    // log starts with Init's own number.
    g_log += std::to_string(message) + " ";
    switch (static_cast<host::AppMessage>(message)) {
    case host::AppMessage::Init: {
        const char* fail = std::getenv("HOSTTEST_FAIL_INIT");
        if (fail && std::string(fail) == "1") {
            // The command is added before the start is refused, so a failed Init leaves a
            // registration behind for the host to deal with.
            host::commands().add(L"HOSTTEST", L"TESTLINE", L"TESTLINE", host::CommandModal, testLine);
            return 1;
        }
        host::commands().add(L"HOSTTEST", L"TESTLINE", L"TESTLINE", host::CommandModal, testLine);
        host::commandLine().print(L"\nTest module loaded.");
        return 0;
    }
    case host::AppMessage::Unload:
        if (!g_forgetful)
            host::commands().removeGroup(L"HOSTTEST");
        return 0;
    case host::AppMessage::DrawingLoad: {
        auto* doc = static_cast<host::Document*>(packet);
        for (int i = 0; i < 3; ++i)
            host::lisp().define(kFunctions[i], i);
        doc->setData("hosttest", std::make_shared<DocumentMarker>());
        return 0;
    }
    case host::AppMessage::DrawingUnload:
        if (!g_forgetful)
            for (int i = 0; i < 3; ++i)
                host::lisp().undefine(kFunctions[i], i);
        return 0;
    case host::AppMessage::InvokeLisp:
        switch (host::lisp().functionCode()) {
        case 0: lispTypes(); break;
        // Sets no return value; the caller then sees nil.
        case 1: break; // nil
        case 2: host::lisp().returnTrue(); break;
        default: break;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace

VX_MODULE_EXPORT int vx_module_entry(int message, void* packet) { return entry(message, packet); }
VX_MODULE_GLUE("hosttest", "1")

VX_MODULE_EXPORT const char* hosttest_log() { return g_log.c_str(); }
VX_MODULE_EXPORT void hosttest_clear_log() { g_log.clear(); }
// Has to be called after the module is loaded, because Init sets the flag back to false.
VX_MODULE_EXPORT void hosttest_set_forgetful(int on) { g_forgetful = on != 0; }
