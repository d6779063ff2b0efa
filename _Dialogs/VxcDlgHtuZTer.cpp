#include "_Dialogs/VxcDlgHtuZTer.h"

#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include "ui/Controls.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CVxcDlgHtuZTer::CVxcDlgHtuZTer(const std::wstring& zahlavi, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, zahlavi, 150, IDC_NAPOVEDA)
{
    setWindowTitle(QStringLiteral("Automaticky nastavit HTU z jiného terénu"));
    QVBoxLayout* sloupec = VytvorSloupecDialogu();
    auto* radek = new QHBoxLayout;
    radek->addWidget(new QLabel(QStringLiteral("Ekvidistanta (směrem dolů)")));
    // A typed depth may be negative (above the terrain); the arrows step from 0 to 5000.
    m_pHloubka = ui::withControlId(new CDoubleEdit(0, false, 500.0), IDC_HLOUBKA);
    m_pHloubka->setFixedWidth(fontMetrics().averageCharWidth() * 9);
    radek->addWidget(m_pHloubka);
    m_pSpin = ui::withControlId(new CVyxDblSpinBtnCtrl(0, 5000, 100, 100), IDC_SPIN);
    radek->addWidget(m_pSpin);
    radek->addWidget(new QLabel(QStringLiteral("mm")));
    radek->addStretch(1);
    sloupec->addLayout(radek);
    sloupec->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("z původního terénu (PT)")), IDC_Z_PT));
    sloupec->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("z upraveného terénu (UT)")), IDC_Z_UT));
    sloupec->addSpacing(8);

    auto* tlacitka = new QHBoxLayout;
    PridejTlacitkoNapovedy(tlacitka, KONTEXT_NAPOVEDY, this);
    tlacitka->addStretch(1);
    m_pOk = ui::withControlId(new ui::SplitButton, ui::IdOk);
    m_pOk->addCommand(ID_JEN_NEZADANE, QStringLiteral("Nahradit jen nezadané"));
    m_pOk->addCommand(ID_VSECHNY, QStringLiteral("Nahradit všechny"));
    // The button's main part always replaces only the unset heights, as Enter does: a pick
    // from the drop-down that the depth refused leaves the button with that label and
    // action, not with the pick's.
    connect(m_pOk, &ui::SplitButton::command, this, [this](int id) {
        m_pOk->setLastCommand(ID_JEN_NEZADANE);
        Ukonci(id == ID_VSECHNY ? 1 : 0);
    });
    tlacitka->addWidget(m_pOk);
    auto* zrusit = ui::withControlId(new QPushButton(QStringLiteral("Cancel")), ui::IdCancel);
    zrusit->setAutoDefault(false);
    connect(zrusit, &QPushButton::clicked, this, [this] { onCancel(); });
    tlacitka->addWidget(zrusit);
    sloupec->addLayout(tlacitka);

    AddToolTip(IDC_HLOUBKA, L"Hloubka HTU pod vybraným terénem (+) dolů, (-) nahoru");
    AddToolTip(IDC_SPIN, L"Hloubka HTU pod vybraným terénem (+) dolů, (-) nahoru");
    AddToolTip(IDC_Z_PT, L"Od původního terénu");
    AddToolTip(IDC_Z_UT, L"Od upraveného terénu");
    AddToolTip(IDC_NAPOVEDA, L"Zobrazí nápovědu k dialogu");
    AddToolTip(ui::IdOk, L"Nahradit jen pro body bez uživatelem zadaného terénu");
    AddToolTip(ui::IdCancel, L"Zrušit bez nahrazení");
}

CVxcDlgHtuZTer::~CVxcDlgHtuZTer() = default;

bool CVxcDlgHtuZTer::initDialog()
{
    m_pSpin->SetBuddy(m_pHloubka);
    return CVxAcDialog::initDialog();
}

void CVxcDlgHtuZTer::exchangeData(ui::DataExchange& dx)
{
    dx.number(IDC_HLOUBKA, m_nHloubka);
    int zdroj = m_nZdroj;
    dx.radio(IDC_Z_PT, zdroj);
    if (dx.saving() && zdroj >= 0)
        m_nZdroj = zdroj;
}

// The split button is the dialog's default button: Enter outside a push button is its
// main part. A focused push button (Cancel) takes Enter itself.
void CVxcDlgHtuZTer::keyPressEvent(QKeyEvent* udalost)
{
    if ((udalost->key() == Qt::Key_Return || udalost->key() == Qt::Key_Enter) &&
        (udalost->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* tlacitko = qobject_cast<QPushButton*>(focusWidget()))
            tlacitko->click();
        else
            Ukonci(0);
        udalost->accept();
        return;
    }
    CVxAcDialog::keyPressEvent(udalost);
}

void CVxcDlgHtuZTer::Ukonci(uint8_t rezim)
{
    if (!updateData(true))
        return;
    m_uRezim = rezim;
    endDialog(ui::ResultOk);
}
