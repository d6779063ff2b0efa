/*
 * Shows crossings in a tree whose rows hold only pointers to model objects. The base class asks
 * for rows through InsertPointRow and InsertSubRows, and each cell is set to ask for its text
 * later, so OnDispInfoStromu reads the model at painting time and recolours crossing rows on the
 * way. Edits of the invert cell go back through OnSetInfoStromu, selection goes to the project,
 * and a double-click goes to the main dialog. Because rows are bare pointers, OnGenerujKrizeni has
 * to empty the trees before the model deletes anything and rebuild them afterwards.
 */
#include "_Dialogs/VxcDlgXis.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/CVyxXis.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "ui/Window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cwchar>

using namespace treelist;

namespace {

// The tree-list's hit test: on a cell of a column other than the tree column (on its text,
// beside it or on its image), with the column in the top byte.
constexpr Dword HIT_NA_BUNCE = 0x400000 | 0x100000 | 0x200000;
// A cell the in-place edit leaves alone.
constexpr uint32_t STAV_JEN_CIST = 0x8000;

// NEZADANO gives an empty cell, while a true zero is printed as 0.00. Other levels are rounded to
// two decimals, so 231.456 becomes 231.46.
std::wstring textVyskyKrizeni(double hodnota)
{
    if (hodnota == NEZADANO)
        return {};
    wchar_t buffer[21];
    std::swprintf(buffer, 21, L"%.2f", hodnota);
    return buffer;
}

// The label of the pipe profile of the point's section (the previous one at the last
// point); empty without one.
std::wstring dimenzeBodu(const CVyxBod& bod)
{
    // This runs while a cell is painted, so a point without a section must end as an empty text
    // and not as an exception out of the paint.
    try {
        if (const CVyxProfil* profil = bod.GetProfil())
            return profil->GetPopis();
    } catch (const CVyxException&) {
        // A route of one point has no section.
    }
    return {};
}

// Accepts null. OnDispInfoStromu relies on this test when it casts the object to CVyxXis with
// static_cast, so both kinds in the mask have to derive from that class.
bool jeKrizeni(const CVyxObj* o) { return o && o->JeDruhu(ccXisNew | ccXisEx); }

} // namespace

CVxcDlgXis::CVxcDlgXis() : CVyxTabsTreeDialog(IDD, L"Křížení")
{
    m_nSloupecVazeb = SL_KRIZENI;
    m_bZobrazitDruheTerBody = false;

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    // Qt presses an auto-default button of a dialog on Enter; switching that off leaves Enter to
    // the cell being edited.
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        b->setAutoDefault(false);
        return b;
    };

    auto* horni = new QHBoxLayout;
    horni->addWidget(tlacitko(IDC_GENERUJ, "Generuj křížení..."));
    horni->addStretch(1);
    sloupec->addLayout(horni);

    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(150);
    sloupec->addWidget(misto, 1);

    auto* pata = new QHBoxLayout;
    auto* ukaz = new QGroupBox(QStringLiteral("Ukaž lom"));
    auto* radekUkaz = new QHBoxLayout(ukaz);
    radekUkaz->addWidget(tlacitko(IDC_UKAZ, "V situaci..."));
    radekUkaz->addWidget(tlacitko(IDC_UKAZ_V_REZU, "V řezu..."));
    pata->addWidget(ukaz);
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda, 0, Qt::AlignBottom);
    sloupec->addLayout(pata);
}

CVxcDlgXis::~CVxcDlgXis() = default;

bool CVxcDlgXis::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    s.InsertColumn(SL_STANICENI, L"Stan.", LVCFMT_RIGHT, 50);
    s.InsertColumn(SL_PT, L"PT", LVCFMT_RIGHT, 50);
    s.InsertColumn(SL_UT, L"UT", LVCFMT_RIGHT, 50);
    s.InsertColumn(SL_NIVELETA, L"NIV", LVCFMT_RIGHT, 50);
    s.InsertColumn(SL_KRIZENI, L"Krizeni", LVCFMT_RIGHT, 50);
    s.InsertColumn(SL_DIMENZE, L"Dimenze", LVCFMT_RIGHT, 50);
    s.InsertColumn(SL_POPIS, L"Popis", LVCFMT_LEFT, 50);
    // The width of 50 given to each column above is only a start: the saved widths at index 6
    // replace it, or the defaults at the same index when there are no settings.
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[6].sirky : VychoziSirkySloupcu[6]);
    // An edit box of a decimal number or nothing; cells marked read-only stay closed.
    s.SetColumnEdit(SL_NIVELETA, 0x125, nullptr);
    s.SetColumnInput(SL_NIVELETA, 0x24, 0);
    // The click goes through OnPrikaz and not straight to OnGenerujKrizeni, because OnPrikaz turns
    // an exception into a message before it can leave the Qt slot.
    if (auto* b = control<QPushButton>(IDC_GENERUJ))
        connect(b, &QPushButton::clicked, this, [this] { OnPrikaz(IDC_GENERUJ); });
    EnableShowButtons(nullptr);
    return true;
}

// ---------------------------------------------------------------------------------------
// Rows

unsigned CVxcDlgXis::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    // Each column after the tree column asks for its text when painted, so a changed model needs a
    // repaint and no new rows. A failed insertion was passed on as 0 above, which InsertSubRows
    // tests.
    for (int sloupec = SL_STANICENI; sloupec <= SL_POPIS; ++sloupec)
        StromCtrl().SetCellTextCallback(polozka, sloupec);
    return polozka;
}

// Adds a row for each terrain point of the section that has a crossing record, and below it a row
// for each crossing. The result counts the points of the section, not the rows: five points of
// which two have crossings return 5 and add two rows. vybrana is written only when the current
// object is met here, otherwise the caller's value stays.
int CVxcDlgXis::InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni)
{
    CVyxUsek* usek = bod ? bod->GetVlastniUsek() : nullptr;
    if (!usek)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    int pocet = 0;
    for (CVyxTerBod* ter : usek->GetBody()) {
        ++pocet;
        auto* zaznam = ter ? dynamic_cast<CVyxXis*>(ter->GetXis()) : nullptr;
        if (!zaznam)
            continue;
        const unsigned radek = InsertPointRow(polozkaBodu, ter, 0);
        if (radek == 0)
            continue;
        if (ter == aktualni)
            vybrana = radek;
        // The low 24 bits name the row and the top byte the column, with 0xFF for the whole row.
        // Row 0x12 is therefore sent as 0xFF000012.
        s.SendMessage(TLM_SETBKCOLOR, (radek & 0xFFFFFF) | 0xFF000000u, static_cast<LParam>(POZADI_BODU_KRIZENI));
        // OnSetInfoStromu accepts a level for break points only, so the invert cells of this row
        // and of the crossings below it are closed to editing.
        NastavStav(radek, STAV_JEN_CIST, STAV_JEN_CIST, SL_NIVELETA);
        for (CVyxXis* krizeni : zaznam->GetKrizeni()) {
            if (!krizeni)
                continue;
            // The crossing hangs under its terrain point on purpose: OnDispInfoStromu finds that
            // point through the parent row and needs it to work out the crossing's level.
            const unsigned r = s.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                              reinterpret_cast<LParam>(krizeni), radek, TVI_LAST);
            if (r == 0)
                continue;
            for (int sloupec = SL_STANICENI; sloupec <= SL_POPIS; ++sloupec)
                s.SetCellTextCallback(r, sloupec);
            krizeni->SetSlovo(r);
            if (krizeni == aktualni)
                vybrana = r;
            const uint32_t pozadi = krizeni->JeDruhu(ccXisEx) ? POZADI_STAVAJICI : POZADI_NAVRHOVANE;
            s.SendMessage(TLM_SETBKCOLOR, (r & 0xFFFFFF) | 0xFF000000u, static_cast<LParam>(pozadi));
            NastavStav(r, STAV_JEN_CIST, STAV_JEN_CIST, SL_NIVELETA);
            // Decided here for the first painting, and again whenever the level is painted.
            ObarviKrizeni(r, *ter, *krizeni);
        }
        // Expanding comes after the children are in, since a row without children has nothing to
        // open.
        if (ter->IsRozbaleny())
            s.Expand(radek, TVE_EXPAND);
    }
    return pocet;
}

// ---------------------------------------------------------------------------------------
// Cells

bool CVxcDlgXis::Kolize(const CVyxBod& bod, const CVyxXis& krizeni, bool& kolize)
{
    if (!bod.HasNiveleta())
        return false;
    // The outer diameter of the lower pipe is taken off the difference of levels. With L = 100.00,
    // D = 0.30 and H = 100.45 the gap is 150 mm, more than 100, so it is free; with H = 100.40 it
    // is exactly 100 mm and counts as a collision. When the crossing pipe is the lower one, d is
    // used instead of D. A missing level returns false and leaves kolize untouched.
    const double L = bod.GetNiveleta(true);
    const double H = krizeni.GetVyska(bod.GetTer());
    if (L == NEZADANO || H == NEZADANO)
        return false;
    const double D = bod.GetVnejsiPrumer();
    const double d = krizeni.GetVnejsiPrumer();
    // At the millimetre: levels and sizes in metres carry binary noise, and a clearance of
    // exactly 0.100 m must not count as more by a rounding error.
    auto mm = [](double m) { return std::llround(m * 1000.0); };
    const long long odstup = mm(MIN_ODSTUP);
    const bool volno = (L <= H && mm(H - L - D) > odstup) || (L > H && mm(L - H - d) > odstup);
    kolize = !volno;
    return true;
}

void CVxcDlgXis::ObarviKrizeni(unsigned polozka, const CVyxBod& bod, const CVyxXis& krizeni) const
{
    bool kolize = false;
    if (!Kolize(bod, krizeni, kolize))
        return;
    // Every column: the colour of the whole row.
    StromCtrl().SendMessage(TLM_SETTEXTCOLOR, (polozka & 0xFFFFFF) | 0xFF000000u,
                            static_cast<LParam>(kolize ? TEXT_KOLIZE : TEXT_NORMALNI));
}

void CVxcDlgXis::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    if (!(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt)
        VYX_THROW("Data (CVyxBod) jsou NULL!!");
    // -1 stands for no column given. For a point it leads to the name branch below; for a crossing
    // it matches no case, so the tree column of a crossing stays empty.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    const auto polozka = static_cast<unsigned>(info.item.hItem);
    std::wstring text;
    if (jeKrizeni(objekt)) {
        auto* krizeni = static_cast<CVyxXis*>(objekt);
        auto* bod = dynamic_cast<CVyxBod*>(ObjektPolozky(StromCtrl().GetParentItem(polozka)));
        switch (sloupec) {
        case SL_NIVELETA:
            if (bod) {
                text = textVyskyKrizeni(krizeni->GetVyska(bod->GetTer()));
                // Typing a new invert for a break point can move the parent point's level too, so
                // the colour is decided again with the text. The normal colour is sent as well,
                // which takes the red off a row that no longer collides.
                ObarviKrizeni(polozka, *bod, *krizeni);
            }
            break;
        case SL_KRIZENI:
            text = krizeni->GetName();
            break;
        case SL_DIMENZE:
            if (const CVyxProfil* profil = krizeni->GetProfil())
                text = profil->GetPopis();
            break;
        default:
            break;
        }
    } else if (sloupec <= 0) {
        if (auto* ter = dynamic_cast<CVyxTerBod*>(objekt)) {
            wchar_t jmeno[32] = {};
            ter->GetName(jmeno, 32);
            text = jmeno;
        } else {
            text = objekt->GetName();
        }
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        const CVyxTer* teren = bod->GetTer();
        switch (sloupec) {
        case SL_STANICENI: {
            wchar_t buffer[21];
            std::swprintf(buffer, 21, L"%.2f", bod->GetStaniceni());
            text = buffer;
            break;
        }
        case SL_PT:
        case SL_UT: {
            const int vrstva = sloupec == SL_PT ? 0 : 1;
            if (teren) {
                text = textVyskyKrizeni(teren->GetVyska(vrstva));
                const bool interpolovana = (teren->GetPriznak(vrstva) & 1) != 0;
                // Here the top byte holds the real column, so just this cell is coloured: for UT
                // it is 3, giving 0x03000000 plus the row. An interpolated level is grey, and the
                // normal colour is sent otherwise so that an earlier grey does not stay.
                StromCtrl().SendMessage(TLM_SETTEXTCOLOR, (polozka & 0xFFFFFF) | (unsigned(sloupec) << 24),
                                        static_cast<LParam>(interpolovana ? TEXT_INTERPOLOVANY : TEXT_NORMALNI));
            }
            break;
        }
        case SL_NIVELETA:
            text = textVyskyKrizeni(bod->GetNiveleta(true));
            break;
        case SL_DIMENZE:
            text = dimenzeBodu(*bod);
            break;
        case SL_POPIS:
            text = bod->GetPopis();
            break;
        default:
            break;
        }
    }
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

void CVxcDlgXis::OnSetInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    // The kind is tested before the static_cast below, and edits of other columns or other objects
    // are dropped without a message.
    if (sloupec != SL_NIVELETA || !info.item.pszText || !objekt || !objekt->JeDruhu(ccLomBod))
        return;
    auto* lom = static_cast<CVyxLomBod*>(objekt);
    // The cell shows the stored invert: the text is taken as one, whatever the network's
    // level reference. The cell reads the level again when it is painted.
    if (NastavNiveletuZTextu(*lom, OrizniText(info.item.pszText), true) && Strom())
        Strom()->Viewport()->update();
}

void CVxcDlgXis::OnSelChanged(NmHdr& hlavicka)
{
    auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
    // When a change leaves no row selected, the project keeps its current object.
    if (z.itemNew.hItem == 0)
        return;
    auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
    if (!objekt)
        VYX_THROW("Data (CVyxBod) jsou NULL!!");
    if (g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    EnableShowButtons(objekt);
}

bool CVxcDlgXis::OnDblClk()
{
    if (!Strom())
        return false;
    TvHitTestInfo test;
    test.pt = Strom()->CursorPos();
    const auto polozka = static_cast<unsigned>(StromCtrl().SendMessage(TVM_HITTEST, 0, reinterpret_cast<LParam>(&test)));
    if (polozka == 0 || !(test.flags & HIT_NA_BUNCE))
        return false;
    const int sloupec = static_cast<int>((test.flags >> 24) & 0xFF);
    // The hit test delivers the column in the top byte of its flags. The tree column and PT do not
    // react, nor does anything beyond the last column.
    if (sloupec == 0 || sloupec == SL_PT || sloupec > SL_POPIS)
        return false;
    // The cast gives null for a point row and for a crossing with an existing network, so those
    // double-clicks are reported as not handled.
    auto* krizeni = dynamic_cast<CVyxXisNew*>(ObjektPolozky(polozka));
    if (!krizeni || !g_pMainDialog)
        return false;
    CVyxTrasa* trasa = krizeni->GetTrasa();
    if (!trasa)
        return false;
    STabObjekt zaznam{trasa, g_pMainDialog->FiltrDruhu(), nullptr, 0};
    ui::send(g_pMainDialog, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER_OBJEKT);
    return true;
}

// ---------------------------------------------------------------------------------------
// Messages and commands

LResult CVxcDlgXis::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW:
        OnSelChanged(hlavicka);
        return 0;
    case NM_DBLCLK:
        return OnDblClk() ? 1 : 0;
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}

void CVxcDlgXis::OnPrikaz(int id)
{
    try {
        if (id == IDC_GENERUJ)
            OnGenerujKrizeni();
        else
            CVyxTabsTreeDialog::OnPrikaz(id);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

void CVxcDlgXis::OnGenerujKrizeni()
{
    if (!g_pProject)
        return;
    // The rows point to records and crossing points that the regeneration deletes, and the
    // other pages (terrains, grade line) show those points too, hidden or not: every tree
    // lets go first and is rebuilt after it in any case, also when nothing was found or the
    // regeneration failed half way.
    struct Obnova {
        // The rebuild sits in a destructor so that it also runs when GenerujKrizeni throws.
        // Unwinding finishes before the catch block in OnPrikaz shows its message, so the box
        // appears over rebuilt trees. vsechny starts as false: if emptying the trees throws, only
        // this page is refilled.
        CVxcDlgXis* stranka;
        bool vsechny;
        ~Obnova()
        {
            // The main dialog's rebuild starts from the network: the object the regeneration
            // left current is the page's again.
            CVyxObj* aktualni = g_pProject ? g_pProject->GetVybranyObjekt() : nullptr;
            if (vsechny)
                ObnovVsechnyStromy(aktualni);
            if (g_pProject)
                g_pProject->SetVybranyObjekt(aktualni);
            STabObjekt zaznam{nullptr, 0, nullptr, 0};
            ui::send(stranka, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STRANKU);
        }
    } obnova{this, false};
    // Read before the trees are emptied, because the emptying resets it.
    CVyxObj* aktualni = g_pProject->GetVybranyObjekt();
    obnova.vsechny = PustVsechnyStromy();
    // The clearing forgets the current object; the regeneration moves it off what goes.
    g_pProject->SetVybranyObjekt(aktualni);
    g_pProject->GenerujKrizeni(true);
}
