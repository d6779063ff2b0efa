/*
 * Builds the page on which the user browses routes in a tree-list and edits their names,
 * descriptions and flow type, and runs the commands that change a route's points, branches and
 * break names. A click reaches OnPrikaz, which calls one handler for each command and shows what
 * it throws; a selection in the tree reaches OnSelChanged, which fills the fields and decides
 * which commands are open. The member m_pTrasa carries the edit mode: while it points to a route
 * the tree is locked, and saving, cancelling or leaving the page clears it. Commands that move,
 * insert or delete points empty the trees first and rebuild them afterwards, because the rows hold
 * raw pointers to model objects. Renames and flag changes need only a repaint, since the cells ask
 * the model for their texts.
 */
#include "_Dialogs/VxcDlgTrs.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/PopisySituace.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Text.h"
#include "ui/Window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cwctype>

using namespace treelist;

namespace {

// These two texts are constants because they are used twice: the constructor sets them, and
// SetEditMode puts them back when the edit mode ends and the buttons lose their save and cancel
// meaning.
constexpr const wchar_t* kTipEdit = L"Umožní editaci parametrů trasy";
constexpr const wchar_t* kTipPrecisluj = L"Nově pojmenuje a přečísluje lomové body podle pořadí a zadané předpony";
// Background that InsertSubRows gives to the rows of terrain points with connections joined at
// them.
constexpr Colour kPozadiPripojek = 0xFEE6FD;
// Route profile flags: the description and the SO text are shown in the profile.
constexpr uint32_t REZ_POPIS = 0x40;
constexpr uint32_t REZ_SO = 0x100;

} // namespace

// The comparison has to come before the setter, which overwrites the old value. Storing the same
// type again leaves the route unmarked, so saving the page without touching the flow type does not
// count as a change of it.
void NastavTypProudeni(CVyxTrasa& trasa, int32_t typ)
{
    if (trasa.GetPodtypSite() != typ)
        trasa.SetModified(ZMENA_NAZVY);
    trasa.SetPodtypSite(typ);
}

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgTrs::CVxcDlgTrs() : CVyxTabsTreeMultiDialog(IDD, L"Trasy")
{
    m_bZobrazitDruheTerBody = false;
    // Has to agree with the column order in initDialog: column 6 is the one OnDispInfoStromu fills
    // from GetPopisVazeb.
    m_nSloupecVazeb = 6;

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    // The fixed field widths are multiples of the average character width, 8 or 12 characters, so
    // they grow with the font instead of being tied to a pixel count.
    const int znak = fontMetrics().averageCharWidth();
    auto popisek = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // With auto-default off, Enter pressed in a text field does not click one of these buttons
        // when the page sits in a QDialog.
        b->setAutoDefault(false);
        return b;
    };

    // The route's fields.
    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(6);
    mrizka->setVerticalSpacing(4);
    auto* sit = ui::withControlId(new QLineEdit, IDC_SIT);
    sit->setReadOnly(true);
    // The edit is given IsValidFileName as its rule, and UlozUpravy applies the same function
    // again before it stores the text. Whoever changes the rule has to change it in both places,
    // and for the prefix edit below as well.
    m_pNazev = ui::withControlId(new CCheckedEdit(IsValidFileName, IsValidFileName, nullptr, HINT_NAZVU_TRASY,
                                                  TEXT_NENI_PLATNY_NAZEV, false, MAX_NAZEV),
                                 IDC_NAZEV);
    auto* posledni = ui::withControlId(new QLineEdit, IDC_POSLEDNI_SLOVO);
    posledni->setReadOnly(true);
    posledni->setFixedWidth(znak * 8);
    auto* popis = ui::withControlId(new QLineEdit, IDC_POPIS);
    popis->setMaxLength(MAX_POPIS);
    m_pPredpona = ui::withControlId(new CCheckedEdit(IsValidFileName, IsValidFileName, nullptr, HINT_PREDPONY_TRASY,
                                                     TEXT_NENI_PLATNY_NAZEV, false, MAX_PREDPONA),
                                    IDC_PREDPONA);
    m_pPredpona->setFixedWidth(znak * 12);
    auto* so = ui::withControlId(NovyTextSDelkou(MAX_SO), IDC_SO);
    so->setFixedWidth(znak * 12);
    mrizka->addWidget(popisek("Síť:", sit), 0, 0);
    mrizka->addWidget(sit, 0, 1, 1, 2);
    mrizka->addWidget(popisek("Název stoky / řadu:", m_pNazev), 1, 0);
    mrizka->addWidget(m_pNazev, 1, 1);
    mrizka->addWidget(posledni, 1, 2);
    mrizka->addWidget(popisek("Popis stoky / řadu:", popis), 2, 0);
    mrizka->addWidget(popis, 2, 1, 1, 2);
    auto* radek = new QHBoxLayout;
    radek->addWidget(m_pPredpona);
    radek->addSpacing(12);
    radek->addWidget(popisek("SO:", so));
    radek->addWidget(so);
    radek->addStretch(1);
    mrizka->addWidget(popisek("Název lomů:", m_pPredpona), 3, 0);
    mrizka->addLayout(radek, 3, 1, 1, 2);
    mrizka->setColumnStretch(1, 1);
    auto* prikazy = new QVBoxLayout;
    QPushButton* sloupecPrikazu[] = {tlacitko(IDC_EDIT, "Edit..."), tlacitko(IDC_PRECISLUJ, "Přečísluj lomy"),
                                     tlacitko(IDC_VYKRESLI_2D, "Vykresli 2D"), tlacitko(IDC_VYKRESLI_3D, "Vykresli 3D")};
    // The buttons stay where they are whatever the row and the mode: the hidden ones keep
    // their place, and the column is as wide as the longest text any of them takes.
    int sirkaPrikazu = 0;
    for (QPushButton* b : sloupecPrikazu) {
        // A size hint covers only the present caption, so each text is set in turn, measured, and
        // the button's own caption put back. That one is measured too, because captions such as
        // "Vykresli 2D" are not in the list.
        const QString puvodni = b->text();
        for (const char* text : {"Edituj...", "Uložit", "Přečísluj", "Zrušit změny"}) {
            b->setText(QString::fromUtf8(text));
            sirkaPrikazu = std::max(sirkaPrikazu, b->sizeHint().width());
        }
        b->setText(puvodni);
        sirkaPrikazu = std::max(sirkaPrikazu, b->sizeHint().width());
    }
    for (QPushButton* b : sloupecPrikazu) {
        b->setMinimumWidth(sirkaPrikazu);
        DrzMisto(b);
        prikazy->addWidget(b);
    }
    prikazy->addStretch(1);
    auto* horni = new QHBoxLayout;
    horni->addLayout(mrizka, 1);
    horni->addLayout(prikazy);
    sloupec->addLayout(horni);

    // The flow type, with the network kind's own captions.
    auto* druh = ui::withControlId(new QGroupBox(QStringLiteral("Druh trasy")), IDC_DRUH_TRASY);
    auto* radekDruhu = new QHBoxLayout(druh);
    radekDruhu->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Gravitační")), IDC_GRAVITACNI));
    radekDruhu->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Tlaková")), IDC_TLAKOVA));
    radekDruhu->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Podtlaková")), IDC_PODTLAKOVA));
    radekDruhu->addStretch(1);
    DrzMisto(druh);
    sloupec->addWidget(druh);

    // The tree-list.
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(150);
    // The stretch of 1 hands the spare height of the page to the tree's place; the rows above and
    // below it are added with no stretch and keep their natural height.
    sloupec->addWidget(misto, 1);

    // The point commands.
    auto* pata = new QHBoxLayout;
    auto* ukaz = new QGroupBox(QStringLiteral("Ukaž lom"));
    auto* radekUkaz = new QHBoxLayout(ukaz);
    radekUkaz->addWidget(tlacitko(IDC_UKAZ, "V situaci..."));
    radekUkaz->addWidget(tlacitko(IDC_UKAZ_V_REZU, "V řezu..."));
    pata->addWidget(ukaz);
    auto* body = new QGridLayout;
    body->addWidget(tlacitko(IDC_POSUN, "Posuň"), 0, 0);
    body->addWidget(tlacitko(IDC_PRIDEJ, "Přidej..."), 0, 1);
    body->addWidget(tlacitko(IDC_VLOZ, "Vlož..."), 0, 2);
    body->addWidget(tlacitko(IDC_VYMAZ, "Vymaž"), 1, 0);
    body->addWidget(tlacitko(IDC_ROZDEL, "Rozděl..."), 1, 1);
    QPushButton* oblouk = tlacitko(IDC_OBLOUK, "Oblouk");
    DrzMisto(oblouk);
    body->addWidget(oblouk, 1, 2);
    pata->addLayout(body);
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda, 0, Qt::AlignBottom);
    sloupec->addLayout(pata);

    // The context menu: its first sub-menu is shown.
    m_pMenu = std::make_unique<QMenu>();
    QMenu* menu = m_pMenu->addMenu(QStringLiteral("CONTEXT_TRS"));
    // The command id travels in the action's data, where UpdateContextMenu reads it to enable or
    // disable the item. The menu shares the ids of the buttons, so one handler in OnPrikaz serves
    // both; ids not listed there, such as ID_SBALIT_VSE, go on to the base class.
    auto polozka = [menu](const char* text, int id) { menu->addAction(QString::fromUtf8(text))->setData(id); };
    polozka("Ukaž v situaci", IDC_UKAZ);
    polozka("Ukaž v řezu", IDC_UKAZ_V_REZU);
    polozka("Vyber ve výkrese...", ID_VYBER_VE_VYKRESE);
    menu->addSeparator();
    polozka("Přidej lom na konec", IDC_PRIDEJ);
    polozka("Vymaž lom. bod", IDC_VYMAZ);
    polozka("Posuň lom. bod", IDC_POSUN);
    polozka("Vlož lom. bod", IDC_VLOZ);
    menu->addSeparator();
    polozka("Vytvořit odbočku", ID_VYTVOR_ODBOCKU);
    polozka("Zruš odb. trasy", ID_ZRUS_ODBOCKU);
    polozka("Obrátit", ID_OBRAT);
    polozka("Spojit", ID_SPOJ);
    polozka("Rozdělit trasu", IDC_ROZDEL);
    polozka("Přidej oblouk...", IDC_OBLOUK);
    menu->addSeparator();
    polozka("Přečísluj lomy od", IDC_PRECISLUJ);
    polozka("Resetuj jména lomů", ID_RESETUJ_JMENA);
    polozka("Generuj předpony lomů", ID_GENERUJ_PREDPONY);
    menu->addSeparator();
    polozka("Sbalit vše", ID_SBALIT_VSE);
    polozka("Rozbalit vše", ID_ROZBALIT_VSE);

    AddToolTip(IDC_PRIDEJ, L"Přidá nové body na konec trasy");
    AddToolTip(IDC_POSUN, L"Posunout lomový bod");
    AddToolTip(IDC_VYMAZ, L"Odstraní lomový bod");
    AddToolTip(IDC_VLOZ, L"Vloží lomový bod do trasy");
    AddToolTip(IDC_PRECISLUJ, kTipPrecisluj);
    AddToolTip(IDC_SIT, L"Název sítě");
    AddToolTip(IDC_NAZEV, L"Název trasy (Stoka SA, Řad V1, Větev XA...)");
    AddToolTip(IDC_PREDPONA, L"Předpona pro automatické generování názvů lomových bodů (např. Š)");
    AddToolTip(IDC_POPIS, L"Doplňkový popis trasy");
    AddToolTip(IDC_SO, L"Název stavebního objektu");
    for (int id : {int(IDC_GRAVITACNI), int(IDC_TLAKOVA), int(IDC_PODTLAKOVA)})
        AddToolTip(id, L"Podrobnější specifikace trasy");
    AddToolTip(IDC_EDIT, kTipEdit);
    AddToolTip(IDC_ROZDEL, L"Rozdělí trasu na dvě trasy ve zvoleném bodě");
    AddToolTip(IDC_OBLOUK, L"Přidá oblouk do již zadané trasy");
}

// Defined here, where QMenu is a complete type, so that the unique pointer can delete the menu
// even if the header only declares the class.
CVxcDlgTrs::~CVxcDlgTrs() = default;

bool CVxcDlgTrs::initDialog()
{
    CVyxTabsTreeMultiDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    // The column numbers are a contract with the rest of the page: OnDispInfoStromu picks the text
    // by them, InsertPointRow asks for callbacks on 1 to 6, OnSetInfoStromu stores column 5, and
    // m_nSloupecVazeb names column 6. Moving a column means changing all of these. Column 0, the
    // name, is not inserted here.
    s.InsertColumn(1, L"Stan.", LVCFMT_RIGHT, 50);
    s.InsertColumn(2, L"X", LVCFMT_RIGHT, 70);
    s.InsertColumn(3, L"Y", LVCFMT_RIGHT, 70);
    s.InsertColumn(4, L"Úhel", LVCFMT_RIGHT, 50);
    s.InsertColumn(5, L"Popis", LVCFMT_LEFT, 125);
    s.InsertColumn(6, L"Poznámka", LVCFMT_LEFT, 50);
    // The stored widths are taken when settings exist, the built-in defaults otherwise. The
    // columns are inserted before this, so that there is something to apply the widths to.
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[0].sirky : VychoziSirkySloupcu[0]);
    // Only columns 0 and 5 are set up for editing, the same two that OnSetInfoStromu knows how to
    // store. The name gets its length limit here and is measured again there.
    s.SetColumnEdit(0, 0x105, nullptr);
    s.SetColumnInput(0, 0x60, static_cast<int>(MAX_JMENO_LOMU));
    s.SetColumnEdit(5, 0x105, nullptr);
    s.SetColumnInput(5, 0x21, 0);
    for (int id : {int(IDC_EDIT), int(IDC_PRECISLUJ), int(IDC_VYKRESLI_2D), int(IDC_VYKRESLI_3D), int(IDC_POSUN),
                   int(IDC_PRIDEJ), int(IDC_VLOZ), int(IDC_VYMAZ), int(IDC_ROZDEL), int(IDC_OBLOUK)})
        if (auto* b = control<QPushButton>(id))
            connect(b, &QPushButton::clicked, this, [this, id] { OnPrikaz(id); });
    ShowNoRoute(false);
    return true;
}

void CVxcDlgTrs::exchangeData(ui::DataExchange& dx)
{
    dx.text(IDC_SIT, m_strSit);
    dx.text(IDC_NAZEV, m_strNazev);
    dx.text(IDC_POSLEDNI_SLOVO, m_strPosledniSlovo);
    // A description or SO text longer than the edits take (another program's file) is shown
    // whole and kept while the user leaves it alone.
    auto textPole = [this](int id) {
        auto* e = control<QLineEdit>(id);
        return e ? e->text().toStdWString() : std::wstring();
    };
    const bool ukladani = dx.saving();
    // While saving, the text is measured against what the route holds now, because the member
    // dates from the last exchange and the route may have changed since. While loading, the member
    // itself is the text about to be shown.
    const std::wstring& popis = ukladani && m_pTrasa ? m_pTrasa->GetPopis() : m_strPopis;
    const std::wstring& so = ukladani && m_pTrasa ? m_pTrasa->GetSO() : m_strSO;
    dx.text(IDC_POPIS, m_strPopis, MezTextu(ukladani, popis, textPole(IDC_POPIS), MAX_POPIS));
    dx.text(IDC_SO, m_strSO, MezTextu(ukladani, so, textPole(IDC_SO), MAX_SO));
    dx.text(IDC_PREDPONA, m_strPredpona);
    int typ = m_nTypProudeni;
    dx.radio(IDC_GRAVITACNI, typ);
    // The exchange works on a local copy, and a result below 0, no button chosen, is not taken
    // over. A route of type 2 thus keeps 2 rather than being stored with a negative type.
    if (dx.saving())
        m_nTypProudeni = typ < 0 ? m_nTypProudeni : typ;
}

// ---------------------------------------------------------------------------------------
// States of the page

void CVxcDlgTrs::Povol(int id, bool povolit)
{
    // An id with no widget behind it is passed over silently, here and in Zobraz, so callers can
    // list ids without checking each one.
    if (QWidget* w = control(id))
        w->setEnabled(povolit);
}

void CVxcDlgTrs::Zobraz(int id, bool zobrazit)
{
    if (QWidget* w = control(id))
        w->setVisible(zobrazit);
}

// Switches the five point commands together. The arc button is left out on purpose of the callers'
// logic: SetEditMode and ShowNoRoute control it by visibility instead. Callers refine single
// buttons after this call, as a later call would undo their choice.
void CVxcDlgTrs::PovolPrikazy(bool povolit)
{
    for (int id : {int(IDC_PRIDEJ), int(IDC_POSUN), int(IDC_VYMAZ), int(IDC_VLOZ), int(IDC_ROZDEL)})
        Povol(id, povolit);
}

// State of the page when the selection is not a route or there is none. The edit button may stay
// visible, because OnSelChanged passes true for a network, and OnEdit then opens the network's own
// editing. The tree is enabled again here, since the edit mode may have locked it.
void CVxcDlgTrs::ShowNoRoute(bool zobrazitEdit)
{
    for (int id : {int(IDC_SIT), int(IDC_NAZEV), int(IDC_POPIS), int(IDC_SO), int(IDC_PREDPONA)})
        Povol(id, false);
    Zobraz(IDC_PRECISLUJ, false);
    Zobraz(IDC_OBLOUK, false);
    Zobraz(IDC_EDIT, zobrazitEdit);
    PovolPrikazy(false);
    NastavVolbuDruhuTrasy(this, nullptr, false);
    if (Strom())
        Strom()->setEnabled(true);
    EnableShowButtons(nullptr);
}

// Sets the look of both modes but does not touch m_pTrasa; the caller sets or clears that pointer
// first. The two must agree, because the same two buttons mean edit and renumber in one mode, save
// and cancel in the other, and their handlers tell the meanings apart by m_pTrasa alone.
void CVxcDlgTrs::SetEditMode(bool zapnout, CVyxTrasa* trasa)
{
    Povol(IDC_SIT, false);
    for (int id : {int(IDC_NAZEV), int(IDC_POPIS), int(IDC_SO), int(IDC_PREDPONA)})
        Povol(id, zapnout);
    Zobraz(IDC_PRECISLUJ, true);
    Zobraz(IDC_EDIT, true);
    auto* edit = control<QPushButton>(IDC_EDIT);
    auto* precisluj = control<QPushButton>(IDC_PRECISLUJ);
    if (edit)
        edit->setText(zapnout ? QStringLiteral("Uložit") : QStringLiteral("Edituj..."));
    if (precisluj)
        precisluj->setText(zapnout ? QStringLiteral("Zrušit změny") : QStringLiteral("Přečísluj"));
    ZmenToolTip(IDC_EDIT, zapnout ? L"Uložit provedené změny..." : kTipEdit);
    ZmenToolTip(IDC_PRECISLUJ, zapnout ? L"Zrušit provedené změny..." : kTipPrecisluj);
    NastavVolbuDruhuTrasy(this, trasa ? trasa->GetTypSite() : nullptr, zapnout);
    if (zapnout) {
        PovolPrikazy(false);
        if (Strom())
            Strom()->setEnabled(false);
        // The arc is offered only when the kind is exactly ccTrasa, so a connection being edited
        // does not get the button.
        Zobraz(IDC_OBLOUK, trasa && trasa->GetDruh() == ccTrasa);
        EnableShowButtons(nullptr);
        Povol(IDC_UKAZ, false);
    } else {
        const bool body = trasa && !trasa->IsPrazdny();
        PovolPrikazy(body);
        // Comes after PovolPrikazy, which switches this button off with the others for a route
        // without points. An empty route can still be given points, and OnAddPoints then starts it
        // from scratch; moving, inserting, deleting and splitting need a point to work on.
        Povol(IDC_PRIDEJ, true);
        if (Strom())
            Strom()->setEnabled(true);
        EnableShowButtons(trasa);
    }
}

// Everything is blanked first, so whatever the object cannot supply shows as empty rather than as
// the previous route's text. A route, connection or break point fills the fields from its route; a
// network gives only its name and flow type. The last step pushes the members into the widgets and
// so overwrites anything typed.
void CVxcDlgTrs::LoadRouteFields(CVyxObj* objekt)
{
    m_strSit.clear();
    m_strNazev.clear();
    m_strPosledniSlovo.clear();
    m_strPopis.clear();
    m_strPredpona.clear();
    m_strSO.clear();
    m_nTypProudeni = 0;
    CVyxTrasa* trasa = objekt && objekt->JeDruhu(ccTrasa | ccPripojka | ccLomBod) ? objekt->GetTrasa() : nullptr;
    if (trasa) {
        m_nTypProudeni = trasa->GetPodtypSite();
        m_strPopis = trasa->GetPopis();
        m_strSO = trasa->GetSO();
        m_strNazev = trasa->GetNazev();
        m_strPredpona = trasa->GetNazevLomu();
        if (const CVyxSit* sit = trasa->GetSitTrasy())
            m_strSit = sit->GetNazev();
        m_strPosledniSlovo = PosledniSlovoNazvu(m_strNazev);
    } else {
        if (auto* sit = PretypujObj<CVyxSit>(objekt)) {
            m_strSit = sit->GetNazev();
            m_nTypProudeni = sit->GetPodtypSite();
        }
        // With no route loaded there is no edited route either. Only the pointer is cleared here;
        // the buttons and the tree are not touched, so callers set the state of the page before
        // they call.
        m_pTrasa = nullptr;
    }
    update();
    updateData(false);
}

// Reconciles three versions of each field: the text when editing began, the text in the route now,
// and the text in the edit. If the route changed from "SA" to "SB" meanwhile, an edit still
// showing "SA" takes "SB", while one where the user typed "SX" keeps it. Either way the remembered
// text becomes "SB", so the same change is not handled twice.
void CVxcDlgTrs::SrovnejSModelem()
{
    if (!m_pTrasa)
        return;
    struct Pole {
        int id;
        // A reference, so the assignment at the end of the loop updates m_Puvodni itself; the
        // route's text beside it is a copy taken once for this call.
        std::wstring& puvodni;
        std::wstring vTrase;
    } pole[] = {{IDC_NAZEV, m_Puvodni.nazev, m_pTrasa->GetNazev()},
                {IDC_POPIS, m_Puvodni.popis, m_pTrasa->GetPopis()},
                {IDC_SO, m_Puvodni.so, m_pTrasa->GetSO()},
                {IDC_PREDPONA, m_Puvodni.predpona, m_pTrasa->GetNazevLomu()}};
    for (Pole& p : pole) {
        if (p.vTrase == p.puvodni)
            continue;
        if (auto* e = control<QLineEdit>(p.id); e && e->text().toStdWString() == p.puvodni) {
            e->setText(QString::fromStdWString(p.vTrase));
            if (p.id == IDC_NAZEV)
                if (auto* slovo = control<QLineEdit>(IDC_POSLEDNI_SLOVO))
                    slovo->setText(QString::fromStdWString(PosledniSlovoNazvu(p.vTrase)));
        }
        p.puvodni = p.vTrase;
    }
}

// Compares the typed fields with the route as it is now. It is not a pure query: the exchange
// replaces the members with the contents of the widgets. Outside the edit mode the answer is
// false.
bool CVxcDlgTrs::IsRouteChanged()
{
    if (!m_pTrasa)
        return false;
    // Run first so that a change made to the route from elsewhere is taken into the untouched
    // fields and is not mistaken for the user's own edit.
    SrovnejSModelem();
    // A field the exchange refuses (a description typed over its length) was changed.
    if (!updateData(true))
        return true;
    return m_strNazev != m_pTrasa->GetNazev() || m_strPopis != m_pTrasa->GetPopis() || m_strSO != m_pTrasa->GetSO() ||
           m_strPredpona != m_pTrasa->GetNazevLomu() || m_nTypProudeni != m_pTrasa->GetPodtypSite();
}

// A repaint is enough after a rename, because the cells are callbacks that fetch their text from
// the model. A change in which points or routes exist needs ZmenaModelu instead.
void CVxcDlgTrs::PrekresliStrom()
{
    if (Strom())
        Strom()->Viewport()->update();
}

int CVxcDlgTrs::Otazka(const std::wstring& text, ui::Buttons tlacitka)
{
    return ui::messageBox(this, text, TITULEK_VYXCUT, tlacitka, ui::Icon::Question);
}

void CVxcDlgTrs::Varovani(const std::wstring& text)
{
    ui::messageBox(this, text, TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
}

// ---------------------------------------------------------------------------------------
// Rows and cells

unsigned CVxcDlgTrs::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    // The base class inserts the row and returns 0 when there is none, which is handed on. The
    // loop then leaves the texts of columns 1 to 6 to OnDispInfoStromu, so no copy of a value in
    // the row can grow stale.
    const unsigned polozka = CVyxTabsTreeMultiDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    for (int sloupec = 1; sloupec <= 6; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    return polozka;
}

// Adds child rows for the terrain points of the section that belongs to the break point, but only
// for those with connections. The result counts every point of the section, shown or not: five
// points of which two have connections give two rows and the result 5. The selected row is written
// only on a match, so the caller's value otherwise survives.
int CVxcDlgTrs::InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni)
{
    CVyxUsek* usek = bod ? bod->GetVlastniUsek() : nullptr;
    if (!usek)
        return 0;
    int pocet = 0;
    for (CVyxTerBod* ter : usek->GetBody()) {
        ++pocet;
        if (!ter || ter->GetPripojky().empty())
            continue;
        const unsigned radek = InsertPointRow(polozkaBodu, ter, 0);
        if (radek == 0)
            continue;
        if (ter == aktualni)
            vybrana = radek;
        // The row occupies the low 24 bits of the first parameter and the top byte is filled with
        // ones, so the row's number must be masked before the two are combined.
        StromCtrl().SendMessage(TLM_SETBKCOLOR, (radek & 0xFFFFFF) | 0xFF000000u, static_cast<LParam>(kPozadiPripojek));
    }
    return pocet;
}

// Supplies the text of one cell when the control asks for it. The row's data is the model object
// itself, so it must still exist whenever the tree paints; this is why rows are cleared before a
// command may delete points. Rows that are not points have only a name and stay blank in the other
// columns.
void CVxcDlgTrs::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // The column number arrives in cChildren, but only when the subitem flag says so. Without the
    // flag the value is -1, which the next test treats like column 0, the name.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    std::wstring text;
    if (sloupec <= 0) {
        text = NazevDoBunky(*objekt);
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        switch (sloupec) {
        case 1:
            text = formatuj(L"%.2f", bod->GetStaniceni());
            break;
        case 2:
            text = formatuj(L"%.3f", bod->GetPoloha().x);
            break;
        case 3:
            text = formatuj(L"%.3f", bod->GetPoloha().y);
            break;
        case 4: {
            // The colour goes with each text, so that it follows the model (a new branch, a
            // moved point) without the row being inserted again.
            bool mimoPravy = false;
            if (auto* lom = dynamic_cast<CVyxLomBod*>(bod)) {
                bool pravy = true;
                // The call also reports through its argument whether the angle counts as right. An
                // angle of NEZADANO leaves the cell empty; otherwise it is rounded to a whole
                // number, so 89.6 shows as 90.
                const double uhel = lom->GetUhelLomu(pravy);
                if (uhel != NEZADANO)
                    text = formatuj(L"%.0f", uhel);
                mimoPravy = uhel != NEZADANO && !pravy && lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY);
            }
            // The colour is set even when it is the normal one, since a cell that was red earlier
            // would otherwise stay red after the point has been corrected.
            BarvaBunky(info.item.hItem, sloupec, mimoPravy ? barvy::kCervena : BARVA_TEXTU_OKNA);
            break;
        }
        case 5:
            text = bod->GetPopis();
            break;
        case 6: {
            uint32_t barva = BARVA_TEXTU_OKNA;
            text = bod->GetPopisVazeb(barva);
            BarvaBunky(info.item.hItem, sloupec, barva);
            break;
        }
        default:
            break;
        }
    }
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

// Takes over a text typed into a cell. A null text means that the edit was cancelled and nothing
// changes. Descriptions in column 5 go to the point as typed; a name in column 0 is checked first
// and may belong to another point than the one in the row.
void CVxcDlgTrs::OnSetInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* bod = dynamic_cast<CVyxBod*>(reinterpret_cast<CVyxObj*>(info.item.lParam));
    if (!bod || !info.item.pszText)
        return;
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    const std::wstring text = info.item.pszText;
    if (sloupec == 5) {
        bod->NastavPopis(text);
        PrekresliStrom();
        return;
    }
    if (sloupec != 0)
        return;
    auto* lom = dynamic_cast<CVyxLomBod*>(bod);
    if (!lom)
        return;
    // The name of a mouth is its recipient's, that of a connection's first point its joint's
    // (when that is a break point): the name the row shows.
    for (int krok = 0; krok < 1000; ++krok) {
        CVyxLomBod* jmenem = nullptr;
        if (const auto* pripojka =
                lom->MaPriznak(LOM_USTI_PRIPOJKY) ? dynamic_cast<const CVyxPripojka*>(lom->GetTrasa()) : nullptr)
            jmenem = dynamic_cast<CVyxLomBod*>(pripojka->GetBodNapojeni());
        if (!jmenem)
            jmenem = lom->GetRecipient();
        if (!jmenem || jmenem == lom)
            break;
        lom = jmenem;
    }
    const std::wstring jmeno = OrizniText(text.c_str());
    // The length is counted in UTF-16 units, not in wchar_t, whose size differs between platforms.
    // A character outside the basic plane counts as 2 everywhere, so the same names are accepted
    // on each of them.
    if (os::toUtf16(jmeno).size() > MAX_JMENO_LOMU || !IsValidFileName(jmeno)) {
        ui::messageBox(this, TEXT_SPATNY_NAZEV_LOMU, TEXT_CHYBNY_VSTUP, ui::Buttons::Ok, ui::Icon::Error);
        return;
    }
    // Confirming the same text does nothing only when the point already has a user's name. A point
    // with any other index goes on to SetName even if the text is equal to its present name.
    if (jmeno == lom->GetJmeno() && lom->GetIndex() == INDEX_UZIVATELSKY)
        return;
    lom->SetName(jmeno);
    lom->SetModified(ZMENA_BODU_JMENO);
    PrekresliStrom();
}

void CVxcDlgTrs::UpdateContextMenu(const NmTreeListContextMenu& zaznam)
{
    auto* objekt = reinterpret_cast<CVyxObj*>(zaznam.lParam);
    if (!objekt || !m_pMenu)
        return;
    const bool trasa = objekt->JeDruhu(ccTrasa | ccPripojka) || JeBod(objekt);
    auto* lom = dynamic_cast<CVyxLomBod*>(objekt);
    // The base class goes first so that the choices made below have the last word; items that the
    // switch does not list keep the state it gave them.
    CVyxTabsTreeDialog::UpdateContextMenu(zaznam);
    for (QAction* a : m_pMenu->findChildren<QAction*>()) {
        switch (a->data().toInt()) {
        case IDC_PRIDEJ:
        case IDC_VYMAZ:
        case IDC_POSUN:
        case IDC_VLOZ:
        case IDC_ROZDEL:
        case IDC_PRECISLUJ:
            a->setEnabled(trasa);
            break;
        case ID_OBRAT:
        case ID_SPOJ: {
            // Main routes are reversed and joined; a connection's rows offer neither (it
            // starts at its joint).
            const CVyxTrasa* jejiTrasa = trasa ? TrasaObjektu(objekt) : nullptr;
            a->setEnabled(jejiTrasa && jejiTrasa->GetDruh() == ccTrasa);
            break;
        }
        case ID_VYTVOR_ODBOCKU:
            a->setEnabled(lom != nullptr);
            break;
        case IDC_OBLOUK:
            // The arc is not started from the menu on this page; the button that appears when a
            // main route is being edited does that.
            a->setEnabled(false);
            break;
        case ID_RESETUJ_JMENA:
        case ID_GENERUJ_PREDPONY:
            a->setEnabled(!objekt->JeDruhu(ccCut));
            break;
        case ID_ZRUS_ODBOCKU:
            a->setEnabled(lom && lom->MaPriznak(LOM_USTI | LOM_ODBOCKA));
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Messages

void CVxcDlgTrs::PustObjekt(const CVyxObj* objekt)
{
    // The object is recognised by its address alone. The pointer is cleared before SetEditMode
    // runs, so the page is already out of the edit mode when its state is redrawn. Typed changes
    // are lost, as the route they belong to is being given up.
    if (objekt && objekt == m_pTrasa) {
        m_pTrasa = nullptr;
        SetEditMode(false, nullptr);
    }
    CVyxTabsTreeMultiDialog::PustObjekt(objekt);
}

ui::Result CVxcDlgTrs::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    try {
        switch (message) {
        case WWVC_CAN_SWITCH_TAB:
        case WWVC_CAN_CHANGE_SEL:
            // Both questions share one answer: 0 lets the change go ahead, 1 keeps the user here
            // because of a cancel or a save that failed. The base class is not asked.
            return OnQueryLeave();
        case WWVC_CLEAR_TREES:
        case WWVC_PROJECT_RESET:
            // The edited route may be about to go: the edits are dropped with it.
            if (m_pTrasa) {
                m_pTrasa = nullptr;
                SetEditMode(false, nullptr);
            }
            ShowNoRoute(false);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
    return CVyxTabsTreeMultiDialog::onMessage(message, wParam, lParam);
}

ui::Result CVxcDlgTrs::OnModelChanged(ui::WParam data, int druh)
{
    // The base class reacts to the change first; afterwards the fields being edited take over what
    // changed in the route, unless the user has already typed into them.
    const ui::Result vysledek = CVyxTabsTreeMultiDialog::OnModelChanged(data, druh);
    SrovnejSModelem();
    // A rebuild that left nothing selected leaves the fields of nothing.
    if (StromCtrl().GetSafeHwnd() && StromCtrl().GetSelectedItem() == 0 && !m_pTrasa &&
        (druh == POZADAVEK_VYBER || druh == POZADAVEK_OBNOV_STRANKU)) {
        ShowNoRoute(false);
        LoadRouteFields(nullptr);
    }
    return vysledek;
}

LResult CVxcDlgTrs::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // A notification with no new item is ignored and the fields stay as they are. When a
        // rebuild ends with nothing selected, OnModelChanged clears them instead.
        if (z.itemNew.hItem == 0)
            return 0;
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        if (!objekt)
            VYX_THROW("Data (CVyxBod) jsou NULL!!");
        OnSelChanged(objekt);
        return 0;
    }
    default:
        return CVyxTabsTreeMultiDialog::OnNotifyStromu(hlavicka);
    }
}

void CVxcDlgTrs::OnSelChanged(CVyxObj* objekt)
{
    // The tree is closed in the edit mode: a selection then comes from a rebuild (a switch
    // of the main dialog), which must not drop the fields being typed.
    if (m_pTrasa)
        return;
    if (objekt->JeDruhu(0xF4)) {
        // After the early return above m_pTrasa is null, so this puts the page into its viewing
        // state for the object's route.
        SetEditMode(m_pTrasa != nullptr, objekt->GetTrasa());
        // SetEditMode has just opened the point commands as a group. This line and the ones below
        // narrow that down for the selected row, so they have to stay after it: deleting needs a
        // break point, and splitting is closed for terrain points and connections.
        Povol(IDC_VYMAZ, objekt->JeDruhu(ccLomBod) && !m_pTrasa);
    } else {
        ShowNoRoute(objekt->JeDruhu(ccSit));
    }
    if (g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    // A route splits at a break point or a picked one; a terrain-point row splits nothing.
    if (objekt->JeDruhu(ccTerBod | ccDruhyTerBod))
        Povol(IDC_ROZDEL, false);
    if (trasa && trasa->JeDruhu(ccPripojka)) {
        Povol(IDC_ROZDEL, false);
        // The first point of a connection is its joint and cannot be deleted from here;
        // OnDeletePoint treats that point specially for the same reason.
        if (auto* lom = dynamic_cast<CVyxLomBod*>(objekt); lom && lom->IsPrvni())
            Povol(IDC_VYMAZ, false);
    }
    LoadRouteFields(objekt);
    if (!m_pTrasa)
        EnableShowButtons(objekt);
}

// Common entry for the buttons and this page's menu commands. Exceptions from any handler end here
// and are shown to the user, because they must not travel through Qt's event loop, which called
// the slot.
void CVxcDlgTrs::OnPrikaz(int id)
{
    try {
        switch (id) {
        case IDC_EDIT:
            OnEdit();
            break;
        case IDC_PRECISLUJ:
            OnRenumber();
            break;
        case IDC_PRIDEJ:
            OnAddPoints();
            break;
        case IDC_POSUN:
            OnMovePoint();
            break;
        case IDC_VLOZ:
            OnInsertPoint();
            break;
        case IDC_VYMAZ:
            OnDeletePoint();
            break;
        case IDC_ROZDEL:
            OnSplit();
            break;
        case IDC_OBLOUK:
            OnAddArc();
            break;
        case ID_OBRAT:
            OnReverse();
            break;
        case ID_SPOJ:
            OnJoin();
            break;
        case ID_VYTVOR_ODBOCKU:
            OnCreateBranch();
            break;
        case ID_ZRUS_ODBOCKU:
            OnCancelBranch();
            break;
        case ID_RESETUJ_JMENA:
            OnResetBreakNames();
            break;
        case ID_GENERUJ_PREDPONY:
            OnGenerateBreakPrefixes();
            break;
        case IDC_VYKRESLI_2D:
            OnDraw(false);
            break;
        case IDC_VYKRESLI_3D:
            OnDraw(true);
            break;
        default:
            CVyxTabsTreeMultiDialog::OnPrikaz(id);
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimkuPrikazu(e, this);
    }
}

// ---------------------------------------------------------------------------------------
// Edit mode

void CVxcDlgTrs::OnEdit()
{
    // The same button saves when a route is already being edited, so this test has to precede any
    // look at the selection.
    if (m_pTrasa) {
        UlozUpravy();
        return;
    }
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || objekt->JeDruhu(ccCut))
        return;
    // A network has no edit mode on this page. The main dialog edits it, and the trees are asked
    // to redraw only when it reports a change.
    if (auto* sit = PretypujObj<CVyxSit>(objekt)) {
        if (g_pMainDialog && g_pMainDialog->UpravSit(sit))
            ui::send(g_pMainDialog, WWVC_FROM_TAB, 0, POZADAVEK_PREKRESLI);
        return;
    }
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    if (!trasa)
        return;
    m_pTrasa = trasa;
    // The values are matched by position: name, description, SO text, prefix, the order of the
    // fields in m_Puvodni. They are the starting texts against which SrovnejSModelem later tells
    // the user's typing from changes in the model.
    m_Puvodni = {trasa->GetNazev(), trasa->GetPopis(), trasa->GetSO(), trasa->GetNazevLomu()};
    SetEditMode(true, trasa);
    Povol(IDC_VYMAZ, objekt->JeDruhu(ccLomBod));
    if (m_pNazev)
        m_pNazev->setFocus();
}

// Saves the fields and ends the edit mode, or returns false and leaves the page in it. The checks
// that only read come first and SetName, which both tests and stores, comes last among them, so a
// refusal at any step leaves the route as it was. OnQueryLeave relies on the result to keep the
// page open.
bool CVxcDlgTrs::UlozUpravy()
{
    CVyxTrasa* trasa = m_pTrasa;
    SrovnejSModelem();
    if (!trasa || !updateData(true))
        return false;
    // A text the edits' own rule refuses (pasted in) gets their balloon; nothing is stored.
    for (CCheckedEdit* e : {m_pNazev, m_pPredpona})
        if (e && !e->text().isEmpty() && !IsValidFileName(e->text().toStdWString())) {
            ZobrazBalonek(TEXT_NENI_PLATNY_NAZEV, e == m_pNazev ? HINT_NAZVU_TRASY : HINT_PREDPONY_TRASY, e,
                          BALONEK_CHYBA);
            e->setFocus();
            return false;
        }
    const std::wstring& nazev = m_strNazev;
    const std::wstring& predpona = m_strPredpona;
    // A prefix that cannot name the route's points is refused before anything is stored.
    std::wstring nova = predpona;
    // A dot separates a prefix ending in a digit from the numbers that follow: with "S1" the
    // second point would read "S12", with "S1." it reads "S1.2". The check and the store below
    // both use this extended text.
    if (!nova.empty() && std::iswdigit(nova.back()))
        nova += L'.';
    if (!predpona.empty() && predpona != trasa->GetNazevLomu() && !CVyxTrasa::PredponaPojmenujeLomy(nova)) {
        Varovani(trasa->ChybaPredponyLomu(nova));
        if (m_pPredpona)
            m_pPredpona->setFocus();
        return false;
    }
    // The order matters: SetName is reached only when both texts are filled in, and its failure is
    // reported with the same message as an empty field.
    if (nazev.empty() || predpona.empty() || !trasa->SetName(nazev)) {
        Varovani(L"Název nebo označení lomu je prázdné nebo trasa se zadaným názvem již existuje!!");
        return false;
    }
    trasa->NastavPopis(m_strPopis);
    // A reference into the route's profile, so the assignments below take effect at once; the copy
    // kept beside it serves to detect a change. With flags 0x100, a description entered and the SO
    // text erased, the value goes to 0x140 and then to 0x40, which differs from 0x100 and marks
    // the route as modified.
    uint32_t& priznaky = trasa->GetRez().m_uPriznaky;
    const uint32_t stare = priznaky;
    priznaky = m_strPopis.empty() ? (priznaky & ~REZ_POPIS) : (priznaky | REZ_POPIS);
    trasa->NastavSO(m_strSO);
    priznaky = m_strSO.empty() ? (priznaky & ~REZ_SO) : (priznaky | REZ_SO);
    if (priznaky != stare)
        trasa->SetModified(ZMENA_HODNOTY);
    NastavTypProudeni(*trasa, m_nTypProudeni);
    // The typed prefix is compared but the extended one is stored, so a route whose prefix was
    // left alone is not given it anew.
    if (predpona != trasa->GetNazevLomu())
        trasa->NastavNazevLomu(nova);
    // The edit mode ends before the main dialog is told, so that anything it sends back to this
    // page finds no edited route.
    KonecUprav();
    if (g_pMainDialog)
        ui::send(g_pMainDialog, WWVC_FROM_TAB, 0, POZADAVEK_PREKRESLI);
    return true;
}

// Common end of saving, cancelling and leaving. The route is kept in a local because m_pTrasa must
// be null before the page is switched back. Reloading the fields from the route shows the stored
// values after a save and throws the typed ones away after a cancel.
void CVxcDlgTrs::KonecUprav()
{
    CVyxTrasa* trasa = m_pTrasa;
    m_pTrasa = nullptr;
    SetEditMode(false, trasa);
    LoadRouteFields(trasa);
    // SetEditMode opened deletion for any row of a route with points; it is narrowed again to a
    // selected break point.
    Povol(IDC_VYMAZ, dynamic_cast<CVyxLomBod*>(VybranyObjekt()) != nullptr);
    PrekresliStrom();
}

// In the edit mode this button cancels, and asks for confirmation only if something was really
// changed. Otherwise it renumbers the route's points after a warning that names given by the user
// will be lost.
void CVxcDlgTrs::OnRenumber()
{
    if (m_pTrasa) {
        if (IsRouteChanged() && Otazka(L"Zrušit provedené změny?") != ui::IdYes)
            return;
        KonecUprav();
        return;
    }
    CVyxObj* objekt = VybranyObjekt();
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    if (!trasa)
        return;
    if (Otazka(L"Opravdu přečíslovat lomy do základního nastavení?\n(uživatelsky přejmenované lomy budou ztraceny)") !=
        ui::IdYes)
        return;
    // A selected break point is handed over as the place to number from; for any other row the
    // cast gives null.
    trasa->PrecislujLomy(dynamic_cast<CVyxLomBod*>(objekt));
    trasa->SetModified(ZMENA_NAZVY);
    PrekresliStrom();
}

// Returns 0 when the page may be left and 1 when it must stay. Yes saves, and a failed save also
// means staying; No and unchanged fields fall through to KonecUprav, which discards the typing;
// Cancel stays with the edits intact.
ui::Result CVxcDlgTrs::OnQueryLeave()
{
    if (!m_pTrasa)
        return 0;
    if (IsRouteChanged()) {
        const int odpoved = Otazka(L"Uložit změny?", ui::Buttons::YesNoCancel);
        if (odpoved == ui::IdCancel) {
            setFocus();
            PrekresliStrom();
            return 1;
        }
        if (odpoved == ui::IdYes) {
            // A refused name keeps the page and its edits.
            if (!UlozUpravy())
                return 1;
            return 0;
        }
    }
    // Leaving ends the edit mode: the page must not stay locked without an edited route.
    KonecUprav();
    return 0;
}

// ---------------------------------------------------------------------------------------
// Geometry in the drawing

void CVxcDlgTrs::PustStromy()
{
    // The hidden pages hold rows of points and connections too.
    if (g_pMainDialog)
        ui::send(g_pMainDialog, WWVC_CLEAR_TREES);
    else
        VymazStrom();
}

// Rebuilds the trees after a change of the model and selects the given object again; null asks for
// a rebuild with no particular object. With a main dialog the request goes through it and reaches
// the other pages as well, without one this page refreshes itself.
void CVxcDlgTrs::ZmenaModelu(CVyxObj* objekt)
{
    if (objekt && g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    // The record lives on the stack and its address is sent as a message parameter, so the message
    // has to be handled before this method returns; posting it for later would leave a dangling
    // pointer. The cast yields null for an object that is not a container.
    STabVyber zaznam{nullptr, dynamic_cast<CVyxBaseCont*>(objekt), 0};
    if (g_pMainDialog) {
        ui::send(g_pMainDialog, WWVC_FROM_TAB, objekt ? reinterpret_cast<ui::WParam>(&zaznam) : 0, POZADAVEK_OBNOV_STROM);
    } else {
        STabObjekt vlastni{objekt, Filtr(), nullptr, 0};
        ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&vlastni), POZADAVEK_OBNOV_STRANKU);
    }
    // The rebuild may have started from the network: the object is selected again.
    if (objekt)
        SelectObjectItem(objekt);
}

// Extends the route at its end, or draws it from the beginning if it has no points yet. When the
// user gives up and the route is still empty, nothing is refreshed; otherwise the page is rebuilt
// with the last point as the current one.
void CVxcDlgTrs::OnAddPoints()
{
    CVyxTrasa* trasa = TrasaObjektu(VybranyObjekt());
    if (!trasa)
        return;
    {
        // The braces limit the life of this object to the work in the drawing: it is destroyed
        // before the tree is refreshed. The other drawing commands below follow the same pattern.
        CVyxVEditoru editor(0, false);
        if (trasa->IsPrazdny())
            trasa->ZadejNovouTrasu();
        else
            trasa->PridejBodyTrasy();
    }
    if (!trasa->IsPrazdny()) {
        STabObjekt zaznam{trasa->GetPosledniBod(), Filtr(), nullptr, 0};
        ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STRANKU);
    }
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgTrs::OnMovePoint()
{
    // The selection has to be read before PustStromy, which empties the tree it comes from. The
    // same order holds for inserting and deleting.
    CVyxObj* objekt = VybranyObjekt();
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    if (!trasa || objekt->JeDruhu(ccTerBod | ccDruhyTerBod))
        return;
    CVyxLomBod* bod = dynamic_cast<CVyxLomBod*>(objekt);
    // A moved point merges the terrain points it lands on and may give up the connections
    // joined at it: every tree lets go of its rows first, and gets them back afterwards.
    PustStromy();
    {
        CVyxVEditoru editor(0, false);
        // The point is null when the route's own row is selected, so the route is then told of no
        // particular point, and the row selected afterwards is the route's.
        trasa->PosunUzel(bod);
    }
    ZmenaModelu(bod ? static_cast<CVyxObj*>(bod) : trasa);
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgTrs::OnInsertPoint()
{
    CVyxObj* objekt = VybranyObjekt();
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    if (!trasa || trasa->IsPrazdny())
        return;
    CVyxLomBod* bod = dynamic_cast<CVyxLomBod*>(objekt);
    // An inserted point takes the place of a terrain point there, and the section's points
    // are laid anew: every tree lets go of its rows first, and gets them back afterwards.
    PustStromy();
    {
        CVyxVEditoru editor(0, false);
        trasa->VlozLom(bod);
    }
    ZmenaModelu(bod ? static_cast<CVyxObj*>(bod) : trasa);
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgTrs::OnDeletePoint()
{
    CVyxObj* objekt = VybranyObjekt();
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    if (!trasa || objekt->JeDruhu(ccTerBod | ccDruhyTerBod))
        return;
    CVyxLomBod* bod = dynamic_cast<CVyxLomBod*>(objekt);
    // The first point of a connection is not offered for deletion, since the connection hangs on
    // it. The context menu can still bring the command here, and the route is then called without
    // a point.
    if (bod && trasa->JeDruhu(ccPripojka) && bod->IsPrvni())
        bod = nullptr;
    // The points deleted take the connections joined at them along: every tree, the hidden
    // pages' too, lets go of its rows first, and the rows come back from what is left.
    PustStromy();
    {
        CVyxVEditoru editor(0, false);
        trasa->VymazLom(bod);
    }
    ZmenaModelu(bod ? static_cast<CVyxObj*>(bod) : trasa);
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgTrs::OnSplit()
{
    CVyxObj* objekt = VybranyObjekt();
    CVyxTrasa* trasa = TrasaObjektu(objekt);
    // Connections are not split. The row may be the route's own, for which the cast below gives
    // null, or a break point, which becomes the place of the split.
    if (!trasa || trasa->GetDruh() != ccTrasa || !objekt->JeDruhu(ccTrasa | ccLomBod))
        return;
    {
        CVyxVEditoru editor(0, false);
        if (trasa->RozdelTrasu(dynamic_cast<CVyxLomBod*>(objekt), false))
            PrekresliStrom();
    }
    // The first point of the original route becomes the selected one, or the route itself if it
    // has no points.
    ZmenaModelu(trasa->IsPrazdny() ? static_cast<CVyxObj*>(trasa) : trasa->PrvniLomBod());
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgTrs::OnAddArc()
{
    CVyxObj* objekt = VybranyObjekt();
    // In the edit mode the edited route takes precedence over whatever is selected in the locked
    // tree.
    CVyxTrasa* trasa = TrasaObjektu(m_pTrasa ? static_cast<CVyxObj*>(m_pTrasa) : objekt);
    if (!trasa)
        return;
    auto* bod = dynamic_cast<CVyxBod*>(objekt);
    bool zmena = false;
    {
        CVyxVEditoru editor(0, false);
        // Any point, a terrain one too, is traced to its break point; a route or other row gives
        // null.
        zmena = trasa->PridejOblouk(bod ? bod->GetParentLomBod() : nullptr);
    }
    // In the edit mode a rebuild would select the network and drop the typed fields: the
    // tree is only redrawn then.
    if (zmena && m_pTrasa)
        PrekresliStrom();
    else if (zmena)
        ZmenaModelu(objekt);
}

// Reverses the direction of a main route and rebuilds the trees without naming an object to
// select. Nothing is rebuilt if the route reports that it was not reversed.
void CVxcDlgTrs::OnReverse()
{
    CVyxTrasa* trasa = TrasaObjektu(VybranyObjekt());
    // Main routes only, as in the project tree: a connection reversed would start away
    // from its joint.
    if (!trasa || trasa->GetDruh() != ccTrasa)
        return;
    if (trasa->ObratStoku())
        ZmenaModelu(nullptr);
}

void CVxcDlgTrs::OnJoin()
{
    CVyxTrasa* trasa = TrasaObjektu(VybranyObjekt());
    // Main routes only, as in the project tree.
    if (!trasa || trasa->GetDruh() != ccTrasa)
        return;
    // Read before the join, because the route may no longer exist afterwards and could not be
    // asked for its network. It is the object to select when the join names no surviving route.
    CVyxSit* sit = trasa->GetSitTrasy();
    CVyxTrasa* zbyla = nullptr;
    if (!trasa->VyberASpojTrasy(&zbyla))
        return;
    // One of the two routes is gone (this one too, when the other one leads into it): every
    // tree lets go of its pointers before anything is drawn, and the route that is left
    // becomes current.
    CVyxObj* aktualni = zbyla ? static_cast<CVyxObj*>(zbyla) : sit;
    if (g_pMainDialog) {
        ui::send(g_pMainDialog, WWVC_CLEAR_TREES);
        if (aktualni)
            g_pMainDialog->NastavAktualniObjekt(aktualni, true);
        else
            g_pMainDialog->NaplnStrom();
    } else {
        VymazStrom();
    }
}

// ---------------------------------------------------------------------------------------
// Branches

void CVxcDlgTrs::OnCreateBranch()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt)
        return;
    // The starting point comes from the kind of row: a terrain point gives its break point, a
    // break point itself, and a main route with points its first one. Any other row leaves it null
    // and the command ends quietly.
    CVyxLomBod* p = nullptr;
    if (objekt->JeDruhu(ccTerBod))
        p = static_cast<CVyxBod*>(objekt)->GetParentLomBod();
    else if (objekt->JeDruhu(ccLomBod))
        p = static_cast<CVyxLomBod*>(objekt);
    else if (objekt->GetDruh() == ccTrasa && !static_cast<CVyxTrasa*>(objekt)->IsPrazdny())
        p = static_cast<CVyxTrasa*>(objekt)->PrvniLomBod();
    if (!p || !g_pProject)
        return;
    if (p->GetRecipient()) {
        Varovani(L"Tento lomový bod je již napojen do jiné stoky jako odbočka.\nNelze vytvořit novou odbočku.");
        return;
    }
    std::vector<CVyxLomBod*> nalezene;
    // Candidates are points of the project lying at the same place. Those that are already
    // branches of this point are skipped, and each route is listed once even if several of its
    // points were found.
    g_pProject->NajdiTotozneLomy(p, nalezene);
    std::vector<CVyxTrasa*> kandidati;
    for (CVyxLomBod* l : nalezene) {
        const auto& odbocky = p->GetOdbocky();
        if (std::find(odbocky.begin(), odbocky.end(), l) != odbocky.end())
            continue;
        if (CVyxTrasa* t = l->GetTrasa(); t && std::find(kandidati.begin(), kandidati.end(), t) == kandidati.end())
            kandidati.push_back(t);
    }
    if (kandidati.empty()) {
        Varovani(L"Nebyly nalezeny žádné nové odbočky, které by bylo možné napojit");
        return;
    }
    CVyxTrasa* r = kandidati.front();
    // A single candidate is taken without asking; with more of them the user chooses, and
    // declining ends the command with nothing changed.
    if (kandidati.size() > 1 &&
        !HlavniDialog().VyberTrasu(kandidati, dynamic_cast<CVyxSit*>(p->GetSit()), r))
        return;
    // R's point offered at P's place, never its mouth: a route passing there twice has its
    // first point there a mouth already, whose recipient would keep listing it.
    CVyxLomBod* q = nullptr;
    for (CVyxLomBod* l : nalezene)
        if (l->GetTrasa() == r) {
            q = l;
            break;
        }
    if (!q)
        VYX_THROW("Chyba algoritmu, o odbočné trasy nebyl nalesezn společný lomový bod");
    const bool pPrvni = p->MaPriznak(LOM_ZACATEK) || p->IsPrvni();
    const bool qPrvni = q->MaPriznak(LOM_ZACATEK) || q->IsPrvni();
    CVyxLomBod* recipient = nullptr;
    CVyxLomBod* usti = nullptr;
    // A branch joins by the first point of its route, its mouth, and the point it joins is the
    // recipient. If both points are first, the user picks the main route. If only one is, that one
    // becomes the mouth. If neither is, the other route must end here and is reversed, so that its
    // last point becomes its first; otherwise the routes cross and are refused.
    if (pPrvni && qPrvni) {
        const int odpoved = Otazka(FormatujZpravu(L"Trasy jsou spojené prvním bodem (lom %ls).\nvytvořit hlavní trasu z trasy %ls?",
                                                 p->GetName(), p->GetTrasa()->GetName()));
        recipient = odpoved == ui::IdYes ? p : q;
    } else if (pPrvni) {
        recipient = q;
    } else if (!qPrvni) {
        if (q != r->GetPosledniBod()) {
            Varovani(L"Stoky se kříží, nelze vytvořit odbočku. Nejprve jednu ze stok rozdělte.");
            return;
        }
        if (Otazka(FormatujZpravu(L"Trasa %ls je napojena koncovým bodem (lom %ls).\nobrátit směr trasy %ls??",
                                  r->GetName(), q->GetName(), r->GetName())) != ui::IdYes)
            return;
        if (!r->ObratStoku())
            return;
        // The reversal may not leave the former pointer usable as the route's first point, so the
        // point is looked up again by its position.
        q = r->NajdiLomVBode(p->GetPoloha()).second;
        if (!q)
            VYX_THROW("Chyba algoritmu, o odbočné trasy nebyl nalesezn společný lomový bod");
        recipient = p;
    } else {
        recipient = p;
    }
    usti = recipient == p ? q : p;
    // A recipient that reads its level from the new mouth or one of its branches (a
    // connection joined there) would have them read theirs from themselves.
    bool kruh = recipient->CteNiveletuPres(*usti);
    for (const CVyxLomBod* o : usti->GetOdbocky())
        kruh = kruh || (o && recipient->CteNiveletuPres(*o));
    // The test stands before any link is made, so refusing here leaves neither point joined to the
    // other.
    if (kruh) {
        Varovani(FormatujZpravu(L"Trasa %ls přebírá v lomu %ls niveletu z trasy %ls, nelze vytvořit odbočku.",
                                recipient->GetTrasa()->GetName(), recipient->GetName(), usti->GetTrasa()->GetName()));
        return;
    }
    // The order counts from here: the mouth is joined first, its own level is then reset to
    // NEZADANO, and only afterwards are its branches passed on to the recipient.
    recipient->PridejOdbocku(usti);
    usti->NastavNiveletu(NEZADANO, false, false, true);
    // The mouths joined at the new mouth now join its recipient, their own levels kept.
    usti->PredejOdbocky(*recipient);
    recipient->SetModified(ZMENA_BODU_GEOMETRIE);
    usti->SetModified(ZMENA_BODU_GEOMETRIE);
    PrekresliStrom();
}

// Undoes a branch in one of two directions. If the route of the selected point itself leads into
// another one, that link is cut, whichever of its points is selected. Otherwise the branches
// joined at the selected point are meant, and with more than one the user chooses which goes.
void CVxcDlgTrs::OnCancelBranch()
{
    auto* bod = dynamic_cast<CVyxLomBod*>(VybranyObjekt());
    if (!bod)
        return;
    CVyxTrasa* trasa = bod->GetTrasa();
    CVyxLomBod* prvni = trasa && !trasa->IsPrazdny() ? trasa->PrvniLomBod() : nullptr;
    if (prvni && prvni->GetRecipient()) {
        CVyxLomBod* recipient = prvni->GetRecipient();
        recipient->ZrusOdbocku(prvni);
        recipient->SetModified(ZMENA_BODU_GEOMETRIE);
        prvni->SetModified(ZMENA_BODU_GEOMETRIE);
    } else {
        // A copy, not a reference, because the calls below change the point's own list.
        const std::vector<CVyxLomBod*> odbocky = bod->GetOdbocky();
        if (odbocky.empty())
            return;
        if (odbocky.size() == 1) {
            bod->ZrusOdbocky();
        } else {
            std::vector<CVyxTrasa*> trasy;
            for (CVyxLomBod* o : odbocky)
                if (o && o->GetTrasa())
                    trasy.push_back(o->GetTrasa());
            CVyxTrasa* vybrana = nullptr;
            if (!HlavniDialog().VyberTrasu(trasy, nullptr, vybrana) || !vybrana || vybrana->IsPrazdny())
                return;
            // A branch is known at its recipient by the first point of its route, so that is the
            // point removed from the list.
            bod->ZrusOdbocku(vybrana->PrvniLomBod());
            vybrana->SetModified(ZMENA_STRUKTURA);
        }
        bod->SetModified(ZMENA_BODU_GEOMETRIE);
    }
    PrekresliStrom();
}

// ---------------------------------------------------------------------------------------
// Names and prefixes

void CVxcDlgTrs::OnResetBreakNames()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || objekt->JeDruhu(ccCut))
        return;
    std::vector<CVyxTrasa*> trasy;
    if (auto* sit = PretypujObj<CVyxSit>(objekt)) {
        // The page's filter decides which kinds are reset in a network, and the question names the
        // same kinds, so the user confirms exactly what the loop below collects.
        const uint32_t filtr = Filtr();
        std::wstring otazka = L"Opravdu zresetovat názvy lomů pro všechny";
        if (filtr & ccTrasa)
            otazka += L" TRASY a";
        if (filtr & ccPripojka)
            otazka += L" PŘÍPOJKY";
        // With routes alone in the filter the text ends in the joining "a" of "TRASY a", which is
        // cut off. With connections it ends in "PŘÍPOJKY" and stays as it is.
        if (!otazka.empty() && otazka.back() == L'a')
            otazka.pop_back();
        otazka += L" vybrané sítě?";
        if (Otazka(otazka) != ui::IdYes)
            return;
        for (const auto& [nazev, potomek] : sit->GetPotomci())
            if (potomek->JeDruhu(filtr & (ccTrasa | ccPripojka)))
                trasy.push_back(static_cast<CVyxTrasa*>(potomek));
    } else if (CVyxTrasa* trasa = TrasaObjektu(objekt)) {
        if (Otazka(L"Opravdu zresetovat názvy lomů pro aktuální trasu?") != ui::IdYes)
            return;
        trasy.push_back(trasa);
    }
    for (CVyxTrasa* t : trasy) {
        int cislo = 0;
        for (CVyxLomBod* lom : t->GetLomy()) {
            // The automatic index is restored before the number is assigned, so a name given by
            // the user does not hold on. Numbers follow the order in the route from 0: three
            // points receive 0, 1 and 2. The route is marked once, after all of its points.
            lom->SetIndex(INDEX_AUTOMATICKY);
            lom->Ocisluj(cislo);
            ++cislo;
        }
        t->SetModified(ZMENA_NAZVY);
    }
    PrekresliStrom();
}

void CVxcDlgTrs::OnGenerateBreakPrefixes()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || objekt->JeDruhu(ccCut | ccPripojka))
        return;
    if (auto* sit = PretypujObj<CVyxSit>(objekt)) {
        // A route whose name gives a prefix too long keeps its own; the others get theirs,
        // and the refusals are shown together.
        const uint32_t filtr = Filtr();
        std::wstring odmitnute;
        for (const auto& [nazev, potomek] : sit->GetPotomci()) {
            if (!potomek->JeDruhu(filtr & (ccTrasa | ccPripojka)))
                continue;
            // Caught separately for each route, so that one refusal does not stop the rest of the
            // network; the messages are joined by line breaks and shown after the tree has been
            // redrawn.
            try {
                static_cast<CVyxTrasa*>(potomek)->NastavNazevLomuPodleTrasy();
            } catch (const CVyxException& e) {
                odmitnute += (odmitnute.empty() ? L"" : L"\n") + os::fromUtf8(e.Zprava());
            }
        }
        PrekresliStrom();
        if (!odmitnute.empty())
            Varovani(odmitnute);
        return;
    }
    // For a single route a refusal is not caught here but reaches the handler in OnPrikaz, which
    // shows it.
    if (CVyxTrasa* trasa = TrasaObjektu(objekt))
        trasa->NastavNazevLomuPodleTrasy();
    PrekresliStrom();
}

// ---------------------------------------------------------------------------------------
// Drawing

void CVxcDlgTrs::OnDraw(bool trojrozmerne)
{
    // Draws the selected network, or the route to which any other row belongs, in two or three
    // dimensions. The whole project is refused with a warning. If the drawing fails or is given
    // up, the method ends without announcing anything.
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt)
        return;
    if (objekt->JeDruhu(ccCut)) {
        ui::messageBox(this,
                       trojrozmerne ? L"Vykreslení 3D řezu není možné pro celý projekt !!!\nVyberte situaci nebo trasu / přípojku!"
                                    : L"Vykreslení 2D řezu není možné pro celý projekt !!!\nVyberte situaci nebo trasu / přípojku!",
                       TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    const bool sit = objekt->JeDruhu(ccSit);
    CVyxBaseCont* kontejner = sit ? static_cast<CVyxBaseCont*>(objekt) : TrasaObjektu(objekt);
    if (!kontejner || !VykresliSituaci(*kontejner, trojrozmerne))
        return;
    const wchar_t* zprava = trojrozmerne ? (sit ? L"3d Geometrie pro síť byla vykreslena"
                                                : L"3d Geometrie pro trasu / přípojku byla vykreslena")
                                         : (sit ? L"2d Geometrie pro síť byla vykreslena"
                                                : L"2d Geometrie pro trasu / přípojku byla vykreslena");
    // The balloon is attached to the button of the command that was run, so the same flag that
    // chose the text also chooses the control.
    ZobrazBalonek(zprava, kontejner->GetNazev(), control(trojrozmerne ? IDC_VYKRESLI_3D : IDC_VYKRESLI_2D),
                  BALONEK_INFORMACE);
    // The status line is written only while the main dialog is visible.
    if (HlavniDialog().JeViditelny())
        HlavniDialog().NastavTextStavu(zprava);
}
