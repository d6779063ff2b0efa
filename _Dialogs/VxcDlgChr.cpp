/*
 * Links two lists and a group of controls. A row chosen in the upper tree decides the route,
 * NaplnSeznam fills the lower list with that route's casings, and a chosen casing loads the
 * controls on the right. Edits return through OnPrikaz: name and label format by UlozHodnoty,
 * material and size by their own handlers. The list rows hold plain casing pointers, so the list
 * is emptied before casings can disappear, and whatever the controls hold must be saved before
 * that, since emptying clears them.
 */
#include "_Dialogs/VxcDlgChr.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPodobjekty.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Dialogs/MaterialyProjektu.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "ui/Window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace treelist;

namespace {

constexpr Dword kStylSeznamuChranicek = 0x5080102F;
constexpr Dword kRozsirenyStylChranicek = 0x401D0000;
// The materials a casing can be made of: usage bits 1 and 2, every network kind.
constexpr uint64_t FILTR_CHRANICEK = (uint64_t(0x1F) << 32) | 3;
// The upper half equals that of FILTR_CHRANICEK (0x1F is 31). The lower half is 2 instead of 3, so
// the editor is opened for one of the two usage bits.
constexpr uint64_t FILTR_EDITORU = (uint64_t(31) << 32) | 2;

// A casing's number cell: "%.2f" into a buffer of 20 characters.
std::wstring cisloChranicky(double hodnota)
{
    // The 20 characters include the terminating zero, so at most 19 can be shown; 1234.5 gives
    // "1234.50". A longer result raises an exception instead of showing a cut number.
    wchar_t buffer[20];
    const int n = std::swprintf(buffer, 20, L"%.2f", hodnota);
    if (n < 0 || n >= 20)
        VYX_THROW("Chyba při kopírování řetězce v paměti");
    return buffer;
}

// The controls that make sense only with a selected casing; PovolChranicku switches them together.
// The "+" button is not among them because it needs just a route.
const int kOvladaceChranicky[] = {CVxcDlgChr::IDC_MATERIAL,        CVxcDlgChr::IDC_DIMENZE,
                                  CVxcDlgChr::IDC_UPRAV,           CVxcDlgChr::IDC_VYMAZ,
                                  CVxcDlgChr::IDC_UKAZ_CHRANICKU,  CVxcDlgChr::IDC_EDIT_NAZVU,
                                  CVxcDlgChr::IDC_NAZEV,           CVxcDlgChr::IDC_POPIS_MATERIAL,
                                  CVxcDlgChr::IDC_POPIS_DN,        CVxcDlgChr::IDC_POPIS_DELKA,
                                  CVxcDlgChr::IDC_KOLIZE};

// Ties a check box to its bit in the casing's label format.
struct PriznakPopisu {
    int id;
    int32_t bit;
};
// Used both for loading the boxes and for saving them, so the two directions cannot drift apart. A
// new flag needs a row here and its box in the click list of initDialog.
constexpr PriznakPopisu kPriznaky[] = {{CVxcDlgChr::IDC_NAZEV, CVyxChranicka::POPIS_NAZEV},
                                       {CVxcDlgChr::IDC_POPIS_MATERIAL, CVyxChranicka::POPIS_MATERIAL},
                                       {CVxcDlgChr::IDC_POPIS_DN, CVyxChranicka::POPIS_PROFIL},
                                       {CVxcDlgChr::IDC_POPIS_DELKA, CVyxChranicka::POPIS_DELKA}};

} // namespace

CVxcDlgChr::CVxcDlgChr() : CVyxTabsTreeDialog(IDD, L"Chráničky")
{
    m_bZobrazitDruheTerBody = false;
    // The links column: the same number is used for the colouring in InsertPointRow and for the
    // text in OnDispInfoStromu.
    m_nSloupecVazeb = 6;
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        b->setAutoDefault(false);
        return b;
    };

    // The routes and their points.
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(170);
    sloupec->addWidget(misto, 3);
    auto* radek = new QHBoxLayout;
    auto* ukaz = new QGroupBox(QStringLiteral("Ukaž lom"));
    auto* ru = new QHBoxLayout(ukaz);
    ru->addWidget(tlacitko(IDC_UKAZ, "V situaci..."));
    ru->addWidget(tlacitko(IDC_UKAZ_V_REZU, "V řezu..."));
    radek->addWidget(ukaz);
    radek->addStretch(1);
    radek->addWidget(tlacitko(IDC_PROVER, "Prověř kolize"), 0, Qt::AlignBottom);
    radek->addWidget(tlacitko(IDC_MATERIALY, "Viroriviz..."), 0, Qt::AlignBottom);
    sloupec->addLayout(radek);

    // The casings of the route and the selected one.
    auto* dole = new QHBoxLayout;
    auto* mistoSeznamu = ui::withControlId(new QWidget, IDC_MISTO_SEZNAMU);
    mistoSeznamu->setMinimumHeight(120);
    mistoSeznamu->setMinimumWidth(fontMetrics().averageCharWidth() * 52);
    dole->addWidget(mistoSeznamu, 3);
    auto* vpravo = new QVBoxLayout;
    // The size combo must exist first, because the material combo receives it and works with it.
    // Without a project the material combo gets no catalogue.
    m_pDimenze = ui::withControlId(new CVyxProfCombo(false), IDC_DIMENZE);
    m_pMaterial = ui::withControlId(
        new CVyxMatCombo(m_pDimenze, g_pProject ? &g_pProject->GetMaterialy() : nullptr, false), IDC_MATERIAL);
    auto* mrizka = new QGridLayout;
    mrizka->addWidget(ui::withControlId(new QLabel(QStringLiteral("Materiál chráničky:")), IDC_POPISEK_MATERIALU), 0,
                      0);
    mrizka->addWidget(m_pMaterial, 0, 1);
    mrizka->addWidget(ui::withControlId(new QLabel(QStringLiteral("Dimenze:")), IDC_POPISEK_DIMENZE), 1, 0);
    mrizka->addWidget(m_pDimenze, 1, 1);
    mrizka->setColumnStretch(1, 1);
    vpravo->addLayout(mrizka);
    auto* tlacitka = new QHBoxLayout;
    for (auto [id, text] : {std::pair{int(IDC_PRIDEJ), "+"}, std::pair{int(IDC_VYMAZ), "X"},
                            std::pair{int(IDC_UPRAV), "E"}, std::pair{int(IDC_UKAZ_CHRANICKU), "kuk"}}) {
        // One width, measured on the longest caption "kuk", keeps the four buttons equal.
        QPushButton* b = tlacitko(id, text);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("kukW")) + 12);
        tlacitka->addWidget(b);
    }
    tlacitka->addStretch(1);
    vpravo->addLayout(tlacitka);
    auto* format = new QGroupBox(QStringLiteral("Formát popisu chráničky"));
    auto* mf = new QGridLayout(format);
    mf->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Název")), IDC_NAZEV), 0, 0);
    auto* nazev = ui::withControlId(new QLineEdit, IDC_EDIT_NAZVU);
    nazev->setMaxLength(30);
    mf->addWidget(nazev, 0, 1, 1, 2);
    mf->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Materiál")), IDC_POPIS_MATERIAL), 1, 0);
    mf->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("DN")), IDC_POPIS_DN), 1, 1);
    mf->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Délka")), IDC_POPIS_DELKA), 1, 2);
    vpravo->addWidget(format);
    auto* pata = new QHBoxLayout;
    pata->addWidget(tlacitko(IDC_KOLIZE, "Kolize..."));
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda);
    vpravo->addLayout(pata);
    vpravo->addStretch(1);
    dole->addLayout(vpravo, 2);
    sloupec->addLayout(dole, 2);

    // The link between the list and this page: notifications go to OnNotifySeznamu, other messages
    // to onMessage. It must be ready before initDialog creates the list on it.
    m_pMistoSeznamu = std::make_unique<TreeListWidgetSite>(
        *this, IDC_MISTO_SEZNAMU,
        [this](NmHdr& hlavicka) -> LResult {
            // A notification that the row guard does not let through is answered with 0 and does
            // not reach the handler, which would use the casing pointer in it.
            if (!m_RadkySeznamu.Propust(hlavicka))
                return 0;
            try {
                return OnNotifySeznamu(hlavicka);
            } catch (const std::exception& e) {
                // Exceptions end here as a message, because the call comes from the widget's own
                // event handling, which has no handler of this page around it.
                UkazVyjimku(e, this);
                return 0;
            }
        },
        [this](unsigned zprava, WParam w, LParam l) { return static_cast<LResult>(onMessage(zprava, w, l)); });

    AddToolTip(IDC_PROVER, L"Prověří správnost návrhu chrániček (dimenze, lomy)");
    AddToolTip(IDC_MATERIALY, L"Zobrazí dialog pro editaci materiálů");
    AddToolTip(IDC_MATERIAL, L"Materiál chráničky");
    AddToolTip(IDC_DIMENZE, L"Dimenze chráničky");
    AddToolTip(IDC_PRIDEJ, L"Přidat chráničku na vybranou trasu, výběrem koncových bodů");
    AddToolTip(IDC_VYMAZ, L"Vymazat vybranou chráničku");
    AddToolTip(IDC_UPRAV, L"Upravit koncové body chráničky");
    AddToolTip(IDC_UKAZ_CHRANICKU, L"Ukáže chráničku v situaci");
    AddToolTip(IDC_KOLIZE, L"Informace o kolizích chráničky");
    AddToolTip(IDC_SEZNAM, L"Seznam chrániček na vybrané trase (červeně chráničky s kolizemi)");
}

CVxcDlgChr::~CVxcDlgChr()
{
    // The rows must not call back into a page that is going away.
    m_Seznam.DestroyWindow();
}

TreeListWidget* CVxcDlgChr::Seznam() const { return m_pMistoSeznamu ? m_pMistoSeznamu->Widget() : nullptr; }

// Creates the tree columns and the casing list, then connects the controls to OnPrikaz. The page
// starts with the list and the casing controls disabled, until a selection in the tree gives a
// route.
bool CVxcDlgChr::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    s.InsertColumn(1, L"Stan.", LVCFMT_RIGHT, 50);
    s.InsertColumn(2, L"Krytí", LVCFMT_RIGHT, 70);
    s.InsertColumn(3, L"Materiál potrubí", LVCFMT_CENTER, 100);
    s.InsertColumn(4, L"Dimenze", LVCFMT_CENTER, 60);
    s.InsertColumn(5, L"Popis", LVCFMT_LEFT, 100);
    s.InsertColumn(6, L"Poznámka", LVCFMT_LEFT, 80);
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[9].sirky : VychoziSirkySloupcu[9]);

    // A layout is added only if the placeholder has none, since a Qt widget accepts just one.
    if (QWidget* misto = control(IDC_MISTO_SEZNAMU); misto && !misto->layout()) {
        auto* rozvrh = new QVBoxLayout(misto);
        rozvrh->setContentsMargins(0, 0, 0, 0);
    }
    // If the list cannot be created the page still opens; the methods that fill, read and empty
    // the list test its handle first.
    if (m_Seznam.CreateFromPlaceholder(kStylSeznamuChranicek, IDC_MISTO_SEZNAMU, *m_pMistoSeznamu, IDC_SEZNAM)) {
        m_Seznam.SetExtendedStyle(kRozsirenyStylChranicek);
        m_Seznam.InsertColumn(0, L"Stan. poč.", LVCFMT_LEFT, 65);
        m_Seznam.InsertColumn(1, L"Stan. kon.", LVCFMT_LEFT, 65);
        m_Seznam.InsertColumn(2, L"Délka", LVCFMT_LEFT, 50);
        m_Seznam.InsertColumn(3, L"Materiál", LVCFMT_LEFT, 110);
        m_Seznam.InsertColumn(4, L"Dimenze", LVCFMT_LEFT, 70);
    }
    // Push buttons and check boxes share the signal clicked, which Qt does not emit for
    // setChecked. Loading a casing into the boxes therefore does not save it again.
    for (int id : {int(IDC_PROVER), int(IDC_MATERIALY), int(IDC_PRIDEJ), int(IDC_VYMAZ), int(IDC_UPRAV),
                   int(IDC_UKAZ_CHRANICKU), int(IDC_NAZEV), int(IDC_KOLIZE), int(IDC_POPIS_MATERIAL),
                   int(IDC_POPIS_DN), int(IDC_POPIS_DELKA)})
        if (auto* b = control<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, id] { OnPrikaz(id); });
    // The name goes into the casing as it is typed: every way out of the page (Konec, a
    // save, the close box, another tab) finds it there and the casing marked changed.
    if (auto* e = control<QLineEdit>(IDC_EDIT_NAZVU))
        connect(e, &QLineEdit::textEdited, this, [this] { OnPrikaz(IDC_EDIT_NAZVU); });
    connect(m_pMaterial, &CVyxMatCombo::zmenaVyberu, this, [this] { OnPrikaz(IDC_MATERIAL); });
    connect(m_pDimenze, &CVyxProfCombo::zmenaVyberu, this, [this] { OnPrikaz(IDC_DIMENZE); });
    Povol(IDC_SEZNAM, false);
    Povol(IDC_PRIDEJ, false);
    PovolChranicku(false);
    return true;
}

// ---------------------------------------------------------------------------------------
// The upper tree

unsigned CVxcDlgChr::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    // The base class makes the row and this page adds callbacks for its six columns. When there is
    // no row there is nothing to colour either.
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    for (int sloupec = 1; sloupec <= 6; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    ObarviVazby(s, polozka, 6, *bod);
    return polozka;
}

// A terrain point gets a row if it carries a casing and either IsVPasech holds or the setting
// PREP_VSECHNY_BODY is on. The result counts the section's terrain points, skipped and null ones
// included, not the rows.
int CVxcDlgChr::InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni)
{
    CVyxUsek* usek = bod ? bod->GetVlastniUsek() : nullptr;
    if (!usek)
        return 0;
    const bool vsechny = g_pSettings && g_pSettings->JePrepinac(PREP_VSECHNY_BODY);
    int pocet = 0;
    for (CVyxTerBod* ter : usek->GetBody()) {
        ++pocet;
        if (!ter || ter->GetChranicky().empty() || !(ter->IsVPasech() || vsechny))
            continue;
        VlozRadekTerBodu(polozkaBodu, ter, vybrana, aktualni);
    }
    return pocet;
}

// Computes a cell's text from the object in the row's lParam. Networks and routes have a name
// only; a value that is missing leaves the cell empty.
void CVxcDlgChr::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // Without the sub-item flag the column is -1, which the test below treats like column 0, the
    // name.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    std::wstring text;
    if (sloupec <= 0) {
        text = NazevDoBunky(*objekt);
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        auto* lom = dynamic_cast<CVyxLomBod*>(bod);
        CVyxUsek* usek = nullptr;
        // The pipe shown is that of the section a break point starts. The last one starts none and
        // takes the section of the point before it. A point with LOM_ZACATEK and a terrain point
        // leave material and size empty.
        if (lom && !lom->MaPriznak(LOM_ZACATEK))
            usek = lom->GetVlastniUsek() ? lom->GetVlastniUsek()
                                         : (lom->GetPredchozi() ? lom->GetPredchozi()->GetVlastniUsek() : nullptr);
        switch (sloupec) {
        case 1:
            text = formatuj(L"%.2f", bod->GetStaniceni());
            break;
        case 2:
            // A cover that cannot be computed (no terrain or level) stays empty.
            if (bod->GetKryti() != NEZADANO)
                text = formatuj(L"%.2f", bod->GetKryti());
            break;
        case 3:
            if (usek && usek->GetMaterial())
                text = usek->GetMaterial()->GetName();
            break;
        case 4:
            if (usek && usek->GetProfil())
                text = usek->GetProfil()->GetPopis();
            break;
        case 5:
            text = bod->GetPopis();
            break;
        case 6:
            text = TextVazeb(*bod);
            break;
        default:
            break;
        }
    }
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

LResult CVxcDlgChr::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        // An empty selection, or a row without an object, leaves the current object and the casing
        // list as they are.
        if (z.itemNew.hItem == 0 || !objekt)
            return 0;
        OnSelChanged(objekt);
        return 0;
    }
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}

// Makes the object current and shows the casings of its route. The list is refilled even when the
// new row belongs to the same route, so the selected casing is saved and deselected.
void CVxcDlgChr::OnSelChanged(CVyxObj* objekt)
{
    if (g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    EnableShowButtons(objekt);
    // A project or a network belongs to no single route, so there is nothing to list and nowhere
    // to add a casing.
    if (objekt->JeDruhu(ccCut | ccSit)) {
        Povol(IDC_SEZNAM, false);
        Povol(IDC_PRIDEJ, false);
        NaplnSeznam(nullptr);
        PovolChranicku(false);
        return;
    }
    Povol(IDC_SEZNAM, true);
    Povol(IDC_PRIDEJ, true);
    NaplnSeznam(objekt->GetTrasa());
}

// ---------------------------------------------------------------------------------------
// The casing list

CVyxChranicka* CVxcDlgChr::ChranickaPolozky(unsigned polozka) const
{
    // Null means no row or no list. Otherwise the row's data is the pointer that NaplnSeznam
    // stored, and it is valid only as long as the casing exists.
    if (polozka == 0 || !m_Seznam.GetSafeHwnd())
        return nullptr;
    return reinterpret_cast<CVyxChranicka*>(m_Seznam.SendMessage(TLM_GETITEMDATA, 0, polozka));
}

CVyxChranicka* CVxcDlgChr::VybranaChranicka() const { return ChranickaPolozky(m_Seznam.GetSelectedItem()); }

// Replaces the rows by the casings of one route; null just empties the list. The steps must keep
// this order: save the selected casing, empty the list, insert. After emptying there is no
// selection and the name edit is blank.
void CVxcDlgChr::NaplnSeznam(CVyxTrasa* trasa)
{
    if (!m_Seznam.GetSafeHwnd())
        return;
    // The casing losing its row keeps what the controls hold.
    if (CVyxChranicka* stara = VybranaChranicka())
        UlozHodnoty(stara);
    VyprazdniSeznam();
    if (!trasa)
        return;
    for (CVyxChranicka* chranicka : trasa->GetChranicky()) {
        // Text comes by callback here too, so a change of a casing needs just a repaint. TVI_LAST
        // keeps the route's order of casings.
        const unsigned radek = m_Seznam.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                                     reinterpret_cast<LParam>(chranicka), TVI_ROOT, TVI_LAST);
        if (radek == 0)
            continue;
        for (int sloupec = 1; sloupec <= 4; ++sloupec)
            m_Seznam.SetCellTextCallback(radek, sloupec);
        // The colour is fixed while the row is inserted. A later result of the check becomes
        // visible when the list is filled again, which OnProver brings about through ObnovStranku.
        const Colour barva = chranicka->IsChybna() ? barvy::kCervena : barvy::kCerna;
        // The row takes the low 24 bits and the column the top 8: row 5, column 2 is sent as
        // 0x02000005.
        for (int sloupec = 0; sloupec <= 4; ++sloupec)
            m_Seznam.SendMessage(TLM_SETTEXTCOLOR, (radek & 0xFFFFFF) | (unsigned(sloupec) << 24),
                                 static_cast<LParam>(barva));
    }
}

// Supplies the cell texts and reacts to selection and to the middle-button double-click. The
// column numbers are those of the columns inserted in initDialog.
LResult CVxcDlgChr::OnNotifySeznamu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    case TVN_GETDISPINFOW: {
        auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
        auto* chranicka = reinterpret_cast<CVyxChranicka*>(info.item.lParam);
        if (!chranicka || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
            return 0;
        const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
        std::wstring text;
        try {
            switch (sloupec) {
            case 0:
                text = cisloChranicky(chranicka->GetStaniceniOd());
                break;
            case 1:
                text = cisloChranicky(chranicka->GetStaniceniDo());
                break;
            case 2:
                text = cisloChranicky(chranicka->GetDelka());
                break;
            case 3:
                text = chranicka->GetMaterial() ? chranicka->GetMaterial()->GetName() : std::wstring();
                break;
            case 4:
                text = chranicka->GetProfil() ? chranicka->GetProfil()->GetPopis() : std::wstring();
                break;
            default:
                break;
            }
        } catch (const CVyxException& e) {
            // An error in a casing's data is shown and the cell is left alone. Exceptions of other
            // types go on to the handler around this call in the constructor.
            UkazVyjimku(e, this);
            return 1;
        }
        KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
        return 0;
    }
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        // Either pointer may be null, when nothing was selected before or nothing is selected now.
        OnVyberChranicky(reinterpret_cast<CVyxChranicka*>(z.itemOld.lParam),
                         reinterpret_cast<CVyxChranicka*>(z.itemNew.lParam));
        return 0;
    }
    case TLN_MDBLCLK:
        // The middle-button double-click: the casing's stretch of the route.
        return OnUkazUsek(hlavicka) ? 1 : 0;
    default:
        return 0;
    }
}

// Called for an object whose rows have to let go of it. Its values are not saved, because the
// object is on its way out.
void CVxcDlgChr::PustObjekt(const CVyxObj* objekt)
{
    // Asked first, because the answer comes from the list's selected row, which the next step may
    // change.
    const bool vybrana = objekt && objekt == VybranaChranicka();
    if (m_RadkySeznamu.Pust(objekt, false) && vybrana)
        PovolChranicku(false);
    CVyxTabsTreeDialog::PustObjekt(objekt);
}

// Empties the list without saving. Callers that want the typed values kept call UlozHodnoty first,
// as NaplnSeznam and hideEvent do; deletion and project reset leave it out on purpose.
void CVxcDlgChr::VyprazdniSeznam()
{
    // Removing rows can report changes of selection. The flag makes OnVyberChranicky ignore them,
    // so nothing is written into a casing that may be about to go.
    m_bVyprazdnuje = true;
    if (m_Seznam.GetSafeHwnd())
        m_Seznam.DeleteAllItems();
    m_bVyprazdnuje = false;
    PovolChranicku(false);
}

void CVxcDlgChr::hideEvent(QHideEvent* event)
{
    CVyxTabsTreeDialog::hideEvent(event);
    // While the page is hidden other pages may delete casings with their points: the list
    // keeps no casing then (it is filled again when the page's tree is). A pick in the
    // drawing hides the page too and keeps it.
    if (!(g_pMainDialog && g_pMainDialog->JeVEditoru())) {
        // Saving has to precede emptying: afterwards the selection is gone and the controls are
        // blank.
        if (CVyxChranicka* chranicka = VybranaChranicka())
            UlozHodnoty(chranicka);
        VyprazdniSeznam();
    }
}

ui::Result CVxcDlgChr::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // The casings may be about to go with their routes: the list lets go without saving.
    if (message == WWVC_CLEAR_TREES || message == WWVC_PROJECT_RESET)
        VyprazdniSeznam();
    return CVyxTabsTreeDialog::onMessage(message, wParam, lParam);
}

// An id without a control is ignored, so callers can run through lists of ids.
void CVxcDlgChr::Povol(int id, bool povolit)
{
    if (QWidget* w = control(id))
        w->setEnabled(povolit);
}

// Moves the controls from one casing to another. The old one is saved first, while the controls
// still hold its values; loading before saving would write the new casing's name into the old one.
void CVxcDlgChr::OnVyberChranicky(CVyxChranicka* stara, CVyxChranicka* nova)
{
    if (m_bVyprazdnuje)
        return;
    if (stara)
        UlozHodnoty(stara);
    if (!nova) {
        PovolChranicku(false);
        return;
    }
    // This enables the whole group, so the exceptions must follow it: the collision button needs a
    // faulty casing and the name edit a checked name box.
    PovolChranicku(true);
    Povol(IDC_KOLIZE, nova->IsChybna());
    NaplnMaterial(nova);
    // Setting the text from code does not emit textEdited, so loading a name does not trigger a
    // save.
    if (auto* e = control<QLineEdit>(IDC_EDIT_NAZVU))
        e->setText(QString::fromStdWString(nova->GetName()));
    for (const PriznakPopisu& p : kPriznaky)
        if (auto* b = control<QCheckBox>(p.id))
            b->setChecked((nova->GetFormatPopisu() & p.bit) != 0);
    Povol(IDC_EDIT_NAZVU, control<QCheckBox>(IDC_NAZEV)->isChecked());
}

// Writes the name and the label format into the casing, which is marked changed once, and only if
// one of them differs. It runs at each keystroke in the name. Material and size are not handled
// here; OnMaterial and OnDimenze assign them at once.
void CVxcDlgChr::UlozHodnoty(CVyxChranicka* chranicka)
{
    if (!chranicka)
        return;
    bool zmena = false;
    if (auto* e = control<QLineEdit>(IDC_EDIT_NAZVU)) {
        // Spaces at the ends do not count: "A " is stored as "A" while the edit keeps what was
        // typed.
        const std::wstring nazev = e->text().trimmed().toStdWString();
        if (nazev != chranicka->GetName()) {
            chranicka->SetName(nazev);
            zmena = true;
        }
    }
    // Starts from the stored value, so bits without a check box in kPriznaky survive.
    int32_t format = chranicka->GetFormatPopisu();
    for (const PriznakPopisu& p : kPriznaky)
        if (auto* b = control<QCheckBox>(p.id))
            format = b->isChecked() ? (format | p.bit) : (format & ~p.bit);
    if (format != chranicka->GetFormatPopisu()) {
        chranicka->SetFormatPopisu(format);
        zmena = true;
    }
    if (zmena)
        chranicka->SetModified(ZMENA_HODNOTY);
}

// Switches the casing controls together. Switching off also blanks the combos and the name, so
// values must be saved before; a save afterwards would store an empty name.
void CVxcDlgChr::PovolChranicku(bool povolit)
{
    for (int id : kOvladaceChranicky)
        Povol(id, povolit);
    if (povolit)
        return;
    for (CVyxKresleneCombo* c : {static_cast<CVyxKresleneCombo*>(m_pMaterial), static_cast<CVyxKresleneCombo*>(m_pDimenze)}) {
        c->clear();
        c->setPlaceholderText(QStringLiteral("--"));
        c->setCurrentIndex(-1);
    }
    if (auto* e = control<QLineEdit>(IDC_EDIT_NAZVU))
        e->clear();
}

// Fills both combos for a casing. This can change the casing: when the combos settle on a size
// other than its own, that size is assigned and the casing marked changed.
void CVxcDlgChr::NaplnMaterial(CVyxChranicka* chranicka)
{
    m_pMaterial->show();
    m_pDimenze->show();
    // Passed by address: it goes in as the casing's size and may come back as another one.
    CVyxProfil* profil = chranicka->GetProfil();
    m_pMaterial->FillMaterials(chranicka->GetMaterial(), &profil, FILTR_CHRANICEK);
    // A casing without a material shows none: the combo's first material and its size stood
    // there as if they were the casing's pipe, which the casing's row, its check and its
    // profile label did not have. The materials stay offered for the user's choice.
    if (!chranicka->GetMaterial()) {
        for (CVyxKresleneCombo* c : {static_cast<CVyxKresleneCombo*>(m_pMaterial), static_cast<CVyxKresleneCombo*>(m_pDimenze)}) {
            // Keeps the reset of the choice from arriving in OnPrikaz as if the user had picked
            // something.
            const QSignalBlocker blok(c);
            c->setPlaceholderText(QStringLiteral("--"));
            c->setCurrentIndex(-1);
        }
        m_pDimenze->clear();
        // Returning here also skips the assignment below, so a casing without a material does not
        // receive a size merely by being selected.
        return;
    }
    // The combo settled on another size: the casing takes it.
    if (profil && profil != chranicka->GetProfil()) {
        chranicka->PriradProfil(profil);
        chranicka->SetModified(ZMENA_MATERIAL);
    }
}

// ---------------------------------------------------------------------------------------
// Commands

void CVxcDlgChr::OnPrikaz(int id)
{
    // The commands report problems by exceptions; catching them here shows them in one place and
    // keeps them out of Qt's signal handling.
    try {
        switch (id) {
        case IDC_PRIDEJ:
            OnPridej();
            break;
        case IDC_VYMAZ:
            OnVymaz();
            break;
        case IDC_UPRAV:
            break;
        case IDC_UKAZ_CHRANICKU:
            OnUkaz();
            break;
        case IDC_MATERIALY:
            OnMaterialy();
            break;
        case IDC_PROVER:
            OnProver();
            break;
        case IDC_KOLIZE:
            OnKolize();
            break;
        case IDC_NAZEV:
            // The edit follows its box, then the format is saved. With no casing selected
            // UlozHodnoty gets null and returns.
            Povol(IDC_EDIT_NAZVU, control<QCheckBox>(IDC_NAZEV)->isChecked());
            UlozHodnoty(VybranaChranicka());
            break;
        case IDC_EDIT_NAZVU:
        case IDC_POPIS_MATERIAL:
        case IDC_POPIS_DN:
        case IDC_POPIS_DELKA:
            UlozHodnoty(VybranaChranicka());
            break;
        case IDC_MATERIAL:
            OnMaterial();
            break;
        case IDC_DIMENZE:
            OnDimenze();
            break;
        default:
            CVyxTabsTreeDialog::OnPrikaz(id);
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimkuPrikazu(e, this);
    }
}

// Asks the main dialog to rebuild the page and come back to the given object, which may be null.
// Both lists can be refilled by it, so row numbers read earlier are not to be used after the call.
void CVxcDlgChr::ObnovStranku(CVyxObj* objekt)
{
    // Read before the request, because a rebuilt tree no longer knows the focused column.
    const int sloupec = static_cast<int>(StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    // The record lies on the stack, which works because the request is sent and waited for, not
    // queued. An object that is no CVyxBaseCont goes in as null.
    STabObjekt zaznam{nullptr, Filtr(), dynamic_cast<CVyxBaseCont*>(objekt), sloupec};
    if (objekt && g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_OBNOV_STRANKU);
}

// Lets the user pick a casing's ends on the selected object's route. Rows of the project or of a
// network give no route, and nothing happens.
void CVxcDlgChr::OnPridej()
{
    CVyxObj* objekt = VybranyObjekt();
    CVyxTrasa* trasa = objekt && !objekt->JeDruhu(ccCut | ccSit) ? objekt->GetTrasa() : nullptr;
    if (!trasa)
        return;
    bool pridano = false;
    {
        // The block limits the editor state to the pick: it ends before the page is rebuilt.
        CVyxVEditoru editor(0, false);
        pridano = trasa->PridejChranicku();
    }
    if (pridano)
        ObnovStranku(objekt);
    // The focus returns to the tree even if nothing was added.
    if (Strom())
        Strom()->setFocus();
}

// Deletes the selected casing. The sequence matters: remember the route, empty the list, delete,
// rebuild. A row left in the list would point to a deleted casing.
void CVxcDlgChr::OnVymaz()
{
    const unsigned polozka = m_Seznam.GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxChranicka* chranicka = ChranickaPolozky(polozka);
    if (!chranicka)
        VYX_THROW("Položka v tabulce chrániček nemá data");
    // Taken now, because the casing must not be asked for anything once it is deleted.
    CVyxTrasa* trasa = chranicka->GetTrasa();
    // The list lets go of the casing first; what the controls hold goes with it.
    VyprazdniSeznam();
    PovolChranicku(false);
    if (trasa)
        trasa->VymazChranicku(chranicka);
    ObnovStranku(VybranyObjekt());
}

void CVxcDlgChr::OnUkaz()
{
    const unsigned polozka = m_Seznam.GetSelectedItem();
    if (polozka == 0)
        return;
    CVyxChranicka* chranicka = ChranickaPolozky(polozka);
    if (!chranicka)
        VYX_THROW("Položka v tabulce chrániček nemá data");
    // Holds the editor state until the method returns, so it covers the whole display of the
    // casing.
    CVyxVEditoru editor(0, true);
    chranicka->UkazVSituaci(true, 1);
}

// Shows the stretch of route between the casing's two stations. False means that no row was hit;
// true is returned for a found casing even if it has no route to show.
bool CVxcDlgChr::OnUkazUsek(NmHdr& hlavicka)
{
    auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
    TvHitTestInfo test;
    const QPoint kurzor = Seznam() ? Seznam()->Viewport()->mapFromGlobal(QCursor::pos()) : QPoint();
    test.pt = Point{z.ptDrag.x, z.ptDrag.y};
    // A position of 0, 0 is taken as "not supplied" and replaced by the cursor's place in the
    // list's viewport.
    if (test.pt.x == 0 && test.pt.y == 0)
        test.pt = Point{kurzor.x(), kurzor.y()};
    // The row named in the notification has priority; the hit test is made only when it names
    // none.
    const unsigned polozka = z.itemNew.hItem != 0
                                 ? static_cast<unsigned>(z.itemNew.hItem)
                                 : static_cast<unsigned>(m_Seznam.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LParam>(&test)));
    if (polozka == 0)
        return false;
    CVyxChranicka* chranicka = ChranickaPolozky(polozka);
    if (!chranicka)
        VYX_THROW("Položka v tabulce chrániček nemá data");
    CVyxTrasa* trasa = chranicka->GetTrasa();
    if (trasa) {
        CVyxVEditoru editor(0, true);
        trasa->UkazUsekTrasy(chranicka->GetStaniceniOd(), chranicka->GetStaniceniDo(), -1);
    }
    return true;
}

// Opens the material editor at the selected casing's material. Without a selected casing or a
// project it does nothing.
void CVxcDlgChr::OnMaterialy()
{
    CVyxChranicka* chranicka = VybranaChranicka();
    if (!chranicka || !g_pProject)
        return;
    CVyxMaterial* aktualni = chranicka->GetMaterial();
    // Set up before the editor opens and asked after it closes, whatever the result was, and
    // before the combos are filled again from the materials.
    CHlidacMaterialu hlidac(g_pProject);
    const int vysledek = SpustEditorMaterialu(this, &g_pProject->GetMaterialy(), FILTR_EDITORU, aktualni);
    hlidac.Zkontroluj();
    if (vysledek == ui::ResultOk)
        NaplnMaterial(chranicka);
}

// Checks the casings of the container that the selected object belongs to, so the row selected in
// the tree decides how much is checked.
void CVxcDlgChr::OnProver()
{
    CVyxObj* objekt = VybranyObjekt();
    CVyxBaseCont* kontejner = objekt ? objekt->GetBaseCont() : nullptr;
    if (!kontejner)
        return;
    kontejner->ZkontrolujChranicky();
    // The rebuild fills the casing list anew, which is what puts the red colour on the faulty
    // casings.
    ObnovStranku(objekt);
}

// Puts the results stored in the casing into words and does no checking itself: one line for each
// break point it passes and one for each section it is too small for. Missing ends or sizes appear
// as empty text.
std::wstring CVxcDlgChr::TextKolizi(CVyxChranicka& chranicka)
{
    CVyxTrasa* trasa = chranicka.GetTrasa();
    std::wstring text = FormatujZpravu(L"Chránička: %ls na trase %ls\nve staničení %.1f m - %.1f m má následující kolize:",
                                       chranicka.GetName(), trasa ? trasa->GetName() : L"", chranicka.GetStaniceniOd(),
                                       chranicka.GetStaniceniDo());
    for (CVyxLomBod* lom : chranicka.GetLomy())
        text += std::wstring(L"\n- Prochází přes směrový nebo výškový lom v lomu ") + lom->GetName();
    const std::wstring dimenze = chranicka.GetProfil() ? chranicka.GetProfil()->GetPopis() : std::wstring();
    for (CVyxUsek* usek : chranicka.GetMaleUseky()) {
        CVyxLomBod* od = usek ? usek->GetLomBod() : nullptr;
        CVyxLomBod* po = usek ? usek->GetKoncovyBod() : nullptr;
        text += FormatujZpravu(L"\n- Má příliš malou dimenzi pro úsek mezi lomy %ls a %ls\n        dimenze chráničky %ls - "
                               L"dimenze úseku %ls",
                               od ? od->GetName() : L"", po ? po->GetName() : L"", dimenze.c_str(),
                               usek && usek->GetProfil() ? usek->GetProfil()->GetPopis().c_str() : L"");
    }
    // The casing does not comply, yet no reason is recorded, as happens when a size was missing.
    // Without this line the message would announce collisions and list none.
    if (!chranicka.IsVyhovuje() && chranicka.GetLomy().empty() && chranicka.GetMaleUseky().empty())
        text += L"\n- Nebyla prověřena (chybí dimenze chráničky nebo úseků)";
    return text;
}

void CVxcDlgChr::OnKolize()
{
    CVyxChranicka* chranicka = VybranaChranicka();
    if (!chranicka)
        return;
    const std::wstring text = TextKolizi(*chranicka);
    ZpravaTaskDialog(this, text.c_str(), nullptr, 0x1, false, IKONA_INFORMACE, nullptr, L"VyxCut pro BricsCad");
}

// Assigns the chosen material at once. Choosing the current one again changes nothing and leaves
// the casing unmarked.
void CVxcDlgChr::OnMaterial()
{
    CVyxChranicka* chranicka = VybranaChranicka();
    CVyxMaterial* material = m_pMaterial->VybranyMaterial();
    if (!chranicka || !material || material == chranicka->GetMaterial())
        return;
    chranicka->PriradMaterial(material);
    // The size combo is tied to the material combo and may now stand on another size; it is taken
    // over together with the material, under one change mark.
    if (CVyxProfil* profil = m_pDimenze->VybranyProfil(); profil && profil != chranicka->GetProfil())
        chranicka->PriradProfil(profil);
    chranicka->SetModified(ZMENA_MATERIAL);
    // The cells get their text by callback, so a repaint is enough to show the new values.
    if (Seznam())
        Seznam()->update();
}

// The counterpart of OnMaterial for the size: an empty choice or the casing's present size is
// ignored, anything else is assigned, marked and repainted.
void CVxcDlgChr::OnDimenze()
{
    CVyxChranicka* chranicka = VybranaChranicka();
    CVyxProfil* profil = m_pDimenze->VybranyProfil();
    if (!chranicka || !profil || profil == chranicka->GetProfil())
        return;
    chranicka->PriradProfil(profil);
    chranicka->SetModified(ZMENA_MATERIAL);
    if (Seznam())
        Seznam()->update();
}
