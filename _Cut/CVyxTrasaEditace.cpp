// Editing a route's break points in the drawing: moving and picking nodes, deleting break
// points, inserting them in plan, in the drawn profile and by stationing, the station of a
// new grade-line break, terrain points, the arc request, and moving a connection's joint.
// Each operation prompts on the command line, repeats until Esc where it edits several
// times, and answers whether it changed anything; the calling page hands control to the
// drawing before and takes it back afterwards.
#include "_Cut/CVyxTrasa.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPointMonitor.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasaDotazy.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/VyxDraw.h"

#include "host/Editor.h"
#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <vector>

namespace {

// Shortest section a plan insertion may leave; profile insertions keep further from a break.
constexpr double MIN_USEK = 0.20;
constexpr double MIN_OD_LOMU = 0.10;
constexpr double PRICHYT_NIVELETY = 0.20;

bool (*g_pPripravaVykresu)() = nullptr;

void Zprava(const wchar_t* text)
{
    ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
}

void SmazGrafiku() { SmazDocasnouGrafiku(true, true); }

host::Editor* Editor()
{
    host::Host* h = host::Host::instanceOrNull();
    return h ? &h->editor() : nullptr;
}

// The node picking the editing operations share. The cursor goes to the current node
// when it is visible; the picked point snaps to the nearest candidate, whose break point
// is the answer.
host::Result VyberUzelTrasy(CVyxTrasa& trasa, CVyxLomBod* aktualni, const wchar_t* vyzva, bool bezPrvniho,
                            CVyxLomBod*& vybrany)
{
    vybrany = nullptr;
    host::Editor* editor = Editor();
    if (!editor)
        return host::Result::Error;
    if (aktualni)
        ZoomBod(aktualni->GetPoloha(), ZoomovatNaObjekt());

    CVyxPointMonitor monitor(&trasa, 0);
    std::vector<CVyxKandidat> kandidati;
    trasa.SeznamBodu(kandidati);
    for (std::size_t i = bezPrvniho ? 1 : 0; i < kandidati.size(); ++i)
        monitor.m_Kandidati.push_back(KandidatMonitoru{kandidati[i].poloha, kandidati[i].popis});
    if (monitor.m_Kandidati.empty())
        return host::Result::Error;

    const host::PromptResult<cad::Point3d> odpoved = SMonitorem(monitor, [&] {
        if (aktualni && JeBodVeZobrazeni(aktualni->GetPoloha()))
            NastavKurzorNaBod(Bod3d(aktualni->GetPoloha()));
        return editor->getPoint(vyzva, host::InputNoEmpty | host::InputPlan);
    });
    if (!odpoved.ok())
        return odpoved.status;
    const KandidatMonitoru& nejblizsi = monitor.NajdiNejblizsiBod(cad::Point2d(odpoved.value.x, odpoved.value.y));
    // The first point left out of the offer is not taken either where a later one stands at
    // its place (a connection coming back to its joint).
    for (CVyxLomBod* lom : trasa.GetLomy())
        if (!(bezPrvniho && lom == trasa.GetLomy().front()) && StejneBody(lom->GetPoloha(), nejblizsi.bod)) {
            vybrany = lom;
            return host::Result::Normal;
        }
    VYX_THROW("Nenalezen vybraný bod v trase");
}

// The break point with the highest station below the station (none before the first).
CVyxTrasa::Misto LomPredStanicenim(CVyxTrasa& trasa, double staniceni)
{
    auto& lomy = trasa.GetLomy();
    auto nalezeny = lomy.end();
    for (auto it = lomy.begin(); it != lomy.end(); ++it)
        if ((*it)->GetStaniceni() < staniceni)
            nalezeny = it;
    return nalezeny;
}

} // namespace

void NastavPripravuVykresu(bool (*priprava)()) { g_pPripravaVykresu = priprava; }

bool PripravVykresModelu() { return g_pPripravaVykresu ? g_pPripravaVykresu() : true; }

// ---------------------------------------------------------------------------------------
// Nodes

bool CVyxTrasa::PosunUzel(CVyxLomBod*& uzel)
{
    if (m_Lomy.empty())
        return false;
    if (!uzel)
        uzel = PrvniLomBod();
    uzel->ZoomNaBod();
    NakresliZnacku(uzel->GetPoloha());

    bool posunuto = false;
    for (;;) {
        SmazGrafiku();
        CVyxLomBod* vybrany = nullptr;
        if (VyberUzelTrasy(*this, uzel, L"\nVyber uzel k posunutí:", false, vybrany) != host::Result::Normal)
            return posunuto;

        if ((GetDruh() & ccPripojka) && vybrany == PrvniLomBod()) {
            if (static_cast<CVyxPripojka*>(this)->PosunNapojeni())
                posunuto = true;
            continue;
        }

        uzel = vybrany;
        std::vector<DragAnchor> kotvy;
        if (CVyxLomBod* dalsi = vybrany->GetDalsi())
            kotvy.push_back({Bod3d(dalsi->GetPoloha()), false});
        if (CVyxLomBod* predchozi = vybrany->GetPredchozi())
            kotvy.push_back({Bod3d(predchozi->GetPoloha()), false});
        kotvy.push_back({Bod3d(vybrany->GetPoloha()), true});
        CVyxPointDragMonitor tazeni(&kotvy);
        host::Editor* editor = Editor();
        const host::PromptResult<cad::Point3d> odpoved = SMonitorem(tazeni, [&] {
            return editor->getPoint(L"\n    .......Zadej novou polohu bodu: ", host::InputNoEmpty | host::InputPlan);
        });
        if (!odpoved.ok())
            return posunuto;
        if (!vybrany->Posun(cad::Point2d(odpoved.value.x, odpoved.value.y)))
            return posunuto;
        posunuto = true;
    }
}

bool CVyxTrasa::VyberUzel(CVyxLomBod*& uzel)
{
    if (m_Lomy.empty())
        return false;
    if (!uzel)
        uzel = PrvniLomBod();
    uzel->ZoomNaBod();
    uzel->UkazVeVykresu();
    UkazTrasu(4, 1);
    CVyxLomBod* vybrany = nullptr;
    if (VyberUzelTrasy(*this, uzel, L"\nVyber uzel k posunutí:", false, vybrany) != host::Result::Normal)
        return false;
    uzel = vybrany;
    return true;
}

bool CVyxTrasa::VymazLom(CVyxLomBod*& uzel)
{
    if (m_Lomy.size() <= 2) {
        Zprava(L"Trasa musí mít alespoň 2 lomy, již nelze nic smazat");
        return false;
    }
    const bool pripojka = (GetDruh() & ccPripojka) != 0;
    bool smazano = false;
    while (m_Lomy.size() > 2) {
        if (!uzel || NajdiLom(uzel) == m_Lomy.end())
            uzel = *std::next(m_Lomy.begin());
        uzel->ZoomNaBod();
        uzel->UkazVeVykresu();
        SmazGrafiku();
        UkazTrasu(4, 1);
        CVyxLomBod* vybrany = nullptr;
        if (VyberUzelTrasy(*this, uzel, L"\nVyber uzel k vymazání:", pripojka, vybrany) != host::Result::Normal)
            return smazano;
        uzel = vybrany->GetPredchozi() ? vybrany->GetPredchozi() : vybrany->GetDalsi();
        if (vybrany->Odstran()) {
            SmazLom(vybrany);
            smazano = true;
        }
    }
    return smazano;
}

// ---------------------------------------------------------------------------------------
// Inserting break points

bool CVyxTrasa::VlozLom(CVyxLomBod* start)
{
    if (m_Lomy.size() < 2)
        return false;
    if (start && NajdiLom(start) != m_Lomy.end()) {
        if (!start->GetDalsi() && start->GetPredchozi())
            start = start->GetPredchozi();
        start->ZoomNaBod();
    } else {
        start = PrvniLomBod();
        Zoomuj(ZoomovatNaObjekt() ? 1 : 0);
    }

    bool vlozeno = false;
    for (;;) {
        SmazGrafiku();
        Misto misto = m_Lomy.end();
        if (!VyberUsek(start, misto) || misto == m_Lomy.end() || std::next(misto) == m_Lomy.end())
            return vlozeno;
        const cad::Point2d a = (*misto)->GetPoloha();
        const cad::Point2d b = (*std::next(misto))->GetPoloha();
        cad::Point2d bod;
        const int stav = ZadejNovyLom(a, b, bod);
        if (stav == int(host::Result::None)) {
            if (ZadejBodNaUseku(a, b, bod) != int(host::Result::Normal))
                return vlozeno;
        } else if (stav != int(host::Result::Normal)) {
            return vlozeno;
        }

        bool existuje = false;
        for (CVyxLomBod* lom : m_Lomy)
            existuje = existuje || StejneBody(lom->GetPoloha(), bod);
        if (existuje) {
            Zprava(L"Nelze přidat bod, který již existuje");
            continue;
        }
        if ((bod - a).length() < MIN_USEK || (bod - b).length() < MIN_USEK) {
            Zprava(L"Minimální délka úseku je 20 cm, nelze přidat bod, který tvoří kratší úsek");
            continue;
        }
        const Misto nove = VlozLomZa(misto, bod);
        UpravBodyPoVlozeniLomu(nove);
        PrevezmiMaterialSouseda(nove);
        vlozeno = true;
    }
}

void CVyxTrasa::UpravBodyPoVlozeniLomu(Misto misto)
{
    if (misto == m_Lomy.end())
        return;
    CVyxLomBod* p = *misto;
    CVyxLomBod* a = p->GetPredchozi();
    CVyxLomBod* b = p->GetDalsi();
    if (!a || !b || !a->GetVlastniUsek())
        return;
    // Terrain points laid onto a new course or merged into the new point leave their
    // records (a crossing) to the other routes there.
    const std::vector<CVyxTer*> puvodniZaznamy = ZaznamyTrasy(*this);
    CVyxUsek* usekA = a->GetVlastniUsek();
    CVyxUsek* usekP = p->GetVlastniUsek();
    const cad::Vector2d ap = p->GetPoloha() - a->GetPoloha();
    const cad::Vector2d pb = b->GetPoloha() - p->GetPoloha();
    // In line only on the section's line itself: a point picked a little aside (within the
    // angle the direction test allows, metres on a long section) is a bend, whose points
    // are carried onto the new course; left where they were, they lay off their sections.
    const cad::Vector2d ab = b->GetPoloha() - a->GetPoloha();
    const double delkaAB = ab.length();
    const bool naPrimce = delkaAB > 0.0 && std::fabs(ab.cross(ap)) / delkaAB <= TOLERANCE_BODU_USEKU;
    if (!naPrimce || !ap.isCodirectionalTo(pb, ToleranceBodu())) {
        // A bend: the points of the straight section, in both halves now, go onto the two
        // new sections at the same share of the way from A to B.
        PrenosTerenichBodu prenos;
        prenos.Zvedni(*usekA, a->GetPoloha(), 0.0);
        if (usekP)
            prenos.Zvedni(*usekP, a->GetPoloha(), 0.0);
        prenos.SetDelka(a->GetPoloha().distanceTo(b->GetPoloha()));
        prenos.Poloz(a, b, true);
        PrepocitejTerenyPoVlozeni();
        NasledujOpustene(*this, puvodniZaznamy);
        return;
    }
    const double delkaA = usekA->GetVzdalenostBodu(p);
    const SadaTerBodu::Vektor body(usekA->GetBody().begin(), usekA->GetBody().end());
    for (CVyxTerBod* bod : body) {
        const double vzdalenost = usekA->GetVzdalenostBodu(bod);
        if (vzdalenost > delkaA) {
            usekA->OdeberBod(bod);
            // A point of 3D terrains the user made nothing of is not carried over.
            if (usekP && (!(bod->GetTypBodu() & TYP_BODU_3D) || bod->NeseUzivatelovo())) {
                usekP->PrevezmiBod(bod);
                continue;
            }
            p->SlucBod(*bod);
            delete bod;
        } else if (vzdalenost == 0.0) {
            a->SlucBod(*bod);
            usekA->SmazBod(bod);
        }
    }
    PrepocitejTerenyPoVlozeni();
    NasledujOpustene(*this, puvodniZaznamy);
}

// The new break point lies between the route's anchors and takes its heights from them; a
// bend lengthens the route, and the heights derived after it follow the new stations.
void CVyxTrasa::PrepocitejTerenyPoVlozeni()
{
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        PrepocitejTereny(vrstva);
}

void CVyxTrasa::PrevezmiMaterialSouseda(Misto misto)
{
    if (misto == m_Lomy.end())
        return;
    CVyxLomBod* p = *misto;
    CVyxUsek* usek = p->GetVlastniUsek();
    if (!usek)
        return;
    const CVyxUsek* vzor = nullptr;
    if (CVyxLomBod* predchozi = p->GetPredchozi())
        vzor = predchozi->GetVlastniUsek();
    else if (CVyxLomBod* dalsi = p->GetDalsi())
        vzor = dalsi->GetVlastniUsek();
    if (!vzor)
        return;
    usek->PriradMaterial(vzor->GetMaterial());
    usek->PriradProfil(vzor->GetProfil());
}

bool CVyxTrasa::VlozLomVRezu(CVyxLomBod*& posledni)
{
    if (!PripravVykresModelu())
        return false;
    bool vlozeno = false;
    for (;;) {
        double staniceni = 0.0;
        const int stav = ZadejStaniceniVRezu(staniceni, L"\nZadej polohu nového lomového bodu <Enter - zadat vzdáleností>: ");
        if (stav == int(host::Result::None))
            // The page refreshes on a true answer: insertions of this run count too.
            return VlozLomStanicenim(posledni) || vlozeno;
        if (stav != int(host::Result::Normal))
            return vlozeno;

        const Misto pred = LomPredStanicenim(*this, staniceni);
        CVyxLomBod* predchozi = pred != m_Lomy.end() ? *pred : nullptr;
        CVyxLomBod* dalsi = predchozi ? predchozi->GetDalsi() : nullptr;
        if (!predchozi || !dalsi || staniceni - predchozi->GetStaniceni() < MIN_OD_LOMU ||
            dalsi->GetStaniceni() - staniceni < MIN_OD_LOMU) {
            Zprava(L"Zadaný bod je identický s existujícím lomem (minimální vzdálenost je 10 cm)");
            continue;
        }
        posledni = VlozLomNaStaniceni(predchozi, staniceni);
        vlozeno = true;
    }
}

// The break points at their places in the drawn profile.
void CVyxTrasa::SeznamBoduVRezu(std::vector<KandidatMonitoru>& kandidati)
{
    int pasy = 1;
    for (uint32_t bit : {0x8u, 0x10u, 0x20u})
        if (m_Rez.m_uPriznaky & bit)
            ++pasy;
    const cad::Point2d zaklad = m_Rez.m_ZakladniBod;
    for (CVyxLomBod* lom : m_Lomy) {
        const double s = lom->GetStaniceni();
        const double x = zaklad.x + 65.0 + s * 1000.0 / m_Rez.m_iMeritkoX;
        // A point without a level stands on the datum line, where its column is drawn: from
        // -1000 it would lie far below the sheet, never the one nearest to a pick.
        const double niveleta = lom->GetNiveleta(true);
        const double sr = m_Rez.GetSR(s);
        const double y =
            zaklad.y + 15.0 + 5.0 * pasy + ((niveleta == NEZADANO ? sr : niveleta) - sr) * 1000.0 / m_Rez.m_iMeritkoY;
        kandidati.push_back({cad::Point2d(x, y), FormatujZpravu(L"%ls - %.2f", lom->GetJmeno().c_str(), s)});
    }
}

bool CVyxTrasa::VlozLomStanicenim(CVyxLomBod*& posledni)
{
    host::Editor* editor = Editor();
    if (!editor || m_Lomy.size() < 2)
        return false;
    bool vlozeno = false;
    try {
        for (;;) {
            CVyxPointMonitor monitor(this, 0);
            SeznamBoduVRezu(monitor.m_Kandidati);
            const host::PromptResult<cad::Point3d> vyber = SMonitorem(monitor, [&] {
                return editor->getPoint(L"\nVyber bod, od kterého budete zadávat vzdálenost <Enter - počátek>:",
                                        host::InputPlan);
            });
            CVyxLomBod* zaklad = nullptr;
            if (vyber.status == host::Result::Cancel)
                return vlozeno;
            if (vyber.status == host::Result::None) {
                zaklad = PrvniLomBod();
            } else if (vyber.ok()) {
                const KandidatMonitoru& k = monitor.NajdiNejblizsiBod(cad::Point2d(vyber.value.x, vyber.value.y));
                const std::size_t i = std::size_t(&k - monitor.m_Kandidati.data());
                zaklad = *std::next(m_Lomy.begin(), long(i));
            } else {
                continue;
            }

            const host::PromptResult<double> vzdalenost = editor->getReal(
                L"\nZadejte vzdálenost staničení (doprava +, doleva -) [m] (min. 0.1 m):", host::InputNoEmpty);
            if (vzdalenost.status == host::Result::Cancel)
                return vlozeno;
            if (!vzdalenost.ok())
                continue;
            const double d = vzdalenost.value;
            const double staniceni = zaklad->GetStaniceni() + d;
            if (std::fabs(d) < MIN_OD_LOMU || staniceni > GetKonecneStaniceni() || staniceni < 0.0) {
                Zprava(L"Zadané staničení jaksi vychází mimo trasu nebo je menší než 10 cm\nnový lomový bod nelze "
                       L"přidat");
                continue;
            }
            bool uLomu = false;
            for (CVyxLomBod* lom : m_Lomy)
                uLomu = uLomu || std::fabs(lom->GetStaniceni() - staniceni) < MIN_OD_LOMU;
            if (uLomu) {
                Zprava(L"Zadané staničení je v existujícím lomu nebo těsně u něj (< 10 cm)\nnový lomový bod nelze "
                       L"přidat");
                continue;
            }
            const Misto pred = LomPredStanicenim(*this, staniceni);
            if (pred == m_Lomy.end())
                continue;
            posledni = VlozLomNaStaniceni(*pred, staniceni);
            vlozeno = true;
        }
    } catch (...) {
        HlavniDialog().ReturnFromEditor(false);
        throw;
    }
}

bool CVyxTrasa::VlozLomNivelety(double& staniceni)
{
    double s = 0.0;
    if (ZadejStaniceniVRezu(s, L"\nZadej polohu nového lomu nivelety: ") != int(host::Result::Normal))
        return false;
    const Misto pred = LomPredStanicenim(*this, s);
    CVyxLomBod* predchozi = pred != m_Lomy.end() ? *pred : nullptr;
    CVyxLomBod* dalsi = predchozi ? predchozi->GetDalsi() : (m_Lomy.empty() ? nullptr : m_Lomy.front());
    if (predchozi && std::fabs(s - predchozi->GetStaniceni()) < PRICHYT_NIVELETY) {
        s = predchozi->GetStaniceni();
    } else if (dalsi && std::fabs(dalsi->GetStaniceni() - s) < PRICHYT_NIVELETY) {
        s = dalsi->GetStaniceni();
    } else if (predchozi && predchozi->GetVlastniUsek()) {
        for (CVyxTerBod* ter : predchozi->GetVlastniUsek()->GetBody()) {
            const double st = ter->GetStaniceni();
            if (std::fabs(st - s) < PRICHYT_NIVELETY)
                s = st;
        }
    }
    staniceni = s;
    return true;
}

// ---------------------------------------------------------------------------------------
// Terrain points

bool CVyxTrasa::VlozTerenniBod(CVyxBod* start, CVyxBod*& posledni)
{
    if (m_Lomy.size() < 2)
        return false;
    if (start) {
        start->ZoomNaBod();
    } else {
        start = PrvniLomBod();
        Zoomuj(ZoomovatNaObjekt() ? 1 : 0);
    }
    cad::Point2d zaklad = start->GetPoloha();
    int pridano = 0;
    for (;;) {
        UkazTrasu(-1, 1);
        Misto misto = m_Lomy.end();
        cad::Point2d bod;
        const int stav = ZadejBodNaTrase(zaklad, misto, bod, L"Vlož nový terénní bod: ", false, nullptr);
        if (stav == int(host::Result::Cancel))
            break;
        if (stav != int(host::Result::Normal) || misto == m_Lomy.end())
            continue;
        CVyxLomBod* lom = *misto;
        if (StejneBody(lom->GetPoloha(), bod)) {
            Zprava(L"Ukázaný bod je v lomu");
            continue;
        }
        CVyxUsek* usek = lom->GetVlastniUsek();
        if (!usek)
            continue;
        CVyxTerBod* nalezeny = nullptr;
        if (usek->PridejTerBod(bod, nalezeny, TYP_BODU_UZIVATEL, true)) {
            TiskniNaPrikazovyRadek(FormatujZpravu(L"\nByl přidán bod na úsek do lomu %ls", lom->GetJmeno().c_str()));
            ++pridano;
            zaklad = bod;
            posledni = nalezeny;
            continue;
        }
        const wchar_t* text = L"Ukázaný bod již existuje";
        if (nalezeny && (nalezeny->GetTypBodu() & TYP_BODU_AUTOMATICKY)) {
            text = L"Ukázaný bod již existuje - v místě křížení, přípojky nebo lomu SR.\nBude převeden na "
                   L"uživatelský terénní bod ";
            nalezeny->SetTypBodu(nalezeny->GetTypBodu() | TYP_BODU_UZIVATEL);
            nalezeny->SetModified(ZMENA_BODU_TERENY);
        } else if (nalezeny && (nalezeny->GetTypBodu() & TYP_BODU_3D)) {
            text = L"Ukázaný bod již existuje - byl založen v rámci načítání vrstevnic.\nBude převeden na "
                   L"uživatelský terénní bod ";
            nalezeny->SetTypBodu((nalezeny->GetTypBodu() & ~TYP_BODU_3D) | TYP_BODU_UZIVATEL);
            nalezeny->SetModified(ZMENA_BODU_TERENY);
        }
        Zprava(text);
    }
    if (pridano > 0)
        SetModified(ZMENA_STRUKTURA);
    return pridano > 0;
}

// ---------------------------------------------------------------------------------------
// Arc

bool CVyxTrasa::PridejOblouk(CVyxLomBod* start)
{
    if (GetDruh() & ccPripojka) {
        Zprava(L"Oblouk nelze přidat na přípojku");
        return false;
    }
    if (m_Lomy.size() <= 2) {
        Zprava(L"Oblouk lze přidat na trasu alespoň se dvěma úseky");
        return false;
    }
    if (!start || NajdiLom(start) == m_Lomy.end())
        start = PrvniLomBod();
    start->ZoomNaBod();
    start->UkazVeVykresu();
    UkazTrasu(4, 1);

    host::Editor* editor = Editor();
    if (!editor)
        return false;
    CVyxKandidatTrasy zaznam;
    SeznamBoduSKrivkou(zaznam);
    std::vector<CVyxKandidatTrasy*> zaznamy{&zaznam};
    CVyxUsekMonitor monitor(&zaznamy, true, true);
    const host::PromptResult<cad::Point3d> odpoved = SMonitorem(monitor, [&] {
        return editor->getPoint(L"\nVyber úsek, místo nějž chceš přidat oblouk <ENTER - zadej lom>:", host::InputPlan);
    });
    if (!odpoved.ok())
        return false;
    monitor.NajdiUsekVBode(odpoved.value);
    const CVyxKandidat* kandidat = monitor.GetAktualniBod();
    Misto misto = m_Lomy.end();
    if (!NajdiMistoLomu(zaznam, kandidat, misto) || std::next(misto) == m_Lomy.end())
        return false;

    auto smer = [](Misto m) {
        const CVyxLomBod* a = *m;
        const CVyxLomBod* b = *std::next(m);
        cad::Vector2d v = b->GetPoloha() - a->GetPoloha();
        const double d = v.length();
        return d > 0.0 ? v / d : v;
    };
    const Misto posledniUsek = std::prev(std::prev(m_Lomy.end()));
    std::optional<Misto> soused;
    if (misto == m_Lomy.begin())
        soused = std::next(misto);
    else if (misto == posledniUsek)
        soused = std::prev(misto);
    if (soused && smer(misto).isEqualTo(smer(*soused), ToleranceBodu()))
        Zprava(L"Oblouk nelze vytvořit, úseky mají stejný směr");

    PrepocitejStaniceni();
    PrecislujLomy(nullptr);
    if (CVyxSit* sit = GetSitTrasy())
        sit->PrepocitejRozsah();
    SetModified(ZMENA_STRUKTURA);
    return true;
}

// ---------------------------------------------------------------------------------------
// The joint of a service connection

bool CVyxPripojka::PosunNapojeni()
{
    CVyxBod* napojeni = GetBodNapojeni();
    CVyxTrasa* hlavni = napojeni ? napojeni->GetTrasa() : nullptr;
    host::Editor* editor = Editor();
    if (!hlavni || !editor || GetLomy().size() < 2 || hlavni->GetLomy().size() < 2)
        return false;
    hlavni->UkazTrasu(-1, 1);

    CVyxKandidatTrasy zaznam;
    hlavni->SeznamBoduSKrivkou(zaznam);
    std::vector<CVyxKandidatTrasy*> zaznamy{&zaznam};
    CVyxPointOnTrasyMonitor monitor(&zaznamy, true, true);
    CVyxLomBod* prvni = PrvniLomBod();
    CVyxLomBod* druhy = prvni->GetDalsi();
    const host::PromptResult<cad::Point3d> odpoved = SMonitorem(monitor, [&] {
        NastavKurzorNaBod(Bod3d(prvni->GetPoloha()));
        return editor->getPoint(Bod3d(druhy->GetPoloha()), L"\nZadej bod na trase, kam chceš posunout přípojku",
                                host::InputPlan);
    });
    if (!odpoved.ok())
        return false;

    monitor.NajdiUsekVBode(odpoved.value);
    const CVyxKandidat* kandidat = monitor.GetAktualniBod();
    Misto misto;
    if (!hlavni->NajdiMistoLomu(zaznam, kandidat, misto))
        VYX_THROW("Pro zadaný bod nebyl nalezen úsek");
    const cad::Point3d nalezeny = monitor.GetNalezenyBod();
    const cad::Point2d poloha(nalezeny.x, nalezeny.y);

    // A break point at either end of the picked section: by position alone, a route that
    // comes back to a place gave the first visit, not the one whose section was picked.
    const auto konecUseku = [&]() -> CVyxLomBod* {
        CVyxLomBod* zacatek = *misto;
        if (StejneBody(zacatek->GetPoloha(), poloha))
            return zacatek;
        CVyxLomBod* konec = zacatek->GetDalsi();
        return konec && StejneBody(konec->GetPoloha(), poloha) ? konec : nullptr;
    };
    CVyxBod* novy = nullptr;
    if (monitor.JeZasazenVrchol())
        novy = konecUseku();
    if (!novy) {
        CVyxLomBod* zacatek = *misto;
        CVyxTerBod* ter = nullptr;
        CVyxUsek* usek = zacatek->GetVlastniUsek();
        if (usek)
            usek->PridejTerBod(poloha, ter, TYP_BODU_AUTOMATICKY, true);
        novy = ter;
        // Refused at an end the point would stand on (a record beside it there).
        if (!novy && usek)
            novy = usek->LomVMiste(poloha);
        // On one of the section's ends: that break point is the joint.
        if (!novy)
            novy = konecUseku();
    }
    if (!novy)
        VYX_THROW("Pro zadaný bod nebyl nalezen úsek");
    // Where the connection is joined now: should its first point not move (a move refused,
    // a question answered no), it is joined there again. A terrain point made for the joint
    // alone goes once the connection lets go of it, so its section and place are kept.
    const bool staryLom = napojeni->JeDruhu(ccLomBod);
    CVyxUsek* staryUsek = staryLom ? nullptr : napojeni->GetUsek();
    const cad::Point2d staraPoloha = napojeni->GetPoloha();
    // The records the connection's points stand on before the move: one its terrain points
    // leave (laid onto the new course) may hold heights it derived there with another route.
    struct Zaznamy : CVyxBaseUsek::fceBaseBod {
        std::unordered_set<const CVyxTer*> zaznamy;
        bool operator()(CVyxBod* bod) override
        {
            if (bod && bod->GetTer())
                zaznamy.insert(bod->GetTer());
            return true;
        }
    } puvodni;
    ProjdiBody(puvodni, ccLomBod | ccTerBod | ccDruhyTerBod);
    // Joined at the new point first, so that an automatic point at the same place stays.
    novy->PridejPripojku(this);
    if (!prvni->Posun(novy->GetPoloha()) && !StejneBody(prvni->GetPoloha(), novy->GetPoloha())) {
        CVyxBod* zpet = staryLom ? napojeni : nullptr;
        if (!zpet && staryUsek) {
            CVyxTerBod* ter = nullptr;
            staryUsek->PridejTerBod(staraPoloha, ter, TYP_BODU_AUTOMATICKY, true);
            zpet = ter ? static_cast<CVyxBod*>(ter) : staryUsek->LomVMiste(staraPoloha);
            if (!zpet)
                zpet = hlavni->NajdiLomVBode(staraPoloha).second;
        }
        if (zpet) {
            zpet->PridejPripojku(this);
            return false;
        }
    }
    // The first point stands on the new joint's record now: what the old joint's heights
    // anchored follows the new one, and what nothing anchors any more goes.
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        PrepocitejTereny(vrstva);
    // The routes that stay on the records it left follow their own anchors there, as after
    // a deletion: a height derived there stayed while this connection's point shared it.
    Zaznamy ted;
    ProjdiBody(ted, ccLomBod | ccTerBod | ccDruhyTerBod);
    struct Trasy : CVyxBaseUsek::fceBaseBod {
        std::unordered_set<const CVyxTer*> opustene;
        std::vector<CVyxTrasa*> trasy;
        bool operator()(CVyxBod* bod) override
        {
            if (bod && opustene.count(bod->GetTer()))
                if (CVyxTrasa* t = bod->GetTrasa(); t && std::find(trasy.begin(), trasy.end(), t) == trasy.end())
                    trasy.push_back(t);
            return true;
        }
    } trasy;
    for (const CVyxTer* ter : puvodni.zaznamy)
        if (!ted.zaznamy.count(ter))
            trasy.opustene.insert(ter);
    if (CVyxCut* projekt = !trasy.opustene.empty() ? DejProjekt() : nullptr) {
        projekt->ProjdiBody(trasy, ccLomBod | ccTerBod | ccDruhyTerBod);
        for (CVyxTrasa* t : trasy.trasy)
            if (t != this)
                for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
                    t->PrepocitejTereny(vrstva);
        // Their passes may write the new joint's record again (a merge's copy of the main
        // route on the same places): the connection derives from it as it stands at last.
        if (!trasy.trasy.empty())
            for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
                PrepocitejTereny(vrstva);
    }
    SetModified(ZMENA_STRUKTURA);
    return true;
}
