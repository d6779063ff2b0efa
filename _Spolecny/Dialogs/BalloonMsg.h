// Balloon messages: a short notice at a control or a screen point that does not block
// the caller and closes as soon as the user does something in the program.
//
// The balloon lives on the user-interface thread (Qt widgets cannot live elsewhere); a
// 30 ms timer of the clock takes the place of the balloon thread's idle wake-ups and
// compares the input state (active, focus and capture window, open popup) with the one
// recorded when the balloon first showed.
#pragma once

#include "ui/Clock.h"
#include "ui/Balloon.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>
#include <string>

// Balloon icons.
constexpr int BALONEK_ZADNA = 0, BALONEK_INFORMACE = 1, BALONEK_VAROVANI = 2, BALONEK_CHYBA = 3;

class CBalloonMsgWnd : public QObject {
    Q_OBJECT
public:
    CBalloonMsgWnd(const std::wstring& titulek, const std::wstring& text, int ikona, std::optional<QPoint> bod);
    ~CBalloonMsgWnd() override;
    // Ends the balloon at its next tick.
    void ZadostOUkonceni() { m_bUkoncit = true; }
    ui::BalloonWindow* Okno() const { return m_pOkno; }
    // Starts a balloon at the centre of a window (null: at the mouse cursor) and tells
    // the prompter; the balloon deletes itself when it ends.
    static CBalloonMsgWnd* Ukaz(const std::wstring& titulek, const std::wstring& text, QWidget* okno, int ikona);
    // The live balloons, oldest first.
    static const std::vector<CBalloonMsgWnd*>& Vsechny();
    static void ZavriVsechny();

private:
    void Tik();
    void Konec();
    ui::BalloonWindow* m_pOkno;
    ui::Timer m_Casovac;
    bool m_bUkoncit = false;
    bool m_bStavZaznamenan = false;
    ui::GuiState m_Stav;
};

// At the centre of the window (a null window: at the mouse cursor).
bool ZobrazBalonek(const std::wstring& titulek, const std::wstring& text, QWidget* okno, int ikona);
// At a screen point (none: at the mouse cursor).
bool ZobrazBalonek(const std::wstring& titulek, const std::wstring& text, const QPoint* bod, int ikona);

// The same with the title and the text as ids of the string table (ui::loadString).
bool ZobrazBalonek(int idTitulku, int idTextu, QWidget* okno, int ikona);
bool ZobrazBalonek(int idTitulku, int idTextu, const QPoint* bod, int ikona);

// A message box that uses a balloon when the user allows balloon tips. Flags as the
// standard message box takes them: icon 0x40 information, 0x30 warning, 0x10 error.
void BalonekNeboZprava(unsigned int priznaky, const std::wstring& titulek, const std::wstring& text,
                       QWidget* vlastnik = nullptr);
void BalonekNeboZprava(unsigned int priznaky, int idTitulku, int idTextu, QWidget* vlastnik = nullptr);

// Whether the user allows balloon tips: the value EnableBalloonTips under HKCU
// Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced (a number 0 forbids them;
// a missing key or value allows them). A replacement may answer instead.
bool BalonkyPovoleny();
void NastavZjisteniBalonku(bool (*zjisteni)());
