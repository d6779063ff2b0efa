/*
 * Runs dialog pages built around a tree-list of networks, routes and points. A row carries a plain
 * pointer to its model object, and its text is asked for through a callback. OnModelChanged
 * rebuilds the rows from the root set m_Objekty and then selects the object that the project holds
 * as chosen. The control's notices come back through the site made in the constructor, which
 * filters them before OnNotifyStromu. An object about to go has to pass through PustObjekt, which
 * drops it and posts one later rebuild. Open and closed states are kept in the objects, so a
 * rebuild can restore them.
 */
#include "_Dialogs/CVyxTabsDialog.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXis.h"
#include "_Cut/VyxCutObecne.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxVyber.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListResources.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "host/Host.h"
#include "ui/Keyboard.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHideEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPixmap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>
#include <sstream>
#include <vector>

using namespace treelist;

namespace {

constexpr int IDC_NAPOVEDA = 1135;

} // namespace

CVyxTabsDialog::CVyxTabsDialog(unsigned idSablony, const std::wstring& titulek, ui::Color barva)
    : CVxAcDialog(idSablony, nullptr, std::wstring(), IKONA_VYXCUT, IDC_NAPOVEDA), m_strTitulek(titulek), m_Barva(barva)
{
    // Plain widget flags let the page sit inside a parent instead of being a window of its own;
    // the background is filled by paintEvent.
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
    // The weight is set outright because the system's font may itself be bold; the second font
    // then copies family and size and differs in weight alone.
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

// Confirming does nothing on a page. Cancelling, in onCancel, closes the whole main dialog rather
// than the page alone.
void CVyxTabsDialog::onOk() {}

void CVyxTabsDialog::onCancel()
{
    if (g_pMainDialog)
        g_pMainDialog->Zavri();
}

void CVyxTabsDialog::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base paints: Qt allows one active painter
        // on a widget at a time.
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

// Gives 0 when the action ran through and 1 after a CVyxException was shown. Other exceptions pass
// on to the caller; for the tree's notices that is the catch in the site's callback.
LResult CVyxTabsDialog::SOknemVyjimky(const std::function<void()>& akce)
{
    try {
        akce();
    } catch (const CVyxException& e) {
        UkazVyjimku(e, this);
        return 1;
    }
    return 0;
}

void UkazVyjimkuPrikazu(const std::exception& e, QWidget* okno)
{
    // Set before the message appears, so the project already carries it while the user reads.
    if (g_pProject)
        g_pProject->SetKontrolaIntegrity(1);
    UkazVyjimku(e, okno);
}

// Labels, shows and enables the group 1364 and the three options 1004 to 1006 by the kind of
// network. A null or unknown kind, or one without types or a group title, hides them all. Showing
// and enabling are independent: povolit applies even to hidden controls, and controls the dialog
// lacks are passed over.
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
        // A kind with two labels shows two options; the one whose label is null is hidden below.
        // Testing zobrazit first also guards typy, which is non-null whenever zobrazit is true.
        if (zobrazit && typy->popisky[static_cast<std::size_t>(i)]) {
            if (auto* b = qobject_cast<QAbstractButton*>(volba))
                b->setText(QString::fromWCharArray(typy->popisky[static_cast<std::size_t>(i)]));
        }
        volba->setVisible(zobrazit && typy->popisky[static_cast<std::size_t>(i)] != nullptr);
        volba->setEnabled(povolit);
    }
}

// ---------------------------------------------------------------------------------------
// The tree page

namespace {

constexpr Dword kStylStromuStranky = 0x5080102F;
constexpr Dword kRozsirenyStylStromuStranky = 0x401D0000;

// The expanded byte of a container or a point.
void nastavRozbaleny(CVyxObj* o, bool rozbaleny)
{
    // A null object, or one that is neither container nor point, is left alone, because both casts
    // then give null. Callers may therefore pass the result of ObjektPolozky unchecked.
    if (auto* k = dynamic_cast<CVyxBaseCont*>(o))
        k->SetRozbaleny(rozbaleny);
    else if (auto* b = dynamic_cast<CVyxBod*>(o))
        b->SetRozbaleny(rozbaleny);
}

[[noreturn]] void chybiData() { VYX_THROW("Data (CVyxBod) jsou NULL!!"); }

} // namespace

CVyxTabsTreeDialog::CVyxTabsTreeDialog(unsigned idSablony, const std::wstring& titulek)
    : CVyxTabsDialog(idSablony, titulek, BARVA)
{
    // The site is made here but the control itself only in VytvorStrom. Its first function
    // receives the notices, in the order: rows of vanished objects, untouched edits, then the
    // page's handler. The second passes messages on to onMessage.
    m_pMisto = std::make_unique<TreeListWidgetSite>(
        *this, IDC_MISTO_STROMU,
        [this](NmHdr& hlavicka) -> LResult {
            // Rows going with their objects are nothing the page acts on.
            if (!m_Radky.Propust(hlavicka))
                return 0;
            // A cell's edit left untouched changes nothing: no page writes (and marks) the
            // text it showed, a rounded value or an interpolated height taken as typed.
            if (m_NezmenenaBunka.Preskoc(hlavicka))
                return 0;
            // Nothing thrown by a handler as a std::exception may leave through the control's
            // callback; it is shown and the notice is answered with 0.
            try {
                return OnNotifyStromu(hlavicka);
            } catch (const std::exception& e) {
                UkazVyjimku(e, this);
                return 0;
            }
        },
        [this](unsigned zprava, WParam w, LParam l) { return static_cast<LResult>(onMessage(zprava, w, l)); });
    AddToolTip(IDC_STROM,
               L"Rozbalovací seznam pro výběr sítě, trasy nebo bodu\ndoubleclick - ukáže bod na ploše Autocadu");
    AddToolTip(IDC_UKAZ, L"Ukáže bod / trasu v situaci");
    AddToolTip(IDC_UKAZ_V_REZU, L"Ukáže bod / trasu v řezu (je-li vykreslen)");
}

CVyxTabsTreeDialog::~CVyxTabsTreeDialog()
{
    // The rows must not call back into a page that is going away.
    m_Objekty.clear();
    // Destroyed here in the body, while the members that the site's callbacks use still exist. A
    // virtual call made during this step reaches this class's version, since the derived page is
    // already gone.
    m_Strom.DestroyWindow();
}

// Null when there is no site or the site has no widget, so callers test it before use.
TreeListWidget* CVyxTabsTreeDialog::Strom() const { return m_pMisto ? m_pMisto->Widget() : nullptr; }

bool CVyxTabsTreeDialog::initDialog()
{
    CVyxTabsDialog::initDialog();
    m_Objekty.clear();
    VytvorStrom();
    // The buttons share OnPrikaz with the commands that arrive as WM_COMMAND in onMessage. A page
    // whose template lacks one of them simply gets no connection.
    for (int id : {int(IDC_UKAZ), int(IDC_UKAZ_V_REZU)})
        if (auto* b = qobject_cast<QAbstractButton*>(control(id)))
            connect(b, &QAbstractButton::clicked, this, [this, id] { OnPrikaz(id); });
    return true;
}

void CVyxTabsTreeDialog::VytvorStrom()
{
    // A page without its own placeholder gets one that fills it.
    if (!control(IDC_MISTO_STROMU)) {
        auto* misto = new QWidget(this);
        ui::setControlId(misto, IDC_MISTO_STROMU);
        if (!layout())
            new QVBoxLayout(this);
        layout()->addWidget(misto);
    }
    // The tree-list follows its placeholder through the placeholder's layout.
    if (QWidget* misto = control(IDC_MISTO_STROMU); misto && !misto->layout()) {
        auto* rozvrh = new QVBoxLayout(misto);
        rozvrh->setContentsMargins(0, 0, 0, 0);
    }
    // On failure the page stays without a tree: later methods test GetSafeHwnd, and a rebuild
    // request throws in OnModelChanged.
    if (!m_Strom.CreateFromPlaceholder(kStylStromuStranky, IDC_MISTO_STROMU, *m_pMisto, IDC_STROM))
        return;
    m_Strom.SetExtendedStyle(kRozsirenyStylStromuStranky);
    m_Strom.SendMessage(TLM_SETTING, TLM_SETTING_SET | 14, 4095);
    // The page keeps ownership and the control gets the bare pointer. m_pMenu has to exist before
    // this point for the tree to receive it here.
    if (m_pMenu)
        m_Strom.SendMessage(TLM_SETCONTEXTMENU, reinterpret_cast<WParam>(m_pMenu.get()), 0);
    // Column 0 exists from here on. With this column alone RozvrhniSloupce does nothing; it starts
    // to stretch the last column once there are two.
    m_Strom.InsertColumn(0, L"Bod", LVCFMT_LEFT, 50);
}

// ---------------------------------------------------------------------------------------
// Rows

CVyxObj* CVyxTabsTreeDialog::ObjektPolozky(unsigned polozka) const
{
    // Item 0 stands for no row. For the others the item data is the pointer given to InsertItemEx,
    // which the row does not own.
    if (polozka == 0 || !m_Strom.GetSafeHwnd())
        return nullptr;
    return reinterpret_cast<CVyxObj*>(m_Strom.SendMessage(TLM_GETITEMDATA, 0, polozka));
}

CVyxObj* CVyxTabsTreeDialog::VybranyObjekt() const { return ObjektPolozky(m_Strom.GetSelectedItem()); }

// The strict counterpart of ObjektPolozky: item 0 and a row without an object throw, so after a
// normal return objekt is non-null and the result is its kind.
uint32_t CVyxTabsTreeDialog::GetItemObject(unsigned polozka, CVyxObj*& objekt) const
{
    if (polozka == 0)
        VYX_THROW("Požadavek na data při nevybrané položce");
    objekt = ObjektPolozky(polozka);
    if (!objekt)
        chybiData();
    return objekt->GetDruh();
}

namespace {

// The check boxes of a header: unchecked, checked, mixed.
ImageListHandle obrazkyHlavicky()
{
    // Built at the first call and then shared by the pages. The order of adding fixes the indexes
    // that NastavObrazHlavicky takes: 0 unchecked, 1 checked, 2 mixed.
    static ImageListHandle seznam = [] {
        const ImageListHandle h = TreeListCreateImageList(21, 16);
        for (int obraz = 0; obraz < 3; ++obraz) {
            QPixmap p(21, 16);
            p.fill(Qt::transparent);
            QPainter painter(&p);
            ui::PainterDC dc(painter);
            CCheckHeadCtrl::KresliPolicko(dc, ui::Rect{0, 0, 20, 16}, obraz);
            // Ended before the pixmap goes into the list, so that no painter is still active on it
            // when it is handed over.
            painter.end();
            TreeListAddImage(h, p);
        }
        return h;
    }();
    return seznam;
}

} // namespace

void CVyxTabsTreeDialog::PridejZaskrtavatkoHlavicky() const
{
    m_Strom.SendMessage(TVM_SETIMAGELIST, TLSIL_HEADER, static_cast<LParam>(obrazkyHlavicky()));
    NastavObrazHlavicky(0);
}

void CVyxTabsTreeDialog::NastavObrazHlavicky(int obraz) const
{
    if (m_Strom.GetSafeHwnd())
        m_Strom.SetColumnImage(0, obraz, 0);
}

void CVyxTabsTreeDialog::BarvaBunky(unsigned polozka, int sloupec, uint32_t barva) const
{
    // The row sits in the low 24 bits and the column in the top byte: row 5 and column 2 give
    // 0x02000005. Column -1 becomes 0xFF there, the value VlozRadekTerBodu writes out directly.
    m_Strom.SendMessage(TLM_SETTEXTCOLOR, (polozka & 0xFFFFFF) | (unsigned(sloupec & 0xFF) << 24),
                        static_cast<LParam>(barva));
}

// maska names the bits that may change and stav gives their new values: 0x70000 under 0xF0000 sets
// bits 16 to 18 and clears bit 19. The column travels in cChildren, which TLIF_SUBITEM announces.
void CVyxTabsTreeDialog::NastavStav(unsigned polozka, uint32_t stav, uint32_t maska, int sloupec) const
{
    TvItem zmena;
    zmena.mask = TVIF_STATE | TVIF_HANDLE | TLIF_SUBITEM;
    zmena.hItem = polozka;
    zmena.state = stav;
    zmena.stateMask = maska;
    zmena.cChildren = sloupec;
    m_Strom.SetItem(zmena);
}

uint32_t CVyxTabsTreeDialog::Filtr()
{
    // Without a main dialog the default filter applies, so a page can fill its tree on its own.
    return g_pMainDialog ? g_pMainDialog->FiltrDruhu() : CVxcDlgMain::VYCHOZI_FILTR;
}

// Inserts a container's row and, below it, the rows of its children. Returns the new row, or 0 for
// a null container or a failed insertion. vybrana is written only when the row of aktualni goes
// in, so the caller sets it to 0 beforehand and can tell whether the object was found.
unsigned CVyxTabsTreeDialog::InsertContainer(CVyxBaseCont* kontejner, unsigned rodic, unsigned& vybrana,
                                             CVyxObj* aktualni, int64_t filtr)
{
    if (!kontejner)
        return 0;
    // -1 asks for the current filter. It is resolved once and handed down, so the whole subtree
    // uses one mask. In 64 bits a mask with all 32 bits set is 4294967295 and cannot be taken for
    // -1.
    const uint32_t maska = filtr == -1 ? Filtr() : static_cast<uint32_t>(filtr);
    // The text is a callback: the control asks for it by TVN_GETDISPINFOW, which leads to
    // OnDispInfoStromu. A renamed object therefore needs a repaint, not a new row.
    const unsigned polozka = m_Strom.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                                  reinterpret_cast<LParam>(kontejner), rodic, TVI_LAST);
    if (polozka == 0)
        return 0;
    if (kontejner == aktualni)
        vybrana = polozka;
    NastavStav(polozka, 0xFFFF0000, 0xFFFF0000);
    if (kontejner->GetDruh() == ccSit) {
        NastavStav(polozka, TVIS_BOLD, TVIS_BOLD);
        m_Strom.SendMessage(TLM_SETBKCOLOR, polozka & 0xFFFFFF, 0xD5FAFA);
        NastavStav(polozka, 0x8000, 0x8000, -1);
    }
    if (!kontejner->GetPotomci().empty()) {
        if (kontejner->GetDruh() == ccCut) {
            // The children of a ccCut are inserted as containers by recursion; those of other
            // containers go in as routes below.
            for (const auto& [nazev, sit] : kontejner->GetPotomci())
                InsertContainer(sit, polozka, vybrana, aktualni, maska);
        } else {
            // Two passes put the routes before the connections, whatever their order in the
            // container. A kind whose bit the filter lacks is left out, and the JeDruhu test is
            // what the cast to CVyxTrasa rests on.
            for (uint32_t druh : {uint32_t(ccTrasa), uint32_t(ccPripojka)}) {
                if (!(maska & druh))
                    continue;
                for (const auto& [nazev, potomek] : kontejner->GetPotomci())
                    if (potomek->JeDruhu(druh))
                        InsertRoute(static_cast<CVyxTrasa*>(potomek), polozka, vybrana, aktualni);
            }
        }
        // Expanded after the children are in, because a row without children has nothing to open.
        if (kontejner->IsRozbaleny())
            m_Strom.Expand(polozka, TVE_EXPAND);
    }
    return polozka;
}

// Inserts a route's row and a row for each of its break points, with a point's second terrain
// point and the page's own sub rows beneath it. An empty route gets its row alone. The result and
// vybrana work as in InsertContainer.
unsigned CVyxTabsTreeDialog::InsertRoute(CVyxTrasa* trasa, unsigned rodic, unsigned& vybrana, CVyxObj* aktualni)
{
    if (!trasa)
        return 0;
    const unsigned polozka = m_Strom.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                                  reinterpret_cast<LParam>(trasa), rodic, TVI_LAST);
    if (polozka == 0)
        return 0;
    NastavStav(polozka, 0x70000, 0xF0000);
    NastavStav(polozka, TVIS_BOLD, TVIS_BOLD);
    NastavStav(polozka, 0xFFF00000, 0xFFF00000);
    NastavStav(polozka, 0x8000, 0x8000, -1);
    if (trasa == aktualni)
        vybrana = polozka;
    if (trasa->IsPrazdny())
        return polozka;
    for (CVyxLomBod* bod : trasa->GetLomy()) {
        const unsigned radek = InsertPointRow(polozka, bod, 0);
        // One point that did not go in does not stop the rest of the route.
        if (radek == 0)
            continue;
        if (bod == aktualni)
            vybrana = radek;
        if (CVyxBod* druhy = reinterpret_cast<CVyxBod*>(bod->GetDruhyTerBod()); druhy && m_bZobrazitDruheTerBody) {
            const unsigned r2 = InsertPointRow(radek, druhy, 0);
            if (r2 != 0 && druhy == aktualni)
                vybrana = r2;
        }
        // The page's sub rows are asked for just at points that have a section, and before the
        // point is expanded, so that they count among its children.
        if (bod->MaUsek())
            InsertSubRows(radek, bod, vybrana, aktualni);
        if (bod->IsRozbaleny())
            m_Strom.Expand(radek, TVE_EXPAND);
    }
    if (trasa->IsRozbaleny())
        m_Strom.Expand(polozka, TVE_EXPAND);
    return polozka;
}

void CVyxTabsTreeDialog::InsertRoutes(const std::unordered_set<CVyxObj*>& objekty, unsigned rodic, unsigned& vybrana,
                                      CVyxObj* aktualni)
{
    // The set may change while rows go in (a notice handler): walk a copy.
    const std::vector<CVyxObj*> kopie(objekty.begin(), objekty.end());
    const uint32_t filtr = Filtr();
    // Nulls and kinds outside the filter are skipped, and so is anything but routes and
    // connections, which makes the cast valid. The set is unordered, so the order of the rows is
    // not fixed.
    for (CVyxObj* o : kopie)
        if (o && (o->GetDruh() & filtr) && JeTrasaNeboPripojka(o))
            InsertRoute(static_cast<CVyxTrasa*>(o), rodic, vybrana, aktualni);
}

// The basic page has no sub rows under a point. InsertRoute does not read the returned number.
int CVyxTabsTreeDialog::InsertSubRows(unsigned, CVyxLomBod*, unsigned&, CVyxObj*) { return 0; }

unsigned CVyxTabsTreeDialog::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    if (!bod)
        return 0;
    // za names the row to insert after; 0 puts the new one at the end of the parent's children.
    const unsigned polozka = m_Strom.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                                  reinterpret_cast<LParam>(bod), rodic, za != 0 ? za : TVI_LAST);
    // The point remembers its row. A later insertion of the same point overwrites the number, and
    // a failed one leaves 0 there, so it holds for the latest insertion only.
    bod->SetSlovo(polozka);
    return polozka;
}

// Inserts the row of a terrain point under a break point, coloured by its origin, and its second
// terrain point one level deeper. It follows the same vybrana rule as InsertRoute, so a rebuild
// can find either of the two.
void CVyxTabsTreeDialog::VlozRadekTerBodu(unsigned polozkaBodu, CVyxTerBod* ter, unsigned& vybrana, CVyxObj* aktualni)
{
    constexpr Colour kPozadiAutomaticky = 0xFEE6FD;
    constexpr Colour kPozadiJinyPuvod = 0xFEF5CD;
    constexpr Colour kPozadiTerBodu = 0xE6FEE6;
    constexpr Colour kPozadiDruhehoBodu = 0xF2FEF2;
    const unsigned radek = InsertPointRow(polozkaBodu, ter, 0);
    if (radek == 0)
        return;
    if (ter == aktualni)
        vybrana = radek;
    const int32_t puvod = ter->GetTypBodu();
    // The automatic bit is tested first and wins: an origin that also has a bit of 0x78 still gets
    // the automatic colour.
    const Colour pozadi = (puvod & TYP_BODU_AUTOMATICKY) ? kPozadiAutomaticky
                          : (puvod & 0x78)                 ? kPozadiJinyPuvod
                                                           : kPozadiTerBodu;
    m_Strom.SendMessage(TLM_SETBKCOLOR, (radek & 0xFFFFFF) | 0xFF000000u, static_cast<LParam>(pozadi));
    if (CVyxBod* druhy = reinterpret_cast<CVyxBod*>(ter->GetDruhyTerBod())) {
        const unsigned r2 = InsertPointRow(radek, druhy, 0);
        if (r2 != 0) {
            m_Strom.SendMessage(TLM_SETBKCOLOR, (r2 & 0xFFFFFF) | 0xFF000000u, static_cast<LParam>(kPozadiDruhehoBodu));
            if (druhy == aktualni)
                vybrana = r2;
        }
    }
    if (ter->IsRozbaleny())
        m_Strom.Expand(radek, TVE_EXPAND);
}

// "Rozbalit vše" and "Sbalit vše" make sense only on a row with children.
void CVyxTabsTreeDialog::UpdateContextMenu(const NmTreeListContextMenu& zaznam)
{
    if (!m_pMenu)
        return;
    // Row 0 has no children, so both items are then greyed. Other items of the menu keep their
    // state.
    const unsigned polozka = static_cast<unsigned>(zaznam.hItem);
    const bool deti = polozka != 0 && StromCtrl().GetChildItem(polozka) != 0;
    for (QAction* a : m_pMenu->findChildren<QAction*>()) {
        const int id = a->data().toInt();
        if (id == ID_ROZBALIT_VSE || id == ID_SBALIT_VSE)
            a->setEnabled(deti);
    }
}

// Looks for a point by going to the first child, or to the next sibling where there is no child.
// It does not climb back: an empty route followed by one with points leads into the second, but a
// dead end deeper down ends the walk. The root row is returned when no point was met, 0 for an
// empty tree.
unsigned CVyxTabsTreeDialog::FindFirstPointItem(unsigned polozka) const
{
    const unsigned prvni = m_Strom.GetRootItem();
    if (polozka == 0)
        return prvni;
    for (unsigned p = polozka; p != 0;) {
        CVyxObj* o = ObjektPolozky(p);
        if (!o)
            chybiData();
        if (JeBod(o))
            return p;
        if (const unsigned dite = m_Strom.GetChildItem(p); dite != 0)
            p = dite;
        else if (const unsigned dalsi = m_Strom.GetNextSiblingItem(p); dalsi != 0)
            p = dalsi;
        else
            break;
    }
    return prvni;
}

// ---------------------------------------------------------------------------------------
// Messages

ui::Result CVyxTabsTreeDialog::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // An error in a request is shown here and answered with 0, so it does not travel back into the
    // sender of the message.
    try {
        switch (message) {
        case WWVC_FROM_TAB:
            return OnModelChanged(wParam, static_cast<int>(lParam));
        case WWVC_CLEAR_TREES:
        case WWVC_PROJECT_RESET:
            // The rows and the roots point into the model that is about to go.
            VymazStrom();
            return 0;
        case WWVC_ROWS_GONE:
            ObnovPoZaniku();
            return 0;
        case treelist::WM_COMMAND:
            // The command's id is in the low 16 bits of wParam.
            OnPrikaz(static_cast<int>(wParam & 0xFFFF));
            return 0;
        default:
            return CVyxTabsDialog::onMessage(message, wParam, lParam);
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
}

void CVyxTabsTreeDialog::PustObjekt(const CVyxObj* objekt)
{
    // The pointer serves here only as a key, without being followed. Both removals run before the
    // test; joined by a short-circuiting "or", a root's rows would not be let go.
    const bool koren = m_Objekty.erase(const_cast<CVyxObj*>(objekt)) != 0;
    const bool radky = m_Radky.Pust(objekt);
    if (!koren && !radky)
        return;
    // The flag lets one message stand for many: a hundred objects going in one command cause a
    // single rebuild. It is posted, not sent, so the rebuild does not run in the middle of the
    // removal.
    if (!m_bObnovaPoZaniku) {
        m_bObnovaPoZaniku = true;
        ui::post(this, WWVC_ROWS_GONE);
    }
}

void CVyxTabsTreeDialog::ObnovPoZaniku()
{
    // The flag stays set when the method leaves early, so the rebuild is still owed. showEvent
    // posts the message again, and OnModelChanged or VymazStrom clears the flag.
    if (!m_bObnovaPoZaniku || !m_Strom.GetSafeHwnd())
        return;
    // A hidden page is rebuilt when it is shown; in the drawing (a pick under way) the
    // model may be half way through the command: the rebuild waits for the return.
    if (!isVisible() || (g_pMainDialog && g_pMainDialog->JeVEditoru()))
        return;
    // What the user works in keeps the focus: the page's own rebuild would take it.
    QPointer<QWidget> fokus = QApplication::focusWidget();
    // The record carries the selected object and the focused column, so that the rebuild returns
    // to the same cell. It lives on the stack, which is why the request is sent and not posted.
    STabObjekt vlastni{VybranyObjekt(), Filtr(), nullptr,
                       static_cast<int32_t>(m_Strom.GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN))};
    ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&vlastni), POZADAVEK_OBNOV_STRANKU);
    // The rebuild may destroy the focused widget, for instance an open cell editor; the QPointer
    // is then null and the focus stays where the rebuild put it.
    if (fokus && fokus != QApplication::focusWidget())
        fokus->setFocus();
}

void CVyxTabsTreeDialog::VymazStrom()
{
    m_bObnovaPoZaniku = false;
    m_Objekty.clear();
    if (m_Strom.GetSafeHwnd()) {
        // 1 cancels an open cell edit, so its text is not written into an object while the rows
        // are being removed.
        m_Strom.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
        m_Strom.DeleteAllItems();
    }
}

// Handles the requests the pages receive. Five kinds do not concern the basic page, a repaint
// leaves the rows alone, and the others rebuild the tree: take over the roots and the chosen
// object, empty the tree, insert, pick a row, open its parents and select the cell.
ui::Result CVyxTabsTreeDialog::OnModelChanged(ui::WParam data, int druh)
{
    switch (druh) {
    case POZADAVEK_FILTR:
    case POZADAVEK_OBNOV_STROM:
    case POZADAVEK_VYBER_OBJEKT:
    case POZADAVEK_REZIM_STROMU:
    case POZADAVEK_MATERIALY:
        return 0;
    default:
        break;
    }
    if (!m_Strom.GetSafeHwnd())
        VYX_THROW("Není vytvořen TreeList");
    if (druh == POZADAVEK_PREKRESLI) {
        if (Strom())
            Strom()->Viewport()->update();
        return 0;
    }
    int sloupec = 0;
    // Only request 2 carries a selection record: 3 and 6 carry none (6 a window), and a
    // page rebuilds from its own set for them.
    if (druh == POZADAVEK_VYBER) {
        const auto* vyber = reinterpret_cast<const STabVyber*>(data);
        if (vyber) {
            // A record without a selection empties the roots and so the tree; a request without a
            // record leaves the roots as they were.
            m_Objekty.clear();
            if (vyber->m_pVyber)
                m_Objekty.insert(vyber->m_pVyber->m_Vybrane.begin(), vyber->m_pVyber->m_Vybrane.end());
            if (vyber->m_pKontejner && g_pProject)
                g_pProject->SetVybranyObjekt(vyber->m_pKontejner);
            sloupec = vyber->m_iSloupec;
        }
    } else if (druh == POZADAVEK_OBNOV_STRANKU) {
        if (const auto* objekt = reinterpret_cast<const STabObjekt*>(data)) {
            // The record's container names the object to select (the casings page fills only
            // that); the other pages give a point in the first field, which no container holds.
            CVyxObj* vybrat = objekt->m_pKontejner ? static_cast<CVyxObj*>(objekt->m_pKontejner) : objekt->m_pObjekt;
            // Stored before the rebuild, because aktualni is read back from the project below.
            if (vybrat && g_pProject)
                g_pProject->SetVybranyObjekt(vybrat);
            sloupec = objekt->m_iSloupec;
        }
    }
    // This rebuild settles the one owed after vanished objects; a WWVC_ROWS_GONE still on its way
    // will find the flag cleared and do nothing.
    m_bObnovaPoZaniku = false;
    m_Strom.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    m_Strom.DeleteAllItems();
    if (m_Objekty.empty())
        return 0;
    CVyxObj* prvni = *m_Objekty.begin();
    // The first root decides: the set of one main-tree selection is all one kind.
    for (CVyxObj* o : m_Objekty)
        if (o && o->JeDruhu(ccCut | ccSit)) {
            prvni = o;
            break;
        }
    CVyxObj* aktualni = g_pProject ? g_pProject->GetVybranyObjekt() : nullptr;
    unsigned vybrana = 0;
    if (prvni->JeDruhu(ccCut | ccSit))
        InsertContainer(static_cast<CVyxBaseCont*>(prvni), TVI_ROOT, vybrana, aktualni, -1);
    else if (JeTrasaNeboPripojka(prvni))
        InsertRoutes(m_Objekty, TVI_ROOT, vybrana, aktualni);
    const int sloupcu = static_cast<int>(m_Strom.SendMessage(TLM_GETCOLUMNCOUNT));
    // A column taken from another page may not exist here: column 7 in a tree of five columns
    // becomes 0.
    if (sloupec < 0 || sloupec >= sloupcu)
        sloupec = 0;
    // The chosen object may be filtered out or belong elsewhere. Routes then fall back to their
    // first point, other trees to the root row.
    if (vybrana == 0)
        vybrana = JeTrasaNeboPripojka(prvni) ? FindFirstPointItem(m_Strom.GetRootItem()) : m_Strom.GetRootItem();
    if (vybrana == 0)
        return 0;
    // The parents are opened in the control and marked open in their objects too; otherwise the
    // next rebuild would close them again over the selected row.
    for (unsigned p = m_Strom.GetParentItem(vybrana); p != 0; p = m_Strom.GetParentItem(p)) {
        m_Strom.Expand(p, TVE_EXPAND);
        nastavRozbaleny(ObjektPolozky(p), true);
    }
    m_Strom.SendMessage(TLM_SELECTCELL, static_cast<WParam>(sloupec), vybrana);
    // The page's own rebuild gives its tree the focus; one that follows the project tree's
    // selection leaves the focus where the user works (keys in the project tree go on).
    QWidget* fokus = QApplication::focusWidget();
    if (Strom() && (druh == POZADAVEK_OBNOV_STRANKU || (fokus && isAncestorOf(fokus))))
        Strom()->setFocus();
    return 0;
}

LResult CVyxTabsTreeDialog::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_GETDISPINFOW:
        // OnDispInfoStromu and OnSetInfoStromu supply and take the cells' texts. After a shown
        // CVyxException the answer is 1.
        return SOknemVyjimky([&] { OnDispInfoStromu(hlavicka); });
    case TVN_SETDISPINFOW:
        return SOknemVyjimky([&] { OnSetInfoStromu(hlavicka); });
    case TLN_MDBLCLK: {
        TvHitTestInfo test;
        const QPoint kurzor = Strom() ? Strom()->Viewport()->mapFromGlobal(QCursor::pos()) : QPoint();
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // The notice's own position is used unless it is 0,0, when the cursor's position stands
        // in. The hit test matters only if the notice names no row.
        test.pt = Point{z.ptDrag.x, z.ptDrag.y};
        if (test.pt.x == 0 && test.pt.y == 0)
            test.pt = Point{kurzor.x(), kurzor.y()};
        const unsigned polozka = z.itemNew.hItem != 0
                                     ? static_cast<unsigned>(z.itemNew.hItem)
                                     : static_cast<unsigned>(m_Strom.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LParam>(&test)));
        if (polozka == 0)
            return 0;
        // With Ctrl held the object is shown in the profile, otherwise in the plan.
        if (ui::heldModifiers() & Qt::ControlModifier)
            ShowSelectedInProfile(polozka);
        else
            ShowSelectedInPlan(polozka);
        return 1;
    }
    case NM_DBLCLK: {
        const Point kurzor = Strom() ? Strom()->CursorPos() : Point{};
        TvHitTestInfo test;
        test.pt = kurzor;
        const auto polozka = static_cast<unsigned>(m_Strom.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LParam>(&test)));
        if (polozka == 0)
            return 0;
        return SkocNaVazbu(polozka, kurzor.x) ? 1 : 0;
    }
    case TVN_ITEMEXPANDEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // Keeps the user's opening and closing in the object, where the Insert methods read it at
        // the next rebuild.
        nastavRozbaleny(reinterpret_cast<CVyxObj*>(z.itemNew.lParam), (z.itemNew.state & TVIS_EXPANDED) != 0);
        return 0;
    }
    case TLN_CONTEXTMENU: {
        auto& z = reinterpret_cast<NmTreeListContextMenu&>(hlavicka);
        if (z.hItem != 0)
            UpdateContextMenu(z);
        return 0;
    }
    default:
        return 0;
    }
}

bool CVyxTabsTreeDialog::SkocNaVazbu(unsigned polozka, int x)
{
    // A links column of 0 or less means the page has none, since column 0 holds the tree itself.
    if (m_nSloupecVazeb <= 0 || m_nSloupecVazeb >= static_cast<int>(m_Strom.SendMessage(TLM_GETCOLUMNCOUNT)))
        return false;
    // Where the links cell shows now: the tree scrolled sideways moves it.
    Rect bunka;
    // On input the rectangle's left field carries the row; the call then overwrites it with the
    // cell's edge.
    bunka.left = static_cast<int>(polozka);
    if (!m_Strom.SendMessage(TVM_GETITEMRECT, 0x180 | (static_cast<WParam>(m_nSloupecVazeb) << 24),
                             reinterpret_cast<LParam>(&bunka)))
        return false;
    const int levy = bunka.left;
    const int sirka = m_Strom.GetColumnWidth(m_nSloupecVazeb);
    // The right edge is outside the cell: with levy 120 and sirka 80, x from 120 to 199 hits and
    // 200 does not.
    if (x < levy || x >= levy + sirka)
        return false;
    auto* bod = dynamic_cast<CVyxBod*>(ObjektPolozky(polozka));
    if (!bod)
        return false;
    uint32_t barva = 0;
    const std::vector<std::wstring> nazvy = RozdelNazvyVazeb(bod->GetPopisVazeb(barva));
    // True although nothing is opened: the double click did fall into the links cell, and the
    // caller reports it as handled.
    if (nazvy.empty())
        return true;
    // Measured with the tree's font, as the widths decide which name lies under the cursor.
    const QFontMetrics metriky(Strom() ? Strom()->font() : font());
    const std::size_t index = NazevPodKurzorem(nazvy, x - levy, [&](const std::wstring& t) {
        return metriky.horizontalAdvance(QString::fromStdWString(t));
    });
    const std::wstring& nazev = nazvy[index];
    CVyxBaseCont* cil = nullptr;
    // The name is looked up among the point's connections, then as the route of its recipient, the
    // route its connection joins, and last the routes of its branches. The first match wins, and
    // the flags limit each later step to points of that sort.
    for (CVyxPripojka* p : bod->GetPripojky())
        if (p && nazev == p->GetName()) {
            cil = p;
            break;
        }
    auto* lom = dynamic_cast<CVyxLomBod*>(bod);
    auto jmenujeSe = [&](CVyxTrasa* t) { return t && nazev == t->GetName(); };
    if (!cil && lom && lom->MaPriznak(LOM_USTI) && lom->GetRecipient() && jmenujeSe(lom->GetRecipient()->GetTrasa()))
        cil = lom->GetRecipient()->GetTrasa();
    if (!cil && lom && lom->MaPriznak(LOM_USTI_PRIPOJKY))
        if (auto* pripojka = dynamic_cast<CVyxPripojka*>(lom->GetTrasa()))
            if (CVyxBod* napojeni = pripojka->GetBodNapojeni(); napojeni && jmenujeSe(napojeni->GetTrasa()))
                cil = napojeni->GetTrasa();
    if (!cil && lom && lom->MaPriznak(LOM_ODBOCKA))
        for (CVyxLomBod* usti : lom->GetOdbocky())
            if (usti && jmenujeSe(usti->GetTrasa())) {
                cil = usti->GetTrasa();
                break;
            }
    // The main dialog gets the request to select the object; the basic pages ignore this kind in
    // OnModelChanged. Without a match nothing is sent, but the click still counts as handled.
    if (cil && g_pMainDialog) {
        STabObjekt zaznam{cil, Filtr(), nullptr, 0};
        ui::send(g_pMainDialog, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER_OBJEKT);
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Commands

void CVyxTabsTreeDialog::OnPrikaz(int id)
{
    // The common dispatcher of the buttons and the tree's menu; ids it does not know are ignored.
    switch (id) {
    case IDC_UKAZ:
        ShowSelectedInPlan();
        break;
    case IDC_UKAZ_V_REZU:
        ShowSelectedInProfile();
        break;
    case ID_ROZBALIT_VSE:
        OnRozbalVse(true);
        break;
    case ID_SBALIT_VSE:
        OnRozbalVse(false);
        break;
    case ID_VYBER_VE_VYKRESE:
        OnVyberVeVykrese();
        break;
    default:
        break;
    }
}

// Item 0 means the selected row, which is how the button and the menu call it; a double click
// passes the row it hit. Kinds outside the mask below are left without any action.
void CVyxTabsTreeDialog::ShowSelectedInPlan(unsigned polozka)
{
    if (polozka == 0)
        polozka = m_Strom.GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    if (!objekt->JeDruhu(0x1F6))
        return;
    // An empty network, route or connection has nothing to show: the dialog stays, as the
    // project tree's command does (the hand-over would wait for Enter over an empty view).
    if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt); kontejner && kontejner->IsPrazdny()) {
        if (Strom())
            Strom()->setFocus();
        return;
    }
    const bool zoom = g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ);
    {
        // The block ends the stay in the drawing before the status text is cleared and the tree
        // takes the focus.
        CVyxVEditoru editor(0, true);
        if (auto* bod = dynamic_cast<CVyxBod*>(objekt))
            bod->UkazVeVykresu();
        else if (auto* xis = dynamic_cast<CVyxXisNew*>(objekt)) {
            // An object of this kind is shown through the point that owns it; without an owner
            // nothing is shown.
            if (CVyxBod* b = xis->GetVlastnikBod())
                b->UkazVeVykresu();
        } else if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt))
            kontejner->UkazVSituaci(zoom, 1);
    }
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setStatusText(-5, std::wstring());
    if (Strom())
        Strom()->setFocus();
}

void CVyxTabsTreeDialog::ShowSelectedInProfile(unsigned polozka)
{
    if (polozka == 0)
        polozka = m_Strom.GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(polozka, objekt);
    const bool zoom = g_pSettings && g_pSettings->JePrepinac(PREP_ZOOMUJ);
    // A route or connection is shown without a CVyxVEditoru around the call, while a point is
    // highlighted inside one. For other kinds nothing is drawn and the tree just gets the focus
    // back.
    if (JeTrasaNeboPripojka(objekt)) {
        static_cast<CVyxTrasa*>(objekt)->UkazVRezu(zoom, 2);
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        CVyxVEditoru editor(1, true);
        bod->ZvyrazniVRezu(2);
    }
    if (Strom())
        Strom()->setFocus();
}

// nastavRozbaleny is passed along so that the objects learn the new state together with the rows;
// otherwise the next rebuild would bring the old one back.
void CVyxTabsTreeDialog::OnRozbalVse(bool rozbalit) { RozbalVse(m_Strom, rozbalit, nastavRozbaleny); }

void CVyxTabsTreeDialog::OnVyberVeVykrese()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || objekt->JeDruhu(ccCut | ccSit))
        return;
    // Null when the selected row is no break point, for example a route; VyberUzel then gets null
    // and no row is selected afterwards.
    CVyxLomBod* bod = dynamic_cast<CVyxLomBod*>(objekt);
    CVyxTrasa* trasa = objekt->GetTrasa();
    if (!trasa || trasa->IsPrazdny())
        return;
    bool vybrano = false;
    {
        CVyxVEditoru editor(0, false);
        // The result outlives the block because the row may be selected only after the stay in the
        // drawing has ended.
        vybrano = trasa->VyberUzel(bod);
    }
    if (vybrano && bod)
        SelectObjectItem(bod);
    if (Strom())
        Strom()->setFocus();
}

void CVyxTabsTreeDialog::SelectObjectItem(CVyxObj* objekt)
{
    if (!objekt || !m_Strom.GetSafeHwnd())
        return;
    // An object without a row, for instance one the filter hides, leaves the selection unchanged.
    const unsigned polozka = m_Strom.FindItemByParam(reinterpret_cast<LParam>(objekt));
    if (polozka == 0)
        return;
    const auto sloupec = static_cast<WParam>(m_Strom.GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    // Has to be asked before the selected state is taken off the rows below.
    const bool uzVybrana = m_Strom.GetSelectedItem() == polozka;
    // The row alone: rows a rebuild selected before do not stay in the selection.
    CTreeListCtrl::SetAllItemsState zrus(&m_Strom, 0, TVIS_SELECTED);
    m_Strom.ForEachItem(zrus);
    m_Strom.SendMessage(TLM_SELECTCELL, sloupec, polozka);
    if (uzVybrana) {
        // The control reports no change of a row already selected: the page hears it anyway.
        NmTreeView z;
        z.hdr.code = TVN_SELCHANGEDW;
        z.hdr.idFrom = IDC_STROM;
        z.itemNew.hItem = polozka;
        z.itemNew.lParam = reinterpret_cast<LParam>(objekt);
        z.itemNew.state = static_cast<Dword>(m_Strom.GetItemState(polozka, 0xFFFFFFFF));
        // Called directly, so this notice does not pass the site's filters for vanished rows and
        // untouched edits.
        OnNotifyStromu(z.hdr);
    }
}

// Enables the show buttons for an object and returns whether it can be shown in a profile. The
// plan needs a suitable kind, the profile also a route whose profile is drawn. Null disables both;
// in the menu just the plan's item follows.
bool CVyxTabsTreeDialog::EnableShowButtons(CVyxObj* objekt)
{
    const bool vSituaci = objekt && objekt->JeDruhu(ccTrasa | ccPripojka | 0xE0);
    CVyxTrasa* trasa = vSituaci ? objekt->GetTrasa() : nullptr;
    const bool vRezu = trasa && trasa->IsRezVykreslen();
    if (QWidget* b = control(IDC_UKAZ))
        b->setEnabled(vSituaci);
    if (QWidget* b = control(IDC_UKAZ_V_REZU))
        b->setEnabled(vRezu);
    if (m_pMenu)
        for (QAction* a : m_pMenu->findChildren<QAction*>())
            if (a->data().toInt() == IDC_UKAZ)
                a->setEnabled(vSituaci);
    return vRezu;
}

// Gives the row's own container, or the route for anything below a route. A row without an object
// throws, and so does item 0; GetSelectedContainer therefore answers null itself when nothing is
// selected.
CVyxBaseCont* CVyxTabsTreeDialog::GetItemContainer(unsigned polozka) const
{
    CVyxObj* o = ObjektPolozky(polozka);
    if (!o)
        VYX_THROW("Nenalezena přidružená data k položce ve stromu sítí, tras a bodů");
    if (o->JeDruhu(ccCut | ccSit | ccTrasa | ccPripojka))
        return dynamic_cast<CVyxBaseCont*>(o);
    return o->GetTrasa();
}

CVyxBaseCont* CVyxTabsTreeDialog::GetSelectedContainer() const
{
    const unsigned polozka = m_Strom.GetSelectedItem();
    return polozka == 0 ? nullptr : GetItemContainer(polozka);
}

// ---------------------------------------------------------------------------------------
// Heights and levels from the drawing

bool CVyxTabsTreeDialog::SetTerrainFromDrawing(int vrstva)
{
    const unsigned polozka = m_Strom.GetSelectedItem();
    if (polozka == 0)
        return false;
    auto* bod = dynamic_cast<CVyxBod*>(ObjektPolozky(polozka));
    if (!bod) {
        ui::messageBox(this, L"Chyba - Item není typu CVyxBod", L"Zadadazu Rezarer - chyba", ui::Buttons::Ok,
                       ui::Icon::Error);
        return false;
    }
    std::wstring text;
    // Stays false when the picking gives nothing, so the caller learns of a change only after a
    // height was entered.
    double vyska = NEZADANO;
    bool zmena = false;
    try {
        // The picking hands over to the drawing itself; the way back is ours.
        if (InterpolujTerenZTextu(text, bod, (ui::heldModifiers() & Qt::ControlModifier) != 0, vyska))
            zmena = ZadejTerenZTextu(*bod, vrstva, text, DoplnekVysky(g_pProject));
    } catch (...) {
        // The main dialog has to come back on the failing way too, or it would stay handed over to
        // the drawing; the exception then goes on to the caller.
        HlavniDialog().ReturnFromEditor(false);
        throw;
    }
    HlavniDialog().ReturnFromEditor(false);
    return zmena;
}

bool CVyxTabsTreeDialog::SetLevelFromDrawing(bool spadiste)
{
    auto* bod = dynamic_cast<CVyxLomBod*>(VybranyObjekt());
    if (!bod)
        return false;
    bool zmena = false;
    {
        // The guard returns from the drawing at the end of the block, also when something inside
        // throws; SetTerrainFromDrawing does this by hand.
        CVyxVEditoru editor(0, false);
        bod->UkazVeVykresu();
        cad::Point2d misto;
        std::wstring text;
        // A pick that ends in any other way than normally leaves the level as it was and the
        // result false.
        if (VyberText(misto, text, false) == VYBER_NORMAL)
            zmena = spadiste ? NastavSpadisteZTextu(*bod, text, true) : NastavNiveletuZTextu(*bod, text, false);
    }
    return zmena;
}

// ---------------------------------------------------------------------------------------
// Sizes, showing and hiding

void CVyxTabsTreeDialog::ApplyColumnWidths(const SirkySloupcu& sirky)
{
    if (!m_Strom.GetSafeHwnd())
        return;
    const int sloupcu = static_cast<int>(m_Strom.SendMessage(TLM_GETCOLUMNCOUNT));
    if (sloupcu <= 0)
        return;
    // All columns but the last need a width: five columns need four values. A fifth, as
    // GetColumnWidths stores it, is accepted and not used, because the last column takes what
    // remains.
    if (static_cast<int>(sirky.size()) < sloupcu - 1)
        VYX_THROW("Nesoulad v datech nastavení dialogu (šířky sloupců), pro dialog");
    for (int i = 0; i < sloupcu - 1; ++i)
        m_Strom.SetColumnWidth(i, sirky[static_cast<std::size_t>(i)]);
    RozvrhniSloupce();
}

// Returns the number of columns and all their widths, the last one included; without a tree the
// list is emptied and the result is 0.
int CVyxTabsTreeDialog::GetColumnWidths(SirkySloupcu& sirky) const
{
    sirky.clear();
    if (!m_Strom.GetSafeHwnd())
        return 0;
    const int sloupcu = static_cast<int>(m_Strom.SendMessage(TLM_GETCOLUMNCOUNT));
    for (int i = 0; i < sloupcu; ++i)
        sirky.push_back(m_Strom.GetColumnWidth(i));
    return sloupcu;
}

void CVyxTabsTreeDialog::RozvrhniSloupce()
{
    TreeListWidget* strom = Strom();
    if (!strom)
        return;
    const int sloupcu = static_cast<int>(m_Strom.SendMessage(TLM_GETCOLUMNCOUNT));
    if (sloupcu <= 1)
        return;
    int ostatni = 0;
    for (int i = 0; i < sloupcu - 1; ++i)
        ostatni += m_Strom.GetColumnWidth(i);
    const Rect klient = strom->ClientRect();
    // With a client width of 600 and 450 taken by the other columns the last one gets 150. When
    // they already fill the width or more, it keeps its own.
    const int zbytek = (klient.right - klient.left) - ostatni;
    if (zbytek > 0)
        m_Strom.SetColumnWidth(sloupcu - 1, zbytek);
}

void CVyxTabsTreeDialog::resizeEvent(QResizeEvent* event)
{
    CVyxTabsDialog::resizeEvent(event);
    RozvrhniSloupce();
}

void CVyxTabsTreeDialog::showEvent(QShowEvent* event)
{
    CVyxTabsDialog::showEvent(event);
    if (Strom())
        Strom()->Viewport()->update();
    // Shown again after the drawing: the rebuild that waited for it.
    if (m_bObnovaPoZaniku)
        ui::post(this, WWVC_ROWS_GONE);
}

void CVyxTabsTreeDialog::hideEvent(QHideEvent* event)
{
    // The next page is filled around the object of this page's selected row.
    if (CVyxObj* o = VybranyObjekt(); o && g_pProject)
        g_pProject->SetVybranyObjekt(o);
    CVyxTabsDialog::hideEvent(event);
}

// ---------------------------------------------------------------------------------------
// Multiple selection

bool CVyxTabsTreeMultiDialog::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    // Added to the style read back, so the bits that VytvorStrom set stay.
    StromCtrl().SetExtendedStyle(StromCtrl().GetExtendedStyle() | TLX_MULTISELECT);
    return true;
}

// Decides before a change of selection whether the new row may join the others; 1 refuses it.
// Networks and the whole cut stay alone, routes join within one network, and points within one
// route. Other notices go to the basic page.
LResult CVyxTabsTreeMultiDialog::OnNotifyStromu(NmHdr& hlavicka)
{
    if (hlavicka.code != TVN_SELCHANGINGW)
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
    if (z.itemNew.hItem == 0)
        return 0;
    // A plain click replaces the selection: only a row added to it can mix routes.
    if (!(ui::heldModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        return 0;
    auto* novy = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
    if (!novy)
        VYX_THROW("pItem hlavního stromu nemá správná data");
    const treelist::CTreeListCtrl& strom = StromCtrl();
    const auto odchazi = static_cast<unsigned>(z.itemOld.hItem);
    unsigned vybrana = 0;
    // One selected row is enough to compare with, since the rest joined it under the same rules.
    // The row that is losing the selection is skipped, as it will not be there.
    for (unsigned p = strom.GetNextItem(TVI_ROOT, TVGN_NEXTSELECTED); p != 0; p = strom.GetNextItem(p, TVGN_NEXTSELECTED))
        if (p != odchazi) {
            vybrana = p;
            break;
        }
    // When no other row is selected, item 0 gives null here and the new row is accepted.
    CVyxObj* stary = ObjektPolozky(vybrana);
    if (!stary || stary == novy)
        return 0;
    if (stary->JeDruhu(ccCut | ccSit) || novy->JeDruhu(ccCut | ccSit))
        return 1;
    // One route or connection among the two is enough for the network to decide: two routes of the
    // same network pass, a route of another network is refused.
    if ((JeTrasaNeboPripojka(stary) || JeTrasaNeboPripojka(novy)) && stary->GetSit() != novy->GetSit())
        return 1;
    if ((JeBod(stary) || JeBod(novy)) && stary->GetTrasa() != novy->GetTrasa())
        return 1;
    return 0;
}
