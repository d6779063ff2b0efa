/*
 * Runs the terrain page: a tree-list of route points whose four height layers are edited in cells,
 * above a profile preview of one route. The tree asks OnDispInfoStromu() for cell texts and hands
 * finished edits to OnSetInfoStromu(), which writes to the point and then refreshes the row
 * colours and the preview. A selection goes through OnSelChanged(), which sets the commands, tells
 * the project and fills the preview before the point is marked. One set of shown layers drives the
 * check boxes, the column widths and the preview lines. The preview keeps raw pointers to its
 * route and marked point, so ZapomenNahled() must run before those objects go away.
 */
#include "_Dialogs/VxcDlgTer.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/FiltrUdalosti.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListChildMessages.h"
#include "_Spolecny/Dialogs/TreeList/TreeListEditor.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListResources.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"
#include "_Spolecny/Dialogs/VyxObrazky.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Numbers.h"
#include "os/Text.h"
#include "ui/Controls.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace treelist;

// The position in these arrays is the layer number 0 to 3. The same number is added to
// SLOUPEC_VRSTVY for a column and to IDC_PT for a check box, so the order must not change in one
// place alone.
const std::array<const wchar_t*, 4> CVxcDlgTer::KRATKE_NAZVY = {L"PT", L"UT", L"HTU", L"4.Ter"};
const std::array<const wchar_t*, 4> CVxcDlgTer::DLOUHE_NAZVY = {L"PŮVODNÍ TERÉN (PT)", L"UPRAVENÝ TERÉN (UT)",
                                                                L"STAVEBNÍ PLÁŇ (HTU)", L"4.terén"};
const std::array<ui::Color, 4> CVxcDlgTer::BARVY_VRSTEV = {ui::rgb(0, 0, 255), ui::rgb(0, 135, 0),
                                                           ui::rgb(255, 0, 255), ui::rgb(140, 86, 25)};

namespace {

// Colours of the tree-list are 0x00BBGGRR.
constexpr Colour barvaStromu(int r, int g, int b)
{
    // Red goes to the lowest byte: (205, 245, 254) gives 0x00FEF5CD.
    return static_cast<Colour>(r | (g << 8) | (b << 16));
}
// The kPozadi colours fill rows by the kind of point in InsertPointRow(); the kText colours mark
// the origin of a single height through barvaPuvodu().
constexpr Colour kPozadiUzivatele = barvaStromu(230, 255, 230);
constexpr Colour kPozadiAutomatickych = barvaStromu(253, 229, 254);
constexpr Colour kPozadi3D = barvaStromu(205, 245, 254);
constexpr Colour kPozadiDruhych = barvaStromu(242, 253, 242);
constexpr Colour kTextInterpolace = barvaStromu(200, 200, 200);
constexpr Colour kText3D = barvaStromu(135, 206, 250);
constexpr Colour kTextCerny = barvaStromu(0, 0, 0);

// Returns a reference to the live set, so an insert or erase by the caller changes the settings
// themselves. Without settings the static set stands in, shared by every instance of the page,
// with layers 0, 1 and 2 shown at first.
std::set<int32_t>& zobrazeneVrstvy()
{
    static std::set<int32_t> bezNastaveni{0, 1, 2};
    return g_pSettings ? g_pSettings->m_ZobrazeneTereny : bezNastaveni;
}

// Turns the origin flag of a height into its text colour. Heights entered by the user and cells
// with no height both take the default, black.
Colour barvaPuvodu(int32_t priznak)
{
    switch (priznak) {
    case TER_INTERPOLACE:
        return kTextInterpolace;
    case TER_3D:
        return kText3D;
    default:
        return kTextCerny;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgTer::CVxcDlgTer() : CVyxTabsTreeDialog(IDD, L"Terény")
{
    m_nSloupecVazeb = SLOUPEC_VAZBY;

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    // Without autoDefault, Enter pressed elsewhere in a dialog does not trigger one of these
    // buttons.
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        b->setAutoDefault(false);
        return b;
    };

    // The tree-list.
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(150);
    // Stretch 1 gives the tree the spare height of the page; the command and preview rows are
    // added without a stretch.
    sloupec->addWidget(misto, 1);

    // The commands.
    auto* pata = new QHBoxLayout;
    auto* ukaz = new QGroupBox(QStringLiteral("Ukaž lom"));
    auto* radekUkaz = new QVBoxLayout(ukaz);
    radekUkaz->addWidget(tlacitko(IDC_UKAZ, "V situaci..."));
    radekUkaz->addWidget(tlacitko(IDC_UKAZ_V_REZU, "V řezu..."));
    pata->addWidget(ukaz);
    auto* prikazy = new QGridLayout;
    prikazy->setHorizontalSpacing(6);
    prikazy->addWidget(tlacitko(IDC_PRIDEJ, "Přidej..."), 0, 0);
    prikazy->addWidget(tlacitko(IDC_VYMAZ, "Vymaž"), 1, 0);
    prikazy->addWidget(tlacitko(IDC_NACTI_3D, "Načíst 3D..."), 2, 0);
    prikazy->addWidget(tlacitko(IDC_HTU, "HTU z ...."), 0, 1);
    m_pKopirovani = ui::withControlId(new ui::SplitButton, IDC_KOPIRUJ);
    m_pKopirovani->addCommand(ID_PT_UT, QStringLiteral("PT->UT"));
    m_pKopirovani->addCommand(ID_UT_PT, QStringLiteral("UT->PT"));
    m_pKopirovani->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Taking the focus at the click, as the page's other buttons do, ends a cell edit left
    // open before the copy runs: ended later, it wrote its stale text over the copied height.
    m_pKopirovani->setFocusPolicy(Qt::StrongFocus);
    connect(m_pKopirovani, &ui::SplitButton::command, this, [this](int id) { OnPrikaz(id); });
    prikazy->addWidget(m_pKopirovani, 1, 1);
    prikazy->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Zdvojený")), IDC_ZDVOJENY), 2, 1);
    auto* pricitani = new QHBoxLayout;
    pricitani->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Přičítat:")), IDC_PRICITAT));
    m_pKonstanta = ui::withControlId(new CDoubleEdit(0, true, 0.0), IDC_KONSTANTA);
    m_pKonstanta->setFixedWidth(fontMetrics().averageCharWidth() * 7);
    pricitani->addWidget(m_pKonstanta);
    m_pSpin = ui::withControlId(new CVyxDblSpinBtnCtrl(0, MAX_KONSTANTA, 100, 100), IDC_SPIN_KONSTANTY);
    pricitani->addWidget(m_pSpin);
    pricitani->addStretch(1);
    prikazy->addLayout(pricitani, 3, 0, 1, 2);
    pata->addLayout(prikazy);
    pata->addStretch(1);
    sloupec->addLayout(pata);

    // The preview and the shown layers.
    auto* dole = new QHBoxLayout;
    m_pNahled = ui::withControlId(new CVyxNahledTer, IDC_NAHLED);
    m_pNahled->setMinimumHeight(110);
    m_pNahled->setMinimumWidth(200);
    dole->addWidget(m_pNahled, 1);
    auto* vrstvy = new QVBoxLayout;
    vrstvy->setSpacing(2);
    vrstvy->addWidget(new QLabel(QStringLiteral("Zobrazovat")));
    const char* nazvy[] = {"PT", "UT", "HTU", "4.terén"};
    for (int i = 0; i < 4; ++i) {
        // The four ids must follow one another in layer order, because initDialog(),
        // exchangeData(), OnModelChanged() and PrepniZobrazeniTerenu() all reach the boxes as
        // IDC_PT plus the layer.
        auto* box = ui::withControlId(new QCheckBox(QString::fromUtf8(nazvy[i])), IDC_PT + i);
        // The layer's colour on the box's text: a flat box without the style's palette.
        QPalette paleta = box->palette();
        const ui::Color c = BARVY_VRSTEV[std::size_t(i)];
        paleta.setColor(QPalette::WindowText, QColor(c.r, c.g, c.b));
        paleta.setColor(QPalette::ButtonText, QColor(c.r, c.g, c.b));
        box->setPalette(paleta);
        vrstvy->addWidget(box);
    }
    vrstvy->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Zobrazit vše")), IDC_ZOBRAZIT_VSE));
    vrstvy->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    vrstvy->addWidget(napoveda, 0, Qt::AlignRight);
    dole->addLayout(vrstvy);
    sloupec->addLayout(dole);

    // The context menu: its first sub-menu is shown.
    m_pMenu = std::make_unique<QMenu>();
    QMenu* menu = m_pMenu->addMenu(QStringLiteral("CONTEXT_TER"));
    // The command id travels in the action's data, where PovolMenu() looks it up. Where an entry
    // shares its id with a button, Povol() can switch both with one call.
    auto polozka = [](QMenu* m, const char* text, int id) { m->addAction(QString::fromUtf8(text))->setData(id); };
    polozka(menu, "Ukaž v situaci", IDC_UKAZ);
    polozka(menu, "Ukaž v řezu", IDC_UKAZ_V_REZU);
    polozka(menu, "Vyber ve výkrese..", ID_VYBER_VE_VYKRESE);
    menu->addSeparator();
    polozka(menu, "Přidej terénní bod", IDC_PRIDEJ);
    polozka(menu, "Vymaž terénní bod", IDC_VYMAZ);
    polozka(menu, "Načíst 3D terén", IDC_NACTI_3D);
    menu->addSeparator();
    polozka(menu, "Přidat zdvojený terén", IDC_ZDVOJENY);
    polozka(menu, "Zobrazit všechny body", ID_ZOBRAZIT_VSECHNY_BODY);
    polozka(menu, "PT->UT", ID_PT_UT);
    polozka(menu, "HTU z PT nebo UT", IDC_HTU);
    polozka(menu, "UT->PT", ID_UT_PT);
    menu->addSeparator();
    polozka(menu, "Sbalit vše", ID_SBALIT_VSE);
    polozka(menu, "Rozbalit vše", ID_ROZBALIT_VSE);
    polozka(menu, "Dopočti terény", ID_DOPOCTI);
    QMenu* hodnoty = menu->addMenu(QStringLiteral("Vymaž hodnoty..."));
    polozka(hodnoty, "Autom. 3D terénů", ID_VYMAZ_HODNOTY_3D);
    polozka(hodnoty, "Uživatelských terénů", ID_VYMAZ_HODNOTY_UZIVATELE);
    polozka(hodnoty, "Všech terénů", ID_VYMAZ_HODNOTY_VSE);
    QMenu* body = menu->addMenu(QStringLiteral("Vymaž ter. body..."));
    polozka(body, "3D Terénů", ID_VYMAZ_BODY_3D);
    polozka(body, "Uživatelských terénů", ID_VYMAZ_BODY_UZIVATELE);

    AddToolTip(IDC_PRIDEJ, L"Přidá terénní bod do vybraného úseku");
    AddToolTip(IDC_VYMAZ, L"Vymaže uživatelsky přidaný vbod z úseku");
    AddToolTip(IDC_PRICITAT, L"Zapne automatické přičítání k terénům zadávaným z výkresu, pokud jsou < 100");
    AddToolTip(IDC_KONSTANTA, L"Hodnota přičítáná k terénům zadávaným z výkresu,\npokud jsou < 100");
    AddToolTip(IDC_SPIN_KONSTANTY, L"Hodnota přičítáná k terénům zadávaným z výkresu,\npokud jsou < 100");
    AddToolTip(IDC_HTU, L"Nastaví HTU ze zadané ekvidistanty od UT nebo PT (dialog..)");
    AddToolTip(IDC_KOPIRUJ, L"Nastaví všechny upravené terény podle původních terénů, nebo opačně");
    AddToolTip(IDC_ZDVOJENY, L"Nastaví do zvoleného bodu zdvojený terén (např. obrubník)");
    AddToolTip(IDC_PT, L"Zapne / vypne zobrazení a vykreslování PT");
    AddToolTip(IDC_UT, L"Zapne / vypne zobrazení a vykreslování UT");
    AddToolTip(IDC_HTU_ZOBRAZIT, L"Zapne / vypne zobrazení a vykreslování HTU");
    AddToolTip(IDC_CTVRTY, L"Zapne / vypne zobrazení a vykreslování 4. terénu");
    AddToolTip(IDC_ZOBRAZIT_VSE, L"Zobrazí / nezobrazí body nevybrané k tisku v řezu");
}

// The filter hangs on the application, which can outlive the page, so it is taken off while the
// members its callback uses still exist. The qApp test covers a page destroyed after the
// application object.
CVxcDlgTer::~CVxcDlgTer()
{
    if (qApp && m_pFiltr)
        qApp->removeEventFilter(m_pFiltr.get());
}

// Runs the base's setup first, then adds the columns, wires the controls and installs the two
// event filters. The page starts with the commands that need a selected row switched off.
bool CVxcDlgTer::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    s.InsertColumn(1, L"Stan.", LVCFMT_RIGHT, 50);
    s.InsertColumn(2, L"PT", LVCFMT_RIGHT, 50);
    s.InsertColumn(3, L"UT", LVCFMT_RIGHT, 50);
    s.InsertColumn(4, L"HTU", LVCFMT_RIGHT, 50);
    s.InsertColumn(5, L"4.ter", LVCFMT_RIGHT, 50);
    s.InsertColumn(6, L"Popis", LVCFMT_LEFT, 50);
    s.InsertColumn(7, L"Poznámka", LVCFMT_LEFT, 50);
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[1].sirky : VychoziSirkySloupcu[1]);
    for (int c = SLOUPEC_VRSTVY; c < SLOUPEC_VRSTVY + 4; ++c) {
        // The input check is cleared, the editor is set, and then the real check is put on. Empty
        // input has to be allowed because an empty cell is how a missing height is shown.
        s.SetColumnInput(c, 0, 0);
        s.SetColumnEdit(c, 0x105, nullptr);
        s.SetColumnInput(c, KONTROLA_DESETINNE_CISLO | KONTROLA_PRAZDNY_POVOLEN, 0);
    }
    s.SetColumnInput(SLOUPEC_POPIS, 0, 0);
    s.SetColumnEdit(SLOUPEC_POPIS, 0x105, nullptr);
    s.SetColumnInput(SLOUPEC_POPIS, KONTROLA_ZADNA | KONTROLA_PRAZDNY_POVOLEN, 0);
    // With this style the control gives a box to every new row; InsertPointRow() and
    // PrekresliStrom() take it away again from rows that are not terrain points.
    if (TreeListWidget* w = Strom())
        w->SetStyle(w->GetStyle() | TVS_CHECKBOXES);
    PridejZaskrtavatkoHlavicky();
    ZapomenNahled();
    for (int id : {int(IDC_PRIDEJ), int(IDC_VYMAZ), int(IDC_NACTI_3D), int(IDC_HTU)})
        if (auto* b = control<QPushButton>(id))
            connect(b, &QPushButton::clicked, this, [this, id] { OnPrikaz(id); });
    // The check boxes are wired by clicked, which Qt sends for a user's click but not for
    // setChecked(). OnSelChanged() and OnModelChanged() can therefore set the boxes without
    // running the command behind them.
    if (auto* b = control<QCheckBox>(IDC_ZDVOJENY))
        connect(b, &QCheckBox::clicked, this, [this] { OnPrikaz(IDC_ZDVOJENY); });
    for (int i = 0; i < 4; ++i)
        if (auto* b = control<QCheckBox>(IDC_PT + i))
            connect(b, &QCheckBox::clicked, this, [this, i] {
                // An exception must not leave a Qt slot and run through the event loop, so it is
                // shown to the user here.
                try {
                    PrepniZobrazeniTerenu(i);
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                }
            });
    if (auto* b = control<QCheckBox>(IDC_ZOBRAZIT_VSE))
        connect(b, &QCheckBox::clicked, this, [this] { OnZobrazitVse(); });
    if (auto* b = control<QCheckBox>(IDC_PRICITAT))
        connect(b, &QCheckBox::clicked, this, [this] { OnPricitat(); });
    m_pSpin->SetBuddy(m_pKonstanta);
    // Installed on the application, this filter sees key events before the tree or an open cell
    // editor does. FiltrMezerniku() therefore has to narrow them down to this page's tree itself.
    m_pFiltr = std::make_unique<FiltrUdalosti>([this](QObject* o, QEvent* e) { return FiltrMezerniku(o, e); });
    qApp->installEventFilter(m_pFiltr.get());
    m_pFiltrNahledu = std::make_unique<FiltrUdalosti>([this](QObject* o, QEvent* e) { return PriZmeneNahledu(o, e); });
    // A change of the preview's size makes its stored points useless, and this filter is how the
    // page learns of it.
    m_pNahled->installEventFilter(m_pFiltrNahledu.get());
    ObnovKonstantu();
    // Nothing is selected yet; OnSelChanged() enables these once a suitable row is chosen.
    Povol(IDC_PRIDEJ, false);
    Povol(IDC_VYMAZ, false);
    Povol(IDC_ZDVOJENY, false);
    return true;
}

void CVxcDlgTer::exchangeData(ui::DataExchange& dx)
{
    const std::set<int32_t>& vrstvy = zobrazeneVrstvy();
    for (int i = 0; i < 4; ++i) {
        // This is a copy, so a value that dx.check() might write back ends here. The set itself is
        // changed in PrepniZobrazeniTerenu().
        bool zobrazena = vrstvy.count(i) != 0;
        dx.check(IDC_PT + i, zobrazena);
    }
}

// ---------------------------------------------------------------------------------------
// Small helpers

void CVxcDlgTer::Povol(int id, bool povolit)
{
    // The page may have no control with this id, as with commands found just in the menu; the menu
    // entry is still switched.
    if (QWidget* w = control(id))
        w->setEnabled(povolit);
    PovolMenu(id, povolit);
}

// Goes through the sub-menus as well, since findChildren() searches recursively, and switches
// every entry with the id. Separators and sub-menu titles carry no data and read as 0, so 0 must
// not be used as a command id.
void CVxcDlgTer::PovolMenu(int id, bool povolit)
{
    if (m_pMenu)
        for (QAction* a : m_pMenu->findChildren<QAction*>())
            if (a->data().toInt() == id)
                a->setEnabled(povolit);
}

// Gives the column of the tree's cell cursor, or 0 while the tree has no window. Callers that need
// a layer must check the range, because the cursor may stand in any column.
int CVxcDlgTer::SloupecKurzoru() const
{
    if (!StromCtrl().GetSafeHwnd())
        return 0;
    return static_cast<int>(StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
}

void CVxcDlgTer::Obnov(CVyxObj* objekt)
{
    // The record lives on the stack and its address goes out in the message, so the message has to
    // be sent and handled before this method returns. Posting it would leave the receiver with a
    // dangling pointer.
    STabObjekt zaznam{objekt, Filtr(), nullptr, SloupecKurzoru()};
    ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STRANKU);
}

// Colours the four height cells of a row by the origin of each height. A point without terrain
// data is left as it is.
void CVxcDlgTer::ObarviRadek(unsigned polozka, CVyxBod* bod) const
{
    if (!bod || !bod->GetTer())
        return;
    const CTreeListCtrl& s = StromCtrl();
    for (int v = 0; v < 4; ++v) {
        // A layer with no height is given TER_ZADNA whatever flag it still carries, so that an old
        // origin does not colour the cell.
        const int32_t priznak = bod->GetTer()->MaVysku(v) ? bod->GetPriznakTerenu(v) : TER_ZADNA;
        // The row goes into the low 24 bits and the column into the top byte: row 5, column 3 is
        // sent as 0x03000005.
        s.SendMessage(TLM_SETTEXTCOLOR, (polozka & 0xFFFFFF) | (unsigned(SLOUPEC_VRSTVY + v) << 24),
                      static_cast<LParam>(barvaPuvodu(priznak)));
    }
}

// Recolours every row and repaints the tree. The whole tree is walked because one changed height
// can alter interpolated heights, and so their origin colours, in other rows.
void CVxcDlgTer::PrekresliStrom()
{
    const CTreeListCtrl& s = StromCtrl();
    if (!s.GetSafeHwnd())
        return;
    // Siblings are taken in the loop and children by recursion. The lambda is held in a
    // std::function because it has to call itself by name.
    std::function<void(unsigned)> projdi = [&](unsigned p) {
        for (; p != 0; p = s.GetNextSiblingItem(p)) {
            CVyxObj* o = ObjektPolozky(p);
            if (auto* bod = dynamic_cast<CVyxBod*>(o))
                ObarviRadek(p, bod);
            // Only terrain points carry a check box; the control gives every new row one.
            if ((!o || o->GetDruh() != ccTerBod) && s.GetItemState(p, TVIS_STATEIMAGEMASK) != 0)
                NastavStav(p, 0, TVIS_STATEIMAGEMASK);
            projdi(s.GetChildItem(p));
        }
    };
    projdi(s.GetRootItem());
    if (Strom())
        Strom()->Viewport()->update(); // the rows are painted in the viewport, not in the control
}

// Called with an object that the page must let go of. The preview is emptied first if it points to
// that object as its route or its marked point; then the base drops its own references.
void CVxcDlgTer::PustObjekt(const CVyxObj* objekt)
{
    if (objekt && (objekt == m_pTrasaNahledu || objekt == m_pOznacenyBod))
        ZapomenNahled();
    CVyxTabsTreeDialog::PustObjekt(objekt);
}

// Forgets both pointers together with the drawn lines and marker, so that a later resize or
// selection does not reach for the old route. It may be called before the preview exists.
void CVxcDlgTer::ZapomenNahled()
{
    m_pTrasaNahledu = nullptr;
    m_pOznacenyBod = nullptr;
    if (m_pNahled) {
        m_pNahled->m_Lomene.clear();
        m_pNahled->m_pZnacka.reset();
        m_pNahled->update();
    }
}

// Finds the greatest height among the shown layers of a point and of its doubled partner: with
// 210.50 on one and 210.65 on the other it gives 210.65. OznacBod() uses it for the marker's top,
// so hidden layers do not count.
double CVxcDlgTer::MaxVyskaBodu(CVyxBod* bod)
{
    if (!bod || !bod->GetTer())
        return NEZADANO;
    const std::set<int32_t>& vrstvy = zobrazeneVrstvy();
    double vyska = bod->GetTer()->GetMaxVyska(vrstvy);
    auto pridej = [&](const CVyxBod* jiny) {
        if (jiny && jiny->GetTer())
            vyska = std::max(vyska, jiny->GetTer()->GetMaxVyska(vrstvy));
    };
    // The partner is looked for in both directions, from a point to its double and from a double
    // to its owner, so either row gives the same height.
    pridej(bod->GetDruhyTerBod());
    if (auto* druhy = dynamic_cast<CVyxDruhyTerBod*>(bod))
        pridej(druhy->GetVlastnik());
    return vyska;
}

// ---------------------------------------------------------------------------------------
// Rows and cells

unsigned CVxcDlgTer::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    // The base makes the row; 0 means that none was made, and InsertSubRows() then skips the
    // point. The rest here adds the check box, the colours and the links column.
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    for (int sloupec = 1; sloupec <= SLOUPEC_VAZBY; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    // Only terrain points carry a check box: their print flag.
    auto* ter = dynamic_cast<CVyxTerBod*>(bod);
    const bool zaskrtavatko = ter && bod->GetDruh() == ccTerBod;
    // In the state image bits 0x1000 is an empty box, 0x2000 a ticked one and 0 no box at all.
    NastavStav(polozka, zaskrtavatko ? (ter->IsVPasech() ? 0x2000u : 0x1000u) : 0u, TVIS_STATEIMAGEMASK);
    // Stands for no background of its own. It cannot clash with a real colour, as those leave the
    // top byte at 0.
    Colour pozadi = 0xFFFFFFFF;
    if (bod->GetDruh() == ccDruhyTerBod) {
        pozadi = kPozadiDruhych;
    } else if (zaskrtavatko) {
        const int32_t typ = ter->GetTypBodu();
        // The order decides for points with several type bits: automatic wins over 3D, and 3D over
        // user. The 3D test wants all bits of its constant, so a point with just a part of them
        // goes on to the user test.
        if (typ & TYP_BODU_AUTOMATICKY)
            pozadi = kPozadiAutomatickych;
        else if ((typ & TYP_BODU_3D) == TYP_BODU_3D)
            pozadi = kPozadi3D;
        else if (typ & TYP_BODU_UZIVATEL)
            pozadi = kPozadiUzivatele;
    }
    if (pozadi != 0xFFFFFFFF)
        s.SendMessage(TLM_SETBKCOLOR, (polozka & 0xFFFFFF) | 0xFF000000u, static_cast<LParam>(pozadi));
    ObarviRadek(polozka, bod);
    ObarviVazby(s, polozka, SLOUPEC_VAZBY, *bod);
    return polozka;
}

// Adds rows for the terrain points of the section that belongs to this break point, with a double
// as a child of its owner's row. The result counts all points of the section, also those left out:
// five points with two unprinted and hidden give three rows and the result 5.
int CVxcDlgTer::InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni)
{
    CVyxUsek* usek = bod ? bod->GetVlastniUsek() : nullptr;
    if (!usek)
        return 0;
    const bool vse = VsechnyBody();
    int pocet = 0;
    for (CVyxTerBod* ter : usek->GetBody()) {
        ++pocet;
        // A point not chosen for printing gets a row only while the show-all switch is on. Its
        // double is skipped along with it.
        if (!ter || (!ter->IsVPasech() && !vse))
            continue;
        const unsigned radek = InsertPointRow(polozkaBodu, ter, 0);
        if (radek == 0)
            continue;
        // Rows are new after each fill, so the row of the current object is passed back for the
        // caller to select.
        if (ter == aktualni)
            vybrana = radek;
        if (CVyxDruhyTerBod* druhy = ter->GetDruhyTerBod()) {
            const unsigned r2 = InsertPointRow(radek, druhy, 0);
            if (r2 != 0 && druhy == aktualni)
                vybrana = r2;
            // Expanding has to wait until the child row exists, since a row without children has
            // nothing to open.
            if (ter->IsRozbaleny())
                StromCtrl().Expand(radek, TVE_EXPAND);
        }
    }
    return pocet;
}

// Supplies the text of one cell when the tree asks. Column 0, or a request without a column, gives
// the object's name; the other columns have text only for points, so routes and their parents stay
// blank there.
void CVxcDlgTer::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    std::wstring text;
    if (sloupec <= 0) {
        text = NazevDoBunky(*objekt);
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        if (sloupec == 1) {
            text = formatuj(L"%.2f", bod->GetStaniceni());
        } else if (sloupec >= SLOUPEC_VRSTVY && sloupec < SLOUPEC_VRSTVY + 4) {
            const double vyska = bod->GetVyskaTerenu(sloupec - SLOUPEC_VRSTVY);
            // A missing height leaves the cell empty instead of showing the marker value as a
            // number.
            if (vyska != NEZADANO)
                text = formatuj(L"%.2f", vyska);
        } else if (sloupec == SLOUPEC_POPIS) {
            text = bod->GetPopis();
        } else if (sloupec == SLOUPEC_VAZBY) {
            text = TextVazeb(*bod);
        }
    }
    // The copy is bounded by the size of the tree's buffer. It runs for an empty text too, so the
    // cell does not keep what the buffer held before.
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

// Takes over the text of a finished cell edit. The description is stored directly; a height either
// keeps its value, when the text is the one shown before, or is set from the new text.
void CVxcDlgTer::OnSetInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* bod = dynamic_cast<CVyxBod*>(reinterpret_cast<CVyxObj*>(info.item.lParam));
    if (!bod || !info.item.pszText)
        return;
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    const std::wstring text = info.item.pszText;
    if (sloupec == SLOUPEC_POPIS) {
        bod->NastavPopis(text);
        PrekresliStrom();
        return;
    }
    if (sloupec < SLOUPEC_VRSTVY || sloupec >= SLOUPEC_VRSTVY + 4)
        return;
    // An edit opened and closed without a change leaves the height and its origin: an
    // interpolated height must not become an entered one by a click. The height the cell
    // shows typed again becomes the user's own, a fixed height the neighbours follow.
    const int vrstva = sloupec - SLOUPEC_VRSTVY;
    const double puvodni = bod->GetVyskaTerenu(vrstva);
    // The comparison is made on the text with two decimals, as the cell showed it. A stored
    // 210.456 appears as 210.46, so leaving 210.46 in place counts as no change and does not round
    // the height.
    if (OrizniText(text.c_str()) == (puvodni == NEZADANO ? std::wstring() : formatuj(L"%.2f", puvodni))) {
        const bool prepsano = m_bBunkaZmenena;
        // The flag belongs to this one commit and is cleared at once, so that it cannot speak for
        // the next edited cell.
        m_bBunkaZmenena = false;
        CVyxTer* ter = bod->GetTer();
        // There is nothing to do if the text was not typed, if there is no height to fix, or if
        // the height is the user's already.
        if (!prepsano || !ter || puvodni == NEZADANO || ter->GetPriznak(vrstva) == TER_UZIVATEL)
            return;
        // The stored height goes back in at full precision, 210.456 and not the typed 210.46; only
        // its origin changes.
        ter->SetVyska(vrstva, ter->GetVyska(vrstva), TER_UZIVATEL);
        // Runs after the origin is set, because the neighbours are to be interpolated from a
        // height that is now fixed.
        bod->InterpolateTerrainAround(vrstva);
        bod->SetModified(ZMENA_BODU_TERENY);
        PrekresliStrom();
        // Refilling the preview clears the marker and the marked point, so the point is marked
        // again as after a refill.
        if (NaplnNahled(bod->GetTrasa()))
            OznacBod(bod, true);
        return;
    }
    m_bBunkaZmenena = false;
    // A suspicious height only warns; the value is taken all the same.
    if (!OrizniText(text.c_str()).empty() && g_pProject) {
        double vyska = 0;
        // The check gets the parsed number and the typed text. Text that does not begin with a
        // number skips it, and so does an empty cell.
        if (os::parseLeadingDouble(text, vyska) > 0)
            g_pProject->CheckElevation(vyska, text.c_str());
    }
    // The text itself is passed on, not the number parsed above, so an emptied cell is handled by
    // this call as well.
    bod->NastavTerenZTextu(vrstva, text, TER_UZIVATEL, 0);
    PrekresliStrom();
    if (NaplnNahled(bod->GetTrasa()))
        OznacBod(bod, true);
}

// Answers a hover over a height cell with the origin of that height; outside the layer columns or
// on rows that are not points it returns 0.
LResult CVxcDlgTer::OnToolTip(NmHdr& hlavicka)
{
    auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
    const int sloupec = z.itemNew.cChildren;
    auto* bod = dynamic_cast<CVyxBod*>(reinterpret_cast<CVyxObj*>(z.itemNew.lParam));
    if (!bod || !bod->GetTer() || sloupec < SLOUPEC_VRSTVY || sloupec >= SLOUPEC_VRSTVY + 4)
        return 0;
    switch (bod->GetPriznakTerenu(sloupec - SLOUPEC_VRSTVY)) {
    case TER_INTERPOLACE:
        m_strTip = L"Interpolovaný";
        break;
    case TER_3D:
        m_strTip = L"Z 3DTerénu";
        break;
    case TER_UZIVATEL:
        m_strTip = L"Uživatelský";
        break;
    default:
        m_strTip.clear();
        break;
    }
    // The tree receives a pointer to the text, so the text is kept in a member. A local string
    // would be gone before the tip is drawn.
    z.itemNew.pszText = m_strTip.data();
    z.ptDrag.y += 25;
    z.itemNew.mask |= 0x40000000; // the answer carries a delay
    z.itemNew.lParam = 500;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Messages

ui::Result CVxcDlgTer::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    try {
        switch (message) {
        case WWVC_CLEAR_TREES:
        case WWVC_PROJECT_RESET: {
            // The preview lets go of its pointers before the base handles the reset.
            ZapomenNahled();
            const ui::Result r = CVyxTabsTreeDialog::onMessage(message, wParam, lParam);
            // Worked out after the base has finished, because the header state is read from the
            // rows that remain.
            NastavStavHlavicky();
            return r;
        }
        case WM_VX_HODNOTA:
            // The edit and the spin button report through the same message and are told apart by
            // the handle in wParam; lParam points to the new number.
            if (wParam == ui::handleOf(m_pKonstanta) || wParam == ui::handleOf(m_pSpin)) {
                // An emptied edit holds no number: the constant in force stays, as for a
                // negative one, and the edit shows it again (0 would switch it off).
                const bool prazdny = wParam == ui::handleOf(m_pKonstanta) && m_pKonstanta->text().trimmed().isEmpty();
                // An empty edit is refused without calling UlozKonstantu(), so the number sent
                // along with it is never stored.
                if ((prazdny || !UlozKonstantu(*reinterpret_cast<const double*>(lParam))) && m_pKonstanta)
                    m_pKonstanta->OdmitniHodnotu();
                return 1;
            }
            break;
        case WM_VX_POSUN:
            return 0;
        case TL_EDIT_CHECK:
            // Before the commit: whether the user changed the cell's text (kept for the commit).
            if (lParam)
                m_bBunkaZmenena = (reinterpret_cast<const NmTvEndEdit*>(lParam)->item.mask & MASKA_TEXT_ZMENEN) != 0;
            return 0;
        default:
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
    return CVyxTabsTreeDialog::onMessage(message, wParam, lParam);
}

ui::Result CVxcDlgTer::OnModelChanged(ui::WParam data, int druh)
{
    // Every kind of change: the shown layers, the added constant and the view switch may
    // have changed with it (the settings dialog, a project read), then the base's handling.
    ZapomenNahled();
    const std::set<int32_t>& vrstvy = zobrazeneVrstvy();
    // While this is set, PrepniZobrazeniTerenu() returns at once, so bringing the boxes into line
    // cannot change the set they are read from.
    m_bSynchronizace = true;
    for (int v = 0; v < 4; ++v) {
        const bool zobrazena = vrstvy.count(v) != 0;
        if (auto* b = control<QCheckBox>(IDC_PT + v))
            b->setChecked(zobrazena);
        const int sirka = StromCtrl().GetColumnWidth(SLOUPEC_VRSTVY + v);
        // A hidden layer keeps its column at width 0, so the column numbers stay valid. The width
        // is stored first: a column of 50 goes to 0 and comes back at 50 when the layer is shown
        // again.
        if (!zobrazena && sirka > 0) {
            m_SirkySkrytych[std::size_t(v)] = sirka;
            StromCtrl().SetColumnWidth(SLOUPEC_VRSTVY + v, 0);
        } else if (zobrazena && sirka <= 0) {
            StromCtrl().SetColumnWidth(SLOUPEC_VRSTVY + v, m_SirkySkrytych[std::size_t(v)]);
        }
    }
    ObnovKonstantu();
    if (auto* b = control<QCheckBox>(IDC_ZOBRAZIT_VSE))
        b->setChecked(VsechnyBody());
    m_bSynchronizace = false;
    const ui::Result vysledek = CVyxTabsTreeDialog::OnModelChanged(data, druh);
    // After the base, since its handling may have replaced rows; the colours and the header box
    // must be taken from the new ones.
    PrekresliStrom();
    NastavStavHlavicky();
    return vysledek;
}

// Sorts the tree's notifications: selection, tooltip, row check box and header box are handled
// here, the rest goes to the base.
LResult CVxcDlgTer::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // A selection that became empty leaves the commands and the preview as they were.
        if (z.itemNew.hItem == 0)
            return 0;
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        if (!objekt)
            VYX_THROW("Data (CVyxBod) jsou NULL!!");
        OnSelChanged(objekt);
        return 0;
    }
    case TLN_GETTOOLTIP:
        return OnToolTip(hlavicka);
    case TLN_BUTTONCLICK:
        if (reinterpret_cast<NmTreeView&>(hlavicka).action == 0x10000)
            OnCheckBox(hlavicka);
        return 0;
    case HDN_ITEMCLICKW:
        // The box for all points sits in the header of the first column, so clicks on other
        // headers do nothing here.
        if (reinterpret_cast<NmHeader&>(hlavicka).iItem == 0)
            OnHeaderCheck();
        return 0;
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}

// Brings the page into line with the newly selected object. A break point, terrain point or double
// enables adding and doubling; for other kinds doubling is off, and adding needs a route.
void CVxcDlgTer::OnSelChanged(CVyxObj* objekt)
{
    const bool bod = objekt->JeDruhu(ccLomBod | ccTerBod | ccDruhyTerBod);
    if (bod) {
        auto* b = static_cast<CVyxBod*>(objekt);
        // The box is ticked for both halves of a doubled pair, the double itself and the point
        // that owns it.
        if (auto* box = control<QCheckBox>(IDC_ZDVOJENY))
            box->setChecked(objekt->JeDruhu(ccDruhyTerBod) || b->GetDruhyTerBod() != nullptr);
        Povol(IDC_PRIDEJ, true);
        Povol(IDC_ZDVOJENY, true);
        auto* ter = dynamic_cast<CVyxTerBod*>(objekt);
        // Deleting needs a terrain point with at least one bit of 0x79 in its type: type 0x08
        // passes, type 0x06 does not.
        Povol(IDC_VYMAZ, ter && (ter->GetTypBodu() & 0x79) != 0);
    } else {
        Povol(IDC_PRIDEJ, objekt->JeDruhu(ccTrasa));
        Povol(IDC_VYMAZ, false);
        Povol(IDC_ZDVOJENY, false);
        if (auto* box = control<QCheckBox>(IDC_ZDVOJENY))
            box->setChecked(false);
    }
    if (g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    EnableShowButtons(objekt);

    // The preview.
    if (objekt->JeDruhu(ccCut | ccSit)) {
        ZapomenNahled();
        return;
    }
    CVyxTrasa* trasa = objekt->GetTrasa();
    if (!trasa || trasa->IsPrazdny()) {
        ZapomenNahled();
        return;
    }
    // Remembers whether the preview was refilled. A refill removes the marker, so it has to be
    // built anew; on the same route it is enough to move the line.
    bool znovu = false;
    if (trasa != m_pTrasaNahledu) {
        znovu = true;
        if (!NaplnNahled(trasa)) {
            m_pTrasaNahledu = nullptr;
            return;
        }
    }
    if (bod)
        OznacBod(static_cast<CVyxBod*>(objekt), znovu);
}

// Marks the point in the preview in one of two ways. After a refill a new marker is stored and the
// whole preview repainted; otherwise the old vertical line is painted over and the new one drawn.
void CVxcDlgTer::OznacBod(CVyxBod* bod, bool poObnove)
{
    if (!m_pNahled || !bod)
        return;
    const double vyska = MaxVyskaBodu(bod);
    const double staniceni = bod->GetStaniceni();
    if (poObnove) {
        // A point with no shown height is marked at the bottom of the preview's range, so it still
        // has a place.
        const ui::Point p = m_pNahled->Preved(staniceni, vyska == NEZADANO ? m_pNahled->m_dMin : vyska);
        m_pNahled->m_pZnacka = std::make_unique<CVyxNahledTer::Znacka>(
            CVyxNahledTer::Znacka{p.x, p.y, ui::rgb(255, 0, 0), 3});
        m_pNahled->update();
    } else {
        // With both points at the same station, such as a pair of doubles, the old line is not
        // painted over, because the new one falls on the same place.
        if (m_pOznacenyBod && m_pOznacenyBod != bod && m_pOznacenyBod->GetStaniceni() != staniceni) {
            const double stara = MaxVyskaBodu(m_pOznacenyBod);
            // White at width 3 covers the red line of width 3, then a thin black line puts the
            // ordinary vertical back.
            m_pNahled->KresliSvislici(m_pOznacenyBod->GetStaniceni(), stara, ui::rgb(255, 255, 255), 3);
            m_pNahled->KresliSvislici(m_pOznacenyBod->GetStaniceni(), stara, ui::rgb(0, 0, 0), 1);
        }
        m_pNahled->KresliSvislici(staniceni, vyska, ui::rgb(255, 0, 0), 3);
    }
    m_pOznacenyBod = bod;
}

// The preview's points are stored in converted coordinates, so a new size means computing them
// again from the route. Events of other objects, and a preview without a route, are left alone.
bool CVxcDlgTer::PriZmeneNahledu(QObject* objekt, QEvent* udalost)
{
    if (objekt != m_pNahled || udalost->type() != QEvent::Resize || !m_pTrasaNahledu)
        return false;
    // Saved beforehand, because NaplnNahled() resets the marked point.
    CVyxBod* oznaceny = m_pOznacenyBod;
    try {
        if (NaplnNahled(m_pTrasaNahledu) && oznaceny)
            OznacBod(oznaceny, true);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
    // The event is not consumed, so the preview still gets its own resize.
    return false;
}

void CVxcDlgTer::UpdateContextMenu(const NmTreeListContextMenu& zaznam)
{
    auto* objekt = reinterpret_cast<CVyxObj*>(zaznam.lParam);
    if (!objekt || !m_pMenu)
        return;
    auto* ter = dynamic_cast<CVyxTerBod*>(objekt);
    // A double can be deleted from the menu, and so can a terrain point with the user bit; a break
    // point cannot.
    const bool vymazat = objekt->JeDruhu(ccDruhyTerBod) ||
                         (ter && objekt->GetDruh() == ccTerBod && (ter->GetTypBodu() & TYP_BODU_UZIVATEL));
    PovolMenu(IDC_PRIDEJ, objekt->JeDruhu(0xF4));
    PovolMenu(IDC_VYMAZ, vymazat);
    PovolMenu(IDC_ZDVOJENY, objekt->JeDruhu(0xE0));
    CVyxTabsTreeDialog::UpdateContextMenu(zaznam);
}

// ---------------------------------------------------------------------------------------
// The preview

bool CVxcDlgTer::NaplnNahled(CVyxTrasa* trasa)
{
    if (!trasa || !m_pNahled)
        return false;
    m_pNahled->m_Lomene.clear();
    m_pNahled->m_pZnacka.reset();
    m_pOznacenyBod = nullptr;
    // An empty route has no last point to ask, so its length is taken as 0.
    const double delka = trasa->IsPrazdny() ? 0.0 : trasa->GetPosledniBod()->GetStaniceni();
    double minimum = 0, maximum = 0;
    if (!trasa->GetRozsahTerenu(minimum, maximum) || minimum == NEZADANO || maximum == NEZADANO) {
        m_pTrasaNahledu = nullptr;
        m_pNahled->NastavRozsah(delka, 0.0, 1.0);
        m_pNahled->update();
        return false;
    }
    // Nearly level terrain is given a range of at least 0.5: heights from 210.0 to 210.1 are drawn
    // on a scale from 210.0 to 210.5. This also keeps the range from being zero.
    if (maximum - minimum < 0.5)
        maximum = minimum + 0.5;
    // The range comes before the points, as Preved() places them within it.
    m_pNahled->NastavRozsah(delka, minimum, maximum);
    for (int vrstva : zobrazeneVrstvy()) {
        // The set comes from the settings and may hold other numbers; those would index past the
        // end of the colour array.
        if (vrstva < 0 || vrstva > 3)
            continue;
        CVyxNahledTer::Lomena lomena;
        lomena.barva = BARVY_VRSTEV[std::size_t(vrstva)];
        auto pridej = [&](const CVyxBod* bod, bool svislice) {
            if (!bod || !bod->GetTer())
                return;
            const double vyska = bod->GetTer()->GetVyska(vrstva);
            // A point without a height in this layer adds nothing to the line, while it can still
            // appear in the others.
            if (vyska == NEZADANO)
                return;
            const ui::Point p = m_pNahled->Preved(bod->GetStaniceni(), vyska);
            lomena.body.push_back(CVyxNahledTer::Bod{p.x, p.y, svislice});
        };
        // The points are added in the order of the route: the break point, its double, then the
        // terrain points of its section, with each double right after its owner. The line follows
        // this order, so a doubled point draws as a step.
        for (CVyxLomBod* lom : trasa->GetLomy()) {
            pridej(lom, true);
            pridej(lom->GetDruhyTerBod(), true);
            if (CVyxUsek* usek = lom->GetVlastniUsek())
                for (CVyxTerBod* ter : usek->GetBody()) {
                    // Terrain points get a vertical only if they are chosen for printing, whereas
                    // break points have one in any case. Unprinted points still shape the line.
                    pridej(ter, ter->IsVPasech());
                    if (CVyxDruhyTerBod* druhy = ter->GetDruhyTerBod())
                        pridej(druhy, druhy->IsVPasech());
                }
        }
        m_pNahled->m_Lomene.push_back(std::move(lomena));
    }
    m_pTrasaNahledu = trasa;
    m_pNahled->update();
    return true;
}

// ---------------------------------------------------------------------------------------
// Shown layers, printed points, the added constant

bool CVxcDlgTer::PrepniZobrazeniTerenu(int vrstva)
{
    if (m_bSynchronizace || vrstva < 0 || vrstva > 3)
        return false;
    std::set<int32_t>& vrstvy = zobrazeneVrstvy();
    auto zobraz = [&](int v, bool ano) {
        const int sloupec = SLOUPEC_VRSTVY + v;
        if (ano) {
            vrstvy.insert(v);
            // A column that still has a width is left alone, so a width set by the user is not
            // replaced by the remembered one.
            if (StromCtrl().GetColumnWidth(sloupec) <= 0)
                StromCtrl().SetColumnWidth(sloupec, m_SirkySkrytych[std::size_t(v)]);
        } else {
            vrstvy.erase(v);
            if (const int sirka = StromCtrl().GetColumnWidth(sloupec); sirka > 0) {
                m_SirkySkrytych[std::size_t(v)] = sirka;
                StromCtrl().SetColumnWidth(sloupec, 0);
            }
        }
    };
    auto* box = control<QCheckBox>(IDC_PT + vrstva);
    const bool skryta = box && !box->isChecked();
    zobraz(vrstva, !skryta);
    // One of PT and UT always stays shown.
    if (skryta && vrstva <= 1 && vrstvy.count(1 - vrstva) == 0) {
        box->setChecked(true);
        zobraz(vrstva, true);
    }
    // ZapomenNahled() clears the member, so the route is kept here for the refill. With no route
    // the refill does nothing.
    CVyxTrasa* trasa = m_pTrasaNahledu;
    ZapomenNahled();
    NaplnNahled(trasa);
    // The set is saved with the project: its own flag, and the values' flag that makes the
    // project offer saving (the flag alone showed "Neuloženo" and closing asked nothing).
    if (g_pProject)
        g_pProject->SetModified(0x80 | ZMENA_HODNOTY);
    return skryta && vrstvy.count(vrstva) == 0;
}

// Works out the header box from the print flags: 0 for none, 1 for all, 2 for mixed. An empty tree
// gives 0, while a tree without any terrain point stays at 2. It reads the points from the routes
// and not from rows, so hidden points count too.
void CVxcDlgTer::NastavStavHlavicky()
{
    const CTreeListCtrl& s = StromCtrl();
    if (!s.GetSafeHwnd())
        return;
    int stav = 0;
    if (s.GetRootItem() != 0) {
        stav = 2;
        bool prvni = true;
        bool konec = false;
        std::function<void(unsigned)> projdi = [&](unsigned p) {
            for (; p != 0 && !konec; p = s.GetNextSiblingItem(p)) {
                CVyxObj* o = ObjektPolozky(p);
                if (o && o->JeDruhu(ccTrasa | ccPripojka)) {
                    for (CVyxLomBod* lom : static_cast<CVyxTrasa*>(o)->GetLomy()) {
                        CVyxUsek* usek = lom->GetVlastniUsek();
                        if (!usek)
                            continue;
                        for (CVyxTerBod* ter : usek->GetBody()) {
                            const int tisk = ter->IsVPasech() ? 1 : 0;
                            // The first point sets the state and the first one that differs ends
                            // the search: flags 1, 1, 0 give 2 at the third point.
                            if (prvni) {
                                stav = tisk;
                                prvni = false;
                            } else if (tisk != stav) {
                                stav = 2;
                                // The return leaves one level of the recursion; this flag stops
                                // the loops above it.
                                konec = true;
                                return;
                            }
                        }
                    }
                } else if (o && o->JeDruhu(ccCut | ccSit)) {
                    projdi(s.GetChildItem(p));
                }
            }
        };
        projdi(s.GetRootItem());
    }
    m_nStavHlavicky = stav;
    NastavObrazHlavicky(stav);
}

void CVxcDlgTer::OnCheckBox(NmHdr& hlavicka)
{
    auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
    const unsigned polozka = static_cast<unsigned>(z.itemNew.hItem);
    auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
    if (polozka == 0 || !objekt)
        return;
    // The control may offer a box on other rows as well; it is taken away and the click has no
    // further effect.
    if (objekt->GetDruh() != ccTerBod) {
        NastavStav(polozka, 0, TVIS_STATEIMAGEMASK);
        return;
    }
    auto* ter = static_cast<CVyxTerBod*>(objekt);
    const bool tisk = (z.itemNew.state & TVIS_STATEIMAGEMASK) == 0x2000;
    // The point is marked as changed only if the flag really differs, so a repeated notice does
    // not make the project unsaved.
    if (ter->IsVPasech() != tisk) {
        ter->SetVPasech(tisk);
        ter->SetModified(ZMENA_HODNOTY);
    }
    if (!tisk && !VsechnyBody()) {
        // The row goes but the point lives on; only the note of which point is marked is dropped.
        if (m_pOznacenyBod == ter)
            m_pOznacenyBod = nullptr;
        StromCtrl().DeleteItem(polozka);
    }
    NastavStavHlavicky();
}

void CVxcDlgTer::OnHeaderCheck()
{
    // A ticked header clears all points; an empty or mixed one ticks them all.
    const int novy = m_nStavHlavicky == 1 ? 0 : 1;
    const CTreeListCtrl& s = StromCtrl();
    std::function<void(unsigned)> projdi = [&](unsigned p) {
        for (; p != 0; p = s.GetNextSiblingItem(p)) {
            CVyxObj* o = ObjektPolozky(p);
            if (o && o->JeDruhu(ccTrasa | ccPripojka)) {
                // Goes through the points of the routes, not the rows, so points hidden for not
                // being printed are switched too.
                for (CVyxLomBod* lom : static_cast<CVyxTrasa*>(o)->GetLomy())
                    if (CVyxUsek* usek = lom->GetVlastniUsek())
                        for (CVyxTerBod* ter : usek->GetBody())
                            if (ter->IsVPasech() != (novy == 1)) {
                                ter->SetVPasech(novy == 1);
                                ter->SetModified(ZMENA_HODNOTY);
                            }
            } else if (o && o->JeDruhu(ccCut | ccSit)) {
                projdi(s.GetChildItem(p));
            }
        }
    };
    projdi(s.GetRootItem());
    m_nStavHlavicky = novy;
    NastavObrazHlavicky(novy);
    // Points may now have to appear or vanish, so the rows are built again with the same object
    // selected.
    Obnov(VybranyObjekt());
}

void CVxcDlgTer::OnZobrazitVse()
{
    auto* box = control<QCheckBox>(IDC_ZOBRAZIT_VSE);
    // With the box and the setting already equal, the rows need no rebuilding.
    if (!box || !g_pSettings || box->isChecked() == VsechnyBody())
        return;
    if (box->isChecked())
        g_pSettings->Glob_prepinace |= PREP_VSECHNY_BODY;
    else
        g_pSettings->Glob_prepinace &= ~PREP_VSECHNY_BODY;
    if (StromCtrl().GetRootItem() != 0)
        Obnov(VybranyObjekt());
}

void CVxcDlgTer::ObnovKonstantu()
{
    const bool zapnuto = g_pProject && g_pProject->GetPricitat();
    // While adding is off the edit shows 0, though the project may still hold a constant.
    const int hodnota = zapnuto ? g_pProject->GetPricitanaKonstanta() : 0;
    if (m_pKonstanta)
        m_pKonstanta->setText(QString::number(hodnota));
    if (auto* b = control<QCheckBox>(IDC_PRICITAT))
        b->setChecked(zapnuto);
    if (m_pKonstanta)
        m_pKonstanta->setEnabled(zapnuto);
    if (m_pSpin)
        m_pSpin->setEnabled(zapnuto);
}

void CVxcDlgTer::OnPricitat()
{
    auto* b = control<QCheckBox>(IDC_PRICITAT);
    if (!b || !g_pProject)
        return;
    const bool zapnout = b->isChecked();
    // The constant goes back unchanged with the new switch, so turning adding on or off does not
    // need it typed again.
    g_pProject->SetPricitani(zapnout, g_pProject->GetPricitanaKonstanta());
    g_pProject->SetModified(ZMENA_HODNOTY);
    // A constant of 0 cannot be on: the edit opens so that a value can be typed.
    if (m_pKonstanta) {
        m_pKonstanta->setEnabled(zapnout);
        m_pKonstanta->setText(QString::number(zapnout ? g_pProject->GetPricitanaKonstanta() : 0));
    }
    if (m_pSpin)
        m_pSpin->setEnabled(zapnout);
}

// Stores the constant from the edit or the spin. False means the number was refused and the edit
// should show the old one again; without a project there is nothing to store and nothing to
// refuse.
bool CVxcDlgTer::UlozKonstantu(double hodnota)
{
    if (!g_pProject)
        return true;
    // The spin's range: beyond it a constant would move every height taken from a drawing
    // text by kilometres.
    if (!std::isfinite(hodnota) || hodnota < 0 || hodnota > MAX_KONSTANTA)
        return false;
    // Rounded to whole units: 199.6 is stored as 200, and 0.4 becomes 0, which turns adding off.
    const auto k = static_cast<int32_t>(std::lround(hodnota));
    // The constant in force left as it is (the edit clicked into and left) changes nothing.
    if (k != g_pProject->GetPricitanaKonstanta() || (k > 0) != g_pProject->GetPricitat()) {
        g_pProject->SetPricitani(k > 0, k);
        g_pProject->SetModified(ZMENA_HODNOTY);
    }
    // A zero has turned adding off, so the check box, the edit and the spin are brought into line.
    if (k <= 0)
        ObnovKonstantu();
    return true;
}

// ---------------------------------------------------------------------------------------
// The space key: a height from the drawing

bool CVxcDlgTer::FiltrMezerniku(QObject* objekt, QEvent* udalost)
{
    if (udalost->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(udalost)->key() == Qt::Key_Space &&
        !static_cast<QKeyEvent*>(udalost)->isAutoRepeat()) {
        auto* w = qobject_cast<QWidget*>(objekt);
        // The focus may be on a child of the tree, such as its viewport or an open cell editor, so
        // those count too.
        if (w && Strom() && (w == Strom() || Strom()->isAncestorOf(w)) && isVisible()) {
            const int sloupec = SloupecKurzoru();
            if (sloupec >= SLOUPEC_VRSTVY && sloupec < SLOUPEC_VRSTVY + 4) {
                try {
                    OnMezernik();
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                }
                // The key is used up even when no height was taken or an error was shown; in other
                // columns it keeps its usual effect.
                return true;
            }
        }
    }
    return false;
}

// Takes a height from the drawing for the cell under the cursor and moves one row down, so a
// column can be filled by pressing space again and again. If no height was taken, the cursor
// stays.
bool CVxcDlgTer::OnMezernik()
{
    const int sloupec = SloupecKurzoru();
    if (!SetTerrainFromDrawing(sloupec - SLOUPEC_VRSTVY))
        return false;
    const CTreeListCtrl& s = StromCtrl();
    // The 1 cancels an open cell edit instead of committing it, so its old text cannot overwrite
    // the new height.
    s.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    CVyxTrasa* trasa = m_pTrasaNahledu;
    NaplnNahled(trasa);
    PrekresliStrom();
    const unsigned vybrana = s.GetSelectedItem();
    unsigned dalsi = vybrana != 0 ? s.GetNextItem(vybrana, TVGN_NEXTVISIBLE) : 0;
    // On the last row there is no next one, so the last visible row is selected and the cursor
    // stays at the bottom.
    if (dalsi == 0)
        dalsi = s.GetNextItem(TVI_ROOT, TVGN_LASTVISIBLE);
    if (dalsi != 0)
        s.SendMessage(TLM_SELECTCELL, static_cast<WParam>(sloupec), dalsi);
    return true;
}
