/*
 * Lets the user edit the program-wide settings in a modal dialog, with shared help functions and
 * an About box beside it. SpustDlgNastaveni hands in the slopes and the autosave interval and
 * takes them back after OK, while the other values go straight into the caller's CVyxNastav.
 * exchangeData carries slopes, prefix and switches both ways; initDialog and onOk carry unit,
 * interval and surfaces. Work that can fail runs through Bezpecne, which shows the exception, and
 * onOk puts its snapshot back when a step does not finish.
 */
#include "_Dialogs/VxcDlgNastaveni.h"

#include "_Base/VyxGlobals.h"
#include "_Base/VyxVerze.h"
#include "_Cut/CVyxCut.h"
#include "_Dialogs/MaterialyProjektu.h"
#include "_Dialogs/VxcDlgMatDefault.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxPredponaVykresu.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/CVyxXRecord.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/VyxNapoveda.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "host/Host.h"
#include "os/Numbers.h"
#include "os/Paths.h"
#include "ui/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <filesystem>

namespace {

// Check boxes of the dialog and the switch each one sets.
struct BitPrepinace {
    // Control id under which the data exchange finds the check box.
    int id;
    // Mask inside Glob_prepinace; the bits outside it are left alone on saving.
    int32_t bit;
};
// exchangeData walks this table in both directions, so a check box listed here needs no other code
// to be loaded and saved. The autosave box belongs to it too, although the constructor builds that
// one apart from the others.
constexpr BitPrepinace kPrepinace[] = {
    {CVxcDlgNastaveni::IDC_VAROVAT_VYSKY, PREP_VAROVAT_VYSKY},
    {CVxcDlgNastaveni::IDC_ZAROVNAVAT_POPISY, PREP_ZAROVNAVAT_POPISY},
    {CVxcDlgNastaveni::IDC_REGENEROVAT, PREP_REGENEROVAT_PO_NACTENI},
    {CVxcDlgNastaveni::IDC_KRIZENI_PO_NACTENI, PREP_KRIZENI_PO_NACTENI},
    {CVxcDlgNastaveni::IDC_UCHOPENI, PREP_UCHOPENI},
    {CVxcDlgNastaveni::IDC_REZY_PRIPOJEK, PREP_REZY_PRIPOJEK_POD},
    {CVxcDlgNastaveni::IDC_UKLADAT_PRI_ZAVRENI, PREP_UKLADAT_PRI_ZAVRENI},
    {CVxcDlgNastaveni::IDC_AUTO_UKLADANI, PREP_AUTOMATICKE_UKLADANI},
};

// A check box shows its bit of the switches; saving sets or clears the bit at once.
void DDX_BitPrepinace(ui::DataExchange& dx, int id, int32_t& prepinace, int32_t bit)
{
    // A local bool is used because dx.check works both ways: loading shows it, saving overwrites
    // it. With switches 0b0101 and bit 0b0100, an unticked box gives 0b0101 & ~0b0100 = 0b0001,
    // and the other switch survives.
    bool zapnuto = (prepinace & bit) != 0;
    dx.check(id, zapnuto);
    if (dx.saving())
        prepinace = zapnuto ? (prepinace | bit) : (prepinace & ~bit);
}

} // namespace

// ---- free functions ----

void NastavPovrchyZRetezce(SeznamPovrchu& povrchy, std::wstring text)
{
    // An empty text selects the built-in list; OnResetPovrchu relies on this.
    if (text.empty())
        text = CVyxNastav::VYCHOZI_POVRCHY;
    povrchy.clear();
    std::size_t zacatek = 0;
    // A semicolon closes a surface, it does not separate two: "a;b;" gives a and b, while "a;b"
    // gives only a, since the rest after the last semicolon is not inserted.
    for (std::size_t konec = text.find(L';'); konec != std::wstring::npos; konec = text.find(L';', zacatek)) {
        povrchy.insert(text.substr(zacatek, konec - zacatek));
        zacatek = konec + 1;
    }
}

// Shared by the help buttons of the dialogs. A null sekce is allowed and is passed on as an empty
// text.
bool OtevriNapovedu(int kontext, QWidget* rodic, const char* sekce)
{
    // The help folder of the install, else of the maker's shared install.
    return ZobrazNapovedu(rodic, {{REG_KLIC_VYXCUT, CESTA_INSTALL, L"Help"}, {REG_KLIC_PILVERANDO, CESTA_COMMON_INSTALL, L"Help"}},
                          SOUBOR_NAPOVEDY, kontext, sekce ? sekce : "");
}

// Adds a "?" button to the given row and wires it to the help. The click handler keeps sekce as a
// bare pointer and reads it at every click, so the text must live as long as the button, as a
// string literal does. The dialog is the context of the connection, which therefore ends when the
// dialog is destroyed.
QPushButton* PridejTlacitkoNapovedy(QBoxLayout* radek, int kontext, QWidget* dialog, const char* sekce)
{
    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), 1135);
    // In a Qt dialog push buttons are auto-default, and a focused one would take Enter away from
    // the default button.
    napoveda->setAutoDefault(false);
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    QObject::connect(napoveda, &QPushButton::clicked, dialog,
                     [kontext, dialog, sekce] { OtevriNapovedu(kontext, dialog, sekce); });
    radek->addWidget(napoveda);
    return napoveda;
}

// ---- CVxcDlgNastaveni ----

CVxcDlgNastaveni::CVxcDlgNastaveni(CVyxNastav& nastaveni, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Globální nastavení programu", IKONA_VYXCUT, IDC_NAPOVEDA), m_Nastaveni(nastaveni),
      m_pPredpony(&nastaveni.m_Predpony)
{
    setWindowTitle(QStringLiteral("Globální nastavení"));
    // Adding, removing and resetting surfaces work on this copy; the caller's list is replaced
    // only by onOk.
    for (const std::wstring& p : nastaveni.m_Povrchy)
        m_Povrchy.insert(p);

    auto* svisle = VytvorSloupecDialogu();

    // Global prefix and the drawing's one.
    auto* radekPredpony = new QHBoxLayout;
    auto* lPredpona = new QLabel(QStringLiteral("Předpona pro hladiny globální:"));
    // The edit is given the same IsValidPrefix that OnZmenaPredpony applies to the OK button, so a
    // change of the rule in that one function reaches both.
    m_pPredpona = ui::withControlId(new CCheckedEdit(IsValidPrefix, IsWordText, UpperCaseCharCallback, nullptr, nullptr, false, -1),
                      IDC_PREDPONA);
    m_pPredpona->setFixedWidth(m_pPredpona->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 16);
    lPredpona->setBuddy(m_pPredpona);
    auto* bPredpony = ui::withControlId(new QPushButton(QStringLiteral("...")), IDC_PREDPONY_DIALOG);
    bPredpony->setFixedWidth(bPredpony->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    m_pPredponaVykresu = ui::withControlId(new QLabel, IDC_PREDPONA_VYKRESU);
    m_pPredponaVykresu->setFont(TucnyFont());
    radekPredpony->addWidget(lPredpona);
    radekPredpony->addWidget(m_pPredpona);
    radekPredpony->addWidget(bPredpony);
    radekPredpony->addSpacing(16);
    radekPredpony->addWidget(m_pPredponaVykresu);
    radekPredpony->addWidget(new QLabel(QStringLiteral("(nastavená ve výkrese)")));
    radekPredpony->addStretch(1);
    svisle->addLayout(radekPredpony);

    auto* sloupce = new QHBoxLayout;
    sloupce->setSpacing(16);
    auto* levy = new QVBoxLayout;
    auto* pravy = new QVBoxLayout;
    levy->setSpacing(8);
    pravy->setSpacing(8);
    sloupce->addLayout(levy, 1);
    sloupce->addLayout(pravy, 1);
    svisle->addLayout(sloupce);

    // Left: connections, depth of new networks, unit, switches.
    auto* napojeni = new QGroupBox(QStringLiteral("Napojení odboček a přípojek"));
    auto* mNapojeni = new QGridLayout(napojeni);
    mNapojeni->setHorizontalSpacing(10);
    auto* usekOsa = ui::withControlId(new QRadioButton(QStringLiteral("Osa - osa")), IDC_USEK_OSA);
    auto* usekPrev = ui::withControlId(new QRadioButton(QStringLiteral("S převýšením")), IDC_USEK_PREVYSENI);
    auto* sachtaDno = ui::withControlId(new QRadioButton(QStringLiteral("Do dna")), IDC_SACHTA_DNO);
    auto* sachtaPrev = ui::withControlId(new QRadioButton(QStringLiteral("S převýšením")), IDC_SACHTA_PREVYSENI);
    // Each pair is a group of its own inside the same frame.
    auto* skupinaUsek = new QWidget;
    // Qt makes radio buttons with the same parent exclude each other. The layout gives this pair
    // the parent skupinaUsek; with all four directly in the frame, choosing one for the shaft
    // would clear the choice for the section.
    auto* hUsek = new QHBoxLayout(skupinaUsek);
    hUsek->setContentsMargins(0, 0, 0, 0);
    hUsek->addWidget(usekOsa);
    hUsek->addWidget(usekPrev);
    hUsek->addStretch(1);
    auto* skupinaSachta = new QWidget;
    auto* hSachta = new QHBoxLayout(skupinaSachta);
    hSachta->setContentsMargins(0, 0, 0, 0);
    hSachta->addWidget(sachtaDno);
    hSachta->addWidget(sachtaPrev);
    hSachta->addStretch(1);
    usekOsa->setChecked(true);
    sachtaDno->setChecked(true);
    mNapojeni->addWidget(new QLabel(QStringLiteral(" V úseku:")), 0, 0);
    mNapojeni->addWidget(skupinaUsek, 0, 1);
    mNapojeni->addWidget(new QLabel(QStringLiteral("V šachtě (lomu):")), 1, 0);
    mNapojeni->addWidget(skupinaSachta, 1, 1);
    auto* bPrevyseni = ui::withControlId(new QPushButton(QStringLiteral("Nastavit převýšení...")), IDC_NASTAVIT_PREVYSENI);
    mNapojeni->addWidget(bPrevyseni, 2, 0, 1, 2, Qt::AlignLeft);
    mNapojeni->setColumnStretch(1, 1);
    levy->addWidget(napojeni);

    auto* hloubka = new QGroupBox(QStringLiteral("Hloubka nových sítí"));
    auto* hHloubka = new QHBoxLayout(hloubka);
    auto* kryti = ui::withControlId(new QRadioButton(QStringLiteral("Krytí")), IDC_HLOUBKA_KRYTI);
    auto* kOse = ui::withControlId(new QRadioButton(QStringLiteral("K ose")), IDC_HLOUBKA_OSA);
    auto* keDnu = ui::withControlId(new QRadioButton(QStringLiteral("Ke dnu")), IDC_HLOUBKA_DNO);
    kryti->setChecked(true);
    hHloubka->addWidget(kryti);
    hHloubka->addWidget(kOse);
    hHloubka->addWidget(keDnu);
    hHloubka->addStretch(1);
    levy->addWidget(hloubka);

    auto* radekJednotek = new QHBoxLayout;
    auto* lJednotky = new QLabel(QStringLiteral("Implicitní jednoty pro výšky:"));
    m_pJednotky = ui::withControlId(new QComboBox, IDC_JEDNOTKY);
    // The index is the stored value: initDialog selects by TypJednotek and onOk writes
    // currentIndex back, so 0 is mm, 1 is m and 2 is cm. Reordering the items would change the
    // meaning of saved settings.
    m_pJednotky->addItems({QStringLiteral("mm"), QStringLiteral(" m"), QStringLiteral(" cm")});
    lJednotky->setBuddy(m_pJednotky);
    radekJednotek->addWidget(lJednotky);
    radekJednotek->addWidget(m_pJednotky);
    radekJednotek->addStretch(1);
    levy->addLayout(radekJednotek);

    const std::pair<int, const char*> kZaskrtavatka[] = {
        {IDC_VAROVAT_VYSKY, "Varovat při divných výškách"},
        {IDC_ZAROVNAVAT_POPISY, "Zarovnávat popisy s trasou"},
        {IDC_REGENEROVAT, "Regenerovat po načtení"},
        {IDC_KRIZENI_PO_NACTENI, "Gen. křížení po načtení"},
        {IDC_UCHOPENI, "Nastavovat uchopení"},
        {IDC_REZY_PRIPOJEK, "Kreslit řezy přípojek pod trasy"},
        {IDC_UKLADAT_PRI_ZAVRENI, "Ukládat při zavření automaticky"},
    };
    // Collects the controls in the order in which Tab visits them; the rest is appended as it is
    // built. A radio group is entered here by the button checked at the start, and the arrow keys
    // move inside the group.
    std::vector<QWidget*> poradi{m_pPredpona, bPredpony, usekOsa, sachtaDno, bPrevyseni, kryti, m_pJednotky};
    for (const auto& [id, text] : kZaskrtavatka) {
        auto* box = ui::withControlId(new QCheckBox(QString::fromUtf8(text)), id);
        levy->addWidget(box);
        poradi.push_back(box);
    }
    levy->addStretch(1);

    // Right: slopes, autosave, surfaces, the other dialogs.
    auto* sklony = new QGroupBox;
    auto* mSklony = new QGridLayout(sklony);
    mSklony->setHorizontalSpacing(6);
    // The three arrays run in step: index i picks the label, the edit and the spin button of one
    // slope and is also its index in m_dSklony. The slopes fill grid rows 0 to 2, which leaves row
    // 3 for the reset button.
    const std::array<const char*, 3> kTextySklonu = {"Splašková kanalizace:", "Dešťová kanalizace:", "Tlakové sítě:"};
    const std::array<int, 3> kIdSklonu = {IDC_SKLON0, IDC_SKLON1, IDC_SKLON2};
    const std::array<int, 3> kIdSpinu = {IDC_SPIN_SKLON0, IDC_SPIN_SKLON1, IDC_SPIN_SKLON2};
    const int sirkaCisla = fontMetrics().horizontalAdvance(QStringLiteral("0000.0")) + 16;
    for (std::size_t i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(kTextySklonu[i]));
        m_pSklony[i] = ui::withControlId(new CDoubleEdit(1, false, -1000.0, L"Musíte zadat desetinné číslo!!", L"Chybný vstup"),
                           kIdSklonu[i]);
        m_pSklony[i]->setFixedWidth(sirkaCisla);
        m_pSklony[i]->setAlignment(Qt::AlignRight);
        l->setBuddy(m_pSklony[i]);
        // The spin button goes from 0 to 100 and is not tied to its edit yet; initDialog does that
        // with SetBuddy.
        m_pSpinySklonu[i] = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 100.0, 1.0, 10.0), kIdSpinu[i]);
        const int r = static_cast<int>(i);
        mSklony->addWidget(l, r, 0);
        mSklony->addWidget(m_pSklony[i], r, 1);
        mSklony->addWidget(m_pSpinySklonu[i], r, 2);
        mSklony->addWidget(new QLabel(QStringLiteral("‰")), r, 3);
        poradi.push_back(m_pSklony[i]);
    }
    auto* bResetSklonu = ui::withControlId(new QPushButton(QStringLiteral("Resetovat")), IDC_RESET_SKLONU);
    mSklony->addWidget(bResetSklonu, 3, 1, 1, 3, Qt::AlignLeft);
    mSklony->setColumnStretch(4, 1);
    poradi.push_back(bResetSklonu);
    pravy->addWidget(sklony);

    auto* ukladani = new QGroupBox;
    auto* vUkladani = new QVBoxLayout(ukladani);
    m_pAutoUkladani = ui::withControlId(new QCheckBox(QStringLiteral("Automatické ukládání po intervalu")), IDC_AUTO_UKLADANI);
    vUkladani->addWidget(m_pAutoUkladani);
    auto* radekIntervalu = new QHBoxLayout;
    m_pInterval = ui::withControlId(new CDoubleEdit(0, false, -1000.0, L"Musíte zadat celé číslo", L"Chybný vstup"), IDC_INTERVAL);
    m_pInterval->setFixedWidth(sirkaCisla);
    m_pInterval->setAlignment(Qt::AlignRight);
    m_pSpinIntervalu = ui::withControlId(new CVyxDblSpinBtnCtrl(MIN_INTERVAL, MAX_INTERVAL, 1, 10), IDC_SPIN_INTERVAL);
    radekIntervalu->addSpacing(20);
    radekIntervalu->addWidget(m_pInterval);
    radekIntervalu->addWidget(m_pSpinIntervalu);
    radekIntervalu->addWidget(new QLabel(QStringLiteral("minut")));
    radekIntervalu->addStretch(1);
    vUkladani->addLayout(radekIntervalu);
    pravy->addWidget(ukladani);
    poradi.push_back(m_pAutoUkladani);
    poradi.push_back(m_pInterval);

    auto* povrchy = new QGroupBox;
    auto* vPovrchy = new QVBoxLayout(povrchy);
    auto* lPovrchy = new QLabel(QStringLiteral("Defaultní povrchy:"));
    m_pPovrchy = ui::withControlId(new QComboBox, IDC_POVRCHY);
    m_pPovrchy->setEditable(true);
    // By default an editable combo adds the typed text as an item on Enter. That would put an item
    // into the list that m_Povrchy does not hold, so new surfaces go through OnPridejPovrch alone.
    m_pPovrchy->setInsertPolicy(QComboBox::NoInsert);
    m_pPovrchy->setMinimumContentsLength(22);
    // Must follow setEditable(true), because a combo that is not editable has no line edit and
    // lineEdit() returns null.
    m_pPovrchy->lineEdit()->installEventFilter(this);
    lPovrchy->setBuddy(m_pPovrchy);
    auto* bPridej = ui::withControlId(new QPushButton(QStringLiteral("+")), IDC_PRIDEJ_POVRCH);
    auto* bOdeber = ui::withControlId(new QPushButton(QStringLiteral("-")), IDC_ODEBER_POVRCH);
    auto* bResetPovrchu = ui::withControlId(new QPushButton(QStringLiteral("Reset")), IDC_RESET_POVRCHU);
    const int sirkaMaleho = bPridej->fontMetrics().horizontalAdvance(QStringLiteral("++")) + 20;
    bPridej->setFixedWidth(sirkaMaleho);
    bOdeber->setFixedWidth(sirkaMaleho);
    auto* radekPovrchu = new QHBoxLayout;
    radekPovrchu->addWidget(m_pPovrchy, 1);
    radekPovrchu->addWidget(bPridej);
    radekPovrchu->addWidget(bOdeber);
    radekPovrchu->addWidget(bResetPovrchu);
    vPovrchy->addWidget(lPovrchy);
    vPovrchy->addLayout(radekPovrchu);
    pravy->addWidget(povrchy);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pPovrchy, bPridej, bOdeber, bResetPovrchu})
        poradi.push_back(w);

    auto* dalsi = new QGridLayout;
    dalsi->setHorizontalSpacing(8);
    m_pEditujMaterialy = ui::withControlId(new QPushButton(QStringLiteral("Edituj materiály...")), IDC_EDITUJ_MATERIALY);
    m_pVychoziMaterialy =
        ui::withControlId(new QPushButton(QStringLiteral("Nastav defaultní materiály...")), IDC_VYCHOZI_MATERIALY);
    auto* bKrizeni = ui::withControlId(new QPushButton(QStringLiteral("Křížení sítí...")), IDC_KRIZENI_SITI);
    auto* bKryti = ui::withControlId(new QPushButton(QStringLiteral("Krytí sítí...")), IDC_KRYTI_SITI);
    dalsi->addWidget(m_pEditujMaterialy, 0, 0);
    dalsi->addWidget(m_pVychoziMaterialy, 0, 1);
    dalsi->addWidget(bKrizeni, 1, 0);
    dalsi->addWidget(bKryti, 1, 1);
    pravy->addLayout(dalsi);
    pravy->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_pEditujMaterialy, m_pVychoziMaterialy, bKrizeni, bKryti})
        poradi.push_back(w);

    // Foot: help and About on the left, OK and Cancel on the right.
    auto* pata = new QHBoxLayout;
    auto* bNapoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    bNapoveda->setFixedWidth(sirkaMaleho);
    auto* bAbout = ui::withControlId(new QPushButton(QStringLiteral("About..")), IDC_ABOUT);
    pata->addWidget(bNapoveda);
    pata->addWidget(bAbout);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Cancel"));
    // Kept so that OnZmenaPredpony can switch OK on and off while the user types.
    m_pOk = ok;
    svisle->addLayout(pata);
    for (QWidget* w : std::initializer_list<QWidget*>{ok, zrusit, bNapoveda, bAbout})
        poradi.push_back(w);
    // Tab reaches help and About after OK and Cancel, although they stand to the left of them.
    for (std::size_t i = 1; i < poradi.size(); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);

    AddToolTip(IDC_PREDPONA, L"Předpona pro všechny hladiny vytvářené programem");
    AddToolTip(IDC_PREDPONY_DIALOG, L"Otevře dialog pro nastavení globálních a lokálních předpon");
    AddToolTip(IDC_USEK_OSA, L"Napojení přípojky mimo šachtu bude defaultně osa na osu");
    AddToolTip(IDC_USEK_PREVYSENI, L"Napojení přípojek mumi šachtu bude s nastaveným převýšením");
    AddToolTip(IDC_SACHTA_DNO, L"Napojení přípoky / trasy v šachtě (lomu) bude defaultně do dna");
    AddToolTip(IDC_SACHTA_PREVYSENI, L"Napojení přípoky / trasy v šachtě (lomu) bude defaultně s nastaveným převýšením");
    AddToolTip(IDC_HLOUBKA_KRYTI,
               L"Deafultní nastavení pro nové sítě - hloubka od terénu bude udávána k vrchu roury");
    AddToolTip(IDC_HLOUBKA_OSA, L"Deafultní nastavení pro nové sítě - hloubka od terénu bude udávána k ose roury");
    AddToolTip(IDC_HLOUBKA_DNO,
               L"Deafultní nastavení pro nové sítě - hloubka od terénu bude udávána ke dnu roury (niveletě)");
    AddToolTip(IDC_JEDNOTKY, L"Imlicitní jednotky pro výšky, jako je krytí, hloubka, převýšení, atd...");
    AddToolTip(IDC_VAROVAT_VYSKY, L"Varovat, pokud je zadána výška neodpovídající zvyklostem");
    AddToolTip(IDC_ZAROVNAVAT_POPISY, L"Otáčet směr popisů (odkazek) tlakové sítě podle směru trasy");
    AddToolTip(IDC_REGENEROVAT,
               L"Automaticky regenrovat data po načtení dat (zvolte, pokud program při načítání padá)");
    AddToolTip(IDC_KRIZENI_PO_NACTENI, L"Automaticky generovat křížení po načtení dat");
    AddToolTip(IDC_UCHOPENI, L"Automaticky nastavovat vhodné uchopení při výběru z výkresu");
    AddToolTip(IDC_REZY_PRIPOJEK, L"Vykreslovat řezy přípojek pro řezy tras (jinak budou vykreslovány vedle)");
    AddToolTip(IDC_UKLADAT_PRI_ZAVRENI,
               L"Při zavření okna neobrazí okno s dotazem na uložení a projekt automaticky uloží");
    AddToolTip(IDC_KRIZENI_SITI, L"Otevře dialog pro nastavení minimální vzdáleností pro křížení sítí");
    AddToolTip(IDC_KRYTI_SITI, L"Otevře dialog pro nastavení minimálního krytí pdole druhu sítě");
    AddToolTip(IDC_SKLON0, L"Spád přípojek pro automatické výpočty pro splaškovou kanalizaci");
    AddToolTip(IDC_SKLON1, L"Spád přípojek pro automatické výpočty pro dešťovou kanalizaci");
    AddToolTip(IDC_SKLON2, L"Spád přípojek pro automatické výpočty pro tlakové sítě");
    AddToolTip(IDC_RESET_SKLONU, L"Nastaví sklony na základní hodnoty programu");
    AddToolTip(IDC_AUTO_UKLADANI, L"Ukládat v průběhu práce automaticky po uvedeném intervalu");
    AddToolTip(IDC_INTERVAL, L"Interval automatického ukládání projektu, od 1 do 30 ti minut");
    AddToolTip(IDC_EDITUJ_MATERIALY, L"Otevře dialog pro editaci materiálů");
    AddToolTip(IDC_VYCHOZI_MATERIALY, L"Otevře dialog pro nastavení defaultních materiálů pro jednotlivé sítě");
    AddToolTip(IDC_POVRCHY, L"Seznam předdefinovaných povrchů pro všechny projekty");
    AddToolTip(IDC_PRIDEJ_POVRCH, L"Přidá další povrch do seznamu povrchů");
    AddToolTip(IDC_ODEBER_POVRCH, L"Vymaže aktuálně vybraný povrch ze seznamu povrchů");
    AddToolTip(IDC_RESET_POVRCHU, L"Resetuje seznam předdefinovaných povrchů na základní nastavení programu");

    // The handlers read the member widgets, so the connections are made once all of them exist.
    connect(bAbout, &QPushButton::clicked, this, [this] { OnAbout(); });
    connect(bPredpony, &QPushButton::clicked, this, [this] { OnDialogPredpon(); });
    connect(m_pPredpona, &QLineEdit::textChanged, this, [this] { OnZmenaPredpony(); });
    connect(bResetSklonu, &QPushButton::clicked, this, [this] { OnResetSklonu(); });
    connect(m_pAutoUkladani, &QCheckBox::toggled, this, [this] { OnAutomatickeUkladani(); });
    // textChanged fires for setText in code as well as for typing, unlike textEdited, so
    // OnZmenaIntervalu must cope with its own rewriting.
    connect(m_pInterval, &QLineEdit::textChanged, this, [this] { OnZmenaIntervalu(); });
    connect(m_pEditujMaterialy, &QPushButton::clicked, this, [this] { OnEditujMaterialy(); });
    connect(m_pVychoziMaterialy, &QPushButton::clicked, this, [this] { OnVychoziMaterialy(); });
    connect(bPridej, &QPushButton::clicked, this, [this] { OnPridejPovrch(); });
    connect(bOdeber, &QPushButton::clicked, this, [this] { OnOdeberPovrch(); });
    connect(bResetPovrchu, &QPushButton::clicked, this, [this] { OnResetPovrchu(); });
    connect(bNapoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });
}

CVxcDlgNastaveni::~CVxcDlgNastaveni() = default;

// Fills the controls in a fixed order: the prefix is fetched before the base class loads the
// controls through exchangeData, and everything that the exchange does not carry is set
// afterwards. The states that depend on loaded values are worked out last.
bool CVxcDlgNastaveni::initDialog()
{
    m_strPredpona = m_pPredpony->m_strGlobalni;
    CVxAcDialog::initDialog(); // loads the controls
    for (std::size_t i = 0; i < 3; ++i)
        m_pSpinySklonu[i]->SetBuddy(m_pSklony[i]);
    m_pJednotky->setCurrentIndex(m_Nastaveni.TypJednotek);
    // Has to precede the setText below, which fires OnZmenaIntervalu; that handler falls back on
    // m_nInterval when the number is out of range.
    m_nInterval = m_Nastaveni.CasUkladani;
    m_pSpinIntervalu->SetBuddy(m_pInterval);
    m_pInterval->setText(QString::number(m_nInterval));
    // Called directly because toggled fires only on a change: a box that starts unticked and is
    // loaded unticked sends no signal, and the interval would stay enabled.
    OnAutomatickeUkladani();
    NaplnPovrchy();
    ZobrazPredponuVykresu();
    // Both buttons work on the open project's catalogue, so without a project they are disabled;
    // their handlers test g_pProject again.
    m_pEditujMaterialy->setEnabled(g_pProject != nullptr);
    m_pVychoziMaterialy->setEnabled(g_pProject != nullptr);
    // An empty prefix loaded into an empty edit fires no textChanged, so the state of OK is set
    // here by hand.
    OnZmenaPredpony();
    m_pPredpona->setFocus();
    return true;
}

void CVxcDlgNastaveni::ZobrazPredponuVykresu()
{
    // If reading the drawing fails, Bezpecne shows the error and this text stays empty, so the
    // label is blank and the dialog still opens.
    std::wstring vykresu;
    Bezpecne([&] { vykresu = m_pPredpony->DejPredponuVykresu(); });
    // With the default format QLabel would render a text that looks like HTML as rich text; the
    // prefix must appear exactly as it is in the drawing.
    m_pPredponaVykresu->setTextFormat(Qt::PlainText);
    m_pPredponaVykresu->setText(QString::fromStdWString(vykresu));
}

// Moves values between members and controls, in the direction that dx gives. Slopes and prefix
// stop in the dialog's members, but the switches are written straight into m_Nastaveni, which is
// why onOk takes its snapshot before it calls updateData.
void CVxcDlgNastaveni::exchangeData(ui::DataExchange& dx)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (dx.saving()) {
            // The edit shows one decimal: a slope it shows untouched keeps all of its own.
            if (m_pSklony[i]->text() == m_ZobrazeneSklony[i])
                continue;
            // For example a slope of 12.34 is shown as 12.3. Left alone it never gets here and
            // stays 12.34; changed to 12.5 it is read and stored as 12.5.
            double v = 0;
            if (!m_pSklony[i]->GetValue(v))
                VYX_THROW("Nelze převést hodnotu z editboxu na číslo");
            // Reached only with a number that was read; a text that is not a number throws above,
            // and the callers that save do so inside Bezpecne.
            m_dSklony[i] = v;
        } else {
            ZobrazSklon(i);
        }
    }
    dx.text(IDC_PREDPONA, m_strPredpona);
    for (const BitPrepinace& b : kPrepinace)
        DDX_BitPrepinace(dx, b.id, m_Nastaveni.Glob_prepinace, b.bit);
}

// Makes Enter in the surface combo add the typed surface. Other events, and keys in other watched
// objects, go on to the base class.
bool CVxcDlgNastaveni::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_pPovrchy->lineEdit()) {
        // The cast holds because the type was tested as KeyPress first. Key_Enter is the key on
        // the numeric pad, Key_Return the main one.
        const int klavesa = static_cast<QKeyEvent*>(event)->key();
        if (klavesa == Qt::Key_Return || klavesa == Qt::Key_Enter) {
            OnPridejPovrch();
            // Returning true consumes the key; otherwise it would travel on and could press the
            // dialog's default button.
            return true;
        }
    }
    return CVxAcDialog::eventFilter(watched, event);
}

// Runs an action and shows a std::exception to the user instead of letting it leave the Qt slot. A
// return inside the action ends only the action, so a caller that must know whether it finished
// needs a flag of its own, as onOk has with hotovo.
void CVxcDlgNastaveni::Bezpecne(const std::function<void()>& akce)
{
    try {
        akce();
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

// Applies the dialog in three stages: snapshot, guarded writing, and either roll-back or close.
// The dialog stays open whenever a stage fails, with the user's input still in the controls.
void CVxcDlgNastaveni::onOk()
{
    if (!m_pPredpona->IsValid())
        return;
    // An OK that fails half way (the registry or the drawing refuses the prefix) puts back
    // what it had applied, so that Cancel afterwards leaves the settings as they were.
    const int32_t prepinace = m_Nastaveni.Glob_prepinace;
    const int32_t jednotky = m_Nastaveni.TypJednotek;
    // A full copy of the set, since the original is cleared and refilled below.
    const auto povrchy = m_Nastaveni.m_Povrchy;
    const std::wstring globalni = m_pPredpony->m_strGlobalni;
    bool predponaZapsana = false;
    bool hotovo = false;
    // The steps run from the cheap to the far-reaching: controls, settings in memory, stored
    // global prefix, drawing. hotovo becomes true only after the last one, so both an early return
    // and an exception count as failure.
    Bezpecne([&] {
        if (!updateData(true))
            return;
        m_Nastaveni.TypJednotek = m_pJednotky->currentIndex();
        m_Nastaveni.m_Povrchy.clear();
        for (const std::wstring& p : m_Povrchy)
            m_Nastaveni.m_Povrchy.insert(p);
        // UlozGlobalniPredponu takes no argument and stores what the object holds, so the member
        // is set first.
        m_pPredpony->m_strGlobalni = m_strPredpona;
        m_pPredpony->UlozGlobalniPredponu();
        // Set only once the store call has come back; if that call itself throws, the roll-back
        // does not store the prefix again.
        predponaZapsana = true;
        ZapisPredponuDoVykresu(m_pPredpony->m_strVykresu);
        hotovo = true;
    });
    if (!hotovo) {
        // Restored also when updateData returned false, since the exchange may have written some
        // switches by then.
        m_Nastaveni.Glob_prepinace = prepinace;
        m_Nastaveni.TypJednotek = jednotky;
        m_Nastaveni.m_Povrchy = povrchy;
        m_pPredpony->m_strGlobalni = globalni;
        // True when the drawing refused its prefix after the global one had been stored. The
        // member already holds the old value again, so the same store call writes the old prefix
        // back.
        if (predponaZapsana) {
            try {
                m_pPredpony->UlozGlobalniPredponu();
            } catch (const std::exception&) {
                // The failure was shown already; the stored prefix is the one just written.
            }
        }
        return;
    }
    // Read last, when nothing can fail any more. If the edit holds no usable number, m_nInterval
    // keeps the value the dialog opened with, and OK still goes through. The cast drops any
    // fraction.
    double interval = 0;
    if (m_pInterval->GetValue(interval))
        m_nInterval = static_cast<int32_t>(interval);
    endDialog(ui::ResultOk);
}

void CVxcDlgNastaveni::OnAbout()
{
    CVxcDlgAboutBox about(this);
    about.runModal();
}

// Passes the prefix as typed to the prefix dialog and shows what comes back.
void CVxcDlgNastaveni::OnDialogPredpon()
{
    Bezpecne([this] {
        // Saving first is needed because updateData(false) below reloads every exchanged control
        // from its member; slopes, ticks or a prefix typed since the last save would otherwise be
        // overwritten.
        if (!updateData(true))
            return;
        // No value means that there is nothing to take over, and the edit keeps its text.
        const std::optional<std::wstring> globalni = m_pPredpony->ZobrazDialog(&m_strPredpona);
        if (!globalni)
            return;
        m_strPredpona = *globalni;
        updateData(false);
        ZobrazPredponuVykresu();
    });
}

// Runs at each change of the prefix and keeps OK disabled while the text is not a valid prefix.
// onOk still asks the edit itself before it writes anything.
void CVxcDlgNastaveni::OnZmenaPredpony()
{
    if (m_pOk)
        m_pOk->setEnabled(IsValidPrefix(m_pPredpona->text().toStdWString()));
}

// Shows slope i and remembers the exact text shown. exchangeData compares the edit with that text
// to tell an untouched slope from a changed one, so a slope must be put into its edit through this
// method.
void CVxcDlgNastaveni::ZobrazSklon(std::size_t i)
{
    // Desetin() comes from the edit, so the text has as many decimals as the edit is set to.
    m_ZobrazeneSklony[i] = QString::fromStdWString(os::formatFixed(m_dSklony[i], m_pSklony[i]->Desetin()));
    m_pSklony[i]->setText(m_ZobrazeneSklony[i]);
}

// Puts back 20, 10 and 3 ‰, that is a fall of 2 m, 1 m and 0.3 m on 100 m of length. The fourth
// value has no edit in this dialog and is reset without being shown.
void CVxcDlgNastaveni::OnResetSklonu()
{
    // Only the slopes: the switches and the prefix keep what the user changed in the dialog.
    m_dSklony = {20.0, 10.0, 3.0, 0.0};
    for (std::size_t i = 0; i < 3; ++i)
        ZobrazSklon(i);
}

// Lets the interval be edited only while autosave is ticked. Disabling does not clear the edit,
// and onOk reads it in either state.
void CVxcDlgNastaveni::OnAutomatickeUkladani()
{
    const bool zapnuto = m_pAutoUkladani->isChecked();
    m_pInterval->setEnabled(zapnuto);
    m_pSpinIntervalu->setEnabled(zapnuto);
}

// Watches the interval while it is typed and undoes a number outside the limits. The fallback is
// the value from the opening of the dialog, not the last one typed, because m_nInterval is not
// updated before OK.
void CVxcDlgNastaveni::OnZmenaIntervalu()
{
    // The setText below fires textChanged and enters this method again; the flag ends that inner
    // call at once, so it cannot loop even if m_nInterval itself lies outside the limits.
    if (m_bPrepisujeInterval)
        return;
    double v = 0;
    const std::wstring text = m_pInterval->text().toStdWString();
    // An empty or half-typed text has to pass, or the user could not clear the edit to type a new
    // number.
    if (os::parseLeadingDouble(text, v) == 0 || !std::isfinite(v))
        return; // left to the edit's own check
    if (v >= MIN_INTERVAL && v <= MAX_INTERVAL)
        return;
    // With limits of 1 and 30 and an opening value of 10, typing 4 is accepted, and adding a 5
    // makes 45, which turns the edit back to 10.
    m_bPrepisujeInterval = true;
    m_pInterval->setText(QString::number(m_nInterval));
    m_bPrepisujeInterval = false;
}

void CVxcDlgNastaveni::OnEditujMaterialy()
{
    if (!g_pProject)
        return;
    // The editor works on a copy and writes it back into the project's catalogue on OK.
    Bezpecne([this] {
        CVyxMaterial* aktualni = nullptr;
        // Created before the editor opens and asked after it has closed, so it spans the whole
        // edit. If the editor throws, Zkontroluj is skipped and Bezpecne shows the error.
        CHlidacMaterialu hlidac(g_pProject);
        SpustEditorMaterialu(this, &g_pProject->GetMaterialy(), FILTR_EDITORU_NASTAVENI, aktualni);
        hlidac.Zkontroluj();
    });
}

void CVxcDlgNastaveni::OnVychoziMaterialy()
{
    if (!g_pProject)
        return;
    // What the dialog shows is not taken over: its result is of no use here.
    Bezpecne([this] {
        // The dialog lives on the stack and is gone when Run has returned, so nothing may keep a
        // pointer to it.
        CVxcDlgMatDefault dlg(this);
        dlg.Run(&g_pProject->GetMaterialy());
    });
}

// Rebuilds the combo from m_Povrchy and selects the first item that begins with vybrat; with an
// empty vybrat nothing is selected.
void CVxcDlgNastaveni::NaplnPovrchy(const std::wstring& vybrat)
{
    m_pPovrchy->clear();
    // The text is stored twice, as the label and as the item's data; OnOdeberPovrch looks the
    // surface up by the data.
    for (const std::wstring& p : m_Povrchy)
        m_pPovrchy->addItem(QString::fromStdWString(p), QString::fromStdWString(p));
    // Qt makes the first item added to an empty combo the current one. Index -1 undoes that and
    // empties the edit line, ready for a new surface.
    m_pPovrchy->setCurrentIndex(-1);
    if (m_pPovrchy->count() == 0 || vybrat.empty())
        return;
    const QString zacatek = QString::fromStdWString(vybrat);
    for (int i = 0; i < m_pPovrchy->count(); ++i) {
        if (m_pPovrchy->itemText(i).startsWith(zacatek)) {
            m_pPovrchy->setCurrentIndex(i);
            return;
        }
    }
}

// Splits the typed text at semicolons and adds each piece that is not empty and not yet listed.
// "a;;b" adds a and b and then selects a, the first new one.
void CVxcDlgNastaveni::OnPridejPovrch()
{
    // The registry keeps the list as one text with ";" after each surface: a typed ";"
    // ends a surface here as it does when the list is read back.
    const std::wstring text = m_pPovrchy->currentText().toStdWString();
    std::wstring prvniNovy;
    std::size_t zacatek = 0;
    // The test is <= so that the piece after the last semicolon is handled too, even when it is
    // empty. After that piece zacatek is size + 1, and the loop ends.
    while (zacatek <= text.size()) {
        // find gives npos when no semicolon is left; min turns it into the end of the text.
        const std::size_t konec = std::min(text.find(L';', zacatek), text.size());
        const std::wstring povrch = text.substr(zacatek, konec - zacatek);
        // The order of the tests matters: insert must run for every piece, so the question whether
        // a first new surface is already known comes after it.
        if (!povrch.empty() && m_Povrchy.insert(povrch).second && prvniNovy.empty())
            prvniNovy = povrch;
        zacatek = konec + 1;
    }
    // When nothing new was added the combo is not rebuilt, and the typed text stays in the edit
    // line.
    if (!prvniNovy.empty())
        NaplnPovrchy(prvniNovy);
}

void CVxcDlgNastaveni::OnOdeberPovrch()
{
    // The surface the combo shows: a text typed over the chosen one names another surface
    // (or none), and the chosen one, still listed, is not what the user sees removed.
    const int vybrany = m_pPovrchy->findText(m_pPovrchy->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (vybrany < 0)
        return;
    Bezpecne([this, vybrany] {
        // Read inside the action from the index found above; the combo is not changed in between,
        // so the index still fits.
        const std::wstring text = m_pPovrchy->itemData(vybrany).toString().toStdWString();
        auto it = m_Povrchy.find(text);
        if (it == m_Povrchy.end())
            VYX_THROW("Nelze najít položkucmbboxu v seznamu textů (povrchů)");
        // The combo keeps its items until it is filled again; a surface removed already is
        // not found a second time.
        m_Povrchy.erase(it);
    });
}

// Replaces the dialog's copy with the built-in surfaces and refills the combo with nothing
// selected. The settings themselves follow only on OK.
void CVxcDlgNastaveni::OnResetPovrchu()
{
    NastavPovrchyZRetezce(m_Povrchy, std::wstring());
    NaplnPovrchy();
}

void CVxcDlgNastaveni::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }

// Runs the settings dialog for a caller that keeps slopes and interval outside CVyxNastav. On
// true, hodnoty holds the new values; on false it is untouched. nastaveni is used by reference and
// is written by the dialog itself, so it must live until the call returns.
bool SpustDlgNastaveni(CVyxNastav& nastaveni, HodnotyDialoguNastaveni& hodnoty, QWidget* rodic)
{
    CVxcDlgNastaveni dlg(nastaveni, rodic);
    // Must be set before runModal, because the first loading of the controls shows these slopes.
    dlg.m_dSklony = hodnoty.sklony;
    dlg.m_nInterval = hodnoty.casUkladani;
    if (dlg.runModal() != ui::ResultOk)
        return false;
    hodnoty.sklony = dlg.m_dSklony;
    hodnoty.casUkladani = dlg.m_nInterval;
    return true;
}

// ---- CVxcDlgAboutBox ----

CVxcDlgAboutBox::CVxcDlgAboutBox(QWidget* rodic) : CVxAcDialog(IDD, rodic, std::wstring(), IKONA_VYXCUT, BEZ_NAPOVEDY)
{
    setWindowTitle(QStringLiteral("About VyxCut"));
    // The grid is installed on the dialog itself, without the column from VytvorSloupecDialogu
    // that the other dialogs start with. Row 5 is an 8 pixel gap and row 6 holds the button.
    auto* mrizka = new QGridLayout(this);
    mrizka->setContentsMargins(20, 20, 20, 14);
    mrizka->setHorizontalSpacing(20);
    mrizka->setVerticalSpacing(6);
    auto* ikona = new QLabel;
    ikona->setPixmap(Ikona().pixmap(32, 32));
    mrizka->addWidget(ikona, 0, 0, 5, 1, Qt::AlignTop);
    auto* program = ui::withControlId(new QLabel, IDC_PROGRAM);
    program->setFont(TucnyFont());
    mrizka->addWidget(program, 0, 1);
    mrizka->addWidget(ui::withControlId(new QLabel(QStringLiteral("Program na kreslení podéných řezů")), IDC_POPIS), 1, 1);
    // This label and the next two start empty, as the program name does; initDialog writes their
    // texts.
    mrizka->addWidget(ui::withControlId(new QLabel, IDC_VERZE), 2, 1);
    mrizka->addWidget(ui::withControlId(new QLabel, IDC_DATUM), 3, 1);
    mrizka->addWidget(ui::withControlId(new QLabel, IDC_PRO), 4, 1);
    mrizka->setColumnStretch(1, 1);
    auto* pata = new QHBoxLayout;
    pata->addStretch(1);
    auto* ok = ui::withControlId(new QPushButton(QStringLiteral("OK")), ui::ResultOk);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { onOk(); });
    pata->addWidget(ok);
    mrizka->setRowMinimumHeight(5, 8);
    mrizka->addLayout(pata, 6, 0, 1, 2);
}

// Writes version, build, date and product into the labels and calls the base class last, because
// the box is sized to the texts it finds.
bool CVxcDlgAboutBox::initDialog()
{
    // wcstol stops at the first character that is not part of a whole number, so a version text
    // such as "12.4" gives 12 here, while the heading shows the full text.
    const int verze = static_cast<int>(std::wcstol(VERZE_VYXCUT, nullptr, 10));
    const auto nastav = [this](int id, const QString& text) {
        // A label that is not found under its id is passed over.
        if (auto* l = control<QLabel>(id))
            l->setText(text);
    };
    nastav(IDC_PROGRAM, QStringLiteral("VyxCut, version %1, sestavení %2")
                            .arg(QString::fromWCharArray(VERZE_VYXCUT))
                            .arg(SESTAVENI_VYXCUT));
    nastav(IDC_VERZE, QStringLiteral("Verze: %1, sestavení: %2").arg(verze).arg(SESTAVENI_VYXCUT));
    nastav(IDC_DATUM, QStringLiteral("Datum: %1").arg(QString::fromWCharArray(DATUM_SESTAVENI)));
    std::wstring produkt;
    // Without a running host the product name stays empty and the line shows only "pro: ".
    if (host::Host* h = host::Host::instanceOrNull())
        produkt = h->settings().productName();
    nastav(IDC_PRO, QStringLiteral("pro: ") + QString::fromStdWString(produkt));
    // The base sizes the box to the texts.
    return CVxAcDialog::initDialog();
}
