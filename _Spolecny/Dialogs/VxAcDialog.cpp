/*
 * Gives dialogs a common look and common behaviour, adjusted by one static variant that the
 * constructor, the set-up and the painting all read. Tool tips are first only recorded by control
 * id; initDialog then creates their windows, fixes the minimum size and puts an event filter on
 * the help button so that its paint events are drawn here. F1 looks for a help button from the
 * focused widget outwards. An excursion into the drawing saves the windows' enabled states and the
 * focus, and the matching restore puts them back in reverse order.
 */
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

// ---- ToolTipInfo ----

ToolTipInfo::ToolTipInfo(const std::wstring& text) : m_strText(text), m_pToolTip(std::make_unique<ui::ToolTip>()) {}

// The text and width are copied, but the tool-tip object has a single owner, so the copy starts
// with a new one that has not been created yet.
ToolTipInfo::ToolTipInfo(const ToolTipInfo& other)
    : m_strText(other.m_strText), m_pToolTip(std::make_unique<ui::ToolTip>()), m_nMaxWidth(other.m_nMaxWidth)
{
}

ToolTipInfo& ToolTipInfo::operator=(const ToolTipInfo& other)
{
    // Assignment destroys the old tool-tip object, so a pointer AddToolTip returned for this entry
    // is no longer valid. The test keeps self-assignment from doing that for nothing.
    if (this != &other) {
        m_strText = other.m_strText;
        m_nMaxWidth = other.m_nMaxWidth;
        m_pToolTip = std::make_unique<ui::ToolTip>();
    }
    return *this;
}

ToolTipInfo::~ToolTipInfo() = default;

// ---- CVxAcDialog ----

std::wstring CVxAcDialog::s_strTitulekZprav = L"VyxCut pro BricsCad";
VariantaZakladu CVxAcDialog::s_Varianta = VariantaZakladu::VyxCut;

// Call it before constructing dialogs: the constructor picks the icon by the variant, and a later
// change does not revisit that choice.
void CVxAcDialog::NastavVariantu(VariantaZakladu varianta)
{
    s_Varianta = varianta;
    s_strTitulekZprav = varianta == VariantaZakladu::Vuvuvadaz ? L"Viroriviz potrubí" : L"VyxCut pro BricsCad";
}

double CVxAcDialog::MeritkoZahlavi() const
{
    if (s_Varianta != VariantaZakladu::Vuvuvadaz)
        return 1.0;
    const QScreen* obrazovka = screen();
    if (!obrazovka || obrazovka->logicalDotsPerInchX() <= 0 || obrazovka->logicalDotsPerInchY() <= 0)
        return 1.0;
    // 96 dots per inch is scale 1, so a screen reporting 120 gives 1.25.
    return obrazovka->logicalDotsPerInchX() / 96.0;
}

CVxAcDialog::CVxAcDialog(unsigned idSablony, QWidget* rodic, const std::wstring& zahlavi, int idIkony, int idNapovedy)
    : ui::Dialog(idSablony, rodic), m_strZahlavi(zahlavi), m_nIdNapovedy(idNapovedy), m_nIdIkony(idIkony)
{
    m_FontNormalni.face = L"Arial";
    m_FontNormalni.pixelHeight = ui::pointsToPixels(130);
    m_FontTucny = m_FontNormalni;
    m_FontTucny.weight = 700;
    // The cast truncates: a normal height of 17 would give 12 (12.92 cut down).
    m_FontTucny.pixelHeight = static_cast<int>(m_FontNormalni.pixelHeight * 0.76);
    ZaregistrujIkony();
    // Both the parameter and the member change, because the lookup below uses the parameter. The
    // caller's icon id, even 0, is overridden in this variant.
    if (s_Varianta == VariantaZakladu::Vuvuvadaz)
        idIkony = m_nIdIkony = IKONA_MATERIAL;
    if (idIkony != 0)
        m_Ikona = ui::icon(idIkony);
}

CVxAcDialog::~CVxAcDialog() = default;

ui::ToolTip* CVxAcDialog::AddToolTip(ToolTipMap& mapa, int idPrvku, const std::wstring& text)
{
    // Only the entry is made here. Its window is created in initDialog, so tips are to be
    // registered before that runs. The returned pointer stays owned by the map.
    auto it = mapa.find(idPrvku);
    if (it == mapa.end())
        it = mapa.emplace(idPrvku, ToolTipInfo(text)).first;
    return it->second.m_pToolTip.get();
}

ui::ToolTip* CVxAcDialog::AddToolTip(int idPrvku, const std::wstring& text)
{
    return AddToolTip(m_ToolTipy, idPrvku, text);
}

void CVxAcDialog::ZmenToolTip(int idPrvku, const std::wstring& text)
{
    auto it = m_ToolTipy.find(idPrvku);
    if (it == m_ToolTipy.end()) {
        AddToolTip(idPrvku, text);
        return;
    }
    // The text is stored in either case: before the window exists initDialog will pick it up,
    // afterwards the tool is added again with the new text.
    it->second.m_strText = text;
    ui::ToolTip* tip = it->second.m_pToolTip.get();
    if (tip && tip->isCreated())
        if (QWidget* prvek = control(idPrvku))
            tip->addTool(prvek, QString::fromStdWString(text));
}

QFont CVxAcDialog::TucnyFont() const { return ui::toQFont(m_FontTucny); }

bool CVxAcDialog::initDialog()
{
    ui::Dialog::initDialog();
    for (auto& [id, info] : m_ToolTipy) {
        ui::ToolTip* tip = info.m_pToolTip.get();
        // A tip whose window cannot be created is skipped, and the others still get theirs.
        if (!tip || !tip->create(this))
            continue;
        if (info.m_nMaxWidth > 0)
            tip->setMaxWidth(info.m_nMaxWidth);
        // The tip shows even while the dialog is not the active window.
        tip->setAlwaysTip(true);
        if (QWidget* prvek = control(id))
            tip->addTool(prvek, QString::fromStdWString(info.m_strText));
        tip->activate(true);
    }
    if (!m_Ikona.isNull())
        setWindowIcon(m_Ikona);
    // Qt sets this attribute once a widget has been given an explicit size, which is then kept;
    // otherwise the dialog shrinks or grows to its contents.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    // The size is read after the adjustment above, so the minimum matches the size the dialog
    // really starts with.
    m_nPocatecniSirka = width();
    m_nPocatecniVyska = height();
    setMinimumSize(m_nPocatecniSirka, m_nPocatecniVyska);
    // Tool tips, icon and minimum size are already done here; only the help button and the links
    // are left out.
    if (s_Varianta == VariantaZakladu::VyxCInit)
        return true;
    // The cast gives null for a missing control or another kind of widget, and eventFilter relies
    // on that when it casts the watched object to a push button.
    if (auto* tlacitko = qobject_cast<QPushButton*>(control(m_nIdNapovedy))) {
        tlacitko->setProperty("vx_ownerDraw", true);
        tlacitko->installEventFilter(this);
    }
    for (auto* odkaz : findChildren<ui::LinkLabel*>())
        connect(odkaz, &QLabel::linkActivated, this, [this](const QString& url) { OtevriOdkaz(url); });
    return true;
}

QVBoxLayout* CVxAcDialog::VytvorSloupecDialogu()
{
    auto* sloupec = new QVBoxLayout(this);
    // The top margin of 56 leaves 11 pixels below the unscaled header's rule at 45.
    sloupec->setContentsMargins(20, 56, 20, 14);
    sloupec->setSpacing(10);
    return sloupec;
}

// The buttons are made without a parent; they get one from the widget `kam` is installed on, which
// then owns them. The returned pointers are for further set-up, not for deletion.
CVxAcDialog::TlacitkaOkZrusit CVxAcDialog::PridejTlacitkaOkZrusit(QBoxLayout* kam, const QString& textZrusit)
{
    auto* radek = new QHBoxLayout;
    radek->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ui::setControlId(ok, ui::ResultOk);
    ok->setDefault(true);
    auto* zrusit = new QPushButton(textZrusit);
    ui::setControlId(zrusit, ui::ResultCancel);
    radek->addWidget(ok);
    radek->addWidget(zrusit);
    kam->addLayout(radek);
    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(zrusit, &QPushButton::clicked, this, [this] { onCancel(); });
    return {ok, zrusit};
}

void CVxAcDialog::showEvent(QShowEvent* event)
{
    ui::Dialog::showEvent(event);
    // F1 as Windows users know it. Only a window takes the key: a page inside the main
    // dialog is reached through it, and two shortcuts for one key would cancel each other.
    if (isWindow() && !m_pKlavesaNapovedy) {
        // The shortcut is made on the first show as a window and kept, so showing the dialog again
        // does not add a second one for the same key.
        m_pKlavesaNapovedy = new QShortcut(QKeySequence(Qt::Key_F1), this);
        m_pKlavesaNapovedy->setContext(Qt::WindowShortcut);
        connect(m_pKlavesaNapovedy, &QShortcut::activated, this, [this] { NapovedaKlavesou(); });
    }
    // This also runs when RestoreSavedWindows shows the dialog again after an excursion.
    for (auto& [id, info] : m_ToolTipy)
        if (info.m_pToolTip && info.m_pToolTip->isCreated())
            info.m_pToolTip->activate(true);
}

void CVxAcDialog::NastavZahlavi(const std::wstring& zahlavi)
{
    m_strZahlavi = zahlavi;
    update();
}

void CVxAcDialog::KresliZahlavi(ui::DC& dc, int sirkaKlienta) const
{
    if (m_strZahlavi.empty())
        return;
    int okraj = 20, linka = 45, textX = 20, textY = 18;
    if (s_Varianta == VariantaZakladu::Vuvuvadaz) {
        // The products are truncated to whole pixels. At scale 1.25 the margin is 22 (from 22.5),
        // the rule lies at 56 (from 56.25) and the text starts at 22 (224 / 10).
        const double s = MeritkoZahlavi();
        okraj = textX = static_cast<int>(18 * s);
        linka = static_cast<int>(45 * s);
        textY = linka * 4 / 10;
    }
    dc.moveTo({okraj, linka});
    dc.setBackground(ui::sysColor(ui::SysColor::Window), false);
    dc.selectFont(m_FontNormalni);
    dc.selectPen(ui::Pen{ui::rgb(0, 0, 0), 1, ui::PenStyle::Solid});
    dc.lineTo({sirkaKlienta - okraj, linka});
    dc.setTextColor(ui::sysColor(ui::SysColor::HotLight));
    dc.textOut({textX, textY}, m_strZahlavi);
}

// The pressed state changes only the fill and the edge; the caption keeps its place and colour.
void CVxAcDialog::KresliTlacitkoNapovedy(ui::DC& dc, const ui::Rect& r, bool stisknuto, const std::wstring& text) const
{
    dc.fillRect(r, stisknuto ? ui::rgb(200, 200, 0) : ui::rgb(249, 242, 119));
    dc.drawEdge(r, stisknuto ? ui::Edge::Sunken : ui::Edge::Raised);
    dc.selectFont(m_FontTucny);
    dc.setBackground(ui::rgb(249, 242, 119), false);
    dc.setTextColor(ui::rgb(0, 0, 0));
    dc.drawText(r, text, ui::TextCenter | ui::TextVCenter | ui::TextSingleLine);
}

void CVxAcDialog::paintEvent(QPaintEvent* event)
{
    ui::Dialog::paintEvent(event);
    if (m_strZahlavi.empty())
        return;
    QPainter p(this);
    ui::PainterDC dc(p);
    KresliZahlavi(dc, width());
}

bool CVxAcDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, so the button's own painting does not run over this one.
    // Other events go on to the base class.
    if (event->type() == QEvent::Paint && watched == control(m_nIdNapovedy)) {
        auto* tlacitko = static_cast<QPushButton*>(watched);
        QPainter p(tlacitko);
        ui::PainterDC dc(p);
        KresliTlacitkoNapovedy(dc, ui::Rect{0, 0, tlacitko->width(), tlacitko->height()}, tlacitko->isDown(),
                               tlacitko->text().toStdWString());
        return true;
    }
    return ui::Dialog::eventFilter(watched, event);
}

bool CVxAcDialog::StiskniNapovedu()
{
    // The dialog's own button: a page inside it may reuse the id.
    for (auto* b : findChildren<QAbstractButton*>()) {
        if (ui::controlId(b) != m_nIdNapovedy || !b->isVisible() || !b->isEnabled())
            continue;
        // The climb stops at the nearest CVxAcDialog around the button. For a button on an
        // embedded page that is the page, not this dialog, so the button is passed over even when
        // its id matches.
        QWidget* w = b->parentWidget();
        while (w && w != this && !qobject_cast<CVxAcDialog*>(w))
            w = w->parentWidget();
        if (w == this) {
            b->click();
            return true;
        }
    }
    return false;
}

void CVxAcDialog::NapovedaKlavesou()
{
    // The innermost dialog whose help button can be pressed wins. The walk ends at this dialog,
    // which has had its own try by then; when the focus is elsewhere or nowhere, the walk runs out
    // and this dialog's button is tried below.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* d = qobject_cast<CVxAcDialog*>(w); d && d->StiskniNapovedu())
            return;
        if (w == this)
            return;
    }
    StiskniNapovedu();
}

void CVxAcDialog::OtevriOdkaz(const QString& url)
{
    if (url.isEmpty())
        return;
    if (!ui::openUrl(url.toStdWString()))
        ui::messageBox(this, L"Nelze otevřít hypertextový odkaz.", s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Error);
}

// Does nothing while the main window is enabled, that is, when it is not blocked by a dialog. The
// list is taken by value because the dialog adds itself at its end.
void CVxAcDialog::SaveAndHideWindows(std::vector<QWidget*> okna)
{
    ui::MainFrame& hlavni = ui::mainFrame();
    if (hlavni.isEnabled() || s_Varianta == VariantaZakladu::VyxCInit)
        return;
    okna.push_back(this);
    QWidget* fokus = QApplication::focusWidget();
    m_pUlozenyFokus = nullptr;
    // The focus is looked up before the loop below, since disabling or hiding a window takes the
    // focus away from its controls.
    for (QWidget* okno : okna)
        if (okno && fokus && (fokus == okno || okno->isAncestorOf(fokus)))
            m_pUlozenyFokus = fokus;
    for (QWidget* okno : okna) {
        if (!okno)
            continue;
        // The state is read before it is changed, so a window that was already disabled comes back
        // disabled. A window listed twice is saved as enabled, then as disabled; the reverse
        // restore applies the enabled state last.
        const bool povoleno = okno->isEnabled();
        m_UlozenaOkna.emplace_back(okno, povoleno);
        if (povoleno)
            okno->setEnabled(false);
        okno->hide();
    }
    hlavni.beginExcursion();
    hlavni.setEnabled(true);
    hlavni.takeFocus();
}

// Belongs after a SaveAndHideWindows that really saved something; with an empty list it throws.
void CVxAcDialog::RestoreSavedWindows()
{
    ui::MainFrame& hlavni = ui::mainFrame();
    hlavni.endExcursion();
    hlavni.setEnabled(false);
    if (m_UlozenaOkna.empty())
        VYX_THROW("Chyba při přechodu do editoru AutoCADu, nebylo uloženo žádné aktivní okno!");
    QWidget* posledni = nullptr;
    // Going backwards brings the dialog back first and the caller's first window last, so that one
    // is activated. Windows destroyed in the meantime have a null pointer and are skipped.
    for (auto it = m_UlozenaOkna.rbegin(); it != m_UlozenaOkna.rend(); ++it) {
        if (!it->first)
            continue;
        it->first->show();
        it->first->setEnabled(it->second);
        posledni = it->first;
    }
    if (posledni) {
        posledni->activateWindow();
        // A window given the focus hands it to the control that had it, so that keys typed
        // after the return go where the user left them.
        QWidget* fokus = m_pUlozenyFokus.data();
        if (fokus && fokus->isVisible() && fokus->isEnabled())
            fokus->setFocus(Qt::OtherFocusReason);
        else
            posledni->setFocus();
    }
    m_pUlozenyFokus = nullptr;
    // Saving appends to this list, so leftovers would be shown again by the next return.
    m_UlozenaOkna.clear();
}

// With `prvniId` 1200 and `pocet` 3, a checked button 1202 gives 2. Ids that are missing or are
// not radio buttons count as unchecked.
int CVxAcDialog::ZaskrtnutaVolba(int prvniId, int pocet) const
{
    for (int i = 0; i < pocet; ++i)
        if (auto* r = control<QRadioButton>(prvniId + i); r && r->isChecked())
            return i;
    return -1;
}

void CVxAcDialog::ZaskrtniVolbu(int id)
{
    if (auto* r = control<QRadioButton>(id))
        r->setChecked(true);
}

void CVxAcDialog::DrzMisto(QWidget* w)
{
    // The size policy is a copy, so it has to be set back on the widget to take effect.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}
