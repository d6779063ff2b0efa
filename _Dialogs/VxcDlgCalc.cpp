/*
 * Shows computed figures without storing them in the tree. Rows are inserted with callback cells;
 * when the tree needs a text, OnDispInfoStromu takes the object from the row's lParam, TextBunky
 * computes the text from the model, and the result is copied into the tree's buffer. Selecting a
 * row makes its object the project's current one. The rows carry plain pointers to model objects,
 * so a row must not outlive its object.
 */
#include "_Dialogs/VxcDlgCalc.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/TabulkaDN.h"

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

// The section a point's figures belong to: a break point's own (the one it starts), a
// terrain point's the one it lies on; the last point of a route has none.
CVyxUsek* usekBodu(CVyxBod* bod)
{
    // The break point is recognised first because it is to show the section it starts. Either
    // branch may give null, and the callers test for it.
    if (auto* lom = dynamic_cast<CVyxLomBod*>(bod))
        return lom->GetVlastniUsek();
    return bod->GetUsek(true);
}

// A section of no length has no slope (its own query would warn at every repaint).
double sklonUseku(const CVyxUsek& usek)
{
    // A section without an end point is treated like one of no length: both give NEZADANO, which
    // the cells for slope and capacity turn into an empty text.
    if (!usek.GetKoncovyBod() || std::fabs(usek.GetDelka()) < TOLERANCE_BODU_USEKU)
        return NEZADANO;
    return usek.GetSpad();
}

} // namespace

CVxcDlgCalc::CVxcDlgCalc() : CVyxTabsTreeDialog(IDD, L"Průtoky a výpočty")
{
    m_bZobrazitDruheTerBody = false;
    // The links column must be the one for which TextBunky returns TextVazeb.
    m_nSloupecVazeb = POZNAMKA;

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // In a Qt dialog, Enter would otherwise press an auto-default button while the user is in
        // the tree.
        b->setAutoDefault(false);
        return b;
    };

    // An empty placeholder that the tree fills. It has the column's only stretch, so extra height
    // goes to the tree and not to the buttons.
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

    // The context menu: its first sub-menu is shown.
    m_pMenu = std::make_unique<QMenu>();
    QMenu* menu = m_pMenu->addMenu(QStringLiteral("CONTEXT_CALC"));
    // The command id travels as the action's data; the first two entries use the same ids as the
    // buttons under the tree.
    auto polozka = [menu](const char* text, int id) { menu->addAction(QString::fromUtf8(text))->setData(id); };
    polozka("Ukaž v situaci", IDC_UKAZ);
    polozka("Ukaž v řezu", IDC_UKAZ_V_REZU);
    polozka("Vyber ve výkrese...", ID_VYBER_VE_VYKRESE);
    menu->addSeparator();
    polozka("Sbalit vše", ID_SBALIT_VSE);
    polozka("Rozbalit vše", ID_ROZBALIT_VSE);
}

CVxcDlgCalc::~CVxcDlgCalc() = default;

bool CVxcDlgCalc::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    // The base class must have created the tree with its column 0 by now. The columns are inserted
    // in the order of the enum, because its values serve as column indexes in InsertPointRow and
    // TextBunky.
    s.InsertColumn(STANICENI, L"Stan.", LVCFMT_RIGHT, 50);
    s.InsertColumn(TEREN_UT, L"UT", LVCFMT_RIGHT, 50);
    s.InsertColumn(NIVELETA, L"NIV", LVCFMT_RIGHT, 50);
    s.InsertColumn(SKLON, L"Sklon", LVCFMT_RIGHT, 50);
    s.InsertColumn(DN, L"DN", LVCFMT_RIGHT, 50);
    s.InsertColumn(PRUTOK, L"Průtok", LVCFMT_RIGHT, 50);
    s.InsertColumn(KAPACITA, L"Kapacita", LVCFMT_RIGHT, 50);
    s.InsertColumn(POPIS, L"Popis", LVCFMT_LEFT, 50);
    s.InsertColumn(POZNAMKA, L"Poznámka", LVCFMT_LEFT, 50);
    // The widths of 50 above are only a start. Without settings the default widths from the same
    // slot, 11, are applied.
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[11].sirky : VychoziSirkySloupcu[11]);
    return true;
}

// Adds callbacks to the row made by the base class, so its figures are computed when a cell is
// shown and follow the model without refilling. A result of 0 means that no row was made.
unsigned CVxcDlgCalc::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    for (int sloupec = STANICENI; sloupec <= POZNAMKA; ++sloupec)
        StromCtrl().SetCellTextCallback(polozka, sloupec);
    return polozka;
}

// Adds rows for the terrain points with service connections under their break point. The result
// counts the section's terrain points, not the rows: five points of which one has a connection
// give 5 and one row.
int CVxcDlgCalc::InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni)
{
    // A missing break point, or one that starts no section such as the last of a route, has no
    // sub-rows.
    CVyxUsek* usek = bod ? bod->GetVlastniUsek() : nullptr;
    if (!usek)
        return 0;
    int pocet = 0;
    for (CVyxTerBod* ter : usek->GetBody()) {
        // Counted before the test, so skipped and null entries are included.
        ++pocet;
        if (!ter || ter->GetPripojky().empty())
            continue;
        const unsigned radek = InsertPointRow(polozkaBodu, ter, 0);
        // Written only on a match; otherwise the caller's selected row stays as it was.
        if (radek != 0 && ter == aktualni)
            vybrana = radek;
    }
    return pocet;
}

// An empty string stands for "no value", so a figure that cannot be had leaves its cell blank.
// Column 0, or a negative one, is the name, which works for objects of every kind.
std::wstring CVxcDlgCalc::TextBunky(CVyxObj* objekt, int sloupec)
{
    if (!objekt)
        return {};
    if (sloupec <= 0) {
        return NazevDoBunky(*objekt);
    }
    // Networks and routes are no points: they have a name and nothing in the other columns.
    auto* bod = dynamic_cast<CVyxBod*>(objekt);
    if (!bod)
        return {};
    // Null at the last point of a route, whose slope, DN and capacity therefore stay empty.
    CVyxUsek* usek = usekBodu(bod);
    switch (sloupec) {
    case STANICENI:
        return formatuj(L"%.2f", bod->GetStaniceni());
    case TEREN_UT:
        return TextVyskyBunky(bod->GetVyskaTerenu(1));
    case NIVELETA:
        return TextVyskyBunky(NiveletaVReferenci(*bod));
    case SKLON:
        // The sentinel is tested before formatting, or its raw number would appear as a slope.
        if (usek)
            if (const double sklon = sklonUseku(*usek); sklon != NEZADANO)
                return formatuj(L"%.1f", sklon);
        return {};
    case DN:
        // The profile keeps an index into the table of nominal diameters.
        if (CVyxProfil* profil = usek ? usek->GetProfil() : nullptr)
            if (const float dn = DejDN(profil->GetDN()); dn > 0.0f)
                return formatuj(L"%.0f", double(dn));
        return {};
    case PRUTOK:
        // The model holds no flows of its own: nothing to show yet.
        return {};
    case KAPACITA:
        // The slope is tested first, so a section of no length is not asked for its capacity. A
        // capacity of zero or less is not shown.
        if (usek && sklonUseku(*usek) != NEZADANO)
            if (const double q = usek->GetKapacita(); q > 0.0)
                return formatuj(L"%.1f", q);
        return {};
    case POPIS:
        return bod->GetPopis();
    case POZNAMKA:
        return TextVazeb(*bod);
    default:
        return {};
    }
}

void CVxcDlgCalc::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    // The tree may ask for other things than text; without an object or a usable buffer there is
    // nothing to fill in.
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // The column number arrives in cChildren when TLIF_SUBITEM is set. Without that flag the
    // request is for the tree column.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    std::wstring text;
    // A damaged link must not stop the painting: the cell stays empty.
    try {
        text = TextBunky(objekt, sloupec);
    } catch (const std::exception&) {
        text.clear();
    }
    // The buffer size goes along, because the text has to fit the tree's own buffer.
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

// Handles the change of selection itself and leaves other notifications to the base class.
LResult CVxcDlgCalc::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // No newly selected row: the project keeps its current object. This must come before the
        // data check, because an empty item has no object and would raise the exception.
        if (z.itemNew.hItem == 0)
            return 0;
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        if (!objekt)
            VYX_THROW("Data (CVyxBod) jsou NULL!!");
        if (g_pProject)
            g_pProject->SetVybranyObjekt(objekt);
        EnableShowButtons(objekt);
        return 0;
    }
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}
