// Reading the table of the standard pipe catalogue. Every number is checked for its
// column's range before it is converted.
#include "TabulkaKatalogu.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

#include "os/Numbers.h"
#include "os/Text.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Reads the catalogue table from UTF-8 text, one line at a time, into a CVyxSezMaterialu.
// NactiTabulkuKatalogu splits each line into fields; an M line opens a material and the P lines
// after it add profiles to that material, so the order of lines matters. The helpers convert and
// check single fields and throw ChybaTabulky without a line number, which the reading loop adds.
// The catalogue is filled along the way, so after an exception it holds what was read so far and
// should not be written.
std::vector<std::wstring> rozdel(const std::wstring& radek)
{
    std::vector<std::wstring> pole;
    std::wstring kus;
    for (wchar_t c : radek) {
        if (c == L';') {
            pole.push_back(OriznutaKopie(kus));
            kus.clear();
        } else {
            kus.push_back(c);
        }
    }
    // The last field has no semicolon after it. So "a;b;" gives three fields, the last one empty,
    // and even an empty text gives one, which is why pole[0] can be read without a check.
    pole.push_back(OriznutaKopie(kus));
    return pole;
}

std::string popisSloupce(const char* co, const std::wstring& text)
{
    // Begins with a space because it is appended to the reason, as in "not a number in the column
    // DN: abc".
    return std::string(" in the column ") + co + ": " + os::toUtf8(text);
}

// A finite number; "nan", "inf" and numbers beyond a double are refused.
double cislo(const std::wstring& text, const char* co)
{
    double v = 0.0;
    // The parser has to use up the whole field, so a number followed by a unit, such as "12mm", is
    // refused.
    if (text.empty() || os::parseLeadingDouble(text, v) != text.size() || !std::isfinite(v))
        throw ChybaTabulky("not a number" + popisSloupce(co, text));
    return v;
}

// A number stored as a float of the file, from `nejmene` up to the largest float.
float cisloFloat(const std::wstring& text, const char* co, double nejmene)
{
    const double v = cislo(text, co);
    if (v < nejmene || v > std::numeric_limits<float>::max())
        throw ChybaTabulky("out of range" + popisSloupce(co, text));
    return static_cast<float>(v);
}

// A whole number of the target type; the range is checked before the conversion, which
// would be undefined outside it.
template <class T>
T celeCislo(const std::wstring& text, const char* co)
{
    const double v = cislo(text, co);
    // A value written as "3.0" passes. The range test below is exact for types of up to 32 bits,
    // whose limits a double holds without rounding.
    if (v != std::trunc(v))
        throw ChybaTabulky("not a whole number" + popisSloupce(co, text));
    if (v < static_cast<double>(std::numeric_limits<T>::min()) ||
        v > static_cast<double>(std::numeric_limits<T>::max()))
        throw ChybaTabulky("out of range" + popisSloupce(co, text) + " (" +
                           std::to_string(std::numeric_limits<T>::min()) + " to " +
                           std::to_string(std::numeric_limits<T>::max()) + ")");
    return static_cast<T>(v);
}

// Returns the row's index in TabulkaPN, which is what the material stores, not the PN value
// itself.
int32_t indexPN(int32_t pn)
{
    for (int32_t i = 0; i < POCET_PN; ++i)
        if (TabulkaPN[i].pn == pn)
            return i;
    throw ChybaTabulky("no PN row " + std::to_string(pn));
}

int32_t indexSDR(float sdr)
{
    // The comparison has no tolerance: the field, once narrowed to float, must equal the table's
    // number.
    for (int32_t i = 0; i < POCET_SDR; ++i)
        if (TabulkaSDR[i].sdr == sdr)
            return i;
    throw ChybaTabulky("no SDR row " + std::to_string(sdr));
}

CVyxMaterial* material(CVyxSezMaterialu& katalog, const std::vector<std::wstring>& p)
{
    // The count includes the leading M, so p[1] to p[14] exist below. Empty fields count too and
    // need their semicolons.
    if (p.size() != 15)
        throw ChybaTabulky("a material line has 15 fields");
    const std::wstring& nazev = p[1];
    if (nazev.empty() || DelkaUtf16(nazev) > MAX_NAZEV_MATERIALU)
        throw ChybaTabulky("a material name has 1 to 20 characters: " + os::toUtf8(nazev));
    CVyxMaterial* m = nullptr;
    if (!katalog.PridejMaterial(nazev, m))
        throw ChybaTabulky("a second material of the name " + os::toUtf8(nazev));
    // Edits a copy and hands it back only after the checks below; members that the table does not
    // set keep the new material's values.
    SMaterialData d = m->DejStrukturu();
    d.m_sNazevVykres = p[2].empty() ? nazev : p[2];
    d.m_sPopis = p[3];
    d.m_sVyrobce = p[4];
    d.m_iTypPopisu = celeCislo<int32_t>(p[5], "label kind");
    d.m_sPredpona = p[6];
    d.m_sPripona = p[7];
    d.m_bVnitrni = celeCislo<int32_t>(p[8], "inner diameter") != 0;
    d.m_dDrsnost = cisloFloat(p[9], "roughness", 0.0);
    d.m_iMaskaPouziti = celeCislo<int32_t>(p[10], "usage");
    d.m_iMaskaSiti = celeCislo<int32_t>(p[11], "network kinds");
    d.m_iPN = indexPN(celeCislo<int32_t>(p[12], "PN"));
    d.m_iSDR = indexSDR(cisloFloat(p[13], "SDR", 0.0));
    d.m_iTvar = celeCislo<int32_t>(p[14], "shape");
    // Zero is refused for both masks, so at least one bit must be set: 1 to 3 is two bits, 1 to 31
    // five.
    if (d.m_iTypPopisu < 0 || d.m_iTypPopisu > 2 || d.m_iTvar < 0 || d.m_iTvar > 4 || d.m_iMaskaPouziti <= 0 ||
        d.m_iMaskaPouziti > 3 || d.m_iMaskaSiti <= 0 || d.m_iMaskaSiti > 31)
        throw ChybaTabulky("label kind, shape or a mask out of range");
    if (DelkaUtf16(d.m_sPredpona) >= N_PREDPONA || DelkaUtf16(d.m_sPripona) >= N_PREDPONA)
        throw ChybaTabulky("prefix and suffix have at most 5 characters");
    m->NastavZeStruktury(d);
    return m;
}

void profil(CVyxMaterial* m, const std::vector<std::wstring>& p)
{
    if (!m)
        throw ChybaTabulky("a profile line before the first material");
    if (p.size() != 7)
        throw ChybaTabulky("a profile line has 7 fields");
    const double jmenovity = cislo(p[1], "DN");
    // The size is checked before the cast, which would be undefined beyond a float. Such a value
    // becomes -1 and ends in the same error as an unknown DN.
    const int32_t dn = std::fabs(jmenovity) <= std::numeric_limits<float>::max()
                           ? NajdiIndexDN(static_cast<float>(jmenovity))
                           : -1;
    if (dn < 0)
        throw ChybaTabulky("no DN row " + os::toUtf8(p[1]));
    const double vnejsi = cisloFloat(p[2], "outer diameter", 0.0);
    const double stena = cisloFloat(p[3], "wall", 0.0);
    // An outer diameter of 110 with a wall of 3.2 leaves a bore of 103.6, and it is the bore that
    // is stored. The second test catches a bore that is positive as a double but becomes zero as a
    // float.
    if (!(vnejsi > 2.0 * stena) || !(static_cast<float>(vnejsi - 2.0 * stena) > 0.0f))
        throw ChybaTabulky("the wall must leave a bore");
    const uint32_t sirka = celeCislo<uint32_t>(p[4], "width");
    CVyxProfil* pr = nullptr;
    if (!m->PridejProfil(dn, &pr))
        throw ChybaTabulky("a second profile of " + os::toUtf8(p[1]) + " in " + os::toUtf8(m->GetName()));
    pr->NastavRozmery(static_cast<float>(vnejsi - 2.0 * stena), static_cast<float>(stena));
    pr->NastavSirku(sirka);
    if (DelkaUtf16(p[5]) >= N_KOD || DelkaUtf16(p[6]) >= N_KOD)
        throw ChybaTabulky("item codes have at most 9 characters");
    pr->NastavKodMontaz(p[5]);
    pr->NastavKodMaterial(p[6]);
}

} // namespace

void NactiTabulkuKatalogu(std::string_view text, CVyxSezMaterialu& katalog)
{
    CVyxMaterial* aktualni = nullptr;
    // Counts blank and comment lines as well, so the number matches a text editor. Inside this
    // function the name hides the function cislo.
    int cislo = 0;
    std::size_t zacatek = 0;
    try {
        while (zacatek < text.size()) {
            std::size_t konec = text.find('\n', zacatek);
            if (konec == std::string_view::npos)
                konec = text.size();
            std::string_view radek = text.substr(zacatek, konec - zacatek);
            // After a last line without a newline this is one past the end of the text, and the
            // loop condition stops there.
            zacatek = konec + 1;
            ++cislo;
            if (!radek.empty() && radek.back() == '\r')
                radek.remove_suffix(1);
            const std::wstring radekText = OriznutaKopie(os::fromUtf8(radek));
            if (radekText.empty() || radekText[0] == L'#')
                continue;
            const std::vector<std::wstring> pole = rozdel(radekText);
            if (pole[0] == L"M")
                aktualni = material(katalog, pole);
            else if (pole[0] == L"P")
                profil(aktualni, pole);
            else
                throw ChybaTabulky("a line starts with M or P");
        }
        // This can be checked only after the last line, since profiles follow their material; the
        // error then carries the number of the last line.
        for (const auto& [nazev, m] : katalog.GetMaterialy())
            if (m->GetProfily().empty())
                throw ChybaTabulky("the material " + os::toUtf8(nazev) + " has no profiles");
        if (katalog.GetPocet() == 0)
            throw ChybaTabulky("no materials");
    } catch (const std::exception& e) {
        throw ChybaTabulky(e.what(), cislo);
    }
}
