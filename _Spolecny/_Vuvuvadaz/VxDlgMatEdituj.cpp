/*
 * Runs the material editor, which extends the chooser dialog with adding, copying, editing,
 * deleting and loading of materials. RunEditor copies the caller's catalogue into m_Pracovni, and
 * the work is done on that copy until PredejKatalog hands it back after OK or a confirmed save.
 * m_nRezim separates browsing from an edit in progress: ZacniEditaci enters an edit, SaveEdit or
 * CancelEdit ends it, and the list and the value fields are enabled in turn. The list rows, the
 * profile table and several pointers refer to working materials, so they are emptied before those
 * materials are deleted or replaced.
 */
#include "_Spolecny/_Vuvuvadaz/VxDlgMatEdituj.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/FileDialogs.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VxDlgMatPopis.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"
#include "_Spolecny/_Vuvuvadaz/VyxKatalogZpravy.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatZprava.h"

#include "os/Archive.h"
#include "os/Czech.h"
#include "os/Numbers.h"
#include "os/Paths.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <regex>
#include <string>
#include <vector>

using namespace treelist;

namespace {

// Used for refilling the list after a load, in place of the filter the editor was opened with, so
// that newly loaded materials are not hidden by it.
constexpr uint64_t FILTR_VSECHNY = 0x1F00000003ull;

// Roughness: a decimal number from 0.01 to 3.0.
bool drsnostPrubezne(const std::wstring& t)
{
    // Judges text still being typed, so unfinished forms pass: an empty edit, "-", "2." and ".5".
    // The final check is drsnostCelkove. The pattern is static to be compiled once, not at each
    // keystroke.
    static const std::wregex re(L"[-+]?[0-9]*(\\.[0-9]*)?");
    return std::regex_match(t, re);
}

// The names and the maker take any text; their edits judge only its length, after every
// change, a paste too.
bool libovolnyText(const std::wstring&) { return true; }

bool drsnostCelkove(const std::wstring& t)
{
    // Stricter than the check during typing: the text must end in a digit, so "2." fails here
    // while ".5" and "0.5" pass.
    static const std::wregex re(L"^[+-]?([0-9]*[.])?[0-9]+$");
    if (!std::regex_match(t, re))
        return false;
    double hodnota = 0.0;
    // The parser returns how many characters it used; a number that ends before the text does is
    // refused.
    if (os::parseLeadingDouble(t, hodnota) != t.size())
        return false;
    // Both limits belong to the range. A sign is allowed by the pattern, but "-0.5" ends here
    // because it lies below 0.01.
    return hodnota >= 0.01 && hodnota <= 3.0;
}

// The icons of the material and profile buttons, 24 x 24, drawn here.
QIcon KresliIkonu(int id)
{
    QPixmap obraz(24, 24);
    // A new pixmap has undefined content, so it is cleared before the drawing; what stays undrawn
    // remains transparent.
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case CVxDlgMatEdituj::IKONA_PRIDEJ: {
        p.setPen(QPen(QColor(20, 110, 30), 1));
        p.setBrush(QColor(60, 170, 70));
        QPainterPath kriz;
        kriz.addRect(10, 3, 4, 18);
        kriz.addRect(3, 10, 18, 4);
        p.drawPath(kriz.simplified());
        break;
    }
    case CVxDlgMatEdituj::IKONA_VYMAZ:
        p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(5, 5, 19, 19);
        p.drawLine(19, 5, 5, 19);
        break;
    case CVxDlgMatEdituj::IKONA_KOPIRUJ:
        p.setPen(QPen(QColor(40, 60, 120), 1));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(3, 3, 12, 14);
        p.setBrush(QColor(200, 220, 250));
        p.drawRect(9, 7, 12, 14);
        break;
    case CVxDlgMatEdituj::IKONA_EDITUJ:
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(240, 190, 60));
        p.drawPolygon(QPolygon({QPoint(4, 20), QPoint(6, 14), QPoint(17, 3), QPoint(21, 7), QPoint(10, 18)}));
        p.setBrush(QColor(40, 40, 40));
        p.drawPolygon(QPolygon({QPoint(4, 20), QPoint(6, 14), QPoint(10, 18)}));
        break;
    // An unknown id yields a fully transparent icon, not a null one, so a caller testing isNull()
    // would not notice it.
    default:
        break;
    }
    return QIcon(obraz);
}

void ZaregistrujIkonyEditoru()
{
    // An icon already registered under the id is kept, so opening the editor repeatedly registers
    // nothing twice. The lambda copies the id because it can run after the loop has ended.
    for (int id : {CVxDlgMatEdituj::IKONA_VYMAZ, CVxDlgMatEdituj::IKONA_EDITUJ, CVxDlgMatEdituj::IKONA_PRIDEJ,
                   CVxDlgMatEdituj::IKONA_KOPIRUJ})
        if (!ui::hasIcon(id))
            ui::registerIcon(id, [id] { return KresliIkonu(id); });
}

} // namespace

// ---- the editor from other dialogs ----

int SpustEditorMaterialu(QWidget* rodic, CVyxSezMaterialu* katalog, uint64_t filtr, CVyxMaterial*& aktualni)
{
    // Without a catalogue no dialog opens; -1 tells this apart from the dialog results, and
    // aktualni is left as it was.
    if (katalog == nullptr)
        return -1;
    CVxDlgMatEdituj editor;
    // The overload with flags is needed: setParent with the parent alone clears the window flags
    // and would turn the dialog into a child widget inside its parent.
    if (rodic)
        editor.setParent(rodic, editor.windowFlags() | Qt::Dialog);
    const int vysledek = editor.RunEditor(katalog, filtr, aktualni);
    // After OK the caller's catalogue holds copies made by PredejKatalog, so the pointer the
    // caller passed in may be stale and is replaced. After a cancel the catalogue was not
    // exchanged and the old pointer stays.
    if (vysledek == ui::ResultOk)
        aktualni = editor.AktualniMaterial();
    return vysledek;
}

// ---- CVxDlgMatEdituj ----

CVxDlgMatEdituj::CVxDlgMatEdituj() : CVxDlgMatVyber(std::wstring(L"Dialog pro zadání materiálů"))
{
    m_bEditor = 1;
    setWindowTitle(QStringLiteral("Editace materiálů"));
    // The captions are added in table order, so a position in m_PopisyDN is the same DN index that
    // the profiles store.
    for (const RadekDN& radek : TabulkaDN)
        m_PopisyDN.emplace_back(radek.popis);
    // The order of these calls matters: the icons must be registered before VytvorPrvkyEditoru
    // puts them on the buttons, and the controls must exist before the layout looks them up by id.
    ZaregistrujIkonyEditoru();
    VytvorPrvkyEditoru();
    SestavRozvrzeniEditoru();
    ZaregistrujTipyEditoru();
}

CVxDlgMatEdituj::~CVxDlgMatEdituj()
{
    // The tree list goes while the editor's overrides still exist: its notices reach them.
    m_Profily.DestroyWindow();
}

void CVxDlgMatEdituj::VytvorPrvkyEditoru()
{
    Prvky& p = m_Prvky;
    // The four validated edits take the places of the chooser's plain ones.
    auto nahrad = [this](QLineEdit*& puvodni, QLabel* popisek, int id, KontrolaTextu celkova, KontrolaTextu prubezna,
                         const wchar_t* text, const wchar_t* titulek, int maxDelka) {
        // The old edit is deleted before a layout is built, so no layout still holds it. The
        // parameter is a reference to the pointer in m_Prvky, so code going through m_Prvky
        // reaches the new edit once it is assigned below.
        delete puvodni;
        // No limit of the edit itself: a paste longer than the maximum stays whole and the
        // edit shows it invalid, instead of being cut without a word.
        const bool prazdnyPovolen = celkova == libovolnyText;
        // The check function itself tells the two sorts apart: the three text edits use
        // libovolnyText and may be empty, the roughness may not.
        auto* edit = new CCheckedEdit(celkova, prubezna, nullptr, text, titulek, prazdnyPovolen, maxDelka, this);
        // The new edit takes over the control id, since the data exchange and the tool tips
        // address it by id.
        ui::setControlId(edit, id);
        if (popisek)
            popisek->setBuddy(edit);
        puvodni = edit;
        return edit;
    };
    m_pEditDrsnost = nahrad(p.drsnost, p.lDrsnost, IDC_DRSNOST, drsnostCelkove, drsnostPrubezne,
                            L"Hydraulická drsnost potrubí [mm]\nod 0.01 do 3.0", L"Zadání mimo rozsah", -1);
    m_pEditNazev = nahrad(p.nazev, p.lNazev, IDC_NAZEV, libovolnyText, nullptr, L"Maximální délka je omezena na 20 znaků",
                          L"Příliš dlouhý název", static_cast<int>(MAX_NAZEV_MATERIALU));
    m_pEditNazevVykres = nahrad(p.nazevVykres, p.lNazevVykres, IDC_NAZEV_VYKRES, libovolnyText, nullptr,
                                L"Maximální délka je omezena na 20 znaků", L"Příliš dlouhý název",
                                static_cast<int>(MAX_NAZEV_MATERIALU));
    m_pEditVyrobce = nahrad(p.vyrobce, p.lVyrobce, IDC_VYROBCE, libovolnyText, nullptr,
                            L"Maximální délka je omezena na 25 znaků", L"Příliš dlouhý název",
                            static_cast<int>(MAX_VYROBCE));
    // Leaving the name is the moment when an empty drawing name is filled in from it.
    connect(m_pEditNazev, &CCheckedEdit::ztrataFokusu, this, [this] { OnNazevZtrataFokusu(); });

    // The heating box reads differently here.
    for (QCheckBox* c : p.site)
        if (c && ui::controlId(c) == IDC_MA_TEPLOVOD)
            c->setText(QStringLiteral("Teplovody/UT"));

    m_pMatZti = new QCheckBox(QStringLiteral("ZTI"), this);
    ui::setControlId(m_pMatZti, IDC_MAT_ZTI);
    m_pMatSite = new QCheckBox(QStringLiteral("Inženýrské sítě"), this);
    ui::setControlId(m_pMatSite, IDC_MAT_SITE);
    for (QCheckBox* c : p.site)
        if (c) {
            const int id = ui::controlId(c);
            // clicked comes from the user's action and not from setChecked, so filling the boxes
            // from data or putting a check back in OnZaskrtnuti does not call the handler again.
            connect(c, &QCheckBox::clicked, this, [this, id] { OnZaskrtnuti(id); });
        }
    for (QCheckBox* c : {m_pMatZti, m_pMatSite}) {
        const int id = ui::controlId(c);
        connect(c, &QCheckBox::clicked, this, [this, id] { OnZaskrtnuti(id); });
    }
    if (p.typPopisu[2]) {
        // The kind checked before the click, for a cancelled label-format dialog.
        connect(p.typPopisu[2], &QRadioButton::pressed, this, [this] {
            // pressed arrives while the previous button is still checked; by the time clicked
            // arrives the group has already moved the check, and the old kind could no longer be
            // read.
            for (int i = 0; i < 3; ++i)
                if (m_Prvky.typPopisu[i]->isChecked())
                    m_nTypPredJiny = i;
        });
        connect(p.typPopisu[2], &QRadioButton::clicked, this, [this] { OnJinyPopis(); });
    }

    auto tlacitko = [this](int id, const wchar_t* text) {
        auto* b = new QPushButton(QString::fromWCharArray(text), this);
        ui::setControlId(b, id);
        // An auto-default button takes Enter when it has the focus. Switched off, Enter stays
        // available for saving the edit in keyPressEvent.
        b->setAutoDefault(false);
        return b;
    };
    // These short captions serve as a fallback: NastavIkonyTlacitek turns them into accessible
    // names where an icon is found.
    auto* pridej = tlacitko(IDC_PRIDEJ_MAT, L"+");
    auto* vymaz = tlacitko(IDC_VYMAZ_MAT, L"X");
    auto* kopiruj = tlacitko(IDC_KOPIRUJ_MAT, L"%");
    auto* edituj = tlacitko(IDC_EDITUJ_MAT, L"...");
    connect(pridej, &QPushButton::clicked, this, [this] { OnPridejMaterial(); });
    connect(vymaz, &QPushButton::clicked, this, [this] { OnVymazMaterial(); });
    connect(kopiruj, &QPushButton::clicked, this, [this] { OnKopirujMaterial(); });
    connect(edituj, &QPushButton::clicked, this, [this] { OnEditujMaterial(); });
    m_pZrus = tlacitko(IDC_ZRUS_EDITACI, L"Zruš..");
    m_pUloz = tlacitko(IDC_ULOZ_EDITACI, L"Ulož..");
    connect(m_pZrus, &QPushButton::clicked, this, [this] { CancelEdit(); });
    connect(m_pUloz, &QPushButton::clicked, this, [this] { SaveEdit(); });
    // The profile table connects its own buttons when it creates the list.
    tlacitko(IDC_PRIDEJ_PROFIL, L"+");
    tlacitko(IDC_VYMAZ_PROFIL, L"X");
    tlacitko(IDC_VYMAZ_VSE, L"Vymazat vše");
    tlacitko(IDC_GENERUJ, L"Generovat...");
    for (int id : {IDC_KOD_MONTAZ, IDC_KOD_MATERIAL}) {
        auto* e = new QLineEdit(this);
        ui::setControlId(e, id);
        // Unlike the validated edits, these two simply cut a longer text at MAX_KOD, the same
        // limit the data exchange uses when it reads them.
        e->setMaxLength(MAX_KOD);
    }
    auto* nacti = tlacitko(IDC_NACTI_SOUBOR, L"Načíst ze souboru...");
    auto* standardni = tlacitko(IDC_NACTI_STANDARDNI, L"Načíst standardní...");
    connect(nacti, &QPushButton::clicked, this, [this] { OnNactiZeSouboru(); });
    connect(standardni, &QPushButton::clicked, this, [this] { OnNactiStandardni(); });
    // Comes last because it finds the buttons by id, so they have to exist by now.
    NastavIkonyTlacitek();
}

void CVxDlgMatEdituj::NastavIkonyTlacitek()
{
    // Icon buttons show the icon alone; the caption stays their accessible name.
    const std::pair<int, int> ikony[6] = {{IDC_PRIDEJ_MAT, IKONA_PRIDEJ},    {IDC_VYMAZ_MAT, IKONA_VYMAZ},
                                          {IDC_KOPIRUJ_MAT, IKONA_KOPIRUJ},  {IDC_EDITUJ_MAT, IKONA_EDITUJ},
                                          {IDC_PRIDEJ_PROFIL, IKONA_PRIDEJ}, {IDC_VYMAZ_PROFIL, IKONA_VYMAZ}};
    for (const auto& [id, ikona] : ikony) {
        auto* b = control<QPushButton>(id);
        const QIcon obraz = ui::icon(ikona);
        // A button without an icon keeps its caption and normal size, so it stays readable.
        if (b == nullptr || obraz.isNull())
            continue;
        // The caption has to be read before the next line clears it.
        b->setAccessibleName(b->text());
        b->setText(QString());
        b->setIcon(obraz);
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(34, 32);
    }
}

void CVxDlgMatEdituj::SestavRozvrzeniEditoru()
{
    // Places the controls in three columns with stretch 5 : 5 : 6 and a foot below them. The
    // controls come from the base dialog and from VytvorPrvkyEditoru; here they are only arranged
    // and chained for the Tab key.
    Prvky& p = m_Prvky;
    auto* hlavni = new QVBoxLayout(this);
    // Room for the header the base paints above the rule.
    hlavni->setContentsMargins(18, 56, 18, 12);
    hlavni->setSpacing(8);

    auto* sloupce = new QHBoxLayout;
    sloupce->setSpacing(16);
    hlavni->addLayout(sloupce, 1);

    // Left: filters, the material list, its buttons and the loading.
    auto* vlevo = new QVBoxLayout;
    vlevo->setSpacing(6);
    auto* radekPouziti = new QHBoxLayout;
    for (QRadioButton* r : p.pouziti)
        radekPouziti->addWidget(r);
    radekPouziti->addStretch(1);
    vlevo->addLayout(radekPouziti);
    vlevo->addWidget(p.filtrovat);
    vlevo->addWidget(p.popisSeznamu);
    m_pSeznam->setMinimumSize(340, 200);
    vlevo->addWidget(m_pSeznam, 1);
    auto* radekMaterialu = new QHBoxLayout;
    radekMaterialu->setSpacing(4);
    for (int id : {IDC_PRIDEJ_MAT, IDC_VYMAZ_MAT, IDC_KOPIRUJ_MAT, IDC_EDITUJ_MAT})
        radekMaterialu->addWidget(control(id));
    radekMaterialu->addStretch(1);
    vlevo->addLayout(radekMaterialu);
    auto* radekNacteni = new QHBoxLayout;
    radekNacteni->addWidget(control(IDC_NACTI_SOUBOR));
    radekNacteni->addWidget(control(IDC_NACTI_STANDARDNI));
    radekNacteni->addStretch(1);
    vlevo->addLayout(radekNacteni);
    sloupce->addLayout(vlevo, 5);

    // Middle: the values of the material.
    auto* stred = new QVBoxLayout;
    stred->setSpacing(6);
    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(8);
    mrizka->setVerticalSpacing(5);
    // The running row of the grid, shared with the lambda below by reference. Rows that hold more
    // than one label and field do not use the lambda and have to advance r themselves.
    int r = 0;
    auto radek = [&](QLabel* l, QWidget* w) {
        mrizka->addWidget(l, r, 0);
        mrizka->addWidget(w, r, 1, 1, 3);
        ++r;
    };
    radek(p.lNazev, p.nazev);
    radek(p.lNazevVykres, p.nazevVykres);
    radek(p.lVyrobce, p.vyrobce);
    mrizka->addWidget(p.lPopis, r++, 0, 1, 4);
    mrizka->addWidget(p.popis, r++, 0, 1, 4);
    mrizka->addWidget(p.lPN, r, 0);
    mrizka->addWidget(m_pComboPN, r, 1);
    mrizka->addWidget(p.lSDR, r, 2, Qt::AlignRight);
    mrizka->addWidget(m_pComboSDR, r, 3);
    ++r;
    mrizka->addWidget(p.lDrsnost, r, 0);
    mrizka->addWidget(p.drsnost, r, 1);
    ++r;
    mrizka->setColumnStretch(1, 1);
    mrizka->setColumnStretch(3, 1);
    stred->addLayout(mrizka);

    // Network kinds and usage of the material.
    auto* site = new QGridLayout;
    site->setHorizontalSpacing(12);
    site->setVerticalSpacing(3);
    // The order of the network boxes, used both for their places in the grid and for the tab order
    // further down.
    const int poradi[5] = {IDC_MA_KANALIZACE, IDC_MA_TLAK_KAN, IDC_MA_VODA, IDC_MA_PLYN, IDC_MA_TEPLOVOD};
    // Fills the grid by columns of three: i = 2 lands in row 2 of column 0, i = 3 in row 0 of
    // column 1. Column 2 stays free for the two usage boxes.
    for (int i = 0; i < 5; ++i)
        site->addWidget(control(poradi[i]), i % 3, i / 3);
    site->addWidget(m_pMatZti, 0, 2);
    site->addWidget(m_pMatSite, 1, 2);
    stred->addLayout(site);

    // Label kind and shape.
    auto* typy = new QHBoxLayout;
    typy->addWidget(p.lTypPopisu);
    for (QRadioButton* b : p.typPopisu)
        typy->addWidget(b);
    typy->addStretch(1);
    stred->addLayout(typy);
    auto* tvary = new QGridLayout;
    tvary->setHorizontalSpacing(12);
    tvary->setVerticalSpacing(3);
    // Filled by rows of three, the other way round than the networks: i = 3 lands in row 1, column
    // 0.
    for (int i = 0; i < 5; ++i)
        tvary->addWidget(p.tvar[i], i / 3, i % 3);
    stred->addLayout(tvary);
    // Takes the spare height, so the values stay at the top and the save and cancel buttons sit at
    // the bottom of the column.
    stred->addStretch(1);
    auto* radekEditace = new QHBoxLayout;
    radekEditace->addStretch(1);
    radekEditace->addWidget(m_pUloz);
    radekEditace->addWidget(m_pZrus);
    stred->addLayout(radekEditace);
    sloupce->addLayout(stred, 5);

    // Right: the profile table.
    auto* vpravo = new QVBoxLayout;
    vpravo->setSpacing(6);
    vpravo->addWidget(p.popisProfilu);
    // The label column, four of 60 and the width column without a scroll bar.
    p.ramecProfilu->setMinimumSize(430, 200);
    vpravo->addWidget(p.ramecProfilu, 1);
    auto* radekProfilu = new QHBoxLayout;
    radekProfilu->setSpacing(4);
    for (int id : {IDC_PRIDEJ_PROFIL, IDC_VYMAZ_PROFIL})
        radekProfilu->addWidget(control(id));
    radekProfilu->addStretch(1);
    radekProfilu->addWidget(control(IDC_VYMAZ_VSE));
    radekProfilu->addWidget(control(IDC_GENERUJ));
    vpravo->addLayout(radekProfilu);
    auto* kody = new QGridLayout;
    kody->setHorizontalSpacing(8);
    kody->setVerticalSpacing(5);
    auto* lMontaz = new QLabel(QStringLiteral("Kód URS montáž:"), this);
    auto* lMaterial = new QLabel(QStringLiteral("Kód URS materiál:"), this);
    lMontaz->setBuddy(control(IDC_KOD_MONTAZ));
    lMaterial->setBuddy(control(IDC_KOD_MATERIAL));
    kody->addWidget(lMontaz, 0, 0);
    kody->addWidget(control(IDC_KOD_MONTAZ), 0, 1);
    kody->addWidget(lMaterial, 1, 0);
    kody->addWidget(control(IDC_KOD_MATERIAL), 1, 1);
    kody->setColumnStretch(1, 1);
    vpravo->addLayout(kody);
    sloupce->addLayout(vpravo, 6);

    // Foot: help on the left, OK and cancel on the right.
    auto* pata = new QHBoxLayout;
    p.napoveda->setFixedWidth(34);
    pata->addWidget(p.napoveda);
    auto* okZrus = new QVBoxLayout;
    okZrus->setContentsMargins(0, 0, 0, 0);
    pata->addLayout(okZrus, 1);
    hlavni->addLayout(pata);
    // The helper puts the buttons into the given layout and returns both; they are kept here to
    // close the tab chain.
    auto [ok, zrus] = PridejTlacitkaOkZrusit(okZrus, QStringLiteral("Zruš"));

    // Tab order: filters, list, material buttons, loading, values, edit buttons, profiles, foot.
    std::vector<QWidget*> poradiTab;
    for (QRadioButton* b : p.pouziti)
        poradiTab.push_back(b);
    for (QRadioButton* b : p.druhy)
        poradiTab.push_back(b);
    poradiTab.push_back(m_pSeznam);
    for (int id : {IDC_PRIDEJ_MAT, IDC_VYMAZ_MAT, IDC_KOPIRUJ_MAT, IDC_EDITUJ_MAT, IDC_NACTI_SOUBOR,
                   IDC_NACTI_STANDARDNI})
        poradiTab.push_back(control(id));
    for (QWidget* w : std::initializer_list<QWidget*>{p.nazev, p.nazevVykres, p.vyrobce, p.popis, m_pComboPN,
                                                      m_pComboSDR, p.drsnost})
        poradiTab.push_back(w);
    for (int id : poradi)
        poradiTab.push_back(control(id));
    poradiTab.push_back(m_pMatZti);
    poradiTab.push_back(m_pMatSite);
    for (QRadioButton* b : p.typPopisu)
        poradiTab.push_back(b);
    for (QRadioButton* b : p.tvar)
        poradiTab.push_back(b);
    poradiTab.push_back(m_pUloz);
    poradiTab.push_back(m_pZrus);
    poradiTab.push_back(p.ramecProfilu);
    for (int id : {IDC_PRIDEJ_PROFIL, IDC_VYMAZ_PROFIL, IDC_VYMAZ_VSE, IDC_GENERUJ, IDC_KOD_MONTAZ, IDC_KOD_MATERIAL})
        poradiTab.push_back(control(id));
    poradiTab.push_back(p.napoveda);
    poradiTab.push_back(ok);
    poradiTab.push_back(zrus);
    // Links neighbours in pairs. A null entry drops both pairs it belongs to, so the chain has a
    // gap there instead of a call with a null widget.
    for (std::size_t i = 1; i < poradiTab.size(); ++i)
        if (poradiTab[i - 1] && poradiTab[i])
            setTabOrder(poradiTab[i - 1], poradiTab[i]);
}

void CVxDlgMatEdituj::ZaregistrujTipyEditoru()
{
    // One table serves the editor's own controls and those inherited from the chooser. OK and
    // cancel appear under their dialog results, which are also their control ids.
    const std::pair<int, const wchar_t*> tipy[] = {
        {IDC_GENERUJ, L"Generovat automaticky řadu profilů"},
        {IDC_ZRUS_EDITACI, L"Zrušit provedené změny"},
        {IDC_ULOZ_EDITACI, L"Uložit provedené změny"},
        {IDC_MA_TEPLOVOD, L"Materiál vhodný pro tepelné systémy"},
        {IDC_MA_KANALIZACE, L"Materiál je vhodný pro kanalizační systémy"},
        {IDC_MA_TLAK_KAN, L"Materiál je vhodný pro systémy tlakové (a podtlakové) kanalizace"},
        {IDC_MA_PLYN, L"Materiál je vhodný pro plynovodní systémy"},
        {IDC_MA_VODA, L"Materiál je vhodný pro vodovodní systémy"},
        {IDC_MAT_ZTI, L"Materiál je vhodný pro vnitřní systémy - potrubí uvnitř objektu"},
        {IDC_MAT_SITE, L"Materiál je vhodný pro inženýrské sítě, přípojky a rozvody v zemi"},
        {IDC_DRSNOST, L"Zadej desetinné číslo od 0.01 do 3.01"},
        {IDC_SDR, L"Charakterisktika profilu OD/s - SDr"},
        {IDC_PN, L"Tlaková řada"},
        {IDC_KOD_MONTAZ, L"Kód položky v ceníku URS pro materiál (volitelně)"},
        {IDC_KOD_MATERIAL, L"Kód položky v ceníku URS pro montáž (volitelně)"},
        {IDC_NAZEV, L"Unikátní název materiálu (max. 20 znaků) - pro evidenci"},
        {IDC_NAZEV_VYKRES, L"Název materiálu, který se bude zobrazovat ve výkrese (max. 20 znaků) - nemusí být unikátní"},
        {IDC_POPIS, L"Podrobný název (popis) materiálu"},
        {IDC_VYROBCE, L"Výrobce / distributor materiálu (max. 25 znaků)"},
        {IDC_VYMAZ_PROFIL, L"Vymaž profil"},
        {IDC_VYMAZ_VSE, L"Vymaž všechny profily"},
        {IDC_PRIDEJ_PROFIL, L"Přidej profil"},
        {IDC_EDITUJ_MAT, L"Edituj materiál"},
        {IDC_PRIDEJ_MAT, L"Přidej materiál"},
        {IDC_KOPIRUJ_MAT, L"Kopíruj materiál"},
        {IDC_VYMAZ_MAT, L"Vymaž materiál"},
        {IDC_POUZITI_VSE, L"Zobrazit všechny materiály"},
        {IDC_SITE, L"Zobrazit materály vhodné pro inženýrské sítě"},
        {IDC_ZTI, L"Zobrazit materály vhodné pro vnitřní a venkovní instalace ZTI"},
        {IDC_KANALIZACE, L"Zobrazit materály vhodné pro kanalizaci"},
        {IDC_TLAK_KAN, L"Zobrazit materály vhodné pro tlakovou kanalizaci"},
        {IDC_VODA, L"Zobrazit materály vhodné pro vodovod"},
        {IDC_PLYN, L"Zobrazit materiály vhodné pro plynovod"},
        {IDC_TEPLOVOD, L"Zobrazit materály vhodné pro tepelné sítě / vytápění"},
        {IDC_DRUH_VSE, L"Zobrazit všechny materiály"},
        {IDC_POPIS_DN, L"Materiál bude popisován DN"},
        {IDC_POPIS_DXT, L"Materiál bude popisován jako Dxt (vnější x stěna)"},
        {IDC_POPIS_JINY, L"Materiál bude popisován uživatelsky nadefinovaným popisem"},
        {IDC_KRUH, L"Standardní kruhový profil"},
        {IDC_TLAMA, L"Tlamový profil"},
        {IDC_VEJCE, L"Vejčitá stoka Vídeňského normálu"},
        {IDC_VEJCE_PRAHA, L"Vejčitá stoka Pražského normálu"},
        {IDC_OBDELNIK, L"Obdélníkový profil (např. kolektor, apod.)"},
        {IDC_PROFILY_RAMEC, L"Seznam profilů"},
        {IDC_SEZNAM, L"Seznam materiálů"},
        {IDC_NACTI_SOUBOR, L"Načte materiály z externího souboru"},
        {IDC_NACTI_STANDARDNI, L"Načte standardní materiály ze vestavěného souboru programu"},
        {IDC_NAPOVEDA, L"Spustí online help"},
        {ui::ResultOk, L"Opustí dialog s uložením provedených změn, bez výběru"},
        {ui::ResultCancel, L"Opustí dialog bez uložení provedených změn"},
    };
    for (const auto& [id, text] : tipy)
        AddToolTip(id, text);
}

int CVxDlgMatEdituj::RunEditor(CVyxSezMaterialu* katalog, uint64_t filtr, const CVyxMaterial* vybrany)
{
    // No dialog is run without a catalogue; SpustEditorMaterialu returns the same value for that
    // case.
    if (katalog == nullptr)
        return -1;
    // The working catalogue may still hold materials of an earlier run. Its used ones are moved to
    // m_Odebrane here before the assignment below empties it.
    VyprazdniPracovni();
    // A deep copy, including the users lists and the saved flag: edits change these copies, while
    // the caller's materials stay as they are until PredejKatalog.
    m_Pracovni = *katalog;
    // The path of a damaged user file is carried over separately, so that a save from the working
    // copy can still keep that file aside.
    m_Pracovni.NastavPoskozenySoubor(katalog->DejPoskozenySoubor());
    m_pVolajici = katalog;
    m_pKatalog = &m_Pracovni;
    m_uFiltr = filtr;
    // vybrany belongs to the caller's catalogue. The editor needs its counterpart among the
    // copies, which is found by name; with nothing chosen, or no such name, there is no selection.
    m_pMaterial = vybrany ? m_Pracovni.NajdiMaterial(vybrany->GetName()) : nullptr;
    m_bPrevzato = false;
    // The catalogue's own questions while loading carry the deliverable's title too.
    NastavTitulekKatalogu(s_strTitulekZprav);
    return runModal();
}

bool CVxDlgMatEdituj::initDialog()
{
    CVxDlgMatVyber::initDialog();
    // The editor opens for browsing: the value fields stay disabled until ZacniEditaci enables
    // them.
    EnableEditFields(false);
    return true;
}

void CVxDlgMatEdituj::exchangeData(ui::DataExchange& dx)
{
    // The same code serves both directions: updateData(true) reads the controls into m_Data,
    // updateData(false) writes m_Data into them. The material itself is not touched; SaveEdit
    // passes the values on.
    dx.text(IDC_DRSNOST, m_Data.m_sDrsnost);
    // The validated edits judge the lengths themselves (EdityPlatne before a save).
    dx.text(IDC_NAZEV, m_Data.m_sNazev);
    dx.text(IDC_NAZEV_VYKRES, m_Data.m_sNazevVykres);
    dx.text(IDC_VYROBCE, m_Data.m_sVyrobce);
    // Each of the two boxes stands for one bit of m_iMaskaPouziti, and the other bits have to
    // survive the exchange.
    const std::pair<int, int32_t> bity[2] = {{IDC_MAT_ZTI, POUZITI_ZTI}, {IDC_MAT_SITE, POUZITI_SITE}};
    for (const auto& [id, bit] : bity) {
        bool zaskrtnuto = (m_Data.m_iMaskaPouziti & bit) != 0;
        dx.check(id, zaskrtnuto);
        // The mask changes only on a successful read. Ticking sets the box's own bit and unticking
        // clears just that one, so with both bits set, unticking ZTI leaves POUZITI_SITE.
        if (dx.saving() && !dx.failed())
            m_Data.m_iMaskaPouziti = zaskrtnuto ? (m_Data.m_iMaskaPouziti | bit) : (m_Data.m_iMaskaPouziti & ~bit);
    }
    // The code edits belong to the selected profile: the table fills them, the exchange
    // only reads them.
    if (dx.saving()) {
        dx.text(IDC_KOD_MONTAZ, m_strKodMontaz, MAX_KOD);
        dx.text(IDC_KOD_MATERIAL, m_strKodMaterial, MAX_KOD);
    }
    CVxDlgMatVyber::exchangeData(dx);
}

// ---- modes ----

void CVxDlgMatEdituj::EnableEditFields(bool zapnout)
{
    // Switches between the two states of the dialog. With zapnout the value fields work and the
    // list, its filters and buttons are disabled; otherwise it is the reverse. This way the
    // selection cannot be changed by the user under an edit in progress.
    Prvky& p = m_Prvky;
    std::vector<QWidget*> detaily = {m_pMatZti, m_pMatSite, p.nazev, p.nazevVykres, p.popis, p.vyrobce, p.drsnost,
                                     m_pComboPN, m_pComboSDR, p.lNazevVykres, p.lTypPopisu, p.lNazev, p.lVyrobce,
                                     p.lPopis, p.lDrsnost, p.lPN, p.lSDR};
    for (QCheckBox* c : p.site)
        detaily.push_back(c);
    for (QRadioButton* b : p.typPopisu)
        detaily.push_back(b);
    for (QRadioButton* b : p.tvar)
        detaily.push_back(b);
    for (QWidget* w : detaily)
        if (w)
            w->setEnabled(zapnout);
    // The save and cancel buttons of the edit are visible only while there is an edit to end.
    m_pUloz->setVisible(zapnout);
    m_pZrus->setVisible(zapnout);

    std::vector<QWidget*> seznam = {m_pSeznam};
    for (int id : {IDC_PRIDEJ_MAT, IDC_VYMAZ_MAT, IDC_KOPIRUJ_MAT, IDC_EDITUJ_MAT, IDC_NACTI_SOUBOR,
                   IDC_NACTI_STANDARDNI})
        seznam.push_back(control(id));
    for (QRadioButton* b : p.druhy)
        seznam.push_back(b);
    for (QRadioButton* b : p.pouziti)
        seznam.push_back(b);
    if (p.filtrovat)
        seznam.push_back(p.filtrovat);
    for (QWidget* w : seznam)
        if (w)
            w->setEnabled(!zapnout);
    // The profiles follow the list, not the values: they can be worked on while browsing and are
    // disabled during an edit of the material.
    EnableProfileControls(!zapnout);
}

void CVxDlgMatEdituj::EnableProfileControls(bool zapnout)
{
    // Called on its own as well, after a deletion or a load, so that no profile can be added when
    // the catalogue holds no material.
    for (int id : {IDC_PRIDEJ_PROFIL, IDC_VYMAZ_PROFIL, IDC_VYMAZ_VSE, IDC_GENERUJ, IDC_KOD_MONTAZ, IDC_KOD_MATERIAL})
        if (QWidget* w = control(id))
            w->setEnabled(zapnout);
    if (treelist::TreeListWidget* w = ProfilyWidget())
        w->setEnabled(zapnout);
}

void CVxDlgMatEdituj::ZacniEditaci(int rezim)
{
    // The mode is set before the controls change, because the event handlers decide by m_nRezim
    // whether an edit is running.
    m_nRezim = rezim;
    EnableEditFields(true);
    // A disabled edit cannot take the focus, so this has to follow EnableEditFields.
    m_pEditNazev->setFocus();
}

void CVxDlgMatEdituj::OnPridejMaterial()
{
    if (m_nRezim != REZIM_SEZNAM)
        return;
    CVyxMaterial* vybrany = MaterialVybranehoRadku();
    // A new material starts with the label kind of the selected one, or with POPIS_D_X_T when no
    // row is selected.
    const int typPopisu = vybrany ? vybrany->GetTypPopisu() : POPIS_D_X_T;
    // Adding has no source material; the null also makes CancelEdit show empty values.
    m_pEditovany = nullptr;
    ZacniEditaci(REZIM_PRIDAT);
    ShowMaterial(nullptr, typPopisu);
}

void CVxDlgMatEdituj::OnKopirujMaterial() { ZacniEditaciVybraneho(REZIM_KOPIROVAT); }

void CVxDlgMatEdituj::OnEditujMaterial() { ZacniEditaciVybraneho(REZIM_EDITOVAT); }

void CVxDlgMatEdituj::ZacniEditaciVybraneho(int rezim)
{
    if (m_nRezim != REZIM_SEZNAM)
        return;
    // For copying this is the source of the profiles, for editing the material that will be
    // changed. It stays set until the edit is saved or cancelled.
    m_pEditovany = MaterialVybranehoRadku();
    // Without a selected row the mode is not changed, so the dialog simply stays in the list.
    if (m_pEditovany == nullptr)
        return;
    ZacniEditaci(rezim);
    ShowMaterial(m_pEditovany, POPIS_D_X_T);
}

void CVxDlgMatEdituj::OnDvojklikSeznamu() { OnEditujMaterial(); }

bool CVxDlgMatEdituj::EdityPlatne()
{
    // Stops at the first invalid edit in this order and moves the focus there, so the user
    // corrects them one at a time.
    for (CCheckedEdit* e : {m_pEditNazev, m_pEditNazevVykres, m_pEditVyrobce, m_pEditDrsnost})
        if (e && !e->IsValid()) {
            e->setFocus();
            return false;
        }
    return true;
}

bool CVxDlgMatEdituj::SaveEdit()
{
    // With no edit in progress there is nothing to refuse, so this counts as success.
    if (m_nRezim == REZIM_SEZNAM)
        return true;
    // The edits are checked before their texts are read into m_Data. Either failure keeps the edit
    // open with the material unchanged.
    if (!EdityPlatne() || !updateData(true))
        return false;
    m_Data.m_dDrsnost = -1000.0;
    // The test is made on a trimmed copy, so a name of spaces alone is refused while m_Data keeps
    // the text as it was typed.
    if (OriznutaKopie(m_Data.m_sNazev).empty()) {
        ZpravaMaterialu(this, L"Název nesmí být prázdný");
        m_pEditNazev->setFocus();
        return false;
    }

    CVyxMaterial* material = nullptr;
    try {
        if (m_nRezim == REZIM_PRIDAT || m_nRezim == REZIM_KOPIROVAT) {
            // The catalogue creates and owns the new material and refuses a name it already holds.
            // Such a material may be hidden by the filter, which is why the message mentions the
            // filters.
            if (!m_Pracovni.PridejMaterial(m_Data.m_sNazev, material)) {
                ZpravaMaterialu(this, L"Tento název již existuje u jiného materiálu, možná jen není zobrazen\n(přepněte filtry)");
                m_pEditNazev->setFocus();
                return false;
            }
            try {
                material->NastavZeStruktury(m_Data);
                if (m_nRezim == REZIM_KOPIROVAT && m_pEditovany) {
                    // Adding starts without profiles; copying takes over those of the source after
                    // the new material has received its own values.
                    material->KopirujProfily(*m_pEditovany);
                    // The copies carry the labels of the source's label settings.
                    for (const auto& [dn, profil] : material->GetProfily())
                        profil->VytvorPopis();
                }
            } catch (...) {
                // A material that could not take the values does not stay half made.
                m_Pracovni.VymazMaterial(material->GetName());
                throw;
            }
            // The edit ends before the list is touched, because FillMaterialList would cancel an
            // edit it found still running.
            m_nRezim = REZIM_SEZNAM;
            m_pSeznam->addTopLevelItem(new CVyxRadekMaterialu(material));
            SeradSeznam();
            m_pEditovany = nullptr;
            EnableEditFields(false);
            SelectMaterial(material);
            return true;
        }

        // Editing.
        material = m_pEditovany;
        // With no material to change, the edit is closed as if it had been cancelled.
        if (material == nullptr) {
            CancelEdit();
            return true;
        }
        // A copy, not a reference: the rename below changes the material's own name, and the old
        // one is needed to take the rename back.
        const std::wstring staryNazev = material->GetName();
        // The rename goes through the catalogue because its key views the material's name. Writing
        // the name directly would leave the entry under a wrong key.
        if (!m_Pracovni.PrejmenujMaterial(m_Data.m_sNazev, material)) {
            ui::messageBox(this, L"Tento název již existuje u jiného materiálu", s_strTitulekZprav, ui::Buttons::Ok,
                           ui::Icon::None);
            m_pEditNazev->setFocus();
            return false;
        }
        try {
            material->NastavZeStruktury(m_Data);
        } catch (...) {
            // The rename has already happened, so when the values cannot be set the old name is
            // restored before the exception goes on.
            m_Pracovni.PrejmenujMaterial(staryNazev, material);
            throw;
        }
        // Marks the working catalogue as changed; without it onOk would skip writing the file and
        // onCancel would not ask.
        m_Pracovni.NastavUlozeno(false);
        m_nRezim = REZIM_SEZNAM;
        // The row object stays the same and only its material has changed, so the list has to be
        // told to repaint.
        m_pSeznam->viewport()->update();
        SeradSeznam();
        AdjustProfileColumns(material);
        m_pMaterial = material;
        if (CVyxRadekMaterialu* radek = RadekMaterialu(material))
            m_pSeznam->scrollToItem(radek);
    } catch (const std::exception& e) {
        // An exception while the values are being taken over arrives here with the mode unchanged,
        // so the edit stays open and the user can try again.
        UkazVyjimku(e, this);
        return false;
    }
    m_pEditovany = nullptr;
    EnableEditFields(false);
    // The profile rows again: their labels and the columns of a changed shape.
    if (CVyxRadekMaterialu* radek = RadekMaterialu(material); radek && radek == m_pSeznam->currentItem())
        OnZmenaRadku();
    return true;
}

void CVxDlgMatEdituj::CancelEdit()
{
    m_nRezim = REZIM_SEZNAM;
    // Shows the stored values again. Typed values have reached only the controls and m_Data, so
    // there is nothing to undo in the material. This must come before m_pEditovany is cleared.
    ShowMaterial(m_pEditovany, POPIS_D_X_T);
    m_pEditovany = nullptr;
    EnableEditFields(false);
}

void CVxDlgMatEdituj::FillMaterialList(uint64_t filtr)
{
    // Refilling replaces the rows from which the edited material was chosen, so an open edit is
    // dropped first.
    if (m_nRezim != REZIM_SEZNAM)
        CancelEdit();
    CVxDlgMatVyber::FillMaterialList(filtr);
}

void CVxDlgMatEdituj::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries the keypad modifier and is Enter all the same.
    if (m_nRezim != REZIM_SEZNAM && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // During an edit Enter and Escape end the edit, not the dialog. With Ctrl, Alt or Shift
        // held, or while browsing, the key goes to the base.
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The result is not needed: a refused save has already told the user, and the edit
            // stays open. The key is consumed either way.
            SaveEdit();
            event->accept();
            return;
        case Qt::Key_Escape:
            CancelEdit();
            event->accept();
            return;
        default:
            break;
        }
    }
    CVxDlgMatVyber::keyPressEvent(event);
}

// ---- details ----

void CVxDlgMatEdituj::OnJinyPopis()
{
    CVxDlgMatPopis dlg;
    dlg.setParent(this, dlg.windowFlags() | Qt::Dialog);
    // The dialog starts from the present prefix, suffix and inner setting; they are written back
    // only after OK.
    dlg.m_strPrefix = m_Data.m_sPredpona;
    dlg.m_strSuffix = m_Data.m_sPripona;
    dlg.m_nVnitrni = m_Data.m_bVnitrni;
    // Holds the index of the button that is to end up checked: the kind recorded at the press, or
    // POPIS_JINY once the dialog is confirmed.
    int typ = m_nTypPredJiny;
    if (dlg.runModal() == ui::ResultOk) {
        m_Data.m_iTypPopisu = typ = POPIS_JINY;
        m_Data.m_sPredpona = dlg.m_strPrefix;
        m_Data.m_sPripona = dlg.m_strSuffix;
        m_Data.m_bVnitrni = dlg.m_nVnitrni;
    }
    // The recorded kind is valid for one click. Reset to -1, it lets the fallback below take the
    // kind from m_Data when no press recorded one.
    m_nTypPredJiny = -1;
    // A cancelled dialog leaves the label kind checked as it was before the click.
    if (typ < 0)
        typ = m_Data.m_iTypPopisu;
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the three are set. With typ = 0 after a cancel, they become checked, unchecked, unchecked.
    m_Prvky.skupinaTypuPopisu->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        m_Prvky.typPopisu[i]->setChecked(i == typ);
    m_Prvky.skupinaTypuPopisu->setExclusive(true);
}

void CVxDlgMatEdituj::OnNazevZtrataFokusu()
{
    // The edit also loses the focus when an edit of the material ends; outside an edit nothing may
    // be filled in.
    if (m_nRezim == REZIM_SEZNAM)
        return;
    if (!updateData(true))
        return;
    Orizni(m_Data.m_sNazevVykres);
    // Only an empty drawing name is filled: with the name "PVC" and no drawing name, both become
    // "PVC", while a drawing name the user has entered is kept.
    if (m_Data.m_sNazevVykres.empty()) {
        m_Data.m_sNazevVykres = m_Data.m_sNazev;
        updateData(false);
    }
}

void CVxDlgMatEdituj::OnZaskrtnuti(int id)
{
    // The usage boxes and the network boxes form two separate groups, and each of them must keep
    // at least one box checked.
    const bool pouziti = id == IDC_MAT_ZTI || id == IDC_MAT_SITE;
    std::vector<QCheckBox*> skupina;
    if (pouziti) {
        skupina = {m_pMatZti, m_pMatSite};
    } else {
        for (QCheckBox* c : m_Prvky.site)
            skupina.push_back(c);
    }
    // The click has already taken effect here, so one box still checked in the group is enough and
    // nothing needs correcting.
    for (QCheckBox* c : skupina)
        if (c && c->isChecked())
            return;
    // The click removed the last check of its group, so that box is checked again. If water was
    // the only network and the user unticks it, water returns and the balloon explains why.
    if (auto* c = control<QCheckBox>(id))
        c->setChecked(true);
    m_pEditNazev->ShowErrorBalloon(L"Pro něco ten materiál určen být musí", L"Označte alesoň jednu možnost");
}

// ---- deleting ----

void CVxDlgMatEdituj::OnVymazMaterial()
{
    if (m_nRezim != REZIM_SEZNAM)
        return;
    QTreeWidgetItem* radek = m_pSeznam->currentItem();
    // A row can be current without being selected; deletion needs a row the user sees as chosen.
    if (radek == nullptr || !radek->isSelected())
        return;
    // The position is read before the row is deleted, since it decides which row becomes current
    // afterwards.
    const int index = m_pSeznam->indexOfTopLevelItem(radek);
    auto* radekMaterialu = dynamic_cast<CVyxRadekMaterialu*>(radek);
    CVyxMaterial* material = radekMaterialu ? radekMaterialu->m_pMaterial : nullptr;
    // A material is in use also through a profile that a holder points to.
    if (material && !material->MaUzivatele()) {
        // Nothing may show the material or its profiles once it is gone.
        m_Profily.DeleteAllItems();
        m_hVybranyProfil = 0;
        if (m_pMaterial == material)
            m_pMaterial = nullptr;
        {
            const QSignalBlocker ticho(m_pSeznam);
            // The row gives up its material before it is deleted, and the signals are blocked, so
            // no row-change handler works with a material about to go. The material itself is
            // removed from the catalogue after its row.
            radekMaterialu->m_pMaterial = nullptr;
            delete radek;
        }
        m_Pracovni.VymazMaterial(material->GetName());
    }
    // The row at the same place becomes current (the last one when the deleted row was last).
    const int pocet = m_pSeznam->topLevelItemCount();
    // With five rows and the last one deleted, index is 4 and pocet is 4, so row 3 is taken. When
    // the material was in use and its row stayed, the same row is chosen again.
    QTreeWidgetItem* novy = pocet > 0 ? m_pSeznam->topLevelItem(std::min(index, pocet - 1)) : nullptr;
    if (novy) {
        const QSignalBlocker ticho(m_pSeznam);
        m_pSeznam->clearSelection();
        m_pSeznam->setCurrentItem(novy);
        novy->setSelected(true);
    }
    if (novy) {
        // The selection was set with signals blocked, so the handler is called here by hand, once
        // and with the final state.
        OnZmenaRadku();
    } else {
        m_pMaterial = nullptr;
        m_Profily.DeleteAllItems();
        m_hVybranyProfil = 0;
        ShowMaterial(nullptr, POPIS_D_X_T);
    }
    // An empty list may be the result of the filter alone, so the count of the catalogue decides
    // whether the profile controls are disabled.
    if (m_Pracovni.GetPocet() == 0) {
        m_Profily.DeleteAllItems();
        EnableProfileControls(false);
    }
}

void CVxDlgMatEdituj::PustZobrazeneMaterialy()
{
    // The profile rows go first, then the material rows, then the pointers. After this call the
    // dialog shows no material, and the caller may delete or replace them.
    m_Profily.DeleteAllItems();
    m_hVybranyProfil = 0;
    {
        // clear() would otherwise announce row changes while the rows are being removed.
        const QSignalBlocker ticho(m_pSeznam);
        m_pSeznam->clear();
    }
    m_pMaterial = nullptr;
    m_pEditovany = nullptr;
}

void CVxDlgMatEdituj::VyprazdniPracovni()
{
    // The list and the profile table first: nothing may show a material that goes.
    PustZobrazeneMaterialy();
    // Used materials leave the catalogue alive; they are the editor's to free.
    for (const auto& [nazev, material] : m_Pracovni.GetMaterialy())
        if (material->MaUzivatele())
            m_Odebrane.emplace_back(material);
    // Has to follow the loop above: afterwards the catalogue no longer leads to the used
    // materials, and m_Odebrane is what still holds them.
    m_Pracovni.VymazVuvuvadaz(true);
}

void CVxDlgMatEdituj::VymazNepouzitePracovni()
{
    PustZobrazeneMaterialy();
    // A used material taken out would leave its sections pointing at a material that is
    // not in the caller's catalogue after OK, and without one after a save and an open.
    std::vector<std::wstring> nepouzite;
    // A holder of one of its profiles uses it too, as for "X".
    for (const auto& [nazev, material] : m_Pracovni.GetMaterialy())
        if (!material->MaUzivatele())
            nepouzite.emplace_back(material->GetName());
    // Deleting inside the first loop would remove the map entry the loop stands on. The names are
    // copies for the same reason: the map's key views the name of the material being deleted.
    for (const std::wstring& nazev : nepouzite)
        m_Pracovni.VymazMaterial(nazev);
}

void CVxDlgMatEdituj::SlucDoPracovniho(CVyxSezMaterialu& nacteny)
{
    // The materials pass through an archive in memory, so they are merged by the same Serialize as
    // a catalogue file: equal names are handled alike, and a failed record leaves the working
    // catalogue as it was. The source keeps its own materials; false means the whole list, not
    // just the used ones.
    os::Archive zapis(os::Archive::Mode::Store);
    nacteny.Serialize(zapis, false);
    os::Archive cteni(os::Archive::Mode::Load, zapis.memory());
    m_Pracovni.Serialize(cteni, false);
}

// ---- loading ----

void CVxDlgMatEdituj::OnNactiZeSouboru()
{
    if (m_nRezim != REZIM_SEZNAM)
        return;
    std::wstring cesta;
    try {
        if (!BrowseFileToOpen(cesta, 3))
            return;
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    const uint32_t odpoved = ZpravaTaskDialog(
        this, L"Vymazat před načtením všechny materiály? (používané materiály vymazat nelze)",
        L"Pozor, tento krok je nevratný. \nNE - načtené materiály budou přidány\n a v případě výskytu identických "
        L"názvů budete vyzváni k přepsání",
        TL_ANO | TL_NE | TL_ZRUSIT, false, IKONA_VAROVANI, nullptr, s_strTitulekZprav.c_str());
    // Only a clear yes or no goes on; any other answer leaves the materials as they are.
    if (odpoved != TL_ANO && odpoved != TL_NE)
        return;
    const std::filesystem::path soubor = os::pathFromWide(cesta);
    auto nelzeOtevrit = [&] {
        ui::messageBox(this, L"Nelze otevřít soubor" + cesta, L"Neočekávaná výjimka", ui::Buttons::Ok,
                       ui::Icon::Error);
    };
    try {
        if (odpoved == TL_ANO) {
            // The file is read completely before the materials go: a file that cannot be
            // read leaves them all.
            CVyxSezMaterialu nacteny;
            nacteny.CtiSoubor(soubor);
            VymazNepouzitePracovni();
            // Used materials have remained in the working catalogue, so names can still collide
            // here and the merge has to deal with them.
            SlucDoPracovniho(nacteny);
        } else {
            // The merge can change materials the dialog is showing, so the list, the profile table
            // and the selection are emptied first.
            m_pMaterial = nullptr;
            {
                const QSignalBlocker ticho(m_pSeznam);
                m_pSeznam->clear();
            }
            m_Profily.DeleteAllItems();
            m_hVybranyProfil = 0;
            m_Pracovni.CtiSoubor(soubor);
        }
        m_Pracovni.NastavUlozeno(false);
    } catch (const os::FileError&) {
        // Handlers are tried in order, so the two specific ones have to stand before
        // std::exception.
        nelzeOtevrit();
    } catch (const os::ArchiveError&) {
        ui::messageBox(this, L"Chyba při čtení ze souboru", L"Neočekávaná výjimka", ui::Buttons::Ok, ui::Icon::Error);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
    // Runs after a failure too, because the branch without deletion has already emptied the list;
    // the unchanged materials then appear again.
    FillMaterialList(FILTR_VSECHNY);
    EnableProfileControls(m_Pracovni.GetPocet() != 0);
}

void CVxDlgMatEdituj::OnNactiStandardni()
{
    if (m_nRezim != REZIM_SEZNAM)
        return;
    ui::Question q;
    q.kind = ui::Question::Kind::TaskDialog;
    q.owner = this;
    q.title = s_strTitulekZprav;
    q.instruction = L"Vymazat stávající materiály?";
    q.text = L"Vymazat před načtením všechny materiály (používané materiály vymazat nelze)?\nPozor, tento krok je "
             L"nevratný.\n(V případě výskytu identických názvů budete vyzváni k přepsání)";
    q.icon = ui::Icon::Warning;
    q.buttons = {{2, L"Vymazat stávající"}, {4, L"Přidat materiály"}, {8, L"Zrušit načítání"}};
    q.defaultButton = 2;
    const int odpoved = ui::prompter().ask(q).button;
    // Cancel has the value 8; it and any other answer, such as a closed question, end the loading
    // with nothing changed.
    if (odpoved != 2 && odpoved != 4)
        return;
    if (odpoved == 2) {
        // The standard catalogue is read before the materials go.
        CVyxSezMaterialu standardni;
        // NactiKatalog reports its own errors. Returning here leaves both the working materials
        // and the displayed list untouched.
        if (!standardni.NactiKatalog(true))
            return;
        VymazNepouzitePracovni();
        SlucDoPracovniho(standardni);
    } else {
        m_pMaterial = nullptr;
        {
            const QSignalBlocker ticho(m_pSeznam);
            m_pSeznam->clear();
        }
        m_Profily.DeleteAllItems();
        m_hVybranyProfil = 0;
        // The result is not tested: a failure has been reported by the call, a file that cannot be
        // read changes nothing, and the list is refilled below in either case.
        m_Pracovni.NactiKatalog(true);
    }
    m_Pracovni.NastavUlozeno(false);
    FillMaterialList(FILTR_VSECHNY);
    EnableProfileControls(m_Pracovni.GetPocet() != 0);
}

// ---- ending ----

namespace {

// True when no user (section, route) points at the material or at one of its profiles any
// more: a material in use outlives the catalogue it left until its users have moved.
bool bezUzivatelu(const CVyxMaterial& material)
{
    // The list holds the addresses of the users' own pointers. An entry counts only while that
    // pointer still leads to this material; one that has moved to a copy no longer keeps the old
    // material in use.
    for (CVyxMaterial** odkaz : material.DejOdkazy())
        if (*odkaz == &material)
            return false;
    // A profile can be held without its material being held, so its users are examined in the same
    // way.
    for (const auto& [dn, profil] : material.GetProfily())
        if (profil->JePouzivan())
            for (CVyxProfil** odkaz : profil->DejOdkazy())
                if (*odkaz == profil.get())
                    return false;
    return true;
}

} // namespace

void CVxDlgMatEdituj::PredejKatalog()
{
    if (m_pVolajici == nullptr)
        return;
    // The selection points into the working catalogue, so its name is kept and used to find the
    // caller's copy after the hand-over.
    const std::wstring nazev = m_pMaterial ? m_pMaterial->GetName() : std::wstring();
    // Nothing shows the working materials any more.
    m_Profily.DeleteAllItems();
    m_hVybranyProfil = 0;
    {
        const QSignalBlocker ticho(m_pSeznam);
        m_pSeznam->clear();
    }
    // The materials in use live on through the hand-over for their users, which then move
    // to the copies; a material its users all left goes then.
    std::vector<CVyxMaterial*> pouzivane;
    // Collected before the assignment, because afterwards the caller's catalogue lists just the
    // new copies and the old used materials could not be reached through it.
    for (const auto& [jmeno, material] : m_pVolajici->GetMaterialy())
        if (material->MaUzivatele())
            pouzivane.push_back(material);
    *m_pVolajici = m_Pracovni;
    // A damaged user file not yet kept aside stays noted with the content that will replace it.
    m_pVolajici->NastavPoskozenySoubor(m_Pracovni.DejPoskozenySoubor());
    m_pMaterial = nazev.empty() ? nullptr : m_pVolajici->NajdiMaterial(nazev);
    // The order matters: the working copies drop their links to the users first, then the users
    // are attached to the caller's copies. Only after that can bezUzivatelu tell which old
    // materials have been left by everyone.
    m_Pracovni.VymazOdkazy();
    m_pVolajici->ObnovOdkazy();
    for (CVyxMaterial* stary : pouzivane)
        if (bezUzivatelu(*stary)) {
            // The links are cleared before the deletion, so the dying material no longer refers to
            // the users that have moved on. A material that still has a user is not deleted here.
            stary->VymazOdkazy();
            delete stary;
        }
    m_bPrevzato = true;
}

void CVxDlgMatEdituj::onOk()
{
    // Codes typed for the still-selected profile reach it only on a change of selection.
    UlozKodyProfilu(m_hVybranyProfil);
    // A save the file refuses (shown by the catalogue) keeps the editor open: closed, the
    // edit would be in no file.
    if (!m_Pracovni.JeUlozeno() && !m_Pracovni.UlozKatalog())
        return;
    // Follows the save, so a refused save leaves the caller's catalogue as it was. With nothing
    // unsaved the file is not written, but the hand-over still takes place.
    PredejKatalog();
    endDialog(ui::ResultOk);
}

void CVxDlgMatEdituj::onCancel()
{
    // Typed codes are stored in the profile before the question, so that answering yes saves them
    // as well.
    UlozKodyProfilu(m_hVybranyProfil);
    if (!m_Pracovni.JeUlozeno()) {
        const int odpoved = ui::messageBox(this, L"Uložit provedené změny do souboru?", s_strTitulekZprav,
                                           ui::Buttons::YesNoCancel, ui::Icon::Question);
        // Cancelling the question returns to the editor with the changes still in the working
        // copy. The answer no falls through to the end and drops them.
        if (odpoved == ui::IdCancel)
            return;
        if (odpoved == ui::IdYes) {
            if (!m_Pracovni.UlozKatalog())
                return;
            // What was saved is what the caller works with from now on: the next save of
            // the caller's catalogue would otherwise write the old content back.
            PredejKatalog();
            endDialog(ui::ResultOk);
            return;
        }
    }
    // The working copies took over the users lists of the caller's materials. They are cleared
    // before the copies are discarded; the users go on pointing at the caller's materials, which
    // were not exchanged.
    m_Pracovni.VymazOdkazy();
    endDialog(ui::ResultCancel);
}

// ---- messages ----

ui::Result CVxDlgMatEdituj::onNotification(const ui::Notification& oznameni)
{
    // The profile table is served first; a notice its handler does not take goes on to the base,
    // like those of the other controls.
    if (oznameni.id == IDC_PROFILY) {
        ui::Result r = 0;
        if (ZpracujOznameniProfilu(oznameni, r))
            return r;
    }
    return CVxDlgMatVyber::onNotification(oznameni);
}

ui::Result CVxDlgMatEdituj::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    if (message == TLM_SETCOLUMNEDIT)
        return OnValidateProfileCell(wParam, lParam);
    return CVxDlgMatVyber::onMessage(message, wParam, lParam);
}

LResult CVxDlgMatEdituj::OnNotifyProfilu(NmHdr& hlavicka)
{
    // Wraps the table's direct notice into the form onNotification uses, so both ways end in
    // ZpracujOznameniProfilu. n.data points at the caller's header and is valid only during this
    // call.
    ui::Notification n;
    n.from = ProfilyWidget();
    n.id = IDC_PROFILY;
    n.code = hlavicka.code;
    n.data = &hlavicka;
    ui::Result r = 0;
    if (ZpracujOznameniProfilu(n, r))
        return static_cast<LResult>(r);
    // Unlike in onNotification, an unhandled notice is not passed to the base; it is answered with
    // 0.
    return 0;
}

