/*
 * Runs the prompts of the command line and keeps the editor's state around them. A prompt builds a
 * request, prints it and loops over ask, which fetches the next answer and runs transparent
 * commands on the way; refused answers go through reprompt until a value, an empty answer or a
 * cancel ends the loop. A point accepted by the point and distance prompts becomes the last point,
 * on which later relative entries build. Cursor moves in point, distance and selection prompts
 * feed the current document's monitors. Drawing, view, status and cursor calls leave events in the
 * graphics log, and reactors hear of view changes and ended commands.
 */
#include "host/Editor.h"

#include "host/DrawingQueries.h"
#include "host/Host.h"

#include "os/Numbers.h"
#include "os/Text.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>

namespace host {

// Compares top-level entities only, so two nested picks inside the same reference count as the
// same entity here.
bool SelectionSet::contains(EntityId id) const
{
    return std::any_of(items_.begin(), items_.end(), [&](const PickedEntity& e) { return e.entity == id; });
}

Editor::Editor(Host& host) : host_(host) {}

namespace {

std::wstring trim(const std::wstring& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::iswspace(static_cast<wint_t>(s[a])))
        ++a;
    while (b > a && std::iswspace(static_cast<wint_t>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// A whole text as a number in English form; none when anything is left over.
std::optional<double> parseNumber(const std::wstring& text)
{
    std::wstring t = trim(text);
    // An empty text has to go first: nothing consumed out of a length of zero would otherwise pass
    // the whole-text test below and read as 0.
    if (t.empty())
        return std::nullopt;
    double d = 0;
    // The number has to use up the entire text, so "12abc" is refused, and so is a value that is
    // infinite or not a number.
    if (os::parseLeadingDouble(t, d) != t.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::wstring formatPoint(const Point3d& p)
{
    return os::formatGeneral(p.x, 10) + L"," + os::formatGeneral(p.y, 10) + L"," + os::formatGeneral(p.z, 10);
}

std::wstring upper(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return s;
}

} // namespace

// Gives the prompts their next answer. Prompts can call it in a loop without knowing about
// transparent commands, since those are run here and never reach them.
Answer Editor::ask(const InputRequest& request)
{
    for (;;) {
        std::optional<Answer> a = input().next(request);
        // With no answer left the prompt could not end, so running out is an error that names the
        // prompt, not a cancel.
        if (!a)
            throw NoScriptedAnswer("na výzvu chybí odpověď skriptu: \"" + os::toUtf8(trim(request.prompt)) + "\"");
        // "'NAME" runs a transparent command inside the prompt, which then goes on.
        if (a->kind == Answer::Kind::Text && a->text.size() > 1 && a->text[0] == L'\'') {
            const Command* c = host_.commands().find(a->text);
            // Text with an apostrophe that names no transparent command falls through and is
            // returned as an ordinary answer, for the prompt to judge.
            if (c && (c->flags & CommandTransparent)) {
                echo(a->text);
                host_.runCommand(a->text);
                // The command has written to the command line in the meantime, so the prompt is
                // shown again on a line of its own; a newline is added only when the prompt does
                // not start with one.
                host_.commandLine().print(request.prompt.empty() || request.prompt[0] != L'\n' ? L"\n" + request.prompt
                                                                                             : request.prompt);
                continue;
            }
        }
        return std::move(*a);
    }
}

void Editor::echo(const std::wstring& text) { host_.commandLine().print(text); }

// Counts the cancels whose answer is not marked as requested. The prompts call it before they
// return Cancel, so a new prompt has to do the same to keep the count right.
void Editor::noteCancel(const Answer& answer)
{
    if (!answer.requested)
        ++unrequestedCancels_;
}

// Refuses an answer: counts it, keeps and reports the message, then prints the message and the
// prompt again. The caller then goes on with its loop.
void Editor::reprompt(const wchar_t* message, const InputRequest& request)
{
    ++refusals_;
    lastRefusal_ = message;
    // The leading newline serves the command line only; the stored message and the callback get
    // the bare text. Both the count and the message are up to date when the callback runs.
    if (!lastRefusal_.empty() && lastRefusal_[0] == L'\n')
        lastRefusal_.erase(0, 1);
    if (onRefusal)
        onRefusal(lastRefusal_);
    host_.commandLine().print(message);
    std::wstring prompt = request.prompt;
    if (prompt.empty() || prompt[0] != L'\n')
        prompt = L"\n" + prompt;
    host_.commandLine().print(prompt);
}

// Reads "x,y" or "x,y,z", and with a leading "@" the same as an offset from the base, or from the
// last point when there is no base. With base (10,5,2), "@3,-1" gives (13,4,2). On false, out is
// left unchanged.
bool Editor::parsePoint(const std::wstring& text, const std::optional<Point3d>& base, Point3d& out) const
{
    std::wstring t = trim(text);
    bool relative = !t.empty() && t[0] == L'@';
    if (relative)
        t.erase(0, 1);
    Point3d origin = relative ? base.value_or(lastPoint_) : Point3d();
    // A lone "@" means the base or last point itself.
    if (relative && trim(t).empty()) {
        out = origin;
        return true;
    }
    std::vector<double> parts;
    std::size_t start = 0;
    // Every piece between commas has to be a number, so "1,,2" and "1,2," fail on their empty
    // piece.
    for (;;) {
        std::size_t comma = t.find(L',', start);
        auto n = parseNumber(t.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (!n)
            return false;
        parts.push_back(*n);
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    double z = parts.size() == 3 ? parts[2] : (relative ? 0.0 : 0.0);
    // A z that was not typed adds nothing: a relative point keeps the height of its origin, and an
    // absolute one lies at 0.
    out = Point3d(origin.x + parts[0], origin.y + parts[1], origin.z + z);
    return true;
}

// Tells the current document's monitors where the cursor is. Without a point they are still
// called, with pointComputed false and no entities under the aperture.
void Editor::runMonitors(const std::optional<Point3d>& point, const std::optional<Point3d>& basePoint)
{
    Document* doc = host_.documents().current();
    if (!doc)
        return;
    // A monitor may remove itself while it runs; walk a copy.
    std::vector<InputPointMonitor*> monitors = doc->monitors();
    if (monitors.empty())
        return;
    InputPoint input;
    input.document = doc;
    input.pointComputed = point.has_value();
    input.computedPoint = point.value_or(Point3d());
    input.rawPoint = input.computedPoint;
    input.basePoint = basePoint;
    if (point && doc->hasDatabase()) {
        // Pixels turned into drawing units: a view 90 high on 900 pixels gives 3 * 90 / 900 = 0.3.
        double aperture = 3.0 * doc->view().height() / doc->view().screenSize().y; // 3 pixels
        for (const PickedEntity& e : entitiesAt(*doc, *point, aperture, false))
            input.entitiesUnderAperture.push_back(e.entity);
    }
    // Each monitor draws into a context of its own, and each call leaves one event in the log.
    for (InputPointMonitor* m : monitors) {
        DrawContext draw;
        GraphicsEvent e;
        e.kind = GraphicsEvent::Kind::MonitorCall;
        e.document = doc;
        e.point = point;
        e.pointComputed = point.has_value();
        try {
            m->monitorInputPoint(input, draw);
        } catch (...) {
            // What the monitor drew before it threw is still logged. The exception then leaves the
            // prompt, and the remaining monitors are not called.
            e.primitives = draw.primitives();
            e.text = draw.toolTip();
            host_.graphicsLog().add(std::move(e));
            throw;
        }
        e.primitives = draw.primitives();
        e.text = draw.toolTip();
        host_.graphicsLog().add(std::move(e));
    }
}

// The loop shared by getPoint and getCorner. Moves only run the monitors and keep the prompt open;
// Enter gives None, or is refused under InputNoEmpty. Neither a cancel nor an empty answer changes
// the last point.
PromptResult<Point3d> Editor::pointPrompt(InputRequest request)
{
    host_.commandLine().printPrompt(request.prompt);
    for (;;) {
        Answer a = ask(request);
        Point3d p;
        switch (a.kind) {
        case Answer::Kind::Move:
            runMonitors(a.point, request.basePoint);
            continue;
        case Answer::Kind::MoveWithoutPoint:
            runMonitors(std::nullopt, request.basePoint);
            continue;
        case Answer::Kind::Cancel:
            noteCancel(a);
            echo(kCancelEcho);
            return {Result::Cancel, {}};
        case Answer::Kind::Enter:
            if (request.flags & InputNoEmpty) {
                reprompt(L"\nJe třeba zadat bod.", request);
                continue;
            }
            return {Result::None, {}};
        case Answer::Kind::Point:
        case Answer::Kind::Pick:
        case Answer::Kind::Window:
            p = a.point;
            // Flattened before the monitors, the echo and the last point see it, so they all agree
            // with the returned value.
            if (request.flags & InputPlan)
                p.z = 0;
            // The cursor reached the picked point: monitors see it there.
            runMonitors(p, request.basePoint);
            echo(formatPoint(p));
            break;
        case Answer::Kind::Text:
            // The request's base point serves "@" entries; without one parsePoint falls back to
            // the last point.
            if (!parsePoint(a.text, request.basePoint, p)) {
                echo(a.text);
                reprompt(L"\nNeplatné zadání bodu.", request);
                continue;
            }
            // Flattening comes after the offset is resolved, so the height of the base or of a
            // typed z is dropped as well.
            if (request.flags & InputPlan)
                p.z = 0;
            echo(a.text);
            break;
        }
        // Reached only by accepted points; a refused entry never becomes the origin of a later
        // "@".
        lastPoint_ = p;
        return {Result::Normal, p};
    }
}

PromptResult<Point3d> Editor::getPoint(std::wstring_view prompt, int flags)
{
    InputRequest r;
    r.kind = InputRequest::Kind::Point;
    r.prompt = prompt;
    r.flags = flags;
    return pointPrompt(std::move(r));
}

PromptResult<Point3d> Editor::getPoint(const Point3d& base, std::wstring_view prompt, int flags)
{
    InputRequest r;
    r.kind = InputRequest::Kind::Point;
    r.prompt = prompt;
    r.flags = flags;
    r.basePoint = base;
    return pointPrompt(std::move(r));
}

// Differs from getPoint with a base only in the request's kind, which the source of answers sees;
// the point is read in the same way.
PromptResult<Point3d> Editor::getCorner(const Point3d& base, std::wstring_view prompt, int flags)
{
    InputRequest r;
    r.kind = InputRequest::Kind::Corner;
    r.prompt = prompt;
    r.flags = flags;
    r.basePoint = base;
    return pointPrompt(std::move(r));
}

// Accepts a keyword in full or by a prefix that fits just one of them, in either letter case, and
// returns it in the spelling of the list. With "Ano", "Ne" and "Nic", "a" gives "Ano", while "n"
// fits two and is refused.
PromptResult<std::wstring> Editor::getKeyword(std::wstring_view prompt, const std::vector<std::wstring>& keywords,
                                               int flags)
{
    InputRequest r;
    r.kind = InputRequest::Kind::Keyword;
    r.prompt = prompt;
    r.flags = flags;
    r.keywords = keywords;
    host_.commandLine().printPrompt(r.prompt);
    for (;;) {
        Answer a = ask(r);
        switch (a.kind) {
        case Answer::Kind::Cancel:
            noteCancel(a);
            echo(kCancelEcho);
            return {Result::Cancel, {}};
        case Answer::Kind::Enter:
            if (flags & InputNoEmpty) {
                reprompt(L"\nJe třeba zadat odpověď.", r);
                continue;
            }
            return {Result::None, {}};
        case Answer::Kind::Text: {
            std::wstring t = trim(a.text);
            echo(a.text);
            if (t.empty()) {
                if (flags & InputNoEmpty) {
                    reprompt(L"\nJe třeba zadat odpověď.", r);
                    continue;
                }
                return {Result::None, {}};
            }
            // Without a list any non-blank text is accepted, trimmed.
            if (keywords.empty())
                return {Result::Normal, t};
            const std::wstring* match = nullptr;
            int prefixMatches = 0;
            for (const std::wstring& k : keywords) {
                // A full match ends the search even after prefix matches: with "Lines" and "Line",
                // "line" first counts "Lines" as a prefix match and then returns "Line".
                if (upper(k) == upper(t))
                    return {Result::Normal, k};
                if (upper(k).rfind(upper(t), 0) == 0) {
                    match = &k;
                    ++prefixMatches;
                }
            }
            if (prefixMatches == 1)
                return {Result::Normal, *match};
            reprompt(L"\nNeplatná volba klíčového slova.", r);
            continue;
        }
        // Cursor moves, points, picks and windows are no answer to this prompt; each counts as a
        // refusal and runs no monitors.
        default:
            reprompt(L"\nNeplatná volba klíčového slova.", r);
            continue;
        }
    }
}

PromptResult<std::wstring> Editor::getString(std::wstring_view prompt, bool allowSpaces, int flags)
{
    InputRequest r;
    r.kind = InputRequest::Kind::String;
    r.prompt = prompt;
    r.flags = flags;
    host_.commandLine().printPrompt(r.prompt);
    for (;;) {
        Answer a = ask(r);
        if (a.kind == Answer::Kind::Cancel) {
            noteCancel(a);
            echo(kCancelEcho);
            return {Result::Cancel, {}};
        }
        if (a.kind == Answer::Kind::Enter)
            return {Result::Normal, {}}; // Enter gives the empty text, as a CAD does
        if (a.kind != Answer::Kind::Text) {
            reprompt(L"\nJe třeba zadat text.", r);
            continue;
        }
        std::wstring t = a.text;
        // Without spaces the text ends at the first blank: "abc def" gives "abc", and a text that
        // starts with a blank gives an empty one. The echo shows the cut text.
        if (!allowSpaces) {
            std::size_t blank = t.find(L' ');
            if (blank != std::wstring::npos)
                t.erase(blank);
        }
        echo(t);
        return {Result::Normal, t};
    }
}

// The loop shared by getReal and getInteger. The caller's parse function decides what counts as a
// number; needed is the message for an empty or wrong kind of answer, and notANumber the one for
// text that does not parse.
PromptResult<double> Editor::numberPrompt(InputRequest::Kind kind, std::wstring_view prompt, int flags,
                                          const wchar_t* needed, const wchar_t* notANumber,
                                          const std::function<std::optional<double>(const std::wstring&)>& parse)
{
    InputRequest r;
    r.kind = kind;
    r.prompt = prompt;
    r.flags = flags;
    host_.commandLine().printPrompt(r.prompt);
    for (;;) {
        Answer a = ask(r);
        if (a.kind == Answer::Kind::Cancel) {
            noteCancel(a);
            echo(kCancelEcho);
            return {Result::Cancel, {}};
        }
        // Blank text is treated as Enter, so it gives None, or a refusal under InputNoEmpty, and
        // never reaches parse.
        if (a.kind == Answer::Kind::Enter || (a.kind == Answer::Kind::Text && trim(a.text).empty())) {
            if (flags & InputNoEmpty) {
                reprompt(needed, r);
                continue;
            }
            return {Result::None, {}};
        }
        if (a.kind != Answer::Kind::Text) {
            reprompt(needed, r);
            continue;
        }
        echo(a.text);
        std::optional<double> d = parse(a.text);
        if (!d) {
            reprompt(notANumber, r);
            continue;
        }
        // The range flags are tested separately: 0 passes InputNoNegative, and a negative number
        // passes InputNoZero.
        if ((flags & InputNoZero) && *d == 0) {
            reprompt(L"\nHodnota nesmí být nulová.", r);
            continue;
        }
        if ((flags & InputNoNegative) && *d < 0) {
            reprompt(L"\nHodnota nesmí být záporná.", r);
            continue;
        }
        return {Result::Normal, *d};
    }
}

PromptResult<double> Editor::getReal(std::wstring_view prompt, int flags)
{
    return numberPrompt(InputRequest::Kind::Real, prompt, flags, L"\nJe třeba zadat číslo.", L"\nJe třeba zadat číslo.",
                        [](const std::wstring& text) { return parseNumber(text); });
}

PromptResult<int> Editor::getInteger(std::wstring_view prompt, int flags)
{
    auto r = numberPrompt(InputRequest::Kind::Integer, prompt, flags, L"\nJe třeba zadat celé číslo.",
                          L"\nJe třeba zadat celé číslo od -32768 do 32767.",
                          [](const std::wstring& text) -> std::optional<double> {
                              const std::wstring t = trim(text);
                              long long i = 0;
                              // Both a leftover such as the ".5" of "3.5" and a value outside 16
                              // bits, such as 40000, count as not a number and ask again.
                              if (os::parseLeadingInt(t, i) != t.size() || i < std::numeric_limits<std::int16_t>::min() ||
                                  i > std::numeric_limits<std::int16_t>::max())
                                  return std::nullopt;
                              return static_cast<double>(i);
                          });
    // The shared loop works in double, which holds every 16-bit integer exactly, so the cast back
    // loses nothing. After a cancel or an empty answer the value is 0, and the status has to be
    // checked.
    return {r.status, static_cast<int>(r.value)};
}

// Takes a distance as a number, as a point measured from the base, or, without a base, as two
// points. A typed number leaves the last point alone, while a point given here becomes the last
// point.
PromptResult<double> Editor::getDistance(std::optional<Point3d> base, std::wstring_view prompt, int flags)
{
    InputRequest r;
    r.kind = InputRequest::Kind::Distance;
    r.prompt = prompt;
    r.flags = flags;
    r.basePoint = base;
    host_.commandLine().printPrompt(r.prompt);
    // From (0,0,0) to (3,4,12) this gives 13, and 5 under InputPlan, where the height difference
    // is left out.
    auto distance = [&](const Point3d& a, const Point3d& b) {
        double dz = (flags & InputPlan) ? 0.0 : b.z - a.z;
        return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + dz * dz);
    };
    for (;;) {
        Answer a = ask(r);
        Point3d p;
        switch (a.kind) {
        case Answer::Kind::Cancel:
            noteCancel(a);
            echo(kCancelEcho);
            return {Result::Cancel, {}};
        case Answer::Kind::Enter:
            if (flags & InputNoEmpty) {
                reprompt(L"\nJe třeba zadat vzdálenost.", r);
                continue;
            }
            return {Result::None, {}};
        case Answer::Kind::Move:
            runMonitors(a.point, base);
            continue;
        case Answer::Kind::MoveWithoutPoint:
            runMonitors(std::nullopt, base);
            continue;
        case Answer::Kind::Text: {
            echo(a.text);
            // A number is tried first, so "5" is a length, while "5,0" does not parse as one and
            // goes on to be read as a point.
            if (auto d = parseNumber(a.text)) {
                if (((flags & InputNoZero) && *d == 0) || ((flags & InputNoNegative) && *d < 0)) {
                    reprompt(L"\nTato vzdálenost není přípustná.", r);
                    continue;
                }
                return {Result::Normal, *d};
            }
            if (!parsePoint(a.text, base, p)) {
                reprompt(L"\nJe třeba zadat vzdálenost nebo bod.", r);
                continue;
            }
            break;
        }
        case Answer::Kind::Point:
        case Answer::Kind::Pick:
        case Answer::Kind::Window:
            p = a.point;
            echo(formatPoint(p));
            break;
        }
        lastPoint_ = p;
        if (!base) {
            // The first point is the base of the second prompt, so "@3,4" there gives 5. A cancel
            // or empty answer to it ends the whole distance prompt with that status.
            auto second = getPoint(p, L"\nDruhý bod: ", flags);
            if (!second.ok())
                return {second.status, {}};
            return {Result::Normal, distance(p, second.value)};
        }
        double d = distance(*base, p);
        // A measured distance cannot be negative, so only zero needs a test here.
        if ((flags & InputNoZero) && d == 0) {
            reprompt(L"\nTato vzdálenost není přípustná.", r);
            continue;
        }
        return {Result::Normal, d};
    }
}

// An empty filter lets everything through; otherwise some name in it has to equal the entity's
// type, in either letter case. An erased or missing entity has an empty type and matches nothing.
bool Editor::passesFilter(const PickedEntity& e, const std::vector<std::wstring>& filter) const
{
    if (filter.empty())
        return true;
    Document* doc = host_.documents().current();
    if (!doc)
        return false;
    auto matches = [&](EntityId id) {
        std::wstring type = upper(entityTypeName(*doc, id));
        return !type.empty() && std::any_of(filter.begin(), filter.end(), [&](const std::wstring& f) { return upper(f) == type; });
    };
    // Either end of a nested pick may match: a line picked inside a reference passes for "INSERT"
    // as well as for "LINE".
    return matches(e.entity) || (!e.innermost.isNull() && e.innermost != e.entity && matches(e.innermost));
}

// Takes the nearest entity within 3 pixels of the point. The type filter plays no part here:
// select applies it to this one entity and does not go on to the next nearest.
std::optional<PickedEntity> Editor::pickAt(const Point3d& p, SelectionMode mode) const
{
    Document* doc = host_.documents().current();
    if (!doc || !doc->hasDatabase())
        return std::nullopt;
    double aperture = 3.0 * doc->view().height() / doc->view().screenSize().y;
    bool nested = mode == SelectionMode::Nested || mode == SelectionMode::NestedSingle;
    auto found = entitiesAt(*doc, p, aperture, nested);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// Collects entities until Enter or blank text, or until the first result in the single modes. An
// empty set at the end gives Error, not None, and a cancel drops what was collected.
SelectionResult Editor::select(SelectionMode mode, const std::vector<std::wstring>& typeFilter, std::wstring_view prompt,
                               int flags)
{
    SelectionResult result;
    Document* doc = host_.documents().current();
    // The pick-first set was chosen before the command, so it is only filtered: nothing is printed
    // and no answer is taken from the script.
    if (mode == SelectionMode::PickFirst) {
        if (doc)
            for (const PickedEntity& e : doc->pickFirst())
                if (passesFilter(e, typeFilter))
                    result.set.add(e);
        result.status = result.set.empty() ? Result::Error : Result::Normal;
        return result;
    }
    InputRequest r;
    r.kind = InputRequest::Kind::Selection;
    r.prompt = prompt.empty() ? std::wstring(L"\nVyberte objekty: ") : std::wstring(prompt);
    r.flags = flags;
    r.mode = mode;
    r.typeFilter = typeFilter;
    const bool single = mode == SelectionMode::Single || mode == SelectionMode::NestedSingle;
    const bool nested = mode == SelectionMode::Nested || mode == SelectionMode::NestedSingle;
    host_.commandLine().printPrompt(r.prompt);
    for (;;) {
        Answer a = ask(r);
        std::optional<PickedEntity> picked;
        switch (a.kind) {
        case Answer::Kind::Cancel:
            noteCancel(a);
            echo(kCancelEcho);
            return {Result::Cancel, {}};
        case Answer::Kind::Enter:
            result.status = result.set.empty() ? Result::Error : Result::Normal;
            return result;
        case Answer::Kind::Move:
            runMonitors(a.point, std::nullopt);
            continue;
        case Answer::Kind::MoveWithoutPoint:
            runMonitors(std::nullopt, std::nullopt);
            continue;
        case Answer::Kind::Pick:
            picked = a.pick;
            // A pick may name just its top-level entity; the entity then stands for its own
            // innermost, so later code need not test for null.
            if (picked->innermost.isNull())
                picked->innermost = picked->entity;
            if (!nested) { // an ordinary pick takes the top-level entity
                picked->innermost = picked->entity;
                picked->containers.clear();
            }
            break;
        case Answer::Kind::Point:
            picked = pickAt(a.point, mode);
            break;
        case Answer::Kind::Window: {
            // What a window caught goes in at once; a single pick takes the first.
            std::size_t before = result.set.length();
            for (PickedEntity e : a.picks) {
                if (e.innermost.isNull() || !nested) {
                    e.innermost = e.entity;
                    e.containers.clear();
                }
                // Entities that are null, of the wrong type or already in the set are passed over
                // without a message of their own.
                if (e.entity.isNull() || !passesFilter(e, typeFilter) || result.set.contains(e.entity))
                    continue;
                result.set.add(std::move(e));
                if (single)
                    break;
            }
            // A single selection ends with the window whether or not it caught anything, just as a
            // miss at a point ends it below.
            if (single) {
                result.status = result.set.empty() ? Result::Error : Result::Normal;
                if (result.set.empty())
                    host_.commandLine().print(L"\nNic nenalezeno.");
                return result;
            }
            host_.commandLine().printf(L"\nNalezeno: %zu (%zu v okně)", result.set.length(),
                                       result.set.length() - before);
            host_.commandLine().printPrompt(r.prompt);
            continue;
        }
        case Answer::Kind::Text: {
            echo(a.text);
            std::wstring t = trim(a.text);
            if (t.empty()) {
                result.status = result.set.empty() ? Result::Error : Result::Normal;
                return result;
            }
            Point3d p;
            // A handle without an entity leaves picked empty and ends up as "nothing found" below.
            // A handle that fits is picked without a position, so its pick point is the origin and
            // its marker 0.
            if (!t.empty() && t[0] == L'#') {
                EntityId id = doc ? entityFromHandleText(*doc, t) : EntityId();
                if (!id.isNull())
                    picked = PickedEntity{id, id, {}, Point3d(), 0};
            } else if (parsePoint(t, std::nullopt, p)) {
                // No base is passed, so an "@" entry counts from the last point. The points of a
                // selection do not change the last point themselves.
                picked = pickAt(p, mode);
            } else {
                // Text that cannot be read asks again even in the single modes, unlike a point
                // that hits nothing.
                reprompt(L"\nVyberte objekt, nebo zadejte bod nebo #identifikátor.", r);
                continue;
            }
            break;
        }
        }
        // In the single modes a miss is final and returns Error, so callers that want another try
        // have to call again. Otherwise the set is kept and the prompt goes on.
        if (!picked || picked->entity.isNull()) {
            host_.commandLine().print(L"\nNic nenalezeno.");
            if (single) {
                result.status = Result::Error;
                return result;
            }
            host_.commandLine().printPrompt(r.prompt);
            continue;
        }
        if (!passesFilter(*picked, typeFilter)) {
            host_.commandLine().print(L"\nObjekt není požadovaného typu.");
            if (single) {
                result.status = Result::Error;
                return result;
            }
            host_.commandLine().printPrompt(r.prompt);
            continue;
        }
        // Nested picks go in even when the entity is already there, since different parts of one
        // reference share the same top-level entity.
        if (!result.set.contains(picked->entity) || nested)
            result.set.add(*picked);
        if (single) {
            result.status = Result::Normal;
            return result;
        }
        host_.commandLine().printf(L"\nNalezeno: %zu", result.set.length());
        host_.commandLine().printPrompt(r.prompt);
    }
}

// Keeps the newest text of each area for statusText and logs every change, with a null document
// when none is open.
void Editor::setStatusText(int area, const std::wstring& text, bool highlight)
{
    status_[area] = text;
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::StatusText;
    e.document = host_.documents().current();
    e.area = area;
    e.text = text;
    e.highlight = highlight;
    host_.graphicsLog().add(std::move(e));
}

std::wstring Editor::statusText(int area) const
{
    auto it = status_.find(area);
    return it == status_.end() ? std::wstring() : it->second;
}

void Editor::drawVector(const Point3d& from, const Point3d& to, int colorIndex, bool highlight)
{
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::Vector;
    e.document = host_.documents().current();
    e.from = from;
    e.to = to;
    e.colorIndex = colorIndex;
    e.highlight = highlight;
    // The vector list gets a copy before the event is moved into the log. The list lasts until the
    // next redraw or regen, while the log keeps its own event.
    vectors_.push_back(e);
    host_.graphicsLog().add(std::move(e));
}

// Drops the temporary vectors and counts a redraw on the main window.
void Editor::redraw()
{
    vectors_.clear();
    host_.documents().mainWindow().redraw();
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::Redraw;
    e.document = host_.documents().current();
    host_.graphicsLog().add(std::move(e));
}

// Drops the temporary vectors as redraw does, but has a counter of its own and leaves the main
// window's redraw count alone.
void Editor::regen()
{
    ++regens_;
    vectors_.clear();
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::Regen;
    e.document = host_.documents().current();
    host_.graphicsLog().add(std::move(e));
}

// Changes the current document's view and then tells the reactors. Error means no document is
// open, Reject that the view refused the size.
Result Editor::setCurrentView(const Point2d& centre, double height, double width)
{
    Document* doc = host_.documents().current();
    if (!doc)
        return Result::Error;
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::Zoom;
    e.document = doc;
    e.point = Point3d(centre.x, centre.y, 0);
    e.height = height;
    e.width = width;
    // Logged before the view checks the values, so a refused request shows up as well. The event
    // holds the height and width as asked, not the height the view fits to the screen.
    host_.graphicsLog().add(std::move(e));
    if (!doc->view().set(centre, height, width))
        return Result::Reject;
    auto reactors = reactors_; // a reactor may remove itself
    for (auto& [reactor, owner] : reactors)
        reactor->viewChanged(*doc);
    return Result::Normal;
}

// Registers a reactor once; null or a second registration gives false. The module running at that
// moment is stored as its owner, so that removeReactorsOwnedBy can drop it together with the
// module.
bool Editor::addReactor(EditorReactor* reactor)
{
    if (!reactor)
        return false;
    for (const auto& r : reactors_)
        if (r.first == reactor)
            return false;
    reactors_.emplace_back(reactor, Document::runningModule());
    return true;
}

bool Editor::removeReactor(EditorReactor* reactor)
{
    return std::erase_if(reactors_, [&](const auto& r) { return r.first == reactor; }) > 0;
}

void Editor::removeReactorsOwnedBy(const Module* module)
{
    // Reactors added while no module ran have a null owner; without this test a null argument
    // would remove all of those.
    if (module)
        std::erase_if(reactors_, [&](const auto& r) { return r.second == module; });
}

void Editor::notifyCommandEnded(const std::wstring& globalName)
{
    // Walks a copy, as for view changes, because a reactor may change the list while it is called.
    auto reactors = reactors_;
    for (auto& [reactor, owner] : reactors)
        reactor->commandEnded(globalName);
}

// Stores and logs the screen position only; the monitors are not run and the last point does not
// change.
void Editor::setCursorPosition(int x, int y)
{
    cursor_ = Point2d(x, y);
    GraphicsEvent e;
    e.kind = GraphicsEvent::Kind::CursorMove;
    e.document = host_.documents().current();
    e.screenX = x;
    e.screenY = y;
    host_.graphicsLog().add(std::move(e));
}

} // namespace host
