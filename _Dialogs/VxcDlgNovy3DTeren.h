// The new-3D-terrain dialog (dialog 131): a name, a type and the terrain layer a new 3D
// terrain of the project serves. OK puts the terrain into the project's list and into
// the caller's current-terrain slot.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <cstdint>
#include <string>

class CCheckedEdit;
namespace Ter3D {
class Base3dTer;
class Tereny3d;
}

class CVxcDlgNovy3DTeren : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 131 };
    enum : int {
        IDC_NAZEV = 1962,
        IDC_VRSTEVNICE = 1772,
        IDC_TROJUHELNIKY = 1773,
        IDC_PT = 1600,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int KONTEXT_NAPOVEDY = 29;

    CVxcDlgNovy3DTeren(Ter3D::Base3dTer*& aktualni, Ter3D::Tereny3d& seznam, QWidget* rodic = nullptr);
    ~CVxcDlgNovy3DTeren() override;

    std::wstring m_strNazev;
    std::wstring m_strNavrzeny;
    int m_nTyp = 1;     // 0 contour lines, 1 triangles
    int m_nVrstva = 0;  // 0 PT, 1 UT, 2 HTU, 3 the fourth terrain

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void onOk() override;

private:
    void OnVolba();
    Ter3D::Base3dTer*& m_pAktualni;
    Ter3D::Tereny3d& m_Seznam;
    CCheckedEdit* m_pNazev = nullptr;
};
