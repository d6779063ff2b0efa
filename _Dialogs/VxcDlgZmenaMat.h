// The bulk material change (dialog 127, "Hromadná změna materilálu"): the material and the
// size of a route, connection, section or network, copied at once to every section of the
// route, to all routes or to all service connections of the network. Every button applies
// at once; there is no Cancel.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>

class CVyxBaseUsek;
class CVyxMatCombo;
class CVyxProfCombo;

class CVxcDlgZmenaMat : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 127 };
    enum : int {
        IDC_MATERIAL = 1065,
        IDC_PROFIL = 1066,
        IDC_MATERIAL_TRASY = 1067,
        IDC_MATERIAL_TRAS = 1072,
        IDC_MATERIAL_PRIPOJEK = 1073,
        IDC_DIMENZE_TRASY = 1068,
        IDC_DIMENZE_TRAS = 1082,
        IDC_DIMENZE_PRIPOJEK = 1083,
        IDC_VUVUVADAZ = 1091,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 14;
    // The grade-line page's help: this dialog's section of it.
    static constexpr const char* SEKCE_NAPOVEDY = "hromadna-zmena-materialu";

    CVxcDlgZmenaMat(CVyxBaseUsek& cil, QWidget* rodic = nullptr);
    ~CVxcDlgZmenaMat() override;

    ui::Result onNotification(const ui::Notification& n) override;

protected:
    bool initDialog() override;

private:
    // Fills the combos with the target's links; a profile the size list settles on becomes
    // the target's.
    void NaplnProfily();
    void OnZmenaProfilu();
    void OnVuvuvadaz();
    uint64_t Filtr() const;
    // Runs a change; an exception is shown and the dialog stays.
    template <class F>
    void Proved(F&& f);

    CVyxBaseUsek& m_Cil;
    CVyxMatCombo* m_pMaterial = nullptr;
    CVyxProfCombo* m_pProfil = nullptr;
};
