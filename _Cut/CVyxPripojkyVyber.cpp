// Service connections picked in the drawing: entered point by point from a joint on a
// main route, chosen among the network's connections, or built from selected lines.
#include "_Cut/CVyxSit.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxAutoTrasa.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPointMonitor.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"

#include "host/Editor.h"
#include "host/Host.h"

#include <list>
#include <memory>
#include <vector>

namespace {

// The records of the main routes, deleted with the holder.
struct ZaznamyTras {
    std::vector<CVyxKandidatTrasy*> zaznamy;
    ~ZaznamyTras()
    {
        for (CVyxKandidatTrasy* z : zaznamy)
            delete z;
    }
};

} // namespace

void CVyxSit::SeznamTras(std::vector<CVyxKandidatTrasy*>& seznam)
{
    for (auto& [nazev, potomek] : GetPotomci()) {
        if (!potomek || !(potomek->GetDruh() & ccTrasa))
            continue;
        auto* trasa = static_cast<CVyxTrasa*>(potomek);
        auto zaznam = std::make_unique<CVyxKandidatTrasy>();
        zaznam->trasa = trasa;
        trasa->SeznamBoduSKrivkou(*zaznam);
        seznam.push_back(zaznam.release());
    }
}

bool CVyxSit::ZadejPripojku(CVyxLomBod* pocatek)
{
    host::Host* h = host::Host::instanceOrNull();
    if (IsPrazdny() || !h)
        return false;
    UkazVSituaci(g_pSettings && (g_pSettings->Glob_prepinace & PREP_ZOOMUJ), -1);
    ZaznamyTras tras;
    SeznamTras(tras.zaznamy);
    if (tras.zaznamy.empty())
        return false;
    host::Editor& editor = h->editor();

    // A given start is the joint of the first connection when it is a break point of one
    // of this network's main routes; the joints of the further ones are picked.
    CVyxLomBod* dany = nullptr;
    if (pocatek && pocatek->GetTrasa() && pocatek->GetTrasa()->GetDruh() == ccTrasa &&
        pocatek->GetTrasa()->GetSit() == this)
        dany = pocatek;

    int pocet = 0;
    for (;;) {
        CVyxBod* napojeni = nullptr;
        CVyxTerBod* pridany = nullptr;
        bool novyTeren = false;
        if (dany) {
            napojeni = dany;
            dany = nullptr;
        } else {
            CVyxPointOnTrasyMonitor monitor(&tras.zaznamy, true, true);
            const host::PromptResult<cad::Point3d> vyber = SMonitorem(monitor, [&] {
                return editor.getPoint(L"\nVyber bod na trase pro připojení přípojky:", host::InputPlan);
            });
            if (!vyber.ok())
                break;

            monitor.NajdiUsekVBode(vyber.value);
            const CVyxKandidatTrasy* zaznam = monitor.GetAktualniPolylinie();
            const CVyxKandidat* kandidat = monitor.GetAktualniBod();
            CVyxTrasa* trasa = zaznam ? zaznam->trasa : nullptr;
            if (!trasa || !kandidat)
                VYX_THROW("Není vybrána žádná trasa!");
            // The section picked by its order: a route passing its start twice would put
            // the joint on the first visit's section, off its line.
            CVyxTrasa::SeznamLomu::iterator misto;
            CVyxLomBod* lom = trasa->NajdiMistoLomu(*zaznam, kandidat, misto) ? *misto : nullptr;
            if (!lom)
                VYX_THROW("Není vybrán žádný lom!");
            const cad::Point3d nalezeny = monitor.GetNalezenyBod();
            const cad::Point2d p(nalezeny.x, nalezeny.y);

            if (StejneBody(p, lom->GetPoloha())) {
                napojeni = lom;
            } else if (lom->GetDalsi() && StejneBody(p, lom->GetDalsi()->GetPoloha())) {
                napojeni = lom->GetDalsi();
            } else if (CVyxUsek* usek = lom->GetVlastniUsek()) {
                CVyxCut* projekt = lom->GetTer() ? lom->GetTer()->GetProjekt() : nullptr;
                novyTeren = projekt && !projekt->NajdiTer(p);
                CVyxTerBod* ter = nullptr;
                if (usek->PridejTerBod(p, ter, TYP_BODU_AUTOMATICKY, true))
                    pridany = ter;
                napojeni = ter;
                // Refused at an end the point would stand on (a record beside it there).
                if (!napojeni)
                    napojeni = usek->LomVMiste(p);
            }
            if (!napojeni)
                VYX_THROW("Není vybrán žádný lom!");
        }

        // The connection starts exactly on its joint.
        std::list<cad::Point2d> body{napojeni->GetPoloha()};
        host::PromptResult<cad::Point3d> dalsi;
        for (;;) {
            const cad::Point2d& posledni = body.back();
            dalsi = editor.getPoint(cad::Point3d(posledni.x, posledni.y, 0.0),
                                    L"\nVyber další bod přípojky <Enter - konec zadávání>:");
            if (!dalsi.ok())
                break;
            const cad::Point2d bod(dalsi.value.x, dalsi.value.y);
            // A second pick at the same place would make a section of no length.
            if (StejneBody(bod, posledni)) {
                TiskniNaPrikazovyRadek(L"\nBod je totožný s předchozím bodem přípojky, nebyl přidán.");
                continue;
            }
            body.push_back(bod);
        }

        const bool zruseno = dalsi.status == host::Result::Cancel || dalsi.status == host::Result::Error;
        if (zruseno || body.size() < 2) {
            // A joint point added for a connection that was not made would stay without a link.
            if (pridany && pridany->GetPripojky().empty())
                if (CVyxUsek* usek = pridany->GetUsek()) {
                    CVyxTer* ter = pridany->GetTer();
                    CVyxCut* projekt = ter ? ter->GetProjekt() : nullptr;
                    usek->SmazBod(pridany);
                    // So is its terrain record when the pick made it.
                    if (novyTeren && projekt && ter)
                        projekt->GetTereny().Smaz(ter);
                }
        } else {
            ++pocet;
            PridejPripojku(napojeni, body);
        }
        if (dalsi.status == host::Result::Cancel)
            break;
    }
    if (pocet > 0)
        SetModified(ZMENA_STRUKTURA);
    return pocet > 0;
}

bool CVyxSit::VyberPripojku(CVyxPripojka*& pripojka)
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return false;
    std::vector<CVyxTrasa*> pripojky;
    for (auto& [nazev, potomek] : GetPotomci())
        if (potomek && (potomek->GetDruh() & ccPripojka))
            pripojky.push_back(static_cast<CVyxTrasa*>(potomek));
    if (pripojky.empty())
        return false;

    CVyxTrasaMonitor monitor(&pripojky);
    const host::PromptResult<cad::Point3d> odpoved = SMonitorem(monitor, [&] {
        return h->editor().getPoint(L"\nVyber přípojku zadáním nejbližšího bodu:", host::InputPlan);
    });
    if (!odpoved.ok())
        return false;
    CVyxTrasa* nejblizsi = nullptr;
    monitor.NajdiNejblizsiTrasu(cad::Point2d(odpoved.value.x, odpoved.value.y), nejblizsi);
    if (!nejblizsi)
        return false;
    pripojka = static_cast<CVyxPripojka*>(nejblizsi);
    h->editor().setStatusText(-5, L"");
    return true;
}

bool CVyxSit::PridejPripojkyZCar()
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return false;
    h->commandLine().print(L"\nVyber jednu nebo více přípojek, přípojky se musí napojovat do existující trasy "
                           L"aktuální sítě (úsečky nebo polyline): ");
    host::SelectionResult vyber = h->editor().select(host::SelectionMode::Ordinary, {L"LWPOLYLINE", L"LINE"});
    if (vyber.status != host::Result::Normal || vyber.set.empty())
        return false;
    CVyxAutoTrasa stavba;
    stavba.m_Zaznam.m_Vyber = std::move(vyber.set);
    stavba.m_Zaznam.Nacti();
    if (stavba.m_Zaznam.m_Cary.empty())
        return false;
    stavba.SlucKolinearniCary();
    stavba.BuildConnections(*this);
    return true;
}
