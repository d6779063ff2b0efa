/*
 * Gives the dialog walk its world: a drawing host with the plug-in application loaded, a prepared
 * project, and a driver that plays the user in every modal dialog the VC command opens. SpustVC
 * hands the main dialog to the caller's function, and a dialog opened meanwhile goes to
 * RidPodDialog, which acts in it at random and then leaves it. Questions, command-line prompts and
 * sub-dialogs are logged as events in m_Udalosti, some with the Stav captured before them, so that
 * a cancelled one can be compared with the state it started from. ZacniKrokDialogu has to run
 * before each step, because it empties that log and remembers the selection that ZachytVyber may
 * fall back on.
 */
#include "SvetDialogu.h"

#include "Akce.h"
#include "Vypis.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/VxcDlgDefinujObjekt.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNovaSit.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "plugin/CVyxCutApp.h"

#include "host/Host.h"
#include "os/Paths.h"
#include "ui/Dialog.h"
#include "ui/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>

using namespace treelist;

namespace walkdlg {

namespace fs = std::filesystem;

namespace {

// The match is exact and case-sensitive: a caption with an ampersand, a space or another wording
// does not count as cancelling.
bool JeZrusujiciTlacitko(const std::wstring& popis)
{
    return popis == L"Storno" || popis == L"Zrušit" || popis == L"Cancel";
}

// The three parts are joined with bars even when some are empty, so a question with only a text
// reads "||text". Odpovez searches this joined form for the exception messages.
std::wstring Text(const ui::Question& q) { return q.title + L"|" + q.instruction + L"|" + q.text; }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string CtiSoubor(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

} // namespace

bool JeVnitrniText(const std::wstring& text)
{
    // ", Line 12" of an exception's text, or a source file's name.
    for (std::size_t i = text.find(L"Line "); i != std::wstring::npos; i = text.find(L"Line ", i + 1))
        if (i + 5 < text.size() && std::iswdigit(text[i + 5]))
            return true;
    // A bare ".h" would also match inside longer words or abbreviations, so it is taken only
    // before a line break here, or at the very end of the text below.
    for (const wchar_t* pripona : {L".cpp", L".h\n", L".inc"})
        if (text.find(pripona) != std::wstring::npos)
            return true;
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, L".h") == 0)
        return true;
    return false;
}

// Makes the process's one QApplication; a second call finds the instance and does nothing. It has
// to run before any widget is created.
void ZajistiAplikaci()
{
    if (QApplication::instance())
        return;
    // What the offscreen platform cannot do (raise a window, grab the keyboard) is no news.
    qInstallMessageHandler([](QtMsgType typ, const QMessageLogContext&, const QString& zprava) {
        // Debug and info messages and the two known prefixes are dropped; anything else still goes
        // to stderr.
        if (typ == QtDebugMsg || typ == QtInfoMsg || zprava.startsWith(QStringLiteral("This plugin does not support")) ||
            zprava.startsWith(QStringLiteral("QStandardPaths:")))
            return;
        std::fprintf(stderr, "Qt: %s\n", qPrintable(zprava));
    });
    // A platform chosen in the environment wins, so a replay can be watched on a real screen. The
    // variable must be set before QApplication is constructed, since that is when it is read.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for as long as it lives, which
    // here is beyond this function.
    static int argc = 1;
    static char jmeno[] = "test_walk_dlg";
    static char* argv[] = {jmeno, nullptr};
    // Left to the end of the process: the replay's process ends with its replay.
    new QApplication(argc, argv);
}

SvetDialogu::SvetDialogu() : walk::Svet(true)
{
    m_bCteniBezDialogu = true;
    Host().variables().set(L"INSUNITS", host::Value::int16(6));
    // Links are reported as opened without starting a browser.
    ui::setUrlOpener([](const std::wstring&) { return true; });
    m_pAplikace = std::make_unique<CVyxCutApp>();
    m_pAplikace->On_kInitAppMsg(nullptr);
    Host().commandLine().takeNew();
    PripojProjekt(g_pProject);
}

// The driver goes first, so nothing shown during the shutdown is played by a world that is being
// taken apart. The change marks are cleared and questions are answered No, so that unloading
// neither waits for a user nor saves the walk's project.
SvetDialogu::~SvetDialogu()
{
    ui::setModalDriver({});
    {
        ui::ScriptedPrompter tichy([](const ui::Question&) { return ui::Answer{ui::IdNo, false}; });
        if (g_pProject) {
            g_pProject->ClearModified(0xFFFFFFFF);
            g_pProject->GetTereny3d().SetZmeneno(false);
        }
        PripojProjekt(nullptr);
        m_pAplikace->On_kUnloadAppMsg(nullptr);
        CBalloonMsgWnd::ZavriVsechny();
    }
    ui::setUrlOpener({});
}

// Extends the base project with shapes the dialogs need, then saves it and takes the result as the
// starting point. PostavProjekt has to come first, because the lookups below search what it built;
// a network or route that is not found is simply skipped.
void SvetDialogu::PostavProjektDialogu()
{
    PostavProjekt();
    CVyxCut& p = Projekt();
    // A water main laid in two routes, the second going on from the first's end; a main
    // sewer route starting where a connection ends; a description longer than the routes
    // page takes (a file of another program).
    auto najdi = [&p](const wchar_t* sit, const wchar_t* trasa) -> CVyxTrasa* {
        auto* s = dynamic_cast<CVyxSit*>(p.NajdiPotomka(sit));
        return s ? dynamic_cast<CVyxTrasa*>(s->NajdiPotomka(trasa)) : nullptr;
    };
    // Adds a route with the network's own subtype and section. The points go in first, and only
    // then are they numbered, their links updated and the terrains interpolated, as those steps
    // work on the finished list.
    auto pridej = [](CVyxSit* s, const std::wstring& nazev, const std::wstring& predpona,
                     std::initializer_list<cad::Point2d> body) {
        auto* t = new CVyxTrasa(s, nazev, predpona, s->GetPodtypSite(), s->GetRez(), L"", L"");
        s->PridejTrasu(t);
        for (const cad::Point2d& b : body)
            t->PridejLom(b);
        t->PrecislujLomy();
        for (CVyxLomBod* l : t->GetLomy())
            l->AktualizujVazby();
        t->InterpolujVsechnyTereny();
        return t;
    };
    if (CVyxTrasa* r1 = najdi(L"Vodovod", L"Řad 1")) {
        const cad::Point2d konec = r1->GetPosledniBod()->GetPoloha();
        // The first point equals the last one of the existing route, so the two meet exactly; the
        // new route then goes 40 along x and 30 along y.
        pridej(static_cast<CVyxSit*>(r1->GetSit()), L"Řad 3", L"R",
               {konec, konec + cad::Vector2d(40, 0), konec + cad::Vector2d(40, 30)});
    }
    if (auto* kan = dynamic_cast<CVyxSit*>(p.NajdiPotomka(L"Kanalizace splašková"))) {
        for (const auto& [nazev, potomek] : kan->GetPotomci())
            if (auto* pr = dynamic_cast<CVyxPripojka*>(potomek); pr && !pr->GetLomy().empty()) {
                const cad::Point2d konec = pr->GetPosledniBod()->GetPoloha();
                pridej(kan, L"Stoka E", L"Še", {konec, konec + cad::Vector2d(0, 25)});
                // One connection is enough, and the loop must not go on over the network's
                // children after a route has been added to them.
                break;
            }
    }
    if (CVyxTrasa* b = najdi(L"Kanalizace splašková", L"Stoka B"))
        b->SetPopis(L"Stoka B podél ulice Komenského k areálu nemocnice, úsek II. etapy");
    p.GenerujKrizeni(true);
    // The project as the user opened it: saved in its file.
    {
        // Takes the first button of whatever the save asks, or OK when the question lists none.
        ui::ScriptedPrompter tichy([](const ui::Question& q) {
            return ui::Answer{q.buttons.empty() ? ui::IdOk : q.buttons.front().id, false};
        });
        if (p.SaveToFile(true))
            Ulozene().push_back(os::pathFromWide(p.DejSouborProjektu()));
    }
    // Called for its side effect: it records the fingerprints of the files present now, so that
    // later calls report only what a step saved.
    NoveUlozene();
    m_Slova = {};
    Host().commandLine().takeNew();
}

// Runs the VC command and returns whether its main dialog opened. vDialogu is called while that
// dialog is shown, and the command goes on once it returns. The driver holds a reference to the
// local otevren, so it is removed before the function ends.
bool SvetDialogu::SpustVC(const std::function<void(CVxcDlgMain&)>& vDialogu)
{
    m_VDialogu = vDialogu;
    m_bHlavniSkoncil = false;
    bool otevren = false;
    ui::setModalDriver([this, &otevren](ui::Dialog& d) {
        // Only the first main dialog is taken as the main one; while m_pHlavni is set, every other
        // modal dialog falls through to RidPodDialog.
        if (auto* hlavni = dynamic_cast<CVxcDlgMain*>(&d); hlavni && !m_pHlavni) {
            otevren = true;
            m_pHlavni = hlavni;
            QMetaObject::Connection c =
                QObject::connect(hlavni, &QDialog::finished, hlavni, [this] { m_bHlavniSkoncil = true; });
            hlavni->show();
            Aktivuj(hlavni);
            Dokonci();
            m_VDialogu(*hlavni);
            QObject::disconnect(c);
            m_pHlavni = nullptr;
            return;
        }
        RidPodDialog(d);
    });
    Host().runCommand(L"VC");
    ui::setModalDriver({});
    m_pHlavni = nullptr;
    CBalloonMsgWnd::ZavriVsechny();
    Dokonci();
    return otevren;
}

// Resets what the previous step left. The selection is taken last and only while the main dialog
// is open; otherwise the flag stays false and ZachytVyber does not use the remembered one.
void SvetDialogu::ZacniKrokDialogu(uint64_t semeno)
{
    ZacniKrok(semeno);
    m_Udalosti.clear();
    m_Vnitrni.clear();
    m_strVyjimkaVC.clear();
    m_nPrikaz = 0;
    m_nPrvekStranky = 0;
    m_nStisku = 0;
    m_pPredPrikazem.reset();
    m_strAkce.clear();
    m_bVyberPredKrokem = m_pHlavni != nullptr;
    m_VyberPredKrokem = m_bVyberPredKrokem ? VyberNyni() : VyberObjektu{};
}

// Captures what a cancelled action must leave untouched: the model's printout, the change marks,
// the terrain flag and the selection. Marks are named by their path, such as "projekt/Vodovod: 0",
// so a difference shows which object was touched.
Stav SvetDialogu::Zachyt()
{
    Stav s;
    CVyxCut& p = Projekt();
    s.model = walk::Vypis(p, true);
    // A std::function, because the lambda calls itself for the children.
    std::function<void(CVyxBaseCont*, const std::wstring&)> znacky = [&](CVyxBaseCont* k, const std::wstring& jmeno) {
        s.znacky.push_back(jmeno + L": " + std::to_wstring(k->GetZmeny()));
        for (const auto& [nazev, potomek] : k->GetPotomci())
            znacky(potomek, jmeno + L"/" + potomek->GetNazev());
    };
    znacky(&p, L"projekt");
    for (const auto& [nazev, x] : p.GetXSite())
        znacky(x, L"xsit " + x->GetNazev());
    s.znacky.push_back(std::wstring(L"3D terény změněny: ") + (p.GetTereny3d().IsZmeneno() ? L"ano" : L"ne"));
    s.vyber = ZachytVyber();
    return s;
}

// Reads the selection as bare object pointers. They serve only as keys for finding a name later
// and must not be dereferenced, since a command may have deleted the objects by then. Without a
// main dialog the result is empty.
SvetDialogu::VyberObjektu SvetDialogu::VyberNyni() const
{
    VyberObjektu v;
    const CVxcDlgMain* d = m_pHlavni;
    if (!d)
        return v;
    const CTreeListCtrl& strom = d->StromCtrl();
    auto objekt = [&strom](unsigned polozka) {
        return reinterpret_cast<const void*>(strom.SendMessage(TLM_GETITEMDATA, 0, polozka));
    };
    for (unsigned r = strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED); r != 0; r = strom.GetNextItem(r, TVGN_NEXTSELECTED))
        v.strom.push_back(objekt(r));
    v.kurzor = objekt(strom.GetSelectedItem());
    for (CVyxObj* o : d->Vyber().m_Vybrane)
        v.dialog.push_back(o);
    v.aktualni[0] = d->Vyber().m_pAktualni[0];
    v.aktualni[1] = d->Vyber().m_pAktualni[1];
    v.filtr = d->FiltrDruhu();
    return v;
}

std::vector<std::wstring> SvetDialogu::ZachytVyber()
{
    std::vector<std::wstring> vyber;
    if (CVxcDlgMain* d = m_pHlavni) {
        // A command that deletes or joins empties the trees before its picks and questions
        // (they must not show what may go) and fills them again at its end: the selection
        // is then the one the step started with. It is kept as objects, not names: a click
        // that starts the command ends the tree's in-place rename first, and the objects
        // read with their names now.
        const VyberObjektu v = d->StromCtrl().GetCount() == 0 && m_bVyberPredKrokem ? m_VyberPredKrokem : VyberNyni();
        const walk::MistaObjektu mista = walk::NajdiMista(Projekt());
        // Names are sorted, so the same objects selected in another order give the same capture.
        auto serazene = [&mista](const std::vector<const void*>& objekty) {
            std::vector<std::wstring> jmena;
            for (const void* o : objekty)
                jmena.push_back(mista.Jmeno(o));
            std::sort(jmena.begin(), jmena.end());
            return jmena;
        };
        for (const std::wstring& j : serazene(v.strom))
            vyber.push_back(L"strom: " + j);
        vyber.push_back(L"strom, kurzor: " + mista.Jmeno(v.kurzor));
        for (const std::wstring& j : serazene(v.dialog))
            vyber.push_back(L"dialog: " + j);
        vyber.push_back(L"dialog, aktuální: " + mista.Jmeno(v.aktualni[0]) + L", " + mista.Jmeno(v.aktualni[1]));
        vyber.push_back(L"filtr: " + std::to_wstring(v.filtr));
    }
    return vyber;
}

// Answers a question at random and logs it. The answer comes from the step's random source, so the
// number and order of draws here matter: changing them changes how a given seed replays.
ui::Answer SvetDialogu::Odpovez(const ui::Question& q)
{
    const std::wstring text = Text(q);
    m_Slova.otazky.push_back(text);
    for (const std::wstring* t : {&q.instruction, &q.text, &q.expandedInfo})
        if (JeVnitrniText(*t))
            m_Vnitrni.push_back(text);
    if (text.find(L"Neošetřená výjimka") != std::wstring::npos ||
        text.find(L"Program ukončen s výjimkou") != std::wstring::npos)
        m_strVyjimkaVC = text;
    // A question without buttons is treated as a plain OK box, so there is always something to
    // choose from.
    std::vector<ui::Button> tlacitka = q.buttons;
    if (tlacitka.empty())
        tlacitka = ui::standardButtons(ui::Buttons::Ok);
    const bool lzeZrusit = std::any_of(tlacitka.begin(), tlacitka.end(),
                                       [](const ui::Button& b) { return JeZrusujiciTlacitko(b.caption); });
    Udalost u;
    u.druh = Udalost::Druh::Otazka;
    u.text = text;
    u.uroven = m_nHloubka;
    u.lzeZrusit = lzeZrusit;
    u.stisk = m_nStisku;
    // The state is captured only for a cancellable question asked directly over the main dialog;
    // inside a sub-dialog, changes already made there would blur the comparison.
    if (lzeZrusit && m_nHloubka == 0 && m_pHlavni)
        u.pred = std::make_shared<Stav>(Zachyt());
    walk::Nahoda& n = N();
    ui::Answer a;
    // Esc is tried only where a cancelling button exists, in about one case of ten.
    if (lzeZrusit && n.Mince(0.1)) {
        // Esc: the box closed without a button.
        a.button = 0;
        u.odpoved = L"Esc";
        u.zruseni = true;
    } else {
        const ui::Button& b = n.Vyber(tlacitka);
        a.button = b.id;
        u.odpoved = b.caption;
        u.zruseni = JeZrusujiciTlacitko(b.caption);
    }
    a.verified = !q.verificationText.empty() && n.Mince(0.2);
    m_Udalosti.push_back(std::move(u));
    return a;
}

void SvetDialogu::Bublina(const ui::BalloonNote& b)
{
    walk::Svet::Bublina(b);
    if (JeVnitrniText(b.text) || JeVnitrniText(b.title))
        m_Vnitrni.push_back(L"bublina|" + b.title + L"|" + b.text);
}

void SvetDialogu::Pozadavek(const host::InputRequest& r)
{
    Udalost u;
    u.druh = Udalost::Druh::Vstup;
    u.text = r.prompt;
    u.uroven = m_nHloubka;
    m_Udalosti.push_back(std::move(u));
}

// Plays one sub-dialog from showing to leaving: logs it, does a few random actions, leaves it by a
// random way and records how that ended. It can be entered again through a dialog opened by one of
// those actions; m_nHloubka counts the nesting.
void SvetDialogu::RidPodDialog(ui::Dialog& d)
{
    walk::Nahoda& n = N();
    // The event is kept by index, not by reference: questions and nested dialogs append to
    // m_Udalosti, and the vector may move its elements.
    const std::size_t index = m_Udalosti.size();
    {
        Udalost u;
        u.druh = Udalost::Druh::Dialog;
        u.idDialogu = d.templateId();
        u.text = std::to_wstring(d.templateId()) + L" " + d.windowTitle().toStdWString();
        u.uroven = m_nHloubka;
        u.stisk = m_nStisku;
        // A new object of a section is made for its dialog and goes again at Cancel: that
        // dialog's leaving is held to the state before the page's button.
        if (m_nHloubka == 0 && m_pHlavni)
            u.pred = d.templateId() == CVxcDlgDefinujObjekt::IDD && m_pPredPrikazem ? m_pPredPrikazem
                                                                                    : std::make_shared<Stav>(Zachyt());
        m_Udalosti.push_back(std::move(u));
    }
    m_Slova.otazky.push_back(L"dialog|" + m_Udalosti[index].text);
    ++m_nHloubka;
    bool skoncil = false;
    // The flag is set by the dialog's own signal, so it holds however the dialog ends, even in the
    // middle of an action.
    QMetaObject::Connection c = QObject::connect(&d, &QDialog::finished, &d, [&skoncil] { skoncil = true; });
    d.show();
    Aktivuj(&d);
    Dokonci();

    // The network dialog's "Všem..." (editing a network) gives its SO text to every route or
    // connection at once, and Cancel does not take it back: what the leaving is held to
    // starts after it.
    bool hned = false;
    std::vector<QMetaObject::Connection> hnedSpojeni;
    if (m_Udalosti[index].pred && d.templateId() == 115)
        for (int id : {CVxcDlgNovaSit::IDC_SO_TRASY_VSEM, CVxcDlgNovaSit::IDC_SO_PRIPOJKY_VSEM})
            if (auto* b = d.control<QAbstractButton>(id))
                hnedSpojeni.push_back(QObject::connect(b, &QAbstractButton::clicked, [&hned] { hned = true; }));
    bool zmeneno = false;
    const std::size_t akci = n.Index(5);
    for (std::size_t k = 0; k < akci && !skoncil; ++k) {
        std::wstring co;
        hned = false;
        // The depth was already raised, so the flag is true at levels 1 and 2 and false from level
        // 3 on.
        if (AkceVOkne(&d, n, m_nHloubka < 3, co)) {
            zmeneno = true;
            m_Slova.otazky.push_back(L"v dialogu|" + co);
        }
        if (hned && !skoncil)
            m_Udalosti[index].pred = std::make_shared<Stav>(Zachyt());
    }
    std::wstring jak;
    bool zruseni = false;
    bool okTlacitkem = false;
    if (!skoncil) {
        auto* ok = d.control<QAbstractButton>(ui::ResultOk);
        auto* storno = d.control<QAbstractButton>(ui::ResultCancel);
        // One draw picks the way out, and an unusable button passes it on to the next branch: 12
        // with a disabled OK becomes Enter, and 50 without a Cancel button becomes Esc.
        const std::size_t r = n.Index(100);
        if (r < 30 && ok && ok->isVisible() && ok->isEnabled()) {
            jak = L"OK";
            okTlacitkem = true;
            KlikniNaTlacitko(ok);
        } else if (r < 45) {
            jak = L"Enter";
            hned = false;
            Klavesa(&d, Qt::Key_Return);
            // Enter on a focused "Všem..." presses it and the dialog stays open.
            if (hned && !skoncil)
                m_Udalosti[index].pred = std::make_shared<Stav>(Zachyt());
        } else if (r < 70 && storno && storno->isVisible() && storno->isEnabled()) {
            jak = L"Cancel";
            zruseni = true;
            KlikniNaTlacitko(storno);
        } else if (r < 92) {
            jak = L"Esc";
            zruseni = true;
            Klavesa(&d, Qt::Key_Escape);
        } else {
            jak = L"zavřít";
            zruseni = true;
            d.close();
            Dokonci();
        }
    }
    // A dialog that stays open (its OK refused, Esc taken by an editor) is given up as a
    // person gives it up.
    if (!skoncil) {
        // After this the leaving counts as a cancel even if OK was tried first, so okTlacitkem is
        // withdrawn.
        jak += L", pak Esc";
        zruseni = true;
        okTlacitkem = false;
        Klavesa(&d, Qt::Key_Escape);
    }
    if (!skoncil) {
        if (auto* storno = d.control<QAbstractButton>(ui::ResultCancel); storno && storno->isVisible() && storno->isEnabled()) {
            jak += L", pak Cancel";
            KlikniNaTlacitko(storno);
        }
    }
    if (!skoncil)
        jak += L", zůstal otevřený";
    for (const QMetaObject::Connection& spojeni : hnedSpojeni)
        QObject::disconnect(spojeni);
    QObject::disconnect(c);
    --m_nHloubka;
    // A reference is fine only from here on, as no more events are added before the function ends.
    Udalost& u = m_Udalosti[index];
    u.odpoved = jak;
    // A dialog without a cancelling button applies each of its buttons at once ("Hromadná
    // změna materilálu"): Esc or the close box closes it with what they did.
    const bool lzeZrusit = d.control<QAbstractButton>(ui::ResultCancel) != nullptr;
    // Counts as cancelled only if the dialog really ended with the cancel result; one left open,
    // or ended by an action before the leaving, does not.
    u.zruseni = zruseni && lzeZrusit && skoncil && d.result() == ui::ResultCancel;
    // Marks an OK pressed with no action having taken effect before it, and accepted by the
    // dialog.
    u.okBezZmeny = okTlacitkem && !zmeneno && skoncil && d.result() == ui::ResultOk;
    m_Slova.otazky.push_back(L"dialog " + std::to_wstring(d.templateId()) + L" opuštěn|" + jak);
}

// Returns the .vxc files under the world's folder that are new or whose content changed since the
// last call, and adds them to Ulozene without duplicates. A file saved again with the same bytes
// is not reported. An error while walking the folder ends the search with what was found so far.
std::vector<fs::path> SvetDialogu::NoveUlozene()
{
    std::vector<fs::path> nove;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(Slozka(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".vxc")
            continue;
        const std::string obsah = CtiSoubor(it->path());
        const std::size_t otisk = std::hash<std::string>{}(obsah);
        // try_emplace leaves an existing entry alone, so kde->second is still the old fingerprint
        // when it is compared.
        auto [kde, novy] = m_Soubory.try_emplace(it->path(), otisk);
        if (novy || kde->second != otisk) {
            kde->second = otisk;
            nove.push_back(it->path());
            if (std::find(Ulozene().begin(), Ulozene().end(), it->path()) == Ulozene().end())
                Ulozene().push_back(it->path());
        }
    }
    return nove;
}

} // namespace walkdlg
