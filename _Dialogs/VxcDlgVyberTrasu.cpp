/*
 * Runs a modal picker that lets the user choose one route from a list handed in by the caller. The
 * static entry point builds the dialog and runs it; the constructor lays out the controls, and the
 * rows are filled when the dialog initialises. Each row carries the address of its route, which
 * both confirming and showing the route in the drawing read back from the selected row. The dialog
 * changes no route itself: the caller gets the chosen pointer and acts on it.
 */
#include "_Dialogs/VxcDlgVyberTrasu.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "host/Host.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Shared by the legend labels and the rows they explain, so the two cannot drift apart.
const QColor CVxcDlgVyberTrasu::BarvaCiziTrasy(255, 0, 0);

CVxcDlgVyberTrasu::CVxcDlgVyberTrasu(CVyxSit* sit, const std::vector<CVyxTrasa*>& trasy, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Vyber trasu", IKONA_VYXCUT, IDC_NAPOVEDA), m_pSit(sit), m_Trasy(trasy)
{
    // An empty list is refused before any control is created, so callers must check that there is
    // something to choose from.
    if (m_Trasy.empty())
        VYX_THROW("Předaný vektor tras je NULL neb prázdný");
    setWindowTitle(QStringLiteral("Vyber trasu"));
    auto* svisle = VytvorSloupecDialogu();

    m_pSeznam = ui::withControlId(new QTreeWidget, IDC_SEZNAM);
    m_pSeznam->setRootIsDecorated(false);
    m_pSeznam->setItemsExpandable(false);
    m_pSeznam->setAllColumnsShowFocus(true);
    m_pSeznam->setUniformRowHeights(true);
    m_pSeznam->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pSeznam->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pSeznam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows told apart by alternating shades rather than the list view's grid lines, which
    // a style sheet would draw at the cost of the selection's colours.
    m_pSeznam->setAlternatingRowColors(true);
    // Measured in the current font, about 44 average characters by 9 text lines, so the minimum
    // grows with larger fonts.
    m_pSeznam->setMinimumSize(fontMetrics().averageCharWidth() * 44, fontMetrics().height() * 9);
    svisle->addWidget(m_pSeznam, 1);

    // The legend reads as one sentence: "Červeně jsou označeny trasy z jiné sítě".
    auto* radekLegendy = new QHBoxLayout;
    radekLegendy->setSpacing(4);
    auto* legenda = ui::withControlId(new QLabel(QStringLiteral("Červeně jsou označeny trasy")), IDC_LEGENDA);
    auto* legenda2 = ui::withControlId(new QLabel(QStringLiteral("z jiné sítě")), IDC_LEGENDA2);
    for (QLabel* l : {legenda, legenda2}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, BarvaCiziTrasy);
        l->setPalette(p);
        radekLegendy->addWidget(l);
    }
    radekLegendy->addStretch(1);
    svisle->addLayout(radekLegendy);

    auto* pata = new QHBoxLayout;
    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    auto* ukaz = ui::withControlId(new QPushButton(QStringLiteral("Ukaž...")), IDC_UKAZ);
    // Keeps this button from becoming the dialog's default one, so that Enter is left to the
    // confirming button.
    ukaz->setAutoDefault(false);
    pata->addWidget(napoveda);
    pata->addWidget(ukaz);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Cancel"));
    ok->setText(QStringLiteral("Vyber"));
    svisle->addLayout(pata);

    // The chain sets the keyboard order list, Vyber, Cancel, Ukaž, ?, which differs from the order
    // in which the footer is laid out.
    setTabOrder(m_pSeznam, ok);
    setTabOrder(ok, zrusit);
    setTabOrder(zrusit, ukaz);
    setTabOrder(ukaz, napoveda);

    AddToolTip(IDC_SEZNAM, L"Vyber trasu se kterou se vybraná trasa spojí");
    AddToolTip(IDC_UKAZ, L"Ukázat trasu v situaci");
    AddToolTip(ui::ResultOk, L"Vybrat a spojit trasy");
    AddToolTip(ui::ResultCancel, L"Zrušit a vrátit se do hlavního dialogu");

    connect(ukaz, &QPushButton::clicked, this, [this] { OnShow(); });
    connect(napoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });
}

CVxcDlgVyberTrasu::~CVxcDlgVyberTrasu() = default;

// Returns true only for a confirmed choice; otherwise vybrana keeps whatever value the caller gave
// it.
bool CVxcDlgVyberTrasu::Vyber(QWidget* rodic, CVyxSit* sit, const std::vector<CVyxTrasa*>& trasy,
                              CVyxTrasa*& vybrana)
{
    CVxcDlgVyberTrasu dlg(sit, trasy, rodic);
    if (dlg.runModal() != ui::ResultOk || !dlg.VybranaTrasa())
        return false;
    vybrana = dlg.VybranaTrasa();
    return true;
}

// Reverses the cast made when the rows are filled: column 0 holds the route's address as an
// integer under UserRole. The row does not own the route, so the route must exist for as long as
// the dialog is open. A null row gives null.
CVyxTrasa* CVxcDlgVyberTrasu::TrasaRadku(const QTreeWidgetItem* radek)
{
    return radek ? reinterpret_cast<CVyxTrasa*>(radek->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

bool CVxcDlgVyberTrasu::initDialog()
{
    // Column 0 "Trasa" of 70 pixels; with a network column 1 "Síť" takes the rest of the
    // width.
    if (m_pSit) {
        m_pSeznam->setColumnCount(2);
        m_pSeznam->setHeaderLabels({QStringLiteral("Trasa"), QStringLiteral("Síť")});
    } else {
        m_pSeznam->setColumnCount(1);
        m_pSeznam->setHeaderLabels({QStringLiteral("Trasa")});
    }
    // Only the network column may stretch; with a single column, stretching would override the
    // fixed width set below.
    m_pSeznam->header()->setStretchLastSection(m_pSit != nullptr);
    m_pSeznam->header()->setSectionsMovable(false);
    m_pSeznam->setColumnWidth(0, SIRKA_SLOUPCE_TRASY);
    for (CVyxTrasa* trasa : m_Trasy) {
        // Null entries get no row, so the list can be shorter than the vector.
        if (!trasa)
            continue;
        auto* radek = new QTreeWidgetItem(m_pSeznam);
        const QString nazev = QString::fromWCharArray(trasa->GetName());
        radek->setText(0, nazev);
        radek->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(trasa)));
        if (!m_pSit)
            continue;
        CVyxBaseSit* jeho = trasa->GetSit();
        // A route of the dialog's own network keeps the normal colour and an empty second column.
        // A route of another network shows that network's name and turns red in both columns; one
        // with no network at all also turns red, but with empty text.
        if (jeho != static_cast<CVyxBaseSit*>(m_pSit)) {
            radek->setText(1, jeho ? QString::fromWCharArray(jeho->GetName()) : QString());
            for (int sloupec = 0; sloupec < 2; ++sloupec)
                radek->setForeground(sloupec, BarvaCiziTrasy);
        }
    }
    CVxAcDialog::initDialog();
    m_pSeznam->setFocus();
    return true;
}

CVyxTrasa* CVxcDlgVyberTrasu::VybranyRadek() const
{
    // The list allows a single selection, so the first item is the only one.
    const QList<QTreeWidgetItem*> vybrane = m_pSeznam->selectedItems();
    return vybrane.isEmpty() ? nullptr : TrasaRadku(vybrane.front());
}

// With nothing selected the dialog stays open and no result is stored.
void CVxcDlgVyberTrasu::onOk()
{
    CVyxTrasa* trasa = VybranyRadek();
    if (!trasa)
        return;
    m_pVybrana = trasa;
    endDialog(ui::ResultOk);
}

void CVxcDlgVyberTrasu::OnShow()
{
    CVyxTrasa* trasa = VybranyRadek();
    if (!trasa)
        return;
    // The main dialog hides itself, its page and this dialog while the route is shown,
    // and waits for Enter before it gives them back; without a main dialog (the picker on
    // its own) the route is only shown.
    CVxcDlgMain* hlavni = g_pMainDialog;
    // True only while the main dialog is hidden and still has to be brought back. If GoToEditor
    // throws, or there is no main dialog, it stays false and the handler below never touches
    // hlavni.
    bool vEditoru = false;
    try {
        if (hlavni) {
            hlavni->GoToEditor(this);
            vEditoru = true;
        }
        // Zooming needs both loaded settings and the switch turned on; without settings the route
        // is shown unzoomed.
        trasa->UkazVSituaci(g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ), 1);
        // Cleared before the return call, so that an exception thrown by ReturnFromEditor itself
        // does not make the handler call it a second time.
        vEditoru = false;
        if (hlavni)
            hlavni->ReturnFromEditor(2, true);
    } catch (const std::exception& e) {
        if (vEditoru) {
            // A second failure while returning is swallowed so that the first exception is the one
            // reported.
            try {
                hlavni->ReturnFromEditor(2, false);
            } catch (const std::exception&) {
            }
        }
        UkazVyjimku(e, this);
    }
    // Reached after success and after a caught exception alike, so the status text is cleared
    // either way, provided a host exists.
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setStatusText(-5, L"");
    m_pSeznam->setFocus();
}

void CVxcDlgVyberTrasu::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }
