/*
 * Edits a word of crossing-label flags through check boxes described by one table, kBoxy. The
 * constructor makes the boxes from the table, lays them out and sets the tab order, and
 * exchangeData walks the same table to load and save them, so each box stays tied to its bit by
 * its id. Work is done on the member m_iPriznaky, and the target word changes only in onOk, so
 * Cancel leaves it alone. Ticking one box of a dimension or route-name pair unticks its partner
 * through OnDvojice.
 */
#include "_Dialogs/VxcDlgPopisXis.h"

#include "_Spolecny/Dialogs/VyxIkony.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace {

// One check box: its control id, the flag it edits, its caption in UTF-8 and its tool tip. A new
// row must also be placed in a layout by the constructor, which positions the boxes by id.
struct BoxPopisu {
    int id;
    int32_t bit;
    const char* text;
    const wchar_t* tip;
};

// In the order of the dialog's tab stops.
constexpr BoxPopisu kBoxy[] = {
    {CVxcDlgPopisXis::IDC_KACENA, POPIS_XIS_KACENA, "Kresli kačenu", L"U kříženého úseku zobrazí výškovou kótu"},
    {CVxcDlgPopisXis::IDC_KOTY, POPIS_XIS_KOTY, "Kresli kóty", L"Okótuje zvdálenost křížících se sítí"},
    {CVxcDlgPopisXis::IDC_POTRUBI_V_REZU, POPIS_XIS_POTRUBI_V_REZU, "Potrubí v řezu",
     L"Nakreslí do řezu příčný řez potrubím (elipsu)"},
    {CVxcDlgPopisXis::IDC_MATERIAL, POPIS_XIS_MATERIAL, "Materiál", L"V popisu křížení zobrazí název materiálu"},
    {CVxcDlgPopisXis::IDC_NAZEV_SITE, POPIS_XIS_NAZEV_SITE, "Název sítě", L"V popisu křížení zobrazí název sítě"},
    {CVxcDlgPopisXis::IDC_DIMENZE, POPIS_XIS_DIMENZE, "Dimenze", L"V popisu křížení zobrazí popis dizmenze"},
    {CVxcDlgPopisXis::IDC_KRATKA_DIMENZE, POPIS_XIS_KRATKA_DIMENZE, "Krátká dimenze",
     L"V popisu křížení zobrazí zkrácený popis dimenze"},
    {CVxcDlgPopisXis::IDC_NAZEV_TRASY, POPIS_XIS_NAZEV_TRASY, "Název trasy", L"V popisu křížení zobrazí název trasy"},
    {CVxcDlgPopisXis::IDC_KRATKY_NAZEV_TRASY, POPIS_XIS_KRATKY_NAZEV_TRASY, "Krátký název trasy",
     L"V popisu křížení zobrazí zkrácený název trasy"},
};

} // namespace

CVxcDlgPopisXis::CVxcDlgPopisXis(int32_t priznaky, int32_t* cil, bool skrytVolbyTras, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Nastav zobrazení pro křížení v řezu", IKONA_VYXCUT, BEZ_NAPOVEDY),
      m_iPriznaky(priznaky), m_pCil(cil), m_bSkrytVolbyTras(skrytVolbyTras)
{
    setWindowTitle(QStringLiteral("Definice popisu křížení"));

    std::map<int, QCheckBox*> boxy;
    for (const BoxPopisu& b : kBoxy) {
        auto* box = new QCheckBox(QString::fromUtf8(b.text));
        ui::setControlId(box, b.id);
        boxy[b.id] = box;
        AddToolTip(b.id, b.tip);
    }

    auto* sloupec = VytvorSloupecDialogu();

    // What is drawn into the profile at a crossing.
    auto* kresleni = new QGroupBox(QStringLiteral("Kreslení v řezu"));
    auto* vKresleni = new QVBoxLayout(kresleni);
    vKresleni->addWidget(boxy[IDC_KACENA]);
    vKresleni->addWidget(boxy[IDC_KOTY]);
    vKresleni->addWidget(boxy[IDC_POTRUBI_V_REZU]);
    sloupec->addWidget(kresleni);

    // What the crossing's label says; each exclusive pair shares a row.
    auto* popis = new QGroupBox(QStringLiteral("Text popisu křížení"));
    auto* mPopis = new QGridLayout(popis);
    mPopis->setHorizontalSpacing(24);
    mPopis->addWidget(boxy[IDC_MATERIAL], 0, 0);
    mPopis->addWidget(boxy[IDC_NAZEV_SITE], 0, 1);
    mPopis->addWidget(boxy[IDC_DIMENZE], 1, 0);
    mPopis->addWidget(boxy[IDC_KRATKA_DIMENZE], 1, 1);
    mPopis->addWidget(boxy[IDC_NAZEV_TRASY], 2, 0);
    mPopis->addWidget(boxy[IDC_KRATKY_NAZEV_TRASY], 2, 1);
    mPopis->setColumnStretch(2, 1);
    sloupec->addWidget(popis);
    sloupec->addStretch(1);

    auto [ok, zrusit] = PridejTlacitkaOkZrusit(sloupec, QStringLiteral("Cancel"));
    // Chains each box to the one before it in kBoxy, then the last box to OK and OK to Cancel. The
    // first box has no predecessor, hence the null start.
    QWidget* predchozi = nullptr;
    for (const BoxPopisu& b : kBoxy) {
        if (predchozi)
            setTabOrder(predchozi, boxy[b.id]);
        predchozi = boxy[b.id];
    }
    setTabOrder(predchozi, ok);
    setTabOrder(ok, zrusit);

    // Room for the header above its rule (the column's margins are the rule's).
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);

    const std::pair<int, int> dvojice[] = {{IDC_DIMENZE, IDC_KRATKA_DIMENZE},
                                           {IDC_NAZEV_TRASY, IDC_KRATKY_NAZEV_TRASY}};
    // Both directions are connected, so ticking either box clears the other. clicked is not
    // emitted by setChecked, so clearing the partner does not start a second round.
    for (const auto& [a, b] : dvojice) {
        connect(boxy[a], &QCheckBox::clicked, this, [this, a = a, b = b](bool z) { OnDvojice(a, z, b); });
        connect(boxy[b], &QCheckBox::clicked, this, [this, a = a, b = b](bool z) { OnDvojice(b, z, a); });
    }
}

bool CVxcDlgPopisXis::initDialog()
{
    // The boxes are only hidden: exchangeData still carries their two bits, so the route-name
    // flags return as they came.
    if (m_bSkrytVolbyTras) {
        control(IDC_NAZEV_TRASY)->hide();
        control(IDC_KRATKY_NAZEV_TRASY)->hide();
    }
    // Loads the boxes, then sizes the dialog to what is shown.
    return CVxAcDialog::initDialog();
}

void CVxcDlgPopisXis::exchangeData(ui::DataExchange& dx)
{
    for (const BoxPopisu& b : kBoxy) {
        // On loading, the box takes the bit; on saving, only this bit is set or cleared. A word
        // 0x203 with the first box unticked becomes 0x202, the bit 0x200 having no box here.
        bool zaskrtnuto = (m_iPriznaky & b.bit) != 0;
        dx.check(b.id, zaskrtnuto);
        if (dx.saving())
            m_iPriznaky = zaskrtnuto ? (m_iPriznaky | b.bit) : (m_iPriznaky & ~b.bit);
    }
}

void CVxcDlgPopisXis::OnDvojice(int, bool zaskrtnuto, int druhy)
{
    if (!zaskrtnuto)
        return;
    if (auto* box = control<QCheckBox>(druhy))
        box->setChecked(false);
}

void CVxcDlgPopisXis::onOk()
{
    if (!updateData(true))
        return;
    // A null target is allowed; the caller then reads the result from m_iPriznaky.
    if (m_pCil)
        *m_pCil = m_iPriznaky;
    endDialog(ui::ResultOk);
}
