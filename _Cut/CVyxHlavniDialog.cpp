#include "_Cut/CVyxHlavniDialog.h"

#include "_Spolecny/CVyxFunkce.h"

namespace {

class CPrazdnyDialog final : public CVyxHlavniDialog {
public:
    bool Existuje() const override { return false; }
};

CPrazdnyDialog g_prazdny;
CVyxHlavniDialog* g_pHlavniDialog = nullptr;

}  // namespace

bool CVyxHlavniDialog::VyberTrasu(const std::vector<CVyxTrasa*>& kandidati, CVyxSit* sit, CVyxTrasa*& vybrana)
{
    if (kandidati.empty())
        VYX_THROW("Předaný vektor tras je NULL neb prázdný");
    return OtevriVyberTrasy(kandidati, sit, vybrana);
}

CVyxHlavniDialog& HlavniDialog()
{
    return g_pHlavniDialog ? *g_pHlavniDialog : static_cast<CVyxHlavniDialog&>(g_prazdny);
}

void NastavHlavniDialog(CVyxHlavniDialog* dialog)
{
    g_pHlavniDialog = dialog;
}
