/*
 * Drives the page that labels routes in the drawing plan and exports coordinate and route tables.
 * A selected tree row leads to a network or the project, whose option words are copied into
 * members, shown in the check boxes and written back before another row takes their place. The
 * four option tables tie bits to controls and serve layout, tips, exchange and command dispatch
 * alike. Buttons and options arrive at OnPrikaz, and the drawing and export commands save the
 * boxes first, so their output follows what is on screen. Label marks live on the breaks
 * themselves; row ticks and the header box mirror them.
 */
#include "_Dialogs/VxcDlgSit.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxVystupy.h"
#include "_Cut/PopisySituace.h"
#include "_Cut/VyxCsv.h"
#include "_Dialogs/FiltrUdalosti.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/OtevriCsv.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcIkony.h"
#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxEntity.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/TreeList/TreeListChildMessages.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "host/Host.h"
#include "os/Paths.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <functional>

using namespace treelist;

namespace {

// Union of the bits in kLomy (0x1 | 0x2 | 0x4). Break and section options share one word, so the
// two masks must not overlap, and a new option has to be added to its mask as well as to its
// table.
constexpr int32_t BITY_LOMU = 0x7;
// Union of the bits in kUseky: 0x8 | 0x10 | 0x20 | 0x40 = 0x78.
constexpr int32_t BITY_USEKU = 0x78;
// The project's route list knows no description and no SO.
constexpr int32_t BITY_TRAS_PROJEKTU = 0x1 | 0x2 | 0x4 | 0x8 | 0x20;
// The point rows' columns: PT, UT and HTU from 2, the links' description in 7.
constexpr int SLOUPEC_PT = 2;
constexpr int SLOUPEC_VAZEB = 7;
// A cell without a colour of its own: the tree's text colour.
constexpr Colour BARVA_STROMU = 0xFFFFFFFF;

// One check box of the page: the bit it stands for in its option word, its control id, its UTF-8
// caption and its tooltip. The order within a table is also the order in the layout grid.
struct VolbaPopisu {
    int32_t bit;
    int id;
    const char* popis;
    const wchar_t* tip;
};

// Bits of m_iPopisLomu, together with kUseky. The captions of two of these boxes are replaced by
// NastavTypPopisu, so the ones here hold for the gravity type.
const std::array<VolbaPopisu, 3> kLomy = {{
    {0x1, 1529, "Označení lomu", L"Popis lomu bude obsahovat název lomového bodu (např. Šsa5)"},
    {0x2, 1320, "Terén UT a niveleta",
     L"Popis lomu bude obsahovat výšku nivelety (dno) a výšku upraveného, případně původního terénu (poklop)"},
    {0x4, 1530, "Výška spadiště", L"Popis lomu bude obsahovat kótu vrchní úrovně spadišťového stupně (v závorce)"},
}};
// Continues the word of kLomy, which is why its bits start at 0x8.
const std::array<VolbaPopisu, 4> kUseky = {{
    {0x8, 1329, "Materiál", L"Popis úseku bude obsahovat název materiálu potrubí"},
    {0x10, 1328, "DN", L"Popis úseku bude obsahovat profil potrubí"},
    {0x20, 1542, "Délka úseku", L"Popis úseku bude obsahovat délku úseku (v metrech)"},
    {0x40, 1545, "Spád úseku", L"Popis úseku bude obsahovat spád potrubí (v promile)"},
}};
// Bits of m_iSloupceTabulky. The table exports add SOUR_VSECHNY_BODY to this same word, so a new
// column bit must differ from that flag too.
const std::array<VolbaPopisu, 9> kTabulkaSouradnic = {{
    {0x1, 1194, "Prohodit X a Y",
     L"Souřadnice X a Y v tabulce budou prohozeny vůči souřadnicím AutoCADu do protilehlého kvadrantu (JTSK)"},
    {0x2, 1198, "Označení lomu", L"Tabulka bude obsahovat označení (název) lomu"},
    {0x4, 1195, "Souř. X a Y", L"Tabulka bude pro každý lom obsahovat souřadnice X a Y"},
    {0x8, 1040, "PT", L"Tabulka bude pro každý lom obsahovat výšku původního terénu (UT)"},
    {0x10, 1041, "UT", L"Tabulka bude pro každý lom obsahovat výšku upraveného terénu (UT)"},
    {0x20, 1042, "HTU", L"Tabulka bude pro každý lom obsahovat výšku stavební pláně (HTU)"},
    {0x40, 1528, "NIV", L"Tabulka bude pro každý lom obsahovat hloubku nivelety potrubí (NIV)"},
    {0x80, 1197, "Staničení", L"Tabulka bude pro každý lom obsahovat staničení od počátku trasy"},
    {0x100, 1043, "4.ter", L"Tabulka bude pro každý lom obsahovat výšku 4. terénu (uživatelského)"},
}};
// Bits of m_iPopisTras. Bit 0x40 has no box here; since the exchange touches just the listed bits,
// a stored 0x40 passes through loading and saving unchanged.
const std::array<VolbaPopisu, 7> kTrasy = {{
    {0x1, 1553, "Dlouhý název",
     L"Výpis tras do tabulky nebo popis trasy v situaci bude obsahovat dlouhé názvy tras, jinak bude použit krátký "
     L"název"},
    {0x2, 1555, "Délka", L"Výpis nebo popis bude obsahovat délku v metrech"},
    {0x4, 1556, "Materiál", L"Výpis nebo popis bude obsahovat materiál"},
    {0x8, 1557, "DN", L"Výpis nebo popis bude obsahovat dimenzi (DN)"},
    {0x10, 1554, "Popis", L"Výpis tras do tabulky nebo popis trasy bude obsahovat i popis trasy / přípojky"},
    {0x20, 1558, "Sumarizace", L"Výpis tras v tabulvce bude obsahovat sumarizaci délek materiálů"},
    {0x80, 1678, "SO",
     L"Výpis tras do tabulky nebo popis trasy bude obsahovat i označení stavebního objektu"},
}};

// The container of an object as the page acts on it: a point stands for its route.
CVyxBaseCont* kontejnerObjektu(CVyxObj* o)
{
    // No selection gives no container, and callers test for that.
    if (!o)
        return nullptr;
    // These four kinds are containers in their own right; the cast still gives null should an
    // object of another class report such a kind.
    if (o->JeDruhu(ccCut | ccSit | ccTrasa | ccPripojka))
        return dynamic_cast<CVyxBaseCont*>(o);
    return o->GetTrasa();
}

// The network whose options a container uses: a network is its own, a route or connection asks its
// owner, and the project gives null because it keeps its table options itself.
CVyxSit* sitKontejneru(CVyxBaseCont* k)
{
    if (!k)
        return nullptr;
    if (auto* s = dynamic_cast<CVyxSit*>(k))
        return s;
    if (auto* t = dynamic_cast<CVyxTrasa*>(k))
        return t->GetSitTrasy();
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgSit::CVxcDlgSit() : CVyxTabsTreeMultiDialog(IDD, L"Situace")
{
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    // In a QDialog push buttons become auto-default, and Enter pressed in a cell or box could then
    // fire one of them. Switching that off leaves Enter to the control in focus.
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        b->setAutoDefault(false);
        return b;
    };
    // Fills a grid row by row from an option table. With 3 columns, the fifth entry (i = 4) lands
    // in row 4 / 3 = 1, column 4 % 3 = 1.
    auto volby = [](QGridLayout* m, const auto& seznam, int sloupcu, int odRadku) {
        int i = 0;
        for (const VolbaPopisu& v : seznam) {
            m->addWidget(ui::withControlId(new QCheckBox(QString::fromUtf8(v.popis)), v.id), odRadku + i / sloupcu,
                         i % sloupcu);
            ++i;
        }
    };
    // Builds a split button: its menu picks a command, its face repeats the last one picked.
    // PosledniPrikaz is asked at the moment of the click, not when the button is built, so the
    // face follows later choices.
    auto rozdelene = [this](int id, const char* text, std::initializer_list<std::pair<int, const char*>> prikazy) {
        auto* b = ui::withControlId(new QToolButton, id);
        b->setText(QString::fromUtf8(text));
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        auto* menu = new QMenu(b);
        for (const auto& [prikaz, popis] : prikazy) {
            QAction* a = menu->addAction(QString::fromUtf8(popis));
            a->setData(prikaz);
            // The command is copied into a capture of its own, as a structured binding cannot be
            // captured directly before C++20, and the loop variable would be gone by the time of
            // the click.
            connect(a, &QAction::triggered, this, [this, id, p = prikaz] { SpustPrikazTlacitka(id, p); });
        }
        b->setMenu(menu);
        connect(b, &QToolButton::clicked, this, [this, id] { SpustPrikazTlacitka(id, PosledniPrikaz(id)); });
        return b;
    };

    auto* horni = new QHBoxLayout;
    auto* lom = new QGroupBox(QStringLiteral("Popisy do situace - LOM"));
    auto* ml = new QGridLayout(lom);
    // One column of three boxes fills rows 0 to 2, which leaves column 1 free for the type radios
    // and row 3 for the buttons.
    volby(ml, kLomy, 1, 0);
    ml->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Gravitační")), IDC_GRAVITACNI), 0, 1);
    ml->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Tlakové")), IDC_TLAKOVE), 1, 1);
    auto* radekLomu = new QHBoxLayout;
    radekLomu->addWidget(tlacitko(IDC_POPIS_LOMY, "Popiš lomy"));
    radekLomu->addWidget(tlacitko(IDC_VYMAZ_LOMY, "Vymaž"));
    ml->addLayout(radekLomu, 3, 0, 1, 2);
    horni->addWidget(lom);
    auto* usek = new QGroupBox(QStringLiteral("Popisy do situace - ÚSEK"));
    auto* mu = new QGridLayout(usek);
    // Four boxes in two columns need rows 0 and 1; the buttons still go to row 3, the same grid
    // row as in the break group beside it.
    volby(mu, kUseky, 2, 0);
    auto* radekUseku = new QHBoxLayout;
    radekUseku->addWidget(tlacitko(IDC_POPIS_USEKY, "Popiš úseky"));
    radekUseku->addWidget(tlacitko(IDC_VYMAZ_USEKY, "Vymaž"));
    mu->addLayout(radekUseku, 3, 0, 1, 2);
    horni->addWidget(usek);
    sloupec->addLayout(horni);

    auto* stredni = new QHBoxLayout;
    auto* vytyceni = new QGroupBox(QStringLiteral("Vytyčení"));
    auto* mv = new QGridLayout(vytyceni);
    // Nine boxes in three columns end in row 2, so the point radios take row 3 and the table
    // button row 4. A tenth option would run into the radios.
    volby(mv, kTabulkaSouradnic, 3, 0);
    mv->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Koncové body")), IDC_KONCOVE_BODY), 3, 0);
    mv->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Všechny body")), IDC_VSECHNY_BODY), 3, 1);
    m_pSouradnice = rozdelene(IDC_SOURADNICE, "Tab. do výkresu",
                              {{ID_TABULKA_DO_VYKRESU, "Tabulka do výkresu"}, {ID_TABULKA_DO_CSV, "Tabulka do CSV"}});
    mv->addWidget(m_pSouradnice, 4, 0, 1, 2);
    mv->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Bílé pozadí")), IDC_BILE_POZADI), 4, 2);
    stredni->addWidget(vytyceni);
    auto* trasy = new QGroupBox(QStringLiteral("Popis trasy"));
    auto* mt = new QGridLayout(trasy);
    // Seven boxes in two columns reach row 3 (index 6 / 2), hence the button in row 4. There is
    // room for one more option before the rows below have to move.
    volby(mt, kTrasy, 2, 0);
    m_pTrasy = rozdelene(IDC_TRASY, "K trasám",
                         {{ID_K_TRASAM, "K trasám"}, {ID_TRASY_DO_VYKRESU, "Tab. do výkr."}, {ID_TRASY_DO_CSV, "Tab. do CSV"}});
    mt->addWidget(m_pTrasy, 4, 0, 1, 2);
    stredni->addWidget(trasy);
    sloupec->addLayout(stredni);

    // Reserves the area for the tree. It is the one item in the column added with a stretch, so it
    // takes the spare height when the page grows.
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(150);
    sloupec->addWidget(misto, 1);

    auto* pata = new QHBoxLayout;
    auto* ukaz = new QGroupBox(QStringLiteral("Ukaž"));
    auto* radekUkaz = new QHBoxLayout(ukaz);
    radekUkaz->addWidget(tlacitko(IDC_UKAZ, "V situaci..."));
    radekUkaz->addWidget(tlacitko(IDC_UKAZ_V_REZU, "V řezu..."));
    pata->addWidget(ukaz);
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    // Width follows the font: two wide letters plus 16 pixels, instead of the wider default of a
    // push button.
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda, 0, Qt::AlignBottom);
    sloupec->addLayout(pata);

    // Template of the row menu. The items are not connected to anything here; each just carries
    // its command id as data, and the submenu is told apart by its name.
    m_pMenu = std::make_unique<QMenu>();
    QMenu* menu = m_pMenu->addMenu(QStringLiteral("CONTEXT_SIT"));
    auto polozka = [menu](const char* text, int id) { menu->addAction(QString::fromUtf8(text))->setData(id); };
    polozka("Ukaž v situaci", IDC_UKAZ);
    polozka("Ukaž v řezu", IDC_UKAZ_V_REZU);
    menu->addSeparator();
    polozka("Sbalit vše", ID_SBALIT_VSE);
    polozka("Rozbalit vše", ID_ROZBALIT_VSE);

    // Tips are attached by control id, so a new table entry gets its tip without any change here.
    for (const VolbaPopisu& v : kLomy)
        AddToolTip(v.id, v.tip);
    for (const VolbaPopisu& v : kUseky)
        AddToolTip(v.id, v.tip);
    for (const VolbaPopisu& v : kTabulkaSouradnic)
        AddToolTip(v.id, v.tip);
    for (const VolbaPopisu& v : kTrasy)
        AddToolTip(v.id, v.tip);
    AddToolTip(IDC_KONCOVE_BODY, L"Tabulka souřadnic bude generována pouze pro počáteční a koncový bod vybrané trasy "
                                 L"/ tras vybrané sítě");
    AddToolTip(IDC_VSECHNY_BODY, L"Tabulka souřadnic bude generována pro všechny body vybrané trasy / sítě");
    AddToolTip(IDC_POPIS_LOMY, L"Popíše lomové body pro vybranou trasu nebo síť");
    AddToolTip(IDC_POPIS_USEKY, L"Popíše úseky body pro vybranou trasu nebo síť");
    AddToolTip(IDC_GRAVITACNI, L"Popisy pro gravitační sítě (kanalizaci)");
    AddToolTip(IDC_TLAKOVE, L"Popisy pro tlakové sítě (vodovod, plynovod..)");
    AddToolTip(IDC_TRASY, L"Vygeneruje popis trasy k trasám (do situace) nebo do tabulky");
    AddToolTip(IDC_SOURADNICE, L"Vygeneruje tabulku souřadnic pro vybranou trasu nebo síť a exportuje do CSV (lze "
                               L"otevřít v Excelu) nebo tabulky na výkrese");
}

CVxcDlgSit::~CVxcDlgSit()
{
    // The filter calls back into this page, so the application must let go of it before the page
    // is gone. qApp is null once the application object has been destroyed, and m_pFiltr is null
    // if initDialog never ran.
    if (qApp && m_pFiltr)
        qApp->removeEventFilter(m_pFiltr.get());
}

bool CVxcDlgSit::initDialog()
{
    CVyxTabsTreeMultiDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    // Columns are numbered from 1 after the name column: Stan. 1, PT 2, UT 3, HTU 4, NIV 5, Popis
    // 6, Poznámka 7. The cell texts, the colours and the Space key rely on these numbers, so a
    // column put in between shifts them all.
    int i = 1;
    for (const wchar_t* nazev : {L"Stan.", L"PT", L"UT", L"HTU", L"NIV"})
        s.InsertColumn(i++, nazev, LVCFMT_RIGHT, 50);
    s.InsertColumn(i++, L"Popis", LVCFMT_LEFT, 50);
    s.InsertColumn(i, L"Poznámka", LVCFMT_LEFT, 50);
    // Saved widths for this page's slot, or the built-in ones while no settings are loaded. The
    // columns must exist by now.
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[5].sirky : VychoziSirkySloupcu[5]);
    // Gives the rows state images, through which InsertPointRow and OznacZaskrtavatka show the
    // label marks.
    if (TreeListWidget* w = Strom())
        w->SetStyle(w->GetStyle() | TVS_CHECKBOXES);
    PridejZaskrtavatkoHlavicky();
    // Space reaches the page also from the tree's in-place edit.
    m_pFiltr = std::make_unique<FiltrUdalosti>([this](QObject* o, QEvent* e) { return FiltrMezerniku(o, e); });
    // An application-wide filter sees the events of other windows as well, so FiltrMezerniku has
    // to turn away whatever is not a Space inside this tree.
    qApp->installEventFilter(m_pFiltr.get());
    // With both pointers null UlozVolby does nothing, so the first selection cannot store the
    // still unloaded boxes anywhere.
    m_pSit = nullptr;
    m_pProjekt = nullptr;
    // The white background is a global setting, not an option of a network, and therefore stays
    // out of exchangeData.
    if (auto* b = control<QCheckBox>(IDC_BILE_POZADI))
        b->setChecked(g_pSettings && (g_pSettings->Glob_prepinace & PREP_BILE_POZADI));
    // Connected to clicked, not toggled: setChecked called from code does not emit clicked, so
    // boxes changed by OnVolba or by a load do not come back as commands.
    auto napoj = [this](int id) {
        if (auto* b = control<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, id] { OnPrikaz(id); });
    };
    // The casts give the enumerators one common type, which the braced list needs.
    for (int id : {int(IDC_POPIS_LOMY), int(IDC_POPIS_USEKY), int(IDC_VYMAZ_LOMY), int(IDC_VYMAZ_USEKY),
                   int(IDC_GRAVITACNI), int(IDC_TLAKOVE), int(IDC_BILE_POZADI), int(IDC_KONCOVE_BODY),
                   int(IDC_VSECHNY_BODY)})
        napoj(id);
    // The option arrays differ in length and so in type; copying them into vectors lets one loop
    // go through all four.
    for (const auto& seznam : {std::vector<VolbaPopisu>(kLomy.begin(), kLomy.end()),
                               std::vector<VolbaPopisu>(kUseky.begin(), kUseky.end()),
                               std::vector<VolbaPopisu>(kTabulkaSouradnic.begin(), kTabulkaSouradnic.end()),
                               std::vector<VolbaPopisu>(kTrasy.begin(), kTrasy.end())})
        for (const VolbaPopisu& v : seznam)
            napoj(v.id);
    // Both "Vymaž" are icon buttons: the erase icon in place of the caption, which stays
    // their accessible name.
    for (int id : {int(IDC_VYMAZ_LOMY), int(IDC_VYMAZ_USEKY)})
        if (auto* b = control<QAbstractButton>(id); b && ui::hasIcon(IKONA_VYMAZ)) {
            // The caption has to be read before the next line clears it.
            b->setAccessibleName(b->text());
            b->setText(QString());
            b->setIcon(ui::icon(IKONA_VYMAZ));
            b->setIconSize(QSize(16, 16));
        }
    // Nothing is selected yet, so there is no network to label; OnSelChanged switches the controls
    // on.
    PovolPopisy(false);
    return true;
}

// The page has two split buttons, so an id other than IDC_TRASY is taken as the coordinates
// button.
int CVxcDlgSit::PosledniPrikaz(int idTlacitka) const
{
    return idTlacitka == IDC_TRASY ? m_nPrikazTras : m_nPrikazSouradnic;
}

// Remembers the command for its button, puts the command's caption on the face and runs it. After
// "Tabulka do CSV" is picked once, the face shows that text and a plain click exports to CSV
// again.
void CVxcDlgSit::SpustPrikazTlacitka(int idTlacitka, int prikaz)
{
    QToolButton* b = idTlacitka == IDC_TRASY ? m_pTrasy : m_pSouradnice;
    (idTlacitka == IDC_TRASY ? m_nPrikazTras : m_nPrikazSouradnic) = prikaz;
    if (b && b->menu())
        for (QAction* a : b->menu()->actions())
            if (a->data().toInt() == prikaz)
                b->setText(a->text());
    // Runs last, so the choice stays on the button even when the command is cancelled or fails.
    OnPrikaz(prikaz);
}

// ---------------------------------------------------------------------------------------
// Options

void CVxcDlgSit::exchangeData(ui::DataExchange& dx)
{
    // Moves the bits of one table between a word and its boxes. Bits outside the mask are neither
    // shown nor changed. Saving 0x47 with the box of 0x2 cleared gives 0x45; the other bits stay.
    auto bity = [&](const auto& seznam, int32_t& slovo, int32_t maska) {
        for (const VolbaPopisu& v : seznam) {
            if (!(maska & v.bit))
                continue;
            bool b = (slovo & v.bit) != 0;
            dx.check(v.id, b);
            if (dx.saving())
                slovo = b ? (slovo | v.bit) : (slovo & ~v.bit);
        }
    };
    // Label options belong to a network alone. Both tables work on the same word, each changing
    // its own bits.
    if (m_pSit) {
        bity(kLomy, m_iPopisLomu, -1);
        bity(kUseky, m_iPopisLomu, -1);
    }
    if (m_pSit || m_pProjekt) {
        bity(kTabulkaSouradnic, m_iSloupceTabulky, -1);
        // For the project the boxes of 0x10 and 0x80 are skipped, so whatever they still show from
        // a network is not saved into the project's word.
        bity(kTrasy, m_iPopisTras, m_pSit ? -1 : BITY_TRAS_PROJEKTU);
        // Index within the radio group: 0 for the end points, 1 for all points, matching the 0 or
        // 1 that NactiVolby sets.
        dx.radio(IDC_KONCOVE_BODY, m_nBodyTabulky);
    }
    // The label type is shown here but never read back: OnTypPopisu writes it to the selected
    // container, which may be a single route, not the network. The local copy keeps m_nTypPopisu
    // out of the exchange.
    if (!dx.saving()) {
        int typ = m_nTypPopisu;
        dx.radio(IDC_GRAVITACNI, typ);
    }
}

// Copies the option words of the shown network or project into the members and then into the
// boxes. A project has no label word, so m_iPopisLomu keeps the value of the last network, and
// exchangeData leaves its boxes alone.
void CVxcDlgSit::NactiVolby()
{
    if (m_pSit) {
        m_iPopisLomu = m_pSit->GetPopisLomu();
        m_iSloupceTabulky = m_pSit->GetSloupceTabulky();
        m_iPopisTras = m_pSit->GetPopisTras();
        m_nBodyTabulky = m_pSit->GetBodyTabulky() ? 1 : 0;
    } else if (m_pProjekt) {
        m_iSloupceTabulky = static_cast<int32_t>(m_pProjekt->m_uUlozena1);
        m_iPopisTras = static_cast<int32_t>(m_pProjekt->m_uUlozena2);
        m_nBodyTabulky = m_pProjekt->m_iUlozena3 ? 1 : 0;
    }
    // While the flag is up OnVolba returns at once, so filling the boxes cannot be taken for a
    // user's choice and saved half loaded.
    m_bNacitam = true;
    updateData(false);
    m_bNacitam = false;
    // A label button works only with at least one bit of its own group: with 0x18 sections can be
    // labelled and breaks cannot. This has to come after PovolPopisy(true), which enables both.
    if (m_pSit) {
        if (auto* b = control(IDC_POPIS_LOMY))
            b->setEnabled(m_iPopisLomu & BITY_LOMU);
        if (auto* b = control(IDC_POPIS_USEKY))
            b->setEnabled(m_iPopisLomu & BITY_USEKU);
    }
}

// Takes the boxes into the members and stores them in the object shown. Without one it does
// nothing, so callers need no test of their own before calling it.
void CVxcDlgSit::UlozVolby()
{
    if (!m_pSit && !m_pProjekt)
        return;
    updateData(true);
    bool zmena = false;
    if (m_pSit) {
        // Compared before the setters run, as afterwards the old values would be gone. Only a real
        // difference marks the network as modified; merely walking through the rows does not.
        zmena = m_pSit->GetPopisLomu() != m_iPopisLomu || m_pSit->GetSloupceTabulky() != m_iSloupceTabulky ||
                m_pSit->GetPopisTras() != m_iPopisTras || m_pSit->GetBodyTabulky() != m_nBodyTabulky;
        m_pSit->SetPopisLomu(m_iPopisLomu);
        m_pSit->SetSloupceTabulky(m_iSloupceTabulky);
        m_pSit->SetPopisTras(m_iPopisTras);
        m_pSit->SetBodyTabulky(m_nBodyTabulky);
        if (zmena)
            m_pSit->SetModified(ZMENA_HODNOTY);
    } else {
        // The project keeps the same three values in its own fields: table columns, route options
        // and the choice of points.
        zmena = m_pProjekt->m_uUlozena1 != uint32_t(m_iSloupceTabulky) ||
                m_pProjekt->m_uUlozena2 != uint32_t(m_iPopisTras) || m_pProjekt->m_iUlozena3 != m_nBodyTabulky;
        m_pProjekt->m_uUlozena1 = static_cast<uint32_t>(m_iSloupceTabulky);
        m_pProjekt->m_uUlozena2 = static_cast<uint32_t>(m_iPopisTras);
        m_pProjekt->m_iUlozena3 = m_nBodyTabulky;
        if (zmena)
            m_pProjekt->SetModified(ZMENA_HODNOTY);
    }
}

// Switches the controls that need a network. The coordinate table and the route option boxes are
// left out, because a project row offers them too. The boxes of kLomy and kUseky are listed here
// by number, so a new label option must be added here as well.
void CVxcDlgSit::PovolPopisy(bool povolit)
{
    // The "Vymaž" buttons stay: the project's erase the labels of every network, and on a
    // connection's row they do nothing.
    for (int id : {1529, 1320, 1530, 1329, 1328, 1542, 1545, int(IDC_POPIS_LOMY), int(IDC_POPIS_USEKY),
                   int(IDC_GRAVITACNI), int(IDC_TLAKOVE), int(IDC_TRASY)})
        if (QWidget* w = control(id))
            w->setEnabled(povolit);
}

// Shows a label type without touching the model. Any value but 1 counts as gravity. The two
// renamed boxes keep their ids and bits, so the stored word stays the same while its meaning
// follows the type.
void CVxcDlgSit::NastavTypPopisu(int typ)
{
    m_nTypPopisu = typ == 1 ? 1 : 0;
    auto popisek = [this](int id, const char* text) {
        if (auto* b = control<QAbstractButton>(id))
            b->setText(QString::fromUtf8(text));
    };
    popisek(IDC_TEREN_NIVELETA, m_nTypPopisu ? "Staničení km" : "Terén UT a niveleta");
    popisek(IDC_SPADISTE, m_nTypPopisu ? "Popis lomu" : "Výška spadiště");
    // Checking from code emits no clicked signal, so this does not lead back into OnTypPopisu.
    if (auto* b = control<QAbstractButton>(m_nTypPopisu ? IDC_TLAKOVE : IDC_GRAVITACNI))
        b->setChecked(true);
}

// Called after a click has already changed the box. It first brings dependent boxes into line,
// then saves, and finally loads again, so the label buttons are enabled by the new word.
void CVxcDlgSit::OnVolba(int id)
{
    if (m_bNacitam)
        return;
    auto zaskrtni = [this](int idVolby, bool ano) {
        if (auto* b = control<QAbstractButton>(idVolby))
            b->setChecked(ano);
    };
    auto je = [this](int idVolby) {
        auto* b = control<QAbstractButton>(idVolby);
        return b && b->isChecked();
    };
    // Each pair is handled from both sides, so neither order of clicks can leave a forbidden
    // combination. The drop height requires terrain and grade level, and material requires DN.
    switch (id) {
    case IDC_SPADISTE:
        if (je(IDC_SPADISTE))
            zaskrtni(IDC_TEREN_NIVELETA, true);
        break;
    case IDC_TEREN_NIVELETA:
        if (!je(IDC_TEREN_NIVELETA))
            zaskrtni(IDC_SPADISTE, false);
        break;
    case IDC_MATERIAL:
        if (je(IDC_MATERIAL))
            zaskrtni(IDC_DN, true);
        break;
    case IDC_DN:
        if (!je(IDC_DN))
            zaskrtni(IDC_MATERIAL, false);
        break;
    // The table keeps at least one of the label and the X and Y columns: unticking the label while
    // X and Y is off turns X and Y on, and the other way round.
    case IDC_TAB_OZNACENI:
        if (!je(IDC_TAB_OZNACENI))
            zaskrtni(IDC_TAB_XY, true);
        break;
    case IDC_TAB_XY:
        if (!je(IDC_TAB_XY))
            zaskrtni(IDC_TAB_OZNACENI, true);
        break;
    default:
        break;
    }
    // Saving comes first; loading first would put the old values back over the click.
    UlozVolby();
    NactiVolby();
}

// Stores the clicked label type in the selected container, and for a network on request in its
// children too. A connection or the project is refused.
void CVxcDlgSit::OnTypPopisu()
{
    CVyxBaseCont* k = GetSelectedContainer();
    if (!k || k->JeDruhu(ccPripojka | ccCut))
        return;
    auto* tlakove = control<QAbstractButton>(IDC_TLAKOVE);
    // A missing control counts as gravity, type 0.
    const int typ = tlakove && tlakove->isChecked() ? 1 : 0;
    // The type a container has, clicked again, is no change to save.
    bool zmena = k->GetTypPopisu() != typ;
    k->SetTypPopisu(static_cast<int8_t>(typ));
    NastavTypPopisu(typ);
    // A network may hold routes of either type, so its children are changed only after a yes, and
    // those that already have the type are passed over.
    if (auto* sit = dynamic_cast<CVyxSit*>(k)) {
        if (ui::messageBox(this,
                           L"Přenastavit i všechny trasy?\n(nastaví se pouze typ popisů, na druh trasy/sítě to nemá "
                           L"vliv)",
                           TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Warning) == ui::IdYes)
            for (const auto& [nazev, potomek] : sit->GetPotomci())
                if (potomek->GetTypPopisu() != typ) {
                    potomek->SetTypPopisu(static_cast<int8_t>(typ));
                    zmena = true;
                }
    }
    // Reported once, after the children are set, so whoever reacts to the change finds the new
    // types in place.
    if (zmena)
        k->SetModified(ZMENA_HODNOTY);
}

// ---------------------------------------------------------------------------------------
// Rows

int CVxcDlgSit::InsertSubRows(unsigned, CVyxLomBod*, unsigned&, CVyxObj*) { return 0; }

// Adds the point's row through the base class and prepares its cells and its tick. A result of 0
// means no row was added, and there is nothing to set up.
unsigned CVxcDlgSit::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    const unsigned polozka = CVyxTabsTreeMultiDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    // Columns 1 to 7 hold no text of their own; OnDispInfoStromu supplies it at drawing time, so a
    // changed height needs a repaint, not a new row.
    for (int sloupec = 1; sloupec <= 7; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    auto* lom = dynamic_cast<CVyxLomBod*>(bod);
    // State image 2 (0x2000) is a ticked box, 1 (0x1000) an empty one, and 0 shows none, for
    // points that are not breaks and cannot carry a mark.
    NastavStav(polozka, lom ? (lom->IsPopisovat() ? 0x2000u : 0x1000u) : 0u, TVIS_STATEIMAGEMASK);
    return polozka;
}

// Supplies text and colour of a cell when the tree asks for them, reading the model each time.
void CVxcDlgSit::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    // Requests without an object, not asking for text, or without room for it are left unanswered.
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // For a subitem request the tree passes the column number in cChildren; otherwise -1 is used,
    // which matches none of the column tests below.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    auto* bod = dynamic_cast<CVyxBod*>(objekt);
    // The colours go with the texts, so they follow the model whenever a cell is drawn (a
    // colour that does not change redraws nothing).
    auto barva = [&](Colour c) {
        // Row and column travel in one value, the row in the low 24 bits and the column in the top
        // 8: row 0x12, column 3 gives 0x03000012.
        StromCtrl().SendMessage(TLM_SETTEXTCOLOR,
                                (static_cast<unsigned>(info.item.hItem) & 0xFFFFFF) | (unsigned(sloupec) << 24),
                                static_cast<LParam>(c));
    };
    if (bod && sloupec == SLOUPEC_VAZEB) {
        uint32_t barvaVazeb = BARVA_TEXTU_OKNA;
        const std::wstring text = bod->GetPopisVazeb(barvaVazeb);
        // The window text colour stands for "no colour of its own" and is turned into the tree's,
        // so such a cell keeps following the tree's text colour.
        barva(barvaVazeb == BARVA_TEXTU_OKNA ? BARVA_STROMU : static_cast<Colour>(barvaVazeb));
        KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
        return;
    }
    // Columns 2 to 4 match terrains 0 to 2, so the UT column (3) asks terrain 1. Interpolated
    // heights are grey; the other branch sets the tree's colour again, or a cell would stay grey
    // after its height is entered.
    if (bod && sloupec >= SLOUPEC_PT && sloupec < SLOUPEC_PT + 3) {
        const CVyxTer* ter = bod->GetTer();
        const bool interpolovana = ter && (ter->GetPriznak(sloupec - SLOUPEC_PT) & TER_INTERPOLACE);
        barva(interpolovana ? barvy::kSeda : BARVA_STROMU);
    }
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, TextBunkyVysekBodu(*objekt, sloupec));
}

// ---------------------------------------------------------------------------------------
// Selection

void CVxcDlgSit::OnSelChanged(CVyxObj* objekt)
{
    // Must come first: the boxes still show the options of the previous object and m_pSit or
    // m_pProjekt still points to it. Loading before this would lose the last changes.
    UlozVolby();
    CVyxBaseCont* k = kontejnerObjektu(objekt);
    if (!k)
        return;
    // The project remembers the container, so for a selected point it is the route that is stored.
    if (g_pProject)
        g_pProject->SetVybranyObjekt(k);
    // The project has table options but nothing to label. The show buttons get the object itself,
    // not its container, because a point and its route may differ there.
    if (auto* projekt = dynamic_cast<CVyxCut*>(k)) {
        m_pSit = nullptr;
        m_pProjekt = projekt;
        NactiVolby();
        PovolPopisy(false);
        EnableShowButtons(objekt);
        return;
    }
    m_pProjekt = nullptr;
    m_pSit = sitKontejneru(k);
    // Enables everything first; NactiVolby below then switches off a label button that has no
    // option ticked.
    PovolPopisy(true);
    // The label type of the container against its kind, asked once in a row.
    const bool gravitacni = k->IsGravitacni();
    int typ = k->GetTypPopisu();
    // A value outside 0 and 1 means the type was never chosen and is derived from the kind of the
    // container. It is not reported as a modification, so just looking at a row does not change
    // the project.
    if (typ < 0 || typ > 1) {
        typ = gravitacni ? 0 : 1;
        k->SetTypPopisu(static_cast<int8_t>(typ));
    }
    // True when type and kind disagree: type 1 (pressure) on a gravity container, or type 0 on a
    // pressure one. Only the last container asked about is remembered, so coming back after a
    // question about another one asks again.
    if ((typ == 1) == gravitacni && m_pDotazany != k) {
        // Set before the box opens, so a further selection of the same container cannot raise a
        // second question.
        m_pDotazany = k;
        std::wstring otazka = std::wstring(k->JeDruhu(ccSit) ? L"Síť " : L"Trasa ") + k->GetNazev() + L" je " +
                              (gravitacni ? L"gravitační" : L"tlaková") + L", nastavení popisů (" +
                              (typ == 1 ? L"tlakové" : L"gravitační") + L") nesouhlasí\n přenastavit?";
        if (ui::messageBox(this, otazka, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Warning) == ui::IdYes) {
            typ = gravitacni ? 0 : 1;
            k->SetTypPopisu(static_cast<int8_t>(typ));
            k->SetModified(ZMENA_HODNOTY);
        }
    }
    NastavTypPopisu(typ);
    // Loads even when the container is another route of the same network, as the options may have
    // been changed elsewhere.
    NactiVolby();
    EnableShowButtons(objekt);
}

// Lets the base class bring the rows up to date, then sets the ticks and the header box from the
// marks in the model.
ui::Result CVxcDlgSit::OnModelChanged(ui::WParam data, int druh)
{
    const ui::Result vysledek = CVyxTabsTreeMultiDialog::OnModelChanged(data, druh);
    OznacZaskrtavatka();
    AktualizujZahlavi();
    // No row is selected any more. The options are saved while the pointers are still set, then
    // the page lets go of the object; PustObjekt has already cleared a pointer whose object is
    // going.
    if (StromCtrl().GetSafeHwnd() && StromCtrl().GetSelectedItem() == 0) {
        UlozVolby();
        m_pSit = nullptr;
        m_pProjekt = nullptr;
        PovolPopisy(false);
    }
    return vysledek;
}

LResult CVxcDlgSit::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // A cleared selection is ignored here, so the options of the last object stay shown.
        // OnModelChanged deals with a selection lost through a model change.
        if (z.itemNew.hItem == 0)
            return 0;
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        if (!objekt)
            VYX_THROW("Data (CVyxBod) jsou NULL!!");
        OnSelChanged(objekt);
        return 0;
    }
    case TLN_BUTTONCLICK:
        if (reinterpret_cast<NmTreeView&>(hlavicka).action == 0x10000)
            SOknemVyjimky([&] { OnCheckBox(hlavicka); });
        return 0;
    case HDN_ITEMCLICKW:
        // The header box sits in column 0; clicks on the other headers have no effect.
        if (reinterpret_cast<NmHeader&>(hlavicka).iItem == 0)
            SOknemVyjimky([&] { OnHeaderCheck(); });
        return 0;
    default:
        return CVyxTabsTreeMultiDialog::OnNotifyStromu(hlavicka);
    }
}

// ---------------------------------------------------------------------------------------
// Label marks

void CVxcDlgSit::ProjdiLomy(const std::function<bool(CVyxLomBod*)>& fce) const
{
    // Calls fce for the breaks under the rows shown, until it returns false. Breaks are taken from
    // the route, not from its rows, so those whose rows are hidden or were removed are included.
    const CTreeListCtrl& s = StromCtrl();
    if (!s.GetSafeHwnd())
        return;
    // Shared by all levels of the recursion: returning from the inner walk alone would let the
    // outer one go on to the next network.
    bool konec = false;
    std::function<void(unsigned)> projdi = [&](unsigned p) {
        for (; p != 0 && !konec; p = s.GetNextSiblingItem(p)) {
            CVyxObj* o = ObjektPolozky(p);
            if (o && o->JeDruhu(ccTrasa | ccPripojka)) {
                // The cast relies on the kind test above: routes and connections are both
                // CVyxTrasa. Their child rows are not entered, since the breaks have just been
                // visited.
                for (CVyxLomBod* lom : static_cast<CVyxTrasa*>(o)->GetLomy())
                    if (!fce(lom)) {
                        konec = true;
                        return;
                    }
            } else if (o && o->JeDruhu(ccCut | ccSit)) {
                projdi(s.GetChildItem(p));
            }
        }
    };
    projdi(s.GetRootItem());
}

// Brings the ticks of existing rows in line with the marks. Unlike ProjdiLomy it visits rows, at
// every depth, because it is the rows that change.
void CVxcDlgSit::OznacZaskrtavatka()
{
    const CTreeListCtrl& s = StromCtrl();
    if (!s.GetSafeHwnd())
        return;
    std::function<void(unsigned)> projdi = [&](unsigned p) {
        for (; p != 0; p = s.GetNextSiblingItem(p)) {
            auto* lom = dynamic_cast<CVyxLomBod*>(ObjektPolozky(p));
            const uint32_t stav = lom ? (lom->IsPopisovat() ? 0x2000u : 0x1000u) : 0u;
            // Written only when different, which spares the tree a state change and redraw for
            // each row after every model change.
            if (s.GetItemState(p, TVIS_STATEIMAGEMASK) != stav)
                NastavStav(p, stav, TVIS_STATEIMAGEMASK);
            projdi(s.GetChildItem(p));
        }
    };
    projdi(s.GetRootItem());
}

// Works out the header box: 0 for no break marked, 1 for all of them, 2 for a mixture.
void CVxcDlgSit::AktualizujZahlavi()
{
    int stav = 0;
    if (StromCtrl().GetSafeHwnd() && StromCtrl().GetRootItem() != 0) {
        // Stays at 2 when the tree has rows but no break is found; an empty tree keeps the 0
        // above.
        stav = 2;
        bool prvni = true;
        ProjdiLomy([&](CVyxLomBod* lom) {
            const int znacka = lom->IsPopisovat() ? 1 : 0;
            if (prvni) {
                stav = znacka;
                prvni = false;
                return true;
            }
            // The first break sets the expected value and the first one that differs ends the
            // walk. Marks 1, 1, 0 give 2 at the third break.
            if (znacka != stav) {
                stav = 2;
                return false;
            }
            return true;
        });
    }
    m_nStavHlavicky = stav;
    NastavObrazHlavicky(stav);
}

// Takes a click on a row's box into the mark of its break.
void CVxcDlgSit::OnCheckBox(NmHdr& hlavicka)
{
    auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
    const unsigned polozka = static_cast<unsigned>(z.itemNew.hItem);
    auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
    if (polozka == 0 || !objekt)
        return;
    auto* lom = dynamic_cast<CVyxLomBod*>(objekt);
    // A row that is not a break has no mark to hold, so the tick the click has just made is taken
    // off again.
    if (!lom) {
        NastavStav(polozka, 0, TVIS_STATEIMAGEMASK);
        return;
    }
    // The notification carries the state after the click.
    const bool popsat = (z.itemNew.state & TVIS_STATEIMAGEMASK) == 0x2000;
    if (lom->IsPopisovat() != popsat) {
        lom->SetPopisovat(popsat);
        // The mark is saved with the project.
        lom->SetModified(ZMENA_HODNOTY);
    }
    // When VsechnyBody() is false the tree lists marked breaks only, so an unticked one leaves it
    // at once. The mark has been stored by now, and the header below still counts the break
    // because it reads the routes.
    if (!popsat && !VsechnyBody())
        StromCtrl().DeleteItem(polozka);
    AktualizujZahlavi();
}

void CVxcDlgSit::OnHeaderCheck()
{
    // From "all" the click clears the marks; from "none" or "mixed" it sets them, so a mixed state
    // needs two clicks to be cleared.
    const bool popsat = m_nStavHlavicky != 1;
    ProjdiLomy([popsat](CVyxLomBod* lom) {
        if (lom->IsPopisovat() != popsat) {
            lom->SetPopisovat(popsat);
            lom->SetModified(ZMENA_HODNOTY);
        }
        return true;
    });
    m_nStavHlavicky = popsat ? 1 : 0;
    NastavObrazHlavicky(m_nStavHlavicky);
    const CTreeListCtrl& s = StromCtrl();
    // Which rows belong in the tree may depend on the marks, so the page asks itself to rebuild,
    // handing over the selected object, the filter and the focused column to restore. The record
    // is a local passed by address, so the message must be sent, not posted.
    STabObjekt zaznam{VybranyObjekt(), Filtr(), nullptr,
                      static_cast<int>(s.GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN))};
    ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STRANKU);
}

// ---------------------------------------------------------------------------------------
// Space: a height or the grade level from a drawing text

bool CVxcDlgSit::FiltrMezerniku(QObject* objekt, QEvent* udalost)
{
    // Repeats of a held key are passed over, otherwise a new pick would start as soon as the last
    // one ended.
    if (udalost->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(udalost)->key() != Qt::Key_Space ||
        static_cast<QKeyEvent*>(udalost)->isAutoRepeat())
        return false;
    auto* w = qobject_cast<QWidget*>(objekt);
    // The in-place edit is a child widget of the tree, hence the ancestor test. A hidden page must
    // not react.
    if (!w || !Strom() || !(w == Strom() || Strom()->isAncestorOf(w)) || !isVisible())
        return false;
    const int sloupec = static_cast<int>(StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    // Just the height columns PT, UT, HTU and NIV take a pick; in the others Space keeps its usual
    // effect.
    if (sloupec < 2 || sloupec > 5)
        return false;
    // Qt does not support exceptions passing through its event delivery, so errors are shown here.
    try {
        OnMezernik(sloupec);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
    // The key is used up even when the pick brought no value, so it neither ticks the row nor
    // types a blank into the edit.
    return true;
}

// Reads a height for the selected point from the drawing and puts the tree back as it was. Returns
// whether the pick changed anything.
bool CVxcDlgSit::OnMezernik(int sloupec)
{
    const CTreeListCtrl& s = StromCtrl();
    const unsigned vybrana = s.GetSelectedItem();
    if (vybrana == 0)
        return false;
    // An open in-place edit is closed for the pick and opened again afterwards.
    const bool editor = s.SendMessage(TVM_GETEDITCONTROL) != 0;
    // The 1 cancels the edit: the half-typed text is dropped and cannot overwrite the height about
    // to be picked.
    if (editor)
        s.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    // Column 5 is the grade level; columns 2 to 4 become terrains 0 to 2, so HTU (4) sets terrain
    // 2.
    const bool zmena = sloupec == 5 ? SetLevelFromDrawing(false) : SetTerrainFromDrawing(sloupec - 2);
    // Cell texts come from the model at drawing time, so a repaint is enough to show the new
    // height.
    if (Strom())
        Strom()->Viewport()->update();
    // The cell is focused again only if its row is still the selected one after the pick.
    if (s.GetSelectedItem() == vybrana)
        s.SendMessage(TLM_SELECTCELL, static_cast<WParam>(sloupec), vybrana);
    if (editor)
        s.SendMessage(TVM_EDITLABELW, static_cast<WParam>(sloupec), vybrana);
    return zmena;
}

// Drops pointers to an object that is about to go. Nothing is saved, as the options would be
// written into the very object that is leaving.
void CVxcDlgSit::PustObjekt(const CVyxObj* objekt)
{
    if (objekt && (objekt == m_pSit || objekt == m_pProjekt)) {
        m_pSit = nullptr;
        m_pProjekt = nullptr;
    }
    // Otherwise a new container created at the same address would pass for one already asked
    // about.
    if (objekt && objekt == m_pDotazany)
        m_pDotazany = nullptr;
    CVyxTabsTreeMultiDialog::PustObjekt(objekt);
}

ui::Result CVxcDlgSit::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    if (message == WWVC_CLEAR_TREES || message == WWVC_PROJECT_RESET) {
        // The network shown may be about to go.
        m_pSit = nullptr;
        m_pProjekt = nullptr;
        m_pDotazany = nullptr;
        // Done before the base class handles the message, so a selection change during the
        // clearing finds no old object to save into.
        PovolPopisy(false);
        const ui::Result r = CVyxTabsTreeMultiDialog::onMessage(message, wParam, lParam);
        // The header is worked out afterwards, from the tree as the base class left it.
        AktualizujZahlavi();
        return r;
    }
    // The last moment to store the boxes before another page is shown; the base class then decides
    // on the switch.
    if (message == WWVC_CAN_SWITCH_TAB)
        UlozVolby();
    return CVyxTabsTreeMultiDialog::onMessage(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Commands

void CVxcDlgSit::OnPrikaz(int id)
{
    // Commands start from Qt signals, which exceptions must not leave, so failures of the drawing
    // and export methods end in a message box here.
    try {
        switch (id) {
        case IDC_POPIS_LOMY:
            PopisLomyUseky(true);
            return;
        case IDC_POPIS_USEKY:
            PopisLomyUseky(false);
            return;
        case IDC_VYMAZ_LOMY:
            VymazPopisy(true);
            return;
        case IDC_VYMAZ_USEKY:
            VymazPopisy(false);
            return;
        case IDC_GRAVITACNI:
        case IDC_TLAKOVE:
            OnTypPopisu();
            return;
        // Written straight into the settings, whichever row is selected.
        case IDC_BILE_POZADI:
            if (g_pSettings) {
                auto* b = control<QAbstractButton>(IDC_BILE_POZADI);
                if (b && b->isChecked())
                    g_pSettings->Glob_prepinace |= PREP_BILE_POZADI;
                else
                    g_pSettings->Glob_prepinace &= ~PREP_BILE_POZADI;
            }
            return;
        // The points radio has no dependent boxes, so it is saved without the reload that OnVolba
        // does.
        case IDC_KONCOVE_BODY:
        case IDC_VSECHNY_BODY:
            UlozVolby();
            return;
        case ID_K_TRASAM:
            PopisTras();
            return;
        case ID_TRASY_DO_VYKRESU:
            ZobrazBalonek(L"Funkce zatím není definována", L"Je plánována do dalších verzí", m_pTrasy,
                          BALONEK_INFORMACE);
            return;
        case ID_TRASY_DO_CSV:
            VypisTrasDoCsv();
            return;
        case ID_TABULKA_DO_VYKRESU:
            TabulkaDoVykresu();
            return;
        case ID_TABULKA_DO_CSV:
            TabulkaDoCsv();
            return;
        default:
            break;
        }
        // The ids of the option boxes are looked up in the tables, so a new option needs no case
        // of its own.
        auto jeVolba = [id](const auto& seznam) {
            for (const VolbaPopisu& v : seznam)
                if (v.id == id)
                    return true;
            return false;
        };
        if (jeVolba(kLomy) || jeVolba(kUseky) || jeVolba(kTabulkaSouradnic) || jeVolba(kTrasy)) {
            OnVolba(id);
            return;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    // Reached by ids this page does not know. It lies outside the try block, so errors there are
    // the caller's to handle.
    CVyxTabsTreeMultiDialog::OnPrikaz(id);
}

// Decides which kinds are labelled, starting from the main dialog's filter. The question comes up
// only for a network that has a connection while the filter lets connections through. Yes keeps
// the filter's kinds, No leaves routes only.
uint32_t CVxcDlgSit::DruhyProPripojky(CVyxBaseCont* kontejner, const wchar_t* otazka, bool& zrusit)
{
    zrusit = false;
    uint32_t druhy = HlavniDialog().FiltrDruhu() & (ccTrasa | ccPripojka);
    if (!kontejner->JeDruhu(ccSit) || !(druhy & ccPripojka))
        return druhy;
    bool maPripojky = false;
    for (const auto& [nazev, potomek] : kontejner->GetPotomci())
        maPripojky = maPripojky || potomek->JeDruhu(ccPripojka);
    if (!maPripojky)
        return druhy;
    const int odpoved = ui::messageBox(this, otazka, TITULEK_VYXCUT, ui::Buttons::YesNoCancel, ui::Icon::Question);
    // Cancel also returns 0, so the caller has to test zrusit and not the mask.
    if (odpoved == ui::IdCancel) {
        zrusit = true;
        return 0;
    }
    return odpoved == ui::IdNo ? ccTrasa : druhy;
}

// Labels breaks or sections of the selected container. Each check that can end the command comes
// before PopisSituaci draws anything.
void CVxcDlgSit::PopisLomyUseky(bool lomy)
{
    UlozVolby();
    CVyxBaseCont* k = GetSelectedContainer();
    // On the project row m_pSit is null, so labelling always works with the options of one
    // network.
    if (!k || !m_pSit)
        return;
    // Removes the bits of the other group: from 0x1F the break button keeps 0x07 and the section
    // button 0x18.
    const int32_t volby = lomy ? (m_iPopisLomu & ~BITY_USEKU) : (m_iPopisLomu & ~BITY_LOMU);
    // With no option of this group ticked the labels would be empty, so the drawing is not even
    // prepared.
    if (!(volby & (BITY_LOMU | BITY_USEKU)))
        return;
    // Lives until the method returns and so spans both the preparation of the drawing and the
    // labelling.
    JednaOtazkaNaPredponu jednaOtazka;
    // The drawing is made ready first; a refused layer asks nothing more.
    if (!PripravVykres())
        return;
    // Break and section labels are blocks of the support files: refused before anything
    // is asked or drawn when the drawing could not get them.
    if (!g_pSettings || g_pSettings->m_idBloku[0].isNull() || g_pSettings->m_idBloku[1].isNull())
        VYX_THROW("Nelze načíst standardní bloky popisů tras");
    bool zrusit = false;
    const uint32_t druhy = DruhyProPripojky(k, L"Popsat lomy / úseky i pro přípojky?", zrusit);
    if (zrusit)
        return;
    PopisSituaci(*k, volby, -1, druhy);
    ZobrazBalonek(lomy ? L"Lomy byly popsány pro:" : L"Úseky byly popsány pro:", k->GetNazev(),
                  control(lomy ? IDC_POPIS_LOMY : IDC_POPIS_USEKY), BALONEK_INFORMACE);
}

// Erases break or section labels of the selected container. The project is allowed, a connection
// is not. The number erased goes to the command line when a host is running.
void CVxcDlgSit::VymazPopisy(bool lomy)
{
    CVyxBaseCont* k = GetSelectedContainer();
    if (!k || k->JeDruhu(ccPripojka))
        return;
    const int pocet = VymazPopisySituace(*k, lomy ? BITY_LOMU : BITY_USEKU);
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().print(FormatujZpravu(L"\nBylo vymazáno %i popisů", pocet));
}

// Labels the routes themselves. The project is refused, as the options are taken from one network.
void CVxcDlgSit::PopisTras()
{
    UlozVolby();
    CVyxBaseCont* k = GetSelectedContainer();
    if (!k || k->JeDruhu(ccCut) || !m_pSit)
        return;
    // Asked before the drawing is prepared, so a cancel leaves the drawing as it was.
    bool zrusit = false;
    const uint32_t druhy = DruhyProPripojky(k, L"Popsat trasy i pro přípojky?", zrusit);
    if (zrusit)
        return;
    JednaOtazkaNaPredponu jednaOtazka;
    if (!PripravVykres())
        return;
    // The network's route-list options, which UlozVolby has just stored.
    if (k->PopisTrasyVSituaci(druhy))
        ZobrazBalonek(L"Trasy / přípojky byly popsány", L"pro: " + k->GetNazev(), m_pTrasy, BALONEK_INFORMACE);
}

// Builds the path of an export next to the drawing, as DWGPREFIX holds the drawing's folder.
// Prefix "Trasy", project "P1" and container "S1" give Trasy_P1_S1.csv there, and the same
// container always gets the same path.
std::wstring CVxcDlgSit::CestaCsv(const std::wstring& pripona, const std::wstring& nazevKontejneru)
{
    std::wstring slozka = CtiSystemovouPromennouText(L"DWGPREFIX");
    const std::wstring projekt = g_pProject ? g_pProject->GetNazev() : std::wstring();
    // A name a file may hold from before its checks: only the folder's separators separate.
    const std::wstring soubor = BezpecnaCastNazvu(pripona) + L"_" + BezpecnaCastNazvu(projekt) + L"_" +
                                BezpecnaCastNazvu(nazevKontejneru) + L".csv";
    return os::wideFromPath(os::joinPath(os::pathFromWide(slozka), soubor));
}

namespace {

// The failure box of the CSV exports.
void chybaCsv(QWidget* rodic, const wchar_t* text)
{
    ZpravaTaskDialog(rodic, L"Nelze zapsat do souboru", text, 0x1, false, IKONA_CHYBA, nullptr, TITULEK_VYXCUT);
}

} // namespace

// Exports the route list of the selected container; the project row works too, with the project's
// own options.
void CVxcDlgSit::VypisTrasDoCsv()
{
    UlozVolby();
    CVyxBaseCont* k = GetSelectedContainer();
    if (!k)
        return;
    const std::wstring cesta = CestaCsv(L"Trasy", k->GetNazev());
    // An open that fails and an error while writing end in the same box, and the success messages
    // below are skipped.
    try {
        CsvSoubor csv(cesta);
        if (!csv.JeOtevreny())
            VYX_THROW("Nelze otevřít soubor CSV pro zápis");
        SouhrnDelek souhrn;
        k->TrasyDoCsv({m_iPopisTras}, csv, souhrn, true);
        // Closed inside the try block, so an error raised on closing also counts as a failed
        // export.
        csv.Zavri();
    } catch (const std::exception&) {
        chybaCsv(this, L"Při zápisu dat do souboru došlo k neznámé chybě, export souřadnic byl zrušen");
        return;
    }
    HlavniDialog().NastavTextStavu(L"Parametry trasy byly uloženy do: " + cesta);
    ZobrazBalonek(L"Parametry trasy byly uloženy do souboru:", cesta, m_pTrasy, BALONEK_INFORMACE);
}

// Draws the coordinate table at a picked point. The data are collected before model space is
// opened, so it stays open for writing just while the table is created.
void CVxcDlgSit::TabulkaDoVykresu()
{
    UlozVolby();
    CVyxBaseCont* k = GetSelectedContainer();
    // The preparation has to come before the settings are read below: it looks after the layer and
    // text style whose ids the table takes.
    if (!k || !PripravVykres())
        return;
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return;
    CVyxTabulka tabulka;
    if (g_pSettings) {
        // VC_tabulky and VX_TXT_MALY, as the drawing preparation keeps them.
        tabulka.Hladina = g_pSettings->m_idHladinProfilu[4];
        tabulka.TextovyStyl = g_pSettings->m_idTextovychStylu[0];
        tabulka.BilePozadi = (g_pSettings->Glob_prepinace & PREP_BILE_POZADI) != 0;
    }
    tabulka.ZarovnaniTitulku = 4;
    tabulka.BarvaHlavicky = cad::Color::fromIndex(193);
    tabulka.BarvaTitulku = cad::Color::fromIndex(193);
    tabulka.VyskaTitulku = 4.5;
    tabulka.VyskaHlavicky = 2.5;
    tabulka.PozadiHlavicky = cad::Color::fromRgb(220, 220, 220);
    tabulka.PozadiTitulku = cad::Color::fromRgb(180, 180, 180);
    host::PromptResult<host::Point3d> odpoved;
    {
        // The inner block ends the object's life right after the pick, so it covers the prompt
        // alone.
        CVyxVEditoru editor(2, false);
        odpoved = h->editor().getPoint(L"\nEnter insertion point: ");
    }
    // A cancelled pick ends here, before anything has been added to the drawing.
    if (!odpoved.ok())
        return;
    // The height of the picked point is dropped, so the table lies at zero elevation even when the
    // pick snapped to a 3D point.
    tabulka.Vlozeni = cad::Point3d(odpoved.value.x, odpoved.value.y, 0);
    // The choice of points travels as one more flag beside the column bits. Both calls below get
    // the same word, so the prepared columns and the filled rows match.
    const int32_t volby = m_iSloupceTabulky | (m_nBodyTabulky ? SOUR_VSECHNY_BODY : 0);
    PripravTabulkuSouradnic(tabulka, volby);
    k->SouradniceDoAcadu({volby}, tabulka);
    cad::Database& db = h->documents().currentDocument().database();
    cad::BlockTableRecord* model = nullptr;
    if (db.open(db.modelSpace(), cad::OpenMode::Write, model) != cad::Status::Success || !model)
        VYX_THROW("Nelze otevřít ModelSpace pro zápis");
    cad::Table* t = nullptr;
    // Model space is open for writing and must be closed on the failing path too, or it would stay
    // locked for later commands. The exception then goes on to OnPrikaz, which shows it.
    try {
        VytvorTabulku(t, tabulka, model);
    } catch (...) {
        model->close();
        throw;
    }
    model->close();
}

// The same coordinates as a text file. Heading and rows are written from one option word, which
// keeps their columns in step, and a failure at any point skips the success messages.
void CVxcDlgSit::TabulkaDoCsv()
{
    UlozVolby();
    CVyxBaseCont* k = GetSelectedContainer();
    if (!k)
        return;
    const std::wstring cesta = CestaCsv(L"Souřadnice", k->GetNazev());
    const int32_t volby = m_iSloupceTabulky | (m_nBodyTabulky ? SOUR_VSECHNY_BODY : 0);
    try {
        CsvSoubor csv(cesta);
        if (!csv.JeOtevreny())
            VYX_THROW("Nelze otevřít soubor CSV pro zápis");
        HlavickaSouradnicDoCsv(volby, csv);
        k->SouradniceDoCsv({volby}, csv);
        csv.Zavri();
    } catch (const std::exception&) {
        chybaCsv(this, L"Při zápisu dat do souboru došlo k neznámé chybě, export souřadnic byl zrušen");
        return;
    }
    HlavniDialog().NastavTextStavu(L"Souřadnice byly uloženy do: " + cesta);
    ZobrazBalonek(L"Souřadnice byly uloženy do souboru:", cesta, m_pSouradnice, BALONEK_INFORMACE);
}
