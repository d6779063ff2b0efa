#include "ProchazkaDialogu.h"

#include "Akce.h"
#include "Invarianty.h"
#include "Kroky.h"
#include "SvetDialogu.h"
#include "Vypis.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Controls/CVyxTabCtrl.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcDlgChr.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgPrip.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgTbl.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/TreeList/TreeListData.h"
#include "_Spolecny/Dialogs/TreeList/TreeListInternal.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include "os/Registry.h"
#include "os/Text.h"
#include "ui/DC.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <cstdlib>
#include <functional>
#include <set>
#include <typeinfo>

using namespace treelist;
using walk::Krok;
using walk::Nalez;

namespace walkdlg {

namespace {

std::string U(const std::wstring& s) { return os::toUtf8(s); }

// The full text of the cell a painted text starts in (callbacks answered as for the paint);
// nothing when no cell lies there.
std::optional<std::wstring> TextBunky(TreeListWidget* t, Point bod)
{
    TvHitTestInfo test;
    test.pt = bod;
    t->Send(TVM_HITTEST, 0, &test);
    const auto polozka = static_cast<unsigned>(test.hItem);
    const unsigned sloupec = test.flags >> 24;
    if (polozka == 0 || !t->Data())
        return std::nullopt;
    std::vector<wchar_t> buf(4096, L'\0');
    TvItem pozadavek;
    pozadavek.mask = TLIF_SUBITEM | TVIF_TEXT;
    pozadavek.hItem = polozka;
    pozadavek.cChildren = static_cast<int>(sloupec);
    pozadavek.pszText = buf.data();
    pozadavek.cchTextMax = static_cast<int>(buf.size());
    if (t->Send(TVM_GETITEMW, 0, &pozadavek) == 0)
        return std::nullopt;
    if (pozadavek.pszText != LPSTR_TEXTCALLBACKW)
        return std::wstring(buf.data());
    const wchar_t* text = nullptr;
    unsigned delka = 0;
    const bool zije = sloupec == 0 ? TreeListCallbackItem(t->Data(), polozka, TVIF_TEXT, false, &text, &delka)
                                   : TreeListCallbackCell(t->Data(), polozka, sloupec, TVIF_TEXT, &text, &delka);
    if (!zije)
        return std::nullopt;
    return std::wstring(text ? text : L"", text ? delka : 0);
}

} // namespace

bool UkazujeNezadane(const std::wstring& text)
{
    const auto cislice = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    const auto soucastSlova = [&](wchar_t c) { return cislice(c) || std::iswalpha(c) || c == L'_'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'-' || i + 1 >= text.size() || !cislice(text[i + 1]))
            continue;
        if (i > 0 && (soucastSlova(text[i - 1]) || text[i - 1] == L'.' || text[i - 1] == L','))
            continue;
        std::size_t j = i + 1;
        while (j < text.size() && cislice(text[j]))
            ++j;
        const std::wstring cela = text.substr(i + 1, j - i - 1);
        // The decimals, a comma or a point before them.
        if (j + 1 < text.size() && (text[j] == L'.' || text[j] == L',') && cislice(text[j + 1])) {
            ++j;
            while (j < text.size() && cislice(text[j]))
                ++j;
        }
        if (j < text.size() && soucastSlova(text[j]))
            continue;
        // The value not set itself, or a number a little off it (a half, a height or a
        // rounding added to it): its whole part is 1000 or 999.
        const std::wstring bezNul = cela.substr(std::min(cela.find_first_not_of(L'0'), cela.size()));
        if (bezNul == L"1000" || bezNul == L"999")
            return true;
    }
    return false;
}

std::wstring NezadaneVSeznamu(TreeListWidget* t)
{
    ui::RecordingDC dc;
    t->Send(WM_PAINT, reinterpret_cast<WParam>(&dc), 0);
    for (const std::wstring& c : dc.calls()) {
        const bool textOut = c.rfind(L"textOut ", 0) == 0;
        if (!textOut && c.rfind(L"drawText ", 0) != 0)
            continue;
        const std::size_t od = c.find(L'"');
        const std::size_t po = c.rfind(L'"');
        if (od == std::wstring::npos || po <= od)
            continue;
        const std::wstring text = c.substr(od + 1, po - od - 1);
        // A text cut to its cell with "..." may have lost the rest of a number: the cell's
        // full text tells what it is. Where no cell lies, the cut text is read as the old
        // way read every text: "-1000" or "-999" in it.
        if (textOut && text.ends_with(L"...")) {
            int x = 0, y = 0;
            if (std::swscanf(c.c_str() + 8, L"%d,%d", &x, &y) == 2)
                if (const std::optional<std::wstring> cela = TextBunky(t, Point{x + 1, y + 1})) {
                    if (UkazujeNezadane(*cela))
                        return c + L" (cell \"" + *cela + L"\")";
                    continue;
                }
            if (text.find(L"-1000") != std::wstring::npos || text.find(L"-999") != std::wstring::npos)
                return c;
            continue;
        }
        if (UkazujeNezadane(text))
            return c;
    }
    return {};
}

namespace {

// The dialogs whose OK without a change changes nothing: they edit what exists (a network's
// parameters, the settings, a point's manhole, fittings or heights, tables), where OK in the
// others makes something (a network, a route, a regeneration, an object).
bool OkBezZmenyNicNemeni(const Udalost& u)
{
    static const std::set<unsigned> dialogy = {120, 123, 124, 125, 128, 129, 132, 134, 135, 527};
    if (u.idDialogu == 115)
        return u.text.find(L"Oprav") != std::wstring::npos;
    return dialogy.count(u.idDialogu) != 0;
}

// The regeneration with the area ("Mimo oblast") stops when a terrain record outside the
// area is first used by a terrain point of a section, not a break point, and VC reports the
// stop as an exception of a command: that is the program's own answer, not a fault the
// walk looks for.
bool ZamernaVyjimka(const std::wstring& text)
{
    return text.find(L"Nalezen nesmyslný TerBod, což anačí nekonzistenci dat") != std::wstring::npos;
}

// The 3D terrain dialog edits the project's terrain list in place: what was done to the
// terrains stays however the dialog is left ("Odejít", Esc and the close box only decline
// the generation), so only the rest of the model is held to its leaving.
bool MeniTerenyNaMiste(const Udalost& u) { return u.druh == Udalost::Druh::Dialog && u.idDialogu == 118; }

Stav BezTerenu3d(Stav s)
{
    const auto teren = [](const std::wstring& r) { return r.starts_with(L"teren3d ") || r.starts_with(L"3D terény"); };
    std::erase_if(s.model, teren);
    std::erase_if(s.znacky, teren);
    // The project's mark of a terrain change goes with the terrains.
    const std::wstring projekt = L"projekt: ";
    for (std::wstring& z : s.znacky)
        if (z.starts_with(projekt))
            z = projekt + std::to_wstring(std::stoul(z.substr(projekt.size())) & ~Ter3D::ZMENA_3D_TERENU);
    return s;
}

std::string RozdilStavu(const Stav& pred, const Stav& po)
{
    if (pred.model != po.model)
        return "the model: " + walk::Rozdil(pred.model, po.model, "before", "after ");
    if (pred.znacky != po.znacky)
        return "the change marks: " + walk::Rozdil(pred.znacky, po.znacky, "before", "after ");
    if (pred.vyber != po.vyber)
        return "the selection: " + walk::Rozdil(pred.vyber, po.vyber, "before", "after ");
    return {};
}

// The rows of a tree-list: what each carries.
void PolozkyStromu(TreeListWidget* t, const std::function<void(unsigned, const void*)>& f)
{
    std::function<void(unsigned)> projdi = [&](unsigned p) {
        for (; p != 0; p = static_cast<unsigned>(t->Send(TVM_GETNEXTITEM, TVGN_NEXT, static_cast<LParam>(p)))) {
            f(p, reinterpret_cast<const void*>(t->Send(TLM_GETITEMDATA, 0, static_cast<LParam>(p))));
            projdi(static_cast<unsigned>(t->Send(TVM_GETNEXTITEM, TVGN_CHILD, static_cast<LParam>(p))));
        }
    };
    projdi(static_cast<unsigned>(t->Send(TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

class Kontrola {
public:
    explicit Kontrola(SvetDialogu& svet) : m_Svet(svet) {}

    void PredKrokem(CVxcDlgMain& d)
    {
        CVyxCut& p = m_Svet.Projekt();
        m_Pocty = walk::Spocitej(p);
        m_Mazatelne.clear();
        CVyxTabCtrl* z = d.Zalozky();
        CVyxTabsDialog* stranka = z && z->JsouVytvorene() ? z->GetCurrentPage() : nullptr;
        if (!stranka || !stranka->isVisible())
            return;
        PoznamkaVEditoru(*stranka);
        // What a page deletes when the user asks for it by its button or by switching its
        // box off: each candidate with what the project holds without it.
        if (auto* prip = dynamic_cast<CVxcDlgPrip*>(stranka)) {
            // "Vymaž": the selected row's connection, at once, as the button's tip says.
            CVyxObj* o = prip->VybranyObjekt();
            if (o && !o->JeDruhu(ccCut | ccSit) && o->GetTrasa() && o->GetTrasa()->GetDruh() == ccPripojka)
                m_Mazatelne.push_back({Mazatelne::Trasa, o->GetTrasa(), walk::Spocitej(p, o->GetTrasa()), 0, 0});
            return;
        }
        if (auto* chr = dynamic_cast<CVxcDlgChr*>(stranka)) {
            // "X": the casing selected in the page's casing list, at once, as the button's tip
            // says ("Vymazat vybranou chráničku").
            if (CVyxChranicka* c = chr->VybranaChranicka(); c && c->GetTrasa()) {
                walk::Pocty bez = m_Pocty;
                --bez.chranicky;
                m_Mazatelne.push_back({Mazatelne::Chranicka, c->GetTrasa(), bez, 0, 0, c});
            }
            return;
        }
        if (auto* tbl = dynamic_cast<CVxcDlgTbl*>(stranka)) {
            // "X" under a part list: the selected boundary of the route's list, at once, as
            // the button's tip says ("Vymaže vybraný úsek ..."); a list keeps one part.
            if (CVyxTrasa* t = tbl->AktualniTrasa())
                for (int i = 0; i < CVxcDlgTbl::POCET_SEZNAMU; ++i)
                    if (const std::size_t hranic = t->GetSeznamUseku(i).size(); hranic > 1) {
                        walk::Pocty bez = m_Pocty;
                        --bez.hranice;
                        m_Mazatelne.push_back({Mazatelne::Hranice, t, bez, i, hranic});
                    }
            return;
        }
        const bool niv = dynamic_cast<CVxcDlgNiv*>(stranka) != nullptr;
        const bool ter = dynamic_cast<CVxcDlgTer*>(stranka) != nullptr;
        if (!niv && !ter)
            return;
        auto bod = [&](CVyxBod* b) {
            // "Armatura" switched off: the point's fitting record.
            if (niv && b->GetKovani())
                m_Mazatelne.push_back({Mazatelne::Kovani, b, walk::Spocitej(p, b), 0, 0});
            // "Zdvojený" switched off (or its menu entry on a doubled point): the second point.
            if (ter && b->GetDruhyTerBod())
                m_Mazatelne.push_back({Mazatelne::Druhy, b->GetDruhyTerBod(), walk::Spocitej(p, b->GetDruhyTerBod()), 0, 0});
        };
        for (const auto& [n, s] : p.GetPotomci())
            for (const auto& [m, potomek] : s->GetPotomci())
                if (auto* t = dynamic_cast<CVyxTrasa*>(potomek))
                    for (CVyxLomBod* l : t->GetLomy()) {
                        bod(l);
                        if (CVyxUsek* u = l->GetVlastniUsek())
                            for (CVyxTerBod* tb : u->GetBody())
                                bod(tb);
                    }
    }

    // Everything after a step; `d` the main dialog open now (null when VC did not open it again).
    Nalez PoKroku(std::size_t i, const std::string& nazev, CVxcDlgMain* d)
    {
        std::vector<std::string> chyby;
        if (!m_Svet.VyjimkaVC().empty() && !ZamernaVyjimka(m_Svet.VyjimkaVC()))
            chyby.push_back("[vyjimka] VC ended with an exception: " + U(m_Svet.VyjimkaVC()));
        for (std::string& c : walk::ZkontrolujModel(m_Svet.Projekt(), &m_Svet.m_UrovneNaSklonu))
            chyby.push_back(std::move(c));
        if (d)
            Dialog(*d, chyby);
        Udalosti(chyby);
        Preskoc(chyby);
        if (chyby.empty())
            Soubory(chyby);
        Preskoc(chyby);
        return walk::Najdi(std::move(chyby), i, nazev);
    }

    // After VC ended with the step: the settings the dialog wrote.
    std::vector<std::string> PoZavreni()
    {
        std::vector<std::string> chyby;
        os::RegValue v;
        const std::wstring klic = std::wstring(REG_KLIC_VYXCUT) + L"Dialogy";
        if (os::Registry::getValue(os::Hive::CurrentUser, klic, L"Main_DispStatus", v) == os::Registry::Ok &&
            v.data.size() == 4) {
            const uint32_t filtr = uint32_t(uint8_t(v.data[0])) | uint32_t(uint8_t(v.data[1])) << 8 |
                                   uint32_t(uint8_t(v.data[2])) << 16 | uint32_t(uint8_t(v.data[3])) << 24;
            // Kind bits only (the kinds of the model's objects), and routes or connections shown.
            if ((filtr & ~0x7FFFu) != 0 || (filtr & (ccTrasa | ccPripojka)) == 0)
                chyby.push_back("[nastaveni] the display filter written at the end is " + std::to_string(filtr));
        }
        if (g_pSettings && (g_pSettings->m_nAktualniStranka < 0 ||
                            g_pSettings->m_nAktualniStranka >= CVyxTabCtrl::POCET_STRANEK))
            chyby.push_back("[nastaveni] the page kept at the end is " + std::to_string(g_pSettings->m_nAktualniStranka));
        return chyby;
    }

private:
    // By hand, VYX_WALK_PRESKOCIT="[vnitrni],[storno]" passes over findings of those kinds (to
    // see what a walk finds beyond a fault known already).
    static void Preskoc(std::vector<std::string>& chyby)
    {
        const char* v = std::getenv("VYX_WALK_PRESKOCIT");
        if (!v || !*v)
            return;
        const std::string druhy = v;
        std::erase_if(chyby, [&druhy](const std::string& c) {
            const std::size_t konec = c.find(']');
            return konec != std::string::npos && druhy.find(c.substr(0, konec + 1)) != std::string::npos;
        });
    }

public:
    // VYX_WALK_LOG=1: what the step did and met; 2: and the model after it.
    void Zaznam(std::size_t i, const std::string& nazev)
    {
        const char* log = std::getenv("VYX_WALK_LOG");
        if (!log)
            return;
        const walk::Slova& slova = m_Svet.SlovaKroku();
        std::printf("--- step %zu %s: %s [%d] %s%s\n", i, nazev.c_str(), U(m_Svet.m_strAkce).c_str(), m_Svet.m_nPrikaz,
                    U(slova.radek).c_str(), m_Svet.Projekt().MaNeulozeneZmeny() ? "" : " (saved)");
        for (const std::wstring& q : slova.otazky)
            std::printf("    ? %s\n", U(q).c_str());
        for (const Udalost& u : m_Svet.Udalosti())
            if (u.druh == Udalost::Druh::Otazka)
                std::printf("    %*s%s -> %s\n", 2 * u.uroven, "", U(u.text).c_str(), U(u.odpoved).c_str());
        if (std::string(log) == "2")
            for (const std::wstring& r : walk::Vypis(m_Svet.Projekt(), true))
                std::printf("    %s\n", U(r).c_str());
        std::fflush(stdout);
    }

private:
    void Dialog(CVxcDlgMain& d, std::vector<std::string>& chyby)
    {
        CVyxCut& p = m_Svet.Projekt();
        const walk::MistaObjektu mista = walk::NajdiMista(p);
        auto drzi = [&](const void* o, const std::string& kdo) {
            if (!mista.Drzi(o))
                chyby.push_back("[vazby] " + kdo + " holds an object the project does not hold");
        };
        const CVxcVyberObjektu& vyber = d.Vyber();
        drzi(vyber.m_pAktualni[0], "the dialog's current designed object");
        drzi(vyber.m_pAktualni[1], "the dialog's current existing network");
        for (CVyxObj* o : vyber.m_Vybrane)
            drzi(o, "the dialog's selection");
        PolozkyStromu(d.Strom(), [&](unsigned, const void* o) { drzi(o, "a row of the project tree"); });
        if (CVyxTabCtrl* z = d.Zalozky(); z && z->JsouVytvorene())
            for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i) {
                CVyxTabsDialog* s = z->GetPage(i);
                if (!s)
                    continue;
                const std::string kdo = "page " + std::to_string(i) + " (" + s->metaObject()->className() + ")";
                if (auto* ts = dynamic_cast<CVyxTabsTreeDialog*>(s))
                    for (CVyxObj* o : ts->Objekty())
                        drzi(o, kdo + "'s roots");
                // The tables page's part lists carry stations of the route's lists.
                if (!dynamic_cast<CVxcDlgTbl*>(s))
                    for (TreeListWidget* t : s->findChildren<TreeListWidget*>())
                        PolozkyStromu(t, [&](unsigned, const void* o) {
                            drzi(o, "a row of list " + std::to_string(ui::controlId(t)) + " of " + kdo);
                        });
                if (auto* xis = dynamic_cast<CVxcDlgXisEx*>(s))
                    for (QTreeWidget* seznam : xis->findChildren<QTreeWidget*>())
                        for (int r = 0; r < seznam->topLevelItemCount(); ++r)
                            drzi(CVxcDlgXisEx::UsekRadku(seznam->topLevelItem(r)), "a segment row of " + kdo);
            }
        for (CVyxTrasa* t : KrizeneTrasyRezu())
            drzi(t, "the set of routes crossing the drawn profiles");
        // The page shown offers materials and sizes of the project's catalogue, not ones it let
        // go (the catalogue editor replaces them all); a page not shown fills its lists again
        // when it is, a list not open to the user when it is opened.
        if (CVyxTabCtrl* z = d.Zalozky(); z && z->JsouVytvorene())
            if (CVyxTabsDialog* s = z->GetCurrentPage()) {
                std::set<const void*> katalog;
                for (const auto& [nazev, m] : p.GetMaterialy().GetMaterialy()) {
                    katalog.insert(m);
                    for (const auto& [dn, profil] : m->GetProfily())
                        katalog.insert(profil.get());
                }
                const std::string kdo = std::string("the page shown (") + s->metaObject()->className() + ")";
                // A list the user cannot open offers nothing.
                auto nabizi = [s](QWidget* c) { return c->isEnabled() && c->isVisibleTo(s); };
                for (CVyxMatCombo* c : s->findChildren<CVyxMatCombo*>())
                    for (int i = 0; nabizi(c) && i < c->count(); ++i)
                        if (const CVyxMaterial* m = c->Material(i); m && !katalog.count(m))
                            chyby.push_back("[vazby] material list " + std::to_string(ui::controlId(c)) + " of " + kdo +
                                            " offers a material the project's catalogue does not hold");
                for (CVyxProfCombo* c : s->findChildren<CVyxProfCombo*>())
                    for (int i = 0; nabizi(c) && i < c->count(); ++i)
                        if (const CVyxProfil* pr = c->Profil(i); pr && !katalog.count(pr))
                            chyby.push_back("[vazby] size list " + std::to_string(ui::controlId(c)) + " of " + kdo +
                                            " offers a size the project's catalogue does not hold");
            }
        if (!chyby.empty())
            return;

        // The tree's selection is the dialog's; the current object is one of it, or none.
        if (vyber.m_uRezim == CVxcVyberObjektu::NAVRHOVANE) {
            const CTreeListCtrl& strom = d.StromCtrl();
            std::set<const void*> vStromu;
            for (unsigned r = strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED); r != 0;
                 r = strom.GetNextItem(r, TVGN_NEXTSELECTED))
                vStromu.insert(reinterpret_cast<const void*>(strom.SendMessage(TLM_GETITEMDATA, 0, r)));
            const std::set<const void*> vDialogu(vyber.m_Vybrane.begin(), vyber.m_Vybrane.end());
            auto jmena = [&](const std::set<const void*>& m) {
                std::string s;
                for (const void* o : m)
                    s += (s.empty() ? "" : ", ") + U(mista.Jmeno(o));
                return "{" + s + "}";
            };
            if (vStromu != vDialogu)
                chyby.push_back("[vyber] the tree shows " + jmena(vStromu) + " selected, the dialog holds " +
                                jmena(vDialogu));
            else if (vyber.m_pAktualni[0] && !vDialogu.count(vyber.m_pAktualni[0]))
                chyby.push_back("[vyber] the current object " + U(mista.Jmeno(vyber.m_pAktualni[0])) +
                                " is not among the selected " + jmena(vDialogu));
        }
        // A value not set is never shown as a number: the rows the project tree and the lists
        // of the page shown paint now (cell texts, callbacks answered as on the screen).
        if (d.isVisible()) {
            std::vector<TreeListWidget*> stromy{d.Strom()};
            if (CVyxTabCtrl* z = d.Zalozky(); z && z->JsouVytvorene())
                if (CVyxTabsDialog* s = z->GetCurrentPage(); s && s->isVisible())
                    for (TreeListWidget* t : s->findChildren<TreeListWidget*>())
                        if (t->isVisibleTo(s))
                            stromy.push_back(t);
            for (TreeListWidget* t : stromy)
                if (const std::wstring c = NezadaneVSeznamu(t); !c.empty())
                    chyby.push_back("[nezadano] list " + std::to_string(ui::controlId(t)) + " shows " + U(c));
        }
        // "Uloženo" exactly when the project counts as saved.
        if (d.isVisible()) {
            const std::wstring stav = d.TextPanelu(2);
            const std::wstring ma = p.MaNeulozeneZmeny() ? L"Neuloženo" : L"Uloženo";
            if (stav != ma)
                chyby.push_back("[stav] the status pane says \"" + U(stav) + "\" where the project is " + U(ma));
        }
    }

    void Udalosti(std::vector<std::string>& chyby)
    {
        const std::vector<Udalost>& u = m_Svet.Udalosti();
        for (const std::wstring& t : m_Svet.VnitrniTexty())
            chyby.push_back("[vnitrni] a box shows a place in the sources: " + U(t));
        for (std::size_t e = 0; e < u.size(); ++e) {
            if (u[e].uroven != 0)
                continue;
            bool dalsi = false;
            for (std::size_t f = e + 1; f < u.size(); ++f)
                dalsi = dalsi || u[f].uroven == 0;
            // A question that lets the user stop what he did ("Storno", "Zrušit") comes once
            // for one action; questions about each of several objects offer no such button.
            // Spaces typed on a focused button press it again: each press is an action, and
            // so is what the user did after the question (keys after a refused click).
            if (u[e].druh == Udalost::Druh::Otazka && u[e].lzeZrusit && !u[e].naslednaAkce)
                for (std::size_t f = e + 1; f < u.size(); ++f)
                    if (u[f].uroven == 0 && u[f].druh == Udalost::Druh::Otazka && u[f].text == u[e].text &&
                        u[f].stisk == u[e].stisk) {
                        chyby.push_back("[dvakrat] one step asks twice: " + U(u[e].text));
                        break;
                    }
            if (dalsi || u[e].naslednaAkce || !u[e].pred)
                continue;
            const bool zruseni = u[e].zruseni;
            const bool ok = u[e].okBezZmeny && OkBezZmenyNicNemeni(u[e]);
            if (!zruseni && !ok)
                continue;
            const std::string rozdil = MeniTerenyNaMiste(u[e])
                                           ? RozdilStavu(BezTerenu3d(*u[e].pred), BezTerenu3d(m_Svet.Zachyt()))
                                           : RozdilStavu(*u[e].pred, m_Svet.Zachyt());
            if (rozdil.empty())
                continue;
            const std::string co = u[e].druh == Udalost::Druh::Otazka ? "the question " : "the dialog ";
            chyby.push_back(std::string(zruseni ? "[storno] " : "[ok] ") + co + U(u[e].text) + " left with " +
                            U(u[e].odpoved) + " changed " + rozdil);
        }
        // What the user made goes only with a word (a question, a balloon, the command line).
        // (A new project and an open replace the project by nature.)
        const walk::Pocty po = walk::Spocitej(m_Svet.Projekt());
        std::string ubylo = po.Ubylo(m_Pocty);
        if (!ubylo.empty())
            if (const walk::Pocty* bez = Vymazane())
                ubylo = po.Ubylo(*bez);
        const bool nahrazuje = m_Svet.m_nPrikaz == CVxcDlgMain::IDC_NOVY || m_Svet.m_nPrikaz == CVxcDlgMain::IDC_OTEVRI;
        if (!ubylo.empty() && !nahrazuje && m_Svet.SlovaKroku().Zadne())
            chyby.push_back("[beze slova] lost without a word: " + ubylo);
    }

    void Soubory(std::vector<std::string>& chyby)
    {
        CVyxCut& p = m_Svet.Projekt();
        if (m_Svet.m_nPrikaz == CVxcDlgMain::IDC_NOVY) {
            m_Svet.m_Otevreny.clear();
            m_Svet.m_nPrepinaceOtevreni = -1;
        }
        if (m_Svet.m_nPrikaz == CVxcDlgMain::IDC_OTEVRI && !m_Svet.m_Vybrany.empty() && !p.MaNeulozeneZmeny()) {
            m_Svet.m_Otevreny = m_Svet.m_Vybrany;
            m_Svet.m_nPrepinaceOtevreni = g_pSettings ? g_pSettings->Glob_prepinace : 0;
        }
        for (std::string& c : walk::ZkontrolujZapis(m_Svet))
            chyby.push_back(std::move(c));
        if (chyby.empty())
            for (std::string& c : walk::ZkontrolujZnacky(m_Svet))
                chyby.push_back(std::move(c));
        if (chyby.empty())
            for (const fs::path& f : m_Svet.NoveUlozene())
                for (std::string& c : walk::ZkontrolujSoubor(m_Svet, f))
                    chyby.push_back(std::move(c));
    }

    // The candidate the step's command deleted, as the user asked: what the project held
    // without it; null when the command deletes none of them or none went.
    const walk::Pocty* Vymazane() const
    {
        const int prikaz = m_Svet.m_nPrikaz;
        const int prvek = m_Svet.m_nPrvekStranky;
        const walk::MistaObjektu mista = walk::NajdiMista(m_Svet.Projekt());
        for (const Mazatelne& m : m_Mazatelne) {
            bool smazano = false;
            switch (m.druh) {
            case Mazatelne::Trasa:
                smazano = prikaz == CVxcDlgPrip::IDC_VYMAZ && !mista.Drzi(m.objekt);
                break;
            case Mazatelne::Kovani:
                smazano = (prvek == CVxcDlgNiv::IDC_ARMATURA1 || prvek == CVxcDlgNiv::IDC_ARMATURA2) &&
                          mista.Drzi(m.objekt) && !static_cast<const CVyxBod*>(m.objekt)->GetKovani();
                break;
            case Mazatelne::Druhy:
                smazano = (prikaz == CVxcDlgTer::IDC_ZDVOJENY || prvek == CVxcDlgTer::IDC_ZDVOJENY) &&
                          !mista.Drzi(m.objekt);
                break;
            case Mazatelne::Chranicka: {
                // Only the casing's address is compared: it is gone when the button took it.
                if (prikaz != CVxcDlgChr::IDC_VYMAZ || !mista.Drzi(m.objekt))
                    break;
                const auto& zbyle = static_cast<const CVyxTrasa*>(m.objekt)->GetChranicky();
                smazano = std::find(zbyle.begin(), zbyle.end(), m.chranicka) == zbyle.end();
                break;
            }
            case Mazatelne::Poznamka:
                smazano = mista.Drzi(m.objekt) && static_cast<const CVyxBod*>(m.objekt)->GetPopis().empty();
                break;
            case Mazatelne::Hranice:
                smazano = prikaz == CVxcDlgTbl::IDC_VYMAZ + m.seznam && mista.Drzi(m.objekt) &&
                          const_cast<CVyxTrasa*>(static_cast<const CVyxTrasa*>(m.objekt))->GetSeznamUseku(m.seznam).size() + 1 ==
                              m.hranic;
                break;
            }
            if (smazano)
                return &m.bez;
        }
        return nullptr;
    }

    // A point's "Popis" cell open in a page's in-place editor with nothing but blanks in it:
    // the note the user wiped goes when the edit is committed, whichever step commits it.
    void PoznamkaVEditoru(CVyxTabsDialog& stranka)
    {
        // Only the tree pages' rows carry their model objects.
        if (!dynamic_cast<CVyxTabsTreeDialog*>(&stranka))
            return;
        for (TreeListWidget* t : stranka.findChildren<TreeListWidget*>()) {
            if (ui::controlId(t) != CVyxTabsTreeDialog::IDC_STROM)
                continue;
            const TreeListData* data = t->Data();
            QWidget* editor = t->Editor();
            if (!data || !data->hEdit || !editor || !editor->isVisible())
                continue;
            wchar_t nadpis[64] = {};
            LvColumn sloupec;
            sloupec.mask = LVCF_TEXT;
            sloupec.pszText = nadpis;
            sloupec.cchTextMax = 64;
            if (!t->Send(TLM_GETCOLUMN, data->uEditColumn, &sloupec) || std::wstring(nadpis) != L"Popis")
                continue;
            QString text;
            if (auto* radek = qobject_cast<QLineEdit*>(editor))
                text = radek->text();
            else if (auto* combo = qobject_cast<QComboBox*>(editor))
                text = combo->currentText();
            else
                continue;
            if (!text.trimmed().isEmpty())
                continue;
            auto* objekt = reinterpret_cast<CVyxObj*>(t->Send(TLM_GETITEMDATA, 0, static_cast<LParam>(data->uEditItem)));
            auto* bod = dynamic_cast<CVyxBod*>(objekt);
            if (!bod || bod->GetPopis().empty())
                continue;
            walk::Pocty bez = m_Pocty;
            --bez.poznamky;
            m_Mazatelne.push_back({Mazatelne::Poznamka, bod, bez, 0, 0});
        }
    }

    struct Mazatelne {
        enum Druh { Trasa, Kovani, Druhy, Hranice, Chranicka, Poznamka } druh;
        const void* objekt;
        walk::Pocty bez;
        // Hranice: the route's part list and how many boundaries it held.
        int seznam = 0;
        std::size_t hranic = 0;
        // Chranicka: the casing of the route `objekt`.
        const void* chranicka = nullptr;
    };

    SvetDialogu& m_Svet;
    walk::Pocty m_Pocty;
    std::vector<Mazatelne> m_Mazatelne;
};

// The buttons of the main dialog and its pages a step presses, however it presses them (a
// click, a space on the focused one, Enter on the default one): the first is the step's
// command when the step itself gave none, as a click on it gives it.
class StiskTlacitek {
public:
    StiskTlacitek(SvetDialogu& svet, CVxcDlgMain& d)
    {
        CVyxTabCtrl* z = d.Zalozky();
        for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
            const int id = ui::controlId(b);
            if (id == 0)
                continue;
            const bool naStrance = z && z->isAncestorOf(b);
            // Pressed comes before the command the click gives.
            m_Spojeni.push_back(QObject::connect(b, &QAbstractButton::pressed, [&svet, naStrance] {
                ++svet.m_nStisku;
                if (naStrance && !svet.m_pPredPrikazem)
                    svet.m_pPredPrikazem = std::make_shared<Stav>(svet.Zachyt());
            }));
            m_Spojeni.push_back(QObject::connect(b, &QAbstractButton::clicked, [&svet, id, naStrance] {
                if (svet.m_nPrikaz == 0)
                    svet.m_nPrikaz = id;
                if (naStrance && svet.m_nPrvekStranky == 0)
                    svet.m_nPrvekStranky = id;
            }));
        }
    }
    ~StiskTlacitek()
    {
        for (const QMetaObject::Connection& c : m_Spojeni)
            QObject::disconnect(c);
    }
    StiskTlacitek(const StiskTlacitek&) = delete;
    StiskTlacitek& operator=(const StiskTlacitek&) = delete;

private:
    std::vector<QMetaObject::Connection> m_Spojeni;
};

} // namespace

std::vector<Krok> KrokyProchazky(uint64_t semeno, std::size_t pocet)
{
    return walk::KrokyProchazky(semeno, pocet, VahyKroku());
}

Nalez Prehraj(const std::vector<Krok>& kroky)
{
    ZajistiAplikaci();
    SvetDialogu svet;
    svet.PostavProjektDialogu();
    if (Nalez n = walk::Najdi(walk::ZkontrolujModel(svet.Projekt()), 0, "start"); !n.Nic())
        return n;
    Kontrola kontrola(svet);
    std::size_t i = 0;
    // Step i ended the dialog: it is checked once VC has opened the dialog again.
    bool ceka = false;
    int bezDialogu = 0;
    Nalez nalez;
    while (nalez.Nic() && i < kroky.size()) {
        const bool otevren = svet.SpustVC([&](CVxcDlgMain& d) {
            if (ceka) {
                ceka = false;
                nalez = kontrola.PoKroku(i, kroky[i].operace, &d);
                if (!nalez.Nic())
                    return;
                ++i;
            }
            while (i < kroky.size()) {
                const int index = NajdiKrok(kroky[i].operace);
                if (index < 0) {
                    nalez = walk::Najdi({"[?] unknown step " + kroky[i].operace}, i, kroky[i].operace);
                    return;
                }
                svet.ZacniKrokDialogu(kroky[i].semeno);
                kontrola.PredKrokem(d);
                try {
                    const StiskTlacitek stisk(svet, d);
                    SeznamKroku()[std::size_t(index)].proved(svet, d);
                } catch (const std::exception& e) {
                    nalez = walk::Najdi({std::string("[vyjimka] the step threw ") + typeid(e).name() + ": " + e.what()},
                                        i, kroky[i].operace);
                    return;
                }
                Dokonci();
                kontrola.Zaznam(i, kroky[i].operace);
                if (svet.HlavniSkoncil()) {
                    ceka = true;
                    return;
                }
                nalez = kontrola.PoKroku(i, kroky[i].operace, &d);
                if (!nalez.Nic())
                    return;
                ++i;
            }
        });
        walk::NahlasHned(nalez);
        if (!nalez.Nic())
            break;
        if (ceka) {
            std::vector<std::string> chyby = kontrola.PoZavreni();
            if (!svet.VyjimkaVC().empty() && !ZamernaVyjimka(svet.VyjimkaVC()))
                chyby.insert(chyby.begin(), "[vyjimka] VC ended with an exception: " + U(svet.VyjimkaVC()));
            if (!chyby.empty()) {
                nalez = walk::Najdi(std::move(chyby), i, kroky[i].operace);
                walk::NahlasHned(nalez);
                break;
            }
        }
        if (otevren) {
            bezDialogu = 0;
        } else if (++bezDialogu > 1) {
            nalez = walk::Najdi({"[vc] VC opens no dialog: " + U(svet.SlovaKroku().radek)}, i,
                                i < kroky.size() ? kroky[i].operace : "");
            break;
        }
    }
    if (nalez.Nic() && ceka)
        nalez = kontrola.PoKroku(i, kroky[i].operace, nullptr);
    walk::NahlasHned(nalez);
    return nalez;
}

Nalez PrehrajOddelene(const std::vector<Krok>& kroky)
{
    return walk::PrehrajOddelene(kroky, [](const std::vector<Krok>& k) { return Prehraj(k); });
}

std::vector<Krok> Zkrat(std::vector<Krok> kroky, const Nalez& nalez)
{
    return walk::Zkrat(std::move(kroky), nalez, [](const std::vector<Krok>& k) { return Prehraj(k); });
}

std::string JakoTest(const std::vector<Krok>& kroky, const Nalez& nalez)
{
    return walk::JakoTest(kroky, nalez, "WalkDlgRegression", "OcekavejBezNalezu");
}

} // namespace walkdlg
