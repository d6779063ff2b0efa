// A route's casings and the boundaries of its interval lists picked in the drawing:
// casings between two picked points, their creation, check and deletion, and boundaries
// with the text of the stretch they start.
#include "_Cut/CVyxTrasa.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "host/Editor.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>

namespace {

// Slack in station units on both sides of an existing casing: with one from 10.00 to 12.00, a pick
// at 9.99 already counts as inside it, while 9.97 does not.
constexpr double PRESAH_CHRANICKY = 0.02;
constexpr double MIN_CHRANICKA = 0.05;
constexpr int NEJVETSI_DN = 27;
constexpr std::size_t MAX_TEXT_HRANICE = 255;

// The station of a pick on the section that starts at the break point.
double StaniceniNaUseku(const CVyxLomBod* lom, const cad::Point2d& bod)
{
    // Straight distance from the break point, so the result holds only for a pick on this break
    // point's own section: a start at 100 and a pick offset by (3, 4) give 105.
    return lom->GetStaniceni() + (bod - lom->GetPoloha()).length();
}

// The route's point at a pick on the section that starts at the break point: that break
// point, a terrain point there, the section's end, or a new automatic terrain point.
CVyxBod* BodChranicky(CVyxLomBod* lom, const cad::Point2d& bod, int cislo)
{
    if (StejneBody(lom->GetPoloha(), bod))
        return lom;
    CVyxUsek* usek = lom->GetVlastniUsek();
    if (!usek)
        VYX_THROW(cislo == 1 ? "Lomový bod č. 1 nemá úsek" : "Lomový bod č. 2 nemá úsek");
    CVyxTerBod* ter = nullptr;
    // The call has three outcomes: true with a new point, false with ter set to a point already
    // there, and false with ter null when the place is refused. Only the first changes the
    // section, so only it marks the section modified.
    if (usek->PridejTerBod(bod, ter, TYP_BODU_AUTOMATICKY, true)) {
        usek->SetModified(ZMENA_TERBOD);
        return ter;
    }
    if (ter)
        return ter;
    // Refused at an end: the start too, where the point would take a record beside it.
    if (CVyxLomBod* konec = usek->LomVMiste(bod))
        return konec;
    return lom->GetDalsi();
}

// The project is reached through the terrain record of the first break point; a route without
// break points, or whose first one has no such record, falls back to the global project. The
// result can still be null, so callers test it.
CVyxCut* ProjektTrasy(CVyxTrasa& trasa)
{
    if (!trasa.GetLomy().empty())
        if (CVyxTer* ter = trasa.GetLomy().front()->GetTer(); ter && ter->GetProjekt())
            return ter->GetProjekt();
    return g_pProject;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Casings

bool CVyxTrasa::PridejChranicku()
{
    if (m_Lomy.size() < 2)
        return false;
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return false;
    CVyxLomBod* prvni = PrvniLomBod();
    prvni->ZoomNaBod();
    cad::Point2d zaklad = prvni->GetPoloha();

    int pridano = 0;
    // Each round makes at most one casing from two picks. A rejected round starts again from the
    // first pick, while cancelling either pick ends the whole command and keeps the casings
    // already made.
    for (;;) {
        UkazTrasu(-1, 1);
        for (CVyxChranicka* chranicka : m_Chranicky)
            chranicka->UkazVSituaci(false, 70);

        // The end iterator stands for no section picked; it is set anew each round and tested
        // before misto1 is dereferenced.
        Misto misto1 = m_Lomy.end();
        cad::Point2d p1;
        const int stav1 = ZadejBodNaTrase(
            zaklad, misto1, p1, L"Vlož první bod chráničky <Enter - vzdáleností od bodu, ESC - konec>: ", true, nullptr);
        if (stav1 == int(host::Result::Cancel))
            break;
        if (stav1 != int(host::Result::Normal) || misto1 == m_Lomy.end())
            continue;
        // The second pick shows the route from the first one, anchored at its section's start.
        Misto misto2 = m_Lomy.end();
        cad::Point2d p2;
        const int stav2 = ZadejBodNaTrase(p1, misto2, p2, L"Vlož druhý bod chráničky <Enter - zadat délku, ESC - konec> ",
                                          true, &p1, *misto1);
        if (stav2 == int(host::Result::Cancel))
            break;
        if (stav2 != int(host::Result::Normal) || misto2 == m_Lomy.end())
            continue;

        // Stations come from the raw picks, before BodChranicky may insert terrain points, so a
        // pair rejected for overlap leaves no new points on the route.
        const double s1 = StaniceniNaUseku(*misto1, p1);
        const double s2 = StaniceniNaUseku(*misto2, p2);
        bool prekryv = false;
        for (CVyxChranicka* chranicka : m_Chranicky) {
            const double a = chranicka->GetStaniceniOd();
            const double b = chranicka->GetStaniceniDo();
            auto uvnitr = [&](double s) { return s >= a - PRESAH_CHRANICKY && s <= b + PRESAH_CHRANICKY; };
            // The first two tests catch an end inside the casing, the last two a new casing that
            // spans it in either pick order: against 10 to 12, picks at 9 and 13 have neither end
            // inside and still overlap.
            if (uvnitr(s1) || uvnitr(s2) || (s2 > b && s1 < a) || (s1 > b && s2 < a))
                prekryv = true;
        }
        if (prekryv) {
            ui::messageBox(nullptr, L"Chránička zasahuje do již zadané chráničky", TITULEK_VYXCUT, ui::Buttons::Ok,
                           ui::Icon::Warning);
            continue;
        }

        CVyxBod* b1 = BodChranicky(*misto1, p1, 1);
        CVyxBod* b2 = BodChranicky(*misto2, p2, 2);
        // Measured again on the resolved points, because a pick can land on an existing point or a
        // section end. Two picks that resolve to the same point differ by 0 and are refused here.
        if (!b1 || !b2 || std::fabs(b1->GetStaniceni() - b2->GetStaniceni()) < MIN_CHRANICKA) {
            TiskniNaPrikazovyRadek(L"\n!!! Zadané body jsou příliš blízko, minimální délka chráničky je 5 cm !!!");
            continue;
        }
        // The picks may come in either order; the casing is stored from the lower station to the
        // higher, which the overlap test relies on when it reads a and b.
        if (b2->GetStaniceni() < b1->GetStaniceni())
            std::swap(b1, b2);
        VytvorChranicku(b1, b2)->Zkontroluj();
        ++pridano;
        zaklad = p2;
    }
    if (pridano > 0)
        SetModified(ZMENA_HODNOTY);
    return pridano > 0;
}

// Creates the casing, gives it defaults from the section at its start and registers it with both
// end points. The route's list keeps the returned pointer, so the caller must not delete it.
CVyxChranicka* CVyxTrasa::VytvorChranicku(CVyxBod* od, CVyxBod* po)
{
    auto* chranicka = new CVyxChranicka(this, od, po);
    m_Chranicky.push_back(chranicka);
    const CVyxUsek* usek = nullptr;
    // A break point supplies the section it starts; another kind of point supplies the section it
    // lies on.
    if (od && od->JeDruhu(ccLomBod))
        usek = static_cast<CVyxLomBod*>(od)->GetVlastniUsek();
    else if (od)
        usek = od->GetUsek(false);
    if (usek) {
        if (CVyxMaterial* material = usek->GetMaterial())
            chranicka->PriradMaterial(material);
        // The search asks for one step above the section's own profile, capped so that 26 gives 27
        // and 27 stays 27. It runs in the profile's material, and when nothing is found no profile
        // is assigned here.
        if (CVyxProfil* profil = usek->GetProfil())
            if (CVyxMaterial* materialProfilu = profil->GetMaterial())
                if (CVyxProfil* vetsi = materialProfilu->NajdiNejblizsiProfil(
                        std::min(profil->GetDN() + 1, NEJVETSI_DN)))
                    chranicka->PriradProfil(vetsi);
    }
    const bool uZacatku = od && od->ZaregistrujChranicku(chranicka);
    const bool uKonce = po && po->ZaregistrujChranicku(chranicka);
    if (!uZacatku || !uKonce) {
        // A null end point counts as a failed registration too. The casing leaves the list before
        // it is deleted, so the list holds no dangling pointer when the exception goes out.
        m_Chranicky.erase(std::find(m_Chranicky.begin(), m_Chranicky.end(), chranicka));
        delete chranicka;
        VYX_THROW("Nepodařilo se přidat chráničku k bodům");
    }
    return chranicka;
}

void CVyxTrasa::ZkontrolujChranicky()
{
    for (CVyxChranicka* chranicka : m_Chranicky)
        chranicka->Zkontroluj();
}

void CVyxTrasa::VymazChranicku(CVyxChranicka* chranicka) { SmazChranicku(chranicka); }

// ---------------------------------------------------------------------------------------
// Boundaries of the interval lists

void CVyxTrasa::VlozRozhraniPopisu(int seznam, double staniceni)
{
    CVyxSeznamUseku& hranice = GetSeznamUseku(seznam);
    CVyxLomBod* zacatek = nullptr;
    for (CVyxLomBod* lom : m_Lomy) {
        CVyxLomBod* dalsi = lom->GetDalsi();
        // Takes the first section ending at or beyond the station, with a slack of 0.01: on a
        // route ending at 120.00, station 120.005 is accepted and 120.02 throws.
        if (lom->GetVlastniUsek() && dalsi && dalsi->GetStaniceni() >= staniceni - 0.01) {
            zacatek = lom;
            break;
        }
    }
    if (!zacatek)
        VYX_THROW("Predane staniceni je delší než délka trasy");
    // Brings a station accepted through the slack back onto the section, 120.005 to 120.00, and
    // lifts one before the route's start to that start.
    const double naUseku =
        std::clamp(staniceni, zacatek->GetStaniceni(), zacatek->GetDalsi()->GetStaniceni());
    cad::Point2d zaklad = zacatek->GetVlastniUsek()->GetBodNaStaniceni(naUseku);
    ZoomBod(zaklad, g_pSettings && (g_pSettings->Glob_prepinace & PREP_ZOOMUJ));

    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return;
    int pridano = 0;
    for (;;) {
        UkazTrasu(-1, 1);
        Misto misto = m_Lomy.end();
        cad::Point2d bod;
        const int stav = ZadejBodNaTrase(zaklad, misto, bod, L"Vlož nový bod jakožto rozhraní popisů: ", true, nullptr);
        if (stav == int(host::Result::Cancel))
            break;
        if (stav != int(host::Result::Normal) || misto == m_Lomy.end())
            continue;

        const double s = StaniceniNaUseku(*misto, bod);
        // The returned iterator does not tell an insertion from a refusal, so the size before the
        // call is kept for comparison.
        const std::size_t pred = hranice.size();
        const auto nova = hranice.PridejUsek(s, nullptr);
        // Refused within 5 cm of a boundary: the boundary there keeps its text.
        if (hranice.size() == pred)
            continue;
        ++pridano;
        zaklad = bod;

        // The boundary is already in the list with a null text; a cancelled or empty answer leaves
        // it there without a label and goes on to the next pick.
        const host::PromptResult<std::wstring> text = h->editor().getString(L"\nZadej popis úseku do tabulky: ", true);
        if (!text.ok() || text.value.empty())
            continue;
        CVyxCut* projekt = ProjektTrasy(*this);
        if (!projekt)
            continue;
        const std::wstring popis = text.value.substr(0, MAX_TEXT_HRANICE);
        // The same index selects the interval list and its table of labels. The boundary receives
        // the entry returned by the table, not the local string, which ends with this round.
        nova->second = PridejPolozkuTabulky(projekt->GetTabulkyPopisu()[std::size_t(seznam)], popis.c_str()).first;
    }
    if (pridano > 0)
        SetModified(ZMENA_NAZVY);
}
