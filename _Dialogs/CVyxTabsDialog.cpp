#include "_Dialogs/CVyxTabsDialog.h"

#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/Dialogs/VyxIkony.h"

#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QResizeEvent>

namespace {

constexpr int IDC_NAPOVEDA = 1135;

} // namespace

CVyxTabsDialog::CVyxTabsDialog(unsigned idSablony, const std::wstring& titulek, ui::Color barva)
    : CVxAcDialog(idSablony, nullptr, std::wstring(), IKONA_VYXCUT, IDC_NAPOVEDA), m_strTitulek(titulek), m_Barva(barva)
{
    setWindowFlags(Qt::Widget);
    setAutoFillBackground(false);
}

CVyxTabsDialog::~CVyxTabsDialog() = default;

int CVyxTabsDialog::MinimalniSirka() const { return minimumSizeHint().width(); }

bool CVyxTabsDialog::initDialog()
{
    CVxAcDialog::initDialog();
    // The system's message font, normal and bold.
    m_Fonty[0] = QApplication::font("QMessageBox");
    m_Fonty[0].setWeight(QFont::Normal);
    m_Fonty[1] = m_Fonty[0];
    m_Fonty[1].setWeight(QFont::Bold);
    // A page has no window frame to keep small: the base's minimum size would pin the first
    // layout of an empty page.
    setMinimumSize(0, 0);
    if (auto* napoveda = qobject_cast<QAbstractButton*>(control(IDC_NAPOVEDA)))
        connect(napoveda, &QAbstractButton::clicked, this, [this] { OnHelp(); });
    return true;
}

void CVyxTabsDialog::onOk() {}

void CVyxTabsDialog::onCancel()
{
    if (g_pMainDialog)
        g_pMainDialog->Zavri();
}

void CVyxTabsDialog::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.fillRect(rect(), QBarvaPozadi());
    }
    CVxAcDialog::paintEvent(event);
}

void CVyxTabsDialog::resizeEvent(QResizeEvent* event)
{
    CVxAcDialog::resizeEvent(event);
    m_nPosledniSirka = event->size().width();
}

void CVyxTabsDialog::OnHelp()
{
    if (g_pMainDialog)
        g_pMainDialog->HelpProStranku(this);
}

void NastavVolbuDruhuTrasy(QWidget* dialog, const int32_t* druhSite, bool povolit)
{
    if (!dialog)
        return;
    const TypySite* typy = nullptr;
    if (druhSite) {
        if (auto it = TabulkaTypuSiti.find(*druhSite); it != TabulkaTypuSiti.end())
            typy = &it->second;
    }
    const bool zobrazit = typy && typy->maTypy && typy->popisSkupiny;
    auto* skupina = ui::findControl(dialog, 1364);
    if (skupina) {
        if (zobrazit) {
            if (auto* g = qobject_cast<QGroupBox*>(skupina))
                g->setTitle(QString::fromWCharArray(typy->popisSkupiny));
        }
        skupina->setVisible(zobrazit);
        skupina->setEnabled(povolit);
    }
    for (int i = 0; i < 3; ++i) {
        QWidget* volba = ui::findControl(dialog, 1004 + i);
        if (!volba)
            continue;
        if (zobrazit && typy->popisky[static_cast<std::size_t>(i)]) {
            if (auto* b = qobject_cast<QAbstractButton*>(volba))
                b->setText(QString::fromWCharArray(typy->popisky[static_cast<std::size_t>(i)]));
        }
        volba->setVisible(zobrazit && typy->popisky[static_cast<std::size_t>(i)] != nullptr);
        volba->setEnabled(povolit);
    }
}
