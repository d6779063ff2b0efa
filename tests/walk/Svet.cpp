/*
 * Builds the world a walk runs in and answers, from one random source, whatever the program asks
 * there: editor prompts, message boxes, file requests and dialogs. The constructor lays out a
 * temporary project folder, a registry and an in-memory host, and sets process-wide pointers and
 * hooks that the destructor takes back, so one world must be gone before the next is made. A
 * replay calls PostavProjekt once and then ZacniKrok before each step, which reseeds the source
 * and empties the records of the step before. Questions, file requests and notes collect in
 * m_Slova, and SlovaKroku adds the command line's output to them. The list methods at the world's
 * end read the model as it stands at the call, and both the answers and the checks choose from
 * them.
 */
#include "Svet.h"

#include "_Base/PripravVykres.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxVybavaUseku.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxKovani.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Paths.h"
#include "os/Registry.h"
#include "support/BuildPaths.h"
#include "support/MemoryHost.h"

#include <algorithm>
#include <fstream>
#include <list>

namespace walk {

namespace {

// Far from the origin, as drawings in the national grid are.
const cad::Point2d O(-745000.0, -1045000.0);

// Places in the starting project are given as offsets from O: P(40, 12) is the drawing point
// (-744960, -1044988).
cad::Point2d P(double x, double y) { return O + cad::Vector2d(x, y); }

// The folders of a machine with VyxCut installed, made once per process: the block library
// and the standard catalogue of the build, a user data folder with its own catalogue and
// the linetypes.
struct Instalace {
    Instalace()
    {
        const fs::path build = os::pathFromUtf8(VX_BINARY_DIR);
        const fs::path zdroj = os::pathFromUtf8(VX_SOURCE_DIR);
        // The folder has to be there before the copy, because copy_file makes no parent folders.
        // These calls throw on failure, so a build without its data stops at the first world.
        fs::create_directories(data.path() / "Vuvuvadaz");
        fs::copy_file(build / "data" / "Vuvuvadaz" / "Potrubi_std_2026.vxp",
                      data.path() / "Vuvuvadaz" / "Potrubi_2026.vxp");
        fs::copy(zdroj / "data" / "LIN", data.path() / "LIN", fs::copy_options::recursive);
        vyxcut = os::wideFromPath(build / "data") + L"/";
        spolecna = os::wideFromPath(build / "data") + L"/";
        uzivatel = os::wideFromPath(data.path()) + L"/";
        // This file stays in the source tree; each world copies it into its own project folder.
        cut = zdroj / "tests" / "cut" / "ordevo" / "projekt.cut";
    }
    vxtest::TempDir data;
    std::wstring vyxcut, spolecna, uzivatel;
    fs::path cut;
};

// The static object is built at the first call, so a process that makes no world copies nothing,
// and later worlds share the same folders.
const Instalace& DejInstalaci()
{
    static Instalace instalace;
    return instalace;
}

// There are only seven endings, so a walk can draw a name that is already taken; L"Stoka" with the
// second ending gives "Stoka 2".
std::wstring Nazev(const wchar_t* zaklad, Nahoda& n)
{
    static const std::vector<std::wstring> pripony = {L"", L" 2", L"X", L"Ž", L" dlouhý název trasy", L"A", L"10"};
    return zaklad + n.Vyber(pripony);
}

} // namespace

// Sees only what has been gathered so far: command line output reaches radek through SlovaKroku,
// so ask its result rather than m_Slova. The match is a plain, case-sensitive substring search,
// and an empty text is always found.
bool Slova::Obsahuje(const std::wstring& text) const
{
    if (radek.find(text) != std::wstring::npos)
        return true;
    for (const std::wstring& o : otazky)
        if (o.find(text) != std::wstring::npos)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Answers

cad::Point2d NahodnyVstup::ZajimavyBod()
{
    // One draw of eight picks the kind of place: two values give a break point exactly, one a
    // terrain point, three a place along a section, one a near miss of a break point, and the last
    // the open rectangle at the end. A kind whose list is empty leaves the switch and falls to
    // that rectangle too, so there is a point to return even in an empty project.
    Nahoda& n = m_Svet.N();
    // The lists are taken afresh for each point, because the running command may add or remove
    // points and sections between two prompts.
    const std::vector<CVyxLomBod*> lomy = m_Svet.Lomy();
    const std::vector<CVyxUsek*> useky = m_Svet.Useky();
    const std::vector<CVyxTerBod*> terBody = m_Svet.TerBody();
    switch (n.Index(8)) {
    case 0:
    case 1:
        if (!lomy.empty())
            return n.Vyber(lomy)->GetPoloha();
        break;
    case 2:
        if (!terBody.empty())
            return n.Vyber(terBody)->GetPoloha();
        break;
    case 3:
    case 4:
    case 5:
        if (!useky.empty()) {
            // Along a section, on it or beside it: within the point tolerance, a little off,
            // well off.
            CVyxUsek* u = n.Vyber(useky);
            const cad::Point2d a = u->GetPocatek();
            const cad::Point2d b = u->GetKonec();
            // Repeated entries act as weights: the middle of the section stands here twice, and
            // the offset 0.0 three times, so points exactly on the section come up more often than
            // those at any one distance from it.
            static const std::vector<double> podily = {0.0, 0.001, 0.25, 0.5, 0.5, 0.73, 0.999, 1.0};
            static const std::vector<double> vedle = {0.0, 0.0, 0.0, 0.004, 0.03, -0.3, 2.0, -7.5};
            const double t = n.Mince(0.5) ? n.Vyber(podily) : n.Cislo(0.0, 1.0);
            cad::Vector2d smer = b - a;
            const double delka = smer.length();
            // The unit normal to the section. A section of no length has none, and dividing by
            // that length would give NaN coordinates, so (0, 1) is used instead.
            cad::Vector2d kolmo = delka > 0 ? cad::Vector2d(-smer.y / delka, smer.x / delka) : cad::Vector2d(0, 1);
            // For a section from (0, 0) to (40, 0), t = 0.25 and an offset of 2.0, the normal is
            // (0, 1) and the result (10, 2); an offset of -7.5 lands on the other side, at (10,
            // -7.5).
            return a + smer * t + kolmo * n.Vyber(vedle);
        }
        break;
    case 6:
        if (!lomy.empty()) {
            const cad::Point2d p = n.Vyber(lomy)->GetPoloha();
            // A near miss: at most 0.05 away from the break point in each axis.
            return p + cad::Vector2d(n.Cislo(-0.05, 0.05), n.Cislo(-0.05, 0.05));
        }
        break;
    default:
        break;
    }
    // A rectangle of 200 by 150 over the starting networks. It lies wholly within the 3D terrain
    // of the start, which spans -50 to 200 and -80 to 150.
    return P(n.Cislo(-20.0, 180.0), n.Cislo(-40.0, 110.0));
}

// The draws of a step form one sequence, so adding, removing or reordering a draw here changes
// what an existing seed replays, the seeds in pasted regression tests included.
std::optional<host::Answer> NahodnyVstup::next(const host::InputRequest& r)
{
    m_Svet.Pozadavek(r);
    Nahoda& n = m_Svet.N();
    // Each request uses up one answer, and once they are spent every further one is cancelled, so
    // a command that keeps asking for points comes to an end.
    if (m_nZbyva-- <= 0)
        return host::Answer::cancel();
    using K = host::InputRequest::Kind;
    switch (r.kind) {
    case K::Point:
    case K::Corner: {
        if (n.Mince(0.08))
            return host::Answer::cancel();
        if (n.Mince(0.05))
            return host::Answer::enter();
        cad::Point2d p;
        auto& navraty = m_Svet.m_Navraty;
        // When the step has switched returns on, some points go back to one given earlier, so that
        // drawn lines close or cross themselves. The index leaves out the last entry, the point
        // just given: with three points recorded, only the first or second can be drawn.
        if (m_Svet.m_bNavraty && navraty.size() > 1 && n.Mince(0.4))
            p = navraty[n.Index(navraty.size() - 1)];
        else
            p = ZajimavyBod();
        if (m_Svet.m_bNavraty)
            navraty.push_back(p);
        return host::Answer::at(cad::Point3d(p.x, p.y, 0.0));
    }
    case K::Keyword:
        if (n.Mince(0.1))
            return host::Answer::cancel();
        // Without keywords there is nothing to draw from, so the answer is Enter.
        if (r.keywords.empty() || n.Mince(0.2))
            return host::Answer::enter();
        return host::Answer::typed(n.Vyber(r.keywords));
    case K::String: {
        if (n.Mince(0.1))
            return host::Answer::cancel();
        static const std::vector<std::wstring> texty = {L"", L"A", L"Nový", L"Š1", L"12", L"prodloužení Stoky A"};
        return host::Answer::typed(n.Vyber(texty));
    }
    case K::Real:
    case K::Integer:
    case K::Distance: {
        if (n.Mince(0.1))
            return host::Answer::cancel();
        if (n.Mince(0.05))
            return host::Answer::enter();
        // The three numeric kinds share this list, so an integer prompt can be given 12.5, and a
        // distance prompt zero or -3.
        static const std::vector<std::wstring> cisla = {L"0", L"0.1", L"1", L"5", L"12.5", L"-3", L"40", L"1000"};
        return host::Answer::typed(n.Vyber(cisla));
    }
    case K::Selection:
        // Nothing is ever selected here: the selection is either cancelled or ended empty.
        return n.Mince(0.5) ? host::Answer::cancel() : host::Answer::enter();
    }
    return host::Answer::cancel();
}

NahodnyPrompter::NahodnyPrompter(Svet& svet) : m_Svet(svet)
{
    m_pPredchozi = &ui::prompter();
    ui::setPrompter(this);
}

// The prompter is taken out of ui before this object goes, so that no later question reaches a
// destroyed one.
NahodnyPrompter::~NahodnyPrompter() { ui::setPrompter(nullptr); }

ui::Answer NahodnyPrompter::ask(const ui::Question& q) { return m_Svet.Odpovez(q); }

// An empty result stands for a cancelled dialog. The request is recorded before the draw, so a
// cancelled one also counts among the words of the step.
std::optional<std::filesystem::path> NahodnyPrompter::chooseFile(const ui::FileRequest& r)
{
    Nahoda& n = m_Svet.N();
    m_Svet.m_Slova.otazky.push_back(L"soubor|" + r.title);
    if (n.Mince(0.15))
        return std::nullopt;
    if (r.mode == ui::FileRequest::Mode::Save) {
        static const std::vector<std::wstring> nazvy = {L"Kopie projektu.vxc", L"Přerov sever.vxc", L"jiný/Projekt.vxc"};
        fs::path cil = os::joinPath(m_Svet.Slozka(), n.Vyber(nazvy));
        // One of the names lies in a subfolder that is not there at first, so the folder is made
        // before the command gets the path. The names repeat, so a later save can meet a file
        // written by an earlier one.
        fs::create_directories(cil.parent_path());
        return cil;
    }
    if (r.pattern.find(L"cut") != std::wstring::npos)
        return m_Svet.SouborCut();
    // A terrain file: another one the walk wrote, or the project's own.
    const fs::path jiny = os::joinPath(m_Svet.Slozka(), L"Jiné terény.vxt");
    std::error_code ec;
    if (r.pattern.find(L"vxt") != std::wstring::npos && fs::exists(jiny, ec)) {
        std::vector<fs::path> tereny{jiny};
        // If the project throws instead of naming its terrain file, the list still holds the other
        // file and the draw below has something to take.
        try {
            const fs::path vlastni = m_Svet.Projekt().GetTereny3d().DejSoubor(false);
            if (fs::exists(vlastni, ec))
                tereny.push_back(vlastni);
        } catch (const std::exception&) {
        }
        // ZacniKrok does not clear m_Vybrany, so it can still hold the choice of an earlier step
        // when the current one has opened no file.
        m_Svet.m_Vybrany = n.Vyber(tereny);
        return m_Svet.m_Vybrany;
    }
    std::vector<fs::path> soubory = m_Svet.Ulozene();
    if (soubory.empty())
        return std::nullopt;
    m_Svet.m_Vybrany = n.Vyber(soubory);
    return m_Svet.m_Vybrany;
}

// The draw runs from 0 to 254, so the colour is 1 to 255 and never 0.
std::optional<int> NahodnyPrompter::chooseColourIndex(int) { return int(1 + m_Svet.N().Index(255)); }

void NahodnyPrompter::noteBalloon(const ui::BalloonNote& note) { m_Svet.Bublina(note); }

// On a cancel both the name and the tick are left as the caller passed them.
bool NahodnyDialog::ZadejJmeno(std::wstring& jmeno, const std::wstring& titulek, const std::wstring&,
                               const std::wstring&, bool& zaskrtnuto)
{
    m_Svet.m_Slova.otazky.push_back(L"jméno|" + titulek);
    if (m_Svet.N().Mince(0.2))
        return false;
    jmeno = Nazev(L"Stoka", m_Svet.N());
    // The break-name dialog refuses a name longer than a break name holds, until the user
    // shortens it.
    if (titulek == L"Zadej vlastní jméno lomového bodu" && jmeno.size() > MAX_JMENO_LOMU)
        jmeno.resize(MAX_JMENO_LOMU);
    zaskrtnuto = m_Svet.N().Mince();
    return true;
}

bool NahodnyDialog::VyberMaterial(CVyxSezMaterialu& materialy, uint32_t, uint32_t, CVyxMaterial*& vybrany)
{
    m_Svet.m_Slova.otazky.push_back(L"materiál|");
    // The empty list is tested first, because the iterator below must point at a material; in that
    // case no draw is used up either.
    if (materialy.GetMaterialy().empty() || m_Svet.N().Mince(0.2))
        return false;
    auto it = materialy.GetMaterialy().begin();
    std::advance(it, m_Svet.N().Index(materialy.GetMaterialy().size()));
    vybrany = it->second;
    return true;
}

bool NahodnyDialog::OtevriVyberTrasy(const std::vector<CVyxTrasa*>& kandidati, CVyxSit*, CVyxTrasa*& vybrana)
{
    m_Svet.m_Slova.otazky.push_back(L"výběr trasy|");
    if (m_Svet.N().Mince(0.15))
        return false;
    vybrana = m_Svet.N().Vyber(kandidati);
    return true;
}

// ---------------------------------------------------------------------------------------
// The world

Svet::Svet(bool sModulem)
{
    // With sModulem the world makes no settings, dialog or project of its own; the caller hands a
    // project over through PripojProjekt. The registry values and folders come first, so that
    // whatever the host, the settings or the project read while being built belongs to this world.
    const Instalace& instalace = DejInstalaci();
    m_Registr.setMachineValue(L"Software\\Pilverando\\VyxCut\\", L"InstallPath", os::RegValue::string(instalace.vyxcut));
    m_Registr.setMachineValue(L"Software\\Pilverando", L"CommonInstallPath", os::RegValue::string(instalace.spolecna));
    m_Registr.setMachineValue(L"Software\\Pilverando", L"CommonDataPath", os::RegValue::string(instalace.uzivatel));
    os::Registry::setValue(os::Hive::CurrentUser, L"Software\\Pilverando\\Common", L"PREDPONA",
                           os::RegValue::string(L"XY"));

    // The folder name has spaces, a dash and letters outside ASCII, so every path built from it
    // passes through the text conversions.
    m_Slozka = m_Tmp.path() / os::pathFromWide(L"Projekty sítí – Přerov");
    fs::create_directories(m_Slozka);
    m_SouborCut = m_Slozka / os::pathFromWide(L"Zaměření.cut");
    fs::copy_file(instalace.cut, m_SouborCut);

    m_pHost = std::make_unique<host::Host>(vxtest::memoryHostOptions());
    if (!sModulem) {
        m_pNastaveni = std::make_unique<CVyxNastav>();
        // A plain pointer to an object m_pNastaveni owns; the destructor clears it before that
        // object is freed.
        g_pSettings = m_pNastaveni.get();
    }
    m_pPrompter = std::make_unique<NahodnyPrompter>(*this);
    if (!sModulem)
        m_pDialog = std::make_unique<NahodnyDialog>(*this);
    m_pHost->editor().setInput(&m_Vstup);

    // Network ids from a counter: a replay meets the same ids.
    DejZdrojIdSite().cas = [this] { return POCATEK_ID_SITE + 1000 + (m_nIdSite++); };
    // The random part is held at 0, so the ids of the networks differ by the counter alone.
    DejZdrojIdSite().nahodne = [] { return int32_t(0); };

    m_pHost->documents().currentDocument().setPath(os::joinPath(m_Slozka, L"Výkres sítí.dxf"), true);
    // No answers are available until a step begins, so a prompt raised during the setup is
    // cancelled.
    m_Vstup.Zacni(0);
    if (!sModulem) {
        m_pVlastniProjekt = std::make_unique<CVyxCut>();
        // Set before PripojProjekt, so that code reached from there through the global finds the
        // same project.
        g_pProject = m_pVlastniProjekt.get();
        PripojProjekt(g_pProject);
    }
}

void Svet::PripojProjekt(CVyxCut* projekt)
{
    // Null only detaches the project. Any other project is wiped and started again from the
    // drawing, so what it held before is lost; the world does not take ownership of it.
    m_pProjekt = projekt;
    if (!projekt)
        return;
    PripravVykres();
    m_pProjekt->VymazProjekt();
    m_pProjekt->InitFromDrawing();
    m_pProjekt->SetName(L"Přerov sever");
    m_pProjekt->SetDatovyAdresar(os::wideFromPath(m_Slozka) + L"/");
    // What the setup said is dropped, so that it is not counted as the words of the first step.
    m_Slova = {};
    m_pHost->commandLine().takeNew();
}

Svet::~Svet()
{
    // Nothing is asked on the way out.
    m_Vstup.Zacni(0);
    ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
    if (m_pProjekt) {
        // With the modified marks cleared there should be nothing to save, and tichy says No to
        // anything still asked.
        m_pProjekt->ClearModified(0xFFFFFFFF);
        m_pProjekt->GetTereny3d().SetZmeneno(false);
    }
    m_pProjekt = nullptr;
    // The world's own project goes while the settings, the prompter and the host still exist,
    // since its destructor may reach them; g_pProject is cleared only after that destructor has
    // run. A project handed over by a caller is merely let go.
    if (m_pVlastniProjekt) {
        m_pVlastniProjekt.reset();
        g_pProject = nullptr;
    }
    m_pHost->editor().setInput(nullptr);
    m_pDialog.reset();
    m_pPrompter.reset();
    if (m_pNastaveni) {
        g_pSettings = nullptr;
        m_pNastaveni.reset();
    }
    m_pHost.reset();
    // The id source holds a lambda that captured this world, so it must not outlive it.
    DejZdrojIdSite() = {};
}

ui::Answer Svet::Odpovez(const ui::Question& q)
{
    m_Slova.otazky.push_back(q.title + L"|" + q.instruction + L"|" + q.text);
    std::vector<ui::Button> tlacitka = q.buttons;
    // A question that brings no buttons gets a single OK, so there is something to draw from.
    if (tlacitka.empty())
        tlacitka = ui::standardButtons(ui::Buttons::Ok);
    ui::Answer a;
    const ui::Button tlacitko = m_Nahoda.Vyber(tlacitka);
    a.button = tlacitko.id;
    // The tick is drawn only when the question has one; otherwise the sequence of draws is not
    // advanced.
    a.verified = !q.verificationText.empty() && m_Nahoda.Mince(0.2);
    // "Storno" ("Zrušit" on a page's own buttons), and "Ne" to a page's "Opravdu ...?": the
    // command stops there. Known by the caption: a page's own buttons number themselves, and
    // its "Všechny" is 2, the number of a standard "Storno".
    const bool zrusit = tlacitko.caption == L"Storno" || tlacitko.caption == L"Zrušit";
    // rfind from position 0 tests only the beginning of the text. "Ne" to "Opravdu smazat?" is
    // thus a cancel, while "Ne" to "Uložit změny?" is an ordinary answer.
    if (zrusit || (tlacitko.caption == L"Ne" && q.text.rfind(L"Opravdu", 0) == 0)) {
        // The callback runs at the first cancel of the step only, and before the answer goes back,
        // so the snapshot Prehraj takes shows the model as it was when the command was told to
        // stop. The empty m_Zruseno marks the first cancel, so it is filled afterwards.
        if (m_Zruseno.empty() && m_PriZruseni)
            m_PriZruseni();
        // Only the first line is kept; without a line break find returns npos and substr takes the
        // whole text.
        m_Zruseno.push_back(q.text.substr(0, q.text.find(L'\n')));
    }
    return a;
}

void Svet::Bublina(const ui::BalloonNote& note) { m_Slova.otazky.push_back(L"bublina|" + note.title + L"|" + note.text); }

void Svet::ZacniKrok(uint64_t semeno)
{
    // Seeding comes first because the number of answers is drawn as well: 4 plus 0 to 13, so 4 to
    // 17 requests. No random state carries over from the step before, which lets Zkrat drop steps
    // without shifting the draws of the rest. m_PriZruseni is not touched; the caller sets and
    // clears it.
    m_Nahoda.Nastav(semeno);
    m_Vstup.Zacni(int(4 + m_Nahoda.Index(14)));
    m_Slova = {};
    m_Vystup.clear();
    m_ZmenyTerenu.clear();
    m_Nalezy.clear();
    m_bNavraty = false;
    m_Navraty.clear();
    m_Zruseno.clear();
    // Output left over from the checks after the last step is thrown away here.
    m_pHost->commandLine().takeNew();
}

Slova& Svet::SlovaKroku()
{
    // Only output new since the last call is appended, so calling this several times in a step
    // repeats nothing. The reference leads to m_Slova itself, which the next ZacniKrok empties.
    m_Slova.radek += m_pHost->commandLine().takeNew();
    return m_Slova;
}

// Needs an attached project, as do the lists below, which all build on this one.
std::vector<CVyxSit*> Svet::Site()
{
    std::vector<CVyxSit*> v;
    for (const auto& [nazev, potomek] : m_pProjekt->GetPotomci())
        if (auto* s = dynamic_cast<CVyxSit*>(potomek))
            v.push_back(s);
    return v;
}

std::vector<CVyxTrasa*> Svet::Trasy(bool sPripojkami)
{
    std::vector<CVyxTrasa*> v;
    for (CVyxSit* s : Site())
        for (const auto& [nazev, potomek] : s->GetPotomci())
            if (auto* t = dynamic_cast<CVyxTrasa*>(potomek))
                if (sPripojkami || t->GetDruh() == ccTrasa)
                    v.push_back(t);
    return v;
}

std::vector<CVyxPripojka*> Svet::Pripojky()
{
    std::vector<CVyxPripojka*> v;
    for (CVyxTrasa* t : Trasy())
        if (auto* p = dynamic_cast<CVyxPripojka*>(t))
            v.push_back(p);
    return v;
}

// The list is rebuilt at each call and holds plain pointers, good only until a command changes the
// model. TerBody and Useky, which go through it, share that limit.
std::vector<CVyxLomBod*> Svet::Lomy()
{
    std::vector<CVyxLomBod*> v;
    for (CVyxTrasa* t : Trasy())
        for (CVyxLomBod* b : t->GetLomy())
            v.push_back(b);
    return v;
}

std::vector<CVyxTerBod*> Svet::TerBody()
{
    std::vector<CVyxTerBod*> v;
    for (CVyxUsek* u : Useky())
        for (CVyxTerBod* b : u->GetBody())
            v.push_back(b);
    return v;
}

std::vector<CVyxUsek*> Svet::Useky()
{
    std::vector<CVyxUsek*> v;
    // A section is reached through the break point it leads on from, so it is listed once; a point
    // with no section of its own, as at the end of a route, is skipped.
    for (CVyxLomBod* b : Lomy())
        if (b->GetVlastniUsek())
            v.push_back(b->GetVlastniUsek());
    return v;
}

// ---------------------------------------------------------------------------------------
// The project of the start

namespace {

// The route must have at least one point. An index past the end gives the last one: for a route of
// five points, Bod(t, 9) is Bod(t, 4). Indices count the points as they stand now, so an inserted
// point shifts those after it.
CVyxLomBod* Bod(CVyxTrasa* t, std::size_t i)
{
    auto it = t->GetLomy().begin();
    std::advance(it, std::min(i, t->GetLomy().size() - 1));
    return *it;
}

// The points are added in the order of the list, so a place in `body` is also the index for Bod
// until something is inserted.
CVyxTrasa* Trasa(CVyxSit* s, const std::wstring& nazev, const std::wstring& predpona,
                 std::initializer_list<cad::Vector2d> body)
{
    auto* t = new CVyxTrasa(s, nazev, predpona, s->GetPodtypSite(), s->GetRez(), L"", L"");
    s->PridejTrasu(t);
    for (const cad::Vector2d& v : body)
        t->PridejLom(O + v);
    t->GetRez().m_bAutomatickeUmisteni = 1;
    return t;
}

// The place must lie on the section that leads on from `lom`. The result stays null if no point
// came of it, so callers that go on to use it test it first.
CVyxTerBod* TerBod(CVyxLomBod* lom, double x, double y, int32_t typ)
{
    CVyxTerBod* nalezeny = nullptr;
    lom->GetVlastniUsek()->PridejTerBod(P(x, y), nalezeny, typ, true);
    return nalezeny;
}

// A height of NEZADANO leaves that surface untouched, to be filled by the interpolation at the end
// of PostavProjekt.
void Vysky(CVyxBod* b, double pt, double ut)
{
    if (pt != NEZADANO)
        b->NastavTeren(0, pt, TER_UZIVATEL);
    if (ut != NEZADANO)
        b->NastavTeren(1, ut, TER_UZIVATEL);
}

} // namespace

void Svet::PostavProjekt()
{
    CVyxCut& p = *m_pProjekt;
    // A fixed seed makes message boxes raised while building get the same answers every time.
    // ZacniKrok also hands out editor answers, so they are taken back right after it and not
    // before.
    ZacniKrok(1);
    m_Vstup.Zacni(0);

    // A gravity sewer with manholes: A the main route, B flowing into A, C into B, D into A.
    auto* kan = new CVyxSit(&p, L"Kanalizace splašková", SIT_KAN_SPL, 0, L"Stoka ", true, L"K");
    p.PridejSit(kan);
    kan->DoplnHladinyPopisu();
    CVyxTrasa* a = Trasa(kan, L"Stoka A", L"Ša", {{0, 0}, {40, 0}, {80, 0}, {120, 5}, {160, 5}});
    CVyxTrasa* b = Trasa(kan, L"Stoka B", L"Šb", {{40, 0}, {40, 30}, {60, 50}});
    CVyxTrasa* c = Trasa(kan, L"Stoka C", L"Šc", {{40, 30}, {10, 30}});
    CVyxTrasa* d = Trasa(kan, L"Stoka D", L"Šd", {{120, 5}, {120, -30}, {140, -45}});
    // Each pair meets at one place: A's point 1 and B's point 0 at (40, 0), B's point 1 and C's
    // point 0 at (40, 30), A's point 3 and D's point 0 at (120, 5).
    Bod(a, 1)->PridejOdbocku(Bod(b, 0));
    Bod(b, 1)->PridejOdbocku(Bod(c, 0));
    Bod(a, 3)->PridejOdbocku(Bod(d, 0));

    // Terrain: typed at the ends and at some points, interpolated between.
    Vysky(Bod(a, 0), 251.2, 251.0);
    Vysky(Bod(a, 2), 250.4, NEZADANO);
    Vysky(Bod(a, 4), 249.1, 249.3);
    Vysky(Bod(b, 2), 252.0, 252.2);
    Vysky(Bod(c, 1), 251.8, NEZADANO);
    Vysky(Bod(d, 2), 249.5, 249.6);
    CVyxTerBod* t1 = TerBod(Bod(a, 0), 20, 0, TYP_BODU_UZIVATEL);
    if (t1) {
        Vysky(t1, 251.0, NEZADANO);
        t1->NastavPopis(L"vjezd");
    }
    CVyxTerBod* t2 = TerBod(Bod(a, 1), 60, 0, TYP_BODU_UZIVATEL);
    TerBod(Bod(a, 1), 70, 0, TYP_BODU_UZIVATEL);
    TerBod(Bod(b, 0), 40, 12, TYP_BODU_UZIVATEL);
    CVyxTerBod* t3 = TerBod(Bod(d, 0), 120, -10, TYP_BODU_UZIVATEL);
    if (t3)
        Vysky(t3, 250.3, 250.1);

    // Levels with drops, one held.
    Bod(a, 0)->NastavUlozeneVysky(248.0, NEZADANO);
    Bod(a, 1)->NastavUlozeneVysky(247.8, 247.4);
    Bod(a, 1)->SetDrzetSpadiste(true);
    Bod(a, 2)->NastavUlozeneVysky(247.2, NEZADANO);
    Bod(a, 3)->NastavUlozeneVysky(246.9, 246.5);
    Bod(a, 4)->NastavUlozeneVysky(246.2, NEZADANO);
    Bod(b, 1)->NastavUlozeneVysky(248.3, NEZADANO);
    Bod(b, 2)->NastavUlozeneVysky(248.9, NEZADANO);
    Bod(c, 1)->NastavUlozeneVysky(249.0, NEZADANO);
    Bod(d, 1)->NastavUlozeneVysky(247.3, NEZADANO);
    Bod(d, 2)->NastavUlozeneVysky(247.6, NEZADANO);
    Bod(a, 2)->NastavPopis(L"šachta u školy");
    // A second terrain point at a break point, a point the user named, a datum with a change.
    if (CVyxDruhyTerBod* druhy = Bod(a, 3)->VytvorDruhyTerBod())
        druhy->NastavTeren(0, 250.9, TER_UZIVATEL);
    Bod(c, 1)->SetName(L"Vstup");
    a->GetRez().m_dSR = 240.0;
    a->GetRez().m_LomySR[80.0] = 243.0;

    // Connections: at a break point, at a terrain point, at a branch's point.
    std::list<cad::Point2d> p1{P(80, 0), P(80, 12)};
    kan->PridejPripojku(Bod(a, 2), p1);
    if (t2) {
        std::list<cad::Point2d> p2{P(60, 0), P(60, -10), P(66, -14)};
        kan->PridejPripojku(t2, p2);
    }
    std::list<cad::Point2d> p3{P(40, 30), P(48, 34)};
    kan->PridejPripojku(Bod(b, 1), p3);

    // A casing over break points, another from a terrain point; bedding; an object.
    a->VytvorChranicku(Bod(a, 1), Bod(a, 2));
    if (t3)
        d->VytvorChranicku(Bod(d, 0), t3);
    CVyxUlozeni* deska = PridejUlozeni(p.GetSeznamLozi(), L"Betonová deska", 150);
    a->NastavLozeUseku(Bod(a, 2), Bod(a, 2), deska);
    if (CVyxUsek* u = Bod(b, 1)->GetVlastniUsek(); u && !ProcNelzeObjekt(*u)) {
        VytvorObjektUseku(*u);
        PojmenujKrajeObjektu(*u);
    }

    // Annotation tables and interval lists: surfaces, parcels with areas, municipalities.
    CVyxTabulkyPopisu& tab = p.GetTabulkyPopisu();
    tab.bObecPodlePozemku = true;
    STblItem* asfalt = PridejPolozkuTabulky(tab[0], L"asfalt").first;
    STblItem* dlazba = PridejPolozkuTabulky(tab[0], L"dlažba").first;
    STblItem* zelen = PridejPolozkuTabulky(tab[0], L"zeleň").first;
    STblItem* brno = PridejPolozkuTabulky(tab[2], L"Přerov").first;
    // The cast holds only for table 1, whose items are parcels with an area; the surfaces in table
    // 0 and municipalities in table 2 are used as plain STblItem.
    auto* parcela1 = static_cast<STblPozItem*>(PridejPolozkuTabulky(tab[1], L"1234/5").first);
    auto* parcela2 = static_cast<STblPozItem*>(PridejPolozkuTabulky(tab[1], L"1234/6").first);
    parcela1->SetVymera(812);
    parcela1->SetObec(brno);
    parcela2->SetVymera(1570);
    parcela2->SetDruhPozemku(5);
    // The interval lists have the same numbers as the tables and go by station along the route: on
    // A, asphalt from 0, paving from 55 and greenery from 130.
    a->GetSeznamUseku(0).GetHranice()[0.0] = asfalt;
    a->GetSeznamUseku(0).PridejUsek(55.0, dlazba);
    a->GetSeznamUseku(0).PridejUsek(130.0, zelen);
    a->GetSeznamUseku(1).GetHranice()[0.0] = parcela1;
    a->GetSeznamUseku(1).PridejUsek(90.0, parcela2);
    a->GetSeznamUseku(2).GetHranice()[0.0] = brno;
    b->GetSeznamUseku(0).GetHranice()[0.0] = dlazba;
    b->GetSeznamUseku(0).PridejUsek(20.0, asfalt);

    // A pressure water main crossing the sewer, with a fitting and a branch.
    auto* voda = new CVyxSit(&p, L"Vodovod", SIT_VODA, 0, L"Řad ", false, L"V");
    p.PridejSit(voda);
    voda->DoplnHladinyPopisu();
    CVyxTrasa* r1 = Trasa(voda, L"Řad 1", L"V", {{0, 60}, {60, 60}, {60, 100}});
    Vysky(Bod(r1, 0), 252.5, 252.6);
    Vysky(Bod(r1, 2), 253.0, 253.1);
    Bod(r1, 0)->NastavUlozeneVysky(251.0, NEZADANO);
    Bod(r1, 2)->NastavUlozeneVysky(251.5, NEZADANO);
    if (CVyxKovani* k = Bod(r1, 1)->VytvorKovani()) {
        k->m_nArmatura = ARMATURA_HYDRANT_PODZEMNI;
        k->m_bSoupePred = true;
        k->m_strPopis = L"H1";
    }
    std::list<cad::Point2d> pv{P(60, 60), P(72, 60)};
    voda->PridejPripojku(Bod(r1, 1), pv);
    // R2 starts on R1's first section: the junction point is made by the linking.
    CVyxTrasa* r2 = Trasa(voda, L"Řad 2", L"W", {{20, 60}, {20, 30}, {20, -20}});
    voda->UpravVyskuNapojeni();
    Vysky(Bod(r2, 2), 251.0, NEZADANO);

    // An existing gas line across A and B.
    auto* plyn = new CVyxXSit(&p, L"Plyn STL", SIT_PLYN, 0);
    p.PridejXSit(plyn);
    // The first section meets A at (100, 2.5), between its points at (80, 0) and (120, 5); the
    // second meets B at (40, 20).
    for (auto [x1, y1, x2, y2] : std::initializer_list<std::array<double, 4>>{{100, -20, 100, 20}, {100, 20, 30, 20}}) {
        auto* u = new CVyxXUsek(plyn, P(x1, y1), P(x2, y2));
        if (plyn->VlozUsek(u)) {
            u->GetZacatek()->SetVyska(249.0);
            u->GetKonec()->SetVyska(249.2);
        } else {
            // A refused section has no owner but this loop, so it is deleted here; an accepted one
            // belongs to the network.
            delete u;
        }
    }

    // A 3D terrain over the area; D's sections take points from it.
    {
        Ter3D::Tereny3d& tereny = p.GetTereny3d();
        std::unique_ptr<Ter3D::Base3dTer> zaklad = Ter3D::VytvorTeren(0, &tereny, L"Zaměření 2026");
        if (auto* teren = Ter3D::PretypujNaTeren3d(zaklad.get())) {
            teren->SetVrstva(0);
            // Both triangles lie in one plane and share a diagonal, so the surface has no fold: at
            // D's point 1, (120, -30), it is 252.0 - 2.4 - 0.3 = 249.3.
            const auto v = [](double x, double y) { return cad::Point3d(O.x + x, O.y + y, 252.0 - 0.02 * x + 0.01 * y); };
            teren->PridejTrojuhelnik(v(-50, -80), v(200, -80), v(200, 150));
            teren->PridejTrojuhelnik(v(-50, -80), v(200, 150), v(-50, 150));
            // The section takes its points only after the terrain has been accepted into the
            // project; a refused one is freed with zaklad at the end of the block.
            if (tereny.Vloz(zaklad))
                if (CVyxUsek* u = Bod(d, 1)->GetVlastniUsek())
                    u->GenerujBodyZ3DTerenu(*teren);
        }
    }

    // The heights between the typed ones, then the crossings.
    for (CVyxTrasa* t : Trasy()) {
        // This runs once every route, branch and connection is in place: a point added later would
        // miss the numbering and the interpolated heights.
        t->PrecislujLomy();
        for (CVyxLomBod* b : t->GetLomy())
            b->AktualizujVazby();
        t->InterpolujVsechnyTereny();
    }
    p.GenerujKrizeni(true);
    (void)c;
    m_Slova = {};
    m_pHost->commandLine().takeNew();
}

} // namespace walk
