/*
 * Runs the dialog that keeps a list of 3D terrains, fills the current one with triangles from the
 * drawing and closes with OK to have heights generated from it. NaplnSeznamTerenu fills the name
 * combo, PrevezmiVyber makes the selected item the current terrain in m_pTeren, and ZobrazTeren
 * shows its layer, type and triangles. Button commands run through Prikaz, which reports their
 * exceptions, and edits made here are announced by ZmenaTerenu. The terrains are owned by
 * m_Seznam, while the combo items and the table model hold bare addresses, so both have to be
 * reset whenever terrains are deleted or reloaded.
 */
#include "_Dialogs/VxcDlgTer3d.h"

#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyx3DTer.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/VyxFiltryHladin.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcDlgNovy3DTeren.h"
#include "_Spolecny/CVyxDWG.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/Entities.h"
#include "cad/SymbolTables.h"
#include "host/Editor.h"
#include "host/Host.h"
#include "os/Czech.h"
#include "ui/Controls.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Both numbers are passed whatever the format holds; a format with a single %i uses a and the
// surplus b is ignored. So L"Počet prvků: %i" with 12 gives "Počet prvků: 12". The result has to
// fit in 255 characters plus the terminator.
std::wstring formatujPocty(const wchar_t* format, int a, int b = 0)
{
    wchar_t buffer[256];
    std::swprintf(buffer, 256, format, a, b);
    return buffer;
}

// Without a running host there is no command line and the text is dropped.
void tiskni(const std::wstring& text)
{
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().print(text);
}

// Null when the global main dialog is not set or is of another type, so callers test the result
// before they go to the editor.
CVxcDlgMain* hlavni() { return dynamic_cast<CVxcDlgMain*>(g_pMainDialog); }

// The balloon of the thinning parameters' edits.
constexpr const wchar_t* CHYBA_CISLA = L"Musíte zadat desetinné číslo!!";

} // namespace

// The rows of the list are asked for when shown: a terrain may hold a million triangles.
class CModelTrojuhelniku : public QAbstractTableModel {
public:
    // The reset makes the view forget its rows and selection, which belong to the previous
    // terrain. The model keeps the bare address, so it must be given null before that terrain is
    // destroyed, as OnVymazat and OnNacist do.
    void Nastav(Ter3D::Base3dTer* teren)
    {
        beginResetModel();
        m_pTeren = teren;
        endResetModel();
    }
    int rowCount(const QModelIndex& rodic) const override
    {
        // A valid parent means a row of the table, and rows have no children. Without this test
        // the tree view would take the terrain's whole count as children of its rows as well.
        return rodic.isValid() || !m_pTeren ? 0 : static_cast<int>(m_pTeren->GetPocet());
    }
    int columnCount(const QModelIndex& rodic) const override { return rodic.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !m_pTeren || !index.isValid())
            return {};
        if (auto* t = Ter3D::PretypujNaTeren3d(m_pTeren)) {
            const auto& trojuhelniky = t->GetTrojuhelniky();
            if (std::size_t(index.row()) >= trojuhelniky.size())
                return {};
            wchar_t buffer[64];
            // The column number is also the vertex number: column 1 shows the height z of vertex
            // 1, so 251.337 appears rounded to two decimals, as 251.34.
            std::swprintf(buffer, 64, L"%.2f", trojuhelniky[std::size_t(index.row())]->Vrchol(index.column()).z);
            return QString::fromWCharArray(buffer);
        }
        return index.column() == 0 ? QString() : QStringLiteral("0");
    }
    QVariant headerData(int sekce, Qt::Orientation smer, int role) const override
    {
        if (smer != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char* const trojuhelniky[] = {"Výška1", "Výška2", "Výška3"};
        static const char* const vrstevnice[] = {"Výška", "Počet úseček", "Délka"};
        // The headings follow the kind of the terrain, while the number of columns stays at three,
        // so the widths set in the constructor fit both kinds. With no terrain the triangle
        // headings are shown.
        const bool obrys = m_pTeren && m_pTeren->GetDruh() == Ter3D::TEREN_VRSTEVNICE;
        return QString::fromUtf8((obrys ? vrstevnice : trojuhelniky)[sekce % 3]);
    }
    void Zmeneno()
    {
        beginResetModel();
        endResetModel();
    }

private:
    Ter3D::Base3dTer* m_pTeren = nullptr;
};

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgTer3d::CVxcDlgTer3d(Ter3D::Tereny3d& seznam, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Generování terénu z vrstevnic nebo 3d terénu", 150, IDC_NAPOVEDA), m_Seznam(seznam)
{
    setWindowTitle(QStringLiteral("Načíst 3D terén nebo vrstevnice"));
    QVBoxLayout* sloupec = VytvorSloupecDialogu();
    // In a QDialog a focused button with autoDefault on takes Enter over from the default button.
    // Turning it off here keeps Enter for Generovat.
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        b->setAutoDefault(false);
        return b;
    };

    auto* horni = new QGridLayout;
    m_pNazev = ui::withControlId(new QComboBox, IDC_NAZEV);
    m_pNazev->setEditable(true);
    m_pNazev->setInsertPolicy(QComboBox::NoInsert);
    // The typed text is the name: completed from an existing name, a rename to a shorter
    // one would ask about (and refuse) the name it was completed to.
    m_pNazev->setCompleter(nullptr);
    m_pNazev->setMinimumWidth(fontMetrics().averageCharWidth() * 28);
    horni->addWidget(new QLabel(QStringLiteral("Jméno 3D terénu:")), 0, 0);
    horni->addWidget(m_pNazev, 0, 1);
    horni->addWidget(tlacitko(IDC_NOVY, "Nový..."), 0, 2);
    auto* typ = ui::withControlId(new QLineEdit, IDC_TYP);
    typ->setReadOnly(true);
    horni->addWidget(new QLabel(QStringLiteral("Typ:")), 1, 0);
    horni->addWidget(typ, 1, 1);
    horni->addWidget(tlacitko(IDC_VYMAZAT, "Vymazat"), 1, 2);
    horni->setColumnStretch(1, 1);
    sloupec->addLayout(horni);

    auto* stred = new QHBoxLayout;
    m_pSeznam = ui::withControlId(new QTreeView, IDC_SEZNAM);
    m_pModel = new CModelTrojuhelniku;
    // The model is created without a parent, and a view does not take ownership of its model; the
    // dialog as parent deletes it.
    m_pModel->setParent(this);
    m_pSeznam->setModel(m_pModel);
    m_pSeznam->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the others, which matters with a
    // terrain of very many triangles.
    m_pSeznam->setUniformRowHeights(true);
    m_pSeznam->setAlternatingRowColors(false);
    m_pSeznam->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pSeznam->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pSeznam->setMinimumSize(230, 200);
    m_pSeznam->header()->resizeSection(0, 80);
    m_pSeznam->header()->resizeSection(1, 65);
    m_pSeznam->header()->resizeSection(2, 65);
    stred->addWidget(m_pSeznam, 1);
    auto* vpravo = new QVBoxLayout;
    auto* proTeren = new QGroupBox(QStringLiteral("Pro terén"));
    auto* vrstvy = new QHBoxLayout(proTeren);
    const char* nazvy[] = {"PT", "UT", "HTU", "4.terén"};
    for (int i = 0; i < 4; ++i) {
        // The button's offset from IDC_PT is the layer number, 0 for PT up to 3 for the fourth
        // terrain. ZobrazTeren, PovolOvladace and the tooltips count on the four ids being
        // consecutive in this order.
        auto* r = ui::withControlId(new QRadioButton(QString::fromUtf8(nazvy[i])), IDC_PT + i);
        // Connected to clicked, not toggled: setChecked in ZobrazTeren does not emit clicked, so
        // merely showing a terrain cannot set its layer or mark it as changed.
        connect(r, &QRadioButton::clicked, this, [this, i] { Prikaz([this, i] { OnVrstva(i); }); });
        vrstvy->addWidget(r);
    }
    vpravo->addWidget(proTeren);
    auto* vymazat = new QGroupBox(QStringLiteral("Vymazat"));
    auto* radekVymazat = new QHBoxLayout(vymazat);
    radekVymazat->addWidget(tlacitko(IDC_VYMAZAT_VYBRANE, "Vybrané"));
    radekVymazat->addWidget(tlacitko(IDC_VYMAZAT_VSE, "Všechny"));
    vpravo->addWidget(vymazat);
    vpravo->addWidget(ui::withControlId(new QLabel, IDC_POCET));
    m_pUkaz = ui::withControlId(new ui::SplitButton, IDC_UKAZ);
    m_pUkaz->addCommand(ID_UKAZ_VYBRANE, QStringLiteral("Ukaž vybrané..."));
    m_pUkaz->addCommand(ID_UKAZ_VSE, QStringLiteral("Ukaž_vše..."));
    m_pUkaz->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click takes the focus as the other buttons' does: a name typed into the combo is
    // asked for before the command runs.
    m_pUkaz->setFocusPolicy(Qt::StrongFocus);
    connect(m_pUkaz, &ui::SplitButton::command, this, [this](int id) { Prikaz([this, id] { UkazEntity(id); }); });
    vpravo->addWidget(m_pUkaz);
    auto* pridat = new QGroupBox(QStringLiteral("Přidat entity terénu"));
    auto* radekPridat = new QVBoxLayout(pridat);
    m_pVyber = ui::withControlId(new ui::SplitButton, IDC_VYBER);
    m_pVyber->addCommand(ID_VYBER_ENTITY, QStringLiteral("Vyber Entity"));
    m_pVyber->addCommand(ID_VYBER_XREF, QStringLiteral("Vyber XRef"));
    m_pVyber->addCommand(ID_VYBER_HLADINY, QStringLiteral("Vyber hladiny"));
    m_pVyber->setText(QStringLiteral("Vyber entity.."));
    m_pVyber->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pVyber->setFocusPolicy(Qt::StrongFocus);
    connect(m_pVyber, &ui::SplitButton::command, this, [this](int id) { Prikaz([this, id] { VyberEntity(id); }); });
    radekPridat->addWidget(m_pVyber);
    radekPridat->addWidget(tlacitko(IDC_CELY_VYKRES, "Celý výkres..."));
    vpravo->addWidget(pridat);
    auto* parametry = new QGridLayout;
    auto* vzdalenost = ui::withControlId(new CDoubleEdit(3, true, -1000.0, CHYBA_CISLA), IDC_VZDALENOST);
    auto* spinVzdalenosti = ui::withControlId(new CVyxDblSpinBtnCtrl(0.2, 10.0, 0.1, 0.1), IDC_SPIN_VZDALENOSTI);
    auto* rozdil = ui::withControlId(new CDoubleEdit(0, true, -1000.0, CHYBA_CISLA), IDC_ROZDIL);
    auto* spinRozdilu = ui::withControlId(new CVyxDblSpinBtnCtrl(50, 500, 10, 10), IDC_SPIN_ROZDILU);
    spinVzdalenosti->SetBuddy(vzdalenost);
    spinRozdilu->SetBuddy(rozdil);
    vzdalenost->setFixedWidth(fontMetrics().averageCharWidth() * 8);
    rozdil->setFixedWidth(fontMetrics().averageCharWidth() * 8);
    parametry->addWidget(new QLabel(QStringLiteral("Min. vzdálenost přidaných bodů")), 0, 0);
    parametry->addWidget(vzdalenost, 0, 1);
    parametry->addWidget(spinVzdalenosti, 0, 2);
    parametry->addWidget(new QLabel(QStringLiteral("m")), 0, 3);
    parametry->addWidget(new QLabel(QStringLiteral("Pokud je rozdíl výšky větší než")), 1, 0);
    parametry->addWidget(rozdil, 1, 1);
    parametry->addWidget(spinRozdilu, 1, 2);
    parametry->addWidget(new QLabel(QStringLiteral("mm")), 1, 3);
    vpravo->addLayout(parametry);
    vpravo->addStretch(1);
    stred->addLayout(vpravo);
    sloupec->addLayout(stred, 1);

    auto* dole = new QHBoxLayout;
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    connect(napoveda, &QPushButton::clicked, this, [this] { OtevriNapovedu(KONTEXT_NAPOVEDY, this); });
    dole->addWidget(napoveda);
    dole->addWidget(tlacitko(IDC_NACIST, "Načíst..."));
    dole->addWidget(tlacitko(IDC_ULOZIT, "Uložit..."));
    dole->addStretch(1);
    // The default button, pressed by Enter from elsewhere in the dialog. In the name combo
    // eventFilter keeps Enter for renaming.
    auto* generovat = ui::withControlId(new QPushButton(QStringLiteral("Generovat")), ui::IdOk);
    generovat->setDefault(true);
    connect(generovat, &QPushButton::clicked, this, [this] { onOk(); });
    dole->addWidget(generovat);
    auto* odejit = tlacitko(ui::IdCancel, "Odejít");
    connect(odejit, &QPushButton::clicked, this, [this] { onCancel(); });
    dole->addWidget(odejit);
    sloupec->addLayout(dole);
    // The status bar: the results of the fill commands.
    m_pStav = new QLabel;
    m_pStav->setFrameShape(QFrame::StyledPanel);
    m_pStav->setFrameShadow(QFrame::Sunken);
    m_pStav->setMinimumHeight(m_pStav->fontMetrics().height() + 6);
    sloupec->addWidget(m_pStav);

    // The plain push buttons and their commands. The controls looked up by these ids must already
    // exist in the dialog when the loop below connects them.
    const std::pair<int, std::function<void()>> prikazy[] = {
        {IDC_NOVY, [this] { OnNovy(); }},
        {IDC_VYMAZAT, [this] { OnVymazat(); }},
        {IDC_VYMAZAT_VYBRANE, [this] { OnVymazatVybrane(); }},
        {IDC_VYMAZAT_VSE, [this] { OnVymazatVse(); }},
        {IDC_CELY_VYKRES, [this] { NactiCelyVykres(); }},
        {IDC_NACIST, [this] { OnNacist(); }},
        {IDC_ULOZIT, [this] { OnUlozit(); }},
    };
    // The handler takes its own copy of the function, because the array is gone once the
    // constructor ends while the buttons go on using the handler.
    for (const auto& [id, f] : prikazy)
        connect(control<QPushButton>(id), &QPushButton::clicked, this, [this, f = f] { Prikaz(f); });
    // Refilling the combo changes its index several times; m_bPlneni mutes those signals, so that
    // a half-filled list does not switch the current terrain.
    connect(m_pNazev, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_bPlneni)
            Prikaz([this] { PrevezmiVyber(); });
    });
    // Both objects are watched because the events of an editable combo may arrive at the combo or
    // at its inner line edit; eventFilter treats the two alike.
    m_pNazev->installEventFilter(this);
    m_pNazev->lineEdit()->installEventFilter(this);

    AddToolTip(IDC_NAZEV, L"Výběr souboru vrstevnic / 3D terénu\njméno terénu lze změnit přepsáním v editboxu");
    AddToolTip(IDC_NOVY, L"Založí nový 3d terén");
    AddToolTip(IDC_VYMAZAT, L"Vymaže aktuálně zobrazený terén");
    AddToolTip(IDC_PT, L"Generovat vybrané vrstevice pro původní terén");
    AddToolTip(IDC_PT + 1, L"Generovat vybrané vrstevice pro upravený terén");
    AddToolTip(IDC_PT + 2, L"Generovat vybrané vrstevice pro HTU");
    AddToolTip(IDC_PT + 3, L"Generovat vybrané vrstevice pro 4. terén");
    AddToolTip(IDC_VYMAZAT_VYBRANE, L"Vymazat vybrané entity / vrstevnice/");
    AddToolTip(IDC_VYMAZAT_VSE, L"Vymaže všechny načtené entity / vrstevnice");
    AddToolTip(IDC_UKAZ, L"Ukáže vybranou vrstevnici / část terénu v situaci");
    AddToolTip(IDC_VYBER, L"Načte pro terén všechny vhodné entity ....");
    AddToolTip(IDC_CELY_VYKRES, L"Načte pro terén všechny vhodné entity z aktuálního výkresu");
    AddToolTip(IDC_VZDALENOST, L"Generuje body jen pokud jsou vzdálenější než..");
    AddToolTip(IDC_SPIN_VZDALENOSTI, L"Generuje body jen pokud jsou vzdálenější než..");
    AddToolTip(IDC_ROZDIL, L"..a současně je rozdíl výšek terénu větší než...");
    AddToolTip(IDC_SPIN_ROZDILU, L"..a současně je rozdíl výšek terénu větší než...");
    AddToolTip(IDC_NACIST, L"Načte soubor vrstevnic ze souboru 3D terénů");
    AddToolTip(IDC_ULOZIT, L"Uloží soubor vrstevnic do soboru 3D terénů");
    AddToolTip(ui::IdOk, L"Generuje z aktuálních vrstevnic terén pro vybraný terén a zavře dialog");
    AddToolTip(ui::IdCancel, L"Zavře dialog");
}

CVxcDlgTer3d::~CVxcDlgTer3d() = default;

// Runs a command on behalf of a Qt signal or event. An exception must not travel on into Qt's
// event loop, which is not made for it, so one derived from std::exception ends here as a message
// and the dialog stays open.
void CVxcDlgTer3d::Prikaz(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

bool CVxcDlgTer3d::initDialog()
{
    // A list that is already loaded is not read again, so terrains changed in memory since then
    // are kept.
    if (!m_Seznam.IsNacteno())
        m_Seznam.NactiSoubor(true);
    CVxAcDialog::initDialog();
    // A first setting by the count alone. NaplnSeznamTerenu then ends in PrevezmiVyber, which sets
    // the controls again by the terrain really selected.
    PovolOvladace(m_Seznam.GetPocet() > 0);
    NaplnSeznamTerenu();
    return true;
}

QString CVxcDlgTer3d::StavovyText() const { return m_pStav ? m_pStav->text() : QString(); }

void CVxcDlgTer3d::Stav(const std::wstring& text)
{
    // One pane of one line: the texts' leading line break starts no empty line there.
    std::wstring radek = text;
    while (!radek.empty() && radek.front() == L'\n')
        radek.erase(radek.begin());
    if (m_pStav) {
        // The text is to be shown literally; with automatic detection a label could read something
        // resembling markup as rich text.
        m_pStav->setTextFormat(Qt::PlainText);
        m_pStav->setText(QString::fromStdWString(radek));
    }
}

// Every change of a terrain is offered for saving with the project.
void CVxcDlgTer3d::ZmenaTerenu()
{
    // Call this after a real change, not after a mere redisplay. The list gets its own flag, and
    // the project is the list's own one or, when it has none, the global one. With neither, just
    // the list is marked.
    m_Seznam.SetZmeneno(true);
    if (CVyxCut* projekt = m_Seznam.GetProjekt() ? m_Seznam.GetProjekt() : g_pProject)
        projekt->SetModified(Ter3D::ZMENA_3D_TERENU);
}

// ---------------------------------------------------------------------------------------
// The terrains

void CVxcDlgTer3d::PovolOvladace(bool povolit)
{
    // IDC_NOVY and IDC_NACIST are left out on purpose of the switching: with no terrain they are
    // the ways to get one, so they have to stay enabled. The int casts give the ids, which come
    // from different enums, the one type that the braced list needs.
    for (int id : {int(IDC_NAZEV), int(IDC_PT), int(IDC_PT + 1), int(IDC_PT + 2), int(IDC_PT + 3),
                   int(IDC_VYMAZAT_VYBRANE), int(IDC_VYMAZAT_VSE), int(IDC_UKAZ), int(IDC_CELY_VYKRES),
                   int(IDC_VYBER), int(ui::IdOk), int(IDC_ULOZIT), int(IDC_VYMAZAT), int(IDC_SEZNAM)})
        if (QWidget* w = control(id))
            w->setEnabled(povolit);
}

// Rebuilds the combo from m_Seznam and keeps the current terrain selected if it is still listed.
// Call it after terrains are added, removed, renamed or reloaded, since the items carry their
// addresses. It finishes by calling PrevezmiVyber, so the rest of the dialog follows.
void CVxcDlgTer3d::NaplnSeznamTerenu()
{
    m_bPlneni = true;
    m_pNazev->clear();
    // A sorted combo: each name goes in before the first one it sorts before by text
    // (Czech, letter case aside; digits as characters, so T10 comes before T2).
    for (const auto& [nazev, teren] : m_Seznam.GetTereny()) {
        // Inserting B, a, C in turn: B goes to 0; a sorts before B and also takes 0; C passes both
        // and goes to 2, giving a, B, C. Names that compare equal keep their order of insertion.
        int kam = 0;
        while (kam < m_pNazev->count() &&
               os::cz::collateNoCase(m_pNazev->itemText(kam).toStdWString(), nazev) <= 0)
            ++kam;
        m_pNazev->insertItem(kam, QString::fromStdWString(nazev),
                             QVariant::fromValue(static_cast<void*>(teren.get())));
    }
    // The terrain is looked up by address, not by name, so the selection survives a rename. A null
    // m_pTeren matches no item and the first one is taken; an empty list leaves -1.
    int vybrany = -1;
    for (int i = 0; i < m_pNazev->count() && vybrany < 0; ++i)
        if (m_pNazev->itemData(i).value<void*>() == static_cast<void*>(m_pTeren))
            vybrany = i;
    if (vybrany < 0 && m_pNazev->count() > 0)
        vybrany = 0;
    m_pNazev->setCurrentIndex(vybrany);
    m_bPlneni = false;
    // Called directly because the index signal was muted above, and would not come at all if the
    // index ended up unchanged.
    PrevezmiVyber();
}

// Makes the combo's selection the current terrain. With nothing selected it clears the table, the
// count and the type and disables the controls, so that no command works on a terrain that is
// gone.
void CVxcDlgTer3d::PrevezmiVyber()
{
    const int i = m_pNazev->currentIndex();
    if (i >= 0) {
        m_pTeren = static_cast<Ter3D::Base3dTer*>(m_pNazev->itemData(i).value<void*>());
        ZobrazTeren();
        return;
    }
    m_pTeren = nullptr;
    m_pModel->Nastav(nullptr);
    if (auto* l = control<QLabel>(IDC_POCET))
        l->setText(QString());
    if (auto* e = control<QLineEdit>(IDC_TYP))
        e->clear();
    PovolOvladace(false);
}

void CVxcDlgTer3d::ZobrazTeren()
{
    if (!m_pTeren)
        return;
    const int vrstva = m_pTeren->GetVrstva();
    // Just layers 0 to 3 have a button. For another value the buttons stay as they were.
    if (vrstva >= 0 && vrstva < 4)
        if (auto* r = control<QRadioButton>(IDC_PT + vrstva))
            r->setChecked(true);
    if (auto* e = control<QLineEdit>(IDC_TYP))
        e->setText(m_pTeren->GetDruh() == Ter3D::TEREN_VRSTEVNICE ? QStringLiteral("Vrstevnice")
                                                                   : QStringLiteral("3D trojúhelníky"));
    m_pModel->Nastav(m_pTeren);
    if (auto* l = control<QLabel>(IDC_POCET))
        l->setText(QString::fromStdWString(formatujPocty(L"Počet prvků: %i", static_cast<int>(m_pTeren->GetPocet()))));
    PovolOvladace(true);
}

void CVxcDlgTer3d::OnVrstva(int vrstva)
{
    if (!m_pTeren)
        return;
    // Clicking the button that is already checked also emits clicked; the comparison keeps that
    // from marking the project as changed.
    if (m_pTeren->GetVrstva() != vrstva) {
        m_pTeren->SetVrstva(vrstva);
        ZmenaTerenu();
    }
}

// Offers to give the current terrain the name typed into the combo, on Enter or when the focus
// leaves. Whatever the answer, the combo is refilled from the list, so a refused name gives way to
// the old one and an accepted one moves to its sorted place.
void CVxcDlgTer3d::PrejmenujTeren()
{
    // The question box takes the focus away, which sends FocusOut to the combo and leads back
    // here. The flag stops that second call, which would ask the same question again.
    if (m_bPrejmenovani || !m_pTeren)
        return;
    const std::wstring novy = m_pNazev->currentText().toStdWString();
    const std::wstring stary = m_pTeren->GetNazev();
    // The usual way out when the focus merely passes through the combo: no question and no refill.
    if (novy == stary)
        return;
    m_bPrejmenovani = true;
    // A local object, so the flag is cleared and the combo refilled on each way out below: the
    // answer No, a refused name, success and the exception.
    struct Konec {
        CVxcDlgTer3d* d;
        ~Konec()
        {
            d->m_bPrejmenovani = false;
            d->NaplnSeznamTerenu();
        }
    } konec{this};
    wchar_t otazka[1024];
    std::swprintf(otazka, 1024, L"Změnit název terénu: %ls\nna: %ls?", stary.c_str(), novy.c_str());
    if (ui::messageBox(this, otazka, TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Question) != ui::IdYes)
        return;
    // The name in other letters (the list keys names without letter case) is its own.
    const Ter3D::Base3dTer* jiny = m_Seznam.Najdi(novy);
    if (novy.empty() || (jiny && jiny != m_pTeren)) {
        wchar_t zprava[1024];
        std::swprintf(zprava, 1024, L"Název terénu %ls již existuje. Zvolte jiný název.", novy.c_str());
        ui::messageBox(this, zprava, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    // The name was checked just above, so a failure here means that the list and the terrain
    // disagree. The exception goes to Prikaz in eventFilter, which shows it.
    if (!m_pTeren->Prejmenuj(novy))
        VYX_THROW("Nesoulad v datech 3dTerénů, nelze vložit terén, možná duplicitní název");
    ZmenaTerenu();
}

// Turns Enter and loss of focus in the name field into a rename. Focus lost to the combo's own
// drop-down list does not count: the user is then choosing another terrain, not finishing a name.
// FocusOut is still passed on, so the controls can do their normal work with it.
bool CVxcDlgTer3d::eventFilter(QObject* objekt, QEvent* udalost)
{
    if ((objekt == m_pNazev || objekt == m_pNazev->lineEdit())) {
        if (udalost->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(udalost);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                Prikaz([this] { PrejmenujTeren(); });
                // Enter is consumed here; passed on, it could press the default button and close
                // the dialog in the middle of a rename.
                return true;
            }
        } else if (udalost->type() == QEvent::FocusOut && !m_pNazev->view()->isVisible() &&
                   static_cast<QFocusEvent*>(udalost)->reason() != Qt::PopupFocusReason) {
            // The edit's focus is the combo's (its focus proxy): the combo is told it left.
            Prikaz([this] { PrejmenujTeren(); });
        }
    }
    return CVxAcDialog::eventFilter(objekt, udalost);
}

void CVxcDlgTer3d::OnNovy()
{
    CVxcDlgNovy3DTeren dlg(m_pTeren, m_Seznam, this);
    // A cancelled dialog leaves the combo and the current terrain as they are.
    if (dlg.runModal() != ui::ResultOk)
        return;
    NaplnSeznamTerenu();
}

void CVxcDlgTer3d::OnVymazat()
{
    if (!m_pTeren)
        return;
    // The member and the model let go of the terrain before Smaz, as neither may hold its address
    // afterwards. With m_pTeren null the refill then selects the first terrain of the list,
    // whether or not Smaz succeeded.
    Ter3D::Base3dTer* teren = m_pTeren;
    m_pTeren = nullptr;
    m_pModel->Nastav(nullptr);
    if (teren->Smaz())
        ZmenaTerenu();
    NaplnSeznamTerenu();
}

// Translates the selected rows into the terrain's triangles, in ascending row order and without
// repeats: rows picked as 7, 2, 5 give triangles 2, 5, 7. A terrain without triangles gives an
// empty result. The pointers refer to the terrain's own triangles, so use them before its contents
// change.
std::vector<const Ter3D::VyxFace*> CVxcDlgTer3d::VybraneTrojuhelniky() const
{
    std::vector<const Ter3D::VyxFace*> vybrane;
    auto* t = Ter3D::PretypujNaTeren3d(m_pTeren);
    if (!t)
        return vybrane;
    const auto& vsechny = t->GetTrojuhelniky();
    // The selection lists rows in the order they were picked; the removal needs the
    // terrain's order.
    std::vector<int> radky;
    for (const QModelIndex& i : m_pSeznam->selectionModel()->selectedRows())
        if (i.row() >= 0 && std::size_t(i.row()) < vsechny.size())
            radky.push_back(i.row());
    std::sort(radky.begin(), radky.end());
    radky.erase(std::unique(radky.begin(), radky.end()), radky.end());
    for (int r : radky)
        vybrane.push_back(vsechny[std::size_t(r)]);
    return vybrane;
}

void CVxcDlgTer3d::OnVymazatVybrane()
{
    auto* t = Ter3D::PretypujNaTeren3d(m_pTeren);
    if (!t)
        return;
    const std::vector<const Ter3D::VyxFace*> vybrane = VybraneTrojuhelniky();
    // With nothing picked the terrain is untouched, so no change is reported.
    if (vybrane.empty())
        return;
    // The triangles are already collected, so the selection can go first; its row numbers would
    // mean other triangles after the removal.
    m_pSeznam->clearSelection();
    t->OdeberEntity(&vybrane);
    ZmenaTerenu();
    ZobrazTeren();
}

void CVxcDlgTer3d::OnVymazatVse()
{
    if (!m_pTeren)
        return;
    m_pSeznam->clearSelection();
    // Read before the removal, since afterwards the count no longer tells whether there was
    // anything to remove. Clearing an empty terrain is not a change.
    const bool mel = m_pTeren->GetPocet() > 0;
    m_pTeren->OdeberEntity(nullptr);
    if (mel)
        ZmenaTerenu();
    ZobrazTeren();
}

// ---------------------------------------------------------------------------------------
// Triangles from the drawing

void CVxcDlgTer3d::NactiCelyVykres()
{
    if (auto* t = Ter3D::PretypujNaTeren3d(m_pTeren)) {
        // The number added is the difference of two counts: 120 before and 450 after means 330
        // loaded. The second count is taken after the transaction has ended.
        const std::size_t pred = t->GetPocet();
        Ter3D::Teren3d::CNactiFace fce(*t);
        ProjdiVsechnyBloky(fce, PROJDI_MODEL, true, 1);
        fce.UkonciTransakci();
        const int pridano = static_cast<int>(t->GetPocet() - pred);
        Stav(formatujPocty(L"\nBylo načteno %i trojúhelníků", pridano));
        if (pridano > 0)
            ZmenaTerenu();
    }
    ZobrazTeren();
}

// Adds triangles by one of the split button's three commands, with the user picking in the
// drawing. The button takes the label of the command last used, even if there is no terrain to
// fill.
void CVxcDlgTer3d::VyberEntity(int prikaz)
{
    static const std::pair<int, const char*> texty[] = {
        {ID_VYBER_ENTITY, "Vyber entity.."}, {ID_VYBER_HLADINY, "Vyber hladiny.."}, {ID_VYBER_XREF, "Vyber XRef.."}};
    for (const auto& [id, text] : texty)
        if (id == prikaz)
            m_pVyber->setText(QString::fromUtf8(text));
    if (!m_pTeren)
        return;
    CVxcDlgMain* hlavniDialog = hlavni();
    if (hlavniDialog)
        hlavniDialog->GoToEditor(this);
    // Brings the dialog back when the function is left, by return or by exception. It is destroyed
    // last, so the count and the table are already refreshed by then.
    struct Navrat {
        CVxcDlgMain* d;
        ~Navrat()
        {
            if (d)
                d->ReturnFromEditor(0, false);
        }
    } navrat{hlavniDialog};
    const std::size_t pred = m_pTeren->GetPocet();
    auto* t = Ter3D::PretypujNaTeren3d(m_pTeren);
    switch (prikaz) {
    case ID_VYBER_ENTITY: {
        int vybrano = 0;
        int nacteno = 0;
        try {
            nacteno = m_pTeren->NactiEntity(vybrano);
        } catch (const CVyxException& e) {
            // Contour lines report a cancelled selection by an exception without a text.
            if (!e.Zprava().empty())
                throw;
            // The selection may have set the number before it was cancelled; zero makes the status
            // line report 0 entities and 0 triangles.
            vybrano = 0;
        }
        Stav(formatujPocty(L"\nBylo vybráno %i entit, načteno %i trojúhelníků", vybrano, nacteno));
        break;
    }
    case ID_VYBER_HLADINY: {
        std::set<cad::ObjectId> hladiny;
        // A cancelled choice of layers is reported as zero triangles instead of leaving the
        // previous result in the status line.
        if (!VyberHladinyZEntit(hladiny) || !t) {
            Stav(formatujPocty(L"\nBylo načteno %i trojúhelníků", 0));
            break;
        }
        // The reader filters by layer names, so the chosen ids are translated first. A layer that
        // cannot be opened is left out, and each opened record is closed as soon as its name is
        // taken.
        std::set<std::wstring> nazvy;
        cad::Database& db = host::Host::instance().documents().current()->database();
        for (cad::ObjectId id : hladiny) {
            cad::LayerRecord* h = nullptr;
            if (db.open(id, cad::OpenMode::Read, h) == cad::Status::Success && h) {
                nazvy.insert(h->name());
                h->close();
            }
        }
        Ter3D::Teren3d::CNactiFaceZHladin fce(*t, nazvy);
        ProjdiVsechnyBloky(fce, PROJDI_MODEL, true, 1);
        fce.UkonciTransakci();
        Stav(formatujPocty(L"\nBylo načteno %i trojúhelníků", static_cast<int>(m_pTeren->GetPocet() - pred)));
        break;
    }
    case ID_VYBER_XREF:
        if (t) {
            // No UkonciTransakci here, unlike the branch above: ProjdiVybraneXRefy starts the
            // transaction and ends or cancels it itself.
            Ter3D::Teren3d::CNactiFace fce(*t);
            ProjdiVybraneXRefy(fce);
            Stav(formatujPocty(L"\nBylo načteno %i trojúhelníků", static_cast<int>(m_pTeren->GetPocet() - pred)));
        }
        break;
    default:
        break;
    }
    // One test for the three commands: a changed count is what marks the terrain, so a cancelled
    // or fruitless pick leaves the project unmodified.
    if (m_pTeren->GetPocet() != pred)
        ZmenaTerenu();
    ZobrazTeren();
}

void CVxcDlgTer3d::UkazEntity(int prikaz)
{
    m_pUkaz->setText(prikaz == ID_UKAZ_VSE ? QStringLiteral("Ukaž vše...") : QStringLiteral("Ukaž vybrané..."));
    auto* t = Ter3D::PretypujNaTeren3d(m_pTeren);
    if (!t)
        return;
    const std::vector<const Ter3D::VyxFace*> vybrane = VybraneTrojuhelniky();
    // An empty selection matters just for the command that shows the selected triangles; showing
    // everything passes null in place of the list.
    if (prikaz == ID_UKAZ_VYBRANE && vybrane.empty())
        return;
    CVxcDlgMain* hlavniDialog = hlavni();
    if (hlavniDialog)
        hlavniDialog->GoToEditor(this);
    // Written out instead of using a guard object as VyberEntity does, because the second argument
    // of ReturnFromEditor differs: true after success, false after a failure. The exception then
    // continues to Prikaz.
    try {
        t->ZobrazEntity(prikaz == ID_UKAZ_VSE ? nullptr : &vybrane);
    } catch (...) {
        if (hlavniDialog)
            hlavniDialog->ReturnFromEditor(0, false);
        throw;
    }
    if (hlavniDialog)
        hlavniDialog->ReturnFromEditor(0, true);
    setFocus();
}

// ---------------------------------------------------------------------------------------
// The file, the end

void CVxcDlgTer3d::OnNacist()
{
    // The list shown stays when no file was read (cancelled, unreadable): so does the
    // current terrain. A read one has replaced the terrains the list showed.
    m_pModel->Nastav(nullptr);
    // After a successful read the old address is useless, and null makes the refill select the
    // first terrain. Otherwise m_pTeren is kept, and the refill finds it again and gives it back
    // to the model detached above.
    if (m_Seznam.NactiSoubor(false))
        m_pTeren = nullptr;
    NaplnSeznamTerenu();
}

void CVxcDlgTer3d::OnUlozit() { m_Seznam.UlozSoubor(false); }

// Takes the terrain from the combo once more and closes with OK. With nothing selected the dialog
// stays open, so an OK result means that m_pTeren is set.
void CVxcDlgTer3d::onOk()
{
    const int i = m_pNazev->currentIndex();
    if (i < 0)
        return;
    m_pTeren = static_cast<Ter3D::Base3dTer*>(m_pNazev->itemData(i).value<void*>());
    if (m_pTeren)
        endDialog(ui::ResultOk);
}

// ---------------------------------------------------------------------------------------

int ProjdiVybraneXRefy(CVyxCmd::ProjdiDwgFce& fce)
{
    // The filter lets through block references of any kind; ordinary blocks are sorted out below
    // by isExternalReference. A cancelled or empty selection returns 0 before a transaction is
    // started, so there is nothing to undo.
    host::SelectionResult r = host::editor().select(host::SelectionMode::Ordinary, {L"INSERT"});
    if (r.status != host::Result::Normal || r.set.empty())
        return 0;
    int otevreno = 0, zmeneno = 0, chyb = 0;
    try {
        // The transaction has to be started before DejTransakci, which supplies the database that
        // the objects below are read from.
        fce.ZahajTransakci();
        cad::Database* db = fce.DejTransakci();
        std::set<cad::ObjectId> hotove;
        for (std::size_t i = 0; i < r.set.length(); ++i) {
            cad::Entity* e = nullptr;
            if (db->getObject(r.set.name(i), cad::OpenMode::Read, e) != cad::Status::Success || !e)
                continue;
            auto* reference = dynamic_cast<cad::BlockReference*>(e);
            if (!reference)
                continue;
            const cad::ObjectId definice = reference->blockRecord();
            // An external drawing inserted several times has one definition, and its triangles are
            // wanted once: with three inserts of the same one, the first is walked and the other
            // two are skipped here. An ordinary block is remembered too, so its repeats end here
            // as well.
            if (!hotove.insert(definice).second)
                continue;
            cad::BlockTableRecord* blok = nullptr;
            if (db->getObject(definice, cad::OpenMode::Read, blok) != cad::Status::Success || !blok)
                continue;
            if (!blok->isExternalReference())
                continue;
            if (!ProjdiBlok(blok, fce, otevreno, zmeneno, chyb))
                tiskni(L"\nNelze získat BlockRecordIterátor....doporučujeme restaurovat výkres!!!!");
        }
        fce.UkonciTransakci();
    } catch (const CVyxException& e) {
        // Both handlers cancel the transaction before showing a message, so it does not stay open
        // while the box waits for the user. They return 0, as for an empty selection, and the
        // exception goes no further.
        fce.ZrusTransakci();
        UkazVyjimku(e);
        tiskni(L"\nChyba při procházení výkresu....doporučujeme restaurovat výkres!!!!");
        return 0;
    } catch (const std::exception&) {
        fce.ZrusTransakci();
        ui::messageBox(nullptr, L"\nNeočekávaná chyba při procházení výkresu....doporučujeme restaurovat výkres!!!!",
                       TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Error);
        return 0;
    }
    wchar_t zprava[256];
    std::swprintf(zprava, 256, L"\nZměněno %i entit, nešlo změnit %i entit (celkem otevřeno %i entit)", zmeneno,
                  chyb, otevreno);
    tiskni(zprava);
    // The number of changed entities as counted by ProjdiBlok. VyberEntity ignores it and reports
    // the growth of the terrain's own count.
    return zmeneno;
}
