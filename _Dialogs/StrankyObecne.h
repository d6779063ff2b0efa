// What the tab pages share beside their bases: levels read from and shown as texts, the
// project's height addend, the texts of the tree-list cells, the links column's names and
// the kinds of the rows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CVyxBod;
class CVyxCut;
class CVyxLomBod;
class CVyxObj;
class CVyxTrasa;

namespace treelist {
class CTreeListCtrl;
struct NmHdr;
}

// The project's height addend (whole metres) when its switch is on, else 0.
int DoplnekVysky(const CVyxCut* projekt);

// The grade level from a text, in the network's level reference (raw: the stored invert):
// the level's own "%.2f" text changes nothing; an empty text or one that is no number
// clears it. True when the level changed.
bool NastavNiveletuZTextu(CVyxLomBod& bod, const std::wstring& text, bool surova);
// The drop level the same way; true unless the text was the drop's own.
bool NastavSpadisteZTextu(CVyxLomBod& bod, const std::wstring& text, bool surova);
// The grade level as "%.2f", empty when it is not set.
std::wstring TextNivelety(const CVyxLomBod& bod, bool surova);
// A terrain height typed into a cell (or taken from a drawing text) with the height
// addend `doplnek`: the height the point shows typed again becomes the user's own, a fixed
// height its neighbours follow, and is a change to save as any other. True on a change.
bool ZadejTerenZTextu(CVyxBod& bod, int vrstva, const std::wstring& text, int doplnek);

// The name a row shows in its first column: the object's whole name (a terrain point, which
// has none of its own, its order in the section); the cell cuts a long one for display.
std::wstring NazevDoBunky(const CVyxObj& objekt);

// Copies a cell's text into the control's buffer of `velikost` characters; a text that
// does not fit (or is longer than the cells show) is cut and ends with "...".
void KopirujDoBunky(wchar_t* buffer, int velikost, const std::wstring& text);

// The length limit of a text field's data exchange where the stored text may be longer
// than a typed one may be (a file of another program, a rename elsewhere). Loading, the
// stored text is shown whole; saving, a text left as it is stored passes, a text the user
// typed keeps `mez`. Cut to the limit, an untouched field was written back shorter.
int MezTextu(bool ukladani, const std::wstring& ulozeny, const std::wstring& vPoli, int mez);

// A number in a cell's printf format (one double).
std::wstring formatuj(const wchar_t* format, double hodnota);
// A height as "%.2f", empty when it is not set.
std::wstring TextVyskyBunky(double hodnota);
// The grade level at a point in its network's level reference (top, axis or invert): a
// break point's own, a connection's mouth its joint's, a terrain point the one interpolated
// along its section; -1000 when not set. A terrain point's own query answers the invert
// whatever reference is asked for.
double NiveletaVReferenci(CVyxBod& bod);

// A point's row: any object whose kind byte is above 31.
bool JeBod(const CVyxObj* o);
// A route's or a service connection's row.
bool JeTrasaNeboPripojka(const CVyxObj* o);
// The route of a row: itself for a route or connection, a point's route; none for the
// project, a network or nothing.
CVyxTrasa* TrasaObjektu(CVyxObj* o);
// The settings' switch that lists every terrain point, not only the break points.
bool VsechnyBody();

// The cells of the pages that list points with their heights (plan, reports): name,
// station, PT, UT, HTU, grade level, description and links; column 0 or -1 is the name.
std::wstring TextBunkyVysekBodu(CVyxObj& objekt, int sloupec);

// A cell's text as the list's owner gives it: the owner's handler `obsluha` is asked the
// way the list itself asks (TVN_GETDISPINFOW from the list `idSeznamu`); column 0 or -1
// is the first.
std::wstring TextBunkySeznamu(treelist::CTreeListCtrl& seznam, int idSeznamu, unsigned radek, int sloupec,
                              const std::function<void(treelist::NmHdr&)>& obsluha);

// The links column of a point's row: the names of what links to the point, and the row's
// cell `sloupec` given the links' colour when it is not the window's text colour.
std::wstring TextVazeb(CVyxBod& bod);
void ObarviVazby(const treelist::CTreeListCtrl& strom, unsigned polozka, int sloupec, CVyxBod& bod);

// The links text split at commas into trimmed, non-empty names.
std::vector<std::wstring> RozdelNazvyVazeb(const std::wstring& text);
// The index of the name under the cursor `x` pixels right of the column's left edge: the
// first at which the names joined with ", " reach x, the last beyond the text.
std::size_t NazevPodKurzorem(const std::vector<std::wstring>& nazvy, int x,
                             const std::function<int(const std::wstring&)>& sirka);

// A cell's edit left as it was opened (Enter or a click elsewhere on an untouched text)
// commits a text that stands for no change: what the cell shows, or the value it was
// opened with. The notifications of a tree pass through `Preskoc`, which remembers from
// the end of the edit (TVN_ENDLABELEDITW) whether the user changed the text, and is true
// for the write that follows it (TVN_SETDISPINFOW) when not: that write is left out.
class NezmenenaBunka {
public:
    bool Preskoc(const treelist::NmHdr& hlavicka);

private:
    bool m_bNezmenena = false;
};

// "Rozbalit vše" (expand) and "Sbalit vše" (collapse) of a tree: the selected row, every
// later sibling of it and all their descendants, each row that has children, are expanded
// or collapsed, and the row's object is handed with the new state to `zapamatuj` (which
// keeps it in the model). Nothing without a selected row.
void RozbalVse(const treelist::CTreeListCtrl& strom, bool rozbalit,
               const std::function<void(CVyxObj*, bool)>& zapamatuj);

// Before a page's command deletes points or records other pages show too: the main dialog
// empties the project tree and every page's, the hidden ones' included, whose rows would
// outlive them. False without the main dialog (the page then looks after its own rows).
bool PustVsechnyStromy();
// After PustVsechnyStromy: the project tree and the current page rebuilt, `objekt` current.
void ObnovVsechnyStromy(CVyxObj* objekt);
