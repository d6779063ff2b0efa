// The equipment of sections and break points on the grade-line page: material and size
// combos and their copying along the route, the no-material mark, objects, manholes,
// fittings, the automatic grade line and the height dialog. These are the places where
// their dialogs are wired; until then each does only what the model itself offers.
#include "_Dialogs/VxcDlgNiv.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"

#include <QCheckBox>

// The combos show the holder's material and profile.
void CVxcDlgNiv::NaplnVuvuvadaz(CVyxObj* drzitel)
{
    auto* materialy = control<CVyxMatCombo>(IDC_MATERIAL);
    auto* usek = dynamic_cast<CVyxUsek*>(drzitel);
    if (!materialy || !usek || !g_pProject)
        return;
    CVyxProfil* profil = usek->GetProfil();
    materialy->FillMaterials(usek->GetMaterial(), &profil, ~std::uint64_t(0));
}

// Buttons and check boxes of the equipment (manholes 1214 1258 1217 1264, fittings 1219
// 1269 1220 1270, object 1720, no material 1957, catalogue 1091, bulk change 1669, copying
// 1543 1531 1548 1546).
void CVxcDlgNiv::OnVybava(int id)
{
    CVyxLomBod* bod = id == IDC_SACHTA1 ? m_pLom1 : (id == IDC_SACHTA2 ? m_pLom2 : nullptr);
    if (!bod)
        return;
    // A manhole checked or cleared: the model creates or deletes it.
    auto* b = control<QCheckBox>(id);
    if (b && b->isChecked() && !bod->MaSachtu())
        bod->VytvorSachtu();
    else if (b && !b->isChecked() && bod->MaSachtu())
        bod->SmazSachtu();
    bod->SetModified(ZMENA_BODU_NIVELETA);
    NaplnHodnoty(m_pLom1);
    PrekresliStrom();
}

// Combo 1065 chose a material.
void CVxcDlgNiv::OnMaterialZvolen() {}

// Combo 1066 chose a size.
void CVxcDlgNiv::OnDimenzeZvolena() {}

// "Auto..." (1324): the automatic grade-line dialog.
void CVxcDlgNiv::OnAutoNiveleta() {}

// "Relativní výška": the height dialog; false (nothing entered) until it is wired.
bool CVxcDlgNiv::ZadejVysku(double& /*vyska*/, const std::wstring& /*popisek*/, bool /*relativni*/) { return false; }
