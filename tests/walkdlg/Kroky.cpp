/*
 * Runs one user action per step against the open main dialog. Prehraj seeds the step, looks its
 * function up by name and calls it; the function draws a target from the generator in s.N(),
 * leaves a description and, for buttons and menu entries, a command id in the world, and sends the
 * input through the helpers of Akce. The checks made after the step read that id to tell what the
 * user asked for. A step that finds no target just ends, which is no error. The draws share one
 * seeded sequence, so adding or reordering one changes what a recorded seed replays.
 */
#include "Kroky.h"

#include "Akce.h"
#include "SvetDialogu.h"

#include "_Controls/CVyxTabCtrl.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <algorithm>

using treelist::TreeListWidget;

namespace walkdlg {

namespace {

using M = CVxcDlgMain;

Qt::KeyboardModifiers Modifikator(walk::Nahoda& n)
{
    // Out of 0 to 99, 65 values give no modifier, 20 give Ctrl and 15 give Shift: 64 is plain, 65
    // and 84 are Ctrl, 85 is Shift. The two are never combined.
    const std::size_t r = n.Index(100);
    return r < 65 ? Qt::NoModifier : r < 85 ? Qt::ControlModifier : Qt::ShiftModifier;
}

std::wstring Jmeno(Qt::KeyboardModifiers mod)
{
    return mod & Qt::ControlModifier ? L"Ctrl+" : mod & Qt::ShiftModifier ? L"Shift+" : L"";
}

// Null both when the dialog has no tabs and when the tabs have no current page, so callers test
// the result before use.
QWidget* Stranka(M& d)
{
    return d.Zalozky() ? d.Zalozky()->GetCurrentPage() : nullptr;
}

// The tree-lists of the page shown that a person sees.
std::vector<TreeListWidget*> StromyStranky(M& d)
{
    // Stays empty when there is no page. The search goes through nested children too, and a list
    // on a hidden parent fails isVisible, so it is left out.
    std::vector<TreeListWidget*> v;
    if (QWidget* s = Stranka(d))
        for (TreeListWidget* t : s->findChildren<TreeListWidget*>())
            if (t->isVisible() && t->isEnabled())
                v.push_back(t);
    return v;
}

// A row of the project tree clicked as a person clicks it.
void KlikVeStrome(SvetDialogu& s, M& d, bool dvakrat)
{
    walk::Nahoda& n = s.N();
    const std::vector<unsigned> radky = ViditelneRadky(d.Strom());
    if (radky.empty())
        return;
    const unsigned r = n.Vyber(radky);
    // A double click gets Ctrl in about 30 % of cases and never Shift; a single click uses the
    // split of Modifikator.
    Qt::KeyboardModifiers mod = dvakrat ? (n.Mince(0.3) ? Qt::ControlModifier : Qt::NoModifier) : Modifikator(n);
    // The number is the row's position among the reachable rows, from 0, not its handle: with rows
    // 12, 40, 7 and r = 40 it is 1. It is written before the click so that it is in place while
    // the click's handlers run.
    s.m_strAkce = Jmeno(mod) + (dvakrat ? L"dvojklik" : L"klik") + L" na řádek " +
                  std::to_wstring(std::find(radky.begin(), radky.end(), r) - radky.begin()) + L" stromu";
    KlikniNaRadek(d.Strom(), r, 0, Qt::LeftButton, mod, dvakrat);
}

// The step table holds plain function pointers taking the world and the dialog, so these wrappers
// fix the extra argument.
void KlikVeStromeKrok(SvetDialogu& s, M& d) { KlikVeStrome(s, d, false); }
void DvojklikVeStromeKrok(SvetDialogu& s, M& d) { KlikVeStrome(s, d, true); }

// The expand button of a row of the project tree or of a page's list, clicked.
void Rozbaleni(SvetDialogu& s, M& d)
{
    walk::Nahoda& n = s.N();
    std::vector<TreeListWidget*> stromy = StromyStranky(d);
    // The project tree is added without a condition, so the choice below has at least one
    // candidate even on a page without lists.
    stromy.push_back(d.Strom());
    TreeListWidget* t = n.Vyber(stromy);
    const std::vector<unsigned> radky = ViditelneRadky(t);
    if (radky.empty())
        return;
    const unsigned r = n.Vyber(radky);
    const Qt::KeyboardModifiers mod = Modifikator(n);
    // Described only after the click succeeded, because a row without an expand button is not
    // clicked at all. The rows were read before the click, so the position is the one the row had
    // before anything collapsed or expanded.
    if (KlikniNaTlacitkoRozbaleni(t, r, mod))
        s.m_strAkce = Jmeno(mod) + L"rozbalení řádku " +
                      std::to_wstring(std::find(radky.begin(), radky.end(), r) - radky.begin()) +
                      (t == d.Strom() ? std::wstring(L" stromu") : L" seznamu " + std::to_wstring(ui::controlId(t)));
}

void MenuStromu(SvetDialogu& s, M& d)
{
    walk::Nahoda& n = s.N();
    const std::vector<unsigned> radky = ViditelneRadky(d.Strom());
    if (radky.empty())
        return;
    const unsigned r = n.Vyber(radky);
    KlikniNaRadek(d.Strom(), r, 0, Qt::RightButton, Qt::NoModifier);
    // Must stand between the right click, which may itself move the selection, and the choice of
    // the entry, which runs the command.
    s.ZachytVyberPredPrikazem();
    s.m_strAkce = L"menu stromu: " + VyberZMenu(n, &s.m_nPrikaz);
}

// The dialog's own buttons and switches, outside the pages ("Konec" is a step of its own).
void TlacitkoDialogu(SvetDialogu& s, M& d)
{
    std::vector<QAbstractButton*> v;
    // Buttons inside the tabs are left to TlacitkoStranky. "Konec" is left out because it ends the
    // dialog, and here it would come up far more often than its own weight allows.
    for (QAbstractButton* b : Tlacitka(&d))
        if (!(d.Zalozky() && d.Zalozky()->isAncestorOf(b)) && ui::controlId(b) != M::IDC_KONEC)
            v.push_back(b);
    if (v.empty())
        return;
    QAbstractButton* b = s.N().Vyber(v);
    // Set before the press: the handler in StiskTlacitek fills the command only while it is 0, and
    // Kontrola compares it later with ids such as IDC_NOVY and IDC_OTEVRI.
    s.m_nPrikaz = ui::controlId(b);
    s.m_strAkce = L"tlačítko " + std::to_wstring(s.m_nPrikaz) + L" " +
                  (b->text().isEmpty() ? b->accessibleName() : b->text()).toStdWString();
    KlikniNaTlacitko(b);
}

// "Trasy", "Přípojky": the display filter.
void Filtr(SvetDialogu& s, M& d)
{
    // The filter is drawn before its button is looked at; when that one is missing, hidden or
    // disabled, the other is not tried instead.
    const int id = s.N().Mince() ? M::IDC_TRASY : M::IDC_PRIPOJKY;
    auto* b = d.control<QAbstractButton>(id);
    if (!b || !b->isVisible() || !b->isEnabled())
        return;
    s.m_nPrikaz = id;
    s.m_strAkce = L"filtr " + b->text().toStdWString();
    KlikniNaTlacitko(b);
}

void Zalozka(SvetDialogu& s, M& d)
{
    CVyxTabCtrl* z = d.Zalozky();
    if (!z)
        return;
    const int i = int(s.N().Index(CVyxTabCtrl::POCET_STRANEK));
    // A tab without a valid rectangle has no place to click. The tab already shown may be drawn as
    // well.
    const QRect r = z->ObdelnikZalozky(i);
    if (!r.isValid())
        return;
    s.m_strAkce = L"záložka " + std::to_wstring(i);
    Klikni(z, r.center());
}

void KlikVRadku(SvetDialogu& s, M& d, bool dvakrat, Qt::MouseButton tlacitko)
{
    walk::Nahoda& n = s.N();
    const std::vector<TreeListWidget*> stromy = StromyStranky(d);
    if (stromy.empty())
        return;
    TreeListWidget* t = n.Vyber(stromy);
    const std::vector<unsigned> radky = ViditelneRadky(t);
    if (radky.empty())
        return;
    const unsigned r = n.Vyber(radky);
    // A list without a header counts as one column, so the draw gives 0, the row's text; with four
    // columns it gives 0 to 3.
    const int sloupec = int(n.Index(std::size_t(PocetSloupcu(t))));
    // Only a single left click carries a modifier; right clicks and double clicks are plain.
    const Qt::KeyboardModifiers mod = tlacitko == Qt::LeftButton && !dvakrat ? Modifikator(n) : Qt::NoModifier;
    s.m_strAkce = Jmeno(mod) + (tlacitko == Qt::RightButton ? L"pravý klik" : dvakrat ? L"dvojklik" : L"klik") +
                  L" na řádek " + std::to_wstring(std::find(radky.begin(), radky.end(), r) - radky.begin()) +
                  L", sloupec " + std::to_wstring(sloupec) + L" seznamu " + std::to_wstring(ui::controlId(t));
    KlikniNaRadek(t, r, sloupec, tlacitko, mod, dvakrat);
}

void KlikVRadkuKrok(SvetDialogu& s, M& d) { KlikVRadku(s, d, false, Qt::LeftButton); }
void DvojklikVRadkuKrok(SvetDialogu& s, M& d) { KlikVRadku(s, d, true, Qt::LeftButton); }

void MenuRadku(SvetDialogu& s, M& d)
{
    KlikVRadku(s, d, false, Qt::RightButton);
    // Appended, because KlikVRadku has already described the click. When it found no row, no menu
    // opens and VyberZMenu adds an empty text.
    s.m_strAkce += L", menu: " + VyberZMenu(s.N(), &s.m_nPrikaz);
}

void TlacitkoStranky(SvetDialogu& s, M& d)
{
    QWidget* stranka = Stranka(d);
    if (!stranka)
        return;
    const std::vector<QAbstractButton*> v = Tlacitka(stranka);
    if (v.empty())
        return;
    QAbstractButton* b = s.N().Vyber(v);
    s.m_nPrikaz = ui::controlId(b);
    // The caption is read before the click, since the handler may rebuild the page and the button
    // with it. A button without a caption is named by its accessible name.
    s.m_strAkce = L"tlačítko stránky " + std::to_wstring(s.m_nPrikaz) + L" " +
                  (b->text().isEmpty() ? b->accessibleName() : b->text()).toStdWString();
    KlikniNaTlacitko(b);
}

void AkceNaStrance(SvetDialogu& s, M& d)
{
    QWidget* stranka = Stranka(d);
    if (!stranka)
        return;
    std::wstring co;
    // With false, other buttons are not pressed here; they belong to TlacitkoStranky. The id of a
    // clicked check box goes to m_nPrvekStranky, where Vymazane looks for switches such as
    // IDC_ZDVOJENY that remove something from the model.
    if (AkceVOkne(stranka, s.N(), false, co, &s.m_nPrvekStranky))
        s.m_strAkce = L"na stránce: " + co;
}

void KlavesaKrok(SvetDialogu& s, M& d)
{
    struct K {
        Qt::Key klavesa;
        Qt::KeyboardModifiers mod;
        const wchar_t* jmeno;
    };
    // Enter and F2 are listed twice to double their chance: each has 2 of the 20 entries. Qt
    // reports Shift+Tab as Key_Backtab, hence that pair.
    static const std::vector<K> klavesy = {
        {Qt::Key_Return, Qt::NoModifier, L"Enter"},   {Qt::Key_Return, Qt::NoModifier, L"Enter"},
        {Qt::Key_Escape, Qt::NoModifier, L"Esc"},     {Qt::Key_Tab, Qt::NoModifier, L"Tab"},
        {Qt::Key_Backtab, Qt::ShiftModifier, L"Shift+Tab"}, {Qt::Key_Up, Qt::NoModifier, L"nahoru"},
        {Qt::Key_Down, Qt::NoModifier, L"dolů"},      {Qt::Key_Down, Qt::ShiftModifier, L"Shift+dolů"},
        {Qt::Key_Left, Qt::NoModifier, L"vlevo"},     {Qt::Key_Right, Qt::NoModifier, L"vpravo"},
        {Qt::Key_Home, Qt::NoModifier, L"Home"},      {Qt::Key_End, Qt::NoModifier, L"End"},
        {Qt::Key_PageDown, Qt::NoModifier, L"PageDown"}, {Qt::Key_F2, Qt::NoModifier, L"F2"},
        {Qt::Key_F2, Qt::NoModifier, L"F2"},          {Qt::Key_Delete, Qt::NoModifier, L"Delete"},
        {Qt::Key_Insert, Qt::NoModifier, L"Insert"},  {Qt::Key_Space, Qt::NoModifier, L"mezerník"},
        {Qt::Key_Backspace, Qt::NoModifier, L"Backspace"}, {Qt::Key_Tab, Qt::ControlModifier, L"Ctrl+Tab"},
    };
    const K& k = s.N().Vyber(klavesy);
    // Taken before the key is sent, because the key may move the focus; it serves the description
    // only.
    QWidget* cil = CilKlaves(&d);
    s.m_strAkce = std::wstring(L"klávesa ") + k.jmeno + L" do " +
                  (cil ? cil->metaObject()->className() + QStringLiteral(" ") + QString::number(ui::controlId(cil))
                       : QStringLiteral("nic"))
                      .toStdWString();
    Klavesa(&d, k.klavesa, k.mod);
}

void Psani(SvetDialogu& s, M& d)
{
    const QString text = NahodnyText(s.N());
    s.m_strAkce = L"napsáno \"" + text.toStdWString() + L"\"";
    // No command is set here: a space typed on a focused button presses it, and StiskTlacitek then
    // supplies the id.
    Napis(&d, text);
}

void Vlozeni(SvetDialogu& s, M& d)
{
    const QString text = NahodnyText(s.N());
    s.m_strAkce = L"vloženo \"" + text.toStdWString() + L"\"";
    // Unlike Napis, the text arrives in one piece, and it replaces what the clipboard held.
    Vloz(&d, text);
}

// A name typed over a row of the project tree: F2, the text, Enter or Esc.
void Prejmenovani(SvetDialogu& s, M& d)
{
    walk::Nahoda& n = s.N();
    const std::vector<unsigned> radky = ViditelneRadky(d.Strom());
    if (radky.empty())
        return;
    // The two counts tell whether the click itself met anything. With 0 before and 1 after, the
    // later call gets 1, the index of the first event that belongs to the keys.
    const std::size_t predKliknutim = s.Udalosti().size();
    KlikniNaRadek(d.Strom(), n.Vyber(radky), 0, Qt::LeftButton, Qt::NoModifier);
    const std::size_t poKliknuti = s.Udalosti().size();
    Klavesa(&d, Qt::Key_F2);
    // Selects the whole old name, so the typed text replaces it instead of being added to it.
    Klavesa(&d, Qt::Key_A, Qt::ControlModifier);
    const QString text = NahodnyText(n);
    const bool enter = n.Mince(0.8);
    // A question the click met (the page refusing the selection) is not the last thing: the
    // keys go on after it as another action of the user's. The refused click opened no
    // editor, so they reach the tree and the dialog (Esc closes it, which asks again).
    if (enter || poKliknuti > predKliknutim)
        s.DalsiAkceKroku(poKliknuti);
    s.m_strAkce = L"přejmenování ve stromu na \"" + text.toStdWString() + L"\"" + (enter ? L" Enter" : L" Esc");
    Napis(&d, text);
    Klavesa(&d, enter ? Qt::Key_Return : Qt::Key_Escape);
}

// "Konec", Ctrl+Enter, Esc on a page or the close box; VC opens the dialog again after it.
void Konec(SvetDialogu& s, M& d)
{
    // Four equally placed ways out, 0 to 3; the default branch is 3, the close box. Only the
    // button sets a command.
    switch (s.N().Index(4)) {
    case 0:
        if (auto* b = d.control<QAbstractButton>(M::IDC_KONEC)) {
            s.m_nPrikaz = M::IDC_KONEC;
            s.m_strAkce = L"Konec";
            KlikniNaTlacitko(b);
        }
        break;
    case 1:
        s.m_strAkce = L"Ctrl+Enter";
        Klavesa(&d, Qt::Key_Return, Qt::ControlModifier);
        break;
    case 2:
        s.m_strAkce = L"Esc na stránce";
        if (QWidget* stranka = Stranka(d)) {
            // The key goes to the page itself, not to the widget with the focus as Klavesa would
            // send it, so the activation before and the wait for posted events after are done by
            // hand.
            Aktivuj(&d);
            QTest::keyClick(stranka, Qt::Key_Escape);
            Dokonci();
        }
        break;
    default:
        s.m_strAkce = L"zavírací tlačítko";
        d.close();
        Dokonci();
        break;
    }
}

} // namespace

const std::vector<KrokDialogu>& SeznamKroku()
{
    // The names are what recorded steps are looked up by: after a rename, an old recording ends
    // with an unknown step. The weights are relative and add up to 64, so "klik ve strome" with 8
    // stands for one step in eight.
    static const std::vector<KrokDialogu> seznam = {
        {"klik ve strome", KlikVeStromeKrok, 8},
        {"dvojklik ve strome", DvojklikVeStromeKrok, 1},
        {"menu stromu", MenuStromu, 4},
        {"tlacitko dialogu", TlacitkoDialogu, 5},
        {"filtr", Filtr, 2},
        {"zalozka", Zalozka, 4},
        {"klik v radku", KlikVRadkuKrok, 8},
        {"dvojklik v radku", DvojklikVRadkuKrok, 1},
        {"menu radku", MenuRadku, 5},
        {"tlacitko stranky", TlacitkoStranky, 8},
        {"akce na strance", AkceNaStrance, 5},
        {"klavesa", KlavesaKrok, 5},
        {"psani", Psani, 3},
        {"vlozeni", Vlozeni, 1},
        {"prejmenovani", Prejmenovani, 1},
        {"rozbaleni", Rozbaleni, 2},
        {"konec", Konec, 1},
    };
    return seznam;
}

int NajdiKrok(const std::string& nazev)
{
    const auto& s = SeznamKroku();
    // Compares the text, not the pointer, and the first match wins. The result indexes SeznamKroku
    // directly.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (nazev == s[i].nazev)
            return int(i);
    return -1;
}

const walk::VahyOperaci& VahyKroku()
{
    // Built once, on the first call, from the same table, so a new step needs only its entry
    // there. Being static, it outlives the returned reference.
    static const walk::VahyOperaci vahy = [] {
        walk::VahyOperaci v;
        for (const KrokDialogu& k : SeznamKroku())
            v.emplace_back(k.nazev, k.vaha);
        return v;
    }();
    return vahy;
}

} // namespace walkdlg
