/*
 * Keeps an existing network as a graph of nodes and segments, and saves and loads it. The network
 * owns both: nodes in a map by their point, segments in a set where direction does not matter. A
 * segment points to its two nodes and each node lists the segments that meet in it, so both sides
 * have to change together; a node deletes itself when its last segment leaves. A new segment
 * enters its nodes while it is constructed and then goes into the set through VlozUsek. Loading
 * collects the objects in a temporary record, checks the links from both sides and only then fills
 * the map and the set.
 */
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXis.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxBaseNastav.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxLine.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "cad/Database.h"
#include "host/Host.h"
#include "os/Archive.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Never returns, so methods with a return type can consist of this call alone.
[[noreturn]] void odmitniXSit(const char* text) { VYX_THROW(text); }

// The low half goes first, as ctiU64 expects: 0x100000002 is written as 2 and then 1.
void zapisU64(os::Archive& ar, uint64_t v)
{
    ar.writeDword(uint32_t(v & 0xFFFFFFFFu));
    ar.writeDword(uint32_t(v >> 32));
}

uint64_t ctiU64(os::Archive& ar)
{
    // Two separate statements fix the order of the reads. Inside one expression the compiler could
    // evaluate them either way and swap the halves.
    const uint64_t nizsi = ar.readDword();
    const uint64_t vyssi = ar.readDword();
    return nizsi | (vyssi << 32);
}

// 20 mm in the working drawing's units; 0.02 when no drawing is at hand.
double toleranceCar()
{
    try {
        return ToleranceVykresu().equalPoint;
    } catch (...) {
        return 0.02;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Hashing

double ZaokrouhliNaTisiciny(double hodnota)
{
    // Halves go away from zero: 12.3456 becomes 12346 / 1000 = 12.346.
    return std::round(hodnota * 1000.0) / 1000.0;
}

uint64_t HashDouble(double hodnota)
{
    if (hodnota == 0.0)
        hodnota = 0.0;   // -0.0 hashes as 0.0
    unsigned char bajty[sizeof(double)];
    std::memcpy(bajty, &hodnota, sizeof bajty);
    // FNV-1a over the eight bytes: xor with the byte first, then multiply by the prime.
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bajty) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t HashBodu2d(const cad::Point2d& bod)
{
    // Xor does not see the order, so (3, 5) and (5, 3) share a hash, and a point whose rounded x
    // and y are equal hashes to 0. Such collisions cost only time, because StejnyKlicBodu compares
    // each coordinate with its counterpart.
    return HashDouble(ZaokrouhliNaTisiciny(bod.y)) ^ HashDouble(ZaokrouhliNaTisiciny(bod.x));
}

bool StejnyKlicBodu(const cad::Point2d& a, const cad::Point2d& b)
{
    // A tolerance alone would call points equal whose hashes differ, which a hash table cannot
    // work with. So x = 1.0004 and x = 1.0006 make different keys, 1.000 and 1.001, although they
    // lie only 0.0002 apart.
    return ZaokrouhliNaTisiciny(a.x) == ZaokrouhliNaTisiciny(b.x) &&
           ZaokrouhliNaTisiciny(a.y) == ZaokrouhliNaTisiciny(b.y) && StejneBody(a, b);
}

std::size_t HashXUsek::operator()(const CVyxXUsek* usek) const
{
    // Xor gives the same hash for both directions of a segment, as ShodaXUsek requires. The ends
    // are read through the nodes, so a segment needs both nodes for as long as the set may hash it
    // and has to leave the set before it loses them.
    const cad::Point2d& a = usek->GetZacatek()->GetBod();
    const cad::Point2d& b = usek->GetKonec()->GetBod();
    return std::size_t(HashDouble(ZaokrouhliNaTisiciny(b.y)) ^ HashDouble(ZaokrouhliNaTisiciny(a.y)) ^
                       HashDouble(ZaokrouhliNaTisiciny(b.x)) ^ HashDouble(ZaokrouhliNaTisiciny(a.x)));
}

bool ShodaXUsek::operator()(const CVyxXUsek* a, const CVyxXUsek* b) const
{
    // One key when both ends meet, in either direction, as the hash sees them and within
    // the lines' own tolerance.
    const cad::Point2d& a1 = a->GetZacatek()->GetBod();
    const cad::Point2d& a2 = a->GetKonec()->GetBod();
    const cad::Point2d& b1 = b->GetZacatek()->GetBod();
    const cad::Point2d& b2 = b->GetKonec()->GetBod();
    const cad::Tolerance tol(toleranceCar());
    auto shodne = [&](const cad::Point2d& p, const cad::Point2d& q) {
        return ZaokrouhliNaTisiciny(p.x) == ZaokrouhliNaTisiciny(q.x) &&
               ZaokrouhliNaTisiciny(p.y) == ZaokrouhliNaTisiciny(q.y) && p.isEqualTo(q, tol);
    };
    // Each end has to meet a different end of the other segment: A-B equals B-A, but not A-A when
    // A and B are apart.
    return (shodne(a1, b1) && shodne(a2, b2)) || (shodne(a1, b2) && shodne(a2, b1));
}

// ---------------------------------------------------------------------------------------
// Helpers

double InterpolujVysku(const cad::Point2d& p1, double h1, const cad::Point2d& p2, double h2, const cad::Point2d& p,
                       double tolerance)
{
    // Two ends in one place give no slope. Equal heights still have an answer; different ones end
    // in a message and NEZADANO.
    if (p1.isEqualTo(p2, cad::Tolerance(tolerance))) {
        if (h1 == h2)
            return h1;
        TiskniNaPrikazovyRadek(L"Nelze iterpolovat z identických bodů!!");
        return NEZADANO;
    }
    const double d1 = p1.distanceTo(p);
    const double d2 = p2.distanceTo(p);
    // Weighted by the distances to both ends: heights 100 and 110 with distances 2 and 8 give 100
    // + 10 / 10 * 2 = 102. The share d1 / (d1 + d2) lies between 0 and 1, so a point off the line
    // or beyond an end still gets a height between h1 and h2.
    return h1 + (h2 - h1) / (d1 + d2) * d1;
}

void ZoomOknoSOkrajem(const cad::Point2d& levyDolni, const cad::Point2d& pravyHorni, double okraj)
{
    const cad::Point2d nula(0.0, 0.0);
    if ((levyDolni == nula && pravyHorni == nula) || levyDolni == pravyHorni) {
        ui::messageBox(nullptr, L"Chybně nastavené zoomovací údaje", L"VyxCut pro BricsCad", ui::Buttons::Ok,
                       ui::Icon::Error);
        return;
    }
    // The margin is added on both sides: corners (10, 20) and (30, 60) with margin 5 give the
    // centre (20, 40), height 50 and width 30. The corners are not sorted here, so the caller
    // passes the lower left one first.
    const cad::Point2d stred = levyDolni + (pravyHorni - levyDolni) / 2.0;
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setCurrentView(stred, (pravyHorni.y - levyDolni.y) + 2.0 * okraj,
                                   (pravyHorni.x - levyDolni.x) + 2.0 * okraj);
}

// ---------------------------------------------------------------------------------------
// CVyxXUzel

CVyxXUzel::CVyxXUzel(CVyxXSit* sit, const cad::Point2d& bod) : CVyxObj(ccXUzel), m_Bod(bod), m_pSit(sit) {}

CVyxXUzel::~CVyxXUzel() = default;

CVyxBaseUsek* CVyxXUzel::GetParent() const { return m_pSit; }
// Questions a node cannot answer throw instead of returning null; its network is reached through
// GetParent or GetBaseCont.
CVyxBaseSit* CVyxXUzel::GetSit() { odmitniXSit("GetSit pro CVyxUzel nelze"); }
CVyxTrasa* CVyxXUzel::GetTrasa() { odmitniXSit("CVyxUzel nemá parent Trasu"); }
CVyxBaseCont* CVyxXUzel::GetBaseCont() { return m_pSit; }

void CVyxXUzel::GetName(wchar_t*, std::size_t) const
{
    odmitniXSit("CVyxXUzel nemá předefinovanou metodu GetName");
}

void CVyxXUzel::UkazUzel(int barva)
{
    ZoomNaUzel(ZoomovatNaObjekt());
    NakresliDocasnyRamecek(m_Bod, barva);
}

void CVyxXUzel::ZoomNaUzel(bool standardni)
{
    ZoomBod(m_Bod, standardni);
}

// Removes one entry of the segment. When the list is empty after that, the node leaves the map and
// deletes itself, so after true the pointer must not be used. A segment from a node to itself is
// listed twice and takes two calls.
bool CVyxXUzel::OdeberUsek(CVyxXUsek* usek)
{
    auto it = std::find(m_Useky.begin(), m_Useky.end(), usek);
    if (it == m_Useky.end())
        odmitniXSit("Pokus o vymazání neexistujícího úseku z odkazů uzlu");
    m_Useky.erase(it);
    if (!m_Useky.empty())
        return false;
    // Has to come before the deletion, because the map is searched by the node's own point.
    m_pSit->OdeberUzelZMapy(this);
    delete this;
    return true;
}

bool CVyxXUzel::MaKrizeni(const CVyxObj* krizeni) const
{
    // Null or an object of another class gives a null pointer here and so the answer false.
    const auto* hledany = dynamic_cast<const CVyxXis*>(krizeni);
    if (!hledany)
        return false;
    for (const CVyxXUsek* usek : m_Useky)
        if (const auto* xis = dynamic_cast<const CVyxXis*>(usek ? usek->GetXis() : nullptr))
            if (xis->JePropojeno(hledany))
                return true;
    return false;
}

void CVyxXUzel::Serialize(os::Archive& ar)
{
    CVyxObj::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeDouble(m_Bod.x);
        ar.writeDouble(m_Bod.y);
        ar.writeDouble(m_dVyska);
        zapisU64(ar, m_Useky.size());
        // Segments are stored by number, so the network has to number them before it writes its
        // nodes.
        for (const CVyxXUsek* usek : m_Useky)
            ar.writeDword(uint32_t(usek->GetIndexUlozeni()));
        return;
    }
    const uint8_t verze = NactiVerzi(ar, VERZE);
    m_Bod.x = ar.readDouble();
    m_Bod.y = ar.readDouble();
    // Versions below 2 hold one more byte here. It is read only to keep the position in the file.
    if (verze < 2)
        ar.readByte();
    m_dVyska = ar.readDouble();
    // The position is the node's key in the map, so a bad one ends the load, while a bad height
    // just counts as not entered.
    if (!std::isfinite(m_Bod.x) || !std::isfinite(m_Bod.y))
        odmitniXSit("Chybná poloha uzlu stávající sítě");
    if (!std::isfinite(m_dVyska))
        m_dVyska = NEZADANO;
    const uint64_t pocet = ctiU64(ar);
    // The segments named here have usually not been read yet; NajdiUsekPodleIndexu creates them at
    // their first mention.
    m_Useky.clear();
    // Every index costs four bytes of the file, so a count beyond the data ends at its end.
    for (uint64_t i = 0; i < pocet; ++i)
        m_Useky.push_back(m_pSit->NajdiUsekPodleIndexu(int32_t(ar.readDword())));
}

// ---------------------------------------------------------------------------------------
// CVyxXUsek

CVyxXUsek::CVyxXUsek(CVyxXSit* sit, const cad::Point2d& zacatek, const cad::Point2d& konec)
    : CVyxBaseUsek(sit, ccXUsek)
{
    // PridejUzel finds or makes the node and enters this segment in its list. When both ends fall
    // on one node, the segment is listed there twice.
    m_pZacatek = sit->PridejUzel(zacatek, this);
    try {
        m_pKonec = sit->PridejUzel(konec, this);
        PriradMaterial(sit->GetMaterial());
        PriradProfil(sit->GetProfil());
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the entries in the nodes
        // are taken back by hand; otherwise the nodes would keep a pointer to a dead segment. The
        // end node is missing when its own creation failed.
        if (m_pKonec)
            m_pKonec->OdeberUsek(this);
        m_pKonec = nullptr;
        m_pZacatek->OdeberUsek(this);
        m_pZacatek = nullptr;
        throw;
    }
    m_dHloubka = sit->GetHloubka();
}

// Used while loading: the segment has no nodes until its Serialize looks them up.
CVyxXUsek::CVyxXUsek(CVyxXSit* sit) : CVyxBaseUsek(sit, ccXUsek) {}

CVyxXUsek::~CVyxXUsek()
{
    // Only lists that hold the segment are touched: a damaged load tears down without them.
    try {
        // Leaving a node may delete that node. Code that deletes the nodes itself, such as
        // VymazVse, therefore sets both pointers to null before it deletes the segment.
        if (m_pZacatek)
            m_pZacatek->OdeberUsek(this);
        if (m_pKonec)
            m_pKonec->OdeberUsek(this);
    } catch (...) {
    }
    m_pZacatek = m_pKonec = nullptr;
    // The segment owns its crossing object.
    delete m_pXis;
    m_pXis = nullptr;
}

// The cast needs no check, because both constructors accept only a CVyxXSit as parent.
CVyxXSit* CVyxXUsek::GetXSit() const { return static_cast<CVyxXSit*>(GetParent()); }
CVyxBaseSit* CVyxXUsek::GetSit() { odmitniXSit("GetSit pro CVyxXUsek nelze"); }
CVyxTrasa* CVyxXUsek::GetTrasa() { odmitniXSit("CVyxXUsek nemá parent Trasu"); }
CVyxBaseCont* CVyxXUsek::GetBaseCont() { return GetXSit(); }

void CVyxXUsek::GetName(wchar_t*, std::size_t) const
{
    odmitniXSit("CVyxXUsek nemá předefinovanou metodu GetName");
}

CVyxTer* CVyxXUsek::GetTer(const cad::Point2d&) { odmitniXSit("GetTer pro CVyxXUsek nelze"); }
// The kind and the type of flow are not stored in the segment; they are those of its network.
const int32_t* CVyxXUsek::GetTypSite() const { return GetXSit()->GetTypSite(); }
int32_t CVyxXUsek::GetPodtypSite() const { return GetXSit()->GetPodtypSite(); }
bool CVyxXUsek::IsGravitacni() const { return GetXSit()->IsGravitacni(); }
bool CVyxXUsek::IsTlakova() const { return GetXSit()->IsTlakova(); }
void CVyxXUsek::UkazVRezu(bool, int) { odmitniXSit("UkazVRezu pro CVyxXUsek nelze"); }

void CVyxXUsek::UkazVSituaci(bool, int barva)
{
    ZoomOkno(m_pZacatek->GetBod(), m_pKonec->GetBod(), ZoomovatNaObjekt(), 0);
    NakresliDocasnouUsecku(m_pZacatek->GetBod(), m_pKonec->GetBod(), barva, 50);
}

void CVyxXUsek::ZoomNaUsek(uint8_t okraj)
{
    const cad::Point2d& a = m_pZacatek->GetBod();
    const cad::Point2d& b = m_pKonec->GetBod();
    ZoomOknoSOkrajem(cad::Point2d(std::min(a.x, b.x), std::min(a.y, b.y)),
                     cad::Point2d(std::max(a.x, b.x), std::max(a.y, b.y)), okraj);
}

void CVyxXUsek::SetXis(CVyxObj* xis)
{
    // The segment takes over the object. Without this test, setting the same one again would
    // delete it and then keep the dead pointer.
    if (xis == m_pXis)
        return;
    delete m_pXis;
    m_pXis = xis;
}

double CVyxXUsek::GetVyska(const CVyxTer& teren) const
{
    // Measured heights win over the depth, but only when both nodes have one; a single height is
    // not used.
    if (m_pZacatek->MaVysku() && m_pKonec->MaVysku())
        return InterpolujVysku(m_pZacatek->GetBod(), m_pZacatek->GetVyska(), m_pKonec->GetBod(), m_pKonec->GetVyska(),
                               teren.GetPoloha(), static_cast<double>(1e-5f));
    // A depth never entered is no depth: the terrain less -1000 is no level.
    if (m_dHloubka == NEZADANO)
        return NEZADANO;
    // The network's own terrain layer is tried first, then layers 0 to 3 in order; the first one
    // with a height counts.
    const int vrstva = GetXSit()->GetVrstvaTerenu();
    double vyska = (vrstva >= 0 && vrstva < 4) ? teren.GetVyska(vrstva) : NEZADANO;
    for (int i = 0; i < 4 && vyska == NEZADANO; ++i)
        vyska = teren.GetVyska(i);
    if (vyska == NEZADANO) {
        TiskniNaPrikazovyRadek(L"Nelze spočíst výšku stávající sítě - není definován terén");
        return NEZADANO;
    }
    const double prumer = GetProfil() ? double(GetProfil()->GetVnejsi()) / 1000.0 : 0.0;
    // With terrain 250.0, depth 1.5 and an outer size of 200, type 0 gives 248.3, type 1 gives
    // 248.4 and type 2 gives 248.5. Without a profile all three give 248.5.
    switch (m_iTypHloubky) {
    case 0: return vyska - m_dHloubka - prumer;
    case 1: return vyska - m_dHloubka - prumer / 2.0;
    case 2: return vyska - m_dHloubka;
    default: return NEZADANO;
    }
}

void CVyxXUsek::DoplnMaterial()
{
    CVyxXSit* sit = GetXSit();
    if (!GetMaterial()) {
        PriradMaterial(sit->GetMaterial());
        // The segment's own size comes before the network's. The profile is looked up anew even
        // when there is one, because it has to belong to the material just assigned.
        const CVyxProfil* zdroj = GetProfil() ? GetProfil() : sit->GetProfil();
        if (GetMaterial() && zdroj)
            PriradProfil(GetMaterial()->NajdiNejblizsiProfil(zdroj->GetDN()));
    }
    if (!GetProfil() && GetMaterial() && sit->GetProfil())
        PriradProfil(GetMaterial()->NajdiNejblizsiProfil(sit->GetProfil()->GetDN()));
}

void CVyxXUsek::Serialize(os::Archive& ar)
{
    CVyxBaseUsek::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        // Numbers start at 1, so 0 stands for no node; reading such a record throws.
        ar.writeDword(uint32_t(m_pZacatek ? m_pZacatek->GetIndexUlozeni() : 0));
        ar.writeDword(uint32_t(m_pKonec ? m_pKonec->GetIndexUlozeni() : 0));
        ar.writeDouble(m_dHloubka);
        ar.writeByte(uint8_t(m_iTypHloubky));
        return;
    }
    NactiVerzi(ar, VERZE);
    CVyxXSit* sit = GetXSit();
    // All nodes have to be read before the first segment record, because this lookup creates
    // nothing, unlike the one for segments.
    m_pZacatek = sit->NajdiUzelPodleIndexu(int32_t(ar.readDword()));
    m_pKonec = sit->NajdiUzelPodleIndexu(int32_t(ar.readDword()));
    m_dHloubka = ar.readDouble();
    if (!std::isfinite(m_dHloubka))
        m_dHloubka = 0.0;
    m_iTypHloubky = ar.readByte();
    if (!GetMaterial() || !GetProfil())
        DoplnMaterial();
}

// ---------------------------------------------------------------------------------------
// CVyxXSit

// The objects of one record being read, by their 1-based numbers. They belong to the
// record until it has been read whole and checked; a failure deletes them all.
struct CVyxXSit::Nacitani {
    std::vector<CVyxXUzel*> uzly;                 // index - 1
    uint64_t pocetUseku = 0;
    std::map<int32_t, CVyxXUsek*> useky;          // created when first named
    // Until this is set, the destructor frees everything read so far.
    bool prevzato = false;

    ~Nacitani()
    {
        if (prevzato)
            return;
        for (auto& [i, usek] : useky) {
            // Links are cut on both sides before anything is deleted, so no destructor reaches
            // into a node or a list that is already gone.
            usek->m_pZacatek = usek->m_pKonec = nullptr;
            delete usek;
        }
        for (CVyxXUzel* uzel : uzly) {
            if (uzel) {
                uzel->GetUseky().clear();
                delete uzel;
            }
        }
    }
};

CVyxXSit::CVyxXSit(CVyxBaseUsek* projekt) : CVyxBaseSit(projekt, ccXSit)
{
    m_iTypNivelety = 2;
    m_iPopisKrizeni = VYCHOZI_PRIZNAKY;
}

CVyxXSit::CVyxXSit(CVyxBaseUsek* projekt, const std::wstring& nazev, int32_t typSite, int32_t podtyp)
    : CVyxBaseSit(projekt, ccXSit, nazev, typSite, podtyp)
{
    m_iTypNivelety = 2;
    m_iPopisKrizeni = VYCHOZI_PRIZNAKY;
    try {
        // The kind's own depth defaults, as a designed network of the kind takes them; only
        // the material of a pressure sewer is that of a water main.
        const ParametrySite& parametry = DejParametrySite(typSite);
        m_iTypHloubky = parametry.typHloubky;
        m_dMinimalniKryti = parametry.minimalniKryti;
    } catch (const CVyxException&) {
        // a kind outside the table keeps the reading defaults
    }
    // The default material is looked up by the kind of network, which the base constructor has set
    // by now.
    DoplnVychoziMaterial();
}

CVyxXSit::~CVyxXSit()
{
    VymazVse();
}

void CVyxXSit::VymazVse()
{
    // Segments first, each without its node bookkeeping, then the nodes.
    SadaUseku useky;
    // The members are empty before the first deletion. The local set is only walked and not
    // searched, because its hash would need the nodes that are being cut off.
    useky.swap(m_Useky);
    for (CVyxXUsek* usek : useky) {
        usek->m_pZacatek = usek->m_pKonec = nullptr;
        delete usek;
    }
    MapaUzlu uzly;
    uzly.swap(m_Uzly);
    for (auto& [bod, uzel] : uzly) {
        uzel->GetUseky().clear();
        delete uzel;
    }
}

void CVyxXSit::DoplnVychoziMaterial()
{
    if (GetMaterial() && GetProfil())
        return;
    CVyxCut* projekt = DejProjekt();
    if (!projekt)
        return;
    try {
        const VychoziMaterialSite& vychozi = DejVychoziMaterial(DruhProVychoziHodnoty(m_iTypSite, m_iPodtyp));
        // A material already assigned is kept, and only the missing profile is looked up in it by
        // the default size.
        CVyxMaterial* material = GetMaterial();
        if (!material && !vychozi.material.empty())
            material = projekt->GetMaterialy().NajdiMaterial(vychozi.material);
        if (!material)
            return;
        PriradMaterial(material);
        if (!GetProfil())
            PriradProfil(material->NajdiNejblizsiProfil(vychozi.dn));
    } catch (const CVyxException&) {
        // a network without a known kind keeps no default
    }
}

// Requests that make no sense for an existing network throw, so a wrong call shows up at once
// instead of passing for an empty result.
CVyxBaseSit* CVyxXSit::GetSit() { odmitniXSit("GetSit pro CVyxXSit nelze"); }
CVyxTer* CVyxXSit::GetTer(const cad::Point2d&) { odmitniXSit("GetTer pro CVyxXSit nelze"); }
void CVyxXSit::UkazVRezu(bool, int) { odmitniXSit("UkazVRezu pro CVyxXSit nelze"); }
bool CVyxXSit::PopisTrasuVSituaci(cad::BlockTableRecord&, MapyPopisu&, int32_t, uint32_t)
{
    odmitniXSit("PopisTrasuVSituaci pro CVyxXSit nelze");
}
void CVyxXSit::VykresliRez(int, int) { odmitniXSit("Nelze vykreslit stávající síť"); }
bool CVyxXSit::IsPrazdny() const { return m_Useky.empty() || m_Uzly.empty(); }
void CVyxXSit::PopisVSituaci(cad::BlockTableRecord&, MapyPopisu&, int32_t, uint32_t)
{
    odmitniXSit("PopisVSituaci pro CVyxXSit nelze");
}
void CVyxXSit::SouradniceDoAcadu(const VolbyVystupu&, CVyxTabulka&)
{
    odmitniXSit("SouradniceDoAcadu pro CVyxXSit nelze");
}
void CVyxXSit::SouradniceDoCsv(const VolbyVystupu&, std::wostream&)
{
    odmitniXSit("SouradniceDoCsv pro CVyxXSit nelze");
}
void CVyxXSit::TrasyDoCsv(const VolbyVystupu&, std::wostream&, SouhrnDelek&, bool)
{
    odmitniXSit("TrasyDoCsv pro CVyxXSit nelze");
}
void CVyxXSit::VykopyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitniXSit("VykopyDoCsv pro CVyxXSit nelze"); }
void CVyxXSit::SachtyDoCsv(const VolbyVystupu&, std::wostream&, bool) { odmitniXSit("SachtyDoCsv pro CVyxXSit nelze"); }
void CVyxXSit::RegenerujNiveletyPripojek(bool, bool) { odmitniXSit("RegenerujNiveletyPripojek pro CVyxXSit nelze"); }
void CVyxXSit::PrejmenujPripojky(int8_t, const std::wstring&, int32_t)
{
    odmitniXSit("PrejmenujPripojky - Pro XSit nelze volat");
}
bool CVyxXSit::IsOwnId(uint64_t) const { odmitniXSit("IsOwnId pro CVyxXSit nelze"); }
void CVyxXSit::NastavHodnotyRezu(const CVyxRez&, uint32_t) { odmitniXSit("NastavHodnotyRezu pro CVyxXSit nelze"); }
void CVyxXSit::NastavHloubkuNivelety(double, int, CVyxBod*, CVyxBod*)
{
    odmitniXSit("NastavHloubkuNivelety pro CVyxXSit nelze");
}
void CVyxXSit::NastavSklonNivelety(double, bool, double, CVyxBod*, CVyxBod*)
{
    odmitniXSit("NastavSklonNivelety pro CVyxXSit nelze");
}
bool CVyxXSit::AutoSR() { odmitniXSit("AutoSR pro CVyxXSit nelze"); }

bool CVyxXSit::SetName(const std::wstring& nazev)
{
    if (nazev == m_strNazev)
        return true;
    // Inside a project the project carries out the rename and decides the result; a network
    // without one simply takes the name.
    CVyxCut* projekt = GetParent() ? PretypujObj<CVyxCut>(GetParent()) : nullptr;
    if (!projekt) {
        m_strNazev = nazev;
        return true;
    }
    return projekt->PrejmenujXSit(nazev, this);
}

void CVyxXSit::Smaz()
{
    CVyxCut* projekt = GetParent() ? PretypujObj<CVyxCut>(GetParent()) : nullptr;
    if (!projekt)
        throw CVyxException("Pokus o smazání neexistující sítě", __LINE__, "_Cut/CVyxCut");
    // The project removes this network, so no member is used after the call.
    projekt->SmazXSit(this);
}

CVyxXUzel* CVyxXSit::NajdiUzel(const cad::Point2d& bod) const
{
    auto it = m_Uzly.find(bod);
    return it == m_Uzly.end() ? nullptr : it->second;
}

CVyxXUzel* CVyxXSit::PridejUzel(const cad::Point2d& bod, CVyxXUsek* usek)
{
    CVyxXUzel* uzel = NajdiUzel(bod);
    if (!uzel) {
        // The pointer holds the new node until the map has accepted it, so nothing leaks when the
        // insertion throws.
        auto novy = std::make_unique<CVyxXUzel>(this, bod);
        if (!m_Uzly.emplace(bod, novy.get()).second)
            odmitniXSit("Nelze přidat uzel do mapy uzlů sítě");
        uzel = novy.release();
    }
    uzel->GetUseky().push_back(usek);
    return uzel;
}

void CVyxXSit::OdeberUzelZMapy(CVyxXUzel* uzel)
{
    auto it = m_Uzly.find(uzel->GetBod());
    // Another node found at the same point is an error as well; erasing by the point alone would
    // remove the wrong entry.
    if (it == m_Uzly.end() || it->second != uzel)
        odmitniXSit("Nenalezen XLom v mapě lomů stávající sítě");
    m_Uzly.erase(it);
}

// Takes over the segment in either case. When an equal one is already held, the new one is
// deleted, which also takes it out of its nodes, so after false the pointer must not be used.
bool CVyxXSit::VlozUsek(CVyxXUsek* usek)
{
    if (m_Useky.insert(usek).second)
        return true;
    delete usek;
    return false;
}

void CVyxXSit::SmazUsek(CVyxXUsek* usek)
{
    // The search may find a different segment with the same ends, and that one stays in the set.
    // Erasing comes before the deletion because the hash reads the segment's nodes.
    auto it = m_Useky.find(usek);
    if (it != m_Useky.end() && *it == usek)
        m_Useky.erase(it);
    delete usek;
    SetModified(ZMENA_XSITE);
}

void CVyxXSit::SmazUzel(CVyxXUzel* uzel)
{
    // Remaining segments would be left pointing to a deleted node.
    if (!uzel->GetUseky().empty())
        odmitniXSit("Chyba při mazání uzlu");
    auto it = m_Uzly.find(uzel->GetBod());
    if (it != m_Uzly.end() && it->second == uzel)
        m_Uzly.erase(it);
    delete uzel;
}

void CVyxXSit::ZkontrolujTypSite()
{
    DoplnVychoziMaterial();
    if (CVyxProfil* profil = GetProfil())
        profil->ZkontrolujHodnoty();
    // Clears bits 6 and 7 and keeps the other flags.
    m_iPopisKrizeni &= ~0xC0;
    if (m_iTypSite != 0)
        return;
    // Set before the message, so the kind holds whatever is answered there; a remembered answer
    // only suppresses the question.
    m_iTypSite = SIT_VODA;
    CVyxBaseNastav* nastaveni = CVyxBaseNastav::Instance();
    if (nastaveni && nastaveni->JeOdpoved(13))
        return;
    const std::wstring obsah =
        FormatujZpravu(L"Stávající síť %ls nemá nastaven typ, bude implicitně nastaven typ VODOVOD", m_strNazev.c_str());
    const uint32_t odpoved = ZpravaTaskDialog(nullptr, L"Síť nemá definovaný typ sítě", obsah.c_str(), 0x1, true,
                                              IKONA_VAROVANI, nullptr, L"VyxCut pro BricsCad", L"Již více nezobrazovat");
    // Only an answer with bit 0x80 is remembered, under the same number 13 that is asked for
    // above.
    if ((odpoved & 0x80) && nastaveni)
        nastaveni->ZapamatujOdpoved(13, int32_t(odpoved));
}

CVyxXUsek* CVyxXSit::NajdiUsekPodleIndexu(int32_t index)
{
    // Works only while a record is being read. The upper limit keeps a wrong number from creating
    // a segment that the record does not contain.
    if (!m_pNacitani || index < 1 || uint64_t(index) > m_pNacitani->pocetUseku)
        odmitniXSit("Index při serializaci nenalezen v mapě úseků");
    // The reference points into the map, where a new number starts as null, so the segment created
    // below is stored in its place and later mentions get the same object.
    CVyxXUsek*& usek = m_pNacitani->useky[index];
    if (!usek) {
        usek = new CVyxXUsek(this);
        usek->SetIndexUlozeni(index);
    }
    return usek;
}

CVyxXUzel* CVyxXSit::NajdiUzelPodleIndexu(int32_t index)
{
    if (!m_pNacitani || index < 1 || std::size_t(index) > m_pNacitani->uzly.size() || !m_pNacitani->uzly[index - 1])
        odmitniXSit("Index při serializaci nenalezen v mapě uzlů");
    return m_pNacitani->uzly[std::size_t(index) - 1];
}

void CVyxXSit::Serialize(os::Archive& ar)
{
    CVyxBaseCont::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        // In plan order, not hash order: the same network always writes the same bytes.
        std::vector<CVyxXUzel*> uzly;
        uzly.reserve(m_Uzly.size());
        for (auto& [bod, uzel] : m_Uzly)
            uzly.push_back(uzel);
        std::sort(uzly.begin(), uzly.end(), [](const CVyxXUzel* a, const CVyxXUzel* b) {
            return std::pair(a->GetBod().x, a->GetBod().y) < std::pair(b->GetBod().x, b->GetBod().y);
        });
        std::vector<CVyxXUsek*> useky(m_Useky.begin(), m_Useky.end());
        auto klic = [](const CVyxXUsek* u) {
            return std::tuple(u->m_pZacatek->GetBod().x, u->m_pZacatek->GetBod().y, u->m_pKonec->GetBod().x,
                              u->m_pKonec->GetBod().y);
        };
        std::sort(useky.begin(), useky.end(), [&](const CVyxXUsek* a, const CVyxXUsek* b) { return klic(a) < klic(b); });
        int32_t cislo = 0;
        // Segments get their numbers before any node is written, because the node records contain
        // them. Nodes are numbered as they are written, which is still before the segments that
        // refer to them.
        for (CVyxXUsek* usek : useky)
            usek->SetIndexUlozeni(++cislo);
        zapisU64(ar, useky.size());
        zapisU64(ar, uzly.size());
        cislo = 0;
        for (CVyxXUzel* uzel : uzly) {
            uzel->SetIndexUlozeni(++cislo);
            uzel->Serialize(ar);
        }
        for (CVyxXUsek* usek : useky)
            usek->Serialize(ar);
        ar.writeWord(uint16_t(m_iTypSite));
        ar.writeDword(uint32_t(m_iPodtyp));
        ar.writeByte(uint8_t(m_iTypHloubky));
        ar.writeByte(uint8_t(m_iTypNivelety));
        ar.writeDouble(m_dMinimalniKryti);
        ar.writeByte(uint8_t(m_iVrstvaTerenu));
        ar.writeWord(uint16_t(m_iPopisKrizeni));
        return;
    }

    const uint8_t verze = NactiVerzi(ar, VERZE);
    // The old content goes first, so a record that fails the checks below leaves the network
    // without nodes and segments.
    VymazVse();
    Nacitani nacitani;
    m_pNacitani = &nacitani;
    // Resets the pointer on every way out, exceptions included, so it does not outlive the local
    // record it points to.
    struct Uklid {
        CVyxXSit* sit;
        ~Uklid() { sit->m_pNacitani = nullptr; }
    } uklid{this};

    nacitani.pocetUseku = ctiU64(ar);
    const uint64_t pocetUzlu = ctiU64(ar);
    // Objects are numbered with int32_t, so a larger count could not be addressed.
    if (nacitani.pocetUseku > uint64_t(INT32_MAX) || pocetUzlu > uint64_t(INT32_MAX))
        odmitniXSit("Chybný počet prvků stávající sítě");
    // Nodes are made as their records come, so a count beyond the data ends at its end.
    for (uint64_t i = 1; i <= pocetUzlu; ++i) {
        // The node stays out of the map for now: its point, the key there, is known only after its
        // record has been read and checked.
        nacitani.uzly.push_back(new CVyxXUzel(this, cad::Point2d()));
        nacitani.uzly.back()->SetIndexUlozeni(int32_t(i));
        nacitani.uzly.back()->Serialize(ar);
    }
    for (uint64_t i = 1; i <= nacitani.pocetUseku; ++i)
        NajdiUsekPodleIndexu(int32_t(i))->Serialize(ar);

    // The tail by version.
    if (verze >= 3)
        m_iTypSite = ar.readWord();
    else
        m_iTypSite = ar.readByte();
    m_iPodtyp = int32_t(ar.readDword());
    m_iTypHloubky = ar.readByte();
    // When a version lacks a field, the value the network already has stays.
    if (verze >= 4)
        m_iTypNivelety = ar.readByte();
    m_dMinimalniKryti = ar.readDouble();
    if (!std::isfinite(m_dMinimalniKryti))
        m_dMinimalniKryti = 0.0;
    m_iVrstvaTerenu = ar.readByte();
    if (verze >= 5) {
        m_iPopisKrizeni = ar.readWord();
    } else if (verze >= 2) {
        m_iPopisKrizeni = ar.readByte();
        // The older field is one byte and has no room for bit 0x100, so it is derived from the two
        // lowest bits: 0x02 becomes 0x102.
        if (m_iPopisKrizeni & 0x3)
            m_iPopisKrizeni |= 0x100;
    }

    // Both sides of every link must agree: each segment stands in its two nodes' lists
    // (twice in one node for a segment from a node to itself) and nowhere else.
    std::map<const CVyxXUzel*, std::map<const CVyxXUsek*, int>> ocekavano;
    // The expected counts come from the segments' side and are compared with each node's own list.
    // A segment from A to B counts once in both, one from A to A twice in A.
    for (auto& [i, usek] : nacitani.useky) {
        ++ocekavano[usek->m_pZacatek][usek];
        ++ocekavano[usek->m_pKonec][usek];
    }
    for (CVyxXUzel* uzel : nacitani.uzly) {
        std::map<const CVyxXUsek*, int> mam;
        for (const CVyxXUsek* usek : uzel->GetUseky())
            ++mam[usek];
        // A node that no segment names gets an empty map here, so its list has to be empty too.
        if (mam != ocekavano[uzel])
            odmitniXSit("Nekonzistentní odkazy uzlů stávající sítě");
    }

    // Into the map and the set. A node of a damaged file at a point that another node
    // holds already merges into it; a segment equal to one already held is dropped.
    std::map<CVyxXUzel*, CVyxXUzel*> sloucene;
    for (CVyxXUzel*& uzel : nacitani.uzly) {
        // Nodes without segments are not kept. The check above has shown that no segment refers to
        // them.
        if (uzel->GetUseky().empty()) {
            delete uzel;
            uzel = nullptr;
            continue;
        }
        auto [it, vlozen] = m_Uzly.emplace(uzel->GetBod(), uzel);
        if (!vlozen) {
            it->second->GetUseky().splice(it->second->GetUseky().end(), uzel->GetUseky());
            // The address of the merged node is used from here on only as a key for redirecting
            // the segments, never followed.
            sloucene[uzel] = it->second;
            delete uzel;
            uzel = nullptr;
        }
    }
    // Has to be finished before the segments go into the set, whose hash reads the ends through
    // these pointers.
    for (auto& [i, usek] : nacitani.useky) {
        if (auto s = sloucene.find(usek->m_pZacatek); s != sloucene.end())
            usek->m_pZacatek = s->second;
        if (auto s = sloucene.find(usek->m_pKonec); s != sloucene.end())
            usek->m_pKonec = s->second;
    }
    // From here on the temporary record frees nothing: the nodes are in the map, and the loop
    // below puts each segment into the set or deletes it.
    nacitani.prevzato = true;
    for (auto& [i, usek] : nacitani.useky) {
        if (!m_Useky.insert(usek).second)
            delete usek;   // leaves both nodes; an emptied node goes
    }

    // The kind comes last in the record: segments that found no material in a network
    // without one take the kind's defaults that the network gets now.
    const bool doplnit = !GetMaterial() || !GetProfil();
    // The need for filling in is noted before this call, because afterwards the network may have
    // its links while the segments still lack theirs.
    DoplnVychoziMaterial();
    if (doplnit)
        for (CVyxXUsek* usek : m_Useky)
            if (!usek->GetMaterial() || !usek->GetProfil())
                usek->DoplnMaterial();
}
