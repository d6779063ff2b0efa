/*
 * Draws and runs the drop-down lists for colours, materials and profiles, and shows a tip over the
 * material list. Each row keeps its colour number or object pointer as item data, and selections
 * are found again by that data, since rows move when a list is rebuilt. A material chosen by the
 * user refills the linked profile list before the parent is told. Changes made by the code run
 * under a signal blocker, so the handlers of the lists do not take them for a choice. The material
 * and profile rows hold bare pointers, so a list must be refilled before its objects go away.
 */
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"

#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/CVyxSezMaterialu.h"
#include "ui/Controls.h"
#include "ui/Prompter.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace {

// Item data of the "Jiná barva..." row; as it lies outside 1 to 255, it cannot clash with a colour
// number.
constexpr int BARVA_JINA = -1;

// Rows are stored and searched through this one wrapper, because findData compares the variants
// and the readers ask for exactly void*.
QVariant ukazatel(const void* p) { return QVariant::fromValue(const_cast<void*>(p)); }

std::wstring nazevBarvy(int index)
{
    switch (index) {
    case 1: return L"Červená";
    case 2: return L"Žlutá";
    case 3: return L"Zelená";
    case 4: return L"Azurová";
    case 5: return L"Modrá";
    case 6: return L"Purpurová";
    case 7: return L"Bílá";
    default: return L"Barva " + std::to_wstring(index);
    }
}

// Paints the combo's rows through the combo's own KresliPolozku.
class DelegatPolozek : public QStyledItemDelegate {
public:
    // The combo is also the delegate's parent, which deletes it; setItemDelegate itself takes no
    // ownership.
    explicit DelegatPolozek(CVyxKresleneCombo* combo) : QStyledItemDelegate(combo), combo_(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        {
            // The inner block ends the DC before the painter's state is restored.
            ui::PainterDC dc(*painter);
            const QRect q = option.rect;
            // The right and bottom edges lie one past the last pixel: x 0 and width 100 give right
            // 100, where QRect::right() would give 99.
            const ui::Rect r{q.x(), q.y(), q.x() + q.width(), q.y() + q.height()};
            combo_->KresliPolozku(dc, r, index.row(), (option.state & QStyle::State_Selected) != 0);
        }
        painter->restore();
    }

private:
    CVyxKresleneCombo* combo_;
};

} // namespace

// Draws one row: background, an optional framed colour square, then the text, shortened with an
// ellipsis when too long. A null vzorek means no square, and the text then starts 2 pixels from
// the left edge.
void KresliPolozkuComba(ui::DC& dc, const ui::Rect& r, const std::wstring& text, bool vybrana,
                        const ui::Color* vzorek)
{
    const ui::Color pozadi = ui::sysColor(vybrana ? ui::SysColor::Highlight : ui::SysColor::Window);
    dc.fillRect(r, pozadi);
    ui::Rect textRect = r;
    textRect.left += 2;
    if (vzorek) {
        // A row 20 high with its corner at 0,0 gets a square of 16 from 2 to 18, and the text
        // starts at 22. The lower bound of 0 keeps a row under 4 pixels from giving a negative
        // side.
        const int strana = std::max(0, r.height() - 4);
        const ui::Rect ctverec{r.left + 2, r.top + 2, r.left + 2 + strana, r.top + 2 + strana};
        dc.fillRect(ctverec, *vzorek);
        dc.frameRect(ctverec, ui::rgb(0, 0, 0));
        textRect.left = ctverec.right + 4;
    }
    dc.setBackground(pozadi, false);
    dc.setTextColor(ui::sysColor(vybrana ? ui::SysColor::HighlightText : ui::SysColor::WindowText));
    dc.drawText(textRect, text, ui::TextLeft | ui::TextVCenter | ui::TextSingleLine | ui::TextEndEllipsis);
}

CVyxKresleneCombo::CVyxKresleneCombo(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new DelegatPolozek(this));
}

void CVyxKresleneCombo::KresliPolozku(ui::DC& dc, const ui::Rect& r, int polozka, bool vybrana) const
{
    if (polozka < 0 || polozka >= count())
        return;
    KresliPolozkuComba(dc, r, itemText(polozka).toStdWString(), vybrana, nullptr);
}

// ---- colours

CVyxColorComboBox::CVyxColorComboBox(QWidget* parent) : CVyxKresleneCombo(parent)
{
    // The colour shown before "Jiná barva..." was chosen: a cancelled colour dialog goes
    // back to it, not to the one the list started with.
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int p) {
        if (BarvaPolozky(p) >= 1)
            m_iZobrazena = BarvaPolozky(p);
    });
    // Qt sends activated only for the user's own choice, so setting the index from code cannot
    // open the colour dialog.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int p) { naVolbu(p); });
}

void CVyxColorComboBox::postavSeznam()
{
    // Read before clear(), which loses the selection.
    const int vybrana = BarvaVybrane();
    // Filling an empty combo selects its first row; unblocked, that would overwrite m_iZobrazena
    // with colour 1.
    const QSignalBlocker blok(this);
    clear();
    std::vector<int> barvy = {1, 2, 3, 4, 5, 6, 7};
    // A recent colour that is also a basic one is listed once: recent 3 and 30 give 1 to 7 and
    // then 30.
    for (int b : m_Nedavne)
        if (std::find(barvy.begin(), barvy.end(), b) == barvy.end())
            barvy.push_back(b);
    for (int b : barvy)
        addItem(QString::fromStdWString(nazevBarvy(b)), b);
    addItem(QStringLiteral("Jiná barva..."), BARVA_JINA);
    if (vybrana > 0)
        setCurrentIndex(findData(vybrana));
}

void CVyxColorComboBox::OnComboBoxInit()
{
    // The list offers no ByBlock and ByLayer: layers need a real colour.
    postavSeznam();
    ZobrazBarvu();
}

// Shows m_iBarva in the list. A colour from 1 to 255 that has no row yet joins the recent ones and
// the parent is told; a number outside that range shows as colour 7, while m_iBarva itself stays
// as it was.
void CVyxColorComboBox::ZobrazBarvu()
{
    int polozka = NajdiBarvu(m_iBarva);
    if (polozka == NENALEZENO && m_iBarva >= 1 && m_iBarva <= 255) {
        PridejNedavnou(m_iBarva);
        ui::sendToParent(this, WM_VX_BARVA, static_cast<ui::WParam>(m_iBarva), 0);
        polozka = NajdiBarvu(m_iBarva);
    }
    if (polozka < 0)
        polozka = NajdiBarvu(7);
    const QSignalBlocker blok(this);
    setCurrentIndex(polozka);
    // The blocker silences the handler that normally keeps this value, so it is set by hand.
    m_iZobrazena = BarvaVybrane();
}

// Takes the selected colour over into m_iBarva; choosing in the list alone does not change it.
// With no selection, or on "Jiná barva...", the old colour stays.
void CVyxColorComboBox::PrevezmiVolbu()
{
    const int b = BarvaVybrane();
    if (b >= 1)
        m_iBarva = b;
}

int CVyxColorComboBox::NajdiBarvu(int barva) const
{
    // Without this check a search for -1 would find the "Jiná barva..." row.
    if (barva < 1 || barva > 255)
        return NENALEZENO;
    const int p = findData(barva);
    return p < 0 ? NENALEZENO : p;
}

// Gives -1 both for a row out of range and for "Jiná barva...", so callers need only test for 1 or
// more.
int CVyxColorComboBox::BarvaPolozky(int polozka) const
{
    if (polozka < 0 || polozka >= count())
        return -1;
    const int b = itemData(polozka).toInt();
    return b == BARVA_JINA ? -1 : b;
}

void CVyxColorComboBox::PridejNedavnou(int barva)
{
    if (barva < 1 || barva > 255)
        return;
    // Removing before inserting moves a repeated colour to the front: 30, 40 and a new 40 give 40,
    // 30. When there are too many, the one unused longest falls off the end.
    m_Nedavne.erase(std::remove(m_Nedavne.begin(), m_Nedavne.end(), barva), m_Nedavne.end());
    m_Nedavne.insert(m_Nedavne.begin(), barva);
    if (m_Nedavne.size() > static_cast<std::size_t>(ui::ColourCombo::MaxRecent))
        m_Nedavne.resize(ui::ColourCombo::MaxRecent);
    postavSeznam();
}

// Asks for a colour, starting from m_iBarva. False when the user cancels or the index is outside 1
// to 255; the list is then untouched and naVolbu puts the selection back.
bool CVyxColorComboBox::OnSelectOther()
{
    const auto zvolena = ui::prompter().chooseColourIndex(m_iBarva);
    if (!zvolena || *zvolena < 1 || *zvolena > 255)
        return false;
    // Must come before NajdiBarvu: the chosen colour may have no row until the list is rebuilt.
    PridejNedavnou(*zvolena);
    {
        const QSignalBlocker blok(this);
        setCurrentIndex(NajdiBarvu(*zvolena));
    }
    m_iZobrazena = BarvaVybrane();
    ui::sendToParent(this, WM_VX_BARVA, static_cast<ui::WParam>(BarvaVybrane()), 0);
    return true;
}

void CVyxColorComboBox::naVolbu(int polozka)
{
    // An ordinary colour needs nothing more here, as the currentIndexChanged handler has already
    // noted it.
    if (polozka < 0 || itemData(polozka).toInt() != BARVA_JINA)
        return;
    // Cancelled: back to the colour shown before.
    if (!OnSelectOther()) {
        const QSignalBlocker blok(this);
        // Tries the last shown colour, then m_iBarva, then colour 7, so that the selection does
        // not stay on "Jiná barva...".
        int p = NajdiBarvu(m_iZobrazena);
        if (p < 0)
            p = NajdiBarvu(m_iBarva);
        setCurrentIndex(p < 0 ? NajdiBarvu(7) : p);
    }
}

void CVyxColorComboBox::KresliPolozku(ui::DC& dc, const ui::Rect& r, int polozka, bool vybrana) const
{
    if (polozka < 0 || polozka >= count())
        return;
    const int b = BarvaPolozky(polozka);
    const ui::Color c = ui::aciColor(b);
    // The "Jiná barva..." row has no colour, so it is drawn without a square and c is not used.
    KresliPolozkuComba(dc, r, itemText(polozka).toStdWString(), vybrana, b >= 1 ? &c : nullptr);
}

// ---- tip of the material list

void CTooltipListBox::Prevezmi(QAbstractItemView* seznam)
{
    if (m_pSeznam == seznam)
        return;
    m_pSeznam = seznam;
    if (!seznam)
        return;
    // Without tracking, Qt sends mouse moves only while a button is held.
    seznam->setMouseTracking(true);
    seznam->viewport()->setMouseTracking(true);
    // Both objects are watched because keys arrive at the list, while mouse, wheel and tooltip
    // events arrive at its viewport.
    seznam->installEventFilter(this);
    seznam->viewport()->installEventFilter(this);
}

void CTooltipListBox::skryj()
{
    QToolTip::hideText();
}

void CTooltipListBox::HideTip()
{
    // QToolTip is shared by the whole application, so it is hidden only when this object has shown
    // it. Clearing m_iPosledni makes the next tip build its text again even for the same row.
    if (m_bAktivni)
        skryj();
    m_bAktivni = false;
    m_iPosledni = -1;
}

// Shows the tip of the row under the mouse, or of the selected row after a key. With mys true, bod
// is a point in the viewport; otherwise it is ignored and worked out from the row.
void CTooltipListBox::UpdateTip(bool mys, ui::Point bod)
{
    if (!m_pSeznam || !m_pSeznam->model())
        return;
    QModelIndex index;
    if (mys) {
        index = m_pSeznam->indexAt(QPoint(bod.x, bod.y));
        if (!index.isValid()) {
            HideTip();
            return;
        }
    } else {
        const auto vybrane = m_pSeznam->selectionModel() ? m_pSeznam->selectionModel()->selectedRows()
                                                          : QModelIndexList{};
        index = vybrane.isEmpty() ? m_pSeznam->currentIndex() : vybrane.first();
        if (!index.isValid())
            return;
        const QRect r = m_pSeznam->visualRect(index);
        if (!r.isValid())
            return;
        // Just under the row: a row at x 0, y 40 and 20 high puts the tip at 8,60.
        bod = ui::Point{r.x() + 8, r.y() + r.height()};
    }
    const int polozka = index.row();
    if (polozka < 0) {
        HideTip();
        return;
    }
    // The combo keeps its item data under Qt::UserRole, so this is the pointer FillMaterials
    // stored; it is null for the mixed row, which gets no tip.
    const auto* material = static_cast<const CVyxMaterial*>(index.data(Qt::UserRole).value<void*>());
    if (!material || (material->GetPopis().empty() && material->GetVyrobce().empty())) {
        HideTip();
        return;
    }
    // The text is built only when the row changes, but the position below is renewed on each call,
    // so the tip follows the mouse within a row.
    if (polozka != m_iPosledni) {
        m_iPosledni = polozka;
        m_sText = material->GetPopis() + L" (" + material->GetVyrobce() + L")";
        ++m_iZmenTextu;
        m_bAktivni = true;
    }
    QPoint obrazovka = m_pSeznam->viewport()->mapToGlobal(QPoint(bod.x, bod.y));
    // Keeps the tip clear of the mouse pointer.
    if (mys)
        obrazovka += QPoint(16, 20);
    m_Pozice = ui::Point{obrazovka.x(), obrazovka.y()};
    QToolTip::showText(obrazovka, ui::plainForAutoText(QString::fromStdWString(m_sText)), m_pSeznam->viewport());
}

// Updates the tip after the list has handled a wheel or key event. The event is sent again from
// here so that the list scrolls or moves its selection first; true then stops the first delivery,
// or the list would handle it twice.
bool CTooltipListBox::eventFilter(QObject* o, QEvent* e)
{
    if (!m_pSeznam)
        return false;
    const bool viewport = o == m_pSeznam->viewport();
    // Tips of the list are ours, not Qt's item tips.
    if (viewport && e->type() == QEvent::ToolTip)
        return true;
    if (viewport && e->type() == QEvent::MouseMove) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        UpdateTip(true, ui::Point{p.x(), p.y()});
        return false;
    }
    // Lets the event sent again pass through to the list; without it the filter would call itself
    // endlessly.
    static thread_local bool uvnitr = false;
    if (uvnitr)
        return false;
    if (viewport && e->type() == QEvent::Wheel) {
        uvnitr = true;
        QCoreApplication::sendEvent(o, e);
        uvnitr = false;
        if (m_pSeznam) {
            // The mouse has not moved but the rows under it have, so the point is taken from the
            // cursor's present place.
            const QPoint p = m_pSeznam->viewport()->mapFromGlobal(QCursor::pos());
            UpdateTip(true, ui::Point{p.x(), p.y()});
        }
        return true;
    }
    if (o == m_pSeznam && e->type() == QEvent::KeyPress) {
        const int klic = static_cast<QKeyEvent*>(e)->key();
        uvnitr = true;
        QCoreApplication::sendEvent(o, e);
        uvnitr = false;
        switch (klic) {
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
        case Qt::Key_Up: case Qt::Key_Down:
            UpdateTip(false, {});
            break;
        default:
            break;
        }
        return true;
    }
    return false;
}

// ---- materials

CVyxMatCombo::CVyxMatCombo(CVyxProfCombo* profily, CVyxSezMaterialu* katalog, bool smisene, QWidget* parent)
    : CVyxKresleneCombo(parent), m_pProfily(profily), m_pKatalog(katalog), m_bSmisene(smisene)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { OnSelChange(); });
}

// Null for a row out of range and also for the mixed row, whose item data is a null pointer.
CVyxMaterial* CVyxMatCombo::Material(int polozka) const
{
    if (polozka < 0 || polozka >= count())
        return nullptr;
    return static_cast<CVyxMaterial*>(itemData(polozka).value<void*>());
}

// Lists the catalogue's materials that pass the filter, and aktualni even when it does not pass,
// then selects it or else the first row. The profile list is refilled to match, and through profil
// the caller gets the profile of the new material.
void CVyxMatCombo::FillMaterials(CVyxMaterial* aktualni, CVyxProfil** profil, std::uint64_t filtr)
{
    const QSignalBlocker blok(this);
    clear();
    // The mixed row went with clear(); a stale index would make odeberSmisene remove a real
    // material.
    m_iSmisene = -1;
    // The lower half of the filter holds the uses and the upper half the networks:
    // 0x0000000200000001 gives uses 1 and networks 2. A material must share a bit with both.
    const auto pouziti = static_cast<std::uint32_t>(filtr);
    const auto site = static_cast<std::uint32_t>(filtr >> 32);
    bool aktualniVSeznamu = false;
    if (m_pKatalog) {
        for (const auto& [nazev, material] : m_pKatalog->GetMaterialy()) {
            const bool projde = (material->GetMaskaPouziti() & pouziti) && (material->GetMaskaSiti() & site);
            if (!projde && material != aktualni)
                continue;
            aktualniVSeznamu |= material == aktualni;
            addItem(QString::fromStdWString(material->GetName()), ukazatel(material));
        }
    }
    // A material of the project that the catalogue no longer holds is still shown.
    if (aktualni && !aktualniVSeznamu)
        addItem(QString::fromStdWString(aktualni->GetName()), ukazatel(aktualni));
    if (count() == 0) {
        // No material, no profile: the profiles listed before may have gone with their
        // material (an editor that emptied the catalogue), and an item must not point at them.
        if (m_pProfily)
            m_pProfily->FillProfiles(nullptr, nullptr);
        ui::messageBox(this, L"Nejsou definovány materiály pro tuto síť\neditujte materiály nebo změňte filtr",
                       L"VyxCut pro BricsCad", ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    const int p = aktualni ? findData(ukazatel(aktualni)) : -1;
    setCurrentIndex(p < 0 ? 0 : p);
    if (m_pProfily) {
        // Stands in when the caller passes no profile; being null, it leaves the first profile
        // selected.
        CVyxProfil* mistni = nullptr;
        m_pProfily->FillProfiles(VybranyMaterial(), profil ? profil : &mistni);
    }
}

void CVyxMatCombo::odeberSmisene()
{
    if (m_iSmisene < 0)
        return;
    const QSignalBlocker blok(this);
    // The mixed row is added at the end, so removing it does not shift the other rows.
    removeItem(m_iSmisene);
    m_iSmisene = -1;
}

// Selects a material from code. Null means differing materials: the mixed row is shown if the
// combo allows it, and the profile list stays as it is. The result is the profile that belongs to
// the material, or the given one when no profile list is linked.
CVyxProfil* CVyxMatCombo::SelectMaterial(CVyxMaterial* material, CVyxProfil* profil)
{
    const QSignalBlocker blok(this);
    if (!material) {
        if (!m_bSmisene)
            return nullptr;
        if (m_iSmisene < 0) {
            addItem(QString::fromStdWString(TEXT_SMISENE), ukazatel(nullptr));
            m_iSmisene = count() - 1;
        }
        setCurrentIndex(m_iSmisene);
        return nullptr;
    }
    odeberSmisene();
    int p = findData(ukazatel(material));
    // A material hidden by the filter or absent from the catalogue gets a row of its own.
    if (p < 0) {
        addItem(QString::fromStdWString(material->GetName()), ukazatel(material));
        p = count() - 1;
    }
    setCurrentIndex(p);
    if (m_pProfily)
        m_pProfily->FillProfiles(material, &profil);
    return profil;
}

void CVyxMatCombo::OnSelChange()
{
    const int p = currentIndex();
    // Choosing the mixed row changes nothing and is not reported.
    if (p < 0 || p == m_iSmisene)
        return;
    odeberSmisene();
    CVyxMaterial* material = VybranyMaterial();
    if (!material)
        return;
    // Read before FillProfiles clears the list, so that the DN carries over to the new material:
    // after a profile of DN 300, DejProfil is asked for 300. With no profile before, it is asked
    // for 1.
    CVyxProfil* predchozi = m_pProfily ? m_pProfily->VybranyProfil() : nullptr;
    CVyxProfil* profil = material->DejProfil(predchozi ? predchozi->GetDN() : 1);
    if (m_pProfily)
        m_pProfily->FillProfiles(material, &profil);
    // Lives only until this method returns, so the parent must not keep the pointer.
    VyxVolbaMaterialu volba{material, profil};
    ui::notifyParent(this, WM_VX_HODNOTA, &volba);
    emit zmenaVyberu();
}

void CVyxMatCombo::showPopup()
{
    CVyxKresleneCombo::showPopup();
    // The list is hooked at the first opening only; later openings find it already taken over.
    if (!m_Seznam.Seznam())
        m_Seznam.Prevezmi(view());
}

void CVyxMatCombo::hidePopup()
{
    // The tip is a window of its own, so it is ended before the list closes.
    m_Seznam.HideTip();
    CVyxKresleneCombo::hidePopup();
}

// ---- profiles

CVyxProfCombo::CVyxProfCombo(bool smisene, QWidget* parent) : CVyxKresleneCombo(parent), m_bSmisene(smisene)
{
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { OnSelChange(); });
}

CVyxProfil* CVyxProfCombo::Profil(int polozka) const
{
    if (polozka < 0 || polozka >= count())
        return nullptr;
    return static_cast<CVyxProfil*>(itemData(polozka).value<void*>());
}

// Fills the list with the material's profiles and returns the selected row, or -1 when there is no
// material or no profile. On input *profil may belong to another material; it must still exist,
// because its DN is read.
int CVyxProfCombo::FillProfiles(CVyxMaterial* material, CVyxProfil** profil)
{
    const QSignalBlocker blok(this);
    clear();
    m_iSmisene = -1;
    if (!material)
        return -1;
    if (profil && *profil)
        *profil = material->DejProfil((*profil)->GetDN());
    // The rows point at profiles held by the material and do not keep them alive.
    for (const auto& [dn, p] : material->GetProfily())
        addItem(QString::fromStdWString(p->GetPopis()), ukazatel(p.get()));
    if (count() == 0)
        return -1;
    const int p = (profil && *profil) ? findData(ukazatel(*profil)) : -1;
    // When nothing matches, the first row is selected but *profil is not changed to it.
    setCurrentIndex(p < 0 ? 0 : p);
    return currentIndex();
}

void CVyxProfCombo::odeberSmisene()
{
    if (m_iSmisene < 0)
        return;
    const QSignalBlocker blok(this);
    removeItem(m_iSmisene);
    m_iSmisene = -1;
}

// Selects a profile, or for null the mixed row if the combo allows it. Unlike SelectMaterial, it
// adds no row for a profile that is not in the list.
void CVyxProfCombo::SelectProfile(CVyxProfil* profil)
{
    const QSignalBlocker blok(this);
    if (profil) {
        odeberSmisene();
        const int p = findData(ukazatel(profil));
        if (p >= 0)
            setCurrentIndex(p);
        return;
    }
    if (!m_bSmisene)
        return;
    if (m_iSmisene < 0) {
        addItem(QString::fromStdWString(TEXT_SMISENE), ukazatel(nullptr));
        m_iSmisene = count() - 1;
    }
    setCurrentIndex(m_iSmisene);
}

void CVyxProfCombo::OnSelChange()
{
    const int p = currentIndex();
    if (p < 0 || p == m_iSmisene)
        return;
    // The mixed row goes once a real profile is chosen; the change is passed on by the signal
    // alone, without a message to the parent.
    odeberSmisene();
    emit zmenaVyberu();
}
