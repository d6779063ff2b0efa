// The material chooser: the user picks a pipe material, and in profile mode one of its
// profiles, from a catalogue. The material list can be filtered by usage and network kind;
// the selected material's values show in read-only controls and its profiles in a tree
// list. The class is also the base of the material editor (CVxDlgMatEdituj), which builds
// its own layout from the same controls and overrides the four profile/list operations.
#pragma once

#include "_Spolecny/Dialogs/TreeList/TreeList.h"
#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include <QTreeWidget>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CVyxSezMaterialu;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace treelist { class TreeListWidget; }

// Copies a text with its terminating zero into a fixed wide buffer of `velikost` units;
// when it does not fit (or there is no buffer) it throws CVyxException "Nepodařilo se
// zkopírovat C type řetězec - chyba: " with the error code (34 too small, 22 no buffer).
void KopirujCRetezec(wchar_t* buffer, std::size_t velikost, const std::wstring& text);

// Runs the material editor on a catalogue with a filter word; `aktualni` (a material of
// `katalog` or null) is pre-selected by name, and after OK it is the editor's current
// material (of `katalog`). Returns the modal result; -1 when the editor could not be shown.
// Defined with the editor.
int SpustEditorMaterialu(QWidget* rodic, CVyxSezMaterialu* katalog, uint64_t filtr, CVyxMaterial*& aktualni);

// One row of the material list: its texts are taken from the material whenever the list
// asks (a renamed material shows its new name at the next paint). The material is the
// row's item data; a row may lose it (null).
class CVyxRadekMaterialu : public QTreeWidgetItem {
public:
    explicit CVyxRadekMaterialu(CVyxMaterial* material);
    QVariant data(int sloupec, int role) const override;
    // Name order: lower-cased under the Czech locale's case rules, then by character code.
    bool operator<(const QTreeWidgetItem& other) const override;

    CVyxMaterial* m_pMaterial;
};

class CVxDlgMatVyber : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 613, IDD_EDITOR = 612 };
    enum {
        IDC_ZTI = 11030, IDC_SITE = 11031, IDC_POUZITI_VSE = 11032,
        IDC_KANALIZACE = 11020, IDC_TLAK_KAN = 11021, IDC_VODA = 11022, IDC_PLYN = 11023, IDC_TEPLOVOD = 11024,
        IDC_DRUH_VSE = 11025,
        IDC_POPIS_SEZNAMU = 11100,
        IDC_SEZNAM = 11063,
        // Network kinds of the material (check boxes).
        IDC_MA_VODA = 11076, IDC_MA_PLYN = 11077, IDC_MA_KANALIZACE = 11078, IDC_MA_TLAK_KAN = 11080,
        IDC_MA_TEPLOVOD = 11079,
        IDC_NAZEV = 11084, IDC_NAZEV_VYKRES = 11086, IDC_VYROBCE = 11070, IDC_POPIS = 11051,
        IDC_PN = 11073, IDC_SDR = 11074, IDC_DRSNOST = 11075,
        IDC_POPIS_DN = 11010, IDC_POPIS_DXT = 11011, IDC_POPIS_JINY = 11012,
        IDC_KRUH = 11035, IDC_VEJCE = 11036, IDC_VEJCE_PRAHA = 11037, IDC_TLAMA = 11038, IDC_OBDELNIK = 11039,
        // Labels of the detail controls (the editor enables them with the controls).
        IDC_L_NAZEV = 11105, IDC_L_NAZEV_VYKRES = 11106, IDC_L_VYROBCE = 11107, IDC_L_POPIS = 11108,
        IDC_L_PN = 11109, IDC_L_SDR = 11110, IDC_L_DRSNOST = 11111, IDC_L_TYP_POPISU = 11112,
        IDC_POPIS_PROFILU = 11101,
        IDC_PROFILY_RAMEC = 11049,
        IDC_PROFILY = 4100,
        IDC_EDITACE = 11047,
        IDC_NAPOVEDA = 11050,
    };
    // Usage bits (low word of the filter) and network-kind bits (high word).
    enum : uint32_t { POUZITI_ZTI = 1, POUZITI_SITE = 2, POUZITI_VSE = 3 };
    enum : uint32_t {
        SIT_KANALIZACE = 1, SIT_TLAK_KAN = 2, SIT_VODA = 4, SIT_PLYN = 8, SIT_TEPLOVOD = 0x10, SIT_VSE = 31
    };
    // Help contexts: this dialog, every other one (the editor).
    enum { KONTEXT_VYBER = 4, KONTEXT_EDITOR = 5 };
    static constexpr const wchar_t* SOUBOR_NAPOVEDY = L"Viroriviz - help.chm";

    explicit CVxDlgMatVyber(QWidget* rodic = nullptr);
    ~CVxDlgMatVyber() override;

    // slot 1: creates the profile tree list over the placeholder and its columns.
    virtual void CreateProfileList();
    // slot 2: appends one profile row.
    virtual void InsertProfile(CVyxProfil* profil);
    // slot 3: adapts the profile columns to a material's shape (nothing here).
    virtual void AdjustProfileColumns(CVyxMaterial* material);
    // slot 4: refills the material list with the materials that pass the filter word.
    virtual void FillMaterialList(uint64_t filtr);
    // slot 5: stores catalogue, filter word, current material and mode, runs modally.
    virtual int RunModal(CVyxSezMaterialu* katalog, uint64_t filtr, CVyxMaterial* aktualni, bool vyberProfil);

    // The results after OK (none after Cancel).
    CVyxMaterial* VybranyMaterial() const { return m_pVybranyMaterial; }
    CVyxProfil* VybranyProfil() const { return m_pVybranyProfil; }
    CVyxMaterial* AktualniMaterial() const { return m_pMaterial; }
    const SMaterialData& Data() const { return m_Data; }
    // The members a caller may set instead of RunModal.
    void NastavKatalog(CVyxSezMaterialu* katalog) { m_pKatalog = katalog; }
    void NastavFiltr(uint64_t filtr) { m_uFiltr = filtr; }
    void NastavAktualniMaterial(CVyxMaterial* material) { m_pMaterial = material; }
    void NastavVyberProfilu(bool vyberProfil) { m_bVyberProfil = vyberProfil ? 1 : 0; }
    uint64_t Filtr() const { return m_uFiltr; }
    bool JeVyberProfilu() const { return m_bVyberProfil != 0; }
    bool JeEditor() const { return m_bEditor != 0; }

    // The profile tree list's widget (null before it is created).
    treelist::TreeListWidget* ProfilyWidget() const;
    // The material list.
    QTreeWidget* SeznamMaterialu() const { return m_pSeznam; }
    // The client width of the profile list (its fixed columns are sized from it).
    int SirkaKlientaProfilu() const;

    // Does a material pass a filter word: one common usage bit and one common kind bit.
    static bool ProjdeFiltrem(const CVyxMaterial& material, uint64_t filtr);
    // The order of the material list: names lower-cased under the Czech locale's case
    // rules, then compared by character code; true when a comes first.
    static bool NazevPred(const std::wstring& a, const std::wstring& b);
    // The help file under the install paths and the context of a dialog template.
    static std::filesystem::path DejSouborNapovedy(int kontext = KONTEXT_VYBER);
    static int KontextNapovedy(unsigned idSablony) { return idSablony == IDD ? KONTEXT_VYBER : KONTEXT_EDITOR; }

    // Test seam: when set, "Editace materiálů..." calls it instead of SpustEditorMaterialu.
    static std::function<int(QWidget*, CVyxSezMaterialu*, uint64_t, CVyxMaterial*&)> s_SpustEditor;

protected:
    // Appends a root row for a profile, texts on request, and keeps its handle in the
    // profile; 0 when the list refused it.
    unsigned VlozRadekProfilu(CVyxProfil* profil);
    // For derived dialogs: template 612, no parent, their header text, no help button of
    // the base's look. Creates the shared controls (see Prvky) without laying them out.
    explicit CVxDlgMatVyber(const std::wstring& zahlavi);

    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;
    void onCancel() override;

    // Selects a material's row (row 0 first when nothing is current); the row's selection
    // makes the material current through OnZmenaRadku.
    void SelectMaterial(CVyxMaterial* material);
    // Fills the record from a material (defaults without one) and loads the controls.
    void ShowMaterial(CVyxMaterial* material, int typPopisu);
    // The material of the selected row, or null.
    CVyxMaterial* MaterialVybranehoRadku() const;
    // The material list's row of a material, or null.
    CVyxRadekMaterialu* RadekMaterialu(const CVyxMaterial* material) const;
    // Sorts the material list by name.
    void SeradSeznam();
    // The filter word of the checked filter buttons.
    uint64_t FiltrTlacitek() const;

    // Handlers (the editor may override them).
    // A row of the material list became selected.
    virtual void OnZmenaRadku();
    virtual void OnDvojklikSeznamu();
    virtual void OnFiltr();
    virtual void OnEditaceMaterialu();
    virtual void OnNapoveda();
    // Notices of the profile tree list (TVN_GETDISPINFOW, NM_DBLCLK here).
    virtual treelist::LResult OnNotifyProfilu(treelist::NmHdr& hlavicka);

    // --- members ---------------------------------------------------------------------
    QTreeWidget* m_pSeznam = nullptr;          // 11063
    CVyxMaterial* m_pMaterial = nullptr;       // current material, not owned
    // The profile list lives inside its placeholder frame; the site outlives the list.
    std::unique_ptr<treelist::TreeListWidgetSite> m_pMistoProfilu;
    treelist::CTreeListCtrl m_Profily;         // 4100 over 11049
    QComboBox* m_pComboPN = nullptr;           // 11073
    QComboBox* m_pComboSDR = nullptr;          // 11074
    CVyxSezMaterialu* m_pKatalog = nullptr;    // not owned
    SMaterialData m_Data;
    uint8_t m_bVyberProfil = 0;                // 0: choose a material
    uint8_t m_bEditor = 0;                     // set only by the editor
    uint64_t m_uFiltr = FILTR_VSE;
    CVyxMaterial* m_pVybranyMaterial = nullptr;
    CVyxProfil* m_pVybranyProfil = nullptr;

    // The controls both dialogs share, created by both constructors (the chooser lays them
    // out itself; a derived dialog places them in its own layout). Owned by the dialog.
    struct Prvky {
        QRadioButton* pouziti[3] = {};   // 11030 "ZTI", 11031 "Inženýrské sítě", 11032 "Vše"
        QGroupBox* filtrovat = nullptr;  // "Filtrovat", holds 11020..11025 in its own layout
        QRadioButton* druhy[6] = {};     // 11020..11025
        QLabel* popisSeznamu = nullptr;  // 11100
        // 11076 "Voda", 11077 "Plyn", 11078 "Kanalizace", 11080 "Kan. tlaková", 11079 "Teplovod/UT"
        QCheckBox* site[5] = {};
        QLabel* lNazev = nullptr;        // 11105 "Název:"
        QLineEdit* nazev = nullptr;      // 11084
        QLabel* lNazevVykres = nullptr;  // 11106 "Popis:"
        QLineEdit* nazevVykres = nullptr; // 11086
        QLabel* lVyrobce = nullptr;      // 11107 "Výrobce:"
        QLineEdit* vyrobce = nullptr;    // 11070
        QLabel* lPopis = nullptr;        // 11108 "Podrobný popis"
        QLineEdit* popis = nullptr;      // 11051
        QLabel* lPN = nullptr;           // 11109 "Tl. třída:"
        QLabel* lSDR = nullptr;          // 11110 "SDr:"
        QLabel* lDrsnost = nullptr;      // 11111 "Drsnost [mm]:"
        QLineEdit* drsnost = nullptr;    // 11075
        QLabel* lTypPopisu = nullptr;    // 11112 "Popis:"
        QRadioButton* typPopisu[3] = {}; // 11010 "DN", 11011 "D x t", 11012 "Jiný"
        QRadioButton* tvar[5] = {};      // 11035..11039
        QLabel* popisProfilu = nullptr;  // 11101
        QFrame* ramecProfilu = nullptr;  // 11049, the tree list goes inside
        QPushButton* napoveda = nullptr; // 11050 "?"
        // Exclusive groups (the radio buttons share one parent).
        QButtonGroup* skupinaPouziti = nullptr;
        QButtonGroup* skupinaDruhu = nullptr;
        QButtonGroup* skupinaTypuPopisu = nullptr;
        QButtonGroup* skupinaTvaru = nullptr;
    };
    Prvky m_Prvky;

private:
    void VytvorPrvky();
    void SestavRozvrzeni();
    void ZaregistrujTipy();
    void NastavTlacitkaFiltru(uint64_t filtr);
    void ZobrazProfily();
};
