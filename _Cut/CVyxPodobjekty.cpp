#include "_Cut/CVyxPodobjekty.h"

#include "_Spolecny/CVyxFunkce.h"

namespace {

constexpr const char* VYSSI_VERZE = "Nelze načíst, soubor byl uložen vyšší verzí programu, aktualizujte program";
constexpr const char* CHYBNY_DRUH = "Chybné určení obsypu, podsypu";

constexpr uint8_t VERZE_ULOZENI = 1;
constexpr uint8_t VERZE_TRIDY_ULOZENI = 1;
constexpr uint8_t VERZE_SEZNAMU_ULOZENI = 1;

void SerializujVerziTridy(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << VERZE_TRIDY_ULOZENI;
        return;
    }
    uint8_t verze = ar.readByte();
    if (verze > VERZE_TRIDY_ULOZENI)
        VYX_THROW(VYSSI_VERZE);
}

} // namespace

// ---------------------------------------------------------------------------------------
// CVyxUlozeni

CVyxUlozeni::CVyxUlozeni(CVyxSeznamUlozeni* seznam, int32_t druh, std::wstring jmeno)
    : m_nDruh(druh), m_strJmeno(std::move(jmeno)), m_pSeznam(seznam)
{
}

void CVyxUlozeni::Serialize(os::Archive& ar)
{
    if (ar.isStoring()) {
        ar << static_cast<uint8_t>(m_nDruh) << VERZE_ULOZENI << m_nId << m_nTloustka << m_strJmeno;
        return;
    }
    uint8_t verze = ar.readByte();
    if (verze > VERZE_ULOZENI)
        VYX_THROW(VYSSI_VERZE);
    // Read into temporaries so that a truncated entry leaves the record as it was.
    int32_t id = static_cast<int32_t>(ar.readDword());
    int32_t tloustka = static_cast<int32_t>(ar.readDword());
    std::wstring jmeno = ar.readString();
    m_nId = id;
    m_nTloustka = tloustka;
    m_strJmeno = std::move(jmeno);
}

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
    if (m_Zaznamy.empty())
        VYX_THROW("Nenalezen žádný záznam v seznamu loží nebo obsypů");
    auto it = m_Zaznamy.find(jmeno);
    if (it == m_Zaznamy.end())
        it = m_Zaznamy.begin();
    return it->second.get();
}

CVyxUlozeni* CVyxSeznamUlozeni::NajdiPodleId(int32_t id) const
{
    for (const auto& [jmeno, zaznam] : m_Zaznamy)
        if (zaznam->GetId() == id)
            return zaznam.get();
    return nullptr;
}

bool CVyxSeznamUlozeni::Prejmenuj(const std::wstring& jmeno, CVyxUlozeni* zaznam)
{
    if (!zaznam)
        return false;
    if (jmeno == zaznam->m_strJmeno)
        return true;
    auto jiny = m_Zaznamy.find(std::wstring_view(jmeno));
    if (jiny != m_Zaznamy.end() && jiny->second.get() != zaznam)
        return false;
    auto it = m_Zaznamy.find(&zaznam->m_strJmeno);
    if (it == m_Zaznamy.end() || it->second.get() != zaznam) {
        // Not one of ours: rename it without touching the map.
        zaznam->m_strJmeno = jmeno;
        return true;
    }
    auto uzel = m_Zaznamy.extract(it);
    zaznam->m_strJmeno = jmeno;
    uzel.key() = &zaznam->m_strJmeno;
    m_Zaznamy.insert(std::move(uzel));
    return true;
}

bool CVyxSeznamUlozeni::Vloz(std::unique_ptr<CVyxUlozeni>& zaznam)
{
    if (!zaznam || m_Zaznamy.find(&zaznam->m_strJmeno) != m_Zaznamy.end())
        return false;
    const std::wstring* klic = &zaznam->m_strJmeno;
    m_Zaznamy.emplace(klic, std::move(zaznam));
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

CVyxUlozeni* PridejUlozeni(CVyxSeznamUlozeni& seznam, const std::wstring& jmeno, int32_t tloustka)
{
    auto it = seznam.GetZaznamy().find(std::wstring_view(jmeno));
    if (it != seznam.GetZaznamy().end())
        return it->second.get();
    std::unique_ptr<CVyxUlozeni> novy = VytvorUlozeni(&seznam, seznam.GetDruh(), jmeno);
    novy->SetTloustka(tloustka);
    CVyxUlozeni* vysledek = novy.get();
    if (!seznam.Vloz(novy))
        VYX_THROW("Nelze přidat uložení do seznamu uložení");
    return vysledek;
}

void SerializujUlozeni(CVyxSeznamUlozeni& seznam, os::Archive& ar)
{
    if (ar.isStoring()) {
        int32_t id = 1;
        for (const auto& [jmeno, zaznam] : seznam.GetZaznamy())
            zaznam->SetId(id++);
        ar << VERZE_SEZNAMU_ULOZENI << static_cast<uint64_t>(seznam.GetPocet());
        for (const auto& [jmeno, zaznam] : seznam.GetZaznamy())
            zaznam->Serialize(ar);
        return;
    }

    uint8_t verze = ar.readByte();
    if (verze > VERZE_SEZNAMU_ULOZENI)
        VYX_THROW(VYSSI_VERZE);
    // The count comes from the file: entries are read one by one, so a bad count ends in
    // the archive's end-of-file error, never in a large allocation.
    uint64_t pocet = ar.readCount();
    for (uint64_t i = 0; i < pocet; ++i) {
        uint8_t druh = ar.readByte();
        if (druh != CVyxUlozeni::LOZE && druh != CVyxUlozeni::OBSYP)
            VYX_THROW(CHYBNY_DRUH);
        std::unique_ptr<CVyxUlozeni> zaznam = VytvorUlozeni(&seznam, druh, std::wstring());
        zaznam->Serialize(ar);
        // A name already in the list keeps the list's record; the file's one is dropped.
        seznam.Vloz(zaznam);
    }
}
