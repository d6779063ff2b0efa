/*
 * Shows the choices held in the caller's options and writes them back when the user confirms.
 * initDialog copies the options into the controls, three slots keep the radio buttons, the tree
 * and the three-state box in step while the user edits, and onOk checks both prefixes before it
 * stores anything. The tree and the three-state box set each other, so m_bMeniSe marks the times
 * when code changes the tree and the tree's slot must stay out.
 */
#include "_Spolecny/Dialogs/VxDlgPredpony.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <set>
#include <string>
#include <utility>

namespace {

// The ids tie the controls to their tooltips. The header's notes on the slots name controls by
// these numbers: 3010 is the edit with the drawing's prefix, 3016 the three-state box.
constexpr int IDC_PREDPONA_VYKRESU = 3010;
constexpr int IDC_PREDPONA_GLOBALNI = 3012;
constexpr int IDC_POUZIT_VYKRES = 3013;
constexpr int IDC_POUZIT_GLOBALNI = 3014;
constexpr int IDC_PREJMENOVAT = 3015;
constexpr int IDC_I_DALSI = 3016;
constexpr int IDC_PRENASTAVIT = 3018;
constexpr int IDC_NEPTAT = 3019;
constexpr int IDC_STROM = 3020;
constexpr int IDC_POUZIT = 3021;
constexpr int IDC_NADPIS = 3022;
constexpr int IDC_NAPOVEDA = 4000;

} // namespace

// The options are kept by reference, so they must outlive the dialog.
CVxDlgPredpony::CVxDlgPredpony(VolbyDialoguPredpony& volby, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Nastavení předpony", 4000, BEZ_NAPOVEDY), m_Volby(volby)
{
    setWindowTitle(QStringLiteral("Nastavení předpon hladin"));
    auto* mrizka = new QGridLayout(this);
    mrizka->setContentsMargins(16, 56, 16, 12);

    m_pNadpis = ui::withControlId(new QLabel(QStringLiteral("Ve výkresu je jiná předpona, než je nastavená")), IDC_NADPIS);
    mrizka->addWidget(m_pNadpis, 0, 0, 1, 3);
    mrizka->addWidget(new QLabel(QStringLiteral("Výkres:")), 1, 0);
    m_pVykresu = ui::withControlId(new CCheckedEdit(IsValidPrefix, IsWordText, UpperCaseCharCallback, nullptr, nullptr, true, -1),
                     IDC_PREDPONA_VYKRESU);
    mrizka->addWidget(m_pVykresu, 1, 1);
    mrizka->addWidget(new QLabel(QStringLiteral("Globální:")), 2, 0);
    m_pGlobalni = ui::withControlId(new CCheckedEdit(IsValidPrefix, IsWordText, UpperCaseCharCallback, nullptr, nullptr, false, -1),
                      IDC_PREDPONA_GLOBALNI);
    mrizka->addWidget(m_pGlobalni, 2, 1);

    m_pPouzit = ui::withControlId(new QLabel(QStringLiteral("Použít:")), IDC_POUZIT);
    mrizka->addWidget(m_pPouzit, 3, 0, 1, 2);
    m_pRadioVykresu = ui::withControlId(new QRadioButton(QStringLiteral("Předponu nastavenou ve výkresu")), IDC_POUZIT_VYKRES);
    m_pRadioGlobalni = ui::withControlId(new QRadioButton(QStringLiteral("Globálně nastavenou předponu")), IDC_POUZIT_GLOBALNI);
    mrizka->addWidget(m_pRadioVykresu, 4, 0, 1, 2);
    mrizka->addWidget(m_pRadioGlobalni, 5, 0, 1, 2);
    m_pPrenastavit = ui::withControlId(new QCheckBox(QStringLiteral("Přenastavit předponu v dwg")), IDC_PRENASTAVIT);
    m_pPrejmenovat = ui::withControlId(new QCheckBox(QStringLiteral("Přenastavit názvy hladin")), IDC_PREJMENOVAT);
    m_pIDalsi = ui::withControlId(new QCheckBox(QStringLiteral("Sjednotit i další hladiny")), IDC_I_DALSI);
    // The third state is there to show a partly checked tree. PriKliknutiIDalsi turns each click
    // back into a plain yes or no.
    m_pIDalsi->setTristate(true);
    m_pNeptat = ui::withControlId(new QCheckBox(QStringLiteral("Příště se neptat")), IDC_NEPTAT);
    mrizka->addWidget(m_pPrenastavit, 6, 0, 1, 2);
    mrizka->addWidget(m_pPrejmenovat, 7, 0, 1, 2);
    mrizka->addWidget(m_pIDalsi, 8, 0, 1, 2);
    mrizka->addWidget(m_pNeptat, 9, 0, 1, 2);

    m_pStrom = ui::withControlId(new QTreeWidget, IDC_STROM);
    m_pStrom->setHeaderHidden(true);
    mrizka->addWidget(m_pStrom, 1, 2, 9, 1);

    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    auto* ok = ui::withControlId(new QPushButton(QStringLiteral("OK")), ui::ResultOk);
    auto* zrusit = ui::withControlId(new QPushButton(QStringLiteral("Zrušit")), ui::ResultCancel);
    ok->setDefault(true);
    mrizka->addWidget(napoveda, 10, 0);
    mrizka->addWidget(ok, 10, 1);
    mrizka->addWidget(zrusit, 10, 2);
    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(zrusit, &QPushButton::clicked, this, [this] { onCancel(); });

    AddToolTip(IDC_PREDPONA_VYKRESU, L"Předpona nastavená v aktuálním výkrese");
    AddToolTip(IDC_PREDPONA_GLOBALNI, L"Globální předpona nastavená v utilitách");
    AddToolTip(IDC_POUZIT_VYKRES, L"Nastavit globální předponu podle předpony v aktuálním výkresu");
    AddToolTip(IDC_POUZIT_GLOBALNI, L"Nastavit předponu ve výkresu podle globální předpony");
    AddToolTip(IDC_PRENASTAVIT, L"Přenastavit předponu v aktuálním výkrese");
    AddToolTip(IDC_PREJMENOVAT, L"Vyměnit předponu v názvech hladin v aktuálním výkrese");
    AddToolTip(IDC_I_DALSI, L"Vyměnit i další nalezené předpony v názvech hladin");
    AddToolTip(IDC_NEPTAT, L"Příště se neptat a použít vždy toto nastavení");
    AddToolTip(IDC_STROM, L"Seznam předpon nalezených v aktuálním výkrese");
    AddToolTip(ui::ResultOk, L"Ukončí dialog a provede nastavené volby");
    AddToolTip(ui::ResultCancel, L"Použije předponu z výkresu a nic nemění, nepřejmenovává a neslučuje");

    // Connected after the controls are built, so building them runs no slot. The signals differ:
    // clicked is not emitted by setCheckState, so the box can be set from code freely, while
    // itemChanged also reports check states set from code and needs the m_bMeniSe guard.
    connect(m_pVykresu, &QLineEdit::textChanged, this, [this] { PriZmenePredponyVykresu(); });
    connect(m_pIDalsi, &QCheckBox::clicked, this, [this] { PriKliknutiIDalsi(); });
    connect(m_pStrom, &QTreeWidget::itemChanged, this, [this] { PriZmeneStromu(); });
}

bool CVxDlgPredpony::initDialog()
{
    CVxAcDialog::initDialog();
    m_pVykresu->setText(QString::fromStdWString(m_Volby.vykresu));
    m_pGlobalni->setText(QString::fromStdWString(m_Volby.globalni));
    (m_Volby.pouzitGlobalni ? m_pRadioGlobalni : m_pRadioVykresu)->setChecked(true);
    m_pPrenastavit->setChecked(m_Volby.prenastavit);
    m_pPrejmenovat->setChecked(m_Volby.prejmenovat);
    m_pNeptat->setChecked(m_Volby.neptat);
    // Setting up an item emits itemChanged; without the flag the slot would recount a half-filled
    // tree for each one.
    m_bMeniSe = true;
    for (const std::wstring& p : m_Volby.dalsi) {
        auto* polozka = new QTreeWidgetItem(m_pStrom, QStringList(QString::fromStdWString(p)));
        polozka->setFlags(polozka->flags() | Qt::ItemIsUserCheckable);
        // All families start in the same state, so the box can be set below straight from iDalsi
        // and does not start as partial.
        polozka->setCheckState(0, m_Volby.iDalsi ? Qt::Checked : Qt::Unchecked);
    }
    m_bMeniSe = false;
    m_pIDalsi->setCheckState(m_Volby.iDalsi ? Qt::Checked : Qt::Unchecked);
    // The hidden box still holds the value loaded above, so onOk hands neptat back unchanged.
    if (m_Volby.danaGlobalni) {
        m_pNadpis->setText(QStringLiteral("Nastavte co s předponami v aktuálním výkrese:"));
        m_pNeptat->hide();
    }
    m_pPouzit->setFont(TucnyFont());
    m_pNadpis->setFont(TucnyFont());
    // Putting an empty text into an empty edit emits no textChanged, so the rule of
    // PriZmenePredponyVykresu is applied here by hand. It comes after the radio buttons are loaded
    // because it overrides pouzitGlobalni.
    if (m_Volby.vykresu.empty()) {
        m_pRadioGlobalni->setChecked(true);
        m_pRadioVykresu->setEnabled(false);
    }
    // Without families there is nothing to choose. The disabled boxes keep their loaded states,
    // and onOk still reads them.
    if (m_pStrom->topLevelItemCount() == 0) {
        m_pPrejmenovat->setEnabled(false);
        m_pIDalsi->setEnabled(false);
    }
    return true;
}

void CVxDlgPredpony::PriZmenePredponyVykresu()
{
    const bool prazdna = m_pVykresu->text().isEmpty();
    if (prazdna)
        m_pRadioGlobalni->setChecked(true);
    // Typing a prefix again only makes the drawing's button available; the global one stays
    // selected until the user changes it.
    m_pRadioVykresu->setEnabled(!prazdna);
}

void CVxDlgPredpony::PriKliknutiIDalsi()
{
    // A click never leaves the box indeterminate: it decides for every item.
    const bool zaskrtnout = m_pIDalsi->checkState() != Qt::Unchecked;
    // A three-state box steps from clear to partial to checked and back to clear. A click on a
    // clear box therefore arrives here as partial and is raised to checked, a click on a partial
    // one arrives as checked, and a click on a checked one as clear.
    m_pIDalsi->setCheckState(zaskrtnout ? Qt::Checked : Qt::Unchecked);
    // Without the flag the box would be recounted after each item and pass through partial on the
    // way.
    m_bMeniSe = true;
    for (int i = 0; i < m_pStrom->topLevelItemCount(); ++i)
        m_pStrom->topLevelItem(i)->setCheckState(0, zaskrtnout ? Qt::Checked : Qt::Unchecked);
    m_bMeniSe = false;
}

void CVxDlgPredpony::PriZmeneStromu()
{
    if (m_bMeniSe)
        return;
    const int pocet = m_pStrom->topLevelItemCount();
    int zaskrtnuto = 0;
    for (int i = 0; i < pocet; ++i)
        if (m_pStrom->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++zaskrtnuto;
    Qt::CheckState stav = Qt::PartiallyChecked;
    // With three items, three checked give Checked, none gives Unchecked, and one or two leave the
    // box partial. An empty tree counts as checked.
    if (pocet == 0 || zaskrtnuto == pocet)
        stav = Qt::Checked;
    else if (zaskrtnuto == 0)
        stav = Qt::Unchecked;
    m_pIDalsi->setCheckState(stav);
}

void CVxDlgPredpony::onOk()
{
    // Both edits are tested before the first write, so a refused OK leaves the options whole.
    if (!m_pVykresu->IsValid() || !m_pGlobalni->IsValid())
        return;
    m_Volby.vykresu = m_pVykresu->text().toStdWString();
    m_Volby.globalni = m_pGlobalni->text().toStdWString();
    m_Volby.pouzitGlobalni = m_pRadioGlobalni->isChecked();
    m_Volby.prenastavit = m_pPrenastavit->isChecked();
    m_Volby.prejmenovat = m_pPrejmenovat->isChecked();
    // Partial counts as yes; the set of ticked families below says which ones are meant.
    m_Volby.iDalsi = m_pIDalsi->checkState() != Qt::Unchecked;
    // Only the families the user ticked are unified: an unticked one keeps its layers.
    std::set<std::wstring> zaskrtnute;
    for (int i = 0; i < m_pStrom->topLevelItemCount(); ++i)
        if (m_pStrom->topLevelItem(i)->checkState(0) == Qt::Checked)
            zaskrtnute.insert(m_pStrom->topLevelItem(i)->text(0).toStdWString());
    // This replaces the families that were offered with the ticked ones, so a caller that still
    // needs the full list must keep a copy.
    m_Volby.dalsi = std::move(zaskrtnute);
    m_Volby.neptat = m_pNeptat->isChecked();
    endDialog(ui::ResultOk);
}

// Returns true only after OK. On any other result the dialog has written nothing into volby, since
// onOk is its one place that does.
bool SpustDialogPredpony(VolbyDialoguPredpony& volby)
{
    CVxDlgPredpony dlg(volby);
    return dlg.runModal() == ui::ResultOk;
}
