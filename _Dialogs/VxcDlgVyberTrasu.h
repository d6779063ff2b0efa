// The route picker (dialog 119): a list of routes of which the user chooses
// one. Joining routes offers the routes that share an end point; the routes page offers
// the candidates for a new branch and the branches to cancel. With a network, routes of
// another network are drawn in red and show their network's name in a second column.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <QColor>

#include <string>
#include <vector>

class CVyxSit;
class CVyxTrasa;
class QTreeWidget;
class QTreeWidgetItem;

class CVxcDlgVyberTrasu : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 119 };
    enum : int {
        IDC_SEZNAM = 1368,
        IDC_LEGENDA = 1676,
        IDC_LEGENDA2 = 1989,
        IDC_UKAZ = 1575,
        IDC_NAPOVEDA = 1135,
    };
    // The main dialog's help page.
    static constexpr int KONTEXT_NAPOVEDY = 10;
    // The first column's least width; it grows to the longest name.
    static constexpr int SIRKA_SLOUPCE_TRASY = 70;
    // Routes of another network than the given one (COLORREF 0x0000FF).
    static const QColor BarvaCiziTrasy;

    // sit: the network routes are compared with, or null (one column, no colours); trasy:
    // the routes to offer, in list order (not owned). An empty list throws CVyxException
    // "Předaný vektor tras je NULL neb prázdný".
    CVxcDlgVyberTrasu(CVyxSit* sit, const std::vector<CVyxTrasa*>& trasy, QWidget* rodic = nullptr);
    ~CVxcDlgVyberTrasu() override;

    // The picker as the main dialog's seam runs it (CVyxHlavniDialog::OtevriVyberTrasy):
    // modal; true (OK) with the chosen route, false (Cancel) with vybrana unchanged.
    static bool Vyber(QWidget* rodic, CVyxSit* sit, const std::vector<CVyxTrasa*>& trasy, CVyxTrasa*& vybrana);

    // Set when the dialog ends with OK; null before and after Cancel.
    CVyxTrasa* VybranaTrasa() const { return m_pVybrana; }
    CVyxSit* Sit() const { return m_pSit; }
    const std::vector<CVyxTrasa*>& Trasy() const { return m_Trasy; }
    QTreeWidget* Seznam() const { return m_pSeznam; }
    // The route of a row (item data), or null.
    static CVyxTrasa* TrasaRadku(const QTreeWidgetItem* radek);

    // "Ukaž...": the selected route in the drawing, during an editor round trip that hides
    // this dialog too; nothing without a selected row.
    void OnShow();
    // "Vyber": the selected row's route becomes the chosen route and the dialog ends with
    // OK; nothing without a selected row.
    void onOk() override;
    void OnNapoveda();

protected:
    bool initDialog() override;

private:
    CVyxTrasa* VybranyRadek() const;

    CVyxSit* m_pSit;
    std::vector<CVyxTrasa*> m_Trasy;
    CVyxTrasa* m_pVybrana = nullptr;
    QTreeWidget* m_pSeznam = nullptr;
};
