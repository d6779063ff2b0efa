#include "_Dialogs/MaterialyProjektu.h"

#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxCut.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"

#include "os/Archive.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace {

// The used materials as the project file writes them. The save numbers them; the numbers
// they had are given back, they are only a save's business.
std::string ObrazPouzitych(CVyxSezMaterialu& materialy)
{
    std::vector<std::pair<CVyxMaterial*, int32_t>> cisla;
    for (const auto& [nazev, material] : materialy.GetMaterialy())
        cisla.emplace_back(material, material->GetId());
    std::string obraz;
    try {
        os::Archive ar(os::Archive::Mode::Store);
        materialy.Serialize(ar, true);
        obraz = ar.memory();
    } catch (const std::exception&) {
        obraz.clear();
    }
    for (const auto& [material, cislo] : cisla)
        material->SetId(cislo);
    return obraz;
}

} // namespace

CHlidacMaterialu::CHlidacMaterialu(CVyxCut* projekt) : m_pProjekt(projekt)
{
    if (m_pProjekt)
        m_Obraz = ObrazPouzitych(m_pProjekt->GetMaterialy());
}

CHlidacMaterialu::~CHlidacMaterialu()
{
    if (m_bZkontrolovano)
        return;
    try {
        Zkontroluj();
    } catch (...) {
        // Leaving by an error: the mark is not worth a second one.
    }
}

bool CHlidacMaterialu::Zkontroluj()
{
    m_bZkontrolovano = true;
    if (!m_pProjekt || ObrazPouzitych(m_pProjekt->GetMaterialy()) == m_Obraz)
        return false;
    m_pProjekt->SetModified(ZMENA_HODNOTY);
    return true;
}
