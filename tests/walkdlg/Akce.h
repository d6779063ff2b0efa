// What a person does with the mouse and the keys, on the real widgets: clicks on buttons,
// rows and cells, keys to the widget that has the focus, texts typed or pasted, a menu's
// entry chosen, a combo's item picked; and the one action inside a window (a sub-dialog
// or a page) that a step takes at random.
#pragma once

#include "Svet.h"

#include <Qt>

#include <QPoint>
#include <QString>

#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace treelist {
class TreeListWidget;
}

namespace walkdlg {

// The window takes the input (a click on an inactive window activates it first, as the
// window manager does).
void Aktivuj(QWidget* okno);
// Events posted by the handlers (a page's rebuild, a selection's notice) are done.
void Dokonci();

void Klikni(QWidget* w, QPoint bod, Qt::MouseButton tlacitko = Qt::LeftButton,
            Qt::KeyboardModifiers mod = Qt::NoModifier, bool dvakrat = false);
// A check box or an option button on its box, any other button in its middle.
void KlikniNaTlacitko(QAbstractButton* b, Qt::KeyboardModifiers mod = Qt::NoModifier);

// Where a person's key goes: an open popup, else the widget with the focus, else the window.
QWidget* CilKlaves(QWidget* okno);
void Klavesa(QWidget* okno, Qt::Key klavesa, Qt::KeyboardModifiers mod = Qt::NoModifier);
// Types the text key by key into the widget with the focus.
void Napis(QWidget* okno, const QString& text);
// The text on the clipboard, then Ctrl+V.
void Vloz(QWidget* okno, const QString& text);

// A text a person might type somewhere: numbers, names, Czech letters, long texts.
QString NahodnyText(walk::Nahoda& n);

// The rows a person can reach (their ancestors expanded), in the order shown.
std::vector<unsigned> ViditelneRadky(treelist::TreeListWidget* strom);
// The number of columns of the tree-list (1 without a header).
int PocetSloupcu(treelist::TreeListWidget* strom);
// A click on the row's cell (column 0: its text); false when the row has no place.
bool KlikniNaRadek(treelist::TreeListWidget* strom, unsigned radek, int sloupec, Qt::MouseButton tlacitko,
                   Qt::KeyboardModifiers mod, bool dvakrat = false);

// A click on the row's expand button (collapses or expands it); false when it shows none.
bool KlikniNaTlacitkoRozbaleni(treelist::TreeListWidget* strom, unsigned radek, Qt::KeyboardModifiers mod);

// The open popup menu: one of its enabled entries chosen with the mouse (a sub-menu opened on
// the way), or Esc. What was chosen, empty when there was no menu.
std::wstring VyberZMenu(walk::Nahoda& n, int* idPrikazu = nullptr);

// One action of a person inside the window: a check box or an option clicked, a text typed
// into an edit or a spin box, a combo's item picked, a row of a list clicked, and, when
// `tlacitka`, another button pressed (OK and Cancel of a dialog never). False when the window
// has nothing to act on. `co` gets what was done, `idTlacitka` the id of a button or a check
// box clicked (0 for anything else).
bool AkceVOkne(QWidget* okno, walk::Nahoda& n, bool tlacitka, std::wstring& co, int* idTlacitka = nullptr);

// The visible, enabled buttons of the window (not those of its child windows).
std::vector<QAbstractButton*> Tlacitka(QWidget* okno);

} // namespace walkdlg
