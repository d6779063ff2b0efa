// The world of the dialog walk: the world of the operation walk (registry, folders, host,
// the project of the start, random answers), with the VyxCut module started as the host
// starts it, VC run with a modal driver, and everything a step meets recorded: the
// questions and their answers, the sub-dialogs and how they were left, the prompts of the
// editor. The sub-dialogs a step opens are driven here, as a person drives them: a few
// clicks and keys, then OK, Enter, Cancel, Esc or the close box.
#pragma once

#include "Svet.h"

#include "ui/Clock.h"

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CVxcDlgMain;
class CVyxCutApp;
class CVyxObj;
class QWidget;

namespace ui {
class Dialog;
}

namespace walkdlg {

namespace fs = std::filesystem;

// What must come back after a cancel: the model field by field, the change marks, the
// selection of the tree and of the dialog.
struct Stav {
    std::vector<std::wstring> model;
    std::vector<std::wstring> znacky;
    std::vector<std::wstring> vyber;
};

// Something a step met besides its own clicks and keys.
struct Udalost {
    enum class Druh { Otazka, Dialog, Vstup };
    Druh druh = Druh::Otazka;
    // A question: title|instruction|text; a sub-dialog: its id and title; a prompt: its text.
    std::wstring text;
    // The answer's button or how the dialog was left.
    std::wstring odpoved;
    // Answered with "Storno"/"Zrušit" or Esc; a dialog left with Cancel, Esc or its close box
    // (and ended with Cancel).
    bool zruseni = false;
    // A dialog left with its OK button, nothing in it touched.
    bool okBezZmeny = false;
    // A question with a button that stops what the user did ("Storno", "Zrušit").
    bool lzeZrusit = false;
    unsigned idDialogu = 0;
    // 0: met by the step itself; 1 and more: inside a sub-dialog.
    int uroven = 0;
    // The state when it came (level 0 only).
    std::shared_ptr<Stav> pred;
    // The step went on with another action of the user after it (F2 after a click).
    bool naslednaAkce = false;
    // The presses of the main dialog's buttons in the step before it came: a text typed on
    // a focused button presses it at each space, each press a command of its own.
    int stisk = 0;
};

class SvetDialogu : public walk::Svet {
public:
    SvetDialogu();
    ~SvetDialogu() override;

    // The project of the start with what the dialog walk adds to it.
    void PostavProjektDialogu();

    // Runs VC; `vDialogu` acts while the main dialog is open. False when no dialog came.
    bool SpustVC(const std::function<void(CVxcDlgMain&)>& vDialogu);
    // The main dialog while VC runs; null otherwise.
    CVxcDlgMain* Hlavni() const { return m_pHlavni; }
    // The main dialog has ended (Konec, Esc, an exception) since VC opened it.
    bool HlavniSkoncil() const { return m_bHlavniSkoncil; }

    // Before a step: its random numbers, its words and records emptied.
    void ZacniKrokDialogu(uint64_t semeno);
    const std::vector<Udalost>& Udalosti() const { return m_Udalosti; }
    // Texts of boxes and balloons that show a place in the sources.
    const std::vector<std::wstring>& VnitrniTexty() const { return m_Vnitrni; }
    // The text of the box that reported an exception ending VC, empty when none came.
    const std::wstring& VyjimkaVC() const { return m_strVyjimkaVC; }
    // The command the step gave (a button's or a menu entry's id), 0 when none.
    int m_nPrikaz = 0;
    // The button or check box a page's action clicked, 0 when none.
    int m_nPrvekStranky = 0;
    // The presses of the main dialog's buttons in this step so far.
    int m_nStisku = 0;
    // The state when a page's button was first pressed in this step (before its command).
    std::shared_ptr<Stav> m_pPredPrikazem;
    // What the step touched, for the words of the log.
    std::wstring m_strAkce;

    // The state now (the selection from the main dialog while it is open).
    Stav Zachyt();
    // The selection of the tree and of the dialog now, with the display filter.
    std::vector<std::wstring> ZachytVyber();

    ui::Answer Odpovez(const ui::Question& otazka) override;
    void Bublina(const ui::BalloonNote& bublina) override;
    void Pozadavek(const host::InputRequest& pozadavek) override;

    // Files the walk has seen in the project's folder, by their content: a new or changed
    // one is a save to check.
    std::vector<fs::path> NoveUlozene();

    // The first `pocet` things the step met are followed by another action of the user: none
    // of them is the last thing the step met.
    void DalsiAkceKroku(std::size_t pocet)
    {
        for (std::size_t i = 0; i < pocet && i < m_Udalosti.size(); ++i)
            m_Udalosti[i].naslednaAkce = true;
    }

    // The selection a command starts from, taken again when the step changed it before the
    // command (the tree's right click selects the row its menu is for).
    void ZachytVyberPredPrikazem()
    {
        if (m_bVyberPredKrokem)
            m_VyberPredKrokem = VyberNyni();
    }

private:
    void RidDialog(ui::Dialog& d);
    void RidPodDialog(ui::Dialog& d);
    // One action of a person inside a sub-dialog; false when there was nothing to do.
    bool AkceVPodDialogu(ui::Dialog& d, int hloubka);

    ui::ManualClock m_Hodiny;
    std::unique_ptr<CVyxCutApp> m_pAplikace;
    CVxcDlgMain* m_pHlavni = nullptr;
    bool m_bHlavniSkoncil = false;
    std::function<void(CVxcDlgMain&)> m_VDialogu;
    int m_nHloubka = 0;
    std::vector<Udalost> m_Udalosti;
    std::vector<std::wstring> m_Vnitrni;
    std::wstring m_strVyjimkaVC;
    // The selection as objects (a rename in the step leaves them the same).
    struct VyberObjektu {
        std::vector<const void*> strom;
        const void* kurzor = nullptr;
        std::vector<const void*> dialog;
        const void* aktualni[2] = {nullptr, nullptr};
        uint32_t filtr = 0;
    };
    VyberObjektu VyberNyni() const;
    VyberObjektu m_VyberPredKrokem;
    bool m_bVyberPredKrokem = false;
    std::map<fs::path, std::size_t> m_Soubory;
};

// Whether a text shows a place in the sources (a file name, ", Line 12").
bool JeVnitrniText(const std::wstring& text);

// The QApplication of this process, made on first use (the walk makes it in the child of
// each replay, never in the process that forks).
void ZajistiAplikaci();

} // namespace walkdlg
