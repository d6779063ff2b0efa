// The material editor: the user adds, copies, edits, renames and deletes pipe materials and
// edits their profiles on a working copy of a catalogue, loads materials from a catalogue
// file or the standard catalogue, and either gives the working copy back to the caller's
// catalogue (OK) or drops it (Cancel). The profile table, the right half of the dialog, is
// in VxDlgMatEditujProfily.cpp.
#pragma once

#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCheckedEdit;
class QKeyEvent;

class CVxDlgMatEdituj : public CVxDlgMatVyber {
    Q_OBJECT
public:
    enum {
        // Usage bits of the edited material.
        IDC_MAT_ZTI = 11087, IDC_MAT_SITE = 11088,
        // Material buttons.
        IDC_PRIDEJ_MAT = 11066, IDC_VYMAZ_MAT = 11064, IDC_KOPIRUJ_MAT = 11065, IDC_EDITUJ_MAT = 11067,
        // Shown only while a material is edited.
        IDC_ZRUS_EDITACI = 11083, IDC_ULOZ_EDITACI = 11082,
        // Profile table.
        IDC_PRIDEJ_PROFIL = 11068, IDC_VYMAZ_PROFIL = 11069, IDC_VYMAZ_VSE = 11071, IDC_GENERUJ = 11085,
        IDC_KOD_MONTAZ = 11081, IDC_KOD_MATERIAL = 11072,
        // Loading.
        IDC_NACTI_SOUBOR = 11058, IDC_NACTI_STANDARDNI = 11056,
    };
    // Icons of the icon buttons.
    enum { IKONA_VYMAZ = 601, IKONA_EDITUJ = 602, IKONA_PRIDEJ = 603, IKONA_KOPIRUJ = 604 };
    // Edit modes.
    enum { REZIM_SEZNAM = 0, REZIM_PRIDAT = 1, REZIM_KOPIROVAT = 2, REZIM_EDITOVAT = 3 };
    // Longest item code of a profile.
    static constexpr int MAX_KOD = 9;

    CVxDlgMatEdituj();
    ~CVxDlgMatEdituj() override;

    // slot 6: copies the catalogue into the working catalogue, remembers it as the caller's,
    // pre-selects the working material of the same name as `vybrany` (none: nothing) and
    // runs the dialog modally. The modal result: 1 when the caller's catalogue got the
    // working copy (OK, or Cancel with "Ano" to saving), 2 otherwise. After it, the current
    // material (AktualniMaterial) is a material of the caller's catalogue, or null.
    virtual int RunEditor(CVyxSezMaterialu* katalog, uint64_t filtr, const CVyxMaterial* vybrany);

    // slot 4 override: ends a copy or edit (as CancelEdit), then the chooser's refill.
    void FillMaterialList(uint64_t filtr) override;

    // Material commands (buttons 11066, 11065, 11067, 11064).
    void OnPridejMaterial();
    void OnKopirujMaterial();
    void OnEditujMaterial();
    void OnVymazMaterial();
    // "Ulož..": applies the detail controls; true when the edit ended.
    bool SaveEdit();
    // "Zruš..": drops the edit and shows the material again.
    void CancelEdit();
    // Loading (11058, 11056).
    void OnNactiZeSouboru();
    void OnNactiStandardni();

    int Rezim() const { return m_nRezim; }
    CVyxMaterial* EditovanyMaterial() const { return m_pEditovany; }
    CVyxSezMaterialu& PracovniKatalog() { return m_Pracovni; }
    CVyxSezMaterialu* KatalogVolajiciho() const { return m_pVolajici; }
    bool PrevzatoDoKatalogu() const { return m_bPrevzato; }

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;
    void onCancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    ui::Result onNotification(const ui::Notification& oznameni) override;
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

    void OnDvojklikSeznamu() override;

    // Detail controls on (edit mode) or off; the list, filters, material, profile and load
    // controls take the opposite state.
    void EnableEditFields(bool zapnout);
    void EnableProfileControls(bool zapnout);

    // --- members (after the chooser's) -----------------------------------------------
    int m_nRezim = REZIM_SEZNAM;
    CVyxMaterial* m_pEditovany = nullptr;        // of the working catalogue
    unsigned m_hVybranyProfil = 0;               // tree item of the selected profile
    std::vector<std::wstring> m_PopisyDN;        // the 28 labels of the DN table
    CCheckedEdit* m_pEditDrsnost = nullptr;      // 11075
    CCheckedEdit* m_pEditNazev = nullptr;        // 11084
    CCheckedEdit* m_pEditNazevVykres = nullptr;  // 11086
    CCheckedEdit* m_pEditVyrobce = nullptr;      // 11070
    CVyxSezMaterialu m_Pracovni;                 // the working catalogue, owned
    CVyxSezMaterialu* m_pVolajici = nullptr;     // the caller's catalogue, not owned
    std::wstring m_strKodMontaz;                 // 11081
    std::wstring m_strKodMaterial;               // 11072

private:
    void VytvorPrvkyEditoru();
    void SestavRozvrzeniEditoru();
    void ZaregistrujTipyEditoru();
    void NastavIkonyTlacitek();
    void ZacniEditaci(int rezim);
    // Copy or edit of the selected material (nothing without one, or outside list mode).
    void ZacniEditaciVybraneho(int rezim);
    // Applies the working catalogue to the caller's and re-points every holder.
    void PredejKatalog();
    // The list, the profile table and the material they showed, before materials go.
    void PustZobrazeneMaterialy();
    // Empties the working catalogue and the list; used materials leave the catalogue but
    // stay alive (their copies hold the holders' addresses) until the dialog ends.
    void VyprazdniPracovni();
    // Deletes the working catalogue's unused materials before a load and empties the list;
    // used ones stay in it (they cannot be deleted, as the question says).
    void VymazNepouzitePracovni();
    // Merges a catalogue read in full into the working one (as a catalogue file merges).
    void SlucDoPracovniho(CVyxSezMaterialu& nacteny);
    void OnJinyPopis();
    void OnNazevZtrataFokusu();
    void OnZaskrtnuti(int id);
    // The four validated edits judge their texts; false (with a balloon) when one is invalid.
    bool EdityPlatne();

    bool m_bPrevzato = false;
    int m_nTypPredJiny = -1;
    // Used materials taken out of the working catalogue by an emptying before a load.
    std::vector<std::unique_ptr<CVyxMaterial>> m_Odebrane;
    QPushButton* m_pUloz = nullptr;
    QPushButton* m_pZrus = nullptr;
    QCheckBox* m_pMatZti = nullptr;
    QCheckBox* m_pMatSite = nullptr;

    // --- profile table (VxDlgMatEditujProfily.cpp) ---
protected:
    void CreateProfileList() override;
    void InsertProfile(CVyxProfil* profil) override;
    void AdjustProfileColumns(CVyxMaterial* material) override;
    // The tree list's notices go to ZpracujOznameniProfilu (defined in VxDlgMatEdituj.cpp).
    treelist::LResult OnNotifyProfilu(treelist::NmHdr& hlavicka) override;
public:
    // Notices of the profile list (control 4100): true when handled, the result in `vysledek`.
    bool ZpracujOznameniProfilu(const ui::Notification& oznameni, ui::Result& vysledek);
    // The tree list's check of an edited cell (message 0x114C = treelist::TLM_SETCOLUMNEDIT sent to the
    // dialog): the length of the error text, 0 accepts.
    ui::Result OnValidateProfileCell(ui::WParam editor, ui::LParam zaznam);
    void OnPridejProfil();          // 11068 "+"
    void OnVymazProfil();           // 11069 "X"
    void OnVymazVsechnyProfily();   // 11071 "Vymazat vše"
    void OnGenerujProfily();        // 11085 "Generovat..."
    // Stores the two code edits into the profile of the item (0: none).
    void UlozKodyProfilu(unsigned polozka);
private:
    // The profile of a row while it is one of the working catalogue, else null.
    CVyxProfil* ProfilPolozky(unsigned polozka) const;
    // The commit of an edited cell (TVN_SETDISPINFOW); 1 after a shown error.
    ui::Result UlozBunkuProfilu(treelist::NmTvDispInfo& info);
    bool JeVybranRadek() const;
    CVyxProfil* m_pProfilKodu = nullptr;   // the profile whose codes the two code edits show
};
