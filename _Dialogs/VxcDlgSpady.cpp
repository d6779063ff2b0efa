/*
 * Builds a form of seven rows, one for each entry of a constant table, with a slope and a cover
 * field in every row. All the work is done in the constructor: the table supplies the labels and
 * control ids, and the limits and steps of the header go to the spin buttons. The edits are
 * gathered on the way into a list that sets the keyboard order once OK and Cancel exist.
 */
#include "_Dialogs/VxcDlgSpady.h"

#include "_Dialogs/KonstantyDialogu.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxIkony.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

struct RadekSpadu {
    // UTF-8 text, so the constructor decodes it with fromUtf8; fromLatin1 would spoil the accented
    // letters.
    const char* popisek;
    int spad, spinSpadu, kryti, spinKryti;
};

constexpr RadekSpadu kRadkySpadu[] = {
    {"Kanalizace splašková:", 1909, 1916, 1938, 1940},
    {"Kanalizace dešťová:", 1910, 1917, 1943, 1944},
    {"Kanalizace jednotná:", 1912, 1918, 1945, 1946},
    {"Vodovod:", 1914, 1920, 1947, 1948},
    {"Plynovod:", 1915, 1923, 1949, 1950},
    {"Teplovod:", 1926, 1932, 1951, 1952},
    {"Kabely:", 1935, 1936, 1953, 1954},
};

} // namespace

CVxcDlgSpady::CVxcDlgSpady(QWidget* rodic) : CVxAcDialog(IDD, rodic, L"Zadej spád", IKONA_MATERIAL, BEZ_NAPOVEDY)
{
    setWindowTitle(QStringLiteral("Defaultní spády sítí"));

    auto* sloupec = VytvorSloupecDialogu();
    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(6);
    mrizka->setVerticalSpacing(6);
    // Label | slope edit, spin, ‰ | cover edit, spin, m
    mrizka->addWidget(new QLabel(QStringLiteral("Spád")), 0, 1, 1, 3);
    mrizka->addWidget(new QLabel(QStringLiteral("Min. krytí")), 0, 5, 1, 3);
    // Column 4 holds no widget; it is a 14 pixel gap between the slope and the cover group.
    mrizka->setColumnMinimumWidth(4, 14);

    // All edits share one width, that of six characters in the dialog's font plus 16 pixels, so
    // the columns line up.
    const int sirkaCisla = fontMetrics().horizontalAdvance(QStringLiteral("000.00")) + 16;
    std::vector<QWidget*> poradi;
    int r = 1;
    for (const RadekSpadu& k : kRadkySpadu) {
        auto* popisek = new QLabel(QString::fromUtf8(k.popisek));
        auto* spad =
            ui::withControlId(new CDoubleEdit(1, true, -1000.0, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), k.spad);
        auto* kryti =
            ui::withControlId(new CDoubleEdit(2, true, -1000.0, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), k.kryti);
        auto* spinSpadu = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, MAX_SPAD, KROK_SPADU, 0.0), k.spinSpadu);
        auto* spinKryti = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, MAX_KRYTI, KROK_KRYTI, 0.0), k.spinKryti);
        for (CDoubleEdit* e : {spad, kryti}) {
            e->setFixedWidth(sirkaCisla);
            e->setAlignment(Qt::AlignRight);
        }
        spinSpadu->SetBuddy(spad);
        spinKryti->SetBuddy(kryti);
        popisek->setBuddy(spad);
        mrizka->addWidget(popisek, r, 0);
        mrizka->addWidget(spad, r, 1);
        mrizka->addWidget(spinSpadu, r, 2);
        mrizka->addWidget(new QLabel(QStringLiteral("‰")), r, 3);
        mrizka->addWidget(kryti, r, 5);
        mrizka->addWidget(spinKryti, r, 6);
        mrizka->addWidget(new QLabel(QStringLiteral("m")), r, 7);
        // Only the edits join the keyboard order, slope before cover; the spin buttons are left
        // out of it.
        poradi.insert(poradi.end(), {static_cast<QWidget*>(spad), kryti});
        AddToolTip(k.spad, L"Zadejte minimální spád");
        AddToolTip(k.kryti, L"Zadejte minimální krytí");
        ++r;
    }
    // Column 8 is empty and takes the spare width, so the fields stay together at the left when
    // the dialog grows.
    mrizka->setColumnStretch(8, 1);
    sloupec->addLayout(mrizka);
    sloupec->addStretch(1);

    auto [ok, zrusit] = PridejTlacitkaOkZrusit(sloupec, QStringLiteral("Cancel"));
    poradi.insert(poradi.end(), {static_cast<QWidget*>(ok), zrusit});
    // Seven rows of two edits and the two buttons make 16 widgets, linked here as 15 neighbouring
    // pairs.
    for (std::size_t i = 1; i < poradi.size(); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);

    // Room for the header above its rule.
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);
}

CVxcDlgSpady::~CVxcDlgSpady() = default;
