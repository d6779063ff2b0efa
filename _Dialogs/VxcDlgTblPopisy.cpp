/*
 * Edits the project's description tables through copies, with m_Zdroje mapping a copy's address to
 * the project item it was made from. The constructor makes the copies and the layout; initDialog
 * then puts the list controls into their placeholders and fills them. Each row carries its copy's
 * address, and the lists ask for texts and report edits through sites that lead to OnNotify, so an
 * edit changes the copy and a repaint shows it. Zapis later replays deletions, renames, additions
 * and municipality links on the project, in that order.
 */
#include "_Dialogs/VxcDlgTblPopisy.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBaseClass.h"
#include "_Cut/CVyxCut.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/TreeList/TreeListEditor.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Prompter.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QEvent>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <set>

using namespace treelist;

namespace {

constexpr Dword kStylSeznamuTabulek = 0x50801028;
constexpr Dword kRozsirenyStylTabulek = 0x400D0000;
// Column 0 of every list: a plain edit.
constexpr WParam EDITACE_TEXTU_TABULEK = 0x105;
// The parcels' municipality and kind: drop-down lists; the area: an edit for a decimal number.
constexpr WParam EDITACE_OBCE = 0xB0D;
constexpr WParam EDITACE_VYMERY = 0x1105;
constexpr WParam EDITACE_DRUHU = 0x1B0D;
constexpr const char* kChybaDat = "Chyba v datech tabulek nad řezy";
constexpr const wchar_t* kBezObce = L"---";

constexpr const wchar_t* kNadpisyTabulek[CVxcDlgTblPopisy::POCET_TABULEK] = {
    L"Seznam povrchů", L"Seznam použitých pozemků", L"Seznam obcí a k.ú."};

// The system's grey text colour as the list takes it (0x00BBGGRR).
Colour sedyText()
{
    const ui::Color c = ui::sysColor(ui::SysColor::GrayText);
    // Red goes into the lowest byte and blue into the third: r 0x10, g 0x20, b 0x30 gives
    // 0x302010.
    return static_cast<Colour>(c.r | (c.g << 8) | (c.b << 16));
}

// The item of an exactly equal text (letter case counts), or null.
STblItem* najdiPresne(const CVyxTabulkaPopisu& tabulka, const std::wstring& text)
{
    // Walks the table in its own order and returns the first match; the table keeps ownership of
    // the item.
    for (const auto& [klic, polozka] : tabulka.GetPolozky())
        if (polozka->GetText() == text)
            return polozka.get();
    return nullptr;
}

// A copy of the item of its own kind.
std::unique_ptr<STblItem> kopie(const STblItem& polozka)
{
    // The parcel type is tested first, because copying through the base type would slice off the
    // area, the kind and the municipality.
    if (const auto* pozemek = dynamic_cast<const STblPozItem*>(&polozka))
        return std::make_unique<STblPozItem>(*pozemek);
    return std::make_unique<STblItem>(polozka);
}

} // namespace

// Prepares everything that needs no list window: the drop-down texts, the working copies, the
// layout and the sites. The lists themselves come in initDialog, which relies on the placeholders
// and sites made here.
CVxcDlgTblPopisy::CVxcDlgTblPopisy(CVyxCut& projekt, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Uprav předdefinované popisy do tabulek", 150, IDC_NAPOVEDA), m_Projekt(projekt)
{
    setWindowTitle(QStringLiteral("Editace pozemků, povrchů, k.ú. a obcí"));

    for (int32_t kod : kDruhyPozemku)
        m_NabidkaDruhu.push_back(NazevDruhuPozemku(kod));
    // The list gets this array as a bare pointer with no length, so a closing null marks its end.
    m_NabidkaDruhu.push_back(nullptr);

    // The copies know the routes that use their entries.
    CVyxTabulkyPopisu& tabulky = m_Projekt.GetTabulkyPopisu();
    // Has to run before the copying loop below: the routes are looked up on the project's items,
    // and the copies are not searched on their own.
    for (int i = 0; i < POCET_TABULEK; ++i)
        for (const auto& [klic, polozka] : tabulky[std::size_t(i)].GetPolozky())
            polozka->NajdiTrasy(m_Projekt, i);
    for (int i = 0; i < POCET_TABULEK; ++i)
        for (const auto& [klic, polozka] : tabulky[std::size_t(i)].GetPolozky()) {
            // The address is noted before Vloz is handed the owning pointer, since it is the key
            // under which Zapis later finds the project's item.
            std::unique_ptr<STblItem> k = kopie(*polozka);
            STblItem* adresa = k.get();
            // The copy points to no other item of the project's: its parcels' lists stay empty.
            k->GetPozemky().clear();
            // A copy the table does not take gets no source entry, so Zapis leaves its project
            // item alone.
            if (m_Kopie[std::size_t(i)].Vloz(k))
                m_Zdroje[std::size_t(i)][adresa] = polozka.get();
        }
    // A parcel copy links to the copy of its municipality; none for a municipality the
    // copies do not hold, so that no copy points into the project.
    for (const auto& [kopiePozemku, zdroj] : m_Zdroje[1]) {
        auto* pozemek = dynamic_cast<STblPozItem*>(kopiePozemku);
        auto* puvodni = dynamic_cast<STblPozItem*>(zdroj);
        if (!pozemek)
            continue;
        STblItem* obec = puvodni ? puvodni->GetObec() : nullptr;
        // The copies were made with links to the project's municipalities, so the link is looked
        // up again by text: a parcel in "Brno" ends up pointing to the "Brno" of m_Kopie[2]. When
        // that gives null although the project has a link, Zapis keeps the project's link, because
        // the parcel is not in m_ZmenenaObec.
        pozemek->SetObec(obec ? najdiPresne(m_Kopie[2], obec->GetText()) : nullptr);
    }

    QVBoxLayout* sloupec = VytvorSloupecDialogu();
    auto* radek = new QHBoxLayout;
    radek->setSpacing(12);
    for (int i = 0; i < POCET_TABULEK; ++i) {
        auto* cast = new QVBoxLayout;
        cast->addWidget(new QLabel(QString::fromWCharArray(kNadpisyTabulek[i])));
        // The id ties the parts together: the site and CreateFromPlaceholder are both given
        // IDC_MISTO_POVRCHU + i to find this widget.
        auto* misto = ui::withControlId(new QWidget, IDC_MISTO_POVRCHU + i);
        misto->setMinimumSize(i == 1 ? 400 : 150, 200);
        auto* rozvrh = new QVBoxLayout(misto);
        rozvrh->setContentsMargins(0, 0, 0, 0);
        cast->addWidget(misto, 1);
        auto* tlacitka = new QHBoxLayout;
        // Ids run in step with the table index: for i = 1 the "+" is 1652 and the "X" is 1655.
        for (auto [id, text] : {std::pair{IDC_PRIDEJ + i, "+"}, std::pair{IDC_VYMAZ + i, "X"}}) {
            auto* b = ui::withControlId(new QPushButton(QString::fromLatin1(text)), id);
            // Without this Qt could let Enter press "+" or "X" when one has the focus, instead of
            // the default OK button.
            b->setAutoDefault(false);
            b->setFixedWidth(40);
            tlacitka->addWidget(b);
        }
        tlacitka->addStretch(1);
        cast->addLayout(tlacitka);
        radek->addLayout(cast, i == 1 ? 2 : 1);
    }
    sloupec->addLayout(radek, 1);

    // The parcel's fields of the template: shown, not connected to any data.
    auto* pole = new QGridLayout;
    auto popisek = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
    auto* druh = ui::withControlId(new QComboBox, IDC_DRUH);
    auto* vyuziti = ui::withControlId(new QComboBox, IDC_VYUZITI);
    auto* vymera = ui::withControlId(new QLineEdit, IDC_VYMERA);
    auto* obec = ui::withControlId(new QComboBox, IDC_OBEC);
    auto* vlastnici = ui::withControlId(new QLineEdit, IDC_VLASTNICI);
    pole->addWidget(popisek("Druh pozemku:"), 0, 0);
    pole->addWidget(druh, 0, 1);
    pole->addWidget(popisek("Využií pozemku:"), 0, 2);
    pole->addWidget(vyuziti, 0, 3);
    pole->addWidget(popisek("Výměra:"), 1, 0);
    pole->addWidget(vymera, 1, 1);
    pole->addWidget(popisek("Obec:"), 1, 2);
    pole->addWidget(obec, 1, 3);
    pole->addWidget(popisek("Vlastníci:"), 2, 0);
    pole->addWidget(vlastnici, 2, 1, 1, 3);
    pole->setColumnStretch(1, 1);
    pole->setColumnStretch(3, 1);
    for (QWidget* w : {static_cast<QWidget*>(druh), static_cast<QWidget*>(vyuziti), static_cast<QWidget*>(vymera),
                       static_cast<QWidget*>(obec), static_cast<QWidget*>(vlastnici)})
        w->setEnabled(false);
    sloupec->addLayout(pole);

    auto* pata = new QHBoxLayout;
    pata->addStretch(1);
    auto* ok = ui::withControlId(new QPushButton(QStringLiteral("OK")), ui::ResultOk);
    ok->setDefault(true);
    pata->addWidget(ok);
    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    napoveda->setAutoDefault(false);
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda);
    sloupec->addLayout(pata);
    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(napoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });

    // One site per list, each bound to its table index, which is how OnNotify knows the table
    // concerned.
    for (int i = 0; i < POCET_TABULEK; ++i)
        m_pMista[std::size_t(i)] = std::make_unique<TreeListWidgetSite>(
            *this, IDC_MISTO_POVRCHU + i,
            [this, i](NmHdr& hlavicka) -> LResult {
                // Asked before OnNotify, so that a cell closed without a change does not reach
                // OnEditace.
                if (m_Nezmenene[std::size_t(i)].Preskoc(hlavicka))
                    return 0;
                try {
                    return OnNotify(i, hlavicka);
                } catch (const std::exception& e) {
                    // The exception is shown here and turned into the result 1, so that it does
                    // not pass through the list control that sent the notification.
                    UkazVyjimku(e, this);
                    return 1;
                }
            },
            [this](unsigned zprava, WParam w, LParam l) { return static_cast<LResult>(onMessage(zprava, w, l)); });
}

CVxcDlgTblPopisy::~CVxcDlgTblPopisy()
{
    // Done here rather than left to the members' destructors: a notification sent while a window
    // closes leads through the site to handlers that use this dialog's tables, and in the
    // destructor's body those still exist.
    for (CTreeListCtrl& s : m_Seznamy)
        s.DestroyWindow();
}

// Null while the site does not exist, and the callers test for it before they use the widget.
TreeListWidget* CVxcDlgTblPopisy::Seznam(int index) const
{
    const auto& misto = m_pMista[std::size_t(index)];
    return misto ? misto->Widget() : nullptr;
}

// The order matters: windows first, then columns, then rows, because NaplnSeznam sets callbacks on
// the parcels' columns 1 to 3 and RozvrhniSeznam measures columns that must already be there.
bool CVxcDlgTblPopisy::initDialog()
{
    CVxAcDialog::initDialog();
    for (int i = 0; i < POCET_TABULEK; ++i) {
        CTreeListCtrl& s = m_Seznamy[std::size_t(i)];
        if (!s.CreateFromPlaceholder(kStylSeznamuTabulek, IDC_MISTO_POVRCHU + i, *m_pMista[std::size_t(i)],
                                     IDC_POVRCHY + i))
            VYX_THROW("Nepodařilo se vytvořit TreeList");
        s.SetExtendedStyle(kRozsirenyStylTabulek);
    }
    m_Seznamy[0].InsertColumn(0, L"Povrch", LVCFMT_LEFT, 150);
    m_Seznamy[2].InsertColumn(0, L"Obec / k.ú.", LVCFMT_LEFT, 150);
    // The template's widths are for its smaller font.
    m_Seznamy[1].InsertColumn(0, L"Pozemek", LVCFMT_LEFT, 70);
    m_Seznamy[1].InsertColumn(1, L"Obec / k.ú.", LVCFMT_LEFT, 120);
    m_Seznamy[1].InsertColumn(2, L"Výměra", LVCFMT_RIGHT, 55);
    m_Seznamy[1].InsertColumn(3, L"Druh pozemku", LVCFMT_LEFT, 140);
    for (int i = 0; i < POCET_TABULEK; ++i) {
        NaplnSeznam(i);
        // The filter is what keeps the last column fitted when the list is resized; the direct
        // call below covers the size it has now.
        if (TreeListWidget* w = Seznam(i))
            w->installEventFilter(this);
        RozvrhniSeznam(i);
    }
    for (CTreeListCtrl& s : m_Seznamy)
        s.SendMessage(TLM_SETCOLUMNEDIT, EDITACE_TEXTU_TABULEK, 0);
    // Sets the editor of the parcels' municipality column as well as its texts, so that column
    // needs no other setup here.
    ObnovNabidkuObci();
    m_Seznamy[1].SendMessage(TLM_SETCOLUMNEDIT, EDITACE_VYMERY, 0);
    // The editor accepts a decimal number, but OnEditace keeps just its whole part.
    m_Seznamy[1].SetColumnInput(2, EDITACE_DESETINNE_CISLO, 0);
    // The list is given the address of the vector's data, so m_NabidkaDruhu must not be changed
    // while the lists exist; it is filled once, in the constructor.
    m_Seznamy[1].SendMessage(TLM_SETCOLUMNEDIT, EDITACE_DRUHU, reinterpret_cast<LParam>(m_NabidkaDruhu.data()));

    for (int i = 0; i < POCET_TABULEK; ++i) {
        // Exceptions are caught inside each slot, because Qt does not support them passing through
        // a signal's call.
        if (auto* b = control<QPushButton>(IDC_PRIDEJ + i))
            connect(b, &QPushButton::clicked, this, [this, i] {
                try {
                    OnPridej(i);
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                }
            });
        if (auto* b = control<QPushButton>(IDC_VYMAZ + i))
            connect(b, &QPushButton::clicked, this, [this, i] {
                try {
                    OnVymaz(i);
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                }
            });
    }
    return true;
}

bool CVxcDlgTblPopisy::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed: the event still goes on to the list. The timer has the dialog
    // as its context, so a pending call is dropped if the dialog is destroyed first.
    if (event->type() == QEvent::Resize)
        for (int i = 0; i < POCET_TABULEK; ++i)
            if (watched == Seznam(i))
                // The list knows its new client size once it has taken the event.
                QTimer::singleShot(0, this, [this, i] { RozvrhniSeznam(i); });
    return CVxAcDialog::eventFilter(watched, event);
}

// Fits the last column by subtracting the widths of the others from the client width. In a parcels
// list 400 wide, 70 + 120 + 55 = 245 is taken, so the kind column gets 155. A list with one column
// gives it the whole width.
void CVxcDlgTblPopisy::RozvrhniSeznam(int index)
{
    TreeListWidget* w = Seznam(index);
    const CTreeListCtrl& s = m_Seznamy[std::size_t(index)];
    if (!w || !s.GetSafeHwnd())
        return;
    const int sloupcu = static_cast<int>(s.SendMessage(TLM_GETCOLUMNCOUNT));
    if (sloupcu <= 0)
        return;
    int ostatni = 0;
    for (int i = 0; i < sloupcu - 1; ++i)
        ostatni += s.GetColumnWidth(i);
    const Rect klient = w->ClientRect();
    const int zbytek = (klient.right - klient.left) - ostatni;
    // With 40 or less left over the last column keeps its width, so a narrow list does not squeeze
    // it to nothing.
    if (zbytek > 40)
        s.SetColumnWidth(sloupcu - 1, zbytek);
}

void CVxcDlgTblPopisy::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }

// Turns a table entry into a parcel or throws; a null pointer throws too, since the cast of null
// gives null.
STblPozItem& CVxcDlgTblPopisy::Pozemek(STblItem* polozka)
{
    auto* pozemek = dynamic_cast<STblPozItem*>(polozka);
    if (!pozemek)
        VYX_THROW(kChybaDat);
    return *pozemek;
}

// To be called after each change to the municipality copies, because the drop-down holds texts of
// its own rather than reading the table.
void CVxcDlgTblPopisy::ObnovNabidkuObci()
{
    // The list lets go of the old array first: the next call rebuilds m_NabidkaObci, and pointers
    // into its former texts would no longer be valid.
    m_Seznamy[1].SendMessage(TLM_SETCOLUMNEDIT, EDITACE_OBCE, 0);
    VytvorNabidkuTextu(m_Kopie[2], m_NabidkaObci);
    m_Seznamy[1].SendMessage(TLM_SETCOLUMNEDIT, EDITACE_OBCE, reinterpret_cast<LParam>(m_NabidkaObci.Pole()));
}

unsigned CVxcDlgTblPopisy::Radek(int index, const STblItem* kopie) const
{
    // Searches by the address stored in the row, so a renamed entry is still found. Row numbers do
    // not outlive a NaplnSeznam, so they have to be asked for again after one.
    return kopie ? m_Seznamy[std::size_t(index)].FindItemByParam(reinterpret_cast<LParam>(kopie)) : 0;
}

// Rebuilds the rows of one list from its working copy, in the table's order. The selection is
// lost, and a caller that wants it back has to select again.
void CVxcDlgTblPopisy::NaplnSeznam(int index)
{
    const CTreeListCtrl& s = m_Seznamy[std::size_t(index)];
    if (!s.GetSafeHwnd())
        return;
    // An open cell editor belongs to a row that is about to vanish, so it is closed before the
    // rows are deleted.
    s.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    s.DeleteAllItems();
    const Colour sedy = sedyText();
    for (const auto& [klic, polozka] : m_Kopie[std::size_t(index)].GetPolozky()) {
        // The row stores no text: the callback makes the list ask OnNotify, so after a change in
        // the copy a repaint is enough. The copy's address goes in as the row's data, which is
        // valid because replaced or deleted rows go before their copies do.
        const unsigned radek = s.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                              reinterpret_cast<LParam>(polozka.get()), TVI_ROOT, TVI_LAST);
        if (radek == 0)
            continue;
        // The insert sets the callback for column 0; the parcels' further columns each need their
        // own.
        if (index == 1)
            for (int sloupec = 1; sloupec <= 3; ++sloupec)
                s.SetCellTextCallback(radek, sloupec);
        // A used entry is grey: it cannot be deleted.
        s.SendMessage(TLM_SETTEXTCOLOR, radek & 0xFFFFFF,
                      static_cast<LParam>(polozka->GetTrasy().empty() ? Colour(0x000000) : sedy));
    }
}

std::wstring CVxcDlgTblPopisy::TextBunky(int index, unsigned radek, int sloupec)
{
    // Asks through OnNotify, the same way the list does, so the result matches what the list
    // shows. The call goes past the site and therefore past its m_Nezmenene check.
    return TextBunkySeznamu(m_Seznamy[std::size_t(index)], IDC_POVRCHY + index, radek, sloupec,
                            [&](NmHdr& hlavicka) { OnNotify(index, hlavicka); });
}

// Handles requests for cell texts, finished edits and selection changes of one list. The result is
// 0, or 1 after an error was shown to the user; other codes are ignored.
LResult CVxcDlgTblPopisy::OnNotify(int index, NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
        auto* polozka = reinterpret_cast<STblItem*>(info.item.lParam);
        if (!polozka || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
            return 0;
        // The column number travels in cChildren, and counts as one only when the mask has
        // TLIF_SUBITEM. Otherwise -1 is used, which falls into the branch for column 0.
        const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
        try {
            std::wstring text;
            if (sloupec <= 0) {
                text = polozka->GetText();
            } else if (index == 1) {
                const STblPozItem& pozemek = Pozemek(polozka);
                switch (sloupec) {
                case 1:
                    // The municipality's text is read through the link, so renaming it shows in
                    // its parcels without touching them.
                    text = pozemek.GetObec() ? pozemek.GetObec()->GetText() : std::wstring(kBezObce);
                    break;
                case 2:
                    text = std::to_wstring(pozemek.GetVymera());
                    break;
                case 3:
                    text = NazevDruhuPozemku(pozemek.GetDruhPozemku());
                    break;
                default:
                    break;
                }
            }
            // The buffer belongs to the list, so its size is passed along with the text.
            KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
        } catch (const CVyxException& e) {
            UkazVyjimku(e, this);
            return 1;
        }
        return 0;
    }
    case TVN_SETDISPINFOW:
        try {
            OnEditace(index, reinterpret_cast<NmTvDispInfo&>(hlavicka));
        } catch (const CVyxException& e) {
            UkazVyjimku(e, this);
            return 1;
        }
        return 0;
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // No row selected: the "X" button stays as it was, and OnVymaz does nothing without a
        // selection.
        if (z.itemNew.hItem == 0)
            return 0;
        const auto* polozka = reinterpret_cast<const STblItem*>(z.itemNew.lParam);
        // A used entry cannot be deleted.
        if (QWidget* vymaz = control(IDC_POVRCHY + index + 703))
            vymaz->setEnabled(polozka && polozka->GetTrasy().empty());
        return 0;
    }
    default:
        return 0;
    }
}

// Applies a finished cell edit to the working copy; the project is not touched until Zapis. Input
// that cannot be used throws before the field is set, and OnNotify shows the error.
void CVxcDlgTblPopisy::OnEditace(int index, const NmTvDispInfo& zaznam)
{
    auto* polozka = reinterpret_cast<STblItem*>(zaznam.item.lParam);
    if (!polozka || !zaznam.item.pszText)
        return;
    const std::wstring text = zaznam.item.pszText;
    const int sloupec = zaznam.item.cChildren;
    if (sloupec <= 0) {
        // Ends here for an unchanged text, so the table is not re-keyed and the list not rebuilt
        // for nothing.
        if (text == polozka->GetText())
            return;
        // Re-keyed in the copy's table, which stays ordered by text.
        if (!m_Kopie[std::size_t(index)].PrejmenujPolozku(polozka, text)) {
            ui::messageBox(this, L"Nelze změnit text popisu", s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Error);
            return;
        }
        // The row moves to its place in the table's order once the list has ended the edit.
        // The row selected then stays so: a click on another row that ended the edit chose it.
        QTimer::singleShot(0, this, [this, index, polozka] {
            // Before the timer fires the entry may have been deleted with "X". Reading its text is
            // still valid then, because m_Smazane keeps it alive, and the lookup no longer returns
            // it, so the refill is left out.
            if (m_Kopie[std::size_t(index)].Najdi(polozka->GetText()) != polozka)
                return;
            const CTreeListCtrl& s = m_Seznamy[std::size_t(index)];
            const unsigned vybrany = s.GetSelectedItem();
            // The selection is remembered as a copy's address, since the refill gives the rows new
            // numbers. Without a selected entry, or when its row cannot be found, the renamed one
            // is selected.
            const auto* vybrana =
                vybrany != 0 ? reinterpret_cast<const STblItem*>(s.SendMessage(TLM_GETITEMDATA, 0, vybrany)) : nullptr;
            NaplnSeznam(index);
            unsigned radek = vybrana ? Radek(index, vybrana) : 0;
            if (radek == 0)
                radek = Radek(index, polozka);
            if (radek != 0)
                s.SelectItem(radek);
        });
        // A municipality's name also appears in the parcels list: the drop-down needs its texts
        // rebuilt, while the cells follow the link and need just a repaint.
        if (index == 2) {
            ObnovNabidkuObci();
            if (TreeListWidget* w = Seznam(1))
                w->update();
        }
        if (TreeListWidget* w = Seznam(index))
            w->update();
        return;
    }
    if (index != 1)
        return;
    STblPozItem& pozemek = Pozemek(polozka);
    switch (sloupec) {
    case 1: {
        std::wstring obec = text;
        // Cuts leading white space: "  Brno" becomes "Brno". For blank text the search gives npos
        // and the erase empties the string, which means no municipality.
        obec.erase(0, obec.find_first_not_of(L" \t\r\n"));
        if (obec.empty()) {
            pozemek.SetObec(nullptr);
        } else {
            STblItem* nalezena = najdiPresne(m_Kopie[2], obec);
            if (!nalezena)
                VYX_THROW("Nenalezena předaná obec v interní mapě obcí");
            pozemek.SetObec(nalezena);
        }
        // Reached only when the link was set. The mark lets Zapis tell a municipality the user
        // removed from one that could not be linked when the copies were made; both are null in
        // the copy.
        m_ZmenenaObec.insert(polozka);
        break;
    }
    case 2:
    {
        // Leading digits: square metres, none below 0 and no more than the parcel keeps;
        // another number leaves the area as it was.
        errno = 0;
        // "12,5" gives 12 and an empty text gives 0, while "-1" and "2147483648" are refused. The
        // wider type allows the range check before the cast. errno is cleared beforehand because
        // wcstoll sets it on overflow but does not reset it on success.
        const long long vymera = std::wcstoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE || vymera < 0 || vymera > INT32_MAX)
            VYX_THROW("Výměra pozemku musí být celé číslo od 0 do 2147483647 m²");
        pozemek.SetVymera(static_cast<int32_t>(vymera));
    }
        break;
    case 3: {
        bool nalezen = false;
        // The cell hands back the name alone, so the code is found by comparing it with the name
        // of each kind offered.
        for (int32_t kod : kDruhyPozemku)
            if (text == NazevDruhuPozemku(kod)) {
                pozemek.SetDruhPozemku(kod);
                nalezen = true;
                break;
            }
        if (!nalezen)
            VYX_THROW("Nenalezen předaný druh pozemku v seznamu druhů pozemků");
        break;
    }
    default:
        break;
    }
    if (TreeListWidget* w = Seznam(1))
        w->update();
}

void CVxcDlgTblPopisy::OnPridej(int index)
{
    // The entry starts with an empty text, and since entries are told apart by text, a second "+"
    // before naming finds the same one and pridana is false. An entry left unnamed is not written
    // by Zapis.
    const auto [polozka, pridana] = PridejPolozkuTabulky(m_Kopie[std::size_t(index)], L"");
    // Comes before the search for the row, as the new entry has no row until the list is refilled.
    NaplnSeznam(index);
    if (index == 2 && pridana)
        ObnovNabidkuObci();
    // The new (or the existing empty) entry selected, ready to be named.
    if (const unsigned radek = Radek(index, polozka); radek != 0)
        m_Seznamy[std::size_t(index)].SelectItem(radek);
}

// Takes the selected entry out of the working table. The project's item stays until Zapis.
void CVxcDlgTblPopisy::OnVymaz(int index)
{
    const CTreeListCtrl& s = m_Seznamy[std::size_t(index)];
    const unsigned radek = s.GetSelectedItem();
    if (radek == 0)
        return;
    auto* polozka = reinterpret_cast<STblItem*>(s.SendMessage(TLM_GETITEMDATA, 0, radek));
    // Checked here again, so the rule that a used entry stays does not depend on the state of the
    // button.
    if (!polozka || !polozka->GetTrasy().empty())
        return;
    std::unique_ptr<STblItem> vyjmuta = m_Kopie[std::size_t(index)].Odeber(polozka);
    if (!vyjmuta)
        return;
    // Kept alive on purpose: Zapis finds the project's item by this address, and if the memory
    // were freed, a later "+" could get the same address and pass for a copy of that item.
    m_Smazane[std::size_t(index)].push_back(std::move(vyjmuta));
    if (index == 2) {
        // The parcels lose a municipality that is going.
        for (const auto& [klic, p] : m_Kopie[1].GetPolozky())
            if (auto* pozemek = dynamic_cast<STblPozItem*>(p.get()); pozemek && pozemek->GetObec() == polozka) {
                pozemek->SetObec(nullptr);
                // Marked like a choice made by the user, so that Zapis clears the link in the
                // project too.
                m_ZmenenaObec.insert(pozemek);
            }
        ObnovNabidkuObci();
        if (TreeListWidget* w = Seznam(1))
            w->update();
    }
    NaplnSeznam(index);
}

void CVxcDlgTblPopisy::onOk()
{
    // After an error the dialog stays open with the copies as they are, so the user can correct
    // them.
    if (Zapis())
        CVxAcDialog::onOk();
}

// The steps build on each other: deletions free names for renames and additions, and the links
// come last because a parcel may point to a municipality that step 3 has just created.
bool CVxcDlgTblPopisy::Zapis()
{
    try {
        CVyxTabulkyPopisu& tabulky = m_Projekt.GetTabulkyPopisu();
        bool zmena = false;
        // 1. Entries deleted: the project's item each copy came from, unless a route uses
        // it now; parcels linked to a municipality that goes lose the link first.
        for (int i = 0; i < POCET_TABULEK; ++i)
            for (const std::unique_ptr<STblItem>& smazana : m_Smazane[std::size_t(i)]) {
                // An entry added with "+" and removed again has no source, so there is nothing to
                // delete in the project.
                auto it = m_Zdroje[std::size_t(i)].find(smazana.get());
                if (it == m_Zdroje[std::size_t(i)].end())
                    continue;
                STblItem* zdroj = it->second;
                // The pair goes even if the item is then kept: the later steps walk m_Zdroje, and
                // they must not reach an item that is destroyed or one whose copy the user
                // deleted.
                m_Zdroje[std::size_t(i)].erase(it);
                // The routes are looked up anew, since the list found when the dialog opened may
                // no longer hold.
                zdroj->NajdiTrasy(m_Projekt, i);
                if (!zdroj->GetTrasy().empty())
                    continue;
                if (i == 2)
                    for (const auto& [klic, p] : tabulky[1].GetPolozky())
                        if (auto* pozemek = dynamic_cast<STblPozItem*>(p.get()); pozemek && pozemek->GetObec() == zdroj)
                            pozemek->SetObec(nullptr);
                // The owner that Odeber returns is not kept, so the project's item is destroyed
                // here; its address must not be used after this.
                if (tabulky[std::size_t(i)].Odeber(zdroj))
                    zmena = true;
            }
        // 2. Renamed entries, and the parcels' fields, whether or not the number changed.
        for (int i = 0; i < POCET_TABULEK; ++i)
            if (Prejmenuj(tabulky[std::size_t(i)], m_Zdroje[std::size_t(i)]))
                zmena = true;
        // 3. Entries added with "+" and named: into the project's table.
        std::array<std::map<STblItem*, STblItem*>, POCET_TABULEK> nove;
        for (int i = 0; i < POCET_TABULEK; ++i)
            for (const auto& [klic, p] : m_Kopie[std::size_t(i)].GetPolozky()) {
                // Copies with a source were dealt with in step 2, and unnamed ones are left out.
                if (m_Zdroje[std::size_t(i)].count(p.get()) || p->GetText().empty())
                    continue;
                // The text may already be there: if "Brno" was deleted, a route uses it now and
                // the user added "Brno" again, step 1 kept the item and this returns it with
                // pridana false. Its fields then stay as they are.
                const auto [polozka, pridana] = PridejPolozkuTabulky(tabulky[std::size_t(i)], p->GetText().c_str());
                if (pridana) {
                    // The table has created a parcel with just a text, so ZmenText brings over the
                    // other fields from the copy.
                    if (auto* pozemek = dynamic_cast<STblPozItem*>(polozka))
                        pozemek->ZmenText(tabulky[std::size_t(i)], *p);
                    zmena = true;
                }
                // Recorded also for an item that was already there, so step 4 can turn the copy's
                // address into the project's item either way.
                nove[std::size_t(i)][p.get()] = polozka;
            }
        // 4. The parcels' municipalities: the project's item of the linked copy.
        auto obecProjektu = [&](STblItem* kopieObce) -> STblItem* {
            if (!kopieObce)
                return nullptr;
            if (auto it = m_Zdroje[2].find(kopieObce); it != m_Zdroje[2].end())
                return it->second;
            if (auto it = nove[2].find(kopieObce); it != nove[2].end())
                return it->second;
            return nullptr;
        };
        // Both maps lead from a parcel copy to its project item, so existing and added parcels go
        // through the same steps.
        for (const auto* mapa : {&m_Zdroje[1], &nove[1]})
            for (const auto& [kopieP, cil] : *mapa) {
                auto* pozemek = dynamic_cast<STblPozItem*>(kopieP);
                auto* vProjektu = dynamic_cast<STblPozItem*>(cil);
                if (!pozemek || !vProjektu)
                    continue;
                // A null link nobody asked for means that it was not found when the copies were
                // made; skipping it keeps the project's own link.
                if (!pozemek->GetObec() && !m_ZmenenaObec.count(kopieP))
                    continue;
                STblItem* obec = obecProjektu(pozemek->GetObec());
                // Compared first, so that pressing OK without a change does not mark the project
                // as modified.
                if (vProjektu->GetObec() != obec) {
                    vProjektu->SetObec(obec);
                    zmena = true;
                }
            }
        if (zmena)
            m_Projekt.SetModified(ZMENA_HODNOTY);
        return true;
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return false;
    }
}

// Works in three passes: sorts out what differs, finds the renames that cannot succeed, then moves
// the others through temporary names to their final ones.
bool CVxcDlgTblPopisy::Prejmenuj(CVyxTabulkaPopisu& tabulka, const std::map<STblItem*, STblItem*>& zdroje)
{
    // Names may be handed on (A to B while B becomes C, or two names swapped): the entries
    // that are renamed leave their old names first, so that no rename meets a name that is
    // about to go. A name that stays taken (an entry a route still uses) is refused as ever.
    std::map<STblItem*, STblItem*> prejmenovane; // source -> copy
    bool zmena = false;
    for (const auto& [kopieP, zdroj] : zdroje) {
        auto* pozemek = dynamic_cast<STblPozItem*>(kopieP);
        auto* puvodni = dynamic_cast<STblPozItem*>(zdroj);
        const bool jinyText = kopieP->GetText() != zdroj->GetText();
        const bool jinaPole = pozemek && puvodni &&
                              (pozemek->GetVymera() != puvodni->GetVymera() ||
                               pozemek->GetDruhPozemku() != puvodni->GetDruhPozemku() ||
                               pozemek->GetDalsiText() != puvodni->GetDalsiText() ||
                               pozemek->GetDalsiCislo() != puvodni->GetDalsiCislo());
        if (jinyText)
            prejmenovane[zdroj] = kopieP;
        else if (jinaPole) {
            // The name stays, so this cannot clash and is done at once. An entry with both a new
            // name and new fields waits for the last loop, where ZmenText handles both together.
            zdroj->ZmenText(tabulka, *kopieP);
            zmena = true;
        }
    }
    // Entries whose new name is held by an entry that keeps its own: refused, and so is a
    // rename onto the old name of a refused one.
    std::set<STblItem*> odmitnute;
    // Repeated until a pass adds nothing, because the map is ordered by address and not by
    // dependency. With A to B, B to C and C held by an unchanged entry, A may be looked at before
    // B is refused and is then caught in the next pass. Each repeat needs a new refusal, so the
    // loop ends.
    for (bool dalsi = true; dalsi;) {
        dalsi = false;
        for (const auto& [zdroj, kopieP] : prejmenovane) {
            if (odmitnute.count(zdroj))
                continue;
            STblItem* drzitel = tabulka.Najdi(kopieP->GetText());
            // The holder blocks the name if it is not being renamed or its own rename was refused;
            // a holder that will move away does not.
            if (drzitel && drzitel != zdroj && (!prejmenovane.count(drzitel) || odmitnute.count(drzitel))) {
                odmitnute.insert(zdroj);
                dalsi = true;
            }
        }
    }
    int poradi = 0;
    for (const auto& [zdroj, kopieP] : prejmenovane) {
        if (odmitnute.count(zdroj))
            continue;
        // The character 1 and a counter form a name that is tried against the table, and the
        // counter goes on until a free one is found. To swap A and B, the two become 1 and 2
        // behind that character, which leaves both real names free.
        std::wstring docasny;
        do
            docasny = L"\x01" + std::to_wstring(++poradi);
        while (tabulka.Najdi(docasny));
        tabulka.PrejmenujPolozku(zdroj, docasny);
    }
    // The accepted entries have all left their old names by now, so it does not matter which of
    // them takes its new name first.
    for (const auto& [zdroj, kopieP] : prejmenovane) {
        zdroj->ZmenText(tabulka, *kopieP);
        zmena = true;
    }
    return zmena;
}

ui::Result CVxcDlgTblPopisy::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // Adds nothing to the base class's handling; the sites also pass the messages they receive
    // through here.
    return CVxAcDialog::onMessage(message, wParam, lParam);
}
