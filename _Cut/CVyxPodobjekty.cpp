/*
 * Keeps the bedding records, casings, description tables and station intervals used by the routes
 * of a project, and saves and loads them. Records and table items sit in maps keyed by a pointer
 * to the object's own text, so a rename has to go through the owning list or table. Links are
 * saved as ids, texts or point references, which fixes the load order: bedding lists before
 * sections, municipalities before parcels, description tables before interval lists. A casing
 * hangs between two points of its route and is tested against the sections and bends it covers.
 */
#include "_Cut/CVyxPodobjekty.h"

#include "_Cut/CVyxPripojka.h"

#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCutPomocne.h"

#include "_Spolecny/CVyxArchiv.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Cut/CVyxCut.h"

#include "os/Text.h"
#include "ui/Prompter.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr const char* VYSSI_VERZE = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
constexpr const char* CHYBNY_DRUH = "Chybné určení obsypu, podsypu";

// The base record, the derived class part and the list each carry their own version byte, so one
// layout can change without touching the others. A raised number also needs a branch in the
// matching reader, because older values pass the check.
constexpr uint8_t VERZE_ULOZENI = 1;
constexpr uint8_t VERZE_TRIDY_ULOZENI = 1;
constexpr uint8_t VERZE_SEZNAMU_ULOZENI = 1;

// Handles the version byte that a derived class puts behind the base record. The byte must be read
// even though nothing follows it yet, otherwise the next record would start one byte early.
void SerializujVerziTridy(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << VERZE_TRIDY_ULOZENI;
        return;
    }
    uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, VERZE_TRIDY_ULOZENI))
        VYX_THROW(VYSSI_VERZE);
}

} // namespace

// ---------------------------------------------------------------------------------------
// CVyxUlozeni

CVyxUlozeni::CVyxUlozeni(CVyxSeznamUlozeni* seznam, int32_t druh, std::wstring jmeno)
    : m_nDruh(druh), m_strJmeno(std::move(jmeno)), m_pSeznam(seznam)
{
}

// Saving and loading are not mirror images: the kind byte is written here but read by
// SerializujUlozeni, which needs it to choose the class. Loading therefore starts at the version.
// It also sets the name directly, so it must run before the record is put in a map keyed by that
// name.
void CVyxUlozeni::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << static_cast<uint8_t>(m_nDruh) << VERZE_ULOZENI << m_nId << m_nTloustka << m_strJmeno;
        return;
    }
    uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, VERZE_ULOZENI))
        VYX_THROW(VYSSI_VERZE);
    // Read into temporaries so that a truncated entry leaves the record as it was.
    int32_t id = static_cast<int32_t>(ar.readDword());
    int32_t tloustka = static_cast<int32_t>(ar.readDword());
    std::wstring jmeno = ar.readString();
    // From here on nothing reads the archive, so the record changes only once its whole base part
    // has arrived.
    SetId(id);
    m_nTloustka = tloustka;
    m_strJmeno = std::move(jmeno);
}

// The list remembers the last record found by id, and a changed id would make that answer stale,
// so the list is told to forget it.
void CVyxUlozeni::SetId(int32_t id)
{
    m_nId = id;
    if (m_pSeznam)
        m_pSeznam->zapomenPosledni();
}

// Returns false both for an unchanged name and for a name the list refuses. A record with a list
// must go through Prejmenuj, because the map's key points at this very string; only a record
// without one may be assigned directly.
bool CVyxUlozeni::SetJmeno(const std::wstring& jmeno)
{
    if (jmeno == m_strJmeno)
        return false;
    if (!m_pSeznam) {
        m_strJmeno = jmeno;
        return true;
    }
    return m_pSeznam->Prejmenuj(jmeno, this);
}

void CVyxLoze::Serialize(os::Archive& ar)
{
    CVyxUlozeni::Serialize(ar);
    SerializujVerziTridy(ar);
}

void CVyxObsyp::Serialize(os::Archive& ar)
{
    CVyxUlozeni::Serialize(ar);
    SerializujVerziTridy(ar);
}

// ---------------------------------------------------------------------------------------
// CVyxSeznamUlozeni

CVyxUlozeni* CVyxSeznamUlozeni::NajdiPodleJmena(std::wstring_view jmeno) const
{
    // Because an empty list throws and an unknown name falls back to the first record, the result
    // is never null. Callers that must tell a real match from the fallback have to compare the
    // name or search the map themselves.
    if (m_Zaznamy.empty())
        VYX_THROW("Nenalezen žádný záznam v seznamu loží nebo obsypů");
    if (m_pPosledni && jmeno == m_strPosledni)
        return m_pPosledni;
    auto it = m_Zaznamy.find(jmeno);
    if (it == m_Zaznamy.end())
        it = m_Zaznamy.begin();
    // The fallback is remembered under the requested name as well. If "A" is missing and the first
    // record is returned, "A" keeps giving that record until the memory is cleared, which is why
    // Vloz clears it after adding one.
    m_strPosledni.assign(jmeno);
    m_pPosledni = it->second.get();
    return m_pPosledni;
}

// The map is ordered by name, so an id needs a walk through the records; the last hit is kept to
// spare repeated walks. A miss gives null and is not remembered. When several records share an id,
// as with the -1 set during a load, the first by name wins.
CVyxUlozeni* CVyxSeznamUlozeni::NajdiPodleId(int32_t id) const
{
    if (m_pPosledniPodleId && id == m_nPosledniId)
        return m_pPosledniPodleId;
    for (const auto& [jmeno, zaznam] : m_Zaznamy)
        if (zaznam->GetId() == id) {
            m_nPosledniId = id;
            m_pPosledniPodleId = zaznam.get();
            return m_pPosledniPodleId;
        }
    return nullptr;
}

// Asking for the name the record already has counts as success here, whereas SetJmeno reports it
// as false. A name held by another record is refused and nothing is renamed.
bool CVyxSeznamUlozeni::Prejmenuj(const std::wstring& jmeno, CVyxUlozeni* zaznam)
{
    if (!zaznam)
        return false;
    if (jmeno == zaznam->m_strJmeno)
        return true;
    // Both the old and the new name may be the remembered one, so the memory goes before either
    // changes.
    zapomenPosledni();
    auto jiny = m_Zaznamy.find(std::wstring_view(jmeno));
    if (jiny != m_Zaznamy.end() && jiny->second.get() != zaznam)
        return false;
    // The search by name may hit a different record that merely has the same name, so the pointer
    // is compared too before the entry is treated as this record's.
    auto it = m_Zaznamy.find(&zaznam->m_strJmeno);
    if (it == m_Zaznamy.end() || it->second.get() != zaznam) {
        // Not one of ours: rename it without touching the map.
        zaznam->m_strJmeno = jmeno;
        return true;
    }
    // The key points into the record, so changing the name in place would leave the entry sorted
    // under its old text and later searches would miss it. The node is taken out first, renamed,
    // given its key and put back; the record itself does not move, so pointers to it stay valid.
    auto uzel = m_Zaznamy.extract(it);
    zaznam->m_strJmeno = jmeno;
    uzel.key() = &zaznam->m_strJmeno;
    m_Zaznamy.insert(std::move(uzel));
    return true;
}

// The pointer comes by reference so that a refusal, for a null record or a name already present,
// leaves ownership with the caller. After success the caller's pointer is empty.
bool CVyxSeznamUlozeni::Vloz(std::unique_ptr<CVyxUlozeni>& zaznam)
{
    if (!zaznam || m_Zaznamy.find(&zaznam->m_strJmeno) != m_Zaznamy.end())
        return false;
    // The key address is taken before the record is moved into the map. It stays valid afterwards,
    // since moving the unique_ptr does not move the record it owns.
    const std::wstring* klic = &zaznam->m_strJmeno;
    m_Zaznamy.emplace(klic, std::move(zaznam));
    zapomenPosledni();
    return true;
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<CVyxUlozeni> VytvorUlozeni(CVyxSeznamUlozeni* seznam, int32_t druh, const std::wstring& jmeno)
{
    switch (druh) {
    case CVyxUlozeni::LOZE:
        return std::make_unique<CVyxLoze>(seznam, jmeno);
    case CVyxUlozeni::OBSYP:
        return std::make_unique<CVyxObsyp>(seznam, jmeno);
    default:
        VYX_THROW(CHYBNY_DRUH);
    }
}

// An existing record of that name is returned as it is and the given thickness is ignored: asking
// for 150 when the list has the name with 100 gives the record with 100.
CVyxUlozeni* PridejUlozeni(CVyxSeznamUlozeni& seznam, const std::wstring& jmeno, int32_t tloustka)
{
    auto it = seznam.GetZaznamy().find(std::wstring_view(jmeno));
    if (it != seznam.GetZaznamy().end())
        return it->second.get();
    std::unique_ptr<CVyxUlozeni> novy = VytvorUlozeni(&seznam, seznam.GetDruh(), jmeno);
    novy->SetTloustka(tloustka);
    // Vloz empties novy, so the plain pointer to return has to be taken first.
    CVyxUlozeni* vysledek = novy.get();
    if (!seznam.Vloz(novy))
        VYX_THROW("Nelze přidat uložení do seznamu uložení");
    return vysledek;
}

void SerializujUlozeni(CVyxSeznamUlozeni& seznam, os::Archive& ar)
{
    if (ar.isStoring()) {
        // Ids are renumbered from 1 in name order on every save, so they link things within one
        // file only and must not be kept elsewhere as lasting keys. Sections that store these ids
        // have to be written after this numbering.
        int32_t id = 1;
        for (const auto& [jmeno, zaznam] : seznam.GetZaznamy())
            zaznam->SetId(id++);
        ar << VERZE_SEZNAMU_ULOZENI << static_cast<uint64_t>(seznam.GetPocet());
        for (const auto& [jmeno, zaznam] : seznam.GetZaznamy())
            zaznam->Serialize(ar);
        return;
    }

    uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, VERZE_SEZNAMU_ULOZENI))
        VYX_THROW(VYSSI_VERZE);
    // The sections read next find their records by the ids of this file. When a file is
    // merged into a list that has records already, those ids may be the list's too: the
    // records already there forget theirs, and one whose name the file holds takes the
    // file's id, so a merged section keeps a record of the name it had.
    std::set<const CVyxUlozeni*> zeSouboru;
    // Saved ids start at 1, so -1 cannot match one that this function wrote.
    for (const auto& [jmeno, zaznam] : seznam.GetZaznamy())
        zaznam->SetId(-1);
    // The count comes from the file: entries are read one by one, so a bad count ends in
    // the archive's end-of-file error, never in a large allocation.
    uint64_t pocet = ar.readCount();
    for (uint64_t i = 0; i < pocet; ++i) {
        // The kind is consumed here and checked before an object exists; the record's own
        // Serialize continues with its version byte.
        uint8_t druh = ar.readByte();
        if (druh != CVyxUlozeni::LOZE && druh != CVyxUlozeni::OBSYP)
            VYX_THROW(CHYBNY_DRUH);
        std::unique_ptr<CVyxUlozeni> zaznam = VytvorUlozeni(&seznam, druh, std::wstring());
        zaznam->Serialize(ar);
        // A name already in the list keeps the list's record; the file's one is dropped.
        auto it = seznam.GetZaznamy().find(std::wstring_view(zaznam->GetJmeno()));
        if (it != seznam.GetZaznamy().end()) {
            // Only the first entry of the file that meets a given record may set its id. A
            // repeated name later in the same file finds the record already in the set and leaves
            // the id alone.
            if (zeSouboru.insert(it->second.get()).second)
                it->second->SetId(zaznam->GetId());
            continue;
        }
        // The address is noted while the local pointer still owns the record, because Vloz moves
        // it away.
        zeSouboru.insert(zaznam.get());
        seznam.Vloz(zaznam);
    }
}

// ---------------------------------------------------------------------------------------
// CVyxChranicka

namespace {
// Slopes differing by this many per mille or more make a vertical bend. Slopes come from
// levels in metres, so a difference that is 0.5 in decimal may come out a hair below it in
// binary (12.5 - 12.0 from levels 100, 100.12, 100.245): the bound gives that hair.
constexpr double ROZDIL_SPADU = 0.5 - 1e-9;
} // namespace

// The casing starts with the material and profile of its route. The end points are stored without
// registering the casing with them, unlike in Serialize.
CVyxChranicka::CVyxChranicka(CVyxTrasa* trasa, CVyxBod* od, CVyxBod* po)
    : CVyxBaseUsek(trasa, ccChranicka), m_pOd(od), m_pDo(po)
{
    if (trasa) {
        PriradMaterial(trasa->GetMaterial());
        PriradProfil(trasa->GetProfil());
    }
}

CVyxChranicka::CVyxChranicka(CVyxTrasa* trasa) : CVyxBaseUsek(trasa, ccChranicka)
{
}

// The end points know the casing by pointer, so it signs off from them before it disappears.
CVyxChranicka::~CVyxChranicka()
{
    if (m_pOd)
        m_pOd->OdregistrujChranicku(this);
    if (m_pDo)
        m_pDo->OdregistrujChranicku(this);
}

CVyxBaseSit* CVyxChranicka::GetSit()
{
    CVyxTrasa* trasa = GetTrasa();
    return trasa ? trasa->GetSit() : nullptr;
}

// Gives null when there is no parent or the parent is not a route; the methods that go through the
// route test for this and fall back to null, zero, false or doing nothing.
CVyxTrasa* CVyxChranicka::GetTrasa()
{
    return dynamic_cast<CVyxTrasa*>(GetParent());
}

CVyxBaseCont* CVyxChranicka::GetBaseCont()
{
    return GetTrasa();
}

void CVyxChranicka::GetName(wchar_t* buffer, std::size_t velikost) const
{
    KopirujNazev(m_strNazev.c_str(), buffer, velikost);
}

// A casing has no terrain of its own to give, so a call is treated as a programming error instead
// of returning null.
CVyxTer* CVyxChranicka::GetTer(const cad::Point2d&)
{
    VYX_THROW("Neočekávané volání GetTer z CVyxChranicka");
}

const int32_t* CVyxChranicka::GetTypSite() const
{
    const CVyxBaseSit* sit = GetSit();
    return sit ? sit->GetTypSite() : nullptr;
}

int32_t CVyxChranicka::GetPodtypSite() const
{
    const CVyxTrasa* trasa = GetTrasa();
    return trasa ? trasa->GetPodtypSite() : 0;
}

void CVyxChranicka::UkazVSituaci(bool, int hodnota)
{
    if (CVyxTrasa* trasa = GetTrasa())
        trasa->UkazUsekTrasy(GetStaniceniOd(), GetStaniceniDo(), hodnota);
}

void CVyxChranicka::UkazVRezu(bool, int)
{
    VYX_THROW("UkazVRezu pro CVyxChranicka nelze");
}

bool CVyxChranicka::IsGravitacni() const
{
    const CVyxTrasa* trasa = GetTrasa();
    return trasa && trasa->IsGravitacni();
}

bool CVyxChranicka::IsTlakova() const
{
    const CVyxTrasa* trasa = GetTrasa();
    return trasa && trasa->IsTlakova();
}

// Only prints the message; removing the casing is the caller's work. The place is named by the
// bend's name when the point is a bend, and otherwise by its station, as in "12.50".
void CVyxChranicka::OznamBezDelky(const CVyxBod& kde)
{
    const std::wstring misto = kde.JeDruhu(ccLomBod)
                                   ? FormatujZpravu(L"lomovém bodě %ls", kde.GetName())
                                   : FormatujZpravu(L"terénním bodě ve staničení %.2f", kde.GetStaniceni());
    const CVyxTrasa* trasa = GetTrasa();
    TiskniNaPrikazovyRadek(FormatujZpravu(L"\nChránička %ls trasy %ls má po sloučení bodů oba konce v %ls, nemá délku a byla vymazána.",
                                          GetName(), trasa ? trasa->GetName() : L"", misto.c_str()));
}

// Throws when the end point is missing, so code that may meet an incomplete casing tests the
// points first, as MaProfily and Zkontroluj do.
double CVyxChranicka::GetStaniceniOd() const
{
    if (!m_pOd)
        VYX_THROW("pBod je NULL");
    return m_pOd->GetStaniceni();
}

double CVyxChranicka::GetStaniceniDo() const
{
    if (!m_pDo)
        VYX_THROW("pBod je NULL");
    return m_pDo->GetStaniceni();
}

// Both ends are widened by 2 cm and the start is expected not to lie behind the end. For a casing
// from 10.00 to 20.00, station 9.99 is inside and 9.97 is not.
bool CVyxChranicka::ObsahujeStaniceni(double staniceni) const
{
    return GetStaniceniOd() - 0.02 <= staniceni && staniceni <= GetStaniceniDo() + 0.02;
}

// Tells whether Zkontroluj has all the profiles it needs: the casing's own and that of each
// section it really covers. Sections outside the casing may lack one without changing the answer.
bool CVyxChranicka::MaProfily()
{
    CVyxTrasa* trasa = GetTrasa();
    if (!GetProfil() || !trasa || !m_pOd || !m_pDo)
        return false;
    const double e = GetStaniceniOd();
    const double c = GetStaniceniDo();
    for (CVyxLomBod* r : trasa->GetLomy()) {
        CVyxUsek* usek = r->GetVlastniUsek();
        CVyxLomBod* dalsi = r->GetDalsi();
        if (!usek || !dalsi)
            continue;
        const double b = r->GetStaniceni();
        const double a = dalsi->GetStaniceni();
        // Length shared by the casing and the section, whichever way round their ends are given.
        // Casing 10 to 20 and section 18 to 30 give min(20, 30) - max(10, 18) = 2; sections that
        // only touch give 0 and distant ones a negative number. Up to 5 cm is taken as touching.
        const double prekryv = std::min(std::max(c, e), std::max(a, b)) - std::max(std::min(c, e), std::min(a, b));
        if (prekryv > 0.05 && !usek->GetProfil())
            return false;
    }
    return true;
}

// Stops at the first obstacle, so after a failure at most one section or one bend is listed, not
// all of them. False with both lists empty means that the route, the profile or an end point was
// missing and nothing was tested.
bool CVyxChranicka::Zkontroluj()
{
    // The old result is dropped before the first return, so an early exit cannot leave a previous
    // success or obstacle in place.
    m_MalyUseky.clear();
    m_Lomy.clear();
    m_bVyhovuje = false;
    CVyxTrasa* trasa = GetTrasa();
    CVyxProfil* profil = GetProfil();
    if (!trasa || !profil || !m_pOd || !m_pDo)
        return false;
    const double e = GetStaniceniOd();
    const double c = GetStaniceniDo();
    // The pipe has to leave 20 of the casing's inner size free. With an inner size of 200 the
    // limit is 180: a pipe with inner size 170 and wall 5 measures 180 and still fits, one with
    // 171 measures 181 and does not.
    const float svetlost = profil->GetVnitrni() - 20.0f;
    const cad::Tolerance tol(TOLERANCE_BODU, TOLERANCE_BODU);
    for (CVyxLomBod* r : trasa->GetLomy()) {
        CVyxUsek* usek = r->GetVlastniUsek();
        CVyxLomBod* dalsi = r->GetDalsi();
        if (usek && dalsi) {
            const double b = r->GetStaniceni();
            const double a = dalsi->GetStaniceni();
            const double prekryv =
                std::min(std::max(c, e), std::max(a, b)) - std::max(std::min(c, e), std::min(a, b));
            if (prekryv > 0.05) {
                const CVyxProfil* potrubi = usek->GetProfil();
                // A section without a profile is passed over here, so a success means something
                // only if MaProfily holds as well.
                if (potrubi && 2.0f * potrubi->GetStena() + potrubi->GetVnitrni() > svetlost) {
                    m_MalyUseky.push_back(usek);
                    return false;
                }
            }
        }
        const double s = r->GetStaniceni();
        CVyxLomBod* predchozi = r->GetPredchozi();
        // A turn needs a section on both sides, so the first and last bend and those flagged as a
        // start or end of the route are left out.
        const bool vnitrni = predchozi && dalsi && !r->MaPriznak(LOM_KONEC | LOM_ZACATEK);
        // Bends within 2 cm of either end still count as inside the casing, the same margin as in
        // ObsahujeStaniceni.
        if (vnitrni && s >= e - 0.02 && s <= c + 0.02) {
            const cad::Vector2d pred = r->GetPoloha() - predchozi->GetPoloha();
            const cad::Vector2d za = dalsi->GetPoloha() - r->GetPoloha();
            // Parallel the same way: a route that doubles back turns too.
            bool lom = !pred.isCodirectionalTo(za, tol);
            // A slope that is not set (a level missing at an end) gives nothing to compare.
            if (!lom && usek && predchozi->GetVlastniUsek()) {
                // A bend owns the section that leaves it: usek runs from r onwards, while the
                // predecessor's section arrives at r. Comparing the two gives the change of slope
                // at r; it is needed only when the plan directions show no turn.
                const double spad = usek->GetSpad();
                const double spadPred = predchozi->GetVlastniUsek()->GetSpad();
                lom = spad != NEZADANO && spadPred != NEZADANO && std::fabs(spad - spadPred) >= ROZDIL_SPADU;
            }
            if (lom) {
                m_Lomy.push_back(r);
                return false;
            }
        }
    }
    m_bVyhovuje = true;
    return true;
}

void CVyxChranicka::Serialize(os::Archive& ar)
{
    CVyxBaseUsek::Serialize(ar);
    if (ar.isStoring()) {
        ar << VERZE;
        WritePointRef(ar, m_pOd);
        WritePointRef(ar, m_pDo);
        // One byte is stored for the label format, so only values from 0 to 255 come back
        // unchanged.
        ar << static_cast<uint8_t>(m_nFormatPopisu & 0xFF) << m_strNazev;
        return;
    }
    NactiVerzi(ar, VERZE);
    // The casing's own data is read into locals first. If reading fails part way, the casing is
    // still registered with its old points and still refers to them.
    CVyxBod* od = ReadPointRef(ar);
    CVyxBod* po = ReadPointRef(ar);
    const uint8_t format = ar.readByte();
    std::wstring nazev = ar.readString();
    // Must come before the new ends are assigned, otherwise the old points would keep a casing
    // that no longer ends at them. Either reference may be null.
    if (m_pOd)
        m_pOd->OdregistrujChranicku(this);
    if (m_pDo)
        m_pDo->OdregistrujChranicku(this);
    m_pOd = od;
    m_pDo = po;
    m_nFormatPopisu = format;
    m_strNazev = std::move(nazev);
    if (m_pOd)
        m_pOd->ZaregistrujChranicku(this);
    if (m_pDo)
        m_pDo->ZaregistrujChranicku(this);
    // A casing read without a profile it needs (a material missing from the file) stays
    // unchecked rather than being tested against nothing. A connection's levels start at
    // its joint, which its record names after its casings: the connection checks them once
    // it has read the joint (checked now, the first section's slope has no start level and
    // the read fails).
    auto* pripojka = dynamic_cast<CVyxPripojka*>(GetTrasa());
    if (MaProfily() && (!pripojka || pripojka->GetBodNapojeni()))
        Zkontroluj();
}

// ---------------------------------------------------------------------------------------
// Annotation tables

namespace {

constexpr const char* MIMO_ROZSAH = "Index tabulky je mimo rozsah";
constexpr const wchar_t* KRATKY_USEK = L"Nelze přidat úsek kratší než 5 cm";
constexpr const wchar_t* BEZ_POLOZKY = L"---";

constexpr uint8_t VERZE_POLOZKY = 1;
// Version 2 of a parcel's record says whether a municipality follows: version 1 left the
// reader to guess it from the bytes, and an area whose low bytes are FF FE FF was taken
// for a municipality's text.
constexpr uint8_t VERZE_POZEMKU = 2;
constexpr uint8_t VERZE_TABULKY = 2;
constexpr uint8_t VERZE_TABULEK = 2;
constexpr uint8_t VERZE_SEZNAMU_USEKU = 1;

void zprava(const wchar_t* text, ui::Icon ikona)
{
    ui::messageBox(nullptr, text, L"VyxCut pro BricsCad", ui::Buttons::Ok, ikona);
}

// A Unicode text whose tag FF FE FF was read already: its length, then UTF-16 units.
std::wstring ctiZbytekTextu(os::Archive& ar)
{
    // The length grows in steps: one byte, then a word if the byte is FF, then a double word if
    // the word is FFFF, then a full count. A text of 300 units is stored as FF followed by the
    // word 300.
    uint64_t delka = ar.readByte();
    if (delka == 0xFF) {
        delka = ar.readWordUnsigned();
        if (delka == 0xFFFF) {
            delka = ar.readDword();
            if (delka == 0xFFFFFFFF)
                delka = ar.readCount();
        }
    }
    // Refuses absurd lengths before anything is read, and keeps the doubling to bytes below from
    // overflowing 64 bits.
    if (delka > (uint64_t(1) << 40))
        throw os::ArchiveError(os::ArchiveError::Cause::BadFormat, "string length " + std::to_string(delka));
    return os::fromUtf16Le(ar.readBytes(std::size_t(delka * 2)));
}

// Returns the version so that the caller can branch for older layouts; a version above the given
// highest one throws.
uint8_t ctiVerzi(os::Archive& ar, uint8_t nejvyssi)
{
    const uint8_t verze = ar.readByte();
    if (JeVyssiVerze(verze, nejvyssi))
        VYX_THROW(VYSSI_VERZE);
    return verze;
}

} // namespace

// The text is the table's key, so the change is left to the table. It refuses when another item
// has the text or this item is not in the table; the user is then told and the text stays.
void STblItem::ZmenText(CVyxTabulkaPopisu& tabulka, const STblItem& jina)
{
    if (m_strText == jina.m_strText)
        return;
    if (!tabulka.PrejmenujPolozku(this, jina.m_strText))
        zprava(L"Nelze změnit text popisu", ui::Icon::Error);
}

// The text is not part of this record: SerializujTabulkuPopisu stores it in front, because the
// reader needs it to create the item.
void STblItem::Serialize(os::Archive& ar, bool, const CVyxTabulkaPopisu*)
{
    if (ar.isStoring())
        ar << VERZE_POLOZKY;
    else
        ctiVerzi(ar, VERZE_POLOZKY);
}

// Rebuilds the list of routes using this item in one of the three interval lists; pasmo is its
// index, 0 to 2. A route gets one entry per interval that carries the item, so it can appear
// repeatedly.
void STblItem::NajdiTrasy(const CVyxCut& projekt, int pasmo)
{
    m_Trasy.clear();
    if (pasmo < 0 || pasmo > 2)
        VYX_THROW(MIMO_ROZSAH);
    for (const auto& [nazevSite, sit] : projekt.GetPotomci())
        for (const auto& [nazevTrasy, potomek] : sit->GetPotomci()) {
            if (!(potomek->GetDruh() & (ccTrasa | ccPripojka)))
                continue;
            // The kind mask tested above is what makes this static cast valid; any new kind let
            // through there must also derive from CVyxTrasa.
            auto* trasa = static_cast<CVyxTrasa*>(potomek);
            const CVyxSeznamUseku* seznam = trasa->GetSeznamyUseku()[std::size_t(pasmo)].get();
            if (!seznam)
                continue;
            for (const auto& [staniceni, polozka] : *seznam)
                if (polozka == this)
                    m_Trasy.push_back(trasa);
        }
}

std::wstring STblItem::JmenaTras() const
{
    std::wstring jmena;
    for (const CVyxTrasa* trasa : m_Trasy)
        jmena += std::wstring(trasa->GetName()) + L", ";
    // Cuts the separator left behind the last name; with no routes the text is empty and must not
    // be shortened.
    if (jmena.size() >= 2)
        jmena.resize(jmena.size() - 2);
    return jmena;
}

void STblPozItem::ZmenText(CVyxTabulkaPopisu& tabulka, const STblItem& jina)
{
    STblItem::ZmenText(tabulka, jina);
    // The source may be a plain item, which has no parcel data; then only the text is taken over.
    if (const auto* pozemek = dynamic_cast<const STblPozItem*>(&jina)) {
        m_strDalsiText = pozemek->m_strDalsiText;
        m_nVymera = pozemek->m_nVymera;
        m_nDruhPozemku = pozemek->m_nDruhPozemku;
        m_nDalsiCislo = pozemek->m_nDalsiCislo;
    }
}

// Municipalities are compared by address, so two parcels match only if they point to the same item
// of the table, not merely to one with the same text.
bool STblPozItem::JeStejny(const STblPozItem& jina) const
{
    return JeStejnyText(jina) && m_pObec == jina.m_pObec && m_strDalsiText == jina.m_strDalsiText &&
           m_nVymera == jina.m_nVymera && m_nDruhPozemku == jina.m_nDruhPozemku &&
           m_nDalsiCislo == jina.m_nDalsiCislo;
}

void STblPozItem::Serialize(os::Archive& ar, bool, const CVyxTabulkaPopisu* obce)
{
    if (ar.isStoring()) {
        ar << VERZE_POZEMKU;
        // The link is kept whatever the switch ("K.ú. podle pozemku" only locks the
        // municipality list): the byte says whether the municipality's text follows.
        ar.writeBool(m_pObec != nullptr);
        if (m_pObec)
            ar.writeString(m_pObec->GetText());
        ar.writeDword(uint32_t(m_nVymera));
        ar.writeString(m_strDalsiText);
        ar.writeByte(uint8_t(m_nDruhPozemku));
        ar.writeDword(uint32_t(m_nDalsiCislo));
        return;
    }
    const uint8_t verze = ctiVerzi(ar, VERZE_POZEMKU);
    STblItem* obec = nullptr;
    // The link is restored by text, so the municipality table must be filled before any parcel is
    // read. An empty text means no municipality; a text that cannot be found, or no table to
    // search, stops the load.
    auto najdiObec = [&](const std::wstring& text) {
        obec = obce ? obce->Najdi(text) : nullptr;
        if (!obec && !text.empty())
            VYX_THROW("Chyba při načítání základních tabulek nad řez - nelze najít obec v seznamu obcí");
    };
    int32_t vymera = 0;
    if (verze >= 2) {
        if (ar.readBool())
            najdiObec(ar.readString());
        vymera = int32_t(ar.readDword());
    } else {
        // The switch is stored after the tables, so the reader's own switch may not be the
        // writer's. The record tells: a municipality text starts with the Unicode tag FF FE
        // FF, which as the low bytes of an area would mean more than 16 km2 (or less than 0).
        const uint8_t b0 = ar.readByte();
        const uint8_t b1 = ar.readByte();
        const uint8_t b2 = ar.readByte();
        if (b0 == 0xFF && b1 == 0xFE && b2 == 0xFF) {
            najdiObec(ctiZbytekTextu(ar));
            vymera = int32_t(ar.readDword());
        } else {
            // The three bytes read for the tag test are already the low part of the area, so only
            // the top byte is still to come. Bytes 10, 27, 00 and 00 hexadecimal make 0x2710, an
            // area of 10000.
            vymera = int32_t(uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(ar.readByte()) << 24);
        }
    }
    std::wstring dalsiText = ar.readString();
    const int32_t druh = ar.readByte();
    const int32_t cislo = int32_t(ar.readDword());
    // Assigned only after the last read, so a truncated record leaves the parcel as it was.
    m_pObec = obec;
    m_nVymera = vymera;
    m_strDalsiText = std::move(dalsiText);
    m_nDruhPozemku = druh;
    m_nDalsiCislo = cislo;
}

// Codes that are not listed, such as 8, 9 or 12, give an empty text and not an error, so the
// result can be shown without a null test.
const wchar_t* NazevDruhuPozemku(int32_t kod)
{
    switch (kod) {
    case 2: return L"orná půda";
    case 3: return L"chmelnice";
    case 4: return L"vinice";
    case 5: return L"zahrada";
    case 6: return L"ovocný sad";
    case 7: return L"trvalý travní porost";
    case 10: return L"lesní pozemek";
    case 11: return L"vodní plocha";
    case 13: return L"zastavěná plocha a nádvoří";
    case 14: return L"ostatní plocha";
    default: return L"";
    }
}

STblItem* CVyxTabulkaPopisu::Najdi(std::wstring_view text) const
{
    auto it = m_Polozky.find(text);
    return it == m_Polozky.end() ? nullptr : it->second.get();
}

// Works like CVyxSeznamUlozeni::Vloz: on refusal the item stays with the caller, on success the
// table owns it and the key points at the item's own text.
bool CVyxTabulkaPopisu::Vloz(std::unique_ptr<STblItem>& polozka)
{
    if (!polozka || m_Polozky.find(&polozka->m_strText) != m_Polozky.end())
        return false;
    const std::wstring* klic = &polozka->m_strText;
    m_Polozky.emplace(klic, std::move(polozka));
    return true;
}

// Hands ownership back to the caller, or null if this very item is not in the table. Interval
// lists hold plain pointers to items, so they must stop using the item before the caller lets it
// be destroyed.
std::unique_ptr<STblItem> CVyxTabulkaPopisu::Odeber(STblItem* polozka)
{
    if (!polozka)
        return nullptr;
    auto it = m_Polozky.find(&polozka->m_strText);
    if (it == m_Polozky.end() || it->second.get() != polozka)
        return nullptr;
    // The item is moved out first because erase destroys whatever the entry still owns. Its key
    // remains readable, as the text lives in the item.
    std::unique_ptr<STblItem> vysledek = std::move(it->second);
    m_Polozky.erase(it);
    return vysledek;
}

// Unlike CVyxSeznamUlozeni::Prejmenuj, an item that the table does not own is refused and not
// renamed.
bool CVyxTabulkaPopisu::PrejmenujPolozku(STblItem* polozka, const std::wstring& text)
{
    if (!polozka)
        return false;
    auto it = m_Polozky.find(&polozka->m_strText);
    if (it == m_Polozky.end() || it->second.get() != polozka)
        return false;
    auto jina = m_Polozky.find(std::wstring_view(text));
    if (jina != m_Polozky.end() && jina->second.get() != polozka)
        return false;
    // The node leaves the map while its key text changes, so the ordering is never broken. The
    // item keeps its address, and the intervals pointing to it show the new text.
    auto uzel = m_Polozky.extract(it);
    polozka->m_strText = text;
    uzel.key() = &polozka->m_strText;
    m_Polozky.insert(std::move(uzel));
    return true;
}

std::unique_ptr<STblItem> VytvorPolozkuTabulky(int32_t typ, const wchar_t* text)
{
    switch (typ) {
    case CVyxTabulkaPopisu::POVRCHY:
    case CVyxTabulkaPopisu::OBCE:
        return std::make_unique<STblItem>(text);
    case CVyxTabulkaPopisu::POZEMKY:
        return std::make_unique<STblPozItem>(text);
    default:
        VYX_THROW(MIMO_ROZSAH);
    }
}

// The second value is true only for a newly created item; an equal text gives the existing item
// and false, and the new one is discarded. The search uses the text as the item holds it, so it
// matches what would become the key.
std::pair<STblItem*, bool> PridejPolozkuTabulky(CVyxTabulkaPopisu& tabulka, const wchar_t* text)
{
    std::unique_ptr<STblItem> nova = VytvorPolozkuTabulky(tabulka.GetTyp(), text);
    if (STblItem* ulozena = tabulka.Najdi(nova->GetText()))
        return {ulozena, false};
    STblItem* vysledek = nova.get();
    tabulka.Vloz(nova);
    return {vysledek, true};
}

void SerializujTabulkuPopisu(CVyxTabulkaPopisu& tabulka, os::Archive& ar, bool prepinac,
                             const CVyxTabulkaPopisu* obce)
{
    if (ar.isStoring()) {
        ar << VERZE_TABULKY << static_cast<uint64_t>(tabulka.GetPocet());
        for (const auto& [text, polozka] : tabulka.GetPolozky()) {
            ar.writeString(polozka->GetText());
            polozka->Serialize(ar, prepinac, obce);
        }
        return;
    }
    const uint8_t verze = ctiVerzi(ar, VERZE_TABULKY);
    // Entries are read one by one: a bad count ends in the archive's end-of-file error.
    const uint64_t pocet = ar.readCount();
    for (uint64_t i = 0; i < pocet; ++i) {
        const std::wstring text = ar.readString();
        std::unique_ptr<STblItem> polozka = VytvorPolozkuTabulky(tabulka.GetTyp(), text.c_str());
        // Version 1 tables hold just the texts; reading an item record there would eat into the
        // next text.
        if (verze >= 2)
            polozka->Serialize(ar, prepinac, obce);
        tabulka.Vloz(polozka);   // an equal text already there keeps the table's item
    }
}

void SerializujTabulkyPopisu(CVyxTabulkyPopisu& tabulky, os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << VERZE_TABULEK;
        // Runs from 2 down to 0 because table 2 holds the municipalities that parcel records look
        // up by text. Reading in ascending order would search a table that is not loaded yet, and
        // the order here must match the one used for loading.
        for (int i = 2; i >= 0; --i)
            SerializujTabulkuPopisu(tabulky[std::size_t(i)], ar, tabulky.bObecPodlePozemku, &tabulky[2]);
        ar << tabulky.bObecPodlePozemku;
        return;
    }
    const uint8_t verze = ctiVerzi(ar, VERZE_TABULEK);
    for (int i = 2; i >= 0; --i)
        SerializujTabulkuPopisu(tabulky[std::size_t(i)], ar, tabulky.bObecPodlePozemku, &tabulky[2]);
    tabulky.bObecPodlePozemku = ar.readBool();
    if (verze == 1) {
        // Version 1 ends with a further list that is no longer used: three texts and 8 + 1 + 4 =
        // 13 bytes per entry. It is read and thrown away so that the archive stands at the start
        // of whatever follows.
        const uint64_t pocet = ar.readCount();
        for (uint64_t i = 0; i < pocet; ++i) {
            for (int j = 0; j < 3; ++j)
                ar.readString();
            ar.readBytes(8 + 1 + 4);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Interval lists

double CVyxSeznamUseku::DelkaTrasy() const
{
    // A missing route or one without bends counts as length 0, so no end station is asked for
    // where there is none.
    return m_pTrasa && !m_pTrasa->GetLomy().empty() ? m_pTrasa->GetKonecneStaniceni() : 0.0;
}

CVyxSeznamUseku::iterator CVyxSeznamUseku::PridejUsek(double staniceni, STblItem* polozka)
{
    if (staniceni > DelkaTrasy() - MensiStaniceni::TOLERANCE || m_Hranice.find(staniceni) != m_Hranice.end())
        zprava(KRATKY_USEK, ui::Icon::Warning);
    // An existing boundary at this station is kept with its own item and returned; emplace does
    // not overwrite it.
    return m_Hranice.emplace(staniceni, polozka).first;
}

// Removing a boundary lets the interval before it run on to the next one: without 12, the
// boundaries 0, 12 and 30 leave intervals from 0 to 30 and from 30 to the end. At least one
// boundary has to stay.
void CVyxSeznamUseku::SmazUsek(iterator hranice)
{
    if (m_Hranice.size() <= 1)
        VYX_THROW("Nelze smazat všechny položky, jedna musí zůstat!!");
    m_Hranice.erase(hranice);
}

// Only starts are stored; an interval ends where the next one starts, and the last ends with the
// route. With boundaries 0, 12 and 30 on a route of 50, the end for 12 is 30 and for 30 it is 50.
// The station must be a boundary, otherwise this throws.
double CVyxSeznamUseku::KonecUseku(double staniceni) const
{
    auto it = m_Hranice.find(staniceni);
    if (it == m_Hranice.end())
        VYX_THROW("Předané staničení nebylo nalezeno");
    ++it;
    return it == m_Hranice.end() ? DelkaTrasy() : it->first;
}

CVyxSeznamUseku::iterator CVyxSeznamUseku::NajdiHranici(double staniceni)
{
    return m_Hranice.find(staniceni);
}

CVyxSeznamUseku::const_iterator CVyxSeznamUseku::NajdiHranici(double staniceni) const
{
    return m_Hranice.find(staniceni);
}

SeznamyUseku VytvorSeznamyUseku(CVyxTrasa* trasa, bool sPocatecnimRozhranim)
{
    SeznamyUseku seznamy;
    for (auto& s : seznamy) {
        s = std::make_unique<CVyxSeznamUseku>(trasa);
        // Inserted directly, since a route that has no bends yet has length 0 and PridejUsek would
        // warn about it. The null item means an interval without a description.
        if (sPocatecnimRozhranim)
            s->GetHranice().emplace(0.0, nullptr);
    }
    return seznamy;
}

void PridejPocatecniRozhrani(SeznamyUseku& seznamy)
{
    for (auto& s : seznamy) {
        if (!s)
            continue;
        if (s->DelkaTrasy() < MensiStaniceni::TOLERANCE || s->NajdiHranici(0.0) != s->end())
            zprava(KRATKY_USEK, ui::Icon::Warning);
        // A boundary already at 0 keeps its item, because emplace adds only where there is none.
        s->GetHranice().emplace(0.0, nullptr);
    }
}

void SerializujSeznamyUseku(SeznamyUseku& seznamy, os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << VERZE_SEZNAMU_USEKU;
        for (auto& s : seznamy) {
            // A missing list is written as an empty one, so the file has a block for every list
            // and the reader's positions stay aligned.
            ar << VERZE_SEZNAMU_USEKU << static_cast<uint64_t>(s ? s->size() : 0);
            if (!s)
                continue;
            for (const auto& [staniceni, polozka] : *s) {
                ar.writeDouble(staniceni);
                // An interval without an item is stored under this mark. An item whose real text
                // is the same mark would come back as no item.
                ar.writeString(polozka ? polozka->GetText() : std::wstring(BEZ_POLOZKY));
            }
        }
        return;
    }
    ctiVerzi(ar, VERZE_SEZNAMU_USEKU);
    for (std::size_t i = 0; i < seznamy.size(); ++i) {
        CVyxSeznamUseku* s = seznamy[i].get();
        if (!s)
            VYX_THROW("Chybí seznam úseků trasy");
        CVyxCut* projekt = s->GetTrasa() ? s->GetTrasa()->DejProjekt() : nullptr;
        // List i takes its items from table i of the project, so the tables have to be loaded
        // before the routes. Without a project the boundaries are still read, but without items.
        const CVyxTabulkaPopisu* tabulka = projekt ? &projekt->GetTabulkyPopisu()[i] : nullptr;
        ctiVerzi(ar, VERZE_SEZNAMU_USEKU);
        const uint64_t pocet = ar.readCount();
        for (uint64_t j = 0; j < pocet; ++j) {
            const double staniceni = ar.readDouble();
            const std::wstring text = ar.readString();
            // A station that is no number (a damaged file) labels nothing, and kept it would
            // compare equal with every other one.
            if (!std::isfinite(staniceni))
                continue;
            STblItem* polozka = nullptr;
            if (text != BEZ_POLOZKY && tabulka)
                polozka = tabulka->Najdi(text);
            // A text missing from the table keeps its boundary, just without an item. Boundaries
            // already in the list win over those read, so lists to be loaded should be created
            // without the initial boundary, or the item saved for station 0 would be lost.
            s->GetHranice().emplace(staniceni, polozka);
        }
    }
}
