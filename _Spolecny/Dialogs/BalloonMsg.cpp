/*
 * Shows short notices that do not block the caller, and falls back to a message box when balloons
 * are not allowed or no window is available. Each notice is a heap object that enters a shared
 * list on construction and leaves it on destruction. A repeating timer watches the input state
 * and, like a click on the balloon, leads to one closing step that defers the deletion. The free
 * functions report the notice to the prompter before creating it, so new callers should go through
 * them and not the constructor.
 */
#include "_Spolecny/Dialogs/BalloonMsg.h"

#include "os/Registry.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>

namespace {
std::vector<CBalloonMsgWnd*>& zive()
{
    static std::vector<CBalloonMsgWnd*> v;
    return v;
}
bool (*g_zjisteniBalonku)() = nullptr;
constexpr int kTik = 30;
} // namespace

CBalloonMsgWnd::CBalloonMsgWnd(const std::wstring& titulek, const std::wstring& text, int ikona,
                               std::optional<QPoint> bod)
    : m_pOkno(new ui::BalloonWindow(QString::fromStdWString(titulek), QString::fromStdWString(text), ikona, 250))
{
    zive().push_back(this);
    connect(m_pOkno, &ui::BalloonWindow::popped, this, [this]() { Konec(); });
    m_pOkno->showAt(bod ? *bod : QCursor::pos());
    m_Casovac.start(kTik, [this]() { Tik(); });
}

CBalloonMsgWnd::~CBalloonMsgWnd()
{
    m_Casovac.stop();
    // The window was created without a parent, so nothing else in this class frees it.
    delete m_pOkno;
    auto& v = zive();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

const std::vector<CBalloonMsgWnd*>& CBalloonMsgWnd::Vsechny() { return zive(); }

void CBalloonMsgWnd::ZavriVsechny()
{
    // The destructor erases the object from this list, so the loop takes the front afresh each
    // time; an iterator would be invalidated by the delete.
    while (!zive().empty())
        delete zive().front();
}

void CBalloonMsgWnd::Tik()
{
    // Tested before visibility, so a close request also ends a balloon that is not showing.
    if (m_bUkoncit) {
        Konec();
        return;
    }
    if (!m_pOkno->isVisible())
        return;
    const ui::GuiState ted = ui::currentGuiState();
    if (m_bStavZaznamenan) {
        if (!(ted == m_Stav))
            Konec();
    } else if (ted.focus) {
        // Without a focus window nothing is recorded: only a click on the balloon or a
        // close request ends it then.
        m_Stav = ted;
        m_bStavZaznamenan = true;
    }
}

void CBalloonMsgWnd::Konec()
{
    // Stopped first so that no tick arrives between hiding and the deferred deletion. Deletion
    // must wait because this runs inside the timer's callback or the window's own signal.
    m_Casovac.stop();
    m_pOkno->hide();
    deleteLater();
}

bool ZobrazBalonek(const std::wstring& titulek, const std::wstring& text, const QPoint* bod, int ikona)
{
    ui::prompter().noteBalloon(ui::BalloonNote{titulek, text, ikona, nullptr});
    new CBalloonMsgWnd(titulek, text, ikona, bod ? std::optional<QPoint>(*bod) : std::nullopt);
    return true;
}

CBalloonMsgWnd* CBalloonMsgWnd::Ukaz(const std::wstring& titulek, const std::wstring& text, QWidget* okno, int ikona)
{
    ui::prompter().noteBalloon(ui::BalloonNote{titulek, text, ikona, okno});
    std::optional<QPoint> bod;
    if (okno) {
        // The centre uses left + width, since QRect::right() is one less: left 100 and width 51
        // give (200 + 51) / 2 = 125.
        const QRect r(okno->mapToGlobal(QPoint(0, 0)), okno->size());
        bod = QPoint((r.left() + r.left() + r.width()) / 2, (r.top() + r.top() + r.height()) / 2);
    }
    return new CBalloonMsgWnd(titulek, text, ikona, bod);
}

bool ZobrazBalonek(const std::wstring& titulek, const std::wstring& text, QWidget* okno, int ikona)
{
    CBalloonMsgWnd::Ukaz(titulek, text, okno, ikona);
    return true;
}

bool ZobrazBalonek(int idTitulku, int idTextu, QWidget* okno, int ikona)
{
    return ZobrazBalonek(ui::loadString(idTitulku), ui::loadString(idTextu), okno, ikona);
}

bool ZobrazBalonek(int idTitulku, int idTextu, const QPoint* bod, int ikona)
{
    return ZobrazBalonek(ui::loadString(idTitulku), ui::loadString(idTextu), bod, ikona);
}

bool BalonkyPovoleny()
{
    if (g_zjisteniBalonku)
        return g_zjisteniBalonku();
    // The desktop's setting, where the user's settings hold it. Without the key (this
    // desktop keeps no Explorer settings) balloons are allowed, as without the value.
    const wchar_t klic[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    const int stav = os::Registry::openKey(os::Hive::CurrentUser, klic);
    if (stav == os::Registry::NotFound)
        return true;
    // A key that exists but cannot be opened forbids balloons, unlike a missing one.
    if (stav != os::Registry::Ok)
        return false;
    os::RegValue hodnota;
    if (os::Registry::getValue(os::Hive::CurrentUser, klic, L"EnableBalloonTips", hodnota) != os::Registry::Ok
        || hodnota.type != os::RegType::Dword)
        return true;
    if (hodnota.data.size() != 4)
        return false;
    // One non-zero byte is enough to allow balloons, so byte order does not matter.
    return hodnota.data != std::string(4, '\0');
}
void NastavZjisteniBalonku(bool (*zjisteni)()) { g_zjisteniBalonku = zjisteni; }

void BalonekNeboZprava(unsigned int priznaky, const std::wstring& titulek, const std::wstring& text, QWidget* vlastnik)
{
    int ikona = BALONEK_ZADNA;
    ui::Icon ikonaBoxu = ui::Icon::None;
    // Both bits must be compared, and first: 0x30 contains 0x10 and 0x20, so a warning would
    // otherwise match the error test.
    if ((priznaky & 0x30) == 0x30) {
        ikona = BALONEK_VAROVANI;
        ikonaBoxu = ui::Icon::Warning;
    } else if (priznaky & 0x40) {
        ikona = BALONEK_INFORMACE;
        ikonaBoxu = ui::Icon::Information;
    } else if (priznaky & 0x10) {
        ikona = BALONEK_CHYBA;
        ikonaBoxu = ui::Icon::Error;
    } else if (priznaky & 0x20) {
        ikonaBoxu = ui::Icon::Question;
    }
    QWidget* kde = vlastnik ? vlastnik : QApplication::activeWindow();
    if (!BalonkyPovoleny() || !kde) {
        // The box shows the set and the default button the flags ask for (the low four bits
        // 0-6 name the set, bits 8-11 the default button).
        const unsigned sada = priznaky & 0xF;
        const ui::Buttons tlacitka = sada <= 6 ? static_cast<ui::Buttons>(sada) : ui::Buttons::Ok;
        // Flags 0x134 give set 4, the warning icon and default button index 1. The box gets the
        // caller's owner, even when null, not the active window.
        ui::messageBox(vlastnik, text, titulek, tlacitka, ikonaBoxu, int((priznaky >> 8) & 0xF));
        return;
    }
    ZobrazBalonek(titulek, text, kde, ikona);
}

void BalonekNeboZprava(unsigned int priznaky, int idTitulku, int idTextu, QWidget* vlastnik)
{
    BalonekNeboZprava(priznaky, ui::loadString(idTitulku), ui::loadString(idTextu), vlastnik);
}
