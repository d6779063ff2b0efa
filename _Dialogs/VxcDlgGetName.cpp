#include "_Dialogs/VxcDlgGetName.h"

#include "_Cut/CVyxLomBod.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"

#include "os/Text.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CVxcDlgGetName::CVxcDlgGetName(const std::wstring& jmeno, const std::wstring& textPopisku,
                               const std::wstring& textZaskrtnuti, const std::wstring& textTitulku, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, std::wstring(), 0, BEZ_NAPOVEDY), m_strJmeno(jmeno), m_strPopisek(textPopisku),
      m_strZaskrtnuti(textZaskrtnuti), m_strTitulek(textTitulku)
{
    // The template's texts; initialisation and showing replace them with the given ones.
    setWindowTitle(QStringLiteral("Zadej název lomového bodu"));
    auto* svisle = new QVBoxLayout(this);
    svisle->setContentsMargins(20, 16, 20, 14);
    svisle->setSpacing(8);

    auto* popisek = ui::withControlId(new QLabel(QStringLiteral("Jméno lomového bodu:")), IDC_POPISEK);
    auto* edit = ui::withControlId(new QLineEdit, IDC_JMENO);
    edit->setMinimumWidth(fontMetrics().averageCharWidth() * 34);
    popisek->setBuddy(edit);
    auto* neptat = ui::withControlId(new QCheckBox(QStringLiteral("Neptat se")), IDC_NEPTAT);
    svisle->addWidget(popisek);
    svisle->addWidget(edit);
    svisle->addWidget(neptat);
    svisle->addSpacing(6);

    auto [ok, zrusit] = PridejTlacitkaOkZrusit(svisle, QStringLiteral("Číslovat automaticky"));
    setTabOrder(edit, neptat);
    setTabOrder(neptat, ok);
    setTabOrder(ok, zrusit);
}

CVxcDlgGetName::~CVxcDlgGetName() = default;

bool CVxcDlgGetName::Zadej(QWidget* rodic, std::wstring& jmeno, const std::wstring& textPopisku,
                           const std::wstring& textTitulku, const std::wstring& textZaskrtnuti, bool& zaskrtnuto)
{
    CVxcDlgGetName dlg(jmeno, textPopisku, textZaskrtnuti, textTitulku, rodic);
    const bool ok = dlg.runModal() == ui::ResultOk;
    zaskrtnuto = dlg.Neptat();
    if (ok)
        jmeno = dlg.Jmeno();
    return ok;
}

bool CVxcDlgGetName::initDialog()
{
    // The texts before the base sizes the dialog to them.
    if (auto* b = control<QCheckBox>(IDC_NEPTAT))
        b->setText(QString::fromStdWString(m_strZaskrtnuti));
    if (auto* l = control<QLabel>(IDC_POPISEK))
        l->setText(QString::fromStdWString(m_strPopisek));
    setWindowTitle(QString::fromStdWString(m_strTitulek));
    CVxAcDialog::initDialog(); // loads the name and the check box
    if (auto* e = control<QLineEdit>(IDC_JMENO)) {
        e->setFocus();
        e->selectAll();
    }
    return true;
}

void CVxcDlgGetName::showEvent(QShowEvent* event)
{
    CVxAcDialog::showEvent(event);
    setWindowTitle(QString::fromStdWString(m_strTitulek));
}

void CVxcDlgGetName::exchangeData(ui::DataExchange& dx)
{
    dx.check(IDC_NEPTAT, m_nNeptat);
    dx.text(IDC_JMENO, m_strJmeno);
}

void CVxcDlgGetName::onOk()
{
    if (!updateData(true))
        return;
    // The point takes the name as it stands: the routes page's rule for break names holds
    // here too, and a refused name keeps the dialog open with what was typed.
    m_strJmeno = OriznutaKopie(m_strJmeno);
    if (os::toUtf16(m_strJmeno).size() > MAX_JMENO_LOMU || !IsValidFileName(m_strJmeno)) {
        ui::messageBox(this, TEXT_SPATNY_NAZEV_LOMU, TEXT_CHYBNY_VSTUP, ui::Buttons::Ok, ui::Icon::Error);
        if (auto* e = control<QLineEdit>(IDC_JMENO)) {
            e->setFocus();
            e->selectAll();
        }
        return;
    }
    endDialog(ui::ResultOk);
}

void CVxcDlgGetName::onCancel()
{
    // The caller reads the check box after either button; the name stays the
    // automatic one.
    if (auto* b = control<QCheckBox>(IDC_NEPTAT))
        m_nNeptat = b->isChecked() ? 1 : 0;
    CVxAcDialog::onCancel();
}
