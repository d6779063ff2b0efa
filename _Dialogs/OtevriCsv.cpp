/*
 * Writes CSV exports under a switched working locale. OtevriCsv builds the path from the drawing's
 * folder and three cleaned name parts, and hands it to a CVyxCsvVystup, which switches the locale
 * before it opens the stream. The working locale is shared by the whole program, so closing,
 * destruction and a failed opening all go through ObnovLocale. Zavri lets a write error reach the
 * caller, while the destructor swallows it.
 */
#include "_Dialogs/OtevriCsv.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"

namespace {

constexpr const char* kCeskyLocale = "Czech_Czechia.1250";

} // namespace

CVyxCsvVystup::CVyxCsvVystup(const std::wstring& cesta) : m_strCesta(cesta)
{
    // Without settings there is nowhere to keep the old locale: m_bLocale stays false and
    // ObnovLocale falls back to "C".
    if (g_pSettings) {
        g_pSettings->UlozLocale();
        m_bLocale = true;
    }
    NastavPracovniLocale(kCeskyLocale);
    m_pSoubor = std::make_unique<CsvSoubor>(cesta);
    if (!m_pSoubor->JeOtevreny()) {
        // The destructor does not run when a constructor throws, so the locale has to be put back
        // here.
        m_pSoubor.reset();
        ObnovLocale();
        VYX_THROW("Nelze otevřít soubor CSV pro zápis");
    }
    m_pSoubor->imbue(PracovniLocale());
}

CVyxCsvVystup::~CVyxCsvVystup()
{
    // A failing close must not leave a destructor; what was flushed stays in the file.
    try {
        if (m_pSoubor)
            m_pSoubor->Zavri();
    } catch (...) {
    }
    m_pSoubor.reset();
    ObnovLocale();
}

void CVyxCsvVystup::Zavri()
{
    if (m_pSoubor) {
        // The locale goes back also when the last flush fails.
        struct Obnova {
            CVyxCsvVystup* v;
            ~Obnova() { v->ObnovLocale(); }
        } obnova{this};
        // Taken out of the member first, so a second Zavri or the destructor finds nothing to
        // close. Being declared after the guard, the file is also destroyed before the locale goes
        // back.
        std::unique_ptr<CsvSoubor> soubor = std::move(m_pSoubor);
        soubor->Zavri();
    }
}

void CVyxCsvVystup::ObnovLocale()
{
    if (m_bLocale && g_pSettings)
        g_pSettings->ObnovLocale();
    else if (!m_bLocale)
        NastavPracovniLocale("C");
    m_bLocale = false;
}

std::wstring BezpecnaCastNazvu(const std::wstring& text)
{
    std::wstring vysledek = text;
    // Each bad character is replaced one for one, so the length stays: "a/b:c" gives "a_b_c". An
    // empty text stays empty.
    for (wchar_t& c : vysledek)
        if (c < 32 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
            c = L'_';
    // "." and ".." alone would name a folder.
    if (vysledek == L"." || vysledek == L"..")
        vysledek = L"_";
    return vysledek;
}

std::unique_ptr<CVyxCsvVystup> OtevriCsv(const std::wstring& pripona, const std::wstring& nazev)
{
    const std::wstring adresar = CtiSystemovouPromennouText(L"DWGPREFIX");
    // With no project the middle part is empty and the name gets two underscores in a row, as in
    // "X__Y.csv".
    const std::wstring projekt = g_pProject ? g_pProject->GetNazev() : std::wstring();
    const std::wstring cesta = adresar + BezpecnaCastNazvu(pripona) + L"_" + BezpecnaCastNazvu(projekt) + L"_" +
                               BezpecnaCastNazvu(nazev) + L".csv";
    return std::make_unique<CVyxCsvVystup>(cesta);
}
