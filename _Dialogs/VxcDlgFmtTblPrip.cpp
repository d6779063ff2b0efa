/*
 * Edits a bit mask of table columns through eight check boxes. The constructor stores the mask and
 * builds the boxes under their control ids, and exchangeData uses those ids to carry the bits both
 * ways, so the id ties a box to its column.
 */
#include "_Dialogs/VxcDlgFmtTblPrip.h"

#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/Dialogs/VyxIkony.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CVxcDlgFmtTblPrip::CVxcDlgFmtTblPrip(uint32_t sloupce, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Zadej obsah tabulky přípojek", IKONA_VYXCUT, IDC_NAPOVEDA), m_uSloupce(sloupce)
{
    setWindowTitle(QStringLiteral("Nastavení formátu (obsahu) tabulky přípojek"));
    auto* sloupec = VytvorSloupecDialogu();
    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(24);
    auto box = [](int id, const char* text) { return ui::withControlId(new QCheckBox(QString::fromUtf8(text)), id); };
    // The grid position is free to change, because the bit comes from the id and not from the
    // order here.
    mrizka->addWidget(box(IDC_DELKA, "Délka přípojky"), 0, 0);
    mrizka->addWidget(box(IDC_SPAD, "Spád přípojky"), 1, 0);
    mrizka->addWidget(box(IDC_NIVELETA_KONCE, "Niveleta konce"), 2, 0);
    mrizka->addWidget(box(IDC_NIVELETA_NAPOJENI, "Niveleta v místě napojení"), 3, 0);
    mrizka->addWidget(box(IDC_NIVELETA_HLAVNI, "Niveleta hlavní trasy v místě napojení"), 4, 0);
    mrizka->addWidget(box(IDC_POPIS, "Popis přípojky"), 0, 1);
    mrizka->addWidget(box(IDC_MATERIAL, "Materiál"), 1, 1);
    mrizka->addWidget(box(IDC_DIMENZE, "Dimenze"), 2, 1);
    sloupec->addLayout(mrizka);
    sloupec->addSpacing(6);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(sloupec, QStringLiteral("Cancel"));
    (void)ok;
    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    // Keeps Enter from pressing the help button when it has the focus.
    napoveda->setAutoDefault(false);
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    // Relies on the button row being the last item in the column, so nothing may be added to it
    // after the OK and Cancel call above.
    if (auto* radek = qobject_cast<QHBoxLayout*>(sloupec->itemAt(sloupec->count() - 1)->layout()))
        radek->insertWidget(radek->indexOf(zrusit) + 1, napoveda);
    connect(napoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });
}

CVxcDlgFmtTblPrip::~CVxcDlgFmtTblPrip() = default;

bool CVxcDlgFmtTblPrip::initDialog()
{
    CVxAcDialog::initDialog();
    return true;
}

void CVxcDlgFmtTblPrip::exchangeData(ui::DataExchange& dx)
{
    // The ids must stay consecutive from IDC_POPIS to IDC_DIMENZE. Mask 5 ticks 1630 and 1632;
    // unticking 1632 saves 1. Bits above the eighth pass through unchanged.
    for (int id = IDC_POPIS; id <= IDC_DIMENZE; ++id) {
        bool zaskrtnuto = (m_uSloupce & Bit(id)) != 0;
        dx.check(id, zaskrtnuto);
        if (dx.saving())
            m_uSloupce = zaskrtnuto ? (m_uSloupce | Bit(id)) : (m_uSloupce & ~Bit(id));
    }
}

void CVxcDlgFmtTblPrip::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }
