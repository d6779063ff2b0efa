// The CSV files the pages write: the file beside the drawing named after the report, the
// project and the exported network or route, written while the working locale is Czech
// (code page 1250, decimal comma) and the previous locale back afterwards, also when the
// writing fails.
#pragma once

#include "_Cut/VyxCsv.h"

#include <memory>
#include <string>

// One open CSV file: the stream, its path and the switched locale. Closing it (or its
// end) puts the locale back.
class CVyxCsvVystup {
public:
    // Switches the locale, then opens the file; a file that cannot be opened throws
    // "Nelze otevřít soubor CSV pro zápis" with the locale already back.
    explicit CVyxCsvVystup(const std::wstring& cesta);
    ~CVyxCsvVystup();
    CVyxCsvVystup(const CVyxCsvVystup&) = delete;
    CVyxCsvVystup& operator=(const CVyxCsvVystup&) = delete;

    std::wostream& Proud() { return *m_pSoubor; }
    const std::wstring& Cesta() const { return m_strCesta; }
    // Flushes and closes the file (throws as the writing does), then restores the locale.
    void Zavri();

private:
    void ObnovLocale();
    std::wstring m_strCesta;
    std::unique_ptr<CsvSoubor> m_pSoubor;
    bool m_bLocale = false;
};

// The file name part made safe: path separators and the characters a file name cannot
// hold become "_".
std::wstring BezpecnaCastNazvu(const std::wstring& text);

// The drawing's folder + suffix + "_" + project name + "_" + name + ".csv", opened.
std::unique_ptr<CVyxCsvVystup> OtevriCsv(const std::wstring& pripona, const std::wstring& nazev);
