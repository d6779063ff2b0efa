#include "_Cut/CVyxBod.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxKovani.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Archive.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

MapaBodu g_pointIds;

void ClearPointIds() { g_pointIds.clear(); }

const VazbyBodu& CVyxBod::PrazdneVazby()
{
    static const VazbyBodu prazdne;
    return prazdne;
}

CVyxBod* ReadPointRef(os::Archive& ar)
{
    const int32_t index = static_cast<int32_t>(ar.readDword());
    if (index == 0)
        return nullptr;
    CVyxBod* bod = g_pointIds.najdi(index);
    if (!bod)
        VYX_THROW("Index nenalezen v mapě bodů");
    return bod;
}

void WritePointRef(os::Archive& ar, const CVyxBod* bod)
{
    ar.writeDword(static_cast<uint32_t>(bod ? bod->GetIndexUlozeni() : 0));
}

CVyxBod* VytvorBodProNacteni(uint16_t druh)
{
    if (druh & ccLomBod)
        return new CVyxLomBod;
    if (druh & ccTerBod)
        return new CVyxTerBod;
    if (druh & ccDruhyTerBod)
        return new CVyxDruhyTerBod(nullptr);
    VYX_THROW("Neočekávaný typ objektu");
}

std::wstring FormatujZpravu(const wchar_t* format, ...)
{
    std::vector<wchar_t> text(512);
    while (text.size() <= (1u << 20)) {
        va_list argumenty;
        va_start(argumenty, format);
        const int delka = std::vswprintf(text.data(), text.size(), format, argumenty);
        va_end(argumenty);
        if (delka >= 0 && std::size_t(delka) < text.size())
            return std::wstring(text.data(), std::size_t(delka));
        text.resize(text.size() * 4);
    }
    return format;
}

double VzdalenostBodu(const CVyxBod* a, const CVyxBod* b)
{
    return a->GetPoloha().distanceTo(b->GetPoloha());
}

double VnejsiPrumer(const CVyxProfil* profil)
{
    if (!profil)
        return 0.0;
    return static_cast<double>(profil->GetVnejsi()) / 1000.0;
}

bool CVyxBod::SerializujBody::operator()(CVyxBod* bod)
{
    ++m_Pocitadlo;
    bod->SetIndexUlozeni(m_Pocitadlo);
    g_pointIds[m_Pocitadlo] = bod;
    return true;
}

bool CVyxBod::fceHasBodSetTeren::operator()(CVyxBod* bod)
{
    const int32_t priznak = bod->GetPriznakTerenu(m_nVrstva);
    return (priznak & m_nMaska) != 0 || priznak == m_nMaska;
}

CVyxBod::fceInterpolujTereny::fceInterpolujTereny(int vrstva, const CVyxBod* a, const CVyxBod* b)
    : m_nVrstva(vrstva), m_dStaniceni(a->GetStaniceni()), m_dVyska(a->GetVyskaTerenu(vrstva)), m_pTerA(a->GetTer()),
      m_pTerB(b->GetTer())
{
    // Two anchors at one station leave nothing to interpolate between: no slope.
    const double delka = b->GetStaniceni() - m_dStaniceni;
    m_dSklon = delka != 0.0 ? (b->GetVyskaTerenu(vrstva) - m_dVyska) / delka : 0.0;
}

bool CVyxBod::fceInterpolujTereny::operator()(CVyxBod* bod)
{
    if (bod->GetPriznakTerenu(m_nVrstva) & TER_PEVNA)
        return true;
    CVyxTer* ter = bod->GetTer();
    if (!ter)
        return false;
    // A point on an anchor's record (a route back at its start) has the anchor's height:
    // rewritten at its own station it would move the anchor the line starts from.
    if (ter == m_pTerA || ter == m_pTerB)
        return false;
    // Nor is the start's record written where the route comes back to it in a later
    // stretch while its interpolated height anchors the route: the points before the first
    // fixed height stood on a line from a height no longer at the start.
    if (CVyxTrasa* trasa = bod->GetTrasa(); trasa && !trasa->GetLomy().empty() &&
                                            trasa->GetLomy().front()->GetTer() == ter &&
                                            ter->GetPriznak(m_nVrstva) == TER_INTERPOLACE &&
                                            ter->GetVyska(m_nVrstva) != NEZADANO)
        return false;
    const double vyska = (bod->GetStaniceni() - m_dStaniceni) * m_dSklon + m_dVyska;
    const int32_t priznak = vyska == NEZADANO ? TER_ZADNA : TER_INTERPOLACE;
    const double stara = ter->GetVyska(m_nVrstva);
    ter->SetVyska(m_nVrstva, stara, priznak);
    if (vyska != stara) {
        ter->SetVyska(m_nVrstva, vyska, priznak);
        bod->SetModified(ZMENA_BODU_TERENY);
    }
    ++m_nPocet;
    return false;
}

// ---------------------------------------------------------------- construction

CVyxBod::CVyxBod(uint32_t druh) : CVyxObj(druh) {}

CVyxBod::CVyxBod(const cad::Point2d& poloha, CVyxBaseUsek* vlastnik, uint32_t druh)
    : CVyxObj(druh), m_pParent(vlastnik)
{
    if (vlastnik)
        m_pTer = vlastnik->GetTer(poloha);
}

CVyxBod::~CVyxBod()
{
    // The map of save indices must not answer a freed point.
    if (m_nIndexUlozeni != 0) {
        const auto it = g_pointIds.find(m_nIndexUlozeni);
        if (it != g_pointIds.end() && it->second == this)
            g_pointIds.erase(it);
    }
    delete m_pDruhyTerBod;
    m_pDruhyTerBod = nullptr;
    delete m_pKovani;
    m_pKovani = nullptr;
    delete m_pXis;
    m_pXis = nullptr;
    // Connections and casings are listed in the rare part: a point without it has none.
    if (!m_pVazby)
        return;
    // A destructor must not throw.
    try {
        SmazPripojky();
    } catch (const std::exception&) {
    }
    SmazChranicky();
}

// ---------------------------------------------------------------- record

void CVyxBod::SerializeObj(os::Archive& ar) { CVyxObj::Serialize(ar); }

void CVyxBod::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar.writeByte(VERZE);
        ar.writeString(GetPopis());
        const cad::Point2d poloha = GetPoloha();
        ar.writeDouble(poloha.x);
        ar.writeDouble(poloha.y);
        ar.writeBool(m_pDruhyTerBod != nullptr);
        if (m_pDruhyTerBod)
            m_pDruhyTerBod->Serialize(ar);
        ar.writeBool(m_pKovani != nullptr);
        if (m_pKovani)
            m_pKovani->Serialize(ar);
        SerializeObj(ar);
        return;
    }

    // A current record without a description, second terrain point or fittings, whose
    // terrain record is in the map, is decoded where its bytes lie: version, the empty
    // Unicode string, x, y, the two flags, the object's version and flag. Any other takes
    // the way below, which warns and repairs.
    auto ctiPrimo = [&]() {
        if constexpr (std::endian::native != std::endian::little)
            return false;
        constexpr std::size_t DELKA = 1 + 4 + 8 + 8 + 1 + 1 + 2;
        const std::string_view bajty = ar.available();
        if (bajty.size() < DELKA)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bajty.data());
        if (p[0] != 4 || p[1] != 0xFF || p[2] != 0xFE || p[3] != 0xFF || p[4] != 0 || p[21] != 0 || p[22] != 0 ||
            p[23] > VERZE_OBJ)
            return false;
        cad::Point2d poloha;
        std::memcpy(&poloha.x, p + 5, 8);
        std::memcpy(&poloha.y, p + 13, 8);
        CVyxCut* projekt = g_pProject;
        CVyxTer* ter = projekt ? projekt->GetTereny().Najdi(poloha) : nullptr;
        if (!ter)
            return false;
        if (m_pVazby)
            m_pVazby->popis.clear();
        m_pTer = ter;
        SetPriznak(p[24] != 0);
        ar.consume(DELKA);
        return true;
    };
    static_assert(VERZE == 4, "the direct read knows version 4 only");
    if (ctiPrimo())
        return;
    const uint8_t verze = NactiVerzi(ar, VERZE);
    if (std::wstring popis = ar.readString(); !popis.empty() || m_pVazby)
        Vazby().popis = std::move(popis);
    if (verze < 4) {
        const uint8_t typ = ar.readByte();
        if ((GetDruh() & 0xFF) >= ccTerBod)
            static_cast<CVyxTerBod*>(this)->SetTypBodu(typ);
    }
    const double x = ar.readDouble();
    const double y = ar.readDouble();
    const cad::Point2d poloha(x, y);
    CVyxCut* projekt = g_pProject;
    CVyxTer* ter = projekt ? projekt->GetTereny().Najdi(poloha) : nullptr;
    if (!ter && projekt) {
        const std::wstring text =
            FormatujZpravu(L"Nenalezen terén v terénním seznamu při serializaci\nx: %.3f, y: %.3f\nBude vytvořen nový - "
                           L"zkontrolujte a proveďte regeneraci",
                           x, y);
        ui::messageBox(nullptr, text, L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Warning);
        ter = projekt->GetTer(poloha);
    }
    if (!ter)
        VYX_THROW("Projekt neexistuje, nelze načíst bod");
    m_pTer = ter;

    if (ar.readBool()) {
        // Only points of a route carry one; a file that nests them is damaged, and reading
        // it on would recurse once per nesting.
        if (GetDruh() & ccDruhyTerBod)
            VYX_THROW("Druhý terénní bod nemůže mít vlastní druhý terénní bod - poškozený soubor");
        if (!m_pDruhyTerBod)
            m_pDruhyTerBod = new CVyxDruhyTerBod(this);
        m_pDruhyTerBod->Serialize(ar);
    }
    if (verze < 2)
        return;
    if (verze >= 3 && ar.readBool()) {
        if (!m_pKovani)
            m_pKovani = new CVyxKovani;
        m_pKovani->Serialize(ar);
    }
    SerializeObj(ar);
}

// ---------------------------------------------------------------- owner

CVyxBaseSit* CVyxBod::GetSit() { return m_pParent ? m_pParent->GetSit() : nullptr; }

CVyxTrasa* CVyxBod::GetTrasa() { return m_pParent ? m_pParent->GetTrasa() : nullptr; }

CVyxBaseCont* CVyxBod::GetBaseCont() { return m_pParent ? m_pParent->GetBaseCont() : nullptr; }

void CVyxBod::SetParent(CVyxBaseUsek* parent)
{
    m_pParent = parent;
    if (m_pDruhyTerBod)
        m_pDruhyTerBod->SetParent(parent);
}

// InterpolateTerrainAround, InterpolujTerenyBodu: CVyxBodTeren.cpp

// VykresliVPasech and the other profile pieces of a point: CVyxBodRez.cpp

// ---------------------------------------------------------------- data

cad::Point2d CVyxBod::GetPoloha() const { return m_pTer ? m_pTer->GetPoloha() : cad::Point2d(); }

void CVyxBod::NastavPopis(const std::wstring& popis)
{
    if (popis == GetPopis())
        return;
    Vazby().popis = popis;
    SetModified(ZMENA_BODU_JMENO);
}

CVyxDruhyTerBod* CVyxBod::VytvorDruhyTerBod()
{
    if (!m_pDruhyTerBod) {
        m_pDruhyTerBod = new CVyxDruhyTerBod(this);
        SetModified(ZMENA_BODU_POLOHA);
    }
    return m_pDruhyTerBod;
}

CVyxKovani* CVyxBod::VytvorKovani()
{
    if (!m_pKovani)
        m_pKovani = new CVyxKovani;
    return m_pKovani;
}

void CVyxBod::SmazKovani()
{
    delete m_pKovani;
    m_pKovani = nullptr;
}

// ---------------------------------------------------------------- terrain

double CVyxBod::GetVyskaTerenu(int vrstva) const { return m_pTer ? m_pTer->GetVyska(vrstva) : NEZADANO; }

int32_t CVyxBod::GetPriznakTerenu(int vrstva) const { return m_pTer ? m_pTer->GetPriznak(vrstva) : 0; }

bool CVyxBod::NastavTeren(int vrstva, double vyska, int32_t priznak)
{
    if (!m_pTer)
        return false;
    const int32_t novy = vyska == NEZADANO ? 0 : (priznak == 0 ? TER_UZIVATEL : priznak);
    const double stara = m_pTer->GetVyska(vrstva);
    m_pTer->SetVyska(vrstva, stara, novy);
    if (stara == vyska)
        return false;
    m_pTer->SetVyska(vrstva, vyska, novy);
    SetModified(ZMENA_BODU_TERENY);
    return true;
}

const std::set<int32_t>& ZobrazeneVrstvyTerenu()
{
    static const std::set<int32_t> vychozi{0, 1, 2};
    return g_pSettings ? g_pSettings->m_ZobrazeneTereny : vychozi;
}

double CVyxBod::GetReferencniTeren() const
{
    if (!m_pTer)
        return NEZADANO;
    const std::set<int32_t>& zobrazene = ZobrazeneVrstvyTerenu();
    if (zobrazene.count(1)) {
        const double ut = m_pTer->GetVyska(1);
        if (ut == NEZADANO && zobrazene.count(0))
            return m_pTer->GetVyska(0);
        return ut;
    }
    return m_pTer->GetVyska(0);
}

double CVyxBod::GetKryti() const
{
    const double niveleta = GetNiveleta(true);
    const double teren = GetReferencniTeren();
    if (niveleta == NEZADANO || teren == NEZADANO)
        return NEZADANO;
    return teren - niveleta - GetMaxVnejsiPrumer();
}

double CVyxBod::GetHloubka() const
{
    const double niveleta = GetNiveleta(true);
    const double teren = GetReferencniTeren();
    if (niveleta == NEZADANO || teren == NEZADANO)
        return NEZADANO;
    const CVyxBaseSit* sit = GetSit();
    const int32_t typ = sit ? sit->GetTypHloubky() : 0;
    if (typ == 1)
        return teren - niveleta - 0.5 * GetMaxVnejsiPrumer();
    if (typ == 2)
        return teren - niveleta;
    return teren - niveleta - GetMaxVnejsiPrumer();
}

// ---------------------------------------------------------------- geometry

bool CVyxBod::LeziNaPrimce(const CVyxBod* jiny, const cad::Point2d& bod) const
{
    // Within the point tolerance of the line, on the other point's side: parallel within an
    // angle, a section 50 m long may end 2 m aside, and the terrain points left where they
    // were lie off the section (the next open deletes them with their connections); on the
    // far side the section runs back over this point.
    const cad::Vector2d k_jinemu = jiny->GetPoloha() - GetPoloha();
    const cad::Vector2d k_bodu = bod - GetPoloha();
    const double delka = k_jinemu.length();
    if (delka <= 0.0 || k_bodu.length() <= 0.0)
        return false;
    return std::fabs(k_jinemu.cross(k_bodu)) <= TOLERANCE_BODU * delka && k_jinemu.dot(k_bodu) > 0.0;
}

void CVyxBod::ZoomNaBod() const
{
    const bool prepinac = g_pSettings && (g_pSettings->Glob_prepinace & PREP_ZOOMUJ);
    ZoomBod(GetPoloha(), prepinac);
}

CVyxProfil* CVyxBod::GetProfil() const
{
    const CVyxUsek* usek = GetUsek(true);
    return usek ? usek->GetProfil() : nullptr;
}

CVyxMaterial* CVyxBod::GetMaterial() const
{
    const CVyxUsek* usek = GetUsek(true);
    return usek ? usek->GetMaterial() : nullptr;
}

// ---------------------------------------------------------------- connections and casings

void CVyxBod::SetPoloha(const cad::Point2d& poloha)
{
    SetModified(ZMENA_BODU_POLOHA);
    if (m_pParent)
        m_pTer = m_pParent->GetTer(poloha);
}

void CVyxBod::PridejPripojku(CVyxPripojka* pripojka)
{
    if (!pripojka)
        return;
    // A connection is joined at one point: the former one must not delete it with itself.
    if (CVyxBod* dosavadni = pripojka->GetBodNapojeni(); dosavadni && dosavadni != this)
        dosavadni->OdeberPripojku(pripojka);
    pripojka->SetBodNapojeni(this);
    Vazby().pripojky.insert(pripojka);
}

void CVyxBod::OdeberPripojku(CVyxPripojka* pripojka)
{
    if (m_pVazby)
        m_pVazby->pripojky.erase(pripojka);
    // A connection that let go of this point already (callers that dismantle links first)
    // only leaves the map.
    if (!pripojka || pripojka->GetBodNapojeni() != this || !JeDruhu(ccTerBod))
        return;
    auto* ter = static_cast<CVyxTerBod*>(this);
    if (m_pDruhyTerBod) {
        ter->SetTypBodu(TYP_BODU_UZIVATEL);
        return;
    }
    // Only a point that exists for its links goes, and only when nothing else holds it: a
    // point the user entered, or one that still anchors a casing end, stays.
    const int32_t typ = ter->GetTypBodu();
    if (!(typ & TYP_BODU_AUTOMATICKY) || (typ & TYP_BODU_UZIVATEL) || !GetPripojky().empty() || m_pXis ||
        !GetChranicky().empty())
        return;
    // What the user set on the joint (a note, fittings, the point out of the bands, a typed
    // height) keeps it, as the user's point: it went with the note and the fittings, and a
    // typed height was left in a record no point showed. Heights the neighbours or a 3D
    // terrain give are no reason to stay: any point there gets them again.
    bool sVyskou = false;
    if (const CVyxTer* zaznam = GetTer())
        for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva)
            if ((zaznam->GetPriznak(vrstva) & TER_UZIVATEL) && zaznam->GetVyska(vrstva) != NEZADANO)
                sVyskou = true;
    if (sVyskou || ter->MaUdajeUzivatele()) {
        ter->SetTypBodu(TYP_BODU_UZIVATEL);
        return;
    }
    if (CVyxUsek* usek = ter->GetUsek())
        usek->SmazBod(ter);   // deletes this point: nothing may follow
}

void CVyxBod::SmazPripojky()
{
    // Each connection leaves this set from its own destructor; work on a copy, and let no
    // connection point here any more before the first one goes.
    if (!m_pVazby)
        return;
    const std::set<CVyxPripojka*> pripojky = std::move(m_pVazby->pripojky);
    m_pVazby->pripojky.clear();
    for (CVyxPripojka* pripojka : pripojky)
        if (pripojka && pripojka->GetBodNapojeni() == this)
            pripojka->SetBodNapojeni(nullptr);
    for (CVyxPripojka* pripojka : pripojky) {
        if (!pripojka)
            continue;
        CVyxBaseUsek* sit = pripojka->GetParent();
        if (!sit) {
            delete pripojka;
            continue;
        }
        // A network that is being emptied holds its children no more and deletes them
        // itself.
        auto* kontejner = static_cast<CVyxBaseCont*>(sit);
        if (sit->JeDruhu(ccSit | ccCut) && kontejner->NajdiPotomka(pripojka->GetNazev()) == pripojka)
            kontejner->SmazPotomka(pripojka);
    }
}

void CVyxBod::ZkontrolujPripojky()
{
    if (!m_pVazby)
        return;
    const std::set<CVyxPripojka*> pripojky = m_pVazby->pripojky;
    for (CVyxPripojka* pripojka : pripojky) {
        if (!pripojka) {
            m_pVazby->pripojky.erase(pripojka);
            continue;
        }
        CVyxBod* napojeni = pripojka->GetBodNapojeni();
        if (napojeni == this)
            continue;
        if (napojeni && napojeni->GetPripojky().count(pripojka)) {
            m_pVazby->pripojky.erase(pripojka);
            continue;
        }
        pripojka->SetBodNapojeni(this);
        CVyxLomBod* prvni = pripojka->PrvniLomBod();
        if (!prvni->GetPoloha().isEqualTo(GetPoloha(), cad::Tolerance(TOLERANCE_BODU))) {
            const std::wstring text = FormatujZpravu(
                L"Přípojka %ls má nekonzistentní napojovací bod, bod bude upraven, zkontrolujte správnost",
                pripojka->GetName());
            ui::messageBox(nullptr, text, L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Warning);
            pripojka->PresunZacatek(GetPoloha());
        }
    }
}

void CVyxBod::PrevezmiPripojky(CVyxBod* jiny)
{
    if (!jiny || jiny == this)
        return;
    if (jiny->m_pVazby) {
        for (CVyxPripojka* pripojka : jiny->m_pVazby->pripojky) {
            if (!pripojka)
                continue;
            pripojka->SetBodNapojeni(this);
            Vazby().pripojky.insert(pripojka);
        }
        jiny->m_pVazby->pripojky.clear();
    }
    PrevezmiChranicky(jiny);
    PrevezmiKrizeni(jiny);
}

namespace {

// The heights typed at the source in the layers the target has none typed of go to the
// target; a typed height of the target that differs keeps the target's and names the
// source's in the list. Two points on one terrain record have nothing to hand over.
int PrevezmiVyskyUzivatele(CVyxBod& cil, const CVyxBod& zdroj, const wchar_t* co, std::vector<std::wstring>& zahozene)
{
    static constexpr std::array<const wchar_t*, POCET_VRSTEV_TERENU> vrstvy = {L"PT", L"UT", L"HTU", L"4.Ter"};
    const CVyxTer* odkud = zdroj.GetTer();
    const CVyxTer* kam = cil.GetTer();
    if (!odkud || !kam || odkud == kam)
        return 0;
    int prevzate = 0;
    for (int vrstva = 0; vrstva < POCET_VRSTEV_TERENU; ++vrstva) {
        const int32_t priznak = odkud->GetPriznak(vrstva);
        const double vyska = odkud->GetVyska(vrstva);
        if (!(priznak & TER_UZIVATEL) || vyska == NEZADANO)
            continue;
        if ((kam->GetPriznak(vrstva) & TER_UZIVATEL) && kam->GetVyska(vrstva) != NEZADANO) {
            if (kam->GetVyska(vrstva) != vyska)
                zahozene.push_back(FormatujZpravu(L"%ls %ls %.2f", co, vrstvy[std::size_t(vrstva)], vyska));
            continue;
        }
        cil.NastavTeren(vrstva, vyska, priznak);
        prevzate |= 1 << vrstva;
    }
    return prevzate;
}

} // namespace

void CVyxBod::PrevezmiPopisAKovani(CVyxBod& jiny, std::vector<std::wstring>& zahozene)
{
    if (&jiny == this)
        return;
    const std::wstring& popis = jiny.GetPopis();
    if (!popis.empty()) {
        if (GetPopis().empty())
            NastavPopis(popis);
        else if (GetPopis() != popis)
            zahozene.push_back(L"popis \u201E" + popis + L"\u201C");
    }

    if (jiny.m_pKovani) {
        if (!m_pKovani) {
            m_pKovani = std::exchange(jiny.m_pKovani, nullptr);
        } else {
            // Gate valves lie on the pipes beside the point: both points' stay (a join's
            // second route's start has the one after it, the joint the one before it).
            CVyxKovani& vlastni = *m_pKovani;
            const CVyxKovani& druhe = *jiny.m_pKovani;
            vlastni.m_bSoupePred = vlastni.m_bSoupePred || druhe.m_bSoupePred;
            vlastni.m_bSoupeZa = vlastni.m_bSoupeZa || druhe.m_bSoupeZa;
            const bool maArmaturu = druhe.m_nArmatura != ARMATURA_NIC || !druhe.m_strPopis.empty();
            if (vlastni.m_nArmatura == ARMATURA_NIC && vlastni.m_strPopis.empty()) {
                vlastni.m_nArmatura = druhe.m_nArmatura;
                vlastni.m_strPopis = druhe.m_strPopis;
                vlastni.m_bDalsi = vlastni.m_bDalsi || druhe.m_bDalsi;
            } else if (maArmaturu && (druhe.m_nArmatura != vlastni.m_nArmatura || druhe.m_strPopis != vlastni.m_strPopis)) {
                zahozene.push_back(L"armatura");
            }
        }
    }
}

int CVyxBod::PrevezmiUdajeUzivatele(CVyxBod& jiny, std::vector<std::wstring>& zahozene)
{
    if (&jiny == this)
        return 0;
    const int prevzate = PrevezmiVyskyUzivatele(*this, jiny, L"výška terénu", zahozene);
    PrevezmiPopisAKovani(jiny, zahozene);

    if (CVyxDruhyTerBod* druhy = jiny.m_pDruhyTerBod) {
        // The dialogs give no route end a second terrain point: there is no section beyond it.
        const auto* lom = JeDruhu(ccLomBod) ? static_cast<const CVyxLomBod*>(this) : nullptr;
        const bool muze = !JeDruhu(ccDruhyTerBod) && (!lom || (lom->GetPredchozi() && lom->MaUsek()));
        if (m_pDruhyTerBod) {
            PrevezmiVyskyUzivatele(*m_pDruhyTerBod, *druhy, L"výška druhého terénu", zahozene);
        } else if (muze) {
            jiny.m_pDruhyTerBod = nullptr;
            m_pDruhyTerBod = druhy;
            druhy->SetVlastnik(this);
            druhy->SetParent(m_pParent);
            if (CVyxTer* ter = druhy->GetTer())
                ter->SetPoloha(GetPoloha());
            SetModified(ZMENA_BODU_POLOHA);
        } else {
            zahozene.push_back(L"druhý terénní bod");
        }
    }
    return prevzate;
}

void CVyxBod::SlucBod(CVyxBod& jiny)
{
    if (&jiny == this)
        return;
    PrevezmiPripojky(&jiny);
    std::vector<std::wstring> zahozene;
    if (JeDruhu(ccLomBod) && jiny.JeDruhu(ccLomBod))
        static_cast<CVyxLomBod*>(this)->PrevezmiSachtu(static_cast<CVyxLomBod&>(jiny), zahozene);
    PrevezmiUdajeUzivatele(jiny, zahozene);
    OznamZahozene(jiny, zahozene);
}

void CVyxBod::OznamZahozene(const CVyxBod& jiny, const std::vector<std::wstring>& zahozene) const
{
    if (zahozene.empty())
        return;
    std::wstring seznam;
    for (const std::wstring& polozka : zahozene)
        seznam += (seznam.empty() ? L"" : L", ") + polozka;
    const CVyxTrasa* trasa = GetTrasa();
    const std::wstring cil = JeDruhu(ccLomBod)
                                 ? FormatujZpravu(L"lomového bodu %ls", GetName())
                                 : FormatujZpravu(L"terénního bodu ve staničení %.2f", GetStaniceni());
    const std::wstring zdroj = jiny.JeDruhu(ccLomBod) ? FormatujZpravu(L"Lomový bod %ls", jiny.GetName()) : L"Terénní bod";
    TiskniNaPrikazovyRadek(FormatujZpravu(L"\n%ls trasy %ls byl sloučen do %ls, který si ponechal své vlastní údaje; "
                                          L"tyto údaje sloučeného bodu byly zrušeny: %ls.",
                                          zdroj.c_str(), trasa ? trasa->GetName() : L"", cil.c_str(), seznam.c_str()));
}

void CVyxBod::PosunPripojky(const cad::Point2d& poloha)
{
    if (!m_pVazby)
        return;
    m_pVazby->pripojky.erase(nullptr);
    const std::set<CVyxPripojka*> pripojky = m_pVazby->pripojky;
    for (CVyxPripojka* pripojka : pripojky)
        pripojka->PresunZacatek(poloha);
}

bool CVyxBod::ZaregistrujChranicku(CVyxChranicka* chranicka) { return Vazby().chranicky.insert(chranicka).second; }

void CVyxBod::PrevezmiChranicky(CVyxBod* jiny)
{
    if (!jiny->m_pVazby)
        return;
    const std::set<CVyxChranicka*> chranicky = std::move(jiny->m_pVazby->chranicky);
    jiny->m_pVazby->chranicky.clear();
    for (CVyxChranicka* chranicka : chranicky) {
        if (!chranicka)
            continue;
        bool nalezena = false;
        if (chranicka->GetZacatek() == jiny) {
            chranicka->SetZacatek(this);
            nalezena = true;
        }
        if (chranicka->GetKonec() == jiny) {
            chranicka->SetKonec(this);
            nalezena = true;
        }
        CVyxTrasa* vlastnik = chranicka->GetTrasa();
        const auto* seznam = vlastnik ? &vlastnik->GetChranicky() : nullptr;
        if (nalezena && chranicka->GetZacatek() == chranicka->GetKonec() && seznam &&
            std::find(seznam->begin(), seznam->end(), chranicka) != seznam->end()) {
            // Both ends merged into this point: a casing of no length protects nothing, and
            // the profile cannot draw it. It goes, and the user is told.
            chranicka->OznamBezDelky(*this);
            vlastnik->SmazChranicku(chranicka);
            continue;
        }
        if (nalezena) {
            Vazby().chranicky.insert(chranicka);
            continue;
        }
        CVyxTrasa* trasa = GetTrasa();
        const std::wstring text = FormatujZpravu(
            L"Na trase %ls nalezena chránička s nekonzistentními parametry, bude vymazána", trasa ? trasa->GetName() : L"");
        ui::messageBox(nullptr, text, L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Warning);
        if (trasa)
            trasa->SmazChranicku(chranicka);
    }
}

void CVyxBod::SmazChranicky()
{
    if (!m_pVazby)
        return;
    const std::set<CVyxChranicka*> chranicky = std::move(m_pVazby->chranicky);
    m_pVazby->chranicky.clear();
    CVyxTrasa* trasa = GetTrasa();
    for (CVyxChranicka* chranicka : chranicky) {
        if (!chranicka)
            continue;
        // The other end must not keep the casing that is going away.
        for (CVyxBod* konec : {chranicka->GetZacatek(), chranicka->GetKonec()})
            if (konec && konec != this)
                konec->OdregistrujChranicku(chranicka);
        const auto& seznam = trasa ? trasa->GetChranicky() : std::vector<CVyxChranicka*>();
        if (std::find(seznam.begin(), seznam.end(), chranicka) != seznam.end()) {
            trasa->SmazChranicku(chranicka);
            continue;
        }
        // Not the route's: whoever owns it keeps it, but not anchored at a point that is gone.
        if (chranicka->GetZacatek() == this)
            chranicka->SetZacatek(nullptr);
        if (chranicka->GetKonec() == this)
            chranicka->SetKonec(nullptr);
    }
}
