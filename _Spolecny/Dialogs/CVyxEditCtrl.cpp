#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "os/Czech.h"
#include "os/Numbers.h"
#include "ui/QtText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>

const QColor CCheckedEdit::BarvaNeplatne(255, 255, 160);
const QColor CCheckedEdit::BarvaPlatne(255, 255, 255);
const QColor CCheckedEdit::BarvaZakazane(200, 200, 200);
const QColor CCheckedEdit::BarvaNeplatnehoTextu(255, 0, 0);

namespace {

bool celaShoda(const std::wstring& text, const wchar_t* vzor)
{
    const std::wregex re(vzor, std::regex::ECMAScript);
    return std::regex_match(text, re);
}

bool prubezneCeleCislo(const std::wstring& t) { return celaShoda(t, L"[-+]?[0-9]*"); }
bool celeCislo(const std::wstring& t) { return celaShoda(t, L"[-+]?[0-9]+"); }
bool prubezneDesetinne(const std::wstring& t) { return celaShoda(t, L"[-+]?[0-9]*(\\.[0-9]*)?"); }
// The decimal-number test of the whole text ('.' as the decimal point).
bool desetinneCislo(const std::wstring& t) { return celaShoda(t, L"^[+-]?([0-9]*[.])?[0-9]+$"); }

bool email(const std::wstring& t)
{
    if (t.empty())
        return false;
    // \w as ASCII word characters: the classic locale, not the process locale.
    std::wregex re;
    re.imbue(std::locale::classic());
    re.assign(L"(\\w+)(\\.|_)?(\\w*)@(\\w+)(\\.(\\w+))+", std::regex::ECMAScript);
    return std::regex_match(t, re);
}

wchar_t carkaNaTecku(wchar_t& c)
{
    if (c == L',')
        c = L'.';
    return c;
}

std::wstring orizniVpravo(std::wstring s)
{
    while (!s.empty() && os::cz::isSpace(s.back()))
        s.pop_back();
    return s;
}

bool tisknutelny(const QKeyEvent* e)
{
    if (e->text().isEmpty())
        return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QChar c = e->text().front();
    return c.isPrint() || c.isSurrogate();
}

} // namespace

// ---- CCheckedEdit ----

CCheckedEdit* NovyTextSDelkou(int maxDelka, QWidget* parent)
{
    const std::wstring balonek = L"max. " + std::to_wstring(maxDelka) + L" znaků";
    return new CCheckedEdit(nullptr, nullptr, nullptr, balonek.c_str(), nullptr, true, maxDelka, parent);
}

CCheckedEdit::CCheckedEdit(KontrolaTextu celkovaKontrola, KontrolaTextu prubeznaKontrola, FiltrZnaku filtr,
                           const wchar_t* textBalonku, const wchar_t* titulekBalonku, bool prazdnyPovolen,
                           int maxDelka, QWidget* parent)
    : QLineEdit(parent), m_bPrazdnyPovolen(prazdnyPovolen), m_strTextBalonku(textBalonku ? textBalonku : L""),
      m_strTitulekBalonku(titulekBalonku ? titulekBalonku : L"Chybný vstup"), m_pPrubezna(prubeznaKontrola),
      m_pCelkova(celkovaKontrola), m_pFiltr(filtr), m_nMaxDelka(maxDelka)
{
    connect(this, &QLineEdit::textChanged, this, [this]() { PriZmeneTextu(); });
    Obarvi();
}

CCheckedEdit::CCheckedEdit(unsigned typKontroly, QWidget* parent)
    : CCheckedEdit(nullptr, nullptr, nullptr, nullptr, nullptr, false, -1, parent)
{
    NastavTypKontroly(typKontroly, -1);
}

CCheckedEdit::~CCheckedEdit() { delete m_pBalonek.data(); }

void CCheckedEdit::NastavTypKontroly(unsigned typ, int maxDelka)
{
    m_strTitulekBalonku = L"Chybný vstup";
    if (typ & KONTROLA_ZADNA) {
        m_pPrubezna = m_pCelkova = nullptr;
        m_pFiltr = nullptr;
        m_strTextBalonku.clear();
    } else if (typ & KONTROLA_CELE_CISLO) {
        m_pPrubezna = prubezneCeleCislo;
        m_pCelkova = celeCislo;
        m_pFiltr = nullptr;
        m_strTextBalonku = L"Zadejte celé číslo";
    } else if (typ & KONTROLA_DESETINNE_CISLO) {
        m_pPrubezna = prubezneDesetinne;
        m_pCelkova = desetinneCislo;
        m_pFiltr = carkaNaTecku;
        m_strTextBalonku = L"Zadejte desetinné číslo";
    } else if (typ & KONTROLA_CISLICE_PISMENA) {
        m_pPrubezna = m_pCelkova = IsWordText;
        m_pFiltr = nullptr;
        m_strTextBalonku = L"Zadejte číslice nebo písmena";
    } else if (typ & KONTROLA_EMAIL) {
        m_pPrubezna = nullptr;
        m_pCelkova = email;
        m_pFiltr = nullptr;
        m_strTextBalonku = L"Zadejte platný email";
    } else if (typ & KONTROLA_NAZEV_SOUBORU) {
        m_pPrubezna = m_pCelkova = IsValidFileName;
        m_pFiltr = nullptr;
        m_strTextBalonku = L"Zadejte název bez '<>*:\\?'(platný název souboru Windows)";
    }
    m_nMaxDelka = maxDelka;
    if (maxDelka != -1)
        m_strTextBalonku += L"\nmax. " + std::to_wstring(maxDelka) + L" znaků";
    if (typ & KONTROLA_PRAZDNY_POVOLEN)
        m_bPrazdnyPovolen = true;
}

bool CCheckedEdit::ShowErrorBalloon(const wchar_t* text, const wchar_t* titulek)
{
    delete m_pBalonek.data();
    m_pBalonek = CBalloonMsgWnd::Ukaz(titulek ? std::wstring(titulek) : m_strTitulekBalonku,
                                      text ? std::wstring(text) : m_strTextBalonku, this, BALONEK_CHYBA);
    return true;
}

bool CCheckedEdit::IsValid()
{
    // Judged now: a control that was never painted (a hidden page) has not judged its
    // text yet.
    CheckText();
    if (!m_bPlatny)
        ShowErrorBalloon();
    return m_bPlatny;
}

bool CCheckedEdit::CheckText()
{
    const bool predtim = m_bPlatny;
    if (!m_pCelkova) {
        m_bPlatny = true;
    } else {
        m_strPosuzovany = orizniVpravo(text().toStdWString());
        if (m_strPosuzovany.empty())
            m_bPlatny = m_bPrazdnyPovolen;
        else
            m_bPlatny = (m_nMaxDelka == -1 || static_cast<int>(m_strPosuzovany.size()) <= m_nMaxDelka)
                && m_pCelkova(m_strPosuzovany);
    }
    if (predtim != m_bPlatny) {
        Obarvi();
        update();
    }
    return m_pCelkova && !m_bPlatny;
}

std::wstring CCheckedEdit::inputRefusal()
{
    CheckText();
    if (m_bPlatny)
        return {};
    return TextOdmitnuti();
}

std::wstring CCheckedEdit::TextOdmitnuti() const
{
    std::wstring text = m_strTextBalonku;
    std::replace(text.begin(), text.end(), L'\n', L' ');
    if (text.empty())
        return m_strTitulekBalonku;
    return m_strTitulekBalonku.empty() ? text : m_strTitulekBalonku + L": " + text;
}

void CCheckedEdit::Obarvi()
{
    // Only the colours that validity decides are set; the rest, the text colour of a valid
    // text among them, stays the system's and follows its changes.
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, m_bPlatny ? BarvaPlatne : BarvaNeplatne);
        if (!m_bPlatny)
            p.setColor(group, QPalette::Text, BarvaNeplatnehoTextu);
    }
    setPalette(p);
}

void CCheckedEdit::PriZmeneTextu()
{
    if (m_bPotlacit) {
        m_bPotlacit = false;
        return;
    }
    if (!CheckText())
        emit zmenaTextu();
}

std::wstring CCheckedEdit::BudouciText(const std::wstring& vkladany) const
{
    // Qt's positions are UTF-16 units; the wide text has one element per character.
    const QString t = text();
    const qsizetype zacatek = hasSelectedText() ? selectionStart() : cursorPosition();
    const qsizetype konec = hasSelectedText() ? selectionEnd() : zacatek;
    const std::size_t od = ui::wideIndex(t, zacatek);
    const std::size_t po = ui::wideIndex(t, konec);
    std::wstring budouci = t.toStdWString();
    budouci.replace(std::min(od, budouci.size()), po - std::min(od, po), vkladany);
    return budouci;
}

bool CCheckedEdit::Vloz(std::wstring znaky, bool psany)
{
    // A read-only box takes nothing, however it comes (insert() would take it).
    if (isReadOnly())
        return false;
    if (m_pFiltr)
        for (wchar_t& c : znaky)
            m_pFiltr(c);
    bool prijmout = true;
    if (m_pPrubezna || m_nMaxDelka != -1) {
        const std::size_t delka = ui::wideLength(text());
        if (m_nMaxDelka != -1 && psany && delka == static_cast<std::size_t>(m_nMaxDelka)) {
            // A box at its length refuses a typed character, also over a selection; a longer
            // text (set by the program, already invalid) takes what is typed, so it can be
            // typed over.
            prijmout = false;
        } else if (m_pPrubezna) {
            // A paste longer than the length is not cut: the whole-text check shows it invalid.
            prijmout = m_pPrubezna(BudouciText(znaky));
        }
    }
    if (!prijmout) {
        QApplication::beep();
        ShowErrorBalloon();
        return false;
    }
    delete m_pBalonek.data();
    insert(QString::fromStdWString(znaky));
    return true;
}

void CCheckedEdit::VlozZeSchranky()
{
    if (isReadOnly())
        return;
    const QClipboard* schranka = QGuiApplication::clipboard();
    const QString vkladany = schranka ? schranka->text() : QString();
    if (vkladany.isEmpty() && !hasSelectedText())
        return;
    Vloz(vkladany.toStdWString(), false);
}

void CCheckedEdit::keyPressEvent(QKeyEvent* event)
{
    // Pasted text is judged as typed text: it passes the filter and the keystroke check.
    if (event->matches(QKeySequence::Paste)) {
        VlozZeSchranky();
        event->accept();
        return;
    }
    if (isReadOnly() || !tisknutelny(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const std::wstring znaky = event->text().toStdWString();
    Vloz(znaky.substr(0, 1), true);
    event->accept();
}

void CCheckedEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString slozeny = event->commitString();
    if (slozeny.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends (its pending mark goes, text it replaces is removed) without its
    // text; each composed character then goes in as a typed one, through the filter and the
    // checks, and a refused one beeps with the balloon. Let in whole, a composed letter passed
    // the length limit, a whole-number box and the upper case of a prefix.
    QInputMethodEvent konec;
    konec.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&konec);
    for (const wchar_t c : slozeny.toStdWString()) {
        if (c < 0x20 || c == 0x7F)
            continue;
        if (!Vloz(std::wstring(1, c), true))
            break;
    }
    if (!event->preeditString().isEmpty() || !event->attributes().isEmpty()) {
        QInputMethodEvent dalsi(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&dalsi);
    }
    event->accept();
}

void CCheckedEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's paste goes the way Ctrl+V goes.
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // Found by its text, in the field's own translation (the shortcut follows a tab).
    const QString vlozit = QLineEdit::tr("&Paste");
    for (QAction* akce : menu->actions()) {
        if (akce->text().section(QLatin1Char('\t'), 0, 0) == vlozit) {
            disconnect(akce, &QAction::triggered, nullptr, nullptr);
            connect(akce, &QAction::triggered, this, [this] { VlozZeSchranky(); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void CCheckedEdit::dropEvent(QDropEvent* event)
{
    // Text dragged in from elsewhere is pasted at the drop point; moving text within the
    // box brings no new character.
    if (event->source() == this || !event->mimeData()->hasText() || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    Vloz(event->mimeData()->text().toStdWString(), false);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CCheckedEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection of the desktop: checked as any paste.
    const QClipboard* schranka = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && schranka && schranka->supportsSelection() && !isReadOnly()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        Vloz(schranka->text(QClipboard::Selection).toStdWString(), false);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CCheckedEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        PriZtrateFokusu();
}

void CCheckedEdit::PriZtrateFokusu()
{
    std::wstring oriznuty = orizniVpravo(text().toStdWString());
    if (ui::sendToParent(this, WM_VX_HODNOTA, ui::handleOf(this), reinterpret_cast<ui::LParam>(&oriznuty)))
        return;
    NastavTextPotichu(QString::fromStdWString(oriznuty));
    emit ztrataFokusu();
}

void CCheckedEdit::NastavTextPotichu(const QString& t)
{
    if (t == text())
        return;
    m_bPotlacit = true;
    setText(t);
    m_bPotlacit = false;
}

void CCheckedEdit::paintEvent(QPaintEvent* event)
{
    CheckText();
    QLineEdit::paintEvent(event);
}

// ---- CDoubleEdit ----

CDoubleEdit::CDoubleEdit(int desetin, bool prazdnyPovolen, double vychozi, const wchar_t* textBalonku,
                         const wchar_t* titulekBalonku, QWidget* parent)
    : CCheckedEdit(desetinneCislo, prubezneDesetinne, carkaNaTecku, textBalonku, titulekBalonku, prazdnyPovolen, -1,
                   parent),
      m_dVychozi(vychozi), m_nDesetin(desetin)
{
    // Qt tells a typed change (textEdited) just before the change itself (textChanged); any
    // other change is the program writing a value.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_bPsano = true;
        m_bOdmitnuto = false;
    });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_bPsano)
            m_bPsano = false;
        else
            m_strZobrazeny = text();
    });
}

std::wstring CDoubleEdit::inputRefusal()
{
    std::wstring duvod = CCheckedEdit::inputRefusal();
    double v = 0;
    if (duvod.empty() && !GetValue(v))
        duvod = TextOdmitnuti();
    return duvod;
}

bool CDoubleEdit::GetValue(double& hodnota) const
{
    if (!JePlatny())
        return false;
    const std::wstring t = text().toStdWString();
    if (orizniVpravo(t).empty()) {
        hodnota = m_dVychozi;
        return true;
    }
    double v = 0;
    if (os::parseLeadingDouble(t, v) == 0 || !std::isfinite(v))
        return false;
    hodnota = v;
    return true;
}

bool CDoubleEdit::OdesliHodnotu(double hodnota, ui::MessageTarget* komu)
{
    m_bOdmitnuto = false;
    const auto lParam = reinterpret_cast<ui::LParam>(&hodnota);
    if (komu)
        komu->onMessage(WM_VX_HODNOTA, ui::handleOf(this), lParam);
    else
        ui::sendToParent(this, WM_VX_HODNOTA, ui::handleOf(this), lParam);
    if (m_bOdmitnuto)
        return false;
    m_strZobrazeny = text();
    return true;
}

void CDoubleEdit::OdmitniHodnotu(const wchar_t* duvod)
{
    m_bOdmitnuto = true;
    m_bPsano = false;
    setText(m_strZobrazeny);
    // An edit whose window was closed (Esc, the close box) loses the focus as the window
    // hides: a balloon then would stand over whatever is shown next, about a dialog that is
    // gone. A window never shown is not closed.
    const QWidget* okno = window();
    if (!(okno->isHidden() && okno->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        ShowErrorBalloon(duvod);
}

bool CDoubleEdit::Potvrd()
{
    CheckText();
    double v = 0;
    if (!GetValue(v)) {
        OdmitniHodnotu();
        return false;
    }
    return OdesliHodnotu(v);
}

void CDoubleEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A refused value must not press the dialog's default button; the balloon has told
        // the user, whose next OK goes on.
        m_bEnter = true;
        bool prijato;
        try {
            prijato = Potvrd();
        } catch (...) {
            m_bEnter = false;
            throw;
        }
        m_bEnter = false;
        if (!prijato) {
            m_bOdmitnuto = false;
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event); // the dialog's default processing follows
        return;
    }
    CCheckedEdit::keyPressEvent(event);
}

void CDoubleEdit::PriZtrateFokusu()
{
    Potvrd();
    emit ztrataFokusu();
}

// ---- CVyxDblSpinBtnCtrl ----

namespace {
// The value times the scale, truncated towards zero as the decimal text reads: 4.35 * 1000
// is 4349.999... in binary and counts as 4350, 2.7 at scale 1 is 2. Kept far inside the
// 64-bit range; the positions are clamped to the spin's bounds afterwards.
int64_t skalujOrizni(double v, int meritko)
{
    if (std::isnan(v))
        return 0;
    const double x = std::clamp(v * meritko, -1e15, 1e15);
    const double blizke = std::nearbyint(x);
    if (std::fabs(x - blizke) <= 1e-9 * std::max(1.0, std::fabs(x)))
        return static_cast<int64_t>(blizke);
    return static_cast<int64_t>(std::trunc(x));
}
int32_t skaluj(double v) { return static_cast<int32_t>(skalujOrizni(v, 1000)); }

int64_t podlahaDeleni(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

CVyxDblSpinBtnCtrl::CVyxDblSpinBtnCtrl(double minimum, double maximum, double krok, double rychlyKrok, QWidget* parent)
    : QWidget(parent), m_nMeritko(1000)
{
    const double mez = 2147483.647, mezKroku = 4294967.295;
    if (minimum > mez || maximum > mez || std::fabs(krok) > mezKroku || std::fabs(rychlyKrok) > mezKroku ||
        minimum < -mez - 0.001 || maximum < -mez - 0.001)
        VYX_THROW("Hodnoty pro CVyxDblSpinBtnCtrl jsou příliš velké pro správnou funkci.");
    m_nMin = skaluj(minimum);
    m_nMax = skaluj(maximum);
    // The step is a size: a negative one steps by its magnitude (the up arrow still raises
    // the value), rather than turning into a step larger than any range.
    m_nKrok = static_cast<uint32_t>(std::llabs(skalujOrizni(krok, 1000)));
    m_nRychlyKrok = static_cast<uint32_t>(std::llabs(skalujOrizni(rychlyKrok, 1000)));
    Vytvor();
}

CVyxDblSpinBtnCtrl::CVyxDblSpinBtnCtrl(int minimum, int maximum, int krok, int rychlyKrok, QWidget* parent)
    : QWidget(parent), m_nMeritko(1), m_nKrok(static_cast<uint32_t>(std::llabs(krok))),
      m_nRychlyKrok(static_cast<uint32_t>(std::llabs(rychlyKrok))), m_nMin(minimum), m_nMax(maximum)
{
    Vytvor();
}

void CVyxDblSpinBtnCtrl::Vytvor()
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_pNahoru = new QToolButton(this);
    m_pNahoru->setArrowType(Qt::UpArrow);
    m_pDolu = new QToolButton(this);
    m_pDolu->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pNahoru, m_pDolu}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        l->addWidget(b);
    }
    connect(m_pNahoru, &QToolButton::pressed, this, [this]() { Stisk(true); });
    connect(m_pDolu, &QToolButton::pressed, this, [this]() { Stisk(false); });
    connect(m_pNahoru, &QToolButton::released, this, [this]() { Uvolneni(); });
    connect(m_pDolu, &QToolButton::released, this, [this]() { Uvolneni(); });
}

void CVyxDblSpinBtnCtrl::SetBuddy(QWidget* buddy) { m_pBuddy = buddy; }

bool CVyxDblSpinBtnCtrl::PosunPozice(int64_t delta)
{
    if (!m_pBuddy)
        return false;
    auto* edit = qobject_cast<QLineEdit*>(m_pBuddy);
    const std::wstring text = edit ? edit->text().toStdWString() : std::wstring();
    int64_t pozice = 0;
    if (!text.empty()) {
        double v = 0;
        if (os::parseLeadingDouble(text, v) == 0)
            return false;
        pozice = skalujOrizni(v, m_nMeritko);
    }
    int64_t nova = pozice - delta;
    if (m_nKrok != 0) {
        const int64_t krok = m_nKrok;
        if (pozice % krok != 0)
            nova = delta < 0 ? (podlahaDeleni(pozice, krok) + 1) * krok : podlahaDeleni(pozice, krok) * krok;
    }
    if (nova > m_nMax)
        nova = m_nMax;
    if (nova < m_nMin)
        nova = m_nMin;
    double hodnota = static_cast<double>(nova) / m_nMeritko;

    auto* buddy = dynamic_cast<CDoubleEdit*>(m_pBuddy);
    if (!buddy)
        VYX_THROW("Edit Box není typu CDoubleEdit");
    if (ui::sendToParent(this, WM_VX_POSUN, ui::handleOf(buddy), reinterpret_cast<ui::LParam>(&hodnota)) == 0) {
        const std::wstring s = os::formatFixed(hodnota, buddy->Desetin());
        if (ui::sendToParent(this, WM_VX_HODNOTA, ui::handleOf(this), reinterpret_cast<ui::LParam>(&hodnota)) == 0)
            buddy->setText(QString::fromStdWString(s));
    }
    return true;
}

void CVyxDblSpinBtnCtrl::Stisk(bool nahoru)
{
    m_bNahoru = nahoru;
    m_nStiskCas = ui::clock().nowMs();
    try {
        PosunPozice(nahoru ? -static_cast<int64_t>(m_nKrok) : static_cast<int64_t>(m_nKrok));
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    m_Opakovani.start(ZpozdeniOpakovani, [this]() {
        m_Opakovani.start(PeriodaOpakovani, [this]() { Opakuj(); });
        Opakuj();
    });
}

void CVyxDblSpinBtnCtrl::Opakuj()
{
    const int64_t drzeno = ui::clock().nowMs() - m_nStiskCas;
    const bool rychle = m_nRychlyKrok != 0 && drzeno >= static_cast<int64_t>(m_nSekundDoRychleho) * 1000;
    const int64_t krok = rychle ? m_nRychlyKrok : m_nKrok;
    try {
        PosunPozice(m_bNahoru ? -krok : krok);
    } catch (const std::exception& e) {
        m_Opakovani.stop();
        UkazVyjimku(e, this);
    }
}

void CVyxDblSpinBtnCtrl::Uvolneni() { m_Opakovani.stop(); }

// ---- case edits ----

namespace {
// The key event with its letter turned to the other case, or null when nothing changes.
std::unique_ptr<QKeyEvent> zmenenaVelikost(const QKeyEvent* event, bool naVelka)
{
    if (!tisknutelny(event) || event->text().size() != 1)
        return nullptr;
    wchar_t c = event->text().front().unicode();
    if (naVelka && os::cz::isLower(c))
        c = ToUpperCz(c);
    else if (!naVelka && os::cz::isUpper(c))
        c = os::cz::toLower(c);
    else
        return nullptr;
    return std::make_unique<QKeyEvent>(event->type(), event->key(), event->modifiers(), QString::fromWCharArray(&c, 1),
                                       event->isAutoRepeat(), static_cast<quint16>(event->count()));
}

// A composed text with its letters turned to the other case.
std::unique_ptr<QInputMethodEvent> slozenyJinakVelky(const QInputMethodEvent* event, bool naVelka)
{
    std::wstring text = event->commitString().toStdWString();
    for (wchar_t& c : text) {
        if (naVelka && os::cz::isLower(c))
            c = ToUpperCz(c);
        else if (!naVelka && os::cz::isUpper(c))
            c = os::cz::toLower(c);
    }
    auto zmeneny = std::make_unique<QInputMethodEvent>(event->preeditString(), event->attributes());
    zmeneny->setCommitString(QString::fromStdWString(text), event->replacementStart(), event->replacementLength());
    return zmeneny;
}
} // namespace

void CUpperCaseEdit::keyPressEvent(QKeyEvent* event)
{
    auto zmeneny = zmenenaVelikost(event, true);
    QLineEdit::keyPressEvent(zmeneny ? zmeneny.get() : event);
}

void CLowerCaseEdit::keyPressEvent(QKeyEvent* event)
{
    auto zmeneny = zmenenaVelikost(event, false);
    QLineEdit::keyPressEvent(zmeneny ? zmeneny.get() : event);
}

void CUpperCaseEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const auto zmeneny = slozenyJinakVelky(event, true);
    QLineEdit::inputMethodEvent(zmeneny.get());
    event->accept();
}

void CLowerCaseEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const auto zmeneny = slozenyJinakVelky(event, false);
    QLineEdit::inputMethodEvent(zmeneny.get());
    event->accept();
}
