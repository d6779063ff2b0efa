/*
 * Runs a page where a tree of routes and points drives three lists of route parts. Selecting a
 * tree row sets the current route and fills the lists; each list row carries the address of its
 * part's station, and the cell texts are fetched by callback whenever the list asks. Commands and
 * typed texts turn a row back into a station, change the route's list or the project's table, mark
 * what changed as modified and refill or repaint. Because rows point into data owned by the route,
 * they have to be emptied before that route or part goes away, which is why several events forget
 * the route first.
 */
#include "_Dialogs/VxcDlgTbl.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgTblPopisy.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Resources.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QEvent>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cwchar>

using namespace treelist;

namespace {

constexpr Dword kStylSeznamuCasti = 0x50801028;
constexpr Dword kRozsirenyStylCasti = 0x400D0000;
// Column 1 edited with an editable combo of the choice list.
constexpr WParam EDITACE_TEXTU_CASTI = 0x0A0D;
// Width in pixels of the station column; RozvrhniSeznam subtracts the same number to find what is
// left for the text column.
constexpr int SIRKA_STANICENI = 50;
// The longest text of a part, as the drawing takes it.
constexpr std::size_t MAX_TEXT_CASTI = 255;

// The index runs through the whole page: it is added to the base ids of the header, so index 1
// means placeholder 1821, list 952 and buttons 1652, 1655 and 1658.
constexpr const wchar_t* kNadpisyCasti[CVxcDlgTbl::POCET_SEZNAMU] = {L"Povrchy", L"Čísla pozemků",
                                                                     L"Kat. území / obec"};
constexpr const wchar_t* kSloupce[CVxcDlgTbl::POCET_SEZNAMU] = {L"Druh povrchu", L"Číslo pozemku", L"Obec / KÚ"};

struct Tip {
    int id;
    const wchar_t* text;
};
// In the order the page registers them.
constexpr Tip kTipy[] = {
    {1653, L"Přidá úsek s další obcí / kat. územím"},
    {1656, L"Vymaže vybraný úsek s obcí / kat. územím"},
    {1659, L"Ukáže vybraný úsek s obcí / kat. územím"},
    {1652, L"Přidá úsek s dalším pozemkem"},
    {1655, L"Vymaže vybraný úsek s pozemkem"},
    {1658, L"Ukáže vybraný úsek s pozemkem"},
    {1651, L"Přidá úsek s dalším povrchem"},
    {1654, L"Vymaže vybraný úsek s povrchem"},
    {1657, L"Ukáže vybraný úsek s povrchem"},
    {1900, L"Obec bude nastavena podle pozemku"},
    {1127, L"Otevře dialog s editací nabízených pozemků / povrchů / obcí"},
};

// A part's station: "%.2f" into a buffer of 20 characters.
std::wstring textStaniceni(double hodnota)
{
    // The text and its ending zero must fit in 20 characters, which leaves 19 for the number:
    // 123.456 gives "123.46", six of them. A longer number is an error and is not cut short.
    wchar_t buffer[20];
    const int n = std::swprintf(buffer, 20, L"%.2f", hodnota);
    if (n < 0 || n >= 20)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return buffer;
}

} // namespace

const wchar_t* const* VytvorNabidkuTextu(const CVyxTabulkaPopisu& tabulka, NabidkaTextu& nabidka)
{
    nabidka.texty.clear();
    nabidka.ukazatele.clear();
    nabidka.texty.reserve(tabulka.GetPocet());
    for (const auto& [klic, polozka] : tabulka.GetPolozky())
        nabidka.texty.push_back(polozka->GetText());
    // The pointers are taken in a second pass, when all the strings are in their final place. A
    // short string may keep its characters inside itself, so moving it would leave an earlier
    // pointer dangling.
    for (const std::wstring& t : nabidka.texty)
        nabidka.ukazatele.push_back(t.c_str());
    // The null ends the array for the reader: two texts give three pointers, and an empty table
    // gives the null alone.
    nabidka.ukazatele.push_back(nullptr);
    return nabidka.Pole();
}

// Lays out the placeholders and buttons and prepares one site for each list. The list controls
// themselves are created in initDialog, which needs both the placeholders and the sites.
CVxcDlgTbl::CVxcDlgTbl() : CVyxTabsTreeDialog(IDD, L"Tabulky")
{
    // The same column 3 that OnDispInfoStromu fills from GetPopisVazeb.
    m_nSloupecVazeb = 3;
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    auto tlacitko = [](int id, const QString& text, int ikona = 0) {
        auto* b = ui::withControlId(new QPushButton(text), id);
        // Without this Qt could make one of these buttons the dialog's default, and Enter would
        // then press it.
        b->setAutoDefault(false);
        if (ikona != 0 && ui::hasIcon(ikona)) {
            b->setIcon(ui::icon(ikona));
            b->setIconSize(QSize(24, 24));
        }
        return b;
    };

    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(150);
    sloupec->addWidget(misto, 3);

    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(10);
    mrizka->setVerticalSpacing(4);
    for (int i = 0; i < POCET_SEZNAMU; ++i) {
        mrizka->addWidget(new QLabel(QString::fromWCharArray(kNadpisyCasti[i])), 0, i);
        auto* mistoSeznamu = ui::withControlId(new QWidget, IDC_MISTO_POVRCHU + i);
        mistoSeznamu->setMinimumHeight(110);
        mistoSeznamu->setMinimumWidth(fontMetrics().averageCharWidth() * 24);
        mrizka->addWidget(mistoSeznamu, 1, i);
        auto* akce = new QHBoxLayout;
        akce->setSpacing(4);
        for (auto [id, text, ikona] : {std::tuple{IDC_PRIDEJ + i, "+", 603}, std::tuple{IDC_VYMAZ + i, "X", 601},
                                       std::tuple{IDC_UKAZ_USEK + i, "O", 157}}) {
            QPushButton* b = tlacitko(id, QString::fromLatin1(text), ikona);
            b->setFixedWidth(40);
            akce->addWidget(b);
        }
        akce->addStretch(1);
        mrizka->addLayout(akce, 2, i);
        mrizka->addWidget(new QLabel(QStringLiteral("Nastavit aktuální pro všechny:")), 3, i);
        auto* vsechny = new QHBoxLayout;
        vsechny->setSpacing(4);
        const char* texty[3] = {"Trasy", "Přípojky", "Projekt"};
        for (int j = 0; j < 3; ++j)
            vsechny->addWidget(tlacitko(kTlacitkaProVsechny[i][j], QString::fromUtf8(texty[j])));
        vsechny->addStretch(1);
        mrizka->addLayout(vsechny, 4, i);
        mrizka->setColumnStretch(i, 1);
    }
    mrizka->setRowStretch(1, 1);
    sloupec->addLayout(mrizka, 2);

    auto* pata = new QHBoxLayout;
    pata->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("K.ú. podle pozemku")), IDC_OBEC_PODLE_POZEMKU));
    pata->addSpacing(16);
    QPushButton* edit = tlacitko(IDC_EDIT, QStringLiteral("Edit....."));
    // Off until a tree row is selected; OnSelChanged switches it on for every kind of row.
    edit->setEnabled(false);
    pata->addWidget(edit);
    pata->addStretch(1);
    QPushButton* napoveda = tlacitko(IDC_NAPOVEDA, QStringLiteral("?"));
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda);
    sloupec->addLayout(pata);

    for (int i = 0; i < POCET_SEZNAMU; ++i)
        m_pMistaSeznamu[std::size_t(i)] = std::make_unique<TreeListWidgetSite>(
            *this, IDC_MISTO_POVRCHU + i,
            [this, i](NmHdr& hlavicka) -> LResult {
                // An exception from a handler is shown here and answered with 1, so it does not
                // travel on through the list's own code.
                try {
                    return OnNotifySeznamu(i, hlavicka);
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                    return 1;
                }
            },
            [this](unsigned zprava, WParam w, LParam l) { return static_cast<LResult>(onMessage(zprava, w, l)); });

    for (const Tip& t : kTipy)
        AddToolTip(t.id, t.text);
}

CVxcDlgTbl::~CVxcDlgTbl()
{
    // The rows must not call back into a page that is going away.
    for (CTreeListCtrl& s : m_Seznamy)
        s.DestroyWindow();
}

TreeListWidget* CVxcDlgTbl::Seznam(int index) const
{
    const auto& misto = m_pMistaSeznamu[std::size_t(index)];
    return misto ? misto->Widget() : nullptr;
}

bool CVxcDlgTbl::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    // The column numbers 1 to 3 are the ones OnDispInfoStromu and InsertPointRow use, so a change
    // here must be made there too.
    s.InsertColumn(1, L"Stan.", LVCFMT_RIGHT, 50);
    s.InsertColumn(2, L"Popis", LVCFMT_LEFT, 50);
    s.InsertColumn(3, L"Poznámka", LVCFMT_LEFT, 50);
    // Entry 10 counts from zero and belongs to this page, the eleventh tab. The built-in widths
    // serve when there are no settings.
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[10].sirky : VychoziSirkySloupcu[10]);

    const CVyxTabulkyPopisu* tabulky = g_pProject ? &g_pProject->GetTabulkyPopisu() : nullptr;
    for (int i = 0; i < POCET_SEZNAMU; ++i) {
        if (QWidget* misto = control(IDC_MISTO_POVRCHU + i); misto && !misto->layout()) {
            auto* rozvrh = new QVBoxLayout(misto);
            rozvrh->setContentsMargins(0, 0, 0, 0);
        }
        CTreeListCtrl& seznam = m_Seznamy[std::size_t(i)];
        if (!seznam.CreateFromPlaceholder(kStylSeznamuCasti, IDC_MISTO_POVRCHU + i, *m_pMistaSeznamu[std::size_t(i)],
                                          IDC_POVRCHY + i))
            VYX_THROW("Nepodařilo se vytvořit TreeList");
        seznam.SetExtendedStyle(kRozsirenyStylCasti);
        seznam.InsertColumn(0, L"Stan", LVCFMT_RIGHT, SIRKA_STANICENI);
        seznam.InsertColumn(1, kSloupce[i], LVCFMT_LEFT, 100);
        // Without a project the choice list keeps its starting state, a single null pointer, so
        // the control below still receives a valid, empty array.
        if (tabulky)
            VytvorNabidkuTextu((*tabulky)[std::size_t(i)], m_Nabidky[std::size_t(i)]);
        seznam.SendMessage(TLM_SETCOLUMNEDIT, EDITACE_TEXTU_CASTI,
                           reinterpret_cast<LParam>(m_Nabidky[std::size_t(i)].Pole()));
        // The filter reports size changes of the list to this page; the call below sets the first
        // column width without waiting for one.
        if (TreeListWidget* w = Seznam(i))
            w->installEventFilter(this);
        RozvrhniSeznam(i);
    }

    // The three groups of ids follow one another without a gap, so one loop covers 1651 to 1659.
    // Moving a group would break it.
    for (int id = IDC_PRIDEJ; id < IDC_UKAZ_USEK + POCET_SEZNAMU; ++id)
        if (auto* b = control<QPushButton>(id))
            connect(b, &QPushButton::clicked, this, [this, id] { OnPrikaz(id); });
    for (const auto& radek : kTlacitkaProVsechny)
        for (int id : radek)
            if (auto* b = control<QPushButton>(id))
                connect(b, &QPushButton::clicked, this, [this, id] { OnPrikaz(id); });
    // The clicked signal comes from the user and not from setChecked, so ZobrazPrepinac can set
    // the box without running the command.
    for (int id : {int(IDC_OBEC_PODLE_POZEMKU), int(IDC_EDIT)})
        if (auto* b = control<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, id] { OnPrikaz(id); });
    ZobrazPrepinac();
    return true;
}

bool CVxcDlgTbl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        for (int i = 0; i < POCET_SEZNAMU; ++i)
            if (watched == Seznam(i))
                // The list knows its new client size once it has taken the event.
                QTimer::singleShot(0, this, [this, i] { RozvrhniSeznam(i); });
    // The resize is only observed here; the event still goes its normal way.
    return CVyxTabsTreeDialog::eventFilter(watched, event);
}

void CVxcDlgTbl::RozvrhniSeznam(int index)
{
    TreeListWidget* w = Seznam(index);
    const CTreeListCtrl& s = m_Seznamy[std::size_t(index)];
    if (!w || !s.GetSafeHwnd())
        return;
    const Rect klient = w->ClientRect();
    // Column 1 gets all the width the station leaves: a client area of 300 pixels gives 250. At 50
    // pixels or less the column keeps its old width.
    const int zbytek = (klient.right - klient.left) - SIRKA_STANICENI;
    if (zbytek > 0)
        s.SetColumnWidth(1, zbytek);
}

// ---------------------------------------------------------------------------------------
// The upper tree

int CVxcDlgTbl::InsertSubRows(unsigned, CVyxLomBod*, unsigned&, CVyxObj*) { return 0; }

// Adds the row through the base class and makes its three extra columns ask for their text, which
// OnDispInfoStromu then supplies. A result of 0 means no row was made, so there is nothing to set
// up.
unsigned CVxcDlgTbl::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    for (int sloupec = 1; sloupec <= 3; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    return polozka;
}

void CVxcDlgTbl::UpdateContextMenu(const NmTreeListContextMenu& zaznam)
{
    // A notification without a menu stops here and does not reach the base class.
    if (zaznam.pContextMenu != nullptr)
        CVyxTabsTreeDialog::UpdateContextMenu(zaznam);
}

LResult CVxcDlgTbl::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // Item 0 means that nothing is selected now; the route and the lists stay as they were.
        if (z.itemNew.hItem == 0)
            return 0;
        auto* objekt = ObjektPolozky(static_cast<unsigned>(z.itemNew.hItem));
        if (!objekt)
            VYX_THROW("Data (CVyxBod) jsou NULL!!");
        OnSelChanged(objekt);
        return 0;
    }
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}

void CVxcDlgTbl::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    // Every later step needs the row's object and a buffer to write to, so a request without them
    // is left unanswered.
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // When TLIF_SUBITEM is set, cChildren carries the column number. Without the flag -1 stands
    // for the name column.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    std::wstring text;
    // Column 0 is the object's name for every kind of row. The other columns have text only for
    // points; for any other object the empty string is copied, which clears the cell.
    if (sloupec <= 0) {
        text = NazevDoBunky(*objekt);
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        switch (sloupec) {
        case 1:
            text = textStaniceni(bod->GetStaniceni());
            break;
        case 2:
            text = bod->GetPopis();
            break;
        case 3: {
            uint32_t barva = BARVA_TEXTU_OKNA;
            text = bod->GetPopisVazeb(barva);
            // Row and column travel in one value: the row in the low 24 bits, the column in the
            // top 8. Row 0x12 in column 3 becomes 0x03000012. The message is sent only when
            // GetPopisVazeb has changed the colour it was given.
            if (barva != BARVA_TEXTU_OKNA)
                StromCtrl().SendMessage(TLM_SETTEXTCOLOR, (static_cast<unsigned>(info.item.hItem) & 0xFFFFFF) | (3u << 24),
                                        static_cast<LParam>(barva));
            break;
        }
        default:
            break;
        }
    }
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

// Makes the row's route the current one, which the commands below work on. The object must not be
// null; OnNotifyStromu checks that before the call.
void CVxcDlgTbl::OnSelChanged(CVyxObj* objekt)
{
    if (g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    m_pTrasa = objekt->GetTrasa();
    if (m_pTrasa) {
        PovolOvladace(true);
        NaplnSeznamyUseku();
        return;
    }
    // A project or network row: only the tree and the tables' editor stay on; the lists
    // keep their rows, which no command uses without a route.
    PovolOvladace(false);
    // Has to follow the call above, which has just switched this button off with the rest.
    Povol(IDC_EDIT, true);
}

void CVxcDlgTbl::Povol(int id, bool povolit)
{
    if (QWidget* w = control(id))
        w->setEnabled(povolit);
}

// Goes through the direct children that have a control id, so plain labels are left alone. The
// lists sit inside their placeholders and follow them.
void CVxcDlgTbl::PovolOvladace(bool povolit)
{
    // The part lists go with their placeholders; the tree's placeholder stays on.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (const int id = ui::controlId(w); id != 0 && id != IDC_MISTO_STROMU)
            w->setEnabled(povolit);
    Povol(IDC_MISTO_STROMU, true);
    if (Strom())
        Strom()->setEnabled(true);
    ZobrazPrepinac();
    // Must come after the loop, which has just switched these controls on. While the municipality
    // follows the parcel, the placeholder of list 2 goes off together with its add, delete and
    // show buttons and its three buttons of the bottom row.
    if (povolit && g_pProject && g_pProject->GetTabulkyPopisu().bObecPodlePozemku) {
        Povol(IDC_MISTO_POVRCHU + 2, false);
        for (int id : {1653, 1656, 1659, 1831, 1835, 1838})
            Povol(id, false);
    }
}

void CVxcDlgTbl::ZobrazPrepinac()
{
    // The box shows the project's switch, which the project file keeps.
    if (auto* b = control<QCheckBox>(IDC_OBEC_PODLE_POZEMKU))
        b->setChecked(g_pProject && g_pProject->GetTabulkyPopisu().bObecPodlePozemku);
}

// ---------------------------------------------------------------------------------------
// The part lists

CVyxSeznamUseku* CVxcDlgTbl::SeznamTrasy(int index) const
{
    if (!m_pTrasa || index < 0 || index >= POCET_SEZNAMU)
        return nullptr;
    // The route keeps ownership; the pointer is good only as long as the route lives.
    return m_pTrasa->GetSeznamyUseku()[std::size_t(index)].get();
}

const CVyxSeznamUseku* CVxcDlgTbl::ZobrazenySeznam(int index) const
{
    // Differs from SeznamTrasy in the route it asks: m_pTrasaSeznamu stays set when a row without
    // a route is selected, while m_pTrasa becomes null. Display uses this method, changes use the
    // other.
    if (!m_pTrasaSeznamu || index < 0 || index >= POCET_SEZNAMU)
        return nullptr;
    return m_pTrasaSeznamu->GetSeznamyUseku()[std::size_t(index)].get();
}

bool CVxcDlgTbl::StaniceniRadku(int index, unsigned radek, double& staniceni) const
{
    return StaniceniRadku(SeznamTrasy(index), index, radek, staniceni);
}

bool CVxcDlgTbl::StaniceniRadku(const CVyxSeznamUseku* seznam, int index, unsigned radek, double& staniceni) const
{
    // Row 0 stands for no row. On every failure the station is left untouched and the result is
    // false.
    if (!seznam || radek == 0)
        return false;
    // The item data is the address that NaplnSeznamUseku stored, that of the part's station. It is
    // only compared with the addresses in the list and not read through, so a row whose part is
    // gone simply finds no match.
    const auto* adresa = reinterpret_cast<const double*>(m_Seznamy[std::size_t(index)].SendMessage(TLM_GETITEMDATA, 0, radek));
    // The row is read only while it still names a part of the current list.
    for (const auto& hranice : *seznam)
        if (&hranice.first == adresa) {
            staniceni = hranice.first;
            return true;
        }
    return false;
}

void CVxcDlgTbl::NaplnSeznamUseku(int index)
{
    const CTreeListCtrl& s = m_Seznamy[std::size_t(index)];
    if (!s.GetSafeHwnd())
        return;
    // The 1 cancels an open edit, so a half-typed text is not written while the rows are being
    // replaced.
    s.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    s.DeleteAllItems();
    // Set before the rows go in, because their texts are looked up through this pointer. Without a
    // current route it becomes null too, and the list stays empty.
    m_pTrasaSeznamu = m_pTrasa;
    CVyxSeznamUseku* seznam = SeznamTrasy(index);
    if (!seznam)
        return;
    for (const auto& hranice : *seznam) {
        // The row holds the address of the station inside the list, not a copy. The part must
        // therefore stay in place as long as the row exists.
        const unsigned radek = s.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                              reinterpret_cast<LParam>(&hranice.first), TVI_ROOT, TVI_LAST);
        // Both columns fetch their text when drawn, so a changed part needs only a repaint and not
        // a new row.
        if (radek != 0)
            s.SetCellTextCallback(radek, 1);
    }
}

void CVxcDlgTbl::NaplnSeznamyUseku()
{
    for (int i = 0; i < POCET_SEZNAMU; ++i)
        NaplnSeznamUseku(i);
}

void CVxcDlgTbl::ObnovNabidku(int index)
{
    if (!g_pProject)
        return;
    const CTreeListCtrl& s = m_Seznamy[std::size_t(index)];
    // The list lets go of the old texts first: an open editor may still show them.
    if (s.GetSafeHwnd())
        s.SendMessage(TLM_SETCOLUMNEDIT, EDITACE_TEXTU_CASTI, 0);
    VytvorNabidkuTextu(g_pProject->GetTabulkyPopisu()[std::size_t(index)], m_Nabidky[std::size_t(index)]);
    // The rebuild replaced the strings and possibly the array too, so the address has to be handed
    // over again.
    if (s.GetSafeHwnd())
        s.SendMessage(TLM_SETCOLUMNEDIT, EDITACE_TEXTU_CASTI,
                      reinterpret_cast<LParam>(m_Nabidky[std::size_t(index)].Pole()));
}

void CVxcDlgTbl::ObnovNabidky()
{
    for (int i = 0; i < POCET_SEZNAMU; ++i)
        ObnovNabidku(i);
}

std::wstring CVxcDlgTbl::TextBunky(int index, unsigned radek, int sloupec)
{
    // The question goes through OnNotifySeznamu, the handler the list itself uses, so the answer
    // is the text the list would show.
    return TextBunkySeznamu(m_Seznamy[std::size_t(index)], IDC_POVRCHY + index, radek, sloupec,
                            [&](NmHdr& hlavicka) { OnNotifySeznamu(index, hlavicka); });
}

LResult CVxcDlgTbl::OnNotifySeznamu(int index, NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
        if (!(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
            return 0;
        // Column number as in OnDispInfoStromu: from cChildren when flagged, otherwise -1 for the
        // station.
        const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
        try {
            std::wstring text;
            // Rows kept under a row without a route still show their parts.
            const CVyxSeznamUseku* seznam = ZobrazenySeznam(index);
            double staniceni = 0.0;
            const bool nalezeno = StaniceniRadku(seznam, index, static_cast<unsigned>(info.item.hItem), staniceni);
            if (sloupec <= 0) {
                // A station that is not found leaves the buffer as it was, while the text column
                // reports the missing part in words.
                if (!nalezeno)
                    return 0;
                text = textStaniceni(staniceni);
            } else if (sloupec == 1) {
                auto it = nalezeno && seznam ? seznam->NajdiHranici(staniceni) : CVyxSeznamUseku::const_iterator();
                // The order of these tests matters: when no station was found the iterator belongs
                // to no list and must not be compared with end(). A part that is found but has no
                // item shows "---".
                if (!nalezeno || !seznam || it == seznam->end())
                    text = L"Nenalezeno staničení v mapě popisů tabulky aktuální trasy";
                else
                    text = it->second ? it->second->GetText() : std::wstring(BEZ_TEXTU);
            } else {
                return 0;
            }
            KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
        } catch (const CVyxException& e) {
            // Needed besides the handler in the constructor, because TextBunky calls this method
            // directly.
            UkazVyjimku(e, this);
            return 1;
        }
        return 0;
    }
    case TVN_ENDLABELEDITW:
        return OnTextCasti(index, reinterpret_cast<NmTvDispInfo&>(hlavicka));
    case TLN_MDBLCLK:
        OnUkazPodKurzorem(index, hlavicka);
        return 1;
    default:
        return 0;
    }
}

LResult CVxcDlgTbl::OnTextCasti(int index, const NmTvDispInfo& zaznam)
{
    // The page writes the part itself; the cell shows it by its callback.
    CVyxSeznamUseku* seznam = SeznamTrasy(index);
    // The list passes a null text when the edit was cancelled. Without a current route there is
    // nothing to write to either, so rows kept from an earlier route cannot be changed.
    if (!seznam || !zaznam.item.pszText || !g_pProject)
        return 1;
    // Taken as typed, as a part added in the drawing takes its text: blanks stay, at most
    // 255 characters, and an empty text gives no item.
    const std::wstring text = std::wstring(zaznam.item.pszText).substr(0, MAX_TEXT_CASTI);
    // "---" is the part without text; an empty text chooses nothing either.
    if (text == BEZ_TEXTU || text.empty())
        return 1;
    double staniceni = 0.0;
    // The row was being edited a moment ago, so failing to find its part means that rows and list
    // no longer agree; that is raised as an error, not ignored.
    if (!StaniceniRadku(index, static_cast<unsigned>(zaznam.item.hItem), staniceni))
        VYX_THROW("nenalezeno předané staničení v seznamu tabulky");
    auto hranice = seznam->NajdiHranici(staniceni);
    if (hranice == seznam->end())
        VYX_THROW("nenalezeno předané staničení v seznamu tabulky");
    CVyxTabulkaPopisu& tabulka = g_pProject->GetTabulkyPopisu()[std::size_t(index)];
    const auto [polozka, pridana] = PridejPolozkuTabulky(tabulka, text.c_str());
    // Only a text that was new to the table changes the project, and only then does the drop-down
    // need a new choice list.
    if (pridana) {
        g_pProject->SetModified(ZMENA_HODNOTY);
        ObnovNabidku(index);
    }
    // The part points to the shared item of the table. Choosing the text it already has leaves the
    // route unmodified.
    if (hranice->second != polozka) {
        hranice->second = polozka;
        m_pTrasa->SetModified(ZMENA_HODNOTY);
    }
    if (TreeListWidget* w = Seznam(index))
        w->update();
    return 1;
}

// ---------------------------------------------------------------------------------------
// Commands

void CVxcDlgTbl::OnPrikaz(int id)
{
    // Turns a control id into a command and a list index: 1655 minus IDC_VYMAZ gives OnVymaz(1).
    // Ids unknown here go to the base class, and whatever a command throws is shown to the user.
    try {
        if (id >= IDC_PRIDEJ && id < IDC_PRIDEJ + POCET_SEZNAMU)
            OnPridej(id - IDC_PRIDEJ);
        else if (id >= IDC_VYMAZ && id < IDC_VYMAZ + POCET_SEZNAMU)
            OnVymaz(id - IDC_VYMAZ);
        else if (id >= IDC_UKAZ_USEK && id < IDC_UKAZ_USEK + POCET_SEZNAMU)
            OnUkaz(id - IDC_UKAZ_USEK, m_Seznamy[std::size_t(id - IDC_UKAZ_USEK)].GetSelectedItem());
        else if (id >= 1830 && id <= 1838)
            return;
        else if (id == IDC_OBEC_PODLE_POZEMKU)
            OnObecPodlePozemku();
        else if (id == IDC_EDIT)
            OnEdit();
        else
            CVyxTabsTreeDialog::OnPrikaz(id);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

void CVxcDlgTbl::OnPridej(int index)
{
    CVyxTrasa* trasa = m_pTrasa;
    if (!trasa || !g_pProject)
        return;
    double staniceni = 0.0;
    // Without a usable selected row the new part is asked for from station 0.
    if (!StaniceniRadku(index, m_Seznamy[std::size_t(index)].GetSelectedItem(), staniceni))
        staniceni = 0.0;
    const CVyxTabulkaPopisu& tabulka = g_pProject->GetTabulkyPopisu()[std::size_t(index)];
    // The insertion does not report whether it added an item to the table, so the counts are
    // compared: 12 before and 13 after means a new text, which marks the project and renews the
    // choice list.
    const std::size_t pred = tabulka.GetPocet();
    {
        // The block ends the editor state before the lists are touched again.
        CVyxVEditoru editor(0, false);
        trasa->VlozRozhraniPopisu(index, staniceni);
    }
    if (tabulka.GetPocet() != pred) {
        g_pProject->SetModified(ZMENA_HODNOTY);
        ObnovNabidku(index);
    }
    NaplnSeznamUseku(index);
}

void CVxcDlgTbl::OnVymaz(int index)
{
    CVyxSeznamUseku* seznam = SeznamTrasy(index);
    const unsigned radek = m_Seznamy[std::size_t(index)].GetSelectedItem();
    if (!seznam || radek == 0)
        return;
    // A list always keeps one part.
    if (seznam->size() < 2)
        return;
    double staniceni = 0.0;
    // A row that names no part and a station without a boundary both end as end(), so one check
    // covers both.
    auto hranice = StaniceniRadku(index, radek, staniceni) ? seznam->NajdiHranici(staniceni) : seznam->end();
    if (hranice == seznam->end())
        VYX_THROW("Nelze vymazat část z mapy částí");
    // The first part stays and runs over the second.
    if (hranice == seznam->begin())
        ++hranice;
    // The rows let go of the station first.
    m_Seznamy[std::size_t(index)].DeleteAllItems();
    // With parts at 0, 50 and 120, deleting the row at 0 passes the boundary at 50 here. The step
    // forward cannot reach end(), since a list with fewer than two parts has already been turned
    // away.
    seznam->SmazUsek(hranice);
    m_pTrasa->SetModified(ZMENA_HODNOTY);
    NaplnSeznamUseku(index);
}

void CVxcDlgTbl::OnUkaz(int index, unsigned radek)
{
    CVyxTrasa* trasa = m_pTrasa;
    double staniceni = 0.0;
    // Also stops row 0 and rows kept from an earlier route, because the station is looked up in
    // the current route only.
    if (!trasa || !StaniceniRadku(index, radek, staniceni))
        return;
    CVyxVEditoru editor(0, true);
    trasa->UkazUsekTabulky(index, staniceni);
}

void CVxcDlgTbl::OnUkazPodKurzorem(int index, NmHdr& hlavicka)
{
    TreeListWidget* w = Seznam(index);
    if (!w)
        return;
    auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
    unsigned radek = static_cast<unsigned>(z.itemNew.hItem);
    // The row is sought in three steps: the one named in the notification, then the one at the
    // point it carries, and if that point is 0, 0, the one under the mouse cursor.
    if (radek == 0) {
        TvHitTestInfo test;
        test.pt = Point{z.ptDrag.x, z.ptDrag.y};
        if (test.pt.x == 0 && test.pt.y == 0) {
            const QPoint kurzor = w->Viewport()->mapFromGlobal(QCursor::pos());
            test.pt = Point{kurzor.x(), kurzor.y()};
        }
        // The result is 0 when no row lies at the point.
        radek = static_cast<unsigned>(m_Seznamy[std::size_t(index)].SendMessage(TVM_HITTEST, 0, reinterpret_cast<LParam>(&test)));
    }
    if (radek == 0)
        return;
    OnUkaz(index, radek);
}

void CVxcDlgTbl::OnObecPodlePozemku()
{
    auto* b = control<QCheckBox>(IDC_OBEC_PODLE_POZEMKU);
    if (!b || !g_pProject)
        return;
    // Without a route the switch may not change, so the click is undone by setting the box back to
    // the project's value.
    if (!m_pTrasa) {
        ZobrazPrepinac();
        return;
    }
    // A reference into the project's own data: assigning to it changes the project, which is
    // marked only when the value really differs.
    bool& prepinac = g_pProject->GetTabulkyPopisu().bObecPodlePozemku;
    if (prepinac != b->isChecked()) {
        prepinac = b->isChecked();
        g_pProject->SetModified(ZMENA_HODNOTY);
    }
    // Switches everything on and then applies the new rule to the controls of list 2.
    PovolOvladace(true);
    ObnovNabidky();
    NaplnSeznamyUseku();
}

void CVxcDlgTbl::OnEdit()
{
    if (!g_pProject)
        return;
    int vysledek = 0;
    {
        CVxcDlgTblPopisy dialog(*g_pProject, this);
        vysledek = dialog.DoModal();
    }
    // The choice lists are renewed only after OK, when the dialog has already been destroyed.
    if (vysledek != ui::ResultOk)
        return;
    ObnovNabidky();
    // Without a route the fill would empty the lists and lose the rows that are kept for display.
    if (m_pTrasa)
        NaplnSeznamyUseku();
}

// ---------------------------------------------------------------------------------------
// Messages, showing and hiding

void CVxcDlgTbl::PustObjekt(const CVyxObj* objekt)
{
    // Only the addresses are compared; the object itself is not used here. The rows must be gone
    // before the base class goes on.
    if (objekt && objekt == m_pTrasa)
        ZapomenTrasu();
    CVyxTabsTreeDialog::PustObjekt(objekt);
}

void CVxcDlgTbl::ZapomenTrasu()
{
    // Both pointers are cleared before the lists are touched, so a callback that arrives during
    // the cleanup finds no route to read or write.
    m_pTrasa = nullptr;
    m_pTrasaSeznamu = nullptr;
    for (CTreeListCtrl& s : m_Seznamy)
        if (s.GetSafeHwnd()) {
            s.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
            s.DeleteAllItems();
        }
}

ui::Result CVxcDlgTbl::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // The route is dropped before the base class handles the message, so no row still points into
    // it by then.
    if (message == WWVC_CLEAR_TREES || message == WWVC_PROJECT_RESET)
        ZapomenTrasu();
    const ui::Result vysledek = CVyxTabsTreeDialog::onMessage(message, wParam, lParam);
    // The choice lists and the switch are read from the project again after the base class has
    // finished. An error is shown and the base class's result is still returned.
    if (message == WWVC_PROJECT_RESET) {
        try {
            ObnovNabidky();
            ZobrazPrepinac();
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
        }
    }
    return vysledek;
}

ui::Result CVxcDlgTbl::OnModelChanged(ui::WParam data, int druh)
{
    // A rebuild of the tree drops its rows: the route comes back with the row it selects,
    // and a deleted route is forgotten.
    switch (druh) {
    // These requests keep the route and its rows. A kind that is not listed falls to the default
    // branch and drops them.
    case POZADAVEK_FILTR:
    case POZADAVEK_OBNOV_STROM:
    case POZADAVEK_VYBER_OBJEKT:
    case POZADAVEK_REZIM_STROMU:
    case POZADAVEK_MATERIALY:
    case POZADAVEK_PREKRESLI:
        break;
    default:
        ZapomenTrasu();
        break;
    }
    // Must follow the switch: if the base class selects a row, OnSelChanged sets the route again,
    // and forgetting it afterwards would empty the lists just filled.
    return CVyxTabsTreeDialog::OnModelChanged(data, druh);
}

void CVxcDlgTbl::hideEvent(QHideEvent* event)
{
    CVyxTabsTreeDialog::hideEvent(event);
    // While the page is hidden other pages may delete routes; a pick in the drawing hides
    // the page too and keeps its route, and so does a minimised window (a spontaneous hide).
    if (!event->spontaneous() && !(g_pMainDialog && g_pMainDialog->JeVEditoru())) {
        // A text typed into a part goes in first, as a click elsewhere would put it: the
        // route is still the one the page showed.
        for (CTreeListCtrl& s : m_Seznamy)
            if (s.GetSafeHwnd())
                s.SendMessage(TVM_ENDEDITLABELNOW, 0, 0);
        // Comes last, because OnTextCasti needs the current route to store the text. The 0 above
        // commits an open edit, whereas ZapomenTrasu sends 1 and would throw the typed text away.
        ZapomenTrasu();
    }
}
