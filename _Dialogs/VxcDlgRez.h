// The profile page (dialog 106, "Řezy"): the longitudinal-profile settings of the route,
// connection or network current in the main dialog: scales, height format, datum level
// and its breaks, the placement of the profile, the bands and texts the profile shows,
// the copying of groups of settings to other routes and networks, and the drawing.
#pragma once

#include "_Dialogs/CVyxTabsDialog.h"

#include <cstdint>
#include <string>

class CCheckedEdit;
class CDoubleEdit;
class CVyxDblSpinBtnCtrl;
class CVyxRez;
class CVyxSit;
class CVyxUpDownCtrl;
class QComboBox;

class CVxcDlgRez : public CVyxTabsDialog {
    Q_OBJECT
public:
    enum { IDD = 106 };
    enum : int {
        IDC_NAZEV = 1053,
        IDC_MERITKO_POPIS = 1054,
        IDC_JEDNA_KU = 1055,
        IDC_LOMITKO = 1056,
        IDC_SIT = 1075,
        IDC_KRATKY_NAZEV = 1674,
        IDC_KRATKY_NAZEV_POPIS = 1082,
        IDC_DELKA = 1077,
        IDC_DELKA_PAPIR = 1089,
        IDC_POPIS = 1007,
        IDC_POPIS_POPIS = 1676,
        IDC_SO = 1008,
        IDC_SO_POPIS = 1682,
        IDC_PREDPONA = 1675,
        IDC_PREDPONA_POPIS = 1677,
        IDC_MERITKO_X = 1058,
        IDC_MERITKO_Y = 1057,
        IDC_SPIN_X = 1187,
        IDC_SPIN_Y = 1189,
        IDC_SR = 1062,
        IDC_SPIN_SR = 1188,
        IDC_SR_POPIS = 1087,
        IDC_AUTO_SR = 1522,
        IDC_LOMY_SR = 1527,
        IDC_FORMAT = 1078,   // 1078..1081
        IDC_DRUH_TRASY = 1364,
        IDC_GRAVITACNI = 1004,
        IDC_X = 1059,
        IDC_Y = 1060,
        IDC_X_POPIS = 1088,
        IDC_Y_POPIS = 1090,
        IDC_PICK = 1032,
        IDC_AUTOMATICKY = 1061,
        IDC_GENERUJ = 1033,
        IDC_RESETUJ = 1034,
        IDC_VYKRESLI = 1035,
        IDC_TAKE_PRO = 1086,
        IDC_NAPOVEDA = 1135,
    };
    // The length scale up to 2000, the height scale up to 1000, neither below 1.
    static constexpr int MAX_MERITKO_X = 2000;
    static constexpr int MAX_MERITKO_Y = 1000;
    static constexpr int MAX_PREDPONA = 8;

    CVxcDlgRez();
    ~CVxcDlgRez() override;

    // Shows the settings of a network, of a route or service connection.
    virtual void ZobrazRezSite(CVyxSit* sit);
    virtual void ZobrazRezTrasy(CVyxTrasa* trasa);

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;
    // The route or network whose settings are shown goes: the page shows none, saving nothing.
    void PustObjekt(const CVyxObj* objekt) override;

    // The settings shown, none.
    CVyxRez* AktualniRez() const { return m_pRez; }
    // Saves the controls into the settings shown; false when a value was refused.
    bool UlozOvladace();
    void NactiOvladace();

    // The copy mask of the "Kopírovat nastavení do..." boxes.
    uint32_t m_uMaskaKopie = 0;
    std::wstring m_strPopis, m_strPredpona, m_strSO;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnModelChanged(ui::WParam data, int druh);
    void Zahod();
    void NaplnTakePro(CVyxSit* sit, CVyxTrasa* trasa);
    void OnTakePro(int index);
    void OnAutoSR();
    void OnAutomatickeUmisteni();
    void OnPick();
    void OnGeneruj(bool zeptat);
    void OnVykresli();
    void OnLomySR();
    void OnZmenaTextu(int idEditu);
    void NastavFontLomu();
    void PovolVse(bool povolit);
    void Povol(int id, bool povolit);
    void Zobraz(int id, bool zobrazit);
    void ObarviPopisky();
    void KrokMeritka(int idEditu, int pozice, int krok, int prirustek, int maximum);
    // What the controls show, taken into the shown settings as a change is made.
    void VezmiZmenu();
    // "Délka řezu na papíru" of the route by its length scale.
    void ZobrazDelkuNaPapiru(const CVyxTrasa& trasa);

    CVyxRez* m_pRez = nullptr;
    // The owner of m_pRez, compared only: the settings are a member of it.
    const CVyxObj* m_pVlastnikRezu = nullptr;
    CDoubleEdit* m_pX = nullptr;
    CDoubleEdit* m_pY = nullptr;
    CDoubleEdit* m_pSR = nullptr;
    CVyxDblSpinBtnCtrl* m_pSpinSR = nullptr;
    CVyxUpDownCtrl* m_pSpinX = nullptr;
    CVyxUpDownCtrl* m_pSpinY = nullptr;
    CCheckedEdit* m_pPredpona = nullptr;
    QComboBox* m_pTakePro = nullptr;
    bool m_bNacitam = false;
    bool m_bChybaMeritka = false;
    // A change is being taken into the model (an error box of it must not take it again).
    bool m_bBeru = false;
};
