#include "_Spolecny/Dialogs/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <climits>

struct CProgressWindow::Vlastnik {
    QPointer<QWidget> okno;
    // The control of the owner's window that had the keyboard: disabling the owner takes it.
    QPointer<QWidget> fokus;
    QPointer<QWidget> prubeh;
    QPointer<QProgressBar> ukazatel;
    QPointer<QLabel> text;
    QPointer<QLabel> stav;
};

namespace {
// The window ignores every request to close it.
class OknoPrubehu : public QWidget {
public:
    OknoPrubehu(QWidget* vlastnik)
        : QWidget(vlastnik, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
    }

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};
} // namespace

CProgressWindow::CProgressWindow(QWidget* vlastnik, const std::wstring& titulek, const std::wstring& text,
                                 uint64_t celkem, int16_t krok)
    : m_pVlastnik(std::make_unique<Vlastnik>()), m_nCelkem(celkem), m_strTitulek(titulek), m_strText(text)
{
    m_nKrok = krok == 1 ? 1 : static_cast<int16_t>(krok / 100 * 100);
    if (m_nKrok <= 0) // a step below 100 would divide by zero
        m_nKrok = 1;

    auto* okno = new OknoPrubehu(vlastnik);
    okno->setWindowTitle(QString::fromStdWString(titulek));
    okno->setFixedSize(600, 140);
    if (vlastnik) {
        // The owner's place on the screen (a child's geometry is relative to its parent).
        const QRect r = vlastnik->isWindow() ? vlastnik->frameGeometry()
                                             : QRect(vlastnik->mapToGlobal(QPoint(0, 0)), vlastnik->size());
        okno->move(r.left() + (r.width() - 600) / 2, r.top() + (r.height() - 140) / 2);
    }
    Vlastnik& v = *m_pVlastnik;
    v.okno = vlastnik;
    v.prubeh = okno;
    v.text = new QLabel(QString::fromStdWString(text), okno);
    v.text->setTextFormat(Qt::PlainText);
    v.text->setGeometry(10, 10, 580, 20);
    v.ukazatel = new QProgressBar(okno);
    v.ukazatel->setGeometry(10, 40, 560, 20);
    v.ukazatel->setTextVisible(false);
    const uint64_t rozsah = m_nCelkem / static_cast<uint64_t>(m_nKrok);
    v.ukazatel->setRange(0, rozsah > INT_MAX ? INT_MAX : static_cast<int>(rozsah));
    v.ukazatel->setValue(0);
    v.stav = new QLabel(okno);
    v.stav->setGeometry(10, 70, 580, 20);
    if (vlastnik) {
        QWidget* fokus = QApplication::focusWidget();
        if (fokus && fokus->window() == vlastnik->window())
            v.fokus = fokus;
        vlastnik->setEnabled(false);
        // Only the owner is disabled: the window it owns would be greyed with it.
        okno->setEnabled(true);
    }
    okno->show();
    okno->repaint();
}

CProgressWindow::~CProgressWindow()
{
    if (m_pVlastnik->okno)
        m_pVlastnik->okno->setEnabled(true);
    delete m_pVlastnik->prubeh.data();
    // The keyboard goes back where the user left it: re-enabled, the owner has no focus, and
    // keys typed next went nowhere.
    QWidget* fokus = m_pVlastnik->fokus.data();
    if (fokus && fokus->isVisible() && fokus->isEnabled() && QApplication::focusWidget() != fokus) {
        // In a window the user has left meanwhile it waits for the window's activation.
        if (QApplication::activeWindow() == nullptr)
            fokus->window()->activateWindow();
        fokus->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* CProgressWindow::Okno() const { return m_pVlastnik->prubeh.data(); }
QProgressBar* CProgressWindow::Ukazatel() const { return m_pVlastnik->ukazatel.data(); }
QLabel* CProgressWindow::RadekTextu() const { return m_pVlastnik->text.data(); }
QLabel* CProgressWindow::RadekStavu() const { return m_pVlastnik->stav.data(); }

void CProgressWindow::Step()
{
    Step(1);
}

void CProgressWindow::Step(uint64_t pocet)
{
    if (pocet == 0)
        return;
    const uint64_t krok = static_cast<uint64_t>(m_nKrok);
    const uint64_t predtim = m_nAktualni;
    m_nAktualni += pocet * static_cast<uint64_t>(m_nPrirustek);
    // The last multiple of the step reached by these steps, within the total.
    const uint64_t hotovo = std::min(m_nAktualni, m_nCelkem) / krok * krok;
    const Vlastnik& v = *m_pVlastnik;
    if (hotovo <= predtim || !v.prubeh || !v.stav || !v.ukazatel)
        return;
    v.stav->setText(QStringLiteral("Zpracovávám položku %1 / %2").arg(hotovo).arg(m_nCelkem));
    const uint64_t pozice = hotovo / krok;
    v.ukazatel->setValue(pozice > INT_MAX ? INT_MAX : static_cast<int>(pozice));
    QCoreApplication::processEvents();
}

bool CProgressWindow::LzeZobrazit()
{
    return QCoreApplication::instance() != nullptr;
}
