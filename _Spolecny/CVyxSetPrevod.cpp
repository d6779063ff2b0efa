// Conversion of old standards: styles, layers and linetypes under old names become the
// current standard.
#include "_Spolecny/CVyxSet.h"

#include "_Spolecny/CVyxAnno.h"
#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/VyxPrikazovyRadek.h"

#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "os/Files.h"
#include "os/Paths.h"
#include "os/Text.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// Replaces an id through the pairs; true when a pair matched.
bool Nahrad(const SeznamDvojicId& dvojice, cad::ObjectId& id)
{
    // The first matching pair wins and the search ends there, so pairs are not chained: with (A,B)
    // and (B,C) an id A becomes B, not C. Without a match the id is left as it came, which lets
    // callers pass a copy and write it back only on true.
    for (const auto& [stare, nove] : dvojice)
        if (stare == id) {
            id = nove;
            return true;
        }
    return false;
}

// The new id of the first pair whose old id is the given one (null: none).
cad::ObjectId Nahrada(const SeznamDvojicId& dvojice, cad::ObjectId id)
{
    // The id is a by-value parameter, so Nahrad rewrites the local copy and the caller's id is
    // untouched.
    return Nahrad(dvojice, id) ? id : cad::ObjectId();
}

// How many objects of the drawing still name each of the wanted records: the entities of
// every block (model space, layouts, definitions), the attributes of references, the
// layers' linetypes, the linetypes' dashes and the styles that name a text style or a
// linetype. An entity on a
// locked layer keeps its old style through the walk; erased, the style would be named in
// the saved file without a record.
std::map<cad::ObjectId, int> PouzitiZaznamu(cad::Database& db, const std::set<cad::ObjectId>& hledane)
{
    // An id gets an entry with its first hit, so a record missing from the map has no counted use.
    // The caller relies on that: absent means it may be erased.
    std::map<cad::ObjectId, int> pocty;
    auto zapocti = [&](cad::ObjectId id) {
        if (!id.isNull() && hledane.count(id))
            ++pocty[id];
    };
    // The linetype is counted for any kind of entity, then the styles by its type. One entity can
    // add more than one: a table of 2 rows and 3 columns whose own text style and six cells all
    // name one old style adds 7 to it.
    auto entita = [&](const cad::Entity* e) {
        zapocti(e->linetype());
        if (const auto* t = dynamic_cast<const cad::Text*>(e)) {
            zapocti(t->textStyle());
        } else if (const auto* m = dynamic_cast<const cad::MText*>(e)) {
            zapocti(m->textStyle());
        } else if (const auto* d = dynamic_cast<const cad::Dimension*>(e)) {
            zapocti(d->dimensionStyle());
            zapocti(d->textStyleOverride());
        } else if (const auto* ml = dynamic_cast<const cad::Multileader*>(e)) {
            zapocti(ml->style());
            zapocti(ml->textStyle());
        } else if (const auto* tab = dynamic_cast<const cad::Table*>(e)) {
            zapocti(tab->tableStyle());
            zapocti(tab->textStyle());
            for (int r = 0; r < tab->rowCount(); ++r)
                for (int c = 0; c < tab->columnCount(); ++c)
                    zapocti(tab->cell(r, c).textStyle);
        }
    };
    // Attributes of block references are walked as entities too, because they carry text styles
    // and linetypes of their own.
    ProjdiEntityVcetneAtributu(db, [&](const cad::Entity& e) { entita(&e); });
    if (const auto* vrstvy = dynamic_cast<const cad::SymbolTable*>(db.peek(db.layerTable())))
        for (cad::ObjectId id : vrstvy->records())
            if (const auto* h = dynamic_cast<const cad::LayerRecord*>(db.peek(id)))
                zapocti(h->linetype());
    // A linetype's text or shape dash draws with its style: erased, the dash would name a
    // style the saved file no longer has.
    if (const auto* typy = dynamic_cast<const cad::SymbolTable*>(db.peek(db.linetypeTable())))
        for (cad::ObjectId id : typy->records())
            if (const auto* lt = dynamic_cast<const cad::LinetypeRecord*>(db.peek(id)); lt && !id.isErased())
                for (const cad::LinetypeRecord::Dash& carka : lt->dashes())
                    zapocti(carka.style);
    // Dimension styles that were converted already name the new text style by now. What is counted
    // here are the ones that could not be opened or set.
    if (const auto* kotovaci = dynamic_cast<const cad::SymbolTable*>(db.peek(db.dimStyleTable())))
        for (cad::ObjectId id : kotovaci->records())
            if (const auto* r = dynamic_cast<const cad::DimStyleRecord*>(db.peek(id)))
                zapocti(r->id(cad::DimVar::DIMTXSTY));
    // Both dictionaries go through one loop, and the cast on each object decides which fields are
    // read.
    for (cad::ObjectId idSlovniku : {db.multileaderStyleDictionary(), db.tableStyleDictionary()})
        if (const auto* d = dynamic_cast<const cad::Dictionary*>(db.peek(idSlovniku)))
            for (const auto& [klic, id] : d->entries()) {
                const cad::Object* o = db.peek(id);
                if (const auto* m = dynamic_cast<const cad::MultileaderStyle*>(o)) {
                    zapocti(m->textStyle);
                    // A linetype can be held by a multileader style alone, with no entity or layer
                    // naming it. Counting it here keeps such a linetype from being erased under
                    // the style.
                    zapocti(m->leaderLinetype);
                } else if (const auto* t = dynamic_cast<const cad::TableStyle*>(o)) {
                    for (const cad::TableCellStyle& radek : t->rows)
                        zapocti(radek.textStyle);
                }
            }
    return pocty;
}

// Two names of one record: equal but for the letter case.
bool stejnyNazev(std::wstring a, std::wstring b)
{
    // Only the letter case is evened out; accents still count. That is what the caller needs:
    // "TECKOVANA" and "TEČKOVANÁ" stay two names, so the unaccented one is still converted as old.
    NaVelkaPismena(a);
    NaVelkaPismena(b);
    return a == b;
}

} // namespace

// Reads the whole file as raw bytes and leaves the parsing to NactiPrevodTypuCarZBajtu. Either
// failure prints the path first, as the thrown message does not hold it, and then ends the
// conversion by the exception.
void PrevodniTabulkaStylu::NactiPrevodTypuCar(const std::filesystem::path& soubor)
{
    // A folder opens for reading and would read as an empty table.
    if (os::isFolder(soubor)) {
        TiskniNaRadekF(L"\nNepodařilo se otevřít soubor <%ls> pro čtení, je to adresář", os::wideFromPath(soubor).c_str());
        VYX_THROW("Nelze otevřít soubor s definicí převodní tabulky, opravte instalaci");
    }
    std::ifstream f(soubor, std::ios::binary);
    if (!f) {
        TiskniNaRadekF(L"\nNepodařilo se otevřít soubor <%ls> pro čtení", os::wideFromPath(soubor).c_str());
        VYX_THROW("Nelze otevřít soubor s definicí převodní tabulky, opravte instalaci");
    }
    std::stringstream ss;
    ss << f.rdbuf();
    NactiPrevodTypuCarZBajtu(ss.str());
}

// Each line is the new name followed by the old ones, split by semicolons: "NOVA;STARA1;STARA2"
// gives two entries, both with the value NOVA. A line with a single field adds nothing, and an old
// name listed twice keeps the value of its last line.
void PrevodniTabulkaStylu::NactiPrevodTypuCarZBajtu(std::string bajty)
{
    // A byte-order mark left in place would become part of the first line's new name.
    if (bajty.rfind("\xEF\xBB\xBF", 0) == 0)
        bajty.erase(0, 3);
    std::wstring text = os::fromUtf8(bajty);
    std::size_t zacatek = 0;
    while (zacatek < text.size()) {
        std::size_t konec = text.find(L'\n', zacatek);
        // The last line may lack its line end. For "A;B\nC;D" (7 characters) the second search
        // finds nothing, so the end is 7, the next start 8, and the loop stops.
        if (konec == std::wstring::npos)
            konec = text.size();
        // Trimming also takes off the carriage return that a binary read leaves at the end of
        // Windows lines.
        std::wstring radek = OriznutaKopie(text.substr(zacatek, konec - zacatek));
        zacatek = konec + 1;
        if (radek.empty())
            continue;
        std::list<std::wstring> casti = RozdelPodleStredniku(radek);
        if (casti.empty())
            continue;
        const std::wstring novy = casti.front();
        casti.pop_front();
        // The key is built by the same two calls as the lookup in PrevedStareStandardy; change one
        // without the other and old linetypes are no longer found. The value keeps its spelling,
        // since it is the name to load and to compare with.
        for (const std::wstring& stary : casti)
            TypyCar[NormalizovanyKlic(NormalizujNazev(stary))] = novy;
    }
}

// Fills the tables PrevedStareStandardy works from: text, multileader and dimension styles are
// listed here, linetypes come from files. Several old names may share one new name, and then at
// most one old style is renamed and the others are merged into it.
void PrevodniTabulkaStylu::Napln()
{
    for (const wchar_t* s : {L"TEXT-KR-P", L"TEXT-KR", L"TEXT-020", L"TEXT-035"})
        TextoveStyly[s] = L"VX_TXT_MALY";
    for (const wchar_t* s : {L"TEXT-050", L"TEXT-NADPIS"})
        TextoveStyly[s] = L"VX_TXT_VELKY";
    StylyMultiodkazu = {{L"KR_POZICE", L"VX_POZICE"}, {L"KR_SIPKA", L"VX_SIPKA"}, {L"KR_TECKA", L"VX_TECKA"},
                        {L"KR_VYTYCENI", L"VX_VYTYCENI"}};
    KotovaciStyly = {{L"P_VNEJSI", L"VX_VNEJSI"},     {L"P_M_VNEJSI", L"VX_VNEJSI_M"},
                     {L"P_VNITRNI", L"VX_VNITRNI"},   {L"P_M_VNITRNI", L"VX_VNITRNI_M"},
                     {L"P_VODA2", L"VX_VODA1"},       {L"P_VODA1", L"VX_VODA2"},
                     {L"KANALIZACE", L"VX_KANREZ"},   {L"KANALIZACE+", L"VX_KANREZ"},
                     {L"KANALIZACE-", L"VX_KANREZ"},  {L"KANALIZACE-S", L"VX_KANREZ"},
                     {L"STANICENI", L"VX_KANSTAN"}};
    const std::filesystem::path lin = os::pathFromWide(AdresarTypuCar());
    // Both linetype files add to one set, so a name from either counts as standard.
    // CtiNazvyTypuCar stores the names as NormalizovanyKlic keys and throws when a file cannot be
    // read.
    CtiNazvyTypuCar(os::joinPath(lin, SOUBOR_TYPU_CAR_IS), StandardniTypyCar);
    CtiNazvyTypuCar(os::joinPath(lin, SOUBOR_TYPU_CAR_ZAKLADNI), StandardniTypyCar);
    NactiPrevodTypuCar(
        os::joinPath(os::pathFromWide(DejCestuZRegistru(REG_KLIC_VYXCUT, CESTA_INSTALL)), SOUBOR_PREVODU_TYPU_CAR));
}

// Works in phases whose order matters. First old records are renamed, updated in place or paired
// with their new ones; then styles, layers and entities are moved to the new ids; then the uses
// that remain are counted; last, the old records without a use are erased. Erasing earlier would
// leave references to records that are gone.
void PrevedStareStandardy(int priznaky)
{
    cad::Database& db = PracovniDatabaze();
    if (priznaky & PREVOD_HLADINY) {
        DefiniceHladiny prazdna;
        PrevedStareHladiny(prazdna);
    }
    // Filled whatever flags are set, so an unreadable linetype file throws even when no linetypes
    // are to be converted. Layers have been converted by then.
    PrevodniTabulkaStylu tabulka;
    tabulka.Napln();

    // Old id first, new id second. A list whose flag is not set stays empty and the later steps
    // pass over it, so the flags can be combined freely.
    SeznamDvojicId dvojiceTS, dvojiceMLS, dvojiceDS, dvojiceLT;

    if (priznaky & PREVOD_TYPY_CAR) {
        std::map<std::wstring, cad::ObjectId> aktualizovat;
        auto* typy = static_cast<const cad::SymbolTable*>(db.peek(db.linetypeTable()));
        for (cad::ObjectId id : typy->records()) {
            const auto* r = dynamic_cast<const cad::LinetypeRecord*>(db.peek(id));
            // A dependent record comes from an external reference and is not this drawing's to
            // rename or replace.
            if (!r || r->isDependent())
                continue;
            const std::wstring klic = NormalizovanyKlic(r->name());
            // An old name is compared without the separators at its ends ("-OSA-" is the old
            // "OSA"); the standard's own names keep theirs ("_KRIZKY").
            // The table lists the current names without accents as old ones ("TECKOVANA"
            // for "TEČKOVANÁ"): a linetype under its current name is updated in place, not
            // paired with itself.
            auto it = tabulka.TypyCar.find(NormalizovanyKlic(NormalizujNazev(r->name())));
            if (it != tabulka.TypyCar.end() && stejnyNazev(r->name(), it->second))
                it = tabulka.TypyCar.end();
            // Three outcomes: an old name is paired with its new linetype, a standard name is
            // updated in place, and any other linetype is left alone.
            if (it != tabulka.TypyCar.end()) {
                // Loads the new linetype when the drawing lacks it, and throws when that fails, so
                // the pair never gets a null new id.
                cad::ObjectId novy = ZajistiTypCary(it->second);
                // A record paired with itself would end up on the list of records to erase.
                if (novy != id)
                    dvojiceLT.emplace_back(id, novy);
            } else if (tabulka.StandardniTypyCar.count(klic)) {
                // Kept under the record's real name, not the key, because AktualizujTypyCar loads
                // the fresh linetype by it and gives it back to the record.
                aktualizovat.emplace(r->name(), id);
            }
        }
        // Done after the walk, since the update renames, loads and erases records in the table
        // being walked. The old records keep their ids, so layers and entities need no pairs for
        // them.
        if (!aktualizovat.empty())
            AktualizujTypyCar(aktualizovat, &db);
    }

    if (priznaky & PREVOD_STYLY) {
        // Shared by the three kinds of style; dejId finds a style by name and prejmenuj turns an
        // old one into the standard one. Take a drawing with KANALIZACE and KANALIZACE+ but no
        // VX_KANREZ: the first is renamed, the second then finds VX_KANREZ and is paired with it,
        // giving found 2, renamed 1 and one pair.
        auto prevedTabulku = [&](const std::map<std::wstring, std::wstring>& mapa, auto dejId, SeznamDvojicId& dvojice,
                                 auto prejmenuj, int& found, int& renamed) {
            for (const auto& [stary, novy] : mapa) {
                cad::ObjectId idStary = dejId(stary);
                if (idStary.isNull())
                    continue;
                ++found;
                // Looked up anew for each old name, because an earlier turn of the loop may have
                // just created the new style by renaming.
                cad::ObjectId idNovy = dejId(novy);
                if (!idNovy.isNull()) {
                    dvojice.emplace_back(idStary, idNovy);
                    continue;
                }
                prejmenuj(idStary, novy);
                ++renamed;
            }
        };
        // A multileader style is renamed by moving its dictionary entry: the style keeps
        // its id, so its leaders and the current style still name it.
        int nalezeno = 0, prejmenovano = 0;
        prevedTabulku(
            tabulka.StylyMultiodkazu, [](const std::wstring& n) { return DejIdStyluMultiodkazu(n); }, dvojiceMLS,
            [&db](cad::ObjectId id, const std::wstring& novy) {
                const DefiniceStyluMultiodkazu* d = nullptr;
                // The definition is found before anything is opened, so a missing one throws with
                // no object left open.
                if (!NajdiDefiniciStyluMultiodkazu(novy, d))
                    VYX_THROW("Nenalezen název v mapě");
                cad::Dictionary* slovnik = nullptr;
                if (db.open(db.multileaderStyleDictionary(), cad::OpenMode::Write, slovnik) != cad::Status::Success)
                    VYX_THROW("Nelze otevřít AcDbDictionary pro čtení");
                const cad::Status s = slovnik->rename(slovnik->keyOf(id), d->Nazev);
                // Closed before the status is tested, so the throw below does not leave the
                // dictionary open.
                slovnik->close();
                if (s != cad::Status::Success)
                    VYX_THROW_CODE("Nelze otevřít AcDbDictionary pro čtení", static_cast<int>(s));
                cad::MultileaderStyle* styl = nullptr;
                if (db.open(id, cad::OpenMode::Write, styl) != cad::Status::Success)
                    VYX_THROW("Nelze otevřít AcDbDictionary pro čtení");
                // Renaming alone would keep the old look; the settings of the standard are written
                // over the style as well.
                NastavStylMultiodkazu(*d, styl);
                // As a style made from the standard is.
                NastavAnotativni(styl, true);
                styl->close();
            },
            nalezeno, prejmenovano);

        int nalezenoDS = 0, prejmenovanoDS = 0;
        prevedTabulku(
            tabulka.KotovaciStyly, [](const std::wstring& n) { return DejIdKotovacihoStylu(n); }, dvojiceDS,
            [&db](cad::ObjectId id, const std::wstring& novy) {
                const DefiniceKotovacihoStylu* d = nullptr;
                if (!NajdiDefiniciKotovacihoStylu(novy, d))
                    VYX_THROW("Nenalezen název v mapě");
                cad::DimStyleRecord* r = nullptr;
                if (db.open(id, cad::OpenMode::Write, r) != cad::Status::Success)
                    VYX_THROW("Nelze otevřít DimStyle table for reading");
                // Unlike a multileader style, a dimension style holds its name in its own record.
                // Its id stays, so the dimensions that use it need no change.
                r->setName(d->Nazev);
                NastavKotovaciStyl(*d, r);
                r->setArrow(cad::DimVar::DIMBLK, d->Sipka);
                NastavAnotativni(r, true);
                r->close();
            },
            nalezenoDS, prejmenovanoDS);
        int nalezenoTS = 0, prejmenovanoTS = 0;
        prevedTabulku(
            tabulka.TextoveStyly, [](const std::wstring& n) { return DejIdTextovehoStylu(n); }, dvojiceTS,
            [&db](cad::ObjectId id, const std::wstring& novy) {
                const DefiniceTextovehoStylu* d = nullptr;
                if (!NajdiDefiniciTextovehoStylu(novy, d))
                    VYX_THROW("Nenalezen název v mapě");
                cad::TextStyleRecord* r = nullptr;
                if (db.open(id, cad::OpenMode::Write, r) != cad::Status::Success)
                    VYX_THROW("Nelze otevřít table for reading");
                // The record is renamed and reset in place, so texts that name it by id take on
                // the standard settings without being touched.
                r->setName(d->Nazev);
                NastavTextovyStyl(*d, r);
                NastavAnotativni(r, true);
                r->close();
            },
            nalezenoTS, prejmenovanoTS);
        // The last number is the old styles whose new one already exists: they are merged by the
        // steps below, not renamed. Found is the sum of renamed and merged.
        TiskniNaRadekF(L"\nNalezeno: %i a přejmenováno %i starých textových stylů. %i bude sloučeno", nalezenoTS,
               prejmenovanoTS, static_cast<int>(dvojiceTS.size()));
        TiskniNaRadekF(L"\nNalezeno: %i a přejmenováno %i starých stylů multiodkazu. %i bude sloučeno", nalezeno,
               prejmenovano, static_cast<int>(dvojiceMLS.size()));
        TiskniNaRadekF(L"\nNalezeno: %i a přejmenováno %i starých kótovacích stylů. %i bude sloučeno", nalezenoDS,
               prejmenovanoDS, static_cast<int>(dvojiceDS.size()));
        TiskniNaRadekF(L"%ls", L"\n");
    }

    // Styles that name an old text style are moved before the uses are counted; otherwise
    // PouzitiZaznamu would find them and the old text style would stay.
    if (!dvojiceTS.empty()) {
        int vDS = 0, vMLS = 0;
        auto* ds = static_cast<const cad::SymbolTable*>(db.peek(db.dimStyleTable()));
        for (cad::ObjectId id : ds->records()) {
            cad::DimStyleRecord* r = nullptr;
            // A record that cannot be opened keeps its old text style. The later count finds it
            // and so keeps that text style in the drawing.
            if (db.open(id, cad::OpenMode::Write, r) != cad::Status::Success)
                continue;
            cad::ObjectId styl = r->id(cad::DimVar::DIMTXSTY);
            // Nahrad changes the local copy, and the record is written only when a pair matched.
            if (Nahrad(dvojiceTS, styl) && r->set(cad::DimVar::DIMTXSTY, styl) == cad::Status::Success)
                ++vDS;
            r->close();
        }
        TiskniNaRadekF(L"\nBylo převedeno %i textových stylů v kótovacích stylech", vDS);
        for (cad::ObjectId slovnik : {db.multileaderStyleDictionary(), db.tableStyleDictionary()}) {
            const auto* d = dynamic_cast<const cad::Dictionary*>(db.peek(slovnik));
            if (!d)
                continue;
            for (const auto& [klic, id] : d->entries()) {
                cad::Object* o = nullptr;
                if (db.open(id, cad::OpenMode::Write, o) != cad::Status::Success)
                    continue;
                if (auto* m = dynamic_cast<cad::MultileaderStyle*>(o)) {
                    cad::ObjectId styl = m->textStyle;
                    // The text style is a plain member whose assignment reports no failure, so the
                    // right to write is asked for first.
                    if (Nahrad(dvojiceTS, styl) && m->checkWritable() == cad::Status::Success) {
                        m->textStyle = styl;
                        ++vMLS;
                    }
                } else if (auto* t = dynamic_cast<cad::TableStyle*>(o)) {
                    // Each row type has a style of its own: a title may use another
                    // old style than the data rows.
                    bool zmenen = false;
                    for (cad::TableCellStyle& radek : t->rows) {
                        cad::ObjectId styl = radek.textStyle;
                        if (Nahrad(dvojiceTS, styl) && t->checkWritable() == cad::Status::Success) {
                            radek.textStyle = styl;
                            zmenen = true;
                        }
                    }
                    // A table style counts once however many of its rows changed.
                    if (zmenen)
                        ++vMLS;
                }
                o->close();
            }
            TiskniNaRadekF(L"\nBylo převedeno %i textových stylů v M-Leader stylech", vMLS);
        }
    }
    if (!dvojiceLT.empty()) {
        int prevedeno = 0, neprevedeno = 0;
        auto* vrstvy = static_cast<const cad::SymbolTable*>(db.peek(db.layerTable()));
        for (cad::ObjectId id : vrstvy->records()) {
            cad::LayerRecord* h = nullptr;
            if (db.open(id, cad::OpenMode::Write, h) != cad::Status::Success)
                continue;
            cad::ObjectId typ = h->linetype();
            // From here typ is the new linetype, so the message for a failed layer names the one
            // that could not be set, not the one it still has.
            if (Nahrad(dvojiceLT, typ)) {
                if (h->setLinetype(typ) == cad::Status::Success) {
                    ++prevedeno;
                } else {
                    ++neprevedeno;
                    TiskniNaRadekF(L"\nHladina:    %ls    LType:   %ls", h->name().c_str(), DejNazevZaznamu(typ).c_str());
                }
            }
            h->close();
        }
        TiskniNaRadekF(L"\nBylo převedeno %i typů čar v hladinách, nebylo možné převést %i typů čar v hladinách", prevedeno,
               neprevedeno);
    }

    // The walk gets pointers to the four lists, which therefore must stay alive and unchanged
    // until it ends. It covers model space, layouts and block definitions.
    CVyxCmd::ZmenTS_DS_MLS fce(&dvojiceMLS, &dvojiceTS, &dvojiceDS, &dvojiceLT);
    ProjdiVsechnyBloky(fce, PROJDI_MODEL | PROJDI_LAYOUTY | PROJDI_BLOKY, true, 2);

    // The current styles must not be left on records that are erased below.
    if (cad::ObjectId novy = Nahrada(dvojiceDS, db.currentDimStyle()); !novy.isNull())
        db.setCurrentDimStyle(novy);
    // A null result means the current style is not an old one, and it stays. The current text
    // style is handled further down, through aktualni.
    if (cad::ObjectId novy = Nahrada(dvojiceMLS, db.currentMultileaderStyle()); !novy.isNull())
        db.setCurrentMultileaderStyle(novy);

    // An old record that something still names (an entity on a locked layer, which the walk
    // cannot change) stays and is reported, as a merged layer that still holds entities.
    std::set<cad::ObjectId> stare;
    // The old ids of the four kinds go into one set, so a single pass over the drawing counts them
    // together.
    for (const SeznamDvojicId* seznam : {&dvojiceTS, &dvojiceDS, &dvojiceLT, &dvojiceMLS})
        for (const auto& [stary, novy] : *seznam)
            stare.insert(stary);
    // Must follow the replacements above, as it counts what they could not change. With no pairs
    // the walk through the drawing is spared.
    const std::map<cad::ObjectId, int> pouzite =
        stare.empty() ? std::map<cad::ObjectId, int>{} : PouzitiZaznamu(db, stare);
    cad::ObjectId aktualni = db.currentTextStyle();
    // Splits a list of pairs: those whose old record has no use left are returned for erasing, the
    // others are reported with their count and dropped. The way to get a name is passed in,
    // because a multileader style is named by its dictionary key.
    auto bezPouzitych = [&](const SeznamDvojicId& dvojice, const wchar_t* zprava, auto nazev) {
        SeznamDvojicId smazat;
        for (const auto& jedna : dvojice) {
            auto it = pouzite.find(jedna.first);
            if (it == pouzite.end()) {
                smazat.push_back(jedna);
                continue;
            }
            TiskniNaRadekF(zprava, nazev(jedna.first).c_str(), it->second);
            // The current text style follows its pair as it does when the old one goes.
            if (jedna.first == aktualni) {
                // An old text style that stays must not stay current, or new texts would go on
                // using it. The variable is updated along with the drawing because NahradStyly
                // gets it later. It holds a text style id, so just the text style list can match
                // it.
                db.setCurrentTextStyle(jedna.second);
                aktualni = jedna.second;
            }
        }
        return smazat;
    };
    const wchar_t* zpravaStylu = L"\nStyl '%ls' nebyl vymazán, používá ho %i objektů, které nešlo převést";
    auto nazevZaznamu = [](cad::ObjectId id) { return DejNazevZaznamu(id); };
    // Gives an empty name when the dictionary cannot be read; the message is then printed without
    // one.
    auto nazevMultiodkazu = [&db](cad::ObjectId id) {
        const auto* d = dynamic_cast<const cad::Dictionary*>(db.peek(db.multileaderStyleDictionary()));
        return d ? d->keyOf(id) : std::wstring();
    };
    // The four lists are filtered before the first erase, so the names in the messages are read
    // while the records still exist.
    const SeznamDvojicId smazatTS = bezPouzitych(dvojiceTS, zpravaStylu, nazevZaznamu);
    const SeznamDvojicId smazatDS = bezPouzitych(dvojiceDS, zpravaStylu, nazevZaznamu);
    const SeznamDvojicId smazatLT =
        bezPouzitych(dvojiceLT, L"\nTyp čáry '%ls' nebyl vymazán, používá ho %i objektů, které nešlo převést",
                     nazevZaznamu);
    const SeznamDvojicId smazatMLS = bezPouzitych(dvojiceMLS, zpravaStylu, nazevMultiodkazu);

    int nesmazano = 0;
    for (const SeznamDvojicId* seznam : {&smazatTS, &smazatDS, &smazatLT})
        nesmazano += NahradStyly(*seznam, aktualni);
    // Multileader styles live in a dictionary, not a symbol table, so they are removed by key here
    // and do not go through NahradStyly.
    for (const auto& [stary, novy] : smazatMLS) {
        cad::Dictionary* d = nullptr;
        if (db.open(db.multileaderStyleDictionary(), cad::OpenMode::Write, d) != cad::Status::Success) {
            // Counted per style: with three styles to remove and a dictionary that will not open,
            // the total grows by 3.
            ++nesmazano;
            continue;
        }
        const std::wstring klic = d->keyOf(stary);
        // An empty key means the style has no entry in the dictionary; it counts as not erased,
        // and remove is not called for it.
        if (klic.empty() || d->remove(klic) != cad::Status::Success)
            ++nesmazano;
        d->close();
    }
    if (nesmazano != 0)
        TiskniNaRadekF(L"\nNepodařilo se smazat %i starých stylů", nesmazano);
}
