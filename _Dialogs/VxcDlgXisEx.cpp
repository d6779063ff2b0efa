/*
 * Edits one existing network at a time: its defaults, its segments in a list and its nodes in a
 * tree. The main dialog's messages bring the selection to NactiAktualni, which empties the page,
 * sets m_pSit and lets NaplnZeSite fill the controls. User input comes back through clicks,
 * notifications and WM_VX_HODNOTA to the On... methods, which compare, write to the model and mark
 * it changed. The two lists filter each other, and m_bZaneprazdnen keeps their signals quiet while
 * code changes rows. Rows hold raw pointers, so they must go before the objects they point to.
 */
#include "_Dialogs/VxcDlgXisEx.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Controls/CVyxTabCtrl.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/CVyxXSiteVykres.h"
#include "_Cut/VyxCutObecne.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNovaXSit.h"
#include "_Dialogs/VxcDlgPopisXis.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Text.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cwchar>
#include <optional>

using namespace treelist;

namespace {

constexpr Dword kStylUzlu = 0x50800028;
constexpr Dword kRozsirenyStylUzlu = 0x400D0000;
// The data role, in column 0, under which a segment row keeps its CVyxXUsek pointer. The row does
// not own the segment.
constexpr int kRoleUseku = Qt::UserRole;
// A node height has two decimals on the page.
constexpr int kSloupecVysky = 2;

// The format must take exactly one double; callers use it to choose two or three decimals. The
// buffer has room for twenty characters and the terminator.
std::wstring textCislaSite(const wchar_t* format, double hodnota)
{
    wchar_t buffer[21];
    std::swprintf(buffer, 21, format, hodnota);
    return buffer;
}

// A height that was not entered is an empty text, so it can be told from a real height of 0.00.
std::wstring textVyskyUzlu(double hodnota)
{
    return hodnota == NEZADANO ? std::wstring() : textCislaSite(L"%.2f", hodnota);
}

// Copies a cell's text into the control's buffer; a text that does not fit is an error.
void kopiruj(wchar_t* buffer, int velikost, const std::wstring& text)
{
    if (!buffer || velikost <= 0)
        return;
    // The terminator needs a place too: with a size of 20, nineteen characters fit and twenty
    // raise the error. A missing buffer is skipped quietly above.
    if (static_cast<int>(text.size()) >= velikost)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    std::wmemcpy(buffer, text.c_str(), text.size());
    buffer[text.size()] = 0;
}

// Length in plan, without the node heights: nodes at (0, 0) and (3, 4) give 5. A segment lacking
// one of its nodes counts as 0.
double delkaUseku(const CVyxXUsek& u)
{
    const CVyxXUzel* a = u.GetZacatek();
    const CVyxXUzel* b = u.GetKonec();
    if (!a || !b)
        return 0.0;
    return std::hypot(b->GetBod().x - a->GetBod().x, b->GetBod().y - a->GetBod().y);
}

int otazkaProSit(QWidget* okno, const wchar_t* text)
{
    return ui::messageBox(okno, text, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgXisEx::CVxcDlgXisEx() : CVyxTabsDialog(IDD, L"Stávající sítě", BARVA)
{
    // The first callback receives the node tree's notifications. They pass two filters before
    // OnNotifyUzlu, and exceptions end here as a message, because the control that calls back is
    // not the place to handle them. The second callback hands other messages to onMessage, which
    // has its own catch.
    m_pMisto = std::make_unique<TreeListWidgetSite>(
        *this, IDC_MISTO_UZLU,
        [this](NmHdr& hlavicka) -> LResult {
            if (!m_RadkyUzlu.Propust(hlavicka))
                return 0;
            // A height cell left untouched keeps the height the cell shows rounded.
            if (m_NezmenenaBunka.Preskoc(hlavicka))
                return 0;
            try {
                return OnNotifyUzlu(hlavicka);
            } catch (const std::exception& e) {
                UkazVyjimku(e, this);
                return 0;
            }
        },
        [this](unsigned zprava, WParam w, LParam l) { return static_cast<LResult>(onMessage(zprava, w, l)); });

    // Without this, Enter typed in an edit of the page could press a button, since Qt makes dialog
    // buttons auto-default; here Enter has to commit the value.
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        b->setAutoDefault(false);
        return b;
    };
    auto volba = [](int id, const char* text) { return ui::withControlId(new QRadioButton(QString::fromUtf8(text)), id); };
    auto popisek = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
    auto cisloEdit = [](int id) {
        auto* e =
            ui::withControlId(new CDoubleEdit(3, true, NEZADANO, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), id);
        e->setAlignment(Qt::AlignRight);
        return e;
    };

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);

    // The network: name, kind, sub-kind, depth and crossing labels.
    auto* radekNazvu = new QHBoxLayout;
    m_pNazev = ui::withControlId(new CCheckedEdit(IsValidFileName, IsValidFileName, nullptr,
                                                  L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)",
                                                  L"Není platný název", false, -1),
                                 IDC_NAZEV);
    auto* lNazev = popisek("Název sítě:");
    lNazev->setBuddy(m_pNazev);
    radekNazvu->addWidget(lNazev);
    radekNazvu->addWidget(m_pNazev, 1);
    sloupec->addLayout(radekNazvu);

    auto* horni = new QHBoxLayout;
    auto* typ = new QGroupBox(QStringLiteral("Typ sítě"));
    auto* mrizkaTypu = new QGridLayout(typ);
    const char* druhy[] = {"Kanalizace &splašková", "Kanalizace &dešťová", "Kanalizace &jednotná", "&Vodovod",
                           "&Plynovod", "Teplovod", "Elektro", "Slaboproud", "Ostatní", "Kolektor"};
    // The ids run on from IDC_DRUH0 in the order of the labels, and OnDruhSite turns the offset
    // into a bit, so reordering the labels changes what gets stored. Five buttons go into each
    // column: i = 7 lands in row 2 of column 1.
    for (int i = 0; i < 10; ++i)
        mrizkaTypu->addWidget(volba(IDC_DRUH0 + i, druhy[i]), i % 5, i / 5);
    horni->addWidget(typ);

    auto* vpravo = new QVBoxLayout;
    auto* druh = ui::withControlId(new QGroupBox(QStringLiteral("Druh sítě")), IDC_SKUPINA_PODTYPU);
    auto* radekDruhu = new QHBoxLayout(druh);
    radekDruhu->addWidget(volba(IDC_PODTYP0, "Gravitační"));
    radekDruhu->addWidget(volba(IDC_PODTYP0 + 1, "Tlaková"));
    radekDruhu->addWidget(volba(IDC_PODTYP0 + 2, "Podtlaková"));
    radekDruhu->addStretch(1);
    DrzMisto(druh);
    vpravo->addWidget(druh);
    auto* hloubka = new QGroupBox(QStringLiteral("Hloubka sítě"));
    auto* radekHloubky = new QHBoxLayout(hloubka);
    radekHloubky->addWidget(volba(IDC_KRYTI, "Krytí"));
    radekHloubky->addWidget(volba(IDC_K_OSE, "K ose"));
    radekHloubky->addWidget(volba(IDC_KE_DNU, "Ke dnu"));
    // Their own parent: the terrain choice is a group of its own.
    auto* teren = new QWidget;
    auto* radekTerenu = new QHBoxLayout(teren);
    radekTerenu->setContentsMargins(12, 0, 0, 0);
    radekTerenu->addWidget(volba(IDC_K_PT, "k PT"));
    radekTerenu->addWidget(volba(IDC_K_UT, "k UT"));
    radekHloubky->addWidget(teren);
    radekHloubky->addStretch(1);
    vpravo->addWidget(hloubka);
    auto* radekKrizeni = new QHBoxLayout;
    radekKrizeni->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Kresli kačenu")), IDC_KACENA));
    radekKrizeni->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Kresli kóty")), IDC_KOTY));
    radekKrizeni->addWidget(tlacitko(IDC_POPIS_KRIZENI, "...."));
    radekKrizeni->addStretch(1);
    vpravo->addLayout(radekKrizeni);
    vpravo->addStretch(1);
    horni->addLayout(vpravo, 1);
    sloupec->addLayout(horni);

    // The values: of the network and of the selected segments.
    auto skupinaHodnot = [&](const char* titulek, int idMaterialu, int idDimenze, int idHloubky, int idSpinu,
                             const char* textHloubky, bool smisene, CVyxMatCombo*& material, CVyxProfCombo*& dimenze,
                             CDoubleEdit*& edit, CVyxDblSpinBtnCtrl*& spin) {
        auto* g = new QGroupBox(QString::fromUtf8(titulek));
        auto* m = new QGridLayout(g);
        // The size box has to exist first, because the material box takes it in its constructor.
        // The created controls are handed out through the reference parameters, which are the
        // page's members. The mixed flag is true for the selected segments, whose values may
        // differ, and false for the network.
        dimenze = ui::withControlId(new CVyxProfCombo(smisene), idDimenze);
        material = ui::withControlId(
            new CVyxMatCombo(dimenze, g_pProject ? &g_pProject->GetMaterialy() : nullptr, smisene), idMaterialu);
        edit = cisloEdit(idHloubky);
        spin = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 10.0, 0.05, 0.2), idSpinu);
        m->addWidget(popisek("Materiál:"), 0, 0);
        m->addWidget(material, 0, 1, 1, 3);
        m->addWidget(popisek("Dimenze:"), 1, 0);
        m->addWidget(dimenze, 1, 1, 1, 3);
        m->addWidget(popisek(textHloubky), 2, 0);
        m->addWidget(edit, 2, 1);
        m->addWidget(spin, 2, 2);
        m->addWidget(popisek("m"), 2, 3);
        m->setColumnStretch(1, 1);
        return g;
    };
    auto* hodnoty = new QHBoxLayout;
    hodnoty->addWidget(skupinaHodnot("Přednastavené hodnoty pro síť", IDC_MATERIAL_SITE, IDC_DIMENZE_SITE,
                                     IDC_HLOUBKA_SITE, IDC_SPIN_SITE, "Hloubka dna:", false, m_pMaterialSite,
                                     m_pDimenzeSite, m_pHloubkaSite, m_pSpinSite),
                       1);
    hodnoty->addWidget(skupinaHodnot("Hodnoty pro vybraný úsek / úseky", IDC_MATERIAL_USEKU, IDC_DIMENZE_USEKU,
                                     IDC_HLOUBKA_USEKU, IDC_SPIN_USEKU, "Hloubka dna úseku:", true, m_pMaterialUseku,
                                     m_pDimenzeUseku, m_pHloubkaUseku, m_pSpinUseku),
                       1);
    sloupec->addLayout(hodnoty);

    // Adding from the drawing.
    auto* radekPridani = new QHBoxLayout;
    radekPridani->addWidget(tlacitko(IDC_PRIDEJ, "Přidej z výkresu...."));
    m_pZdroj = ui::withControlId(new QComboBox, IDC_ZDROJ);
    // The position of an entry is its meaning: the index goes as a number to PridejXSitZVykresu
    // and is kept in m_nZdroj, so the order must match what that function expects.
    for (const char* t : {"Zadej body", "Vyber entity", "Celou hladinu", "Celý XRef"})
        m_pZdroj->addItem(QString::fromUtf8(t));
    radekPridani->addWidget(m_pZdroj);
    radekPridani->addStretch(1);
    sloupec->addLayout(radekPridani);

    // Segments on the left, nodes on the right.
    auto* seznamy = new QHBoxLayout;
    auto* levy = new QVBoxLayout;
    auto* nadpisUseku = new QHBoxLayout;
    nadpisUseku->addWidget(ui::withControlId(popisek("Úseky"), IDC_NADPIS_USEKU));
    nadpisUseku->addStretch(1);
    nadpisUseku->addWidget(tlacitko(IDC_VSE_USEKY, "Vše"));
    levy->addLayout(nadpisUseku);
    m_pUseky = ui::withControlId(new CVyxListCtrl, IDC_USEKY);
    // PrekresliSeznamy writes the texts by these column numbers: length, size, depth, material.
    m_pUseky->setColumnCount(4);
    m_pUseky->setHeaderLabels({QStringLiteral("Délka"), QStringLiteral("Dimenze"), QStringLiteral("Hloubka"),
                               QStringLiteral("Materiál")});
    m_pUseky->setColumnWidth(0, 60);
    m_pUseky->setColumnWidth(1, 90);
    m_pUseky->setColumnWidth(2, 80);
    m_pUseky->setColumnWidth(3, 110);
    // Several rows can be selected, and the current row need not be one of them. VybraneUseky and
    // OznacenyRadek deal with the two cases.
    m_pUseky->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pUseky->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pUseky->setAllColumnsShowFocus(true);
    m_pUseky->setMinimumHeight(140);
    m_pUseky->header()->setStretchLastSection(true);
    levy->addWidget(m_pUseky, 1);
    auto* prikazyUseku = new QHBoxLayout;
    prikazyUseku->addWidget(tlacitko(IDC_VYBER_USEKY, "Vyber úseky z dwg"));
    prikazyUseku->addWidget(tlacitko(IDC_VYMAZ, "Vymaž"));
    prikazyUseku->addWidget(tlacitko(IDC_UKAZ, "Ukaž..."));
    prikazyUseku->addWidget(tlacitko(IDC_ROZDEL, "Rozděl úsek"));
    levy->addLayout(prikazyUseku);
    seznamy->addLayout(levy, 3);

    auto* pravy = new QVBoxLayout;
    auto* nadpisUzlu = new QHBoxLayout;
    nadpisUzlu->addWidget(ui::withControlId(popisek("Uzly"), IDC_NADPIS_UZLU));
    nadpisUzlu->addStretch(1);
    nadpisUzlu->addWidget(tlacitko(IDC_VSE_UZLY, "Vše"));
    pravy->addLayout(nadpisUzlu);
    // An empty widget that keeps the place in the layout; initDialog creates the node tree over
    // it.
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_UZLU);
    misto->setMinimumHeight(140);
    misto->setMinimumWidth(240);
    pravy->addWidget(misto, 1);
    auto* radekVysky = new QHBoxLayout;
    m_pVyskaUzlu = cisloEdit(IDC_VYSKA_UZLU);
    radekVysky->addWidget(popisek("Výška uzlu:"));
    radekVysky->addWidget(m_pVyskaUzlu, 1);
    radekVysky->addWidget(popisek("m n.m."));
    pravy->addLayout(radekVysky);
    seznamy->addLayout(pravy, 2);
    sloupec->addLayout(seznamy, 1);

    auto* pata = new QHBoxLayout;
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda);
    sloupec->addLayout(pata);

    AddToolTip(IDC_NAZEV, L"Název sítě (musí být unikátní)");
    for (int id = IDC_PODTYP0; id <= IDC_PODTYP0 + 2; ++id)
        AddToolTip(id, L"Podrobnější specifikace trasy (implicitní pro síť");
    AddToolTip(IDC_VSE_UZLY, L"Zobrazit všechny uzly");
    AddToolTip(IDC_VSE_USEKY, L"Zobrazit všechny úseky");
    AddToolTip(IDC_USEKY, L"Seznam úseků sítě\nvýběrem úseku se v listu uzlů zobrazí koncové uzly");
    AddToolTip(IDC_MISTO_UZLU, L"Seznam uzlů sítě\nvýběrem uzlu se v listu úseků zobrazí všechny úseky s daným uzlem");
    AddToolTip(IDC_MATERIAL_SITE, L"Defaultní materiál potrubí sítě");
    AddToolTip(IDC_DIMENZE_SITE, L"Defaultní dimenze potrubí sítě");
    AddToolTip(IDC_DIMENZE_USEKU, L"Dimenze vybraného úseku (úseků)");
    AddToolTip(IDC_MATERIAL_USEKU, L"Materiál vybraného úseku(úseků)");
    AddToolTip(IDC_HLOUBKA_USEKU, L"Hloubka vybraného úseku (úseků)");
    AddToolTip(IDC_HLOUBKA_SITE, L"Defaultní hloubka/krytí sítě");
    AddToolTip(IDC_PRIDEJ, L"Vybrat z výkresu nové úseky sítě");
    AddToolTip(IDC_ZDROJ, L"Vybrat entity\nvybrat všechny entity na vybrané hladině\nvybrat vše z aktuálního výkresu");
    AddToolTip(IDC_UKAZ, L"Ukaž vybraný úsek (úseky) ve výkrese");
    AddToolTip(IDC_VYMAZ, L"Vymaž vybraný úsek (úseky)");
    AddToolTip(IDC_VYBER_USEKY, L"Vybere v dwg již přidabé úseky a výběr zvýrazní v listu úseků");
    AddToolTip(IDC_K_PT, L"Hloubka sítě bude počítána od PT");
    AddToolTip(IDC_K_UT, L"Hloubka sítě bude počítána od UT");
    AddToolTip(IDC_KACENA, L"V místě křížení v podélném řezu označit výškovou kótou");
    AddToolTip(IDC_KOTY, L"V místě křížení v podélném řezu nakreslit kótu mezi sítěmi");
    AddToolTip(IDC_POPIS_KRIZENI, L"Otevře dialog pro podrobné nastavení popisu křížení");
    AddToolTip(IDC_ROZDEL, L"Rozdělí úsek (vybraný ukázáním ve výkrese) v zadaném bodě");
}

CVxcDlgXisEx::~CVxcDlgXisEx()
{
    // The rows must not call back into a page that is going away.
    m_pSit = nullptr;
    // Destroyed in the body of the destructor, while the members used by the tree's callbacks
    // still exist.
    m_Uzly.DestroyWindow();
}

// Null as long as the tree has no widget, so callers test the result before they repaint.
TreeListWidget* CVxcDlgXisEx::Uzly() const { return m_pMisto ? m_pMisto->Widget() : nullptr; }

bool CVxcDlgXisEx::initDialog()
{
    CVyxTabsDialog::initDialog();
    m_pSit = nullptr;
    m_pSpolecnyMaterial = nullptr;
    m_pSpolecnyProfil = nullptr;
    m_dSpolecnaHloubka = NEZADANO;

    // The node tree-list over its placeholder, which it follows through the layout.
    if (QWidget* misto = control(IDC_MISTO_UZLU); misto && !misto->layout()) {
        // Without margins the tree covers the whole placeholder. The layout is created only when
        // there is none, as a Qt widget takes just one.
        auto* rozvrh = new QVBoxLayout(misto);
        rozvrh->setContentsMargins(0, 0, 0, 0);
    }
    // If the tree cannot be created the page still opens, which is why the methods that fill or
    // read it test its window first.
    if (m_Uzly.CreateFromPlaceholder(kStylUzlu, IDC_MISTO_UZLU, *m_pMisto, IDC_UZLY)) {
        m_Uzly.SetExtendedStyle(kRozsirenyStylUzlu);
        m_Uzly.InsertColumn(0, L"X", LVCFMT_LEFT, 90);
        m_Uzly.InsertColumn(1, L"Y", LVCFMT_LEFT, 90);
        m_Uzly.InsertColumn(kSloupecVysky, L"Kóta hl.", LVCFMT_LEFT, 120);
        // A decimal number; an empty text clears the height (the only way to clear one).
        m_Uzly.SetColumnEdit(kSloupecVysky, 0x105, nullptr);
        m_Uzly.SetColumnInput(kSloupecVysky, 0x24, 0);
    }
    m_pZdroj->setCurrentIndex(0);
    m_pSpinSite->SetBuddy(m_pHloubkaSite);
    m_pSpinUseku->SetBuddy(m_pHloubkaUseku);
    for (int id : {int(IDC_NADPIS_USEKU), int(IDC_NADPIS_UZLU)})
        if (QWidget* w = control(id))
            w->setFont(Font(1));

    // Commands.
    auto naKlik = [this](int id, std::function<void()> akce) {
        // Connects a button by its id and skips an id without a control. The signal is clicked and
        // not toggled on purpose: setChecked, used when the page is filled, does not emit clicked,
        // so showing a network does not run the handlers that change it. The try block keeps
        // exceptions from leaving the slot.
        if (auto* b = control<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, akce = std::move(akce)] {
                try {
                    akce();
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                }
            });
    };
    naKlik(IDC_PRIDEJ, [this] { OnPridejZVykresu(); });
    // Selecting a node narrows the segment list to the segments meeting there; this brings all of
    // them back.
    naKlik(IDC_VSE_USEKY, [this] {
        if (m_pSit)
            NaplnZeSite();
    });
    naKlik(IDC_VSE_UZLY, [this] { OnVsechnyUzly(); });
    naKlik(IDC_VYMAZ, [this] { OnVymazUsek(); });
    naKlik(IDC_UKAZ, [this] { OnUkazUsek(); });
    naKlik(IDC_POPIS_KRIZENI, [this] { OnPopisKrizeni(); });
    for (int id = IDC_DRUH0; id < IDC_DRUH0 + 10; ++id)
        naKlik(id, [this, id] { OnDruhSite(id); });
    for (int id = IDC_PODTYP0; id <= IDC_PODTYP0 + 2; ++id)
        naKlik(id, [this, id] { OnPodtyp(id); });
    for (int id : {int(IDC_K_PT), int(IDC_K_UT), int(IDC_KRYTI), int(IDC_K_OSE), int(IDC_KE_DNU), int(IDC_KACENA),
                   int(IDC_KOTY)})
        naKlik(id, [this, id] { OnVolba(id); });
    // The size boxes report through their own signal, while the material boxes arrive in
    // onNotification with the material and the size together.
    connect(m_pDimenzeSite, &CVyxProfCombo::zmenaVyberu, this, [this] {
        try {
            OnDimenzeSite();
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
        }
    });
    connect(m_pDimenzeUseku, &CVyxProfCombo::zmenaVyberu, this, [this] {
        try {
            OnDimenzeUseku();
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
        }
    });
    // Two signals with two tasks: the set of selected rows decides the shared values below the
    // list, and the current row decides which nodes are shown.
    connect(m_pUseky, &QTreeWidget::itemSelectionChanged, this, [this] { OnVyberUseku(); });
    connect(m_pUseky, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* novy, QTreeWidgetItem*) { OnAktualniUsek(novy); });
    // Enter commits the name here, and it is also committed through onMessage. A second commit of
    // the same name finds nothing to change in OnNazev and returns.
    connect(m_pNazev, &QLineEdit::returnPressed, this, [this] {
        try {
            OnNazev(OrizniText(m_pNazev->text().toStdWString().c_str()));
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
        }
    });
    return true;
}

// ---------------------------------------------------------------------------------------
// Messages

ui::Result CVxcDlgXisEx::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    try {
        switch (message) {
        case WWVC_FROM_TAB:
            // The requests listed first do not concern this page and are answered without touching
            // it. Those not named here end in the default branch, which loads the main dialog's
            // own selection again.
            switch (static_cast<int>(lParam)) {
            case POZADAVEK_FILTR:
            case POZADAVEK_OBNOV_STROM:
            case POZADAVEK_VYBER_OBJEKT:
            case POZADAVEK_REZIM_STROMU:
            case POZADAVEK_MATERIALY:
                return 0;
            case POZADAVEK_PREKRESLI:
                PrekresliSeznamy();
                return 0;
            case POZADAVEK_VYBER: {
                const auto* vyber = reinterpret_cast<const STabVyber*>(wParam);
                NactiAktualni(vyber ? vyber->m_pVyber : nullptr);
                return 0;
            }
            default:
                // The other records carry no selection: the main dialog's own.
                NactiAktualni(g_pMainDialog ? &g_pMainDialog->Vyber() : nullptr);
                return 0;
            }
        case WWVC_CLEAR_TREES:
        case WWVC_PROJECT_RESET:
            // The rows and the current network point into the model that is about to go.
            VyprazdniSeznamy();
            // Clearing the trees removes the rows but keeps the network; a project reset forgets
            // the network as well, since it belongs to the old project.
            if (message == WWVC_PROJECT_RESET)
                m_pSit = nullptr;
            return 0;
        // wParam is the control the value comes from. lParam points to a std::wstring for the name
        // and to a double for the numeric controls; null means an empty name or NEZADANO.
        case WM_VX_HODNOTA: {
            QWidget* od = ui::widgetOf(wParam);
            const int id = ui::controlId(od);
            if (id == IDC_NAZEV) {
                const auto* text = reinterpret_cast<const std::wstring*>(lParam);
                OnNazev(text ? OrizniText(text->c_str()) : std::wstring());
                return 1;
            }
            const double hodnota = lParam ? *reinterpret_cast<const double*>(lParam) : NEZADANO;
            // A text the page wrote itself (rounded for showing) commits nothing when the
            // focus leaves it; Enter commits it, as every typed text.
            if (auto* e = qobject_cast<CDoubleEdit*>(od); e && !e->PotvrzujeEnterem() && !e->isModified())
                return 0;
            // An edit and its spin button share one handler, so a typed and a stepped value follow
            // the same path.
            switch (id) {
            case IDC_HLOUBKA_SITE:
            case IDC_SPIN_SITE:
                OnHloubkaSite(hodnota);
                break;
            case IDC_HLOUBKA_USEKU:
            case IDC_SPIN_USEKU:
                OnHloubkaUseku(hodnota);
                break;
            case IDC_VYSKA_UZLU:
                OnVyskaUzlu(hodnota);
                break;
            default:
                break;
            }
            return 0;
        }
        default:
            return CVyxTabsDialog::onMessage(message, wParam, lParam);
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
}

ui::Result CVxcDlgXisEx::onNotification(const ui::Notification& n)
{
    try {
        // The notification brings the chosen material with the size that goes with it, and the id
        // tells whether it is meant for the network or for the selected segments.
        if (n.code == WM_VX_HODNOTA && n.data) {
            const auto* volba = static_cast<const VyxVolbaMaterialu*>(n.data);
            if (n.id == IDC_MATERIAL_SITE)
                OnMaterialSite(volba->material, volba->profil);
            else if (n.id == IDC_MATERIAL_USEKU)
                OnMaterialUseku(volba->material, volba->profil);
            return 0;
        }
        if (n.code == vxhlavicky::TLN_MDBLCLK && n.id == IDC_USEKY) {
            OnUkazUsek();
            return 1;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
    return CVyxTabsDialog::onNotification(n);
}

bool CVxcDlgXisEx::event(QEvent* event)
{
    // Only the page itself shown or hidden counts, also while the main dialog is not on
    // screen (a script drives it): a hidden main dialog hides its children too.
    if (event->type() == QEvent::ShowToParent)
        OhlasZobrazeni(true);
    else if (event->type() == QEvent::HideToParent)
        OhlasSkryti();
    return CVyxTabsDialog::event(event);
}

// One hiding can reach OhlasSkryti from here and from HideToParent in event. The second call sends
// the same state once more, so reporting has to stay harmless when repeated.
void CVxcDlgXisEx::hideEvent(QHideEvent* event)
{
    // The tab control hides a page that is hidden already by this event alone.
    if (isHidden() && !event->spontaneous())
        OhlasSkryti();
    CVyxTabsDialog::hideEvent(event);
}

void CVxcDlgXisEx::OhlasSkryti()
{
    // Kept because NaplnZeSite sets the box from m_nZdroj each time a network is shown.
    m_nZdroj = m_pZdroj->currentIndex();
    OhlasZobrazeni(false);
}

void CVxcDlgXisEx::OhlasZobrazeni(bool zobrazena)
{
    // Nothing is reported while ZobrazStranku itself shows or hides the page, nor while the main
    // dialog is in the editor, where a change of visibility is not the user changing pages.
    if (!m_bOhlasovat || !g_pMainDialog || g_pMainDialog->JeVEditoru())
        return;
    ui::send(g_pMainDialog, WWVC_FROM_TAB, zobrazena ? 1 : 0, POZADAVEK_REZIM_STROMU);
}

void CVxcDlgXisEx::ZobrazStranku(bool zobrazit)
{
    // isHidden looks at the page's own state and not at its parents, so a page inside a hidden
    // main dialog is not taken for hidden.
    if (zobrazit == !isHidden())
        return;
    // setVisible delivers the show and hide events before it returns. With the flag off they stay
    // silent; otherwise the page hiding itself for want of a network would tell the main dialog to
    // switch the tree's mode.
    m_bOhlasovat = false;
    setVisible(zobrazit);
    m_bOhlasovat = true;
}

void CVxcDlgXisEx::NactiAktualni(const CVxcVyberObjektu* vyber)
{
    // A selection of the designed networks is not this page's: it comes while the page
    // hides and the main tree switches back.
    if (!vyber || vyber->m_uRezim != CVxcVyberObjektu::STAVAJICI || !g_pProject)
        return;
    CVyxTabCtrl* zalozky = g_pMainDialog ? g_pMainDialog->Zalozky() : nullptr;
    // A page that is not the current tab loads nothing, so a selection does not make it visible
    // over another page.
    if (zalozky && zalozky->GetCurrentPage() != this)
        return;
    CVyxObj* objekt = vyber->Aktualni();
    if (!objekt) {
        // With nothing selected the project stands in, and it is written back into the selection
        // so that the main dialog and this page agree. It then takes the branch without a network
        // below.
        objekt = g_pProject;
        const_cast<CVxcVyberObjektu*>(vyber)->m_pAktualni[CVxcVyberObjektu::STAVAJICI] = objekt;
    }
    // Done before m_pSit changes, so that no row of the former network remains beside the new one.
    VyprazdniSeznamy();
    if (objekt->JeDruhu(ccCut)) {
        m_pSit = nullptr;
        VyprazdniVolby();
        ZobrazStranku(false);
        if (zalozky)
            zalozky->NastavText(TEXT_BEZ_SITE);
        return;
    }
    ZobrazStranku(true);
    if (zalozky)
        zalozky->NastavText(std::wstring());
    m_pSit = PretypujObj<CVyxXSit>(objekt);
    // If the cast gives no network the page stays visible, but its boxes are emptied along with
    // the lists.
    if (m_pSit)
        NaplnZeSite();
    else
        VyprazdniVolby();
    m_pUseky->setFocus();
}

// ---------------------------------------------------------------------------------------
// Filling

void CVxcDlgXisEx::PustObjekt(const CVyxObj* objekt)
{
    // Lets go of one object that is about to leave the model: the network with all rows, a node or
    // a segment. Rows are found by comparing addresses, so the object itself is not read.
    if (!objekt)
        return;
    if (objekt == m_pSit) {
        m_pSit = nullptr;
        VyprazdniSeznamy();
        return;
    }
    // Asked before the node's row is dropped, because afterwards the selected row can no longer
    // tell which node it held.
    const bool vybranyUzel = m_Uzly.GetSafeHwnd() && objekt == UzelPolozky(m_Uzly.GetSelectedItem());
    if (m_RadkyUzlu.Pust(objekt, false) && vybranyUzel && m_pVyskaUzlu) {
        m_pVyskaUzlu->clear();
        // With the modified flag left on, OnVyberUzlu could write the leftover text to another
        // node.
        m_pVyskaUzlu->setModified(false);
    }
    if (!m_pUseky)
        return;
    // The former value is put back instead of false, so a call in the middle of another locked
    // step does not unlock it.
    const bool zaneprazdnen = m_bZaneprazdnen;
    m_bZaneprazdnen = true;
    // Goes from the end because removing a row shifts the ones after it. A row taken out of the
    // tree belongs to the caller, hence the delete.
    for (int i = m_pUseky->topLevelItemCount() - 1; i >= 0; --i)
        if (static_cast<const CVyxObj*>(UsekRadku(m_pUseky->topLevelItem(i))) == objekt)
            delete m_pUseky->takeTopLevelItem(i);
    m_bZaneprazdnen = zaneprazdnen;
}

void CVxcDlgXisEx::VyprazdniSeznamy()
{
    // Clearing the list emits selection signals; the lock stops them from reading rows that are
    // just being removed.
    m_bZaneprazdnen = true;
    m_pUseky->clear();
    if (m_Uzly.GetSafeHwnd()) {
        // As in the Windows tree view, 1 cancels an open cell edit without storing it. It has to
        // happen while the edited row still exists.
        m_Uzly.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
        m_Uzly.DeleteAllItems();
    }
    m_bZaneprazdnen = false;
    m_pSpolecnyMaterial = nullptr;
    m_pSpolecnyProfil = nullptr;
    m_dSpolecnaHloubka = NEZADANO;
}

void CVxcDlgXisEx::VyprazdniVolby()
{
    // Without a network the lists are only filled again with one: what they held may be
    // gone by then (the catalogue editor frees every material and size it replaces).
    for (QComboBox* c : std::initializer_list<QComboBox*>{m_pMaterialSite, m_pDimenzeSite, m_pMaterialUseku,
                                                          m_pDimenzeUseku})
        if (c) {
            // Clearing a box changes its selection; blocked signals keep that from reaching the
            // size handlers as if the user had chosen something.
            const QSignalBlocker blok(c);
            c->clear();
        }
}

void CVxcDlgXisEx::NaplnZeSite()
{
    if (!m_pSit)
        return;
    CVyxXSit& sit = *m_pSit;
    m_pNazev->setText(QString::fromStdWString(sit.GetNazev()));
    // A missing kind is looked up as 0. A kind that is not in the table raises an error before any
    // button is checked, though the name is already shown.
    const int32_t* typ = sit.GetTypSite();
    const auto druh = TabulkaDruhuSiti.find(typ ? *typ : 0);
    if (druh == TabulkaDruhuSiti.end())
        VYX_THROW("Nenalezena síť v mapě sítí");
    auto zaskrtni = [this](int id) {
        if (auto* b = control<QAbstractButton>(id))
            b->setChecked(true);
    };
    zaskrtni(druh->second.idTlacitka);
    // The ids of each group are consecutive and the stored number is the offset. Clamping keeps an
    // odd value inside the group: a sub-kind of 5 checks the third button and does not reach
    // another control. The stored value is not changed by this.
    zaskrtni(IDC_PODTYP0 + std::clamp(sit.GetPodtypSite(), 0, 2));
    zaskrtni(IDC_K_PT + std::clamp(sit.GetVrstvaTerenu(), 0, 1));
    zaskrtni(IDC_KRYTI + std::clamp(sit.GetTypHloubky(), 0, 2));
    NastavVolbuDruhuTrasy(this, typ, true);
    m_pZdroj->setCurrentIndex(m_nZdroj);
    if (auto* b = control<QAbstractButton>(IDC_KOTY))
        b->setChecked(sit.GetPriznaky() & POPIS_XIS_KOTY);
    if (auto* b = control<QAbstractButton>(IDC_KACENA))
        b->setChecked(sit.GetPriznaky() & POPIS_XIS_KACENA);
    // The network's defaults are shown also without segments (the controls would keep
    // another network's values).
    CVyxProfil* profil = sit.GetProfil();
    // FillMaterials gets the address of a local copy, so whatever it writes there does not change
    // the network's size by itself. The segment boxes start from the same defaults until rows are
    // selected.
    m_pMaterialSite->FillMaterials(sit.GetMaterial(), &profil, FILTR_MATERIALU);
    CVyxProfil* profilUseku = sit.GetProfil();
    m_pMaterialUseku->FillMaterials(sit.GetMaterial(), &profilUseku, FILTR_MATERIALU);
    m_pHloubkaSite->setText(
        sit.GetHloubka() == NEZADANO ? QString() : QString::fromStdWString(textCislaSite(L"%.3f", sit.GetHloubka())));
    // A network without a material shows the list's first one: its sizes are not the network's.
    if (CVyxProfil* ustaleny = m_pDimenzeSite->VybranyProfil(); ustaleny && sit.GetMaterial() &&
                                                                 ustaleny->GetMaterial() == sit.GetMaterial() &&
                                                                 ustaleny != sit.GetProfil()) {
        // Showing a network can therefore change it: when the box settles on another size of the
        // same material, the network takes that size and is marked changed, so that the page and
        // the model do not differ.
        sit.PriradProfil(ustaleny);
        Oznac(ZMENA_HODNOTY);
    }
    std::vector<CVyxXUsek*> useky(sit.GetUseky().begin(), sit.GetUseky().end());
    VlozUseky(useky);
    ZobrazSpolecne();
}

void CVxcDlgXisEx::VlozUseky(const std::vector<CVyxXUsek*>& useky)
{
    // Adding and clearing rows must not start OnAktualniUsek. When a node is selected this method
    // runs inside the tree's own notification, and refilling the nodes from there would delete the
    // row just being selected.
    m_bZaneprazdnen = true;
    m_pUseky->clear();
    for (CVyxXUsek* u : useky) {
        auto* radek = new QTreeWidgetItem(m_pUseky);
        radek->setData(0, kRoleUseku, QVariant::fromValue<void*>(u));
        radek->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        radek->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_bZaneprazdnen = false;
    // The new rows hold only pointers so far; this writes their texts. The shared values are then
    // reset, and the callers follow with ZobrazSpolecne to show them as empty.
    PrekresliSeznamy();
    m_pSpolecnyMaterial = nullptr;
    m_pSpolecnyProfil = nullptr;
    m_dSpolecnaHloubka = NEZADANO;
}

void CVxcDlgXisEx::VlozUzly(const std::vector<CVyxXUzel*>& uzly)
{
    if (!m_Uzly.GetSafeHwnd())
        return;
    m_bZaneprazdnen = true;
    // Cancels an open height edit before its row is deleted, as in VyprazdniSeznamy.
    m_Uzly.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    m_Uzly.DeleteAllItems();
    for (CVyxXUzel* uzel : uzly) {
        // The node pointer travels with the row, and the texts of all three columns are asked for
        // when painted; OnGetDispInfoUzlu answers.
        const unsigned p = m_Uzly.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                               reinterpret_cast<LParam>(uzel), TVI_ROOT, TVI_LAST);
        if (p == 0)
            continue;
        m_Uzly.SetCellTextCallback(p, 1);
        m_Uzly.SetCellTextCallback(p, kSloupecVysky);
        // The node remembers its row so that OnVsechnyUzly can select it without searching the
        // tree.
        uzel->SetSlovo(p);
    }
    m_bZaneprazdnen = false;
}

void CVxcDlgXisEx::PrekresliSeznamy()
{
    // Segment texts are copies and have to be written again after each change in the model. The
    // node tree needs just a repaint, because it asks for its texts. Rows without a segment are
    // passed over.
    for (int i = 0; i < m_pUseky->topLevelItemCount(); ++i) {
        QTreeWidgetItem* radek = m_pUseky->topLevelItem(i);
        const CVyxXUsek* u = UsekRadku(radek);
        if (!u)
            continue;
        const CVyxProfil* profil = u->GetProfil();
        const CVyxMaterial* material = u->GetMaterial();
        radek->setText(0, QString::fromStdWString(textCislaSite(L"%.2f", delkaUseku(*u))));
        radek->setText(1, profil ? QString::fromStdWString(profil->GetPopis()) : QString());
        radek->setText(2, u->GetHloubka() == NEZADANO ? QString()
                                                       : QString::fromStdWString(textCislaSite(L"%.2f", u->GetHloubka())));
        radek->setText(3, material ? QString::fromStdWString(material->GetName()) : QString());
    }
    if (Uzly())
        Uzly()->update();
}

CVyxXUsek* CVxcDlgXisEx::UsekRadku(const QTreeWidgetItem* radek)
{
    // The pointer was stored as void* from a CVyxXUsek*, so it has to be cast back to exactly that
    // type and not to a base class.
    return radek ? static_cast<CVyxXUsek*>(radek->data(0, kRoleUseku).value<void*>()) : nullptr;
}

CVyxXUzel* CVxcDlgXisEx::UzelPolozky(unsigned polozka) const
{
    // Row 0 means no row. The result is the raw pointer given in VlozUzly.
    if (polozka == 0 || !m_Uzly.GetSafeHwnd())
        return nullptr;
    return reinterpret_cast<CVyxXUzel*>(m_Uzly.SendMessage(TLM_GETITEMDATA, 0, polozka));
}

std::vector<CVyxXUsek*> CVxcDlgXisEx::VybraneUseky() const
{
    std::vector<CVyxXUsek*> v;
    // The segments come in the order of the list, not in the order they were clicked. Rows that
    // have lost their segment are left out.
    for (int i = 0; i < m_pUseky->topLevelItemCount(); ++i) {
        QTreeWidgetItem* radek = m_pUseky->topLevelItem(i);
        if (radek->isSelected())
            if (CVyxXUsek* u = UsekRadku(radek))
                v.push_back(u);
    }
    return v;
}

QTreeWidgetItem* CVxcDlgXisEx::OznacenyRadek() const
{
    // The current row counts only when it is selected too, since Ctrl+click can deselect the row
    // it leaves current. Otherwise the first selected row is used, and null means that nothing is
    // selected.
    QTreeWidgetItem* radek = m_pUseky->currentItem();
    if (radek && radek->isSelected())
        return radek;
    const QList<QTreeWidgetItem*> vybrane = m_pUseky->selectedItems();
    return vybrane.isEmpty() ? nullptr : vybrane.front();
}

void CVxcDlgXisEx::Oznac(uint32_t zmeny)
{
    if (m_pSit)
        m_pSit->SetModified(zmeny);
}

// ---------------------------------------------------------------------------------------
// Segments and nodes

void CVxcDlgXisEx::OnVyberUseku()
{
    if (m_bZaneprazdnen)
        return;
    // The common values of the rows selected now, whatever was selected before.
    const std::vector<CVyxXUsek*> useky = VybraneUseky();
    m_pSpolecnyMaterial = nullptr;
    m_pSpolecnyProfil = nullptr;
    m_dSpolecnaHloubka = NEZADANO;
    if (!useky.empty()) {
        // The first segment sets the values and each differing one resets its value. Depths 1.20,
        // 1.20 and 1.50 end as NEZADANO. A reset value cannot return: a later segment either
        // differs from it again or has no value itself. Materials and sizes are compared by
        // address, depths exactly.
        m_pSpolecnyMaterial = useky.front()->GetMaterial();
        m_pSpolecnyProfil = useky.front()->GetProfil();
        m_dSpolecnaHloubka = useky.front()->GetHloubka();
        for (const CVyxXUsek* u : useky) {
            if (u->GetMaterial() != m_pSpolecnyMaterial)
                m_pSpolecnyMaterial = nullptr;
            if (u->GetProfil() != m_pSpolecnyProfil)
                m_pSpolecnyProfil = nullptr;
            if (u->GetHloubka() != m_dSpolecnaHloubka)
                m_dSpolecnaHloubka = NEZADANO;
        }
    }
    ZobrazSpolecne();
}

void CVxcDlgXisEx::ZobrazSpolecne()
{
    // A size is shown only together with a shared material, because sizes belong to a material. If
    // the box settles on another size for the shared pair, that one becomes the shared value; the
    // segments are not changed here.
    CVyxProfil* profil = m_pMaterialUseku->SelectMaterial(m_pSpolecnyMaterial, m_pSpolecnyProfil);
    if (m_pSpolecnyMaterial && m_pSpolecnyProfil && profil)
        m_pSpolecnyProfil = profil;
    m_pDimenzeUseku->SelectProfile(m_pSpolecnyMaterial ? m_pSpolecnyProfil : nullptr);
    // setText clears the modified flag, so leaving the edit untouched does not write the rounded
    // text back to the segments.
    m_pHloubkaUseku->setText(m_dSpolecnaHloubka == NEZADANO
                                 ? QString()
                                 : QString::fromStdWString(textCislaSite(L"%.3f", m_dSpolecnaHloubka)));
}

void CVxcDlgXisEx::OnAktualniUsek(QTreeWidgetItem* radek)
{
    if (m_bZaneprazdnen)
        return;
    CVyxXUsek* u = UsekRadku(radek);
    // No current row leaves the node tree as it is.
    if (!u)
        return;
    std::vector<CVyxXUzel*> uzly;
    if (u->GetZacatek())
        uzly.push_back(u->GetZacatek());
    if (u->GetKonec())
        uzly.push_back(u->GetKonec());
    VlozUzly(uzly);
}

void CVxcDlgXisEx::OnVyberUzlu(unsigned stary, unsigned novy)
{
    // What was typed for the node that loses the selection stays with it; an empty edit
    // clears nothing, and the height the page showed (rounded) is not typed.
    if (CVyxXUzel* odchazi = UzelPolozky(stary); odchazi && m_pVyskaUzlu->isModified()) {
        // Saving has to come first, since the edit is overwritten with the new node's height
        // further down. A text that is not a number, or equals the stored height, is not written.
        double v = NEZADANO;
        if (m_pVyskaUzlu->GetValue(v) && v != NEZADANO && v != odchazi->GetVyska()) {
            odchazi->SetVyska(v);
            Oznac(ZMENA_HODNOTY);
        }
    }
    CVyxXUzel* uzel = UzelPolozky(novy);
    // The lock is tested only after the save, so the typed height is kept also when code moves the
    // selection. From here on the segment list would change, and that is what the lock prevents.
    if (!uzel || m_bZaneprazdnen)
        return;
    // The list now holds the segments that meet in this node, whichever were shown before.
    std::vector<CVyxXUsek*> useky(uzel->GetUseky().begin(), uzel->GetUseky().end());
    VlozUseky(useky);
    ZobrazSpolecne();
    m_pVyskaUzlu->setText(QString::fromStdWString(textVyskyUzlu(uzel->GetVyska())));
}

void CVxcDlgXisEx::OnUpravaVyskyUzlu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    auto* uzel = reinterpret_cast<CVyxXUzel*>(info.item.lParam);
    if (sloupec != kSloupecVysky || !uzel || !info.item.pszText)
        return;
    const std::wstring text = OrizniText(info.item.pszText);
    const std::optional<double> hodnota = text.empty() ? std::nullopt : VyskaZCisla(text);
    const double nova = hodnota ? *hodnota : NEZADANO;
    std::wstring zobrazeny = text;
    // An unchanged height is shown in its rounded form, a new one in the edit as it was typed:
    // 231.5 stays 231.5 there, while the repainted cell reads 231.50.
    if (nova == uzel->GetVyska()) {
        zobrazeny = textVyskyUzlu(uzel->GetVyska());
    } else {
        uzel->SetVyska(nova);
        Oznac(ZMENA_HODNOTY);
    }
    m_pVyskaUzlu->setText(QString::fromStdWString(zobrazeny));
    if (Uzly())
        Uzly()->update();
}

void CVxcDlgXisEx::OnVsechnyUzly()
{
    // Without segments the node list stays as it is.
    if (!m_pSit || m_pSit->GetUseky().empty())
        return;
    std::vector<CVyxXUzel*> uzly;
    for (const auto& [bod, uzel] : m_pSit->GetUzly())
        uzly.push_back(uzel);
    VlozUzly(uzly);
    // The last node is selected and shown.
    if (const unsigned posledni = uzly.empty() ? 0u : static_cast<unsigned>(uzly.back()->GetSlovo())) {
        // Under the lock OnVyberUzlu does not narrow the segment list to the last node. It then
        // does not fill the height edit either, so that is done below.
        m_bZaneprazdnen = true;
        m_Uzly.SelectItem(posledni);
        m_bZaneprazdnen = false;
        if (Uzly())
            Uzly()->Send(TVM_ENSUREVISIBLE, 0, static_cast<LParam>(posledni));
        m_pVyskaUzlu->setText(QString::fromStdWString(textVyskyUzlu(uzly.back()->GetVyska())));
    }
}

LResult CVxcDlgXisEx::OnNotifyUzlu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_GETDISPINFOW:
        return SOknemVyjimky([&] { OnGetDispInfoUzlu(hlavicka); });
    case TVN_SETDISPINFOW:
        OnUpravaVyskyUzlu(hlavicka);
        return 0;
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        OnVyberUzlu(static_cast<unsigned>(z.itemOld.hItem), static_cast<unsigned>(z.itemNew.hItem));
        return 0;
    }
    case TLN_MDBLCLK: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        unsigned polozka = static_cast<unsigned>(z.itemNew.hItem);
        // A double-click may come without a row; the row is then looked up from the mouse
        // position. A place without a node returns 0, as not handled.
        if (polozka == 0) {
            TvHitTestInfo test;
            test.pt = Point{z.ptDrag.x, z.ptDrag.y};
            polozka = static_cast<unsigned>(m_Uzly.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LParam>(&test)));
        }
        if (!UzelPolozky(polozka))
            return 0;
        OnUkazUzel(polozka);
        return 1;
    }
    default:
        return 0;
    }
}

void CVxcDlgXisEx::OnGetDispInfoUzlu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* uzel = reinterpret_cast<CVyxXUzel*>(info.item.lParam);
    if (!uzel || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    std::wstring text;
    // Coordinates have three decimals and the height two, as in the list of segments. An unknown
    // column gives an empty text, which is still copied so that the buffer holds a valid string.
    switch (sloupec) {
    case 0:
        text = textCislaSite(L"%.3f", uzel->GetBod().x);
        break;
    case 1:
        text = textCislaSite(L"%.3f", uzel->GetBod().y);
        break;
    case kSloupecVysky:
        text = textVyskyUzlu(uzel->GetVyska());
        break;
    default:
        break;
    }
    // The control's buffer of a node cell holds twenty characters.
    kopiruj(info.item.pszText, std::min(info.item.cchTextMax, 20), text);
}

// ---------------------------------------------------------------------------------------
// Commands

void CVxcDlgXisEx::OnPridejZVykresu()
{
    if (!m_pSit)
        return;
    bool pridano = false;
    {
        // The inner block limits how long the editor object lives: it is gone before the focus is
        // set to the segment list.
        CVyxVEditoru editor(0, false);
        pridano = PridejXSitZVykresu(*m_pSit, m_pZdroj->currentIndex());
        if (pridano) {
            // The network's depth mode is its segments' too, the new ones included; drawing
            // that added nothing still reports success, and an old segment changed is marked.
            bool zmena = false;
            for (CVyxXUsek* u : m_pSit->GetUseky())
                if (u->GetTypHloubky() != m_pSit->GetTypHloubky()) {
                    u->SetTypHloubky(m_pSit->GetTypHloubky());
                    zmena = true;
                }
            if (zmena)
                Oznac(ZMENA_HODNOTY);
            // Stored before NaplnZeSite, which sets the box from it; the other order would put
            // back an older choice.
            m_nZdroj = m_pZdroj->currentIndex();
            NaplnZeSite();
        }
    }
    m_pUseky->setFocus();
}

void CVxcDlgXisEx::OnUkazUsek()
{
    CVyxXUsek* u = UsekRadku(OznacenyRadek());
    if (!u)
        return;
    const bool zoom = g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ);
    // Lives until the method returns, so it covers the whole time the segment is being shown.
    CVyxVEditoru editor(0, true);
    u->UkazVSituaci(zoom, 91);
}

void CVxcDlgXisEx::OnUkazUzel(unsigned polozka)
{
    CVyxXUzel* uzel = UzelPolozky(polozka);
    if (!uzel)
        return;
    CVyxVEditoru editor(0, true);
    uzel->UkazUzel(2);
}

void CVxcDlgXisEx::OnVymazUsek()
{
    QTreeWidgetItem* radek = OznacenyRadek();
    CVyxXUsek* u = UsekRadku(radek);
    if (!m_pSit || !u)
        return;
    // The row lets go of the segment first, so if a later step throws, the row that remains holds
    // no pointer. The nodes are taken off the tree for the same reason, as they may go with the
    // segment.
    radek->setData(0, kRoleUseku, QVariant::fromValue<void*>(nullptr));
    VlozUzly({});
    // The set finds by its own ordering, which need not mean the same object, so the found entry
    // is also compared by address before anything is removed.
    if (m_pSit->GetUseky().find(u) == m_pSit->GetUseky().end() || *m_pSit->GetUseky().find(u) != u)
        VYX_THROW("Nenalezen XUsek v mapě úseků stávající sítě");
    // The page's current object must not be the record that goes with the segment.
    if (g_pProject && u->GetXis() && g_pProject->GetVybranyObjekt() == u->GetXis())
        g_pProject->SetVybranyObjekt(m_pSit);
    // After this call u must not be used any more.
    m_pSit->SmazUsek(u);
    // Deleting the row moves the selection and the current row. The signals are held back, and
    // OnVyberUseku afterwards works out the shared values once from what is left.
    m_bZaneprazdnen = true;
    delete radek;
    m_bZaneprazdnen = false;
    OnVyberUseku();
}

void CVxcDlgXisEx::OnPopisKrizeni()
{
    if (!m_pSit)
        return;
    // The dialog works on a copy, so leaving it without OK changes nothing.
    int32_t priznaky = m_pSit->GetPriznaky();
    CVxcDlgPopisXis dialog(priznaky, &priznaky, true, this);
    if (dialog.runModal() != ui::ResultOk)
        return;
    if (priznaky != m_pSit->GetPriznaky()) {
        m_pSit->SetPriznaky(priznaky);
        Oznac(ZMENA_HODNOTY);
    }
    // The two check boxes of the page show two of the bits the dialog edits and must follow them.
    // setChecked does not emit clicked, so OnVolba is not run.
    if (auto* b = control<QAbstractButton>(IDC_KOTY))
        b->setChecked(priznaky & POPIS_XIS_KOTY);
    if (auto* b = control<QAbstractButton>(IDC_KACENA))
        b->setChecked(priznaky & POPIS_XIS_KACENA);
}

void CVxcDlgXisEx::OnDruhSite(int id)
{
    if (!m_pSit)
        return;
    // The offset of the button is the number of the bit: the fourth button, offset 3, gives 1 << 3
    // = 8. NaplnZeSite goes the other way through TabulkaDruhuSiti.
    const int32_t druh = 1 << (id - IDC_DRUH0);
    // With no sub-kind checked the network gets 0, the first one.
    int32_t podtyp = 0;
    for (int i = 0; i < 3; ++i)
        if (auto* b = control<QAbstractButton>(IDC_PODTYP0 + i); b && b->isChecked())
            podtyp = i;
    const int32_t* stary = m_pSit->GetTypSite();
    if ((stary ? *stary : 0) != druh || m_pSit->GetPodtypSite() != podtyp) {
        m_pSit->SetTypSite(druh);
        m_pSit->SetPodtypSite(podtyp);
        Oznac(ZMENA_HODNOTY);
    }
    NastavVolbuDruhuTrasy(this, m_pSit->GetTypSite(), true);
}

void CVxcDlgXisEx::OnPodtyp(int id)
{
    // The sub-kind is the network's as soon as it is clicked, not only with the next kind.
    if (!m_pSit || m_pSit->GetPodtypSite() == id - IDC_PODTYP0)
        return;
    m_pSit->SetPodtypSite(id - IDC_PODTYP0);
    Oznac(ZMENA_HODNOTY);
}

void CVxcDlgXisEx::OnVolba(int id)
{
    if (!m_pSit)
        return;
    CVyxXSit& sit = *m_pSit;
    bool zmena = false;
    switch (id) {
    case IDC_K_PT:
    case IDC_K_UT:
        // Compared before the value is set; afterwards the two would be equal and the change would
        // go unmarked.
        zmena = sit.GetVrstvaTerenu() != id - IDC_K_PT;
        sit.SetVrstvaTerenu(id - IDC_K_PT);
        break;
    case IDC_KRYTI:
    case IDC_K_OSE:
    case IDC_KE_DNU:
        zmena = sit.GetTypHloubky() != id - IDC_KRYTI;
        sit.SetTypHloubky(id - IDC_KRYTI);
        // The crossings read the depth mode of the segment: the network's reaches them.
        for (CVyxXUsek* u : sit.GetUseky())
            if (u->GetTypHloubky() != sit.GetTypHloubky()) {
                u->SetTypHloubky(sit.GetTypHloubky());
                zmena = true;
            }
        break;
    case IDC_KACENA:
    case IDC_KOTY: {
        const int32_t bit = id == IDC_KACENA ? POPIS_XIS_KACENA : POPIS_XIS_KOTY;
        const bool zaskrtnuto = control<QAbstractButton>(id)->isChecked();
        // Sets or clears just the one bit and leaves the other label flags as they are.
        const int32_t nove = zaskrtnuto ? (sit.GetPriznaky() | bit) : (sit.GetPriznaky() & ~bit);
        zmena = nove != sit.GetPriznaky();
        sit.SetPriznaky(nove);
        break;
    }
    default:
        break;
    }
    if (zmena)
        Oznac(ZMENA_HODNOTY);
}

// ---------------------------------------------------------------------------------------
// Committed values

void CVxcDlgXisEx::OnNazev(const std::wstring& text)
{
    // The refusal's box takes the focus from the edit, and that focus loss commits the
    // same refused text again: it is reported once.
    if (!m_pSit || m_bOdmitaNazev)
        return;
    // The network's own name exists too, so it is excluded here; otherwise confirming an unchanged
    // name would be refused as a duplicate.
    const bool obsazeny = ExistujeXSit(text) && text != m_pSit->GetNazev();
    if (text.empty() || obsazeny || !IsValidFileName(text)) {
        m_bOdmitaNazev = true;
        ui::messageBox(this, L"Název je prázdný nebo síť se zadaným názvem již existuje!!", TITULEK_VYXCUT,
                       ui::Buttons::Ok, ui::Icon::Warning);
        m_bOdmitaNazev = false;
        // Messages are handled while the box is open and may have taken the network away, hence
        // the second test.
        if (m_pSit)
            m_pNazev->setText(QString::fromStdWString(m_pSit->GetNazev()));
        return;
    }
    if (text == m_pSit->GetNazev())
        return;
    // SetName can still refuse a name that passed the tests above; the edit then goes back to the
    // stored one.
    if (!m_pSit->SetName(text)) {
        m_pNazev->setText(QString::fromStdWString(m_pSit->GetNazev()));
        return;
    }
    m_pNazev->setText(QString::fromStdWString(m_pSit->GetNazev()));
    // The name also appears in the main dialog, which is asked to repaint.
    if (g_pMainDialog)
        ui::send(g_pMainDialog, WWVC_FROM_TAB, 0, POZADAVEK_PREKRESLI);
}

void CVxcDlgXisEx::OnHloubkaSite(double hodnota)
{
    if (!m_pSit || hodnota == m_pSit->GetHloubka())
        return;
    m_pSit->SetModified(ZMENA_HODNOTY);
    m_pSit->SetHloubka(hodnota);
    // No depth is nothing to give the segments.
    if (hodnota == NEZADANO)
        return;
    // The network has its new default by now. Any answer but yes leaves the segments with their
    // own depths.
    if (otazkaProSit(this, L"Nastavit tuto hloubku i pro všechny úseky stávající sítě?") != ui::IdYes)
        return;
    for (CVyxXUsek* u : m_pSit->GetUseky())
        if (u->GetHloubka() != hodnota) {
            u->SetHloubka(hodnota);
            u->SetModified(ZMENA_HODNOTY);
        }
    PrekresliSeznamy();
    // The selected segments may have a new depth, so their shared values are worked out again.
    OnVyberUseku();
}

void CVxcDlgXisEx::OnHloubkaUseku(double hodnota)
{
    if (!m_pSit || hodnota == NEZADANO)
        return;
    bool zmena = false;
    for (CVyxXUsek* u : VybraneUseky())
        if (u->GetHloubka() != hodnota) {
            u->SetHloubka(hodnota);
            u->SetModified(ZMENA_HODNOTY);
            zmena = true;
        }
    // Each selected segment has this depth now, so it is the shared one without comparing. With
    // nothing selected there is no shared depth.
    m_dSpolecnaHloubka = VybraneUseky().empty() ? NEZADANO : hodnota;
    if (zmena)
        PrekresliSeznamy();
}

void CVxcDlgXisEx::OnVyskaUzlu(double hodnota)
{
    if (!m_pSit || hodnota == NEZADANO)
        return;
    // The height belongs to the node selected in the tree at this moment; with none selected the
    // value is dropped.
    CVyxXUzel* uzel = UzelPolozky(m_Uzly.GetSelectedItem());
    if (!uzel)
        return;
    if (uzel->GetVyska() != hodnota) {
        uzel->SetVyska(hodnota);
        Oznac(ZMENA_HODNOTY);
    }
    if (Uzly())
        Uzly()->update();
}

void CVxcDlgXisEx::OnDimenzeSite()
{
    CVyxProfil* profil = m_pDimenzeSite->VybranyProfil();
    if (!m_pSit || !profil)
        return;
    if (m_pSit->GetProfil() != profil) {
        m_pSit->PriradProfil(profil);
        Oznac(ZMENA_HODNOTY);
    }
    // Asked also when the network had this size already, so the same size can still be passed on
    // to the segments.
    if (otazkaProSit(this, L"Nastavit tento profil i pro všechny úseky stávající sítě?") != ui::IdYes)
        return;
    bool zmena = false;
    for (CVyxXUsek* u : m_pSit->GetUseky()) {
        // Each segment keeps its material and gets the size of that material nearest to the chosen
        // DN, because a size of another material would not fit it. A segment without a material
        // ends without a size.
        CVyxProfil* novy = u->GetMaterial() ? u->GetMaterial()->NajdiNejblizsiProfil(profil->GetDN()) : nullptr;
        if (novy != u->GetProfil()) {
            u->PriradProfil(novy);
            zmena = true;
        }
    }
    if (zmena)
        Oznac(ZMENA_HODNOTY);
    PrekresliSeznamy();
    OnVyberUseku();
}

void CVxcDlgXisEx::OnDimenzeUseku()
{
    CVyxProfil* profil = m_pDimenzeUseku->VybranyProfil();
    const std::vector<CVyxXUsek*> useky = VybraneUseky();
    if (!profil || useky.empty())
        return;
    bool zmena = false;
    for (CVyxXUsek* u : useky) {
        if (u->GetProfil() == profil)
            continue;
        // The chosen size may belong to another material than the segment's, so the nearest one by
        // DN is taken from the segment's own material.
        CVyxProfil* novy = u->GetMaterial() ? u->GetMaterial()->NajdiNejblizsiProfil(profil->GetDN()) : nullptr;
        if (novy != u->GetProfil()) {
            u->PriradProfil(novy);
            u->SetModified(8);
            zmena = true;
        }
    }
    // The list may show other sizes than the box: each segment has its nearest one, while the box
    // keeps what was chosen.
    m_pSpolecnyProfil = profil;
    // The chosen values stay shown as the selection's.
    if (zmena)
        PrekresliSeznamy();
}

void CVxcDlgXisEx::OnMaterialSite(CVyxMaterial* material, CVyxProfil* profil)
{
    // The same material again is no change, and neither the network nor its size is touched.
    if (!m_pSit || !material || material == m_pSit->GetMaterial())
        return;
    m_pSit->SetModified(8);
    m_pSit->PriradMaterial(material);
    if (m_pSit->GetProfil() != profil) {
        m_pSit->PriradProfil(profil);
        m_pSit->SetModified(8);
    }
    if (otazkaProSit(this, L"Nastavit tento materiál i pro všechny úseky stávající sítě?") != ui::IdYes)
        return;
    bool zmena = false;
    for (CVyxXUsek* u : m_pSit->GetUseky()) {
        // A segment keeps its nominal size as nearly as the new material allows. One without a
        // size stays without it.
        CVyxProfil* novy = u->GetProfil() ? material->NajdiNejblizsiProfil(u->GetProfil()->GetDN()) : nullptr;
        if (u->GetMaterial() != material || u->GetProfil() != novy) {
            u->PriradMaterial(material);
            u->PriradProfil(novy);
            zmena = true;
        }
    }
    if (zmena)
        Oznac(8);
    PrekresliSeznamy();
    OnVyberUseku();
}

void CVxcDlgXisEx::OnMaterialUseku(CVyxMaterial* material, CVyxProfil* profil)
{
    const std::vector<CVyxXUsek*> useky = VybraneUseky();
    if (useky.empty() || !material)
        return;
    bool zmena = false;
    for (CVyxXUsek* u : useky) {
        // A segment that already has the material keeps its own size; the others take the size
        // that came with the choice.
        if (u->GetMaterial() == material)
            continue;
        u->PriradMaterial(material);
        u->PriradProfil(profil);
        u->SetModified(8);
        zmena = true;
    }
    // Set from the choice rather than read back from the segments, so it holds also when some kept
    // another size.
    m_pSpolecnyMaterial = material;
    m_pSpolecnyProfil = profil;
    // The chosen values stay shown as the selection's.
    if (zmena)
        PrekresliSeznamy();
}
