// The layer-prefix dialog: which prefix the drawing uses, whether its layers are renamed
// and whether other layer families found in the drawing join them.
#pragma once

#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

class CCheckedEdit;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTreeWidget;

class CVxDlgPredpony : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 3000 };
    CVxDlgPredpony(VolbyDialoguPredpony& volby, QWidget* rodic = nullptr);

    // OK: both edits must hold valid prefixes; the choices go back into the options.
    void onOk() override;
    // The tree changed: 3016 shows whether all, some or none of its items are checked.
    void PriZmeneStromu();
    // 3016 clicked: checks or unchecks every item.
    void PriKliknutiIDalsi();
    // 3010 changed: an empty drawing prefix means the global one.
    void PriZmenePredponyVykresu();

protected:
    bool initDialog() override;

private:
    VolbyDialoguPredpony& m_Volby;
    CCheckedEdit* m_pVykresu;
    CCheckedEdit* m_pGlobalni;
    QTreeWidget* m_pStrom;
    QLabel* m_pPouzit;
    QLabel* m_pNadpis;
    QRadioButton* m_pRadioVykresu;
    QRadioButton* m_pRadioGlobalni;
    QCheckBox* m_pPrenastavit;
    QCheckBox* m_pPrejmenovat;
    QCheckBox* m_pIDalsi;
    QCheckBox* m_pNeptat;
    bool m_bMeniSe = false;
};
