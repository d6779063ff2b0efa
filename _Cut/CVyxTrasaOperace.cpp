// Reversing, splitting and joining routes, and linking route ends to the routes they lie
// on. The three operations keep the mouths of routes and the branch lists of their
// recipient points consistent, and carry casings, interval boundaries and datum changes
// along with the points they belong to.
#include "_Cut/CVyxTrasa.h"

#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"

#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

bool stejnyBod(const CVyxBod* a, const CVyxBod* b)
{
    return a->GetPoloha().isEqualTo(b->GetPoloha(), cad::Tolerance(TOLERANCE_BODU));
}

// ---------------------------------------------------------------- reversing

// The four terrain layers of the point change places with those of its second terrain
// point: the heights that lay before the point now lie after it.
void vymenTerenySDruhym(CVyxBod* bod)
{
    CVyxBod* druhy = bod ? bod->GetDruhyTerBod() : nullptr;
    if (!druhy)
        return;
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
        const double vyska = bod->GetVyskaTerenu(vrstva);
        const int32_t priznak = bod->GetPriznakTerenu(vrstva);
        bod->NastavTeren(vrstva, druhy->GetVyskaTerenu(vrstva), druhy->GetPriznakTerenu(vrstva));
        druhy->NastavTeren(vrstva, vyska, priznak);
    }
}

// The exchange at every point of the reversed route that has a second terrain point, the
// new end included: skipped there, a route reversed twice had the heights of its ends the
// other way round. A terrain record other points stand on as well (another route's point,
// a connection's start, a crossing, the route's own second visit) keeps its heights, and
// so does the point's second terrain point: exchanged, the heights of those other points
// changed, on routes nobody reversed. The command line names such points. Answers their
// second terrain points.
std::vector<CVyxBod*> vymenTerenyTrasy(CVyxTrasa* trasa, const std::vector<CVyxLomBod*>& body)
{
    std::vector<CVyxBod*> sDruhym;
    for (CVyxLomBod* lom : body) {
        if (lom->GetDruhyTerBod())
            sDruhym.push_back(lom);
        if (CVyxUsek* usek = lom->GetVlastniUsek())
            for (CVyxTerBod* ter : usek->GetBody())
                if (ter->GetDruhyTerBod())
                    sDruhym.push_back(ter);
    }
    std::vector<CVyxBod*> neobracene;
    if (sDruhym.empty())
        return neobracene;
    CVyxCut::MapaOdkazuTer odkazy;
    if (CVyxCut* projekt = trasa->DejProjekt()) {
        CVyxCut::PridejOdkazyKTer pridej(odkazy);
        projekt->ProjdiBody(pridej, ccLomBod | ccTerBod);
    }
    std::wstring ponechane;
    for (CVyxBod* bod : sDruhym) {
        auto it = odkazy.find(bod->GetTer());
        const bool sdileny = it != odkazy.end() && std::any_of(it->second.begin(), it->second.end(),
                                                               [bod](const CVyxBod* jiny) { return jiny != bod; });
        if (!sdileny) {
            vymenTerenySDruhym(bod);
            continue;
        }
        neobracene.push_back(bod->GetDruhyTerBod());
        ponechane += (ponechane.empty() ? L"" : L", ") +
                     (bod->JeDruhu(ccLomBod) ? std::wstring(bod->GetName())
                                             : FormatujZpravu(L"terénní bod ve staničení %.2f", bod->GetStaniceni()));
    }
    if (!ponechane.empty())
        TiskniNaPrikazovyRadek(FormatujZpravu(L"\nObrácení trasy %ls: výšky terénu se s druhým terénním bodem "
                                              L"nevyměnily v místech, která sdílí i jiné body: %ls.",
                                              trasa->GetName(), ponechane.c_str()));
    return neobracene;
}

// The side routes' mouths and the connections joined at the point read its level, where
// their pipes start: when the level changes from `stara` to `nova`, each without a drop of
// its own keeps its pipe's start as its drop.
void zachovejNapojene(CVyxLomBod* bod, double stara, double nova)
{
    if (stara == nova || stara == NEZADANO || nova == NEZADANO)
        return;
    std::vector<CVyxLomBod*> usti;
    for (CVyxLomBod* odbocka : bod->GetOdbocky())
        if (odbocka && odbocka != bod && odbocka->GetRecipient() == bod)
            usti.push_back(odbocka);
    for (CVyxPripojka* pripojka : bod->GetPripojky())
        if (pripojka && !pripojka->GetLomy().empty() && pripojka->GetBodNapojeni() == bod)
            usti.push_back(pripojka->PrvniLomBod());
    for (CVyxLomBod* u : usti) {
        // A start without a level of its own keeps none: a second reversal would leave it
        // the point's level, one it never had.
        const bool bezNivelety = u->GetUlozenaNiveleta() == NEZADANO;
        if (!u->MaPriznak(LOM_SPADISTE))
            u->NastavUlozeneVysky(bezNivelety ? NEZADANO : nova, stara);
        // The drop an earlier reversal gave it (the point's level then, the point's level now
        // as its drop): its pipe starts at the point's level again and needs none.
        else if ((bezNivelety || u->GetUlozenaNiveleta() == stara) && u->GetSpadiste(true) == nova)
            u->NastavUlozeneVysky(bezNivelety ? NEZADANO : nova, NEZADANO);
    }
}

// Every pipe keeps the levels at its two ends. At an inner point the incoming pipe ends at
// the level and the outgoing one starts at the drop: reversed, the two pipes change sides,
// and so do level and drop. The new end's pipe ends where the old start's pipe started
// (its drop, when it had one; an end has none), the new start's pipe leaves at the level
// its pipe ended at. Kept with their points, the pipes beside a drop swapped their levels.
void obratVysky(const std::vector<CVyxLomBod*>& body)
{
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n; ++i) {
        CVyxLomBod* bod = body[i];
        const double niveleta = bod->GetUlozenaNiveleta();
        const double spadiste = bod->MaPriznak(LOM_SPADISTE) ? bod->GetSpadiste(true) : NEZADANO;
        if (i == 0) {
            bod->NastavUlozeneVysky(niveleta, NEZADANO);
        } else if (i + 1 == n) {
            zachovejNapojene(bod, niveleta, spadiste);
            bod->NastavUlozeneVysky(spadiste != NEZADANO ? spadiste : niveleta, NEZADANO);
        } else if (spadiste != NEZADANO && niveleta != NEZADANO) {
            zachovejNapojene(bod, niveleta, spadiste);
            bod->NastavUlozeneVysky(spadiste, niveleta);
        }
    }
}

// A gate valve lies on a pipe, before the point on the incoming one and after it on the
// outgoing one: reversed, each is on the other side of its point.
void obratSoupata(CVyxBod* bod)
{
    for (CVyxBod* b : {bod, static_cast<CVyxBod*>(bod->GetDruhyTerBod())})
        if (CVyxKovani* kovani = b ? b->GetKovani() : nullptr)
            std::swap(kovani->m_bSoupePred, kovani->m_bSoupeZa);
}

// The plan labels of the reversed route's sections: each section goes from the later point
// of its pair to the earlier one, and its label, keyed by the point that starts it, with
// it. The key of the new start, which owned no section, goes to the old start (a label
// left there by a section that went stays nobody's).
void preznacUsekyObracene(const std::vector<CVyxLomBod*>& body)
{
    std::map<uint64_t, uint64_t> useky;
    for (std::size_t i = 0; i + 1 < body.size(); ++i)
        useky[body[i + 1]->GetId()] = body[i]->GetId();
    if (body.size() > 1)
        useky[body.front()->GetId()] = body.back()->GetId();
    PreznacPopisy({}, useky);
}

// Mirrors an interval list on a route of length L: the item that ran from k to the next
// boundary k' starts at L - k'; the item of the last boundary starts at 0. A boundary
// beyond the end (the route shortened under it, as a merge of coincident records does)
// would start before the start: it starts at 0, where the item that ran to the end takes it.
void zrcadliSeznam(CVyxSeznamUseku& seznam, double delka)
{
    std::vector<std::pair<double, STblItem*>> puvodni(seznam.begin(), seznam.end());
    if (puvodni.empty())
        return;
    auto& hranice = seznam.GetHranice();
    hranice.clear();
    for (std::size_t i = 0; i < puvodni.size(); ++i) {
        const double zacatek = i + 1 < puvodni.size() ? std::max(0.0, delka - puvodni[i + 1].first) : 0.0;
        seznam.PridejUsek(zacatek, puvodni[i].second);
    }
    // A last stretch shorter than 5 cm: its start at 0 met the boundary after it, which
    // stays (the warning said so) and takes the start. Left a hair behind it, the list had
    // no boundary at the start, and removing the first section later emptied it (throwing,
    // the open's repair included).
    if (!hranice.empty() && hranice.find(0.0) == hranice.begin() && hranice.begin()->first != 0.0) {
        STblItem* polozka = hranice.begin()->second;
        hranice.erase(hranice.begin());
        hranice.emplace(0.0, polozka);
    }
}

// Mirrors the datum changes so that every place of the pipe keeps the datum it had: the
// new base is the datum in force at the old end, and a change of d at station s becomes a
// change of -d at L - s. A change at the end (a split leaves one there) comes to the start,
// where it gives the stretch its datum back, and one at the start goes to the end: reversed
// twice, the route has its changes again. One beyond the end applies nowhere on the route
// and stays where it is.
void zrcadliZlomySR(CVyxRez& rez, double delka)
{
    rez.m_VykresleneLomySR.clear();
    if (rez.m_LomySR.empty())
        return;
    std::map<double, double> nove;
    double zaklad = rez.m_dSR;
    for (const auto& [staniceni, zmena] : rez.m_LomySR) {
        const bool naKonci = std::fabs(staniceni - delka) < 1e-4;
        if (staniceni > delka && !naKonci) {
            nove[staniceni] += zmena;
            continue;
        }
        zaklad += zmena;
        if (naKonci)
            nove[0.0] -= zmena;
        else if (staniceni == 0.0)
            nove[delka] -= zmena;
        else if (staniceni > 0.0)
            nove[delka - staniceni] -= zmena;
    }
    rez.m_dSR = zaklad;
    rez.m_LomySR = std::move(nove);
}

// Where the old start of a reversed route flowed into another route.
enum class Usti { Zadne, DoPosledniho, DoVnitrniho };

struct RamecObraceni {
    CVyxTrasa* trasa = nullptr;
    int faze = 0;                      // 0 begin, 1 the receiving route's reversal ended, 2 finish
    Usti usti = Usti::Zadne;
    CVyxLomBod* stareUsti = nullptr;   // the old first point, now the last
    CVyxLomBod* recipient = nullptr;
    CVyxTrasa* prijemce = nullptr;
    CVyxTrasa* nova = nullptr;         // the downstream part of a split receiving route
};

int zeptejSe(const std::wstring& text)
{
    return ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question);
}

// The first steps of one route's reversal, up to the question about its receiving route.
// False when the branch links of its last point are inconsistent (nothing changed). Sets
// the frame's case when the receiving route is to be reversed next.
bool zacniObraceni(RamecObraceni& r, std::set<CVyxTrasa*>& navstivene)
{
    CVyxTrasa* trasa = r.trasa;
    auto& lomy = trasa->GetLomy();
    if (!trasa->GetPosledniBod()->ZkontrolujOdbocky())
        return false;
    navstivene.insert(trasa);

    lomy.reverse();
    CVyxLomBod* prvni = lomy.front();
    uint32_t priznaky = prvni->GetPriznaky() & ~LOM_KONEC;
    // An end already linked as a mouth stays one.
    if (!((priznaky & LOM_USTI) && prvni->GetRecipient()))
        priznaky |= LOM_VOLNY_ZACATEK;
    prvni->SetPriznaky(priznaky);

    CVyxLomBod* usti = lomy.back();
    r.stareUsti = usti;
    CVyxLomBod* recipient = usti->GetRecipient();
    if (!usti->MaPriznak(LOM_USTI) || !recipient || recipient == usti)
        return true;
    usti->SetPriznaky(usti->GetPriznaky() & ~LOM_USTI);
    CVyxTrasa* prijemce = recipient->GetTrasa();
    r.recipient = recipient;
    r.prijemce = prijemce;

    // A receiving route of this chain (the route itself included) has been turned
    // already: asking again would turn it back or split it half-turned.
    if (!prijemce || prijemce->GetLomy().empty() || navstivene.count(prijemce) ||
        recipient == prijemce->PrvniLomBod()) {
        recipient->ZrusOdbocku(usti);
        return true;
    }
    const bool posledni = recipient == prijemce->GetPosledniBod();
    const std::wstring otazka = L"Obracená stoka " + trasa->GetNazev() + L" je zaústěna do stoky " +
                                prijemce->GetNazev() +
                                (posledni ? L".\nobrátit i stoku " : L".\nrozdělit a obrátit i stoku ") +
                                prijemce->GetNazev() + L"?\nNE - odbočka bude zrušena.";
    if (zeptejSe(otazka) != ui::IdYes) {
        recipient->ZrusOdbocku(usti);
        return true;
    }
    if (posledni) {
        r.usti = Usti::DoPosledniho;
        return true;
    }
    CVyxTrasa* nova = prijemce->RozdelTrasu(recipient, true);
    if (!nova)
        VYX_THROW("Trasu se nepodařilo rozdělit");
    r.nova = nova;
    // The downstream part keeps its way: its first point is to be joined here once the
    // chain comes back. Turned by a later route of the chain (a loop of the network), the
    // point joined would stand elsewhere, still flowing into its own recipient.
    navstivene.insert(nova);
    recipient->ZrusOdbocku(nova->PrvniLomBod());
    recipient->ZrusOdbocku(usti);
    r.usti = Usti::DoVnitrniho;
    return true;
}

// After the receiving route was reversed (or could not be): the links at the junction.
void navazPoObraceniPrijemce(RamecObraceni& r, bool obracen)
{
    CVyxLomBod* posledni = r.trasa->GetPosledniBod();
    if (r.usti == Usti::DoPosledniho) {
        // The receiving point is now the first point of its route and flows into this one.
        if (obracen)
            posledni->PridejOdbocku(r.recipient);
        r.recipient->ZrusOdbocku(r.stareUsti);
        return;
    }
    posledni->PridejOdbocku(r.nova->PrvniLomBod());
    if (obracen)
        posledni->PridejOdbocku(r.prijemce->PrvniLomBod());
    ui::messageBox(nullptr,
                   FormatujZpravu(L"Byla vytvořena nová trasa %ls rozdělení trasy %ls", r.nova->GetNazev().c_str(),
                                  r.prijemce->GetNazev().c_str()),
                   TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Information);
}

// The derived heights at the route's ends as its interpolation gives them: the old start's
// derived height anchored the stretch up to the first typed height, and at the end it
// anchors nothing, so what it derived past the last typed height goes; a new start with a
// derived height anchors the stretch up to the first typed one. A record another point
// stands on keeps its height both ways, so reversing twice gives the route back.
// A second terrain point whose heights stayed (`neobracene`) now lies on the stretch its
// point's heights lay on: what it derived belonged to the other one, and it is derived on
// its own stretch (past the last typed height it goes, between two it comes back).
void odvodKonceTerenu(CVyxTrasa* trasa, const std::vector<CVyxBod*>& neobracene)
{
    struct Sber : CVyxBaseUsek::fceBaseBod {
        std::vector<CVyxBod*> body;
        bool operator()(CVyxBod* bod) override
        {
            body.push_back(bod);
            return true;
        }
    } sber;
    trasa->ProjdiBody(sber, ccLomBod | ccTerBod | ccDruhyTerBod);
    if (sber.body.empty())
        return;
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
        const auto pevny = [vrstva](const CVyxBod* b) { return (b->GetPriznakTerenu(vrstva) & TER_PEVNA) != 0; };
        const auto prvni = std::find_if(sber.body.begin(), sber.body.end(), pevny);
        if (!pevny(sber.body.back()))
            trasa->PrepocitejTerenyKolem(sber.body.back(), vrstva);
        if (prvni != sber.body.end())
            trasa->PrepocitejTerenyKolem(*prvni, vrstva, true);
        for (CVyxBod* druhy : neobracene)
            if (!pevny(druhy))
                trasa->PrepocitejTerenyKolem(druhy, vrstva);
    }
}

// The rest of one route's reversal: links, sections, terrain layers, numbering, stations,
// interval lists, datum changes and casings.
void dokonciObraceni(CVyxTrasa* trasa)
{
    auto& lomy = trasa->GetLomy();
    std::vector<CVyxLomBod*> body(lomy.begin(), lomy.end());
    const std::size_t n = body.size();
    body.back()->SetPriznaky(body.back()->GetPriznaky() & ~LOM_ZACATEK);
    body.back()->SetRecipient(nullptr);

    // Each section so far owned by the later point of a pair goes to the earlier one.
    std::vector<CVyxUsek*> useky(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        body[i]->SetPredchozi(i > 0 ? body[i - 1] : nullptr);
        body[i]->SetDalsi(i + 1 < n ? body[i + 1] : nullptr);
        useky[i] = body[i]->OdeberUsek();
    }
    delete useky[0];   // the old last point owned none
    for (std::size_t i = 0; i + 1 < n; ++i) {
        CVyxUsek* usek = useky[i + 1];
        if (!usek)
            usek = new CVyxUsek(trasa, body[i], i > 0 ? body[i - 1]->GetVlastniUsek() : nullptr);
        body[i]->SetUsek(usek);
        usek->SeraditBody();
    }

    const std::vector<CVyxBod*> neobracene = vymenTerenyTrasy(trasa, body);
    for (CVyxLomBod* bod : body) {
        obratSoupata(bod);
        if (CVyxUsek* usek = bod->GetVlastniUsek())
            for (CVyxTerBod* ter : usek->GetBody())
                obratSoupata(ter);
    }

    CVyxLomBod* prvni = body.front();
    CVyxLomBod* posledni = body.back();
    posledni->SetPriznaky(posledni->GetPriznaky() | LOM_KONEC);
    obratVysky(body);
    // The ends are numbered afresh; a name the user gave them stays his.
    if (prvni->GetIndex() != INDEX_UZIVATELSKY)
        prvni->SetIndex(INDEX_AUTOMATICKY);
    int cislo = 0;
    prvni->Ocisluj(cislo);
    if (posledni->GetIndex() != INDEX_UZIVATELSKY)
        posledni->SetIndex(INDEX_AUTOMATICKY);
    cislo = int(n) - 1;
    posledni->Ocisluj(cislo);
    trasa->PrepocitejStaniceni();
    trasa->PrecislujLomy(nullptr);
    if (CVyxSit* sit = trasa->GetSitTrasy())
        sit->PrepocitejRozsah();
    odvodKonceTerenu(trasa, neobracene);

    const double delka = trasa->GetKonecneStaniceni();
    for (auto& seznam : trasa->GetSeznamyUseku())
        if (seznam)
            zrcadliSeznam(*seznam, delka);
    zrcadliZlomySR(trasa->GetRez(), delka);
    trasa->PrichytZlomySR();
    // A casing runs from its lower station to its higher one.
    for (CVyxChranicka* chranicka : trasa->GetChranicky()) {
        CVyxBod* od = chranicka->GetZacatek();
        chranicka->SetZacatek(chranicka->GetKonec());
        chranicka->SetKonec(od);
    }
    preznacUsekyObracene(body);
    trasa->SetModified(ZMENA_STRUKTURA);
}

// ---------------------------------------------------------------- splitting

// The node picking of the split: all break points but the first and the last.
CVyxLomBod* vyberUzelRozdeleni(CVyxTrasa& trasa, CVyxLomBod* vychozi)
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return nullptr;
    CVyxLomBod* zobrazeny = vychozi ? vychozi : trasa.PrvniLomBod();
    zobrazeny->ZoomNaBod();

    CVyxPointMonitor monitor(&trasa, 0);
    std::vector<CVyxKandidat> kandidati;
    trasa.SeznamBodu(kandidati);
    for (std::size_t i = 1; i + 1 < kandidati.size(); ++i)
        monitor.m_Kandidati.push_back(KandidatMonitoru{kandidati[i].poloha, kandidati[i].popis});
    if (monitor.m_Kandidati.empty())
        return nullptr;

    host::PromptResult<cad::Point3d> odpoved;
    {
        host::MonitorScope rozsah(host::currentDocument(), monitor);
        const cad::Point2d kurzor = zobrazeny->GetPoloha();
        if (JeBodVeZobrazeni(kurzor))
            NastavKurzorNaBod(cad::Point3d(kurzor.x, kurzor.y, 0.0));
        odpoved = h->editor().getPoint(L"\nVyber uzel kde se rozdělí trasa:", host::InputNoEmpty | host::InputPlan);
    }
    if (!odpoved.ok())
        return nullptr;
    const KandidatMonitoru& nejblizsi = monitor.NajdiNejblizsiBod(cad::Point2d(odpoved.value.x, odpoved.value.y));
    auto lomy = trasa.GetLomy();
    for (auto it = std::next(lomy.begin()); it != lomy.end() && std::next(it) != lomy.end(); ++it)
        if ((*it)->GetPoloha().isEqualTo(nejblizsi.bod, cad::Tolerance(TOLERANCE_BODU)))
            return *it;
    VYX_THROW("Nenalezen vybraný bod v trase");
}

// The route a point of a route lies on: a break point's own, a terrain point's section's.
CVyxTrasa* trasaBodu(CVyxBod* bod)
{
    return bod ? bod->GetTrasa() : nullptr;
}

// A casing of the old route follows the points it is anchored at: wholly on the new
// route it moves there (an end at the split point moves to the new first point); across
// the split it is cut there into two casings of the same pipe.
void rozdelChranicky(CVyxTrasa* stara, CVyxTrasa* nova, CVyxLomBod* rozdeleni, CVyxLomBod* novyPrvni)
{
    auto& chranicky = stara->GetChranicky();
    std::vector<CVyxChranicka*> zustavaji;
    for (CVyxChranicka* chranicka : chranicky) {
        CVyxBod* od = chranicka->GetZacatek();
        CVyxBod* po = chranicka->GetKonec();
        // The split point belongs to both routes.
        auto naNove = [&](CVyxBod* b) { return trasaBodu(b) == nova; };
        auto naStare = [&](CVyxBod* b) { return b != rozdeleni && !naNove(b); };
        if (!naStare(od) && !naStare(po) && (naNove(od) || naNove(po))) {
            for (CVyxBod** konec : {&od, &po})
                if (*konec == rozdeleni) {
                    rozdeleni->OdregistrujChranicku(chranicka);
                    novyPrvni->ZaregistrujChranicku(chranicka);
                    *konec = novyPrvni;
                }
            chranicka->SetZacatek(od);
            chranicka->SetKonec(po);
            chranicka->SetParent(nova);
            nova->GetChranicky().push_back(chranicka);
            continue;
        }
        const bool odNaNove = naNove(od);
        const bool poNaNove = naNove(po);
        zustavaji.push_back(chranicka);
        if (odNaNove == poNaNove)
            continue;
        // Across the split: the old route keeps the part up to the split point.
        CVyxBod* dalsi = poNaNove ? po : od;
        auto* dil = new CVyxChranicka(nova, novyPrvni, dalsi);
        dil->PriradMaterial(chranicka->GetMaterial());
        dil->PriradProfil(chranicka->GetProfil());
        dil->SetName(chranicka->GetName());
        dil->SetFormatPopisu(chranicka->GetFormatPopisu());
        dalsi->OdregistrujChranicku(chranicka);
        dalsi->ZaregistrujChranicku(dil);
        novyPrvni->ZaregistrujChranicku(dil);
        rozdeleni->ZaregistrujChranicku(chranicka);
        if (poNaNove)
            chranicka->SetKonec(rozdeleni);
        else
            chranicka->SetZacatek(rozdeleni);
        nova->GetChranicky().push_back(dil);
    }
    chranicky = std::move(zustavaji);
}

// The boundaries from the split point on label the new route: they move there, counted
// from its start, and the item in force at the split point labels its start. The old
// route, which ends at the split point, keeps those before it and always its first.
void predejSeznam(CVyxSeznamUseku& stary, CVyxSeznamUseku& novy, double delka)
{
    auto& hranice = stary.GetHranice();
    std::vector<std::pair<double, STblItem*>> dale;
    for (auto it = hranice.begin(); it != hranice.end();) {
        if (it != hranice.begin() && it->first > delka - MensiStaniceni::TOLERANCE) {
            dale.emplace_back(std::max(0.0, it->first - delka), it->second);
            it = hranice.erase(it);
        } else {
            ++it;
        }
    }
    auto& cil = novy.GetHranice();
    cil.clear();
    cil[0.0] = hranice.empty() ? nullptr : std::prev(hranice.end())->second;
    for (const auto& [staniceni, polozka] : dale)
        cil[staniceni] = polozka;
}

// The datum changes beyond the split point change the datum of the new route: they move
// there, counted from its start, and the new route starts from the datum in force at the
// split point. One at the split point stays with the old route's end as well, in the base.
void predejZlomySR(CVyxRez& stary, CVyxRez& novy, double delka)
{
    novy.m_dSR = stary.GetSR(delka);
    novy.m_LomySR.clear();
    novy.m_VykresleneLomySR.clear();
    for (auto it = stary.m_LomySR.begin(); it != stary.m_LomySR.end();) {
        if (it->first > delka) {
            novy.m_LomySR[it->first - delka] += it->second;
            stary.m_VykresleneLomySR.erase(it->first);
            it = stary.m_LomySR.erase(it);
        } else {
            ++it;
        }
    }
}

// B's datum changes continue A's from the joint at x on; where B started from another datum
// than A has at the joint, a change there makes up the difference. A's changes beyond its end
// changed the datum of nothing; after the joint they would change B's, and go.
void prevezmiZlomySR(CVyxRez& a, const CVyxRez& b, double x)
{
    for (auto it = a.m_LomySR.upper_bound(x); it != a.m_LomySR.end();)
        it = a.m_LomySR.erase(it);
    if (const double rozdil = b.GetSR(0.0) - a.GetSR(x); rozdil != 0.0) {
        auto it = a.m_LomySR.try_emplace(x, 0.0).first;
        it->second += rozdil;
        if (std::fabs(it->second) < 1e-12)
            a.m_LomySR.erase(it);
    }
    for (const auto& [staniceni, zmena] : b.m_LomySR)
        if (staniceni > 0.0)
            a.m_LomySR[x + staniceni] += zmena;
    a.m_VykresleneLomySR.clear();
}

// ---------------------------------------------------------------- joining

// Every point of the route gets its links again from the list: neighbours, end flag,
// sections (new ones from a neighbour's settings, none at the end), start flags.
void navazTrasu(CVyxTrasa* trasa)
{
    auto& lomy = trasa->GetLomy();
    for (auto it = lomy.begin(); it != lomy.end(); ++it) {
        CVyxLomBod* bod = *it;
        const bool prvni = it == lomy.begin();
        const bool posledni = std::next(it) == lomy.end();
        bod->SetPredchozi(prvni ? nullptr : *std::prev(it));
        bod->SetDalsi(posledni ? nullptr : *std::next(it));
        uint32_t priznaky = bod->GetPriznaky();
        priznaky = posledni ? (priznaky | LOM_KONEC) : (priznaky & ~LOM_KONEC);
        if (!prvni)
            priznaky &= ~(LOM_VOLNY_ZACATEK | LOM_USTI);
        bod->SetPriznaky(priznaky);
        if (posledni) {
            bod->SmazUsek();
        } else if (!bod->MaUsek()) {
            const CVyxUsek* vzor = (*std::next(it))->GetVlastniUsek();
            if (!vzor && !prvni)
                vzor = (*std::prev(it))->GetVlastniUsek();
            bod->VytvorUsek(vzor);
        }
    }
    for (CVyxLomBod* bod : lomy)
        bod->AktualizujVazby();
    trasa->PrepocitejStaniceni();
}

} // namespace

// ---------------------------------------------------------------- break point

void CVyxLomBod::NastavUlozeneVysky(double niveleta, double spadiste)
{
    if (niveleta != m_dNiveleta || spadiste != m_dSpadiste)
        SetModified(ZMENA_BODU_NIVELETA);
    m_dNiveleta = niveleta;
    if (spadiste == NEZADANO || spadiste == niveleta || (m_uPriznaky & LOM_KONEC)) {
        m_dSpadiste = NEZADANO;
        m_uPriznaky &= ~LOM_SPADISTE;
    } else {
        m_dSpadiste = spadiste;
        m_uPriznaky |= LOM_SPADISTE;
    }
}

// ---------------------------------------------------------------- route

bool CVyxTrasa::ObratStoku()
{
    // The reversal of a receiving route runs before the rest of the route that asked for
    // it, as a nested call would, but on a list of frames: a long chain of mouths cannot
    // exhaust the stack, and a route already in the chain is never asked about again.
    std::vector<RamecObraceni> ramce;
    std::set<CVyxTrasa*> navstivene;
    ramce.push_back(RamecObraceni{this});
    bool vysledek = false;
    while (!ramce.empty()) {
        const std::size_t i = ramce.size() - 1;
        if (ramce[i].faze == 0) {
            if (!zacniObraceni(ramce[i], navstivene)) {
                ramce.pop_back();
                vysledek = false;
                continue;
            }
            if (ramce[i].usti != Usti::Zadne) {
                ramce[i].faze = 1;
                CVyxTrasa* prijemce = ramce[i].prijemce;
                ramce.push_back(RamecObraceni{prijemce});
                continue;
            }
            ramce[i].faze = 2;
        } else if (ramce[i].faze == 1) {
            navazPoObraceniPrijemce(ramce[i], vysledek);
            ramce[i].faze = 2;
        }
        dokonciObraceni(ramce[i].trasa);
        ramce.pop_back();
        vysledek = true;
    }
    return vysledek;
}

CVyxTrasa* CVyxTrasa::RozdelTrasu(CVyxLomBod* bod, bool dany)
{
    if (m_Lomy.size() < 3) {
        ui::messageBox(nullptr, L"Rozdělit lze trasu se třemi a více lomy", TITULEK_VYXCUT, ui::Buttons::Ok,
                       ui::Icon::Information);
        return nullptr;
    }
    if (dany && !bod)
        VYX_THROW("Nelze rozdělit trasu, bod k rosělění je NULL");
    if (!dany)
        bod = vyberUzelRozdeleni(*this, bod);
    // Only an inner break point of this route divides it into two routes.
    Misto misto = NajdiMisto(bod);
    if (!bod || misto == m_Lomy.end() || misto == m_Lomy.begin() || std::next(misto) == m_Lomy.end())
        return nullptr;
    CVyxSit* sit = GetSitTrasy();
    if (!sit)
        return nullptr;
    // A change a rounding off the split point's station is one at the split point.
    PrichytZlomySR();

    std::wstring nazev, predpona;
    sit->NovyNazevTrasy(nazev, predpona, true);
    // Made with the texts it takes, its profile's header shows them as a new route's does:
    // made without them, the header of the part split off showed neither.
    auto* nova = new CVyxTrasa(sit, nazev, predpona, m_iPodtyp, sit->GetRez(), m_strPopis, m_strSO);
    try {
        sit->PridejTrasu(nova);
    } catch (...) {
        delete nova;
        throw;
    }

    // The new first point takes the section that began at the split point, then the
    // points after it follow with their sections, terrain points and links.
    CVyxLomBod* novyPrvni = nova->PridejLom(bod->GetPoloha());
    if (CVyxUsek* usek = bod->OdeberUsek()) {
        novyPrvni->SetUsek(usek);
        usek->SetModified(ZMENA_STRUKTURA);
    }
    std::vector<CVyxLomBod*> presunout(std::next(misto), m_Lomy.end());
    std::vector<uint64_t> stareKlice;
    for (CVyxLomBod* lom : presunout)
        stareKlice.push_back(lom->GetId());
    const uint64_t klicRozdeleni = bod->GetId();
    m_Lomy.erase(std::next(misto), m_Lomy.end());
    for (CVyxLomBod* lom : presunout)
        nova->PripojLom(lom);
    // The new route's own numbers: kept, the moved points repeated the numbers its counter
    // gives (a route reversed before counts them down), and two points shared a label key.
    // Their labels go with them, the split point's section's to the new start.
    nova->PridelPoradi(presunout);
    {
        std::map<uint64_t, uint64_t> lomy;
        for (std::size_t i = 0; i < presunout.size(); ++i)
            lomy[stareKlice[i]] = presunout[i]->GetId();
        std::map<uint64_t, uint64_t> useky = lomy;
        useky[klicRozdeleni] = novyPrvni->GetId();
        PreznacPopisy(lomy, useky);
    }
    // The valve after the split point lies on the pipe that starts at the new start now.
    if (CVyxKovani* kovani = bod->GetKovani(); kovani && kovani->m_bSoupeZa) {
        novyPrvni->VytvorKovani()->m_bSoupeZa = true;
        kovani->m_bSoupeZa = false;
        if (kovani->JePrazdny() && kovani->m_strPopis.empty())
            bod->SmazKovani();
    }

    novyPrvni->NastavUlozeneVysky(bod->GetUlozenaNiveleta(), bod->GetSpadiste(true));
    bod->PridejOdbocku(novyPrvni);
    bod->SetDalsi(nullptr);
    bod->SetPriznaky(bod->GetPriznaky() | LOM_KONEC);
    bod->ZrusSpadiste();

    PrepocitejStaniceni();
    PrecislujLomy(nullptr);
    nova->PrepocitejStaniceni();
    nova->PrecislujLomy(nullptr);
    sit->PrepocitejRozsah();

    rozdelChranicky(this, nova, bod, novyPrvni);
    const double delka = GetKonecneStaniceni();
    for (int pas = 0; pas < 3; ++pas)
        if (m_Seznamy[std::size_t(pas)])
            predejSeznam(*m_Seznamy[std::size_t(pas)], nova->GetSeznamUseku(pas), delka);
    predejZlomySR(m_Rez, nova->GetRez(), delka);
    nova->PrichytZlomySR();
    // Heights the old part derived across the split point from a fixed height that went to
    // the new part have no anchor after them now: they go (the new part's first point
    // anchors its stretch with the height it has; a fixed height at the split point bounded
    // the stretches already; without a fixed height on the new part they had none either).
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        if (!(bod->GetPriznakTerenu(vrstva) & TER_PEVNA) && nova->MaPevnyTeren(vrstva))
            PrepocitejTerenyKolem(bod, vrstva, true);
    SetModified(ZMENA_STRUKTURA);
    return nova;
}

bool CVyxTrasa::VyberASpojTrasy(CVyxTrasa** zbyla)
{
    CVyxSit* sit = GetSitTrasy();
    // A connection joined onto a main route would take its points, and the connections
    // joined to that route would hang on a connection.
    if (!sit || m_Lomy.empty() || JeDruhu(ccPripojka))
        return false;
    const cad::Point2d prvni = PrvniLomBod()->GetPoloha();
    const cad::Point2d posledni = GetPosledniBod()->GetPoloha();
    std::vector<CVyxTrasa*> kandidati;
    for (const auto& [nazev, potomek] : sit->GetPotomci()) {
        if (potomek == this || !potomek->JeDruhu(ccTrasa) || potomek->JeDruhu(ccPripojka))
            continue;
        auto* jina = dynamic_cast<CVyxTrasa*>(potomek);
        if (!jina || jina->GetLomy().empty())
            continue;
        const cad::Point2d a = jina->PrvniLomBod()->GetPoloha();
        const cad::Point2d b = jina->GetPosledniBod()->GetPoloha();
        if (a.isEqualTo(prvni) || a.isEqualTo(posledni) || b.isEqualTo(prvni) || b.isEqualTo(posledni))
            kandidati.push_back(jina);
    }
    if (kandidati.empty()) {
        ui::messageBox(nullptr, L"Trasa nemá společný koncový bod s jinou trasou této sítě\nNení s čím spojovat",
                       TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    CVyxTrasa* vybrana = nullptr;
    // Every candidate is of this network: the picker needs no network column.
    if (!HlavniDialog().VyberTrasu(kandidati, nullptr, vybrana))
        return false;
    if (std::find(kandidati.begin(), kandidati.end(), vybrana) == kandidati.end())
        return false;
    return SpojTrasy(this, vybrana, zbyla);
}

bool SpojTrasy(CVyxTrasa* a, CVyxTrasa* b, CVyxTrasa** zbyla)
{
    auto chyba = [] {
        ui::messageBox(nullptr, L"Nestandardní chyba při spojování stok - proveďte regeneraci dat", TITULEK_VYXCUT,
                       ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    };
    if (!a || !b || a == b || a->GetLomy().empty() || b->GetLomy().empty())
        return chyba();

    // Turn B (or swap the roles) until A's end meets B's start; two turns are always
    // enough where the ends meet at all.
    for (int pokus = 0;; ++pokus) {
        if (stejnyBod(a->GetPosledniBod(), b->PrvniLomBod()))
            break;
        if (pokus > 3)
            return chyba();
        if (stejnyBod(a->GetPosledniBod(), b->GetPosledniBod()) || stejnyBod(a->PrvniLomBod(), b->PrvniLomBod())) {
            if (!b->ObratStoku())
                return false;
        } else if (stejnyBod(a->PrvniLomBod(), b->GetPosledniBod())) {
            std::swap(a, b);
        } else {
            return chyba();
        }
    }

    // Changes a rounding off the ends' stations belong to the ends.
    a->PrichytZlomySR();
    b->PrichytZlomySR();
    std::array<bool, POCET_VRSTEV_TERENU> pevnyVB{};
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        pevnyVB[std::size_t(vrstva)] = b->MaPevnyTeren(vrstva);
    auto& lomyA = a->GetLomy();
    auto& lomyB = b->GetLomy();
    CVyxLomBod* p = lomyA.back();
    CVyxLomBod* q = lomyB.front();
    const double x = p->GetStaniceni();
    const CVyxLomBod* predP = p->GetPredchozi();
    const std::wstring nazevB = b->GetName();
    // What the user made at Q and P lacks goes to P; where P has its own, P's stays and the
    // command line names Q's.
    std::vector<std::wstring> zahozene;

    // P keeps its level and takes Q's drop; a P without a level takes Q's.
    const double niveletaP = p->GetUlozenaNiveleta();
    const double niveletaQ = q->GetUlozenaNiveleta();
    if (niveletaP != NEZADANO && niveletaQ != NEZADANO && niveletaQ != niveletaP)
        zahozene.push_back(FormatujZpravu(L"niveleta %.2f", niveletaQ));
    p->SetPriznaky(p->GetPriznaky() & ~LOM_KONEC);
    p->NastavUlozeneVysky(niveletaP != NEZADANO ? niveletaP : niveletaQ, q->GetSpadiste(true));

    // Q's branches and connections (and casings anchored at it) are P's from now on.
    // The mouths keep their levels and drops: they only change recipient. Q's list is
    // left as it is; Q's destructor passes over mouths that flow elsewhere.
    const std::vector<CVyxLomBod*> odbocky = q->GetOdbocky();
    for (CVyxLomBod* usti : odbocky)
        if (usti && usti != p)
            p->PridejOdbocku(usti);
    p->PrevezmiPripojky(q);

    if (CVyxUsek* usek = q->OdeberUsek())
        p->SetUsek(usek);

    lomyB.pop_front();
    const std::vector<CVyxLomBod*> presunute(lomyB.begin(), lomyB.end());
    std::vector<uint64_t> stareKlice;
    for (CVyxLomBod* lom : presunute)
        stareKlice.push_back(lom->GetId());
    const uint64_t klicQ = q->GetId();
    for (CVyxLomBod* lom : lomyB) {
        lom->SetParent(a);
        lomyA.push_back(lom);
    }
    lomyB.clear();
    // A's own numbers: kept, B's points repeated A's and shared their labels' keys. Their
    // labels go with them, Q's section's to the joint (a label of a section the joint owned
    // once goes to Q, which leaves).
    a->PridelPoradi(presunute);
    {
        std::map<uint64_t, uint64_t> lomy;
        for (std::size_t i = 0; i < presunute.size(); ++i)
            lomy[stareKlice[i]] = presunute[i]->GetId();
        std::map<uint64_t, uint64_t> useky = lomy;
        useky[klicQ] = p->GetId();
        useky[p->GetId()] = klicQ;
        PreznacPopisy(lomy, useky);
    }
    navazTrasu(a);
    // P is an inner point now: it may take Q's second terrain point as well.
    p->PrevezmiSachtu(*q, zahozene);
    const int vrstvy = p->PrevezmiUdajeUzivatele(*q, zahozene);

    // B's interval lists continue A's from x on; a first boundary of the same item as
    // A's last one only continues that interval.
    for (int pas = 0; pas < 3; ++pas) {
        CVyxSeznamUseku& cil = a->GetSeznamUseku(pas);
        const STblItem* posledniA = cil.size() ? std::prev(cil.end())->second : nullptr;
        bool prvniB = true;
        for (const auto& [staniceni, polozka] : b->GetSeznamUseku(pas)) {
            const bool pokracuje = prvniB && cil.size() && polozka == posledniA;
            const bool prvni = prvniB;
            prvniB = false;
            if (pokracuje)
                continue;
            // A's last stretch shorter than 5 cm (a boundary picked at its very end) yields
            // to B's first one: refused on it, B's first item went and A's hair of a
            // stretch labelled all of it.
            auto& hranice = cil.GetHranice();
            if (auto tam = hranice.find(x + staniceni); prvni && tam != hranice.end()) {
                if (tam == hranice.begin()) {
                    tam->second = polozka;
                } else {
                    hranice.erase(tam);
                    hranice.emplace(x + staniceni, polozka);
                }
                continue;
            }
            cil.PridejUsek(x + staniceni, polozka);
        }
    }

    prevezmiZlomySR(a->GetRez(), b->GetRez(), x);

    // Casings of B go with its points.
    for (CVyxChranicka* chranicka : b->GetChranicky()) {
        chranicka->SetParent(a);
        a->GetChranicky().push_back(chranicka);
    }
    b->GetChranicky().clear();

    // Numbered afresh from the point before the joint; the names the user gave stay his.
    for (auto it = predP ? a->NajdiMisto(const_cast<CVyxLomBod*>(predP)) : lomyA.begin(); it != lomyA.end(); ++it)
        if ((*it)->GetIndex() != INDEX_UZIVATELSKY)
            (*it)->SetIndex(INDEX_AUTOMATICKY);
    a->PrepocitejStaniceni();
    a->PrichytZlomySR();

    delete q;
    // B's points and sections keep their labels under A; B's own route label has no route.
    VymazPopisTrasy(b->KlicPopisuTrasy());
    CVyxSit* sit = b->GetSitTrasy();
    if (sit)
        sit->SmazPotomka(b);
    else
        delete b;
    if (CVyxSit* sitA = a->GetSitTrasy())
        sitA->PrepocitejRozsah();
    // A height Q brought anchors the stretches on both sides of the joint. Through a joint
    // with an interpolated height A's heights after its last fixed one run up to B's first
    // fixed one now (a split left them without heights); B's were derived from Q already.
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        if (vrstvy & (1 << vrstva))
            p->InterpolateTerrainAround(vrstva);
        else if (pevnyVB[std::size_t(vrstva)] && p->GetPriznakTerenu(vrstva) == TER_INTERPOLACE &&
                 p->GetVyskaTerenu(vrstva) != NEZADANO)
            a->PrepocitejTerenyKolem(p, vrstva, true);
    a->SetModified(ZMENA_STRUKTURA);
    if (zbyla)
        *zbyla = a;
    // Once B and its first point are gone and the change is marked: a renumbering that fails
    // (a prefix too long from an older file) left B empty in the network and its first point
    // lost.
    a->PrecislujLomy(nullptr);
    // A route that flowed into the one joined to it would flow into itself: the ring the
    // join closes keeps its points, the mouth link goes, and the command line says so.
    if (CVyxLomBod* usti = a->PrvniLomBod(); usti && usti->GetRecipient() && usti->GetRecipient()->GetTrasa() == a) {
        usti->GetRecipient()->ZrusOdbocku(usti);
        TiskniNaPrikazovyRadek(FormatujZpravu(L"\nSpojení tras %ls a %ls: trasa %ls ústila do spojované trasy, "
                                              L"vazba ústí byla zrušena.",
                                              a->GetName(), nazevB.c_str(), a->GetName()));
    }
    if (!zahozene.empty()) {
        std::wstring seznam;
        for (const std::wstring& polozka : zahozene)
            seznam += (seznam.empty() ? L"" : L", ") + polozka;
        TiskniNaPrikazovyRadek(FormatujZpravu(L"\nSpojení tras %ls a %ls: společný bod %ls si ponechal své vlastní "
                                              L"údaje; tyto údaje počátečního bodu trasy %ls byly zrušeny: %ls.",
                                              a->GetName(), nazevB.c_str(), p->GetName(), nazevB.c_str(),
                                              seznam.c_str()));
    }
    return true;
}

// ---------------------------------------------------------------- network

void CVyxSit::UpravVyskuNapojeni()
{
    // Reversal may split routes and add them: the routes of the start are handled.
    std::vector<CVyxTrasa*> trasy;
    for (auto& [nazev, potomek] : m_Potomci)
        if (potomek->JeDruhu(ccTrasa) && !potomek->JeDruhu(ccPripojka))
            if (auto* trasa = dynamic_cast<CVyxTrasa*>(potomek))
                trasy.push_back(trasa);
    for (CVyxTrasa* trasa : trasy) {
        for (int konec = 0; konec < 2; ++konec) {
            CVyxLomBod* p = konec == 0 ? trasa->PrvniLomBod() : trasa->GetPosledniBod();
            CVyxLomBod* m = nullptr;
            if (!NajdiLomNaTrase(p->GetPoloha(), trasa, m))
                continue;
            const double puvodni = p->GetUlozenaNiveleta();
            const double puvodniSpadiste = p->GetSpadiste(true);
            const auto& odbocky = m->GetOdbocky();
            // A mouth that flows into another point there already (a route drawn later through
            // the junction) keeps its recipient: linked here too, it would flow into this
            // point while the recipient still listed it.
            const CVyxLomBod* recipient = p->GetRecipient();
            const bool jinamNapojeno =
                recipient && recipient != m && StejneBody(recipient->GetPoloha(), p->GetPoloha());
            const bool novaVazba = std::find(odbocky.begin(), odbocky.end(), p) == odbocky.end() && !jinamNapojeno;
            // An end is reversed into the route's start before it becomes a mouth, so
            // that it is never a mouth and a last point at once.
            if (p->IsPosledni() && novaVazba) {
                if (!trasa->ObratStoku())
                    continue;
            }
            if (novaVazba)
                m->PridejOdbocku(p);
            else if (p->IsPosledni())
                trasa->ObratStoku();
            SetModified(ZMENA_STRUKTURA);

            if (!m->HasNiveleta())
                continue;
            const double a = m->GetNiveleta(true);
            if (puvodni == a)
                continue;
            p->SetModified(ZMENA_BODU_NIVELETA);
            CVyxPripojka* pripojka = dynamic_cast<CVyxPripojka*>(trasa);
            CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
            CVyxLomBod* j = p->GetRecipient();
            if (!j && p->MaPriznak(LOM_USTI_PRIPOJKY) && napojeni && napojeni->JeDruhu(ccLomBod))
                j = static_cast<CVyxLomBod*>(napojeni);
            if ((p->MaPriznak(LOM_USTI) && j) || (p->MaPriznak(LOM_USTI_PRIPOJKY) && j)) {
                if (!(std::fabs(a - j->GetNiveleta(true)) >= double(1e-5f)))
                    continue;
                if (zeptejSe(L"Upravit výšku mateřské trasy?\n(v opačném případě bude založeno spadiště nebo "
                             L"upraveno převýšení odbočky)") != ui::IdYes)
                    continue;
                j->NastavNiveletu(a, false, false, true);
            } else if (p->MaPriznak(LOM_USTI_PRIPOJKY) && napojeni) {
                ui::messageBox(nullptr, L"Nelze editovat výšku napojení přípojky v trase !!!", TITULEK_VYXCUT,
                               ui::Buttons::Ok, ui::Icon::Question);
                continue;
            } else {
                p->NastavUlozeneVysky(a, p->GetSpadiste(true));
            }
            if (a == p->GetSpadiste(true) || p->GetSpadiste(true) == NEZADANO || p->MaPriznak(LOM_KONEC))
                p->ZrusSpadiste();
            p->PrepocitejNiveletuUseku(puvodni, puvodniSpadiste);
        }
    }
    // A start flagged a mouth that found nothing to flow into (a route built from lines
    // that starts at a fork the routes there no longer take: a loop coming back to the
    // fork, whose other route became a mouth itself) is a free start: a mouth without a
    // recipient stops the check of branches.
    for (CVyxTrasa* trasa : trasy) {
        CVyxLomBod* p = trasa->IsPrazdny() ? nullptr : trasa->PrvniLomBod();
        if (p && p->MaPriznak(LOM_USTI) && !p->GetRecipient()) {
            p->SetPriznaky((p->GetPriznaky() & ~uint32_t(LOM_USTI)) | LOM_VOLNY_ZACATEK);
            p->SetModified(ZMENA_BODU_GEOMETRIE);
            SetModified(ZMENA_STRUKTURA);
        }
    }
}
