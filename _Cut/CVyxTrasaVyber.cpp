// Entering a route by picking its break points, and the route's picking operations over
// the point monitors: a section, a point on the route, a station in the drawn profile, a
// terrain point.
#include "_Cut/CVyxTrasa.h"

#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPointMonitor.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"

#include "host/Editor.h"
#include "host/Host.h"

namespace {

host::Editor& editor() { return host::Host::instance().editor(); }

cad::Point2d bod2d(const cad::Point3d& p) { return {p.x, p.y}; }

// A second pick on the same place would give a section of zero length, which the route
// monitors cannot work with: it is left out.
bool jeOpakovanyBod(const cad::Point2d& bod, const cad::Point2d& predchozi)
{
    if (!StejneBody(bod, predchozi))
        return false;
    TiskniNaPrikazovyRadek(L"\nBod je totožný s předchozím bodem trasy, nebyl přidán.");
    return true;
}

} // namespace

// ---------------------------------------------------------------- entry

void CVyxTrasa::ZadejNovouTrasu()
{
    const auto prvni = editor().getPoint(
        L"\nZadej první bod trasy (u kanalizace od ústí, u vodovodu po toku): ", host::InputPlan | host::InputNoEmpty);
    if (!prvni.ok())
        return;
    host::PromptResult<cad::Point3d> druhy;
    do {
        druhy = editor().getPoint(prvni.value, L"\nZadej druhý bod trasy: ", host::InputPlan | host::InputNoEmpty);
        if (!druhy.ok())
            return;
    } while (jeOpakovanyBod(bod2d(druhy.value), bod2d(prvni.value)));

    CVyxLomBod* zacatek = PridejLom(bod2d(prvni.value));
    zacatek->SetPriznaky(zacatek->GetPriznaky() | LOM_VOLNY_ZACATEK);
    PridejLom(bod2d(druhy.value));
    cad::Point3d posledni = druhy.value;
    for (;;) {
        const auto dalsi = editor().getPoint(posledni, L"Zadej další bod trasy: <Enter - konec>", host::InputPlan);
        if (!dalsi.ok())
            break;
        if (jeOpakovanyBod(bod2d(dalsi.value), bod2d(posledni)))
            continue;
        PridejLom(bod2d(dalsi.value));
        posledni = dalsi.value;
    }
    PrepocitejStaniceni();
    PrecislujLomy(nullptr);
    if (CVyxSit* sit = GetSitTrasy())
        sit->PrepocitejRozsah();
    // Picks on other routes' points share their records: the points between two typed
    // heights there take the heights between them.
    PrepocitejTerenyPoVlozeni();
}

void CVyxTrasa::PridejBodyTrasy()
{
    cad::Point2d zaklad = GetPosledniBod()->GetPoloha();
    CVyxSit* sit = GetSitTrasy();
    bool pridano = false;
    for (;;) {
        const auto odpoved = editor().getPoint(cad::Point3d(zaklad.x, zaklad.y, 0.0),
                                               L"\nZadej další bod trasy: <Enter - konec>", host::InputPlan);
        if (!odpoved.ok())
            break;
        const cad::Point2d bod = bod2d(odpoved.value);
        if (jeOpakovanyBod(bod, zaklad))
            continue;
        zaklad = bod;
        CVyxLomBod* novy = PridejLom(bod);
        pridano = true;
        // A connection starts at its joint: where it ends, on another route or not, is its
        // end. Turned round and joined as a branch, it left the joint listing it at its start.
        CVyxLomBod* odbocka = nullptr;
        if (!sit || JeDruhu(ccPripojka) || !sit->NajdiLomNaTrase(bod, this, odbocka) || !odbocka)
            continue;
        const CVyxTrasa* jina = odbocka->GetTrasa();
        TiskniNaPrikazovyRadek(FormatujZpravu(L"\nTrasa %ls - nalezena odbočka na trase %ls - lom %ls",
                                              GetNazev().c_str(), jina ? jina->GetNazev().c_str() : L"",
                                              odbocka->GetJmeno().c_str()));
        // Continued onto the route it flows into, the route moves its mouth there: turned
        // round with its old mouth, it would split and turn that route too, whose parts
        // then flowed into this route while this route flowed into them.
        CVyxLomBod* prvni = PrvniLomBod();
        if (CVyxLomBod* recipient = prvni->GetRecipient();
            recipient && prvni->MaPriznak(LOM_USTI) && recipient->GetTrasa() == jina)
            recipient->ZrusOdbocku(prvni);
        // The new point becomes the route's first one, its mouth into the other route.
        ObratStoku();
        odbocka->PridejOdbocku(novy);
        break;
    }
    // Nothing picked, nothing changed: the project stays saved.
    if (!pridano)
        return;
    PrepocitejStaniceni();
    PrecislujLomy(nullptr);
    if (sit)
        sit->PrepocitejRozsah();
    PrepocitejTerenyPoVlozeni();
}

// ---------------------------------------------------------------- picking on the route

bool CVyxTrasa::VyberUsek(CVyxLomBod* start, Misto& misto)
{
    if (m_Lomy.empty())
        return false;
    CVyxKandidatTrasy zaznam;
    SeznamBoduSKrivkou(zaznam);
    std::vector<CVyxKandidatTrasy*> seznam{&zaznam};
    CVyxUsekMonitor monitor(&seznam, false, true);

    CVyxLomBod* s = start ? start : PrvniLomBod();
    CVyxLomBod* soused = s->GetDalsi() ? s->GetDalsi() : s->GetPredchozi();
    const cad::Point2d a = s->GetPoloha();
    const cad::Point2d b = soused ? soused->GetPoloha() : a;
    const cad::Point2d cil((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);

    const auto odpoved = SMonitorem(monitor, [&] {
        if (JeBodVeZobrazeni(cil))
            NastavKurzorNaBod(cad::Point3d(cil.x, cil.y, 0.0));
        return editor().getPoint(L"\nVyber úsek pro přidání nového lomového bodu:", host::InputPlan);
    });
    if (!odpoved.ok() || !monitor.NajdiUsekVBode(odpoved.value) || !monitor.GetAktualniBod())
        return false;
    return NajdiMistoLomu(zaznam, monitor.GetAktualniBod(), misto);
}

int CVyxTrasa::ZadejBodNaTrase(const cad::Point2d& kurzor, Misto& misto, cad::Point2d& bod, const wchar_t* vyzva,
                               bool vrchol, const cad::Point2d* prvniBod, const CVyxBod* prvniLom)
{
    if (m_Lomy.empty())
        return 0;
    CVyxKandidatTrasy zaznam;
    SeznamBoduSKrivkou(zaznam);
    std::vector<CVyxKandidatTrasy*> seznam{&zaznam};
    CVyxPointOnTrasyMonitor monitor(&seznam, true, vrchol);
    if (prvniBod) {
        if (prvniLom)
            monitor.NastavPrvniBod(*prvniBod, prvniLom, this);
        else
            monitor.NastavPrvniBod(*prvniBod, *prvniBod, this);
    }
    // The pick is taken onto the route by the monitor: an object snap would first move it
    // onto whatever else lies near (a kerb's midpoint), far from where the user pointed.
    const auto odpoved = SMonitorem(monitor, [&] {
        NastavKurzorNaBod(cad::Point3d(kurzor.x, kurzor.y, 0.0));
        return editor().getPoint(vyzva ? vyzva : L"\nZadej bod na trase", host::InputPlan | host::InputNoObjectSnap);
    });
    if (!odpoved.ok())
        return int(odpoved.status);
    // A pick on a break point counts whatever the vertex switch says.
    monitor.NajdiUsekVBode(odpoved.value);
    bod = cad::Point2d(monitor.GetNalezenyBod().x, monitor.GetNalezenyBod().y);
    if (NajdiMistoLomu(zaznam, monitor.GetAktualniBod(), misto))
        return int(host::Result::Normal);
    return int(host::Result::Error);
}

int CVyxTrasa::ZadejStaniceniVRezu(double& staniceni, const wchar_t* vyzva)
{
    const CVyxRez& rez = m_Rez;
    const double y = rez.YVysky(rez.GetSR(0.0), 0.0, true);
    const cad::Point2d zacatek(rez.XStaniceni(0.0, true), y);
    const cad::Point2d konec(rez.XStaniceni(m_Lomy.empty() ? 0.0 : GetKonecneStaniceni(), true), y);
    if (zacatek.isEqualTo(konec, cad::Tolerance::global())) {
        ZobrazZpravu(L"Chybně vybraný úsek", L"VyxCut pro BricsCad", 0x30);
        return int(host::Result::Error);
    }
    CVyxPointOnRezMonitor monitor;
    monitor.NastavUsek(zacatek, konec);
    return SMonitorem(monitor, [&] {
        for (;;) {
            const auto odpoved = editor().getPoint(vyzva ? vyzva : L"\nZadej bod na úseku");
            if (!odpoved.ok())
                return int(odpoved.status);
            cad::Point2d bod;
            if (monitor.BodNaUseku(odpoved.value, bod)) {
                staniceni = (bod.x - zacatek.x) / 1000.0 * rez.m_iMeritkoX;
                return int(odpoved.status);
            }
        }
    });
}

int CVyxTrasa::ZadejTerenniBod(CVyxLomBod* zaklad, Misto& misto, cad::Point2d& bod)
{
    if (m_Lomy.empty())
        return 0;
    CVyxLomBod* b = zaklad ? zaklad : PrvniLomBod();
    UkazTrasu(-1, 1);
    return ZadejBodNaTrase(b->GetPoloha(), misto, bod, L"Vlož nový terénní bod: ", false, nullptr);
}

// ---------------------------------------------------------------- from the route page

void ZadejBodyVeVykresu(CVyxTrasa& trasa)
{
    CVyxVEditoru editor;
    if (trasa.IsPrazdny())
        trasa.ZadejNovouTrasu();
    else
        trasa.PridejBodyTrasy();
}
