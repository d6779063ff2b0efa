// The grade line of a route: levels at a depth below a terrain layer, by a constant slope
// (along the route, through its branches, between two break points), the interpolation of
// missing levels, the hand-over to the service connections, the level range, the slope of
// the route and the automatic datum plane and sheet height of its profile.
//
// Levels here are raw pipe inverts; every change goes through the break point's own
// NastavNiveletu / NastavSpadiste, which mark the point and its route changed.
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxNivAuto.h"

#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace {

// A grade-line warning got a ticked "Již více nezobrazovat" in this run.
bool s_bNezobrazovatNiveletu = false;

// The warnings of the grade line: silent once one of them got its box ticked, so that one
// tick silences a whole network run; a box ticked in another question silences nothing.
void varovaniNivelety(const wchar_t* hlavniText, const CVyxTrasa& trasa)
{
    if (s_bNezobrazovatNiveletu && (g_PosledniOdpoved & 0x80))
        return;
    const std::wstring text = std::wstring(L"Nelze generovat niveletu pro trasu: ") + trasa.GetName();
    const uint32_t odpoved = ZpravaTaskDialog(nullptr, hlavniText, text.c_str(), 0x1, true, IKONA_VAROVANI, nullptr,
                                              L"VyxCut pro BricsCad", L"Již více nezobrazovat");
    s_bNezobrazovatNiveletu = (odpoved & 0x80) != 0;
}

// The stretch from `od` (the first break point when none) to `po` (the last when none),
// both included, as [zacatek, konec). False when it is empty: a given point that is not a
// break point of the route, or a to point before the from point.
bool najdiUsek(CVyxTrasa::SeznamLomu& lomy, CVyxBod* od, CVyxBod* po, CVyxTrasa::Misto& zacatek,
               CVyxTrasa::Misto& konec)
{
    zacatek = lomy.begin();
    if (od)
        zacatek = std::find(lomy.begin(), lomy.end(), od);
    if (zacatek == lomy.end())
        return false;
    if (!po) {
        konec = lomy.end();
        return true;
    }
    konec = std::find(zacatek, lomy.end(), po);
    if (konec == lomy.end())
        return false;
    ++konec;
    return true;
}

// A route's mouth, or a connection's first point joined at a break point: its level is the
// point it joins, which NastavNiveletu asks before changing.
bool JeNapojenaUsti(const CVyxLomBod& bod)
{
    if (bod.MaPriznak(LOM_USTI) && bod.GetRecipient())
        return true;
    if (!bod.MaPriznak(LOM_USTI_PRIPOJKY))
        return false;
    const auto* pripojka = dynamic_cast<const CVyxPripojka*>(bod.GetTrasa());
    const CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
    return napojeni && napojeni->JeDruhu(ccLomBod);
}

// A level computed along a slope: set, the drop removed. The connections joined on the
// section follow when the caller regenerates them.
void nastavBezSpadiste(CVyxLomBod* bod, double niveleta)
{
    bod->NastavNiveletu(niveleta, false, true, true);
    bod->ZrusSpadiste();
}

// A connection's first point joined anywhere, inside a section too: its level is the joint's.
bool JeUstiPripojky(const CVyxLomBod& bod)
{
    if (!bod.MaPriznak(LOM_USTI_PRIPOJKY))
        return false;
    const auto* pripojka = dynamic_cast<const CVyxPripojka*>(bod.GetTrasa());
    return pripojka && pripojka->GetBodNapojeni();
}

// A level laid back from the end of a section onto its start point. A mouth whose main
// point was not to be moved ("Ne", or a joint inside a section, which refuses) starts the
// section from a drop at that level, as the question promises: with the main point's level
// the first section had another slope, and the drop it had was gone.
void nastavStartUseku(CVyxLomBod* bod, double niveleta)
{
    if (bod->NastavNiveletu(niveleta, false, true, true) || !(JeNapojenaUsti(*bod) || JeUstiPripojky(*bod)) ||
        std::fabs(niveleta - bod->GetNiveleta(true)) < 0.00001) {
        bod->ZrusSpadiste();
        return;
    }
    bod->NastavSpadiste(niveleta, false, true, true);
}

} // namespace

void ZahajGenerovaniNivelety()
{
    g_PosledniOdpoved = 0;
    s_bNezobrazovatNiveletu = false;
}

// ---------------------------------------------------------------------------------------
// Grade line at a depth

void CVyxTrasa::NastavHloubkuNivelety(double hloubka, int vrstva, CVyxBod* od, CVyxBod* po)
{
    if (vrstva < 0 || vrstva >= POCET_VRSTEV_TERENU)
        return;
    Misto zacatek, konec;
    if (!najdiUsek(m_Lomy, od, po, zacatek, konec))
        return;
    const CVyxLomBod* prvni = *zacatek;
    const CVyxLomBod* posledni = *std::prev(konec);
    if (prvni->GetPriznakTerenu(vrstva) == 0 || posledni->GetPriznakTerenu(vrstva) == 0) {
        varovaniNivelety(L"Nejsou zadány terény v koncových bodech trasy", *this);
        return;
    }
    const CVyxBaseSit* sit = GetSit();
    const int32_t reference = sit ? sit->GetTypHloubky() : -1;
    double podil;
    switch (reference) {
    case 0: podil = 1.0; break;    // "Krytí": to the pipe top
    case 1: podil = 0.5; break;    // "K ose": to the axis
    case 2: podil = 0.0; break;    // "Ke dnu": to the invert
    default: return;
    }
    std::vector<CVyxLomBod*> body(zacatek, konec);
    for (CVyxLomBod* bod : body) {
        const double teren = bod->GetVyskaTerenu(vrstva);
        // A point without a height on the layer has nothing to measure from: it keeps its
        // level rather than getting one below -1000.
        if (teren == NEZADANO)
            continue;
        const double niveleta = teren - hloubka - podil * bod->GetMaxVnejsiPrumer();
        if (bod->NastavNiveletu(niveleta, false, false, true) || !JeNapojenaUsti(*bod))
            continue;
        // A mouth whose main route was not to be changed ("Ne") gets the drop its question
        // promises: the route starts at the depth asked, not from the main route's level
        // with the whole difference in its first section.
        if (std::fabs(niveleta - bod->GetNiveleta(true)) >= 0.00001)
            bod->NastavSpadiste(niveleta, false, true, true);
    }
}

// ---------------------------------------------------------------------------------------
// Constant slope

void CVyxTrasa::NastavSklonNivelety(double sklon, bool vpred, double vyska, CVyxBod* od, CVyxBod* po)
{
    Misto zacatek, konec;
    if (!najdiUsek(m_Lomy, od, po, zacatek, konec))
        return;
    std::vector<CVyxLomBod*> body(zacatek, konec);
    if (!vpred)
        std::reverse(body.begin(), body.end());
    CVyxLomBod* pevny = body.front();
    if (!pevny->HasNiveleta() && vyska == NEZADANO) {
        varovaniNivelety(vpred ? L"Není zadána niveleta v počátku trasy" : L"Není zadána niveleta na konci trasy",
                         *this);
        return;
    }
    if (vyska != NEZADANO)
        pevny->NastavNiveletu(vyska, false, false, true);
    // A route mouth whose recipient was not to be changed has still no level.
    if (!pevny->HasNiveleta())
        return;
    for (std::size_t i = 1; i < body.size(); ++i) {
        CVyxLomBod* bod = body[i];
        const CVyxLomBod* soused = body[i - 1];
        const double delta = VzdalenostBodu(bod, soused) * sklon / 1000.0;
        // Forwards the section starts at the neighbour's outgoing level; backwards it ends at
        // the neighbour's grade level.
        if (vpred)
            nastavBezSpadiste(bod, soused->GetNiveletaOdtoku(true) + delta);
        else
            nastavStartUseku(bod, soused->GetNiveleta(true) - delta);
    }
}

void CVyxTrasa::NastavSklonVcetneOdbocek(std::vector<CVyxTrasa*>& navstivene, double sklon, double vyska)
{
    // One frame per route being walked: the place of the break point that got its level
    // last and the branch routes joined there that are still to be walked.
    struct Ramec {
        CVyxTrasa* trasa;
        Misto misto;
        std::vector<CVyxLomBod*> odbocky;
        std::size_t dalsiOdbocka = 0;
    };
    std::unordered_set<const CVyxTrasa*> znama(navstivene.begin(), navstivene.end());
    std::vector<Ramec> zasobnik;

    auto zahaj = [&](CVyxTrasa* trasa, double pocatek) {
        if (!trasa || !znama.insert(trasa).second)
            return;
        navstivene.push_back(trasa);
        if (trasa->m_Lomy.empty())
            return;
        CVyxLomBod* prvni = trasa->m_Lomy.front();
        if (pocatek != NEZADANO)
            prvni->NastavNiveletu(pocatek, false, false, true);
        // Without a level at the start there is nothing to lay the slope from.
        if (prvni->GetNiveletaOdtoku(true) == NEZADANO)
            return;
        // Routes joined at the first point are not walked: they are upstream of the slope.
        zasobnik.push_back(Ramec{trasa, trasa->m_Lomy.begin(), {}});
    };

    zahaj(this, vyska);
    while (!zasobnik.empty()) {
        Ramec& ramec = zasobnik.back();
        if (ramec.dalsiOdbocka < ramec.odbocky.size()) {
            CVyxLomBod* usti = ramec.odbocky[ramec.dalsiOdbocka++];
            const double niveleta = (*ramec.misto)->GetNiveleta(true);
            // `ramec` may move when a frame is pushed: nothing of it is used afterwards.
            zahaj(usti ? usti->GetTrasa() : nullptr, niveleta);
            continue;
        }
        const Misto predchozi = ramec.misto;
        if (++ramec.misto == ramec.trasa->m_Lomy.end()) {
            zasobnik.pop_back();
            continue;
        }
        CVyxLomBod* bod = *ramec.misto;
        const CVyxLomBod* soused = *predchozi;
        nastavBezSpadiste(bod, soused->GetNiveletaOdtoku(true) + VzdalenostBodu(bod, soused) * sklon / 1000.0);
        ramec.odbocky = bod->GetOdbocky();
        ramec.dalsiOdbocka = 0;
    }
}

bool CVyxTrasa::NastavSklonMeziBody(Misto od, Misto za, double sklon, bool vzad, bool spadiste)
{
    if (od == za)
        return false;
    const Misto posledniMisto = std::prev(za);
    CVyxLomBod* a = *od;
    CVyxLomBod* e = *posledniMisto;
    if (!a->HasNiveleta() || !e->HasNiveleta())
        VYX_THROW("Počáteční nebo koncový bod trasy nemá niveletu");
    if (od == posledniMisto)
        return true;
    if (!vzad) {
        const double zaklad = a->GetNiveletaOdtoku(true);
        const double staniceniA = a->GetStaniceni();
        for (Misto it = std::next(od);; ++it) {
            CVyxLomBod* bod = *it;
            const double niveleta = zaklad + (bod->GetStaniceni() - staniceniA) * sklon / 1000.0;
            if (bod == e && spadiste) {
                // The following grade line stays where it was; the difference is the drop.
                const double stara = bod->GetNiveletaOdtoku(true);
                bod->NastavNiveletu(niveleta, false, true, true);
                bod->NastavSpadiste(stara, false, true, true);
            } else {
                nastavBezSpadiste(bod, niveleta);
            }
            if (it == posledniMisto)
                break;
        }
        return true;
    }
    const double konec = e->GetNiveleta(true);
    const double staniceniE = e->GetStaniceni();
    Misto it = posledniMisto;
    do {
        --it;
        CVyxLomBod* bod = *it;
        const double niveleta = konec - (staniceniE - bod->GetStaniceni()) * sklon / 1000.0;
        if (bod == a && spadiste) {
            // The first point keeps its grade level; the new line leaves it from a drop.
            bod->NastavSpadiste(niveleta, false, true, true);
            break;
        }
        nastavBezSpadiste(bod, niveleta);
    } while (it != od);
    return true;
}

// ---------------------------------------------------------------------------------------
// Interpolation and connections

void CVyxTrasa::InterpolujNiveletu()
{
    if (!MaNiveletuVKoncich() || m_Lomy.size() <= 2)
        return;
    const std::vector<double> urovne = DoplnenaNiveleta();
    const std::vector<CVyxLomBod*> body(m_Lomy.begin(), m_Lomy.end());
    for (std::size_t i = 1; i + 1 < body.size(); ++i)
        if (body[i]->GetNiveleta(true) == NEZADANO)
            body[i]->NastavNiveletu(urovne[i], false, false, true);
}

namespace {

// Mouths followed from a route to the route it joins, and on; a longer chain is broken
// data and gives no level.
constexpr int HLOUBKA_NAPOJENI = 16;

std::vector<double> doplnenaNiveleta(const CVyxTrasa& trasa, int hloubka);

// The place of a break point in its route's list.
std::size_t poradiLomu(const CVyxTrasa& trasa, const CVyxLomBod* lom)
{
    std::size_t i = 0;
    for (const CVyxLomBod* l : trasa.GetLomy()) {
        if (l == lom)
            return i;
        ++i;
    }
    return i;
}

// The level at a point on its route's filled grade line: a break point's from the fill, a
// terrain point's on its section between the filled ends.
double naDoplneneCare(const CVyxBod* bod, int hloubka)
{
    const auto* lom = dynamic_cast<const CVyxLomBod*>(bod);
    const auto* ter = dynamic_cast<const CVyxTerBod*>(bod);
    const CVyxUsek* usek = ter ? ter->GetUsek(true) : nullptr;
    if (ter)
        lom = usek ? usek->GetLomBod() : nullptr;
    const CVyxTrasa* trasa = lom ? lom->GetTrasa() : nullptr;
    if (!trasa || hloubka <= 0)
        return bod ? bod->GetNiveleta(true) : NEZADANO;
    const std::vector<double> urovne = doplnenaNiveleta(*trasa, hloubka);
    const std::size_t i = poradiLomu(*trasa, lom);
    if (i >= urovne.size())
        return bod->GetNiveleta(true);
    if (!ter)
        return urovne[i];
    if (i + 1 >= urovne.size())
        return NEZADANO;
    const bool spadiste = lom->MaPriznak(LOM_SPADISTE) && lom->GetSpadiste(true) != NEZADANO;
    return ter->GetNiveletaMezi(spadiste ? lom->GetSpadiste(true) : urovne[i], urovne[i + 1]);
}

std::vector<double> doplnenaNiveleta(const CVyxTrasa& trasa, int hloubka)
{
    const std::vector<const CVyxLomBod*> body(trasa.GetLomy().begin(), trasa.GetLomy().end());
    std::vector<double> urovne;
    urovne.reserve(body.size());
    for (const CVyxLomBod* bod : body)
        urovne.push_back(bod->GetNiveleta(true));
    if (body.empty())
        return urovne;
    // A route that starts at the point of another route without a level there.
    if (hloubka > 1 && urovne.front() == NEZADANO) {
        const CVyxLomBod* prvni = body.front();
        const CVyxBod* napojeni = nullptr;
        if (prvni->MaPriznak(LOM_USTI))
            napojeni = prvni->GetRecipient();
        else if (prvni->MaPriznak(LOM_USTI_PRIPOJKY))
            if (const auto* pripojka = dynamic_cast<const CVyxPripojka*>(&trasa))
                napojeni = pripojka->GetBodNapojeni();
        if (napojeni && napojeni != prvni)
            urovne.front() = naDoplneneCare(napojeni, hloubka - 1);
    }
    if (body.size() <= 2 || urovne.front() == NEZADANO || urovne.back() == NEZADANO)
        return urovne;
    // Each point from the level before it, filled already, to the next level set.
    for (std::size_t i = 1; i + 1 < body.size(); ++i) {
        if (urovne[i] != NEZADANO)
            continue;
        std::size_t b = i - 1;
        while (b > 0 && urovne[b] == NEZADANO)
            --b;
        std::size_t n = i + 1;
        while (n + 1 < body.size() && urovne[n] == NEZADANO)
            ++n;
        const double staniceniB = body[b]->GetStaniceni();
        const double rozdil = body[n]->GetStaniceni() - staniceniB;
        // Points at one station (a zero-length section) take the earlier level.
        urovne[i] = rozdil != 0.0 ? (urovne[n] - urovne[b]) / rozdil * (body[i]->GetStaniceni() - staniceniB) +
                                        urovne[b]
                                  : urovne[b];
    }
    return urovne;
}

} // namespace

std::vector<double> CVyxTrasa::DoplnenaNiveleta(bool napojeni) const
{
    return doplnenaNiveleta(*this, napojeni ? HLOUBKA_NAPOJENI : 1);
}

void CVyxTrasa::RegenerujNiveletyPripojek(bool interpolovat, bool proPripojky)
{
    if (interpolovat)
        InterpolujNiveletu();
    auto regeneruj = [proPripojky](const CVyxBod* bod) {
        const std::vector<CVyxPripojka*> pripojky(bod->GetPripojky().begin(), bod->GetPripojky().end());
        for (CVyxPripojka* pripojka : pripojky)
            if (pripojka)
                pripojka->RegenerujNiveletuPripojky(proPripojky);
    };
    const std::vector<CVyxLomBod*> lomy(m_Lomy.begin(), m_Lomy.end());
    for (CVyxLomBod* lom : lomy) {
        regeneruj(lom);
        if (CVyxUsek* usek = lom->GetVlastniUsek()) {
            const std::vector<CVyxTerBod*> body(usek->GetBody().begin(), usek->GetBody().end());
            for (CVyxTerBod* bod : body)
                regeneruj(bod);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Queries

void CVyxTrasa::GetRozsahVysek(double& nejnizsiNiveleta, double& nejvyssiTeren) const
{
    nejnizsiNiveleta = NEZADANO;
    nejvyssiTeren = NEZADANO;
    if (m_Lomy.empty())
        return;
    auto teren = [](const CVyxBod* bod) { return bod->GetTer() ? bod->GetTer()->GetMaxVyska() : NEZADANO; };
    // Both start unset and take only set values: a first point without a level would
    // otherwise seed the lowest level with -1000, lower than any real one.
    auto vyssi = [&](double h) {
        if (h != NEZADANO && (nejvyssiTeren == NEZADANO || h > nejvyssiTeren))
            nejvyssiTeren = h;
    };
    for (const CVyxLomBod* lom : m_Lomy) {
        const double niveleta = lom->GetNiveleta(true);
        if (niveleta != NEZADANO && (nejnizsiNiveleta == NEZADANO || niveleta < nejnizsiNiveleta))
            nejnizsiNiveleta = niveleta;
        vyssi(teren(lom));
        if (const CVyxUsek* usek = lom->GetVlastniUsek())
            for (const CVyxTerBod* bod : usek->GetBody())
                vyssi(teren(bod));
    }
}

bool CVyxTrasa::MaTerenVKoncich() const
{
    if (m_Lomy.empty())
        return false;
    auto maTeren = [](const CVyxLomBod* bod) {
        return bod->GetVyskaTerenu(1) != NEZADANO || bod->GetVyskaTerenu(0) != NEZADANO;
    };
    return maTeren(m_Lomy.front()) && maTeren(m_Lomy.back());
}

bool CVyxTrasa::MaNiveletuVKoncich() const
{
    return !m_Lomy.empty() && m_Lomy.front()->HasNiveleta() && m_Lomy.back()->HasNiveleta();
}

double CVyxTrasa::GetSklon() const
{
    if (m_Lomy.empty())
        return NEZADANO;
    const double zacatek = m_Lomy.front()->GetNiveletaOdtoku(true);
    const double konec = m_Lomy.back()->GetNiveleta(true);
    const double delka = m_Lomy.back()->GetStaniceni();
    if (zacatek == NEZADANO || konec == NEZADANO || delka == 0.0)
        return NEZADANO;
    return (konec - zacatek) * 1000.0 / delka;
}

// ---------------------------------------------------------------------------------------
// Automatic datum plane and sheet height

bool CVyxTrasa::AutoSR()
{
    if (!MaNiveletuVKoncich() || !MaTerenVKoncich())
        return false;
    const double n = m_Rez.m_iMeritkoY;
    // A damaged vertical scale would put the datum at infinity.
    if (!(n > 0.0))
        return false;
    double nejnizsi = NEZADANO;
    double nejvyssi = NEZADANO;
    GetRozsahVysek(nejnizsi, nejvyssi);
    // None of the layers the profile shows has a height: the sheet still holds the grade
    // line up to its highest level, rather than reaching down to an unset height.
    if (nejvyssi == NEZADANO)
        for (const CVyxLomBod* lom : m_Lomy)
            nejvyssi = std::max({nejvyssi, lom->GetNiveleta(true), lom->GetNiveletaOdtoku(true)});

    const uint32_t priznaky = m_Rez.m_uPriznaky;
    double okraj = (priznaky & 0x40000) ? 34.0 : 24.0;     // "Hloubka nivelety"
    if (priznaky & 0x100000)                                // "Krytí"
        okraj += 10.0;
    if (priznaky & 0x80000)                                 // "Hloubka výkopu"
        okraj += 10.0;
    okraj += 12.0 * double(ZobrazeneVrstvyTerenu().size());
    const double predchoziSR = m_Rez.m_dSR;
    const int32_t predchoziFormat = m_Rez.m_iFormat;
    m_Rez.m_dSR = std::trunc(nejnizsi - okraj / 1000.0 * n);

    const double sr = m_Rez.GetSR(0.0);
    int pasy = 0;
    for (uint32_t bit = 0x1; bit <= 0x20; bit <<= 1)
        if (priznaky & bit)
            ++pasy;
    const double potreba = std::trunc((pasy + 17) * 5.0 + std::trunc((nejnizsi - sr) * 1000.0 / n) +
                                      (nejvyssi - nejnizsi) * 1000.0 / n);
    static constexpr double vysky[] = {271.0, 394.0, 568.0};
    int format = 3;
    for (int i = 0; i < 3; ++i) {
        if (vysky[i] >= potreba) {
            format = i;
            break;
        }
    }
    m_Rez.m_iFormat = format;
    // The datum and format it had already are no change to save.
    if (m_Rez.m_dSR != predchoziSR || m_Rez.m_iFormat != predchoziFormat)
        SetModified(ZMENA_HODNOTY);
    return true;
}
