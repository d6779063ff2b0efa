/*
 * Manages a network's routes and connections: it creates and names them, passes edits down to
 * them, repairs them and stores them with the network's own settings. The children live in
 * m_Potomci under their names, so naming, renaming and deletion work through that map, and code
 * that changes it first gathers what it will visit. Material and profile have to be settled before
 * children can take theirs from the network, which is why construction, reading and repair all
 * call ZajistiMaterialAProfil. Reading mirrors writing field by field, with branches for older
 * record versions.
 */
#include "_Cut/CVyxSit.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <memory>
#include <set>

ZdrojIdSite& DejZdrojIdSite()
{
    // One shared instance, built on first use and handed out by a non-const reference, so a caller
    // can put another clock or number source in its place. Identifiers and temporary names both
    // draw on it.
    static ZdrojIdSite zdroj{
        [] {
            return static_cast<int64_t>(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
        },
        [] { return static_cast<int32_t>(std::rand()); },
    };
    return zdroj;
}

int32_t NoveIdSite()
{
    ZdrojIdSite& zdroj = DejZdrojIdSite();
    // The sum is made in unsigned 32-bit arithmetic, where it wraps round; the same sum in signed
    // numbers could overflow, which the language leaves undefined.
    const uint32_t sekundy = static_cast<uint32_t>(zdroj.cas() - POCATEK_ID_SITE);
    return static_cast<int32_t>(sekundy + static_cast<uint32_t>(zdroj.nahodne()));
}

namespace {
// Lower case of the letters a name can hold (ASCII, Latin-1, Latin Extended-A), without
// depending on the process locale.
wchar_t malePismeno(wchar_t z)
{
    const unsigned u = unsigned(z);
    if (u < 0x80)
        return wchar_t(std::towlower(wint_t(z)));
    // In this Latin-1 range a capital and its small letter lie 0x20 apart. 0xD7 is the
    // multiplication sign and has no small letter.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7)
        return wchar_t(u + 0x20);
    // Here a capital is directly followed by its small letter, but the parity of the capital
    // changes between the runs: Š is 0x160 (even) and gives 0x161, Ž is 0x17D (odd) and gives
    // 0x17E.
    if ((u >= 0x100 && u <= 0x137 && u % 2 == 0) || (u >= 0x139 && u <= 0x148 && u % 2 == 1) ||
        (u >= 0x14A && u <= 0x177 && u % 2 == 0) || (u >= 0x179 && u <= 0x17E && u % 2 == 1))
        return wchar_t(u + 1);
    return z;
}

std::wstring malymi(std::wstring text)
{
    for (wchar_t& z : text)
        z = malePismeno(z);
    return text;
}

// Letters of a positive number: 1 A .. 26 Z, 27 AA .. 702 ZZ, 703 AAA and on.
std::wstring pismena(int64_t n)
{
    std::wstring vysledek;
    while (n > 0) {
        // There is no digit for zero, hence the step down before each division. For 28: 27 % 26 =
        // 1 gives B, 27 / 26 = 1 remains, which steps down to 0 and gives A, so the result is
        // "AB". Zero or a negative number gives an empty text.
        --n;
        vysledek.insert(vysledek.begin(), wchar_t(L'A' + n % 26));
        n /= 26;
    }
    return vysledek;
}

// The caller supplies the error text, so the message tells which lookup failed. The reference
// points into the table itself.
const DruhSite& druhSite(int32_t typSite, const char* chyba)
{
    auto it = TabulkaDruhuSiti.find(typSite);
    if (it == TabulkaDruhuSiti.end())
        VYX_THROW(chyba);
    return it->second;
}
} // namespace

// The new object belongs to the caller and is not yet in the network's map; PridejTrasu puts it
// there. A kind other than the two known ones throws.
CVyxTrasa* VytvorPotomkaSite(CVyxSit* sit, int32_t druh)
{
    if (druh == int32_t(ccTrasa))
        return new CVyxTrasa(sit, ccTrasa);
    if (druh == int32_t(ccPripojka))
        return new CVyxPripojka(sit);
    VYX_THROW("Chybné určení trasy - očekáváme ccTrasa nebo ccPripojka");
}

// Leaves the identifier and the kind's defaults alone; SerializeSit fills them from the record.
CVyxSit::CVyxSit(CVyxBaseUsek* projekt) : CVyxBaseSit(projekt, ccSit), m_Rez(this)
{
    m_DruhyPripojek[0] = L"Domovni";
}

CVyxSit::CVyxSit(CVyxBaseUsek* projekt, const std::wstring& nazev, int32_t typSite, int32_t podtyp,
                 const std::wstring& predponaTras, bool pismena, const std::wstring& predponaPripojek)
    : CVyxBaseSit(projekt, ccSit, nazev, typSite, podtyp),
      m_iIdSite(NoveIdSite()),
      m_strPredponaTras(predponaTras),
      m_strPredponaPripojek(predponaPripojek),
      m_bPismena(pismena),
      m_Rez(this)
{
    // A kind missing from the table keeps the member defaults for cover and depth, and the
    // material step at the end is skipped for it as well.
    if (auto it = TabulkaParametruSiti.find(typSite); it != TabulkaParametruSiti.end()) {
        m_dMinimalniKryti = it->second.minimalniKryti;
        m_iTypHloubky = it->second.typHloubky;
    }
    m_DruhyPripojek[0] = L"Domovni";
    if (typSite == SIT_KAN_DEST) {
        m_DruhyPripojek[1] = L"Vpusti";
        m_DruhyPripojek[2] = L"Žlabu";
    }
    // SerializeSit makes the same choice for a network whose value is still -1.
    m_iTypPopisu = IsGravitacni() ? 0 : 1;
    // The user's depth reference wins over the kind's.
    if (g_pSettings)
        m_iTypHloubky = g_pSettings->TypHloubky;
    // The kind's default material and profile; a missing material is asked for here, once
    // for the network, and its routes then find it in the project.
    if (TabulkaParametruSiti.count(typSite))
        ZajistiMaterialAProfil();
}

CVyxSit::~CVyxSit()
{
    // Routes hold links into the catalogue and points into the terrain map: they go first.
    VymazPotomky();
}

int16_t CVyxSit::DalsiCisloTrasy()
{
    // Raised before it is returned, so the member holds the last number given out, and that is
    // what the record stores.
    m_iPosledniCisloTrasy = static_cast<int16_t>(m_iPosledniCisloTrasy + 1);
    return m_iPosledniCisloTrasy;
}

CVyxTer* CVyxSit::GetTer(const cad::Point2d& bod)
{
    // Throws without a project, so a caller never gets a null terrain for that reason.
    CVyxCut* projekt = DejProjekt();
    if (!projekt)
        VYX_THROW("GetTer pro CVyxSit nelze - síť nemá projekt");
    return projekt->GetTer(bod);
}

bool CVyxSit::IsOwnId(uint64_t id) const
{
    return IdSiteZId(id) == m_iIdSite;
}

bool CVyxSit::IsPrazdny() const
{
    // A network without children is empty too, as is one whose children are all empty.
    for (const auto& [nazev, trasa] : m_Potomci)
        if (!trasa->IsPrazdny())
            return false;
    return true;
}

void CVyxSit::UkazVSituaci(bool zoom, int barva)
{
    // The extents are brought up to date before the zoom. Connections are drawn in colour 201
    // whatever colour the caller asked for.
    PrepocitejRozsah();
    Zoomuj(zoom ? 1 : 0);
    for (auto& [nazev, potomek] : m_Potomci)
        if (CVyxTrasa* trasa = dynamic_cast<CVyxTrasa*>(potomek))
            trasa->UkazTrasu((trasa->GetDruh() & ccPripojka) ? 201 : barva, 1);
}
void CVyxSit::UkazVRezu(bool, int) {}

bool CVyxSit::PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni,
                                 uint32_t maska)
{
    // The mask picks the kinds to label. The result is true even when no child matched.
    for (auto& [nazev, potomek] : m_Potomci)
        if (potomek->JeDruhu(maska))
            potomek->PopisTrasuVSituaci(modelSpace, popisy, nastaveni, maska);
    return true;
}


void CVyxSit::PopisVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t priznaky, uint32_t maska)
{
    for (auto& [nazev, potomek] : m_Potomci)
        if (potomek->JeDruhu(maska))
            potomek->PopisVSituaci(modelSpace, popisy, priznaky, maska);
}
// The CSV exports are in CVyxSitExport.cpp.
void CVyxSit::RegenerujNiveletyPripojek(bool interpolovat, bool proPripojky)
{
    for (auto& [nazev, potomek] : m_Potomci)
        if (potomek->GetDruh() & ccPripojka)
            potomek->RegenerujNiveletyPripojek(interpolovat, proPripojky);
}

// Renames in three stages: decide who can move, give the movers temporary names, then give them
// the final ones. The k-th connection gets the number prvniCislo + k. The two counters are added
// to, not reset, so the caller sets their starting values.
void PrejmenujPripojkyPostupne(const std::vector<CVyxPripojka*>& pripojky, const std::wstring& predpona,
                               int32_t prvniCislo, int& uspesne, int& neuspesne)
{
    const std::size_t n = pripojky.size();
    std::vector<std::wstring> puvodni(n), nove(n);
    std::vector<bool> presun(n, true);
    const std::set<const CVyxBaseCont*> vSade(pripojky.begin(), pripojky.end());
    for (std::size_t k = 0; k < n; ++k) {
        puvodni[k] = pripojky[k]->GetNazev();
        nove[k] = FormatujZpravu(L"Přípojka %ls%i", predpona.c_str(), int32_t(prvniCislo + int64_t(k)));
        const CVyxBaseCont* rodic = pripojky[k]->GetParent() ? pripojky[k]->GetParent()->GetBaseCont() : nullptr;
        // A name held by a child outside the set blocks the move. A holder inside the set does
        // not, since it will be moved out of the way; this also covers a connection that already
        // bears its new name.
        const CVyxBaseCont* drzitel = rodic ? rodic->NajdiPotomka(nove[k]) : nullptr;
        if (drzitel && !vSade.count(drzitel))
            presun[k] = false;
    }
    // A connection that keeps its name holds it against the others: decided before any
    // name moves, a connection whose old name was taken in the meantime would be left
    // with its temporary name. Names compare as the network's map compares them ("přípojka
    // x2" holds "Přípojka X2").
    for (bool zmena = true; zmena;) {
        // For example X1, X2, X3 are to become X2, X3, X4 and an outsider holds X4. The third
        // stays from the start; the first pass then stops the second, whose target is X3, and the
        // next pass stops the first. Each repeat needs at least one newly stopped connection, so
        // the loop ends.
        zmena = false;
        std::set<std::wstring, MensiNazev> ponechane;
        for (std::size_t k = 0; k < n; ++k)
            if (!presun[k])
                ponechane.insert(puvodni[k]);
        for (std::size_t k = 0; k < n; ++k)
            if (presun[k] && ponechane.count(nove[k])) {
                presun[k] = false;
                zmena = true;
            }
    }

    // Temporary names first, so that no final name collides with an old one. The counter
    // is kept apart from the random part: one run of digits beyond the 32-bit range would
    // make every temporary name the same key.
    const int64_t cas = DejZdrojIdSite().cas();
    // The unsigned sum wraps instead of overflowing, and the cast keeps the text within the 32-bit
    // range.
    const std::wstring r = std::to_wstring(int32_t(uint32_t(cas) + uint32_t(DejZdrojIdSite().nahodne())));
    int32_t i = 1;
    for (std::size_t k = 0; k < n; ++k)
        if (presun[k])
            pripojky[k]->SetName(FormatujZpravu(L"Přípojka %ls_%i", r.c_str(), i++));
    for (std::size_t k = 0; k < n; ++k) {
        // A connection held back above goes to the other branch too: it counts as not renamed and
        // is simply given the name it already has.
        if (presun[k] && pripojky[k]->SetName(nove[k])) {
            ++uspesne;
        } else {
            ++neuspesne;
            // The user's name must not be lost for a temporary one.
            pripojky[k]->SetName(puvodni[k]);
        }
    }
}

void CVyxSit::PrejmenujPripojky(int8_t filtr, const std::wstring& zaklad, int32_t prvniCislo)
{
    // Gathered before any renaming, because a rename changes the key the map is ordered by. The
    // map's order is also the order in which numbers are dealt out. A filter of -1 takes
    // connections of every label type.
    std::vector<CVyxPripojka*> pripojky;
    for (auto& [nazev, potomek] : m_Potomci) {
        auto* pripojka = PretypujObj<CVyxPripojka>(potomek);
        if (pripojka && (filtr == -1 || pripojka->GetTypPopisu() == filtr))
            pripojky.push_back(pripojka);
    }
    m_iPrejmenovano = 0;
    m_iNeprejmenovano = 0;
    PrejmenujPripojkyPostupne(pripojky, zaklad, prvniCislo, m_iPrejmenovano, m_iNeprejmenovano);
    TiskniNaPrikazovyRadek(FormatujZpravu(L"\nBylo přejmenováno %i přípojek, %i se nepodařilo přejmenovat",
                                          m_iPrejmenovano, m_iNeprejmenovano));
}

void CVyxSit::NastavHodnotyRezu(const CVyxRez& rez, uint32_t skupiny)
{
    // The network's own values change whatever the answer below; the question concerns just the
    // routes, and is not put when there are none.
    m_Rez.KopirujHodnoty(rez, skupiny);
    if (m_Potomci.empty())
        return;
    const std::wstring hlavni = L"Přenastavit pro všechny trasy sítě\n" + m_strNazev;
    const uint32_t odpoved =
        ZpravaTaskDialog(nullptr, hlavni.c_str(),
                         L"Přenastavit vybrané hodnoty řezu po všechny trasy sítě?\nOperace je nevratná!!!", 0x2 | 0x4,
                         false, IKONA_VAROVANI, nullptr, TITULEK_VYXCUT);
    // Without bit 0x2 in the answer the routes keep their values.
    if (!(odpoved & 0x2))
        return;
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->NastavHodnotyRezu(rez, skupiny);
}

void CVyxSit::NastavHloubkuNivelety(double hloubka, int vrstva, CVyxBod*, CVyxBod*)
{
    // The two bounding points given by the caller are dropped: null bounds are passed to each
    // child.
    for (auto& [nazev, potomek] : m_Potomci)
        potomek->NastavHloubkuNivelety(hloubka, vrstva, nullptr, nullptr);
}

void CVyxSit::NastavSklonNivelety(double sklon, bool, double, CVyxBod*, CVyxBod*)
{
    // The start is the first route, in the order of names, whose first point bears
    // LOM_VOLNY_ZACATEK. If several qualify, the later ones are not used as starts.
    CVyxTrasa* pocatek = nullptr;
    for (auto& [nazev, potomek] : m_Potomci) {
        CVyxTrasa* trasa = dynamic_cast<CVyxTrasa*>(potomek);
        if (trasa && trasa->PrvniLomBod()->MaPriznak(LOM_VOLNY_ZACATEK)) {
            pocatek = trasa;
            break;
        }
    }
    if (!pocatek)
        VYX_THROW("Nenalezen počátek sítě");
    const CVyxLomBod* prvni = pocatek->PrvniLomBod();
    // At a point with LOM_SPADISTE the level of the drop is the one that must be known, otherwise
    // the ordinary level. With neither set there is nothing to begin from, so the user is told and
    // no route is changed.
    const double a = prvni->MaPriznak(LOM_SPADISTE) ? prvni->GetSpadiste(true) : prvni->GetNiveleta(true);
    if (a == NEZADANO) {
        const std::wstring obsah = std::wstring(L"Nelze generovat niveletu pro trasu: ") + pocatek->GetName();
        ZpravaTaskDialog(nullptr, L"Není zadána niveleta v počátečním bodu sítě", obsah.c_str(), 0x1, true,
                         IKONA_VAROVANI, nullptr, TITULEK_VYXCUT, L"Již více nezobrazovat");
        return;
    }
    // From the start route through every route joined to it as a branch.
    std::vector<CVyxTrasa*> navstivene;
    // The list starts empty and is handed along to record the routes already visited.
    pocatek->NastavSklonVcetneOdbocek(navstivene, sklon, NEZADANO);
}

void CVyxSit::NastavMaterial(CVyxMaterial* material, uint32_t maska)
{
    if (!material)
        return;
    // The size to look for when the network or a route has no profile yet.
    const int32_t vychozi = GetVychoziProfilPodtypu(m_iTypSite, m_iPodtyp);
    PriradMaterial(material);
    PriradProfil(material->NajdiNejblizsiProfil(GetProfil() ? GetProfil()->GetDN() : vychozi));
    for (auto& [nazev, potomek] : m_Potomci) {
        CVyxTrasa* trasa = dynamic_cast<CVyxTrasa*>(potomek);
        // Routes outside the mask are passed over, and so are those that differ from the network
        // in being under pressure, since the material is chosen for the network's own mode.
        if (!trasa || !trasa->JeDruhu(maska) || trasa->IsTlakova() != IsTlakova())
            continue;
        // Read before the material changes, so the route gets the profile of the new material
        // nearest to its former size.
        const int32_t dn = trasa->GetProfil() ? trasa->GetProfil()->GetDN() : vychozi;
        trasa->PriradMaterial(material);
        trasa->PriradProfil(material->NajdiNejblizsiProfil(dn));
        trasa->NastavMaterialUseku(nullptr, nullptr, material);
    }
}

void CVyxSit::NastavProfil(int32_t dn, uint32_t maska)
{
    // Both must already be set on the network, and -1 stands for no size chosen. The network's own
    // profile is not changed here, just those of the routes and their sections.
    if (!GetMaterial() || !GetProfil() || dn == -1)
        return;
    for (auto& [nazev, potomek] : m_Potomci) {
        CVyxTrasa* trasa = dynamic_cast<CVyxTrasa*>(potomek);
        if (!trasa || !trasa->JeDruhu(maska) || trasa->IsTlakova() != IsTlakova())
            continue;
        // A child of a material of its own takes the size within it: a profile of the
        // network's material would not be its material's, and the file would read back
        // another size.
        CVyxMaterial* vlastni = trasa->GetMaterial();
        // An empty series would offer nothing to choose from, so one is made that spans the single
        // size asked for.
        if (vlastni && vlastni != GetMaterial() && vlastni->GetProfily().empty())
            vlastni->VytvorRaduProfilu(dn, dn);
        trasa->PriradProfil((vlastni ? vlastni : GetMaterial())->NajdiNejblizsiProfil(dn));
        if (!trasa->GetMaterial())
            continue;
        // The sections follow the size the route really received, which may differ from dn when
        // its material does not have that size.
        const int32_t cislo = trasa->GetProfil() ? trasa->GetProfil()->GetDN() : 1;
        for (CVyxLomBod* lom : trasa->GetLomy()) {
            CVyxUsek* usek = lom->GetVlastniUsek();
            CVyxMaterial* material = usek ? usek->GetMaterial() : nullptr;
            if (!material)
                continue;
            if (material->GetProfily().empty())
                material->VytvorRaduProfilu(cislo, cislo);
            const auto& profily = material->GetProfily();
            // Takes the smallest size not below the wanted one, or the largest there is: with 200,
            // 300 and 400, a wanted 250 gives 300 and 500 gives 400. The series is not empty at
            // this point, so rbegin is valid.
            auto it = profily.lower_bound(cislo);
            CVyxProfil* profil = it != profily.end() ? it->second.get() : profily.rbegin()->second.get();
            // A section that already has this profile is not marked as changed.
            if (profil == usek->GetProfil())
                continue;
            usek->PriradProfil(profil);
            usek->SetModified(ZMENA_HODNOTY);
        }
    }
}

bool CVyxSit::AutoSR()
{
    // Stops at the first child that fails; those after it are not processed.
    for (auto& [nazev, potomek] : m_Potomci)
        if (!potomek->AutoSR())
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------
// Naming

const std::wstring& CVyxSit::GetSlovoTrasy(int32_t typSite)
{
    return druhSite(typSite, "Nenalezena síť v mapě sítí, regenerujte").slovoTrasy;
}

const ParametrySite& CVyxSit::GetNetworkKindDefaults(int32_t typSite)
{
    // Throws for an unknown kind, unlike the constructor, which goes on with the member defaults.
    auto it = TabulkaParametruSiti.find(typSite);
    if (it == TabulkaParametruSiti.end())
        VYX_THROW("Nenalezena síť v mapě sítí, regenerujte");
    return it->second;
}

std::wstring CVyxSit::DalsiNazevTrasy(bool posunout)
{
    std::wstring c = m_strPredponaTras;
    // Letters begin at 1, so a counter of 0 is written as a digit even in a lettered network. A
    // counter of 28 gives "AB" with letters and "28" without.
    if (m_bPismena && m_iCitacTras >= 1)
        c += pismena(m_iCitacTras);
    else
        c += std::to_wstring(m_iCitacTras);
    // Moved after the text is made: the caller gets the name for the old value, and the next call
    // gets the following one.
    if (posunout)
        ++m_iCitacTras;
    return c;
}

void CVyxSit::NovyNazevTrasy(std::wstring& nazev, std::wstring& predponaLomu, bool posunout)
{
    const std::wstring& slovo = GetSlovoTrasy(m_iTypSite);
    nazev = slovo + L" " + DalsiNazevTrasy(false);
    // Taken names are skipped by moving the counter itself, so the search does not start over next
    // time.
    while (NajdiPotomka(nazev)) {
        ++m_iCitacTras;
        nazev = slovo + L" " + DalsiNazevTrasy(false);
    }
    // Still the same counter value as in the name, so route and break points agree. With posunout
    // false the counter stays on this free name and a repeated call offers it again.
    predponaLomu = PredponaLomuZ(DalsiNazevTrasy(posunout));
}

std::wstring CVyxSit::PredponaLomuZ(const std::wstring& cast) const
{
    // For the name part "B" a sewer gives "Šb", another network gives "b.". The trials below test
    // this finished form, not the bare text.
    const bool kanalizace = JeKanalizace(m_iTypSite);
    auto sloz = [kanalizace](const std::wstring& c) { return kanalizace ? L"Š" + c : c + L"."; };
    std::wstring c = malymi(cast);
    // A prefix of the user's ("Trasa ") with a counter past 9 gave "trasa 10.", which no
    // break name holds: the split and the routes built from lines were refused half way.
    // Blanks go first, then the start of the text; the counter at its end stays.
    if (!CVyxTrasa::PredponaPojmenujeLomy(sloz(c)))
        std::erase(c, L' ');
    while (!c.empty() && !CVyxTrasa::PredponaPojmenujeLomy(sloz(c)))
        c.erase(c.begin());
    return sloz(c);
}

std::wstring CVyxSit::DalsiNazevPripojky(bool posunout)
{
    std::wstring c = m_strPredponaPripojek + std::to_wstring(m_iCitacPripojek);
    if (posunout)
        ++m_iCitacPripojek;
    return c;
}

void CVyxSit::NovyNazevPripojky(std::wstring& nazev, std::wstring& predponaLomu)
{
    // Works as for routes, but the counter is moved past the chosen name without asking, so the
    // next call begins with another number.
    nazev = L"Přípojka " + DalsiNazevPripojky(false);
    while (NajdiPotomka(nazev)) {
        ++m_iCitacPripojek;
        nazev = L"Přípojka " + DalsiNazevPripojky(false);
    }
    predponaLomu = PredponaLomuZ(DalsiNazevPripojky(true));
}

// ---------------------------------------------------------------------------------------
// Maintenance

void CVyxSit::ZajistiMaterialAProfil()
{
    CVyxCut* projekt = DejProjekt();
    const int32_t vychoziCislo = GetVychoziProfilPodtypu(m_iTypSite, m_iPodtyp);
    // Without a project there is nowhere to take a default from, and the network stays without a
    // material. The default itself may also come back null, hence the second test.
    if (!GetMaterial() && projekt) {
        CVyxMaterial* material = projekt->DefaultMaterial(m_iTypSite, m_iPodtyp);
        PriradMaterial(material);
        if (material)
            PriradProfil(material->NajdiNejblizsiProfil(GetProfil() ? GetProfil()->GetDN() : vychoziCislo));
    }
    // Serves a network that already had its material but no profile, and also one whose profile
    // search above brought nothing.
    if (GetMaterial() && !GetProfil())
        PriradProfil(GetMaterial()->NajdiNejblizsiProfil(vychoziCislo));
}

namespace {
// Whether the route flows into `cil` along the mouths below it (a connection along its joint).
bool TeceDo(CVyxTrasa* trasa, const CVyxTrasa* cil)
{
    // The routes already passed. Coming upon one of them again ends the walk, so a closed loop
    // that does not include cil cannot hold it forever.
    std::set<const CVyxTrasa*> cestou;
    while (trasa && !trasa->IsPrazdny() && cestou.insert(trasa).second) {
        CVyxLomBod* prvni = trasa->PrvniLomBod();
        // A route with LOM_USTI goes on to its recipient. A connection goes on to the point it is
        // joined at, and just when the first way gave nothing.
        CVyxBod* dalsi = prvni->MaPriznak(LOM_USTI) ? prvni->GetRecipient() : nullptr;
        if (!dalsi && prvni->MaPriznak(LOM_USTI_PRIPOJKY))
            if (auto* pripojka = dynamic_cast<CVyxPripojka*>(trasa))
                dalsi = pripojka->GetBodNapojeni();
        trasa = dalsi ? dalsi->GetTrasa() : nullptr;
        if (trasa == cil)
            return true;
    }
    return false;
}
} // namespace

bool CVyxSit::NajdiLomNaTrase(const cad::Point2d& q, CVyxTrasa* vlastni, CVyxLomBod*& nalezeny)
{
    const cad::Tolerance tol(TOLERANCE_BODU, TOLERANCE_BODU);
    const double rovnost = tol.equalPoint;
    // The first match in the order of names wins: either an existing point at q, or a new one
    // inserted into the section that q lies on. When nothing matches, nalezeny is left as it was.
    for (auto& [nazev, potomek] : m_Potomci) {
        CVyxTrasa* trasa = PretypujObj<CVyxTrasa>(potomek);
        // A route flowing into this one is no place for its end: linked there, the two would
        // flow into each other and their mouths read their levels round the loop.
        if (!trasa || trasa == vlastni || (vlastni && TeceDo(trasa, vlastni)))
            continue;
        for (auto it = trasa->GetLomy().begin(); it != trasa->GetLomy().end(); ++it) {
            CVyxLomBod* b = *it;
            const cad::Point2d s = b->GetPoloha();
            // A mouth at the same place is not returned, as it belongs to the end of a route
            // flowing elsewhere.
            if (s.isEqualTo(q, tol) && !b->MaPriznak(LOM_USTI)) {
                nalezeny = b;
                return true;
            }
            // The last point has no section after it to test.
            if (b->MaPriznak(LOM_KONEC) || std::next(it) == trasa->GetLomy().end())
                continue;
            const cad::Point2d e = (*std::next(it))->GetPoloha();
            const double vx = e.x - s.x, vy = e.y - s.y;
            const double delka = std::hypot(vx, vy);
            // A place equal to one of the section's ends must not be inserted as a duplicate
            // point, and a section of no length has no direction to measure against.
            if (q.isEqualTo(s, tol) || q.isEqualTo(e, tol) || delka <= rovnost)
                continue;
            const double wx = q.x - s.x, wy = q.y - s.y;
            // The cross product divided by the length is the distance from the line; multiplying
            // the tolerance instead avoids the division. For a section from (0,0) to (10,0) and q
            // = (4, 0.5) the product is 5 and the length 10, so q is 0.5 away.
            if (std::fabs(wy * vx - wx * vy) > rovnost * delka)
                continue;
            const double skalar = wx * vx + wy * vy;
            // The foot of the perpendicular must lie within the section. In the same example the
            // product is 40, between 0 and 100.
            if (skalar < 0 || skalar > vx * vx + vy * vy)
                continue;
            // Within the tolerance beside the line the section bends at the new point: its
            // terrain points go onto the new course, else they lie off their sections.
            const CVyxTrasa::Misto nove = trasa->VlozLomZa(it, q);
            trasa->UpravBodyPoVlozeniLomu(nove);
            // Returning at once also matters for the loops: the list of points has just been
            // changed under them.
            nalezeny = *nove;
            return true;
        }
    }
    return false;
}

void CVyxSit::DoplnHladinyPopisu()
{
    // With every layer named there is no need for the table, so a network of an unknown kind
    // passes here without throwing.
    if (std::none_of(m_Hladiny.begin(), m_Hladiny.end(), [](const std::wstring& h) { return h.empty(); }))
        return;
    const DruhSite& druh = druhSite(m_iTypSite, "Nenalezena hladina popisů v mapě sítí");
    for (int j = 0; j < POCET_HLADIN; ++j) {
        if (!m_Hladiny[std::size_t(j)].empty())
            continue;
        m_Hladiny[std::size_t(j)] = druh.NazevHladiny(j);
        // Zero means that no colour was chosen. A colour that is set stays, even when its layer
        // name had to be filled in.
        if (m_BarvyHladin[std::size_t(j)] == 0)
            m_BarvyHladin[std::size_t(j)] = druh.barvy[std::size_t(j)];
    }
}

void CVyxSit::PrepocitejRozsah(void (*kazdaTrasa)(CVyxTrasa&))
{
    // An explicit "nothing yet": geometry on an axis (a coordinate of exactly 0) counts.
    bool zadano = false;
    cad::Point2d ld(0.0, 0.0);
    cad::Point2d ph(0.0, 0.0);
    for (auto& [nazev, potomek] : m_Potomci) {
        CVyxTrasa* trasa = dynamic_cast<CVyxTrasa*>(potomek);
        // Called before the test for emptiness, so the callback also sees routes that have no
        // points and add nothing to the extents.
        if (trasa && kazdaTrasa)
            kazdaTrasa(*trasa);
        if (!trasa || potomek->IsPrazdny())
            continue;
        const auto& lomy = trasa->GetLomy();
        cad::Point2d a = lomy.front()->GetPoloha();
        cad::Point2d b = a;
        // The points' terrain records lie far apart in memory: the one a few points ahead
        // is fetched while this one is taken.
        constexpr int PREDEM = 8;
        auto predem = lomy.begin();
        // The first eight records are requested here, then one more per step, which keeps the
        // request eight points ahead. The end test covers shorter routes.
        for (int i = 0; i < PREDEM && predem != lomy.end(); ++i, ++predem)
            __builtin_prefetch((*predem)->GetTer());
        for (const CVyxLomBod* lom : lomy) {
            if (predem != lomy.end()) {
                __builtin_prefetch((*predem)->GetTer());
                ++predem;
            }
            const cad::Point2d p = lom->GetPoloha();
            a.x = std::min(a.x, p.x);
            a.y = std::min(a.y, p.y);
            b.x = std::max(b.x, p.x);
            b.y = std::max(b.y, p.y);
        }
        // The route keeps its own margin; the network widens the plain box of the points.
        trasa->PrepocitejRozsah();
        // The first box is taken as it is. Merging it with the zero points would pull the extents
        // to the origin.
        if (!zadano) {
            ld = a;
            ph = b;
            zadano = true;
            continue;
        }
        ld.x = std::min(ld.x, a.x);
        ld.y = std::min(ld.y, a.y);
        ph.x = std::max(ph.x, b.x);
        ph.y = std::max(ph.y, b.y);
    }
    // The margin is 7 % of the longer side, put on all four sides: a box of 200 by 100 grows by 14
    // each way. With no geometry the box stays at the origin with no size.
    const double d = std::max((ph.x - ld.x) * 0.07, (ph.y - ld.y) * 0.07);
    ld.x -= d;
    ld.y -= d;
    ph.x += d;
    ph.y += d;
    SetRozsah(ld, ph);
}

void CVyxSit::GetRozsah(cad::Point2d& levyDolni, cad::Point2d& pravyHorni) const
{
    levyDolni = m_LevyDolni;
    pravyHorni = m_PravyHorni;
}

double CVyxSit::GetMaxVyskuRezu() const
{
    // Also the result for a network without routes.
    double maximum = 0.0;
    for (const auto& [nazev, potomek] : m_Potomci)
        if (const CVyxTrasa* trasa = dynamic_cast<const CVyxTrasa*>(potomek))
            maximum = std::max(maximum, double(trasa->GetRez().GetVyskaFormatu()));
    return maximum;
}

void CVyxSit::PripojTerenyKUsekum()
{
    // The terrain points are supplied by the project, so without one there is nothing to attach.
    CVyxCut* projekt = DejProjekt();
    if (!projekt)
        return;
    for (auto& [nazev, potomek] : m_Potomci)
        if (CVyxTrasa* trasa = dynamic_cast<CVyxTrasa*>(potomek))
            for (CVyxLomBod* lom : trasa->GetLomy())
                if (CVyxUsek* usek = lom->GetVlastniUsek())
                    projekt->DoplnTerenniBodyUseku(usek);
}

void CVyxSit::NajdiTotozneLomy(CVyxLomBod* bod, std::vector<CVyxLomBod*>& lomy)
{
    // Matches are appended and the list is not cleared, so one list can collect from several
    // calls. The point's own route and mouths at the same place are left out.
    if (!bod)
        return;
    const cad::Point2d poloha = bod->GetPoloha();
    for (auto& [nazev, potomek] : m_Potomci) {
        CVyxTrasa* trasa = PretypujObj<CVyxTrasa>(potomek);
        if (!trasa || trasa == bod->GetTrasa())
            continue;
        for (CVyxLomBod* lom : trasa->GetLomy())
            if (!lom->MaPriznak(LOM_USTI) && lom->GetPoloha().isEqualTo(poloha, cad::Tolerance(TOLERANCE_BODU)))
                lomy.push_back(lom);
    }
}

CVyxPripojka* CVyxSit::PridejPripojku(CVyxBod* napojeni, std::list<cad::Point2d>& body)
{
    std::wstring nazev;
    std::wstring predpona;
    NovyNazevPripojky(nazev, predpona);
    // Owned here until the network has taken it over: if adding a point or PridejTrasu throws, the
    // connection is freed.
    auto pripojka = std::make_unique<CVyxPripojka>(this, nazev, predpona);
    for (const cad::Point2d& p : body)
        pripojka->PridejLom(p);
    // The network takes it over first, and after that it is joined to the point.
    PridejTrasu(pripojka.get());
    CVyxPripojka* nova = pripojka.release();
    if (napojeni)
        napojeni->PridejPripojku(nova);
    auto& lomy = nova->GetLomy();
    if (!lomy.empty()) {
        // The first point is the joint and the last one the end; with a single point both flags
        // fall on it. The links are updated once both flags are set.
        lomy.front()->SetPriznaky(lomy.front()->GetPriznaky() | LOM_USTI_PRIPOJKY);
        lomy.back()->SetPriznaky(lomy.back()->GetPriznaky() | LOM_KONEC);
        for (CVyxLomBod* lom : lomy)
            lom->AktualizujVazby();
    }
    // Without a known level at the joint there is nothing to derive the connection's levels from.
    if (napojeni && napojeni->GetNiveleta(true) != NEZADANO)
        nova->RegenerujNiveletuPripojky(false);
    nova->PrepocitejStaniceni();
    nova->PrecislujLomy();
    PrepocitejRozsah();
    // The caller's list of points is used up: it comes back empty.
    body.clear();
    return nova;
}

void CVyxSit::RegenerujSit(uint32_t volby)
{
    // Settled first, because the routes repaired below may lean on the network's material and
    // profile.
    if (!GetMaterial() || !GetProfil())
        ZajistiMaterialAProfil();
    if (GetProfil())
        GetProfil()->ZkontrolujHodnoty();
    if (m_iBodyTabulky > 1)
        m_iBodyTabulky = 1;
    // Walked by name, each child looked up in the live map: a route that goes takes the
    // connections joined at its points with it, before or after them in the walk.
    std::vector<std::wstring> nazvy;
    nazvy.reserve(m_Potomci.size());
    for (auto& [nazev, potomek] : m_Potomci)
        nazvy.push_back(potomek->GetName());
    // Marks the names that are gone and already accounted for, so that none is reported twice.
    std::vector<bool> pryc(nazvy.size(), false);
    for (std::size_t i = 0; i < nazvy.size(); ++i) {
        CVyxBaseCont* potomek = NajdiPotomka(nazvy[i]);
        if (!potomek)
            continue;
        const std::size_t pred = m_Potomci.size();
        bool smazan = true;
        CVyxTrasa* trasa = dynamic_cast<CVyxTrasa*>(potomek);
        if (!trasa) {
            const std::wstring text = FormatujZpravu(L"Nalezena poškozená trasa: %ls, bude vymazána", potomek->GetName());
            ui::messageBox(nullptr, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
            SmazPotomka(potomek);
        } else if (trasa->GetPocet() < 2) {
            SmazPotomka(potomek);
        } else {
            trasa->Regeneruj(volby);
            // The repair removes duplicate points: a route of one place is no route.
            smazan = trasa->GetPocet() < 2;
            if (smazan)
                SmazPotomka(potomek);
        }
        pryc[i] = smazan;
        // Compares what is left with what this step explains. From 10 children, a deleted route
        // alone leaves 9, and 9 + 1 >= 10 needs no report; if two connections went along, 7 + 1 <
        // 10 leads to the search below.
        if (m_Potomci.size() + (smazan ? 1 : 0) >= pred)
            continue;
        // Others went with it: the connections joined at its points (with the route, or with
        // a point its repair removed while the route stays). Named, not lost silently, and
        // what went only: a route that stays is not reported deleted.
        for (std::size_t j = 0; j < nazvy.size(); ++j) {
            if (pryc[j] || NajdiPotomka(nazvy[j]))
                continue;
            pryc[j] = true;
            if (smazan)
                TiskniNaPrikazovyRadek(FormatujZpravu(L"\nTrasa %ls neměla dva různé lomové body a byla vymazána; s ní "
                                                      L"byla vymazána napojená přípojka: %ls",
                                                      nazvy[i].c_str(), nazvy[j].c_str()));
            else
                TiskniNaPrikazovyRadek(FormatujZpravu(L"\nPři opravě trasy %ls byla vymazána napojená přípojka: %ls",
                                                      nazvy[i].c_str(), nazvy[j].c_str()));
        }
    }
    // Runs on the repaired routes and before the interpolation, so the levels are interpolated
    // after this adjustment.
    if (volby & 0x4)
        UpravVyskuNapojeni();
    for (auto& [nazev, potomek] : m_Potomci)
        if (CVyxTrasa* trasa = PretypujObj<CVyxTrasa>(potomek))
            trasa->InterpolujNiveletu();
    // Comes last, when the routes have their interpolated levels.
    if (volby & 0x10)
        for (auto& [nazev, potomek] : m_Potomci)
            if (CVyxPripojka* pripojka = PretypujObj<CVyxPripojka>(potomek))
                pripojka->RegenerujNiveletyPripojek(false, false);
}

// ---------------------------------------------------------------------------------------
// Record

void CVyxSit::Serialize(os::Archive& ar)
{
    // The order is part of the file format: the base record, then m_Rez, then the network's own
    // part.
    CVyxBaseCont::Serialize(ar);
    m_Rez.Serialize(ar);
    SerializeSit(ar);
}

void CVyxSit::SerializeSit(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeDword(uint32_t(m_iIdSite));
        ar.writeWord(uint32_t(m_iTypSite));
        ar.writeByte(m_bPismena ? 1 : 0);
        ar.writeString(m_strPredponaPripojek);
        ar.writeString(m_strPredponaTras);
        ar.writeDword(uint32_t(m_iCitacTras));
        ar.writeDword(uint32_t(m_iCitacPripojek));
        ar.writeCount(m_Potomci.size());
        for (auto& [nazev, potomek] : m_Potomci) {
            // The kind goes before the child, since the reader must know which class to create
            // before it can read the rest.
            ar.writeWord((potomek->GetDruh() & ccPripojka) ? ccPripojka : ccTrasa);
            potomek->Serialize(ar);
        }
        // Only the bits 0x1 to 0x80 of the label words fit the file.
        ar.writeByte(uint8_t(m_iPopisLomu));
        ar.writeByte(uint8_t(m_iSloupceTabulky));
        ar.writeByte(uint8_t(m_iPopisTras));
        ar.writeDword(uint32_t(m_iBodyTabulky));
        ar.writeDword(uint32_t(m_iPodtyp));
        for (int j = 0; j < POCET_HLADIN; ++j) {
            ar.writeString(m_Hladiny[std::size_t(j)]);
            ar.writeDword(uint32_t(m_BarvyHladin[std::size_t(j)]));
        }
        ar.writeWord(uint16_t(m_iPosledniCisloTrasy));
        ar.writeByte(uint8_t(m_iTypHloubky));
        ar.writeDouble(m_dMinimalniKryti);
        ar.writeByte(uint8_t(m_iTypNivelety));
        for (const std::wstring& druh : m_DruhyPripojek)
            ar.writeString(druh);
        ar.writeByte(uint8_t(m_iRezerva));
        ar.writeWord(uint16_t(m_iPopisKrizeni));
        ar.writeString(m_strSOTras);
        ar.writeString(m_strSOPripojek);
        return;
    }

    const uint8_t verze = NactiVerzi(ar, VERZE);
    // Children of the record would otherwise mix with those already here, and names could clash.
    if (!m_Potomci.empty())
        VYX_THROW("Nelze serializovat do neprázdné mapy");
    // Before version 5 the record held a longer identifier, from which the network's part is
    // taken.
    m_iIdSite = verze < 5 ? IdSiteZId(ar.readCount()) : int32_t(ar.readDword());
    m_iTypSite = verze >= 13 ? ar.readWord() : int32_t(ar.readByte());
    m_bPismena = ar.readByte() != 0;
    m_strPredponaPripojek = ar.readString();
    m_strPredponaTras = ar.readString();
    m_iCitacTras = int32_t(ar.readDword());
    m_iCitacPripojek = int32_t(ar.readDword());
    // Done before the children are read, so they find the network's material and profile in place.
    // A kind missing from the table is passed over.
    if ((!GetMaterial() || !GetProfil()) && TabulkaDruhuSiti.count(m_iTypSite))
        ZajistiMaterialAProfil();

    const uint64_t pocet = ar.readCount();
    // Each child reads at least its kind: a count beyond the bytes left is a damaged file,
    // found by the reads themselves without reserving anything up front.
    for (uint64_t i = 0; i < pocet; ++i) {
        const int32_t druh = ar.readWord();
        // Held here until PridejTrasu succeeds; a damaged child that throws while it is read is
        // freed.
        std::unique_ptr<CVyxTrasa> potomek(VytvorPotomkaSite(this, druh));
        potomek->Serialize(ar);
        // Older records hold no route number, so the position counted from 0 stands in for it.
        if (verze < 5)
            potomek->SetCisloTrasy(uint16_t(i));
        PridejTrasu(potomek.get());
        potomek.release();
    }

    m_iPopisLomu = ar.readByte();
    m_iSloupceTabulky = ar.readByte();
    if (verze >= 2)
        m_iPopisTras = ar.readByte();
    m_iBodyTabulky = int32_t(ar.readDword());
    m_iPodtyp = int32_t(ar.readDword());

    // From version 17 each name is followed by its colour. Versions 4 to 16 hold three names and
    // then three colours, for the places 2, 3 and 5; from version 10 place 4 comes after them.
    if (verze >= 17) {
        for (int j = 0; j < POCET_HLADIN; ++j) {
            m_Hladiny[std::size_t(j)] = ar.readString();
            m_BarvyHladin[std::size_t(j)] = int32_t(ar.readDword());
        }
    } else if (verze >= 4) {
        auto barva = [&ar] {
            const int32_t b = int32_t(ar.readDword());
            // A colour above 255 is dropped to 0, which counts as not chosen.
            return b > 255 ? 0 : b;
        };
        for (int j : {2, 3, 5})
            m_Hladiny[std::size_t(j)] = ar.readString();
        for (int j : {2, 3, 5})
            m_BarvyHladin[std::size_t(j)] = barva();
        if (verze >= 10) {
            m_Hladiny[4] = ar.readString();
            m_BarvyHladin[4] = barva();
        }
    }
    // Names the layers that an older record did not hold or left empty.
    DoplnHladinyPopisu();

    // Before version 5 the number of children stands in for the last number given out.
    m_iPosledniCisloTrasy = verze >= 5 ? int16_t(ar.readWord()) : int16_t(pocet);
    if (m_iTypPopisu == -1)
        m_iTypPopisu = IsGravitacni() ? 0 : 1;
    if (verze >= 6)
        m_iTypHloubky = ar.readByte();
    if (verze >= 7)
        m_dMinimalniKryti = ar.readDouble();
    if (verze >= 14)
        m_iTypNivelety = ar.readByte();
    if (verze >= 8)
        for (std::wstring& druh : m_DruhyPripojek)
            druh = ar.readString();
    if (verze >= 9)
        m_iRezerva = ar.readByte();
    if (verze >= 16) {
        m_iPopisKrizeni = ar.readWord();
    } else if (verze >= 11) {
        m_iPopisKrizeni = ar.readByte();
        // In versions 11 to 14 either of the two lowest bits also implies 0x100, which did not fit
        // the single byte: 0x2 becomes 0x102.
        if (verze < 15 && (m_iPopisKrizeni & 0x3))
            m_iPopisKrizeni |= 0x100;
    }
    // Fields that a record is too old to hold keep the values the object had before reading.
    if (verze >= 12) {
        m_strSOTras = ar.readString();
        m_strSOPripojek = ar.readString();
    }
}
