// The new existing-network dialog (dialog 122, "Zadej novou stávající síť"): name, kind,
// sub-kind and depth mode of a new existing network, and ExistujeXSit, the check whether
// the project has an existing network of a name.
#pragma once

#include "_Base/VyxCutDef.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>
#include <memory>
#include <string>

class CCheckedEdit;
class CVyxCut;
class CVyxXSit;

// True when the project's map of existing networks holds a network of that name in the
// name order (natural, case-insensitive); false without a project.
bool ExistujeXSit(const std::wstring& nazev);

class CVxcDlgNovaXSit : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 122 };
    enum : int {
        IDC_NAZEV = 1000,
        IDC_PODTYP0 = 1004,          // 1004-1006
        IDC_DRUH0 = 1010,            // 1010-1019, 1 << (id - 1010)
        IDC_SKUPINA_PODTYPU = 1364,
        IDC_KRYTI = 1608,            // 1608-1610: depth mode 0-2
        IDC_K_OSE = 1609,
        IDC_KE_DNU = 1610,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int POCET_DRUHU = 10;
    static constexpr int KONTEXT_NAPOVEDY = 34;
    static constexpr int MAX_NAZEV = 40;
    static constexpr const wchar_t* TEXT_ODMITNUTI =
        L"Název je prázdný nebo stávající síť se zadaným názvem již existuje!!";

    // The dialog has no parent window.
    explicit CVxcDlgNovaXSit(QWidget* rodic = nullptr);
    ~CVxcDlgNovaXSit() override;

    // --- the members the caller sets and takes
    int32_t m_iTypSite = SIT_SLABO;    // kind bit 1 << 0 .. 1 << 9
    std::wstring m_strNazev;           // at most 40 characters; trimmed by OK
    int32_t m_iPodtyp = 0;             // 0-2
    int32_t m_iTypHloubky = 0;         // 0 cover, 1 axis, 2 invert
    CVyxXSit* m_pVzor = nullptr;       // the existing network the new one is modelled on
    bool m_bNazevUpraven = false;      // the user typed in the name edit

    // Stores the model network and runs the dialog modally; the dialog's result.
    int Run(CVyxXSit* vzor);

    // --- helpers of the main dialog
    // The model's name, kind, subtype and depth mode; it becomes the model.
    void NaplnZeSite(CVyxXSit& vzor);
    // A new existing network of the project (kind bits 0x400) from the members: name
    // (trimmed), kind, subtype, crossing-label flags 0x131 and the depth mode; the caller
    // owns it until it is inserted into the project's map.
    std::unique_ptr<CVyxXSit> VytvorXSit(CVyxCut& projekt) const;

    // The default name of a kind and sub-kind: the kind's short name, a blank and the
    // sub-kind's caption where that form applies, else the kind's full name. At opening the
    // first form applies whenever the kind has sub-kinds; after a click (poKliknuti) when it
    // has them and either asks for the caption of its first sub-kind too or the sub-kind is
    // above 0. Empty for a kind outside the table.
    static std::wstring VychoziNazev(int32_t druh, int32_t podtyp, bool poKliknuti);

    // --- handlers of the controls
    void OnDruhSite(int id);
    void OnPodtyp(int id);
    void OnZmenaNazvu();
    void OnNapoveda();

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    CCheckedEdit* m_pNazev = nullptr;
};
