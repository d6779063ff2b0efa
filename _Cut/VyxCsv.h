// The CSV exports of the model: the options word the exports take, the length summary of
// the route list, the number and label forms of the files, and the file stream the pages
// write them into.
//
// The files are what a Czech spreadsheet opens directly: cells closed by ";", lines by
// CR LF, code page 1250 and numbers "%f" with a decimal comma. All of it is done by
// explicit conversions; the process locale is never changed.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

// The options of one export: the coordinate-table columns (coordinates), the route-list
// flags (route list), the terrain layer (excavations); the manholes do not read it.
struct VolbyVystupu {
    int32_t priznaky = 0;
};

// Route-list flags.
enum : int32_t {
    CSV_DLOUHY_NAZEV = 0x1,
    CSV_DELKA = 0x2,
    CSV_MATERIAL = 0x4,
    CSV_DIMENZE = 0x8,
    CSV_POPIS = 0x10,
    CSV_SUMY = 0x20,
    CSV_SO = 0x80,
};

// Size number (the row of the DN table) -> length in metres.
using DelkyPodleDN = std::map<int32_t, double>;

// The length summary of the route list: lengths per material and size, and the size
// numbers that make the size columns.
struct SouhrnDelek {
    // Material names in plain code-unit order.
    std::map<std::wstring, DelkyPodleDN> materialy;
    // Lengths of sections without a size, per material: in the material's sum, under no
    // size column.
    std::map<std::wstring, double> bezDimenze;
    DelkyPodleDN dimenze;

    // Adds the length under (material, size).
    void Pridej(const std::wstring& material, int32_t dn, double delka);
    // Adds the length to the material without a size.
    void PridejBezDimenze(const std::wstring& material, double delka);
    // All lengths of the material, sized or not.
    double Soucet(const std::wstring& material) const;
    // Every size of the other's size map, with length 0 where this one lacks it.
    void DoplnKlice(const SouhrnDelek& jiny);
    // Adds the other summary: materials and their sizes, and the size map.
    void Pricti(const SouhrnDelek& jiny);
};

// "%f" with a decimal comma: six decimals.
std::wstring CsvCislo(double hodnota);
// A free text (a name, a description, a material) as one cell: a text holding ";", a quote
// or a line break goes between quotes with its quotes doubled, as spreadsheets read it;
// any other text stays as it is.
std::wstring CsvText(const std::wstring& text);
// The DN table's label of a size number ("DN 100"); empty outside the table.
std::wstring PopisDN(int32_t dn);
// A stream the exports can write into: it has a buffer and no error.
bool JeOtevrenyProud(const std::wostream& proud);
// Throws CVyxException "Není otevřen soubor pro zápis" unless JeOtevrenyProud.
void OverOtevrenyProud(const std::wostream& proud);

// The header line of the route list: the name cell, the cells the flags switch on and a
// column per size.
void ZapisHlavickuTras(std::wostream& proud, uint32_t f, const wchar_t* nazev, const DelkyPodleDN& dimenze);

// The sum block of the route list (after the routes or the connections of a network).
void ZapisSumyDoCsv(const VolbyVystupu& volby, std::wostream& proud, const SouhrnDelek& souhrn);

// A CSV file opened for writing (created or truncated): a wide stream whose text reaches
// the file in code page 1250, each "\n" as CR LF, whenever the stream is flushed (every
// end of line). A character that code page 1250 cannot hold, or a failing write, throws
// from the writing operation (os::EncodingError, std::ios_base::failure); what was
// flushed before stays in the file. A file that could not be opened leaves the stream
// without a buffer, so the exports refuse it ("Není otevřen soubor pro zápis").
class CsvSoubor : public std::wostream {
public:
    explicit CsvSoubor(const std::wstring& cesta);
    ~CsvSoubor() override;

    bool JeOtevreny() const { return m_Buffer != nullptr; }
    // Flushes and closes; throws as the writing does.
    void Zavri();

private:
    class Buffer : public std::wstreambuf {
    public:
        explicit Buffer(std::ofstream soubor) : m_Soubor(std::move(soubor)) {}
        bool zavri();

    protected:
        int_type overflow(int_type znak) override;
        int sync() override;

    private:
        std::ofstream m_Soubor;
        std::wstring m_Text;
    };
    std::unique_ptr<Buffer> m_Buffer;
};
