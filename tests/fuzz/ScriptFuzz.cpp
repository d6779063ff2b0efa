// Scripts: any bytes are split into lines and run against a fresh headless host, with the
// host's own commands and LISP functions and a few commands of this target that ask for
// every kind of input, among them a dialog answered by script lines as `cadhost --script`
// answers it (every kind of control, a tree-list and a stand-in tab control). A script runs
// to its end or stops with a ScriptError; a first line "; strict" runs it as cadhost runs
// scripts (stopping at the first failing line). Nothing is loaded and nothing is written to
// disk: MODULELOAD is taken away and drawings are "saved" into memory.
#include "FuzzSupport.h"
#include "HeadlessDialogs.h"
#include "HeadlessTestDialog.h"

#include "host/Host.h"
#include "host/Script.h"

#include "cad/Database.h"
#include "cad/DrawingFile.h"
#include "cad/Entities.h"
#include "cad/SymbolTables.h"

#include <QApplication>

#include <memory>

namespace {

class MemoryDrawingFiles : public host::DrawingFiles {
public:
    std::unique_ptr<cad::Database> create() override { return std::make_unique<cad::Database>(); }
    std::unique_ptr<cad::Database> read(const std::filesystem::path&) override
    {
        throw host::HostError("the fuzz target reads no drawing files");
    }
    void write(cad::Database& database, const std::filesystem::path&) override
    {
        (void)cad::writeDrawingToString(database);
    }
};

void drawLine()
{
    host::Editor& ed = host::editor();
    auto start = ed.getPoint(L"\nStart point: ");
    if (!start.ok())
        return;
    auto end = ed.getPoint(start.value, L"\nEnd point: ", host::InputNoEmpty);
    if (!end.ok())
        return;
    cad::Database& db = host::currentDocument().database();
    cad::BlockTableRecord* space = nullptr;
    if (db.open(db.modelSpace(), cad::OpenMode::Write, space) != cad::Status::Success)
        return;
    auto line = std::make_unique<cad::Line>(start.value, end.value);
    cad::Line* raw = line.get();
    if (space->appendEntity(std::move(line)) == cad::Status::Success)
        raw->close();
    space->close();
}

// One prompt of every kind, in turn.
void askEverything()
{
    host::Editor& ed = host::editor();
    auto p = ed.getPoint(L"\nPoint: ");
    ed.getPoint(p.ok() ? p.value : host::Point3d(), L"\nNext point: ");
    ed.getCorner(p.ok() ? p.value : host::Point3d(), L"\nOther corner: ");
    ed.getKeyword(L"\nKeyword [Ano/Ne/Vse]: ", {L"Ano", L"Ne", L"Vse"});
    ed.getKeyword(L"\nAny word: ");
    ed.getString(L"\nText: ", true);
    ed.getString(L"\nWord: ");
    ed.getReal(L"\nReal: ");
    ed.getInteger(L"\nInteger: ", host::InputNoZero | host::InputNoNegative);
    ed.getDistance(std::nullopt, L"\nDistance: ");
    ed.getDistance(host::Point3d(1, 2, 0), L"\nDistance from a base: ");
    ed.select(host::SelectionMode::Single, {L"LINE"}, L"\nPick a line: ");
    ed.select(host::SelectionMode::Ordinary, {}, L"\nSelect: ");
}

void runDialog()
{
    headlesstest::TestDialog dialog;
    dialog.runModal();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxfuzz::privateRegistry();
    // Dialogs need an application object; drawn off the screen, as cadhost --script does.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_script";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::wstring> lines = host::ScriptRunner::splitLines(vxfuzz::bytes(data, size));
    host::HostOptions options;
    options.settingsStore = std::make_unique<host::MemorySettingsStore>();
    options.drawingFiles = std::make_unique<MemoryDrawingFiles>();
    host::Host host(std::move(options));
    const cadhost::HeadlessDialogs dialogs(host);
    host.commands().remove(L"HOST", L"MODULELOAD");
    host.commands().add(L"FUZZ", L"LINE", L"LINE", host::CommandModal, drawLine);
    host.commands().add(L"FUZZ", L"ASK", L"ASK", host::CommandModal, askEverything);
    host.commands().add(L"FUZZ", L"DIALOG", L"DIALOG", host::CommandModal, runDialog);
    const bool strict = !lines.empty() && lines[0] == L"; strict";
    try {
        host::ScriptRunner(host, strict).run(lines);
    } catch (const host::ScriptError&) {
    }
    return 0;
}
