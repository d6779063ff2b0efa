// The 3D terrain dialog (dialog 118, "Načíst 3D terén nebo vrstevnice"): the project's 3D
// terrains; the engineer chooses, creates, renames and deletes them, assigns a terrain
// layer, fills a terrain with triangles from the drawing (selected entities, whole layers,
// external references, the whole model space), inspects and removes triangles, shows them
// in the drawing, and loads or saves the terrain file. "Generovat" ends with the chosen
// terrain, from which the terrains page generates heights; "Odejít" ends without it.
// Everything done to the terrains stays in the project's list either way.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTreeView;
class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
class CModelTrojuhelniku;
namespace ui {
class SplitButton;
}
namespace Ter3D {
class Base3dTer;
class Tereny3d;
class VyxFace;
}
namespace CVyxCmd {
class ProjdiDwgFce;
}

class CVxcDlgTer3d : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 118 };
    enum : int {
        IDC_NAZEV = 1384,
        IDC_TYP = 1771,
        IDC_NOVY = 1125,
        IDC_VYMAZAT = 1360,
        IDC_SEZNAM = 1984,
        IDC_PT = 1600,
        IDC_VYMAZAT_VYBRANE = 1549,
        IDC_VYMAZAT_VSE = 1355,
        IDC_POCET = 1985,
        IDC_UKAZ = 1575,
        IDC_VYBER = 1544,
        IDC_CELY_VYKRES = 1120,
        IDC_VZDALENOST = 1937,
        IDC_SPIN_VZDALENOSTI = 1929,
        IDC_ROZDIL = 1939,
        IDC_SPIN_ROZDILU = 1934,
        IDC_NACIST = 1121,
        IDC_ULOZIT = 1123,
        IDC_NAPOVEDA = 1135,
        ID_UKAZ_VYBRANE = 32819,
        ID_UKAZ_VSE = 32820,
        ID_VYBER_ENTITY = 32829,
        ID_VYBER_XREF = 32831,
        ID_VYBER_HLADINY = 32830,
    };

    static constexpr int KONTEXT_NAPOVEDY = 29;

    explicit CVxcDlgTer3d(Ter3D::Tereny3d& seznam, QWidget* rodic = nullptr);
    ~CVxcDlgTer3d() override;

    // The chosen terrain after "Generovat".
    Ter3D::Base3dTer* AktualniTeren() const { return m_pTeren; }
    // The first pane of the status bar.
    QString StavovyText() const;
    QTreeView* Seznam() const { return m_pSeznam; }

    void PovolOvladace(bool povolit);
    void NaplnSeznamTerenu();
    void ZobrazTeren();
    void PrejmenujTeren();
    void VyberEntity(int prikaz);
    void NactiCelyVykres();
    void UkazEntity(int prikaz);

    double m_dVzdalenost = 0.2;
    double m_dRozdil = 100;

protected:
    bool initDialog() override;
    void onOk() override;
    bool eventFilter(QObject* objekt, QEvent* udalost) override;

private:
    void PrevezmiVyber();
    void OnVrstva(int vrstva);
    void OnNovy();
    void OnVymazat();
    void OnVymazatVybrane();
    void OnVymazatVse();
    void OnNacist();
    void OnUlozit();
    void Stav(const std::wstring& text);
    void ZmenaTerenu();
    std::vector<const Ter3D::VyxFace*> VybraneTrojuhelniky() const;
    void Prikaz(const std::function<void()>& f);

    Ter3D::Tereny3d& m_Seznam;
    Ter3D::Base3dTer* m_pTeren = nullptr;
    bool m_bPrejmenovani = false;
    bool m_bPlneni = false;
    QComboBox* m_pNazev = nullptr;
    QTreeView* m_pSeznam = nullptr;
    CModelTrojuhelniku* m_pModel = nullptr;
    QLabel* m_pStav = nullptr;
    ui::SplitButton* m_pUkaz = nullptr;
    ui::SplitButton* m_pVyber = nullptr;
};

// Walks the block definitions of external references among the block references the user
// selects, each definition once; the number of entities the walker changed.
int ProjdiVybraneXRefy(CVyxCmd::ProjdiDwgFce& fce);
