// The world of one walk: a private registry with the block library and the pipe catalogue
// installed, a host with a drawing saved in a folder with a Czech name, the settings, a
// main dialog, a prompter and an editor input that answer from the step's random numbers,
// and the project bound to the drawing. Every replay of a walk builds a fresh world, so a
// sequence of steps always meets the same project.
#pragma once

#include "_Base/CVyxNastav.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"

#include "Invarianty.h"

#include "host/Host.h"
#include "host/Input.h"
#include "support/ScopedRegistry.h"
#include "support/TempDir.h"
#include "ui/Prompter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

class CVyxBod;
class CVyxLomBod;
class CVyxPripojka;
class CVyxTerBod;
class CVyxTrasa;
class CVyxUsek;

namespace walk {

namespace fs = std::filesystem;

// The random numbers of one step: every choice of the step and every answer to its
// prompts and questions comes from here.
class Nahoda {
public:
    explicit Nahoda(uint64_t semeno = 0) : m_Gen(semeno) {}
    void Nastav(uint64_t semeno) { m_Gen.seed(semeno); }
    // 0 <= value < n (0 for n 0).
    std::size_t Index(std::size_t n) { return n == 0 ? 0 : std::size_t(m_Gen() % n); }
    bool Mince(double p = 0.5) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_Gen) < p; }
    double Cislo(double od, double po) { return std::uniform_real_distribution<double>(od, po)(m_Gen); }
    template <class T>
    const T& Vyber(const std::vector<T>& v)
    {
        return v[Index(v.size())];
    }
    uint64_t Dalsi() { return m_Gen(); }

private:
    std::mt19937_64 m_Gen;
};

// What an operation told the user: the command line, the questions and the balloons.
struct Slova {
    std::wstring radek;
    std::vector<std::wstring> otazky;
    bool Zadne() const { return radek.empty() && otazky.empty(); }
    bool Obsahuje(const std::wstring& text) const;
};

class Svet;

// The editor's input while a step runs: every prompt is answered from the step's random
// numbers, with points where the model has something (break points, terrain points, along
// and beside sections). After the step's budget of answers every prompt is cancelled.
class NahodnyVstup : public host::InputSource {
public:
    explicit NahodnyVstup(Svet& svet) : m_Svet(svet) {}
    std::optional<host::Answer> next(const host::InputRequest& request) override;
    void Zacni(int rozpocet) { m_nZbyva = rozpocet; }
    // A point where something of the model is, or near it.
    cad::Point2d ZajimavyBod();

private:
    Svet& m_Svet;
    int m_nZbyva = 0;
};

// Questions, file prompts and colours answered from the step's random numbers; the text of
// every question is kept for the step's words.
class NahodnyPrompter : public ui::Prompter {
public:
    explicit NahodnyPrompter(Svet& svet);
    ~NahodnyPrompter() override;
    ui::Answer ask(const ui::Question& question) override;
    std::optional<std::filesystem::path> chooseFile(const ui::FileRequest& request) override;
    std::optional<int> chooseColourIndex(int current) override;
    void noteBalloon(const ui::BalloonNote& note) override;

private:
    Svet& m_Svet;
    ui::Prompter* m_pPredchozi = nullptr;
};

// The main dialog as the model sees it: visible, the route picker, the name dialog and the
// material chooser answered from the step's random numbers.
class NahodnyDialog : public CVyxHlavniDialog {
public:
    explicit NahodnyDialog(Svet& svet) : m_Svet(svet) { NastavHlavniDialog(this); }
    ~NahodnyDialog() override { NastavHlavniDialog(nullptr); }
    bool JeViditelny() const override { return true; }
    void NastavStavUlozeni(bool ulozeno) override { m_bUlozeno = ulozeno; }
    bool ZadejJmeno(std::wstring& jmeno, const std::wstring& titulek, const std::wstring& popisek,
                    const std::wstring& textZaskrtnuti, bool& zaskrtnuto) override;
    bool VyberMaterial(CVyxSezMaterialu& materialy, uint32_t maskaPouziti, uint32_t maskaSiti,
                       CVyxMaterial*& vybrany) override;
    bool m_bUlozeno = false;

protected:
    bool OtevriVyberTrasy(const std::vector<CVyxTrasa*>& kandidati, CVyxSit* sit, CVyxTrasa*& vybrana) override;

private:
    Svet& m_Svet;
};

class Svet {
public:
    // `sModulem` false: the world holds its own settings, project and a main dialog of the
    // model's own (the operation walk). True: the VyxCut module makes the settings and the
    // project (the dialog walk starts it), and PripojProjekt hands the project over.
    explicit Svet(bool sModulem = false);
    virtual ~Svet();
    Svet(const Svet&) = delete;
    Svet& operator=(const Svet&) = delete;

    // The project of the walk's start, built through the model's own functions.
    void PostavProjekt();
    // The module's project becomes the world's (a drawing bound to it, as VC meets it);
    // null lets it go before the module deletes it.
    void PripojProjekt(CVyxCut* projekt);

    // A question of the step: answered with one of its buttons chosen by the step's random
    // numbers; the text is kept among the step's words.
    virtual ui::Answer Odpovez(const ui::Question& otazka);
    // A balloon shown: kept among the step's words.
    virtual void Bublina(const ui::BalloonNote& bublina);
    // A prompt of the editor, before it is answered.
    virtual void Pozadavek(const host::InputRequest& /*pozadavek*/) {}

    // Before a step: its random numbers, its budget of answers, its words emptied.
    void ZacniKrok(uint64_t semeno);
    // The words of the step so far (the command line taken).
    Slova& SlovaKroku();

    CVyxCut& Projekt() { return *m_pProjekt; }
    host::Host& Host() { return *m_pHost; }
    Nahoda& N() { return m_Nahoda; }
    const fs::path& Slozka() const { return m_Slozka; }
    // The files the walk saved (each must open), newest last.
    std::vector<fs::path>& Ulozene() { return m_Ulozene; }
    // The import file of the other profile program.
    const fs::path& SouborCut() const { return m_SouborCut; }

    // --- what exists now, in a fixed order (networks, routes, points by name and place)
    std::vector<CVyxSit*> Site();
    std::vector<CVyxTrasa*> Trasy(bool sPripojkami = true);
    std::vector<CVyxPripojka*> Pripojky();
    std::vector<CVyxLomBod*> Lomy();
    std::vector<CVyxTerBod*> TerBody();
    std::vector<CVyxUsek*> Useky();

    Slova m_Slova;
    // Typed terrain heights the step changed: what they anchor is checked after it.
    std::vector<ZmenaTerenu> m_ZmenyTerenu;
    // What an operation's own checks found (a reversal twice, a cancel, another route).
    std::vector<std::string> m_Nalezy;
    // The questions of the step answered with a cancel ("Storno", or "Ne" to "Opravdu ...?").
    std::vector<std::wstring> m_Zruseno;
    // Called at the first cancelled question of a step, before it is answered.
    std::function<void()> m_PriZruseni;
    // The prompts answered before every further one is cancelled.
    void Rozpocet(int odpovedi) { m_Vstup.Zacni(odpovedi); }
    // Picks that come back: while on, a pick may snap onto one of these places (the
    // target route's points, then every place picked), never the last one picked. A step
    // starts with it off.
    bool m_bNavraty = false;
    std::vector<cad::Point2d> m_Navraty;
    // What the step's outputs wrote (reports), for the check of values not set.
    std::wstring m_Vystup;
    // Levels near -1000 that a slope step laid from levels that are values (sections of
    // tens of kilometres take them there): the check of values not set lets them pass.
    std::set<double> m_UrovneNaSklonu;
    // The file the open dialog gave last, and the file the project was last opened from
    // (empty after a new project).
    fs::path m_Vybrany;
    fs::path m_Otevreny;
    // The settings' switches when the project was last opened (-1: none since): the repairs
    // that open ran on what it read.
    int32_t m_nPrepinaceOtevreni = -1;
    // The reads of the file checks run with the model's empty main dialog: a main dialog on
    // screen would take the read project's reset and current objects for its own.
    bool m_bCteniBezDialogu = false;

private:
    vxtest::ScopedRegistry m_Registr;
    vxtest::TempDir m_Tmp;
    fs::path m_Slozka;
    fs::path m_SouborCut;
    std::unique_ptr<host::Host> m_pHost;
    std::unique_ptr<CVyxNastav> m_pNastaveni;
    Nahoda m_Nahoda;
    NahodnyVstup m_Vstup{*this};
    std::unique_ptr<NahodnyPrompter> m_pPrompter;
    std::unique_ptr<NahodnyDialog> m_pDialog;
    std::unique_ptr<CVyxCut> m_pVlastniProjekt;
    CVyxCut* m_pProjekt = nullptr;
    std::vector<fs::path> m_Ulozene;
    int64_t m_nIdSite = 0;
};

} // namespace walk
