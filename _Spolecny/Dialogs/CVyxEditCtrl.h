// Validated edit boxes and the decimal spin button.
//
// CCheckedEdit filters typed characters, judges the whole text after each change,
// colours an invalid text (red on pale yellow), shows an error balloon when a keystroke
// is refused or when a dialog asks IsValid, and reports the committed text to its parent
// (WM_VX_HODNOTA) when it loses the focus. CDoubleEdit holds a decimal number with '.'
// (a typed ',' becomes '.'), read independently of the process locale.
#pragma once

#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "ui/Clock.h"
#include "ui/Window.h"

#include <QColor>
#include <QPointer>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <string>

// Private messages of the controls to their dialog.
constexpr unsigned WM_VX_POSUN = 0x83FB;   // wParam buddy edit, lParam double* proposed value
constexpr unsigned WM_VX_HODNOTA = 0x83FC; // wParam sender, lParam double* or std::wstring*
constexpr unsigned WM_VX_BARVA = 0x83FD;   // a colour was chosen

// Kind bits of NastavTypKontroly.
constexpr unsigned KONTROLA_ZADNA = 0x01;
constexpr unsigned KONTROLA_CELE_CISLO = 0x02;
constexpr unsigned KONTROLA_DESETINNE_CISLO = 0x04;
constexpr unsigned KONTROLA_CISLICE_PISMENA = 0x08;
constexpr unsigned KONTROLA_EMAIL = 0x10;
constexpr unsigned KONTROLA_PRAZDNY_POVOLEN = 0x20;
constexpr unsigned KONTROLA_NAZEV_SOUBORU = 0x40;

using KontrolaTextu = bool (*)(const std::wstring&);
using FiltrZnaku = wchar_t (*)(wchar_t&);

class CCheckedEdit : public QLineEdit, public ui::CheckedInput {
    Q_OBJECT
public:
    CCheckedEdit(KontrolaTextu celkovaKontrola, KontrolaTextu prubeznaKontrola, FiltrZnaku filtr,
                 const wchar_t* textBalonku, const wchar_t* titulekBalonku, bool prazdnyPovolen, int maxDelka,
                 QWidget* parent = nullptr);
    explicit CCheckedEdit(unsigned typKontroly, QWidget* parent = nullptr);
    ~CCheckedEdit() override;

    void NastavTypKontroly(unsigned typKontroly, int maxDelka = -1);
    // Shows the error balloon when the text is invalid.
    bool IsValid();
    bool ShowErrorBalloon(const wchar_t* text = nullptr, const wchar_t* titulek = nullptr);
    CBalloonMsgWnd* Balonek() const { return m_pBalonek; }
    // Judges the text now; true (handled) when it is invalid.
    bool CheckText();
    // Empty when the text is valid; else the error balloon's title and text on one line.
    std::wstring inputRefusal() override;
    // Pastes the clipboard's text as the user pastes it: judged as typed text (filter and
    // keystroke check), refused with a beep and the balloon.
    void VlozZeSchranky();

    bool JePlatny() const { return m_bPlatny; }
    const std::wstring& TextBalonku() const { return m_strTextBalonku; }
    const std::wstring& TitulekBalonku() const { return m_strTitulekBalonku; }
    int MaxDelka() const { return m_nMaxDelka; }
    // Another length limit (-1 none); the text is judged again.
    void NastavMaxDelku(int maxDelka)
    {
        m_nMaxDelka = maxDelka;
        CheckText();
    }
    bool PrazdnyPovolen() const { return m_bPrazdnyPovolen; }
    void NastavPrazdnyPovolen(bool povolen) { m_bPrazdnyPovolen = povolen; }
    const std::wstring& PosuzovanyText() const { return m_strPosuzovany; }

    static const QColor BarvaNeplatne;  // 255,255,160
    static const QColor BarvaPlatne;    // white
    static const QColor BarvaZakazane;  // 200,200,200; kept, not painted
    static const QColor BarvaNeplatnehoTextu; // red

signals:
    // The text changed and is valid (an invalid change is not passed on).
    void zmenaTextu();
    // The edit lost the focus and its parent did not take the value over.
    void ztrataFokusu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A composed character (a dead key and a letter, an input method) is judged as typed.
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Called when the focus leaves; the decimal edit replaces it.
    virtual void PriZtrateFokusu();
    void NastavTextPotichu(const QString& text);
    // The error balloon's title and text on one line.
    std::wstring TextOdmitnuti() const;

private:
    // The text as it would be with these characters in place of the selection.
    std::wstring BudouciText(const std::wstring& vkladany) const;
    // Inserts typed (one character) or pasted characters when the checks let them in;
    // false (a beep and the balloon) when they are refused.
    bool Vloz(std::wstring znaky, bool psany);
    void PriZmeneTextu();
    void Obarvi();
    bool m_bPlatny = true;
    bool m_bPrazdnyPovolen = false;
    bool m_bPotlacit = false;
    std::wstring m_strTextBalonku;
    std::wstring m_strTitulekBalonku;
    std::wstring m_strPosuzovany;
    KontrolaTextu m_pPrubezna = nullptr;
    KontrolaTextu m_pCelkova = nullptr;
    FiltrZnaku m_pFiltr = nullptr;
    int m_nMaxDelka = -1;
    // The edit's own error balloon: a new one replaces it, a typed character ends it.
    QPointer<CBalloonMsgWnd> m_pBalonek;
};

// A free text of at most `maxDelka` characters: a character typed at the limit is refused
// with a beep and the balloon "max. N znaků", as every checked edit refuses one (a plain
// edit's length limit only swallows it).
CCheckedEdit* NovyTextSDelkou(int maxDelka, QWidget* parent = nullptr);

// A typed value that is no number, or one the parent refuses (OdmitniHodnotu), is not
// taken: the edit shows the value it showed before, the one its dialog holds, with its
// error balloon, and Enter goes no further (it does not press the dialog's OK).
class CDoubleEdit : public CCheckedEdit {
    Q_OBJECT
public:
    CDoubleEdit(int desetin, bool prazdnyPovolen, double vychozi, const wchar_t* textBalonku = nullptr,
                const wchar_t* titulekBalonku = nullptr, QWidget* parent = nullptr);
    // False when the text is invalid or no number; an empty text gives the default.
    bool GetValue(double& hodnota) const;
    int Desetin() const { return m_nDesetin; }
    double Vychozi() const { return m_dVychozi; }
    std::wstring inputRefusal() override;

    // Sends the value to the parent (WM_VX_HODNOTA) as Enter does; false when the parent
    // refused it. Without a target, the edit's message parent gets it.
    bool OdesliHodnotu(double hodnota, ui::MessageTarget* komu = nullptr);
    // The parent does not take the value it was sent: the edit shows what it showed before
    // the typing, with its error balloon (this reason, else its own text).
    void OdmitniHodnotu(const wchar_t* duvod = nullptr);
    // What the edit showed before the typing began: the text the program wrote last, or
    // the last value the parent took.
    const QString& ZobrazenyText() const { return m_strZobrazeny; }
    // A value was refused as the edit was left, and nothing was typed since: the OK that
    // took the focus from it must not go on (the value shown is not the one typed).
    bool Odmitnuta() const { return m_bOdmitnuto; }
    void ZapomenOdmitnuti() { m_bOdmitnuto = false; }
    // True while the value goes to the parent because the user pressed Enter (not because
    // the focus left).
    bool PotvrzujeEnterem() const { return m_bEnter; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void PriZtrateFokusu() override;

private:
    // The typed value to the parent; false when it was refused.
    bool Potvrd();
    double m_dVychozi;
    int m_nDesetin;
    QString m_strZobrazeny;
    bool m_bPsano = false;    // the next change of the text is typed, not written by the program
    bool m_bOdmitnuto = false; // the parent refused the value being sent
    bool m_bEnter = false;
};

// A spin button that steps the value of its CDoubleEdit buddy. Values are kept scaled
// (x1000 for decimals) as whole numbers; a held arrow repeats, and after a second the
// fast step is used.
class CVyxDblSpinBtnCtrl : public QWidget {
    Q_OBJECT
public:
    CVyxDblSpinBtnCtrl(double minimum, double maximum, double krok, double rychlyKrok, QWidget* parent = nullptr);
    CVyxDblSpinBtnCtrl(int minimum, int maximum, int krok, int rychlyKrok, QWidget* parent = nullptr);

    void SetBuddy(QWidget* buddy);
    QWidget* GetBuddy() const { return m_pBuddy; }

    // The position is about to change by delta scaled units (negative: up); runs the
    // whole step. Returns the new scaled position, or nothing when nothing happened.
    bool PosunPozice(int64_t delta);

    // The held-arrow timing.
    static constexpr int ZpozdeniOpakovani = 500; // ms before the first repeat
    static constexpr int PeriodaOpakovani = 100;  // ms between repeats
    void Stisk(bool nahoru);  // an arrow pressed
    void Uvolneni();          // released
    QToolButton* TlacitkoNahoru() const { return m_pNahoru; }
    QToolButton* TlacitkoDolu() const { return m_pDolu; }

    int Meritko() const { return m_nMeritko; }
    uint32_t Krok() const { return m_nKrok; }
    uint32_t RychlyKrok() const { return m_nRychlyKrok; }
    int32_t Minimum() const { return m_nMin; }
    int32_t Maximum() const { return m_nMax; }

private:
    void Vytvor();
    void Opakuj();
    int16_t m_nMeritko;
    // Sizes up to 4294967295 scaled units: an arrow's delta is formed in 64 bits, so that a
    // step above 2147483647 does not turn round.
    uint32_t m_nKrok;
    uint32_t m_nRychlyKrok;
    int32_t m_nMin;
    int32_t m_nMax;
    uint32_t m_nSekundDoRychleho = 1;
    QWidget* m_pBuddy = nullptr;
    QToolButton* m_pNahoru = nullptr;
    QToolButton* m_pDolu = nullptr;
    ui::Timer m_Opakovani;
    std::int64_t m_nStiskCas = 0;
    bool m_bNahoru = false;
};

// Edits that only turn typed letters to upper or lower case by the Czech rules.
class CUpperCaseEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

class CLowerCaseEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
