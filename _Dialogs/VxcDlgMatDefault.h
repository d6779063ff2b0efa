// The default-materials dialog (dialog 129, "Dialog pro výběr přednastavených materiálů"):
// for each network kind a field for a default pipe material and one for a default size,
// each row with a button "....". The settings dialog opens it with its button 1092. It is a
// form only: nothing fills its fields and nothing reads them back. The defaults that new
// networks take (registry values DefMat_… and DefDN_…, _Base/VyxCutDef.h) are not touched.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

class CVyxSezMaterialu;

class CVxcDlgMatDefault : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 129 };
    enum : int {
        IDC_NADPIS_DIMENZE = 1680,
        IDC_NADPIS_MATERIAL = 1681,
        // Row i (0 Kanalizace splašková to 8 Kolektor): the material edit PRVNI_RADEK + 3i,
        // the size edit one after it, the button "...." two after it.
        PRVNI_RADEK = 1740,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int POCET_RADKU = 9;
    static constexpr int KONTEXT_NAPOVEDY = 27;
    static int IdMaterialu(int radek) { return PRVNI_RADEK + 3 * radek; }
    static int IdDimenze(int radek) { return PRVNI_RADEK + 3 * radek + 1; }
    static int IdVyberu(int radek) { return PRVNI_RADEK + 3 * radek + 2; }

    // The system's dialog has no parent and is owned by the window active when it opens; the
    // caller names that window here.
    explicit CVxcDlgMatDefault(QWidget* rodic = nullptr);
    ~CVxcDlgMatDefault() override;

    // Keeps the project's catalogue and runs the dialog modally; the dialog's result.
    int Run(CVyxSezMaterialu* katalog);
    CVyxSezMaterialu* Katalog() const { return m_pKatalog; }

    void OnNapoveda();

private:
    CVyxSezMaterialu* m_pKatalog = nullptr;
};
