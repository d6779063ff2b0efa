// The route's longitudinal profile as one block: finding and reusing the block, the header,
// the height, land and section bands, the picture, the break numbers, the crossings and the
// casings; the network's and the project's drawing of all their routes; erasing, finding
// and zooming to the drawn block.
#include "_Cut/CVyxRezVykres.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxCmd.h"
#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/VyxPrikazovyRadek.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cwchar>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr const wchar_t* WEB = L"www.pilverando.cz";

// The answers of the profile's own questions. Within a drawing action they hold for the
// rest of it; outside one the word of the message boxes, shared with every other question
// of the plug-in, must still hold the answer the profile's own question got.
bool s_bAnoVsemUmisteni = false;
bool s_bNezobrazovatChyby = false;
// Set between ZahajVykresleniRezu and UkonciVykresleniRezu. While it is set, the two stored
// answers count on their own; otherwise they count only as long as g_PosledniOdpoved still holds
// the matching bit (0x40 for the placement, 0x80 for the messages).
bool s_bVAkci = false;
// Routes to redraw after the current one. The pointers are not owned, so the set is emptied at the
// start and at the end of an action, and none of them is carried into the next one.
std::unordered_set<CVyxTrasa*> s_KrizeneTrasy;

// Formats one number into a buffer of 64 wide characters, the terminator included. A text that
// does not fit makes swprintf return a negative value, so it throws and no shortened number
// reaches the drawing.
std::wstring fmtVykresu(const wchar_t* format, double hodnota)
{
    wchar_t text[64];
    const int n = std::swprintf(text, 64, format, hodnota);
    if (n < 0)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return text;
}

// The grade-line and terrain messages: silent while the word holds a ticked "Již více
// nezobrazovat" that one of these messages got.
void zpravaNelze(const CVyxTrasa& trasa, const wchar_t* text)
{
    if (s_bNezobrazovatChyby && (s_bVAkci || (g_PosledniOdpoved & 0x80)))
        return;
    const std::wstring hlavni = L"Nelze vykreslit řez " + trasa.GetNazev();
    const uint32_t odpoved = ZpravaTaskDialog(nullptr, hlavni.c_str(), text, 0x1, true, IKONA_VAROVANI, nullptr,
                                              TITULEK_VYXCUT, L"Již více nezobrazovat");
    s_bNezobrazovatChyby = (odpoved & 0x80) != 0;
    // Outside an action the shared answer word now belongs to this message. A yes-to-all given for
    // the placement can no longer be checked against it and is dropped.
    if (!s_bVAkci)
        s_bAnoVsemUmisteni = false;
}

// References of the wanted definitions in the walked space: (definition, reference).
class NajdiReferenceBloku : public CVyxCmd::ProjdiDwgFce {
public:
    explicit NajdiReferenceBloku(const std::set<cad::ObjectId>& hledane) : m_Hledane(hledane) {}

    // Returns -1 for an entity that cannot be opened, 0 for one that is no reference of a wanted
    // definition and 1 for a recorded match.
    int operator()(cad::ObjectId idEntity) override
    {
        cad::Entity* e = OtevriProCteni(idEntity);
        if (!e)
            return -1;
        auto* reference = dynamic_cast<cad::BlockReference*>(e);
        if (!reference)
            return 0;
        // A dynamic block's reference counts as one of its definition.
        const cad::ObjectId blok = reference->dynamicBlockRecord();
        if (!m_Hledane.count(blok))
            return 0;
        m_Vysledek.emplace_back(blok, idEntity);
        return 1;
    }

    // Held by reference: the caller's set must outlive the walk.
    const std::set<cad::ObjectId>& m_Hledane;
    std::vector<std::pair<cad::ObjectId, cad::ObjectId>> m_Vysledek;
};

void smazDefinici(cad::ObjectId id)
{
    cad::BlockTableRecord* b = nullptr;
    // The last argument goes with the isErased test below: a definition already erased is just
    // closed again, not erased a second time.
    if (PracovniDatabaze().open(id, cad::OpenMode::Write, b, true) != cad::Status::Success || !b)
        VYX_THROW("Nelze otevřít objekt definice řezu pro vymazání");
    if (!b->isErased())
        b->erase();
    b->close();
}

void smazReferenci(cad::ObjectId id)
{
    cad::BlockReference* r = nullptr;
    if (PracovniDatabaze().open(id, cad::OpenMode::Write, r) != cad::Status::Success || !r)
        VYX_THROW("Nelze otevřít referenci bloku řezu pro vymazání");
    r->erase();
    r->close();
}

// A definition erased only when no sheet (layout) and no other block shows it: model
// space alone is searched for the profile's references, and a copy the user placed on a
// sheet would be left without its block, in the drawing and in the saved file.
void smazDefiniciBezReferenci(cad::ObjectId id)
{
    std::vector<cad::ObjectId> jinde;
    CVyxCmd::CNajdiBlokRefs fce;
    fce.m_idBloku = id;
    fce.m_pNalezene = &jinde;
    // Model space is left out because the callers have settled it: either their walk found no
    // reference of this definition there, or every one it found has just been erased.
    ProjdiVsechnyBloky(fce, PROJDI_LAYOUTY | PROJDI_BLOKY, false);
    if (!jinde.empty())
        return;
    smazDefinici(id);
}

// The block-reference ids of a definition in model space.
std::vector<cad::ObjectId> referenceDefinice(cad::ObjectId definice)
{
    std::vector<cad::ObjectId> nalezene;
    CVyxCmd::CNajdiBlokRefs fce;
    fce.m_idBloku = definice;
    fce.m_pNalezene = &nalezene;
    ProjdiVsechnyBloky(fce, PROJDI_MODEL, false);
    return nalezene;
}

// Matches the base name itself or the base followed by an underscore. For the base VYXC_1A-1 the
// block VYXC_1A-1_3 belongs to the route, while VYXC_1A-12 does not, although it begins with the
// same characters: it is the block of another route.
bool jeZakladBloku(const std::wstring& nazev, const std::wstring& zaklad)
{
    if (nazev.size() < zaklad.size() || nazev.compare(0, zaklad.size(), zaklad) != 0)
        return false;
    return nazev.size() == zaklad.size() || nazev[zaklad.size()] == L'_';
}

} // namespace

// ---------------------------------------------------------------- drawing context

namespace rez {

// The index is checked by at(), so a number outside the table throws instead of reading a foreign
// id. IdBloku below works the same way.
cad::ObjectId IdHladiny(int hladina) { return NacteneNastaveni().m_idHladinProfilu.at(std::size_t(hladina)); }
cad::ObjectId StylMaly() { return NacteneNastaveni().m_idTextovychStylu[0]; }
cad::ObjectId StylVelky() { return NacteneNastaveni().m_idTextovychStylu[1]; }
cad::ObjectId IdBloku(int index) { return NacteneNastaveni().m_idBloku.at(std::size_t(index)); }

void Cara(cad::BlockTableRecord* blok, double x1, double y1, double x2, double y2, int hladina)
{
    // A line of no length shows nothing and only clutters the block (a change of the datum
    // at a point's own station ends a piece where the next one starts).
    if (x1 == x2 && y1 == y2)
        return;
    cad::Line* l = nullptr;
    VytvorUsecku(l, {x1, y1, 0.0}, {x2, y2, 0.0}, blok, IdHladiny(hladina));
}

void Text(cad::BlockTableRecord* blok, double x, double y, const std::wstring& text, int hladina, bool velky,
          double vyska, int horizontalne, int svisle, double rotace)
{
    ParametryTextu p = NovyParametryTextu({x, y, 0.0}, text, IdHladiny(hladina), velky ? StylVelky() : StylMaly(),
                                          vyska, rotace, 1.0, horizontalne, svisle);
    cad::Text* t = nullptr;
    VytvorText(t, p, blok);
}

// Measured in the small style, so the result holds just for texts drawn with velky = false. The
// band cells and the break numbers that choose their size or position by it are drawn that way.
double Sirka(const std::wstring& text, double vyska)
{
    return SirkaTextu(text, vyska, StylMaly());
}

// Counts the optional bands that push the picture up. For the default flags 0x80DD8 the bits under
// 0x38 are 0x18, which gives 2; PasyNad gives 0 for the same word.
int PasyPod(const CVyxRez& r) { return std::popcount(r.m_uPriznaky & 0x38u); }
int PasyNad(const CVyxRez& r) { return std::popcount(r.m_uPriznaky & 0x7u); }
// Metres along the route to drawing units: at 1:500 the station 100 lies at 100 × 1000 / 500 + 65
// = 265. The first 65 units are the column of the band titles. The scale divides here, so it must
// not be zero.
double X(const CVyxRez& r, double staniceni) { return staniceni * 1000.0 / r.m_iMeritkoX + 65.0; }
// Takes the datum as an argument, so that a height at a datum change can be placed in the datum of
// either side. With two bands below, scale 100, height 251.5 and datum 250 it gives 15 + 15 + 15 =
// 45. A height equal to the datum gives 20 + 5 × bands, the line the header draws.
double YProSR(const CVyxRez& r, double vyska, double sr)
{
    return 5.0 * (1 + PasyPod(r)) + 15.0 + (vyska - sr) * 1000.0 / r.m_iMeritkoY;
}
double Y(const CVyxRez& r, double vyska, double staniceni) { return YProSR(r, vyska, r.GetSR(staniceni)); }

} // namespace rez

using namespace rez;

// The definition is checked before anything is added to the record, so a missing or non-dynamic
// block throws without leaving a half-made marker behind. A delkaOdkazu of 0.0 is what the datum
// markers pass.
void VlozKacenu(const cad::Point2d& bod, const std::wstring& text, cad::BlockTableRecord* zaznam, double delkaOdkazu)
{
    const cad::ObjectId blok = IdBloku(BLOK_KACENA);
    const auto* definice =
        blok.isNull() ? nullptr : dynamic_cast<const cad::BlockTableRecord*>(PracovniDatabaze().peek(blok));
    if (!definice || !definice->isDynamic())
        VYX_THROW("Blok kačeny (vx_kacena.dwg) nebyl nalezen v adresáři ...Vyxcut\\_BLOKY\nnebo není dynamický blok - "
                  "porušená instalace VyxCutu nebo Utilit");
    ParametryBloku p;
    p.Blok = blok;
    p.Hladina = IdHladiny(POPISY_MALE);
    p.Vlozeni = {bod.x, bod.y, 0.0};
    p.Atributy[L"VYSKA"].Text = text;
    p.Atributy[L"POPIS"].Text = L"";
    p.DynVlastnosti.PridejCele(L"ODKAZ", 1);
    p.DynVlastnosti.PridejRealne(L"DL_ODKAZU", delkaOdkazu);
    p.DynVlastnosti.PridejRealne(L"VYS_KACENY", 5.0);
    cad::BlockReference* r = nullptr;
    const cad::ObjectId id = VytvorReferenciBloku(r, p, zaznam, true, false);
    NastavDynamickeVlastnosti(id, p);
}

std::unordered_set<CVyxTrasa*>& KrizeneTrasyRezu() { return s_KrizeneTrasy; }

// Starts an action. The shared answer word is cleared together with the stored answers, so a reply
// to some earlier question cannot count here. It has to be paired with UkonciVykresleniRezu also
// when a drawing throws, otherwise the answers would go on holding for later drawings.
void ZahajVykresleniRezu()
{
    g_PosledniOdpoved = 0;
    s_bAnoVsemUmisteni = false;
    s_bNezobrazovatChyby = false;
    s_bVAkci = true;
    s_KrizeneTrasy.clear();
}

// g_PosledniOdpoved keeps its value here; with both stored answers cleared, nothing it holds can
// silence a message or approve a placement.
void UkonciVykresleniRezu()
{
    s_bAnoVsemUmisteni = false;
    s_bNezobrazovatChyby = false;
    s_bVAkci = false;
    s_KrizeneTrasy.clear();
}

// The network id is cut to 32 bits before it is widened, so a negative one gives eight hexadecimal
// digits and not sixteen. Network 26 with route 10 gives VYXC_1A-a; a route without a network uses
// 0.
std::wstring ZakladNazvuBlokuRezu(const CVyxTrasa& trasa)
{
    const CVyxSit* sit = trasa.GetSitTrasy();
    const unsigned long long idSite = sit ? uint32_t(sit->GetIdSite()) : 0u;
    wchar_t text[64];
    std::swprintf(text, 64, L"VYXC_%llX-%x", idSite, unsigned(trasa.GetCisloTrasy()));
    return text;
}

// The name the block is drawn, looked up and erased under: a suffix of 0 gives the bare base, 3
// gives for example VYXC_1A-a_3. SmazRez and OtevriReferenciRezu find the block by it alone, so
// the stored suffix must match the block in the drawing.
std::wstring NazevBlokuRezu(const CVyxTrasa& trasa)
{
    const std::wstring zaklad = ZakladNazvuBlokuRezu(trasa);
    if (trasa.GetPriponaBloku() == 0)
        return zaklad;
    wchar_t cislo[32];
    std::swprintf(cislo, 32, L"%x", unsigned(trasa.GetPriponaBloku()));
    return zaklad + L"_" + cislo;
}

// ---------------------------------------------------------------- datum breaks

void CVyxRez::VykresliZlomSR(double staniceni, double vyska, cad::BlockTableRecord* blok, bool schod)
{
    const double x = XStaniceni(staniceni, false);
    const double y0 = YSR(false);
    // The datum valid left of the change: that of the previous change's station, or of station 0
    // when there is none.
    const double srPred = GetSR(GetPredchoziZlomSR(staniceni).first);
    // The same level placed in the old datum. With two bands below, scale 100, level 255 and a
    // datum going from 250 to 252, it is 80 in the old datum and 60 in the new one.
    const double yPred = YProSR(*this, vyska, srPred);
    if (!schod) {
        Cara(blok, x, y0, x, yPred, CARY);
    } else {
        // At a point with its own step only the jump between the two positions of the level is
        // drawn, 60 to 80 in the example above; the other form draws the whole line up from the
        // datum line.
        const double yPo = YVysky(vyska, staniceni, false);
        if (yPo != yPred)
            Cara(blok, x, yPo, x, yPred, CARY);
    }
    // The marker shows the datum that holds from this station on, the change itself included.
    VlozKacenu({x, y0}, fmtVykresu(L"%.2f", GetSR(staniceni)), blok, 0.0);
    // The entry tells VykresliObrazRezu that this change is done, so it does not draw it a second
    // time. emplace keeps the level recorded first when the station comes twice.
    m_VykresleneLomySR.emplace(staniceni, vyska);
}

// ---------------------------------------------------------------- the profile block

void CVyxTrasa::VykresliRez(int prekreslitKrizeni, int vynutit)
{
    // Draws the whole profile in stages: checks that may refuse, the insertion point, levels and
    // datum, the block name, the choice of a block to reuse, the picture, the reference, and
    // finally the crossed routes. The refusals come first, before the drawing or the route's
    // values are changed. A profile with flag 0x8000 is drawn only when vynutit is set.
    CVyxRez& rez = m_Rez;
    if ((rez.m_uPriznaky & 0x8000u) && !vynutit)
        return;
    if (!MaNiveletuVKoncich()) {
        zpravaNelze(*this, L"Řez musí mít definovánu niveletu alespoň na počátku a konci řezu");
        return;
    }
    if (!MaTerenVKoncich()) {
        zpravaNelze(*this, L"Řez musí mít definován upravený (UT)nebo původní terén(PT) alespoň na počátku a konci řezu");
        return;
    }
    // Insertion point.
    if (!rez.m_bUmisteniZname) {
        bool automaticky = rez.m_bAutomatickeUmisteni != 0;
        // A yes-to-all given earlier replaces the question. In an action the stored flag is
        // enough; outside one the shared word must also still carry 0x40, so an answer to some
        // other question ends it.
        if (!automaticky && s_bAnoVsemUmisteni && (s_bVAkci || (g_PosledniOdpoved & 0x40)))
            automaticky = true;
        if (!automaticky) {
            const std::wstring hlavni = L"Není definován vkládací bod pro řez " + GetNazev();
            const uint32_t odpoved = ZpravaTaskDialog(nullptr, hlavni.c_str(), L"Definovat vkládací bod automaticky?",
                                                      0x2 | 0x4 | 0x10, false, IKONA_VAROVANI, nullptr, TITULEK_VYXCUT);
            // The mask takes off bit 0x80. Yes is 0x2 and yes-to-all is 0x42, that is 0x2 with
            // 0x40 added; any other answer ends the drawing before anything is changed.
            s_bAnoVsemUmisteni = (odpoved & 0x7F) == 0x42;
            if ((odpoved & 0x7F) != 0x2 && (odpoved & 0x7F) != 0x42)
                return;
        }
        // Called for its effect: it lays the profile out and stores the point that is read from
        // m_ZakladniBod right below.
        rez.GetZakladniBod();
    }
    const cad::Point2d vlozeni = rez.m_ZakladniBod;

    // The levels filled in and the datum chosen only for a profile that is drawn: a refused
    // placement leaves the route as it was.
    NacteneNastaveni();
    // Fills in the invert levels between the given ones. It needs levels at both ends, which was
    // checked above.
    InterpolujNiveletu();
    // A datum left at 0.00 would put the picture kilometres above its bands: the route
    // takes the automatic datum, and the user is told.
    if (rez.m_dSR == 0.0 && !rez.MaZlomySRDo(GetKonecneStaniceni()) && AutoSR())
        if (host::Host* h = host::Host::instanceOrNull())
            h->commandLine().print(
                FormatujZpravu(L"\nSrovnávací rovina trasy %ls nebyla zadána, nastavena automaticky na %.2f m n.m.",
                               GetNazev().c_str(), rez.m_dSR));

    // Crossings out of date are found again from scratch, so none of the old ones stays.
    if (CVyxCut* projekt = DejProjekt(); projekt && (projekt->GetZmeny() & ZMENA_KRIZENI))
        projekt->GenerujKrizeni(true);

    // Name and the route's blocks.
    cad::Database& db = PracovniDatabaze();
    const std::wstring zaklad = ZakladNazvuBlokuRezu(*this);
    std::wstring novyNazev;
    std::vector<cad::ObjectId> definice;
    {
        cad::SymbolTable* tabulka = nullptr;
        if (db.open(db.blockTable(), cad::OpenMode::Write, tabulka) != cad::Status::Success || !tabulka)
            VYX_THROW("Nelze otevřít pBlockTable pro zápis");
        // The search for a free name starts one above the last suffix and never below 1, so a
        // negative stored suffix also starts at 1.
        int citac = m_iPriponaBloku + 1;
        if (citac < 1)
            citac = 1;
        std::vector<cad::ObjectId> obsahujici;
        try {
            novyNazev = NajdiVolneJmenoBloku(tabulka, zaklad, citac, &obsahujici);
        } catch (...) {
            // The table is open for writing through a plain pointer that nothing closes by itself;
            // without this a failed search would leave it open.
            tabulka->close();
            throw;
        }
        // The counter names the drawn block in the project file: a project saved without it
        // would look for the block under the old name after an open.
        if (m_iPriponaBloku != citac) {
            m_iPriponaBloku = citac;
            SetModified(ZMENA_HODNOTY);
        }
        for (cad::ObjectId id : obsahujici) {
            const auto* b = dynamic_cast<const cad::BlockTableRecord*>(db.peek(id));
            // The found names are filtered once more by the exact base. A block of another route
            // whose number merely begins with the same digits would otherwise be reused or erased
            // below as this route's own.
            if (b && jeZakladBloku(b->name(), zaklad))
                definice.push_back(id);
        }
        tabulka->close();
    }

    // The block to reuse.
    cad::ObjectId vysledekDef, vysledekRef;
    if (!definice.empty()) {
        const std::set<cad::ObjectId> hledane(definice.begin(), definice.end());
        NajdiReferenceBloku hledani(hledane);
        ProjdiVsechnyBloky(hledani, PROJDI_MODEL, false);
        auto seznam = hledani.m_Vysledek;
        // Brings the references of one definition together; the stable sort keeps the order of the
        // walk among them, and that order decides which copy is first.
        std::stable_sort(seznam.begin(), seznam.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Definitions exist but none is shown in model space: the first one is reused with an
        // empty reference id, so a new reference is created at the end.
        if (seznam.empty())
            seznam.emplace_back(*hledane.begin(), cad::ObjectId());
        // The route's remaining definitions that model space does not show are leftovers of
        // earlier drawings. They are erased unless a sheet or another block still shows them.
        for (cad::ObjectId id : hledane) {
            const bool maPar =
                std::any_of(seznam.begin(), seznam.end(), [id](const auto& par) { return par.first == id; });
            if (!maPar)
                smazDefiniciBezReferenci(id);
        }
        // A single copy is reused wherever it stands; its reference is moved to the insertion
        // point at the end.
        if (seznam.size() == 1) {
            vysledekDef = seznam[0].first;
            vysledekRef = seznam[0].second;
        } else {
            std::vector<std::pair<cad::ObjectId, cad::ObjectId>> zachovane, zbyle;
            for (const auto& par : seznam) {
                cad::BlockReference* r = nullptr;
                if (db.open(par.second, cad::OpenMode::Write, r) != cad::Status::Success || !r)
                    VYX_THROW("Nelze otevřít referenci bloku řezu pro vymazání");
                const cad::Point3d p = r->position();
                // Several copies are split by their place: within 0.1 in both x and y of the
                // insertion point a copy counts as the profile itself and is set exactly on the
                // point, with z 0. The others wait for the user's answer.
                if (std::fabs(p.x - vlozeni.x) < 0.1 && std::fabs(p.y - vlozeni.y) < 0.1) {
                    r->setPosition({vlozeni.x, vlozeni.y, 0.0});
                    zachovane.push_back(par);
                } else {
                    zbyle.push_back(par);
                }
                r->close();
            }
            std::set<cad::ObjectId> kandidati;   // definitions that may be left without a reference
            // The first copy at the insertion point gives the block to redraw. Further ones on the
            // same spot would lie on top of it, so they are erased without asking.
            if (!zachovane.empty()) {
                vysledekDef = zachovane[0].first;
                vysledekRef = zachovane[0].second;
                for (std::size_t i = 1; i < zachovane.size(); ++i) {
                    smazReferenci(zachovane[i].second);
                    if (zachovane[i].first != vysledekDef)
                        kandidati.insert(zachovane[i].first);
                }
            }
            // When no copy stood at the insertion point, vysledekDef stays null and a new block is
            // created below, whatever the answer. A copy kept by answering no shows the new
            // picture if it shares the reused definition, and the old picture if it has its own.
            const int odpoved = ui::messageBox(
                nullptr, L"Řez se ve výkresu vyskytuje zkopírovaný na více místech, vymazat ostatní výskyty?",
                TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question);
            if (odpoved == ui::IdYes) {
                for (const auto& par : zbyle) {
                    smazReferenci(par.second);
                    if (par.first != vysledekDef)
                        kandidati.insert(par.first);
                }
                // Emptied so that the check below sees the erased copies as gone; otherwise their
                // definitions would still look used and stay in the drawing.
                zbyle.clear();
            }
            // A definition is erased only when no reference that stays still shows it.
            for (cad::ObjectId id : kandidati) {
                const bool pouzita =
                    std::any_of(zbyle.begin(), zbyle.end(), [id](const auto& par) { return par.first == id; });
                if (!pouzita)
                    smazDefiniciBezReferenci(id);
            }
        }
    }

    // Empty or create the definition.
    cad::BlockTableRecord* blok = nullptr;
    cad::ObjectId idBloku;
    if (!vysledekDef.isNull()) {
        // The last argument goes with the isErased test below: a definition that has been erased
        // can be brought back and filled again.
        if (db.open(vysledekDef, cad::OpenMode::Write, blok, true) != cad::Status::Success || !blok)
            VYX_THROW("Nelze otevřít definici bloku řezu pro zápis nebo je vymazán");
        idBloku = vysledekDef;
    } else {
        idBloku = VytvorBlok(blok, novyNazev);
    }
    try {
        if (!vysledekDef.isNull()) {
            if (blok->isErased())
                blok->erase(false);
            // Renamed before it is emptied: a name it cannot take leaves the old profile whole.
            if (blok->setName(novyNazev) != cad::Status::Success)
                VYX_THROW("Nelze přejmenovat definici bloku řezu");
            CVyxCmd::VymazVsechnyEntity mazani;
            mazani.ZahajTransakci();
            for (cad::ObjectId id : blok->entities())
                mazani(id);
            mazani.UkonciTransakci();
        }
        // From here a reused and a new definition are treated alike: both are empty and open for
        // writing, and each step adds its part. When one of them throws, the record is closed and
        // the exception goes on, so m_bRezVykreslen is not set by this call.
        VykresliHlavickuRezu(blok);
        VykresliObrazRezu(blok);
        VykresliVyskovePasy(blok);
        VykresliPasyPozemku(blok);
        VykresliPasyUseku(blok);
        VykresliCislaLomu(blok);
        VykresliKrizeniRezu(blok);
        VykresliChranicky(blok);
    } catch (...) {
        blok->close();
        throw;
    }
    blok->close();

    // The one reference at the insertion point.
    if (!vysledekRef.isNull()) {
        cad::BlockReference* r = nullptr;
        if (db.open(vysledekRef, cad::OpenMode::Write, r) != cad::Status::Success || !r)
            VYX_THROW("Nelze otevřít Block referenci řezu pro čtení");
        // A single reused copy may stand anywhere, so the position is set here too and not only
        // among several copies.
        r->setPosition({vlozeni.x, vlozeni.y, 0.0});
        r->close();
    } else {
        cad::BlockTableRecord* model = OtevriModelSpace(&db);
        try {
            ParametryBloku p;
            p.Blok = idBloku;
            p.Hladina = db.layerZero();
            p.Vlozeni = {vlozeni.x, vlozeni.y, 0.0};
            cad::BlockReference* r = nullptr;
            VytvorReferenciBloku(r, p, model, true, false);
        } catch (...) {
            model->close();
            throw;
        }
        model->close();
    }
    // Set only after the block and its reference both exist. UkazVRezu and PolohaRezu rely on it
    // through OtevriReferenciRezu, which does not search the drawing without it.
    m_bRezVykreslen = true;

    if (prekreslitKrizeni && (rez.m_uPriznaky & 0x200u)) {
        // A copy is walked because the nested drawings can add to the shared set, which would
        // upset a loop over the set itself. They are called with 0, so they redraw no further
        // routes and the chain ends after one level; the second 0 leaves out profiles with flag
        // 0x8000.
        const std::vector<CVyxTrasa*> kopie(s_KrizeneTrasy.begin(), s_KrizeneTrasy.end());
        for (CVyxTrasa* t : kopie)
            if (t && t->IsRezVykreslen())
                t->VykresliRez(0, 0);
    }
}

namespace {

// The main dialog's progress bar for drawing many profiles: opened with the step that the
// given number of steps fills, and closed at the end, also when a profile fails. Opened
// only when no bar is shown: the project's bar is stepped by its networks.
class ProgresRezu {
public:
    explicit ProgresRezu(int64_t kroku) : m_Dialog(HlavniDialog())
    {
        if (!m_Dialog.Existuje() || m_Dialog.MaProgressBar())
            return;
        m_Dialog.ProgressBar();
        // The whole bar is 1000, so 40 steps give a step of 25. The lower limit of 1 keeps an
        // empty network from dividing by zero.
        m_Dialog.NastavKrokProgresu(static_cast<int32_t>(1000 / std::max<int64_t>(kroku, 1)));
        m_bVlastni = true;
    }
    ~ProgresRezu()
    {
        // Only the object that opened the bar closes it. A network drawn as part of the project
        // leaves the project's bar standing.
        if (m_bVlastni)
            m_Dialog.DestroyProgressBar();
    }
    ProgresRezu(const ProgresRezu&) = delete;
    ProgresRezu& operator=(const ProgresRezu&) = delete;
    // Steps whatever bar is shown, not just an own one; this is how the networks move the
    // project's bar forward.
    void Krok()
    {
        if (m_Dialog.Existuje() && m_Dialog.MaProgressBar())
            m_Dialog.KrokProgresu();
    }

private:
    CVyxHlavniDialog& m_Dialog;
    bool m_bVlastni = false;
};

} // namespace

void CVyxSit::VykresliRez(int prekreslitKrizeni, int)
{
    const uint32_t filtr = HlavniDialog().FiltrDruhu() & (ccTrasa | ccPripojka);
    // Opens a bar just when the network is drawn on its own; under the project's drawing it finds
    // that bar shown and only steps it.
    ProgresRezu progres(static_cast<int64_t>(m_Potomci.size()));
    for (auto& [nazev, potomek] : m_Potomci) {
        // Stepped before the filter: the steps were counted from all children, so the skipped ones
        // must move the bar too.
        progres.Krok();
        if (potomek->JeDruhu(filtr))
            potomek->VykresliRez(prekreslitKrizeni, 0);
    }
}

void CVyxCut::VykresliRez(int prekreslitKrizeni, int)
{
    // The children of all networks are counted, because each network steps the bar once per child.
    // With 40 children the bar gets 41 steps of 24; the extra one is taken at once, before the
    // first network.
    int64_t tras = 0;
    for (auto& [nazev, potomek] : m_Potomci)
        if (auto* sit = dynamic_cast<CVyxSit*>(potomek))
            tras += static_cast<int64_t>(sit->GetPotomci().size());
    ProgresRezu progres(tras + 1);
    progres.Krok();
    for (auto& [nazev, potomek] : m_Potomci)
        if (dynamic_cast<CVyxSit*>(potomek))
            potomek->VykresliRez(prekreslitKrizeni, 0);
}

// ---------------------------------------------------------------- header

void CVyxTrasa::VykresliHlavickuRezu(cad::BlockTableRecord* blok)
{
    const CVyxRez& rez = m_Rez;
    const double H = rez.GetVyskaFormatu();
    const int m = PasyNad(rez);
    const int n = PasyPod(rez);
    const double L = GetKonecneStaniceni();
    const double W = L * 1000.0 / rez.m_iMeritkoX;

    Text(blok, 0.0, H + 3.0, std::wstring(L"Řez vykreslen programem VyxCut 2026, ") + WEB, TABULKY_POPISY, false, 1.8,
         VLEVO, NAHORE);
    // The header runs down from here, each line moving y on, so an optional line that is left out
    // closes the gap. With height 271 and no bands above, the route's name is at 206, the
    // network's at 194 and the scales at 180; each optional line moves the scales down by 10.
    double y = H - 65.0 - 5.0 * m;
    Text(blok, 0.0, y, GetNazev(), POPISY_VELKE, true, 7.0, VLEVO, NAHORE);
    y -= 12.0;
    const CVyxSit* sit = GetSitTrasy();
    Text(blok, 0.0, y, sit ? sit->GetNazev() : std::wstring(), POPISY_VELKE, true, 5.0, VLEVO, NAHORE);
    y -= 2.0;
    if (rez.m_uPriznaky & 0x80u) {
        const int32_t* druh = GetTypSite();
        const TypySite& typy = GetTypySite(druh ? *druh : 0);
        // The subtype indexes three captions, so a value outside 0 to 2 prints nothing. A network
        // type without subtypes and an empty caption print nothing either.
        if (typy.maTypy && m_iPodtyp >= 0 && m_iPodtyp < 3 && typy.popisky[std::size_t(m_iPodtyp)]) {
            y -= 10.0;
            Text(blok, 0.0, y, typy.popisky[std::size_t(m_iPodtyp)], POPISY_VELKE, true, 3.5, VLEVO, NAHORE);
        }
    }
    if ((rez.m_uPriznaky & 0x100u) && !m_strSO.empty()) {
        y -= 10.0;
        Text(blok, 0.0, y, L"Stavební objekt: " + m_strSO, POPISY_VELKE, true, 3.5, VLEVO, NAHORE);
    }
    if ((rez.m_uPriznaky & 0x40u) && !m_strPopis.empty()) {
        y -= 10.0;
        Text(blok, 0.0, y, m_strPopis, POPISY_VELKE, true, 3.5, VLEVO, NAHORE);
    }
    y -= 12.0;
    wchar_t meritko[64];
    std::swprintf(meritko, 64, L"M 1 : %i / %i", int(rez.m_iMeritkoX), int(rez.m_iMeritkoY));
    Text(blok, 0.0, y, meritko, POPISY_VELKE, true, 5.0, VLEVO, NAHORE);

    // The datum line: the same height YProSR gives for a level equal to the datum. The picture,
    // the height bands and the datum markers meet on it.
    const double y0 = 20.0 + 5.0 * n;
    Cara(blok, 65.0, y0, 65.0 + W, y0, NIV_DNO);
    // Stations summed over many sections fall a hair short of a round end: its mark stays.
    for (double s = 0.0; L >= 0.0 && s <= L + TOLERANCE_BODU_USEKU; s += 100.0) {
        const double x = X(rez, s);
        cad::ObjectId id;
        VytvorKruh(id, nullptr, {x, y0, 0.0}, 1.5, blok, IdHladiny(CARY));
        // The stations stand in kilometres, so the mark at 200 m reads 0.2.
        Text(blok, x, y0 - 1.0, fmtVykresu(L"%.1f", s / 1000.0), POPISY_VELKE, true, 3.5, NA_STRED, NAHORE);
    }
}

// ---------------------------------------------------------------- height bands

void CVyxTrasa::VykresliVyskovePasy(cad::BlockTableRecord* blok)
{
    CVyxRez& rez = m_Rez;
    const int n = PasyPod(rez);
    // On the datum line under the picture, as the points' values, also where a change lies
    // at station 0.
    const double y0 = 20.0 + 5.0 * n;
    // A change left beyond the end (the route shortened) changes no datum the profile shows.
    if (rez.MaZlomySRDo(GetKonecneStaniceni())) {
        // With changes along the route no single number holds for the whole line, so the title has
        // none; each change brings its own marker when it is drawn.
        Text(blok, 0.0, y0, L"SROVNÁVACÍ ROVINA [m n.m.]", POPISY_MALE, false, 2.4, VLEVO, SVISLE_STRED);
    } else {
        Text(blok, 0.0, y0, fmtVykresu(L"SROVNÁVACÍ ROVINA %.2f m n.m.", rez.m_dSR), POPISY_MALE, false, 2.4, VLEVO,
             SVISLE_STRED);
        VlozKacenu({65.0, 20.0 + 5.0 * n}, fmtVykresu(L"%.2f", rez.m_dSR), blok, 0.0);
    }
    Text(blok, 0.0, y0 - 8.0, L"STANIČENÍ [m]", POPISY_MALE, false, 2.4, VLEVO, SVISLE_STRED);
    // Title rows above the datum line: with two bands below and one depth row, the datum line is
    // at 30, the depth at 41, the invert at 52 and the terrains at 64, 76 and on. Without a depth
    // row the invert is at 42.
    double y = y0 + 1.0;
    static constexpr std::array<std::pair<uint32_t, const wchar_t*>, 3> hloubky = {{
        {0x40000u, L"HLOUBKA NIVELETY [m]"},
        {0x80000u, L"HLOUBKA DNA VÝKOPU [m]"},
        {0x100000u, L"KRYTÍ POTRUBÍ [m]"},
    }};
    for (const auto& [priznak, titulek] : hloubky)
        if (rez.m_uPriznaky & priznak) {
            y += 10.0;
            Text(blok, 0.0, y, titulek, POPISY_MALE, false, 2.4, VLEVO, SVISLE_STRED);
        }
    // Takes back the 1 added before the depth rows, so the invert and terrain rows keep a step of
    // 12 from there.
    y = y - 1.0 + 12.0;
    Text(blok, 0.0, y, L"DNO POTRUBÍ (NIV) [m n.m.]", KOTY_NIV, false, 2.4, VLEVO, SVISLE_STRED);
    static constexpr std::array<const wchar_t*, 4> tereny = {L"PŮVODNÍ TERÉN (PT)", L"UPRAVENÝ TERÉN (UT)",
                                                              L"STAVEBNÍ PLÁŇ (HTU)", L"4.terén"};
    for (int32_t vrstva : ZobrazeneVrstvyTerenu()) {
        // The layer number indexes four titles; any other number is left without a row.
        if (vrstva < 0 || vrstva > 3)
            continue;
        y += 12.0;
        Text(blok, 0.0, y, std::wstring(tereny[std::size_t(vrstva)]) + L" [m n.m.]", KOTY, false, 2.4, VLEVO,
             SVISLE_STRED);
    }

    // One set of cursors goes through all points, a break point first and then the terrain points
    // of its section. What one point leaves in them reaches the next, so they must not be created
    // anew inside the loop.
    KurzoryPasu kurzory;
    for (CVyxLomBod* lom : m_Lomy) {
        // The names a point's band values collect wait for its labels: a failure between
        // the two must not leave them for the next drawing.
        try {
            lom->VykresliVPasech(blok, rez, kurzory);
        } catch (...) {
            lom->ZapomenNazvyVazeb();
            throw;
        }
        lom->VykresliPasyLomu(blok, rez, kurzory);
        if (CVyxUsek* usek = lom->GetVlastniUsek())
            for (CVyxTerBod* ter : usek->GetBody()) {
                // A terrain point not marked for the bands gets no values here, yet its
                // VykresliPasyLomu is still called below.
                if (ter->IsVPasech()) {
                    try {
                        ter->VykresliVPasech(blok, rez, kurzory);
                    } catch (...) {
                        ter->ZapomenNazvyVazeb();
                        throw;
                    }
                }
                ter->VykresliPasyLomu(blok, rez, kurzory);
            }
    }
}

// ---------------------------------------------------------------- land bands

namespace {
void textBunky(cad::BlockTableRecord* blok, double x, double w, double y, const std::wstring& text)
{
    // Height 2.0 when the text leaves at least 2 units of the cell free, otherwise 1.5. At 1.5 the
    // width is not tested again, so a long text in a narrow cell runs over its borders.
    const double vyska = w >= Sirka(text, 2.0) + 2.0 ? 2.0 : 1.5;
    Text(blok, x + w / 2.0, y - 2.5, text, TABULKY_POPISY, false, vyska, NA_STRED, SVISLE_STRED);
}
} // namespace

void CVyxTrasa::VykresliPasyPozemku(cad::BlockTableRecord* blok)
{
    const CVyxRez& rez = m_Rez;
    const double L = GetKonecneStaniceni();
    const double W = L * 1000.0 / rez.m_iMeritkoX;
    // The bands hang down from the top of the sheet, 5 units each. y is the top edge of the
    // current band; the frame and the cells read it by reference, so it may move only after a band
    // is finished.
    double y = rez.GetVyskaFormatu();
    Cara(blok, 65.0, y, 65.0 + W, y, TABULKY);
    static constexpr std::array<std::pair<uint32_t, const wchar_t*>, 3> pasy = {{
        {0x1u, L"TYP POVRCHU"},
        {0x2u, L"POZEMKY PODLE KN"},
        {0x4u, L"OBEC / K.Ú."},
    }};
    auto ramec = [&](const wchar_t* titulek) {
        Cara(blok, 65.0, y - 5.0, 65.0 + W, y - 5.0, TABULKY);
        Cara(blok, 65.0, y, 65.0, y - 5.0, TABULKY);
        Text(blok, 0.0, y - 2.5, titulek, TABULKY_POPISY, false, 2.5, VLEVO, SVISLE_STRED);
    };
    for (std::size_t i = 0; i < pasy.size(); ++i) {
        if (!(rez.m_uPriznaky & pasy[i].first))
            continue;
        ramec(pasy[i].second);
        // The position in the table of flags is also the index of the list: 0x1 reads list 0, 0x2
        // list 1 and 0x4 list 2. The order of the table must not change on its own.
        const CVyxSeznamUseku& seznam = *m_Seznamy.at(i);
        // Every cell stands between its own stations. A list without a boundary at the start
        // (an older file's) has a cell without a text before its first one, and a boundary
        // before the start counts from the start: measured from its own station, the first
        // cell moved every other one off its stations and the band ran past the route's end.
        auto bunka = [&](double od, double konec, const STblItem* polozka) {
            const double x = X(rez, od);
            const double w = (konec - od) * 1000.0 / rez.m_iMeritkoX;
            Cara(blok, x + w, y, x + w, y - 5.0, TABULKY);
            textBunky(blok, x, w, y, polozka ? polozka->GetText() : std::wstring(L"---"));
        };
        // With a route of 100 and boundaries at 20 and 60 this draws 0 to 20 with dashes; the loop
        // then draws 20 to 60 and 60 to 100. A boundary within the tolerance of the start needs no
        // such cell.
        if (seznam.begin() != seznam.end() && seznam.begin()->first > TOLERANCE_BODU_USEKU)
            bunka(0.0, std::min(seznam.begin()->first, L), nullptr);
        for (auto it = seznam.begin(); it != seznam.end(); ++it) {
            // A part that begins at the route's end (or beyond it) has no cell: drawn with no
            // width or less, its text stood on the band's end or past it.
            if (it->first >= L - TOLERANCE_BODU_USEKU)
                break;
            auto dalsi = std::next(it);
            // A first boundary that lies a hair off the start is drawn from 0, so no narrow gap is
            // left at the band's beginning.
            const double od =
                it == seznam.begin() && it->first <= TOLERANCE_BODU_USEKU ? 0.0 : std::max(it->first, 0.0);
            // A part ends where the next one begins, the last one at the route's end. A boundary
            // stored beyond the end is cut to it, so the band keeps the width of its frame.
            const double konec = dalsi != seznam.end() ? std::min(dalsi->first, L) : L;
            if (konec <= od)
                continue;
            bunka(od, konec, it->second);
        }
        y -= 5.0;
    }
    // This band has no flag and is drawn every time, which is why the break numbers count one band
    // more than PasyNad.
    ramec(L"VZDÁLENOST LOM. BODŮ");
    double x = 65.0;
    for (CVyxLomBod* lom : m_Lomy) {
        const CVyxLomBod* predchozi = lom->GetPredchozi();
        // Each point closes the cell of the section before it, so the first point, which has none,
        // draws nothing.
        if (!predchozi || !predchozi->GetVlastniUsek())
            continue;
        const double d = predchozi->GetVlastniUsek()->GetDelka();
        const double w = d * 1000.0 / rez.m_iMeritkoX;
        Cara(blok, x + w, y - 5.0, x + w, y, TABULKY);
        textBunky(blok, x, w, y, fmtVykresu(L"%.2f", d));
        // The cells are placed by adding up section lengths, not by the points' stations.
        x += w;
    }
}

// ---------------------------------------------------------------- section bands

namespace {

// The values of one run of a band.
struct Hodnoty {
    bool ma = false;        // texts to write
    bool objekt = false;    // an object interrupts every run
    double spad = NEZADANO;
    // Profile and material are kept as bare addresses. The runs compare them for identity and
    // never read through them.
    const void* a = nullptr;
    const void* b = nullptr;
    // The roughness, filled by the capacity band alone; the other bands leave it at 0.
    double c = 0.0;
    // Texts worked out once for a run. What they hold depends on the band: profile and material,
    // flow and velocity, or bedding and surround.
    std::wstring t1, t2;
};

// What makes one band different from another: how a section is valued, when two sections join into
// one run, and how a run's cell is written. kresliPas does the rest for all of them.
struct Pas {
    std::function<Hodnoty(CVyxUsek&)> hodnoty;
    std::function<bool(const Hodnoty&, const Hodnoty&)> stejne;
    std::function<void(double x, double w, double y, const Hodnoty&, double delka)> texty;
    bool casti = true;   // the top line leaves out the cells without values
};

// An object counts as having no slope, so its cell in the slope and capacity bands gets neither
// texts nor a top line.
double spadUseku(CVyxUsek& usek)
{
    if (usek.GetObjekt())
        return NEZADANO;
    return usek.GetSpad();
}

// Right text at the right edge, left text at the left edge: on one line at height 2 when
// both fit with 3 to spare, else on two lines at 1.5 or 1.2.
void dvaTexty(cad::BlockTableRecord* blok, double x, double w, double y, const std::wstring& levy,
              const std::wstring& pravy, const std::wstring& levy2, const std::wstring& pravy2)
{
    if (w >= Sirka(pravy, 2.0) + Sirka(levy, 2.0) + 3.0) {
        Text(blok, x + w - 1.0, y - 2.5, pravy, TABULKY_POPISY, false, 2.0, VPRAVO, SVISLE_STRED);
        Text(blok, x + 1.0, y - 2.5, levy, TABULKY_POPISY, false, 2.0, VLEVO, SVISLE_STRED);
        return;
    }
    // On two lines the short forms are used: the capacity band passes them without units, the
    // slope band passes the same texts again. The size is 1.5 as soon as one of the two tests
    // holds, otherwise 1.2. The lines stand at different heights, so long texts may pass each
    // other.
    const double vyska = (w >= Sirka(levy2, 1.5) || w >= Sirka(pravy2, 1.5) + 4.0) ? 1.5 : 1.2;
    Text(blok, x + w - 1.0, y - 3.7, pravy2, TABULKY_POPISY, false, vyska, VPRAVO, SVISLE_STRED);
    Text(blok, x + 1.0, y - 1.3, levy2, TABULKY_POPISY, false, vyska, VLEVO, SVISLE_STRED);
}

} // namespace

void CVyxTrasa::VykresliPasyUseku(cad::BlockTableRecord* blok)
{
    const CVyxRez& rez = m_Rez;
    const int n = PasyPod(rez);
    const double L = GetKonecneStaniceni();
    const double W = L * 1000.0 / rez.m_iMeritkoX;
    // Top edge of the section bands. With two optional bands it is 15: the profile band lies from
    // 15 to 10 and the two others reach down to 0.
    const double horni = 5.0 + 5.0 * n;
    const bool ostatni = IsTypSite(SIT_OSTATNI);
    const double Ls = rez.m_iMeritkoX;

    auto delkaText = [](double delka) { return fmtVykresu(L"%.1f", delka); };

    Pas profil;
    // Every cell of this band has something to write, and the frame line at the same height
    // already is its top line.
    profil.casti = false;
    profil.hodnoty = [](CVyxUsek& u) {
        Hodnoty h;
        h.ma = true;   // an object's cell holds its name
        h.a = u.GetMaterial();
        h.b = u.GetProfil();
        if (u.GetObjekt())
            h.t1 = u.GetObjekt()->m_strNazev.empty() ? std::wstring(L"Objekt") : u.GetObjekt()->m_strNazev;
        else {
            h.t1 = u.GetProfil() ? u.GetProfil()->GetPopis() : std::wstring();
            h.t2 = u.GetMaterial() ? u.GetMaterial()->GetName() : std::wstring();
        }
        h.objekt = u.GetObjekt() != nullptr;
        return h;
    };
    // Compared by the objects themselves, so two different materials of the same name still start
    // a new cell.
    profil.stejne = [](const Hodnoty& a, const Hodnoty& b) { return a.a == b.a && a.b == b.b; };
    profil.texty = [&](double x, double w, double y, const Hodnoty& h, double delka) {
        if (h.objekt) {
            // An object's name is centred over the full height of the section bands, not just in
            // this one; y is the top edge here, so y - horni / 2 is their middle.
            Text(blok, x + w / 2.0, y - horni / 2.0, h.t1, TABULKY_POPISY, false, 2.0, NA_STRED, SVISLE_STRED);
            return;
        }
        const std::wstring l = delkaText(delka), &p = h.t1, &m = h.t2;
        // Three layouts by the width of the cell: all on one line at 2.0; length and profile above
        // with the material below at 1.5; and in a narrow cell length and profile only, the
        // material being left out.
        if (w >= Sirka(l, 2.0) + Sirka(m, 2.0) + Sirka(p, 2.0) + 4.0) {
            Text(blok, x + w - 1.0, y - 2.5, l, TABULKY_POPISY, false, 2.0, VPRAVO, SVISLE_STRED);
            Text(blok, x + 1.0, y - 2.5, p, TABULKY_POPISY, false, 2.0, VLEVO, SVISLE_STRED);
            Text(blok, x + w / 2.0, y - 2.5, m, TABULKY_POPISY, false, 2.0, NA_STRED, SVISLE_STRED);
        } else if (w >= Sirka(l, 1.5) + Sirka(p, 1.5) + 4.0 && w >= Sirka(m, 1.5) + 2.0) {
            Text(blok, x + w - 1.0, y - 1.3, l, TABULKY_POPISY, false, 1.5, VPRAVO, SVISLE_STRED);
            Text(blok, x + 1.0, y - 1.3, p, TABULKY_POPISY, false, 1.5, VLEVO, SVISLE_STRED);
            Text(blok, x + w / 2.0, y - 3.7, m, TABULKY_POPISY, false, 1.5, NA_STRED, SVISLE_STRED);
        } else {
            const double vyska = (w >= Sirka(p, 1.5) || w >= Sirka(l, 1.5)) ? 1.5 : 1.2;
            Text(blok, x + w - 1.0, y - 3.7, l, TABULKY_POPISY, false, vyska, VPRAVO, SVISLE_STRED);
            Text(blok, x + 1.0, y - 1.3, p, TABULKY_POPISY, false, vyska, VLEVO, SVISLE_STRED);
        }
    };

    Pas spady;
    spady.hodnoty = [](CVyxUsek& u) {
        Hodnoty h;
        h.objekt = u.GetObjekt() != nullptr;
        h.spad = spadUseku(u);
        h.ma = h.spad != NEZADANO;
        return h;
    };
    // Compared with the first section of the run, not with the neighbour, so small differences
    // cannot add up: after 5.000 a section of 5.008 joins, and the next one of 5.016 starts a new
    // cell.
    spady.stejne = [](const Hodnoty& a, const Hodnoty& b) { return std::fabs(a.spad - b.spad) <= 0.01; };
    spady.texty = [&](double x, double w, double y, const Hodnoty& h, double delka) {
        // From 10 up the decimals are dropped, so 12.4 prints as 12. A falling sign keeps one
        // decimal, since a negative slope is below 10 whatever its size.
        const std::wstring s = fmtVykresu(h.spad >= 10.0 ? L"%.0f‰" : L"%.1f‰", h.spad);
        const std::wstring l = delkaText(delka);
        dvaTexty(blok, x, w, y, s, l, s, l);
    };

    Pas kapacity;
    kapacity.hodnoty = [](CVyxUsek& u) {
        Hodnoty h;
        h.objekt = u.GetObjekt() != nullptr;
        h.spad = spadUseku(u);
        h.a = u.GetProfil();
        h.c = u.GetMaterial() ? double(u.GetMaterial()->GetDrsnost()) : 0.0;
        // Without a roughness there is no capacity: the cell has no values, and no top line.
        h.ma = h.spad != NEZADANO && u.GetProfil() && u.GetMaterial() && h.c > 0.0;
        if (h.ma) {
            // A pipe carries its flow down whichever way the route was drawn.
            const double sklon = std::fabs(h.spad);
            const double D = u.GetProfil()->GetVnitrni() / 1000.0;
            // The angle of the wetted arc for a pipe filled to 94 % of its inner diameter, about
            // 5.29 radians. R is the hydraulic radius belonging to it.
            const double theta = 2.0 * std::acos(1.0 - 2.0 * 0.94);
            const double R = D / 4.0 * (1.0 - std::sin(theta) / theta);
            // Manning's formula, with the slope turned from per mille to a ratio. An inner
            // diameter of 300 mm, roughness 0.013 and slope 10 ‰ give R = 0.087 m, v = 1.5 m/s and
            // Q = 104.0 l/s.
            const double v = std::pow(R, 1.0 / 6.0) / h.c * std::sqrt(R * sklon / 1000.0);
            const double Q = (theta - std::sin(theta)) / 8.0 * D * D * v * 1000.0;
            h.t1 = fmtVykresu(L"%.1f", Q);
            h.t2 = fmtVykresu(L"%.1f", v);
        }
        return h;
    };
    kapacity.stejne = [](const Hodnoty& a, const Hodnoty& b) {
        // The signed slope is compared, so sections of 5 and -5 ‰ have separate cells although
        // their capacity is the same.
        return std::fabs(a.spad - b.spad) <= 0.01 && a.c == b.c && a.a == b.a;
    };
    kapacity.texty = [&](double x, double w, double y, const Hodnoty& h, double) {
        // Without a usable slope nothing is printed.
        if (h.t1.empty())
            return;
        dvaTexty(blok, x, w, y, h.t1 + L" l/s", h.t2 + L" m/s", h.t1, h.t2);
    };

    Pas ulozeni;
    ulozeni.hodnoty = [](CVyxUsek& u) {
        Hodnoty h;
        h.objekt = u.GetObjekt() != nullptr;
        h.ma = !h.objekt;
        h.t1 = u.GetLoze() ? u.GetLoze()->GetJmeno() : std::wstring();
        h.t2 = u.GetObsyp() ? u.GetObsyp()->GetJmeno() : std::wstring();
        return h;
    };
    // Compared by names and not by objects, unlike the profile band: what prints the same is
    // joined into one cell.
    ulozeni.stejne = [](const Hodnoty& a, const Hodnoty& b) { return a.t1 == b.t1 && a.t2 == b.t2; };
    ulozeni.texty = [&](double x, double w, double y, const Hodnoty& h, double) {
        const std::wstring text = h.t1 + L" - " + h.t2;
        if (w >= Sirka(text, 2.0) + 3.0) {
            Text(blok, x + w / 2.0, y - 2.5, text, TABULKY_POPISY, false, 2.0, NA_STRED, SVISLE_STRED);
            return;
        }
        const double vyska = (w >= Sirka(h.t1, 1.5) || w >= Sirka(h.t2, 1.5) + 4.0) ? 1.5 : 1.2;
        Text(blok, x + w - 1.0, y - 3.7, h.t1, TABULKY_POPISY, false, vyska, VPRAVO, SVISLE_STRED);
        Text(blok, x + 1.0, y - 1.3, h.t2, TABULKY_POPISY, false, vyska, VLEVO, SVISLE_STRED);
    };

    // One band with values, its top edge at y.
    auto kresliPas = [&](const Pas& pas, double y) {
        // The first run needs a section to take its values from; a route without one keeps just
        // the frame and the title.
        if (m_Lomy.empty() || !m_Lomy.front()->GetVlastniUsek())
            return;
        // start is the station where the open run begins and x its place on paper. konecVynechane
        // is the right end of the last cell left out of the top line, at first the left edge of
        // the band.
        double start = 0.0, x = 65.0, konecVynechane = 65.0;
        Hodnoty beh = pas.hodnoty(*m_Lomy.front()->GetVlastniUsek());
        auto zavri = [&](double staniceni) {
            const double w = (staniceni - start) * 1000.0 / Ls;
            Cara(blok, x + w, y, x + w, y - 5.0, TABULKY);
            if (beh.ma)
                pas.texty(x, w, y, beh, staniceni - start);
            // The top line is drawn in stretches between the cells without values: reaching such a
            // cell draws the line up to its left edge, and the next stretch starts at its right
            // edge. Two such cells in a row draw nothing between them.
            if (pas.casti && !beh.ma) {
                if (x > konecVynechane)
                    Cara(blok, konecVynechane, y, x, y, TABULKY);
                konecVynechane = x + w;
            }
            x += w;
            start = staniceni;
        };
        // Every point's section is compared with the run, the first one's with its own run
        // too; a section that starts a run has its values computed once more for it (a
        // section of zero length warns at each).
        for (auto it = m_Lomy.begin(); it != m_Lomy.end(); ++it) {
            CVyxLomBod* lom = *it;
            CVyxUsek* usek = lom->GetVlastniUsek();
            if (usek && !usek->GetObjekt()) {
                const Hodnoty h = pas.hodnoty(*usek);
                // A section joins the run when its values match; a run holding an object never
                // goes on. The first point's section is the run itself, so it passes without being
                // compared.
                if (!beh.objekt && (it == m_Lomy.begin() || pas.stejne(beh, h)))
                    continue;
                zavri(lom->GetStaniceni());
                beh = pas.hodnoty(*usek);
                continue;
            }
            if (it == m_Lomy.begin())
                continue;
            // Reached at an object, which always starts its own cell, and at the last point, which
            // has no section and so closes the last run.
            zavri(lom->GetStaniceni());
            if (usek)
                beh = pas.hodnoty(*usek);
        }
        // The stretch after the last left-out cell, up to the route's end; for a band without such
        // cells this is the whole top line.
        if (pas.casti && 65.0 + W > konecVynechane)
            Cara(blok, konecVynechane, y, 65.0 + W, y, TABULKY);
    };

    // Frame and bands.
    Cara(blok, 65.0, horni, 65.0 + W, horni, TABULKY);
    double y = horni;
    auto ramec = [&](const wchar_t* titulek) {
        Cara(blok, 65.0, y, 65.0, y - 5.0, TABULKY);
        Text(blok, 0.0, y - 2.5, titulek, TABULKY_POPISY, false, 2.5, VLEVO, SVISLE_STRED);
    };
    ramec(L"PROFIL - MATERIAL - L [m]");
    kresliPas(profil, y);
    y -= 5.0;
    if (rez.m_uPriznaky & 0x8u) {
        ramec(L"SPÁD[‰] - L [m]");
        kresliPas(spady, y);
        y -= 5.0;
    }
    if (!ostatni && (rez.m_uPriznaky & 0x10u)) {
        ramec(L"KAPACITA Q [l/s] - KAP. RYCHLOST v [m/s]");
        kresliPas(kapacity, y);
        y -= 5.0;
    }
    if (!ostatni && (rez.m_uPriznaky & 0x20u)) {
        ramec(L"VÝP. PRŮTOK Qv [l/s] - AKT. RYCHLOST v [m/s]");
        // This band has its title, its top line and no cells.
        Cara(blok, 65.0, y, 65.0 + W, y, TABULKY);
        y -= 5.0;
    }
    // PasyPod does not count this flag, so the band does not raise the others: it lies below them,
    // from 0 to -5 when all the counted bands are drawn.
    if (!ostatni && (rez.m_uPriznaky & 0x20000u)) {
        ramec(L"ULOŽENÍ POTRUBÍ - OBSYP");
        kresliPas(ulozeni, y);
        y -= 5.0;
    }
    Cara(blok, 65.0, y, 65.0 + W, y, TABULKY);
}

// ---------------------------------------------------------------- break numbers

void CVyxTrasa::VykresliCislaLomu(cad::BlockTableRecord* blok)
{
    const CVyxRez& rez = m_Rez;
    // Below all the bands at the top: the counted ones and the distances, which are drawn every
    // time.
    const double yb = rez.GetVyskaFormatu() - 5.0 * (PasyNad(rez) + 1) - 4.0;
    Text(blok, 0.0, yb, L"ČÍSLO LOMOVÉHO BODU", TABULKY_POPISY, false, 2.5, VLEVO, SVISLE_STRED);
    Text(blok, 0.0, yb - 10.0, L"SMĚROVÉ POMĚRY", TABULKY_POPISY, false, 2.5, VLEVO, SVISLE_STRED);
    Text(blok, 0.0, yb - 20.0, L"KŘÍŽENÍ", TABULKY_POPISY, false, 2.5, VLEVO, SVISLE_STRED);
    // Starts as true, so the first name keeps the upper position.
    bool predchoziSnizeny = true;
    for (CVyxLomBod* lom : m_Lomy) {
        const double x = X(rez, lom->GetStaniceni());
        const std::wstring jmeno = lom->GetName();
        double y = yb;
        if (!predchoziSnizeny && lom->GetPredchozi() && lom->GetPredchozi()->GetVlastniUsek()) {
            const double papir = lom->GetPredchozi()->GetVlastniUsek()->GetDelka() * 1000.0 / rez.m_iMeritkoX;
            // The name is lowered when half of it, with a small margin, reaches past the middle of
            // the distance to the previous point. A name 8 wide at a distance of 7 gives 4.5
            // against 3.5 and goes down by 4.5.
            if ((Sirka(jmeno, 3.0) + 1.0) / 2.0 > papir / 2.0)
                y = yb - 4.5;
        }
        // After a lowered name the next one stays up without a test, so in a dense row the names
        // alternate between two heights. The direction symbol is placed from the same y and moves
        // with its name.
        predchoziSnizeny = y != yb;
        lom->VykresliDoSmerovychPomeru(blok, {x, y - 10.0, 0.0});
        Text(blok, x, y, jmeno, TABULKY_POPISY, false, 3.0, NA_STRED, SVISLE_STRED);
    }
}

// ---------------------------------------------------------------- crossings

void CVyxTrasa::VykresliKrizeniRezu(cad::BlockTableRecord* blok)
{
    for (CVyxLomBod* lom : m_Lomy) {
        if (lom->GetXis())
            lom->VykresliKrizeniVRezu(blok, m_Rez);
        if (CVyxUsek* usek = lom->GetVlastniUsek())
            for (CVyxTerBod* ter : usek->GetBody())
                if (ter->GetXis())
                    ter->VykresliKrizeniVRezu(blok, m_Rez);
    }
}

// ---------------------------------------------------------------- picture and casings

void CVyxTrasa::VykresliObrazRezu(cad::BlockTableRecord* blok)
{
    CVyxRez& rez = m_Rez;
    // Emptied for each drawing: the map collects the changes as they are drawn, and the loop
    // further down draws those still absent from it. An old entry would make a change disappear.
    rez.m_VykresleneLomySR.clear();
    // All four layers are filled in before the first height is read, because the last point's
    // heights start the terrain lines right below.
    for (int vrstva = 0; vrstva < 4; ++vrstva)
        InterpolujTereny(vrstva);

    CVyxLomBod* posledni = GetPosledniBod();
    // Not a place in space but three values for the next point to the right: its station, its
    // invert level and its manhole diameter, 0 without a manhole.
    cad::Point3d dalsi(posledni->GetStaniceni(), posledni->GetNiveleta(true),
                       posledni->MaSachtu() ? posledni->GetPrumerSachty() : 0.0);
    std::array<cad::Point2d, 4> tereny;
    for (int i = 0; i < 4; ++i)
        tereny[std::size_t(i)] = {posledni->GetStaniceni(), posledni->GetVyskaTerenu(i)};

    // The picture is drawn from the end of the route to its start. The last point only supplies
    // the starting values, and within a section the terrain points come backwards before the break
    // point, so the stations keep falling. Each line needs the point to its right to have been
    // handled first.
    for (auto it = std::next(m_Lomy.rbegin()); it != m_Lomy.rend(); ++it) {
        CVyxLomBod* lom = *it;
        if (CVyxUsek* usek = lom->GetVlastniUsek())
            for (auto t = usek->GetBody().end(); t != usek->GetBody().begin();) {
                --t;
                (*t)->VykresliTerenVRezu(tereny, blok, rez);
            }
        lom->VykresliTerenVRezu(tereny, blok, rez);
        lom->VykresliLomVRezu(dalsi, blok, rez);
    }

    // Datum breaks that no terrain line has drawn: up to the pipe's invert there.
    const double L = posledni->GetStaniceni();
    for (const auto& [staniceni, zmena] : rez.m_LomySR) {
        if (staniceni < 0.0 || staniceni > L || rez.m_VykresleneLomySR.count(staniceni))
            continue;
        // The value used when no section gives a level: the datum before the change. Placed in
        // that same datum it lies on the datum line.
        double vyska = rez.GetSR(rez.GetPredchoziZlomSR(staniceni).first);
        for (CVyxLomBod* lom : m_Lomy) {
            CVyxLomBod* dalsiLom = lom->GetDalsi();
            if (!dalsiLom || staniceni < lom->GetStaniceni() || staniceni > dalsiLom->GetStaniceni())
                continue;
            // The level is taken along the section from the outlet of the left point to the inlet
            // of the right one. With 250.00 at station 0, 249.00 at 50 and a change at 20 it is
            // 249.60. A section of no length takes the left level, which avoids dividing by zero.
            const double a = lom->GetNiveletaOdtoku(true), b = dalsiLom->GetNiveleta(true);
            const double delka = dalsiLom->GetStaniceni() - lom->GetStaniceni();
            if (a != NEZADANO && b != NEZADANO)
                vyska = delka > 0.0 ? a + (b - a) * (staniceni - lom->GetStaniceni()) / delka : a;
            break;
        }
        rez.VykresliZlomSR(staniceni, vyska, blok, false);
    }

    if (posledni->MaSachtu()) {
        double dno = posledni->GetNiveleta(true);
        // In a drop manhole the bottom is the lower of the two levels; without a drop level the
        // invert stays.
        if (posledni->MaPriznak(LOM_SPADISTE) && posledni->GetSpadiste(true) != NEZADANO)
            dno = std::min(dno, posledni->GetSpadiste(true));
        // In the datum the pipe arrives in: nothing lies right of a change at the end.
        posledni->VykresliSachtuVRezu(blok, rez, {X(rez, L), YProSR(rez, dno, rez.GetSRVlevo(L)), 0.0});
    }
    posledni->VykresliPrurezyVRezu(blok, rez);
}

void CVyxTrasa::VykresliChranicky(cad::BlockTableRecord* blok)
{
    const CVyxRez& rez = m_Rez;
    for (CVyxChranicka* chr : m_Chranicky) {
        CVyxBod* a = chr->GetZacatek();
        CVyxBod* b = chr->GetKonec();
        if (!a || !b)
            continue;
        const double dc = VnejsiPrumer(chr->GetProfil());
        const double dA = a->GetVnejsiPrumer(), dB = b->GetVnejsiPrumer();
        // The level at which the pipe leaves the casing's first point: in a drop manhole the drop
        // level when one is given, otherwise the invert. At the casing's end the pipe arrives, so
        // the invert is used there directly.
        auto odtok = [](CVyxBod* bod) {
            if (auto* lom = dynamic_cast<CVyxLomBod*>(bod);
                lom && lom->MaPriznak(LOM_SPADISTE) && lom->GetSpadiste(true) != NEZADANO)
                return lom->GetSpadiste(true);
            return bod->GetNiveleta(true);
        };
        // A casing at a point without a level has no place in the picture.
        if (odtok(a) == NEZADANO || b->GetNiveleta(true) == NEZADANO)
            continue;
        const double sA = a->GetStaniceni(), sB = b->GetStaniceni();
        // A casing of no length (both ends at one place) has nothing to draw: drawn, it
        // was a stray label of 0.0 m, or with datum changes the drawing stopped.
        if (a == b || std::fabs(sB - sA) < 1e-6)
            continue;
        // The casing reaches below the pipe's level by half the difference of the outer diameters:
        // 0.5 around 0.3 lies 0.1 lower, and the same amount is left above the pipe.
        const double dnoA = odtok(a) - (dc - dA) / 2.0;
        const double dnoB = b->GetNiveleta(true) - (dc - dB) / 2.0;
        const double vyska = dc * 1000.0 / rez.m_iMeritkoY;

        std::vector<double> stanice;
        // A change at the very start of the casing is taken in and one at its end left out, since
        // a datum holds from its station to the right.
        for (const auto& [st, zmena] : rez.m_LomySR)
            if (st >= sA && st < sB)
                stanice.push_back(st);
        if (rez.MaZlomySRDo(GetKonecneStaniceni()) && sB <= sA)
            VYX_THROW("Předchozí staničení při vykreslování řezu je menší, než aktuální, což je blbost neb řez je "
                      "kreslen od konce");
        // The casing's bottom runs straight between its two ends, so a piece cut at a datum change
        // keeps the slope of the whole.
        auto dno = [&](double s) { return sB > sA ? dnoB + (dnoA - dnoB) * (sB - s) / (sB - sA) : dnoA; };
        double konec = sB;
        cad::Point2d p1, p2;
        auto kus = [&](double od, double po) {
            // One datum serves the whole piece, the one valid at its left end; the right end must
            // be placed in it too, even where a new datum begins. With a casing from 10 to 50 and
            // a change at 30, the piece 30 to 50 uses the new datum and 10 to 30 the old one.
            const double sr = rez.GetSR(od);
            p1 = {X(rez, po), YProSR(rez, dno(po), sr)};
            p2 = {X(rez, od), YProSR(rez, dno(od), sr)};
            Cara(blok, p1.x, p1.y, p2.x, p2.y, NIV_VRCH);
            // A casing without a profile has no height: one line, not two on top of each other.
            if (vyska > 0.0)
                Cara(blok, p1.x, p1.y + vyska, p2.x, p2.y + vyska, NIV_VRCH);
        };
        for (auto it = stanice.rbegin(); it != stanice.rend(); ++it) {
            kus(*it, konec);
            konec = *it;
        }
        // The rest to the left of the first change. When a change lies exactly at the start,
        // nothing remains and no piece of zero length is drawn.
        if (konec > sA || stanice.empty())
            kus(sA, konec);

        if (chr->GetFormatPopisu() >= 1) {
            const int32_t f = chr->GetFormatPopisu();
            std::wstring popis;
            if ((f & CVyxChranicka::POPIS_NAZEV) && chr->GetName()[0] != L'\0')
                popis += std::wstring(chr->GetName()) + L" - ";
            // A part the casing lacks adds nothing: an empty part left " - " at the label's
            // start or doubled inside it.
            if ((f & CVyxChranicka::POPIS_MATERIAL) && chr->GetMaterial() && !chr->GetMaterial()->GetName().empty())
                popis += chr->GetMaterial()->GetName() + L" - ";
            if ((f & CVyxChranicka::POPIS_PROFIL) && chr->GetProfil() && !chr->GetProfil()->GetPopis().empty())
                popis += chr->GetProfil()->GetPopis() + L" - ";
            if (f & CVyxChranicka::POPIS_DELKA)
                popis += FormatujZpravu(L"%ls%.1fm - ", L"", sB - sA);
            // Each part was added with " - " behind it; the three characters after the last part
            // are taken off here.
            UberTriZnaky(popis);
            if (!popis.empty()) {
                const double sStred = (sA + sB) / 2.0;
                const double yStred = Y(rez, (dnoA + dnoB) / 2.0, sStred) - 1.0;
                // p1 and p2 are left from the last piece, the leftmost one. Both ends of a piece
                // share one datum, so its direction on paper is that of every other piece, and the
                // text follows the casing.
                const double uhel = std::atan2(p1.y - p2.y, p1.x - p2.x);
                Text(blok, X(rez, sStred), yStred, popis, POPISY_MALE, false, 1.9, NA_STRED, NAHORE, uhel);
            }
        }
    }
}

// ---------------------------------------------------------------- maintenance

void CVyxTrasa::SmazRez()
{
    cad::BlockTableRecord* definice = nullptr;
    const cad::ObjectId id = OtevriBlokProZapis(definice, NazevBlokuRezu(*this));
    if (id.isNull())
        return;
    // Opened just to learn the id behind the name and closed at once, since the same record is
    // opened again for writing further down.
    definice->close();
    // The references are collected before the first is erased, so the erasing does not interfere
    // with the walk through model space.
    for (cad::ObjectId r : referenceDefinice(id)) {
        cad::BlockReference* ref = nullptr;
        if (PracovniDatabaze().open(r, cad::OpenMode::Write, ref) != cad::Status::Success || !ref)
            VYX_THROW("Nelze otevřít Block referenci řezu pro čtení");
        ref->erase();
        ref->close();
    }
    // A copy the user placed on a sheet or in a block of his own keeps its block: erased,
    // the block would be named in the saved file without a record, and the copy lost.
    std::vector<cad::ObjectId> jinde;
    {
        CVyxCmd::CNajdiBlokRefs fce;
        fce.m_idBloku = id;
        fce.m_pNalezene = &jinde;
        ProjdiVsechnyBloky(fce, PROJDI_MODEL | PROJDI_LAYOUTY | PROJDI_BLOKY, false);
    }
    if (!jinde.empty()) {
        TiskniNaRadekF(L"\nBlok řezu '%ls' nebyl vymazán, je vložen ještě %i× mimo modelový prostor",
                       NazevBlokuRezu(*this).c_str(), int(jinde.size()));
    } else if (PracovniDatabaze().open(id, cad::OpenMode::Write, definice, true) == cad::Status::Success && definice) {
        if (!definice->isErased())
            definice->erase();
        definice->close();
    }
    // The route has no profile in model space any more, even when the block itself was kept for a
    // copy elsewhere.
    m_bRezVykreslen = false;
}

// On true the reference is open for writing and the caller must close it, unless zavrit is set;
// then the pointer has already been closed and just tells that the reference exists. On false it
// is null and there is nothing to close. With several copies in model space the first one found is
// taken.
bool CVyxTrasa::OtevriReferenciRezu(cad::BlockReference*& reference, bool zavrit)
{
    reference = nullptr;
    if (!m_bRezVykreslen)
        return false;
    cad::BlockTableRecord* definice = nullptr;
    const cad::ObjectId id = OtevriBlokProZapis(definice, NazevBlokuRezu(*this));
    if (id.isNull())
        return false;
    definice->close();
    const std::vector<cad::ObjectId> reference_ = referenceDefinice(id);
    if (reference_.empty())
        return false;
    if (PracovniDatabaze().open(reference_.front(), cad::OpenMode::Write, reference) != cad::Status::Success ||
        !reference)
        VYX_THROW("Nelze otevřít Block referenci řezu pro zápis");
    if (zavrit)
        reference->close();
    return true;
}

void CVyxTrasa::ZoomNaProfil(const cad::Point2d& pocatek)
{
    const CVyxRez& rez = m_Rez;
    // The window covers the title column, the length on paper and the height of the format: a
    // route of 500 m at 1:500 with height 271 gives 1065 by 271 from the given corner.
    const cad::Point2d b(pocatek.x + GetKonecneStaniceni() * 1000.0 / rez.m_iMeritkoX + 65.0,
                         pocatek.y + rez.GetVyskaFormatu());
    ZoomOknoSOkrajem(pocatek, b, 0.0);
}

void CVyxTrasa::UkazVRezu(bool, int)
{
    cad::BlockReference* reference = nullptr;
    if (!OtevriReferenciRezu(reference, false)) {
        // The profile was erased outside the program: the route no longer claims one.
        m_bRezVykreslen = false;
        ui::messageBox(nullptr, L"Pro trasu není vykreslen řez, nejprve vykreslete řez!", TITULEK_VYXCUT,
                       ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    // The sheet where its reference stands: the user may have moved it.
    const cad::Point3d poloha = reference->position();
    // Closed before the editor is used for the zoom; the position has been copied out, so the
    // reference is no longer needed.
    reference->close();
    CVyxVEditoru editor(1, true);
    ZoomNaProfil({poloha.x, poloha.y});
}

// Goes to the stored insertion point without looking for the drawn block, whereas UkazVRezu goes
// where the reference really stands.
void CVyxTrasa::ZoomujNaRez() { ZoomNaProfil(m_Rez.m_ZakladniBod); }

// The place of the drawn reference, which may have been moved by hand; the stored insertion point
// when no reference is found.
cad::Point2d CVyxTrasa::PolohaRezu()
{
    cad::BlockReference* reference = nullptr;
    if (!OtevriReferenciRezu(reference, false))
        return m_Rez.m_ZakladniBod;
    const cad::Point3d poloha = reference->position();
    reference->close();
    return {poloha.x, poloha.y};
}

bool CVyxTrasa::GetRozsahTerenu(double& nejnizsi, double& nejvyssi) const
{
    // A route without points returns here with both outputs untouched. With points but no terrain
    // height, both are set to NEZADANO and the result is false.
    if (m_Lomy.empty())
        return false;
    // Both start unset and take every layer of every point, the first point's included:
    // each layer's height is compared with what the layers before it gave.
    nejnizsi = NEZADANO;
    nejvyssi = NEZADANO;
    auto zahrn = [&](const CVyxBod* bod) {
        // The second terrain point passed in below may be null, and a point may have no terrain;
        // both are skipped.
        if (!bod || !bod->GetTer())
            return;
        for (int i = 0; i < 4; ++i) {
            const double h = bod->GetTer()->GetVyska(i);
            if (h == NEZADANO)
                continue;
            if (nejnizsi == NEZADANO || h < nejnizsi)
                nejnizsi = h;
            if (nejvyssi == NEZADANO || h > nejvyssi)
                nejvyssi = h;
        }
    };
    for (const CVyxLomBod* lom : m_Lomy) {
        zahrn(lom);
        zahrn(lom->GetDruhyTerBod());
        if (const CVyxUsek* usek = lom->GetVlastniUsek())
            for (const CVyxTerBod* ter : usek->GetBody()) {
                zahrn(ter);
                zahrn(ter->GetDruhyTerBod());
            }
    }
    return nejnizsi != NEZADANO || nejvyssi != NEZADANO;
}

// True only when drawing may go on. No drawn profile and a cancelled drawing both give false; a
// caller who must tell them apart needs OverPolohuRezu.
bool CVyxTrasa::KontrolujPolohuRezu(cad::BlockReference*& reference)
{
    return OverPolohuRezu(reference) == StavRezu::VPoradku;
}

// Compares the drawn reference with the stored insertion point and lets the user decide when they
// differ. The reference is closed on every return after it was opened, so the caller may not use
// the pointer without opening it again.
CVyxTrasa::StavRezu CVyxTrasa::OverPolohuRezu(cad::BlockReference*& reference)
{
    if (!OtevriReferenciRezu(reference, false))
        return StavRezu::Nevykreslen;
    cad::Point2d vlozeni = m_Rez.m_ZakladniBod;
    const cad::Point3d poloha = reference->position();
    // Without loaded settings a distance up to 0.04 counts as the same place.
    const double tolerance = g_pSettings ? g_pSettings->m_Tol.equalPoint : 0.04;
    if (cad::Point2d(poloha.x, poloha.y).distanceTo(vlozeni) <= tolerance) {
        reference->close();
        return StavRezu::VPoradku;
    }
    ui::Question q;
    q.kind = ui::Question::Kind::TaskDialog;
    q.title = TITULEK_VYXCUT;
    q.instruction = L"Řez není umístěn v přednastaveném bodě";
    q.text = L"Vykreslený řez byl posunut z původně nastaveného bodu\nchcete přenastavit vykreslovací bod řezu či "
             L"posunout řez do správné polohy?";
    q.icon = ui::Icon::Warning;
    q.buttons = {{2, L"Přenastavit"}, {4, L"Posunout řez"}, {8, L"Zrušit vykreslování"}};
    const CVyxSit* sit = GetSitTrasy();
    q.expandedInfo = FormatujZpravu(L"Řez trasy %ls, sítě %ls", GetNazev().c_str(),
                                    sit ? sit->GetNazev().c_str() : L"");
    q.expandedInFooter = true;
    const ui::Answer odpoved = ui::prompter().ask(q);
    // The shared word is overwritten by the button's number. 2, 4 and 8 carry neither 0x40 nor
    // 0x80, so outside a drawing action the remembered answers of the profile's questions end
    // here.
    g_PosledniOdpoved = static_cast<uint32_t>(odpoved.button);
    switch (odpoved.button) {
    case 2:
        // The drawn place becomes the stored one, and the route is marked as changed so that the
        // new point gets saved.
        m_Rez.m_ZakladniBod = {poloha.x, poloha.y};
        SetModified(ZMENA_HODNOTY);
        break;
    case 4:
        // The opposite choice: the stored point stays and the drawing is moved to it, so the route
        // itself has not changed.
        reference->setPosition({vlozeni.x, vlozeni.y, 0.0});
        break;
    case 8:
        reference->close();
        return StavRezu::Zruseno;
    default:
        // Any other answer leaves the block and the stored point as they are and still counts as
        // in order.
        break;
    }
    reference->close();
    return StavRezu::VPoradku;
}

void CVyxTrasa::UkazUsekTabulky(int pas, double staniceni)
{
    const CVyxSeznamUseku& seznam = *m_Seznamy.at(std::size_t(pas));
    const double konecTrasy = GetKonecneStaniceni();
    // Finds the end of the part to show. With boundaries 0, 20 and 60 and a route end of 100,
    // station 20 gives 60, station 30 also 60 and station 70 gives 100. The 0.05 covers a rounded
    // station: 19.97 is taken as the boundary at 20 and ends at 60, not after three centimetres.
    auto it = seznam.GetHranice().lower_bound(staniceni);
    double konec = konecTrasy;
    if (it != seznam.end() && it->first <= staniceni + 0.05) {
        auto dalsi = std::next(it);
        konec = dalsi != seznam.end() ? dalsi->first : konecTrasy;
    } else if (it != seznam.end()) {
        konec = it->first;
    }
    UkazUsekTrasy(staniceni, konec, -1);
}
