/*
 * Runs the modal dialog in which a material, and optionally one of its profiles, is chosen from
 * the catalogue, and supplies the controls and list handling that the material editor shares.
 * RunModal stores the input, initDialog creates the profile list and fills the rows, and OK writes
 * the choice into the result fields. A selected row drives the rest: it sets m_pMaterial, sends
 * its values through m_Data into the controls and rebuilds the profile rows. Rows in both lists
 * hold bare pointers into the catalogue, so they must be rebuilt whenever its materials are
 * replaced.
 */
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListClassNames.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/VyxNapoveda.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatZprava.h"
#include "os/Czech.h"
#include "os/Numbers.h"
#include "os/Paths.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

using namespace treelist;

// When set, it is called in place of SpustEditorMaterialu by OnEditaceMaterialu. The last argument
// is a reference, so the editor can hand back the material to be selected afterwards.
std::function<int(QWidget*, CVyxSezMaterialu*, uint64_t, CVyxMaterial*&)> CVxDlgMatVyber::s_SpustEditor;

// Copies the whole text with its terminator or throws; a text is not cut short. "DN100" needs a
// buffer of at least 6.
void KopirujCRetezec(wchar_t* buffer, std::size_t velikost, const std::wstring& text)
{
    int chyba = 0;
    if (buffer == nullptr || velikost == 0)
        chyba = 22;
    else if (text.size() + 1 > velikost)
        chyba = 34;
    if (chyba != 0) {
        // An existing buffer is left as an empty string before the throw, so a caller that catches
        // the error does not show old contents.
        if (buffer != nullptr && velikost != 0)
            buffer[0] = 0;
        VYX_THROW("Nepodařilo se zkopírovat C type řetězec - chyba: " + std::to_string(chyba));
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
}

namespace {

QString Q(const wchar_t* text) { return QString::fromWCharArray(text); }

// Lowers one character at a time by the Czech rules, so the length stays the same; NazevPred uses
// it to compare names regardless of case.
std::wstring MaleCesky(const std::wstring& text)
{
    std::wstring vysledek = text;
    for (wchar_t& znak : vysledek)
        znak = os::cz::toLower(znak);
    return vysledek;
}

QColor Barva(ui::Color c) { return QColor(c.r, c.g, c.b); }

// Grid lines of the material list: under every row and right of every cell.
class MrizkaSeznamu : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The cell is painted first, so that the lines lie over its background; save and restore keep
    // the pen from leaking into what is painted next.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0xD8, 0xD8, 0xD8));
        const QRect r = option.rect;
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

// ---- CVyxRadekMaterialu ----

CVyxRadekMaterialu::CVyxRadekMaterialu(CVyxMaterial* material) : m_pMaterial(material) {}

// The row keeps no text of its own: names are read from the material at each request, so a row
// must be gone before its material is. Roles other than text and tooltip go to the base class.
QVariant CVyxRadekMaterialu::data(int sloupec, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QTreeWidgetItem::data(sloupec, role);
    if (m_pMaterial == nullptr)
        return QString();
    switch (sloupec) {
    case 0:
        return QString::fromStdWString(m_pMaterial->GetName());
    case 1:
        return QString::fromStdWString(m_pMaterial->GetPopis());
    case 2:
        return QString::fromStdWString(m_pMaterial->GetVyrobce());
    default:
        return QString();
    }
}

// Used by sortItems, and compares names whichever column is asked for. An item of another type or
// without a material counts as an empty name.
bool CVyxRadekMaterialu::operator<(const QTreeWidgetItem& other) const
{
    const auto* druhy = dynamic_cast<const CVyxRadekMaterialu*>(&other);
    const std::wstring a = m_pMaterial ? m_pMaterial->GetName() : std::wstring();
    const std::wstring b = druhy && druhy->m_pMaterial ? druhy->m_pMaterial->GetName() : std::wstring();
    return CVxDlgMatVyber::NazevPred(a, b);
}

// ---- CVxDlgMatVyber ----

CVxDlgMatVyber::CVxDlgMatVyber(QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Dialog pro výběr materiálů", IKONA_MATERIAL, IDC_NAPOVEDA)
{
    // The site passes on what the tree list sends: notices to OnNotifyProfilu, other messages to
    // onMessage. It has to exist before CreateProfileList, which creates the control on it.
    m_pMistoProfilu = std::make_unique<treelist::TreeListWidgetSite>(
        *this, IDC_PROFILY_RAMEC, [this](treelist::NmHdr& hlavicka) { return OnNotifyProfilu(hlavicka); },
        [this](unsigned zprava, treelist::WParam w, treelist::LParam l) {
            return static_cast<treelist::LResult>(onMessage(zprava, w, l));
        });
    setWindowTitle(QStringLiteral("Viroriviz pro potrubí"));
    setSizeGripEnabled(true);
    // The order is fixed: the layout needs the controls, and the tips come last because the OK and
    // edit buttons are created together with the layout.
    VytvorPrvky();
    SestavRozvrzeni();
    ZaregistrujTipy();
}

// For the editor: the same shared controls, but no layout and no tips, which are left to the class
// built on this one.
CVxDlgMatVyber::CVxDlgMatVyber(const std::wstring& zahlavi)
    : CVxAcDialog(IDD_EDITOR, nullptr, zahlavi, IKONA_MATERIAL, BEZ_NAPOVEDY)
{
    m_pMistoProfilu = std::make_unique<treelist::TreeListWidgetSite>(
        *this, IDC_PROFILY_RAMEC, [this](treelist::NmHdr& hlavicka) { return OnNotifyProfilu(hlavicka); },
        [this](unsigned zprava, treelist::WParam w, treelist::LParam l) {
            return static_cast<treelist::LResult>(onMessage(zprava, w, l));
        });
    setSizeGripEnabled(true);
    VytvorPrvky();
}

CVxDlgMatVyber::~CVxDlgMatVyber()
{
    // The tree list goes first: its notices reach this dialog while it is destroyed.
    m_Profily.DestroyWindow();
}

// Creates the controls that the chooser and the editor share, without placing them. The fields
// that show a material's values start disabled, so the chooser just displays them.
void CVxDlgMatVyber::VytvorPrvky()
{
    Prvky& p = m_Prvky;
    auto radio = [this](QWidget* rodic, int id, const wchar_t* text) {
        auto* r = new QRadioButton(Q(text), rodic ? rodic : this);
        ui::setControlId(r, id);
        return r;
    };
    auto popisek = [this](int id, const wchar_t* text) {
        auto* l = new QLabel(Q(text), this);
        if (id != 0)
            ui::setControlId(l, id);
        return l;
    };
    auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        ui::setControlId(e, id);
        e->setEnabled(false);
        return e;
    };

    // Filters.
    p.skupinaPouziti = new QButtonGroup(this);
    const wchar_t* pouziti[3] = {L"ZTI", L"Inženýrské sítě", L"Vše"};
    for (int i = 0; i < 3; ++i) {
        // The ids are counted from the first one, so the ids of a group must be consecutive and
        // follow the order of the captions; the same holds for the kinds below.
        p.pouziti[i] = radio(this, IDC_ZTI + i, pouziti[i]);
        p.skupinaPouziti->addButton(p.pouziti[i], IDC_ZTI + i);
    }
    p.filtrovat = new QGroupBox(QStringLiteral("Filtrovat"), this);
    p.skupinaDruhu = new QButtonGroup(this);
    const wchar_t* druhy[6] = {L"Kanalizace", L"Tlak. kan.", L"Voda", L"Plyn", L"Tpl.", L"Vše"};
    auto* mrizkaDruhu = new QGridLayout(p.filtrovat);
    mrizkaDruhu->setHorizontalSpacing(12);
    mrizkaDruhu->setVerticalSpacing(4);
    for (int i = 0; i < 6; ++i) {
        p.druhy[i] = radio(p.filtrovat, IDC_KANALIZACE + i, druhy[i]);
        p.skupinaDruhu->addButton(p.druhy[i], IDC_KANALIZACE + i);
        mrizkaDruhu->addWidget(p.druhy[i], i / 3, i % 3);
    }
    // Connected to clicked, which setChecked does not emit, so NastavTlacitkaFiltru can set the
    // buttons without filling the list again.
    for (QAbstractButton* b : p.skupinaPouziti->buttons())
        connect(b, &QAbstractButton::clicked, this, [this] { OnFiltr(); });
    for (QAbstractButton* b : p.skupinaDruhu->buttons())
        connect(b, &QAbstractButton::clicked, this, [this] { OnFiltr(); });

    // The material list.
    p.popisSeznamu = popisek(IDC_POPIS_SEZNAMU, L"Viroriviz potrubí");
    m_pSeznam = new QTreeWidget(this);
    ui::setControlId(m_pSeznam, IDC_SEZNAM);
    m_pSeznam->setRootIsDecorated(false);
    m_pSeznam->setItemsExpandable(false);
    m_pSeznam->setUniformRowHeights(true);
    m_pSeznam->setAllColumnsShowFocus(true);
    m_pSeznam->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pSeznam->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own sorting stays off; FillMaterialList sorts once after all the rows are in.
    m_pSeznam->setSortingEnabled(false);
    m_pSeznam->setColumnCount(3);
    m_pSeznam->setHeaderLabels({QStringLiteral("Zkrác. název"), QStringLiteral("Plný název / popis"),
                                QStringLiteral("Výrobce")});
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    m_pSeznam->setItemDelegate(new MrizkaSeznamu(m_pSeznam));
    m_pSeznam->header()->setSectionsMovable(false);
    m_pSeznam->header()->setStretchLastSection(true);
    p.popisSeznamu->setBuddy(m_pSeznam);
    // A row that becomes selected (by the user or by SelectMaterial) makes its material current.
    connect(m_pSeznam->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& nove, const QItemSelection&) {
                if (!nove.isEmpty())
                    OnZmenaRadku();
            });
    connect(m_pSeznam, &QTreeWidget::itemDoubleClicked, this, [this] { OnDvojklikSeznamu(); });

    // Network kinds of the material.
    const std::pair<int, const wchar_t*> site[5] = {{IDC_MA_VODA, L"Voda"},
                                                    {IDC_MA_PLYN, L"Plyn"},
                                                    {IDC_MA_KANALIZACE, L"Kanalizace"},
                                                    {IDC_MA_TLAK_KAN, L"Kan. tlaková"},
                                                    {IDC_MA_TEPLOVOD, L"Teplovod/UT"}};
    for (int i = 0; i < 5; ++i) {
        p.site[i] = new QCheckBox(Q(site[i].second), this);
        ui::setControlId(p.site[i], site[i].first);
        p.site[i]->setEnabled(false);
    }

    // Values of the material.
    p.lNazev = popisek(IDC_L_NAZEV, L"Název:");
    p.nazev = edit(IDC_NAZEV);
    p.lNazevVykres = popisek(IDC_L_NAZEV_VYKRES, L"Popis:");
    p.nazevVykres = edit(IDC_NAZEV_VYKRES);
    p.lVyrobce = popisek(IDC_L_VYROBCE, L"Výrobce:");
    p.vyrobce = edit(IDC_VYROBCE);
    p.lPopis = popisek(IDC_L_POPIS, L"Podrobný popis");
    p.popis = edit(IDC_POPIS);
    p.lPN = popisek(IDC_L_PN, L"Tl. třída:");
    m_pComboPN = new QComboBox(this);
    ui::setControlId(m_pComboPN, IDC_PN);
    m_pComboPN->setEnabled(false);
    p.lSDR = popisek(IDC_L_SDR, L"SDr:");
    m_pComboSDR = new QComboBox(this);
    ui::setControlId(m_pComboSDR, IDC_SDR);
    m_pComboSDR->setEnabled(false);
    p.lDrsnost = popisek(IDC_L_DRSNOST, L"Drsnost [mm]:");
    p.drsnost = edit(IDC_DRSNOST);
    p.lNazev->setBuddy(p.nazev);
    p.lNazevVykres->setBuddy(p.nazevVykres);
    p.lVyrobce->setBuddy(p.vyrobce);
    p.lPopis->setBuddy(p.popis);
    p.lPN->setBuddy(m_pComboPN);
    p.lSDR->setBuddy(m_pComboSDR);
    p.lDrsnost->setBuddy(p.drsnost);

    p.lTypPopisu = popisek(IDC_L_TYP_POPISU, L"Popis:");
    p.skupinaTypuPopisu = new QButtonGroup(this);
    const wchar_t* typy[3] = {L"DN", L"D x t", L"Jiný"};
    for (int i = 0; i < 3; ++i) {
        // The position within the group is what m_iTypPopisu holds, so the ids must run on from
        // IDC_POPIS_DN without a gap; the shapes below need the same from IDC_KRUH.
        p.typPopisu[i] = radio(this, IDC_POPIS_DN + i, typy[i]);
        p.typPopisu[i]->setEnabled(false);
        p.skupinaTypuPopisu->addButton(p.typPopisu[i], IDC_POPIS_DN + i);
    }
    p.skupinaTvaru = new QButtonGroup(this);
    const wchar_t* tvary[5] = {L"Kruh", L"Vejce", L"Vejce - Praha", L"Tlama", L"Obdélník"};
    for (int i = 0; i < 5; ++i) {
        p.tvar[i] = radio(this, IDC_KRUH + i, tvary[i]);
        p.tvar[i]->setEnabled(false);
        p.skupinaTvaru->addButton(p.tvar[i], IDC_KRUH + i);
    }

    // The profile list's place.
    p.popisProfilu = popisek(IDC_POPIS_PROFILU, L"Profily");
    p.ramecProfilu = new QFrame(this);
    ui::setControlId(p.ramecProfilu, IDC_PROFILY_RAMEC);
    p.ramecProfilu->setFrameShape(QFrame::StyledPanel);
    p.ramecProfilu->setMinimumSize(180, 140);
    auto* vRamci = new QVBoxLayout(p.ramecProfilu);
    vRamci->setContentsMargins(1, 1, 1, 1);

    p.napoveda = new QPushButton(QStringLiteral("?"), this);
    ui::setControlId(p.napoveda, IDC_NAPOVEDA);
    p.napoveda->setAutoDefault(false);
    connect(p.napoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });

    // The entries are added in table order, so the position in the combo is the index that the
    // material gives in GetPN; the SDR list works the same way.
    for (int i = 0; i < POCET_PN; ++i)
        m_pComboPN->addItem(Q(TabulkaPN[static_cast<std::size_t>(i)].popis));
    for (int i = 0; i < POCET_SDR; ++i)
        m_pComboSDR->addItem(Q(TabulkaSDR[static_cast<std::size_t>(i)].popis));
}

// Puts the shared controls into two columns, materials on the left and values with profiles on the
// right, and adds the foot, whose edit, OK and cancel buttons are created here.
void CVxDlgMatVyber::SestavRozvrzeni()
{
    Prvky& p = m_Prvky;
    auto* svisle = new QVBoxLayout(this);
    // Room for the header the base paints above the rule.
    svisle->setContentsMargins(18, 56, 18, 12);
    svisle->setSpacing(8);

    auto* hlavni = new QHBoxLayout;
    hlavni->setSpacing(16);

    // Left: filters and the materials.
    auto* vlevo = new QVBoxLayout;
    vlevo->setSpacing(6);
    auto* radekPouziti = new QHBoxLayout;
    radekPouziti->setSpacing(14);
    for (QRadioButton* r : p.pouziti)
        radekPouziti->addWidget(r);
    radekPouziti->addStretch(1);
    vlevo->addLayout(radekPouziti);
    vlevo->addWidget(p.filtrovat);
    vlevo->addSpacing(4);
    vlevo->addWidget(p.popisSeznamu);
    vlevo->addWidget(m_pSeznam, 1);
    // Stretch 3 here against 2 for the right side: of 500 pixels to share, 300 go to the left.
    hlavni->addLayout(vlevo, 3);

    // Right: the material's values and its profiles.
    auto* vpravo = new QVBoxLayout;
    vpravo->setSpacing(6);
    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(8);
    mrizka->setVerticalSpacing(5);
    mrizka->addWidget(p.lNazev, 0, 0);
    mrizka->addWidget(p.nazev, 0, 1, 1, 3);
    mrizka->addWidget(p.lNazevVykres, 1, 0);
    mrizka->addWidget(p.nazevVykres, 1, 1, 1, 3);
    mrizka->addWidget(p.lVyrobce, 2, 0);
    mrizka->addWidget(p.vyrobce, 2, 1, 1, 3);
    mrizka->addWidget(p.lPopis, 3, 0);
    mrizka->addWidget(p.popis, 3, 1, 1, 3);
    mrizka->addWidget(p.lPN, 4, 0);
    mrizka->addWidget(m_pComboPN, 4, 1);
    mrizka->addWidget(p.lSDR, 4, 2, Qt::AlignRight);
    mrizka->addWidget(m_pComboSDR, 4, 3);
    mrizka->addWidget(p.lDrsnost, 5, 0);
    mrizka->addWidget(p.drsnost, 5, 1);
    mrizka->setColumnStretch(1, 1);
    mrizka->setColumnStretch(3, 1);
    vpravo->addLayout(mrizka);

    auto* radekSiti = new QGridLayout;
    radekSiti->setHorizontalSpacing(12);
    radekSiti->setVerticalSpacing(2);
    for (int i = 0; i < 5; ++i)
        radekSiti->addWidget(p.site[i], i / 3, i % 3);
    vpravo->addLayout(radekSiti);

    auto* radekPopisu = new QHBoxLayout;
    radekPopisu->setSpacing(12);
    radekPopisu->addWidget(p.lTypPopisu);
    for (QRadioButton* r : p.typPopisu)
        radekPopisu->addWidget(r);
    radekPopisu->addStretch(1);
    vpravo->addLayout(radekPopisu);

    auto* mrizkaTvaru = new QGridLayout;
    mrizkaTvaru->setHorizontalSpacing(12);
    mrizkaTvaru->setVerticalSpacing(2);
    for (int i = 0; i < 5; ++i)
        mrizkaTvaru->addWidget(p.tvar[i], i / 3, i % 3);
    vpravo->addLayout(mrizkaTvaru);

    vpravo->addSpacing(4);
    vpravo->addWidget(p.popisProfilu);
    vpravo->addWidget(p.ramecProfilu, 1);
    hlavni->addLayout(vpravo, 2);
    svisle->addLayout(hlavni, 1);

    // Foot: the editor and help on the left, choose and cancel on the right.
    auto* pata = new QHBoxLayout;
    pata->setSpacing(8);
    auto* editace = new QPushButton(QStringLiteral("Editace materiálů..."), this);
    ui::setControlId(editace, IDC_EDITACE);
    editace->setAutoDefault(false);
    connect(editace, &QPushButton::clicked, this, [this] { OnEditaceMaterialu(); });
    pata->addWidget(editace);
    p.napoveda->setFixedWidth(p.napoveda->sizeHint().height() + 8);
    pata->addWidget(p.napoveda);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Zruš"));
    ok->setText(QStringLiteral("Vyber"));
    svisle->addLayout(pata);
    // The foot in reading order (the help button was created with the shared controls).
    setTabOrder(editace, p.napoveda);
    setTabOrder(p.napoveda, ok);
    setTabOrder(ok, zrusit);

    // The list's columns: 95 + 170 and the rest for the maker.
    m_pSeznam->setMinimumWidth(95 + 170 + 110);
    resize(720, 600);
}

void CVxDlgMatVyber::ZaregistrujTipy()
{
    AddToolTip(IDC_KANALIZACE, L"Zobrazit materály vhodné pro kanalizaci");
    AddToolTip(IDC_TLAK_KAN, L"Zobrazit materály vhodné pro tlakovou kanalizaci");
    AddToolTip(IDC_VODA, L"Zobrazit materály vhodné pro vodovod");
    AddToolTip(IDC_PLYN, L"Zobrazit materiály vhodné pro plynovod");
    AddToolTip(IDC_TEPLOVOD, L"Zobrazit materály vhodné pro tepelné sítě / vytápění");
    AddToolTip(IDC_DRUH_VSE, L"Zobrazit všechny materiály");
    AddToolTip(IDC_ZTI, L"Zobrazit skuinu materálů pro vnitřní instalace (ZTI, UT)");
    AddToolTip(IDC_SITE, L"Zobrazit materály vhodné pro inženýské sítě");
    AddToolTip(IDC_POUZITI_VSE, L"Zobrazit kompletní materály");
    AddToolTip(IDC_SEZNAM, L"Seznam materiálů");
    AddToolTip(ui::ResultOk, L"Vyber aktivní materiál");
    AddToolTip(IDC_EDITACE, L"Otevře dialog pro editaci materiálové databáze");
}

// The input has to be stored before runModal, because initDialog reads it. With vyberProfil the
// user must choose a profile as well as a material. The choice is left in m_pVybranyMaterial and
// m_pVybranyProfil, and the return value is the dialog's result.
int CVxDlgMatVyber::RunModal(CVyxSezMaterialu* katalog, uint64_t filtr, CVyxMaterial* aktualni, bool vyberProfil)
{
    m_pKatalog = katalog;
    m_uFiltr = filtr;
    m_pMaterial = aktualni;
    m_bVyberProfil = vyberProfil ? 1 : 0;
    return runModal();
}

// Finishes what depends on the input and on real sizes: captions, columns, the tree list and then
// the rows. The tree list must come before the rows, since filling them selects a material, which
// at once writes its profiles into that list.
bool CVxDlgMatVyber::initDialog()
{
    CVxAcDialog::initDialog();
    const QIcon ikona = ui::icon(IKONA_MATERIAL);
    if (!ikona.isNull())
        setWindowIcon(ikona);

    // The list labels: bold; in the chooser the one to pick from says what to do and is red.
    Prvky& p = m_Prvky;
    const QFont tucny = TucnyFont();
    p.popisSeznamu->setFont(tucny);
    p.popisProfilu->setFont(tucny);
    if (!m_bEditor) {
        if (m_bVyberProfil)
            p.popisProfilu->setText(QStringLiteral("Vyber profil potrubí"));
        else
            p.popisSeznamu->setText(QStringLiteral("Vyber materiál potrubí"));
    }
    const QColor cervena(255, 0, 0);
    const QColor modra = Barva(ui::sysColor(ui::SysColor::HotLight));
    auto obarvi = [](QLabel* l, const QColor& c) {
        QPalette paleta = l->palette();
        paleta.setColor(QPalette::WindowText, c);
        l->setPalette(paleta);
    };
    obarvi(p.popisSeznamu, !m_bEditor && !m_bVyberProfil ? cervena : modra);
    obarvi(p.popisProfilu, !m_bEditor && m_bVyberProfil ? cervena : modra);

    setWindowTitle(QString::fromStdWString(s_strTitulekZprav));

    // Columns of the material list: 95, 170 and the rest of the client width.
    m_pSeznam->setColumnWidth(0, 95);
    m_pSeznam->setColumnWidth(1, 170);
    // The first two columns take 95 + 170 = 265 and 20 more are kept free, so a viewport of 500
    // gives 215. In a narrow window the difference would be negative, so it stops at 0.
    m_pSeznam->setColumnWidth(2, std::max(0, m_pSeznam->viewport()->width() - 285));

    // The placeholder gets its size before the tree list is created over it.
    if (layout())
        layout()->activate();
    CreateProfileList();
    // The tree list comes after the material list; its viewport is what takes the focus.
    if (ProfilyWidget())
        setTabOrder(m_pSeznam, ProfilyWidget()->Viewport());

    // The list shows every material first, whatever filter came in.
    FillMaterialList(m_Data.DejFiltr());
    NastavTlacitkaFiltru(m_uFiltr);

    // The profile list can be used only when a profile is to be chosen; otherwise it just shows
    // the profiles.
    if (ProfilyWidget())
        ProfilyWidget()->setEnabled(m_bVyberProfil != 0);
    return true;
}

// The filter packs two masks, the kinds of network in the upper 32 bits and the use in the lower.
// Each group can show one choice, so a mask without a button of its own is reduced to one kind or
// shown with nothing checked.
void CVxDlgMatVyber::NastavTlacitkaFiltru(uint64_t filtr)
{
    const uint32_t druhy = static_cast<uint32_t>(filtr >> 32);
    const uint32_t pouziti = static_cast<uint32_t>(filtr);
    Prvky& p = m_Prvky;
    int druh = -1;
    if (druhy == SIT_VSE) {
        druh = 5;
    } else {
        // The lowest set bit decides: kinds 12 have bits 2 and 3, so the third button is checked.
        // Without any of the five bits druh stays -1 and all six buttons are unchecked.
        for (int bit = 0; bit < 5; ++bit)
            if (druhy & (1u << bit)) {
                druh = bit;
                break;
            }
    }
    // An exclusive group cannot uncheck its checked button.
    p.skupinaDruhu->setExclusive(false);
    for (int i = 0; i < 6; ++i)
        p.druhy[i]->setChecked(i == druh);
    p.skupinaDruhu->setExclusive(true);
    // Unlike the kinds, the use must match a button exactly; another combination gives -1.
    const int vPouziti = pouziti == POUZITI_ZTI ? 0 : pouziti == POUZITI_SITE ? 1 : pouziti == POUZITI_VSE ? 2 : -1;
    p.skupinaPouziti->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        p.pouziti[i]->setChecked(i == vPouziti);
    p.skupinaPouziti->setExclusive(true);
}

// Goes the other way than NastavTlacitkaFiltru. When a group has nothing checked, as can happen
// after loading an unusual mask, its full mask stands, the same as for "Vše".
uint64_t CVxDlgMatVyber::FiltrTlacitek() const
{
    const Prvky& p = m_Prvky;
    uint32_t druhy = SIT_VSE;
    const uint32_t bity[5] = {SIT_KANALIZACE, SIT_TLAK_KAN, SIT_VODA, SIT_PLYN, SIT_TEPLOVOD};
    for (int i = 0; i < 5; ++i)
        if (p.druhy[i]->isChecked())
            druhy = bity[i];
    uint32_t pouziti = POUZITI_VSE;
    if (p.pouziti[0]->isChecked())
        pouziti = POUZITI_ZTI;
    else if (p.pouziti[1]->isChecked())
        pouziti = POUZITI_SITE;
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
    return (uint64_t(druhy) << 32) | pouziti;
}

void CVxDlgMatVyber::OnFiltr() { FillMaterialList(FiltrTlacitek()); }

// One common bit is enough, but both halves need one. A material with kinds 5 passes a kind filter
// of 4 and fails 2; a material with an empty mask does not pass any filter.
bool CVxDlgMatVyber::ProjdeFiltrem(const CVyxMaterial& material, uint64_t filtr)
{
    const uint32_t pouziti = static_cast<uint32_t>(filtr);
    const uint32_t druhy = static_cast<uint32_t>(filtr >> 32);
    return (material.GetMaskaPouziti() & pouziti) != 0 && (material.GetMaskaSiti() & druhy) != 0;
}

// Lowering both sides first makes names that differ only in case equal, so neither comes before
// the other.
bool CVxDlgMatVyber::NazevPred(const std::wstring& a, const std::wstring& b)
{
    const std::wstring ma = MaleCesky(a);
    const std::wstring mb = MaleCesky(b);
    // Code order of the UTF-16 units, as the catalogue orders names.
    return PorovnaniNazvuMaterialu{}(ma, mb);
}

// Rebuilds the rows from the catalogue and then selects the current material again, or the first
// row when there is no current one. A current material that the filter hides stays in m_pMaterial
// without a row.
void CVxDlgMatVyber::FillMaterialList(uint64_t filtr)
{
    QSignalBlocker ticho(m_pSeznam);
    m_pSeznam->clear();
    // The profile rows go with the material rows: their profiles may have gone with their
    // materials (the editor replaces the catalogue's), and only a selected row fills them again.
    if (m_Profily.GetSafeHwnd() != 0)
        m_Profily.DeleteAllItems();
    if (m_pKatalog) {
        QList<QTreeWidgetItem*> radky;
        for (const auto& [nazev, material] : m_pKatalog->GetMaterialy())
            if (material && ProjdeFiltrem(*material, filtr))
                radky.push_back(new CVyxRadekMaterialu(material));
        // The list takes over the rows here and deletes them at the next clear; the materials
        // behind them stay the catalogue's.
        m_pSeznam->addTopLevelItems(radky);
    }
    m_pSeznam->viewport()->update();
    SeradSeznam();
    ticho.unblock();
    SelectMaterial(m_pMaterial);
}

void CVxDlgMatVyber::SeradSeznam() { m_pSeznam->sortItems(0, Qt::AscendingOrder); }

// Compares addresses only, so it can be asked about a material that may no longer exist. Null
// means no row, for instance because the filter hides it.
CVyxRadekMaterialu* CVxDlgMatVyber::RadekMaterialu(const CVyxMaterial* material) const
{
    for (int i = 0; i < m_pSeznam->topLevelItemCount(); ++i) {
        auto* radek = dynamic_cast<CVyxRadekMaterialu*>(m_pSeznam->topLevelItem(i));
        if (radek && radek->m_pMaterial == material)
            return radek;
    }
    return nullptr;
}

CVyxMaterial* CVxDlgMatVyber::MaterialVybranehoRadku() const
{
    const QList<QTreeWidgetItem*> vybrane = m_pSeznam->selectedItems();
    if (vybrane.isEmpty())
        return nullptr;
    auto* radek = dynamic_cast<CVyxRadekMaterialu*>(vybrane.front());
    return radek ? radek->m_pMaterial : nullptr;
}

// With no current material the first row is selected even when the argument is null, so that
// something is shown. Selecting a new row runs OnZmenaRadku, which loads its values and profiles.
void CVxDlgMatVyber::SelectMaterial(CVyxMaterial* material)
{
    if (m_pMaterial == nullptr && m_pSeznam->topLevelItemCount() > 0)
        m_pSeznam->setCurrentItem(m_pSeznam->topLevelItem(0));
    if (material == nullptr)
        return;
    CVyxRadekMaterialu* radek = RadekMaterialu(material);
    if (radek == nullptr)
        return;
    m_pSeznam->setCurrentItem(radek);
    radek->setSelected(true);
    m_pSeznam->scrollToItem(radek);
    m_pSeznam->setFocus();
    // Set here as well, since no selection change is reported when the row was already selected.
    m_pMaterial = material;
}

void CVxDlgMatVyber::OnZmenaRadku()
{
    const QList<QTreeWidgetItem*> vybrane = m_pSeznam->selectedItems();
    auto* radek = vybrane.isEmpty() ? nullptr : dynamic_cast<CVyxRadekMaterialu*>(vybrane.front());
    if (radek == nullptr)
        return;
    m_pMaterial = radek->m_pMaterial;
    ShowMaterial(m_pMaterial, POPIS_D_X_T);
    ZobrazProfily();
}

// Replaces the profile rows by those of m_pMaterial. The old rows go first, then the columns are
// fitted to the shape, and then the new rows come, so their cells meet the columns already in
// place.
void CVxDlgMatVyber::ZobrazProfily()
{
    if (m_Profily.GetSafeHwnd() == 0)
        return;
    m_Profily.DeleteAllItems();
    AdjustProfileColumns(m_pMaterial);
    if (m_pMaterial)
        for (const auto& [dn, profil] : m_pMaterial->GetProfily())
            InsertProfile(profil.get());
    const unsigned prvni = m_Profily.GetRootItem();
    // The first profile is selected in advance, so OK finds a choice in profile mode without a
    // click in that list.
    if (prvni != 0)
        m_Profily.SendMessage(TLM_SELECTCELL, 0, static_cast<LParam>(prvni));
    if (ProfilyWidget())
        ProfilyWidget()->update();
}

// Fills m_Data, which updateData(false) then pushes into the controls through exchangeData.
// typPopisu is used only when material is null, as the kind of label shown with the default
// values.
void CVxDlgMatVyber::ShowMaterial(CVyxMaterial* material, int typPopisu)
{
    if (material) {
        m_Data.m_sNazev = material->GetName();
        m_Data.m_sNazevVykres = material->GetNazevVykres();
        char text[64];
        // 64 characters suffice for any float: the largest has 39 digits before the point, and
        // with the point, five decimals and a sign that makes 46, plus the terminator. A value of
        // 0.01 becomes "0.01000".
        std::snprintf(text, sizeof text, "%.5f", static_cast<double>(material->GetDrsnost()));
        m_Data.m_sDrsnost = std::wstring(text, text + std::char_traits<char>::length(text));
        m_Data.m_sVyrobce = material->GetVyrobce();
        m_Data.m_sPopis = material->GetPopis();
        m_Data.m_iPN = material->GetPN();
        m_Data.m_iSDR = material->GetSDR();
        m_Data.m_iTypPopisu = material->GetTypPopisu();
        m_Data.m_iTvar = material->GetTvar();
        m_Data.m_sPredpona = material->GetPredpona();
        m_Data.m_sPripona = material->GetPripona();
        m_Data.m_bVnitrni = material->GetVnitrni() ? 1 : 0;
        m_Data.m_iMaskaPouziti = static_cast<int32_t>(material->GetMaskaPouziti());
        m_Data.m_iMaskaSiti = static_cast<int32_t>(material->GetMaskaSiti());
    } else {
        m_Data.m_sNazev.clear();
        m_Data.m_sNazevVykres.clear();
        m_Data.m_sDrsnost = L"0.01";
        m_Data.m_sVyrobce.clear();
        m_Data.m_sPopis.clear();
        m_Data.m_iPN = 0;
        m_Data.m_iSDR = 0;
        m_Data.m_iTypPopisu = typPopisu;
        m_Data.m_iTvar = TVAR_KRUH;
        m_Data.m_sPredpona.clear();
        m_Data.m_sPripona.clear();
        m_Data.m_bVnitrni = 0;
        m_Data.m_iMaskaPouziti = 3;
        // 31 has bits 0 to 4 set, so all five network kinds are ticked.
        m_Data.m_iMaskaSiti = 31;
    }
    updateData(false);
}

// Serves both directions: on loading it writes m_Data into the controls, on saving it reads them
// back, so the pairing of control and field is kept in one place.
void CVxDlgMatVyber::exchangeData(ui::DataExchange& dx)
{
    dx.text(IDC_DRSNOST, m_Data.m_sDrsnost);
    dx.text(IDC_NAZEV, m_Data.m_sNazev);
    dx.text(IDC_POPIS, m_Data.m_sPopis);
    dx.text(IDC_NAZEV_VYKRES, m_Data.m_sNazevVykres);
    dx.text(IDC_VYROBCE, m_Data.m_sVyrobce);
    const std::pair<int, int32_t> bity[5] = {{IDC_MA_KANALIZACE, SIT_KANALIZACE},
                                             {IDC_MA_TLAK_KAN, SIT_TLAK_KAN},
                                             {IDC_MA_VODA, SIT_VODA},
                                             {IDC_MA_PLYN, SIT_PLYN},
                                             {IDC_MA_TEPLOVOD, SIT_TEPLOVOD}};
    for (const auto& [id, bit] : bity) {
        bool zaskrtnuto = (m_Data.m_iMaskaSiti & bit) != 0;
        dx.check(id, zaskrtnuto);
        // On saving, a box changes its own bit and leaves the rest of the mask: with a mask of 5,
        // unticking the box of value 4 gives 1. After a failed exchange the mask stays as it was.
        if (dx.saving() && !dx.failed())
            m_Data.m_iMaskaSiti = zaskrtnuto ? (m_Data.m_iMaskaSiti | bit) : (m_Data.m_iMaskaSiti & ~bit);
    }
    dx.comboIndex(IDC_PN, m_Data.m_iPN);
    dx.comboIndex(IDC_SDR, m_Data.m_iSDR);
    // An exclusive group cannot show "none": loading an index outside the group clears it.
    for (QButtonGroup* skupina : {m_Prvky.skupinaTypuPopisu, m_Prvky.skupinaTvaru})
        if (!dx.saving() && skupina)
            skupina->setExclusive(false);
    dx.radio(IDC_POPIS_DN, m_Data.m_iTypPopisu);
    dx.radio(IDC_KRUH, m_Data.m_iTvar);
    // Put back as soon as the buttons are set, or the user could check several in one group.
    for (QButtonGroup* skupina : {m_Prvky.skupinaTypuPopisu, m_Prvky.skupinaTvaru})
        if (!dx.saving() && skupina)
            skupina->setExclusive(true);
}

// Tests the selection first and writes the results last, so a missing material or profile gives a
// message and leaves the dialog open with the results unchanged by this method.
void CVxDlgMatVyber::onOk()
{
    CVyxMaterial* material = nullptr;
    if (m_pSeznam->selectedItems().isEmpty()) {
        ZpravaMaterialu(this, L"Není vybrána žádný materiál");
        return;
    }
    material = MaterialVybranehoRadku();
    CVyxProfil* profil = nullptr;
    if (m_bVyberProfil) {
        const unsigned polozka = m_Profily.GetSelectedItem();
        if (polozka == 0) {
            ZpravaMaterialu(this, L"Není vybrána žádný profil");
            return;
        }
        profil = reinterpret_cast<CVyxProfil*>(m_Profily.SendMessage(TLM_GETITEMDATA, 0, polozka));
    }
    m_pVybranyMaterial = material;
    // When just a material is wanted, m_pVybranyProfil is left alone and keeps what
    // OnNotifyProfilu may have put there.
    if (m_bVyberProfil)
        m_pVybranyProfil = profil;
    endDialog(ui::ResultOk);
}

void CVxDlgMatVyber::onCancel() { endDialog(ui::ResultCancel); }

// With a profile to choose, a double click on a material is not a complete choice, so the user is
// sent to the other list; otherwise it works as OK.
void CVxDlgMatVyber::OnDvojklikSeznamu()
{
    if (m_bVyberProfil) {
        ZpravaMaterialu(this, L"Je třeba vybrat profil z vedlejšího seznamu");
        return;
    }
    onOk();
}

LResult CVxDlgMatVyber::OnNotifyProfilu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
        auto* profil = reinterpret_cast<CVyxProfil*>(info.item.lParam);
        if (!(info.item.mask & TVIF_TEXT) || profil == nullptr)
            return 0;
        try {
            const bool bunka = (info.item.mask & TLIF_SUBITEM) != 0;
            // cChildren carries the column only when the subitem flag is set; without the flag the
            // request is for the label, here -1.
            const int sloupec = bunka ? info.item.cChildren : -1;
            if (sloupec == -1 || (bunka && sloupec == 0))
                KopirujCRetezec(info.item.pszText, static_cast<std::size_t>(std::max(info.item.cchTextMax, 0)),
                                profil->GetPopis());
            else if (sloupec == 1 && profil->GetDN() >= 0 && profil->GetDN() < POCET_DN)
                KopirujCRetezec(info.item.pszText, static_cast<std::size_t>(std::max(info.item.cchTextMax, 0)),
                                TabulkaDN[static_cast<std::size_t>(profil->GetDN())].popis);
        } catch (const CVyxException& e) {
            UkazVyjimku(e, this);
            return 1;
        }
        return 0;
    }
    case NM_DBLCLK:
    case NM_RETURN: {
        // Enter in the list is the dialog's Enter (the list keeps it from the dialog): the
        // profile it stands on is chosen as by a double click, else OK says what is missing.
        if (m_bEditor)
            return 0;
        const unsigned polozka = m_Profily.GetSelectedItem();
        if (polozka == 0) {
            // With no row selected Enter still counts as OK, while a double click beside the rows
            // does nothing.
            if (hlavicka.code == NM_RETURN)
                onOk();
            return 0;
        }
        // Stored here because onOk itself sets the profile only in profile mode.
        m_pVybranyProfil = reinterpret_cast<CVyxProfil*>(m_Profily.SendMessage(TLM_GETITEMDATA, 0, polozka));
        onOk();
        return 0;
    }
    default:
        return 0;
    }
}

// Makes two columns, label and DN, for reading only: unlike the editor's style there is no
// TVS_EDITLABELS. If the control cannot be created, FillMaterialList and ZobrazProfily find no
// window and leave the profile rows out.
void CVxDlgMatVyber::CreateProfileList()
{
    const Dword styl = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT;
    if (!m_Profily.CreateFromPlaceholder(styl, IDC_PROFILY_RAMEC, *m_pMistoProfilu, IDC_PROFILY))
        return;
    m_Profily.SetExtendedStyle(TLX_EDITONCLICK | TLX_FULLROWCOLOR | TLX_ALTROWS | TLX_GRIDLINES);
    const int sirka = SirkaKlientaProfilu();
    LvColumn sloupec;
    sloupec.mask = 0x90000007;
    sloupec.fmt = 0;
    sloupec.cx = 80;
    wchar_t profil[] = L"Profil";
    sloupec.pszText = profil;
    sloupec.cchTextMax = 256;
    m_Profily.SendMessage(TLM_INSERTCOLUMN, 0, reinterpret_cast<LParam>(&sloupec));
    wchar_t dn[] = L"DN";
    sloupec.pszText = dn;
    // 80 belong to the label column and 20 are left free, so a width of 300 gives 200 for the DN.
    // A width of 60 gives -40, which goes in as 40 under the other mask.
    const int zbytek = sirka - 100;
    if (zbytek < 0) {
        sloupec.mask = 0x9000000D;
        sloupec.cx = -zbytek;
    } else {
        sloupec.cx = zbytek;
    }
    m_Profily.SendMessage(TLM_INSERTCOLUMN, 1, reinterpret_cast<LParam>(&sloupec));
}

// Appends a row whose label comes by callback and whose item data is the bare profile pointer.
// profil must not be null, because its m_hPolozka receives the row's handle. The answer is 0 when
// the row could not be inserted, and then the profile is not changed.
unsigned CVxDlgMatVyber::VlozRadekProfilu(CVyxProfil* profil)
{
    TvInsert vlozeni;
    vlozeni.hParent = TVI_ROOT;
    vlozeni.hInsertAfter = TVI_LAST;
    vlozeni.item.mask = TVIF_TEXT | TVIF_PARAM;
    vlozeni.item.pszText = LPSTR_TEXTCALLBACKW;
    vlozeni.item.lParam = reinterpret_cast<LParam>(profil);
    const unsigned polozka = m_Profily.InsertItem(vlozeni);
    if (polozka != 0)
        profil->m_hPolozka = reinterpret_cast<void*>(static_cast<std::uintptr_t>(polozka));
    return polozka;
}

void CVxDlgMatVyber::InsertProfile(CVyxProfil* profil)
{
    if (profil == nullptr)
        return;
    const unsigned polozka = VlozRadekProfilu(profil);
    if (polozka == 0)
        return;
    // Marks column 1 to ask for its text; OnNotifyProfilu then answers with the DN label.
    TvItem bunka;
    bunka.mask = TVIF_TEXT | TLIF_SUBITEM;
    bunka.hItem = polozka;
    bunka.cChildren = 1;
    bunka.pszText = LPSTR_TEXTCALLBACKW;
    m_Profily.SetItem(bunka);
}

// The chooser shows the same two columns for every shape, so there is nothing to fit.
void CVxDlgMatVyber::AdjustProfileColumns(CVyxMaterial*) {}

namespace {
// The help lies with the catalogue's files in the shared install folder, else in the
// program's own install folder.
const std::initializer_list<MistoNapovedy> MISTA_NAPOVEDY = {{REG_KLIC_PILVERANDO, CESTA_COMMON_INSTALL, L"Vuvuvadaz"},
                                                             {REG_KLIC_VYXCUT, CESTA_INSTALL, L"Vuvuvadaz"}};
} // namespace

std::filesystem::path CVxDlgMatVyber::DejSouborNapovedy(int kontext)
{
    return NajdiSouborNapovedy(MISTA_NAPOVEDY, SOUBOR_NAPOVEDY, kontext);
}

void CVxDlgMatVyber::OnNapoveda()
{
    ZobrazNapovedu(this, MISTA_NAPOVEDY, SOUBOR_NAPOVEDY, KontextNapovedy(templateId()));
}

// Opens the editor on the same catalogue and acts on its result: OK rebuilds the rows, -1 reports
// that it could not open, and another result leaves the lists as they were.
void CVxDlgMatVyber::OnEditaceMaterialu()
{
    CVyxMaterial* aktualni = m_pMaterial;
    int vysledek = -1;
    try {
        // aktualni is a local copy, so whatever the editor writes into it does not reach
        // m_pMaterial unless the result is OK.
        vysledek = s_SpustEditor ? s_SpustEditor(this, m_pKatalog, m_uFiltr, aktualni)
                                 : SpustEditorMaterialu(this, m_pKatalog, m_uFiltr, aktualni);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    if (vysledek == ui::ResultOk) {
        // The editor replaced the catalogue's materials: the old rows point nowhere.
        m_pMaterial = nullptr;
        // With m_pMaterial cleared this selects the first row; SelectMaterial then moves to the
        // material the editor handed back, if it has a row.
        FillMaterialList(FILTR_VSE);
        SelectMaterial(aktualni);
        // The buttons have to agree with the list, which was just filled with FILTR_VSE.
        NastavTlacitkaFiltru(FILTR_VSE);
        // A catalogue left without materials shows none.
        if (m_pMaterial == nullptr)
            ShowMaterial(nullptr, POPIS_D_X_T);
    } else if (vysledek == -1) {
        ZpravaMaterialu(this, L"Nelze otevřít dialog editace materiálů - neznámá chyba", ui::Icon::Error);
    }
}

// ---- the profile list's widget ----

treelist::TreeListWidget* CVxDlgMatVyber::ProfilyWidget() const { return m_pMistoProfilu->Widget(); }

int CVxDlgMatVyber::SirkaKlientaProfilu() const
{
    // Before the first show the widget has its size from the layout but the client area
    // (the viewport) has not followed yet; no scroll bar is shown then.
    if (ProfilyWidget() == nullptr)
        return 0;
    return ProfilyWidget()->isVisible() ? ProfilyWidget()->Viewport()->width() : ProfilyWidget()->width();
}

