// The new-route dialog (dialog 116, "Zadej novou trasu"): name, description,
// SO text, break-name prefix and flow type of a new route of a network, with the network's
// route counter from which names are proposed. It creates nothing: it ends with 1 ("Zadej
// body...": the caller lets the user pick the break points), 3 ("Vyber....": the caller
// lets the user select lines or curves) or 2 (Cancel, Esc), and the caller reads the values.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <QWidget>

#include "ui/Clock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCheckedEdit;
class CVyxSit;
class QLineEdit;
class QToolButton;

// An up-down control: a position, a range and a buddy window, two arrow buttons (held
// arrows repeat, on the user interface's clock: the first repeat after 0.5 s, then every
// 0.1 s) and the Up and Down keys on itself and on its buddy. With an acceleration a step
// moves by the increment of the longest time the arrow has been held for. Like the system's
// up-down control, setting the position does not clamp it to the range; a step clamps the
// new position to the range, and before moving the control offers the step (the position
// before and the step that reaches the clamped position) to its handler, which refuses it
// by answering true.
class CVyxUpDownCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CVyxUpDownCtrl(QWidget* rodic = nullptr);

    void SetBuddy(QWidget* buddy);
    QWidget* GetBuddy() const { return m_pBuddy; }
    void SetPos(int pozice) { m_nPozice = pozice; }
    int GetPos() const { return m_nPozice; }
    void SetRange(int minimum, int maximum);
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }

    // The handler of a step (UDN_DELTAPOS): position before the move, step; true refuses.
    using ObsluhaKroku = std::function<bool(int pozice, int krok)>;
    void NastavObsluhuKroku(ObsluhaKroku obsluha) { m_Obsluha = std::move(obsluha); }

    // From `sekundy` of holding an arrow on, a step moves by `prirustek`.
    struct Zrychleni {
        int sekundy = 0;
        int prirustek = 1;
    };
    // Entries in any order; none: every step moves by 1.
    void SetAccel(std::vector<Zrychleni> zrychleni);
    // The increment of the step being made.
    int Prirustek() const { return m_nPrirustek; }
    // The position is the buddy's whole number before each step (when it reads as one).
    void SetBuddyInt(bool cislo) { m_bBuddyCislo = cislo; }

    // One step up (+1) or down (-1), as a click on an arrow.
    void Krok(int smer);
    // An arrow pressed (+1 up, -1 down): one step at once, repeats while it is held.
    void Stisk(int smer);
    void Uvolneni();
    bool Drzeno() const { return m_nDrzeno != 0; }
    QToolButton* TlacitkoNahoru() const { return m_pNahoru; }
    QToolButton* TlacitkoDolu() const { return m_pDolu; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pBuddy = nullptr;
    QToolButton* m_pNahoru = nullptr;
    QToolButton* m_pDolu = nullptr;
    ObsluhaKroku m_Obsluha;
    int m_nPozice = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    std::vector<Zrychleni> m_Zrychleni;
    int m_nPrirustek = 1;
    bool m_bBuddyCislo = false;
    // The arrow held (0: none) and since when.
    int m_nDrzeno = 0;
    std::int64_t m_nStisknuto = 0;
    ui::Timer m_Opakovani;
};

// The text after the last blank of a route name; the whole name when it has none.
std::wstring PosledniSlovoNazvu(const std::wstring& nazev);

class CVxcDlgNovaTrasa : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 116 };
    enum : int {
        IDC_NAZEV = 1009,
        IDC_POSLEDNI_SLOVO = 1674,
        IDC_POPIS = 1007,
        IDC_SO = 1008,
        IDC_PREDPONA_LOMU = 1675,
        IDC_CITAC = 1365,
        IDC_SPIN_CITACE = 1366,
        IDC_DRUH_TRASY = 1364,
        IDC_GRAVITACNI = 1004,
        IDC_TLAKOVA = 1005,
        IDC_PODTLAKOVA = 1006,
        IDC_VYBER = 1026,
        IDC_ZADEJ_BODY = 1020,
        IDC_NAPOVEDA = 1135,
    };
    // The results besides IDCANCEL (2).
    enum : int { VYSLEDEK_ZADEJ_BODY = 1, VYSLEDEK_VYBER = 3 };
    static constexpr int KONTEXT_NAPOVEDY = 26;
    static constexpr int MAX_NAZEV = 30;
    static constexpr int MAX_PREDPONA = 8;
    static constexpr int MAX_POPIS = 50;
    static constexpr int MAX_SO = 10;
    static constexpr int MIN_CITAC = 0;
    static constexpr int MAX_CITAC = 50;

    explicit CVxcDlgNovaTrasa(QWidget* rodic = nullptr);
    ~CVxcDlgNovaTrasa() override;

    // Stores the network, lets it propose the next free name and prefix (without
    // advancing its counter) and runs the dialog modally; the dialog's result. The counter
    // the arrows moved is the network's while the dialog is open; Cancel puts it back.
    int Run(CVyxSit* sit);

    // Set by the caller before the dialog runs (Run proposes name and prefix itself), read
    // back after 1 or 3: name and prefix trimmed and checked, a prefix ending with a digit
    // with "." appended.
    std::wstring m_strNazev;
    std::wstring m_strPredpona;
    std::wstring m_strPopis;
    std::wstring m_strSO;
    int m_nTypProudeni = 0; // 0 gravity, 1 pressure, 2 vacuum
    CVyxSit* m_pSit = nullptr; // not owned

    // "Zadej body..." (1) and "Vyber...." (3): read and check the controls; end with the
    // result when they pass, else the warning and the dialog stays open. A prefix whose
    // break names would not fit their field is refused as the routes page refuses it.
    void Validate(int vysledek);
    // The counter spin's step: true refuses it.
    bool OnCounterSpin(int pozice, int krok);
    void OnNapoveda();

    CVyxUpDownCtrl* SpinCitace() const { return m_pSpin; }
    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    // Enter is "Zadej body...", checked as the button is.
    void onOk() override;

private:
    void ZobrazPosledniSlovo(const std::wstring& nazev);

    CCheckedEdit* m_pNazev = nullptr;
    CCheckedEdit* m_pPredpona = nullptr;
    QLineEdit* m_pPosledniSlovo = nullptr;
    QLineEdit* m_pCitac = nullptr;
    CVyxUpDownCtrl* m_pSpin = nullptr;
};
