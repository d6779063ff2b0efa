/*
 * Builds a modal form with one row per network kind: a material edit, a size edit and a button.
 * The constructor lays the window out from a table of row texts, and the table's index also yields
 * the control ids, so the order of the table and the ids have to move together. Run keeps the
 * caller's catalogue pointer, which Katalog hands out, and then blocks until the dialog is closed.
 * Help goes through OtevriNapovedu, which the settings dialog uses as well.
 */
#include "_Dialogs/VxcDlgMatDefault.h"

#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/Dialogs/VyxIkony.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

// Ties the label of a row to the words of its tool tips. A raised POCET_RADKU without a new entry
// below still compiles and leaves null pointers in the last row, so both change together.
struct RadekSite {
    // Read as UTF-8 by the constructor.
    const char* popisek;
    const wchar_t* slova; // the words that end the row's tool tips
};

// In the order of the rows' ids.
constexpr RadekSite kRadkySiti[CVxcDlgMatDefault::POCET_RADKU] = {
    {"Kanalizace splašková:", L"splaškovou kanalizaci"},
    {"Kanalizace dešťová:", L"dešťovou kanalizaci"},
    {"Kanalizace jednotná:", L"jednotnou kanalizaci"},
    {"Vodovod:", L"vodovody"},
    {"Plynovod:", L"plynovody"},
    {"Teplovod:", L"tepelné sítě"},
    {"Elektro:", L"rozvody elektro"},
    {"Slaboproud:", L"slaboproudé sítě"},
    {"Kolektor:", L"kolektory"},
};

} // namespace

CVxcDlgMatDefault::CVxcDlgMatDefault(QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Vyber defaultní materiály pro jednotlivé sítě", IKONA_VYXCUT, IDC_NAPOVEDA)
{
    setWindowTitle(QStringLiteral("Dialog pro výběr přednastavených materiálů"));

    auto* sloupec = VytvorSloupecDialogu();
    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(8);
    mrizka->setVerticalSpacing(6);

    // The column headings: bold and red.
    auto* nadpisMaterial = ui::withControlId(new QLabel(QStringLiteral("Materiál")), IDC_NADPIS_MATERIAL);
    auto* nadpisDimenze = ui::withControlId(new QLabel(QStringLiteral("Dimenze")), IDC_NADPIS_DIMENZE);
    for (QLabel* nadpis : {nadpisMaterial, nadpisDimenze}) {
        nadpis->setFont(TucnyFont());
        // The palette is changed in a copy and set back, because palette() gives only a const
        // reference.
        QPalette paleta = nadpis->palette();
        paleta.setColor(QPalette::WindowText, QColor(255, 0, 0));
        nadpis->setPalette(paleta);
    }
    mrizka->addWidget(nadpisMaterial, 0, 1);
    mrizka->addWidget(nadpisDimenze, 0, 2);

    // The widths come from sample texts in the dialog's own font, so both columns follow the
    // font's size.
    const int sirkaMaterialu = fontMetrics().horizontalAdvance(QStringLiteral("Předizolované potrubí")) + 16;
    const int sirkaDimenze = fontMetrics().horizontalAdvance(QStringLiteral("DN 1000")) + 16;
    std::vector<QWidget*> poradi;
    // Row 4 (Plynovod) gets the ids 1740 + 3 * 4 = 1752, 1753 and 1754 and stands in grid row 5,
    // since grid row 0 holds the headings.
    for (int i = 0; i < POCET_RADKU; ++i) {
        const RadekSite& r = kRadkySiti[i];
        auto* popisek = new QLabel(QString::fromUtf8(r.popisek));
        auto* material = ui::withControlId(new QLineEdit, IdMaterialu(i));
        material->setFixedWidth(sirkaMaterialu);
        popisek->setBuddy(material);
        auto* dimenze = ui::withControlId(new QLineEdit, IdDimenze(i));
        dimenze->setFixedWidth(sirkaDimenze);
        auto* vyber = ui::withControlId(new QPushButton(QStringLiteral("....")), IdVyberu(i));
        vyber->setFixedWidth(vyber->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 20);
        // The buttons choose nothing yet.
        vyber->setAutoDefault(false);
        mrizka->addWidget(popisek, i + 1, 0);
        mrizka->addWidget(material, i + 1, 1);
        mrizka->addWidget(dimenze, i + 1, 2);
        mrizka->addWidget(vyber, i + 1, 3);
        poradi.insert(poradi.end(), {static_cast<QWidget*>(material), dimenze, vyber});

        // A std::wstring is needed for the + below: two plain wide literals cannot be added.
        const std::wstring slova = r.slova;
        AddToolTip(IdMaterialu(i), L"Předdefinovaný materiál pro " + slova);
        AddToolTip(IdDimenze(i), L"Předdefinovaná dimenze pro " + slova);
        AddToolTip(IdVyberu(i), L"Vyber materiál a dimenzi pro " + slova);
    }
    // Column 4 is empty and takes the spare width, which keeps the rows together on the left.
    mrizka->setColumnStretch(4, 1);
    sloupec->addLayout(mrizka);
    sloupec->addStretch(1);

    // Foot: help on the left, OK and "Zruš" on the right.
    auto* pata = new QHBoxLayout;
    auto* bNapoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    bNapoveda->setFixedWidth(bNapoveda->fontMetrics().horizontalAdvance(QStringLiteral("++")) + 20);
    bNapoveda->setAutoDefault(false);
    pata->addWidget(bNapoveda);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Zruš"));
    sloupec->addLayout(pata);
    poradi.insert(poradi.end(), {static_cast<QWidget*>(ok), zrusit, bNapoveda});
    // Each call links one neighbouring pair, so the 9 * 3 + 3 = 30 controls need 29 links.
    for (std::size_t i = 1; i < poradi.size(); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);

    // Room for the header above its rule (the column's margins are the rule's).
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);

    connect(bNapoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });
}

CVxcDlgMatDefault::~CVxcDlgMatDefault() = default;

// Only the pointer is stored, so the catalogue has to outlive any use of Katalog(). It is set
// before the modal loop starts, because runModal returns only after the dialog has closed.
int CVxcDlgMatDefault::Run(CVyxSezMaterialu* katalog)
{
    m_pKatalog = katalog;
    return runModal();
}

void CVxcDlgMatDefault::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }
