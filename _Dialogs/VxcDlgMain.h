// The main dialog of VyxCut (dialog 114, "Quinzovy řezy (VyxCut)"), the one window the
// command VC opens: the project tree on the left, the tab control with the twelve pages on
// the right, the project-file commands, a few switches and a status bar with three panes and
// an on-demand progress bar. It owns no model data: everything is read from the project
// (g_pProject), which outlives it. While it exists g_pMainDialog points to it and it is the
// model's main dialog (CVyxHlavniDialog).
#pragma once

#include "_Cut/CVyxHlavniDialog.h"
#include "_Dialogs/RadkyObjektu.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include "ui/Clock.h"

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

class CCheckedEdit;
class CVyxBaseCont;
class CVyxCut;
class CVyxObj;
class CVyxSit;
class CVyxTabCtrl;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace treelist {
class TreeListWidget;
struct NmHdr;
}

class CVxcDlgMain : public CVxAcDialog, public CVyxHlavniDialog, public CVyxPozorovatelZaniku {
    Q_OBJECT
public:
    enum { IDD = 114 };
    enum : int {
        IDC_NOVY = 1125,
        IDC_OTEVRI = 1126,
        IDC_ULOZ = 1123,
        IDC_ULOZ_JAKO = 1124,
        IDC_SLUC = 1134,
        IDC_IMPORT = 1131,
        IDC_NASTAVENI = 1570,
        IDC_REGENERUJ = 1572,
        IDC_NOVA_SIT = 1573,
        IDC_NOVA_TRASA = 1574,
        IDC_UKAZ = 1575,
        IDC_UKAZ_V_REZU = 1517,
        IDC_UPRAV = 1127,
        IDC_VYMAZ = 1576,
        IDC_OBRAT = 1128,
        IDC_SPOJ = 1129,
        IDC_TRASY = 1371,
        IDC_PRIPOJKY = 1560,
        IDC_ZOOMUJ = 1367,
        IDC_ZOOMUJ_NA_REZ = 1368,
        IDC_FILTRUJ_MATERIALY = 1370,
        IDC_OBNOV_VELIKOST = 1919,
        IDC_NAZEV_PROJEKTU = 1185,
        IDC_SOUBORY_DWG = 1186,
        IDC_KONEC = 1,
        IDC_NAPOVEDA = 1135,
        IDC_POPISEK_STROMU = 1623,
        IDC_ZALOZKY = 1567,
        IDC_RAMEC_STROMU = 1922,
        IDC_STROM = 6001,
        IDC_STAVOVY_RADEK = 0xE801,
        IDC_PRUBEH = 0x83F2,
        // The tree's context menu: fold and unfold everything from the selected item.
        ID_SBALIT_VSE = 32772,
        ID_ROZBALIT_VSE = 32771,
    };
    static constexpr int TIMER_UKLADANI = 10;
    static constexpr int KONTEXT_NAPOVEDY = 10;
    // Display filter when the registry holds none: routes and service connections.
    static constexpr uint32_t VYCHOZI_FILTR = 0x14;
    // The project's name is the name of its files (::JePlatnyNazevProjektu).
    static constexpr int MAX_NAZEV_PROJEKTU = 100;
    static bool JePlatnyNazevProjektu(const std::wstring& nazev);

    CVxcDlgMain();
    ~CVxcDlgMain() override;
    CVxcDlgMain(const CVxcDlgMain&) = delete;
    CVxcDlgMain& operator=(const CVxcDlgMain&) = delete;

    // Runs the dialog modally (the modal flag set first); the dialog's result.
    int DoModal();

    // --- what the model asks of the main dialog
    bool Existuje() const override { return true; }
    bool JeViditelny() const override;
    void NastavStavUlozeni(bool ulozeno) override;
    void NastavTextStavu(const std::wstring& text) override;
    void ProgressBar() override;
    void NastavKrokProgresu(int32_t krok) override;
    void KrokProgresu() override;
    int32_t PoziceProgresu() const override;
    void DestroyProgressBar() override;
    bool MaProgressBar() const override { return m_pPrubeh != nullptr; }
    void GoToEditor() override { GoToEditor(nullptr); }
    void ReturnFromEditor(bool cekatNaEnter) override { ReturnFromEditor(0, cekatNaEnter); }
    void NavratZEditoru(int slotPohledu, bool cekatNaEnter) override { ReturnFromEditor(slotPohledu, cekatNaEnter); }
    uint32_t FiltrDruhu() const override { return m_uFiltr; }
    void NastavAktualniObjekty(CVyxObj* prvni, CVyxObj* druhy) override;
    void ProjektResetovan() override;
    void VymazStromy() override;
    void ModelZmenen(int32_t druh) override;
    bool ZadejJmeno(std::wstring& jmeno, const std::wstring& titulek, const std::wstring& popisek,
                    const std::wstring& textZaskrtnuti, bool& zaskrtnuto) override;
    bool VyberMaterial(CVyxSezMaterialu& materialy, uint32_t maskaPouziti, uint32_t maskaSiti,
                       CVyxMaterial*& vybrany) override;
    // A model object goes: it leaves the selection, its rows leave the project tree (a
    // current row that goes gives the selection to the row beside it) and every page lets
    // go of it.
    void ObjektZanika(const CVyxObj* objekt) noexcept override;

    // --- the editor round trip: the dialog, its current page and an additional window
    // hidden and disabled, autosave stopped; the return restores all. View slot 0 or 1
    // keeps the current view height for the zoom to a point, 2 keeps none.
    void GoToEditor(QWidget* dalsiOkno);
    void ReturnFromEditor(int slotPohledu, bool cekatNaEnter);
    bool JeVEditoru() const { return m_bVEditoru; }

    // --- closing and the file commands
    // True when the pending action (closing, new, open) may go on; a save ends it.
    // Closing also goes on when the user would not let a partly read project overwrite its
    // file: the project stays in memory, and the dialog must not trap the user.
    bool ZeptejSeNaUlozeni(bool zavreni = false);
    // "Konec", Cancel, the close box and Esc on a page: ask, empty the trees, end.
    void Zavri();
    // An exception of a command or of a tree notification: the dialog ends and VC reports it
    // (both boxes) and flags the project for the data check.
    void VyjimkaVDialogu(const std::exception& e);
    std::exception_ptr Vyjimka() const { return m_pVyjimka; }
    // The help topic of a page of the tab control (context 24 for any other window).
    void HelpProStranku(const QWidget* stranka);
    // F1 opens the help of the page shown, wherever the focus is.
    void NapovedaKlavesou() override;

    // --- the project tree
    void NaplnStrom();
    void NastavAktualniObjekt(CVyxObj* objekt, bool vynutit);
    // Depth-first from `polozka` (children before the next sibling): true with the item.
    bool NajdiPolozku(const CVyxObj* objekt, unsigned& polozka) const;
    void NastavFiltr(uint32_t bity, bool nastavit);
    bool UpravSit(CVyxSit* sit);
    // The data-integrity dialog and, after OK, the project's data regeneration.
    void OnRegenerate();

    const CVxcVyberObjektu& Vyber() const { return m_Vyber; }
    CVyxTabCtrl* Zalozky() const { return m_pZalozky; }
    treelist::TreeListWidget* Strom() const { return m_pMistoStromu->Widget(); }
    const treelist::CTreeListCtrl& StromCtrl() const { return m_Strom; }
    QStatusBar* StavovyRadek() const { return m_pStavovyRadek; }
    QProgressBar* Prubeh() const { return m_pPrubeh; }
    // The text of a status-bar pane (0 to 2).
    std::wstring TextPanelu(int panel) const;
    bool JeCasovacUkladani() const;

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;
    void onCancel() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    bool OtevriVyberTrasy(const std::vector<CVyxTrasa*>& kandidati, CVyxSit* sit, CVyxTrasa*& vybrana) override;

private:
    void VytvorOvladaci();
    // The close-time work (WM_DESTROY): the window's place kept, the markers cleared, the
    // autosave stopped; once, when the dialog closes.
    void OnDestroy();
    // Ends the dialog (or hides it when it is not modal) after the close-time work.
    void Ukonci(int vysledek);
    void VytvorStrom();
    void RozvrhniStavovyRadek();
    void NastavCasovac(bool zapnout);
    void OnCasovac();
    ui::Result OnFromTab(ui::WParam data, int pozadavek);
    ui::Result OnClearTrees();
    ui::Result OnProjectReset();
    ui::Result OnNotifyStromu(treelist::NmHdr& hlavicka);

    // Commands
    void OnUloz();
    void OnUlozJako();
    void OnOtevri();
    void OnNovy();
    void OnSluc();
    void OnImport();
    void OnNastaveni();
    void OnPrepinac(int id, int32_t bit);
    void OnObnovVelikost();
    void OnNovaSit();
    void OnNovaTrasa();
    void OnUkazVSituaci();
    void OnUkazVRezu();
    void OnRozbalVse(bool rozbalit);
    void OnUpravVlastnosti();
    void OnObrat();
    void OnSpoj();
    void OnVymaz();
    // Renames the project to the edit's text; a name no file can carry is refused (the
    // edit's balloon) and the edit shows the project's name again: true then.
    bool OnNazevProjektu();
    void PoNacteni();
    void PrikazMenu(int id);
    // The object still belongs to the project (a network, or a child of one).
    static bool ObsahujeProjekt(const CVyxObj* objekt);

    // Tree helpers
    CVyxObj* ObjektPolozky(unsigned polozka) const;
    unsigned VlozPolozku(CVyxObj* objekt, unsigned rodic, uint32_t barva, bool tucne);
    void VyberPolozku(unsigned polozka);
    void NastavStav(unsigned polozka, uint32_t stav, uint32_t maska);
    void NastavRezimStromu(uint8_t rezim);
    // Pane 0: the object's name, for a route or connection with its description.
    void ZobrazVybranyObjekt(const CVyxObj* objekt);
    // The current page lets the dialog go on (close, save, read another project): false
    // when it keeps its edits (the routes page's edit mode answered "Zrušit").
    bool StrankaPusti();
    // The first member of the designed-network selection in the tree's order, none for none.
    CVyxObj* PrvniVybrany() const;
    bool OnKoncePrejmenovani(treelist::NmHdr& hlavicka);
    // An item added with Ctrl or Shift that would mix networks, or a network or the project
    // with other objects, in the selection.
    bool PridaniOdmitnuto(const treelist::NmTreeView& zmena) const;
    // Whether a row of the project tree other than this one is selected.
    bool JinyVybrany(unsigned polozka) const;

    CVyxTabCtrl* m_pZalozky = nullptr;
    // Declared before the tree so that it outlives it: the tree's window is destroyed through it.
    std::unique_ptr<treelist::TreeListWidgetSite> m_pMistoStromu;
    treelist::CTreeListCtrl m_Strom;
    CRadkyObjektu m_RadkyStromu{m_Strom};
    CCheckedEdit* m_pNazevProjektu = nullptr;
    bool m_bModalni = true;
    uint32_t m_uFiltr = VYCHOZI_FILTR;
    CVxcVyberObjektu m_Vyber;
    QStatusBar* m_pStavovyRadek = nullptr;
    QLabel* m_pPanely[3] = {nullptr, nullptr, nullptr};
    bool m_bPlneni = false;
    // The tree is made to follow a choice made already: the page is not asked.
    bool m_bVyberBezDotazu = false;
    bool m_bOznameniOdeslano = false;
    bool m_bOznameniCeka = false;
    QProgressBar* m_pPrubeh = nullptr;
    int32_t m_nKrokPrubehu = 10;
    bool m_bVEditoru = false;
    // A hand-over asked for before the dialog was shown: nothing was hidden, nothing to restore.
    bool m_bBezPredani = false;
    std::unique_ptr<ui::Timer> m_pCasovac;
    bool m_bZniceno = false;
    // An open answered "Ne": the changes go when the read empties the project.
    bool m_bZahoditZmeny = false;
    // The save without asking failed: the next question to save is asked.
    bool m_bAutomatickeUlozeniSelhalo = false;
    std::exception_ptr m_pVyjimka;
    std::unique_ptr<QMenu> m_pMenu;
    QWidget* m_pLevaCast = nullptr;
};

// The command VC: checks the drawing (units, model space, world coordinate system,
// insertion units), then runs the main dialog modally; an exception that escapes it leaves
// the project flagged for the data-integrity check of the next VC.
void RunMainDialog();
