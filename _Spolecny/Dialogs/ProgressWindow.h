// A small stand-alone progress window for long loops on the user-interface thread: a
// line of text, a bar and "Zpracovávám položku %i / %i". Its owner is disabled while it
// exists; the user cannot close it; each visible step lets pending events run. No Qt
// header here, so code without Qt may hold one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QWidget;
class QLabel;
class QProgressBar;

class CProgressWindow {
public:
    CProgressWindow(QWidget* vlastnik, const std::wstring& titulek, const std::wstring& text, uint64_t celkem,
                    int16_t krok);
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    void Step();
    // As many steps at once: the window shows what the last of them would show.
    void Step(uint64_t pocet);
    // Whether a window can be shown at all (a program without a user interface has none).
    static bool LzeZobrazit();

    // The window and its lines; null once they went with an owner destroyed first.
    QWidget* Okno() const;
    QProgressBar* Ukazatel() const;
    QLabel* RadekTextu() const;
    QLabel* RadekStavu() const;
    int16_t Krok() const { return m_nKrok; }
    uint64_t Aktualni() const { return m_nAktualni; }

private:
    // Guarded pointers to the owner and to the window with its lines: the owner may go
    // first, and takes the window it owns with it.
    struct Vlastnik;
    std::unique_ptr<Vlastnik> m_pVlastnik;
    uint64_t m_nCelkem;
    int16_t m_nKrok;
    int32_t m_nPrirustek = 1;
    uint64_t m_nAktualni = 0;
    std::wstring m_strTitulek;
    std::wstring m_strText;
};
