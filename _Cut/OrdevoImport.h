// The import of the profile program Ordevo's data files (*.cut): each line is parsed into
// a tree of lists and strings, and the sections of routes, detail points, terrain and
// grade lines become two new networks of the project.
//
// The file is read in code page 1250 and numbers in English form, both by explicit
// conversions: the process locale is never touched. Any file gives networks or a Czech
// error; a failed import leaves the project as it was, terrain records included.
#pragma once

#include "cad/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CVyxCut;
class CVyxSit;
class CVyxTer;

// One node of a parsed line: a list (with elements, a null element being nil) or a
// string. A node owns its elements; deleting a tree never recurses, however deep it is.
class CutSeznam {
public:
    CutSeznam(CutSeznam* rodic, bool seznam) : m_pRodic(rodic), m_bSeznam(seznam) {}
    ~CutSeznam();
    CutSeznam(const CutSeznam&) = delete;
    CutSeznam& operator=(const CutSeznam&) = delete;

    // The text of element i: empty for nil, a string's text. A list element, a missing
    // element or a node that is no list is "Chyba v datech Ordevo".
    std::wstring GetText(std::size_t i) const;
    // The point of the numbers in elements i and i+1.
    cad::Point2d GetBod(std::size_t i) const;
    // The default for nil, else the number the string begins with (English form). A
    // string without a number, a non-finite or an absurdly large number is a data error.
    double GetCislo(std::size_t i, double vychozi) const;
    // Element i as a list; nil, a string or a missing element is a data error.
    const CutSeznam& GetSeznam(std::size_t i) const;
    // Element i exists and is nil (a missing element is a data error).
    bool JeNil(std::size_t i) const;

    std::vector<CutSeznam*> m_Prvky;
    std::wstring m_strText;
    CutSeznam* m_pRodic;
    bool m_bSeznam;

private:
    const CutSeznam* prvek(std::size_t i) const;
};

using RadkyCut = std::vector<std::unique_ptr<CutSeznam>>;

// The largest magnitude of a coordinate, height or level the import takes.
inline constexpr double MAX_HODNOTA_CUT = 1e12;

// One line (without its line end) as a root list; its own text is the keyword. Closing a
// list that was not opened throws "Porušená struktura seznamu". A list or string still
// open at the end ends with the line; `neuzavreno`, when given, tells whether one was.
std::unique_ptr<CutSeznam> RozeberRadekCut(std::wstring_view radek, bool* neuzavreno = nullptr);
// The file's bytes (code page 1250), line by line; a line ends at a line feed, a carriage
// return before it is dropped. A file that ends inside a list or a string (no line feed
// after it) was cut short: "Chyba v datech Ordevo", as for any damaged record.
RadkyCut RozeberCut(std::string_view bajty);

// A network name that the project does not hold: the wanted one, else "<name>_0", "_1", ...
std::wstring VolnyNazevSite(const CVyxCut& projekt, const std::wstring& nazev);

// The two networks of one import: water mains and sewers.
struct SiteOrdevo {
    CVyxSit& voda;
    CVyxSit& kanalizace;
};

// What an import did to the project's terrain records, so that a failure can undo it:
// the records present before, and the heights and flags of those it changed.
class ZalohaTerenu {
public:
    explicit ZalohaTerenu(CVyxCut& projekt);
    // Call before the record's heights change.
    void Zapamatuj(CVyxTer* ter);
    // The changed records get their heights and flags back; records made since, that no
    // point uses, are removed.
    void Obnov();
    // The records whose heights or flags differ now from what they were.
    std::vector<CVyxTer*> Zmenene() const;

private:
    struct Vysky {
        std::array<double, 4> vysky;
        std::array<int32_t, 4> priznaky;
    };
    CVyxCut& m_Projekt;
    std::set<const CVyxTer*> m_Puvodni;
    std::map<CVyxTer*, Vysky> m_Zmenene;
};

// The section readers: true when the section was read; data errors are thrown.
bool NactiTrasy(const CutSeznam& data, SiteOrdevo& site);
bool NactiPodrobneBody(const CutSeznam& data, SiteOrdevo& site, ZalohaTerenu* zaloha = nullptr);
bool NactiTereny(const CutSeznam& data, SiteOrdevo& site, ZalohaTerenu* zaloha = nullptr);
bool NactiNivelety(const CutSeznam& data, SiteOrdevo& site);

// The import of parsed lines into the project: true when the two networks were added.
// ImportujCutSVyjimkou throws what went wrong (after putting the project back as it was);
// ImportujCut shows it in the exception box and answers false. No lines at all (an empty
// file) is a data error: nothing is added.
void ImportujCutSVyjimkou(CVyxCut& projekt, const RadkyCut& radky);
bool ImportujCut(CVyxCut& projekt, const RadkyCut& radky);

// The command: asks for the file (starting in the project's data folder) and imports it;
// false when cancelled or failed (the failure was shown). The second form reads the file
// it is given.
bool NactiCutSoubor(CVyxCut& projekt);
bool NactiCutSoubor(CVyxCut& projekt, const std::wstring& cesta);

// The network kind of the sewer network "Ordevo_Kanalizace".
int32_t DruhSiteKanalizaceOrdevo();
