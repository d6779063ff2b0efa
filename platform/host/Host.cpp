/*
 * Runs the one host of the process and ties its parts together. The constructor connects document
 * events to the modules, defines the system variables and built-in commands, and only then makes
 * the first document. Typed commands go through runCommand, which locks the current document where
 * needed and runs the handler under its owning module. Lisp text goes through runLispChecked,
 * which reports errors and passes them on, or through runLisp, which turns them into nil. Apart
 * from a few stored ones, the system variables read and write the document, database, editor or
 * settings at each access.
 */
#include "host/Host.h"

#include "os/Paths.h"
#include "os/Text.h"

#include "cad/Database.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"

namespace host {

namespace {
Host* g_host = nullptr;

// Adds the separator only when it is missing: on Windows "C:\Work" becomes "C:\Work\", while "C:\"
// stays as it is. An empty text becomes the separator alone.
std::wstring separatorTerminated(const std::filesystem::path& folder)
{
    std::wstring s = os::wideFromPath(folder);
    if (s.empty() || s.back() != std::filesystem::path::preferred_separator)
        s += std::filesystem::path::preferred_separator;
    return s;
}
} // namespace

Host& Host::instance()
{
    // Throws before a host is constructed and after it is destroyed; code that can do without a
    // host asks instanceOrNull instead.
    if (!g_host)
        throw HostError("žádný hostitel neběží");
    return *g_host;
}

Host* Host::instanceOrNull() { return g_host; }

Host::Host(HostOptions options)
    : settings_(options.settingsStore ? std::move(options.settingsStore) : std::make_unique<RegistrySettingsStore>()),
      transients_(graphicsLog_),
      documents_(options.drawingFiles ? std::move(options.drawingFiles) : makeDefaultDrawingFiles()),
      lisp_(*this),
      editor_(*this),
      modules_(*this)
{
    // A second host is refused before the global is touched. Its destructor does not run after
    // this throw, so g_host still points to the first one.
    if (g_host)
        throw HostError("v tomto procesu už hostitel běží");
    g_host = this;
    // Defined only when missing, so a value already in the settings is kept.
    if (!settings_.environment(L"ACAD"))
        settings_.setEnvironment(L"ACAD", L"");
    // These hooks, the variables and the commands are all set up before newDocument below, so they
    // are in place for the first document too.
    documents_.onOpened = [this](Document& d) { modules_.sendToAll(AppMessage::DrawingLoad, &d); };
    documents_.onClosing = [this](Document& d) { modules_.sendToAll(AppMessage::DrawingUnload, &d); };
    defineVariables();
    defineBuiltinCommands();
    if (options.newDocument)
        documents_.newDocument();
}

Host::~Host()
{
    // Modules quit first, while the documents, the editor and instance() can still be used by
    // their code.
    modules_.quit();
    // The hooks are cleared before the documents close; otherwise each close could send
    // DrawingUnload to modules that have already quit.
    documents_.onOpened = nullptr;
    documents_.onClosing = nullptr;
    for (Document* d : documents_.documents())
        documents_.close(*d);
    // Cleared last, so code run by the closing documents still reaches the host.
    g_host = nullptr;
}

// The result says whether the name was found, not how the command went; an unknown name is
// reported on the command line and gives false.
bool Host::runCommand(const std::wstring& typedName)
{
    const Command* found = commands_.find(typedName);
    if (!found) {
        commandLine_.print(L"\nNeznámý příkaz \"" + typedName + L"\".");
        return false;
    }
    Command command = *found; // the handler may unload the module that added it
    Document* doc = documents_.current();
    // Held until the function returns, so it also covers the commandEnded notification. A
    // transparent command, or one run with no document open, takes no lock.
    std::optional<Document::Lock> lock;
    if (doc && !(command.flags & CommandTransparent))
        lock.emplace(*doc);
    modules_.runAs(command.owner, command.handler);
    // The name comes from the copy, because the handler may have removed the entry that found
    // points to.
    editor_.notifyCommandEnded(command.globalName);
    return true;
}

// For callers that need no error handling. The message has already been printed by runLispChecked;
// nil can therefore mean a failure or a genuine nil result. Exceptions of other types still pass
// through.
Value Host::runLisp(std::wstring_view text)
{
    try {
        return runLispChecked(text);
    } catch (const LispSyntaxError&) {
    } catch (const LispError&) {
    }
    return Value::nil();
}

// Prints the value on success and the message on a Lisp error, then rethrows the same exception so
// the caller can tell a syntax error from a runtime one.
Value Host::runLispChecked(std::wstring_view text)
{
    try {
        Value v = lisp_.evaluate(text);
        commandLine_.print(L"\n" + v.print());
        return v;
    } catch (const LispSyntaxError& e) {
        commandLine_.print(kErrorPrefix + os::fromUtf8(e.what()));
        throw;
    } catch (const LispError& e) {
        commandLine_.print(kErrorPrefix + os::fromUtf8(e.what()));
        throw;
    }
}

void Host::defineVariables()
{
    using K = Value::Kind;
    SystemVariables& v = variables_;
    // Looks the document up on each access instead of binding one now, so a variable follows the
    // current document when the user switches.
    auto doc = [this]() -> Document& { return documents_.currentDocument(); };
    // Takes doc by copy: the stored getters and setters outlive this function, and a reference to
    // a local lambda would dangle.
    auto db = [doc]() -> cad::Database& { return doc().database(); };
    // Captures v by reference, which is fine because this helper is used only inside this
    // function; just the getter passed to it is stored.
    auto readOnly = [&v](const wchar_t* name, K type, std::function<Value()> get) {
        v.define({name, type, std::move(get), nullptr});
    };

    readOnly(L"ACADVER", K::String, [this] { return Value::string(settings_.productVersion()); });
    readOnly(L"PRODUCT", K::String, [this] { return Value::string(settings_.productName()); });
    readOnly(L"DWGPREFIX", K::String, [doc] { return Value::string(separatorTerminated(doc().path().parent_path())); });
    readOnly(L"DWGNAME", K::String, [doc] { return Value::string(doc().fileName()); });
    readOnly(L"DWGTITLED", K::Int16, [doc] { return Value::int16(doc().isTitled() ? 1 : 0); });
    readOnly(L"VIEWCTR", K::Point3d, [doc] { return Value::point(doc().view().centre()); });
    readOnly(L"VIEWSIZE", K::Real, [doc] { return Value::real(doc().view().height()); });
    readOnly(L"SCREENSIZE", K::Point2d, [doc] { return Value::point(doc().view().screenSize()); });
    readOnly(L"LASTPOINT", K::Point3d, [this] { return Value::point(editor_.lastPoint()); });
    readOnly(L"CPROFILE", K::String, [this] { return Value::string(settings_.currentProfile()); });
    readOnly(L"UCSORG", K::Point3d, [doc] { return Value::point(doc().ucs().origin); });
    readOnly(L"UCSXDIR", K::Point3d, [doc] { auto a = doc().ucs().xAxis; return Value::point(Point3d(a.x, a.y, a.z)); });
    readOnly(L"UCSYDIR", K::Point3d, [doc] { auto a = doc().ucs().yAxis; return Value::point(Point3d(a.x, a.y, a.z)); });
    readOnly(L"PUCSORG", K::Point3d, [db] { return Value::point(db().paperSpaceUcs().origin); });
    readOnly(L"PUCSXDIR", K::Point3d, [db] { auto a = db().paperSpaceUcs().xAxis; return Value::point(Point3d(a.x, a.y, a.z)); });
    readOnly(L"PUCSYDIR", K::Point3d, [db] { auto a = db().paperSpaceUcs().yAxis; return Value::point(Point3d(a.x, a.y, a.z)); });
    readOnly(L"CANNOSCALE", K::String, [db] {
        // The cast gives null when the id leads to no object or to one of another class; the
        // variable then reads "1:1".
        const auto* scale = dynamic_cast<const cad::AnnotationScale*>(db().peek(db().currentAnnotationScale()));
        return Value::string(scale ? scale->name() : L"1:1");
    });

    v.define({L"CVPORT", K::Int16, [doc] { return Value::int16(static_cast<std::int16_t>(doc().view().viewportNumber())); },
              [doc](const Value& x) {
                  // Tested before the view is touched, so a refused number leaves the viewport as
                  // it was. The other range tests below work the same way.
                  if (x.asInteger() < 1)
                      return Result::Reject;
                  doc().view().setViewportNumber(x.asInteger());
                  return Result::Normal;
              }});
    // Only 0 and 1 are accepted. Setting it changes the database and the view together, so CVPORT
    // changes as well: after TILEMODE 0 it reads 1, after TILEMODE 1 it reads 2.
    v.define({L"TILEMODE", K::Int16, [db] { return Value::int16(db().tileMode() ? 1 : 0); },
              [db, doc](const Value& x) {
                  if (x.asInteger() != 0 && x.asInteger() != 1)
                      return Result::Reject;
                  db().setTileMode(x.asInteger() == 1);
                  // Model space shows in viewport 2; a layout starts in its paper space (1).
                  doc().view().setViewportNumber(x.asInteger() == 1 ? 2 : 1);
                  return Result::Normal;
              }});
    v.define({L"INSUNITS", K::Int16, [db] { return Value::int16(static_cast<std::int16_t>(db().insUnits())); },
              [db](const Value& x) {
                  // 0 and 24 are both accepted; -1 and 25 are refused.
                  if (x.asInteger() < 0 || x.asInteger() > 24)
                      return Result::Reject;
                  db().setInsUnits(x.asInteger());
                  return Result::Normal;
              }});
    v.define({L"MIRRTEXT", K::Int16, [db] { return Value::int16(db().mirrorText() ? 1 : 0); },
              [db](const Value& x) {
                  if (x.asInteger() != 0 && x.asInteger() != 1)
                      return Result::Reject;
                  db().setMirrorText(x.asInteger() == 1);
                  return Result::Normal;
              }});
    // The arrow block of the current dimension style, given by name. Reading yields an empty text
    // when the style cannot be opened or its id leads to no block record.
    v.define({L"DIMBLK", K::String,
              [db] {
                  cad::DimStyleRecord* style = nullptr;
                  std::wstring name;
                  if (db().open(db().currentDimStyle(), cad::OpenMode::Read, style) == cad::Status::Success) {
                      cad::ObjectId block = style->id(cad::DimVar::DIMBLK);
                      if (const auto* record = dynamic_cast<const cad::BlockTableRecord*>(db().peek(block)))
                          name = record->name();
                      // Every successful open needs its close, or the style stays open and later
                      // opens for writing can fail; the name has been copied out by now.
                      style->close();
                  }
                  return Value::string(name);
              },
              [db](const Value& x) {
                  cad::DimStyleRecord* style = nullptr;
                  if (db().open(db().currentDimStyle(), cad::OpenMode::Write, style) != cad::Status::Success)
                      return Result::Error;
                  // The status is kept so the style is closed on both outcomes. An arrow that
                  // cannot be set gives Reject, whereas a style that cannot be opened gives Error
                  // above.
                  cad::Status s = style->setArrow(cad::DimVar::DIMBLK, x.asString());
                  style->close();
                  return s == cad::Status::Success ? Result::Normal : Result::Reject;
              }});
    for (const wchar_t* name : {L"TRUSTEDPATHS", L"templatepath", L"basefile"}) {
        // Each getter and setter keeps its own copy of the name, as both run long after the loop.
        // The settings decide whether a new value is accepted.
        std::wstring n = name;
        v.define({n, K::String, [this, n] { return Value::string(settings_.profileValue(n)); },
                  [this, n](const Value& x) { return settings_.setProfileValue(n, x.asString()); }});
    }
    // These are only given a type and a starting value; nothing in the document or settings is
    // read or changed through them here.
    v.defineStored(L"INSUNITSDEFSOURCE", Value::int16(4));
    v.defineStored(L"INSUNITSDEFTARGET", Value::int16(4));
    v.defineStored(L"OSMODE", Value::int16(0));
    v.defineStored(L"CMDECHO", Value::int16(1));
    v.defineStored(L"FILEDIA", Value::int16(0));
}

void Host::defineBuiltinCommands()
{
    // The host's own commands belong to no module.
    commands_.setRegisteringModule(nullptr);
    commands_.add(L"HOST", L"MODULELOAD", L"MODULELOAD", CommandModal, [this] {
        // Spaces are allowed so that a path with blanks arrives whole. A cancelled prompt or an
        // empty answer ends the command without a message, as in the two commands below.
        auto path = editor_.getString(L"\nSoubor modulu: ", true);
        if (!path.ok() || path.value.empty())
            return;
        try {
            Module& m = modules_.load(os::pathFromWide(path.value));
            commandLine_.print(L"\nModul " + m.name() + L" načten.");
        } catch (const HostError& e) {
            // A failed load is reported on the command line and the command ends normally; only
            // HostError is handled this way.
            commandLine_.print(kErrorPrefix + os::fromUtf8(e.what()));
        }
    });
    commands_.add(L"HOST", L"MODULEUNLOAD", L"MODULEUNLOAD", CommandModal, [this] {
        auto name = editor_.getString(L"\nNázev modulu: ", true);
        if (!name.ok() || name.value.empty())
            return;
        if (modules_.unload(name.value))
            commandLine_.print(L"\nModul " + name.value + L" uvolněn.");
        else
            commandLine_.print(L"\nModul " + name.value + L" není načten.");
    });
    commands_.add(L"HOST", L"SAVEAS", L"SAVEAS", CommandModal, [this] {
        auto path = editor_.getString(L"\nUložit výkres jako: ", true);
        if (!path.ok() || path.value.empty())
            return;
        documents_.save(documents_.currentDocument(), os::pathFromWide(path.value));
        commandLine_.print(L"\nVýkres uložen: " + os::wideFromPath(documents_.currentDocument().path()) + L".");
    });
    commands_.add(L"HOST", L"REGEN", L"REGEN", CommandModal, [this] { editor_.regen(); });
    // Transparent, so runCommand takes no document lock for it, unlike REGEN, which is modal.
    commands_.add(L"HOST", L"REDRAW", L"REDRAW", CommandTransparent, [this] { editor_.redraw(); });
}

} // namespace host
