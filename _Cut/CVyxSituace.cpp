// The plan of a route: its lines and manhole circles, its 3D pipes and manholes, and its
// labels (break labels, section labels, the route label) with the tags that find them again.
#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPopisy.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSachta.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCsv.h"
#include "_Cut/VyxCutPomocne.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxFunkceDWG.h"
#include "_Spolecny/CVyxSet.h"
#include "_Spolecny/CVyxTrans.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Geometry.h"
#include "cad/Objects.h"
#include "cad/SymbolTables.h"
#include "host/Host.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cwchar>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr double kDvePi = 2.0 * cad::kPi;

std::wstring FormatujPopis(const wchar_t* format, ...)
{
    wchar_t buffer[512];
    va_list argumenty;
    va_start(argumenty, format);
    const int n = std::vswprintf(buffer, 512, format, argumenty);
    va_end(argumenty);
    if (n < 0)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return std::wstring(buffer, std::size_t(n));
}

double Uhel(const cad::Vector2d& v)
{
    double a = std::atan2(v.y, v.x);
    if (a < 0.0)
        a += kDvePi;
    return a;
}

cad::Vector2d Jednotkovy(const cad::Vector2d& v)
{
    const double d = v.length();
    return d > 0.0 ? v / d : cad::Vector2d(1.0, 0.0);
}

cad::Point3d Bod3(const cad::Point2d& p, double z = 0.0) { return {p.x, p.y, z}; }

// The direction a label's text reads along: its own or the reverse, whichever reads upright
// (as the section labels: from the UCS x axis, not between 140 and 280 degrees); where both
// do, the one reaching further to the right.
cad::Vector2d CitelnySmer(const cad::Vector2d& smer, double uhelOsyX)
{
    const bool tam = JeTextCitelny(Uhel(smer), uhelOsyX), zpet = JeTextCitelny(Uhel(-smer), uhelOsyX);
    if (tam != zpet)
        return tam ? smer : -smer;
    const cad::Vector2d osa(std::cos(uhelOsyX), std::sin(uhelOsyX));
    return smer.dot(osa) >= 0.0 ? smer : -smer;
}

// The reading directions of the labels of one route, in its order. A label that reads
// upright one way only takes it; labels that read upright both ways (steep ones) read as
// their neighbours, so that a route's labels do not turn from one reading to the other where
// their directions pass the vertical. A run of such labels between two labels that read
// differently turns where it meets fewer of them the other way; at a tie, and with no
// neighbour at all, the reading further to the right wins.
std::vector<cad::Vector2d> SmeryCteniPopisu(const std::vector<cad::Vector2d>& smery, double uhelOsyX)
{
    const std::size_t n = smery.size();
    std::vector<cad::Vector2d> cteni(n);
    std::vector<char> dany(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const bool tam = JeTextCitelny(Uhel(smery[i]), uhelOsyX), zpet = JeTextCitelny(Uhel(-smery[i]), uhelOsyX);
        if (tam == zpet)
            continue;
        cteni[i] = tam ? smery[i] : -smery[i];
        dany[i] = 1;
    }
    auto jako = [&](std::size_t i, const cad::Vector2d& soused) {
        return smery[i].dot(soused) >= 0.0 ? smery[i] : -smery[i];
    };
    for (std::size_t i = 0; i < n;) {
        if (dany[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && !dany[j])
            ++j;
        // The run [i, j) read on from its left neighbour, or back from its right one.
        const bool vlevo = i > 0, vpravo = j < n;
        std::vector<cad::Vector2d> zleva(j - i), zprava(j - i);
        cad::Vector2d predchozi = vlevo ? cteni[i - 1] : CitelnySmer(smery[i], uhelOsyX);
        for (std::size_t k = i; k < j; ++k)
            predchozi = zleva[k - i] = jako(k, predchozi);
        cad::Vector2d dalsi = vpravo ? cteni[j] : CitelnySmer(smery[j - 1], uhelOsyX);
        for (std::size_t k = j; k-- > i;)
            dalsi = zprava[k - i] = jako(k, dalsi);
        auto otoceni = [&](const std::vector<cad::Vector2d>& v) {
            int pocet = (vlevo && v.front().dot(cteni[i - 1]) < 0.0) + (vpravo && v.back().dot(cteni[j]) < 0.0);
            for (std::size_t k = 1; k < v.size(); ++k)
                pocet += v[k].dot(v[k - 1]) < 0.0;
            return pocet;
        };
        const int a = otoceni(zleva), b = otoceni(zprava);
        const bool doleva = a != b ? a < b : zleva.front().dot(CitelnySmer(smery[i], uhelOsyX)) > 0.0;
        std::copy(doleva ? zleva.begin() : zprava.begin(), doleva ? zleva.end() : zprava.end(), cteni.begin() + std::ptrdiff_t(i));
        i = j;
    }
    return cteni;
}

// Appends through the transaction; a refusal throws after the printed reason.
void PridejEntitu(CVyxTrans& transakce, std::unique_ptr<cad::Entity> entita, cad::ObjectId hladina)
{
    if (!hladina.isNull())
        entita->setLayer(hladina);
    if (!transakce.PridejEntituDoBloku(entita))
        VYX_THROW("Nelze přidat entitu do výkresu");
}

// The layer of the plan geometry: connections have their own.
cad::ObjectId HladinaGeometrie(const CVyxTrasa& trasa)
{
    return NacteneNastaveni().m_idHladinDalsich[(trasa.GetDruh() & ccPripojka) ? 1 : 0];
}

uint32_t IdSite(const CVyxTrasa& trasa)
{
    const CVyxSit* sit = trasa.GetSitTrasy();
    return sit ? uint32_t(sit->GetIdSite()) : 0u;
}

cad::Database& DatabazeZaznamu(cad::BlockTableRecord* zaznam)
{
    if (zaznam && zaznam->database())
        return *zaznam->database();
    return PracovniDatabaze();
}

// The drawing scale kept in the settings for the labels.
double MeritkoPopisu() { return NacteneNastaveni().m_dMeritkoPopisu; }

// Width of a text in the small label style.
double SirkaMaleho(CSirkyTextu& sirky, const std::wstring& text, double vyska)
{
    return sirky.Sirka(text, vyska, NacteneNastaveni().m_idTextovychStylu[0]);
}

// Angle of the x axis of the model space's coordinate system.
double UhelOsyXUcs(const cad::Database& db)
{
    const cad::Vector3d x = db.modelSpaceUcs().xAxis;
    return std::atan2(x.y, x.x);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Tags

bool OznacPopis(cad::Object* popis, int16_t druh, uint64_t klic)
{
    bool ok = PridejXDataInt(popis, druh, 1070);
    ok = PridejXDataInt(popis, DolniPolovinaKlice(klic), 1071) && ok;
    ok = PridejXDataInt(popis, HorniPolovinaKlice(klic), 1071) && ok;
    return ok;
}

bool CtiOznaceniPopisu(const cad::Object* popis, int16_t& druh, uint64_t& klic)
{
    int32_t dolni = 0, horni = 0;
    if (!CtiXDataInt(popis, druh, dolni, horni))
        return false;
    klic = (uint64_t(uint32_t(horni)) << 32) | uint32_t(dolni);
    return true;
}

bool PrepisKlicPopisu(cad::Object* popis, uint64_t klic)
{
    if (!popis)
        return false;
    // The items the reading takes: the first 1070 item and the two 1071 items behind it.
    cad::ItemList rb = popis->xdata(VYXU_APLIKACE);
    for (std::size_t i = 0; i < rb.size(); ++i) {
        if (rb[i].code != 1070)
            continue;
        if (i + 2 >= rb.size() || rb[i + 1].code != 1071 || rb[i + 2].code != 1071)
            return false;
        rb[i + 1] = cad::Item::integer(1071, DolniPolovinaKlice(klic));
        rb[i + 2] = cad::Item::integer(1071, HorniPolovinaKlice(klic));
        return popis->setXdata(VYXU_APLIKACE, std::move(rb)) == cad::Status::Success;
    }
    return false;
}

std::map<uint64_t, cad::ObjectId>* MapyPopisu::Mapa(int16_t druh)
{
    switch (druh) {
    case POPIS_LOMU_BLOK: return &lomyBloky;
    case POPIS_LOMU_MLEADER: return &lomyMLeadery;
    case POPIS_USEKU: return &useky;
    case POPIS_TRASY: return &trasy;
    default: return nullptr;
    }
}

cad::ObjectId MapyPopisu::Najdi(int16_t druh, uint64_t klic) const
{
    auto* mapa = const_cast<MapyPopisu*>(this)->Mapa(druh);
    if (!mapa)
        return {};
    auto it = mapa->find(klic);
    return it == mapa->end() ? cad::ObjectId() : it->second;
}

namespace VyxCut {

// Labels are block references, texts, mtexts and multileaders (and what derives from them:
// attributes and their definitions). The kind's name first: the walk meets every entity
// of the drawing, and a cast that fails costs far more than comparing it.
bool JeDruhPopisu(const cad::Object* o)
{
    if (!o)
        return false;
    const std::string_view nazev = o->dxfName();
    if (nazev == cad::BlockReference::kDxfName)
        return dynamic_cast<const cad::BlockReference*>(o) != nullptr;
    if (nazev == cad::Text::kDxfName || nazev == cad::Attribute::kDxfName || nazev == cad::AttributeDefinition::kDxfName)
        return dynamic_cast<const cad::Text*>(o) != nullptr;
    if (nazev == cad::MText::kDxfName)
        return dynamic_cast<const cad::MText*>(o) != nullptr;
    if (nazev == cad::Multileader::kDxfName)
        return dynamic_cast<const cad::Multileader*>(o) != nullptr;
    return false;
}

int CNajdiBlokyPopisu::operator()(cad::ObjectId idEntity)
{
    const cad::Object* nahled = DejTransakci()->peek(idEntity);
    if (!JeDruhPopisu(nahled))
        return 0;
    if (idEntity.isErased())
        return 0;
    // The tag read before the entity is opened: most texts and blocks of a drawing are no
    // labels, and only the labels need opening.
    int16_t druh = 0;
    uint64_t klic = 0;
    if (!CtiOznaceniPopisu(nahled, druh, klic))
        return 0;
    auto* mapa = m_pMapy ? m_pMapy->Mapa(druh) : nullptr;
    if (!mapa)
        return 0;
    if (!OtevriProCteni(idEntity))
        return -1;
    mapa->emplace(klic, idEntity);   // a copy met later keeps the first one
    return 1;
}

int CVymazBlokyPopisu::operator()(cad::ObjectId idEntity)
{
    if (!JeDruhPopisu(DejTransakci()->peek(idEntity)))
        return 0;
    cad::Entity* e = OtevriProZapis(idEntity);
    if (!e)
        return -1;
    int16_t druh = 0;
    uint64_t klic = 0;
    if (!CtiOznaceniPopisu(e, druh, klic))
        return 0;
    if (!m_pVlastnik || !m_pVlastnik->IsOwnId(klic))
        return 0;
    const bool lomy = (m_iMaska & 0x7) && (druh & (POPIS_LOMU_BLOK | POPIS_LOMU_MLEADER));
    const bool useky = (m_iMaska & 0x78) && (druh & POPIS_USEKU);
    if (!lomy && !useky)
        return 0;
    return e->erase() == cad::Status::Success ? 1 : -1;
}

} // namespace VyxCut

void PreznacPopisy(const std::map<uint64_t, uint64_t>& lomy, const std::map<uint64_t, uint64_t>& useky)
{
    host::Host* h = host::Host::instanceOrNull();
    host::Document* dokument = h ? h->documents().current() : nullptr;
    if ((lomy.empty() && useky.empty()) || !dokument || !dokument->hasDatabase())
        return;
    cad::Database& db = dokument->database();
    const auto* model = dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()));
    if (!model)
        return;
    // The keys the points take: a label holding one that is no key moved here stands for a
    // point or route gone (left by an open or a removal), and kept it became a second label
    // of the point that takes its key.
    std::set<uint64_t> noveLomy, noveUseky;
    for (const auto& [stary, novy] : lomy)
        if (!lomy.count(novy))
            noveLomy.insert(novy);
    for (const auto& [stary, novy] : useky)
        if (!useky.count(novy))
            noveUseky.insert(novy);
    // Read first, then rewritten: a key may be another label's old one.
    std::vector<std::pair<cad::ObjectId, uint64_t>> zmeny;
    std::vector<cad::ObjectId> zbyle;
    for (cad::ObjectId id : model->entityIds()) {
        const cad::Object* nahled = db.peek(id);
        if (id.isErased() || !VyxCut::JeDruhPopisu(nahled))
            continue;
        int16_t druh = 0;
        uint64_t klic = 0;
        if (!CtiOznaceniPopisu(nahled, druh, klic))
            continue;
        const std::map<uint64_t, uint64_t>* mapa =
            druh == POPIS_USEKU ? &useky : (druh == POPIS_LOMU_BLOK || druh == POPIS_LOMU_MLEADER) ? &lomy : nullptr;
        if (!mapa)
            continue;
        if (auto it = mapa->find(klic); it != mapa->end()) {
            if (it->second != klic)
                zmeny.emplace_back(id, it->second);
        } else if ((mapa == &useky ? noveUseky : noveLomy).count(klic)) {
            zbyle.push_back(id);
        }
    }
    for (cad::ObjectId id : zbyle) {
        cad::Object* popis = nullptr;
        if (db.open(id, cad::OpenMode::Write, popis) != cad::Status::Success || !popis)
            continue;
        popis->erase();
        popis->close();
    }
    for (const auto& [id, klic] : zmeny) {
        cad::Object* popis = nullptr;
        if (db.open(id, cad::OpenMode::Write, popis) != cad::Status::Success || !popis)
            continue;
        PrepisKlicPopisu(popis, klic);
        popis->close();
    }
}

void VymazPopisTrasy(uint64_t klic)
{
    host::Host* h = host::Host::instanceOrNull();
    host::Document* dokument = h ? h->documents().current() : nullptr;
    if (!dokument || !dokument->hasDatabase())
        return;
    cad::Database& db = dokument->database();
    const auto* model = dynamic_cast<const cad::BlockTableRecord*>(db.peek(db.modelSpace()));
    if (!model)
        return;
    std::vector<cad::ObjectId> popisy;
    for (cad::ObjectId id : model->entityIds()) {
        const cad::Object* nahled = db.peek(id);
        int16_t druh = 0;
        uint64_t k = 0;
        if (!id.isErased() && VyxCut::JeDruhPopisu(nahled) && CtiOznaceniPopisu(nahled, druh, k) && druh == POPIS_TRASY &&
            k == klic)
            popisy.push_back(id);
    }
    for (cad::ObjectId id : popisy) {
        cad::Object* popis = nullptr;
        if (db.open(id, cad::OpenMode::Write, popis) != cad::Status::Success || !popis)
            continue;
        popis->erase();
        popis->close();
    }
}

// ---------------------------------------------------------------------------------------
// Plan and 3D geometry

void CVyxTrasa::VykresliSituaci(CVyxTrans& transakce)
{
    const cad::ObjectId hladina = HladinaGeometrie(*this);
    auto kruh = [&](CVyxLomBod* bod) {
        if (!bod->MaSachtu())
            return;
        const double polomer = bod->GetSachta()->GetPrumer() * 0.5;
        PridejEntitu(transakce, std::make_unique<cad::Circle>(Bod3(bod->GetPoloha()), polomer, cad::Vector3d::zAxis()),
                     hladina);
    };
    CVyxLomBod* predchozi = PrvniLomBod();
    kruh(predchozi);
    for (CVyxLomBod* bod : m_Lomy) {
        if (bod == predchozi)
            continue;
        kruh(bod);
        PridejEntitu(transakce, std::make_unique<cad::Line>(Bod3(predchozi->GetPoloha()), Bod3(bod->GetPoloha())),
                     hladina);
        predchozi = bod;
    }
}

void CVyxTrasa::Vykresli3D(CVyxTrans& transakce)
{
    const cad::ObjectId hladina = HladinaGeometrie(*this);
    CVyxLomBod* predchozi = PrvniLomBod();
    if (!predchozi->HasNiveleta())
        VYX_THROW("Lom nemá niveletu, nelze vykreslit");
    auto sachta = [&](CVyxLomBod* bod) {
        // A mouth shares the manhole of the point it joins, which draws it: drawn by both,
        // the network's model held two solids in one place.
        if (bod->GetNositelSachty() != bod)
            return;
        if (std::unique_ptr<cad::Solid3d> teleso = VytvorSachtu3D(*bod))
            PridejEntitu(transakce, std::move(teleso), hladina);
    };
    sachta(predchozi);
    for (CVyxLomBod* bod : m_Lomy) {
        if (bod == predchozi)
            continue;
        sachta(bod);
        // A drop mark without a drop level is no drop: the pipe leaves at the invert, as
        // the profile draws it.
        const bool spadiste = predchozi->MaPriznak(LOM_SPADISTE) && predchozi->GetSpadiste(true) != NEZADANO;
        const double zacatek = spadiste ? predchozi->GetSpadiste(true) : predchozi->GetNiveleta(true);
        const double konec = bod->GetNiveleta(true);
        if (zacatek == NEZADANO || konec == NEZADANO)
            VYX_THROW("Nelze vytvořit trubku - lom nemá definovánu niveletu");
        const CVyxUsek* usek = predchozi->GetVlastniUsek();
        const double d = usek ? usek->GetVnejsiPrumer() : 0.0;
        std::unique_ptr<cad::Solid3d> trubka;
        if (VytvorValec(Bod3(predchozi->GetPoloha(), zacatek + d / 2.0), Bod3(bod->GetPoloha(), konec + d / 2.0), d,
                        trubka) != 0 ||
            !trubka)
            VYX_THROW("Nelze vytvořit trubku (chyba ARX)");
        PridejEntitu(transakce, std::move(trubka), hladina);
        predchozi = bod;
    }
}

// ---------------------------------------------------------------------------------------
// Break labels

void CVyxLomBod::SmerPopisuLomu(cad::Vector2d& smer, bool& siroky)
{
    const cad::Point2d p = GetPoloha();
    cad::Vector2d vstup, vystup;
    if (m_pPredchozi && m_pDalsi) {
        vstup = m_pPredchozi->GetPoloha() - p;
        vystup = m_pDalsi->GetPoloha() - p;
    } else if (m_pDalsi) {
        vystup = m_pDalsi->GetPoloha() - p;
        vstup = -vystup;   // the next point mirrored through this one
    } else if (m_pPredchozi) {
        vstup = m_pPredchozi->GetPoloha() - p;
        vystup = -vstup;
    } else {
        vstup = {-1.0, 0.0};
        vystup = {1.0, 0.0};
    }
    const cad::Vector2d a = Jednotkovy(vstup), b = Jednotkovy(vystup);
    if (std::fabs(a.cross(b)) <= 1e-5 || (a + b).length() <= 1e-9)
        smer = a.perpendicular();
    else
        smer = Jednotkovy(a + b);
    double beta = Uhel(vstup) - Uhel(vystup);
    while (beta < 0.0)
        beta += kDvePi;
    while (beta >= kDvePi)
        beta -= kDvePi;
    siroky = beta > cad::kPi - NacteneNastaveni().m_Tol.equalPoint;
}

namespace {

// A height that is not set stays empty: "-1000.00" on a plan would read as a level.
std::wstring TextVysky(double vyska) { return vyska == NEZADANO ? std::wstring() : FormatujPopis(L"%.2f", vyska); }

std::wstring TextPoklopu(CVyxLomBod& bod) { return TextVysky(bod.GetReferencniTeren()); }

std::wstring TextDna(CVyxLomBod& bod, int32_t priznaky)
{
    // A drop mark without a drop level gets no empty brackets.
    if ((priznaky & 4) && bod.MaPriznak(LOM_SPADISTE) && bod.GetSpadiste(true) != NEZADANO)
        return TextVysky(bod.GetNiveleta(true)) + L"(" + TextVysky(bod.GetSpadiste(true)) + L")";
    return TextVysky(bod.GetNiveleta(true));
}

std::wstring StavZobrazeni(int32_t priznaky)
{
    if ((priznaky & 1) && (priznaky & 2))
        return L"Číslo,výšky";
    if (priznaky & 1)
        return L"Číslo";
    return L"Výšky";
}

// The label block is drawn at the label's own scale s (a drawing distance per block unit):
// its name, 3 high at 2 in the block, ends at 2 s + w in the drawing, and the levels that
// the stretch moves start half a unit beyond the distance. Computing the distance at
// another scale than the block is drawn at puts the levels over the name.
double VzdalenostPopisu(CVyxLomBod& bod, double s, CSirkyTextu& sirky)
{
    if (!(s > 0.0))
        s = 1.0;
    return 2.0 * s + SirkaMaleho(sirky, bod.GetName(), 3.0 * s) + 0.5;
}

// The scale a label reference is drawn at (its x scale; 1 for none).
double MeritkoReference(cad::ObjectId id)
{
    cad::Database* db = id.database();
    const auto* r = db ? dynamic_cast<const cad::BlockReference*>(db->peek(id)) : nullptr;
    const double s = r ? std::fabs(r->scaleFactors().x) : 1.0;
    return s > 0.0 ? s : 1.0;
}

} // namespace

std::wstring CVyxLomBod::TextPopisuLomu(int32_t priznaky)
{
    std::wstring text;
    if (priznaky & 2) {
        text = FormatujPopis(L"km %.5f - ", GetStaniceni() / 1000.0);
        // "km 0.12346 - " reads "km 0.123 46 - "
        text.insert(text.size() - 5, L" ");
    }
    if (priznaky & 1)
        text = std::wstring(GetName()) + L" - " + text;
    if ((priznaky & 4) && !GetPopis().empty())
        text += GetPopis() + L" - ";
    if (text.size() >= 3)
        text.erase(text.size() - 3, 2);   // the " -" of the last separator; its blank stays
    return text;
}

cad::Vector2d CVyxLomBod::SmerTextuPopisu()
{
    cad::Vector2d u;
    bool siroky = false;
    SmerPopisuLomu(u, siroky);
    const CVyxTrasa* trasa = GetTrasa();
    // The block reaches out of a wide bend along its x axis; the leader's text reads along
    // the label's direction there (see below).
    if (trasa && trasa->GetTypPopisu() == 1)
        return siroky ? u : -u;
    return siroky ? -u : u;
}

void CVyxLomBod::VytvorPopisLomu(cad::BlockTableRecord* zaznam, int32_t priznaky, CSirkyTextu& sirky,
                                 const cad::Vector2d* cteni)
{
    if (!m_bPopisovat || MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY))
        return;
    CVyxTrasa* trasa = GetTrasa();
    if (!trasa)
        return;
    CVyxNastav& n = NacteneNastaveni();
    const double s = n.m_dMeritkoPopisu;
    const cad::ObjectId hladina = n.m_idHladinSite[0];
    const uint64_t klic = GetId();
    cad::Vector2d u;
    bool siroky = false;
    SmerPopisuLomu(u, siroky);
    const cad::Point2d p = GetPoloha();
    cad::Database& db = DatabazeZaznamu(zaznam);

    if (trasa->GetTypPopisu() != 1) {
        const cad::ObjectId blok = n.m_idBloku[rez::BLOK_POPIS_SACHTY];
        const auto* definice = blok.isNull() ? nullptr : dynamic_cast<const cad::BlockTableRecord*>(db.peek(blok));
        if (!definice || !definice->isDynamic())
            VYX_THROW("Blok popisu šachty (vcut_popis_sachty.dwg) nebyl nalezen v adresáři ...\\_BLOKY\nnebo není "
                      "dynamický blok - porušená instalace utilit");
        bool zrcadlit = false;
        if (siroky)
            u = -u;
        else
            zrcadlit = true;
        // Texts read along the block's x axis whatever the mirror: a label whose texts
        // would not read upright is turned round and mirrored, so it still reaches to the
        // same side, its texts upright and the cover level above the invert.
        const cad::Vector2d smer = cteni ? *cteni : CitelnySmer(u, UhelOsyXUcs(db));
        double uhel = Uhel(u);
        if (smer.dot(u) < 0.0) {
            uhel = uhel >= cad::kPi ? uhel - cad::kPi : uhel + cad::kPi;
            zrcadlit = !zrcadlit;
        }
        // At the label scale, so that texts, ticks and the stretch agree with each other.
        const double k = s > 0.0 ? s : 1.0;
        VlozeniBloku v(blok, p, hladina, uhel, k, k);
        if (priznaky & 1)
            v.PridejAtribut(L"OZNS", GetName(), false);
        if (priznaky & 2) {
            v.PridejAtribut(L"POKLOP", TextPoklopu(*this), false);
            v.PridejAtribut(L"DNO", TextDna(*this, priznaky), false);
        }
        v.PridejDynVlastnost(L"VZDALENOST", VzdalenostPopisu(*this, k, sirky));
        v.NastavZrcadleni(zrcadlit);
        v.NastavZobrazeni(StavZobrazeni(priznaky));
        const ParametryBloku parametry = v.DejParametry();
        cad::BlockReference* r = nullptr;
        const cad::ObjectId id = VytvorReferenciBloku(r, parametry, zaznam, false, false);
        if (id.isNull() || !r)
            VYX_THROW("Nepodařilo se vytvořit popis");
        if (!OznacPopis(r, POPIS_LOMU_BLOK, klic))
            TiskniNaPrikazovyRadek(L"\nNepodařilo se přidat informace k popisu lomu");
        r->close();
        NastavDynamickeVlastnosti(id, parametry);
        return;
    }

    const std::wstring text = TextPopisuLomu(priznaky);
    n.Glob_prepinace |= PREP_ZAROVNAVAT_POPISY;
    cad::Vector2d c = u;
    u = -u;
    bool vpravo = false;
    cad::Point2d doskok;
    if (!siroky) {
        c = -c;
        doskok = p + cad::Vector2d(1.0, 0.0).rotatedBy(Uhel(u) + cad::kPi / 5.0) * (8.0 * s);
    } else {
        doskok = p + cad::Vector2d(1.0, 0.0).rotatedBy(Uhel(u) - cad::kPi / 5.0) * (8.0 * s);
        vpravo = true;
    }
    const cad::ObjectId styl = ZajistiStylMultiodkazu(L"VX_SIPKA");
    const cad::ObjectId stylTextu = ZajistiTextovyStyl(L"VX_TXT_MALY");
    if (styl.isNull() || stylTextu.isNull())
        VYX_THROW("Nelze nastavit ML nebo TXT style");
    double meritko = 1.0;
    try {
        meritko = MeritkoVykresu();
    } catch (const CVyxException&) {
        VYX_THROW("Nelze získat aktuální měřítko(annotaton scale)");
    }
    const cad::Point2d umisteni = doskok + c * (2.0 * s);
    // The text reads along c, upright: a direction that would not read upright is turned
    // round and the text attached at its other end, so that it keeps its place beyond the
    // landing.
    cad::Vector2d smerTextu = c;
    bool textVpravo = vpravo;
    if ((cteni ? *cteni : CitelnySmer(c, UhelOsyXUcs(db))).dot(c) < 0.0) {
        smerTextu = -c;
        textVpravo = !vpravo;
    }

    auto novy = std::make_unique<cad::Multileader>();
    cad::Multileader* m = novy.get();
    cad::ObjectId id;
    if (zaznam->appendEntity(std::move(novy), &id) != cad::Status::Success)
        VYX_THROW("Nelze vytvořit odkazku popisu");
    int chyby = 0;
    auto over = [&](cad::Status st) {
        if (st != cad::Status::Success)
            ++chyby;
    };
    over(m->setContents(text));
    over(m->setTextStyle(stylTextu));
    over(m->setTextHeight(2.0 * meritko));
    // The arrow of the style, at the annotation scale as the text (the entity keeps its
    // own size, not the style's).
    if (const auto* ms = dynamic_cast<const cad::MultileaderStyle*>(db.peek(styl)))
        over(m->setArrowSize(ms->arrowSize * meritko));
    over(m->setTextAttachment(textVpravo ? cad::MText::MiddleRight : cad::MText::MiddleLeft));
    over(m->setTextDirection({smerTextu.x, smerTextu.y, 0.0}));
    over(m->setBlockConnectionType(1));
    over(m->setStyle(styl));
    over(m->setTextLocation(Bod3(umisteni)));
    cad::Multileader::Leader odkaz;
    odkaz.landingPoint = Bod3(doskok);
    odkaz.doglegDirection = vpravo ? cad::Vector3d(0.0, 1.0, 0.0) : cad::Vector3d(0.0, -1.0, 0.0);
    odkaz.lines.push_back({{Bod3(p), Bod3(doskok)}});
    over(m->addLeader(odkaz));
    over(m->setTextAlignment(textVpravo ? 2 : 0));
    over(m->setTextLeftAttachment(2));
    over(m->setTextRightAttachment(2));
    if (!hladina.isNull())
        over(m->setLayer(hladina));
    NastavDleHladiny(m, &db);
    if (chyby) {
        m->erase();
        m->close();
        VYX_THROW("Neočekávaná chyba při nastavování textu");
    }
    if (!OznacPopis(m, POPIS_LOMU_MLEADER, klic))
        TiskniNaPrikazovyRadek(L"\nNepodařilo se přidat informace k popisu lomu");
    m->close();
}

void CVyxLomBod::AktualizujPopisLomu(uint64_t, cad::ObjectId idPopisu, int32_t priznaky, CSirkyTextu& sirky)
{
    CVyxTrasa* trasa = GetTrasa();
    cad::Database* db = idPopisu.database();
    if (!trasa || !db)
        VYX_THROW("Nelze otevřít existující referenci popisu lomu (gravitační trasa)");
    // A point that became a mouth since it was labelled loses its label: the recipient's
    // own label stands there.
    const bool bezPopisu = !m_bPopisovat || MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY);
    const cad::Point3d poloha = Bod3(GetPoloha());
    // A point moved since it was labelled takes its label along, as the user placed it
    // around the point.
    auto posun = [&](cad::Entity* e, const cad::Point3d& kotva) {
        if (!kotva.isEqualTo(poloha, cad::Tolerance(1e-9)))
            e->transformBy(cad::Matrix3d::translation(poloha - kotva));
    };
    if (trasa->GetTypPopisu() == 1) {
        cad::Multileader* m = nullptr;
        if (db->open(idPopisu, cad::OpenMode::Write, m) != cad::Status::Success || !m)
            VYX_THROW("Nelze otevřít existující referenci popisu lomu (tlaková trasa)");
        if (bezPopisu) {
            m->erase();
            m->close();
            return;
        }
        const cad::Status s = m->setContents(TextPopisuLomu(priznaky));
        if (cad::Point3d sipka; m->firstVertex(sipka) == cad::Status::Success)
            posun(m, sipka);
        m->close();
        if (s != cad::Status::Success)
            VYX_THROW("Nelze aktualizovat text popisu lomu (tlaková trasa)");
        return;
    }
    cad::BlockReference* r = nullptr;
    if (db->open(idPopisu, cad::OpenMode::Write, r) != cad::Status::Success || !r)
        VYX_THROW("Nelze otevřít existující referenci popisu lomu (gravitační trasa)");
    if (bezPopisu) {
        r->erase();
        r->close();
        return;
    }
    posun(r, r->position());
    auto nastav = [&](const wchar_t* tag, const std::wstring& text) {
        cad::Attribute* a = nullptr;
        if (OtevriAtributProZapis(r, a, tag) && a) {
            a->setTextString(text);
            a->close();
        }
    };
    nastav(L"POKLOP", TextPoklopu(*this));
    nastav(L"DNO", TextDna(*this, priznaky));
    if (priznaky & 1)
        nastav(L"OZNS", GetName());
    r->close();
    ParametryBloku p;
    // The reference keeps the scale it was drawn at.
    p.DynVlastnosti.PridejRealne(L"VZDALENOST", VzdalenostPopisu(*this, MeritkoReference(idPopisu), sirky));
    p.DynVlastnosti.PridejText(L"ZOBRAZENI", StavZobrazeni(priznaky));
    NastavDynamickeVlastnosti(idPopisu, p);
}

// ---------------------------------------------------------------------------------------
// Section labels

namespace {
void SestavPopisUseku(const CVyxUsek& usek, std::wstring& text, bool& zalomeno, bool& napric, int32_t priznaky,
                      CSirkyTextu& sirky)
{
    const double s = MeritkoPopisu();
    usek.SestavPopis(text, zalomeno, napric, uint32_t(priznaky), s,
                     [s, &sirky](const std::wstring& t) { return SirkaMaleho(sirky, t, 2.0 * s); });
}
} // namespace

void CVyxUsek::PopisVSituaci(cad::BlockTableRecord* zaznam, int32_t priznaky, CSirkyTextu& sirky)
{
    CVyxNastav& n = NacteneNastaveni();
    CVyxLomBod* konec = GetKoncovyBod();
    if (!m_pLomBod || !konec)
        return;
    std::wstring text;
    bool zalomeno = false, napric = false;
    SestavPopisUseku(*this, text, zalomeno, napric, priznaky, sirky);
    const cad::Point2d a = m_pLomBod->GetPoloha(), b = konec->GetPoloha();
    double rotace = Uhel(b - a);
    if (napric)
        rotace += cad::kPi / 2.0;
    cad::Database& db = DatabazeZaznamu(zaznam);
    rotace = UhelTextu(rotace, UhelOsyXUcs(db));
    const cad::Point2d stred((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    // At the label scale, as the text's width was measured.
    const double s = MeritkoPopisu() > 0.0 ? MeritkoPopisu() : 1.0;
    VlozeniBloku v(n.m_idBloku[rez::BLOK_POPIS_USEKU], stred, n.m_idHladinSite[1], rotace, s, s);
    ParametryAtributu& atribut = v.PridejAtribut(L"CUT_POPIS_TR", text, zalomeno);
    if (napric) {
        atribut.HorizontalniRezim = 0;
        atribut.VertikalniRezim = 2;
    }
    cad::BlockReference* r = nullptr;
    const cad::ObjectId id = VytvorReferenciBloku(r, v.DejParametry(), zaznam, false, false);
    if (id.isNull() || !r)
        VYX_THROW("Nepodařilo se vytvořit popis");
    if (cad::Attribute* a = nullptr; OtevriAtributProZapis(r, a, L"CUT_POPIS_TR") && a) {
        // Drawn in the style its width was measured in (the block's definition is in the
        // drawing's wider standard style): a label that fits its section stays inside it
        // and does not run into the next section's.
        if (!n.m_idTextovychStylu[0].isNull())
            a->setTextStyle(n.m_idTextovychStylu[0]);
        // Across the section the label stands on the section's middle itself, not on the
        // point above it that a label along the section uses.
        if (napric) {
            const cad::Point3d naStredu(stred.x, stred.y, a->anchorPoint().z);
            a->setAlignmentPoint(naStredu);
            if (a->isMultiline()) {
                cad::MultilineText m = a->multilineText();
                m.location = naStredu;
                a->setMultilineText(m);
            }
        }
        a->close();
    }
    if (!OznacPopis(r, POPIS_USEKU, m_pLomBod->GetId()))
        TiskniNaPrikazovyRadek(L"\nNepodařilo se přidat informace k popisu úseku");
    r->close();
}

void CVyxUsek::AktualizujPopisVSituaci(cad::ObjectId idReference, int32_t priznaky, CSirkyTextu& sirky)
{
    cad::Database* db = idReference.database();
    cad::BlockReference* r = nullptr;
    if (!db || db->open(idReference, cad::OpenMode::Write, r) != cad::Status::Success || !r)
        VYX_THROW("Nelze otevřít existující referenci popisu úseku");
    std::wstring text;
    bool zalomeno = false, napric = false;
    try {
        SestavPopisUseku(*this, text, zalomeno, napric, priznaky, sirky);
    } catch (...) {
        r->close();
        throw;
    }
    cad::Attribute* a = nullptr;
    if (OtevriAtributProZapis(r, a, L"CUT_POPIS_TR") && a) {
        if (zalomeno) {
            // The lines gather round the point the single line holds, as when created.
            cad::MultilineText m = ViceradkovyPodleZarovnani(*a, text);
            if (a->isMultiline()) {
                const cad::MultilineText stary = a->multilineText();
                m.width = stary.width;
                m.annotative = stary.annotative;
                m.scales = stary.scales;
            }
            a->setTextString(text);
            a->convertToMultiline(m);
        } else {
            // A label that fits on one line again shows its text, not the old lines.
            if (a->isMultiline())
                a->convertToSingleLine();
            a->setTextString(text);
        }
        a->close();
    }
    r->close();
}

// ---------------------------------------------------------------------------------------
// Route labels

void CVyxCut::PopisVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t priznaky, uint32_t maska)
{
    for (auto& [nazev, potomek] : m_Potomci) {
        auto* sit = dynamic_cast<CVyxSit*>(potomek);
        if (!sit)
            continue;
        CVyxNastav& n = NacteneNastaveni();
        // The label layers of this network before its routes label themselves.
        sit->DoplnHladinyPopisu();
        auto zajisti = [&](int i) {
            std::wstring hladina = sit->GetHladina(i + 2);
            n.m_idHladinSite[std::size_t(i)] = ZajistiHladinuSVlastnostmi(hladina, sit->GetBarvaHladiny(i + 2), L"*CONT*");
        };
        if (priznaky & 0x7)
            zajisti(0);
        if (priznaky & 0x78)
            zajisti(1);
        sit->PopisVSituaci(modelSpace, popisy, priznaky, maska);
    }
}

void CVyxTrasa::PopisVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t priznaky, uint32_t)
{
    const int16_t druhLomu = GetTypPopisu() == 1 ? POPIS_LOMU_MLEADER : POPIS_LOMU_BLOK;
    // The labels of the route read one way where they can: their readings are chosen
    // together, over every labelled point in the route's order.
    std::map<const CVyxLomBod*, cad::Vector2d> cteni;
    if (priznaky & 0x7) {
        std::vector<CVyxLomBod*> popsane;
        std::vector<cad::Vector2d> smery;
        for (CVyxLomBod* bod : m_Lomy)
            if (bod->IsPopisovat() && !bod->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY)) {
                popsane.push_back(bod);
                smery.push_back(bod->SmerTextuPopisu());
            }
        const std::vector<cad::Vector2d> vybrane = SmeryCteniPopisu(smery, UhelOsyXUcs(DatabazeZaznamu(&modelSpace)));
        for (std::size_t i = 0; i < popsane.size(); ++i)
            cteni[popsane[i]] = vybrane[i];
    }
    // A label of the other style at a point: the route's style was switched since. One
    // label a point, so the old one goes, as it would when the point's label is switched off.
    const int16_t druhJiny = druhLomu == POPIS_LOMU_MLEADER ? POPIS_LOMU_BLOK : POPIS_LOMU_MLEADER;
    for (CVyxLomBod* bod : m_Lomy) {
        const uint64_t klic = bod->GetId();
        if (priznaky & 0x7) {
            if (const cad::ObjectId stary = popisy.Najdi(druhJiny, klic); !stary.isNull()) {
                cad::Entity* e = nullptr;
                cad::Database* db = stary.database();
                if (!db || db->open(stary, cad::OpenMode::Write, e) != cad::Status::Success || !e)
                    VYX_THROW(druhJiny == POPIS_LOMU_MLEADER
                                  ? "Nelze otevřít existující referenci popisu lomu (tlaková trasa)"
                                  : "Nelze otevřít existující referenci popisu lomu (gravitační trasa)");
                e->erase();
                e->close();
                popisy.Mapa(druhJiny)->erase(klic);
            }
            const cad::ObjectId id = popisy.Najdi(druhLomu, klic);
            if (!id.isNull()) {
                bod->AktualizujPopisLomu(klic, id, priznaky, popisy.sirky);
            } else {
                auto smer = cteni.find(bod);
                bod->VytvorPopisLomu(&modelSpace, priznaky, popisy.sirky, smer != cteni.end() ? &smer->second : nullptr);
            }
        }
        CVyxUsek* usek = bod->GetVlastniUsek();
        if ((priznaky & 0x78) && usek && !usek->GetObjekt()) {
            const cad::ObjectId id = popisy.Najdi(POPIS_USEKU, klic);
            if (id.isNull())
                usek->PopisVSituaci(&modelSpace, priznaky, popisy.sirky);
            else
                usek->AktualizujPopisVSituaci(id, priznaky, popisy.sirky);
        }
    }
}

uint64_t CVyxTrasa::KlicPopisuTrasy() const { return KlicPopisu(IdSite(*this), m_uCisloTrasy, PORADI_POPISU_TRASY); }

std::wstring CVyxTrasa::SestavPopisTrasy(int32_t nastaveni, CVyxUsek*& kotva, double& odsazeni) const
{
    SouhrnDelek souhrn;
    if (nastaveni & 0x8)
        SectiDelkyProfilu(souhrn.dimenze);
    const double delka = m_Lomy.empty() ? 0.0 : GetKonecneStaniceni();
    kotva = nullptr;
    odsazeni = 0.0;
    double predtim = 0.0;
    for (CVyxLomBod* bod : m_Lomy) {
        CVyxUsek* usek = bod->GetVlastniUsek();
        if (!usek)
            continue;
        const double d = usek->GetDelka();
        const CVyxMaterial* material = usek->GetMaterial();
        const CVyxProfil* profil = usek->GetProfil();
        souhrn.Pridej(material ? material->GetName() : std::wstring(), profil ? profil->GetDN() : 0, d);
        if (!kotva && predtim + d > delka / 2.0) {
            kotva = usek;
            odsazeni = delka / 2.0 - predtim;
        }
        predtim += d;
    }
    // A route of zero length stands at its first section.
    if (!kotva)
        for (CVyxLomBod* bod : m_Lomy)
            if ((kotva = bod->GetVlastniUsek()) != nullptr)
                break;

    const std::wstring oddelovac = L" - ";
    std::wstring text;
    if (nastaveni & 0x1) {
        text = GetName();
    } else {
        const std::wstring nazev = GetName();
        const std::size_t mezera = nazev.rfind(L' ');
        text = mezera == std::wstring::npos ? nazev : nazev.substr(mezera);
    }
    text += oddelovac;
    if ((nastaveni & 0x10) && !m_strPopis.empty())
        text += m_strPopis + oddelovac;
    if ((nastaveni & 0x80) && !m_strSO.empty())
        text += m_strSO + oddelovac;
    auto seznam = [&](const std::vector<std::wstring>& polozky) {
        if (polozky.empty())
            return;
        for (const std::wstring& p : polozky)
            text += p + L",";
        text.pop_back();
        text += oddelovac;
    };
    if (nastaveni & 0x4) {
        std::vector<std::wstring> materialy;
        for (const auto& [nazev, dimenze] : souhrn.materialy)
            materialy.push_back(nazev);
        seznam(materialy);
    }
    if (nastaveni & 0x8) {
        std::vector<std::wstring> dn;
        for (const auto& [index, d] : souhrn.dimenze)
            dn.push_back(PopisDN(index));
        seznam(dn);
    }
    if (nastaveni & 0x2)
        text = FormatujPopis(L"%ls%.1f m - ", text.c_str(), delka);
    if (!text.empty())
        text.erase(text.size() >= 3 ? text.size() - 3 : 0);
    return text;
}

bool CVyxTrasa::PopisTrasuVSituaci(cad::BlockTableRecord& modelSpace, MapyPopisu& popisy, int32_t nastaveni, uint32_t)
{
    CVyxUsek* kotva = nullptr;
    double odsazeni = 0.0;
    const std::wstring text = SestavPopisTrasy(nastaveni, kotva, odsazeni);
    const uint64_t klic = KlicPopisuTrasy();

    if (const cad::ObjectId id = popisy.Najdi(POPIS_TRASY, klic); !id.isNull()) {
        cad::MText* m = nullptr;
        const cad::Status s = id.database() ? id.database()->open(id, cad::OpenMode::Write, m) : cad::Status::NullObjectId;
        if (s != cad::Status::Success || !m)
            VYX_THROW_CODE("Nelze otevřít existující popis trasy (MText", static_cast<int>(s));
        m->setContents(text);
        m->close();
        return true;
    }
    if (!modelSpace.isWriteEnabled())
        VYX_THROW("AcDbBlockTableRecord není otevřen pro zápis");
    if (!kotva)
        return false;
    CVyxNastav& n = NacteneNastaveni();
    const bool pripojka = (GetDruh() & ccTrasa) == 0;
    const cad::Vector2d u = Jednotkovy(kotva->GetSmer(false));
    const cad::Point2d umisteni = kotva->GetPocatek() + u * odsazeni + u.perpendicular() * 2.0;
    ParametryMTextu p;
    p.Umisteni = Bod3(umisteni);
    p.Hladina = n.m_idHladinSite[pripojka ? 3 : 2];
    p.TextovyStyl = n.m_idTextovychStylu[1];
    p.Rotace = Uhel(u);
    p.Vyska = (pripojka ? 2.0 : 3.5) * n.m_dMeritkoPopisu;
    p.Obsah = text;
    // Centred on the bottom edge: the text stands on the route's left.
    p.Pripojeni = cad::MText::BottomCenter;
    cad::MText* m = nullptr;
    VytvorMText(m, p, &modelSpace);
    if (m) {
        if (!OznacPopis(m, POPIS_TRASY, klic))
            TiskniNaPrikazovyRadek(L"\nNepodařilo se přidat informace k popisu trasy, další popis vytvoří nový");
        m->close();
    }
    return true;
}
