// The data-integrity dialog (dialog 121, "Obnovení integrity dat"): which
// repairs the project's data regeneration (CVyxCut::RegenerujData) performs, one check box
// per bit of the option mask. The mask is read from the registry (HKCU
// Software\Pilverando\VyxCut\Dialogy, value Regen_Chcks, one byte REG_BINARY; 1 when
// missing or of another type) when the dialog is made, and written back when it goes,
// however it was closed. The caller (the main dialog's command 1572 and the start of VC)
// runs the regeneration with Maska() after OK.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>

class VxcDlgRegenerace : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 121 };
    enum : int {
        IDC_IDENTICKE_BODY = 1377,   // 0x01
        IDC_NEPOUZIVANE_BODY = 1378, // 0x02
        IDC_ODBOCKY = 1379,          // 0x04
        IDC_PRIPOJKY_BEZ_VAZBY = 1380, // 0x08
        IDC_NIVELETY_PRIPOJEK = 1561,  // 0x10
        IDC_AUTOMATICKE_BODY = 1562,   // 0x20
        IDC_NESMYSLNE_BODY = 1563,     // 0x40
        IDC_MEZILEHLE_TERENY = 1564,   // 0x80
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 28;
    // The mask when the registry holds none: "Vymazat identické body" only.
    static constexpr uint32_t VYCHOZI_MASKA = 0x01;
    static constexpr const wchar_t* PODKLIC = L"Dialogy";
    static constexpr const wchar_t* HODNOTA = L"Regen_Chcks";

    // The check box of each bit, from bit 0x01 (box 1377) to bit 0x80 (box 1564).
    static constexpr int POCET_VOLEB = 8;
    static const int IdVolby[POCET_VOLEB];

    explicit VxcDlgRegenerace(QWidget* rodic = nullptr);
    // Writes the mask to Regen_Chcks. A failing write cannot leave a destructor: it is
    // reported on the command line and the dialog goes.
    ~VxcDlgRegenerace() override;

    // The option mask (one byte used); after OK the boxes' states.
    uint32_t Maska() const { return m_uMaska; }
    void NastavMasku(uint32_t maska) { m_uMaska = maska; }

    void OnNapoveda();

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;

private:
    uint32_t m_uMaska = VYCHOZI_MASKA;
};
