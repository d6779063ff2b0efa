#include "_Controls/CVyxTabCtrl.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcDlgCalc.h"
#include "_Dialogs/VxcDlgChr.h"
#include "_Dialogs/VxcDlgNiv.h"
#include "_Dialogs/VxcDlgPrip.h"
#include "_Dialogs/VxcDlgRez.h"
#include "_Dialogs/VxcDlgSit.h"
#include "_Dialogs/VxcDlgTbl.h"
#include "_Dialogs/VxcDlgTer.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Dialogs/VxcDlgVyk.h"
#include "_Dialogs/VxcDlgXis.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include "ui/DC.h"
#include "ui/Dialog.h"
#include "ui/Resources.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QHideEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cwctype>

namespace {

// The page table, in tab order. A page that is built gets its own class as the factory of
// its entry by its class (the class then brings its dialog id, caption and colour itself).
struct PolozkaTabulkyStranek {
    std::unique_ptr<CVyxTabsDialog> (*vytvor)();
    int sirka;              // template width, dialog units
    const wchar_t* popis;
    int kontext;            // help context
    bool povolena;
};

const std::array<PolozkaTabulkyStranek, CVyxTabCtrl::POCET_STRANEK> kTabulkaStranek = {{
    // CVxcDlgTrs (tree, multi-selection)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgTrs>(); }, 450,
     L"Základní definice geometrie trasy", 12, true},
    // CVxcDlgTer (tree)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgTer>(); }, 450, L"Nastavení výšek terénů po trase", 13, true},
    // CVxcDlgNiv (tree)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgNiv>(); }, 540, L"Návrh nivelety potrubí, materiálu a dimenze", 14,
     true},
    // CVxcDlgRez (plain)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgRez>(); }, 450,
     L"Parametry řezu - měřítko, poloha na výkrese, styl kreslení, výška řezu", 15, true},
    // CVxcDlgPrip (tree)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgPrip>(); }, 540, L"Přidání přípojek pro jednotlivé sítě", 16, true},
    // CVxcDlgSit (tree, multi-selection)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgSit>(); }, 450,
     L"Popisy tras a lomů do situace, vytyčovací tabulky se souřadnicemi", 17, true},
    // CVxcDlgXis (tree)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgXis>(); }, 450,
     L"Křížení se stávajícími i navrhovanými sítěmi, chráničky", 18, true},
    // CVxcDlgXisEx (plain, its own tree-list)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgXisEx>(); }, 450,
     L"Zadání stávajících sítí pro křížení",
     19, true},
    // CVxcDlgVyk (tree)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgVyk>(); }, 450,
     L"Výkazy výměr - výkopy, potrubí, pažení, šachty....výkres šachtových hodin", 20, true},
    // CVxcDlgChr (tree)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgChr>(); }, 450, L"Chráničky na potrubí", 21, true},
    // CVxcDlgTbl (tree)
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgTbl>(); }, 450,
     L"Definice tabulek nad řezem (povrchy, pozemky, k.ú.", 22, true},
    // CVxcDlgCalc (tree): painted grey, cannot be chosen
    {[]() -> std::unique_ptr<CVyxTabsDialog> { return std::make_unique<CVxcDlgCalc>(); }, 450,
     L"Výpočty průtoků a kapacit, návrh a posouzení dimenzí potrubí", 0, false},
}};

// The frame of the display area: the page lies inside it.
constexpr int OKRAJ = 1;
// Room above the strip, and around a tab's text.
constexpr int NAD_PASEM = 2;
constexpr int VODOROVNE_ODSAZENI = 6;
constexpr int SVISLE_ODSAZENI = 3;
// The framework's tab control reads back at most 31 characters of a tab's text.
constexpr std::size_t NEJDELSI_TEXT = 31;

ui::Font uiFont(const QFont& f)
{
    ui::Font u;
    u.face = f.family().toStdWString();
    u.pixelHeight = QFontInfo(f).pixelSize();
    u.weight = f.weight();
    u.italic = f.italic();
    u.underline = f.underline();
    return u;
}

std::wstring textZalozky(const CVyxTabsDialog& stranka) { return stranka.Titulek().substr(0, NEJDELSI_TEXT); }

// Sets a flag for the life of a scope.
class Priznak {
public:
    explicit Priznak(bool& p) : m_p(p), m_stary(p) { m_p = true; }
    ~Priznak() { m_p = m_stary; }
    Priznak(const Priznak&) = delete;
    Priznak& operator=(const Priznak&) = delete;

private:
    bool& m_p;
    bool m_stary;
};

} // namespace

std::unique_ptr<CVyxTabsDialog> CVyxTabCtrl::VytvorStranku(int index)
{
    if (index < 0 || index >= POCET_STRANEK)
        VYX_THROW("Index záložky je mimo rozsah");
    return kTabulkaStranek[static_cast<std::size_t>(index)].vytvor();
}

CVyxTabCtrl::CVyxTabCtrl(QWidget* rodic) : CVyxTabCtrl(rodic, &CVyxTabCtrl::VytvorStranku) {}

CVyxTabCtrl::CVyxTabCtrl(QWidget* rodic, TovarnaStranek tovarna) : QWidget(rodic)
{
    ui::setControlId(this, ID);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    for (int i = 0; i < POCET_STRANEK; ++i) {
        const PolozkaTabulkyStranek& t = kTabulkaStranek[static_cast<std::size_t>(i)];
        Stranka s;
        s.stranka = tovarna(i);
        s.sirkaSablony = t.sirka;
        s.popis = t.popis;
        s.kontextNapovedy = t.kontext;
        m_Stranky.emplace(i, std::move(s));
    }
    auto* dalsi = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    dalsi->setContext(Qt::WindowShortcut);
    connect(dalsi, &QShortcut::activated, this, [this] { DalsiZalozka(+1); });
    auto* predchozi = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
    predchozi->setContext(Qt::WindowShortcut);
    connect(predchozi, &QShortcut::activated, this, [this] { DalsiZalozka(-1); });
}

CVyxTabCtrl::~CVyxTabCtrl()
{
    try {
        UlozSirky();
    } catch (...) {
        // Nothing to show while the main dialog goes away.
    }
    // The pages go while the control is whole; the handlers then see no current page.
    m_nAktualni = -1;
    for (auto& [index, s] : m_Stranky)
        s.stranka.reset();
}

void CVyxTabCtrl::VytvorZalozky()
{
    if (m_bVytvoreno)
        return;
    m_bVytvoreno = true;
    Priznak rozvrhuji(m_bRozvrhuji);
    RozvrhniZalozky();
    const int vyska = std::max(1, ZobrazovaciOblast().height());
    for (auto& [index, s] : m_Stranky) {
        CVyxTabsDialog* stranka = s.stranka.get();
        stranka->setParent(this);
        stranka->hide();
        // A page whose content changes (groups shown for a break point) asks for the height
        // it now needs.
        stranka->installEventFilter(this);
        stranka->resize(NaPixely(s.sirkaSablony), vyska);
        stranka->ensureInitialized();
        if (!kTabulkaStranek[static_cast<std::size_t>(index)].povolena)
            stranka->SetPovolena(false);
        if (g_pSettings)
            stranka->SetUlozenaSirka(g_pSettings->m_StavyDialogu[static_cast<std::size_t>(index)].hodnota);
    }
    int posledni = g_pSettings ? g_pSettings->m_nAktualniStranka : 0;
    if (!m_Stranky.count(posledni) || !GetPage(posledni)->JePovolena())
        posledni = 0;
    ZobrazZalozku(posledni);
}

CVyxTabsDialog* CVyxTabCtrl::GetPage(int index) const
{
    const auto it = m_Stranky.find(index);
    if (it == m_Stranky.end() || !it->second.stranka)
        VYX_THROW("Index záložky je mimo rozsah");
    return it->second.stranka.get();
}

CVyxTabsDialog* CVyxTabCtrl::GetCurrentPage() const { return m_nAktualni < 0 ? nullptr : GetPage(m_nAktualni); }

int CVyxTabCtrl::PrepniZalozku(int index)
{
    if (!m_bVytvoreno) {
        GetPage(index);
        return index;
    }
    if (index == m_nAktualni) {
        update();
        return index;
    }
    ZobrazZalozku(index);
    CVyxTabsDialog* stranka = GetPage(index);
    if (QWidget* dialog = window(); dialog != this)
        ui::send(dialog, WWVC_FROM_TAB, ui::handleOf(stranka), POZADAVEK_NOVA_STRANKA);
    // The page's first control that takes the focus, else the page.
    QWidget* cil = stranka;
    for (QWidget* w = stranka->nextInFocusChain(); w && w != stranka; w = w->nextInFocusChain()) {
        if (stranka->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(stranka) && (w->focusPolicy() & Qt::TabFocus)) {
            cil = w;
            break;
        }
    }
    cil->setFocus(Qt::OtherFocusReason);
    return index;
}

void CVyxTabCtrl::ZobrazZalozku(int index)
{
    CVyxTabsDialog* nova = GetPage(index);
    if (!m_bVytvoreno)
        return;
    Priznak rozvrhuji(m_bRozvrhuji);
    // 1. The current page hides; when it is not visible it still runs its hiding code.
    if (m_nAktualni >= 0) {
        CVyxTabsDialog* stara = GetPage(m_nAktualni);
        if (stara->isVisible()) {
            stara->hide();
        } else {
            stara->hide();
            QHideEvent skryti;
            QCoreApplication::sendEvent(stara, &skryti);
        }
    }
    // 2. A page the user made wider keeps that width; one laid out in the maximised dialog
    //    has its width from before again.
    int sirka = nova->width();
    if (!DialogMaximalni()) {
        if (const auto it = m_SirkyPredMaximalizaci.find(index); it != m_SirkyPredMaximalizaci.end()) {
            sirka = it->second;
            m_SirkyPredMaximalizaci.erase(it);
        }
    }
    bool rozsirena = false;
    if (sirka < nova->UlozenaSirka()) {
        sirka = nova->UlozenaSirka();
        rozsirena = true;
    }
    // 4. The tab becomes current (its row comes next to the page).
    m_nAktualni = index;
    m_strText.clear();
    RozvrhniZalozky();
    nova->resize(sirka, nova->height());
    // 5. The height of the last session, once.
    PouzijUlozenouVysku();
    // 6. The main dialog follows the page's width.
    m_nChtenaSirka = sirka + 2 * OKRAJ;
    updateGeometry();
    PrizpusobDialog();
    // 8. The page into the display area.
    UmistiStranku();
    nova->show();
    nova->raise();
    // 9. A widened tree page takes its stored column widths again.
    if (rozsirena && g_pSettings)
        nova->ApplyColumnWidths(g_pSettings->m_StavyDialogu[static_cast<std::size_t>(index)].sirky);
    // 10. The page's description in the status bar.
    ZobrazPopis();
    update();
}

void CVyxTabCtrl::ObnovVelikosti()
{
    if (!m_bVytvoreno)
        return;
    {
        Priznak rozvrhuji(m_bRozvrhuji);
        for (auto& [index, s] : m_Stranky) {
            CVyxTabsDialog* stranka = s.stranka.get();
            stranka->SetUlozenaSirka(0);
            stranka->resize(NaPixely(s.sirkaSablony), stranka->height());
            if (g_pSettings)
                stranka->ApplyColumnWidths(g_pSettings->m_StavyDialogu[static_cast<std::size_t>(index)].sirky);
        }
    }
    if (m_nAktualni >= 0)
        ZobrazZalozku(m_nAktualni);
}

const CVyxTabCtrl::Stranka* CVyxTabCtrl::NajdiStranku(const QWidget* okno) const
{
    if (!okno)
        return nullptr;
    for (const auto& [index, s] : m_Stranky)
        if (s.stranka.get() == okno)
            return &s;
    return nullptr;
}

int CVyxTabCtrl::HitTest(const QPoint& bod) const
{
    for (std::size_t i = 0; i < m_Obdelniky.size(); ++i)
        if (m_Obdelniky[i].contains(bod))
            return static_cast<int>(i);
    return -1;
}

QRect CVyxTabCtrl::ObdelnikZalozky(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Obdelniky.size()))
        return {};
    return m_Obdelniky[static_cast<std::size_t>(index)];
}

QRect CVyxTabCtrl::ZobrazovaciOblast() const
{
    return QRect(OKRAJ, m_nVyskaPasu, std::max(0, width() - 2 * OKRAJ), std::max(0, height() - m_nVyskaPasu - OKRAJ));
}

std::wstring CVyxTabCtrl::TextTipu(const QPoint& bod) const
{
    const int index = HitTest(bod);
    const auto it = m_Stranky.find(index);
    return it == m_Stranky.end() ? std::wstring() : it->second.popis;
}

void CVyxTabCtrl::NastavText(const std::wstring& text)
{
    m_strText = text;
    update();
}

int CVyxTabCtrl::NaPixely(int jednotky) const { return ui::dialogUnitsToPixelsX(window(), jednotky); }

std::wstring CVyxTabCtrl::scriptDescription() const
{
    if (!m_bVytvoreno)
        return L"Tab control " + std::to_wstring(ID) + L": the tabs are not created yet.";
    std::wstring popis = L"Tab control " + std::to_wstring(ID) + L", a tab index or caption chooses a tab:";
    for (const auto& [index, s] : m_Stranky) {
        popis += L"\n  " + std::to_wstring(index) + L" " + s.stranka->Titulek();
        if (index == m_nAktualni)
            popis += L" (current)";
        if (!s.stranka->JePovolena())
            popis += L" (disabled)";
    }
    return popis;
}

std::wstring CVyxTabCtrl::setScriptValue(const std::wstring& value)
{
    if (!m_bVytvoreno)
        return L"The tabs are not created yet.";
    std::wstring hodnota = value;
    Orizni(hodnota);
    int index = -1;
    const bool cislo = !hodnota.empty() && hodnota.size() <= 3
        && std::all_of(hodnota.begin(), hodnota.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (cislo) {
        index = std::stoi(hodnota);
    } else {
        const QString hledany = QString::fromStdWString(hodnota);
        for (const auto& [i, s] : m_Stranky) {
            if (s.stranka->Titulek() == hodnota) {
                index = i;
                break;
            }
            if (index < 0 && QString::fromStdWString(s.stranka->Titulek()).compare(hledany, Qt::CaseInsensitive) == 0)
                index = i;
        }
    }
    if (!m_Stranky.count(index))
        return L"No tab \"" + hodnota + L"\".";
    return Klik(index);
}

void CVyxTabCtrl::UlozSirky()
{
    if (!g_pSettings || !m_bVytvoreno)
        return;
    for (const auto& [index, s] : m_Stranky) {
        if (!s.stranka)
            continue;
        StavDialogu& stav = g_pSettings->m_StavyDialogu[static_cast<std::size_t>(index)];
        stav.hodnota = s.stranka->UlozenaSirka();
        // The settings keep every column but the last, which takes the rest.
        SirkySloupcu sirky;
        const int pocet = s.stranka->GetColumnWidths(sirky);
        if (pocet > 0) {
            sirky.resize(static_cast<std::size_t>(pocet - 1));
            stav.sirky = std::move(sirky);
        }
    }
}

void CVyxTabCtrl::Kresli(ui::DC& dc) const
{
    const ui::Color pozadi = ui::sysColor(ui::SysColor::ButtonFace);
    const int w = width(), h = height();
    dc.selectFont(uiFont(font()));
    // 1. The strip, and the frame of the display area with the default pen and brush.
    dc.fillRect(ui::Rect{0, 0, w, m_nVyskaPasu}, pozadi);
    const ui::Color bila = ui::rgb(255, 255, 255);
    dc.selectPen(ui::Pen{ui::rgb(0, 0, 0), 1, ui::PenStyle::Solid});
    dc.selectBrush(&bila);
    dc.rectangle(ui::Rect{0, m_nVyskaPasu - 1, w, h});
    // 2. The tabs.
    const ui::Pen obrys{ui::sysColor(ui::SysColor::ActiveBorder), 1, ui::PenStyle::Solid};
    for (const auto& [index, s] : m_Stranky) {
        const QRect q = ObdelnikZalozky(index);
        if (q.isEmpty() || !s.stranka)
            continue;
        const CVyxTabsDialog& stranka = *s.stranka;
        const bool aktualni = index == m_nAktualni;
        const ui::Color vypln = aktualni ? stranka.BarvaPozadi() : pozadi;
        dc.selectPen(obrys);
        dc.selectBrush(&vypln);
        dc.setBackground(vypln, true);
        dc.setTextColor(ui::sysColor(stranka.JePovolena() ? ui::SysColor::WindowText : ui::SysColor::GrayText));
        const ui::Rect r{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
        dc.rectangle(ui::Rect{r.left, r.top, r.right + 1, r.bottom});
        if (aktualni) {
            // Over the bottom outline, so the tab joins its page (the last pixel is the
            // right outline's).
            dc.selectPen(ui::Pen{stranka.BarvaPozadi(), 1, ui::PenStyle::Solid});
            dc.moveTo(ui::Point{r.left + 1, r.bottom - 1});
            dc.lineTo(ui::Point{r.right - 1, r.bottom - 1});
        }
        dc.drawText(r, textZalozky(stranka), ui::TextCenter | ui::TextVCenter | ui::TextSingleLine);
    }
    // 3. The control's own text.
    if (!m_strText.empty()) {
        dc.setBackground(pozadi, false);
        dc.setTextColor(ui::sysColor(ui::SysColor::WindowText));
        dc.drawText(ui::Rect{0, 0, w, h}, m_strText, ui::TextCenter | ui::TextVCenter);
    }
}

QSize CVyxTabCtrl::sizeHint() const
{
    const int sirka = m_nChtenaSirka > 0 ? m_nChtenaSirka : NaPixely(450) + 2 * OKRAJ;
    return QSize(sirka, std::max(m_nVyskaPasu + ui::dialogUnitsToPixelsY(window(), 200), minimumSizeHint().height()));
}

QSize CVyxTabCtrl::minimumSizeHint() const
{
    // The page shown needs its height as it needs its width: the dialog does not squash its
    // groups below what their controls need.
    return QSize(MinimalniSirkaStranky() + 2 * OKRAJ, m_nVyskaPasu + OKRAJ + MinimalniVyskaStranky());
}

bool CVyxTabCtrl::DialogMaximalni() const
{
    const QWidget* dialog = window();
    return dialog != this && (dialog->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

int CVyxTabCtrl::MinimalniVyskaStranky() const
{
    if (m_nAktualni < 0)
        return OKRAJ;
    const CVyxTabsDialog* stranka = GetCurrentPage();
    return std::max(OKRAJ, stranka ? stranka->minimumSizeHint().height() : 0);
}

void CVyxTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ui::PainterDC dc(painter);
    Kresli(dc);
}

void CVyxTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    Klik(HitTest(event->position().toPoint()));
}

void CVyxTabCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RozvrhniZalozky();
    if (m_nAktualni < 0)
        return;
    CVyxTabsDialog* stranka = GetCurrentPage();
    const int predtim = stranka->width();
    UmistiStranku();
    // The dialog was resized from outside: the page keeps the width the user gave it (not
    // the width of a maximised dialog).
    if (!m_bRozvrhuji && isVisible() && stranka->width() != predtim && !DialogMaximalni()) {
        stranka->SetUlozenaSirka(stranka->width());
        m_nChtenaSirka = width();
        updateGeometry();
    }
}

void CVyxTabCtrl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_bCekaNaZobrazeni && m_nAktualni >= 0) {
        Priznak rozvrhuji(m_bRozvrhuji);
        PrizpusobDialog();
        UmistiStranku();
        ZobrazPopis();
    }
    if (m_bVejitPriZobrazeni) {
        m_bVejitPriZobrazeni = false;
        VejdiNaObrazovku();
    }
}

bool CVyxTabCtrl::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* pomoc = static_cast<QHelpEvent*>(event);
        const std::wstring text = TextTipu(pomoc->pos());
        if (text.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(pomoc->globalPos(), QString::fromStdWString(text), this,
                               ObdelnikZalozky(HitTest(pomoc->pos())));
        }
        return true;
    }
    case QEvent::FontChange:
        RozvrhniZalozky();
        updateGeometry();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

std::wstring CVyxTabCtrl::Klik(int index)
{
    const auto it = m_Stranky.find(index);
    if (it == m_Stranky.end() || !it->second.stranka)
        return L"No tab there.";
    const CVyxTabsDialog& stranka = *it->second.stranka;
    if (!stranka.JePovolena())
        return L"Tab " + std::to_wstring(index) + L" \"" + stranka.Titulek() + L"\" is disabled.";
    if (m_nAktualni >= 0) {
        CVyxTabsDialog* aktualni = GetCurrentPage();
        if (ui::send(aktualni, WWVC_CAN_SWITCH_TAB, 0, 0) == 1)
            return L"The page \"" + aktualni->Titulek() + L"\" does not let its tab go.";
    }
    PrepniZalozku(index);
    return {};
}

void CVyxTabCtrl::DalsiZalozka(int smer)
{
    if (!m_bVytvoreno || m_nAktualni < 0)
        return;
    for (int krok = 1; krok < POCET_STRANEK; ++krok) {
        const int index = ((m_nAktualni + smer * krok) % POCET_STRANEK + POCET_STRANEK) % POCET_STRANEK;
        const auto it = m_Stranky.find(index);
        if (it != m_Stranky.end() && it->second.stranka && it->second.stranka->JePovolena()) {
            Klik(index);
            return;
        }
    }
}

void CVyxTabCtrl::UmistiStranku()
{
    if (m_nAktualni < 0)
        return;
    CVyxTabsDialog* stranka = GetCurrentPage();
    const QRect oblast = ZobrazovaciOblast();
    if (isVisible()) {
        if (DialogMaximalni())
            m_SirkyPredMaximalizaci.try_emplace(m_nAktualni, stranka->width());
        else
            m_SirkyPredMaximalizaci.erase(m_nAktualni);
        stranka->setGeometry(oblast);
    }
    else
        // Not laid out yet: the page keeps its size until the control shows.
        stranka->move(oblast.topLeft());
}

void CVyxTabCtrl::RozvrhniZalozky()
{
    m_Obdelniky.assign(m_Stranky.size(), QRect());
    if (!m_bVytvoreno || m_Stranky.empty()) {
        m_nVyskaPasu = 0;
        m_nNejsirsiZalozka = 0;
        return;
    }
    const QFontMetrics fm(font());
    const int vyskaRadku = fm.height() + 2 * SVISLE_ODSAZENI;
    const int dostupna = std::max(1, width());
    // The tabs in index order, wrapped into rows.
    std::vector<int> sirky(m_Stranky.size());
    std::vector<std::vector<int>> radky;
    int obsazeno = 0;
    m_nNejsirsiZalozka = 0;
    for (const auto& [index, s] : m_Stranky) {
        const int sirka = fm.horizontalAdvance(QString::fromStdWString(textZalozky(*s.stranka))) + 2 * VODOROVNE_ODSAZENI;
        sirky[static_cast<std::size_t>(index)] = sirka;
        m_nNejsirsiZalozka = std::max(m_nNejsirsiZalozka, sirka);
        if (radky.empty() || (obsazeno + sirka > dostupna && !radky.back().empty())) {
            radky.emplace_back();
            obsazeno = 0;
        }
        radky.back().push_back(index);
        obsazeno += sirka;
    }
    // Several rows fill the width; the row of the current tab lies next to the page and the
    // others follow it upwards in their order.
    const int pocetRadku = static_cast<int>(radky.size());
    int radekAktualni = 0;
    for (int r = 0; r < pocetRadku; ++r)
        if (std::find(radky[r].begin(), radky[r].end(), m_nAktualni) != radky[r].end())
            radekAktualni = r;
    m_nVyskaPasu = NAD_PASEM + pocetRadku * vyskaRadku;
    for (int r = 0; r < pocetRadku; ++r) {
        const std::vector<int>& radek = radky[static_cast<std::size_t>(r)];
        const int odSpodu = (r - radekAktualni + pocetRadku) % pocetRadku;
        const int y = m_nVyskaPasu - (odSpodu + 1) * vyskaRadku;
        int soucet = 0;
        for (int index : radek)
            soucet += sirky[static_cast<std::size_t>(index)];
        const int navic = pocetRadku > 1 ? std::max(0, dostupna - soucet) : 0;
        const int n = static_cast<int>(radek.size());
        int x = 0;
        for (int k = 0; k < n; ++k) {
            const int index = radek[static_cast<std::size_t>(k)];
            const int sirka = sirky[static_cast<std::size_t>(index)] + navic * (k + 1) / n - navic * k / n;
            m_Obdelniky[static_cast<std::size_t>(index)] = QRect(x, y, sirka, vyskaRadku);
            x += sirka;
        }
    }
    update();
}

void CVyxTabCtrl::PouzijUlozenouVysku()
{
    QWidget* dialog = window();
    if (!g_pSettings || !g_pSettings->m_RectHlavnihoDialogu || dialog == this)
        return;
    if (DialogMaximalni())
        return;
    // The rectangle is the window's, frame included, right and bottom exclusive.
    const ObdelnikOkna obdelnik = *g_pSettings->m_RectHlavnihoDialogu;
    g_pSettings->m_RectHlavnihoDialogu.reset();
    const QRect ram = dialog->frameGeometry();
    const QRect klient = dialog->geometry();
    // A dialog not shown yet has no frame, and its client area stands where the frame will:
    // the frame it had when the rectangle was taken stands in (else each opening would
    // grow it by the frame).
    const bool ramZnamy = ram != klient;
    const int horniRam = ramZnamy ? klient.y() - ram.y() : obdelnik.ramNahore;
    const int spodniRam = ramZnamy ? (ram.y() + ram.height()) - (klient.y() + klient.height()) : obdelnik.ramDole;
    const int vyska = obdelnik.bottom - spodniRam - (ram.y() + horniRam);
    if (vyska > 0)
        dialog->resize(dialog->width(), vyska);
    // The rectangle was kept on another screen, or the dialog was taller than this one:
    // the dialog opens whole on the screen it lands on, "Konec" and the status bar in view.
    // Its frame is known only once it shows, so it is fitted again then.
    VejdiNaObrazovku();
    m_bVejitPriZobrazeni = true;
}

void CVyxTabCtrl::VejdiNaObrazovku()
{
    QWidget* dialog = window();
    if (dialog == this || DialogMaximalni())
        return;
    QScreen* obrazovka = QGuiApplication::screenAt(dialog->frameGeometry().center());
    if (!obrazovka)
        obrazovka = dialog->screen();
    if (!obrazovka)
        return;
    const QRect plocha = obrazovka->availableGeometry();
    const int ramy = dialog->frameGeometry().height() - dialog->height();
    if (dialog->frameGeometry().height() > plocha.height())
        dialog->resize(dialog->width(), std::max(dialog->minimumHeight(), plocha.height() - ramy));
    QRect cil = dialog->frameGeometry();
    if (cil.bottom() > plocha.bottom())
        cil.moveBottom(plocha.bottom());
    if (cil.top() < plocha.top())
        cil.moveTop(plocha.top());
    if (cil.right() > plocha.right())
        cil.moveRight(plocha.right());
    if (cil.left() < plocha.left())
        cil.moveLeft(plocha.left());
    if (cil.topLeft() != dialog->frameGeometry().topLeft())
        dialog->move(cil.topLeft());
}

void CVyxTabCtrl::PrizpusobDialog()
{
    if (m_nAktualni < 0)
        return;
    if (!isVisible()) {
        // Laid out when the control shows.
        m_bCekaNaZobrazeni = true;
        return;
    }
    m_bCekaNaZobrazeni = false;
    QWidget* dialog = window();
    if (dialog == this)
        return;
    // A maximised (or full-screen) dialog keeps its size: the page takes the display area.
    if (DialogMaximalni())
        return;
    // The layouts up to the dialog take the new size hint now, not from the event loop.
    auto aktivuj = [this] {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (w->layout())
                w->layout()->activate();
            if (w->isWindow())
                break;
        }
    };
    aktivuj();
    // The dialog grows or shrinks by what the control lacks or has too much; a layout that
    // shares the difference with other parts gets a second and third try.
    for (int pokus = 0; pokus < 3; ++pokus) {
        const int rozdil = m_nChtenaSirka - width();
        if (rozdil == 0)
            break;
        const int nova = dialog->width() + rozdil;
        if (dialog->minimumWidth() > nova)
            dialog->setMinimumWidth(nova);
        dialog->resize(nova, dialog->height());
        aktivuj();
    }
    // The narrowest dialog: the page's minimum and what the dialog has beside the page.
    const int sirkaStranky = width() - 2 * OKRAJ;
    const int minimum = MinimalniSirkaStranky() + dialog->width() - sirkaStranky;
    if (dialog->minimumWidth() != minimum)
        dialog->setMinimumWidth(minimum);
    PrizpusobVysku();
}

bool CVyxTabCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && m_nAktualni >= 0 && watched == GetCurrentPage() && isVisible() &&
        !m_bRozvrhuji) {
        updateGeometry();
        PrizpusobVysku();
    }
    return QWidget::eventFilter(watched, event);
}

void CVyxTabCtrl::PrizpusobVysku()
{
    QWidget* dialog = window();
    if (dialog == this || m_nAktualni < 0 || DialogMaximalni())
        return;
    auto aktivuj = [this] {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (w->layout())
                w->layout()->activate();
            if (w->isWindow())
                break;
        }
    };
    // The page's groups are never squashed: the dialog grows to the height the page needs,
    // and may not be made lower than that (nor lower than it opened). Measured with the
    // layouts in place, so that a second call adds nothing.
    aktivuj();
    const int chybi = minimumSizeHint().height() - height();
    int pocatecni = 0;
    if (auto* d = qobject_cast<CVxAcDialog*>(dialog))
        pocatecni = d->PocatecniVelikost().height();
    const int vyska = dialog->height();
    const int minimumVysky = std::max(vyska + chybi, pocatecni);
    if (chybi > 0)
        dialog->resize(dialog->width(), vyska + chybi);
    if (dialog->minimumHeight() != minimumVysky)
        dialog->setMinimumHeight(minimumVysky);
    if (chybi > 0)
        aktivuj();
}

void CVyxTabCtrl::ZobrazPopis()
{
    if (m_nAktualni < 0)
        return;
    CVyxHlavniDialog& hlavni = HlavniDialog();
    if (hlavni.Existuje() && hlavni.JeViditelny())
        hlavni.NastavTextStavu(m_Stranky.at(m_nAktualni).popis);
}

int CVyxTabCtrl::MinimalniSirkaStranky() const
{
    int minimum = m_nNejsirsiZalozka;
    if (m_nAktualni >= 0)
        minimum = std::max(minimum, GetCurrentPage()->MinimalniSirka());
    return std::max(minimum, 0);
}
