// Moving and removing break points: the questions about what is linked at the point, the
// move with the terrain points of both sections, the interactive move in the drawing, the
// removal from the route and the shift of the route's label boundaries.
#include "_Cut/CVyxLomBod.h"

#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxTrasaDotazy.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "host/Host.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Buttons of the move questions.
enum : int { ID_POSUNOUT = 101, ID_ZRUSIT = 102, ID_NEPOSUNOVAT = 103 };

enum class Volba { Nic, Posunout, Zrusit, Neposunovat };

std::wstring Nazev(const CVyxObj* objekt)
{
    if (!objekt)
        return {};
    try {
        return objekt->GetName();
    } catch (const std::exception&) {
        return {};
    }
}

// The warning task dialog of a move; the pressed button is remembered as the last answer.
// Closing the dialog moves nothing, as "Neposunovat": answered as neither, the point moved
// alone and left what is joined at it where it had been, still linked to it.
Volba OtazkaPosunu(const wchar_t* hlavni, const wchar_t* obsah, const std::wstring& podrobnosti,
                   const wchar_t* zrusit)
{
    ui::Question q;
    q.kind = ui::Question::Kind::TaskDialog;
    q.title = TITULEK_VYXCUT;
    q.instruction = hlavni;
    q.text = obsah;
    q.icon = ui::Icon::Warning;
    q.buttons = {{ID_POSUNOUT, L"Posunout"}, {ID_ZRUSIT, zrusit}, {ID_NEPOSUNOVAT, L"Neposunovat"}};
    q.defaultButton = ID_POSUNOUT;
    q.expandedInfo = podrobnosti;
    q.expandedInFooter = true;
    const ui::Answer a = ui::prompter().ask(q);
    g_PosledniOdpoved = static_cast<uint32_t>(a.button);
    switch (a.button) {
    case ID_POSUNOUT: return Volba::Posunout;
    case ID_ZRUSIT: return Volba::Zrusit;
    default: return Volba::Neposunovat;
    }
}

bool OtazkaOdstraneni(const wchar_t* text)
{
    return ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) == ui::IdYes;
}

// The terrain points of the section at the position hand their links to the break point
// and leave the section; the caller merges the rest of them (CVyxBod::SlucBod) once the
// break point stands there: merged earlier, their typed heights would go to the record of
// the place the break point leaves, which other points may share.
void OdeberTerBodyNaMiste(CVyxUsek* usek, const cad::Point2d& poloha, CVyxLomBod* lom,
                          std::vector<std::unique_ptr<CVyxTerBod>>& odebrane)
{
    if (!usek)
        return;
    // Copied first: taking a point out changes the set.
    const SadaTerBodu::Vektor body(usek->GetBody().begin(), usek->GetBody().end());
    for (CVyxTerBod* bod : body) {
        if (bod->GetTer() && StejneBody(bod->GetPoloha(), poloha)) {
            odebrane.emplace_back(bod);
            lom->PrevezmiPripojky(bod);
            usek->OdeberBod(bod);
            bod->SetParent(nullptr);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Moving

namespace {

// A break point at the position would stand on its neighbour: their section would have no
// length (stations that do not ascend, a slope over nothing).
bool NaSousedovi(const CVyxLomBod* bod, const cad::Point2d& poloha)
{
    if (!bod)
        return false;
    for (const CVyxLomBod* soused : {bod->GetPredchozi(), bod->GetDalsi()})
        if (soused && StejneBody(soused->GetPoloha(), poloha))
            return true;
    return false;
}

// The connections joined at the point, moved with it, whose first section would have no
// length.
bool PripojkaNaSousedovi(const CVyxBod* bod, const cad::Point2d& poloha)
{
    if (!bod)
        return false;
    for (const CVyxPripojka* pripojka : bod->GetPripojky())
        if (pripojka && !pripojka->GetLomy().empty() && NaSousedovi(pripojka->GetLomy().front(), poloha))
            return true;
    return false;
}

// The points joined at the point through mouths and recipients, reached from `od` and
// gathered into `body`, without passing through `bez` (the point the caller moves itself). A
// mouth may itself be a recipient of other routes, and its own recipient may flow on into
// another route at the same place: all of them stand there together.
void PridejSpojene(CVyxLomBod* od, const CVyxLomBod* bez, std::vector<CVyxLomBod*>& body)
{
    std::vector<CVyxLomBod*> cekajici{od};
    while (!cekajici.empty()) {
        CVyxLomBod* bod = cekajici.back();
        cekajici.pop_back();
        if (!bod || bod == bez || std::find(body.begin(), body.end(), bod) != body.end())
            continue;
        body.push_back(bod);
        if (bod->MaPriznak(LOM_USTI))
            cekajici.push_back(bod->GetRecipient());
        for (CVyxLomBod* usti : bod->GetOdbocky())
            cekajici.push_back(usti);
    }
}

bool OdmitnoutNaSousedovi()
{
    ui::messageBox(nullptr, L"Nelze posunout lomový bod na místo sousedního lomového bodu", TITULEK_VYXCUT,
                   ui::Buttons::Ok, ui::Icon::Warning);
    return false;
}

} // namespace

bool CVyxLomBod::Posun(const cad::Point2d& poloha)
{
    if (!m_pTer || StejneBody(poloha, GetPoloha()))
        return false;
    if (NaSousedovi(this, poloha))
        return OdmitnoutNaSousedovi();

    Volba recipient = Volba::Nic;
    if ((m_uPriznaky & LOM_USTI) && m_pRecipient) {
        const std::wstring podrobnosti = FormatujZpravu(L"Hlavní trasa: %ls\nNavázaný lomový bod %ls",
                                                        Nazev(m_pRecipient->GetTrasa()).c_str(),
                                                        Nazev(m_pRecipient).c_str());
        recipient = OtazkaPosunu(L"Posunutý bod je odbočkou navázán na jinou stoku",
                                 L"Bod, který chcete posunout je odbočkou navázán na jinou stoku, chcete posunout i "
                                 L"body hlavní navázané trasy?",
                                 podrobnosti, L"Zrušit vazbu");
        if (recipient == Volba::Neposunovat)
            return false;
    }

    Volba odbocky = Volba::Nic;
    if ((m_uPriznaky & LOM_ODBOCKA) && !GetOdbocky().empty()) {
        std::wstring podrobnosti;
        for (CVyxLomBod* usti : GetOdbocky())
            if (usti)
                podrobnosti += L"Odbočka: " + Nazev(usti->GetTrasa()) + L"\n";
        odbocky = OtazkaPosunu(L"V posunovanám bodě jsou odbočky",
                               L"Na bod, který chcete posunout jsou navázány odbočky (jiné trasy), chcete posunout i "
                               L"body těchto odbočujících tras?",
                               podrobnosti, L"Zrušit vazbu");
        if (odbocky == Volba::Neposunovat)
            return false;
    }

    Volba pripojky = Volba::Nic;
    if (m_pVazby)
        m_pVazby->pripojky.erase(nullptr);
    if (!GetPripojky().empty()) {
        std::wstring podrobnosti;
        for (CVyxPripojka* pripojka : GetPripojky())
            podrobnosti += L"Přípojka: " + Nazev(pripojka) + L"\n";
        pripojky = OtazkaPosunu(L"V posunovaném bodě jsou přípojky",
                                L"Na bod, který chcete posunout jsou navázány přípojky, chcete posunout i body těchto "
                                L"přípojek?\n(v opačném případě budou vymazány)",
                                podrobnosti, L"Zrušit přípojky");
        if (pripojky == Volba::Neposunovat)
            return false;
    }

    // What is joined at the recipient goes with it: left where the main route no longer
    // runs, its connections would start away from their joint and the other routes flowing
    // into it would flow into nothing. So does what is joined at the branches moved.
    std::vector<CVyxLomBod*> spolu;
    if (recipient == Volba::Posunout)
        PridejSpojene(m_pRecipient, this, spolu);
    if (odbocky == Volba::Posunout)
        for (CVyxLomBod* usti : GetOdbocky())
            PridejSpojene(usti, this, spolu);

    // The points that move with this one must not land on their neighbours either.
    for (CVyxLomBod* bod : spolu)
        if (NaSousedovi(bod, poloha) || PripojkaNaSousedovi(bod, poloha))
            return OdmitnoutNaSousedovi();
    if (pripojky == Volba::Posunout && PripojkaNaSousedovi(this, poloha))
        return OdmitnoutNaSousedovi();

    if (recipient == Volba::Zrusit)
        m_pRecipient->ZrusOdbocku(this);
    if (odbocky == Volba::Zrusit)
        ZrusOdbocky();
    // The mouths before the points they flow into, as they were found the other way round.
    for (auto it = spolu.rbegin(); it != spolu.rend(); ++it) {
        (*it)->PosunPripojky(poloha);
        (*it)->ProvedPosun(poloha);
    }

    if (pripojky == Volba::Posunout)
        PosunPripojky(poloha);
    else if (pripojky == Volba::Zrusit)
        SmazPripojky();

    ProvedPosun(poloha);
    return true;
}

// The terrain records the route's points stand on, sorted.
std::vector<CVyxTer*> ZaznamyTrasy(CVyxTrasa& trasa)
{
    struct Sber : CVyxBaseUsek::fceBaseBod {
        std::vector<CVyxTer*> zaznamy;
        bool operator()(CVyxBod* bod) override
        {
            if (bod->GetTer())
                zaznamy.push_back(bod->GetTer());
            return true;
        }
    } sber;
    trasa.ProjdiBody(sber, ccLomBod | ccTerBod | ccDruhyTerBod);
    std::sort(sber.zaznamy.begin(), sber.zaznamy.end());
    sber.zaznamy.erase(std::unique(sber.zaznamy.begin(), sber.zaznamy.end()), sber.zaznamy.end());
    return sber.zaznamy;
}

// The routes that stay on a record the route's points left (a crossing, a point another
// route passes) derive their heights anew: those the route derived there were theirs no more.
void NasledujOpustene(CVyxTrasa& trasa, const std::vector<CVyxTer*>& pred)
{
    const std::vector<CVyxTer*> ted = ZaznamyTrasy(trasa);
    std::vector<CVyxTer*> opustene;
    std::set_difference(pred.begin(), pred.end(), ted.begin(), ted.end(), std::back_inserter(opustene));
    CVyxCut* projekt = trasa.DejProjekt() ? trasa.DejProjekt() : g_pProject;
    if (opustene.empty() || !projekt)
        return;
    CVyxCut::MapaOdkazuTer odkazy;
    CVyxCut::PridejOdkazyKTer pridej(odkazy);
    projekt->ProjdiBody(pridej, ccLomBod | ccTerBod | ccDruhyTerBod);
    std::vector<CVyxTrasa*> jine;
    for (CVyxTer* ter : opustene)
        if (auto it = odkazy.find(ter); it != odkazy.end())
            for (CVyxBod* b : it->second)
                if (CVyxTrasa* t = b && b->GetTer() == ter ? b->GetTrasa() : nullptr;
                    t && t != &trasa && std::find(jine.begin(), jine.end(), t) == jine.end())
                    jine.push_back(t);
    for (CVyxTrasa* t : jine)
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
            t->PrepocitejTereny(vrstva);
}

void CVyxLomBod::ProvedPosun(const cad::Point2d& poloha)
{
    if (!m_pTer || StejneBody(poloha, GetPoloha()))
        return;
    CVyxTrasa* trasa = GetTrasa();
    CVyxUsek* vlastni = m_pUsek;
    CVyxUsek* predchozi = m_pPredchozi ? m_pPredchozi->m_pUsek : nullptr;

    std::vector<std::unique_ptr<CVyxTerBod>> naMiste;
    OdeberTerBodyNaMiste(vlastni, poloha, this, naMiste);
    OdeberTerBodyNaMiste(predchozi, poloha, this, naMiste);

    const double puvodniDelka = trasa && !trasa->GetLomy().empty() ? trasa->GetKonecneStaniceni() : 0.0;
    const double puvodniStaniceni = GetStaniceni();
    const std::vector<CVyxTer*> puvodniZaznamy = trasa ? ZaznamyTrasy(*trasa) : std::vector<CVyxTer*>{};

    // The sections still run from and to the old position while their points are handed over.
    // Measured from the neighbour: the way to the old and to the new position point the same
    // way (measured from the old position, a short move a little aside would count as a turn).
    const bool naPrimceDalsiho = m_pDalsi && m_pDalsi->LeziNaPrimce(this, poloha);
    const bool naPrimcePredchoziho = m_pPredchozi && m_pPredchozi->LeziNaPrimce(this, poloha);
    // The route runs straight through the point when its neighbours lie on either side: the
    // sections then hand their points to each other. At a point where the route turns back
    // on itself each section keeps its own, those passed over going as at a route's end.
    const bool skrz = m_pDalsi && m_pPredchozi &&
                      (m_pDalsi->GetPoloha() - GetPoloha()).dot(m_pPredchozi->GetPoloha() - GetPoloha()) < 0.0;
    // Off the line a section's points are carried onto its new course once the point stands
    // at its new place.
    PrenosTerenichBodu prenosVlastni, prenosPredchozi;
    bool mimoVlastni = false, mimoPredchozi = false;
    auto upravZacatek = [&] {
        if (!vlastni)
            return;
        if (naPrimceDalsiho) {
            vlastni->OrizniZacatek(poloha, this);
            return;
        }
        mimoVlastni = true;
        prenosVlastni.Zvedni(*vlastni, GetPoloha(), 0.0);
        prenosVlastni.SetDelka(vlastni->GetDelka());
    };
    auto upravKonec = [&] {
        if (!predchozi)
            return;
        if (naPrimcePredchoziho) {
            predchozi->OrizniKonec(poloha, this);
            return;
        }
        mimoPredchozi = true;
        prenosPredchozi.Zvedni(*predchozi, m_pPredchozi->GetPoloha(), 0.0);
        prenosPredchozi.SetDelka(predchozi->GetDelka());
    };
    if (m_uPriznaky & LOM_ZACATEK) {
        upravZacatek();
    } else if (m_uPriznaky & LOM_KONEC) {
        upravKonec();
    } else if (naPrimceDalsiho && naPrimcePredchoziho && vlastni && predchozi && skrz) {
        predchozi->RozdelBody(vlastni, poloha, this);
    } else {
        upravZacatek();
        upravKonec();
    }

    SetPoloha(poloha);
    for (const std::unique_ptr<CVyxTerBod>& bod : naMiste)
        SlucBod(*bod);
    if (m_pDruhyTerBod && m_pDruhyTerBod->GetTer())
        m_pDruhyTerBod->GetTer()->SetPoloha(GetPoloha());
    SetModified(ZMENA_BODU_GEOMETRIE);
    if (vlastni)
        vlastni->SeraditBody();
    if (predchozi)
        predchozi->SeraditBody();

    if (trasa)
        trasa->PrepocitejStaniceni();
    if (mimoVlastni)
        prenosVlastni.Poloz(this, m_pDalsi, trasa != nullptr);
    if (mimoPredchozi)
        prenosPredchozi.Poloz(m_pPredchozi, this, trasa != nullptr);
    // Along the line within the tolerance the section still turns a little: a terrain point
    // that stood near the tolerance off the old course may lie off the new one, where the
    // next open deletes it. Such points are laid onto the course as it runs now.
    for (CVyxUsek* usek : {mimoVlastni ? nullptr : m_pUsek, mimoPredchozi || !m_pPredchozi ? nullptr : m_pPredchozi->m_pUsek}) {
        if (!usek || !usek->MaBodMimoNeboNaKonci())
            continue;
        PrenosTerenichBodu prenos;
        prenos.Zvedni(*usek, usek->GetPocatek(), 0.0);
        prenos.SetDelka(usek->GetDelka());
        prenos.Poloz(usek->GetLomBod(), usek->GetKoncovyBod(), trasa != nullptr);
    }
    if (!trasa)
        return;
    // The stations changed: the interpolated heights follow them (they kept those of their
    // old stations). A first point moved off the record its derived height came from
    // anchors nothing more: what it derived before the first typed height goes.
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        trasa->PrepocitejTereny(vrstva);
    NasledujOpustene(*trasa, puvodniZaznamy);
    if (CVyxSit* sit = trasa->GetSitTrasy())
        sit->PrepocitejRozsah();
    const std::pair<double, double> staniceni{puvodniStaniceni, GetStaniceni()};
    trasa->PosunStaniceniPopisu(m_pPredchozi, m_pDalsi, trasa->GetKonecneStaniceni() - puvodniDelka, &staniceni);
    // Last: a renumbering that fails (a prefix too long, from an older file) leaves the
    // names as they were, after the lifted terrain points are on the route again.
    trasa->PrecislujLomy(nullptr);
}

CVyxTer* CVyxLomBod::ZadejNovouPolohu()
{
    CVyxHlavniDialog& dialog = HlavniDialog();
    dialog.GoToEditor();
    try {
        UkazVeVykresu();
        host::Host* h = host::Host::instanceOrNull();
        CVyxTrasa* trasa = GetTrasa();
        const std::wstring vyzva =
            FormatujZpravu(L"\nZadej novou polohu bodu pro trasu %ls, lomový bod %ls (Esc - ponechat tak, jak je): ",
                           Nazev(trasa).c_str(), Nazev(this).c_str());
        const host::PromptResult<host::Point3d> odpoved =
            h ? h->editor().getPoint(vyzva) : host::PromptResult<host::Point3d>{};
        if (!odpoved.ok() || !m_pTer) {
            dialog.ReturnFromEditor(false);
            return nullptr;
        }

        std::array<double, POCET_VRSTEV_TERENU> vysky{};
        std::array<int32_t, POCET_VRSTEV_TERENU> priznaky{};
        for (int i = 0; i < POCET_VRSTEV_TERENU; ++i) {
            vysky[std::size_t(i)] = m_pTer->GetVyska(i);
            priznaky[std::size_t(i)] = m_pTer->GetPriznak(i);
        }
        Posun(cad::Point2d(odpoved.value.x, odpoved.value.y));

        // The kept heights go onto the record of the new place, which other points may share
        // (a user terrain point there, another route's break point): a layer the point had no
        // height in leaves the place's height, and a height typed there that differs stays,
        // the point's own named as dropped (as a merge of two points does). Written as they
        // stood, -1000 included, they cleared typed heights without a word.
        static constexpr std::array<const wchar_t*, POCET_VRSTEV_TERENU> vrstvy = {L"PT", L"UT", L"HTU", L"4.Ter"};
        CVyxTer* ter = m_pTer;
        std::array<double, POCET_VRSTEV_TERENU> naMiste{};
        std::array<int32_t, POCET_VRSTEV_TERENU> puvodNaMiste{};
        for (int i = 0; i < POCET_VRSTEV_TERENU && ter; ++i) {
            naMiste[std::size_t(i)] = ter->GetVyska(i);
            puvodNaMiste[std::size_t(i)] = ter->GetPriznak(i);
        }
        std::wstring zahozene;
        for (int i = 0; i < POCET_VRSTEV_TERENU && ter; ++i) {
            const double vyska = vysky[std::size_t(i)];
            int32_t priznak = priznaky[std::size_t(i)];
            if (priznak == TER_ZADNA)
                priznak = TER_UZIVATEL;
            if (vyska == NEZADANO)
                continue;
            const bool jina = ter->GetVyska(i) != vyska;
            if ((ter->GetPriznak(i) & TER_UZIVATEL) && ter->GetVyska(i) != NEZADANO) {
                if (jina && (priznak & TER_UZIVATEL))
                    zahozene += (zahozene.empty() ? L"" : L", ") +
                                FormatujZpravu(L"výška terénu %ls %.2f", vrstvy[std::size_t(i)], vyska);
                continue;
            }
            ter->SetVyska(i, vyska, priznak);
            if (jina)
                SetModified(ZMENA_BODU_TERENY);
        }
        // An interpolated height carried here is one of the old station: the route derives
        // it again, and it goes where the route has no anchor on a side of it (one another
        // route derived on the record the point left).
        if (trasa)
            for (int i = 0; i < POCET_VRSTEV_TERENU; ++i)
                if (priznaky[std::size_t(i)] == TER_INTERPOLACE)
                    trasa->PrepocitejTereny(i);
        // Heights the point brought to a record other routes stand on (a mouth, a
        // connection's joint, a crossing, another route's end) anchor those routes too:
        // each derives the layers whose height changed there again.
        std::vector<CVyxTrasa*> jine;
        if (CVyxCut* projekt = ter && ter->GetProjekt() ? ter->GetProjekt() : g_pProject) {
            CVyxCut::MapaOdkazuTer odkazy;
            CVyxCut::PridejOdkazyKTer pridej(odkazy);
            projekt->ProjdiBody(pridej, ccLomBod | ccTerBod | ccDruhyTerBod);
            if (auto it = odkazy.find(ter); it != odkazy.end())
                for (CVyxBod* b : it->second)
                    if (CVyxTrasa* t = b && b->GetTer() == ter ? b->GetTrasa() : nullptr; t && t != trasa &&
                                                                                     std::find(jine.begin(), jine.end(), t) == jine.end())
                        jine.push_back(t);
        }
        for (int i = 0; i < POCET_VRSTEV_TERENU && ter; ++i)
            if (ter->GetVyska(i) != naMiste[std::size_t(i)] || ter->GetPriznak(i) != puvodNaMiste[std::size_t(i)])
                for (CVyxTrasa* t : jine)
                    t->PrepocitejTereny(i);
        if (!zahozene.empty())
            TiskniNaPrikazovyRadek(FormatujZpravu(L"\nLomový bod %ls trasy %ls byl posunut na místo s vlastními "
                                                  L"výškami terénu, které zůstaly; tyto výšky posunutého bodu byly "
                                                  L"zrušeny: %ls.",
                                                  Nazev(this).c_str(), Nazev(trasa).c_str(), zahozene.c_str()));
        dialog.ReturnFromEditor(false);
        return ter;
    } catch (...) {
        dialog.ReturnFromEditor(false);
        throw;
    }
}

void CVyxLomBod::PridejTerBodNaUsek(const cad::Point2d& poloha)
{
    if (!m_pUsek)
        return;
    CVyxTerBod* nalezeny = nullptr;
    if (m_pUsek->PridejTerBod(poloha, nalezeny, TYP_BODU_UZIVATEL, true)) {
        TiskniNaPrikazovyRadek(FormatujZpravu(L"\nByl přidán bod na úsek do lomu %ls", Nazev(this).c_str()));
        return;
    }
    const wchar_t* text = L"Ukázaný bod již existuje";
    if (nalezeny && (nalezeny->GetTypBodu() & TYP_BODU_AUTOMATICKY)) {
        text = L"Ukázaný bod již existuje - v místě křížení, přípojky nebo lomu SR.\nBude převeden na uživatelský "
               L"terénní bod ";
        nalezeny->SetTypBodu(nalezeny->GetTypBodu() | TYP_BODU_UZIVATEL);
        nalezeny->SetModified(ZMENA_BODU_TERENY);
    } else if (nalezeny && (nalezeny->GetTypBodu() & TYP_BODU_3D)) {
        text = L"Ukázaný bod již existuje - byl založen v rámci načítání vrstevnic.\nBude převeden na uživatelský "
               L"terénní bod ";
        nalezeny->SetTypBodu((nalezeny->GetTypBodu() & ~TYP_BODU_3D) | TYP_BODU_UZIVATEL);
        nalezeny->SetModified(ZMENA_BODU_TERENY);
    }
    ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
}

// ---------------------------------------------------------------------------------------
// Removing

bool CVyxLomBod::Odstran()
{
    if (m_pVazby)
        m_pVazby->pripojky.erase(nullptr);
    if (((m_uPriznaky & LOM_USTI) || m_pRecipient) &&
        !OtazkaOdstraneni(L"Odstraňovaným bodem je stoka napojena na hlavní stoku,\npřesto vymazat bod a zrušit "
                          L"vazbu?"))
        return false;
    if (((m_uPriznaky & LOM_ODBOCKA) || !GetOdbocky().empty()) &&
        !OtazkaOdstraneni(L"Na odstraňovaný bod je odbočkou navázána jiná stoka,\npřesto vymazat bod a zrušit "
                          L"vazbu?"))
        return false;
    if (!GetPripojky().empty() &&
        !OtazkaOdstraneni(L"Na odstraňovaný bod jsou napojené přípojky,\npřesto vymazat bod a zrušit přípojky?"))
        return false;
    // In line (the next point lies beyond this one on the previous point's line) the route
    // still passes this place afterwards: a terrain point there takes the casing ends. Where
    // it does not (a bend, the route's first or last point), the casings go with the point,
    // asked as the connections are: they went without a word.
    const bool vLinii = m_pPredchozi && m_pDalsi && m_pPredchozi->m_pUsek &&
                        m_pPredchozi->LeziNaPrimce(this, m_pDalsi->GetPoloha()) &&
                        (GetPoloha() - m_pPredchozi->GetPoloha()).dot(m_pDalsi->GetPoloha() - GetPoloha()) >= 0.0;
    const bool predatChranicky = vLinii && !StejneBody(GetPoloha(), m_pPredchozi->GetPoloha()) &&
                                 !StejneBody(GetPoloha(), m_pDalsi->GetPoloha());
    if (m_pVazby)
        m_pVazby->chranicky.erase(nullptr);
    if (!GetChranicky().empty() && !predatChranicky &&
        !OtazkaOdstraneni(L"V odstraňovaném bodě začínají nebo končí chráničky,\npřesto vymazat bod a zrušit "
                          L"chráničky?"))
        return false;

    // The records the route's points stand on now: terrain points carried onto a new course
    // leave some of them to the other routes there.
    CVyxTrasa* trasaBodu = GetTrasa();
    const std::vector<CVyxTer*> puvodniZaznamy = trasaBodu ? ZaznamyTrasy(*trasaBodu) : std::vector<CVyxTer*>{};
    const uint32_t priznaky = m_uPriznaky;
    const bool prvni = !m_pPredchozi;

    if (m_pDalsi) {
        m_pDalsi->m_pPredchozi = m_pPredchozi;
        if (priznaky & LOM_VOLNY_ZACATEK)
            m_pDalsi->m_uPriznaky |= LOM_VOLNY_ZACATEK;
    }

    if (m_pRecipient)
        m_pRecipient->ZrusOdbocku(this);
    ZrusOdbocky();
    SmazPripojky();

    // What the user made on the sections that change or go is carried onto the route as it
    // runs afterwards; deleted with the section, connections joined along it went without
    // the question asked for those joined at the point.
    PrenosTerenichBodu prenos;
    if (CVyxLomBod* p = m_pPredchozi) {
        p->m_pDalsi = m_pDalsi;
        if ((priznaky & LOM_KONEC) || !m_pDalsi) {
            // The route now ends at P: its section's points merge into P. An end has no
            // outgoing pipe, and so no drop.
            p->m_uPriznaky |= LOM_KONEC;
            p->ZrusSpadiste();
            if (p->m_pUsek)
                prenos.Zvedni(*p->m_pUsek, p->GetPoloha(), 0.0);
            p->SmazUsek();
            prenos.Poloz(p, p, false);
        } else if (p->m_pUsek) {
            // In line (the next point lies beyond this one on P's line), this section's
            // points join P's where they are. At a bend, or where the route turns back, both
            // sections' points are laid onto P's section as it now reaches the next point.
            const cad::Point2d a = p->GetPoloha(), b = GetPoloha(), c = m_pDalsi->GetPoloha();
            if (vLinii) {
                if (m_pUsek)
                    p->m_pUsek->PrevezmiBody(*m_pUsek);
                p->m_pUsek->SeraditBody();
                // In line within the tolerance the section still turns a little: a point
                // near the tolerance off the old course may lie off the new one, where the
                // next open deletes it. Such points are laid onto the course as it runs now.
                if (p->m_pUsek->MaBodMimoNeboNaKonci()) {
                    PrenosTerenichBodu naPrubeh;
                    naPrubeh.Zvedni(*p->m_pUsek, a, 0.0);
                    naPrubeh.SetDelka(a.distanceTo(c));
                    naPrubeh.Poloz(p, m_pDalsi, false);
                }
                if (predatChranicky && !GetChranicky().empty()) {
                    // On the record of this place, with the heights it holds.
                    CVyxTerBod* naMiste = nullptr;
                    p->m_pUsek->PridejTerBod(b, naMiste, TYP_BODU_AUTOMATICKY, false);
                    if (naMiste) {
                        naMiste->PrevezmiPripojky(this);
                        CVyxTrasa* trasa = GetTrasa();
                        SetModified(ZMENA_HODNOTY);
                        TiskniNaPrikazovyRadek(FormatujZpravu(L"\nChráničky trasy %ls, které začínaly nebo končily v "
                                                              L"odstraněném lomovém bodě %ls, převzal terénní bod v "
                                                              L"jeho místě.",
                                                              Nazev(trasa).c_str(), Nazev(this).c_str()));
                    }
                }
            } else {
                const double ab = a.distanceTo(b);
                prenos.Zvedni(*p->m_pUsek, a, 0.0);
                if (m_pUsek)
                    prenos.Zvedni(*m_pUsek, b, ab);
                prenos.SetDelka(ab + b.distanceTo(c));
                prenos.Poloz(p, m_pDalsi, false);
            }
        }
    } else if (m_pDalsi && m_pUsek) {
        // The route now starts at the next point: this section's points merge into it.
        prenos.Zvedni(*m_pUsek, GetPoloha(), 0.0);
        prenos.Poloz(m_pDalsi, m_pDalsi, false);
    }

    // The next point starts the route now; a mouth link the removal dissolved leaves it a
    // free start too.
    if (prvni && m_pDalsi && !(priznaky & LOM_USTI_PRIPOJKY))
        m_pDalsi->m_uPriznaky |= LOM_VOLNY_ZACATEK;
    if (trasaBodu)
        NasledujOpustene(*trasaBodu, puvodniZaznamy);
    return true;
}

// ---------------------------------------------------------------------------------------
// The route's side

bool CVyxTrasa::OdstranLom(CVyxLomBod* bod)
{
    if (!bod || NajdiLom(bod) == m_Lomy.end())
        return false;
    if (m_Lomy.size() <= 2) {
        ui::messageBox(nullptr, L"Trasa musí mít alespoň 2 lomy, již nelze nic smazat", TITULEK_VYXCUT, ui::Buttons::Ok,
                       ui::Icon::Warning);
        return false;
    }
    if (!bod->Odstran())
        return false;
    SmazLom(bod);
    return true;
}

void CVyxTrasa::SmazChranickyBezDelky()
{
    const std::vector<CVyxChranicka*> chranicky = m_Chranicky;
    for (CVyxChranicka* chranicka : chranicky) {
        CVyxBod* od = chranicka->GetZacatek();
        CVyxBod* po = chranicka->GetKonec();
        // Only one of no length: a casing whose ends came out of order is not this one's to take.
        if (!od || !po || od->GetTrasa() != this || po->GetTrasa() != this || std::abs(chranicka->GetDelka()) > 1e-9)
            continue;
        chranicka->OznamBezDelky(*po);
        SmazChranicku(chranicka);
    }
}

void CVyxTrasa::SmazLom(CVyxLomBod* bod)
{
    const auto misto = NajdiLom(bod);
    if (misto == m_Lomy.end())
        return;
    const double puvodniDelka = GetKonecneStaniceni();
    const std::vector<CVyxTer*> puvodniZaznamy = ZaznamyTrasy(*this);
    CVyxLomBod* predchozi = bod->GetPredchozi();
    CVyxLomBod* dalsi = bod->GetDalsi();
    // The layers in which the point anchored the interpolation of its neighbours.
    std::array<bool, POCET_VRSTEV_TERENU> kotva{};
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        kotva[std::size_t(vrstva)] =
            (bod->GetPriznakTerenu(vrstva) & TER_PEVNA) && bod->GetVyskaTerenu(vrstva) != NEZADANO;
    m_Lomy.erase(misto);
    delete bod;
    if (!m_Lomy.empty())
        PrepocitejStaniceni();
    // What was interpolated from the point, or along a stretch whose length changed, is
    // interpolated again from the anchors that stay: the points beyond the next break point
    // kept heights from a point that was gone.
    const bool delkaJina = !m_Lomy.empty() && std::abs(GetKonecneStaniceni() - puvodniDelka) > 1e-5;
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        if (delkaJina || kotva[std::size_t(vrstva)])
            InterpolujTereny(vrstva);
    // The previous section's points, some of them carried there by the removal, take the
    // heights their new stations give.
    if (CVyxUsek* usek = predchozi && NajdiLom(predchozi) != m_Lomy.end() ? predchozi->GetVlastniUsek() : nullptr) {
        const SadaTerBodu::Vektor body(usek->GetBody().begin(), usek->GetBody().end());
        for (CVyxTerBod* ter : body)
            ter->InterpolujTerenyBodu();
    }
    // Heights derived from the point's fixed ones, beyond that section too, follow what
    // anchors them now; and with the point gone a derived height may stand where no typed
    // one is left on a side of it (its record shared with the point until now).
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
        PrepocitejTereny(vrstva);
    // The other routes on the records the point left derive theirs from their own anchors.
    NasledujOpustene(*this, puvodniZaznamy);
    if (CVyxSit* sit = GetSitTrasy())
        sit->PrepocitejRozsah();
    const double delka = m_Lomy.empty() ? 0.0 : GetKonecneStaniceni();
    PosunStaniceniPopisu(predchozi, dalsi, delka - puvodniDelka);
    SmazChranickyBezDelky();
    SetModified(ZMENA_STRUKTURA);
    // Last: a renumbering that fails leaves the names, and nothing else undone.
    PrecislujLomy(nullptr);
}

namespace {

// The boundaries of a stretch whose length changed, at the stations that keep their share
// of it (`cile`, in order), put back between the boundaries of the list around them: each
// at least 5 cm from the next, as a list keeps them, inside the stretch (up to `konec`)
// where it holds them all, else as far as the next boundary or the route's end. Where even
// that room holds fewer, the last ones stay (the intervals that go on after them). A
// boundary refused on its neighbour went with its interval, and the box came in the middle
// of the edit.
void PolozHraniceUseku(CVyxSeznamUseku& seznam, std::vector<std::pair<double, STblItem*>> cile, double od, double konec)
{
    if (cile.empty())
        return;
    // A hair over the 5 cm at which two stations are one boundary.
    constexpr double mezera = MensiStaniceni::TOLERANCE + 1e-4;
    auto& hranice = seznam.GetHranice();
    // Those before the stretch stay at or before its start; those behind it moved already.
    const auto za = std::find_if(hranice.begin(), hranice.end(), [od](const auto& h) { return h.first > od; });
    const double dolni =
        za == hranice.begin() ? -std::numeric_limits<double>::infinity() : std::prev(za)->first + mezera;
    const double horni = (za == hranice.end() ? seznam.DelkaTrasy() : za->first) - mezera;
    if (std::isfinite(dolni)) {
        const double mist = std::floor((horni - dolni) / mezera) + 1.0;
        const std::size_t vejde = mist <= 0.0 ? 0 : std::size_t(std::min(mist, double(cile.size())));
        cile.erase(cile.begin(), cile.end() - std::ptrdiff_t(vejde));
    }
    const auto rozloz = [&](double strop) {
        std::vector<double> st(cile.size());
        for (std::size_t i = 0; i < cile.size(); ++i)
            st[i] = std::max(cile[i].first, i ? st[i - 1] + mezera : dolni);
        for (std::size_t i = cile.size(); i-- > 0;)
            st[i] = std::min(st[i], i + 1 < cile.size() ? st[i + 1] - mezera : strop);
        return st;
    };
    std::vector<double> st = rozloz(std::min(horni, konec));
    if (!cile.empty() && st.front() < dolni)
        st = rozloz(horni);
    for (std::size_t i = 0; i < cile.size(); ++i)
        hranice.emplace(st[i], cile[i].second);
}

} // namespace

void CVyxTrasa::PosunStaniceniPopisu(CVyxLomBod* predchozi, CVyxLomBod* dalsi, double zmena,
                                     const std::pair<double, double>* vnitrni)
{
    // A change of no length (a point in line removed, inserted or moved along its line)
    // leaves every station of the route where it was, and with them the boundaries inside;
    // a point moved off its line to another station of a route as long as before takes
    // what stands at it.
    const bool bodPosunut = vnitrni && predchozi && dalsi && std::abs(vnitrni->first - vnitrni->second) > 1e-5 &&
                            dalsi->GetStaniceni() - predchozi->GetStaniceni() -
                                    predchozi->GetPoloha().distanceTo(dalsi->GetPoloha()) >
                                1e-5;
    if (m_Lomy.empty() || (std::abs(zmena) <= 1e-5 && !bodPosunut)) {
        PrichytZlomySR();
        return;
    }
    constexpr double tol = static_cast<double>(1e-5f);
    const double a = (dalsi ? dalsi->GetStaniceni() : GetKonecneStaniceni()) - zmena;
    const double b = predchozi ? predchozi->GetStaniceni() : 0.0;

    // The boundaries inside the stretch keep their share of its length: removed, the texts
    // of the stretches the user divided there (surfaces, parcels, areas) went without a
    // word whenever a point moved aside. Only a stretch that is gone takes them along.
    const double staraDelka = a - b;
    const double novaDelka = staraDelka + zmena;
    const bool zustava = staraDelka > tol && novaDelka > MensiStaniceni::TOLERANCE;
    // A station inside the stretch at its new place: its share of the stretch, or, with a
    // break point inside, its share of its own part of it, so that what stood at the point
    // stays at it (the two sections of a point moved aside change by different lengths).
    const bool sBodem = vnitrni && vnitrni->first - b > tol && a - vnitrni->first > tol;
    auto novaPoloha = [&](double staniceni) {
        if (!sBodem)
            return b + (staniceni - b) * novaDelka / staraDelka;
        const auto [stary, novy] = *vnitrni;
        if (staniceni <= stary)
            return b + (staniceni - b) * (novy - b) / (stary - b);
        return novy + (staniceni - stary) * (a + zmena - novy) / (a - stary);
    };
    std::size_t vynechano = 0;
    for (auto& seznam : m_Seznamy) {
        if (!seznam)
            continue;
        auto& hranice = seznam->GetHranice();
        const std::size_t bylo = hranice.size();
        // A stretch that goes while points follow it (the first point removed, or a point
        // where the route turned back): the interval that started inside it or at its end
        // still labels what follows, from the stretch's place on. Removed, or refused on the
        // boundary already there, it went without a word and the gone stretch's text went on.
        STblItem* zaUsekem = nullptr;
        bool prevzit = false;
        if (!zustava && dalsi)
            for (const auto& [staniceni, polozka] : hranice)
                if (staniceni - b > tol && staniceni - a <= tol) {
                    prevzit = true;
                    zaUsekem = polozka;
                }
        std::vector<std::pair<double, STblItem*>> uvnitr;
        for (auto it = hranice.begin(); it != hranice.end();) {
            const auto dalsiIt = std::next(it);
            if (it->first - b > tol && a - it->first > tol) {
                if (zustava) {
                    uvnitr.emplace_back(it->first, it->second);
                    hranice.erase(it);
                } else if (hranice.size() == 1) {
                    // A list without a boundary before the gone stretch (a file's, an older
                    // reversal's) keeps its last one at the stretch's start, with the label
                    // of what follows: the removal threw, and the open's repair with it.
                    STblItem* polozka = it->second;
                    hranice.erase(it);
                    hranice.emplace(b, polozka);
                } else {
                    seznam->SmazUsek(it);
                }
            }
            it = dalsiIt;
        }
        // A boundary at the point after the stretch moves with it: one placed there (the
        // datum breaks snap to break points) would otherwise stay behind inside the stretch.
        std::vector<std::pair<double, STblItem*>> posunute;
        for (auto it = hranice.begin(); it != hranice.end();) {
            if (it != hranice.begin() && it->first - a >= -tol) {
                posunute.emplace_back(it->first, it->second);
                it = hranice.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& [staniceni, polozka] : posunute)
            if (!prevzit || std::abs(staniceni + zmena - b) > tol)
                seznam->PridejUsek(staniceni + zmena, polozka);
        for (auto& [staniceni, polozka] : uvnitr)
            staniceni = novaPoloha(staniceni);
        PolozHraniceUseku(*seznam, std::move(uvnitr), b + tol, dalsi ? dalsi->GetStaniceni() : GetKonecneStaniceni());
        if (prevzit) {
            if (auto tam = hranice.find(b); tam != hranice.end() && std::abs(tam->first - b) <= tol)
                tam->second = zaUsekem;
            else
                hranice.emplace(b, zaUsekem);
        }
        // What a stretch that still has length could not hold is named; a stretch of no
        // length (a point removed) takes what lay inside it with it.
        if (hranice.size() < bylo && novaDelka > tol && (zustava || dalsi))
            vynechano += bylo - hranice.size();
    }
    if (vynechano)
        TiskniNaPrikazovyRadek(L"\nNa zkrácený úsek trasy " + std::wstring(GetName()) +
                               L" se nevešla všechna rozhraní popisů (úsek nejméně 5 cm), zrušeno rozhraní: " +
                               std::to_wstring(vynechano));

    // The datum changes inside the stretch keep their share of it too: left at their
    // stations, they came after the change at the next point (the datum there went wrong),
    // or lay beyond the route's end. In a last stretch that is gone they change the datum of
    // nothing and go. Each is a step from the datum before it: two that come to one station
    // are one step of both. A change at the start is in force from the start as the base is,
    // and stays there when a point standing at the start moves off it.
    // A change inside keeps off the points around it by more than the 0.1 mm at which a
    // change is put at a point (`PrichytZlomySR`): a stretch thousands of times shorter
    // brought one metres after a point within a hair of it, and the datum at the point
    // changed. One at the point moved aside stays at it.
    constexpr double odstup = 2e-4;
    auto mezi = [&](double staniceni) {
        const double nova = novaPoloha(staniceni);
        double od = b;
        double po = a + zmena;
        if (sBodem) {
            if (std::abs(staniceni - vnitrni->first) <= tol)
                return nova;
            (staniceni < vnitrni->first ? po : od) = vnitrni->second;
        }
        if (po - od <= 2.0 * odstup)
            return 0.5 * (od + po);
        return std::clamp(nova, od + odstup, po - odstup);
    };
    auto& zlomy = m_Rez.m_LomySR;
    std::vector<std::pair<double, double>> posunute;
    for (auto it = zlomy.begin(); it != zlomy.end();) {
        if (it->first - a >= -tol && it->first > tol) {
            posunute.emplace_back(it->first + zmena, it->second);
            it = zlomy.erase(it);
        } else if (it->first - b > tol) {
            if (zustava)
                posunute.emplace_back(mezi(it->first), it->second);
            else if (dalsi)
                posunute.emplace_back(b, it->second);
            it = zlomy.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [staniceni, zmenaSR] : posunute)
        zlomy[staniceni] += zmenaSR;
    PrichytZlomySR();
}

// ---------------------------------------------------------------------------------------
// Sections

void CVyxUsek::PregenerujTerenniBody()
{
    // Copied first: deleting takes the points out of the set.
    const SadaTerBodu::Vektor body(GetBody().begin(), GetBody().end());
    for (CVyxTerBod* bod : body)
        if (!bod->NeseUzivatelovo())
            SmazBod(bod);
    // Then anew from each loaded 3D terrain of the project, in the list's order.
    CVyxCut* projekt = nullptr;
    if (CVyxLomBod* zacatek = GetLomBod(); zacatek && zacatek->GetTer())
        projekt = zacatek->GetTer()->GetProjekt();
    if (!projekt)
        projekt = g_pProject;
    if (!projekt || !projekt->GetTereny3d().IsNacteno())
        return;
    for (const auto& [nazev, teren] : projekt->GetTereny3d().GetTereny())
        GenerujBodyZ3DTerenu(*teren);
}

// ---------------------------------------------------------------------------------------
// Terrain points carried onto a changed course

PrenosTerenichBodu::~PrenosTerenichBodu()
{
    for (const auto& [staniceni, bod] : m_Body)
        delete bod;
}

void PrenosTerenichBodu::Zvedni(CVyxUsek& usek, const cad::Point2d& pocatek, double od)
{
    const SadaTerBodu::Vektor body(usek.GetBody().begin(), usek.GetBody().end());
    for (CVyxTerBod* bod : body) {
        if (!bod->GetTer() || !bod->NeseUzivatelovo()) {
            usek.SmazBod(bod);
            continue;
        }
        usek.OdeberBod(bod);
        // The section may go before the point is laid (a route's end removed).
        bod->SetParent(nullptr);
        m_Body.emplace_back(od + pocatek.distanceTo(bod->GetPoloha()), bod);
    }
}

void PrenosTerenichBodu::Poloz(CVyxLomBod* od, CVyxLomBod* po, bool interpolovat)
{
    std::vector<std::pair<double, CVyxTerBod*>> body;
    body.swap(m_Body);
    // The course as it runs now, with the distance of each break point from its start.
    std::vector<CVyxLomBod*> lomy;
    for (CVyxLomBod* lom = od; lom; lom = lom->GetDalsi()) {
        lomy.push_back(lom);
        if (lom == po)
            break;
    }
    if (lomy.empty()) {
        for (const auto& [staniceni, bod] : body)
            delete bod;
        return;
    }
    std::vector<double> vzdalenosti{0.0};
    for (std::size_t k = 1; k < lomy.size(); ++k)
        vzdalenosti.push_back(vzdalenosti.back() + lomy[k - 1]->GetPoloha().distanceTo(lomy[k]->GetPoloha()));
    const double delka = vzdalenosti.back();

    std::stable_sort(body.begin(), body.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A point that lies on the new course stays where it is, on the section it lies on.
    auto naUseku = [&](const cad::Point2d& p) -> std::size_t {
        const double tol = ToleranceBodu().equalPoint;
        for (std::size_t k = 0; k + 1 < lomy.size(); ++k) {
            const cad::Point2d a = lomy[k]->GetPoloha();
            const cad::Vector2d ab = lomy[k + 1]->GetPoloha() - a, ap = p - a;
            const double l = ab.length();
            if (l > tol && std::fabs(ab.cross(ap)) <= tol * l && ab.dot(ap) >= 0.0 && ab.dot(ap) <= l * l)
                return k;
        }
        return lomy.size();
    };
    bool presunuto = false;
    std::vector<std::pair<CVyxUsek*, CVyxTerBod*>> polozene;
    for (const auto& [staniceni, bod] : body) {
        const cad::Point2d puvodni = bod->GetPoloha();
        std::size_t k = naUseku(puvodni);
        cad::Point2d poloha = puvodni;
        if (k >= lomy.size()) {
            // Off the new course: at the same share of its length as of the old one.
            const double podil = m_dDelka > 0.0 ? std::clamp(staniceni / m_dDelka, 0.0, 1.0) : 0.0;
            const double s = podil * delka;
            k = 0;
            while (k + 2 < lomy.size() && vzdalenosti[k + 1] <= s)
                ++k;
            poloha = lomy[k]->GetPoloha();
            if (k + 1 < lomy.size()) {
                const double kus = vzdalenosti[k + 1] - vzdalenosti[k];
                const cad::Vector2d smer = lomy[k + 1]->GetPoloha() - poloha;
                if (kus > 0.0)
                    poloha = poloha + smer * (std::clamp(s - vzdalenosti[k], 0.0, kus) / kus);
            }
        }
        CVyxLomBod* zacatek = lomy[k];
        CVyxLomBod* konec = k + 1 < lomy.size() ? lomy[k + 1] : nullptr;
        CVyxUsek* usek = konec ? zacatek->GetVlastniUsek() : nullptr;
        if (!puvodni.isEqualTo(poloha, ToleranceBodu()))
            presunuto = true;

        // At a break point (or on no section at all) it merges into the break point.
        CVyxLomBod* lom = nullptr;
        if (!usek || zacatek->GetPoloha().isEqualTo(poloha, ToleranceBodu()))
            lom = zacatek;
        else if (konec->GetPoloha().isEqualTo(poloha, ToleranceBodu()))
            lom = konec;
        if (lom) {
            bod->PosunPripojky(lom->GetPoloha());
            lom->SlucBod(*bod);
            delete bod;
            presunuto = true;
            continue;
        }

        CVyxTer* stary = bod->GetTer();
        bod->SetParent(usek);
        if (!stary || !stary->GetPoloha().isEqualTo(poloha, cad::Tolerance(TOLERANCE_TERENU, TOLERANCE_TERENU))) {
            // The heights the user typed go with the point; the others are the new place's.
            bod->SetPoloha(poloha);
            CVyxTer* novy = bod->GetTer();
            if (stary && novy && novy != stary)
                for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
                    const int32_t priznak = stary->GetPriznak(vrstva);
                    const double vyska = stary->GetVyska(vrstva);
                    if ((priznak & TER_UZIVATEL) && vyska != NEZADANO && !(novy->GetPriznak(vrstva) & TER_UZIVATEL))
                        novy->SetVyska(vrstva, vyska, priznak);
                }
            if (CVyxDruhyTerBod* druhy = bod->GetDruhyTerBod(); druhy && druhy->GetTer())
                druhy->GetTer()->SetPoloha(bod->GetPoloha());
            bod->PosunPripojky(bod->GetPoloha());
        }
        if (CVyxTerBod* tam = usek->PrevezmiBod(bod))
            polozene.emplace_back(usek, tam);
    }

    for (std::size_t k = 0; k + 1 < lomy.size(); ++k)
        if (CVyxUsek* usek = lomy[k]->GetVlastniUsek()) {
            usek->SeraditBody();
            usek->PregenerujTerenniBody();
        }
    // Found again by identity: the regeneration deletes only points of no one's, but a
    // point that merged into another may have left nothing of the user's.
    if (interpolovat)
        for (const auto& [usek, bod] : polozene)
            if (usek->NajdiBod(bod) != usek->GetBody().end())
                bod->InterpolujTerenyBodu();
    if (presunuto) {
        CVyxTrasa* trasa = od->GetTrasa();
        TiskniNaPrikazovyRadek(FormatujZpravu(L"\nTerénní body trasy %ls byly přeneseny na nový průběh úseku, "
                                              L"zkontrolujte jejich výšky terénu a přípojky.",
                                              trasa ? trasa->GetName() : L""));
    }
}
