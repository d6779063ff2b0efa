/*
 * Asks the user to pick entities on the command line and turns the pick into a text with its
 * point, an id, a selection set or an entity. VyberText runs its own loop: it resolves a nested
 * pick through DejVnorenouEntitu, reads text and point, carries the point out through the
 * containing references and optionally checks the number. The other picks go through Vyber, which
 * handles prompting and repetition; VyberVnorene adds a test of the innermost entity on top of it.
 * Entities are opened for read, and a rejected one is closed before the user is asked again.
 */
#include "_Spolecny/CVyxVyber.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxSet.h"

#include "cad/Entities.h"
#include "host/Host.h"

#include <functional>
#include <regex>

namespace {

constexpr const wchar_t* kVyzva = L"\nVyber text, mtext, multileader (i v bloku nebo v referenci), nebo atribut: ";
constexpr const wchar_t* kMusis = L"\nMusíte vybrat text, mtext, multileader (i v bloku nebo v referenci), nebo atribut!!! ";

// The class must match exactly, so no derived class gets through; callers that also accept
// attributes test for them on their own.
bool JeTextovy(const cad::Object* o)
{
    return cad::isExactly<cad::Text>(o) || cad::isExactly<cad::Multileader>(o) || cad::isExactly<cad::MText>(o);
}

} // namespace

// Characters are replaced first and the text is cut afterwards: "2,5o\nxy" turns into "2.50\nxy"
// in the loop and ends as "2.50". Other letters stay, so "12 m" becomes "12.m", which
// JeDesetinneCislo then refuses.
std::wstring NormalizujCislo(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c == L',' || c == L' ')
            c = L'.';
        else if (c == L'%' || c == L'o' || c == L'O')
            c = L'0';
    }
    const std::size_t konec = text.find_first_of(L"\n\r ");
    if (konec != std::wstring::npos)
        text.erase(konec);
    return text;
}

// At least one digit must end the number: "12", "-.5" and "+3.25" match, while "5.", "1.2.3" and
// an empty text do not. The pattern is built on the first call and reused, as compiling a regex is
// costly.
bool JeDesetinneCislo(const std::wstring& text)
{
    static const std::wregex vzor(L"^[+-]?([0-9]*[.])?[0-9]+$");
    return std::regex_match(text, vzor);
}

// On success the entity is left open for read and the caller must close it. The exception is a
// pick that produced a segment: the polyline is then already closed and the pointer only tells
// which one it was. Containers are appended to kontejnery, which is not cleared first.
int DejVnorenouEntitu(const host::SelectionSet& vyber, cad::Entity*& entita, std::vector<cad::ObjectId>* kontejnery,
                      std::unique_ptr<cad::Entity>* segment)
{
    entita = nullptr;
    if (vyber.empty())
        return 5;
    const host::PickedEntity& pick = vyber.at(0);
    // When the pick carries no innermost id, the picked entity itself is the one to open.
    const cad::ObjectId id = pick.innermost.isNull() ? pick.entity : pick.innermost;
    cad::Database* db = id.database();
    cad::Status s = db ? db->open(id, cad::OpenMode::Read, entita) : cad::Status::NullObjectId;
    if (s != cad::Status::Success) {
        host::commandLine().print(L"\n....Nepodařilo se otevřít entitu...");
        return static_cast<int>(s);
    }
    if (segment && cad::isExactly<cad::Polyline>(entita)) {
        auto* p = static_cast<cad::Polyline*>(entita);
        // Markers count edges from 1, so marker 3 means segment index 2. A marker of 0 or less is
        // mapped to segmentCount, which the range test below rejects before segmentType is asked
        // about it.
        const std::size_t hrana = pick.marker > 0 ? static_cast<std::size_t>(pick.marker - 1) : p->segmentCount();
        if (hrana >= p->segmentCount() || p->segmentType(hrana) != cad::Polyline::SegmentType::Line) {
            host::commandLine().print(L"\n....Nepodařilo se najít subentitu Pline...");
            p->close();
            return static_cast<int>(cad::Status::InvalidInput);
        }
        // The segment is flat, so the new line takes its height from the polyline: from (0, 0) to
        // (3, 0) at elevation 5 it runs from (0, 0, 5) to (3, 0, 5).
        const cad::LineSeg2d u = p->lineSegmentAt(hrana);
        *segment = std::make_unique<cad::Line>(cad::Point3d(u.start.x, u.start.y, p->elevation()),
                                               cad::Point3d(u.end.x, u.end.y, p->elevation()));
        p->close();
    }
    if (kontejnery)
        kontejnery->insert(kontejnery->end(), pick.containers.begin(), pick.containers.end());
    return 0;
}

// bod and text are written as soon as an entity has been read, so they are changed even when the
// number test then ends in VYBER_CHYBA. A failure to open the entity, its nested part or a
// containing reference is thrown, not returned as a code.
int VyberText(cad::Point2d& bod, std::wstring& text, bool opakovat, const wchar_t* vyzva, bool ciselny)
{
    // INSERT has to pass the filter because a text inside a block is reached through its
    // reference; what really lies under the pick is tested further down.
    const std::vector<std::wstring> filtr = {L"ATTRIB", L"INSERT", L"MULTILEADER", L"TEXT", L"MTEXT"};
    for (;;) {
        const int rizeni = 0x840 | (opakovat ? 1 : 0);
        host::SelectionResult r = host::editor().select(host::SelectionMode::NestedSingle, filtr, vyzva ? vyzva : kVyzva, rizeni);
        switch (r.status) {
        case host::Result::Normal:
            break;
        case host::Result::Cancel:
            return VYBER_ZRUSENO;
        case host::Result::None:
        case host::Result::Error:
        case host::Result::Reject:
            if (!opakovat)
                return VYBER_NIC;
            host::commandLine().print(kMusis);
            continue;
        default:
            host::commandLine().print(kMusis);
            continue;
        }
        if (r.set.empty()) {
            if (!opakovat)
                return VYBER_NIC;
            host::commandLine().print(kMusis);
            continue;
        }

        cad::Database& db = PracovniDatabaze();
        cad::Entity* zdroj = nullptr;
        if (cad::Status s = db.open(r.set.name(0), cad::OpenMode::Read, zdroj); s != cad::Status::Success)
            VYX_THROW_CODE("Neznámá chyba při výběru entity - nelze otevřít pComplexEntity pro čtení",
                           static_cast<int>(s));
        std::vector<cad::ObjectId> kontejnery;
        // A picked text needs no resolving and leaves kontejnery empty, so its point is used
        // untransformed. Anything else, such as a block reference, is closed and replaced by the
        // innermost entity under the pick.
        if (!JeTextovy(zdroj)) {
            zdroj->close();
            zdroj = nullptr;
            if (int s = DejVnorenouEntitu(r.set, zdroj, &kontejnery); s != 0)
                VYX_THROW_CODE("Nelze získat nebo otevřít subentitu z bloku", s);
            // Attributes are accepted only at this second test, when their containers are already
            // known, because the first container may have to be dropped below.
            if (!JeTextovy(zdroj) && !cad::isExactly<cad::Attribute>(zdroj)) {
                zdroj->close();
                if (!opakovat)
                    return VYBER_CHYBA;
                host::commandLine().print(L"\nNebyl vybrán atribut, text nebo Mtext, nebo MLeader byť jako součást bloku !!");
                continue;
            }
        }

        cad::Point3d p;
        if (auto* a = dynamic_cast<cad::Attribute*>(zdroj)) {
            text = a->textString();
            p = a->position();
            // An attribute already stands where its reference shows it: its own reference
            // is no container to transform by.
            if (!kontejnery.empty() && kontejnery.front() == a->ownerId())
                kontejnery.erase(kontejnery.begin());
        } else if (auto* t = dynamic_cast<cad::Text*>(zdroj)) {
            text = t->textString();
            p = t->anchorPoint();
        } else if (auto* m = dynamic_cast<cad::MText*>(zdroj)) {
            text = m->plainText();
            p = m->location();
        } else if (auto* ml = dynamic_cast<cad::Multileader*>(zdroj)) {
            text = ml->plainText();
            // Without a leader line the text's own place: the point left as it was lay at
            // (0, 0) or at the reference's insertion point, where the drawing holds nothing.
            if (ml->firstVertex(p) != cad::Status::Success)
                p = ml->textLocation();
        }
        // Containers come innermost first, so each step lifts the point one level out, and another
        // order would misplace it once a reference is rotated or scaled. A text at (1, 0) in a
        // block inserted at (10, 5), itself nested in one inserted at (100, 0), goes to (11, 5)
        // and then to (111, 5).
        for (cad::ObjectId k : kontejnery) {
            cad::BlockReference* ref = nullptr;
            if (cad::Status s = db.open(k, cad::OpenMode::Read, ref); s != cad::Status::Success) {
                // The source is still open here and has to be closed before the throw leaves the
                // function.
                zdroj->close();
                VYX_THROW_CODE("Nelze otevřít rodičovskou referenci bloku", static_cast<int>(s));
            }
            p = ref->blockTransform() * p;
            ref->close();
        }
        zdroj->close();
        bod = cad::Point2d(p.x, p.y);

        if (!ciselny)
            return VYBER_NORMAL;
        // The caller receives the normalised text, not the one in the drawing, since the result
        // overwrites text before the check.
        text = NormalizujCislo(text);
        if (JeDesetinneCislo(text))
            return VYBER_NORMAL;
        host::commandLine().print(L"\nVybraný text není převoditelný na číslo v desetinném formátu");
        if (!opakovat)
            return VYBER_CHYBA;
    }
}

// ---------------------------------------------------------------- pick operations without caller

namespace {

// Replaces only the first %ls: "\nVyber %ls:" with "TEXT" gives "\nVyber TEXT:". A pattern without
// the mark is returned unchanged, and co must not be null when the mark is present.
std::wstring Formatuj(const wchar_t* vzor, const wchar_t* co)
{
    std::wstring s = vzor;
    const std::size_t i = s.find(L"%ls");
    if (i != std::wstring::npos)
        s.replace(i, 3, co);
    return s;
}

// A pick-first set when asked and present (then cleared), else a selection in the mode;
// repeated with the message until something is picked when opakovat is set.
int Vyber(host::SelectionSet& vyber, host::SelectionMode rezim, const std::vector<std::wstring>& filtr,
          const std::wstring& vyzva, const std::wstring& zprava, bool opakovat, bool predvyber)
{
    vyber.clear();
    if (predvyber) {
        host::SelectionResult r = host::editor().select(host::SelectionMode::PickFirst, filtr);
        if (r.status == host::Result::Normal && !r.set.empty()) {
            vyber = std::move(r.set);
            // Without clearing, the next call with predvyber would take the same set again instead
            // of asking the user.
            if (host::Document* d = host::documents().current())
                d->pickFirst().clear();
            return VYBER_OK;
        }
    }
    for (;;) {
        host::SelectionResult r = host::editor().select(rezim, filtr, vyzva, opakovat ? 1 : 0);
        if (r.status == host::Result::Normal && !r.set.empty()) {
            vyber = std::move(r.set);
            return VYBER_OK;
        }
        // Cancel ends the loop even when opakovat is set. It shares its code with an empty pick,
        // so callers cannot tell the two apart.
        if (r.status == host::Result::Cancel || !opakovat)
            return VYBER_NIC_NEVYBRANO;
        host::commandLine().print(zprava.c_str());
    }
}

// The nested pick loop: the innermost entity must pass the test.
int VyberVnorene(cad::Entity*& entita, std::unique_ptr<cad::Entity>* segment, const std::vector<std::wstring>& filtr,
                 const wchar_t* vyzva, const wchar_t* zprava, const wchar_t* spatna,
                 const std::function<bool(const cad::Entity*)>& vyhovuje, bool opakovat, bool nechatOtevrene)
{
    entita = nullptr;
    for (;;) {
        host::SelectionSet vyber;
        if (Vyber(vyber, host::SelectionMode::NestedSingle, filtr, vyzva, zprava, opakovat, false) != VYBER_OK)
            return VYBER_NIC_NEVYBRANO;
        cad::Entity* e = nullptr;
        // A pick that cannot be resolved ends the operation even when opakovat is set. With a
        // segment requested, this includes a polyline picked on an edge that is not straight.
        if (DejVnorenouEntitu(vyber, e, nullptr, segment) != 0) {
            host::commandLine().print(L"\nNeznámá chyba...");
            return VYBER_NIC_NEVYBRANO;
        }
        // A segment cut from a polyline counts as a hit although the polyline itself may fail the
        // test. Callers that pass segment must therefore empty it first, or a leftover line would
        // let any entity through.
        if (vyhovuje(e) || (segment && *segment)) {
            // A polyline that gave a segment was already closed by DejVnorenouEntitu, so isOpen
            // prevents a second close.
            if (!nechatOtevrene && e->isOpen())
                e->close();
            entita = e;
            return VYBER_OK;
        }
        if (e->isOpen())
            e->close();
        host::commandLine().print(spatna);
        if (!opakovat)
            return VYBER_SPATNA_ENTITA;
    }
}

} // namespace

int VyberTextySadou(host::SelectionSet& vyber, bool opakovat, const wchar_t* co)
{
    return Vyber(vyber, host::SelectionMode::Single, {L"TEXT", L"MTEXT", L"MULTILEADER"},
                 Formatuj(L"\nVyber %ls:", co), Formatuj(L"\nMusíte vybrat %ls!!!", co), opakovat, true);
}

int VyberTextId(cad::ObjectId& id, bool opakovat, const wchar_t* co)
{
    host::SelectionSet vyber;
    const int r = VyberTextySadou(vyber, opakovat, co);
    // name(0) is asked only after VYBER_OK, which Vyber returns just for a set that is not empty;
    // otherwise the id comes back null.
    id = r == VYBER_OK ? vyber.name(0) : cad::ObjectId();
    return r;
}

int VyberUsecku(host::SelectionSet& vyber, bool opakovat)
{
    return Vyber(vyber, host::SelectionMode::Ordinary, {L"LINE"}, L"\nVyber úsečku: ", L"\nMusíte vybrat úsečku!!!: ",
                 opakovat, false);
}

int VyberDefiniciAtributu(host::SelectionSet& vyber, bool opakovat)
{
    return Vyber(vyber, host::SelectionMode::Ordinary, {L"ATTDEF"}, L"\nVyber DEFINICI ATRIBUTU: ",
                 L"\nMusíte vybrat DEFINICI ATRIBUTU!!!: ", opakovat, true);
}

int VyberUsecku2(cad::Entity*& usecka, std::unique_ptr<cad::Entity>& segment, cad::ObjectId& polylinie, bool opakovat,
                 bool nechatOtevrene)
{
    segment.reset();
    const int r = VyberVnorene(
        usecka, &segment, {L"LWPOLYLINE", L"LINE", L"INSERT"},
        L"\nVyber úsečku nebo polyline (i v bloku nebo externí referenci): ",
        L"\nMusíte vybrat úsečku nebo polyline!!!: ",
        L"\nNebyla vybrána úsečka, je třeba vybrat úsečku, byť jako součást bloku !!",
        [](const cad::Entity* e) { return cad::isExactly<cad::Line>(e); }, opakovat, nechatOtevrene);
    // Only a pick that produced a segment gives an id. A picked line leaves polylinie null, which
    // lets the caller tell the two cases apart.
    polylinie = (r == VYBER_OK && segment && usecka) ? usecka->id() : cad::ObjectId();
    return r;
}

int VyberTextNeboAtribut(cad::Entity*& entita, bool opakovat, bool nechatOtevrene)
{
    // With no segment pointer passed, no polyline edge is extracted and the class test alone
    // decides.
    return VyberVnorene(
        entita, nullptr, {L"MULTILEADER", L"TEXT", L"MTEXT", L"ATTRIB", L"INSERT"},
        L"\nVyber text nebo Mtext, multiodkaz mebo atribut v bloku: ",
        L"\nMusíte vybrat text nebo Mtext, multiodkaz nebo atribut v bloku: ",
        L"\nNebyla vybrána text nebo Mtext, multiodkaz mebo atribut v bloku!! ",
        [](const cad::Entity* e) { return JeTextovy(e) || cad::isExactly<cad::Attribute>(e); }, opakovat,
        nechatOtevrene);
}

int VyberUsecnuNeboText(cad::Entity*& entita, std::unique_ptr<cad::Entity>& segment, bool opakovat,
                        bool nechatOtevrene)
{
    segment.reset();
    // After a polyline pick the geometry is in segment; for a line or a text segment stays empty
    // and entita is the one to read.
    return VyberVnorene(
        entita, &segment, {L"LWPOLYLINE", L"LINE", L"INSERT", L"MULTILEADER", L"TEXT", L"MTEXT"},
        L"\nVyber úsečku, polyline, text nebo Mtext (i v bloku nebo v referenci), nebo multiodkaz: ",
        L"\nMusíte vybrat úsečku, polyline, text nebo Mtext!!!: ",
        L"\nNebyla vybrána úsečka, text nebo Mtext, nebo MLeader byť jako součást bloku !!",
        [](const cad::Entity* e) { return JeTextovy(e) || cad::isExactly<cad::Line>(e); }, opakovat, nechatOtevrene);
}
