/*
 * Builds and runs a page on which the levels, drops, terrain heights and slopes of pipe routes are
 * read from a tree and edited, together with a slope dialog and a small info window. Selecting a
 * row decides what is shown: a pair of neighbouring break points with the section between them, a
 * lone terrain point, or the totals of a route. Edits, spins, tree cells and the Space key write
 * to the model through the niv functions or the points' own setters, mostly under a FixaceProZmenu
 * guard, and then refill the groups and repaint the tree. Clicks arrive in OnPrikaz and control
 * messages in onMessage. The pair and terrain point pointers are borrowed from the model, so they
 * have to be dropped before their objects go.
 */
#include "_Dialogs/VxcDlgNiv.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxPointMonitor.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListHeader.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxDraw.h"

#include "host/Host.h"
#include "os/Numbers.h"
#include "os/Text.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <cwchar>
#include <vector>

using namespace treelist;

namespace {

// A change the user makes on the page while a pair is shown acts by the fixations the page
// shows for it: the pair takes them for the change. When the pair's heights come out as
// they were, the stored fixations are put back, so that what the page only showed is never
// written; a change keeps them and marks them with it.
class FixaceProZmenu {
public:
    // Takes references to the page's own pointers as well as copies of them. The references let
    // the destructor notice that the page has changed or dropped its pair in the meantime, so the
    // arguments must be variables that outlive this object, not temporaries.
    FixaceProZmenu(CVyxLomBod* const& lom1, CVyxLomBod* const& lom2)
        : m_rLom1(lom1), m_rLom2(lom2), m_pLom1(lom1), m_pLom2(lom2)
    {
        // Half a pair has no fixations to speak of. The destructor makes the same test, so such an
        // object does nothing at either end.
        if (!m_pLom1 || !m_pLom2)
            return;
        // The stored fixations are read before the shown ones overwrite them; in the other order
        // there would be nothing left to put back.
        m_Ulozene = niv::CtiFixace(*m_pLom1, *m_pLom2);
        m_Vysky = vysky();
        niv::NastavFixace(*m_pLom1, *m_pLom2, niv::ZobrazeneFixace(*m_pLom1, *m_pLom2));
    }
    // Runs at the end of the scope that makes the change, also when an exception leaves it.
    // Callers therefore close that scope before they refill the groups, which would otherwise be
    // drawn from the temporary fixations. Example: a point stands at 250.12 and 250.12 is entered
    // again; the eight heights match and the stored fixations return. With 250.30 they differ, the
    // shown fixations stay, and the change is marked if they are not the stored ones.
    ~FixaceProZmenu()
    {
        // The page let the pair go (its points went): nothing of it to put back.
        if (!m_pLom1 || !m_pLom2 || m_rLom1 != m_pLom1 || m_rLom2 != m_pLom2)
            return;
        // An exact comparison on purpose: both arrays are read through the same getters in the
        // same order, so the slightest real difference counts as a change.
        if (vysky() == m_Vysky)
            niv::NastavFixace(*m_pLom1, *m_pLom2, m_Ulozene);
        else if (!(niv::CtiFixace(*m_pLom1, *m_pLom2) == m_Ulozene))
            m_pLom1->SetModified(ZMENA_BODU_NIVELETA);
    }
    // A copy would run the destructor twice for one change and could put old fixations over newer
    // ones.
    FixaceProZmenu(const FixaceProZmenu&) = delete;
    FixaceProZmenu& operator=(const FixaceProZmenu&) = delete;

private:
    // Four numbers for either point, in this order: level, drop, PT terrain, UT terrain. A point
    // without terrain gives NEZADANO for both layers, so a terrain that appears during the change
    // shows up as a difference too.
    std::array<double, 8> vysky() const
    {
        std::array<double, 8> v{};
        std::size_t i = 0;
        for (const CVyxLomBod* l : {m_pLom1, m_pLom2}) {
            const CVyxTer* t = l->GetTer();
            v[i++] = l->GetNiveleta(true);
            v[i++] = l->GetSpadiste(true);
            v[i++] = t ? t->GetVyska(0) : NEZADANO;
            v[i++] = t ? t->GetVyska(1) : NEZADANO;
        }
        return v;
    }
    // The page's pointers as they are now; they may become null or name another pair while the
    // change runs.
    CVyxLomBod* const& m_rLom1;
    CVyxLomBod* const& m_rLom2;
    // The pair as it was when the change began. It is dereferenced at the end only if the page
    // still holds the same two points.
    CVyxLomBod* m_pLom1;
    CVyxLomBod* m_pLom2;
    // What the points really stored, as opposed to what the page displayed for them.
    niv::Fixace m_Ulozene;
    std::array<double, 8> m_Vysky{};
};

constexpr const wchar_t* kNeniRez = L"Pro trasu není vykreslen řez, nejprve vykreslete řez!";
constexpr const wchar_t* kVyberTrasu = L"Je nutné vybrat trasu nebo lomový bod trasy";
// The lowest byte is red and the highest blue: 0x87 is 135, 0xCE is 206 and 0xFA is 250.
constexpr Colour kSvetleModra = 0xFACE87;    // RGB(135,206,250): from a 3D terrain
constexpr Colour kSedyText = 0x808080;       // the system's grey text
// The cell state that makes a cell of a column with the read-only edit flag take no editor.
constexpr Dword kJenProCteni = 0x8000;
// Columns run from 0 to 9. Column 0 carries the object's name and is there already; VytvorSloupce
// inserts 1 to 9. Handlers below address columns by these numbers: 2 and 3 for the terrains, 4 for
// the level, 5 for the drop, 6 for the slope.
constexpr int kSloupcu = 10;

// The reference of the object's network; -1 for the project or nothing.
int referenceObjektu(CVyxObj* o)
{
    // A project may hold networks with different references, so it has no single answer. The -1
    // also takes the arrows off the header, because ObdelnikSipkyReference gives no rectangle for
    // a negative reference.
    if (!o || o->JeDruhu(ccCut))
        return -1;
    // A network answers for itself, other objects for the network they belong to. The kind is
    // tested before the cast, which does no check of its own.
    CVyxBaseSit* sit = o->JeDruhu(ccSit) ? static_cast<CVyxBaseSit*>(static_cast<CVyxSit*>(o)) : o->GetSit();
    return sit ? sit->GetTypNivelety() : -1;
}

// The level where the section leaving the point starts.
double startovniUroven(const CVyxLomBod* bod) { return bod ? niv::StartUseku(*bod) : NEZADANO; }

// The edit of a spin button.
int editSpinu(int idSpinu)
{
    // A spin reports its value with itself as the sender; translating its id to that of its edit
    // lets both take one path through OnHodnotaZadana. Other ids come back unchanged, and
    // onMessage relies on that to tell an edit from a spin.
    switch (idSpinu) {
    case CVxcDlgNiv::IDC_SPIN_KRYTI1: return CVxcDlgNiv::IDC_KRYTI1;
    case CVxcDlgNiv::IDC_SPIN_KRYTI2: return CVxcDlgNiv::IDC_KRYTI2;
    case CVxcDlgNiv::IDC_SPIN_HLOUBKY1: return CVxcDlgNiv::IDC_HLOUBKA_SPADISTE1;
    case CVxcDlgNiv::IDC_SPIN_HLOUBKY2: return CVxcDlgNiv::IDC_HLOUBKA_SPADISTE2;
    case CVxcDlgNiv::IDC_SPIN_SPADU: return CVxcDlgNiv::IDC_SPAD;
    default: return idSpinu;
    }
}

// Translates the id of an edit into the field that niv::Zadej understands. For another id, such as
// the length, the result is false and pole is left unset, so the caller must not use it then.
bool poleEditu(int id, niv::Pole& pole)
{
    using P = niv::Pole;
    switch (id) {
    case CVxcDlgNiv::IDC_NIVELETA1: pole = P::Niveleta1; return true;
    case CVxcDlgNiv::IDC_TEREN1: pole = P::Teren1; return true;
    case CVxcDlgNiv::IDC_KRYTI1: pole = P::Kryti1; return true;
    case CVxcDlgNiv::IDC_SPADISTE1: pole = P::Spadiste1; return true;
    case CVxcDlgNiv::IDC_HLOUBKA_SPADISTE1: pole = P::HloubkaSpadiste1; return true;
    case CVxcDlgNiv::IDC_NIVELETA2: pole = P::Niveleta2; return true;
    case CVxcDlgNiv::IDC_TEREN2: pole = P::Teren2; return true;
    case CVxcDlgNiv::IDC_KRYTI2: pole = P::Kryti2; return true;
    case CVxcDlgNiv::IDC_SPADISTE2: pole = P::Spadiste2; return true;
    case CVxcDlgNiv::IDC_HLOUBKA_SPADISTE2: pole = P::HloubkaSpadiste2; return true;
    case CVxcDlgNiv::IDC_SPAD: pole = P::Sklon; return true;
    default: return false;
    }
}

QColor qBarva(ui::Color c) { return QColor(c.r, c.g, c.b); }

} // namespace

// ---------------------------------------------------------------------------------------
// The slope dialog

CVxcDlgNivSklon::CVxcDlgNivSklon(QWidget* rodic) : CVxAcDialog(IDD, rodic, std::wstring(), IKONA_VYXCUT, IDC_NAPOVEDA)
{
    setWindowTitle(QStringLiteral("Změna spádu nivelety"));
    // The layout belongs to the dialog, and widgets put into it become children of the dialog, so
    // Qt deletes them with it; nothing here needs a delete.
    auto* svisle = new QVBoxLayout(this);
    svisle->setContentsMargins(16, 14, 16, 12);
    auto* radek = new QHBoxLayout;
    m_pSpad =
        ui::withControlId(new CDoubleEdit(2, true, NEZADANO, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), IDC_SPAD);
    radek->addWidget(new QLabel(QStringLiteral("Zadej spád pro vybraný úsek:")));
    radek->addWidget(m_pSpad);
    radek->addWidget(new QLabel(QStringLiteral("‰")));
    svisle->addLayout(radek);
    svisle->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Vytvořit v koncovém bodě spadiště")), IDC_SPADISTE));
    auto* tlacitka = new QHBoxLayout;
    PridejTlacitkoNapovedy(tlacitka, KONTEXT_NAPOVEDY, this);
    svisle->addLayout(tlacitka);
    // Both buttons are ready as they come back. The casts to void below only keep the compiler
    // quiet about the unused names.
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(tlacitka, QStringLiteral("Cancel"));
    AddToolTip(IDC_SPADISTE, L"Ve druhém bodě (podle směru výběru) vytvoří spadiště,\nv opačném případě přizpůsobí "
                             L"navazující niveletu");
    AddToolTip(IDC_SPAD, L"Zadej sklon vybraného úseku trasy");
    AddToolTip(ui::IdOk, L"Změní vybraný úsek trasy na nový spád");
    AddToolTip(ui::IdCancel, L"Zruší celou akci a vrátí se do hlavního dialogu");
    (void)ok;
    (void)zrusit;
}

// The state of the drop box is stored when the dialog object goes, whatever the user answered, and
// UlozenyStav offers it to the next proposal.
CVxcDlgNivSklon::~CVxcDlgNivSklon()
{
    // An exception leaving a destructor would end the program, so a failed write is dropped; the
    // cost is a forgotten preference.
    try {
        ZapisXRecordInt(L"VytvorSpadiste", m_bSpadiste ? 1 : 0, L"Cut_DlgNivSklon");
    } catch (...) {
    }
}

// Reads back what the destructor stored under the same key and section. It needs no dialog object,
// because OnSpadVRezu wants the answer for the proposal before it creates the dialog.
bool CVxcDlgNivSklon::UlozenyStav()
{
    int32_t hodnota = 0;
    try {
        CtiXRecordInt(L"VytvorSpadiste", hodnota, L"Cut_DlgNivSklon");
    } catch (...) {
        // The call may have touched the variable before it failed; resetting it makes a failed
        // read count as an unticked box.
        hodnota = 0;
    }
    return hodnota != 0;
}

// The caller sets m_dSpad, m_bSpadiste and m_bPovolitSpadiste first. The slope is turned into text
// here, before the dialog runs, because exchangeData moves the text and not the number: 12.5 is
// offered as 12.50, and an unset slope as an empty edit.
int CVxcDlgNivSklon::DoModal()
{
    m_strSpad = m_dSpad == NEZADANO ? std::wstring() : formatuj(L"%.2f", m_dSpad);
    return runModal();
}

bool CVxcDlgNivSklon::initDialog()
{
    CVxAcDialog::initDialog();
    // When the proposal does not allow a drop the box stays visible but cannot be changed.
    if (QWidget* b = control(IDC_SPADISTE))
        b->setEnabled(m_bPovolitSpadiste);
    if (m_pSpad) {
        // The proposed slope is selected as a whole, so the first typed digit replaces it.
        m_pSpad->setFocus();
        m_pSpad->selectAll();
    }
    return true;
}

// One list serves both directions, filling the controls and reading them. The reading started by
// onOk is how m_bSpadiste gets the state of the box.
void CVxcDlgNivSklon::exchangeData(ui::DataExchange& dx)
{
    dx.text(IDC_SPAD, m_strSpad);
    dx.check(IDC_SPADISTE, m_bSpadiste);
}

// An empty or unreadable slope closes the dialog as if it were cancelled, so OnSpadVRezu then
// changes nothing. m_dSpad is overwritten only once a usable number has been read.
void CVxcDlgNivSklon::onOk()
{
    updateData(true);
    double hodnota = NEZADANO;
    if (!m_pSpad || !m_pSpad->GetValue(hodnota) || hodnota == NEZADANO) {
        endDialog(ui::ResultCancel);
        return;
    }
    m_dSpad = hodnota;
    endDialog(ui::ResultOk);
}

// ---------------------------------------------------------------------------------------
// The info window

CVxcDlgNivInfo::CVxcDlgNivInfo(QWidget* rodic) : CVxAcDialog(IDD, rodic, std::wstring(), 0, BEZ_NAPOVEDY)
{
    setWindowTitle(QStringLiteral("Info o trase a lomu"));
    // Set before the window is first shown: Qt hides a visible window when its flags change.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    auto* svisle = new QVBoxLayout(this);
    svisle->setContentsMargins(12, 10, 12, 10);
    svisle->addWidget(ui::withControlId(new QLabel(QStringLiteral("Název stoky")), IDC_NAZEV_STOKY));
    svisle->addWidget(ui::withControlId(new QLabel(QStringLiteral("Název aktivního lomu")), IDC_NAZEV_LOMU));
    svisle->addStretch(1);
}

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgNiv::CVxcDlgNiv() : CVyxTabsTreeDialog(IDD, L"Niveleta")
{
    // The whole page is built in code, and handlers find the controls by the ids given here.
    // Clicks are connected later, in initDialog; the reference menu is the exception and is
    // connected at the end of this constructor.
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    // Widths below are multiples of the average character, so they grow with the font.
    const int znak = fontMetrics().averageCharWidth();
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // In a Qt dialog Enter presses an auto-default button. On this page Enter commits the
        // number in an edit, so no button may claim the key.
        b->setAutoDefault(false);
        return b;
    };
    auto popisek = [](int id, const char* text) { return ui::withControlId(new QLabel(QString::fromUtf8(text)), id); };
    auto zaskrtnuti = [](int id, const char* text) { return ui::withControlId(new QCheckBox(QString::fromUtf8(text)), id); };
    // Makes a number edit of the page. The value passed as prazdna differs by field: heights,
    // length, capacity and flow pass NEZADANO, while cover, drop depth and slope pass 0.0.
    auto cislo = [znak](int id, int desetin, double prazdna) {
        auto* e = ui::withControlId(
            new CDoubleEdit(desetin, true, prazdna, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), id);
        e->setFixedWidth(znak * 10);
        e->setAlignment(Qt::AlignRight);
        // Filled with its group's colour: a new value repaints the edit alone, not its group.
        e->setBackgroundRole(QPalette::Window);
        e->setAutoFillBackground(true);
        return e;
    };

    // The commands above.
    auto* horni = new QHBoxLayout;
    auto skupinaTlacitek = [&](const char* titulek, std::initializer_list<std::pair<int, const char*>> prvky) {
        auto* g = new QGroupBox(QString::fromUtf8(titulek));
        auto* r = new QHBoxLayout(g);
        for (const auto& [id, text] : prvky)
            r->addWidget(tlacitko(id, text));
        horni->addWidget(g);
    };
    skupinaTlacitek("Ukaž lom", {{IDC_UKAZ, "V situaci..."}, {IDC_UKAZ_V_REZU, "V řezu..."}});
    skupinaTlacitek("Navrhni niveletu", {{IDC_AUTO, "Auto..."}, {IDC_SPAD_V_REZU, "Zadej v řezu"}});
    skupinaTlacitek("Lom nivelety", {{IDC_PRIDEJ, "Přidej"}, {IDC_VYMAZ, "Vymaž"}});
    auto* rezy = new QGridLayout;
    rezy->addWidget(tlacitko(IDC_VYKRESLI, "Vykreslit řez(y)"), 0, 0);
    rezy->addWidget(tlacitko(IDC_SMAZ_REZ, "Smazat řez(y)"), 1, 0);
    rezy->addWidget(tlacitko(IDC_UKAZ_REZ, "Ukaž řez.."), 0, 1);
    rezy->addWidget(tlacitko(IDC_INFO, ">>"), 1, 1);
    horni->addLayout(rezy);
    horni->addStretch(1);
    sloupec->addLayout(horni);

    // The tree on the left, the three groups on the right.
    auto* stred = new QHBoxLayout;
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(200);
    misto->setMinimumWidth(znak * 40);
    // The tree's place has a stretch of 1 and the column of groups has none, so extra width goes
    // to the tree.
    stred->addWidget(misto, 1);
    auto* prava = new QVBoxLayout;
    // The two break points side by side above their section: all three fit a screen of
    // 768 pixels at the height the dialog opens with.
    auto* lomy = new QHBoxLayout;
    prava->addLayout(lomy);

    // A break point's group: the same layout for both with their own ids.
    struct Idy {
        // The initialisers below fill these members by position, and as they are all integers the
        // compiler would not notice two swapped ids. Note that popHloubky is the caption of the
        // cover edit kryti, while hloubka is the depth of the drop.
        int skupina, popTeren, teren, fix, niveleta, popSpad, spadiste, popHloubky, kryti, spinKryti, drzet, hloubka,
            spinHloubky, sachta, sachtaDlg, armatura, armatury;
        const char* titulek;
    };
    auto skupinaLomu = [&](const Idy& i) {
        auto* g = ui::withControlId(new QGroupBox(QString::fromUtf8(i.titulek)), i.skupina);
        // Without this the group would not paint the palette colour by which ObarviSkupiny tells
        // the selected point from its partner.
        g->setAutoFillBackground(true);
        auto* m = new QGridLayout(g);
        m->setVerticalSpacing(3);
        m->addWidget(popisek(i.popTeren, "UT:"), 0, 0);
        m->addWidget(cislo(i.teren, 3, NEZADANO), 0, 1);
        m->addWidget(new QLabel(QStringLiteral("m n.m.")), 0, 2);
        m->addWidget(zaskrtnuti(i.fix, "NIV:"), 1, 0);
        m->addWidget(cislo(i.niveleta, 3, NEZADANO), 1, 1);
        m->addWidget(popisek(i.popSpad, "Spadiště"), 2, 0);
        m->addWidget(cislo(i.spadiste, 3, NEZADANO), 2, 1);
        m->addWidget(new QLabel(QStringLiteral("m n.m.")), 2, 2);
        m->addWidget(popisek(i.popHloubky, "Krytí:"), 3, 0);
        m->addWidget(cislo(i.kryti, 3, 0.0), 3, 1);
        m->addWidget(ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 10.0, 0.05, 0.2), i.spinKryti), 3, 2);
        m->addWidget(zaskrtnuti(i.drzet, "Držet spadiště"), 4, 0);
        m->addWidget(cislo(i.hloubka, 3, 0.0), 4, 1);
        auto* spin = new QHBoxLayout;
        spin->addWidget(ui::withControlId(new CVyxDblSpinBtnCtrl(-5.0, 5.0, 0.05, 0.2), i.spinHloubky));
        spin->addWidget(new QLabel(QStringLiteral("m")));
        m->addLayout(spin, 4, 2);
        m->addWidget(zaskrtnuti(i.sachta, "Šachta"), 5, 0);
        m->addWidget(tlacitko(i.sachtaDlg, "Šachta..."), 5, 1);
        m->addWidget(zaskrtnuti(i.armatura, "Armatura"), 6, 0);
        m->addWidget(tlacitko(i.armatury, "Armatury..."), 6, 1);
        lomy->addWidget(g, 1);
        return g;
    };
    // The titles given here last until initDialog, where NastavSkupiny clears them; from then on
    // the captions follow the selection.
    m_pSkupina1 = skupinaLomu({IDC_SKUPINA1, IDC_POPISEK_TERENU1, IDC_TEREN1, IDC_FIX1, IDC_NIVELETA1,
                               IDC_POPISEK_SPADISTE1, IDC_SPADISTE1, IDC_POPISEK_HLOUBKY1, IDC_KRYTI1, IDC_SPIN_KRYTI1,
                               IDC_DRZET1, IDC_HLOUBKA_SPADISTE1, IDC_SPIN_HLOUBKY1, IDC_SACHTA1, IDC_SACHTA_DLG1,
                               IDC_ARMATURA1, IDC_ARMATURY1, "Předešlý lom"});
    m_pSkupina2 = skupinaLomu({IDC_SKUPINA2, IDC_POPISEK_TERENU2, IDC_TEREN2, IDC_FIX2, IDC_NIVELETA2,
                               IDC_POPISEK_SPADISTE2, IDC_SPADISTE2, IDC_POPISEK_HLOUBKY2, IDC_KRYTI2, IDC_SPIN_KRYTI2,
                               IDC_DRZET2, IDC_HLOUBKA_SPADISTE2, IDC_SPIN_HLOUBKY2, IDC_SACHTA2, IDC_SACHTA_DLG2,
                               IDC_ARMATURA2, IDC_ARMATURY2, "Vybraný lom"});

    // The section.
    auto* usek = ui::withControlId(new QGroupBox(QStringLiteral("Úsek")), IDC_SKUPINA_USEKU);
    auto* m = new QGridLayout(usek);
    m->setVerticalSpacing(3);
    m->addWidget(popisek(IDC_POPISEK_MATERIALU, "Materiál úseku:"), 0, 0, 1, 4);
    // Made before the material combo although it stands below it, because the material combo takes
    // it as a constructor argument.
    auto* profily = ui::withControlId(new CVyxProfCombo(false), IDC_DIMENZE);
    auto* material = new QHBoxLayout;
    material->addWidget(tlacitko(IDC_MATERIAL_ZPET, "<<"));
    // Without an open project the combo gets a null pointer in place of the list of materials.
    material->addWidget(
        ui::withControlId(new CVyxMatCombo(profily, g_pProject ? &g_pProject->GetMaterialy() : nullptr, false),
                          IDC_MATERIAL),
        1);
    material->addWidget(tlacitko(IDC_MATERIAL_VPRED, ">>"));
    m->addLayout(material, 1, 0, 1, 4);
    m->addWidget(popisek(IDC_POPISEK_DIMENZE, "Dimenze:"), 2, 0, 1, 4);
    auto* dimenze = new QHBoxLayout;
    dimenze->addWidget(tlacitko(IDC_DIMENZE_ZPET, "<<"));
    dimenze->addWidget(profily, 1);
    dimenze->addWidget(tlacitko(IDC_HROMADNE, "..."));
    dimenze->addWidget(tlacitko(IDC_DIMENZE_VPRED, ">>"));
    m->addLayout(dimenze, 3, 0, 1, 4);
    m->addWidget(zaskrtnuti(IDC_BEZ_MATERIALU, "Úsek bez materiálu"), 4, 0, 1, 4);
    auto* prikazy = new QHBoxLayout;
    prikazy->addWidget(tlacitko(IDC_OBJEKT, "Objekt..."));
    prikazy->addWidget(tlacitko(IDC_KATALOG, "Viroriviz..."));
    prikazy->addWidget(tlacitko(IDC_PRUTOKY, "Průtoky..."));
    m->addLayout(prikazy, 5, 0, 1, 4);
    m->addWidget(popisek(IDC_POPISEK_DELKY, "Délka:"), 6, 0);
    m->addWidget(cislo(IDC_DELKA, 2, NEZADANO), 6, 1);
    m->addWidget(new QLabel(QStringLiteral("m")), 6, 2);
    // This caption and the fixation box on the next line share one grid cell. NastavSkupiny shows
    // one and hides the other: the average slope for a route or network, the box otherwise.
    m->addWidget(popisek(IDC_POPISEK_PRUM_SPADU, "Prům. spád:"), 7, 0);
    m->addWidget(zaskrtnuti(IDC_FIX_SPAD, "Spád:"), 7, 0);
    m->addWidget(cislo(IDC_SPAD, 1, 0.0), 7, 1);
    auto* spinSpadu = new QHBoxLayout;
    spinSpadu->addWidget(ui::withControlId(new CVyxDblSpinBtnCtrl(-400, 400, 1, 10), IDC_SPIN_SPADU));
    spinSpadu->addWidget(new QLabel(QStringLiteral("‰")));
    m->addLayout(spinSpadu, 7, 2);
    m->addWidget(popisek(IDC_POPISEK_KAPACITY, "Kapacita:"), 8, 0);
    m->addWidget(cislo(IDC_KAPACITA, 1, NEZADANO), 8, 1);
    m->addWidget(new QLabel(QStringLiteral("l/s")), 8, 2);
    m->addWidget(popisek(IDC_POPISEK_PRUTOKU, "Průtok:"), 9, 0);
    m->addWidget(cislo(IDC_PRUTOK, 1, NEZADANO), 9, 1);
    m->addWidget(new QLabel(QStringLiteral("l/s")), 9, 2);
    prava->addWidget(usek);
    prava->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    prava->addWidget(napoveda, 0, Qt::AlignRight);
    stred->addLayout(prava);
    sloupec->addLayout(stred, 1);

    // The context menu: its first sub-menu is shown.
    m_pMenu = std::make_unique<QMenu>();
    QMenu* menu = m_pMenu->addMenu(QStringLiteral("CONTEXT_NIV"));
    // The command's id travels in the action's data. The handler of the reference menu reads it
    // from there, and UpdateContextMenu uses it to find the entry it enables.
    auto polozka = [](QMenu* kam, const char* text, int id) { kam->addAction(QString::fromUtf8(text))->setData(id); };
    polozka(menu, "Ukaž v situaci", IDC_UKAZ);
    polozka(menu, "Ukaž v řezu", IDC_UKAZ_V_REZU);
    polozka(menu, "Vyber ve výkrese...", ID_VYBER_VE_VYKRESE);
    menu->addSeparator();
    polozka(menu, "Přenes výšku odbočky", ID_PRENES_VYSKU);
    polozka(menu, "Relativní výška", ID_RELATIVNI_VYSKA);
    menu->addSeparator();
    polozka(menu, "Sbalit vše", ID_SBALIT_VSE);
    polozka(menu, "Rozbalit vše", ID_ROZBALIT_VSE);
    // The level reference, offered on the headers of the level columns.
    m_pMenuReference = std::make_unique<QMenu>();
    polozka(m_pMenuReference.get(), "Vrch", ID_VRCH);
    polozka(m_pMenuReference.get(), "Osa", ID_OSA);
    polozka(m_pMenuReference.get(), "Dno", ID_DNO);
    connect(m_pMenuReference.get(), &QMenu::triggered, this, [this](QAction* a) { OnPrikaz(a->data().toInt()); });

    AddToolTip(IDC_AUTO, L"Navrhne automaticky niveletu pro celou trasu / síť podle zadaných parametrů");
    AddToolTip(IDC_SPAD_V_REZU, L"Zadání spádu úseku / úseků ukázáním v řezu");
    AddToolTip(IDC_PRIDEJ, L"Přidá lomový bod (výškový lom nivelety) ukázáním v řezu");
    AddToolTip(IDC_VYMAZ, L"Vymaže lomový bod ukázáním v řezu");
    AddToolTip(IDC_UKAZ_REZ, L"Zobrazí řez");
    AddToolTip(IDC_VYKRESLI, L"Vykreslí ve výkresu řez vybrané trasy nebo všecny řezy vybrané sítě nebo projektu");
    AddToolTip(IDC_SMAZ_REZ, L"Smaže z výkresu řez vybrané trasy nebo všecny řezy vybrané sítě nebo projektu");
    AddToolTip(IDC_INFO, L"Zobrazí okno s dalšími informacemi o trase / řezu");
    for (int id : {int(IDC_FIX1), int(IDC_FIX2)})
        AddToolTip(id, L"Zafixuje hodnotu nivelety (mění se vždy neafixovaná hodnota)");
    for (int id : {int(IDC_DRZET1), int(IDC_DRZET2)})
        AddToolTip(id, L"Zafixuje výšku spadiště (rozdíl spadiště - niveleta)");
    AddToolTip(IDC_FIX_SPAD, L"Zafixuje sklon úseku (mění se vždy neafixovaná hodnota)");
    for (int id : {int(IDC_SACHTA1), int(IDC_SACHTA2)})
        AddToolTip(id, L"Lomový bod má / nemá šachtu");
    for (int id : {int(IDC_SACHTA_DLG1), int(IDC_SACHTA_DLG2)})
        AddToolTip(id, L"Zobrazí dialog pro výběr a editaci parametrů šachty");
    AddToolTip(IDC_KRYTI1, L"Krytí potrubí vztažené k UT v prvním bodě vybraného úseku");
    AddToolTip(IDC_KRYTI2, L"Krytí potrubí vztažené k UT v koncovém bodě vybraného úseku");
    AddToolTip(IDC_HLOUBKA_SPADISTE1, L"Hloubka spadiště prvního bodu vybraného úseku");
    AddToolTip(IDC_HLOUBKA_SPADISTE2, L"Hloubka spadiště druhého bodu vybraného úseku");
    AddToolTip(IDC_TEREN1, L"Výška upraveného terénu prvního bodu vybraného úseku");
    AddToolTip(IDC_TEREN2, L"Výška upraveného terénu koncového bodu vybraného úseku");
    AddToolTip(IDC_NIVELETA1, L"Výška nivelety potrubí prvního bodu vybraného úseku");
    AddToolTip(IDC_NIVELETA2, L"Výška nivelety potrubí koncového bodu vybraného úseku");
    AddToolTip(IDC_SPADISTE1, L"Výška horní nivelety potrubí spadiště prvního bodu vybraného úseku");
    AddToolTip(IDC_SPADISTE2, L"Výška horní nivelety potrubí spadiště koncového bodu vybraného úseku");
    AddToolTip(IDC_MATERIAL, L"Materiál potrubí úseku");
    AddToolTip(IDC_DIMENZE, L"Dimenze potrubí úseku");
    AddToolTip(IDC_KATALOG, L"Zobrazí diadlog pro editci materiálů");
    AddToolTip(IDC_PRUTOKY, L"Zobrazí dialog pro definici průtoku v úseku");
    AddToolTip(IDC_OBJEKT, L"Nastaví úsek jako objekt z zobrazí dialog pro definici vlastností");
    AddToolTip(IDC_MATERIAL_ZPET, L"Nastaví materiál všem úsekům až do začáku stoky");
    AddToolTip(IDC_MATERIAL_VPRED, L"Nastaví materiál všem úsekům až do konce stoky");
    AddToolTip(IDC_DIMENZE_ZPET, L"Nastaví profil všem úsekům až do začáku stoky");
    for (int id : {int(IDC_ARMATURA1), int(IDC_ARMATURA2)})
        AddToolTip(id, L"V lomovém bodě je armatura");
    for (int id : {int(IDC_ARMATURY1), int(IDC_ARMATURY2)})
        AddToolTip(id, L"Otevře dialog armatur...");
    AddToolTip(IDC_HROMADNE, L"Otevře dialog na hromadnou změnu materiálů...");
    AddToolTip(IDC_BEZ_MATERIALU, L"Úsek nemá definovaný materiál, kreslí se jen spodek nivelety (např. příkop)");
}

CVxcDlgNiv::~CVxcDlgNiv() = default;

// Joins up what the constructor built: columns for the tree, spins with their edits, clicks with
// OnPrikaz, event filters on the tree and its header. It ends by putting the page into the state
// for no selection, so that the groups and buttons are consistent before a first row is chosen.
bool CVxcDlgNiv::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    VytvorSloupce();
    m_pTerBod = nullptr;
    m_pLom1 = m_pLom2 = nullptr;
    // These are the five pairs that editSpinu maps as well. A spin added here but not there would
    // report under its own id, which poleEditu does not know, and its value would be ignored.
    for (auto [spin, edit] : {std::pair{int(IDC_SPIN_KRYTI1), int(IDC_KRYTI1)}, {int(IDC_SPIN_KRYTI2), int(IDC_KRYTI2)},
                              {int(IDC_SPIN_HLOUBKY1), int(IDC_HLOUBKA_SPADISTE1)},
                              {int(IDC_SPIN_HLOUBKY2), int(IDC_HLOUBKA_SPADISTE2)}, {int(IDC_SPIN_SPADU), int(IDC_SPAD)}})
        if (auto* s = control<CVyxDblSpinBtnCtrl>(spin))
            s->SetBuddy(control(edit));
    for (QPushButton* b : findChildren<QPushButton*>()) {
        const int id = ui::controlId(b);
        // A button without a positive id has no command to send. The help button and the two show
        // buttons are left out of this wiring.
        if (id == IDC_NAPOVEDA || id == IDC_UKAZ || id == IDC_UKAZ_V_REZU || id <= 0)
            continue;
        // The id is captured by value, because the loop variable is gone by the time of the click.
        connect(b, &QPushButton::clicked, this, [this, id] { OnPrikaz(id); });
    }
    for (QCheckBox* b : findChildren<QCheckBox*>()) {
        const int id = ui::controlId(b);
        // The clicked signal, not toggled: Zaskrtni sets the boxes from code while the groups are
        // filled, and that must not run the command as if the user had asked for it.
        connect(b, &QCheckBox::clicked, this, [this, id] { OnPrikaz(id); });
    }
    if (auto* c = control<CVyxMatCombo>(IDC_MATERIAL))
        connect(c, &CVyxMatCombo::zmenaVyberu, this, [this] { OnMaterialZvolen(); });
    // The activated signal comes from a choice by the user and not from filling the list, so
    // showing a section's size does not write it back.
    if (auto* c = control<QComboBox>(IDC_DIMENZE))
        connect(c, qOverload<int>(&QComboBox::activated), this, [this] { OnDimenzeZvolena(); });
    // These three are results to read, not values to enter, and poleEditu has no field for them.
    for (int id : {int(IDC_DELKA), int(IDC_KAPACITA), int(IDC_PRUTOK)})
        Povol(id, false);
    // The headers of the level columns offer the level reference.
    if (Strom() && Strom()->Header())
        Strom()->Header()->installEventFilter(this);
    // Space in the tree and in its cell edits (children of the viewport, made on demand).
    if (Strom()) {
        Strom()->installEventFilter(this);
        if (QWidget* v = Strom()->Viewport()) {
            v->installEventFilter(this);
            // Covers the children that exist now; editors made later are picked up in eventFilter
            // when the viewport reports a new child.
            for (QWidget* dite : v->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                dite->installEventFilter(this);
        }
    }
    // NastavSkupiny comes first because it settles the pair, which NastavOvladace then reads to
    // decide on the buttons.
    NastavSkupiny(0, false, nullptr);
    NastavOvladace(nullptr);
    return true;
}

void CVxcDlgNiv::VytvorSloupce()
{
    const CTreeListCtrl& s = StromCtrl();
    // The array begins with column 1, hence the i - 1 below. The two level captions end with a
    // line break: their second line is kept for the name of the reference, which TextHlavicky
    // adds.
    const wchar_t* hlavicky[] = {L"Stan.", L"PT", L"UT", L"Niveleta\n", L"Spadiště\n", L"Sklon", L"DN/d", L"Popis",
                                 L"Poznámka"};
    // The numeric columns 1 to 7 are aligned right, the two text columns 8 and 9 left. The width
    // of 50 is provisional until the stored widths are applied at the end.
    for (int i = 1; i < kSloupcu; ++i)
        s.InsertColumn(i, hlavicky[i - 1], i >= 8 ? LVCFMT_LEFT : LVCFMT_RIGHT, 50);
    // The columns that take an editor, here the two terrains, the level and the drop, and the
    // description further down. OnSetInfoStromu has a branch for each; a column made editable
    // without one there would drop what is typed.
    for (int sloupec : {2, 3, 4, 5}) {
        s.SetColumnInput(sloupec, 0, 0);
        s.SetColumnEdit(sloupec, sloupec <= 3 ? 0x105 : 0x125, nullptr);
        s.SetColumnInput(sloupec, 0x24, 0);
    }
    s.SetColumnInput(8, 0, 0);
    s.SetColumnEdit(8, 0x125, nullptr);
    s.SetColumnInput(8, 0x21, 0);
    // Entry 2 of the dialog states belongs to this page; showEvent reads the same entry. Without
    // settings the default widths of that index are used.
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[2].sirky : VychoziSirkySloupcu[2]);
}

std::wstring CVxcDlgNiv::TextHlavicky(int sloupec) const
{
    // Uses m_nReference, so that has to be set before the text is asked for. The blanks at
    // positions 4 and 5 of the table are never returned, as those columns are answered above it,
    // and a column outside 0 to 9 gives an empty text.
    const std::wstring ref = niv::NazevReference(m_nReference);
    if (sloupec == 4)
        return L"Niveleta\n" + ref;
    if (sloupec == 5)
        return L"Spadiště\n" + ref;
    static const wchar_t* hlavicky[] = {L"Bod", L"Stan.", L"PT", L"UT", L"", L"", L"Sklon", L"DN/d", L"Popis",
                                        L"Poznámka"};
    return sloupec >= 0 && sloupec < kSloupcu ? hlavicky[sloupec] : L"";
}

void CVxcDlgNiv::NastavHlavickuNivelety(int reference)
{
    // Stored before the loop, because TextHlavicky builds the captions from it.
    m_nReference = reference;
    for (int sloupec : {4, 5}) {
        // A named variable, since the column structure only points into it and the text must live
        // until SetColumn returns.
        std::wstring text = TextHlavicky(sloupec);
        LvColumn c;
        // Only the text is marked as valid, so the width and alignment of the column are left
        // alone.
        c.mask = LVCF_TEXT;
        c.pszText = text.data();
        StromCtrl().SetColumn(sloupec, c);
    }
    PrekresliStrom();
}

void CVxcDlgNiv::NastavVztazeniNivelety(int reference)
{
    // The reference belongs to a network. With the project selected it is set in the project's
    // networks, with any other object in the network that object belongs to.
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt)
        return;
    // A network that already has this reference is skipped, so choosing the same entry again does
    // not leave the project marked as changed.
    auto nastav = [reference](CVyxBaseSit* sit) {
        if (!sit || sit->GetTypNivelety() == reference)
            return;
        sit->SetTypNivelety(reference);
        // Kept in the project file: the change is offered for saving.
        sit->SetModified(ZMENA_HODNOTY);
    };
    if (objekt->JeDruhu(ccCut)) {
        if (g_pProject)
            for (const auto& [nazev, potomek] : g_pProject->GetPotomci())
                if (auto* sit = dynamic_cast<CVyxSit*>(potomek))
                    nastav(sit);
    } else {
        nastav(objekt->JeDruhu(ccSit) ? static_cast<CVyxSit*>(objekt) : objekt->GetSit());
    }
    // For the project referenceObjektu would answer -1 and the header would lose the reference
    // just chosen, so the chosen value is passed on directly.
    NastavHlavickuNivelety(objekt->JeDruhu(ccCut) ? reference : referenceObjektu(objekt));
    // A shown pair is refilled through its first point; without one the selected object decides.
    NaplnHodnoty(m_pLom1 ? static_cast<CVyxObj*>(m_pLom1) : objekt);
}

// ---------------------------------------------------------------------------------------
// Small helpers of the controls

QWidget* CVxcDlgNiv::Prvek(int id) const
{
    // The page's controls live as long as the page: found once by their id, then kept.
    auto it = m_Prvky.find(id);
    if (it != m_Prvky.end() && it->second)
        return it->second;
    QWidget* w = control(id);
    // A control that is not found is not remembered, so a later call looks for it again.
    if (w)
        m_Prvky[id] = w;
    return w;
}

void CVxcDlgNiv::Povol(int id, bool povolit)
{
    // An id without a control is passed over silently, here and in Zobraz, so callers may run
    // through lists of ids without testing them.
    if (QWidget* w = Prvek(id))
        w->setEnabled(povolit);
}

void CVxcDlgNiv::Zobraz(int id, bool zobrazit)
{
    if (QWidget* w = Prvek(id))
        w->setVisible(zobrazit);
}

void CVxcDlgNiv::NastavText(int id, const std::wstring& text)
{
    // An unchanged text is not set again: no layout and no repaint for it.
    const QString novy = QString::fromStdWString(text);
    // The kinds of control share no common method for their text, so the type is tested in turn; a
    // control of another kind is left as it is.
    if (QWidget* w = Prvek(id)) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->text() != novy)
                e->setText(novy);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // Names of points and objects come from the user. With automatic detection a label
            // could take a text containing angle brackets for markup.
            l->setTextFormat(Qt::PlainText);
            if (l->text() != novy)
                l->setText(novy);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text() != novy)
                b->setText(novy);
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title() != novy)
                g->setTitle(novy);
        }
    }
}

void CVxcDlgNiv::NastavCislo(int id, double hodnota, const wchar_t* format)
{
    // The unset marker must not reach the format, or the label would show it as a real number.
    NastavText(id, hodnota == NEZADANO ? std::wstring() : formatuj(format, hodnota));
}

void CVxcDlgNiv::Zaskrtni(int id, bool zaskrtnuto)
{
    if (auto* b = Prvek<QCheckBox>(id))
        b->setChecked(zaskrtnuto);
}

bool CVxcDlgNiv::Zaskrtnuto(int id) const
{
    auto* b = Prvek<QCheckBox>(id);
    // A box that does not exist counts as not ticked.
    return b && b->isChecked();
}

void CVxcDlgNiv::ObnovSkupiny()
{
    // Call this after the model has changed and any FixaceProZmenu has ended. A pair has
    // precedence over a terrain point, and the selected object is the last resort.
    CVyxObj* objekt = m_pLom1 ? static_cast<CVyxObj*>(m_pLom1) : m_pTerBod;
    // The captions are renewed along with the values, since the change may have renamed the
    // points.
    PojmenujSkupiny();
    NaplnHodnoty(objekt ? objekt : VybranyObjekt());
    PrekresliStrom();
}

void CVxcDlgNiv::PrekresliStrom()
{
    // Asking for a repaint is enough to refresh the cells: columns 1 to 9 hold no text of their
    // own and fetch it through OnDispInfoStromu while they are painted.
    if (Strom()) {
        Strom()->Viewport()->update();
        if (QWidget* v = Strom()->Viewport())
            v->update();
    }
}

// ---------------------------------------------------------------------------------------
// Rows and cells

unsigned CVxcDlgNiv::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    // The base class makes the row and answers with its handle, 0 meaning that there is none; the
    // callers test for that too.
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    // The texts are requested when a cell is drawn, so a row keeps no copy of the heights and
    // cannot fall behind the model.
    for (int sloupec = 1; sloupec < kSloupcu; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    // Colours cover column 0 as well, unlike the callbacks above, because the row of an object's
    // end point is green from the name on.
    for (int sloupec = 0; sloupec < kSloupcu; ++sloupec)
        ObarviBunku(polozka, *bod, sloupec);
    // Cells whose value follows from elsewhere take no editor.
    auto jenProCteni = [&](int sloupec) { NastavStav(polozka, kJenProCteni, kJenProCteni, sloupec); };
    if (auto* lom = dynamic_cast<CVyxLomBod*>(bod)) {
        // A mouth's level and drop are its recipient's or its joint's; an end point has no drop.
        if (lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY)) {
            jenProCteni(4);
            jenProCteni(5);
        } else if (lom->MaPriznak(LOM_KONEC)) {
            // The level of an end point stays editable; only its drop is closed.
            jenProCteni(5);
        }
    } else {
        // A terrain point's level is interpolated from the section's ends.
        jenProCteni(4);
        jenProCteni(5);
    }
    return polozka;
}

void CVxcDlgNiv::ObarviBunku(unsigned polozka, CVyxBod& bod, int sloupec) const
{
    // Works out the colour of one cell: first the colour of the row, then what the column has to
    // add. The result is sent with the row in the low 24 bits and the column in the top byte, so
    // row 0x12 and column 4 give 0x04000012.
    auto* lom = dynamic_cast<CVyxLomBod*>(&bod);
    // The whole row of an object's end point is green; the control's own colour otherwise.
    Colour radek = 0xFFFFFFFF;
    if (lom) {
        // An object on a section colours both of its ends, so the section leaving the point and
        // the one arriving at it are looked at. The first point of a route has no arriving
        // section, the last no leaving one.
        CVyxUsek* vlastni = lom->GetVlastniUsek();
        CVyxUsek* prichozi = lom->GetPredchozi() ? lom->GetPredchozi()->GetVlastniUsek() : nullptr;
        if ((vlastni && vlastni->GetObjekt()) || (prichozi && prichozi->GetObjekt()))
            radek = barvy::kZelena;
    }
    Colour c = radek;
    switch (sloupec) {
    case 2:
    case 3:
        // A terrain height in the colour of its origin.
        if (const CVyxTer* ter = bod.GetTer()) {
            // Columns 2 and 3 stand for terrain layers 0 and 1, hence the subtraction. Bit 1 is
            // tested first, so grey wins if both bits are set; with neither set the row's colour
            // stays.
            const int32_t priznak = ter->GetPriznak(sloupec - 2);
            if (priznak & 1)
                c = barvy::kSeda;
            else if (priznak & 2)
                c = kSvetleModra;
        }
        break;
    case 4:
        // A mouth's level is its recipient's; a terrain point's is interpolated.
        if (!lom)
            c = kSedyText;
        else if (lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY))
            c = barvy::kModra;
        break;
    case 5:
        if (!lom)
            c = kSedyText;
        break;
    case 9:
        // The links in the colour of what is linked.
        try {
            // The window's text colour serves as the mark for no colour: it is the value passed
            // in, and if it comes back unchanged the cell keeps the colour of its row. The same
            // happens when the links cannot be described and the call throws.
            uint32_t vazby = BARVA_TEXTU_OKNA;
            if (!bod.GetPopisVazeb(vazby).empty() && vazby != BARVA_TEXTU_OKNA)
                c = static_cast<Colour>(vazby);
        } catch (const CVyxException&) {
        }
        break;
    default:
        break;
    }
    // A colour that does not change redraws nothing.
    StromCtrl().SendMessage(TLM_SETTEXTCOLOR, (polozka & 0xFFFFFF) | (unsigned(sloupec) << 24), static_cast<LParam>(c));
}

int CVxcDlgNiv::InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni)
{
    // Terrain points hang under the break point at which their section starts. A point with no
    // section of its own, such as the last one of a route, therefore gets no rows and the answer
    // is 0.
    CVyxUsek* usek = bod ? bod->GetVlastniUsek() : nullptr;
    if (!usek)
        return 0;
    const bool vsechny = g_pSettings && g_pSettings->JePrepinac(0x4);
    int pocet = 0;
    for (CVyxTerBod* ter : usek->GetBody()) {
        // Unless the settings ask for all terrain points, those outside the bands are left out. A
        // null entry is skipped either way.
        if (!ter || (!vsechny && !ter->IsVPasech()))
            continue;
        const unsigned radek = InsertPointRow(polozkaBodu, ter, 0);
        if (radek == 0)
            continue;
        ++pocet;
        // Reports the row of the current object so that the caller can select it again; vybrana is
        // left untouched if the object is not among these rows.
        if (ter == aktualni)
            vybrana = radek;
        // The second terrain point goes one level deeper, under the row of the first, and is not
        // added to the count. PrekresliDvojici walks the rows recursively because of this extra
        // level.
        if (CVyxBod* druhy = reinterpret_cast<CVyxBod*>(ter->GetDruhyTerBod())) {
            const unsigned r2 = InsertPointRow(radek, druhy, 0);
            if (r2 != 0 && druhy == aktualni)
                vybrana = r2;
        }
    }
    return pocet;
}

void CVxcDlgNiv::OnDispInfoStromu(NmHdr& hlavicka)
{
    // Delivers the text of one cell whenever the tree draws it. The object comes from the row's
    // own data, the column decides which of its values is shown, and the result is copied into the
    // buffer supplied by the tree.
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // With the sub-item bit set, the column number travels in the field cChildren. Without it the
    // request is for the row itself, which -1 stands for and the name answers.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    // The colours go with the texts, so they follow the model whenever a cell is drawn: a
    // height typed over an interpolated one, the end points of a new object.
    if (auto* bod = dynamic_cast<CVyxBod*>(objekt))
        ObarviBunku(static_cast<unsigned>(info.item.hItem), *bod, std::max(sloupec, 0));
    std::wstring text;
    if (sloupec <= 0) {
        text = NazevDoBunky(*objekt);
    } else if (auto* trasa = dynamic_cast<CVyxTrasa*>(objekt); trasa && sloupec == 3) {
        text = trasa->GetPopis();
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        auto* lom = dynamic_cast<CVyxLomBod*>(bod);
        const int32_t reference = referenceObjektu(bod);
        switch (sloupec) {
        case 1:
            text = formatuj(L"%.2f", bod->GetStaniceni());
            break;
        case 2:
        case 3:
            // Layer 0 is PT and layer 1 is UT. A point without terrain passes the unset marker on,
            // so both cases end in the same helper.
            text = TextVyskyBunky(bod->GetTer() ? bod->GetTer()->GetVyska(sloupec - 2) : NEZADANO);
            break;
        case 4:
            // A mouth takes its joint's level, a terrain point's too, in this network's reference.
            if (lom)
                text = TextVyskyBunky(NiveletaVReferenci(*lom));
            else
                text = TextVyskyBunky(niv::NaReferenci(bod->GetNiveleta(true), reference, bod->GetVnejsiPrumer()));
            break;
        case 5:
            if (lom)
                text = TextVyskyBunky(lom->GetSpadiste(false));
            break;
        case 6:
            // A slope belongs to a section but is shown in the row of the point where the section
            // ends, so the section is taken from the previous point. The first point of a route
            // has none and the cell stays empty.
            if (lom && lom->GetPredchozi() && lom->GetPredchozi()->GetVlastniUsek()) {
                CVyxLomBod* predchozi = lom->GetPredchozi();
                CVyxUsek* usek = predchozi->GetVlastniUsek();
                if (usek->GetObjekt()) {
                    // For an object the cell shows the difference in height, in thousandths of the
                    // unit of the levels, and not a slope. From 250.10 at the start to 250.05 at
                    // the end it reads -50.00.
                    const double start = startovniUroven(predchozi);
                    const double konec = lom->GetNiveleta(true);
                    if (start != NEZADANO && konec != NEZADANO)
                        text = formatuj(L"%.2f", (konec - start) * 1000.0);
                } else {
                    const double spad = niv::SpadUseku(*predchozi);
                    // Extreme slopes are replaced by stars so that they do not spill over the
                    // column. The unset value of -1000 lies inside these limits, which is why it
                    // needs its own test below.
                    if (spad > 9999.0 || spad < -9999.0)
                        text = L"****";
                    else if (spad != NEZADANO)
                        text = formatuj(L"%.1f", spad);
                }
            }
            break;
        case 7:
            if (lom && lom->GetPredchozi() && lom->GetPredchozi()->GetVlastniUsek()) {
                // An object's name takes precedence over the pipe size; a section with neither
                // leaves the cell empty.
                CVyxUsek* usek = lom->GetPredchozi()->GetVlastniUsek();
                if (usek->GetObjekt())
                    text = usek->GetObjekt()->m_strNazev;
                else if (usek->GetProfil())
                    text = usek->GetProfil()->GetPopis();
            }
            break;
        case 8:
            text = bod->GetPopis();
            break;
        case 9:
            text = TextVazeb(*bod);
            break;
        default:
            break;
        }
    }
    // Reached for empty texts as well, so a cell whose value has gone is cleared and does not keep
    // old characters in the buffer.
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

void CVxcDlgNiv::OnSetInfoStromu(NmHdr& hlavicka)
{
    // Takes over what was typed in a cell. The branch for the column writes to the model, and the
    // common end refreshes the groups and the tree; branches that return early have changed
    // nothing.
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* bod = dynamic_cast<CVyxBod*>(reinterpret_cast<CVyxObj*>(info.item.lParam));
    if (!bod || !info.item.pszText)
        return;
    // Column 0 has no branch below, so a request without a sub-item ends there without a write.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    const std::wstring text = info.item.pszText;
    auto* lom = dynamic_cast<CVyxLomBod*>(bod);
    switch (sloupec) {
    case 2:
    case 3:
        // A typed height is the height: the added constant is for drawing texts (Space).
        if (ZadejTerenZTextu(*bod, sloupec - 2, text, 0))
            PrekresliStrom();
        break;
    case 8:
        bod->NastavPopis(text);
        break;
    case 4:
        // A mouth shows its recipient's level: its cell is not edited here.
        if (!lom || lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY))
            return;
        {
            // The guard lives in a block of its own, so that it has settled the fixations before
            // the groups are refilled at the end of the method.
            FixaceProZmenu fixace(m_pLom1, m_pLom2);
            // If the text is not accepted, the present level is written back into the buffer in
            // place of what was typed.
            if (!NastavNiveletuZTextu(*lom, text, false))
                KopirujDoBunky(info.item.pszText, info.item.cchTextMax, TextNivelety(*lom, false));
        }
        break;
    case 5:
        // The same points whose drop cell InsertPointRow locks: mouths and end points.
        if (!lom || lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY | LOM_KONEC))
            return;
        {
            FixaceProZmenu fixace(m_pLom1, m_pLom2);
            NastavSpadisteZTextu(*lom, text, false);
        }
        break;
    default:
        return;
    }
    if (lom) {
        // The markers in the drawn profile follow the new levels; the pair and its colours
        // stay as the user chose them (the selected row may be either member).
        ObarviSkupiny();
        NaplnHodnoty(m_pLom1 ? static_cast<CVyxObj*>(m_pLom1) : lom);
    } else if (m_pTerBod) {
        // A terrain point's row: its group shows the new height, the section's values stay.
        NaplnHodnoty(m_pTerBod);
    }
    PrekresliStrom();
}

void CVxcDlgNiv::OnOverEditace(const NmTvDispInfo& zaznam)
{
    // Handles a height while it is being edited in a cell, in columns 2 to 5. An empty text, or
    // one that does not begin with a number, is not worth checking yet and is ignored.
    const int sloupec = (zaznam.item.mask & TLIF_SUBITEM) ? zaznam.item.cChildren : 0;
    if (sloupec < 2 || sloupec > 5 || !zaznam.item.pszText || !*zaznam.item.pszText)
        return;
    double hodnota = 0.0;
    // Reads the number at the start of the text and tolerates what follows it, so 251.30 m counts
    // as 251.30. A result of 0 means that no number was found.
    if (os::parseLeadingDouble(zaznam.item.pszText, hodnota) == 0)
        return;
    if (g_pProject)
        g_pProject->CheckElevation(hodnota, zaznam.item.pszText);
    // The groups of what is selected: the pair, or a terrain point alone.
    NaplnHodnoty(m_pLom1 ? static_cast<CVyxObj*>(m_pLom1) : m_pTerBod);
}

void CVxcDlgNiv::UpdateContextMenu(const NmTreeListContextMenu& zaznam)
{
    if (!m_pMenu)
        return;
    CVyxTabsTreeDialog::UpdateContextMenu(zaznam);
    // Remembered for OnRelativniVyska, which runs only after the menu has been used and must act
    // on the column the menu was opened for.
    m_nSloupecMenu = static_cast<int>(StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    // The relative height applies to the columns that hold heights, 2 to 5; elsewhere the entry is
    // greyed.
    for (QAction* a : m_pMenu->findChildren<QAction*>())
        if (a->data().toInt() == ID_RELATIVNI_VYSKA)
            a->setEnabled(m_nSloupecMenu >= 2 && m_nSloupecMenu <= 5);
}

// ---------------------------------------------------------------------------------------
// Messages

ui::Result CVxcDlgNiv::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // Exceptions from the model end here and are shown to the user, so none of them travels on
    // into the event loop. The message then counts as answered with 0.
    try {
        switch (message) {
        // A number entered in an edit or changed by a spin: wParam is the control that sends it,
        // lParam points to the value, and a message lacking either is ignored.
        case WM_VX_HODNOTA: {
            auto* odesilatel = reinterpret_cast<QWidget*>(wParam);
            const auto* hodnota = reinterpret_cast<const double*>(lParam);
            if (!odesilatel || !hodnota)
                return 0;
            const int id = editSpinu(ui::controlId(odesilatel));
            // The text the page wrote itself commits nothing when the focus leaves it; Enter
            // commits it (a retyped value may be the rounded one the edit shows).
            if (id == ui::controlId(odesilatel))
                if (auto* e = qobject_cast<CDoubleEdit*>(odesilatel);
                    e && !e->PotvrzujeEnterem() && !e->isModified()) {
                    // Compares the edit with the text that NaplnHodnoty last put there. Example: a
                    // level of 250.1234 is shown as 250.12. Merely leaving that edit would
                    // otherwise enter 250.12 and lower the point by 0.0034.
                    const auto zobrazeno = m_Zobrazeno.find(id);
                    if (zobrazeno != m_Zobrazeno.end() && zobrazeno->second == e->text())
                        return 0;
                }
            OnHodnotaZadana(id, *hodnota);
            return 0;
        }
        case WM_VX_POSUN:
            return OnSmiZmenit(reinterpret_cast<QWidget*>(wParam));
        case TLM_SETCOLUMNEDIT:
            if (lParam)
                OnOverEditace(*reinterpret_cast<const NmTvDispInfo*>(lParam));
            return 0;
        case WWVC_CLEAR_TREES:
        case WWVC_PROJECT_RESET:
            // The points are about to go, so the page lets go of them before the base class clears
            // the trees. The break leads on to the base class, unlike the branches that return.
            m_hParovyRadek = 0;
            m_pLom1 = m_pLom2 = nullptr;
            m_pTerBod = nullptr;
            SkryjInfo();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
    return CVyxTabsTreeDialog::onMessage(message, wParam, lParam);
}

void CVxcDlgNiv::PustObjekt(const CVyxObj* objekt)
{
    // Called for an object that is going away. Both points of the pair are dropped even if only
    // one of them goes, because the groups and the section need the two together. The parameter is
    // compared and not dereferenced, and an active FixaceProZmenu sees the nulls and leaves the
    // points alone.
    if (objekt && (objekt == m_pLom1 || objekt == m_pLom2 || objekt == m_pTerBod)) {
        // The groups show the pair until the rebuild selects a row again.
        m_hParovyRadek = 0;
        m_pLom1 = m_pLom2 = nullptr;
        m_pTerBod = nullptr;
    }
    CVyxTabsTreeDialog::PustObjekt(objekt);
}

ui::Result CVxcDlgNiv::OnModelChanged(ui::WParam data, int druh)
{
    // The list of materials has changed while a section is shown, so its combos are filled again.
    // Without a pair, or without a section after its first point, there is nothing to refill.
    if (druh == POZADAVEK_MATERIALY && m_pLom1 && m_pLom1->GetVlastniUsek())
        NaplnVuvuvadaz(m_pLom1->GetVlastniUsek());
    if (g_pSettings)
        g_pSettings->ZapomenOdpoved(15);
    return CVyxTabsTreeDialog::OnModelChanged(data, druh);
}

LResult CVxcDlgNiv::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    // A change of selection is handled completely by this page and is not passed to the base
    // class.
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        OnSelChanged(static_cast<unsigned>(z.itemNew.hItem), static_cast<unsigned>(z.itemOld.hItem));
        return 0;
    }
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}

void CVxcDlgNiv::OnPrikaz(int id)
{
    // Buttons, boxes and menu entries all arrive here from Qt signals. Qt does not support
    // exceptions leaving a slot, so they are caught and shown at this point.
    try {
        switch (id) {
        case IDC_VYKRESLI: OnVykresliRez(); break;
        case IDC_SMAZ_REZ: OnSmazRez(); break;
        case IDC_UKAZ_REZ: OnUkazRez(); break;
        case IDC_PRIDEJ: OnPridejLom(); break;
        case IDC_SPAD_V_REZU: OnSpadVRezu(); break;
        case IDC_AUTO: OnAutoNiveleta(); break;
        case IDC_INFO: OnInfo(); break;
        // The id of the box is passed along, because OnFixace reads the new state from the box
        // itself.
        case IDC_FIX1: OnFixace(niv::Prepinac::Niveleta1, id); break;
        case IDC_DRZET1: OnFixace(niv::Prepinac::DrzetSpadiste1, id); break;
        case IDC_FIX2: OnFixace(niv::Prepinac::Niveleta2, id); break;
        case IDC_FIX_SPAD: OnFixace(niv::Prepinac::Spad, id); break;
        case IDC_DRZET2: OnDrzetSpadiste2(); break;
        case ID_RELATIVNI_VYSKA: OnRelativniVyska(); break;
        case ID_PRENES_VYSKU: OnPrenesVyskuOdbocky(); break;
        case ID_VRCH: NastavVztazeniNivelety(NIVELETA_VRCH); break;
        case ID_OSA: NastavVztazeniNivelety(NIVELETA_OSA); break;
        case ID_DNO: NastavVztazeniNivelety(NIVELETA_DNO); break;
        case IDC_PRUTOKY:
        case IDC_VYMAZ:
            break;
        case IDC_SACHTA1: case IDC_SACHTA2: case IDC_SACHTA_DLG1: case IDC_SACHTA_DLG2:
        case IDC_ARMATURA1: case IDC_ARMATURA2: case IDC_ARMATURY1: case IDC_ARMATURY2:
        case IDC_OBJEKT: case IDC_BEZ_MATERIALU: case IDC_KATALOG: case IDC_HROMADNE:
        case IDC_MATERIAL_ZPET: case IDC_MATERIAL_VPRED: case IDC_DIMENZE_ZPET: case IDC_DIMENZE_VPRED:
            OnVybava(id);
            break;
        default:
            // Commands this page does not handle go to the base class, among them collapsing and
            // expanding the tree.
            CVyxTabsTreeDialog::OnPrikaz(id);
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

bool CVxcDlgNiv::eventFilter(QObject* objekt, QEvent* udalost)
{
    // The filter serves the tree, its viewport, the cell editors inside it and the header. Without
    // a tree the pointer is null and the tests below fall through to the base class.
    QWidget* viewport = Strom() ? Strom()->Viewport() : nullptr;
    // Cell editors are created when editing starts. Installing the filter on a new child is what
    // makes Space work inside an editor as well.
    if (viewport && objekt == viewport && udalost->type() == QEvent::ChildAdded)
        if (auto* dite = qobject_cast<QWidget*>(static_cast<QChildEvent*>(udalost)->child()))
            dite->installEventFilter(this);
    // Space is taken from the tree, from its viewport and from direct children of the viewport,
    // with the header excepted.
    if (viewport && udalost->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(udalost)->key() == Qt::Key_Space &&
        (objekt == Strom() || objekt == viewport ||
         (objekt->parent() == viewport && objekt != Strom()->Header()))) {
        try {
            // Returning true swallows the key, so that no blank is typed into the cell. When the
            // focused column holds no height, OnMezernik answers false and Space keeps its usual
            // effect.
            if (OnMezernik())
                return true;
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
            // The key is swallowed after a failure as well, or the blank would still end up in the
            // cell once the message is closed.
            return true;
        }
    }
    if (Strom() && objekt == Strom()->Header()) {
        QWidget* hlavicka = Strom()->Header();
        if (udalost->type() == QEvent::ContextMenu) {
            auto* e = static_cast<QContextMenuEvent*>(udalost);
            const HdHitTestInfo zasah = Strom()->Header()->HitTest(e->pos());
            const int sloupec = zasah.iItem;
            // The reference menu is offered on the level and drop columns, and only while a
            // reference is known, which it is not for the project.
            if ((sloupec == 4 || sloupec == 5) && m_nReference >= 0 && m_pMenuReference) {
                m_pMenuReference->popup(e->globalPos());
                return true;
            }
        } else if (udalost->type() == QEvent::Paint) {
            // The header paints itself, then the level columns get their split button's arrow.
            static_cast<QObject*>(hlavicka)->event(udalost);
            KresliSipkyReference(*hlavicka);
            return true;
        } else if (udalost->type() == QEvent::MouseButtonPress || udalost->type() == QEvent::MouseButtonDblClick) {
            auto* e = static_cast<QMouseEvent*>(udalost);
            // Only a left press on an arrow is taken. Elsewhere on the header the event goes on,
            // so its usual mouse handling still works.
            if (e->button() == Qt::LeftButton && m_pMenuReference)
                for (int sloupec : {4, 5})
                    if (ObdelnikSipkyReference(sloupec).contains(e->position().toPoint())) {
                        const QRect r = ObdelnikSipkyReference(sloupec);
                        // The menu opens just below the arrow, lined up with its left edge. The
                        // rectangle is in header coordinates and popup wants those of the screen.
                        m_pMenuReference->popup(hlavicka->mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
                        return true;
                    }
        }
    }
    return CVyxTabsTreeDialog::eventFilter(objekt, udalost);
}

QRect CVxcDlgNiv::ObdelnikSipkyReference(int sloupec) const
{
    // One rectangle serves both for drawing the arrow and for testing the click, so the two cannot
    // drift apart. An empty rectangle means no arrow: an unknown reference, another column or a
    // hidden header.
    const TreeListHeader* hlavicka = Strom() ? Strom()->Header() : nullptr;
    if (!hlavicka || (sloupec != 4 && sloupec != 5) || m_nReference < 0 || !hlavicka->isVisible())
        return {};
    const QRect polozka = hlavicka->ItemRect(sloupec);
    constexpr int sirka = 14;
    // A column narrower than two arrows, that is 28 pixels, gets none, so that its caption stays
    // readable.
    if (polozka.width() < 2 * sirka)
        return {};
    // The lower line of the two-line caption, at the right edge, as a split button has it.
    const int horni = polozka.top() + polozka.height() / 2;
    // QRect counts its right and bottom pixels as inside. A caption at x 200 that is 100 wide and
    // 40 high from y 0 has right 299 and bottom 39: the arrow then starts at x 283 and y 20 and
    // measures 14 by 18.
    return QRect(polozka.right() - sirka - 2, horni, sirka, polozka.bottom() - horni - 1);
}

void CVxcDlgNiv::KresliSipkyReference(QWidget& hlavicka) const
{
    // Qt allows painting on a widget only during its paint event; this is called from eventFilter
    // while that event of the header is being delivered, after the header's own painting.
    QPainter malir(&hlavicka);
    for (int sloupec : {4, 5}) {
        const QRect r = ObdelnikSipkyReference(sloupec);
        if (r.isEmpty())
            continue;
        malir.setPen(palette().color(QPalette::Mid));
        // The separating line stands two pixels to the left of the clickable rectangle.
        malir.drawLine(r.topLeft() - QPoint(2, 0), r.bottomLeft() - QPoint(2, 0));
        const QPoint stred = r.center();
        QPolygon trojuhelnik;
        trojuhelnik << QPoint(stred.x() - 4, stred.y() - 2) << QPoint(stred.x() + 4, stred.y() - 2)
                    << QPoint(stred.x(), stred.y() + 2);
        malir.setPen(Qt::NoPen);
        malir.setBrush(palette().color(QPalette::ButtonText));
        malir.drawPolygon(trojuhelnik);
    }
}

bool CVxcDlgNiv::OnMezernik()
{
    // Takes a height from the drawing for the focused cell and moves on to the next row, so that a
    // column can be filled by pressing Space repeatedly. The result tells eventFilter whether the
    // key was used.
    const CTreeListCtrl& s = StromCtrl();
    const int sloupec = static_cast<int>(s.GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    if (sloupec < 2 || sloupec > 5)
        return false;
    // The column fits but no row is selected: the key is still consumed, though nothing is
    // changed.
    if (s.GetSelectedItem() == 0)
        return true;
    if (sloupec <= 3) {
        // No height came from the drawing, so the cell, its editor and the selected row stay as
        // they are.
        if (!SetTerrainFromDrawing(sloupec - 2))
            return true;
    } else {
        // Ends with this branch, so the fixations are settled before ObnovSkupiny reads them.
        FixaceProZmenu fixace(m_pLom1, m_pLom2);
        SetLevelFromDrawing(sloupec == 5);
    }
    // What was typed in the cell gives way to the height from the drawing.
    s.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    const unsigned vybrana = s.GetSelectedItem();
    // At the last row there is no next one, and the last visible row is used instead, so the focus
    // stays within the tree.
    unsigned dalsi = vybrana != 0 ? s.GetNextItem(vybrana, TVGN_NEXTVISIBLE) : 0;
    if (dalsi == 0)
        dalsi = s.GetNextItem(TVI_ROOT, TVGN_LASTVISIBLE);
    // The groups are refreshed before the next row is selected, because that selection usually
    // brings another pair.
    ObnovSkupiny();
    PrekresliStrom();
    // The same column in the next row, ready for the next Space.
    if (dalsi != 0)
        s.SendMessage(TLM_SELECTCELL, static_cast<WParam>(sloupec), static_cast<LParam>(dalsi));
    return true;
}

// ---------------------------------------------------------------------------------------
// Selection and the groups

void CVxcDlgNiv::OnSelChanged(unsigned polozka, unsigned stara)
{
    if (polozka == 0)
        return;
    // The same row, another column (a click into a cell to edit it): the pair the user has
    // chosen stays as it is.
    if (polozka == stara)
        return;
    const CTreeListCtrl& s = StromCtrl();
    // The old partner row gets its default background back before m_hParovyRadek is changed;
    // afterwards nothing would know which row was coloured. The value 0xFFFFFFFF stands for the
    // control's own colour.
    if (m_hParovyRadek != 0)
        s.SendMessage(TLM_SETBKCOLOR, (m_hParovyRadek & 0xFFFFFF) | 0xFF000000u, static_cast<LParam>(0xFFFFFFFF));
    // Example: row B is selected and A, the row before it, is its partner. A click on A keeps the
    // pair A and B and makes B the partner row. The values in the groups are those of the same two
    // points, so they are not filled again.
    if (polozka == m_hParovyRadek && stara != 0 && m_pLom1 && m_pLom2) {
        // The other member of the pair: the pair stays, the colours swap.
        m_hParovyRadek = stara;
        NastavSkupiny(polozka, true, nullptr);
    } else {
        // Everything belonging to the old selection is cleared first. NastavSkupiny sets only what
        // the new row provides, and a leftover pointer would let edits write to points that are no
        // longer shown.
        m_hParovyRadek = 0;
        m_pLom2 = m_pLom1 = nullptr;
        m_pTerBod = nullptr;
        CVyxObj* objekt = nullptr;
        GetItemObject(polozka, objekt);
        if (g_pProject)
            g_pProject->SetVybranyObjekt(objekt);
        // The order of these steps matters: NastavSkupiny finds the pair, NastavOvladace sets the
        // buttons and visibility by it, and NaplnHodnoty comes last because for points it narrows
        // the enabled edits through PovolEditace.
        NastavHlavickuNivelety(referenceObjektu(objekt));
        NastavSkupiny(polozka, false, objekt);
        NastavOvladace(objekt);
        NaplnHodnoty(objekt);
        EnableShowButtons(objekt);
    }
    update();
}

void CVxcDlgNiv::NastavSkupiny(unsigned polozka, bool prepnout, CVyxObj* objekt)
{
    const CTreeListCtrl& s = StromCtrl();
    if (prepnout) {
        // Within the same pair only the roles change. The captions keep their wording and the
        // colours show which point is selected.
        m_bPrvniVybrany = !m_bPrvniVybrany;
    } else {
        // Undoes what a route or network may have changed on the section group, before the new row
        // is looked at.
        NastavText(IDC_POPISEK_DELKY, L"Délka:");
        Zobraz(IDC_POPISEK_PRUM_SPADU, false);
        Zobraz(IDC_FIX_SPAD, true);
        if (!objekt || objekt->JeDruhu(ccSit | ccTrasa | ccCut | ccPripojka)) {
            // Networks and routes have no points to show, so both point groups are hidden and the
            // section group turns to totals: overall length and average slope. The project, a
            // connection or no object keep the groups, with empty titles.
            const bool kontejner = objekt && objekt->JeDruhu(ccSit | ccTrasa);
            m_pSkupina1->setVisible(!kontejner);
            m_pSkupina2->setVisible(!kontejner);
            if (kontejner) {
                NastavText(IDC_POPISEK_DELKY, L"Celk. délka:");
                Zobraz(IDC_POPISEK_PRUM_SPADU, true);
                Zobraz(IDC_FIX_SPAD, false);
                return;
            }
            m_pSkupina1->setTitle(QString());
            m_pSkupina2->setTitle(QString());
        } else if (objekt->JeDruhu(ccTerBod | ccDruhyTerBod)) {
            // A terrain point uses the first group alone. Marking the first as selected gives that
            // group the colour of the selection.
            m_pSkupina1->setVisible(true);
            m_pSkupina2->setVisible(false);
            m_pTerBod = static_cast<CVyxBod*>(objekt);
            m_bPrvniVybrany = true;
            m_pSkupina1->setTitle(QString::fromStdWString(
                FormatujZpravu(L"Terénní bod - stanič: %.2f m", m_pTerBod->GetStaniceni())));
            m_pSkupina2->setTitle(QString());
        } else if (auto* lom = dynamic_cast<CVyxLomBod*>(objekt)) {
            m_pSkupina1->setVisible(true);
            m_pSkupina2->setVisible(true);
            // Terrain points are children of the break points' rows, so stepping between siblings
            // leads from break point to break point. The previous point is preferred as the
            // partner, which shows the section that ends at the selected point.
            const unsigned predchozi = s.GetNextItem(polozka, TVGN_PREVIOUS);
            auto* lomPred = dynamic_cast<CVyxLomBod*>(ObjektPolozky(predchozi));
            if (predchozi != 0 && lomPred) {
                m_hParovyRadek = predchozi;
                m_bPrvniVybrany = false;
                m_bParSPredchozim = true;
                // In both arrangements m_pLom1 is the earlier point and m_pLom2 the one after it.
                // Much of the page relies on this, as the section shown is the one that m_pLom1
                // owns.
                m_pLom1 = lomPred;
                m_pLom2 = lom;
                PojmenujSkupiny();
            } else {
                // The first point of a route has no predecessor and is paired with the next one,
                // so the section shown is the one it starts.
                const unsigned dalsi = s.GetNextSiblingItem(polozka);
                auto* lomDalsi = dynamic_cast<CVyxLomBod*>(ObjektPolozky(dalsi));
                m_bPrvniVybrany = true;
                m_pSkupina1->setTitle(QString::fromStdWString(FormatujZpravu(L"Vybraný lom: %ls", lom->GetName())));
                // The only point of a route has no partner. Both pair pointers stay null, and
                // NaplnHodnoty answers that with empty groups.
                if (dalsi == 0 || !lomDalsi) {
                    m_pSkupina2->setTitle(QString());
                    ObarviSkupiny();
                    return;
                }
                m_hParovyRadek = dalsi;
                m_bParSPredchozim = false;
                // Here the selected point is the first of the pair; m_bParSPredchozim is false so
                // that the captions say so.
                m_pLom1 = lom;
                m_pLom2 = lomDalsi;
                PojmenujSkupiny();
            }
        } else {
            m_pSkupina1->setTitle(QString());
            m_pSkupina2->setTitle(QString());
        }
    }
    if (m_hParovyRadek != 0) {
        const ui::Color o = BARVA_ORANZOVA;
        // The byte that holds the column number in ObarviBunku is 0xFF here, to address the row as
        // a whole. The colour is put together with red lowest: RGB 255, 128, 0 would become
        // 0x0080FF.
        s.SendMessage(TLM_SETBKCOLOR, (m_hParovyRadek & 0xFFFFFF) | 0xFF000000u,
                      static_cast<LParam>(Colour(o.r) | (Colour(o.g) << 8) | (Colour(o.b) << 16)));
    }
    ObarviSkupiny();
}

void CVxcDlgNiv::PojmenujSkupiny()
{
    // Without a complete pair the captions set by NastavSkupiny stay, for instance that of a
    // terrain point.
    if (!m_pLom1 || !m_pLom2)
        return;
    // The captions name the points as they are now: an object renames its end points.
    if (m_bParSPredchozim) {
        // The wording depends on how the pair was formed, not on which of its rows is selected
        // now, so it stays the same when the selection moves between the two.
        m_pSkupina1->setTitle(QString::fromStdWString(FormatujZpravu(L"Předchozí lom: %ls", m_pLom1->GetName())));
        m_pSkupina2->setTitle(QString::fromStdWString(FormatujZpravu(L"Vybraný lom: %ls", m_pLom2->GetName())));
    } else {
        m_pSkupina1->setTitle(QString::fromStdWString(FormatujZpravu(L"Vybraný lom: %ls", m_pLom1->GetName())));
        m_pSkupina2->setTitle(QString::fromStdWString(FormatujZpravu(L"Následující lom: %ls", m_pLom2->GetName())));
    }
}

void CVxcDlgNiv::ObarviSkupiny()
{
    // The selected point is green-blue and its partner orange, like the background of the
    // partner's row.
    const QColor prvni = qBarva(m_bPrvniVybrany ? BARVA_ZELENOMODRA : BARVA_ORANZOVA);
    const QColor druha = qBarva(m_bPrvniVybrany ? BARVA_ORANZOVA : BARVA_ZELENOMODRA);
    for (auto [g, c] : {std::pair{m_pSkupina1, prvni}, std::pair{m_pSkupina2, druha}}) {
        // Only the window colour is changed in a copy of the palette. The number edits use that
        // same role for their background and so take on the colour of their group.
        QPalette p = g->palette();
        p.setColor(QPalette::Window, c);
        g->setPalette(p);
    }
    // The pair marked in the drawn profile.
    SmazDocasnouGrafiku(true, true);
    // Either point of the pair leads to the same route; for a terrain point its own route is used.
    // With neither there is nothing to mark.
    CVyxBod* bod = m_pLom1 ? static_cast<CVyxBod*>(m_pLom1) : m_pTerBod;
    CVyxTrasa* trasa = bod ? bod->GetTrasa() : nullptr;
    // The markers need a drawn profile to stand in. Old ones have been removed above in any case,
    // so a change of selection leaves none behind.
    if (trasa && trasa->IsRezVykreslen()) {
        // Colour indices near the group colours, two steps on.
        const int oranzova = 30 + 2, zelenomodra = 130 + 2;
        if (m_pLom1)
            m_pLom1->ZvyrazniVRezu(m_bPrvniVybrany ? zelenomodra : oranzova);
        if (m_pTerBod)
            m_pTerBod->ZvyrazniVRezu(zelenomodra);
        if (m_pLom2)
            m_pLom2->ZvyrazniVRezu(m_bPrvniVybrany ? oranzova : zelenomodra);
    }
}

void CVxcDlgNiv::NastavOvladace(CVyxObj* objekt)
{
    // Decides which buttons, boxes and captions suit the selected object. It works with the kind
    // of object and with the pair, so NastavSkupiny has to come first; for points PovolEditace
    // later narrows the edits again.
    const bool bod = JeBod(objekt);
    auto* lom = dynamic_cast<CVyxLomBod*>(objekt);
    const bool zlom = lom != nullptr;
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    const bool rez = trasa && trasa->IsRezVykreslen();

    // A break point speaks for the section it starts. The last point of a route starts none and
    // speaks for the one that arrives there; a point alone on its route has neither.
    CVyxUsek* usek = nullptr;
    if (lom)
        usek = lom->GetVlastniUsek() ? lom->GetVlastniUsek()
                                     : (lom->GetPredchozi() ? lom->GetPredchozi()->GetVlastniUsek() : nullptr);
    else if (bod)
        usek = static_cast<CVyxBod*>(objekt)->GetUsek(true);
    // A section of the point's and no object on it: its material, size and the no-material
    // mark (an object has no pipe to leave out; a lone point has no section at all).
    const bool bezObjektu = bod && usek && !usek->GetObjekt();
    for (int id : {int(IDC_MATERIAL), int(IDC_DIMENZE)})
        Zobraz(id, bezObjektu);
    Zobraz(IDC_BEZ_MATERIALU, bezObjektu);
    if (!bod) {
        // No section shown: no object's name either; the project has no material at all.
        NastavText(IDC_POPISEK_MATERIALU, L"Materiál úseku:");
        // The buttons for spreading a material or size are hidden for the project and come back
        // here for a network or a route.
        const bool projekt = objekt && objekt->JeDruhu(ccCut);
        for (int id : {int(IDC_MATERIAL_ZPET), int(IDC_DIMENZE_ZPET), int(IDC_MATERIAL_VPRED), int(IDC_DIMENZE_VPRED),
                       int(IDC_HROMADNE)})
            Zobraz(id, !projekt);
    }

    // An automatic proposal needs a network, a route or one of its points; it is not offered for
    // the whole project.
    Povol(IDC_AUTO, objekt && !objekt->JeDruhu(ccCut));
    // These commands work in the drawn profile and make no sense without it.
    for (int id : {int(IDC_PRIDEJ), int(IDC_SPAD_V_REZU), int(IDC_UKAZ_REZ)})
        Povol(id, rez);
    // For the project and a network the button is offered without asking whether a profile is
    // drawn at all; for a route or a point that route's own profile decides.
    Povol(IDC_SMAZ_REZ, (objekt && objekt->JeDruhu(ccCut | ccSit)) || rez);
    Povol(IDC_VYKRESLI, objekt != nullptr);
    Povol(IDC_VYMAZ, lom && lom->MaPriznak(0x100));
    for (int id : {int(IDC_SACHTA1), int(IDC_SACHTA_DLG1), int(IDC_SACHTA2), int(IDC_SACHTA_DLG2)})
        Povol(id, zlom);
    // The start of a connection lies at its joint. If the joint is not a break point but lies
    // inside a section, the manhole box of the first group is closed.
    if (zlom && lom->IsPrvni() && lom->MaPriznak(LOM_USTI_PRIPOJKY)) {
        auto* pripojka = dynamic_cast<CVyxPripojka*>(lom->GetTrasa());
        CVyxBod* napojeni = pripojka ? pripojka->GetBodNapojeni() : nullptr;
        if (napojeni && !napojeni->JeDruhu(ccLomBod))
            Povol(IDC_SACHTA1, false);
    }
    // Fittings belong to pressure pipes, so a gravity route, or an object without a route, has
    // these controls disabled.
    const bool tlakova = trasa && !trasa->IsGravitacni();
    // The first group serves terrain points too, so any point opens it; the second group needs a
    // break point.
    Povol(IDC_ARMATURA1, bod && tlakova);
    Povol(IDC_ARMATURY1, bod && tlakova);
    Povol(IDC_ARMATURA2, zlom && tlakova);
    Povol(IDC_ARMATURY2, zlom && tlakova);
    // An end point has no drop, so there is none to hold.
    Povol(IDC_DRZET1, zlom && m_pLom1 && !m_pLom1->MaPriznak(LOM_KONEC));
    Povol(IDC_DRZET2, zlom && m_pLom2 && !m_pLom2->MaPriznak(LOM_KONEC));
    Povol(IDC_TEREN1, bod);
    Povol(IDC_TEREN2, zlom);
    Povol(IDC_OBJEKT, bod);
    Povol(IDC_BEZ_MATERIALU, bod);
    Povol(IDC_FIX_SPAD, zlom);
    Povol(IDC_FIX1, zlom && !lom->MaPriznak(LOM_USTI));
    Povol(IDC_FIX2, zlom);
    Povol(IDC_PRUTOKY, bod);
    Povol(IDC_SPAD, zlom);
    Povol(IDC_SPIN_SPADU, zlom);
    const bool objektUseku = m_pLom1 && m_pLom1->GetVlastniUsek() && m_pLom1->GetVlastniUsek()->GetObjekt();
    // Spreading backwards needs something before the pair and spreading forwards something after
    // it, so the first point of a route closes the one and the last point the other. A section
    // with an object has no material to pass on.
    Povol(IDC_MATERIAL_ZPET, m_pLom1 && !m_pLom1->IsPrvni() && !objektUseku);
    Povol(IDC_DIMENZE_ZPET, m_pLom1 && !m_pLom1->IsPrvni() && !objektUseku);
    Povol(IDC_MATERIAL_VPRED, m_pLom2 && !m_pLom2->IsPosledni() && !objektUseku);
    Povol(IDC_DIMENZE_VPRED, m_pLom2 && !m_pLom2->IsPosledni() && !objektUseku);
    const bool usti = lom && lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY);
    // At a mouth the same fields carry the height of the branch, so the captions change with the
    // point. Only the captions of the first group are set here.
    const wchar_t* spadiste = !lom ? L" " : (usti ? L"Výška odbočky:" : L"Spadiště:");
    const wchar_t* drzet = !lom ? L" " : (usti ? L"Držet převýšení" : L"Držet spadiště");
    NastavText(IDC_POPISEK_SPADISTE1, spadiste);
    NastavText(IDC_DRZET1, drzet);
}

void CVxcDlgNiv::NaplnHodnoty(CVyxObj* objekt)
{
    // The single way in which this method writes to an edit; it also records the text for the
    // comparison in onMessage. An edit filled past it would be taken for something the user
    // entered.
    auto zobraz = [this](int id, const std::wstring& text) {
        if (auto* e = Prvek<QLineEdit>(id)) {
            const QString novy = QString::fromStdWString(text);
            if (e->text() != novy)
                e->setText(novy);
            // Cleared even if the text was equal. When the user has typed a value that comes out
            // the same as the stored one, setText is skipped and the edit would go on counting as
            // modified.
            e->setModified(false);
            // What the page wrote: leaving the edit untouched commits nothing.
            m_Zobrazeno[id] = novy;
        }
    };
    // An unset value (-1000) is an empty edit, the slope of a section without levels too,
    // as the tree's cells show it: "-1000.0 ‰" would read as a slope.
    auto cislo = [&](int id, double hodnota, const wchar_t* format) {
        zobraz(id, hodnota == NEZADANO ? std::wstring() : formatuj(format, hodnota));
    };
    // A row without a pair of its own (the project, a connection, the only point of a route)
    // shows nothing in the groups: the values of the pair shown before would stand there
    // under another caption. A terrain point has no drop and no fixations of its own.
    auto vyprazdni = [&](bool skupina1, bool skupina2, bool usek) {
        // Collects the ids of the parts named by the three flags and then empties them in one go.
        // The material controls are not among them, as ZobrazVybavuUseku takes care of those.
        std::vector<int> edity, boxy;
        if (skupina1) {
            edity.insert(edity.end(), {IDC_NIVELETA1, IDC_TEREN1, IDC_KRYTI1, IDC_SPADISTE1, IDC_HLOUBKA_SPADISTE1});
            boxy.insert(boxy.end(), {IDC_FIX1, IDC_DRZET1, IDC_SACHTA1, IDC_ARMATURA1});
        }
        if (skupina2) {
            edity.insert(edity.end(), {IDC_NIVELETA2, IDC_TEREN2, IDC_KRYTI2, IDC_SPADISTE2, IDC_HLOUBKA_SPADISTE2});
            boxy.insert(boxy.end(), {IDC_FIX2, IDC_DRZET2, IDC_SACHTA2, IDC_ARMATURA2});
        }
        if (usek) {
            edity.insert(edity.end(), {IDC_SPAD, IDC_DELKA, IDC_PRUTOK, IDC_KAPACITA});
            boxy.push_back(IDC_FIX_SPAD);
        }
        for (int id : edity)
            zobraz(id, std::wstring());
        for (int id : boxy)
            Zaskrtni(id, false);
    };
    if (!objekt || objekt->JeDruhu(ccCut | ccSit)) {
        vyprazdni(true, true, true);
        return;
    }
    if (objekt->JeDruhu(ccPripojka)) {
        vyprazdni(true, true, true);
        return;
    }
    if (auto* trasa = dynamic_cast<CVyxTrasa*>(objekt)) {
        // Average slope of a route: the difference between the levels at its last and first points
        // over its length, in per mille. From 250.00 down to 249.00 over 50.00 m it is (249 - 250)
        // / 50 * 1000 = -20.0.
        double spad = NEZADANO;
        if (!trasa->IsPrazdny()) {
            const double zacatek = startovniUroven(trasa->PrvniLomBod());
            const double konec = startovniUroven(trasa->GetPosledniBod());
            const double delka = trasa->GetKonecneStaniceni();
            // A missing level would enter the sum as -1000, and a route of no length would divide
            // by zero. In either case the slope stays unset and the edit is empty.
            if (zacatek != NEZADANO && konec != NEZADANO && delka > 0.0)
                spad = (konec - zacatek) / delka * 1000.0;
        }
        cislo(IDC_SPAD, spad, L"%.1f");
        cislo(IDC_DELKA, trasa->IsPrazdny() ? 0.0 : trasa->GetKonecneStaniceni(), L"%.2f");
        zobraz(IDC_PRUTOK, std::wstring());
        zobraz(IDC_KAPACITA, std::wstring());
        return;
    }
    if (m_pTerBod && objekt == m_pTerBod) {
        // The second group is emptied although it is hidden, so that no values of an earlier pair
        // remain in it. The section's fields keep their place and are filled below.
        vyprazdni(false, true, false);
        for (int id : {int(IDC_SPADISTE1), int(IDC_HLOUBKA_SPADISTE1)})
            zobraz(id, std::wstring());
        for (int id : {int(IDC_FIX1), int(IDC_DRZET1), int(IDC_SACHTA1)})
            Zaskrtni(id, false);
        CVyxUsek* usek = m_pTerBod->GetUsek(false);
        cislo(IDC_NIVELETA1, m_pTerBod->GetNiveleta(true), L"%.2f");
        // Layer 1, the UT height: OnHodnotaZadana writes the same layer for a terrain point, so
        // what is shown is what is edited.
        cislo(IDC_TEREN1, m_pTerBod->GetTer() ? m_pTerBod->GetTer()->GetVyska(1) : NEZADANO, L"%.2f");
        NastavText(IDC_POPISEK_TERENU1, L"UT:");
        cislo(IDC_KRYTI1, m_pTerBod->GetHloubka(), L"%.2f");
        zobraz(IDC_PRUTOK, std::wstring());
        if (usek) {
            cislo(IDC_KAPACITA, usek->GetKapacita(), L"%.1f");
            CVyxLomBod* start = usek->GetLomBod();
            // The slope is asked of the point at which the section starts; a section without such
            // a point shows an empty edit.
            cislo(IDC_SPAD, start ? niv::SpadUseku(*start) : NEZADANO, L"%.2f");
            cislo(IDC_DELKA, usek->GetDelka(), L"%.2f");
            Zaskrtni(IDC_FIX_SPAD, usek->IsDrzetSpad());
            if (!usek->GetObjekt())
                NaplnVuvuvadaz(usek);
        }
        ZobrazVybavuUseku(usek);
        Zaskrtni(IDC_ARMATURA1, m_pTerBod->GetKovani() != nullptr);
        PovolEditace();
        return;
    }
    // A break point without a partner ends here. The edits are emptied first and then enabled or
    // disabled for a missing pair.
    if (!m_pLom1 || !m_pLom2) {
        vyprazdni(true, true, true);
        PovolEditace();
        return;
    }
    // Index 0 is the earlier point and its group, index 1 the later one. The tables below keep to
    // that order, so one loop fills both groups.
    CVyxLomBod* lomy[2] = {m_pLom1, m_pLom2};
    const int idNiveleta[2] = {IDC_NIVELETA1, IDC_NIVELETA2};
    const int idSpadiste[2] = {IDC_SPADISTE1, IDC_SPADISTE2};
    const int idHloubka[2] = {IDC_HLOUBKA_SPADISTE1, IDC_HLOUBKA_SPADISTE2};
    const int idTeren[2] = {IDC_TEREN1, IDC_TEREN2};
    const int idPopisTerenu[2] = {IDC_POPISEK_TERENU1, IDC_POPISEK_TERENU2};
    const int idKryti[2] = {IDC_KRYTI1, IDC_KRYTI2};
    const int idPopisHloubky[2] = {IDC_POPISEK_HLOUBKY1, IDC_POPISEK_HLOUBKY2};
    // How depth is measured is a setting of the network; without a network type 0 gives the
    // caption.
    const CVyxBaseSit* sit = m_pLom1->GetSit();
    const std::wstring popisHloubky = niv::PopisekHloubky(sit ? sit->GetTypHloubky() : 0);
    for (int i = 0; i < 2; ++i) {
        CVyxLomBod* l = lomy[i];
        cislo(idNiveleta[i], l->GetNiveleta(true), L"%.2f");
        // Shown only for a point marked as having a drop; otherwise the edit stays empty and does
        // not repeat the level.
        const double spadiste = l->MaPriznak(LOM_SPADISTE) ? l->GetSpadiste(true) : NEZADANO;
        cislo(idSpadiste[i], spadiste, L"%.2f");
        // The depth is the drop minus the level: 251.50 over 250.20 gives 1.30. If either is unset
        // the difference would be meaningless, so the field is left empty.
        cislo(idHloubka[i], spadiste != NEZADANO && l->GetNiveleta(true) != NEZADANO ? spadiste - l->GetNiveleta(true)
                                                                                      : NEZADANO,
              L"%.2f");
        // The terrain layer is chosen for either point on its own, so one group may show UT while
        // the other shows PT. The caption is set to match.
        const int vrstva = niv::IndexReferencnihoTerenu(*l);
        const double teren = l->GetTer() ? l->GetTer()->GetVyska(vrstva) : NEZADANO;
        cislo(idTeren[i], teren, L"%.2f");
        // The cover opens by its terrain and fixation below (PovolEditace), set once.
        NastavText(idPopisTerenu[i], vrstva == 1 ? L"UT:" : L"PT:");
        cislo(idKryti[i], l->GetHloubka(), L"%.2f");
        NastavText(idPopisHloubky[i], popisHloubky);
    }
    // At least two of the three values shown fixed; the pair takes them with a change.
    const niv::Fixace f = niv::ZobrazeneFixace(*m_pLom1, *m_pLom2);
    // The section between the two points belongs to the first of them. It may be missing, so the
    // uses below test for it.
    CVyxUsek* usek = m_pLom1->GetVlastniUsek();
    Zaskrtni(IDC_FIX1, f.niveleta1);
    Zaskrtni(IDC_FIX2, f.niveleta2);
    Zaskrtni(IDC_FIX_SPAD, usek && f.spad);
    Zaskrtni(IDC_DRZET1, f.drzet1);
    // Read from the second point itself; OnDrzetSpadiste2 writes it back the same way, apart from
    // the four fixations of the pair.
    Zaskrtni(IDC_DRZET2, m_pLom2->IsDrzetSpadiste());
    Zaskrtni(IDC_SACHTA1, m_pLom1->MaSachtu());
    Zaskrtni(IDC_SACHTA2, m_pLom2->MaSachtu());
    Zaskrtni(IDC_ARMATURA1, m_pLom1->GetKovani() != nullptr);
    Zaskrtni(IDC_ARMATURA2, m_pLom2->GetKovani() != nullptr);
    Povol(IDC_SACHTA_DLG1, m_pLom1->MaSachtu());
    Povol(IDC_SACHTA_DLG2, m_pLom2->MaSachtu());
    // A bold caption tells that the section is an object. The font is set only when that changes,
    // because a new font lays out the button again.
    if (auto* b = Prvek<QPushButton>(IDC_OBJEKT); b && b->font().bold() != (usek && usek->GetObjekt())) {
        QFont pismo = b->font();
        pismo.setBold(usek && usek->GetObjekt());
        b->setFont(pismo);
    }
    if (usek) {
        cislo(IDC_KAPACITA, usek->GetKapacita(), L"%.1f");
        cislo(IDC_SPAD, niv::SpadUseku(*m_pLom1), L"%.1f");
        cislo(IDC_DELKA, usek->GetDelka(), L"%.2f");
        // After a level edit the section's material is what the combos show already.
        if (!usek->GetObjekt() && !m_bJenHodnoty)
            NaplnVuvuvadaz(usek);
    }
    // Follows the filling of the combos, since for an object it empties them again and puts the
    // object's name in.
    ZobrazVybavuUseku(usek);
    PovolEditace();
}

void CVxcDlgNiv::ZobrazVybavuUseku(CVyxUsek* usek)
{
    // An object shows its name in place of the material; a section without material (a
    // ditch) has no combos; the box shows the section's own flag.
    const bool objekt = usek && usek->GetObjekt();
    // Taken from the section alone; without a section both flags are false and the box ends up
    // unticked.
    const bool bezMaterialu = usek && usek->IsVlastniMaterial();
    Zaskrtni(IDC_BEZ_MATERIALU, bezMaterialu);
    NastavText(IDC_POPISEK_MATERIALU, objekt ? L"Objekt:" : L"Materiál úseku:");
    auto* materialy = Prvek<CVyxMatCombo>(IDC_MATERIAL);
    auto* profily = Prvek<QComboBox>(IDC_DIMENZE);
    if (materialy) {
        // With both lists emptied the combo has no current entry and so displays its placeholder,
        // which is where the object's name goes.
        if (objekt) {
            materialy->clear();
            if (profily)
                profily->clear();
        }
        materialy->setPlaceholderText(objekt ? QString::fromStdWString(usek->GetObjekt()->m_strNazev) : QString());
    }
    // Without a section the visibility set by NastavOvladace is left as it is.
    if (!usek)
        return;
    Zobraz(IDC_BEZ_MATERIALU, !objekt);
    // For an object the material combo stays visible, as it carries the name, while the size combo
    // and the spreading buttons go. A section without material hides both combos.
    Zobraz(IDC_MATERIAL, !bezMaterialu);
    Zobraz(IDC_DIMENZE, !objekt && !bezMaterialu);
    for (int id : {int(IDC_MATERIAL_ZPET), int(IDC_DIMENZE_ZPET), int(IDC_MATERIAL_VPRED), int(IDC_DIMENZE_VPRED)})
        Zobraz(id, !objekt);
    Zobraz(IDC_HROMADNE, true);
}

void CVxcDlgNiv::PovolEditace()
{
    // Opens and closes the edits by the fixations of the pair: niv::SpocitejPovoleni decides and
    // this method applies it. It also runs without a pair, and must run again whenever a fixation
    // or the shown pair changes.
    const bool zlom = m_pLom1 && m_pLom2;
    const niv::Povoleni p = niv::SpocitejPovoleni(m_pLom1, m_pLom2, zlom);
    // Cover is measured from the terrain. Without a height in the layer the point refers to, a
    // typed cover could not be turned into a level, so the edit and its spin stay closed.
    auto maTeren = [](const CVyxLomBod* l) {
        return l && l->GetTer() && l->GetTer()->GetVyska(niv::IndexReferencnihoTerenu(*l)) != NEZADANO;
    };
    Povol(IDC_NIVELETA1, p.niveleta1);
    Povol(IDC_KRYTI1, p.kryti1 && maTeren(m_pLom1));
    Povol(IDC_SPIN_KRYTI1, p.kryti1 && maTeren(m_pLom1));
    Povol(IDC_NIVELETA2, p.niveleta2);
    Povol(IDC_KRYTI2, p.kryti2 && maTeren(m_pLom2));
    Povol(IDC_SPIN_KRYTI2, p.kryti2 && maTeren(m_pLom2));
    Povol(IDC_SPAD, p.spad && zlom);
    Povol(IDC_SPIN_SPADU, p.spad && zlom);
    Povol(IDC_SPADISTE1, p.spadiste1);
    Povol(IDC_HLOUBKA_SPADISTE1, p.hloubka1);
    Povol(IDC_SPIN_HLOUBKY1, p.spinHloubky1);
    Povol(IDC_SPADISTE2, p.spadiste2);
    Povol(IDC_HLOUBKA_SPADISTE2, p.hloubka2);
    Povol(IDC_SPIN_HLOUBKY2, p.spinHloubky2);
    // A terrain point: its terrain edit alone, which writes the layer it shows.
    if (m_pTerBod && !zlom)
        Povol(IDC_TEREN1, true);
}

// ---------------------------------------------------------------------------------------
// Editing

void CVxcDlgNiv::OnHodnotaZadana(int id, double hodnota)
{
    // A terrain point's row: its terrain edit alone, the UT height it shows.
    if (!m_pLom1 && m_pTerBod && id == IDC_TEREN1) {
        // Nothing is redrawn if the terrain height was not accepted or did not lead to a change.
        if (niv::ZadejTeren(*m_pTerBod, 1, hodnota)) {
            NaplnHodnoty(m_pTerBod);
            PrekresliStrom();
        }
        return;
    }
    // The remaining fields describe a pair; a value arriving after the pair has been dropped is
    // ignored.
    if (!m_pLom1 || !m_pLom2)
        return;
    niv::Pole pole;
    if (!poleEditu(id, pole))
        return;
    // The pair's heights before, to redraw only the cells that show what changed.
    auto vysky = [](const CVyxLomBod* l) {
        const CVyxTer* t = l->GetTer();
        return std::array<double, 4>{l->GetNiveleta(true), l->GetSpadiste(true), t ? t->GetVyska(0) : NEZADANO,
                                     t ? t->GetVyska(1) : NEZADANO};
    };
    // Taken before the guard and the change, so that the comparison below sees what the entry
    // really moved, including the other point.
    const std::array<double, 4> pred1 = vysky(m_pLom1), pred2 = vysky(m_pLom2);
    niv::Vysledek v = niv::Vysledek::Nic;
    {
        // The guard wraps the entry alone. It has to end before NaplnHodnoty, which reads the
        // fixations of the points again.
        FixaceProZmenu fixace(m_pLom1, m_pLom2);
        v = niv::Zadej(*m_pLom1, *m_pLom2, pole, hodnota);
    }
    // The balloon explains the refusal at the edit concerned. The refill that follows puts the old
    // value back in place of the typed one.
    if (v == niv::Vysledek::Odmitnuto)
        if (auto* e = Prvek<CDoubleEdit>(id))
            e->ShowErrorBalloon(L"Nelze změnit, změňte fixaci nivelety nebo spadiště", e->TitulekBalonku().c_str());
    // Only the values changed: the groups' texts and boxes, and the cells that show them.
    m_bJenHodnoty = true;
    // The flag keeps NaplnHodnoty from loading the material combos for a mere change of height. It
    // is reset on the way out through an exception too; left set, it would make the next selection
    // show the previous section's material.
    try {
        NaplnHodnoty(m_pLom1);
    } catch (...) {
        m_bJenHodnoty = false;
        throw;
    }
    m_bJenHodnoty = false;
    const std::array<double, 4> po1 = vysky(m_pLom1), po2 = vysky(m_pLom2);
    // Compares the places from od up to but not including po. Place 0 is the level, 1 the drop, 2
    // and 3 the terrains.
    auto zmena = [](const std::array<double, 4>& a, const std::array<double, 4>& b, std::size_t od, std::size_t po) {
        for (std::size_t i = od; i < po; ++i)
            if (a[i] != b[i])
                return true;
        return false;
    };
    // A terrain height can be interpolated from its neighbours, so a change may show in rows
    // outside the pair and the whole tree is repainted. For levels and drops the affected cells
    // are known and only those are drawn.
    if (zmena(pred1, po1, 2, 4) || zmena(pred2, po2, 2, 4))
        PrekresliStrom();
    else
        PrekresliDvojici({zmena(pred1, po1, 0, 1), zmena(pred1, po1, 1, 2)},
                         {zmena(pred2, po2, 0, 1), zmena(pred2, po2, 1, 2)});
}

void CVxcDlgNiv::PrekresliDvojici(const Zmena& lom1, const Zmena& lom2)
{
    QWidget* viewport = Strom() ? Strom()->Viewport() : nullptr;
    // Repaints the cells that depend on the changed heights. Example with the rows A, B, C, D, the
    // pair B and C, and a new level at C: the level and slope of C, the terrain points under B and
    // C, and the slope in row D.
    const bool zmenaLom1 = lom1.niveleta || lom1.spadiste, zmenaLom2 = lom2.niveleta || lom2.spadiste;
    if (!viewport || !m_pLom1 || !m_pLom2 || (!zmenaLom1 && !zmenaLom2))
        return;
    const CTreeListCtrl& s = StromCtrl();
    // The pair's rows are the selected one and its paired row.
    unsigned prvni = s.GetSelectedItem();
    // Either member of the pair may be the selected one, so the two rows are swapped if the first
    // does not turn out to be m_pLom1.
    unsigned druhy = m_hParovyRadek;
    if (ObjektPolozky(prvni) != m_pLom1)
        std::swap(prvni, druhy);
    // If the rows still do not match the points, the tree and the pair are out of step; repainting
    // everything is then the way to miss nothing.
    if (ObjektPolozky(prvni) != m_pLom1 || ObjektPolozky(druhy) != m_pLom2) {
        PrekresliStrom();
        return;
    }
    auto bunka = [&](unsigned polozka, int sloupec) {
        if (polozka == 0)
            return;
        Rect r;
        // On the way in this message expects the handle of the row in the left field; on the way
        // out the structure holds the rectangle of the cell.
        r.left = static_cast<int>(polozka);
        // A zero answer means there is no rectangle to draw, as for a row that is not displayed.
        if (s.SendMessage(TVM_GETITEMRECT, 0x180u | (unsigned(sloupec) << 24), reinterpret_cast<LParam>(&r)))
            viewport->update(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    // The level of a point and the slope of the section ending there, or its drop.
    auto bod = [&](unsigned polozka, const Zmena& z) {
        // Moving a point tilts the section that ends there, whose slope stands in the same row.
        if (z.niveleta) {
            bunka(polozka, 4);
            bunka(polozka, 6);
        }
        if (z.spadiste)
            bunka(polozka, 5);
    };
    // The interpolated levels of the terrain points of a section (the rows under its start).
    std::function<void(unsigned)> tereny = [&](unsigned rodic) {
        // Goes down recursively, because a second terrain point sits beneath the first. The lambda
        // calls itself and therefore needs a named std::function; a row handle of 0 ends it at
        // once.
        for (unsigned p = rodic != 0 ? s.GetChildItem(rodic) : 0; p != 0; p = s.GetNextSiblingItem(p)) {
            bunka(p, 4);
            tereny(p);
        }
    };
    bod(prvni, lom1);
    // The section arriving at the first point hangs under the row before it, and its interpolated
    // levels move with that point. A change of the drop alone does not touch them.
    if (lom1.niveleta)
        tereny(s.GetNextItem(prvni, TVGN_PREVIOUS));
    // The section between the pair depends on both points, so its terrain rows and its slope are
    // redrawn whichever of them changed.
    tereny(prvni);
    bunka(druhy, 6);
    bod(druhy, lom2);
    // The section leaving the second point has its terrain rows under that point, and its slope in
    // the row after it.
    if (zmenaLom2) {
        tereny(druhy);
        bunka(s.GetNextSiblingItem(druhy), 6);
    }
}

int CVxcDlgNiv::OnSmiZmenit(QWidget* edit)
{
    // The answer to WM_VX_POSUN: 1 for the slope and the two covers while their fixation box is
    // not ticked, 0 if it is ticked and for every other edit.
    switch (ui::controlId(edit)) {
    case IDC_SPAD: return Zaskrtnuto(IDC_FIX_SPAD) ? 0 : 1;
    case IDC_KRYTI1: return Zaskrtnuto(IDC_FIX1) ? 0 : 1;
    case IDC_KRYTI2: return Zaskrtnuto(IDC_FIX2) ? 0 : 1;
    default: return 0;
    }
}

void CVxcDlgNiv::OnFixace(niv::Prepinac co, int idZaskrtnuti)
{
    if (!m_pLom1 || !m_pLom2)
        return;
    // From the fixations shown: the box clicked shows them.
    niv::Fixace f = niv::ZobrazeneFixace(*m_pLom1, *m_pLom2);
    // The click has already changed the box, so its present state is the wanted one. The switch
    // may affect other fixations of the pair as well, which is why four boxes are written back
    // below.
    niv::Prepni(f, co, Zaskrtnuto(idZaskrtnuti));
    // Here the user sets the fixations deliberately, so they are stored at once and not under
    // FixaceProZmenu, which would undo them as no height has changed.
    niv::ZapisFixace(*m_pLom1, *m_pLom2, f);
    Zaskrtni(IDC_FIX1, f.niveleta1);
    Zaskrtni(IDC_FIX2, f.niveleta2);
    Zaskrtni(IDC_FIX_SPAD, f.spad);
    Zaskrtni(IDC_DRZET1, f.drzet1);
    // Edits of values that are now fixed close and others open, without waiting for another
    // selection.
    PovolEditace();
}

void CVxcDlgNiv::OnDrzetSpadiste2()
{
    if (!m_pLom2)
        return;
    const bool drzet = Zaskrtnuto(IDC_DRZET2);
    // Only a real change is written and marked, so the point is not offered for saving for
    // nothing.
    if (m_pLom2->IsDrzetSpadiste() != drzet) {
        m_pLom2->SetDrzetSpadiste(drzet);
        m_pLom2->SetModified(ZMENA_BODU_NIVELETA);
    }
    // With all four fixations of the pair in force, the second point's fields depend on its held
    // drop: they open when it is held and close when it is released.
    if (m_pLom1 && niv::ZobrazeneFixace(*m_pLom1, *m_pLom2).VsechnyCtyri())
        for (int id : {int(IDC_NIVELETA2), int(IDC_KRYTI2), int(IDC_SPADISTE2)})
            Povol(id, drzet);
    // The drop depth of the second point opens when its height is no longer held.
    const niv::Povoleni p = niv::SpocitejPovoleni(m_pLom1, m_pLom2, m_pLom1 != nullptr);
    Povol(IDC_HLOUBKA_SPADISTE2, p.hloubka2);
}

void CVxcDlgNiv::OnPrenesVyskuOdbocky()
{
    // Moves the pipe that a branch flows into to the height at which the branch arrives. It
    // applies to the start of a route that carries a drop, and the value is read before anything
    // moves.
    auto* bod = dynamic_cast<CVyxLomBod*>(VybranyObjekt());
    if (!bod || !bod->MaPriznak(LOM_ZACATEK) || !bod->MaPriznak(LOM_SPADISTE))
        return;
    const double d = bod->GetSpadiste(true);
    if (d == NEZADANO)
        return;
    // Only the heights named move: a held drop or level of the points set here stays where
    // it is (a connection's start moved with its drop would be its joint's level, which a
    // joint inside a section refuses, and the start would lose its held drop).
    CVyxTrasa* trasa = bod->GetTrasa();
    // Three cases: a route into its recipient, a connection into a break point, and a connection
    // into the middle of a section. In the first two the joint takes the height directly and the
    // drop, now without a difference, is removed.
    if (trasa && trasa->JeDruhu(ccTrasa) && bod->GetRecipient()) {
        bod->GetRecipient()->NastavNiveletu(d, true, true, true);
        bod->ZrusSpadiste();
    } else if (auto* pripojka = dynamic_cast<CVyxPripojka*>(trasa)) {
        CVyxBod* napojeni = pripojka->GetBodNapojeni();
        if (auto* lom = dynamic_cast<CVyxLomBod*>(napojeni)) {
            lom->NastavNiveletu(d, true, true, true);
            bod->ZrusSpadiste();
        } else if (napojeni) {
            // A joint inside a section has no level of its own to set, as it is interpolated from
            // the ends. The whole section has to move, so the user is asked first.
            if (ui::messageBox(this, L"Přípojka je napojená do úseku, posunout celý úsek?", TITULEK_VYXCUT,
                               ui::Buttons::YesNo, ui::Icon::Question) == ui::IdYes) {
                auto* ter = dynamic_cast<CVyxTerBod*>(napojeni);
                if (!ter)
                    VYX_THROW("Chyba v datech - napojovací bod není ani LomBod ani TerBod");
                CVyxUsek* usek = ter->GetUsek(false);
                CVyxLomBod* zacatek = usek ? usek->GetLomBod() : nullptr;
                CVyxLomBod* konec = usek ? usek->GetKoncovyBod() : nullptr;
                if (zacatek && konec) {
                    // With both ends lacking a level there is nothing to shift from. They are
                    // given the branch height first, so that the joint has a level for the
                    // calculation below.
                    if (!zacatek->HasNiveleta() && !konec->HasNiveleta()) {
                        zacatek->NastavNiveletu(d, false, true, true);
                        konec->NastavNiveletu(d, false, true, true);
                    }
                    // Outer diameter of the connection's first section; without such a section it
                    // counts as 0.
                    const double e = pripojka->PrvniLomBod()->GetVlastniUsek()
                                         ? pripojka->PrvniLomBod()->GetVlastniUsek()->GetVnejsiPrumer()
                                         : 0.0;
                    const double f = usek->GetVnejsiPrumer();
                    // The shift that brings the joint to the branch, corrected by half of either
                    // outer diameter. With d 251.00, diameters 0.20 and 0.40 and the joint at
                    // 250.50 it is 251.00 + 0.10 - 0.20 - 250.50 = 0.40, and both ends of the
                    // section go up by that.
                    const double posun = d + e / 2 - f / 2 - ter->GetNiveleta(true);
                    // Where the start has a drop, the section leaves it at the height of the drop,
                    // so the drop is moved and the level below stays. The far end is shifted by
                    // its level in either case, which keeps the slope.
                    if (zacatek->MaPriznak(LOM_SPADISTE))
                        zacatek->NastavSpadiste(zacatek->GetSpadiste(true) + posun, false, true, true);
                    else
                        zacatek->NastavNiveletu(zacatek->GetNiveleta(true) + posun, true, true, true);
                    konec->NastavNiveletu(konec->GetNiveleta(true) + posun, false, true, true);
                    // The joint has moved under the connection, so its start is given the same
                    // drop height again.
                    bod->NastavSpadiste(d, false, true, true);
                }
            }
        }
    }
    ObnovSkupiny();
}

void CVxcDlgNiv::OnRelativniVyska()
{
    // Offers a dialog for the height in the column the context menu was opened on; the column was
    // stored by UpdateContextMenu.
    auto* bod = dynamic_cast<CVyxBod*>(VybranyObjekt());
    if (!bod)
        return;
    auto* lom = dynamic_cast<CVyxLomBod*>(bod);
    const int sloupec = m_nSloupecMenu;
    const std::wstring ref = niv::NazevReference(referenceObjektu(bod));
    double hodnota = NEZADANO;
    std::wstring popisek;
    // Starts as true for the terrains. For a level it is true at break points other than mouths,
    // for a drop at points other than the end.
    bool relativni = true;
    if (sloupec == 2 || sloupec == 3) {
        popisek = FormatujZpravu(L"Výška terénu %ls:", sloupec == 2 ? L"PT" : L"UT");
        hodnota = bod->GetTer() ? bod->GetTer()->GetVyska(sloupec - 2) : NEZADANO;
    } else if (sloupec == 4) {
        popisek = FormatujZpravu(L"Výška nivelety (%ls):", ref.c_str());
        // A terrain point shows its interpolated level, as its cell does; it is not entered.
        hodnota = lom ? NiveletaVReferenci(*lom)
                      : niv::NaReferenci(bod->GetNiveleta(true), referenceObjektu(bod), bod->GetVnejsiPrumer());
        relativni = lom && !lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY);
    } else if (sloupec == 5 && lom) {
        popisek = FormatujZpravu(L"Výška spadiště (%ls):", ref.c_str());
        hodnota = lom->GetSpadiste(false);
        relativni = !lom->MaPriznak(LOM_KONEC);
    } else {
        // A drop asked of a terrain point, or a column without heights, has nothing to enter.
        return;
    }
    // Kept because ZadejVysku puts the new height into the same variable; a false result leaves
    // without a write.
    const double puvodni = hodnota;
    if (!ZadejVysku(hodnota, popisek, relativni))
        return;
    // A height left as it was is not written: an interpolated terrain would become the
    // user's own and stop following its neighbours. A new one is taken as the cell takes it.
    if ((sloupec == 2 || sloupec == 3) && hodnota != puvodni)
        niv::ZadejTeren(*bod, sloupec - 2, hodnota);
    else if ((sloupec == 4 || sloupec == 5) && lom && hodnota != puvodni) {
        // This guard ends with the branch, before the groups are refreshed below.
        FixaceProZmenu fixace(m_pLom1, m_pLom2);
        if (sloupec == 4)
            lom->NastavNiveletu(hodnota, true, false, false);
        else
            lom->NastavSpadiste(hodnota, true, false, false);
    }
    ObnovSkupiny();
}

void CVxcDlgNiv::OnInfo()
{
    // The window is created at the first use and then kept; later clicks only show or hide it.
    if (!m_pInfo) {
        // A window of its own beside the CAD frame, not a child of the page.
        m_pInfo = std::make_unique<CVxcDlgNivInfo>();
        // Closed by itself (Cancel, Esc, the close box): the button offers it again.
        connect(m_pInfo.get(), &QDialog::finished, this, [this] {
            if (auto* b = control<QPushButton>(IDC_INFO))
                b->setText(QStringLiteral(">>"));
        });
    }
    if (m_pInfo->isVisible()) {
        SkryjInfo();
        return;
    }
    // The top right corner of the page in screen coordinates: the window opens against the right
    // edge and takes the height of the page.
    const QPoint roh = mapToGlobal(QPoint(width(), 0));
    // Done before the size is asked for, so that the hint is that of the finished contents.
    m_pInfo->ensureInitialized();
    m_pInfo->setGeometry(roh.x(), roh.y(), m_pInfo->sizeHint().width(), height());
    m_pInfo->show();
    m_pInfo->raise();
    if (auto* tlacitko = control<QPushButton>(IDC_INFO))
        tlacitko->setText(QStringLiteral("<<"));
}

void CVxcDlgNiv::SkryjInfo()
{
    // May be called when the window has never been opened, for instance when the trees are
    // cleared. Hiding a dialog does not emit its finished signal, so the caption of the button is
    // reset here as well.
    if (m_pInfo)
        m_pInfo->hide();
    if (auto* tlacitko = control<QPushButton>(IDC_INFO))
        tlacitko->setText(QStringLiteral(">>"));
}

void CVxcDlgNiv::showEvent(QShowEvent* event)
{
    CVyxTabsTreeDialog::showEvent(event);
    // The set of displayed terrain layers may change while the page is hidden, so the widths of
    // the two terrain columns are renewed whenever it is shown.
    const std::set<int32_t>& vrstvy = ZobrazeneVrstvyTerenu();
    const SirkySloupcu& sirky = g_pSettings ? g_pSettings->m_StavyDialogu[2].sirky : VychoziSirkySloupcu[2];
    for (int vrstva : {0, 1}) {
        const int sloupec = 2 + vrstva;
        // The stored width counts if the list is long enough and the value positive, otherwise 50.
        // A layer that is not displayed gets the width 0, which hides its column without
        // renumbering the others.
        const int sirka = std::size_t(sloupec) < sirky.size() && sirky[std::size_t(sloupec)] > 0
                              ? sirky[std::size_t(sloupec)]
                              : 50;
        StromCtrl().SetColumnWidth(sloupec, vrstvy.count(vrstva) ? sirka : 0);
    }
}

void CVxcDlgNiv::hideEvent(QHideEvent* event)
{
    // The markers in the drawn profile belong to this page's selection and would otherwise stay in
    // the drawing after the user has moved to another page.
    SmazDocasnouGrafiku(true, true);
    CVyxTabsTreeDialog::hideEvent(event);
}

// ---------------------------------------------------------------------------------------
// The profile

bool CVxcDlgNiv::ProfilVykreslen(CVyxTrasa* trasa)
{
    // Asks the drawing itself whether the profile is there, since the route's own flag may be out
    // of date. A true result lets the caller go on; the two false ones differ in whether the user
    // is told anything.
    cad::BlockReference* reference = nullptr;
    const CVyxTrasa::StavRezu poloha = trasa->OverPolohuRezu(reference);
    if (poloha == CVyxTrasa::StavRezu::VPoradku)
        return true;
    // "Zrušit vykreslování" to the question about a moved profile stops the command; the
    // profile stands in the drawing, and nothing may call it not drawn.
    if (poloha == CVyxTrasa::StavRezu::Zruseno)
        return false;
    ui::messageBox(this, kNeniRez, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Information);
    // The flag is corrected and the buttons are set again, so commands that need a profile are no
    // longer offered.
    trasa->SetRezVykreslen(false);
    NastavOvladace(VybranyObjekt());
    EnableShowButtons(VybranyObjekt());
    return false;
}

void CVxcDlgNiv::ObnovStranku(CVyxObj* objekt)
{
    // The selection is stored in the project before the rebuild is requested, so that the page can
    // be built around it.
    if (objekt && g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    // The record lives on the stack, so the request has to be sent and not posted: it must be
    // finished before this method returns.
    STabObjekt vlastni{objekt, Filtr(), nullptr, 0};
    ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&vlastni), POZADAVEK_OBNOV_STRANKU);
    if (objekt)
        SelectObjectItem(objekt);
}

void CVxcDlgNiv::OnVykresliRez()
{
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    // One batch: the answers "pro všechny" of this drawing decide only its own questions.
    const VykresleniRezu akce;
    // If the drawing cannot be prepared nothing is drawn and the buttons stay as they were.
    if (!PripravVykres())
        return;
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    // A point or a route leads to the profile of that one route, a network or the project to those
    // of its contents.
    if (trasa) {
        trasa->VykresliRez(1, 1);
        if (trasa->IsRezVykreslen() && g_pSettings && g_pSettings->JePrepinac(0x800))
            trasa->ZoomujNaRez();
    } else if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt)) {
        kontejner->VykresliRez(1, 0);
    }
    Povol(IDC_SMAZ_REZ, true);
    // A route's commands in the profile are offered after drawing; each one says so itself
    // when no profile came of it.
    if (trasa)
        for (int id : {int(IDC_UKAZ_REZ), int(IDC_PRIDEJ), int(IDC_SPAD_V_REZU)})
            Povol(id, true);
    // Drawing finds stale crossings again: the crossing point that was selected may have
    // gone (its row with it), the row that took the selection counts.
    EnableShowButtons(VybranyObjekt());
    // The drawing fills in the levels the inner points lack: the pair shows them.
    ObnovSkupiny();
    // Drawn again now that a profile exists: the markers of the pair could not be placed before.
    ObarviSkupiny();
    // The page can run without a host, in which case there is no view to regenerate.
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().regen();
    // The button took the focus with the click; returning it lets the user go on in the tree by
    // keyboard.
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgNiv::OnSmazRez()
{
    const unsigned polozka = StromCtrl().GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    const VykresleniRezu akce;
    if (CVyxTrasa* trasa = TrasaObjektu(objekt))
        trasa->SmazRez();
    else if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt))
        kontejner->SmazRez();
    // The markers of the pair stood in the profile that has just been removed.
    SmazDocasnouGrafiku(true, true);
    for (int id : {int(IDC_SMAZ_REZ), int(IDC_UKAZ_REZ), int(IDC_PRIDEJ), int(IDC_SPAD_V_REZU)})
        Povol(id, false);
    EnableShowButtons(objekt);
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().regen();
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgNiv::OnUkazRez()
{
    CVyxTrasa* trasa = TrasaObjektu(VybranyObjekt());
    if (!trasa)
        return;
    trasa->UkazVRezu(g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ), 2);
    // Showing can reveal that the profile is no longer there, which clears the flag; the buttons
    // then have to follow.
    if (!trasa->IsRezVykreslen())
        NastavOvladace(VybranyObjekt());
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgNiv::OnPridejLom()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt)
        return;
    // A point is inserted into one particular profile, so the project or a network is not precise
    // enough.
    if (objekt->JeDruhu(ccCut | ccSit)) {
        ui::messageBox(this, kVyberTrasu, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    if (!trasa || trasa->IsPrazdny())
        return;
    // Checked against the drawing before zooming and prompting; ProfilVykreslen has informed the
    // user if that was needed.
    if (!ProfilVykreslen(trasa))
        return;
    if (g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ))
        trasa->ZoomujNaRez();
    if (!PripravVykres())
        return;
    CVyxLomBod* novy = nullptr;
    bool vlozeno = false;
    // A point inserted onto a terrain point takes its place, and the terrains and crossings
    // pages show that point too, hidden or not: every tree lets go first and is rebuilt
    // afterwards, also when nothing was inserted.
    // A selected terrain point may be the one that goes: its route is current afterwards.
    CVyxObj* zustava = objekt->JeDruhu(ccTerBod | ccDruhyTerBod) ? static_cast<CVyxObj*>(trasa) : objekt;
    const bool vsechny = PustVsechnyStromy();
    {
        // A guard object, so the trees are rebuilt even if the insertion throws; without it they
        // would remain emptied.
        struct Obnova {
            bool vsechny;
            CVyxObj* objekt;
            ~Obnova()
            {
                if (vsechny)
                    ObnovVsechnyStromy(objekt);
            }
        } obnova{vsechny, zustava};
        {
            // The editor scope ends before the guard above rebuilds the trees, as inner blocks are
            // left first.
            CVyxVEditoru editor(1, false);
            vlozeno = trasa->VlozLomVRezu(novy);
        }
        // The guard rebuilds around the object stored in it, so a new point replaces the original
        // one before the block closes.
        if (vlozeno && novy)
            obnova.objekt = novy;
    }
    if (vsechny) {
        // Possible only now: the rows exist again after the guard has run.
        SelectObjectItem(novy ? static_cast<CVyxObj*>(novy) : zustava);
    } else if (vlozeno) {
        // The new point as the changed object: the main tree and this page are rebuilt.
        if (g_pMainDialog) {
            STabVyber zaznam{nullptr, trasa, 0};
            // Stored before the message, so that the rebuild finds the new point as the selected
            // one.
            if (novy && g_pProject)
                g_pProject->SetVybranyObjekt(novy);
            ui::send(g_pMainDialog, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STROM);
            if (novy)
                SelectObjectItem(novy);
        } else {
            // Without the main dialog there is no common tree to renew, and this page refreshes
            // itself alone.
            ObnovStranku(novy ? static_cast<CVyxObj*>(novy) : trasa);
        }
    }
}

void CVxcDlgNiv::OnSpadVRezu()
{
    // Lets the user pick two points in the drawn profile, proposes a slope between them and
    // applies what the slope dialog returns. Until the dialog is confirmed nothing is written to
    // the route.
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt)
        return;
    if (objekt->JeDruhu(ccCut | ccSit)) {
        ui::messageBox(this, kVyberTrasu, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    if (!trasa || trasa->IsPrazdny())
        return;
    if (!ProfilVykreslen(trasa))
        return;
    if (g_pSettings && g_pSettings->JePrepinac(0x800))
        trasa->ZoomujNaRez();
    std::vector<niv::Kandidat> kandidati = niv::KandidatiRezu(*trasa);
    // A slope needs two different points, so a profile with fewer than two candidates ends the
    // command without a prompt.
    if (kandidati.size() < 2 || !PripravVykres())
        return;
    host::Editor* editor = host::Host::instanceOrNull() ? &host::Host::instanceOrNull()->editor() : nullptr;
    if (!editor)
        return;

    niv::Kandidat prvni, druhy;
    bool vybrano = false;
    {
        CVyxVEditoru vEditoru(1, false);
        CVyxPointMonitor monitor(trasa, 0);
        auto naplnMonitor = [&] {
            // Run again after the first pick, because the monitor keeps its own list and must not
            // go on offering the point already used.
            monitor.m_Kandidati.clear();
            for (const niv::Kandidat& k : kandidati)
                monitor.m_Kandidati.push_back({k.bod, k.popis});
        };
        naplnMonitor();
        cad::Point2d zaklad;
        const host::PromptResult<cad::Point3d> a = SMonitorem(monitor, [&] {
            return editor->getPoint(L"\nVyber první bod nivelety:", host::InputNoEmpty | host::InputPlan);
        });
        // Leaving the prompt ends the whole command; the scope objects are released on the way
        // out.
        if (!a.ok())
            return;
        // The index is valid for the list as it is now. The candidate is copied before OdeberLom
        // shortens the list and shifts the positions.
        const std::size_t i = niv::VyberKandidata(kandidati, cad::Point2d(a.value.x, a.value.y));
        prvni = kandidati[i];
        zaklad = prvni.bod;
        // One break point can stand in the list more than once, so it is removed by the point and
        // not by the index. That leaves the second pick a different one.
        niv::OdeberLom(kandidati, prvni.lom);
        if (kandidati.empty())
            return;
        naplnMonitor();
        // The monitor gets the address of the first picked point, so that variable has to live
        // until the second prompt is over.
        monitor.m_pZaklad = &zaklad;
        const host::PromptResult<cad::Point3d> b = SMonitorem(monitor, [&] {
            return editor->getPoint(L"\nVyber druhý bod nivelety:", host::InputNoEmpty | host::InputPlan);
        });
        if (!b.ok())
            return;
        druhy = kandidati[niv::VyberKandidata(kandidati, cad::Point2d(b.value.x, b.value.y))];
        vybrano = true;
    }
    if (!vybrano)
        return;
    // The remembered state of the drop box goes into the proposal, which decides whether a drop
    // may be offered at all.
    niv::NavrhSklonu navrh = niv::NavrhniSklon(prvni, druhy, CVxcDlgNivSklon::UlozenyStav());
    CVxcDlgNivSklon dlg(this);
    // Set before DoModal, which turns the slope into the text of the edit and reads the two flags
    // while it opens.
    dlg.m_dSpad = navrh.sklon;
    dlg.m_bSpadiste = navrh.vytvoritSpadiste;
    dlg.m_bPovolitSpadiste = navrh.povolitSpadiste;
    if (dlg.DoModal() != ui::ResultOk)
        return;
    // A false result means that nothing was changed, so there is no redraw and no refresh.
    if (niv::NastavSklon(*trasa, navrh, dlg.m_dSpad, dlg.m_bSpadiste)) {
        const VykresleniRezu akce;
        if (!(trasa->GetRez().m_uPriznaky & 0x8000u))
            trasa->VykresliRez(1, 1);
        if (host::Host* h = host::Host::instanceOrNull())
            h->editor().regen();
        // Last of all, because the new slope may have moved levels of the pair shown in the
        // groups.
        ObnovSkupiny();
    }
}
