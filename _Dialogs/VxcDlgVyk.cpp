/*
 * Builds the report page and turns its buttons and combos into CSV exports, a drawing insertion or
 * changes to pipe sections. A tree selection drives the page: OnNotifyStromu stores the object in
 * the project, then ZobrazUsek finds its section and refreshes the combos, the direction buttons
 * and the thickness label. The combo items carry the addresses of records held by the project's
 * lists, so NaplnUlozeni has to run again after a project is replaced, and before ZobrazUsek looks
 * a record up. The page's own button commands pass through OnPrikaz, which shows exceptions to the
 * user, so the methods it calls may throw.
 */
#include "_Dialogs/VxcDlgVyk.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/VyxCsv.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgSit.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "cad/Database.h"
#include "host/Host.h"
#include "ui/Window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace treelist;

namespace {

// Selects the record in the combo; a record the combo lacks is a broken list.
void nastavCmb(QComboBox* c, const CVyxUlozeni* zaznam)
{
    // Records are matched by address, not by name, so two records with the same name stay
    // distinct. Null matches no item and ends in the exception; ZobrazUsek therefore tests for
    // null before calling.
    for (int i = 0; i < c->count(); ++i)
        if (reinterpret_cast<const CVyxUlozeni*>(c->itemData(i).value<quintptr>()) == zaznam) {
            c->setCurrentIndex(i);
            return;
        }
    VYX_THROW("NastavCmb: Nenalezeno v combo boxu");
}

} // namespace

// Creates the controls and their layout only; signals are connected and the combos filled in
// initDialog. Both combo members are set here, so later methods use them without a null check.
CVxcDlgVyk::CVxcDlgVyk() : CVyxTabsTreeDialog(IDD, L"Výkazy")
{
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then
        // press one and start an export.
        b->setAutoDefault(false);
        return b;
    };

    auto* horni = new QHBoxLayout;
    auto* teren = new QGroupBox(QStringLiteral("Od terénu"));
    auto* mt = new QHBoxLayout(teren);
    int i = 0;
    // The ids run on from IDC_PT in this order: PT 1600, UT 1601, HTU 1602, 4.terén 1603. Vykaz
    // turns the offset back into a layer number, so reordering the texts would change which
    // terrain is reported. Sharing the group box as parent makes the buttons exclusive.
    for (const char* t : {"PT", "UT", "HTU", "4.terén"})
        mt->addWidget(ui::withControlId(new QRadioButton(QString::fromUtf8(t)), IDC_PT + i++));
    horni->addWidget(teren);
    auto* zapocitat = new QGroupBox(QStringLiteral("Započítat"));
    auto* mz = new QGridLayout(zapocitat);
    i = 0;
    for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{
             {1613, "Výkopy"}, {1615, "Lože"}, {1616, "Obsyp"}, {1617, "Potrubí"}, {1618, "Šachty"}, {1619, "Armatury"}}) {
        // Three boxes to a row: Šachty has i = 4 and lands in row 1, column 1.
        mz->addWidget(ui::withControlId(new QCheckBox(QString::fromUtf8(text)), id), i / 3, i % 3);
        ++i;
    }
    horni->addWidget(zapocitat);
    auto* prikazy = new QVBoxLayout;
    prikazy->addWidget(tlacitko(IDC_VYKOPY_CSV, "Výkaz do CSV"));
    prikazy->addWidget(tlacitko(IDC_SACHTY_CSV, "Šachty do CSV"));
    prikazy->addWidget(tlacitko(IDC_HODINY, "Šachtové hodiny"));
    horni->addLayout(prikazy);
    sloupec->addLayout(horni);

    auto* ulozeni = new QGroupBox(QStringLiteral("Uložení potrubí"));
    auto* mu = new QGridLayout(ulozeni);
    m_pLoze = ui::withControlId(new QComboBox, IDC_LOZE);
    m_pObsyp = ui::withControlId(new QComboBox, IDC_OBSYP);
    for (QComboBox* c : {m_pLoze, m_pObsyp})
        c->setMinimumContentsLength(18);
    mu->addWidget(new QLabel(QStringLiteral("Lože potrubí:")), 0, 0);
    mu->addWidget(tlacitko(IDC_LOZE_ZPET, "<<"), 0, 1);
    mu->addWidget(m_pLoze, 0, 2);
    mu->addWidget(tlacitko(IDC_LOZE_VPRED, ">>"), 0, 3);
    mu->addWidget(ui::withControlId(new QLabel(QStringLiteral("Tloušťka")), IDC_TLOUSTKA), 0, 4);
    mu->addWidget(new QLabel(QStringLiteral("Obsyp potrubí:")), 1, 0);
    mu->addWidget(tlacitko(IDC_OBSYP_ZPET, "<<"), 1, 1);
    mu->addWidget(m_pObsyp, 1, 2);
    mu->addWidget(tlacitko(IDC_OBSYP_VPRED, ">>"), 1, 3);
    mu->addWidget(tlacitko(IDC_HROMADNE, "..."), 1, 4, Qt::AlignLeft);
    mu->setColumnStretch(2, 1);
    sloupec->addWidget(ulozeni);

    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(150);
    // The only stretch in this column, so extra height goes to this area and the groups above and
    // below keep theirs.
    sloupec->addWidget(misto, 1);

    auto* pata = new QHBoxLayout;
    auto* ukaz = new QGroupBox(QStringLiteral("Ukaž"));
    auto* radekUkaz = new QHBoxLayout(ukaz);
    radekUkaz->addWidget(tlacitko(IDC_UKAZ, "V situaci..."));
    radekUkaz->addWidget(tlacitko(IDC_UKAZ_V_REZU, "V řezu..."));
    pata->addWidget(ukaz);
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    // The width follows the font, two wide letters plus 16 pixels, so the button stays small but
    // is not clipped with a larger font.
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda, 0, Qt::AlignBottom);
    sloupec->addLayout(pata);

    AddToolTip(IDC_VYKOPY_CSV, L"Exportuje rychlý výkaz výkopů do *.csv");
    AddToolTip(IDC_SACHTY_CSV, L"Exportuje rychlý výkaz šachet do *.csv");
    AddToolTip(IDC_HODINY, L"Vykreslí do výkresu pro šachty vybrané trasy / sítě šachtové hodiny");
    AddToolTip(1600, L"Výkopy od úrovně původního terénu, pokud je zadán, jinak od UT");
    AddToolTip(1601, L"Výkopy od úrovně upraveného terénu, pokud je zadán, jinak od PT");
    AddToolTip(1602, L"Výkopy od úrovně stavební pláně, pokud je zadána, jinak od PT nebo UT");
    AddToolTip(1603, L"Výkopy od úrovně 4. terénu, pokud je zadán, jinak od PT nebo UT");
    AddToolTip(1613, L"Pro danou trasu / přípojku bude připočítávat výkopy");
    AddToolTip(1615, L"Pro danou trasu / přípojku bude připočítávat podstyp");
    AddToolTip(1616, L"Pro danou trasu / přípojku bude připočítávat obsyp");
    AddToolTip(1617, L"Pro danou trasu / přípojku bude připočítávat potrubí");
    AddToolTip(1618, L"Pro danou trasu / přípojku bude připočítávat šachty");
    AddToolTip(1619, L"Pro danou trasu / přípojku bude připočítávat armatury");
    AddToolTip(IDC_LOZE, L"Vyberte způsob uložení potrubí pro vybraný úsek");
    AddToolTip(IDC_OBSYP, L"Vyberte obsyp potrubí pro vybraný úsek");
    AddToolTip(IDC_LOZE_ZPET, L"Nastaví lože všem úsekům až do začáku stoky");
    AddToolTip(IDC_LOZE_VPRED, L"Nastaví lože všem úsekům až do konce stoky");
    AddToolTip(IDC_OBSYP_ZPET, L"Nastaví obsyp všem úsekům až do začáku stoky");
    AddToolTip(IDC_OBSYP_VPRED, L"Nastaví obsyp všem úsekům až do konce stoky");
    AddToolTip(IDC_HROMADNE, L"Otevře dialog na hromadnou změnu obsypu a lože...");
}

CVxcDlgVyk::~CVxcDlgVyk() = default;

// The base class sets up the tree first. The columns added here take indices 1 to 7, Stan. to
// Poznámka; InsertPointRow relies on these numbers for its cell texts and colours, so both must
// change together.
bool CVxcDlgVyk::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    int i = 1;
    for (const wchar_t* nazev : {L"Stan.", L"PT", L"UT", L"HTU", L"NIV"})
        s.InsertColumn(i++, nazev, LVCFMT_RIGHT, 50);
    s.InsertColumn(i++, L"Popis", LVCFMT_LEFT, 50);
    s.InsertColumn(i, L"Poznámka", LVCFMT_LEFT, 50);
    // Slot 8 is this page's place both in the saved widths and in the defaults, which serve when
    // no settings are loaded.
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[8].sirky : VychoziSirkySloupcu[8]);
    if (auto* pt = control<QRadioButton>(IDC_PT))
        pt->setChecked(true);
    for (int id : {int(IDC_VYKOPY_CSV), int(IDC_SACHTY_CSV), int(IDC_HODINY), int(IDC_LOZE_ZPET), int(IDC_LOZE_VPRED),
                   int(IDC_OBSYP_ZPET), int(IDC_OBSYP_VPRED)})
        if (auto* b = control<QPushButton>(id))
            connect(b, &QPushButton::clicked, this, [this, id] { OnPrikaz(id); });
    // The activated signal comes from a user's choice, not from setCurrentIndex, so ZobrazUsek can
    // set the combos without writing back to the section. These slots bypass OnPrikaz and need
    // their own catch: an exception must not escape into Qt's event loop.
    connect(m_pLoze, &QComboBox::activated, this, [this] {
        try {
            OnUlozeni(true);
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
        }
    });
    connect(m_pObsyp, &QComboBox::activated, this, [this] {
        try {
            OnUlozeni(false);
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
        }
    });
    // The lists come first: ZobrazUsek throws when the section's record is missing from its combo.
    NaplnUlozeni();
    ZobrazUsek();
    return true;
}

void CVxcDlgVyk::NaplnUlozeni()
{
    // Cleared before the project test, so that without a project no item keeps the address of an
    // old record.
    for (QComboBox* c : {m_pLoze, m_pObsyp})
        c->clear();
    if (!g_pProject)
        return;
    // Each item shows the record's name and carries its address as an integer; nastavCmb and
    // OnUlozeni cast it back. The items own nothing, so they are valid only as long as the record
    // in the list is.
    auto napln = [](QComboBox* c, const CVyxSeznamUlozeni& seznam) {
        for (const auto& [nazev, zaznam] : seznam.GetZaznamy())
            c->addItem(QString::fromStdWString(zaznam->GetJmeno()),
                       QVariant::fromValue(reinterpret_cast<quintptr>(zaznam.get())));
    };
    napln(m_pLoze, g_pProject->GetSeznamLozi());
    napln(m_pObsyp, g_pProject->GetSeznamObsypu());
}

// ---------------------------------------------------------------------------------------
// Rows

int CVxcDlgVyk::InsertSubRows(unsigned, CVyxLomBod*, unsigned&, CVyxObj*) { return 0; }

// The base class creates the row, and its 0, meaning no row, is passed on before any cell is
// touched. The seven columns get no stored text: the tree asks for it through OnDispInfoStromu
// when it needs it.
unsigned CVxcDlgVyk::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    for (int sloupec = 1; sloupec <= 7; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    // Interpolated heights are shown in grey; a layer without a height is skipped. The message
    // packs the row into the low 24 bits and the column into the top 8. Layers 0 to 2 map to
    // columns 2 to 4, so row 5 with layer 1 (UT) gives 0x03000005. The fourth terrain has no
    // column here.
    if (CVyxTer* ter = bod->GetTer())
        for (int vrstva = 0; vrstva < 3; ++vrstva)
            if (ter->GetVyska(vrstva) != NEZADANO && (ter->GetPriznak(vrstva) & TER_INTERPOLACE))
                s.SendMessage(TLM_SETTEXTCOLOR, (polozka & 0xFFFFFF) | (unsigned(2 + vrstva) << 24),
                              static_cast<LParam>(barvy::kSeda));
    ObarviVazby(s, polozka, 7, *bod);
    return polozka;
}

void CVxcDlgVyk::UpdateContextMenu(const NmTreeListContextMenu&) {}

// Supplies the cell texts that InsertPointRow left to callback. Requests without an object,
// without the text flag or without a usable buffer are left unanswered.
void CVxcDlgVyk::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // For a subitem request the column number travels in cChildren; without that flag the field
    // means something else, and -1 is passed instead. The copy is bounded by the buffer size given
    // in the request.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, TextBunkyVysekBodu(*objekt, sloupec));
}

// ---------------------------------------------------------------------------------------
// The selected section

CVyxUsek* CVxcDlgVyk::GetVybranyUsek() const
{
    // With nothing selected both casts yield null and so does the result, hence callers must test
    // it.
    CVyxObj* o = VybranyObjekt();
    if (auto* lom = dynamic_cast<CVyxLomBod*>(o)) {
        if (CVyxUsek* u = lom->GetVlastniUsek())
            return u;
        // A break point holds the section that starts at it, so the last one has none and the
        // section ending there is used. A point with no predecessor either gives null.
        return lom->GetPredchozi() ? lom->GetPredchozi()->GetVlastniUsek() : nullptr;
    }
    if (auto* ter = dynamic_cast<CVyxTerBod*>(o))
        return ter->GetUsek();
    return nullptr;
}

// Brings the controls into line with the selected section. It only reads the section, so it can be
// called after any change of selection, record or project.
void CVxcDlgVyk::ZobrazUsek()
{
    CVyxUsek* usek = GetVybranyUsek();
    const bool s = usek != nullptr;
    for (int id : {int(IDC_LOZE), int(IDC_OBSYP), int(IDC_LOZE_ZPET), int(IDC_LOZE_VPRED), int(IDC_OBSYP_ZPET),
                   int(IDC_OBSYP_VPRED)})
        if (QWidget* w = control(id))
            w->setEnabled(s);
    if (QWidget* w = control(IDC_HROMADNE))
        w->setEnabled(false);
    auto* tloustka = control<QLabel>(IDC_TLOUSTKA);
    if (!s) {
        // Index -1 deselects the item, which makes the combo show the placeholder.
        for (QComboBox* c : {m_pLoze, m_pObsyp}) {
            c->setCurrentIndex(-1);
            c->setPlaceholderText(QStringLiteral("---"));
        }
        if (tloustka)
            tloustka->setText(QStringLiteral("Tloušťka"));
        return;
    }
    // A section may have no bedding or no surround; the combo is then left without a choice, since
    // looking up null would throw.
    if (usek->GetLoze())
        nastavCmb(m_pLoze, usek->GetLoze());
    else
        m_pLoze->setCurrentIndex(-1);
    if (usek->GetObsyp())
        nastavCmb(m_pObsyp, usek->GetObsyp());
    else
        m_pObsyp->setCurrentIndex(-1);
    // The thickness belongs to the bedding record; a section without bedding shows 0 mm.
    if (tloustka)
        tloustka->setText(QString::fromStdWString(
            FormatujZpravu(L"Tloušťka: %i mm", usek->GetLoze() ? usek->GetLoze()->GetTloustka() : 0)));
    update();
}

// Writes the combo's record to the selected section; loze chooses between bedding and surround.
// Without a section, or with no item chosen, nothing happens.
void CVxcDlgVyk::OnUlozeni(bool loze)
{
    CVyxUsek* usek = GetVybranyUsek();
    QComboBox* c = loze ? m_pLoze : m_pObsyp;
    if (!usek || c->currentIndex() < 0)
        return;
    auto* zaznam = reinterpret_cast<CVyxUlozeni*>(c->currentData().value<quintptr>());
    // The record the section has, chosen again, is no change to save.
    if ((loze ? usek->GetLoze() : usek->GetObsyp()) != zaznam) {
        if (loze)
            usek->SetLoze(zaznam);
        else
            usek->SetObsyp(zaznam);
        usek->SetModified(ZMENA_HODNOTY);
    }
    // Refreshes the thickness label, which depends on the bedding just set.
    ZobrazUsek();
}

// Spreads the selected section's record along its sewer, forwards or backwards. The source is the
// section, not the combo, and a section without a record, route or start point spreads nothing.
void CVxcDlgVyk::PodelStoky(bool loze, bool vpred)
{
    CVyxUsek* usek = GetVybranyUsek();
    if (!usek)
        return;
    CVyxUlozeni* zaznam = loze ? usek->GetLoze() : usek->GetObsyp();
    CVyxTrasa* trasa = usek->GetTrasa();
    CVyxLomBod* pocatek = usek->GetLomBod();
    if (!zaznam || !trasa || !pocatek)
        return;
    // The range is given by two break points with one of them null. Forwards it is the section's
    // start point and null, towards the sewer's end; backwards it is null and the start point,
    // from the sewer's beginning.
    CVyxLomBod* od = vpred ? pocatek : nullptr;
    CVyxLomBod* po = vpred ? nullptr : pocatek;
    if (loze)
        trasa->NastavLozeUseku(od, po, zaznam);
    else
        trasa->NastavObsypUseku(od, po, zaznam);
}

// ---------------------------------------------------------------------------------------
// Reports and drawing

void CVxcDlgVyk::Vykaz(bool sachty)
{
    // The report covers the selected container; without one there is nothing to export.
    CVyxBaseCont* k = GetSelectedContainer();
    if (!k)
        return;
    // The offset of the checked button is the layer: HTU, id 1602, gives 2. With none checked it
    // stays 0, PT. Only the excavation report uses it; the manhole report passes 0 whatever is
    // checked.
    int vrstva = 0;
    for (int i = 0; i < 4; ++i)
        if (auto* r = control<QRadioButton>(IDC_PT + i); r && r->isChecked())
            vrstva = i;
    const std::wstring cesta = CVxcDlgSit::CestaCsv(sachty ? L"Šachty" : L"Výkopy", k->GetNazev());
    try {
        CsvSoubor csv(cesta);
        if (!csv.JeOtevreny())
            VYX_THROW("Nelze otevřít soubor CSV pro zápis");
        if (sachty)
            k->SachtyDoCsv({0}, csv, true);
        else
            k->VykopyDoCsv({vrstva}, csv, true);
        // Closed before the user is told where the file is. A failure to open, write or close
        // leads to the same message below, and the success texts are skipped.
        csv.Zavri();
    } catch (const std::exception&) {
        ZpravaTaskDialog(this, L"Nelze zapsat do souboru",
                         L"Při zápisu dat do souboru došlo k neznámé chybě, export souřadnic byl zrušen", 0x1, false,
                         IKONA_CHYBA, nullptr, TITULEK_VYXCUT);
        return;
    }
    HlavniDialog().NastavTextStavu((sachty ? L"Šachty byly uloženy do: " : L"Výkopy, podsypy, obsypy byly uloženy do: ") +
                                   cesta);
    // The balloon points at the button that started the export.
    ZobrazBalonek(sachty ? L"Šachty byly uloženy do souboru:" : L"Výkopy byly uloženy do souboru:", cesta,
                  control(sachty ? IDC_SACHTY_CSV : IDC_VYKOPY_CSV), BALONEK_INFORMACE);
}

void CVxcDlgVyk::SachtoveHodiny()
{
    // Needs a selected container, a running host and a prepared drawing; if one is missing, the
    // command ends quietly.
    CVyxBaseCont* k = GetSelectedContainer();
    host::Host* h = host::Host::instanceOrNull();
    if (!k || !h || !PripravVykres())
        return;
    // The answer is declared outside the block because it must outlive the editor object. That
    // object's lifetime confines the editor round trip to the prompt, so it has ended before the
    // answer is tested, even when the user cancels.
    host::PromptResult<host::Point3d> odpoved;
    {
        CVyxVEditoru editor(2, false);
        odpoved = h->editor().getPoint(L"\nVlož pozici pro vykreslení šachtových hodin: ");
    }
    if (!odpoved.ok())
        return;
    cad::Database& db = h->documents().currentDocument().database();
    cad::BlockTableRecord* model = nullptr;
    if (db.open(db.modelSpace(), cad::OpenMode::Write, model) != cad::Status::Success || !model)
        VYX_THROW("Nelze otevřít ModelSpace pro zápis");
    // Only the plan position is taken: a pick at (10, 20, 5) draws at (10, 20, 0).
    cad::Point3d bod(odpoved.value.x, odpoved.value.y, 0.0);
    // Model space is open for writing here and must be closed on both paths. The rethrow after
    // closing lets OnPrikaz show the error.
    try {
        k->VykresliSachtoveHodiny(model, bod);
    } catch (...) {
        model->close();
        throw;
    }
    model->close();
}

// ---------------------------------------------------------------------------------------
// Messages

LResult CVxcDlgVyk::OnNotifyStromu(NmHdr& hlavicka)
{
    // A selection change is handled entirely here and does not reach the base class; other
    // notifications do.
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // No new row: the project's selection and the page stay as they were.
        if (z.itemNew.hItem == 0)
            return 0;
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        if (!objekt)
            VYX_THROW("Data (CVyxBod) jsou NULL!!");
        // The selection is stored before ZobrazUsek, which asks for the selected object again
        // instead of taking it as an argument.
        if (g_pProject)
            g_pProject->SetVybranyObjekt(objekt);
        EnableShowButtons(objekt);
        ZobrazUsek();
        return 0;
    }
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}

ui::Result CVxcDlgVyk::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // The base class handles the message first. On a project reset the combos are then refilled
    // before the section is shown, because their old items carry addresses from the previous
    // lists.
    const ui::Result vysledek = CVyxTabsTreeDialog::onMessage(message, wParam, lParam);
    if (message == WWVC_PROJECT_RESET) {
        // The lists of a project just read.
        NaplnUlozeni();
        ZobrazUsek();
    }
    return vysledek;
}

// The page's own commands return from inside the try. Other ids leave the switch and go to the
// base class outside it, so exceptions thrown there are not caught here.
void CVxcDlgVyk::OnPrikaz(int id)
{
    try {
        switch (id) {
        case IDC_VYKOPY_CSV:
            Vykaz(false);
            return;
        case IDC_SACHTY_CSV:
            Vykaz(true);
            return;
        case IDC_HODINY:
            SachtoveHodiny();
            return;
        case IDC_LOZE_ZPET:
        case IDC_LOZE_VPRED:
        case IDC_OBSYP_ZPET:
        case IDC_OBSYP_VPRED:
            // The id yields both flags: IDC_OBSYP_VPRED gives loze false and vpred true, surround
            // towards the end.
            PodelStoky(id == IDC_LOZE_ZPET || id == IDC_LOZE_VPRED, id == IDC_LOZE_VPRED || id == IDC_OBSYP_VPRED);
            return;
        default:
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return;
    }
    CVyxTabsTreeDialog::OnPrikaz(id);
}
