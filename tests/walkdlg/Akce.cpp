/*
 * Plays the part of a user on Qt windows: mouse and key events are made up in the test's own
 * process and sent to the widget a person would reach. AkceVOkne gathers the reachable controls of
 * a window, draws one and does something fitting its kind, with its choices drawn from the passed
 * walk::Nahoda. It builds on Klikni, Klavesa, Napis and Vloz, which activate the window, act, and
 * let the event queue settle before returning. Tree-list rows are found by asking the control for
 * rectangles through messages, then clicked in its viewport. Any event may destroy its target, so
 * targets are guarded between a press and what follows it.
 */
#include "Akce.h"

#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include "ui/Window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

using namespace treelist;

namespace walkdlg {

namespace {

// A widget that belongs to a compound control (the viewport of a list, the edit of a spin
// box or a combo, the parts of a tree-list): a person acts on the control, not on it.
bool JeSoucastiJineho(QWidget* w, QWidget* okno)
{
    // The walk up starts at the parent and stops before the window, so a spin box itself passes
    // while the line edit inside it does not.
    for (QWidget* p = w->parentWidget(); p && p != okno; p = p->parentWidget())
        if (qobject_cast<TreeListWidget*>(p) || qobject_cast<QAbstractItemView*>(p) ||
            qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
            return true;
    return false;
}

// findChildren also returns the contents of dialogs owned by the window; comparing window() keeps
// those out, as they are windows of their own.
bool Dosazitelny(QWidget* w, QWidget* okno)
{
    return w->isVisible() && w->isEnabled() && w->window() == okno->window() && !JeSoucastiJineho(w, okno);
}

// The event carries the character as text, so letters such as "Š" arrive whatever the keyboard
// layout. It goes straight to the widget, without the shortcut map being tried first.
void Stiskni(QWidget* cil, int klavesa, Qt::KeyboardModifiers mod, const QString& text)
{
    QPointer<QWidget> hlidac(cil);
    QKeyEvent stisk(QEvent::KeyPress, klavesa, mod, text);
    QApplication::sendEvent(cil, &stisk);
    // The key may end what had the focus (a cell's editor): the release goes nowhere then.
    if (hlidac) {
        QKeyEvent pusteni(QEvent::KeyRelease, klavesa, mod, text);
        QApplication::sendEvent(hlidac, &pusteni);
    }
}

} // namespace

// Without an active window Qt reports no focus widget, and keys would then fall back to the window
// itself. While a popup is open nothing is activated, since the popup holds the input.
void Aktivuj(QWidget* okno)
{
    if (!okno)
        return;
    QWidget* w = okno->window();
    if (!w->isActiveWindow() && !QApplication::activePopupWidget())
        QApplication::setActiveWindow(w);
}

void Dokonci()
{
    // Handling one event can post others, which may wait for the next pass. Several passes let
    // such chains run out, and the fixed count bounds the number of passes.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The point is in the widget's own coordinates. The widget may be gone on return, so a caller must
// not touch it afterwards without a guard.
void Klikni(QWidget* w, QPoint bod, Qt::MouseButton tlacitko, Qt::KeyboardModifiers mod, bool dvakrat)
{
    if (!w)
        return;
    Aktivuj(w);
    QPointer<QWidget> hlidac(w);
    if (dvakrat) {
        // A real double click delivers an ordinary press and release before the double-click
        // event, so a plain click goes first. That click may already destroy the widget.
        QTest::mouseClick(w, tlacitko, mod, bod);
        if (hlidac)
            QTest::mouseDClick(w, tlacitko, mod, bod);
    } else {
        QTest::mouseClick(w, tlacitko, mod, bod);
    }
    Dokonci();
}

// A check box or radio button reacts only on its indicator and label, so the centre of a wide one
// with a short label can miss. At 200 by 20 pixels the click lands at (8, 10); at a width of 10 it
// lands at x = 5.
void KlikniNaTlacitko(QAbstractButton* b, Qt::KeyboardModifiers mod)
{
    const QPoint bod = (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                           ? QPoint(std::min(8, b->width() / 2), b->height() / 2)
                           : b->rect().center();
    Klikni(b, bod, Qt::LeftButton, mod);
}

// An open popup comes first, then the focus wherever it is in the application, even in another
// window than the given one. The result is null only when there is neither and the window is null
// too.
QWidget* CilKlaves(QWidget* okno)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* fokus = QApplication::focusWidget())
        return fokus;
    return okno;
}

void Klavesa(QWidget* okno, Qt::Key klavesa, Qt::KeyboardModifiers mod)
{
    Aktivuj(okno);
    QWidget* cil = CilKlaves(okno);
    if (!cil)
        return;
    // The press alone may close an editor or a dialog, so the release is sent only if the target
    // still lives.
    QPointer<QWidget> hlidac(cil);
    QTest::keyPress(cil, klavesa, mod);
    if (hlidac)
        QTest::keyRelease(hlidac, klavesa, mod);
    Dokonci();
}

void Napis(QWidget* okno, const QString& text)
{
    Aktivuj(okno);
    for (QChar c : text) {
        // The first letter may open an editor that takes the rest.
        QWidget* cil = CilKlaves(okno);
        if (!cil)
            break;
        // Qt's key codes for letters are those of the capitals: "a" gives 0x41, the same as
        // Qt::Key_A, and "5" gives 0x35. A dash such as "–" is neither a letter nor ASCII and goes
        // as Key_unknown, so only its text tells what was typed.
        const int klavesa = c.isLetter() ? c.toUpper().unicode() : (c.unicode() < 0x80 ? c.unicode() : int(Qt::Key_unknown));
        Stiskni(cil, klavesa, Qt::NoModifier, QString(c));
        QCoreApplication::processEvents();
    }
    Dokonci();
}

// The clipboard's former content is overwritten and not put back.
void Vloz(QWidget* okno, const QString& text)
{
    QApplication::clipboard()->setText(text);
    Klavesa(okno, Qt::Key_V, Qt::ControlModifier);
}

// The texts mix decimal points and commas, blanks, diacritics, separators, a device name reserved
// by Windows and numbers too big for 32 and for signed 64 bits, so both parsing and naming are
// tried.
QString NahodnyText(walk::Nahoda& n)
{
    static const std::vector<QString> texty = {
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("12.5"), QStringLiteral("-3"),
        QStringLiteral("250,4"), QStringLiteral("248.75"), QStringLiteral("1000"), QStringLiteral("0.001"),
        QStringLiteral("99999999999"), QStringLiteral("A"), QStringLiteral("Š1"), QStringLiteral("Nová"),
        QStringLiteral("Stoka A"), QStringLiteral("Řad 1"), QStringLiteral("žluťoučký kůň"), QStringLiteral("a;b"),
        QStringLiteral("CON"), QStringLiteral("x/y"), QStringLiteral("  "),
        QStringLiteral("Kanalizace splašková – prodloužení do lokality Za Humny u hřiště"),
        QStringLiteral("Vodovod1"), QStringLiteral("ďábel"), QStringLiteral("12345678901234567890"),
    };
    return n.Vyber(texty);
}

// The control is asked for its row count and then for the item at each position; an answer of 0
// means no row and is skipped. The list is a snapshot, so take it anew after an action that may
// change the rows.
std::vector<unsigned> ViditelneRadky(TreeListWidget* strom)
{
    std::vector<unsigned> v;
    if (!strom)
        return v;
    const auto pocet = static_cast<std::size_t>(strom->Send(TLM_GETROWCOUNT, 0, 0));
    for (std::size_t r = 0; r < pocet; ++r)
        if (const auto p = static_cast<unsigned>(strom->Send(TLM_GETROWITEM, 0, static_cast<LParam>(r))); p != 0)
            v.push_back(p);
    return v;
}

// At least 1, so that a caller can draw a column index from the result. The tree must not be null
// here.
int PocetSloupcu(TreeListWidget* strom)
{
    return std::max(1, static_cast<int>(strom->Send(TLM_GETCOLUMNCOUNT, 0, 0)));
}

namespace {

// The row scrolled into view first, as a person scrolls to it; then its rectangle of the
// kind `kde` asks for (TVM_GETITEMRECT). False where the row is none or not shown.
bool ObdelnikRadku(TreeListWidget* strom, unsigned radek, WParam kde, Rect& r)
{
    if (!strom || radek == 0)
        return false;
    // Scrolling changes the rectangle, so it has to be done and settled before the rectangle is
    // asked for.
    strom->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(radek));
    Dokonci();
    // The message takes the row's id in the left field and overwrites it with the rectangle.
    r.left = static_cast<int>(radek);
    return strom->Send(TVM_GETITEMRECT, kde, &r) && r.bottom > r.top;
}

} // namespace

// Returns false when no click was made: the row is none, has no rectangle, or the point lies
// outside the viewport.
bool KlikniNaRadek(TreeListWidget* strom, unsigned radek, int sloupec, Qt::MouseButton tlacitko,
                   Qt::KeyboardModifiers mod, bool dvakrat)
{
    Rect r;
    // A column above 0 travels in the top byte beside 0x80, so column 2 gives 0x02000080. Column 0
    // asks with 1, which means the rectangle of the text alone.
    if (!ObdelnikRadku(strom, radek, sloupec > 0 ? (0x80u | (unsigned(sloupec) << 24)) : 1, r))
        return false;
    // In column 0 the click goes just inside the start of the text; in the others it goes to the
    // middle of the cell.
    const QPoint bod(sloupec > 0 ? (r.left + r.right) / 2 : r.left + 3, (r.top + r.bottom) / 2);
    if (!strom->Viewport()->rect().contains(bod))
        return false;
    Klikni(strom->Viewport(), bod, tlacitko, mod, dvakrat);
    return true;
}

bool KlikniNaTlacitkoRozbaleni(TreeListWidget* strom, unsigned radek, Qt::KeyboardModifiers mod)
{
    Rect r;
    if (!ObdelnikRadku(strom, radek, 0, r))
        return false;
    // The button lies in the row's indentation, left of its text.
    const int y = (r.top + r.bottom) / 2;
    // The button's place is not computed but found: the row's middle line is hit-tested pixel by
    // pixel from the left until the control reports this row's button. A row without one runs to
    // the end and gives false.
    for (int x = std::max(0, r.left); x < r.right; ++x) {
        TvHitTestInfo test;
        test.pt = Point{x, y};
        strom->Send(TVM_HITTEST, 0, &test);
        if (test.hItem != radek || !(test.flags & TVHT_ONITEMBUTTON))
            continue;
        // The first hit is the button's left edge, so the click goes two pixels further in.
        const QPoint bod(x + 2, y);
        if (!strom->Viewport()->rect().contains(bod))
            return false;
        Klikni(strom->Viewport(), bod, Qt::LeftButton, mod);
        return true;
    }
    return false;
}

// Returns an empty string when the active popup is not a menu, "Esc" when the menu was dismissed,
// otherwise the text of the item clicked. The id is written only in the last case, so the caller
// has to preset it.
std::wstring VyberZMenu(walk::Nahoda& n, int* idPrikazu)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return {};
    struct Polozka {
        QMenu* podmenu;
        QAction* rodic;
        QAction* akce;
    };
    // Items of the menu and of its direct submenus go into one list, so each is drawn from the
    // same pool. Submenus nested deeper are left out.
    std::vector<Polozka> polozky;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (QMenu* pod = a->menu()) {
            if (!a->isEnabled())
                continue;
            for (QAction* b : pod->actions())
                if (!b->isSeparator() && b->isVisible() && b->isEnabled() && !b->menu())
                    polozky.push_back({pod, a, b});
        } else if (a->isEnabled()) {
            polozky.push_back({nullptr, nullptr, a});
        }
    }
    // The empty list is tested first, so the draw below always has something to pick from.
    if (polozky.empty() || n.Mince(0.08)) {
        Klavesa(menu, Qt::Key_Escape);
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        Dokonci();
        return L"Esc";
    }
    const Polozka& p = n.Vyber(polozky);
    // Text and id are read before the click, because the command may destroy the menu and its
    // actions.
    const std::wstring text = p.akce->text().toStdWString();
    if (idPrikazu)
        *idPrikazu = p.akce->data().toInt();
    // The submenu has to be shown before its item can be clicked, so it is opened at the right
    // edge of its parent entry.
    if (p.podmenu) {
        menu->setActiveAction(p.rodic);
        p.podmenu->popup(menu->mapToGlobal(menu->actionGeometry(p.rodic).topRight()));
        Dokonci();
        QTest::mouseClick(p.podmenu, Qt::LeftButton, Qt::NoModifier, p.podmenu->actionGeometry(p.akce).center());
    } else {
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(p.akce).center());
    }
    Dokonci();
    // A menu the click did not close (a disabled place) is closed as a person would.
    while (QWidget* zbyle = QApplication::activePopupWidget()) {
        zbyle->close();
        Dokonci();
    }
    return text;
}

// Unlike the choice in AkceVOkne, this leaves out no ids. The pointers are plain and hold only
// until an action destroys a button.
std::vector<QAbstractButton*> Tlacitka(QWidget* okno)
{
    std::vector<QAbstractButton*> v;
    for (QAbstractButton* b : okno->findChildren<QAbstractButton*>())
        if (Dosazitelny(b, okno))
            v.push_back(b);
    return v;
}

namespace {

// Replaces what the edit holds, as a person does: a click into it, everything selected,
// the new text typed; then Tab, Enter or nothing.
void Prepis(QWidget* okno, QWidget* edit, walk::Nahoda& n, std::wstring& co)
{
    // The click stays near the left edge, on the text and away from the arrows of a spin box or
    // combo.
    Klikni(edit, QPoint(std::min(10, edit->width() / 2), edit->height() / 2));
    Klavesa(okno, Qt::Key_A, Qt::ControlModifier);
    const QString text = NahodnyText(n);
    co += L" napsáno \"" + text.toStdWString() + L"\"";
    if (n.Mince(0.1))
        Vloz(okno, text);
    else
        Napis(okno, text);
    switch (n.Index(4)) {
    case 0:
        Klavesa(okno, Qt::Key_Tab);
        co += L" Tab";
        break;
    case 1:
        // Enter can set off a dialog's default button and end the dialog, so nothing after this
        // touches the window or the edit.
        Klavesa(okno, Qt::Key_Return);
        co += L" Enter";
        break;
    default:
        break;
    }
}

} // namespace

// Returns false only when the window has no control to act on; true means an action was tried, not
// that it changed anything. The text in co describes the step, and the id stays 0 unless a button
// was clicked.
bool AkceVOkne(QWidget* okno, walk::Nahoda& n, bool tlacitka, std::wstring& co, int* idTlacitka)
{
    if (idTlacitka)
        *idTlacitka = 0;
    std::vector<QWidget*> kandidati;
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        if (!Dosazitelny(w, okno))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            const int id = ui::controlId(b);
            // Check boxes and radio buttons always qualify. Other buttons need the caller's leave,
            // and those with ids 1 and 2 are left out even then.
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) ||
                (tlacitka && id != 1 && id != 2))
                kandidati.push_back(w);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!e->isReadOnly())
                kandidati.push_back(w);
        } else if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
                   qobject_cast<QAbstractItemView*>(w) || qobject_cast<TreeListWidget*>(w) ||
                   qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
            kandidati.push_back(w);
        }
    }
    if (kandidati.empty())
        return false;
    QWidget* w = n.Vyber(kandidati);
    const QString jmeno = w->accessibleName().isEmpty() ? QString::number(ui::controlId(w)) : w->accessibleName();
    co = jmeno.toStdWString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        co = L"klik " + (b->text().isEmpty() ? jmeno : b->text()).toStdWString();
        // The id is stored before the click, which may destroy the button.
        if (idTlacitka)
            *idTlacitka = ui::controlId(b);
        KlikniNaTlacitko(b);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        co = L"spin " + co;
        if (n.Mince(0.5)) {
            Klikni(s, QPoint(std::min(10, s->width() / 2), s->height() / 2));
            const Qt::Key k = n.Mince() ? Qt::Key_Up : Qt::Key_Down;
            // One to three presses.
            const std::size_t krat = 1 + n.Index(3);
            for (std::size_t i = 0; i < krat; ++i)
                Klavesa(okno, k);
            co += k == Qt::Key_Up ? L" nahoru" : L" dolů";
        } else {
            Prepis(okno, s, n, co);
        }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        co = L"combo " + co;
        if (c->isEditable() && n.Mince(0.4)) {
            Prepis(okno, c, n, co);
        } else if (c->count() > 0) {
            Klikni(c, c->rect().center());
            QAbstractItemView* v = c->view();
            const int cil = int(n.Index(std::size_t(c->count())));
            if (QApplication::activePopupWidget() && v && v->isVisible()) {
                const QModelIndex index = v->model()->index(cil, c->modelColumn(), v->rootIndex());
                // The row is scrolled into view first, since the rectangle of a row out of sight
                // would lie outside the viewport and the click would miss.
                v->scrollTo(index);
                const QRect r = v->visualRect(index);
                if (r.isValid())
                    Klikni(v->viewport(), r.center());
            }
            // A list left open would take the keys and clicks of the next step.
            while (QWidget* p = QApplication::activePopupWidget()) {
                p->close();
                Dokonci();
            }
            co += L" položka " + std::to_wstring(cil);
        }
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        co = L"seznam " + co;
        QAbstractItemModel* m = v->model();
        // A view may have no model; it then counts as empty and only its name is recorded.
        const int radku = m ? m->rowCount(v->rootIndex()) : 0;
        if (radku > 0) {
            const QModelIndex index = m->index(int(n.Index(std::size_t(radku))), 0, v->rootIndex());
            v->scrollTo(index);
            const QRect r = v->visualRect(index);
            if (r.isValid()) {
                const Qt::KeyboardModifiers mod = n.Mince(0.15) ? Qt::ControlModifier : Qt::NoModifier;
                Klikni(v->viewport(), r.center(), Qt::LeftButton, mod, n.Mince(0.1));
                co += L" řádek " + std::to_wstring(index.row());
            }
        }
    } else if (auto* t = qobject_cast<TreeListWidget*>(w)) {
        co = L"seznam " + co;
        const std::vector<unsigned> radky = ViditelneRadky(t);
        if (!radky.empty()) {
            const unsigned r = n.Vyber(radky);
            const int sloupec = int(n.Index(std::size_t(PocetSloupcu(t))));
            KlikniNaRadek(t, r, sloupec, Qt::LeftButton, Qt::NoModifier, n.Mince(0.15));
            co += L" řádek, sloupec " + std::to_wstring(sloupec);
            // Typing right after the click may open the cell's editor; Enter then confirms the
            // text about seven times in ten, and Escape is pressed otherwise.
            if (n.Mince(0.3)) {
                const QString text = NahodnyText(n);
                Napis(okno, text);
                Klavesa(okno, n.Mince(0.7) ? Qt::Key_Return : Qt::Key_Escape);
                co += L" napsáno \"" + text.toStdWString() + L"\"";
            }
        }
    } else {
        // What remains here are line edits that can be written to and the plain and rich text
        // edits.
        co = L"text " + co;
        Prepis(okno, w, n, co);
    }
    return true;
}

} // namespace walkdlg
