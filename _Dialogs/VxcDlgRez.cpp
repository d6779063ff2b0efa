/*
 * Edits the drawing settings of one longitudinal profile, belonging either to a route (or
 * connection) or to a whole network. m_pRez points straight into the owner's settings, and
 * exchangeData carries values both ways between them and the controls, marking the owner as
 * modified only for real differences. Showing another owner first saves the controls into the old
 * settings, then moves the pointer and loads the new ones. Most commands follow the same order:
 * save the page, change the model, load the page again, because a later save writes back whatever
 * the page shows. While m_pRez is null nothing is saved, so it has to be cleared before its owner
 * goes away.
 */
#include "_Dialogs/VxcDlgRez.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxCutDef.h"
#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxRez.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgLomySR.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgNovaTrasa.h"
#include "_Dialogs/VxcDlgTrs.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "host/Host.h"
#include "os/Numbers.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <vector>

namespace {

constexpr const wchar_t* kHintPredponyRezu = L"Zadejte název bez '<>*:\\?'(platný název souboru Windows)";
// Option changes mark the owner: their own flag and the values' flag, which is what makes
// the project offer saving.
constexpr uint32_t ZMENA_VOLEB_REZU = 0x80 | ZMENA_HODNOTY;
// Marks a coordinate or a datum level as not set. The code compares with it exactly, so a typed
// level of -1000 is not taken over and a typed point with -1000 in it does not count as a known
// placement.
constexpr double NENI = -1000.0;

// One option of the flag word: bit, control, caption, tool tip.
struct VolbaRezu {
    // A single bit, tested and set alone by exchangeData, so the other bits of the word stay as
    // they are.
    uint32_t bit;
    // The id finds the control in exchangeData and for the tool tip, so it has to be unique on the
    // whole page.
    int id;
    const char* popis;
    const wchar_t* tip;
};

// Grouped as the page shows them.
const std::array<VolbaRezu, 3> kNadRezem = {{
    {0x1, 1069, "Druhy povrchů", L"Zobrazí tabulku nad řezem s popisy povrchů"},
    {0x2, 1070, "Čísla pozemků", L"Zobrazí tabulku nad řezem s čísly dotčených parcel KN"},
    {0x4, 1071, "Kat. území / obec", L"Zobrazí tabulku nad řezem s názvem obce a katatrálního území"},
}};
const std::array<VolbaRezu, 4> kPodRezem = {{
    {0x8, 1076, "Spády a délky", L"Zobrazí tabulku pod řezem s uvedením sklonů jednotlivých úseků"},
    {0x10, 1073, "Kapacity potrubí",
     L"Zobrazí tabulku pod řezem s uvedením průtokových kapacit a kapacitních rychlostí"},
    {0x20, 1074, "Průtoky v potrubí", L"Zobrazí tabulku pod řezem s uvedením zadaných průtoků potrubím a rychlostí"},
    {0x20000, 1085, "Typ uložení", L"Tabulka s popisem typu uložení potrubí"},
}};
const std::array<VolbaRezu, 6> kZobrazeni = {{
    {0x40, 1673, "Popis trasy", L"Zobrazí v hlavičce řezu popis trasy, je-li zadán"},
    {0x80, 1692, "Druh trasy", L"Zobrazí v hlavičce řezu druh trasy (např STL u plynu)"},
    {0x100, 1678, "SO", L"Zobrazí v hlavičce řezu název stavebního objektu, je-li zadán"},
    {0x200, 1693, "Překreslovat křížení",
     L"Při překlreslení řezu překreslí i vykreslené řezy sítí, se kterými se kříží"},
    {0x8000, 1679, "Nevykreslovat řez", L"Nevykresluje podélný řez trasy / přípojky"},
    {0x10000, 1680, "Nevykreslovat křížení", L"Nebude vykreslovat křížení v ostatních řezech"},
}};
const std::array<VolbaRezu, 3> kHloubky = {{
    {0x40000, 1683, "Hloubka nivelety", L"Přidá do řezu kótu hloubky nivelety"},
    {0x80000, 1684, "Hloubka výkopu", L"Přidá do řezu kótu hloubky výkopu"},
    {0x100000, 1685, "Krytí", L"Přidá do řezu kótu krytí"},
}};
const std::array<VolbaRezu, 5> kPripojky = {{
    {0x400, 1672, "Název", L"Zobrazí u značky přípojky název přípojky"},
    {0x800, 1695, "Popis", L"Zobrazí u značky přípojky popis přípojky, je-li zadán"},
    {0x1000, 1694, "Materiál", L"Zobrazí u značky přípojky materiál přípojky"},
    {0x2000, 1670, "DN", L"Zobrazí u značky přípojky dimenzi přípojky"},
    {0x4000, 1671, "Délka", L"Zobrazí u značky přípojky délku přípojky"},
}};
// These bits form a word of their own, m_uMaskaKopie, which tells NastavHodnotyRezu what to copy.
// They overlap the tables above on purpose of meaning only within that mask: 0x1 is the scale
// here, but surface types in kNadRezem.
const std::array<VolbaRezu, 6> kKopie = {{
    {0x1, 1083, "Měřítko", L"Nastaví měřítko řezu i pro ostatní níže vybrané řezy"},
    {0x2, 1190, "Zobrazení řezu", L"Nastaví zobrazení řezu i pro ostatní níže vybrané řezy"},
    {0x4, 1084, "Srov. rovinu", L"Nastaví srov. rovinu řezu i pro ostatní níže vybrané řezy"},
    {0x8, 1092, "Výška řezu", L"Nastaví fromát řezu i pro ostatní níže vybrané řezy"},
    {0x10, 1174, "Tabulky", L"Nastaví zobrazení tabulek i pro ostatní níže vybrané řezy"},
    {0x20, 1560, "Popis přípojek", L"Nastaví popis přípojek i pro ostatní níže vybrané řezy"},
}};
struct Format {
    int id;
    const char* popis;
    const wchar_t* tip;
};
// The stored format is a number from 0 to 3 and exchangeData clamps it to that range when loading,
// so a fifth entry would need that bound raised too.
const std::array<Format, 4> kFormaty = {{
    {1078, "1xA4", L"Výška řezu se vejde na výšku A4  (výška 285 mm)"},
    {1079, "1.5xA4", L"Výška řezu se vejde na výšku 1,5 A4  (výška 405 mm)"},
    {1080, "2xA4", L"Výška řezu se vejde na výšku A4  (výška cca 580 mm)"},
    {1081, "910 mm", L"Výška řezu se vejde na výšku A4  (výška cca 980 mm)"},
}};

// A template because arrays of different lengths are different types; the callback then sees the
// options in the order of the table.
template <std::size_t N>
void proVsechny(const std::array<VolbaRezu, N>& volby, const std::function<void(const VolbaRezu&)>& f)
{
    for (const VolbaRezu& v : volby)
        f(v);
}
// Goes through the five tables of m_uPriznaky. kKopie is left out because its bits belong to the
// copy mask, and exchangeData would otherwise write them into the profile's flags.
void kazdaVolba(const std::function<void(const VolbaRezu&)>& f)
{
    proVsechny(kNadRezem, f);
    proVsechny(kPodRezem, f);
    proVsechny(kZobrazeni, f);
    proVsechny(kHloubky, f);
    proVsechny(kPripojky, f);
}

bool jeOstatni(const CVyxBaseUsek* vlastnik)
{
    // A missing owner and an owner without a network type both count as "not other", so the
    // options that depend on this stay enabled for them.
    const int32_t* typ = vlastnik ? vlastnik->GetTypSite() : nullptr;
    return typ && (*typ & SIT_OSTATNI);
}

// The owner of a settings object as a model object.
CVyxBaseUsek* vlastnikRezu(const CVyxRez* rez) { return rez ? rez->GetVlastnik() : nullptr; }

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgRez::CVxcDlgRez() : CVyxTabsDialog(IDD, L"Řezy", CVyxTabsTreeDialog::BARVA)
{
    // Fixed widths are counted in average characters, so the edits grow with the font of the page.
    const int znak = fontMetrics().averageCharWidth();
    auto popisek = [](int id, const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text));
        if (id)
            ui::setControlId(l, id);
        return l;
    };
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // Qt makes push buttons in a QDialog auto-default, and Enter in an edit could then press
        // one of them instead of only confirming the text.
        b->setAutoDefault(false);
        return b;
    };
    auto skupina = [](const char* titulek) { return new QGroupBox(QString::fromUtf8(titulek)); };
    auto volby = [&](QGroupBox* g, auto& seznam, int sloupcu) {
        auto* m = new QGridLayout(g);
        m->setContentsMargins(6, 2, 6, 2);
        m->setVerticalSpacing(1);
        int i = 0;
        for (const VolbaRezu& v : seznam) {
            // Fills the grid row by row. With two columns the fourth option (i = 3) lands in row
            // 1, column 1; with one column the row is simply i.
            m->addWidget(ui::withControlId(new QCheckBox(QString::fromUtf8(v.popis)), v.id), i / sloupcu, i % sloupcu);
            ++i;
        }
    };

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 6, 8, 6);
    sloupec->setSpacing(4);

    // The route: names and lengths across the page.
    auto* hlava = new QHBoxLayout;
    hlava->addWidget(popisek(IDC_NAZEV, "Stoka SA"));
    hlava->addSpacing(12);
    hlava->addWidget(popisek(IDC_SIT, ""), 1);
    sloupec->addLayout(hlava);
    auto* delky = new QHBoxLayout;
    delky->addWidget(popisek(IDC_DELKA, ""));
    delky->addSpacing(12);
    delky->addWidget(popisek(IDC_DELKA_PAPIR, ""), 1);
    sloupec->addLayout(delky);

    // Left: texts, scales, datum, format, placement, copying; right: the options.
    auto* dvojice = new QHBoxLayout;
    dvojice->setSpacing(8);
    auto* vlevo = new QVBoxLayout;
    vlevo->setSpacing(4);
    auto* vpravo = new QVBoxLayout;
    vpravo->setSpacing(4);
    dvojice->addLayout(vlevo, 1);
    dvojice->addLayout(vpravo, 1);
    sloupec->addLayout(dvojice, 1);

    auto* texty = new QGridLayout;
    texty->setHorizontalSpacing(6);
    texty->setVerticalSpacing(3);
    auto* popis = ui::withControlId(new QLineEdit, IDC_POPIS);
    // exchangeData hands the same limit to MezTextu, so the two places have to use the same
    // constant.
    popis->setMaxLength(CVxcDlgTrs::MAX_POPIS);
    auto* so = ui::withControlId(new QLineEdit, IDC_SO);
    so->setMaxLength(CVxcDlgTrs::MAX_SO);
    so->setFixedWidth(znak * 12);
    auto* kratky = ui::withControlId(new QLineEdit, IDC_KRATKY_NAZEV);
    kratky->setReadOnly(true);
    kratky->setFixedWidth(znak * 10);
    m_pPredpona = ui::withControlId(new CCheckedEdit(IsValidFileName, IsValidFileName, nullptr, kHintPredponyRezu,
                                                     TEXT_NENI_PLATNY_NAZEV, false, MAX_PREDPONA),
                                    IDC_PREDPONA);
    m_pPredpona->setFixedWidth(znak * 12);
    // Display only: exchangeData fills this edit on loading and does not read it back on saving.
    m_pPredpona->setReadOnly(true);
    texty->addWidget(popisek(IDC_POPIS_POPIS, "Popis:"), 0, 0);
    texty->addWidget(popis, 0, 1, 1, 3);
    texty->addWidget(popisek(IDC_SO_POPIS, "SO:"), 1, 0);
    texty->addWidget(so, 1, 1);
    texty->addWidget(popisek(IDC_KRATKY_NAZEV_POPIS, "Zkrác. název:"), 1, 2, Qt::AlignRight);
    texty->addWidget(kratky, 1, 3);
    texty->addWidget(popisek(IDC_PREDPONA_POPIS, "Název lomů:"), 2, 0);
    texty->addWidget(m_pPredpona, 2, 1);
    texty->setColumnStretch(1, 1);
    vlevo->addLayout(texty);

    auto* meritka = new QHBoxLayout;
    meritka->addWidget(popisek(IDC_MERITKO_POPIS, "Měřítko:"));
    meritka->addWidget(popisek(IDC_JEDNA_KU, "1: "));
    // The scales take whole numbers only: other text is refused as it is typed or set.
    auto* mx = ui::withControlId(new CCheckedEdit(KONTROLA_CELE_CISLO), IDC_MERITKO_X);
    mx->setFixedWidth(znak * 7);
    m_pSpinX = ui::withControlId(new CVyxUpDownCtrl, IDC_SPIN_X);
    meritka->addWidget(mx);
    meritka->addWidget(m_pSpinX);
    meritka->addWidget(popisek(IDC_LOMITKO, "/ "));
    auto* my = ui::withControlId(new CCheckedEdit(KONTROLA_CELE_CISLO), IDC_MERITKO_Y);
    my->setFixedWidth(znak * 7);
    m_pSpinY = ui::withControlId(new CVyxUpDownCtrl, IDC_SPIN_Y);
    meritka->addWidget(my);
    meritka->addWidget(m_pSpinY);
    meritka->addStretch(1);
    vlevo->addLayout(meritka);
    auto* rovina = new QHBoxLayout;
    rovina->addWidget(popisek(IDC_SR_POPIS, "Srovnávací rovina:"));
    m_pSR = ui::withControlId(new CDoubleEdit(3, false, NENI, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), IDC_SR);
    m_pSR->setFixedWidth(znak * 11);
    m_pSpinSR = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 1000.0, 0.5, 5.0), IDC_SPIN_SR);
    rovina->addWidget(m_pSR);
    rovina->addWidget(m_pSpinSR);
    rovina->addWidget(tlacitko(IDC_AUTO_SR, "Auto"));
    rovina->addWidget(tlacitko(IDC_LOMY_SR, "Lomy SR..."));
    rovina->addStretch(1);
    vlevo->addLayout(rovina);

    auto* vyska = skupina("Výška řezu");
    auto* vyskaRadek = new QHBoxLayout(vyska);
    vyskaRadek->setContentsMargins(6, 2, 6, 2);
    for (const Format& f : kFormaty)
        vyskaRadek->addWidget(ui::withControlId(new QRadioButton(QString::fromUtf8(f.popis)), f.id));
    vyskaRadek->addStretch(1);
    vlevo->addWidget(vyska);
    auto* druh = ui::withControlId(skupina("Druh trasy"), IDC_DRUH_TRASY);
    auto* druhRadek = new QHBoxLayout(druh);
    druhRadek->setContentsMargins(6, 2, 6, 2);
    // The three buttons take consecutive ids, which initDialog counts through when connecting
    // them. Their order has to follow the numbers of GetPodtypSite, since exchangeData passes that
    // number through the radio group.
    druhRadek->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Gravitační")), IDC_GRAVITACNI));
    druhRadek->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Tlaková")), IDC_GRAVITACNI + 1));
    druhRadek->addWidget(ui::withControlId(new QRadioButton(QStringLiteral("Podtlaková")), IDC_GRAVITACNI + 2));
    druhRadek->addStretch(1);
    DrzMisto(druh);
    vlevo->addWidget(druh);

    auto* umisteni = skupina("Umístění řezu");
    auto* um = new QGridLayout(umisteni);
    um->setContentsMargins(6, 2, 6, 2);
    um->setVerticalSpacing(2);
    m_pX = ui::withControlId(new CDoubleEdit(3, false, NENI, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), IDC_X);
    m_pY = ui::withControlId(new CDoubleEdit(3, false, NENI, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), IDC_Y);
    um->addWidget(popisek(IDC_X_POPIS, "X:"), 0, 0);
    um->addWidget(m_pX, 0, 1);
    um->addWidget(popisek(IDC_Y_POPIS, "Y:"), 0, 2);
    um->addWidget(m_pY, 0, 3);
    um->addWidget(tlacitko(IDC_PICK, "Pick..."), 0, 4);
    um->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Automatické umístění")), IDC_AUTOMATICKY), 1, 0, 1, 2);
    um->addWidget(tlacitko(IDC_GENERUJ, "Generuj umístění.."), 1, 2, 1, 2);
    um->addWidget(tlacitko(IDC_RESETUJ, "Resetuj"), 1, 4);
    um->setColumnStretch(1, 1);
    um->setColumnStretch(3, 1);
    vlevo->addWidget(umisteni);

    auto* kopie = skupina("Kopírovat nastavení do...");
    auto* km = new QGridLayout(kopie);
    km->setContentsMargins(6, 2, 6, 2);
    km->setVerticalSpacing(2);
    int i = 0;
    for (const VolbaRezu& v : kKopie) {
        // Three boxes a row: the six options fill rows 0 and 1, which is why the "Také pro:" row
        // below is added as row 2. A seventh option would collide with it.
        km->addWidget(ui::withControlId(new QCheckBox(QString::fromUtf8(v.popis)), v.id), i / 3, i % 3);
        ++i;
    }
    m_pTakePro = ui::withControlId(new QComboBox, IDC_TAKE_PRO);
    // Qt shows this text while no item is current, the state NaplnTakePro leaves the list in.
    m_pTakePro->setPlaceholderText(QStringLiteral("Vyber ze seznamu...."));
    m_pTakePro->setMinimumContentsLength(16);
    km->addWidget(new QLabel(QStringLiteral("Také pro:")), 2, 0);
    km->addWidget(m_pTakePro, 2, 1, 1, 2);
    vlevo->addWidget(kopie);
    vlevo->addStretch(1);

    // The options, grouped as the profile shows them.
    auto* tabulky = new QHBoxLayout;
    auto* nad = skupina("Tabulky nad řezem");
    volby(nad, kNadRezem, 1);
    auto* pod = skupina("Tabulky pod řezem");
    volby(pod, kPodRezem, 1);
    tabulky->addWidget(nad);
    tabulky->addWidget(pod);
    vpravo->addLayout(tabulky);
    auto* zobrazeni = skupina("Nastavení zobrazení řezu");
    volby(zobrazeni, kZobrazeni, 2);
    vpravo->addWidget(zobrazeni);
    auto* popisy = new QHBoxLayout;
    auto* hloubky = skupina("Popis hloubek v řezu");
    volby(hloubky, kHloubky, 1);
    auto* pripojky = skupina("Popis přípojek");
    volby(pripojky, kPripojky, 1);
    popisy->addWidget(hloubky, 0, Qt::AlignTop);
    popisy->addWidget(pripojky);
    vpravo->addLayout(popisy);
    vpravo->addStretch(1);

    auto* pata = new QHBoxLayout;
    pata->addWidget(tlacitko(IDC_VYKRESLI, "Vykreslit řez..."));
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda);
    sloupec->addLayout(pata);
    kazdaVolba([this](const VolbaRezu& v) { AddToolTip(v.id, v.tip); });
    // The copy boxes are not part of kazdaVolba, so they get their tips separately.
    for (const VolbaRezu& v : kKopie)
        AddToolTip(v.id, v.tip);
    for (const Format& f : kFormaty)
        AddToolTip(f.id, f.tip);
    AddToolTip(IDC_POPIS, L"Popis vybrané trasy (volitený)");
    AddToolTip(IDC_SO, L"Označení stavebního objektu trasy (volitený)");
    AddToolTip(IDC_PREDPONA, L"Prefix názvu bodu vybrané trasy");
    AddToolTip(IDC_MERITKO_X, L"Měřítko délek řezu");
    AddToolTip(IDC_SPIN_X, L"Měřítko délek řezu");
    AddToolTip(IDC_MERITKO_Y, L"Měřítko výšek řezu");
    AddToolTip(IDC_SPIN_Y, L"Měřítko výšek řezu");
    AddToolTip(IDC_SR, L"Srovnávací rovina [m n.m.]");
    AddToolTip(IDC_SPIN_SR, L"Srovnávací rovina [m n.m.]");
    AddToolTip(IDC_LOMY_SR, L"Otevře dialog pro definici lomů srovnávací roviny");
    AddToolTip(IDC_AUTO_SR, L"Nastaví srovnávací rovinu optimálně podle definovaných výšek trasy");
    AddToolTip(IDC_X, L"Pozice umístění řezu na výkrese (x bodu)");
    AddToolTip(IDC_Y, L"Pozice umístění řezu na výkrese (y bodu)");
    AddToolTip(IDC_PICK, L"Zadat pozici tohoto řezu výběrem bodu ve výkrese");
    AddToolTip(IDC_GENERUJ, L"Generovat umístění všech řezů (všech sítí) automaticky (od zadaného bodu)");
    AddToolTip(IDC_RESETUJ, L"Znovu generovat umístění všech řezů (všech sítí)");
    AddToolTip(IDC_AUTOMATICKY, L"Bod je / bude nastaven automaticky");
    AddToolTip(IDC_VYKRESLI, L"Vykreslí řez");
    AddToolTip(IDC_TAKE_PRO, L"Nastaví výše zvolené i pro vybrané řezy.....");
}

// The widgets are Qt children of the page and go with it. The settings behind m_pRez belong to a
// route or network and are not deleted here.
CVxcDlgRez::~CVxcDlgRez() = default;

// Connects the controls made by the constructor and leaves the page disabled until a route or
// network is shown. The base class is set up first.
bool CVxcDlgRez::initDialog()
{
    CVyxTabsDialog::initDialog();
    // With no settings shown, VezmiZmenu and UlozOvladace return at once, so nothing raised during
    // the setup can reach a model object.
    m_pRez = nullptr;
    const QFont normalni = ui::toQFont(FontNormalni());
    const QFont tucny = TucnyFont();
    if (QWidget* w = control(IDC_NAZEV))
        w->setFont(normalni);
    for (int id : {int(IDC_MERITKO_POPIS), int(IDC_JEDNA_KU), int(IDC_LOMITKO), int(IDC_MERITKO_X),
                   int(IDC_MERITKO_Y), int(IDC_SR_POPIS), int(IDC_SR)})
        if (QWidget* w = control(id))
            w->setFont(tucny);
    m_pSpinX->SetBuddy(control(IDC_MERITKO_X));
    m_pSpinY->SetBuddy(control(IDC_MERITKO_Y));
    // The arrows step by 50, by 100 once held for a second; the position is the scale typed.
    for (CVyxUpDownCtrl* spin : {m_pSpinX, m_pSpinY}) {
        spin->SetAccel({{0, 50}, {1, 100}});
        spin->SetBuddyInt(true);
    }
    // The range starts at 0, but KrokMeritka does not write less than 1 and exchangeData refuses a
    // typed 0.
    m_pSpinX->SetRange(0, MAX_MERITKO_X);
    m_pSpinY->SetRange(0, MAX_MERITKO_Y);
    // KrokMeritka writes the new scale itself. The increment is asked for at each step because it
    // changes while the arrow is held.
    m_pSpinX->NastavObsluhuKroku([this](int pozice, int krok) {
        KrokMeritka(IDC_MERITKO_X, pozice, krok, m_pSpinX->Prirustek(), MAX_MERITKO_X);
        return false;
    });
    m_pSpinY->NastavObsluhuKroku([this](int pozice, int krok) {
        KrokMeritka(IDC_MERITKO_Y, pozice, krok, m_pSpinY->Prirustek(), MAX_MERITKO_Y);
        return false;
    });
    // No step handler is needed here: the steps of this spin arrive in onMessage as WM_VX_HODNOTA.
    m_pSpinSR->SetBuddy(m_pSR);

    // Connects a button to a member function without parameters. An id without a button is
    // skipped.
    auto klik = [this](int id, auto obsluha) {
        if (auto* b = control<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, obsluha] {
                // Exceptions must not leave a Qt slot, so a failing command ends here with a
                // message and the page goes on working.
                try {
                    (this->*obsluha)();
                } catch (const std::exception& e) {
                    UkazVyjimku(e, this);
                }
            });
    };
    klik(IDC_AUTO_SR, &CVxcDlgRez::OnAutoSR);
    klik(IDC_AUTOMATICKY, &CVxcDlgRez::OnAutomatickeUmisteni);
    klik(IDC_PICK, &CVxcDlgRez::OnPick);
    klik(IDC_VYKRESLI, &CVxcDlgRez::OnVykresli);
    klik(IDC_LOMY_SR, &CVxcDlgRez::OnLomySR);
    // OnGeneruj takes an argument, which klik cannot pass on: true asks for the base point, false
    // lays the profiles out from the one stored in the project.
    if (auto* b = control<QAbstractButton>(IDC_GENERUJ))
        connect(b, &QAbstractButton::clicked, this, [this] {
            try {
                OnGeneruj(true);
            } catch (const std::exception& e) {
                UkazVyjimku(e, this);
            }
        });
    if (auto* b = control<QAbstractButton>(IDC_RESETUJ))
        connect(b, &QAbstractButton::clicked, this, [this] {
            try {
                OnGeneruj(false);
            } catch (const std::exception& e) {
                UkazVyjimku(e, this);
            }
        });
    // The activated signal comes only from a choice by the user. With currentIndexChanged, filling
    // the list in NaplnTakePro could start a copy by itself.
    connect(m_pTakePro, &QComboBox::activated, this, [this](int index) {
        try {
            OnTakePro(index);
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
        }
    });
    // The textEdited signal comes from typing and not from setText, so loading a route does not
    // tick or clear the boxes that OnZmenaTextu controls.
    for (int id : {int(IDC_POPIS), int(IDC_SO)})
        if (auto* e = control<QLineEdit>(id))
            connect(e, &QLineEdit::textEdited, this, [this, id] { OnZmenaTextu(id); });
    // A change goes into the route or network as it is made (a box clicked, an edit left or
    // confirmed), as leaving the page would take it: "Konec" or "Uložit" right after it
    // finds it, asks about it and saves it.
    auto vezmi = [this] { VezmiZmenu(); };
    // Collects the controls whose click is saved at once. The automatic placement box is not among
    // them, as it has its own handler, nor are the copy boxes, which change nothing in the model.
    std::vector<int> boxy;
    kazdaVolba([&](const VolbaRezu& v) { boxy.push_back(v.id); });
    for (const Format& f : kFormaty)
        boxy.push_back(f.id);
    for (int i = 0; i < 3; ++i)
        boxy.push_back(IDC_GRAVITACNI + i);
    for (int id : boxy)
        if (auto* b = control<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, vezmi);
    // The datum edit is missing here because its value comes through WM_VX_HODNOTA. The
    // editingFinished signal comes on Enter and when the focus leaves, so half-typed numbers are
    // not saved.
    for (int id : {int(IDC_MERITKO_X), int(IDC_MERITKO_Y), int(IDC_X), int(IDC_Y), int(IDC_POPIS), int(IDC_SO)})
        if (auto* e = control<QLineEdit>(id))
            connect(e, &QLineEdit::editingFinished, this, vezmi);
    // Nothing shown yet.
    PovolVse(false);
    return true;
}

// ---------------------------------------------------------------------------------------
// Controls

void CVxcDlgRez::Povol(int id, bool povolit)
{
    // An id without a control is ignored, so callers need not know which controls exist.
    QWidget* w = control(id);
    if (!w)
        return;
    // Disabling touches this one control only; the group box around it stays usable for its
    // neighbours.
    w->setEnabled(povolit);
    // A control enabled inside a disabled group box would stay grey: the boxes around it
    // are enabled too (their other controls keep their own disabled state).
    if (povolit)
        for (QWidget* rodic = w->parentWidget(); rodic && rodic != this; rodic = rodic->parentWidget())
            rodic->setEnabled(true);
}

void CVxcDlgRez::Zobraz(int id, bool zobrazit)
{
    if (QWidget* w = control(id))
        w->setVisible(zobrazit);
}

// Gives every child widget its own state, not just the outer ones. After PovolVse(false) one
// control can therefore be switched on by Povol while its neighbours in the same box stay grey.
void CVxcDlgRez::PovolVse(bool povolit)
{
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setEnabled(povolit);
    // Child widgets that are windows of their own, such as popups, are left alone.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->isWindow())
            w->setEnabled(povolit);
    // Help stays available even when the rest of the page is disabled.
    Povol(IDC_NAPOVEDA, true);
}

// Saves a change right after it was made; initDialog connects it to the boxes and edits, and
// KrokMeritka calls it after a step.
void CVxcDlgRez::VezmiZmenu()
{
    // Skips signals raised by loading and calls that come back in while a save is running. The
    // message about a wrong scale takes the focus from the edit, which raises editingFinished
    // again; without m_bBeru that would start a second save inside the first.
    if (m_bNacitam || m_bBeru || !m_pRez)
        return;
    m_bBeru = true;
    try {
        UlozOvladace();
        // A new length scale gives another length on paper.
        if (auto* trasa = dynamic_cast<CVyxTrasa*>(vlastnikRezu(m_pRez)))
            ZobrazDelkuNaPapiru(*trasa);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
    // Reached after a caught exception as well, so one failed save does not block the later ones.
    m_bBeru = false;
}

void CVxcDlgRez::ZobrazDelkuNaPapiru(const CVyxTrasa& trasa)
{
    // The chainage of the last point is the length of the route; a route without points counts as
    // 0 m.
    const double delka = trasa.GetPosledniBod() ? trasa.GetPosledniBod()->GetStaniceni() : 0.0;
    const int meritko = CVyxRez::PlatneMeritko(trasa.GetRez().m_iMeritkoX);
    // Metres become millimetres and are divided by the length scale, then cut to a whole number:
    // 123.45 m at 1:500 gives 246.9, shown as 246 mm.
    if (auto* l = control<QLabel>(IDC_DELKA_PAPIR))
        l->setText(QString::fromStdWString(
            FormatujZpravu(L"Délka řezu na papíru: %i mm", static_cast<int>(delka * 1000.0 / meritko))));
}

// Rounds to multiples instead of adding the increment. With an increment of 50, a scale of 120
// goes up to (2 + 1) * 50 = 150 and down to (3 - 1) * 50 = 100. From 50 down the result is 0,
// which is raised to 1, and from 1 up it is 50 again.
void CVxcDlgRez::KrokMeritka(int idEditu, int pozice, int krok, int prirustek, int maximum)
{
    // A disabled edit ignores the arrows. The test of the increment also protects the divisions
    // below.
    auto* e = control<QLineEdit>(idEditu);
    if (!e || !e->isEnabled() || krok == 0 || prirustek <= 0)
        return;
    // To the next multiple of the increment in the step's direction, never below 1 nor
    // above the maximum (a scale of 0 would divide the paper length by 0).
    int nova = krok > 0 ? (pozice / prirustek + 1) * prirustek : ((pozice + prirustek - 1) / prirustek - 1) * prirustek;
    // C++ division cuts towards zero, so -120 with an increment of 50 would give -50 and end as 1.
    // A step up from a negative position goes to the first multiple instead.
    if (pozice < 0 && krok > 0)
        nova = prirustek;
    nova = std::clamp(nova, 1, maximum);
    e->setText(QString::number(nova));
    // Text set from code raises no editingFinished, so the new scale has to be saved explicitly.
    VezmiZmenu();
}

// Loads the controls from the settings through exchangeData. Anything typed and not yet saved is
// overwritten, so commands call UlozOvladace before they get here.
void CVxcDlgRez::NactiOvladace()
{
    // Handlers that run while the controls are being filled see this flag and leave the model
    // alone.
    m_bNacitam = true;
    updateData(false);
    m_bNacitam = false;
    ObarviPopisky();
}

// Saves the controls into the settings shown; with none shown there is nothing to do and the
// result is true. Commands that work with the values stop on false, while switching to another
// owner goes on regardless.
bool CVxcDlgRez::UlozOvladace()
{
    if (!m_pRez)
        return true;
    // exchangeData has no return value and reports a scale out of range only through this flag, so
    // it is cleared before the exchange and tested after it.
    m_bChybaMeritka = false;
    return updateData(true) && !m_bChybaMeritka;
}

// Runs in both directions, depending on dx.saving(). When saving, each value is compared with the
// model, the kinds of change are collected in zmeny and the owner is marked once at the end.
void CVxcDlgRez::exchangeData(ui::DataExchange& dx)
{
    // A description or SO text longer than the edits take (another program's file) is shown
    // whole and written back as it is while the user leaves it alone.
    auto textPole = [this](int id) {
        auto* e = control<QLineEdit>(id);
        return e ? e->text().toStdWString() : std::wstring();
    };
    // For a network this is null, and the page's own strings are then used for the length limits.
    const auto* trasaRezu = dynamic_cast<const CVyxTrasa*>(vlastnikRezu(m_pRez));
    const bool ukladani = dx.saving();
    const std::wstring& popis = ukladani && trasaRezu ? trasaRezu->GetPopis() : m_strPopis;
    const std::wstring& so = ukladani && trasaRezu ? trasaRezu->GetSO() : m_strSO;
    dx.text(IDC_POPIS, m_strPopis, MezTextu(ukladani, popis, textPole(IDC_POPIS), CVxcDlgTrs::MAX_POPIS));
    dx.text(IDC_SO, m_strSO, MezTextu(ukladani, so, textPole(IDC_SO), CVxcDlgTrs::MAX_SO));
    // The prefix goes only from the model to the page.
    if (!dx.saving())
        dx.text(IDC_PREDPONA, m_strPredpona);
    // The copy mask belongs to the page, not to the profile. It survives switching to another
    // route, and changing it does not mark anything as modified.
    for (const VolbaRezu& v : kKopie) {
        bool b = (m_uMaskaKopie & v.bit) != 0;
        dx.check(v.id, b);
        if (dx.saving())
            m_uMaskaKopie = b ? (m_uMaskaKopie | v.bit) : (m_uMaskaKopie & ~v.bit);
    }
    // Without settings only the fields owned by the page itself are exchanged.
    if (!m_pRez)
        return;
    CVyxRez& rez = *m_pRez;
    CVyxBaseUsek* vlastnik = vlastnikRezu(m_pRez);
    uint32_t zmeny = 0;

    // Scales: whole numbers of at least 1 (the paper length and the drawing divide by them).
    auto meritko = [&](int id, int32_t& hodnota, int maximum) {
        // The number is read into a copy, so a wrong scale does not get into the settings even for
        // a moment.
        int n = hodnota;
        dx.number(id, n);
        if (!dx.saving() || dx.failed())
            return;
        if (n < 1 || n > maximum) {
            ui::messageBox(this, L"Měřítko musí být celé číslo od 1 do " + std::to_wstring(maximum) + L".",
                           TEXT_CHYBNY_VSTUP, ui::Buttons::Ok, ui::Icon::Error);
            if (QWidget* w = control(id)) {
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    e->setText(QString::number(hodnota));
                w->setFocus();
            }
            // The exchange goes on with the other fields; the flag makes UlozOvladace return false
            // so that a command such as drawing does not start.
            m_bChybaMeritka = true;
            return;
        }
        if (n != hodnota)
            zmeny |= ZMENA_HODNOTY;
        hodnota = n;
    };
    meritko(IDC_MERITKO_X, rez.m_iMeritkoX, MAX_MERITKO_X);
    meritko(IDC_MERITKO_Y, rez.m_iMeritkoY, MAX_MERITKO_Y);

    // Both coordinates are edited as copies and stored together below, once it is known that the
    // exchange has not failed.
    double x = rez.m_ZakladniBod.x, y = rez.m_ZakladniBod.y;
    // A coordinate shown rounded and not typed over keeps its every decimal (a picked point,
    // a generated placement): the rounded text is no position the user gave.
    auto souradnice = [&](int id, double& hodnota) {
        // Compares the text with what loading would show for the stored value. A stored 12.34567
        // is shown as 12.346; left alone, it returns here and stays 12.34567, where reading the
        // text would move the profile and mark a change.
        if (dx.saving())
            if (auto* e = control<QLineEdit>(id); e && e->text().trimmed().toStdWString() == os::formatFixed(hodnota, 3))
                return;
        dx.number(id, hodnota, 3);
    };
    souradnice(IDC_X, x);
    souradnice(IDC_Y, y);
    bool automaticky = rez.m_bAutomatickeUmisteni != 0;
    dx.check(IDC_AUTOMATICKY, automaticky);
    // After a failed number neither the base point nor the automatic flag is touched.
    if (dx.saving() && !dx.failed()) {
        // A different point counts as typed only with automatic placement off. The exact
        // comparison is enough, since an untouched coordinate still holds the stored value.
        const bool napsano = !automaticky && (x != rez.m_ZakladniBod.x || y != rez.m_ZakladniBod.y);
        if (napsano || automaticky != (rez.m_bAutomatickeUmisteni != 0))
            zmeny |= ZMENA_HODNOTY;
        rez.m_ZakladniBod = cad::Point2d(x, y);
        rez.m_bAutomatickeUmisteni = automaticky ? 1 : 0;
        // A typed point places the profile as a picked one does: without the mark the
        // drawing would ask for the point again and put the profile elsewhere.
        if (napsano && x != NENI && y != NENI)
            rez.m_bUmisteniZname = 1;
    }
    // Done when loading too: PovolVse(true) has just enabled everything, and the fields of an
    // automatic placement have to be disabled again.
    for (int id : {int(IDC_X), int(IDC_Y), int(IDC_PICK)})
        Povol(id, !automaticky);

    // Takes each option separately, so bits of m_uPriznaky without a box on this page are kept.
    kazdaVolba([&](const VolbaRezu& v) {
        bool b = (rez.m_uPriznaky & v.bit) != 0;
        dx.check(v.id, b);
        if (dx.saving() && b != ((rez.m_uPriznaky & v.bit) != 0)) {
            rez.m_uPriznaky = b ? (rez.m_uPriznaky | v.bit) : (rez.m_uPriznaky & ~v.bit);
            zmeny |= ZMENA_VOLEB_REZU;
        }
    });

    if (dx.saving()) {
        // The value -1 means that no button is chosen, and the stored format then stays.
        int format = -1;
        dx.radio(IDC_FORMAT, format);
        if (format >= 0 && format != rez.m_iFormat) {
            rez.m_iFormat = format;
            zmeny |= ZMENA_HODNOTY;
        }
        // With breaks the level is the dialog's business; an invalid number keeps the old one,
        // and the level shown rounded (an automatic datum) is no level typed.
        double sr = NENI;
        // The order of the conditions matters: GetValue fills sr, and only then may it be compared
        // with the marker and with the stored level.
        if (rez.m_LomySR.empty() && m_pSR->text() != m_pSR->ZobrazenyText() && m_pSR->GetValue(sr) && sr != NENI &&
            sr != rez.m_dSR) {
            rez.m_dSR = sr;
            zmeny |= ZMENA_HODNOTY;
        }
    } else {
        // A stored format outside the range is shown as the nearest button, for example 7 as the
        // last one. The next save then finds a difference and stores 3.
        int format = std::clamp(rez.m_iFormat, 0, 3);
        dx.radio(IDC_FORMAT, format);
        m_pSR->setText(QString::fromStdWString(formatuj(L"%.3f", rez.m_dSR)));
    }

    if (auto* trasa = dynamic_cast<CVyxTrasa*>(vlastnik)) {
        // A connection is a CVyxTrasa as well, but of another kind. Its type, description and SO
        // are only shown, so this test keeps them from being written.
        if (vlastnik->GetDruh() == ccTrasa) {
            if (dx.saving()) {
                int typ = -1;
                dx.radio(IDC_GRAVITACNI, typ);
                if (typ >= 0 && typ != trasa->GetPodtypSite()) {
                    NastavTypProudeni(*trasa, typ);
                    zmeny |= ZMENA_HODNOTY;
                }
                if (m_strPopis != trasa->GetPopis() || m_strSO != trasa->GetSO())
                    zmeny |= ZMENA_HODNOTY;
                // Set without a condition, since the comparison above has already decided whether
                // this counts as a change.
                trasa->NastavPopis(m_strPopis);
                trasa->NastavSO(m_strSO);
            }
        }
        // The strings were shown above from the page's own copies, which may be older than the
        // route. They are read again here and shown a second time, for connections too.
        if (!dx.saving()) {
            int typ = trasa->GetPodtypSite();
            dx.radio(IDC_GRAVITACNI, typ);
            m_strPopis = trasa->GetPopis();
            m_strSO = trasa->GetSO();
            dx.text(IDC_POPIS, m_strPopis);
            dx.text(IDC_SO, m_strSO);
        }
    }
    // When nothing differs, zmeny is 0 and the owner stays unmarked, so just looking through the
    // pages gives the project nothing to save.
    if (zmeny && vlastnik)
        vlastnik->SetModified(zmeny);
}

// The X and Y captions only change colour and are not disabled, so their look has to be refreshed
// wherever the automatic flag or the settings shown change.
void CVxcDlgRez::ObarviPopisky()
{
    const bool automaticky = m_pRez && m_pRez->m_bAutomatickeUmisteni;
    for (int id : {int(IDC_X_POPIS), int(IDC_Y_POPIS)})
        if (auto* l = control<QLabel>(id)) {
            // Changes one colour in a copy of the label's palette, so its other colours stay.
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, automaticky ? palette().color(QPalette::Disabled, QPalette::WindowText)
                                                        : palette().color(QPalette::Active, QPalette::WindowText));
            l->setPalette(p);
        }
    // The network name is red while settings are shown and takes the page's normal colour when
    // there are none.
    if (auto* l = control<QLabel>(IDC_SIT)) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, m_pRez ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
        l->setPalette(p);
    }
}

// The font of the button tells whether the profile has any datum breaks. It has to be called again
// after the breaks dialog and after each switch of owner.
void CVxcDlgRez::NastavFontLomu()
{
    if (auto* b = control(IDC_LOMY_SR))
        b->setFont(m_pRez && !m_pRez->m_LomySR.empty() ? Font(1) : Font(0));
}

// ---------------------------------------------------------------------------------------
// Showing

void CVxcDlgRez::ZobrazRezTrasy(CVyxTrasa* trasa)
{
    if (!trasa)
        return;
    // Has to come first, while m_pRez and the controls still belong to the previous owner; after
    // the switch its values would be written into this route.
    UlozOvladace();
    CVyxSit* sit = trasa->GetSitTrasy();
    auto text = [this](int id, const std::wstring& t) {
        if (auto* l = control<QLabel>(id))
            l->setText(QString::fromStdWString(t));
    };
    text(IDC_NAZEV, trasa->GetNazev());
    text(IDC_SIT, sit ? sit->GetNazev() : std::wstring());
    const double delka = trasa->GetPosledniBod() ? trasa->GetPosledniBod()->GetStaniceni() : 0.0;
    text(IDC_DELKA, FormatujZpravu(L"Délka řezu skutečná: %.2f m", delka));
    ZobrazDelkuNaPapiru(*trasa);
    if (auto* e = control<QLineEdit>(IDC_KRATKY_NAZEV))
        e->setText(QString::fromStdWString(PosledniSlovoNazvu(trasa->GetNazev())));
    // Points into the route itself, so the route must outlive it. PustObjekt is the way to let go
    // when the object is removed.
    m_pRez = &trasa->GetRez();
    m_pVlastnikRezu = trasa;
    m_strPopis = trasa->GetPopis();
    m_strSO = trasa->GetSO();
    m_strPredpona = trasa->GetNazevLomu();
    NaplnTakePro(sit, trasa);
    // Enables everything and so has to precede the lines that disable single controls; called
    // later, it would undo them.
    PovolVse(true);
    NastavVolbuDruhuTrasy(this, sit ? sit->GetTypSite() : nullptr, false);
    // Breaks can be edited only for a drawn profile. OnVykresli sets the same state again after
    // drawing.
    Povol(IDC_LOMY_SR, trasa->IsRezVykreslen());
    Povol(IDC_AUTO_SR, true);
    // The options for labelling connections apply to routes, so for a connection they are
    // disabled.
    const bool pripojka = trasa->JeDruhu(ccPripojka);
    for (const VolbaRezu& v : kPripojky)
        Povol(v.id, !pripojka);
    // Showing a description makes sense only when there is one. OnZmenaTextu keeps the same rule
    // for this box and the SO box while the user types.
    Povol(1673, !m_strPopis.empty());
    Povol(1678, !m_strSO.empty());
    for (int id : {int(IDC_POPIS_POPIS), int(IDC_SO_POPIS), int(IDC_POPIS), int(IDC_SO), int(IDC_KRATKY_NAZEV_POPIS),
                   int(IDC_KRATKY_NAZEV), int(IDC_PREDPONA_POPIS), int(IDC_PREDPONA)})
        Zobraz(id, true);
    // A connection shows its texts but does not write them back.
    Povol(IDC_POPIS, !pripojka);
    Povol(IDC_SO, !pripojka);
    const bool ostatni = jeOstatni(trasa);
    for (int id : {1073, 1074, 1085})
        Povol(id, !ostatni);
    // Loading comes after the enabling above, because exchangeData disables the coordinates of an
    // automatic placement.
    NactiOvladace();
    NastavFontLomu();
}

// Shows the settings kept by the network itself. It goes the same way as ZobrazRezTrasy, but the
// fields that describe a single route are cleared or hidden.
void CVxcDlgRez::ZobrazRezSite(CVyxSit* sit)
{
    if (!sit)
        return;
    // Saves the previous owner before m_pRez moves on.
    UlozOvladace();
    if (auto* l = control<QLabel>(IDC_NAZEV))
        l->setText(QString::fromStdWString(sit->GetNazev()));
    for (int id : {int(IDC_SIT), int(IDC_DELKA), int(IDC_DELKA_PAPIR)})
        if (auto* l = control<QLabel>(id))
            l->clear();
    m_pRez = &sit->GetRez();
    m_pVlastnikRezu = sit;
    // For a network exchangeData neither fills nor stores these strings, so without clearing them
    // the last route's texts would stay in the hidden edits.
    m_strPopis.clear();
    m_strPredpona.clear();
    m_strSO.clear();
    NaplnTakePro(sit, nullptr);
    PovolVse(true);
    NastavVolbuDruhuTrasy(this, sit->GetTypSite(), false);
    // Datum breaks belong to a route or connection; OnLomySR refuses a network as well.
    Povol(IDC_LOMY_SR, false);
    Povol(IDC_AUTO_SR, true);
    for (int id : {int(IDC_POPIS_POPIS), int(IDC_SO_POPIS), int(IDC_POPIS), int(IDC_SO), int(IDC_KRATKY_NAZEV_POPIS),
                   int(IDC_KRATKY_NAZEV), int(IDC_PREDPONA_POPIS), int(IDC_PREDPONA)})
        Zobraz(id, false);
    const bool ostatni = jeOstatni(sit);
    for (int id : {1073, 1074, 1085})
        Povol(id, !ostatni);
    NactiOvladace();
    NastavFontLomu();
}

// Lets go of an object that is being dropped. The object is only compared by its address, and
// another one than the owner shown changes nothing.
void CVxcDlgRez::PustObjekt(const CVyxObj* objekt)
{
    if (!objekt || objekt != m_pVlastnikRezu)
        return;
    // Nothing is saved here, unlike in Zahod: the owner is on its way out and its settings must no
    // longer be used.
    m_pRez = nullptr;
    m_pVlastnikRezu = nullptr;
    PovolVse(false);
    ObarviPopisky();
}

// Saves the page and then detaches it from the settings. An invalid scale does not stop it. The
// controls stay enabled, so callers that want them grey call PovolVse(false) as well.
void CVxcDlgRez::Zahod()
{
    UlozOvladace();
    m_pRez = nullptr;
    ObarviPopisky();
}

// ---------------------------------------------------------------------------------------
// "Také pro:"

void CVxcDlgRez::NaplnTakePro(CVyxSit* sit, CVyxTrasa* trasa)
{
    m_pTakePro->clear();
    auto pridej = [this](const std::wstring& text, CVyxObj* objekt) {
        // The address is stored as that of a CVyxObj, and OnTakePro has to turn it back into
        // exactly this type before casting further; with another type the pointer could be wrong.
        m_pTakePro->addItem(QString::fromStdWString(text), QVariant::fromValue(reinterpret_cast<quintptr>(objekt)));
    };
    // For a route the list starts with the other routes and connections of its network, without
    // the route itself. For a network this part is skipped.
    if (trasa && sit)
        for (const auto& [nazev, potomek] : sit->GetPotomci())
            if (potomek != trasa && potomek->JeDruhu(ccTrasa | ccPripojka))
                pridej(potomek->GetNazev(), potomek);
    if (sit)
        pridej(L"Aktuální síť...", sit);
    // The other networks follow, and the project itself stands for all networks at the end.
    if (g_pProject) {
        for (const auto& [nazev, jina] : g_pProject->GetPotomci())
            if (jina != sit && jina->JeDruhu(ccSit))
                pridej(jina->GetNazev(), jina);
        pridej(L"Všechny sítě...", g_pProject);
    }
    // No item is current, so the list shows its prompt and a choice is a deliberate act.
    m_pTakePro->setCurrentIndex(-1);
}

// Copies the parts ticked in the copy boxes from the settings shown to the chosen object, which
// may be a route, a network or the whole project.
void CVxcDlgRez::OnTakePro(int index)
{
    if (!m_pRez || index < 0)
        return;
    // Also brings m_uMaskaKopie up to date from the boxes. With a wrong scale nothing is copied.
    if (!UlozOvladace())
        return;
    auto* cil = reinterpret_cast<CVyxObj*>(m_pTakePro->itemData(index).value<quintptr>());
    auto* kontejner = dynamic_cast<CVyxBaseCont*>(cil);
    // An item without data gives a null pointer here and ends as an exception, which the handler
    // in initDialog shows.
    if (!kontejner)
        VYX_THROW("Chybí data k položce ComboBoxu");
    g_PosledniOdpoved = 0;
    kontejner->NastavHodnotyRezu(*m_pRez, m_uMaskaKopie);
    // The target can be the network or project that the shown profile belongs to, so the page is
    // loaded again after the copy.
    NactiOvladace();
}

// ---------------------------------------------------------------------------------------
// Commands

void CVxcDlgRez::OnZmenaTextu(int idEditu)
{
    if (m_bNacitam)
        return;
    auto* e = control<QLineEdit>(idEditu);
    // The description and the SO each have one box that decides whether the profile shows them.
    const int volba = idEditu == IDC_POPIS ? 1673 : 1678;
    auto* box = control<QCheckBox>(volba);
    if (!e || !box)
        return;
    const bool prazdny = e->text().isEmpty();
    box->setEnabled(!prazdny);
    // Ticking follows the typing: each edit that leaves some text ticks the box again, even if the
    // user had cleared it. Setting it from code raises no click, so the flag gets into the model
    // together with the text when the edit is finished.
    box->setChecked(!prazdny);
}

// Lets the route, connection or network work out its datum level, then shows the result.
void CVxcDlgRez::OnAutoSR()
{
    // With nothing shown the owner is null, and the user gets the same balloon as for an
    // unsuitable object.
    CVyxBaseUsek* vlastnik = vlastnikRezu(m_pRez);
    if (!vlastnik || !vlastnik->JeDruhu(ccTrasa | ccPripojka | ccSit)) {
        ZobrazBalonek(L"S.R. nelze generovat", L"S.R. lze automaticky generovat jen pro trasu, přípojku nebo síť",
                      control(IDC_SR), BALONEK_CHYBA);
        return;
    }
    // Saves first, because the load at the end would overwrite anything not yet stored.
    if (!UlozOvladace())
        return;
    auto* kontejner = dynamic_cast<CVyxBaseCont*>(vlastnik);
    if (!kontejner->AutoSR()) {
        // What it did set before it failed (a network's earlier routes) marked itself; the
        // owner is marked only for a datum it got.
        ZobrazBalonek(L"S.R. nelze generovat pro všechny trasy / přípojky",
                      L"Musí být definován UT nebo PT a niveleta alespoň v koncových bodech ", control(IDC_SR),
                      BALONEK_CHYBA);
    } else if (auto* sit = dynamic_cast<CVyxSit*>(vlastnik)) {
        // A route marked itself when its datum changed; the network's own level is the
        // first route's, a change only when it differs.
        if (!sit->GetPotomci().empty())
            if (auto* prvni = dynamic_cast<CVyxTrasa*>(sit->GetPotomci().begin()->second);
                prvni && sit->GetRez().m_dSR != prvni->GetRez().m_dSR) {
                sit->GetRez().m_dSR = prvni->GetRez().m_dSR;
                sit->SetModified(ZMENA_HODNOTY);
            }
    }
    // Loaded after a failure too, as part of the levels may have been set by then.
    NactiOvladace();
}

// Writes the flag straight into the settings instead of going through a full save, and marks the
// owner.
void CVxcDlgRez::OnAutomatickeUmisteni()
{
    if (!m_pRez)
        return;
    auto* box = control<QCheckBox>(IDC_AUTOMATICKY);
    const bool automaticky = box && box->isChecked();
    m_pRez->m_bAutomatickeUmisteni = automaticky ? 1 : 0;
    if (CVyxBaseUsek* vlastnik = vlastnikRezu(m_pRez))
        vlastnik->SetModified(ZMENA_HODNOTY);
    for (int id : {int(IDC_X), int(IDC_Y), int(IDC_PICK)})
        Povol(id, !automaticky);
    // Returns to the remembered placement only when both its coordinates are set; otherwise the
    // base point stays where it was.
    if (automaticky && m_pRez->m_BodUmisteni.x != NENI && m_pRez->m_BodUmisteni.y != NENI) {
        m_pRez->m_ZakladniBod = m_pRez->m_BodUmisteni;
        // Uses the same three decimals as loading, so the next save recognises the text as
        // untouched and keeps the exact coordinate.
        m_pX->setText(QString::fromStdWString(formatuj(L"%.3f", m_pRez->m_ZakladniBod.x)));
        m_pY->setText(QString::fromStdWString(formatuj(L"%.3f", m_pRez->m_ZakladniBod.y)));
    }
    ObarviPopisky();
}

// Asks for a point in the drawing and places the profile there by hand. Without a host there is no
// editor to ask, and nothing happens.
void CVxcDlgRez::OnPick()
{
    // Typed values are stored before the prompt, since loading at the end replaces the contents of
    // the controls.
    if (!m_pRez || !UlozOvladace())
        return;
    host::Host* h = host::Host::instanceOrNull();
    if (!h)
        return;
    host::PromptResult<host::Point3d> odpoved;
    {
        // The inner block ends the editor object as soon as the prompt is answered, before the
        // page goes on working with the result.
        CVyxVEditoru editor(2, false);
        odpoved = h->editor().getPoint(L"\nZadej umístění řezu: ");
    }
    // A cancelled prompt leaves the placement as it was.
    if (!odpoved.ok())
        return;
    if (m_pRez->m_bAutomatickeUmisteni)
        m_pRez->m_BodUmisteni = m_pRez->m_ZakladniBod;
    // A profile lies in the plane of the drawing, so only x and y of the picked point are used.
    m_pRez->m_ZakladniBod = cad::Point2d(odpoved.value.x, odpoved.value.y);
    m_pRez->m_bUmisteniZname = 1;
    // A point chosen by hand ends the automatic placement; loading then enables the coordinate
    // fields.
    m_pRez->m_bAutomatickeUmisteni = 0;
    if (CVyxBaseUsek* vlastnik = vlastnikRezu(m_pRez))
        vlastnik->SetModified(ZMENA_HODNOTY);
    NactiOvladace();
}

namespace {

// The layout from the base point; every profile it placed is placed automatically from now on.
void rozmistiRezy()
{
    // Relies on g_pProject being set, which OnGeneruj tests before both calls.
    g_pProject->BodRezuSite(false);
    // Without settings, or with this switch off, the profiles are laid out but their automatic
    // flags stay as they are.
    if (!g_pSettings || !g_pSettings->JePrepinac(0x400))
        return;
    // The layout marked the routes it moved; a mark set anew is a change too.
    for (const auto& [nazevSite, sit] : g_pProject->GetPotomci())
        for (const auto& [nazev, potomek] : sit->GetPotomci())
            if (auto* trasa = dynamic_cast<CVyxTrasa*>(potomek); trasa && !trasa->GetRez().m_bAutomatickeUmisteni) {
                // Routes that already have the flag are skipped, so they are not marked as
                // modified again. The level below the networks may hold other objects, which the
                // cast leaves out.
                trasa->GetRez().m_bAutomatickeUmisteni = 1;
                trasa->SetModified(ZMENA_HODNOTY);
            }
}

} // namespace

// Lays out the profiles of all networks, not just the one shown, so it works with an empty page
// too.
void CVxcDlgRez::OnGeneruj(bool zeptat)
{
    if (!g_pProject)
        return;
    if (zeptat) {
        host::Host* h = host::Host::instanceOrNull();
        if (!h)
            return;
        // Stored before the layout, so that the load afterwards does not throw away what was
        // typed.
        if (m_pRez)
            UlozOvladace();
        const cad::Point2d zaklad = g_pProject->GetBodRezu();
        host::PromptResult<host::Point3d> odpoved;
        {
            CVyxVEditoru editor(2, false);
            odpoved = h->editor().getPoint(
                FormatujZpravu(L"\nZadej základní umístění řezů: <Enter %.3f, %.3f> ", zaklad.x, zaklad.y));
        }
        // Three outcomes: a point becomes the new base, Enter alone (None) keeps the one offered
        // in the prompt, and anything else leaves without a layout.
        if (odpoved.status == host::Result::Normal) {
            const cad::Point2d novy(odpoved.value.x, odpoved.value.y);
            // The base point is saved with the project: moved, it is a change to save.
            if (!novy.isEqualTo(zaklad)) {
                g_pProject->SetBodRezu(novy);
                g_pProject->SetModified(ZMENA_HODNOTY);
            }
        }
        else if (odpoved.status != host::Result::None)
            return;
        // Runs even when the base point has not moved, so Enter alone lays the profiles out again
        // from the stored point.
        rozmistiRezy();
        if (m_pRez)
            NactiOvladace();
        return;
    }
    rozmistiRezy();
    // The page shows the placement just made: leaving the tab saves what it shows.
    if (m_pRez)
        NactiOvladace();
}

// Draws the profile of the route or network shown, with the values that are on the page at that
// moment.
void CVxcDlgRez::OnVykresli()
{
    CVyxBaseUsek* vlastnik = vlastnikRezu(m_pRez);
    if (!vlastnik || vlastnik->JeDruhu(ccCut))
        return;
    if (!UlozOvladace())
        return;
    g_PosledniOdpoved = 0;
    // When the drawing cannot be prepared, the command ends here; the values saved above stay
    // saved.
    if (!PripravVykres())
        return;
    // Lives to the end of the method, so it spans the drawing, the loading of the page and the
    // regeneration.
    const VykresleniRezu akce;
    if (auto* trasa = dynamic_cast<CVyxTrasa*>(vlastnik)) {
        trasa->VykresliRez(0, 1);
        // Drawing need not produce a profile, so the result is tested before zooming to it, and
        // the zoom is a choice in the settings.
        if (trasa->IsRezVykreslen() && g_pSettings && (g_pSettings->Glob_prepinace & PREP_ZOOMUJ_NA_REZ))
            trasa->ZoomujNaRez();
        // The button for datum breaks depends on a drawn profile, a state this command may just
        // have changed.
        Povol(IDC_LOMY_SR, trasa->IsRezVykreslen());
    } else if (auto* sit = dynamic_cast<CVyxSit*>(vlastnik)) {
        sit->VykresliRez(0, 0);
    }
    // Drawing may have placed the profile (and set its datum): the page shows what it did,
    // so leaving the tab does not put the old values back.
    NactiOvladace();
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().regen();
}

// Opens the dialog for datum breaks, for a route or connection only.
void CVxcDlgRez::OnLomySR()
{
    CVyxBaseUsek* vlastnik = vlastnikRezu(m_pRez);
    auto* trasa = dynamic_cast<CVyxTrasa*>(vlastnik);
    if (!trasa || !vlastnik->JeDruhu(ccTrasa | ccPripojka))
        return;
    // The dialog works on the route itself, so the page's values have to be in it before it opens.
    UlozOvladace();
    {
        CVxcDlgLomySR dialog(trasa, this);
        dialog.DoModal();
    }
    // The dialog may have added the first break or removed the last one, which changes the font of
    // the button and the way the datum edit behaves.
    NastavFontLomu();
    NactiOvladace();
}

// ---------------------------------------------------------------------------------------
// Messages

void CVxcDlgRez::showEvent(QShowEvent* event)
{
    // The model may have changed while the page was hidden. Without loading it here, hiding the
    // page would write the old values back.
    if (m_pRez)
        NactiOvladace();
    CVyxTabsDialog::showEvent(event);
}

// Leaving the page saves it. After WWVC_CAN_SWITCH_TAB m_pRez is already null, so nothing is saved
// twice.
void CVxcDlgRez::hideEvent(QHideEvent* event)
{
    if (m_pRez)
        UlozOvladace();
    CVyxTabsDialog::hideEvent(event);
}

// Handles the messages from the tabs and from the datum controls and leaves the rest to the base
// class. An exception is shown and the message counts as answered with 0.
ui::Result CVxcDlgRez::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    try {
        switch (message) {
        case WWVC_FROM_TAB:
            OnModelChanged(wParam, static_cast<int>(lParam));
            return 0;
        case WWVC_CLEAR_TREES:
        case WWVC_PROJECT_RESET:
            // The settings shown may belong to a route about to go.
            Zahod();
            PovolVse(false);
            return 0;
        case WWVC_CAN_SWITCH_TAB:
            // Saves and detaches before the tabs switch. The page then has no settings until a
            // later request leads OnModelChanged to show an owner again.
            Zahod();
            return 0;
        case WM_VX_POSUN:
            // With datum breaks the base level is the breaks dialog's: the arrows move nothing.
            return ui::widgetOf(wParam) == m_pSR && m_pRez && !m_pRez->m_LomySR.empty() ? 1 : 0;
        case WM_VX_HODNOTA:
            // The datum level from Enter in its edit or from each step of its spin; with datum
            // breaks a typed level is not taken over, and the edit shows the level again.
            if ((ui::widgetOf(wParam) == m_pSR || ui::widgetOf(wParam) == m_pSpinSR) && m_pRez && lParam) {
                // lParam carries the address of the number, not the number itself, hence the test
                // for zero above.
                const double sr = *reinterpret_cast<const double*>(lParam);
                if (!m_pRez->m_LomySR.empty()) {
                    if (ui::widgetOf(wParam) == m_pSR)
                        m_pSR->setText(QString::fromStdWString(formatuj(L"%.3f", m_pRez->m_dSR)));
                    return 1;
                }
                // The level the page wrote (rounded) and left untouched is no level typed.
                if (ui::widgetOf(wParam) == m_pSR && !m_pSR->PotvrzujeEnterem() && !m_pSR->isModified())
                    return 0;
                // The level goes straight into the settings, not through exchangeData, so the
                // comparison and the marking of the owner are repeated here.
                if (sr != NENI && sr != m_pRez->m_dSR) {
                    m_pRez->m_dSR = sr;
                    if (CVyxBaseUsek* vlastnik = vlastnikRezu(m_pRez))
                        vlastnik->SetModified(ZMENA_HODNOTY);
                }
            }
            return 0;
        default:
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
        return 0;
    }
    return CVyxTabsDialog::onMessage(message, wParam, lParam);
}

// Finds which object a request concerns and shows its profile. The search goes from the request
// itself to the project's selected object, and from a point to its route.
void CVxcDlgRez::OnModelChanged(ui::WParam data, int druh)
{
    // These requests do not change the profile shown, so they leave the page and anything typed in
    // it alone.
    switch (druh) {
    case POZADAVEK_FILTR:
    case POZADAVEK_OBNOV_STROM:
    case POZADAVEK_VYBER_OBJEKT:
    case POZADAVEK_REZIM_STROMU:
    case POZADAVEK_MATERIALY:
        return;
    default:
        break;
    }
    CVyxObj* objekt = nullptr;
    // Null when nothing is shown; the requests that rely on the owner then fall through to the
    // project's selection.
    CVyxObj* vlastnik = vlastnikRezu(m_pRez);
    if (druh == POZADAVEK_PREKRESLI) {
        objekt = vlastnik;
    } else if (druh == POZADAVEK_OBNOV_STRANKU) {
        objekt = vlastnik ? vlastnik->GetBaseCont() : nullptr;
    } else if (druh == POZADAVEK_VYBER) {
        // Only this request brings a selection record (3 brings nothing, 6 a window).
        if (const auto* vyber = reinterpret_cast<const STabVyber*>(data)) {
            if (vyber->m_pVyber)
                objekt = vyber->m_pVyber->Aktualni();
            // A selection without a current object stands for its container.
            if (!objekt)
                objekt = vyber->m_pKontejner;
        }
    }
    // The last resort for requests that named no object.
    if (!objekt && g_pProject)
        objekt = g_pProject->GetVybranyObjekt();
    if (!objekt)
        return;
    // A point stands for its route.
    if (!objekt->JeDruhu(ccCut | ccSit | ccTrasa | ccPripojka))
        objekt = objekt->GetTrasa();
    if (!objekt)
        return;
    // The project as a whole has no profile to edit here. Its owner is released and only the
    // command that places all profiles stays usable; Povol also enables the group box around the
    // button.
    if (objekt->JeDruhu(ccCut)) {
        Zahod();
        PovolVse(false);
        Povol(IDC_GENERUJ, true);
    } else if (auto* sit = dynamic_cast<CVyxSit*>(objekt)) {
        ZobrazRezSite(sit);
    } else if (auto* trasa = dynamic_cast<CVyxTrasa*>(objekt)) {
        ZobrazRezTrasy(trasa);
    }
}
