/*
 * Keeps the standard definitions of layers, text, multileader and dimension styles in four maps
 * and creates the matching records in the current drawing when they are asked for. The Zajisti
 * functions for layers and styles look in the drawing first and build from a definition only when
 * the record is missing. The maps are filled on the first insert or look-up, guarded by one flag.
 * Other functions rename layers to a new prefix or from old names, and merge those whose target
 * already exists. Opened tables must be closed before another function opens them, or its look-up
 * throws.
 */
#include "_Spolecny/CVyxSet.h"

#include "_Spolecny/CVyxAnno.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxPrikazovyRadek.h"

#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The keys of all four maps are normalised names (upper case, no diacritics), made by Vloz and
// expected by Najdi. An entry inserted directly under another spelling would not be found.
std::map<std::wstring, DefiniceTextovehoStylu> MapaTextovychStylu;
std::map<std::wstring, DefiniceHladiny> MapaHladin;
std::map<std::wstring, DefiniceStyluMultiodkazu> MapaStyluMultiodkazu;
std::map<std::wstring, DefiniceKotovacihoStylu> MapaKotovacichStylu;

namespace {

// Shared by all four maps: they are filled and emptied together.
bool g_bNaplneno = false;

void ZajistiNaplneni()
{
    if (!g_bNaplneno)
        NaplnStandardy();
}

template <class Mapa, class Definice>
void Vloz(Mapa& mapa, Definice definice)
{
    // The standard first: its fill empties the registries, and would drop what a caller
    // inserted before the first look-up.
    ZajistiNaplneni();
    // Taken before the definition is moved from. "VC_kóty" gets the key "VC_KOTY", so spellings
    // that differ only in case or diacritics share one entry.
    std::wstring klic = NormalizovanyKlic(definice.Nazev);
    // try_emplace keeps an existing entry. As the standard is filled first, a later definition
    // with the same key is ignored and cannot replace a standard one.
    mapa.try_emplace(std::move(klic), std::move(definice));
}

template <class Mapa, class Definice>
bool Najdi(Mapa& mapa, std::wstring nazev, const Definice*& definice)
{
    ZajistiNaplneni();
    OdstranDiakritiku(nazev);
    NaVelkaPismena(nazev);
    auto it = mapa.lower_bound(nazev);
    if (it == mapa.end() || it->first != nazev)
        return false;
    // Points into the map. Further inserts leave it valid, but NaplnStandardy clears the maps and
    // ends its life. When nothing is found the pointer is left as the caller set it, so callers
    // start it at nullptr.
    definice = &it->second;
    return true;
}

// The record of a symbol table by exact name.
cad::ObjectId IdZTabulky(cad::ObjectId tabulka, const std::wstring& nazev)
{
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* t = nullptr;
    if (db.open(tabulka, cad::OpenMode::Read, t) != cad::Status::Success)
        VYX_THROW("Nelze otevřít table for reading");
    // A name that is not in the table gives a null id, which the callers take as "create it"; only
    // a table that cannot be opened throws.
    cad::ObjectId id = t->find(nazev);
    t->close();
    return id;
}

} // namespace

// ---------------------------------------------------------------- records

DefiniceHladiny::DefiniceHladiny() = default;

// For a layer described only by colour and linetype, as in ZajistiHladinuSVlastnostmi. StaryNazev
// stays empty, so VytvorHladinu never offers the conversion of old layers for it.
DefiniceHladiny::DefiniceHladiny(std::wstring nazev, int barva, std::wstring typCary)
    : Nazev(std::move(nazev)), Barva(cad::Color::fromIndex(barva)), TloustkaCary(-3), TypCary(std::move(typCary)),
      Tisknout(true), Skupina(4)
{
}

DefiniceHladiny::DefiniceHladiny(std::wstring nazev, int barva, int32_t tloustka, std::wstring typCary,
                                 std::wstring staryNazev, bool tisknout, int32_t skupina)
    : Nazev(std::move(nazev)), Barva(cad::Color::fromIndex(barva)), TloustkaCary(tloustka),
      TypCary(std::move(typCary)), StaryNazev(std::move(staryNazev)), Tisknout(tisknout), Skupina(skupina)
{
}

// Mind the order of the last two parameters: se comes before sd2. The ending "true, false" in
// NaplnStandardy therefore sets dimse and leaves dimsd2 off. dimsd1, dimatfit, dimtad, dimupt and
// Sipka are not set here.
DefiniceKotovacihoStylu::DefiniceKotovacihoStylu(std::wstring nazev, std::wstring textovyStyl, std::wstring pripona,
                                                 int32_t tmove, int32_t just, double lfac, double rnd, int32_t dec,
                                                 double tvp, int32_t zin, bool se, bool sd2)
    : Nazev(std::move(nazev)), TextovyStyl(std::move(textovyStyl)), Pripona(std::move(pripona)), dimtmove(tmove),
      dimjust(just), dimzin(zin), dimdec(dec), dimlfac(lfac), dimrnd(rnd), dimtvp(tvp), dimsd2(sd2), dimse(se)
{
}

// ---------------------------------------------------------------- registries

void VlozDefiniciTextovehoStylu(const DefiniceTextovehoStylu& d) { Vloz(MapaTextovychStylu, d); }
void VlozDefiniciHladiny(DefiniceHladiny d) { Vloz(MapaHladin, std::move(d)); }
void VlozDefiniciStyluMultiodkazu(const DefiniceStyluMultiodkazu& d) { Vloz(MapaStyluMultiodkazu, d); }
void VlozDefiniciKotovacihoStylu(const DefiniceKotovacihoStylu& d) { Vloz(MapaKotovacichStylu, d); }

bool NajdiDefiniciTextovehoStylu(std::wstring n, const DefiniceTextovehoStylu*& d) { return Najdi(MapaTextovychStylu, std::move(n), d); }
bool NajdiDefiniciHladiny(std::wstring n, const DefiniceHladiny*& d) { return Najdi(MapaHladin, std::move(n), d); }
bool NajdiDefiniciStyluMultiodkazu(std::wstring n, const DefiniceStyluMultiodkazu*& d) { return Najdi(MapaStyluMultiodkazu, std::move(n), d); }
bool NajdiDefiniciKotovacihoStylu(std::wstring n, const DefiniceKotovacihoStylu*& d) { return Najdi(MapaKotovacichStylu, std::move(n), d); }

void NaplnStandardy()
{
    // Set before the inserts below: they go through Vloz, which calls ZajistiNaplneni, and with
    // the flag still false that would start this function again without end.
    g_bNaplneno = true;
    // A repeated call also drops the definitions added by callers and invalidates the pointers
    // that the Najdi functions handed out.
    MapaTextovychStylu.clear();
    MapaHladin.clear();
    MapaStyluMultiodkazu.clear();
    MapaKotovacichStylu.clear();

    for (const wchar_t* nazev : {L"VX_TXT_MALY", L"VX_TXT_VELKY"}) {
        DefiniceTextovehoStylu ts;
        ts.Nazev = nazev;
        ts.SouborPisma = L"ArialN.ttf";
        ts.Pismo = L"Arial Narrow";
        VlozDefiniciTextovehoStylu(ts);
    }

    // The text style is given by name only; it is looked up or created when the multileader style
    // itself is created, so the order of the fills does not matter.
    VlozDefiniciStyluMultiodkazu({L"VX_SIPKA", L"VX_TXT_MALY", 2.0, 1.5, 0});
    VlozDefiniciStyluMultiodkazu({L"VX_POZICE", L"VX_TXT_VELKY", 3.5, 1.5, 0});
    VlozDefiniciStyluMultiodkazu({L"VX_TECKA", L"VX_TXT_MALY", 2.0, 0.6, 1});
    VlozDefiniciStyluMultiodkazu({L"VX_VYTYCENI", L"VX_TXT_MALY", 2.0, 0.6, 1});

    struct Radek {
        const wchar_t* nazev;
        int barva;
        int32_t tloustka;
        const wchar_t* typ;
        const wchar_t* stary;
        bool tisk;
    };
    // "*CONT*" is a marker for the drawing's continuous linetype and is not looked up by name.
    // Rows with an old name are the ones PrevedStareHladiny can convert from that name; an empty
    // old name is skipped there.
    static const Radek hladiny[] = {
        {L"VC_popisy_velké", 6, 25, L"*CONT*", L"", true},
        {L"VC_popisy_malé", 120, 18, L"*CONT*", L"", true},
        {L"VC_kóty", 120, 18, L"*CONT*", L"", true},
        {L"VC_kóty_NIV", 20, 18, L"*CONT*", L"", true},
        {L"VC_tabulky", 4, 18, L"*CONT*", L"", true},
        {L"VC_tabulky_popisy", 120, 18, L"*CONT*", L"", true},
        {L"VC_teren_PT", 142, 15, L"*CONT*", L"", true},
        {L"VC_teren_UT", 102, 20, L"*CONT*", L"", true},
        {L"VC_teren_HTU", 212, 18, L"*CONT*", L"", true},
        {L"VC_teren_4TER", 52, 18, L"TEČKOVANÁ", L"", true},
        {L"VC_niveleta_dno", 10, 35, L"*CONT*", L"", true},
        {L"VC_niveleta_vrch", 21, 25, L"*CONT*", L"", true},
        {L"VC_křížení", 30, 18, L"*CONT*", L"", true},
        {L"VC_křížení_ex", 151, 18, L"*CONT*", L"", true},
        {L"VC_odbočky", 40, 18, L"*CONT*", L"", true},
        {L"VC_šachty", 80, 18, L"*CONT*", L"", true},
        {L"VC_čáry", 8, 13, L"*CONT*", L"", true},
        {L"VC_značky", 51, 18, L"*CONT*", L"", true},
        {L"kóty", 4, -3, L"*CONT*", L"zti-KOTY", true},
        {L"kóty_výškové", 4, -3, L"*CONT*", L"zti-KOTY-VYSKOVE", true},
        {L"popisy_020", 4, -3, L"*CONT*", L"zti-POPISY-020", true},
        {L"popisy_035", 20, 35, L"*CONT*", L"zti-POPISY-035", true},
        {L"popisy_050", 90, 53, L"*CONT*", L"zti-POPISY-050", true},
        {L"popisy_nadpis", 20, -3, L"*CONT*", L"zti-POPISY-NADPIS", true},
        {L"šrafy", 8, -3, L"*CONT*", L"zti-SRAFY", true},
        {L"tepelná_izolace", 140, -3, L"IZOLACE", L"zti-IZOL-TEP", true},
        {L"rámeček", 7, 25, L"*CONT*", L"zti-RAMECEK", true},
        {L"terén", 3, -3, L"*CONT*", L"zti-TEREN", true},
        {L"XRefs", 8, -3, L"*CONT*", L"zti-REFERENCE", true},
        {L"osy", 3, -3, L"SV", L"zti-OSY", true},
        {L"netisk", 85, -3, L"*CONT*", L"zti-NETISK", false},
    };
    for (const Radek& r : hladiny)
        VlozDefiniciHladiny(DefiniceHladiny(r.nazev, r.barva, r.tloustka, r.typ, r.stary, r.tisk, 2));

    VlozDefiniciKotovacihoStylu({L"VX_VNEJSI", L"VX_TXT_MALY", L"", 2, 0, 1.0, 5.0, 0, 0.5, 8, false, false});
    VlozDefiniciKotovacihoStylu({L"VX_VNEJSI_M", L"VX_TXT_MALY", L"", 2, 0, 1.0, 0.0, 2, 0.5, 0, false, false});
    VlozDefiniciKotovacihoStylu({L"VX_VNITRNI", L"VX_TXT_MALY", L"", 2, 0, 1.0, 5.0, 0, 0.5, 8, true, false});
    VlozDefiniciKotovacihoStylu({L"VX_VNITRNI_M", L"VX_TXT_MALY", L"", 2, 0, 1.0, 0.0, 2, 0.5, 0, true, false});
    VlozDefiniciKotovacihoStylu({L"VX_VODA1", L"VX_TXT_MALY", L"", 0, 1, 0.001, 0.0, 3, 0.5, 0, true, true});
    VlozDefiniciKotovacihoStylu({L"VX_VODA2", L"VX_TXT_MALY", L"", 0, 2, 0.001, 0.0, 3, 0.5, 0, true, false});
}

// ---------------------------------------------------------------- symbol-table queries

cad::Database& PracovniDatabaze()
{
    // A missing host gives a null document, so a missing host, no open drawing and a document
    // without a database all end in the same exception.
    host::Host* h = host::Host::instanceOrNull();
    host::Document* doc = h ? h->documents().current() : nullptr;
    if (!doc || !doc->hasDatabase())
        VYX_THROW("Není otevřen žádný výkres");
    return doc->database();
}

cad::ObjectId DejIdHladiny(const std::wstring& n) { return IdZTabulky(PracovniDatabaze().layerTable(), n); }
cad::ObjectId DejIdTextovehoStylu(const std::wstring& n) { return IdZTabulky(PracovniDatabaze().textStyleTable(), n); }
cad::ObjectId DejIdKotovacihoStylu(const std::wstring& n) { return IdZTabulky(PracovniDatabaze().dimStyleTable(), n); }
cad::ObjectId DejIdTypuCary(const std::wstring& n) { return IdZTabulky(PracovniDatabaze().linetypeTable(), n); }
cad::ObjectId DejIdBlokuPodleNazvu(const std::wstring& n) { return IdZTabulky(PracovniDatabaze().blockTable(), n); }

cad::ObjectId DejIdStyluMultiodkazu(const std::wstring& nazev)
{
    // Multileader styles are held in a dictionary, not in a symbol table, so IdZTabulky cannot
    // serve here. The way leads through the named objects dictionary to ACAD_MLEADERSTYLE.
    cad::Database& db = PracovniDatabaze();
    cad::Dictionary* nod = nullptr;
    if (db.open(db.namedObjectsDictionary(), cad::OpenMode::Read, nod) != cad::Status::Success)
        VYX_THROW("Nelze otevřít AcDbDictionary pro čtení");
    cad::ObjectId idSlovniku = nod->get(L"ACAD_MLEADERSTYLE");
    cad::Dictionary* mls = nullptr;
    // The null test comes first, so a missing entry is never opened. The outer dictionary is
    // closed before the throw, otherwise it would stay open.
    if (idSlovniku.isNull() || db.open(idSlovniku, cad::OpenMode::Read, mls) != cad::Status::Success) {
        nod->close();
        VYX_THROW("Nelze otevřít AcDbDictionary pro čtení");
    }
    cad::ObjectId id = mls->get(nazev);
    mls->close();
    nod->close();
    return id;
}

cad::Status OtevriHladinuProCteni(cad::ObjectId idHladiny)
{
    cad::LayerRecord* h = nullptr;
    // Opened only to learn the status and closed at once, so the caller gets an answer and no open
    // layer.
    cad::Status s = PracovniDatabaze().open(idHladiny, cad::OpenMode::Read, h);
    if (s == cad::Status::Success)
        h->close();
    return s;
}

std::wstring DejNazevZaznamu(cad::ObjectId id)
{
    cad::Object* o = nullptr;
    // The checks run from left to right: a null id or an id without a database is refused before
    // the database is used. An object that opens but is no symbol table record gives an empty
    // name.
    if (id.isNull() || !id.database() || id.database()->open(id, cad::OpenMode::Read, o) != cad::Status::Success)
        VYX_THROW("Nelze otevřít TableStyleRecord ke čtení");
    std::wstring nazev;
    if (auto* r = dynamic_cast<cad::SymbolTableRecord*>(o))
        nazev = r->name();
    o->close();
    return nazev;
}

std::wstring DejSouborPismaStylu(cad::ObjectId id)
{
    cad::Object* o = nullptr;
    // The starting value is the code reported when the id is null or has no database, since open()
    // is not reached then.
    cad::Status s = cad::Status::NullObjectId;
    if (!id.isNull() && id.database())
        s = id.database()->open(id, cad::OpenMode::Read, o);
    if (s != cad::Status::Success)
        VYX_THROW_CODE("Nelze otevřít TableStyleRecord ke čtení", static_cast<int>(s));
    std::wstring soubor;
    if (auto* ts = dynamic_cast<cad::TextStyleRecord*>(o))
        soubor = ts->fontFile();
    o->close();
    return soubor;
}

// Erases the old style of each pair and returns how many could not be replaced. The caller passes
// the current text style in aktualni and gets it back changed when that style was among the
// replaced ones.
int NahradStyly(const SeznamDvojicId& dvojice, cad::ObjectId& aktualni)
{
    cad::Database& db = PracovniDatabaze();
    int neotevreno = 0;
    for (const auto& [stary, novy] : dvojice) {
        if (stary == aktualni) {
            // A switch that fails keeps the old style: erased, it stayed the current one.
            if (db.setCurrentTextStyle(novy) != cad::Status::Success) {
                ++neotevreno;
                continue;
            }
            // Updated as soon as the switch succeeds, so later pairs are compared with the style
            // that is really current. For the pair A and B with A current, B becomes current and A
            // is then erased.
            aktualni = novy;
        }
        cad::Object* o = nullptr;
        if (db.open(stary, cad::OpenMode::Write, o) != cad::Status::Success) {
            ++neotevreno;
            continue;
        }
        o->erase();
        o->close();
    }
    return neotevreno;
}

bool OdstranPredponu(std::wstring& nazev)
{
    // Looks for the first "_" at positions 0 to 3, so a prefix of up to three characters is cut:
    // "QU_osy" gives "osy", while "ABCD_osy" is left alone and gives false. A name without a
    // prefix can lose its own start, as "VC_kóty" becomes "kóty".
    for (std::size_t i = 0; i < 4 && i < nazev.size(); ++i)
        if (nazev[i] == L'_') {
            nazev.erase(0, i + 1);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- layers

std::wstring PopisHladiny(const DefiniceHladiny& d)
{
    // Only single-digit groups occur; a larger one is written in full.
    return L"VYXU_" + std::to_wstring(d.Skupina) + L"_" + d.Nazev;
}

cad::Status NastavPopisHladiny(const DefiniceHladiny& d, cad::LayerRecord* hladina)
{
    return hladina->setDescription(PopisHladiny(d));
}

// Sets the properties on an open or a new layer and returns the sum of the line weight and plot
// setting codes; 0 means both were accepted. The results of the colour and linetype calls are not
// in the sum.
int NastavVlastnostiHladiny(const DefiniceHladiny& d, cad::LayerRecord* hladina)
{
    cad::Database& db = PracovniDatabaze();
    hladina->setColor(d.Barva);
    cad::ObjectId idTypu;
    if (d.TypCary == L"*CONT*") {
        idTypu = db.continuousLinetype();
    } else {
        idTypu = DejIdTypuCary(d.TypCary);
        // A linetype missing from the drawing is loaded once and looked up again. Only a second
        // miss is an error.
        if (idTypu.isNull()) {
            NactiStandardniTypyCar(d.TypCary, &db);
            idTypu = DejIdTypuCary(d.TypCary);
        }
        if (idTypu.isNull()) {
            // The layer is closed before the throw, so a caller that catches the exception must
            // test whether it is still open before closing it.
            hladina->close();
            VYX_THROW("Nelze načíst standardní typy čar");
        }
    }
    hladina->setLinetype(idTypu);
    int soucet = 0;
    soucet += hladina->setLineWeight(static_cast<cad::LineWeight>(d.TloustkaCary));
    soucet += hladina->setPlottable(d.Tisknout);
    return soucet;
}

cad::ObjectId VytvorHladinu(const DefiniceHladiny& d, const std::wstring& plnyNazev)
{
    cad::Database& db = PracovniDatabaze();
    // The question is asked only when the definition has an old name and the drawing still has a
    // layer of that name.
    if (!d.StaryNazev.empty() && !DejIdHladiny(d.StaryNazev).isNull()) {
        int32_t neptat = 0;
        // Only the presence of the stored number counts, not its value. It is written after
        // Cancel; after No nothing is stored, so the question returns next time. Both answers go
        // on to create a new layer beside the old one.
        if (!CtiXRecordInt(XREC_NEPTAT_STARE_HLADINY, neptat, XREC_SKUPINA_HLADINY)) {
            int odpoved = ui::messageBox(nullptr,
                                         L"Nalezena hladina se starým názvem, převést?\n\nBudou převedeny všechny "
                                         L"hladiny se starými názvy.\n(identické hladiny budou sloučeny)\n\nCancel - "
                                         L"již se neptat",
                                         L"VyxCut pro BricsCad", ui::Buttons::YesNoCancel, ui::Icon::Question);
            if (odpoved == ui::IdYes) {
                // PrevedStareHladiny uses the SlouceniHladin list of its argument as working
                // space, so it gets a copy and the shared definition stays unchanged.
                DefiniceHladiny prace = d;
                PrevedStareHladiny(prace);
                // The conversion normally leaves a layer under the full name; if it did not, the
                // id returned here is null.
                return DejIdHladiny(plnyNazev);
            }
            if (odpoved == ui::IdCancel)
                ZapisXRecordInt(XREC_NEPTAT_STARE_HLADINY, 1, XREC_SKUPINA_HLADINY);
        }
    }

    auto zaznam = std::make_unique<cad::LayerRecord>();
    cad::LayerRecord* h = zaznam.get();
    int soucet = static_cast<int>(h->setName(plnyNazev)) + NastavVlastnostiHladiny(d, h);
    if (soucet != 0)
        VYX_THROW_CODE("Přiřazení hodnot do LayerRecord neproběhlo v pořádku", soucet);
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.layerTable(), cad::OpenMode::Write, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít LayerTable pro zápis");
    cad::ObjectId id;
    // Ownership of the record goes to add(), whose argument is empty afterwards. The raw pointer h
    // is kept to finish the record and close it.
    if (tabulka->add(std::move(zaznam), &id) != cad::Status::Success) {
        tabulka->close();
        VYX_THROW("Nelze přidat LayerTableRecord do databáze");
    }
    tabulka->close();
    NastavPopisHladiny(d, h);
    h->close();
    return id;
}

namespace {

// Reads through peek, which needs no matching close(). An id that is not a layer counts as not
// locked.
bool JeZamcena(cad::ObjectId hladina)
{
    const auto* h = dynamic_cast<const cad::LayerRecord*>(PracovniDatabaze().peek(hladina));
    return h && h->isLocked();
}

} // namespace

cad::ObjectId ZajistiHladinu(std::wstring& nazev)
{
    const DefiniceHladiny* d = nullptr;
    // Replaces the caller's spelling by the standard one before the prefix is added: "koty" finds
    // the key "KOTY" and becomes "kóty". On success nazev leaves this function as the full layer
    // name.
    if (NajdiDefiniciHladiny(nazev, d))
        nazev = d->Nazev;
    const std::wstring plny = JmenoHladiny(nazev);
    cad::ObjectId id = DejIdHladiny(plny);
    if (id.isNull()) {
        // Neither in the drawing nor among the definitions: a null id is returned without an
        // exception, and nazev stays as it was given.
        if (!d)
            return {};
        id = VytvorHladinu(*d, plny);
        // A layer converted from an old name is the user's old layer with its lock: it
        // asks to be unlocked as any layer found here does.
        if (id.isNull() || !JeZamcena(id)) {
            nazev = plny;
            return id;
        }
    }

    // Opened for reading first; write access is requested only if the layer really has to be
    // unlocked.
    cad::LayerRecord* h = nullptr;
    if (PracovniDatabaze().open(id, cad::OpenMode::Read, h) != cad::Status::Success)
        throw CVyxEasyExcept(L"Hladinu nelze otevřít ani pro čtení");
    if (h->isLocked()) {
        CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
        // A remembered consent skips the question. Without a settings object the question is asked
        // each time and the answer cannot be kept.
        if (!nastaveni || !nastaveni->JeOdpoved(ODPOVED_ODEMKNOUT_HLADINY)) {
            const std::wstring otazka = L"Hladina " + plny + L" je zamčená, ODEMKNOUT?";
            uint32_t odpoved = ZpravaTaskDialog(nullptr, otazka.c_str(),
                                                L"Do zamčených hladin nelze vykreslovat entity řezu a řez samotný",
                                                0x16, false, IKONA_VAROVANI, nullptr, L"VyxCut pro BricsCad");
            // Without bit 2 the answer is a refusal and the layer stays locked. Bit 0x40 is looked
            // at only after consent, so a refusal is never remembered.
            if ((odpoved & 2) == 0) {
                h->close();
                throw CVyxEasyExcept(L"Hladina je zamčená");
            }
            if ((odpoved & 0x40) && nastaveni)
                nastaveni->ZapamatujOdpoved(ODPOVED_ODEMKNOUT_HLADINY, 0);
        }
        if (h->upgradeOpen() != cad::Status::Success) {
            h->close();
            throw CVyxEasyExcept(L"Hladinu nelze otevřít pro zápis (je stále zamčená)");
        }
        // The unlocking lasts: nothing in this function locks the layer again after use.
        h->setLocked(false);
    }
    h->close();
    nazev = plny;
    return id;
}

// An existing layer is returned as it is: barva and typCary apply only to a new one, and a lock is
// not checked, unlike in ZajistiHladinu.
cad::ObjectId ZajistiHladinuSVlastnostmi(std::wstring& nazev, int barva, const std::wstring& typCary)
{
    const std::wstring plny = JmenoHladiny(nazev);
    cad::ObjectId id = DejIdHladiny(plny);
    if (id.isNull())
        id = VytvorHladinu(DefiniceHladiny(nazev, barva, typCary), plny);
    nazev = plny;
    return id;
}

// Gives old or differently spelled layers their standard names under the current prefix. A layer
// is renamed when the target name is free and queued for merging when another layer has it. With
// the prefix QU, "zti-OSY" becomes "QU_osy".
int PrevedStareHladiny(DefiniceHladiny& definice)
{
    cad::Database& db = PracovniDatabaze();
    ZajistiNaplneni();
    const cad::ObjectId puvodniAktualni = db.currentLayer();
    // A current layer cannot be erased, so "0" stands in during the merge. Each way out of this
    // function sets a current layer again.
    db.setCurrentLayer(db.layerZero());

    std::map<std::wstring, const DefiniceHladiny*> stare;
    for (const auto& [klic, d] : MapaHladin) {
        if (d.StaryNazev.empty())
            continue;
        std::wstring k = d.StaryNazev;
        // This key is only upper-cased, while the key of the look-up below also loses its
        // diacritics. Old names must therefore have none, as is the case in the standard table.
        // The pointers stay valid because MapaHladin is not changed meanwhile.
        stare.emplace(NaVelkaPismena(k), &d);
    }

    // The prefix first: asking for it may rename layers, which needs the table closed.
    std::wstring predpona;
    try {
        predpona = DejPredponuHladin();
    } catch (...) {
        db.setCurrentLayer(puvodniAktualni);
        throw;
    }
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.layerTable(), cad::OpenMode::Write, tabulka) != cad::Status::Success) {
        db.setCurrentLayer(puvodniAktualni);
        VYX_THROW("Nelze otevřít Layer table for writting");
    }
    SeznamDvojicId& slouceni = definice.SlouceniHladin;
    int pocet = 0;
    cad::LayerRecord* h = nullptr;
    cad::ObjectId prejmenovana;   // renamed, its properties not yet set
    std::wstring puvodniNazev;
    // A step that fails (a linetype that cannot be loaded) closes what is open: every
    // later look-up of a layer would find the table open for writing and throw.
    try {
        for (cad::ObjectId idHladiny : tabulka->records()) {
            // h is null whenever no layer is held open, so the catch block knows whether there is
            // something to close.
            h = nullptr;
            if (db.open(idHladiny, cad::OpenMode::Read, h) != cad::Status::Success) {
                h = nullptr;
                continue;
            }
            std::wstring n = h->name();
            std::wstring k = n;
            NaVelkaPismena(k);
            OdstranDiakritiku(k);
            const DefiniceHladiny* shoda = nullptr;
            // The whole name is tried against the old names first; only when that fails is a
            // prefix cut off and the rest tried against the standard names.
            if (auto it = stare.find(k); it != stare.end()) {
                shoda = it->second;
            } else {
                // The same cut as in OdstranPredponu, made on n and k together. It relies on both
                // strings having their characters at the same positions.
                for (std::size_t i = 0; i < 4 && i < n.size(); ++i)
                    if (n[i] == L'_') {
                        n.erase(0, i + 1);
                        k.erase(0, i + 1);
                        break;
                    }
                if (auto it2 = MapaHladin.find(k); it2 != MapaHladin.end())
                    shoda = &it2->second;
            }
            // n keeps its original spelling, so the comparison is exact: "XX_osy" is cut to "osy"
            // and left alone, while "XX_OSY" also matches but differs in spelling and is renamed.
            if (!shoda || n == shoda->Nazev) {
                h->close();
                h = nullptr;
                continue;
            }
            const std::wstring cil = predpona + L"_" + shoda->Nazev;
            if (h->upgradeOpen() != cad::Status::Success) {
                h->close();
                h = nullptr;
                continue;
            }
            // Counted before the outcome is known, so merged layers are included, and so is one
            // whose rename is refused.
            ++pocet;
            cad::ObjectId existujici = tabulka->find(cil);
            // The look-up may return the layer itself when the names differ only in letter case,
            // as "QU_OSY" and "QU_osy" do. That is a rename; merging it would erase the layer into
            // itself.
            if (!existujici.isNull() && existujici != idHladiny) {
                slouceni.emplace_back(idHladiny, existujici);
            } else {
                // NastavVlastnostiHladiny can throw after the rename has succeeded. The saved name
                // and id let the catch block undo just this layer; the id is cleared once the
                // properties are set.
                puvodniNazev = h->name();
                if (h->setName(cil) == cad::Status::Success) {
                    prejmenovana = idHladiny;
                    NastavVlastnostiHladiny(*shoda, h);
                    NastavPopisHladiny(*shoda, h);
                    prejmenovana = cad::ObjectId();
                }
            }
            h->close();
            h = nullptr;
        }
    } catch (...) {
        // NastavVlastnostiHladiny closes the layer itself before it throws, hence the isOpen()
        // test.
        if (h && h->isOpen())
            h->close();
        // The layer whose properties failed keeps the user's name.
        cad::LayerRecord* zpet = nullptr;
        if (!prejmenovana.isNull() && db.open(prejmenovana, cad::OpenMode::Write, zpet) == cad::Status::Success) {
            zpet->setName(puvodniNazev);
            zpet->close();
        }
        tabulka->close();
        // The queued merges are dropped, so no entity is moved after a failure. Layers renamed
        // earlier in the loop keep their new names.
        slouceni.clear();
        db.setCurrentLayer(puvodniAktualni);
        throw;
    }
    // SlucHladiny opens the same table for writing, so it has to be closed first.
    tabulka->close();
    SlucHladiny(slouceni);
    // The user's current layer merged (and erased) is followed by the layer it went into:
    // put back as current it was refused, and "0" stayed current.
    cad::ObjectId aktualni = puvodniAktualni;
    for (const auto& [stara, nova] : slouceni)
        if (stara == puvodniAktualni && stara.isErased())
            aktualni = nova;
    slouceni.clear();
    TiskniNaRadekF(L"\nBylo převedeno %i hladin", pocet);
    db.setCurrentLayer(aktualni);
    return pocet;
}

int SeznamHladinStandardu(std::set<std::wstring>& nazvy)
{
    // Gives the names without a prefix. Groups with none of the low five bits set are left out: 2
    // is taken, 32 is not. The result is the size of the whole set, including names it held before
    // the call.
    ZajistiNaplneni();
    for (const auto& [klic, d] : MapaHladin)
        if (d.Skupina & 0x1F)
            nazvy.insert(d.Nazev);
    return static_cast<int>(nazvy.size());
}

int PrejmenujPredponuHladin(const std::wstring& stara, const std::wstring& nova)
{
    cad::Database& db = PracovniDatabaze();
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.layerTable(), cad::OpenMode::Read, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít LayerStyle table for reading");
    // Only names that carry the old prefix and its "_": a user's layer that merely
    // starts with the same letters is no layer of the plug-in. In any letter case, as
    // the drawing finds the layer by its name.
    const std::wstring zacatek = stara + L"_";
    // A new prefix that begins with the old one and its "_" (AB to AB_): its own layers
    // also begin so, and renamed again they left the family ("AB__osy" to "AB___osy").
    const std::wstring cil = nova + L"_";
    // For AB to AB_ the old start is "AB_" and the new one "AB__", so "AB__osy" is recognised as
    // done and "AB_osy" becomes "AB__osy". The strict size test keeps a change of letter case
    // alone, such as qu to QU, from being taken for this case.
    const bool cilZacinaStejne = cil.size() > zacatek.size() &&
                                 cad::sameSymbolName(std::wstring_view(cil).substr(0, zacatek.size()), zacatek);
    SeznamDvojicId slouceni;
    int pocet = 0;
    for (cad::ObjectId id : tabulka->records()) {
        cad::LayerRecord* h = nullptr;
        if (db.open(id, cad::OpenMode::Write, h) != cad::Status::Success)
            continue;
        const std::wstring nazev = h->name();
        const bool jizNova = cilZacinaStejne && nazev.size() >= cil.size() &&
                             cad::sameSymbolName(std::wstring_view(nazev).substr(0, cil.size()), cil);
        // Dependent layers belong to an external reference and are passed over, as are those that
        // already have the new prefix.
        if (!h->isDependent() && !jizNova && nazev.size() >= zacatek.size() &&
            cad::sameSymbolName(std::wstring_view(nazev).substr(0, zacatek.size()), zacatek)) {
            // Only the prefix is replaced; the "_" comes along with the rest: "QU_osy" with the
            // new prefix AB gives "AB" and "_osy".
            const std::wstring novy = nova + nazev.substr(stara.size());
            cad::Status s = h->setName(novy);
            // A taken name means that the target layer exists, so the pair is merged after the
            // loop. Another failure leaves the layer as it was and is not counted.
            if (s == cad::Status::Success)
                ++pocet;
            else if (s == cad::Status::DuplicateRecordName)
                slouceni.emplace_back(id, tabulka->find(novy));
        }
        h->close();
    }
    tabulka->close();
    TiskniNaRadekF(L"\nBylo převedeno %i hladin, bude sloučeno %i hladin", pocet, static_cast<int>(slouceni.size()));
    // Called after the table is closed, because it opens it for writing. The merged layers are not
    // in the returned count.
    SlucHladiny(slouceni);
    return pocet;
}

namespace {

// How many entities of the drawing (the attributes of references included) stand on each
// layer.
std::map<cad::ObjectId, int> EntityVHladinach(cad::Database& db)
{
    std::map<cad::ObjectId, int> pocty;
    // A layer without entities gets no entry, and SlucHladiny relies on that: an entry there means
    // the layer is not empty.
    ProjdiEntityVcetneAtributu(db, [&](const cad::Entity& e) { ++pocty[e.layer()]; });
    return pocty;
}

} // namespace

void ProjdiEntityVcetneAtributu(cad::Database& db, const std::function<void(const cad::Entity&)>& fn)
{
    // Everything is read through peek, so nothing has to be closed, and an object that cannot be
    // read is skipped. Attributes hang on their block reference and not in the entity list of the
    // block, so they need the inner loop.
    const auto* bloky = dynamic_cast<const cad::SymbolTable*>(db.peek(db.blockTable()));
    if (!bloky)
        return;
    for (cad::ObjectId idBloku : bloky->records()) {
        const auto* blok = dynamic_cast<const cad::BlockTableRecord*>(db.peek(idBloku));
        if (!blok)
            continue;
        for (cad::ObjectId idEntity : blok->entities()) {
            const auto* e = dynamic_cast<const cad::Entity*>(db.peek(idEntity));
            if (!e)
                continue;
            fn(*e);
            if (const auto* reference = dynamic_cast<const cad::BlockReference*>(e))
                for (cad::ObjectId idAtributu : reference->attributes())
                    if (const auto* a = dynamic_cast<const cad::Entity*>(db.peek(idAtributu)))
                        fn(*a);
        }
    }
}

// Moves the entities of each first layer to the second one and then erases the first. The layer
// table must be closed when this is called. Entities are moved before the table is opened, so an
// exception from that open leaves them on their new layers.
void SlucHladiny(const SeznamDvojicId& dvojice)
{
    cad::Database& db = PracovniDatabaze();
    CVyxCmd::ZmenHladinu fce;
    // Only the address is stored, so the list has to live until ProjdiVsechnyBloky returns.
    fce.m_pHladiny = &dvojice;
    int zmeneno = ProjdiVsechnyBloky(fce, PROJDI_MODEL | PROJDI_LAYOUTY | PROJDI_BLOKY);
    TiskniNaRadekF(L"\nPřevedeno %i entit", zmeneno);

    // An entity that could not be moved (on a locked layer) keeps its old layer: erased,
    // the layer would be named in the saved file without a record and come back, unlocked,
    // when the file is read.
    const std::map<cad::ObjectId, int> zbyle = dvojice.empty() ? std::map<cad::ObjectId, int>{} : EntityVHladinach(db);
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.layerTable(), cad::OpenMode::Write, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít Layer table for writing");
    for (const auto& [stara, prezivsi] : dvojice) {
        cad::Object* o = nullptr;
        if (db.open(stara, cad::OpenMode::Write, o) != cad::Status::Success)
            continue;
        if (auto* h = dynamic_cast<cad::LayerRecord*>(o)) {
            // An entry means that entities remained on the old layer: it is kept and reported with
            // their number. Only a layer without an entry is erased.
            if (auto it = zbyle.find(stara); it != zbyle.end())
                TiskniNaRadekF(L"\nHladina '%ls' nebyla vymazána, zůstalo v ní %i entit, které nešlo převést",
                               h->name().c_str(), it->second);
            else if (h->erase() != cad::Status::Success)
                TiskniNaRadekF(L"\nHladinu '%ls' se nepodařilo vymazat", h->name().c_str());
        }
        o->close();
    }
    tabulka->close();
}

// ---------------------------------------------------------------- styles

int NastavTextovyStyl(const DefiniceTextovehoStylu& d, cad::TextStyleRecord* ts)
{
    // The status codes are added up, so 0 means that each setter succeeded. A different sum may
    // mix several failures and does not identify one of them.
    cad::Status sPismo = ts->setFontFile(d.SouborPisma);
    TiskniNaRadekF(L"\nXXXXX: %i", static_cast<int>(sPismo));
    int soucet = static_cast<int>(sPismo);
    soucet += ts->setShapeFile(false);
    soucet += ts->setTypeface({d.Pismo, d.Tucne != 0, d.Kurziva != 0, 1, 0});
    soucet += ts->setVertical(false);
    soucet += ts->setObliquingAngle(0.0);
    soucet += ts->setPriorSize(2.0);
    soucet += ts->setTextSize(d.Vyska);
    soucet += ts->setWidthFactor(d.SirkovyFaktor);
    soucet += ts->setGenerationFlags(0);
    return soucet;
}

cad::ObjectId VytvorTextovyStyl(const DefiniceTextovehoStylu& d)
{
    cad::Database& db = PracovniDatabaze();
    auto zaznam = std::make_unique<cad::TextStyleRecord>();
    cad::TextStyleRecord* ts = zaznam.get();
    TiskniNaRadekF(L"\n%ls", d.Nazev.c_str());
    int soucet = static_cast<int>(ts->setName(d.Nazev)) + NastavTextovyStyl(d, ts);
    if (soucet != 0)
        VYX_THROW_CODE("Přiřazení hodnot do TextStyleRecord neproběhlo v pořádku", soucet);
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.textStyleTable(), cad::OpenMode::Write, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít TexTStyleTable");
    cad::ObjectId id;
    if (tabulka->add(std::move(zaznam), &id) != cad::Status::Success) {
        tabulka->close();
        VYX_THROW("Nelze přidat TexTStyleTableRecord do databáze");
    }
    tabulka->close();
    // Done after the record has joined the drawing and while it is still open; the other two style
    // builders keep the same order.
    NastavAnotativni(ts, true);
    ts->close();
    return id;
}

int NastavStylMultiodkazu(const DefiniceStyluMultiodkazu& d, cad::MultileaderStyle* s)
{
    // The fields below are assigned directly and report nothing, so the write check enters the sum
    // on their behalf.
    int soucet = static_cast<int>(s->checkWritable());
    // Creates the text style when the drawing lacks it. A name without a definition gives a null
    // id, which makes the sum nonzero, and VytvorStylMultiodkazu then throws.
    s->textStyle = ZajistiTextovyStyl(d.TextovyStyl);
    if (s->textStyle.isNull())
        soucet += static_cast<int>(cad::Status::NullObjectId);
    s->textHeight = d.VyskaTextu;
    s->leaderLineType = 1;
    s->textLeftAttachment = 2;
    s->textRightAttachment = 2;
    s->arrowSize = d.VelikostSipky;
    s->contentType = 2;
    s->enableDogleg = true;
    s->doglegLength = MLS_DELKA_LOMENI;
    // The gap follows the text: a height of 2.0 gives 1.0.
    s->landingGap = d.VyskaTextu / 2.0;
    s->textAlwaysLeft = false;
    s->alignSpace = MLS_MEZERA_ZAROVNANI;

    if (d.DruhSipky == 1) {
        cad::Database& db = PracovniDatabaze();
        cad::SymbolTable* bloky = nullptr;
        if (db.open(db.blockTable(), cad::OpenMode::Read, bloky) != cad::Status::Success)
            VYX_THROW("Nelze otevřít Block table for reading");
        cad::ObjectId tecka = bloky->find(L"_DOT");
        // Closed before DIMBLK is set, since the host may then have to add the block to this
        // table.
        bloky->close();
        if (tecka.isNull()) {
            // The host makes a named arrow block when DIMBLK names it; the user's DIMBLK
            // is put back afterwards.
            host::SystemVariables& promenne = host::variables();
            // Read before it is overwritten. If it cannot be read, there is nothing to put back
            // and the new value stays.
            std::optional<host::Value> puvodni = promenne.get(L"DIMBLK");
            if (promenne.set(L"DIMBLK", host::Value::string(L"_DOT")) != host::Result::Normal)
                VYX_THROW("Nelze nastavit proměnnou DIMBLK");
            if (puvodni)
                promenne.set(L"DIMBLK", *puvodni);
            tecka = DejIdBlokuPodleNazvu(L"_DOT");
        }
        s->arrowBlock = tecka;
    } else {
        s->arrowBlock = {};
    }
    return soucet;
}

cad::ObjectId VytvorStylMultiodkazu(const DefiniceStyluMultiodkazu& d)
{
    cad::Database& db = PracovniDatabaze();
    auto styl = std::make_unique<cad::MultileaderStyle>();
    cad::MultileaderStyle* s = styl.get();
    if (NastavStylMultiodkazu(d, s) != 0)
        VYX_THROW("Nepodařilo se nastavit některou z hodnot pro AcDbMLeaderStyle");

    cad::Dictionary* nod = nullptr;
    if (db.open(db.namedObjectsDictionary(), cad::OpenMode::Read, nod) != cad::Status::Success)
        VYX_THROW("Nelze otevřít AcDbNamedObjectDictionary for read");
    cad::Dictionary* slovnik = nullptr;
    if (db.open(nod->get(L"ACAD_MLEADERSTYLE"), cad::OpenMode::Write, slovnik) != cad::Status::Success) {
        nod->close();
        VYX_THROW("Nelze otevřít AcDbMLeaderDictionary for write");
    }
    cad::ObjectId id;
    // The name is only the key in the dictionary, so there is no setName() as with the table
    // records. Ownership passes to the dictionary, and s is kept to finish and close the style.
    if (slovnik->setAt(d.Nazev, std::move(styl), &id) != cad::Status::Success) {
        slovnik->close();
        nod->close();
        VYX_THROW("Nelze vytvořit otevřít AcDbMLeaderDictionary for write");
    }
    slovnik->close();
    nod->close();
    NastavAnotativni(s, true);
    s->close();
    return id;
}

int NastavKotovaciStyl(const DefiniceKotovacihoStylu& d, cad::DimStyleRecord* ds)
{
    using cad::DimVar;
    // DIMTXSTY takes an id and not a name, so the text style is found or created before the
    // variables are set.
    const cad::ObjectId idTextu = ZajistiTextovyStyl(d.TextovyStyl);
    int soucet = 0;
    soucet += ds->set(DimVar::DIMCLRD, 0);
    soucet += ds->set(DimVar::DIMCLRE, 0);
    soucet += ds->set(DimVar::DIMCLRT, 0);
    soucet += ds->set(DimVar::DIMFXLENON, 0);
    soucet += ds->set(DimVar::DIMASZ, DS_DIMASZ);
    soucet += ds->set(DimVar::DIMDLE, DS_DIMDLE);
    soucet += ds->set(DimVar::DIMEXE, DS_DIMEXE);
    soucet += ds->set(DimVar::DIMEXO, DS_DIMEXO);
    soucet += ds->set(DimVar::DIMGAP, DS_DIMGAP);
    soucet += ds->set(DimVar::DIMDSEP, 46);
    soucet += ds->set(DimVar::DIMLUNIT, 2);
    soucet += ds->set(DimVar::DIMSAH, 0);
    soucet += ds->set(DimVar::DIMSOXD, 0);
    soucet += ds->set(DimVar::DIMTIH, 0);
    soucet += ds->set(DimVar::DIMTOH, 0);
    soucet += ds->set(DimVar::DIMTOFL, 1);
    soucet += ds->set(DimVar::DIMTXT, DS_DIMTXT);
    soucet += ds->set(DimVar::DIMTXSTY, idTextu);
    // Multiplies the measured length: the factor 0.001 of VX_VODA1 turns 2500 into 2.5.
    soucet += ds->set(DimVar::DIMLFAC, d.dimlfac);
    soucet += ds->set(DimVar::DIMPOST, d.Pripona);
    // Rounds to the nearest multiple: with the 5.0 of VX_VNEJSI a length of 2503 reads 2505; 0.0
    // means no rounding.
    soucet += ds->set(DimVar::DIMRND, d.dimrnd);
    soucet += ds->set(DimVar::DIMDEC, d.dimdec);
    soucet += ds->set(DimVar::DIMSD1, d.dimsd1 ? 1 : 0);
    soucet += ds->set(DimVar::DIMSD2, d.dimsd2 ? 1 : 0);
    // One flag controls both extension lines, whereas the two dimension line halves have their own
    // flags above.
    soucet += ds->set(DimVar::DIMSE1, d.dimse ? 1 : 0);
    soucet += ds->set(DimVar::DIMSE2, d.dimse ? 1 : 0);
    soucet += ds->set(DimVar::DIMATFIT, d.dimatfit);
    soucet += ds->set(DimVar::DIMTAD, d.dimtad);
    soucet += ds->set(DimVar::DIMTVP, d.dimtvp);
    soucet += ds->set(DimVar::DIMTMOVE, d.dimtmove);
    soucet += ds->set(DimVar::DIMUPT, d.dimupt ? 1 : 0);
    soucet += ds->set(DimVar::DIMJUST, d.dimjust);
    soucet += ds->set(DimVar::DIMZIN, d.dimzin);
    return soucet;
}

cad::ObjectId VytvorKotovaciStyl(const DefiniceKotovacihoStylu& d)
{
    using cad::DimVar;
    cad::Database& db = PracovniDatabaze();
    auto zaznam = std::make_unique<cad::DimStyleRecord>();
    cad::DimStyleRecord* ds = zaznam.get();
    int soucet = static_cast<int>(ds->setName(d.Nazev)) + NastavKotovaciStyl(d, ds);
    if (soucet != 0)
        VYX_THROW_CODE("Přiřazení hodnot do DimStyleRecord neproběhlo v pořádku", soucet);
    cad::SymbolTable* tabulka = nullptr;
    if (db.open(db.dimStyleTable(), cad::OpenMode::Write, tabulka) != cad::Status::Success)
        VYX_THROW("Nelze otevřít DimStyleTable pro zápis");
    cad::ObjectId id;
    if (tabulka->add(std::move(zaznam), &id) != cad::Status::Success) {
        tabulka->close();
        VYX_THROW("Nelze přidat DimStyleRecord do databáze");
    }
    tabulka->close();
    // The arrow block lives in the drawing, so the record must be in it first.
    if (ds->setArrow(DimVar::DIMBLK, d.Sipka) != cad::Status::Success) {
        // The record is already in the drawing, so it must be erased: left there half set, it
        // would be found by ZajistiKotovaciStyl next time and taken as finished.
        ds->erase();
        ds->close();
        VYX_THROW("Přiřazení hodnot do DimStyleRecord neproběhlo v pořádku");
    }
    NastavAnotativni(ds, true);
    ds->close();
    return id;
}

cad::ObjectId ZajistiTextovyStyl(const std::wstring& nazev)
{
    // A style already in the drawing wins and is not compared with the definition, so the user's
    // changes to it stay. The result is null only when neither the drawing nor the definitions
    // know the name.
    cad::ObjectId id = DejIdTextovehoStylu(nazev);
    const DefiniceTextovehoStylu* d = nullptr;
    if (id.isNull() && NajdiDefiniciTextovehoStylu(nazev, d))
        id = VytvorTextovyStyl(*d);
    return id;
}

cad::ObjectId ZajistiStylMultiodkazu(const std::wstring& nazev)
{
    // Throws when the drawing has no multileader style dictionary; a missing style is created,
    // along with its text style if needed.
    cad::ObjectId id = DejIdStyluMultiodkazu(nazev);
    const DefiniceStyluMultiodkazu* d = nullptr;
    if (id.isNull() && NajdiDefiniciStyluMultiodkazu(nazev, d))
        id = VytvorStylMultiodkazu(*d);
    return id;
}

cad::ObjectId ZajistiKotovaciStyl(const std::wstring& nazev)
{
    cad::ObjectId id = DejIdKotovacihoStylu(nazev);
    const DefiniceKotovacihoStylu* d = nullptr;
    // The definition is found in any case and without diacritics, and the new style gets the
    // spelling of the definition, not that of the caller.
    if (id.isNull() && NajdiDefiniciKotovacihoStylu(nazev, d))
        id = VytvorKotovaciStyl(*d);
    return id;
}
