/*
 * Sums route lengths per material and size, formats them as semicolon-separated lines and carries
 * the lines to disk. The header and the sum block each walk a size map in key order, so both must
 * be given the same size keys for their columns to match. Text written to a CsvSoubor gathers as
 * wide characters in its buffer until a flush, which std::endl causes at each line end, converts
 * it and writes the bytes.
 */
#include "_Cut/VyxCsv.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "os/Numbers.h"
#include "os/Paths.h"
#include "os/Text.h"

// A missing material or size starts at 0 through operator[]. The size map `dimenze` is not
// touched, so the size columns have to be filled separately.
void SouhrnDelek::Pridej(const std::wstring& material, int32_t dn, double delka)
{
    materialy[material][dn] += delka;
}

void SouhrnDelek::PridejBezDimenze(const std::wstring& material, double delka)
{
    // Creates the material with no sizes if it is new, so that the sum block, which walks
    // `materialy`, still gives it a row.
    materialy[material];
    bezDimenze[material] += delka;
}

double SouhrnDelek::Soucet(const std::wstring& material) const
{
    double soucet = 0.0;
    if (auto it = materialy.find(material); it != materialy.end())
        for (const auto& [dn, delka] : it->second)
            soucet += delka;
    if (auto it = bezDimenze.find(material); it != bezDimenze.end())
        soucet += it->second;
    return soucet;
}

// emplace leaves an existing size alone, so lengths already summed are kept.
void SouhrnDelek::DoplnKlice(const SouhrnDelek& jiny)
{
    for (const auto& [dn, delka] : jiny.dimenze)
        dimenze.emplace(dn, 0.0);
}

void SouhrnDelek::Pricti(const SouhrnDelek& jiny)
{
    for (const auto& [material, delky] : jiny.materialy) {
        DelkyPodleDN& moje = materialy[material];
        for (const auto& [dn, delka] : delky)
            moje[dn] += delka;
    }
    for (const auto& [material, delka] : jiny.bezDimenze)
        bezDimenze[material] += delka;
    for (const auto& [dn, delka] : jiny.dimenze)
        dimenze[dn] += delka;
}

std::wstring CsvCislo(double hodnota) { return os::formatFixed(hodnota, 6, L','); }

std::wstring CsvText(const std::wstring& text)
{
    // Example: the text a"b becomes "a""b" with the outer quotes included, while a plain "PVC"
    // passes through unquoted.
    if (text.find_first_of(L";\"\r\n") == std::wstring::npos)
        return text;
    std::wstring bunka = L"\"";
    for (wchar_t znak : text) {
        if (znak == L'"')
            bunka += L'"';
        bunka += znak;
    }
    return bunka + L"\"";
}

std::wstring PopisDN(int32_t dn)
{
    if (dn < 0 || dn >= POCET_DN)
        return std::wstring();
    return TabulkaDN[std::size_t(dn)].popis;
}

bool JeOtevrenyProud(const std::wostream& proud) { return proud.rdbuf() != nullptr && !proud.fail(); }

void OverOtevrenyProud(const std::wostream& proud)
{
    if (!JeOtevrenyProud(proud))
        VYX_THROW("Není otevřen soubor pro zápis");
}

void ZapisHlavickuTras(std::wostream& proud, uint32_t f, const wchar_t* nazev, const DelkyPodleDN& dimenze)
{
    // The name goes out as it is, without a separator after it, so it must bring its own ";".
    proud << nazev;
    if (f & CSV_POPIS)
        proud << L"Popis;";
    if (f & CSV_SO)
        proud << L"SO;";
    if (f & CSV_MATERIAL)
        proud << L"Materiál;";
    if (f & CSV_DIMENZE)
        proud << L"Dimenze;";
    if (f & CSV_DELKA)
        proud << L"Délka trasy;";
    if (f & CSV_DIMENZE)
        for (const auto& [dn, delka] : dimenze)
            proud << PopisDN(dn) << L";";
    proud << std::endl;
}

void ZapisSumyDoCsv(const VolbyVystupu& volby, std::wostream& proud, const SouhrnDelek& souhrn)
{
    const int32_t f = volby.priznaky;
    proud << L"SUMA";
    // Only the number of set flags matters here: each adds one separator to move the total to the
    // right.
    for (int32_t bit : {CSV_POPIS, CSV_SO, CSV_DIMENZE, CSV_DELKA, CSV_MATERIAL})
        if (f & bit)
            proud << L";";
    double celkem = 0.0;
    for (const auto& [dn, delka] : souhrn.dimenze)
        celkem += delka;
    proud << CsvCislo(celkem) << L";";
    if (f & CSV_DIMENZE)
        for (const auto& [dn, delka] : souhrn.dimenze) {
            // A size with zero length keeps its column as an empty cell, so later sizes do not
            // shift.
            if (delka != 0.0)
                proud << CsvCislo(delka);
            proud << L";";
        }
    proud << std::endl;

    // With a single material there is nothing to break down.
    if (souhrn.materialy.size() < 2)
        return;
    proud << std::endl;
    for (const auto& [material, delky] : souhrn.materialy) {
        proud << L";" << CsvText(material) << L";";
        for (int32_t bit : {CSV_POPIS, CSV_SO, CSV_MATERIAL})
            if (f & bit)
                proud << L";";
        if (f & CSV_DELKA)
            proud << CsvCislo(souhrn.Soucet(material)) << L";";
        if (f & CSV_DIMENZE) {
            // The material's sizes under their columns: an empty cell for each column of
            // the summary before the next size of the material.
            auto sloupec = souhrn.dimenze.begin();
            // Both maps are sorted by size, so one pass is enough. With columns 2, 5, 7 and a
            // material holding 2 and 7, the value for 2 is written, column 5 gets an empty cell,
            // then 7 follows. Each size of the material must be among the columns, or the cells
            // after it shift.
            for (const auto& [dn, delka] : delky) {
                for (; sloupec != souhrn.dimenze.end() && sloupec->first < dn; ++sloupec)
                    proud << L";";
                if (sloupec != souhrn.dimenze.end() && sloupec->first == dn)
                    ++sloupec;
                proud << CsvCislo(delka) << L";";
            }
        }
        proud << std::endl;
    }
}

// ---------------------------------------------------------------------------------------
// The file

CsvSoubor::CsvSoubor(const std::wstring& cesta) : std::wostream(nullptr)
{
    std::ofstream soubor(os::pathFromWide(cesta), std::ios::binary | std::ios::trunc);
    if (!soubor)
        return;
    m_Buffer = std::make_unique<Buffer>(std::move(soubor));
    // Setting a buffer also clears the error state left by the null one. It must come before
    // exceptions(), which throws at once on a stream that is already bad.
    rdbuf(m_Buffer.get());
    // A failure of the buffer (encoding, disk) reaches the writer as the exception it is.
    exceptions(std::ios::badbit);
}

CsvSoubor::~CsvSoubor()
{
    try {
        Zavri();
    } catch (...) {
        // Closing after a failure: what could be written is written.
    }
}

void CsvSoubor::Zavri()
{
    if (!m_Buffer)
        return;
    // Taking the buffer out first makes a second call, such as the one from the destructor, return
    // at once even if this one throws.
    std::unique_ptr<Buffer> buffer = std::move(m_Buffer);
    // Removing the buffer sets badbit, which would throw while the exception mask is still on.
    exceptions(std::ios::goodbit);
    rdbuf(nullptr);
    if (!buffer->zavri())
        throw std::ios_base::failure("CSV soubor nelze zapsat");
}

// The buffer has no put area, so every character written arrives here and is only stored.
CsvSoubor::Buffer::int_type CsvSoubor::Buffer::overflow(int_type znak)
{
    if (!traits_type::eq_int_type(znak, traits_type::eof()))
        m_Text.push_back(traits_type::to_char_type(znak));
    return traits_type::not_eof(znak);
}

int CsvSoubor::Buffer::sync()
{
    if (m_Text.empty())
        return m_Soubor.flush() ? 0 : -1;
    std::wstring text;
    text.reserve(m_Text.size() + 8);
    for (wchar_t z : m_Text) {
        if (z == L'\n')
            text.push_back(L'\r');
        text.push_back(z);
    }
    // Cleared before the conversion: text that fails to convert is dropped and not tried again by
    // the next flush or by closing.
    m_Text.clear();
    // Throws os::EncodingError for a character without a code page 1250 form.
    const std::string bajty = os::toCp1250(text);
    m_Soubor.write(bajty.data(), std::streamsize(bajty.size()));
    m_Soubor.flush();
    return m_Soubor ? 0 : -1;
}

bool CsvSoubor::Buffer::zavri()
{
    bool v_poradku = true;
    try {
        // An exception from the last flush becomes a false result, so the file is still closed
        // below and Zavri reports one std::ios_base::failure.
        v_poradku = sync() == 0;
    } catch (...) {
        v_poradku = false;
    }
    m_Soubor.close();
    return v_poradku && !m_Soubor.fail();
}
