// The object dialog (dialog 130, "Nastav parametry objektu"): the levels and sizes of an
// object that takes the place of a section's pipe (top, bottom, height, width, description)
// with the pipe levels at its inflow and outflow, over a schematic picture; every size in
// millimetres, metres or centimetres. It works on a copy: OK writes it into the object and
// the end points, Cancel leaves them, "Vymaž objekt" ends with VYMAZAT.
#pragma once

#include "_Cut/CVyxUsek.h"
#include "_Dialogs/NepotvrzeneHodnoty.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <map>

class CDoubleEdit;

class CVxcDlgDefinujObjekt : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 130 };
    enum : int { VYMAZAT = 3 };
    enum : int {
        IDC_PRITOK = 1792,
        IDC_ODTOK = 1793,
        IDC_PREVYSENI = 1521,
        IDC_VRCH = 1796,
        IDC_DNO = 1795,
        IDC_VYSKA = 1794,
        IDC_VYSKA_PRITOKU = 1797,
        IDC_SIRKA = 1813,
        IDC_POPIS = 1767,
        IDC_TEREN1 = 1798,
        IDC_TEREN2 = 1799,
        IDC_KRYTI1 = 1800,
        IDC_KRYTI2 = 1801,
        IDC_VYKOPY = 1611,
        IDC_VYMAZ = 1360,
        IDC_NAPOVEDA = 1135,
        IDC_BOX_PRITOK = 1802,      // "Vtok"
        IDC_BOX_ODTOK = 1803,       // "Odtok"
        IDC_BOX_PREVYSENI = 1804,   // "Převýšení"
        IDC_BOX_DNO = 1805,
        IDC_BOX_VRCH = 1806,
        IDC_BOX_VYSKA = 1807,
        IDC_BOX_VYSKA_PRITOKU = 1808,
        IDC_JEDNOTKY_PRITOKU = 1809,  // unit lists of 1797, 1794, 1521, 1813
        IDC_JEDNOTKY_VYSKY = 1810,
        IDC_JEDNOTKY_PREVYSENI = 1811,
        IDC_JEDNOTKY_SIRKY = 1812,
    };
    static constexpr int KONTEXT_NAPOVEDY = 36;

    // `novy`: an object made for this dialog, whose start point gives up its drop at OK: the
    // outflow shown is the start's level, not the drop's.
    CVxcDlgDefinujObjekt(CVyxObjekt& objekt, QWidget* rodic = nullptr, bool novy = false);
    ~CVxcDlgDefinujObjekt() override;

    // The values as the dialog holds them (written into the model on OK).
    double m_dPritok;
    double m_dOdtok;
    bool m_bPritokFix;
    bool m_bOdtokFix;
    bool m_bPrevyseniFix;
    CVyxObjekt m_Kopie;

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PovolEditace();
    void OnBoxNivelety(int id);
    void OnBoxVysky(int id);
    void OnJednotky(int idSeznamu);
    double Faktor(int idEditu) const;
    // The value an edit shows, in metres; NEZADANO when it is not set or follows from one
    // that is not.
    double Hodnota(int idEditu) const;
    bool Box(int id) const;
    void NastavBox(int id, bool zaskrtnuto);
    // Sets the top level: the bottom follows when the height is kept.
    void NastavVrch(double vrch);

    CVyxObjekt& m_Objekt;
    CVyxUsek* m_pUsek;
    // The outflow level is the start point's drop level (the point has a drop).
    bool m_bOdtokZeSpadiste = false;
    // Decimals of the sized edits by their unit (three until a unit is chosen).
    std::map<int, int> m_Desetiny;
    NepotvrzeneHodnoty m_Nepotvrzene;
};
