// The equipment of sections and break points on the grade-line page: material and size
// combos and their copying along the route, the no-material mark, objects, manholes,
// fittings, the automatic grade line and the height dialog. The commands themselves live
// in VxcNivVybava; the page passes what is selected and refreshes itself afterwards.
#include "_Dialogs/VxcDlgNiv.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/VxcNivVybava.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"

#include <QCheckBox>
#include <QPushButton>

// The combos show the holder's material and profile.
void CVxcDlgNiv::NaplnVuvuvadaz(CVyxObj* drzitel)
{
    auto* materialy = control<CVyxMatCombo>(IDC_MATERIAL);
    auto* usek = dynamic_cast<CVyxBaseUsek*>(drzitel);
    if (!materialy || !usek || !g_pProject)
        return;
    vybava::NaplnVuvuvadaz(*materialy, *usek);
}

// Buttons and check boxes of the equipment (manholes 1214 1258 1217 1264, fittings 1219
// 1269 1220 1270, object 1720, no material 1957, catalogue 1091, bulk change 1669, copying
// 1543 1531 1548 1546).
void CVxcDlgNiv::OnVybava(int id)
{
    auto* zaskrtnuti = control<QCheckBox>(id);
    const bool zaskrtnuto = zaskrtnuti && zaskrtnuti->isChecked();
    CVyxBod* bod1 = m_pLom1 ? static_cast<CVyxBod*>(m_pLom1) : m_pTerBod;
    switch (id) {
    case IDC_SACHTA1: vybava::Sachta(m_pLom1, zaskrtnuto); break;
    case IDC_SACHTA2: vybava::Sachta(m_pLom2, zaskrtnuto); break;
    case IDC_SACHTA_DLG1: vybava::SachtaDialog(this, m_pLom1); break;
    case IDC_SACHTA_DLG2: vybava::SachtaDialog(this, m_pLom2); break;
    case IDC_ARMATURA1:
        if (bod1)
            vybava::Armatura(this, bod1, zaskrtnuto);
        break;
    case IDC_ARMATURA2:
        if (m_pLom2)
            vybava::Armatura(this, m_pLom2, zaskrtnuto);
        break;
    case IDC_ARMATURY1:
        if (bod1)
            vybava::Armatury(this, bod1);
        break;
    case IDC_ARMATURY2:
        if (m_pLom2)
            vybava::Armatury(this, m_pLom2);
        break;
    case IDC_OBJEKT: {
        const bool objekt = vybava::Objekt(this, m_pLom1, m_pTerBod);
        if (auto* b = control<QPushButton>(IDC_OBJEKT)) {
            QFont f = b->font();
            f.setBold(objekt);
            b->setFont(f);
        }
        break;
    }
    case IDC_BEZ_MATERIALU: vybava::BezMaterialu(m_pLom1, zaskrtnuto); break;
    case IDC_KATALOG: vybava::Vuvuvadaz(this, m_pLom1); break;
    case IDC_HROMADNE: vybava::HromadnaZmena(this, VybranyObjekt(), m_pLom1); break;
    case IDC_MATERIAL_ZPET: vybava::MaterialDoZacatku(m_pLom1); break;
    case IDC_MATERIAL_VPRED: vybava::MaterialDoKonce(m_pLom1, m_pLom2); break;
    case IDC_DIMENZE_ZPET: vybava::DimenzeDoZacatku(m_pLom1); break;
    case IDC_DIMENZE_VPRED: vybava::DimenzeDoKonce(m_pLom1, m_pLom2); break;
    default: return;
    }
    ObnovSkupiny();
}

// Combo 1065 chose a material (its size list follows).
void CVxcDlgNiv::OnMaterialZvolen()
{
    auto* materialy = control<CVyxMatCombo>(IDC_MATERIAL);
    auto* profily = control<CVyxProfCombo>(IDC_DIMENZE);
    if (!materialy || !vybava::ZmenaMaterialu(m_pLom1, m_pTerBod, materialy->VybranyMaterial(),
                                              profily ? profily->VybranyProfil() : nullptr))
        return;
    ObnovSkupiny();
}

// Combo 1066 chose a size.
void CVxcDlgNiv::OnDimenzeZvolena()
{
    auto* profily = control<CVyxProfCombo>(IDC_DIMENZE);
    if (!profily || !vybava::ZmenaProfilu(m_pLom1, m_pTerBod, profily->VybranyProfil()))
        return;
    ObnovSkupiny();
}

// "Auto..." (1324): the automatic grade-line dialog.
void CVxcDlgNiv::OnAutoNiveleta()
{
    vybava::AutoNiveleta(this, VybranyObjekt());
    ObnovSkupiny();
}

// "Relativní výška": the height dialog.
bool CVxcDlgNiv::ZadejVysku(double& vyska, const std::wstring& popisek, bool relativni)
{
    return vybava::RelativniVyska(this, vyska, popisek, relativni);
}
