/*
 * Asks for a prefix, a suffix and one of two diameters, and keeps the answers in public members of
 * the dialog. The constructor builds the controls, and exchangeData moves the values both ways
 * between them and the members, holding both texts to MAX_ZNAKU characters. The two radio buttons
 * travel as one index counted from the first of them.
 */
#include "_Spolecny/Dialogs/VxDlgMatPopis.h"

#include "_Spolecny/Dialogs/VyxIkony.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CVxDlgMatPopis::CVxDlgMatPopis()
    : CVxAcDialog(IDD, nullptr, L"Zadej formát popisu", IKONA_MATERIAL, IDC_NAPOVEDA_MAT)
{
    setWindowTitle(QStringLiteral("Zadej formát popisu"));
    auto* svisle = VytvorSloupecDialogu();

    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(10);
    mrizka->setVerticalSpacing(8);
    auto* lPrefix = new QLabel(QStringLiteral("Prefix popisu:"));
    m_pPrefix = new QLineEdit;
    ui::setControlId(m_pPrefix, IDC_PREFIX);
    auto* lSuffix = new QLabel(QStringLiteral("Suffix popisu:"));
    m_pSuffix = new QLineEdit;
    ui::setControlId(m_pSuffix, IDC_SUFFIX);
    lPrefix->setBuddy(m_pPrefix);
    lSuffix->setBuddy(m_pSuffix);
    // Six characters and a little air.
    const int sirka = m_pPrefix->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 16;
    m_pPrefix->setMinimumWidth(sirka);
    m_pSuffix->setMinimumWidth(sirka);
    mrizka->addWidget(lPrefix, 0, 0);
    mrizka->addWidget(m_pPrefix, 0, 1);
    mrizka->addWidget(lSuffix, 1, 0);
    mrizka->addWidget(m_pSuffix, 1, 1);
    mrizka->setColumnStretch(1, 1);
    svisle->addLayout(mrizka);

    m_pVnejsi = new QRadioButton(QStringLiteral("Vnější průměr"));
    ui::setControlId(m_pVnejsi, IDC_VNEJSI);
    m_pVnitrni = new QRadioButton(QStringLiteral("Vnitřní průměr"));
    ui::setControlId(m_pVnitrni, IDC_VNITRNI);
    svisle->addWidget(m_pVnejsi);
    svisle->addWidget(m_pVnitrni);
    svisle->addStretch(1);

    auto [ok, zrusit] = PridejTlacitkaOkZrusit(svisle, QStringLiteral("Cancel"));

    setTabOrder(m_pPrefix, m_pSuffix);
    setTabOrder(m_pSuffix, m_pVnejsi);
    setTabOrder(m_pVnejsi, m_pVnitrni);
    setTabOrder(m_pVnitrni, ok);
    setTabOrder(ok, zrusit);
    m_pPrefix->setFocus();
}

void CVxDlgMatPopis::exchangeData(ui::DataExchange& dx)
{
    dx.text(IDC_PREFIX, m_strPrefix, MAX_ZNAKU);
    dx.text(IDC_SUFFIX, m_strSuffix, MAX_ZNAKU);
    if (dx.saving()) {
        // A text that failed its exchange ends the save here, so m_nVnitrni keeps its earlier
        // value.
        if (dx.failed())
            return;
        // The exchange works on an int while the member is a single byte, so both directions go
        // through a local.
        int index = -1;
        dx.radio(IDC_VNEJSI, index);
        // Index 0 is the outer diameter's button. Whatever else comes back is stored as 1, the
        // starting -1 included, so the member holds only 0 or 1 after a save.
        m_nVnitrni = index == 0 ? 0 : 1;
    } else {
        int index = m_nVnitrni;
        dx.radio(IDC_VNEJSI, index);
    }
}
