// The project's data regeneration: terrain records that no point uses or that lie outside
// a plan area picked in the drawing are removed (or their points moved), records standing
// at one position are merged, and every network then repairs its own data.
#include "_Cut/CVyxCut.h"

#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxTrasaDotazy.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"

#include "host/Host.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The rectangle of the plan area; a position on its border counts as inside.
struct Oblast {
    cad::Point2d min;
    cad::Point2d max;
    bool obsahuje(const cad::Point2d& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The plan area from two picks in the drawing; false when either is cancelled. The main
// dialog gets control back on every path, without remembering the view.
bool zadejOblast(Oblast& oblast)
{
    CVyxHlavniDialog& dialog = HlavniDialog();
    dialog.GoToEditor();
    struct Navrat {
        CVyxHlavniDialog& dialog;
        ~Navrat() { dialog.NavratZEditoru(2, false); }
    } navrat{dialog};
    host::Editor& editor = host::editor();
    const auto prvni = editor.getPoint(L"\nZadej oblast situace");
    if (!prvni.ok())
        return false;
    const auto druhy = editor.getCorner(prvni.value, L"\nDruhýBod");
    if (!druhy.ok())
        return false;
    oblast.min = cad::Point2d(std::min(prvni.value.x, druhy.value.x), std::min(prvni.value.y, druhy.value.y));
    oblast.max = cad::Point2d(std::max(prvni.value.x, druhy.value.x), std::max(prvni.value.y, druhy.value.y));
    return true;
}

// Points of the designed networks walked for their terrain records: break points and
// terrain points (second terrain points own their records).
constexpr uint32_t NAVSTEVY_ODKAZU = ccLomBod | ccTerBod;

} // namespace

bool CVyxCut::PridejOdkazyKTer::operator()(CVyxBod* bod)
{
    if (bod && bod->GetTer())
        m_Mapa[bod->GetTer()].push_back(bod);
    return true;
}

void CVyxCut::RegenerujData(int volby)
{
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (nastaveni)
        for (int32_t varovani : {10, 11, 12})
            nastaveni->ZapomenOdpoved(varovani);

    MapaOdkazuTer odkazy;
    auto sestavOdkazy = [&] {
        odkazy.clear();
        PridejOdkazyKTer pridej(odkazy);
        ProjdiBody(pridej, NAVSTEVY_ODKAZU);
    };
    sestavOdkazy();
    auto maOdkazy = [&](CVyxTer* ter) {
        auto it = odkazy.find(ter);
        return it != odkazy.end() && !it->second.empty();
    };

    if (volby & (0x02 | 0x40)) {
        Oblast oblast;
        if ((volby & 0x40) && !zadejOblast(oblast))
            volby &= ~0x40;
        int pocet = 0;
        std::vector<CVyxTer*> zaznamy;
        for (const auto& [poloha, ter] : m_Tereny)
            zaznamy.push_back(ter.get());
        for (CVyxTer* ter : zaznamy) {
            if ((volby & 0x02) && !maOdkazy(ter)) {
                m_Tereny.Smaz(ter);
                ++pocet;
                continue;
            }
            if (!(volby & 0x40) || oblast.obsahuje(ter->GetPoloha()))
                continue;
            if (!maOdkazy(ter)) {
                m_Tereny.Smaz(ter);
                ++pocet;
                continue;
            }
            // The break point the record belongs to is given a new place. A record that only
            // terrain points of sections use stays: they lie on their sections and go where
            // the sections go (a break point moved here carries them along), which is no
            // inconsistency to stop the whole check for.
            CVyxLomBod* lom = nullptr;
            for (CVyxBod* odkaz : odkazy[ter])
                if ((lom = PretypujObj<CVyxLomBod>(odkaz)) != nullptr)
                    break;
            if (!lom)
                continue;
            // A connection's first point goes with its joint: moved on its own, the
            // connection would start away from it. The joint is moved instead (the question
            // about its connections follows); one on a section stays where it is, with the
            // record.
            if (auto* pripojka = dynamic_cast<CVyxPripojka*>(lom->GetTrasa());
                pripojka && lom->IsPrvni() && pripojka->GetBodNapojeni()) {
                lom = PretypujObj<CVyxLomBod>(pripojka->GetBodNapojeni());
                if (!lom || lom->GetTer() != ter)
                    continue;
            }
            CVyxTer* novy = lom->ZadejNovouPolohu();
            // The move may have deleted or moved other points (connections given up, joined
            // routes moved with it): the referrers are taken afresh.
            sestavOdkazy();
            // Esc, or a point that did not move, keeps the record.
            if (!novy || novy == ter)
                continue;
            // What moved with the point (its joined routes and connections, as the user
            // answered) stands on the new record already. A point that stayed (another
            // route's point there, a link the user dissolved, a terrain point of a section)
            // keeps the old record: moved by the record alone, it would leave its route's
            // stations and sections behind, its terrain points off their sections and its
            // connections away from their joints.
            if (maOdkazy(ter))
                continue;
            m_Tereny.Smaz(ter);
            ++pocet;
        }
        CVyxHlavniDialog& dialog = HlavniDialog();
        if (dialog.JeViditelny())
            dialog.NastavTextStavu(FormatujZpravu(L"\nBylo vymazáno %i terénních bodů !!", pocet));
        m_uKontrolaIntegrity = 0;
    }

    // Coincident records: each record takes the ones within the point tolerance after it
    // and the heights it lacks. The map is ordered by x, so only a window of x is compared.
    {
        std::vector<CVyxTer*> zaznamy;
        for (const auto& [poloha, ter] : m_Tereny)
            zaznamy.push_back(ter.get());
        std::vector<std::pair<CVyxTer*, CVyxTer*>> nahrady;   // removed -> kept, in order found
        std::map<CVyxTer*, CVyxTer*> nahradaZa;
        const double okno = 2.0 * TOLERANCE_BODU;
        for (CVyxTer* k : zaznamy) {
            if (nahradaZa.count(k))
                continue;
            const cad::Point2d pk = k->GetPoloha();
            auto od = std::lower_bound(zaznamy.begin(), zaznamy.end(), pk.x - okno,
                                       [](const CVyxTer* t, double x) { return t->GetPoloha().x < x; });
            for (auto it = od; it != zaznamy.end() && (*it)->GetPoloha().x <= pk.x + okno; ++it) {
                CVyxTer* d = *it;
                if (d == k || !StejneBody(d->GetPoloha(), pk))
                    continue;
                if (nahradaZa.emplace(d, k).second)
                    nahrady.emplace_back(d, k);
                for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
                    if (k->GetVyska(vrstva) != NEZADANO)
                        continue;
                    const double vyska = d->GetVyska(vrstva);
                    const int32_t priznak = vyska == NEZADANO ? 0 : (d->GetPriznak(vrstva) ? d->GetPriznak(vrstva) : 4);
                    k->SetVyska(vrstva, vyska, priznak);
                }
            }
        }
        // Sections whose points now stand on another record: a terrain point may now stand
        // on its section's end, and the check the next open runs folds it into the break
        // point there. Run here, the project stays what its file gives back.
        std::vector<CVyxUsek*> kontrolovat;
        auto konecnaNahrada = [&](CVyxTer* k) {
            // A record that is itself replaced hands its points on to its own replacement.
            CVyxTer* cil = k;
            for (std::size_t krok = 0; krok < nahrady.size(); ++krok) {
                auto dalsi = nahradaZa.find(cil);
                if (dalsi == nahradaZa.end())
                    break;
                cil = dalsi->second;
            }
            return cil;
        };
        // The sections whose break points or terrain points move with their records, with
        // the course they ran before: a break point moved by up to the tolerance may leave
        // a terrain point that stood near the tolerance off its section.
        struct ZmenenyUsek {
            CVyxUsek* usek;
            cad::Point2d zacatek, konec;
        };
        std::vector<ZmenenyUsek> zmenene;
        auto pridejUsek = [&](CVyxUsek* usek) {
            if (!usek || !usek->GetLomBod() || !usek->GetKoncovyBod())
                return;
            for (const ZmenenyUsek& z : zmenene)
                if (z.usek == usek)
                    return;
            zmenene.push_back({usek, usek->GetLomBod()->GetPoloha(), usek->GetKoncovyBod()->GetPoloha()});
        };
        for (auto& [d, k] : nahrady) {
            auto it = odkazy.find(d);
            if (it == odkazy.end() || konecnaNahrada(k)->GetPoloha() == d->GetPoloha())
                continue;
            for (CVyxBod* bod : it->second) {
                if (CVyxLomBod* lom = PretypujObj<CVyxLomBod>(bod)) {
                    pridejUsek(lom->GetVlastniUsek());
                    if (CVyxLomBod* pred = lom->GetPredchozi())
                        pridejUsek(pred->GetVlastniUsek());
                } else {
                    pridejUsek(dynamic_cast<CVyxUsek*>(bod->GetParent()));
                }
            }
        }
        // The routes on the merged records: a break point moved onto the kept record moves
        // the stations after it, and the kept record's height may differ from the one they
        // derived from.
        std::vector<CVyxTrasa*> odvozujici;
        for (auto& [d, k] : nahrady) {
            CVyxTer* cil = konecnaNahrada(k);
            if (auto it = odkazy.find(d); it != odkazy.end()) {
                std::vector<CVyxBod*> body = std::move(it->second);
                for (CVyxBod* bod : body)
                    if (CVyxTrasa* trasa = bod->GetTrasa();
                        trasa && std::find(odvozujici.begin(), odvozujici.end(), trasa) == odvozujici.end())
                        odvozujici.push_back(trasa);
                odkazy.erase(it);
                for (CVyxBod* bod : body) {
                    // A break point moved onto the kept record changes its route's stations
                    // from there on: the datum changes and label boundaries go with them, as
                    // they do when the user moves the point.
                    CVyxLomBod* posunuty = PretypujObj<CVyxLomBod>(bod);
                    CVyxTrasa* trasa = posunuty && !(cil->GetPoloha() == posunuty->GetPoloha()) ? posunuty->GetTrasa() : nullptr;
                    const double delka = trasa && !trasa->IsPrazdny() ? trasa->GetKonecneStaniceni() : 0.0;
                    const double puvodni = trasa ? posunuty->GetStaniceni() : 0.0;
                    bod->SetTer(cil);
                    if (trasa && !trasa->IsPrazdny()) {
                        trasa->PrepocitejStaniceni();
                        // What stands at the point stays at it.
                        const std::pair<double, double> staniceni{puvodni, posunuty->GetStaniceni()};
                        trasa->PosunStaniceniPopisu(posunuty->GetPredchozi(), posunuty->GetDalsi(),
                                                    trasa->GetKonecneStaniceni() - delka, &staniceni);
                    }
                    std::vector<CVyxUsek*> useky;
                    if (auto* lom = dynamic_cast<CVyxLomBod*>(bod))
                        useky = {lom->GetVlastniUsek(), lom->GetPredchozi() ? lom->GetPredchozi()->GetVlastniUsek() : nullptr};
                    else if (auto* terBod = dynamic_cast<CVyxTerBod*>(bod))
                        useky = {terBod->GetUsek()};
                    for (CVyxUsek* usek : useky)
                        if (usek && std::find(kontrolovat.begin(), kontrolovat.end(), usek) == kontrolovat.end())
                            kontrolovat.push_back(usek);
                    // The second terrain point's own record stands where its owner does.
                    if (CVyxDruhyTerBod* druhy = bod->GetDruhyTerBod(); druhy && druhy->GetTer())
                        druhy->GetTer()->SetPoloha(cil->GetPoloha());
                }
                auto& seznam = odkazy[cil];
                seznam.insert(seznam.end(), body.begin(), body.end());
            }
            m_Tereny.Smaz(d);
        }
        // Their terrain points that now lie off are laid onto the course as it runs now
        // (the repair's check would delete them, with their connections), and those that
        // now stand at a break point merge into it (the next open merged them).
        for (const ZmenenyUsek& z : zmenene) {
            if (!z.usek->MaBodMimoNeboNaKonci())
                continue;
            CVyxLomBod* zacatek = z.usek->GetLomBod();
            CVyxLomBod* konec = z.usek->GetKoncovyBod();
            PrenosTerenichBodu prenos;
            prenos.Zvedni(*z.usek, z.zacatek, 0.0);
            prenos.SetDelka(z.zacatek.distanceTo(z.konec));
            prenos.Poloz(zacatek, konec, false);
        }
        for (CVyxUsek* usek : kontrolovat)
            usek->ZkontrolujBody();
        // A casing whose two ends the merge put on one record has no length: it protects
        // nothing and the profile cannot draw it. It goes, and the user is told, as when its
        // ends merge into one point.
        std::vector<CVyxTrasa*> trasy;
        for (CVyxUsek* usek : kontrolovat)
            if (auto* trasa = dynamic_cast<CVyxTrasa*>(usek->GetParent());
                trasa && std::find(trasy.begin(), trasy.end(), trasa) == trasy.end())
                trasy.push_back(trasa);
        for (CVyxTrasa* trasa : trasy) {
            const std::vector<CVyxChranicka*> chranicky = trasa->GetChranicky();
            for (CVyxChranicka* chranicka : chranicky) {
                CVyxBod* od = chranicka->GetZacatek();
                CVyxBod* po = chranicka->GetKonec();
                if (!od || !po || od == po || !od->GetTer() || od->GetTer() != po->GetTer())
                    continue;
                TiskniNaPrikazovyRadek(FormatujZpravu(
                    L"\nChránička %ls trasy %ls má po sloučení bodů oba konce v terénním bodě ve staničení %.2f, "
                    L"nemá délku a byla vymazána.",
                    chranicka->GetName(), trasa->GetName(), od->GetStaniceni()));
                trasa->SmazChranicku(chranicka);
            }
        }
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
            PrepocitejTerenyTras(odvozujici, vrstva);
    }

    std::vector<CVyxSit*> site;
    for (auto& [nazev, potomek] : m_Potomci)
        if (CVyxSit* sit = PretypujObj<CVyxSit>(potomek))
            site.push_back(sit);
    for (CVyxSit* sit : site)
        sit->RegenerujSit(uint32_t(volby));

    SetModified(ZMENA_STRUKTURA);

    if (nastaveni)
        nastaveni->ZapomenOdpoved(13);
    for (auto& [nazev, xsit] : m_XSite)
        xsit->ZkontrolujTypSite();
    m_uKontrolaIntegrity = 0;
}
