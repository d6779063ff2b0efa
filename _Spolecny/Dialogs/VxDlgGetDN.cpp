/*
 * Lets the user pick a first and a last row from one list of labels and keeps the picks as two row
 * indices. The constructor builds both combos empty, initDialog fills them from the same labels
 * before the indices are loaded, and onOk reads them back and closes the dialog only when the
 * range is in order. The indices count from 0 in the order of the labels passed in, so they mean
 * something only against that same list.
 */
#include "_Spolecny/Dialogs/VxDlgGetDN.h"

#include "_Spolecny/Dialogs/VyxIkony.h"
#include "ui/Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CVxDlgGetDN::CVxDlgGetDN(QWidget* rodic, std::vector<std::wstring> popisyDN)
    : CVxAcDialog(IDD, rodic, L"Vyber rozsah DN", IKONA_MATERIAL, IDC_NAPOVEDA_MAT), m_PopisyDN(std::move(popisyDN))
{
    setWindowTitle(QStringLiteral("Výběr rozsahu DN"));
    auto* svisle = VytvorSloupecDialogu();

    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(10);
    mrizka->setVerticalSpacing(8);
    auto* lOd = new QLabel(QStringLiteral("od DN"));
    m_pOd = new QComboBox;
    ui::setControlId(m_pOd, IDC_OD_DN);
    auto* lDo = new QLabel(QStringLiteral("do DN"));
    m_pDo = new QComboBox;
    ui::setControlId(m_pDo, IDC_DO_DN);
    lOd->setBuddy(m_pOd);
    lDo->setBuddy(m_pDo);
    for (QComboBox* c : {m_pOd, m_pDo}) {
        c->setMaxVisibleItems(14);
        c->setMinimumWidth(c->fontMetrics().horizontalAdvance(QStringLiteral("DN 1200")) + 48);
    }
    mrizka->addWidget(lOd, 0, 0);
    mrizka->addWidget(m_pOd, 0, 1);
    mrizka->addWidget(lDo, 1, 0);
    mrizka->addWidget(m_pDo, 1, 1);
    mrizka->setColumnStretch(1, 1);
    svisle->addLayout(mrizka);
    svisle->addStretch(1);

    auto [ok, zrus] = PridejTlacitkaOkZrusit(svisle, QStringLiteral("Zruš"));

    setTabOrder(m_pOd, m_pDo);
    setTabOrder(m_pDo, ok);
    setTabOrder(ok, zrus);
    m_pOd->setFocus();
}

bool CVxDlgGetDN::initDialog()
{
    // The lists are filled before the base loads the selections into them.
    for (QComboBox* c : {m_pOd, m_pDo})
        for (const std::wstring& popis : m_PopisyDN)
            c->addItem(QString::fromStdWString(popis));
    return CVxAcDialog::initDialog();
}

void CVxDlgGetDN::exchangeData(ui::DataExchange& dx)
{
    dx.comboIndex(IDC_DO_DN, m_nDo);
    dx.comboIndex(IDC_OD_DN, m_nOd);
}

void CVxDlgGetDN::onOk()
{
    // A failed exchange keeps the dialog open, and the members are not compared.
    if (!updateData(true))
        return;
    // Rows are compared by index, not by the number in the label. Equal picks pass as a range of
    // one row; od at 5 and do at 3 is refused because 3 < 5.
    if (m_nDo < m_nOd) {
        ui::messageBox(this, L"DN 'od' musí být menší nebo rovno DN 'do'", s_strTitulekZprav, ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    endDialog(ui::ResultOk);
}
