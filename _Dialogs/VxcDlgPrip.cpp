/*
 * Shows the project's connections as a tree with editable cells and, above it, the figures of the
 * selected one. Rows keep pointers to project objects and their cells ask for text when painted,
 * so a changed value needs only a repaint, while added or deleted objects need ObnovStrom. A
 * selection fills the combos, then enables controls, then shows values, in that order. OnPrikaz
 * dispatches commands by control id; typed cells go through OnSetInfoStromu and Space through
 * OnMezernik. The main dialog, project and settings are globals that may be absent, so they are
 * tested before use.
 */
#include "_Dialogs/VxcDlgPrip.h"

#include "_Base/CVyxNastav.h"
#include "_Base/PripravVykres.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Cut/CVyxLomBod.h"
#include "_Cut/CVyxPripojka.h"
#include "_Cut/CVyxRezVykres.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTer.h"
#include "_Cut/CVyxTerBod.h"
#include "_Cut/CVyxTrasa.h"
#include "_Cut/CVyxUsek.h"
#include "_Cut/PopisySituace.h"
#include "_Cut/VyxCsv.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/OtevriCsv.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgFmtTblPrip.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgPrejmenujPripojky.h"
#include "_Dialogs/VxcDlgVyska.h"
#include "_Dialogs/VxcNivPravidla.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListHeader.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/_Vuvuvadaz/CVyxMaterial.h"

#include "os/Text.h"
#include "host/Editor.h"
#include "host/CommandLine.h"
#include "host/Host.h"
#include "ui/Controls.h"
#include "ui/Prompter.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

using namespace treelist;

namespace {

// The terrain layer that stands for the point's terrain: "UT" when shown (PT when PT is
// shown too and UT has no height), else "PT".
int indexReferencnihoTerenu(const CVyxBod& bod)
{
    static const std::set<int32_t> vychozi{0, 1, 2};
    const std::set<int32_t>& zobrazene = g_pSettings ? g_pSettings->m_ZobrazeneTereny : vychozi;
    // With layers 0 and 1 shown, a point without a UT height falls back to PT; with 1 shown but 0
    // not, it stays at 1 and the height reads as not given. Without settings, layers 0, 1 and 2
    // count as shown.
    if (zobrazene.count(1)) {
        if (bod.GetVyskaTerenu(1) == NEZADANO && zobrazene.count(0))
            return 0;
        return 1;
    }
    return 0;
}

// The connection a row belongs to, none for other rows.
CVyxPripojka* pripojkaObjektu(CVyxObj* o)
{
    // The project and network rows are turned away before GetTrasa is asked. A point yields the
    // route it lies on, so a break point of a connection leads to that connection, while a point
    // of a main route fails the cast and gives null.
    if (!o || o->JeDruhu(ccCut | ccSit))
        return nullptr;
    return PretypujObj<CVyxPripojka>(o->GetTrasa());
}

// The connections joined along a main route: at each break point, then at the terrain
// points of its section, in their order.
std::vector<CVyxPripojka*> pripojkyTrasy(CVyxTrasa& trasa)
{
    // The result is a copy of the pointers, so callers may rename or relabel while they walk it. A
    // break point with no section of its own adds just its own connections, and null terrain
    // points are passed over.
    std::vector<CVyxPripojka*> vysledek;
    for (CVyxLomBod* lom : trasa.GetLomy()) {
        for (CVyxPripojka* p : lom->GetPripojky())
            vysledek.push_back(p);
        if (CVyxUsek* usek = lom->GetVlastniUsek())
            for (CVyxTerBod* ter : usek->GetBody())
                if (ter)
                    for (CVyxPripojka* p : ter->GetPripojky())
                        vysledek.push_back(p);
    }
    return vysledek;
}

// A number cell of the connections table: the stream's own form, nothing for no value.
void zapisCislo(std::wostream& proud, double hodnota)
{
    // NEZADANO marks a value not given; it and infinities or NaN leave the cell empty instead of
    // putting the marker into the table.
    if (hodnota != NEZADANO && std::isfinite(hodnota))
        proud << hodnota;
}

// Renames the connections of the target: a network's own operation, or for a main route
// the connections joined along it (PrejmenujPripojkyPostupne: a name that is taken leaves
// the connection its former name).
void prejmenujPripojkyCile(CVyxBaseCont& cil, int8_t druh, const std::wstring& predpona, int32_t prvniCislo)
{
    // PretypujObj gives null for a network, which then renames by its own method. For a route the
    // list is filtered by type first, -1 taking all, so connections of other types are not handed
    // on.
    auto* trasa = PretypujObj<CVyxTrasa>(&cil);
    if (!trasa) {
        cil.PrejmenujPripojky(druh, predpona, prvniCislo);
        return;
    }
    std::vector<CVyxPripojka*> pripojky;
    for (CVyxPripojka* p : pripojkyTrasy(*trasa))
        if (druh == -1 || p->GetTypPopisu() == druh)
            pripojky.push_back(p);
    int uspesne = 0, neuspesne = 0;
    PrejmenujPripojkyPostupne(pripojky, predpona, prvniCislo, uspesne, neuspesne);
    if (host::Host* h = host::Host::instanceOrNull())
        h->commandLine().print(
            FormatujZpravu(L"\nBylo přejmenováno %i přípojek, %i se nepodařilo přejmenovat", uspesne, neuspesne));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgPrip::CVxcDlgPrip() : CVyxTabsTreeDialog(IDD, L"Přípojky")
{
    // The same number is the column OnDispInfoStromu fills from GetPopisVazeb, so the two must
    // change together.
    m_nSloupecVazeb = 7;
    // The constructor lays out the page and adds the context menu and tool tips; signals and tree
    // columns wait for initDialog. Controls get their ids through withControlId, and the rest of
    // the class finds them by id, so a control made here without an id cannot be reached by Povol
    // or NastavText.
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 8);
    sloupec->setSpacing(6);
    const int znak = fontMetrics().averageCharWidth();
    auto tlacitko = [](int id, const char* text) {
        auto* b = ui::withControlId(new QPushButton(QString::fromUtf8(text)), id);
        // Enter pressed in a field must not press a button, which an auto-default button in a
        // dialog would allow.
        b->setAutoDefault(false);
        return b;
    };
    auto cislo = [znak](int id, int desetin) {
        auto* e = ui::withControlId(
            new CDoubleEdit(desetin, true, NEZADANO, TEXT_NENI_DESETINNE_CISLO, TEXT_CHYBNY_VSTUP), id);
        e->setFixedWidth(znak * 10);
        return e;
    };
    auto pole = [znak](int id) {
        auto* e = ui::withControlId(new QLineEdit, id);
        e->setReadOnly(true);
        e->setFixedWidth(znak * 10);
        return e;
    };
    auto popisek = [](const char* text) { return new QLabel(QString::fromUtf8(text)); };
    auto radek = [](std::initializer_list<QWidget*> prvky) {
        auto* r = new QHBoxLayout;
        r->setSpacing(2);
        for (QWidget* w : prvky)
            r->addWidget(w);
        r->addStretch(1);
        return r;
    };

    // The connection: length, slope, material, size, network, type, ±0.00.
    auto* skupina = ui::withControlId(new QGroupBox(QStringLiteral("Přípojka SPA1")), IDC_SKUPINA);
    auto* mrizka = new QGridLayout(skupina);
    mrizka->setHorizontalSpacing(6);
    mrizka->setVerticalSpacing(4);
    m_pSpad = cislo(IDC_SPAD, 1);
    m_pSpinSpadu = ui::withControlId(new CVyxDblSpinBtnCtrl(-400, 400, 1, 10), IDC_SPIN_SPADU);
    m_pSpinSpadu->SetBuddy(m_pSpad);
    // The size combo is created first because the material combo is given a pointer to it.
    m_pDimenze = ui::withControlId(new CVyxProfCombo(false), IDC_DIMENZE);
    m_pMaterial = ui::withControlId(
        new CVyxMatCombo(m_pDimenze, g_pProject ? &g_pProject->GetMaterialy() : nullptr, false), IDC_MATERIAL);
    m_pMaterial->setMinimumWidth(znak * 18);
    m_pDimenze->setMinimumWidth(znak * 12);
    auto* sit = ui::withControlId(new QLineEdit, IDC_SIT);
    sit->setReadOnly(true);
    m_pTyp = ui::withControlId(new QComboBox, IDC_TYP);
    m_pTyp->setEditable(true);
    m_pTyp->setInsertPolicy(QComboBox::NoInsert);
    m_pTyp->setMinimumWidth(znak * 14);
    m_pZti = cislo(IDC_ZTI, 2);
    mrizka->addWidget(popisek("Délka:"), 0, 0);
    mrizka->addLayout(radek({pole(IDC_DELKA), popisek("m")}), 0, 1);
    mrizka->addWidget(popisek("Spád:"), 1, 0);
    mrizka->addLayout(radek({m_pSpad, m_pSpinSpadu, popisek("‰")}), 1, 1);
    mrizka->addWidget(popisek("Materiál:"), 0, 2);
    mrizka->addWidget(m_pMaterial, 0, 3);
    mrizka->addWidget(popisek("Dimenze:"), 1, 2);
    mrizka->addWidget(m_pDimenze, 1, 3);
    mrizka->addWidget(popisek("Síť:"), 0, 4);
    mrizka->addWidget(sit, 0, 5);
    mrizka->addWidget(popisek("Typ přípojky:"), 1, 4);
    mrizka->addWidget(m_pTyp, 1, 5);
    mrizka->addWidget(popisek("0,00 (ZTI):"), 2, 4);
    mrizka->addWidget(m_pZti, 2, 5, Qt::AlignLeft);
    mrizka->addWidget(tlacitko(IDC_POPIS_SITUACE, "Popiš do situace"), 2, 2, 1, 2, Qt::AlignLeft);
    mrizka->setColumnStretch(5, 1);
    sloupec->addWidget(skupina);

    // The joint point and the end point.
    auto* body = new QHBoxLayout;
    auto* napojeni = new QGroupBox(QStringLiteral("Napojovací bod"));
    auto* mn = new QGridLayout(napojeni);
    mn->setVerticalSpacing(4);
    m_pKrytiNapojeni = cislo(IDC_KRYTI_NAPOJENI, 3);
    m_pSpinKrytiNapojeni = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 10.0, 0.05, 0.2), IDC_SPIN_KRYTI_NAPOJENI);
    m_pSpinKrytiNapojeni->SetBuddy(m_pKrytiNapojeni);
    mn->addWidget(ui::withControlId(popisek("Terén:"), IDC_POPISEK_TERENU_NAPOJENI), 0, 0);
    mn->addLayout(radek({cislo(IDC_TEREN_NAPOJENI, 2), popisek("m n.m.")}), 0, 1);
    mn->addWidget(popisek("Krytí:"), 1, 0);
    mn->addLayout(radek({m_pKrytiNapojeni, m_pSpinKrytiNapojeni, popisek("m")}), 1, 1);
    mn->addWidget(popisek("Niv. příp.:"), 2, 0);
    mn->addLayout(radek({cislo(IDC_NIVELETA_NAPOJENI, 2), popisek("m n.m.")}), 2, 1);
    mn->addWidget(popisek("Niv. stoky:"), 0, 2);
    mn->addLayout(radek({pole(IDC_NIVELETA_STOKY), popisek("m n.m.")}), 0, 3);
    mn->addWidget(popisek("Převýšení:"), 1, 2);
    // The rise is shown in millimetres.
    mn->addLayout(radek({cislo(IDC_PREVYSENI, 0), popisek("mm")}), 1, 3);
    auto* volby = new QHBoxLayout;
    volby->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("osa do osy")), IDC_OSA_DO_OSY));
    volby->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Fix")), IDC_FIX));
    // "Auto" has no action of its own: it is shown, and stays disabled.
    QPushButton* automaticky = tlacitko(IDC_AUTO, "Auto");
    automaticky->setEnabled(false);
    volby->addWidget(automaticky);
    volby->addStretch(1);
    mn->addLayout(volby, 2, 2, 1, 2);
    body->addWidget(napojeni, 3);
    auto* konec = new QGroupBox(QStringLiteral("Koncový bod"));
    auto* mk = new QGridLayout(konec);
    mk->setVerticalSpacing(4);
    m_pKrytiKonce = cislo(IDC_KRYTI_KONCE, 3);
    m_pSpinKrytiKonce = ui::withControlId(new CVyxDblSpinBtnCtrl(0.0, 10.0, 0.05, 0.2), IDC_SPIN_KRYTI_KONCE);
    m_pSpinKrytiKonce->SetBuddy(m_pKrytiKonce);
    mk->addWidget(ui::withControlId(popisek("Terén:"), IDC_POPISEK_TERENU_KONCE), 0, 0);
    mk->addLayout(radek({cislo(IDC_TEREN_KONCE, 2), popisek("m n.m.")}), 0, 1);
    mk->addWidget(popisek("Krytí:"), 1, 0);
    mk->addLayout(radek({m_pKrytiKonce, m_pSpinKrytiKonce, popisek("m")}), 1, 1);
    mk->addWidget(popisek("Niveleta:"), 2, 0);
    mk->addLayout(radek({cislo(IDC_NIVELETA_KONCE, 2), popisek("m n.m.")}), 2, 1);
    body->addWidget(konec, 2);
    sloupec->addLayout(body);

    // The tree-list.
    auto* misto = ui::withControlId(new QWidget, IDC_MISTO_STROMU);
    misto->setMinimumHeight(150);
    sloupec->addWidget(misto, 1);

    // The commands.
    auto* pata = new QHBoxLayout;
    auto* ukaz = new QGroupBox(QStringLiteral("Ukaž "));
    auto* ru = new QVBoxLayout(ukaz);
    ru->addWidget(tlacitko(IDC_UKAZ, "V situaci..."));
    ru->addWidget(tlacitko(IDC_UKAZ_V_REZU, "V řezu..."));
    pata->addWidget(ukaz);
    auto* pridej = new QGroupBox(QStringLiteral("Přidej přípojku"));
    auto* rp = new QVBoxLayout(pridej);
    rp->addWidget(tlacitko(IDC_VYBER, "Vyber"));
    rp->addWidget(tlacitko(IDC_ZADEJ_BODY, "Zadej body"));
    pata->addWidget(pridej);
    auto* prikazy = new QGridLayout;
    prikazy->addWidget(tlacitko(IDC_VYMAZ, "Vymaž"), 0, 0);
    prikazy->addWidget(tlacitko(IDC_VYBER_VE_VYKRESE, "Vyber ve výkr..."), 1, 0);
    prikazy->addWidget(tlacitko(IDC_GENERUJ, "Generuj nivelety"), 0, 1);
    prikazy->addWidget(tlacitko(IDC_VYKRESLI_REZ, "Vykresli řez"), 1, 1);
    pata->addLayout(prikazy);
    auto* tabulka = new QGroupBox(QStringLiteral("Tabulka přípojek"));
    auto* rt = new QGridLayout(tabulka);
    // The split button offers both outputs, and its caption names the one last used; OnExport
    // keeps the caption in step with the command.
    m_pExport = ui::withControlId(new ui::SplitButton, IDC_EXPORT);
    m_pExport->addCommand(ID_DO_CSV, QStringLiteral("Tabulka do CSV"));
    m_pExport->addCommand(ID_DO_DWG, QStringLiteral("Tabulka do výkresu"));
    m_pExport->setText(QStringLiteral("Do CSV"));
    m_pExport->setMinimumWidth(znak * 12);
    rt->addWidget(m_pExport, 0, 0);
    rt->addWidget(tlacitko(IDC_FORMAT, "Formát..."), 1, 0);
    rt->addWidget(tlacitko(IDC_PREJMENUJ, "Přejmenovat"), 0, 1);
    rt->addWidget(ui::withControlId(new QCheckBox(QStringLiteral("Jen pro vybranou stoku")), IDC_JEN_STOKA), 1, 1);
    rt->addWidget(tlacitko(IDC_PRECISLUJ, "Přečísluj"), 0, 2);
    pata->addWidget(tabulka);
    pata->addStretch(1);
    auto* napoveda = tlacitko(IDC_NAPOVEDA, "?");
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    pata->addWidget(napoveda, 0, Qt::AlignBottom);
    sloupec->addLayout(pata);

    // The context menu: its first sub-menu is shown.
    m_pMenu = std::make_unique<QMenu>();
    QMenu* menu = m_pMenu->addMenu(QStringLiteral("CONTEXT_NIV"));
    // An entry carries a command id as its data, and the first three share theirs with buttons, so
    // the same handler can serve both.
    auto polozka = [menu](const char* text, int id) { menu->addAction(QString::fromUtf8(text))->setData(id); };
    polozka("Ukaž v situaci", IDC_UKAZ);
    polozka("Ukaž v řezu", IDC_UKAZ_V_REZU);
    polozka("Vyber ve výkrese...", IDC_VYBER_VE_VYKRESE);
    menu->addSeparator();
    polozka("Relativní výška", ID_RELATIVNI_VYSKA);
    menu->addSeparator();
    polozka("Sbalit vše", ID_SBALIT_VSE);
    polozka("Rozbalit vše", ID_ROZBALIT_VSE);

    AddToolTip(IDC_SPAD, L"Sklon celé přípojky, při změně přepočte nivelety lomů");
    AddToolTip(IDC_MATERIAL, L"Materiál vybraného úseku, při změně změní celou přípojku");
    AddToolTip(IDC_DIMENZE, L"Profil vybraného úseku, při změně změní celou přípojku");
    AddToolTip(IDC_SIT, L"Název sítě do níž patří vybraná přípojka");
    AddToolTip(IDC_POPIS_SITUACE, L"Popíše vybrané přípojky nebo přípojky vybrané sítě / trasy v situaci");
    AddToolTip(IDC_ZTI, L"Hodnota +/-0.00 domovních rozvodů pro přepočet výšek");
    AddToolTip(IDC_TEREN_NAPOJENI, L"Výška upraveného terénu prvního bodu vybraného úseku");
    AddToolTip(IDC_KRYTI_NAPOJENI, L"Krytí potrubí vztažené k UT v prvním bodě vybraného úseku");
    AddToolTip(IDC_NIVELETA_NAPOJENI, L"Výška nivelety potrubí prvního bodu vybraného úseku");
    AddToolTip(IDC_NIVELETA_STOKY, L"Výška nivelety stoky v místě napojení");
    AddToolTip(IDC_PREVYSENI, L"Převýšení při napojení do stoky (dno / dno)");
    AddToolTip(IDC_OSA_DO_OSY, L"Napojí přípojku do osy hlavní trasy");
    AddToolTip(IDC_FIX, L"Zafixuje zadanou výšku převýšení přípojky");
    AddToolTip(IDC_AUTO, L"Nastaví převýšení přípojky podle dimenzí v souladu se standardy");
    AddToolTip(IDC_TEREN_KONCE, L"Výška upraveného terénu koncového bodu vybraného úseku");
    AddToolTip(IDC_KRYTI_KONCE, L"Krytí potrubí vztažené k UT v koncovém bodě vybraného úseku");
    AddToolTip(IDC_NIVELETA_KONCE, L"Výška nivelety potrubí koncového bodu vybraného úseku");
    AddToolTip(IDC_TYP, L"Typ vybrané přípojky");
    AddToolTip(IDC_VYBER, L"Přidá přípojky pro vybranou síť - výběrem entit");
    AddToolTip(IDC_ZADEJ_BODY, L"Přidá přípojky pro vybranou síť - zadáním bodů");
    AddToolTip(IDC_VYMAZ, L"Vymaže vybranou přípojku");
    AddToolTip(IDC_VYBER_VE_VYKRESE, L"Najde přípojku ukázanou v situaci");
    AddToolTip(IDC_GENERUJ, L"Generuje výšku napojovacího bodu nebo celé přípojky podle nivelety hlavní trasy");
    AddToolTip(IDC_VYKRESLI_REZ, L"Vykreslit řez přípojky / přípojek pro vybranou síť");
    AddToolTip(IDC_EXPORT,
               L"Vykreslí tabulku přípojek pro vybranou síť do výkresu nebo do souboru *.csv (excel)");
    AddToolTip(IDC_FORMAT, L"Nastavení formátu tabulky přípojek (dialog)");
    AddToolTip(IDC_PREJMENUJ, L"Přejmenuje přípojky vybraného typu podle zadaných kritérií");
    AddToolTip(IDC_JEN_STOKA, L"Přejmenuje přípojky pouze pro vybranou stoku");
    AddToolTip(IDC_PRECISLUJ, L"Přečísluje vybranou skupinu přípojek");
}

CVxcDlgPrip::~CVxcDlgPrip() = default;

bool CVxcDlgPrip::initDialog()
{
    CVyxTabsTreeDialog::initDialog();
    const CTreeListCtrl& s = StromCtrl();
    // Columns 1 to 7 are the numbers the cell handlers switch on; column 0 is the object's name. A
    // column moved here has to move in OnDispInfoStromu, OnSetInfoStromu, OnMezernik and
    // OnRelativniVyska as well.
    s.InsertColumn(1, L"Stan.", LVCFMT_RIGHT, 50);
    s.InsertColumn(2, L"PT", LVCFMT_RIGHT, 50);
    s.InsertColumn(3, L"UT", LVCFMT_RIGHT, 50);
    s.InsertColumn(4, L"NIV", LVCFMT_RIGHT, 50);
    s.InsertColumn(5, L"Spad.", LVCFMT_RIGHT, 50);
    s.InsertColumn(6, L"Popis", LVCFMT_LEFT, 50);
    s.InsertColumn(7, L"Poznámka", LVCFMT_LEFT, 50);
    ApplyColumnWidths(g_pSettings ? g_pSettings->m_StavyDialogu[4].sirky : VychoziSirkySloupcu[4]);
    // Columns 2 to 5 hold heights and share one kind of input, column 6 is text and gets another.
    // Stationing and the last column are given no edit here, and OnSetInfoStromu has no case for
    // them.
    for (int sloupec : {2, 3, 4, 5}) {
        s.SetColumnEdit(sloupec, 0x105, nullptr);
        s.SetColumnInput(sloupec, 0x24, 0);
    }
    s.SetColumnEdit(6, 0x105, nullptr);
    s.SetColumnInput(6, 0x21, 0);
    // Both push buttons and check boxes are QAbstractButtons. clicked follows the user only, so
    // setChecked in ZobrazUdajePripojky does not run OnFix or OnOsaDoOsy.
    for (int id : {int(IDC_VYBER), int(IDC_ZADEJ_BODY), int(IDC_VYMAZ), int(IDC_VYBER_VE_VYKRESE), int(IDC_GENERUJ),
                   int(IDC_VYKRESLI_REZ), int(IDC_PREJMENUJ), int(IDC_OSA_DO_OSY), int(IDC_FIX),
                   int(IDC_POPIS_SITUACE), int(IDC_PRECISLUJ), int(IDC_FORMAT)})
        if (auto* b = control<QAbstractButton>(id))
            connect(b, &QAbstractButton::clicked, this, [this, id] { OnPrikaz(id); });
    // The export goes straight to OnExport, past OnPrikaz, so it needs its own catch; an exception
    // must not leave a Qt slot.
    connect(m_pExport, &ui::SplitButton::command, this, [this](int prikaz) {
        try {
            OnExport(prikaz);
        } catch (const std::exception& e) {
            UkazVyjimkuPrikazu(e, this);
        }
    });
    connect(m_pMaterial, &CVyxMatCombo::zmenaVyberu, this, [this] { OnPrikaz(IDC_MATERIAL); });
    connect(m_pDimenze, &CVyxProfCombo::zmenaVyberu, this, [this] { OnPrikaz(IDC_DIMENZE); });
    // Edits that stand for values the page does not change take no typing.
    for (int id : {int(IDC_SPAD), int(IDC_TEREN_NAPOJENI), int(IDC_KRYTI_NAPOJENI), int(IDC_NIVELETA_NAPOJENI),
                   int(IDC_PREVYSENI), int(IDC_TEREN_KONCE), int(IDC_KRYTI_KONCE), int(IDC_NIVELETA_KONCE)})
        if (auto* e = control<QLineEdit>(id))
            e->setReadOnly(true);
    // Space in the tree and in its cell edits (children of the viewport, made on demand).
    if (Strom()) {
        Strom()->installEventFilter(this);
        if (QWidget* v = Strom()->Viewport()) {
            v->installEventFilter(this);
            for (QWidget* dite : v->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                dite->installEventFilter(this);
        }
    }
    AktualizujOvladace(nullptr);
    ZobrazUdajePripojky(nullptr);
    NastavText(IDC_ZTI, formatuj(L"%.2f", g_pProject ? g_pProject->GetVyskaZTI() : 0.0));
    return true;
}

// ---------------------------------------------------------------------------------------
// Small helpers

void CVxcDlgPrip::Povol(int id, bool povolit)
{
    if (QWidget* w = control(id))
        w->setEnabled(povolit);
}

void CVxcDlgPrip::NastavText(int id, const std::wstring& text)
{
    // The widget's kind decides the setter: a field, then a label, then a group box's title.
    // QLineEdit::setText also clears the modified mark, which onMessage relies on to tell a typed
    // ±0.00 level from a shown one.
    if (auto* e = control<QLineEdit>(id))
        e->setText(QString::fromStdWString(text));
    else if (auto* l = control<QLabel>(id))
        l->setText(QString::fromStdWString(text));
    else if (auto* g = control<QGroupBox>(id))
        g->setTitle(QString::fromStdWString(text));
}

void CVxcDlgPrip::PrekresliStrom()
{
    // Repainting is enough for changed values, because the cells were registered as callbacks and
    // OnDispInfoStromu is asked for their text again.
    if (Strom())
        Strom()->Viewport()->update();
}

CVyxPripojka* CVxcDlgPrip::VybranaPripojka() const { return pripojkaObjektu(VybranyObjekt()); }

void CVxcDlgPrip::ObnovStrom(CVyxObj* objekt)
{
    // The project's selection is set before the message goes out, so whoever rebuilds already sees
    // it.
    if (objekt && g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    if (g_pMainDialog) {
        // The record lies on the stack and is good only while the message is being handled. The
        // container is null when the object is no container, and a null object sends no record at
        // all. With no main dialog the page sends the refresh to itself.
        STabVyber zaznam{nullptr, dynamic_cast<CVyxBaseCont*>(objekt), 0};
        ui::send(g_pMainDialog, WWVC_FROM_TAB, objekt ? reinterpret_cast<ui::WParam>(&zaznam) : 0,
                 POZADAVEK_OBNOV_STROM);
    } else {
        STabObjekt vlastni{objekt, Filtr(), nullptr, 0};
        ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&vlastni), POZADAVEK_OBNOV_STRANKU);
    }
    // The main dialog's rebuild starts from its own selection: the object is selected again.
    if (objekt && StromCtrl().FindItemByParam(reinterpret_cast<LParam>(objekt)) != 0)
        SelectObjectItem(objekt);
}

// ---------------------------------------------------------------------------------------
// Rows

unsigned CVxcDlgPrip::InsertContainer(CVyxBaseCont* kontejner, unsigned rodic, unsigned& vybrana, CVyxObj* aktualni,
                                      int64_t filtr)
{
    // A network's children are asked for by one kind alone: main routes when the filter shows
    // them, whose connections InsertRoute then hangs beneath, or else the connections directly.
    // Passing both kinds could list a connection under its route and again under the network.
    if (kontejner && kontejner->GetDruh() == ccSit)
        return CVyxTabsTreeDialog::InsertContainer(kontejner, rodic, vybrana, aktualni,
                                                   (Filtr() & ccTrasa) ? int64_t(ccTrasa) : int64_t(ccPripojka));
    return CVyxTabsTreeDialog::InsertContainer(kontejner, rodic, vybrana, aktualni, filtr == -1 ? Filtr() : filtr);
}

void CVxcDlgPrip::InsertRoutes(const std::unordered_set<CVyxObj*>& objekty, unsigned rodic, unsigned& vybrana,
                               CVyxObj* aktualni)
{
    // The rows are made from a copy, so nothing done while inserting can upset the walk through
    // the caller's set. An object must match the page's filter and be a main route or a
    // connection, which also makes the cast below valid.
    const std::vector<CVyxObj*> kopie(objekty.begin(), objekty.end());
    const uint32_t filtr = Filtr();
    for (CVyxObj* o : kopie)
        if (o && (o->GetDruh() & filtr) && o->JeDruhu(ccTrasa | ccPripojka))
            InsertRoute(static_cast<CVyxTrasa*>(o), rodic, vybrana, aktualni);
}

unsigned CVxcDlgPrip::InsertRoute(CVyxTrasa* trasa, unsigned rodic, unsigned& vybrana, CVyxObj* aktualni)
{
    if (!trasa)
        return 0;
    // A connection is left to the base class. This also ends the recursion below, where a main
    // route inserts its connections through this same method.
    if (trasa->JeDruhu(ccPripojka))
        return CVyxTabsTreeDialog::InsertRoute(trasa, rodic, vybrana, aktualni);
    // A main route: its row, and under it the connections joined along it.
    const CTreeListCtrl& s = StromCtrl();
    // The row keeps the route's address as its parameter and no text; the name is asked for on
    // painting. The address must stay valid as long as the row exists, which is why OnVymaz clears
    // the trees before deleting.
    const unsigned polozka = s.InsertItemEx(TVIF_TEXT | TVIF_PARAM, LPSTR_TEXTCALLBACKW, 0, 0, 0, 0,
                                            reinterpret_cast<LParam>(trasa), rodic, TVI_LAST);
    if (polozka == 0)
        return 0;
    NastavStav(polozka, 0x70000, 0xF0000);
    NastavStav(polozka, TVIS_BOLD, TVIS_BOLD);
    NastavStav(polozka, 0xFFF00000, 0xFFF00000);
    NastavStav(polozka, 0x8000, 0x8000, -1);
    // The caller learns through vybrana which row stands for the current object; it stays
    // untouched here when this route is not the one.
    if (trasa == aktualni)
        vybrana = polozka;
    if (!trasa->IsPrazdny())
        for (CVyxPripojka* p : pripojkyTrasy(*trasa))
            InsertRoute(p, polozka, vybrana, aktualni);
    // The route's expanded state is applied after its connections are in, since a row without
    // children has nothing to expand.
    if (trasa->IsRozbaleny())
        s.Expand(polozka, TVE_EXPAND);
    return polozka;
}

unsigned CVxcDlgPrip::InsertPointRow(unsigned rodic, CVyxBod* bod, unsigned za)
{
    const unsigned polozka = CVyxTabsTreeDialog::InsertPointRow(rodic, bod, za);
    if (polozka == 0)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    // The cells beside the name are all callbacks, so the count here has to follow the columns
    // made in initDialog.
    for (int sloupec = 1; sloupec <= 7; ++sloupec)
        s.SetCellTextCallback(polozka, sloupec);
    return polozka;
}

int CVxcDlgPrip::InsertSubRows(unsigned polozkaBodu, CVyxLomBod* bod, unsigned& vybrana, CVyxObj* aktualni)
{
    if (!bod)
        return 0;
    const CTreeListCtrl& s = StromCtrl();
    if (bod->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY)) {
        // The parameter packs the row into the low 24 bits and the column into the top byte: row
        // 0x12 with column 4 gives 0x04000012. Only the level cell turns blue, the others keep
        // their colour.
        s.SendMessage(TLM_SETTEXTCOLOR, (polozkaBodu & 0xFFFFFF) | (4u << 24), static_cast<LParam>(barvy::kModra));
        NastavStav(polozkaBodu, 0x8000, 0x8000, 4);
    }
    CVyxUsek* usek = bod->GetVlastniUsek();
    if (!usek)
        return 0;
    const bool vsechny = g_pSettings && g_pSettings->JePrepinac(PREP_VSECHNY_BODY);
    int pocet = 0;
    for (CVyxTerBod* ter : usek->GetBody()) {
        // The count covers each point of the section, shown or not, so a section with 5 points of
        // which 2 get rows returns 5. Points that fail IsVPasech appear only with the setting
        // PREP_VSECHNY_BODY.
        ++pocet;
        if (!ter || !(ter->IsVPasech() || vsechny))
            continue;
        VlozRadekTerBodu(polozkaBodu, ter, vybrana, aktualni);
    }
    return pocet;
}

// ---------------------------------------------------------------------------------------
// Cells

void CVxcDlgPrip::OnDispInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* objekt = reinterpret_cast<CVyxObj*>(info.item.lParam);
    if (!objekt || !(info.item.mask & TVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0)
        return;
    // Without the sub-item flag the request is for the row itself, and -1 then leads to the name
    // just like column 0.
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : -1;
    std::wstring text;
    if (sloupec <= 0) {
        // Rows that are not points have no figures of their own, so their other cells end up
        // empty.
        text = NazevDoBunky(*objekt);
    } else if (auto* bod = dynamic_cast<CVyxBod*>(objekt)) {
        auto* lom = dynamic_cast<CVyxLomBod*>(bod);
        switch (sloupec) {
        case 1:
            text = formatuj(L"%.2f", bod->GetStaniceni());
            break;
        // Columns 2 and 3 are the terrain layers 0 and 1. The lowest bit of the terrain flag
        // paints the height grey, and without it the height is black.
        case 2:
        case 3:
            // The colour goes with each text: an entered height turns black at once.
            text = TextVyskyBunky(bod->GetVyskaTerenu(sloupec - 2));
            BarvaBunky(static_cast<unsigned>(info.item.hItem), sloupec,
                       (bod->GetPriznakTerenu(sloupec - 2) & 1) ? barvy::kSeda : barvy::kCerna);
            break;
        case 4:
            // A mouth keeps no level of its own: it shows the invert it takes from the main
            // route (blue, not editable).
            if (lom && !lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY))
                text = TextVyskyBunky(lom->GetUlozenaNiveleta());
            else
                text = TextVyskyBunky(bod->GetNiveleta(true));
            break;
        case 5:
            if (lom && lom->MaPriznak(LOM_SPADISTE))
                text = TextVyskyBunky(lom->GetSpadiste(true));
            break;
        case 6:
            text = bod->GetPopis();
            break;
        case 7: {
            // GetPopisVazeb can hand back a colour of its own; the cell's colour is set only if it
            // differs from the window's text colour passed in.
            uint32_t barva = BARVA_TEXTU_OKNA;
            text = bod->GetPopisVazeb(barva);
            if (barva != BARVA_TEXTU_OKNA)
                BarvaBunky(static_cast<unsigned>(info.item.hItem), sloupec, barva);
            break;
        }
        default:
            break;
        }
    }
    // An empty text is copied too, so a cell whose value has gone does not keep the old one.
    KopirujDoBunky(info.item.pszText, info.item.cchTextMax, text);
}

void CVxcDlgPrip::OnSetInfoStromu(NmHdr& hlavicka)
{
    auto& info = reinterpret_cast<NmTvDispInfo&>(hlavicka);
    auto* bod = dynamic_cast<CVyxBod*>(reinterpret_cast<CVyxObj*>(info.item.lParam));
    if (!bod || !info.item.pszText)
        return;
    const int sloupec = (info.item.mask & TLIF_SUBITEM) ? info.item.cChildren : 0;
    const std::wstring text = info.item.pszText;
    auto* lom = dynamic_cast<CVyxLomBod*>(bod);
    switch (sloupec) {
    case 2:
    case 3:
        // A typed height is the height: the added constant is for drawing texts (Space).
        if (ZadejTerenZTextu(*bod, sloupec - 2, text, 0))
            PrekresliStrom();
        break;
    case 4:
        // A level the point refuses puts the former text back into the cell's buffer, so the cell
        // does not keep showing the typed one. For a terrain point nothing is stored and the tree
        // is merely repainted.
        if (lom && !NastavNiveletuZTextu(*lom, text, true)) {
            const std::wstring puvodni = TextNivelety(*lom, true);
            std::wcsncpy(info.item.pszText, puvodni.c_str(), std::size_t(std::max(0, info.item.cchTextMax)));
        }
        PrekresliStrom();
        break;
    case 5:
        // The stored invert, as the cell shows it and as the level cell takes it.
        if (lom) {
            NastavSpadisteZTextu(*lom, text, true);
            PrekresliStrom();
        }
        break;
    case 6:
        bod->NastavPopis(text);
        PrekresliStrom();
        break;
    default:
        break;
    }
    // The fields above the tree can show the same point, so they are filled again after an edit.
    ZobrazUdajePripojky(VybranyObjekt());
}

// ---------------------------------------------------------------------------------------
// Messages

ui::Result CVxcDlgPrip::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    try {
        switch (message) {
        // A level of 215.237 appears as 215.24. Leaving the untouched field would commit 215.24
        // and change the project, so an unmodified field is passed over unless Enter confirms it.
        case WWVC_VALUE_COMMITTED:
            // Only the ±0.00 level is kept; the other edits stand for values shown.
            // The level the page wrote (rounded) and left untouched is no level typed.
            if (ui::widgetOf(wParam) == m_pZti && !m_pZti->PotvrzujeEnterem() && !m_pZti->isModified())
                return 1;
            if (ui::widgetOf(wParam) == m_pZti && lParam && g_pProject) {
                const double hodnota = *reinterpret_cast<const double*>(lParam);
                // An emptied field counts as 0. The project is marked as changed only when the
                // level really differs, and the text is written back in two decimals, which also
                // clears the modified mark.
                const double nova = hodnota == NEZADANO ? 0.0 : hodnota;
                if (nova != g_pProject->GetVyskaZTI()) {
                    g_pProject->SetVyskaZTI(nova);
                    g_pProject->SetModified(ZMENA_HODNOTY);
                }
                NastavText(IDC_ZTI, formatuj(L"%.2f", nova));
            }
            return 1;
        case WWVC_SPIN_VALUE:
            // The spins step values the page does not change: refused.
            return 1;
        case WWVC_FROM_TAB:
            NastavText(IDC_ZTI, formatuj(L"%.2f", g_pProject ? g_pProject->GetVyskaZTI() : 0.0));
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // An exception is shown and answered with 0, so it does not travel on into the event loop.
        UkazVyjimku(e, this);
        return 0;
    }
    return CVyxTabsTreeDialog::onMessage(message, wParam, lParam);
}

LResult CVxcDlgPrip::OnNotifyStromu(NmHdr& hlavicka)
{
    switch (hlavicka.code) {
    // Selection changes are dealt with here alone and do not reach the base class. A change to no
    // row, or to one without an object, leaves the fields as they are.
    case TVN_SELCHANGEDW: {
        auto& z = reinterpret_cast<NmTreeView&>(hlavicka);
        auto* objekt = reinterpret_cast<CVyxObj*>(z.itemNew.lParam);
        if (z.itemNew.hItem == 0 || !objekt)
            return 0;
        OnSelChanged(objekt);
        return 0;
    }
    default:
        return CVyxTabsTreeDialog::OnNotifyStromu(hlavicka);
    }
}

void CVxcDlgPrip::showEvent(QShowEvent* event)
{
    CVyxTabsDialog::showEvent(event);
    // Connections are shown while the page is: the filter before is kept for leaving.
    if (g_pMainDialog && !g_pMainDialog->JeVEditoru() && !m_bFiltrUlozen) {
        // The flag keeps a second show, as after a pick in the drawing, from storing the page's
        // own filter as the one to restore.
        m_uUlozenyFiltr = g_pMainDialog->FiltrDruhu();
        m_bFiltrUlozen = true;
        g_pMainDialog->NastavFiltr(ccPripojka, true);
    }
}

void CVxcDlgPrip::hideEvent(QHideEvent* event)
{
    CVyxTabsDialog::hideEvent(event);
    // Hiding for a pick in the drawing, or with the whole dialog, keeps the filter.
    if (g_pMainDialog && !g_pMainDialog->JeVEditoru() && m_bFiltrUlozen && window()->isVisible()) {
        m_bFiltrUlozen = false;
        g_pMainDialog->NastavFiltr(m_uUlozenyFiltr, true);
    }
}

bool CVxcDlgPrip::eventFilter(QObject* objekt, QEvent* udalost)
{
    QWidget* viewport = Strom() ? Strom()->Viewport() : nullptr;
    // Editors can appear in the viewport after initDialog has run, so each new child widget gets
    // the filter as it arrives.
    if (viewport && objekt == viewport && udalost->type() == QEvent::ChildAdded)
        if (auto* dite = qobject_cast<QWidget*>(static_cast<QChildEvent*>(udalost)->child()))
            dite->installEventFilter(this);
    // Space counts when it comes from the tree, its viewport or a cell edit in the viewport. The
    // header can be a child there as well and is left out.
    if (udalost->type() == QEvent::KeyPress && viewport &&
        (objekt == Strom() || objekt == viewport || (objekt->parent() == viewport && objekt != Strom()->Header())) &&
        static_cast<QKeyEvent*>(udalost)->key() == Qt::Key_Space) {
        try {
            // A false return lets Space go on as an ordinary key, for instance into a text being
            // typed in another column.
            if (OnMezernik())
                return true;
        } catch (const std::exception& e) {
            UkazVyjimku(e, this);
            return true;
        }
    }
    return CVyxTabsTreeDialog::eventFilter(objekt, udalost);
}

// The focused column decides what is read from the drawing: columns 2 and 3 the terrain layers 0
// and 1, column 4 the level, column 5 the same call with true. Other columns, or no selected row,
// give the key back to the caller.
bool CVxcDlgPrip::OnMezernik()
{
    const CTreeListCtrl& s = StromCtrl();
    const unsigned vybrana = s.GetSelectedItem();
    if (vybrana == 0)
        return false;
    const int sloupec = static_cast<int>(s.GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    bool zmena = false;
    if (sloupec == 2 || sloupec == 3)
        zmena = SetTerrainFromDrawing(sloupec - 2);
    else if (sloupec == 4 || sloupec == 5)
        zmena = SetLevelFromDrawing(sloupec == 5);
    else
        return false;
    // A pick without a result still uses up the key, so no space is typed into the cell.
    if (!zmena)
        return true;
    // What was typed in the cell gives way to the height from the drawing.
    s.SendMessage(TVM_ENDEDITLABELNOW, 1, 0);
    // Moves on to the next visible row in the same column, so heights can be taken one after
    // another. At the end it goes to the last visible row, and failing that it stays.
    unsigned dalsi = s.GetNextItem(vybrana, TVGN_NEXTVISIBLE);
    if (dalsi == 0)
        dalsi = s.GetNextItem(TVI_ROOT, TVGN_LASTVISIBLE);
    if (dalsi == 0)
        dalsi = vybrana;
    s.SendMessage(TLM_SELECTCELL, static_cast<WParam>(sloupec), static_cast<LParam>(dalsi));
    PrekresliStrom();
    ZobrazUdajePripojky(VybranyObjekt());
    return true;
}

// ---------------------------------------------------------------------------------------
// Selection and the fields

void CVxcDlgPrip::OnSelChanged(CVyxObj* objekt)
{
    if (g_pProject)
        g_pProject->SetVybranyObjekt(objekt);
    // For a row outside any connection the combos keep their former entries, but
    // AktualizujOvladace disables them.
    if (CVyxPripojka* pripojka = pripojkaObjektu(objekt)) {
        NaplnTypy(pripojka);
        NaplnMaterial(pripojka);
    }
    // Controls are enabled before the values are shown, because ZobrazUdajePripojky reads the
    // terrain fields' enabled state to decide about the cover fields.
    AktualizujOvladace(objekt);
    ZobrazUdajePripojky(objekt);
    EnableShowButtons(objekt);
}

void CVxcDlgPrip::NaplnTypy(CVyxPripojka* pripojka)
{
    m_pTyp->clear();
    // Entries carry the type's index as data, -1 for the adding entry, since sorting breaks the
    // link between position and index and unnamed types are skipped. With types 0 and 2 named, the
    // data are -1, 0 and 2, and the connection's type is found by value.
    m_pTyp->addItem(QStringLiteral("Přidej..."), -1);
    auto* sit = pripojka ? pripojka->GetSitTrasy() : nullptr;
    if (sit)
        for (int i = 0; i < CVyxSit::POCET_DRUHU_PRIPOJEK; ++i)
            if (!sit->GetDruhPripojek(i).empty())
                m_pTyp->addItem(QString::fromStdWString(sit->GetDruhPripojek(i)), i);
    m_pTyp->model()->sort(0);
    m_pTyp->setCurrentIndex(pripojka ? m_pTyp->findData(int(pripojka->GetTypPopisu())) : -1);
}

void CVxcDlgPrip::NaplnMaterial(CVyxPripojka* pripojka)
{
    // The first section stands for the whole connection. An empty connection gives no section and
    // so an empty pair of combos.
    CVyxUsek* usek = pripojka && !pripojka->IsPrazdny() ? pripojka->PrvniLomBod()->GetVlastniUsek() : nullptr;
    // A connection without a material offers none (the combo would warn at every click).
    if (!usek || !usek->GetMaterial()) {
        m_pMaterial->clear();
        m_pDimenze->clear();
        return;
    }
    CVyxProfil* profil = usek->GetProfil();
    m_pMaterial->FillMaterials(usek->GetMaterial(), &profil, (uint64_t(0x1F) << 32) | 3);
}

void CVxcDlgPrip::AktualizujOvladace(CVyxObj* objekt)
{
    // n holds for any object but the project itself, k only for a connection or something on it.
    // The controls fall into three groups by this: commands that need some object, those always
    // open, and those that need a connection.
    const bool n = objekt && !objekt->JeDruhu(ccCut);
    const bool k = pripojkaObjektu(objekt) != nullptr;
    for (int id : {int(IDC_VYBER_VE_VYKRESE), int(IDC_VYBER), int(IDC_ZADEJ_BODY), int(IDC_GENERUJ), int(IDC_EXPORT),
                   int(IDC_FORMAT), int(IDC_PREJMENUJ), int(IDC_PRECISLUJ)})
        Povol(id, n);
    for (int id : {int(IDC_POPIS_SITUACE), int(IDC_SIT), int(IDC_ZTI)})
        Povol(id, true);
    for (int id : {int(IDC_VYMAZ), int(IDC_SPAD), int(IDC_SPIN_SPADU), int(IDC_MATERIAL), int(IDC_DIMENZE),
                   int(IDC_TYP), int(IDC_VYKRESLI_REZ), int(IDC_TEREN_NAPOJENI), int(IDC_TEREN_KONCE),
                   int(IDC_NIVELETA_STOKY), int(IDC_NIVELETA_NAPOJENI), int(IDC_NIVELETA_KONCE),
                   int(IDC_KRYTI_NAPOJENI), int(IDC_PREVYSENI), int(IDC_SPIN_KRYTI_NAPOJENI), int(IDC_KRYTI_KONCE),
                   int(IDC_SPIN_KRYTI_KONCE), int(IDC_DELKA), int(IDC_OSA_DO_OSY), int(IDC_FIX)})
        Povol(id, k);
    // The restriction to one route makes sense only for a row below the network and while main
    // routes are shown in the tree.
    Povol(IDC_JEN_STOKA, objekt && !objekt->JeDruhu(ccCut | ccSit) && (Filtr() & ccTrasa));
    // The network's name.
    std::wstring sit;
    if (objekt && !objekt->JeDruhu(ccCut))
        if (auto* s = dynamic_cast<CVyxBaseCont*>(objekt->GetSit()))
            sit = s->GetNazev();
    NastavText(IDC_SIT, sit);
}

void CVxcDlgPrip::ZobrazUdajePripojky(CVyxObj* objekt)
{
    NastavText(IDC_ZTI, formatuj(L"%.2f", g_pProject ? g_pProject->GetVyskaZTI() : 0.0));
    CVyxPripojka* pripojka = pripojkaObjektu(objekt);
    // Without a usable connection the fields are emptied, so figures of the former selection do
    // not remain. The ±0.00 level above is the project's and is shown in either case.
    if (!pripojka || pripojka->IsPrazdny()) {
        for (int id : {int(IDC_SPAD), int(IDC_TEREN_NAPOJENI), int(IDC_TEREN_KONCE), int(IDC_NIVELETA_STOKY),
                       int(IDC_NIVELETA_NAPOJENI), int(IDC_NIVELETA_KONCE), int(IDC_KRYTI_NAPOJENI),
                       int(IDC_KRYTI_KONCE), int(IDC_PREVYSENI), int(IDC_DELKA)})
            NastavText(id, std::wstring());
        NastavText(IDC_SKUPINA, L"----");
        return;
    }
    CVyxLomBod* f = pripojka->PrvniLomBod();
    CVyxLomBod* l = pripojka->GetPosledniBod();
    // The end of the shown part: a selected break point shows the section that ends at it
    // (the first section for the first point); the connection and its terrain points the
    // whole connection.
    CVyxLomBod* e = l;
    // With points A, B and C, selecting A or B shows the section from A to B, and selecting C the
    // one from B to C. The connection's own row ends at C. If A has no successor, the last point
    // is used.
    auto* vybranyLom = dynamic_cast<CVyxLomBod*>(objekt);
    if (vybranyLom)
        e = vybranyLom == f ? (f->GetDalsi() ? f->GetDalsi() : l) : vybranyLom;

    // Fills one end of the connection. The label names the layer really used, and the cover field
    // and its spin are enabled only when that terrain has a height and the terrain field itself is
    // enabled.
    auto teren = [this](CVyxBod& bod, int idTerenu, int idPopisku, int idKryti, CVyxDblSpinBtnCtrl* spin) {
        const int vrstva = indexReferencnihoTerenu(bod);
        const std::wstring text = TextVyskyBunky(bod.GetVyskaTerenu(vrstva));
        NastavText(idTerenu, text);
        NastavText(idPopisku, vrstva == 1 ? L"Terén (UT):" : L"Terén (PT):");
        const bool povolit = !text.empty() && control(idTerenu)->isEnabled();
        Povol(idKryti, povolit);
        if (spin)
            spin->setEnabled(povolit);
        NastavText(idKryti, TextVyskyBunky(bod.GetKryti()));
    };
    teren(*f, IDC_TEREN_NAPOJENI, IDC_POPISEK_TERENU_NAPOJENI, IDC_KRYTI_NAPOJENI, m_pSpinKrytiNapojeni);
    teren(*e, IDC_TEREN_KONCE, IDC_POPISEK_TERENU_KONCE, IDC_KRYTI_KONCE, m_pSpinKrytiKonce);

    // Fix mirrors the first point's stored mark, while axis to axis is not read back from the
    // project and comes out unticked; OnOsaDoOsy restores its tick after calling this.
    if (auto* fix = control<QCheckBox>(IDC_FIX))
        fix->setChecked(f->IsDrzetSpadiste());
    if (auto* osa = control<QCheckBox>(IDC_OSA_DO_OSY))
        osa->setChecked(false);
    const double nivelaF = f->GetNiveleta(true);
    // The connection's level at the joint is the value from GetSpadiste if the point is flagged
    // LOM_SPADISTE, and otherwise equals the main route's, which makes the rise zero.
    const double c = f->MaPriznak(LOM_SPADISTE) ? f->GetSpadiste(true) : nivelaF;
    NastavText(IDC_NIVELETA_NAPOJENI, TextVyskyBunky(c));
    NastavText(IDC_NIVELETA_STOKY, TextVyskyBunky(nivelaF));
    NastavText(IDC_NIVELETA_KONCE, TextVyskyBunky(e->GetNiveleta(true)));
    // The rise is cut to whole millimetres, so a tiny amount is first added away from zero: 0.15 m
    // that comes out as 149.9999999 shows 150, not 149. If either level is not given, the field is
    // emptied.
    if (c == NEZADANO || nivelaF == NEZADANO)
        NastavText(IDC_PREVYSENI, std::wstring());
    else
        NastavText(IDC_PREVYSENI, std::to_wstring(static_cast<int>((c - nivelaF) * 1000.0 + (c >= nivelaF ? 1e-6 : -1e-6))));

    // A break point owns the section that starts at it, so the section ending at e belongs to its
    // predecessor. For a selected first point e is already its successor, hence the first section.
    if (vybranyLom && e != f && e->GetPredchozi()) {
        CVyxLomBod* pred = e->GetPredchozi();
        CVyxUsek* usek = pred->GetVlastniUsek();
        NastavText(IDC_SPAD, usek ? formatuj(L"%.1f", usek->GetSpad()) : std::wstring());
        NastavText(IDC_SKUPINA, FormatujZpravu(L"Úsek: %ls - %ls", pred->GetName(), e->GetName()));
        NastavText(IDC_DELKA, usek ? formatuj(L"%.2f", usek->GetDelka()) : std::wstring());
    } else {
        // The whole connection takes its overall slope, and its length is the stationing of its
        // last point.
        const double sklon = pripojka->GetSklon();
        NastavText(IDC_SPAD, sklon == NEZADANO ? std::wstring() : formatuj(L"%.1f", sklon));
        NastavText(IDC_SKUPINA, FormatujZpravu(L"Přípojka: %ls", pripojka->GetName()));
        NastavText(IDC_DELKA, formatuj(L"%.2f", l->GetStaniceni()));
    }
}

// ---------------------------------------------------------------------------------------
// Commands

void CVxcDlgPrip::OnPrikaz(int id)
{
    // The handlers run inside this one try, so they may throw without the exception leaving a Qt
    // slot.
    try {
        switch (id) {
        case IDC_VYBER:
            OnVyber();
            break;
        case IDC_ZADEJ_BODY:
            OnZadejBody();
            break;
        case IDC_VYMAZ:
            OnVymaz();
            break;
        case IDC_VYBER_VE_VYKRESE:
            OnVyberVeVykrese();
            break;
        case IDC_GENERUJ:
            OnGeneruj();
            break;
        case IDC_VYKRESLI_REZ:
            OnVykresliRez();
            break;
        case IDC_POPIS_SITUACE:
            OnPopisDoSituace();
            break;
        case IDC_PREJMENUJ:
            OnPrejmenuj();
            break;
        case IDC_OSA_DO_OSY:
            OnOsaDoOsy();
            break;
        case IDC_FIX:
            OnFix();
            break;
        case IDC_FORMAT:
            OnFormat();
            break;
        case IDC_PRECISLUJ:
            PrecislujPripojky();
            break;
        case IDC_MATERIAL:
            OnMaterial();
            break;
        case IDC_DIMENZE:
            OnDimenze();
            break;
        case ID_DO_CSV:
        case ID_DO_DWG:
            m_pExport->setLastCommand(id);
            OnExport(id);
            break;
        case ID_RELATIVNI_VYSKA:
            OnRelativniVyska();
            break;
        default:
            // Ids without a case here, such as the two that show the object and those that fold
            // the tree, are left to the base class.
            CVyxTabsTreeDialog::OnPrikaz(id);
            break;
        }
    } catch (const std::exception& e) {
        UkazVyjimkuPrikazu(e, this);
    }
}

void CVxcDlgPrip::OnVyber()
{
    const unsigned vybrana = StromCtrl().GetSelectedItem();
    if (vybrana == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(vybrana, objekt);
    if (!objekt->JeDruhu(0x36)) {
        ui::messageBox(this, L"Je nutné vybrat přípojku, trasu, lomový bod nebo síť", TITULEK_VYXCUT, ui::Buttons::Ok,
                       ui::Icon::Information);
        return;
    }
    auto* sit = dynamic_cast<CVyxSit*>(objekt->GetSit());
    if (!sit)
        return;
    bool nove = false;
    {
        // The editor object lives only in this block, so it is gone before the tree is rebuilt and
        // takes the focus again.
        CVyxVEditoru editor(0, false);
        nove = sit->PridejPripojkyZCar();
    }
    if (nove)
        ObnovStrom(objekt);
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgPrip::OnZadejBody()
{
    const unsigned vybrana = StromCtrl().GetSelectedItem();
    if (vybrana == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(vybrana, objekt);
    if (!objekt->JeDruhu(0x36)) {
        ui::messageBox(this, L"Je nutné vybrat přípojku, trasu, lomový bod nebo síť", TITULEK_VYXCUT, ui::Buttons::Ok,
                       ui::Icon::Information);
        return;
    }
    auto* sit = dynamic_cast<CVyxSit*>(objekt->GetSit());
    if (!sit)
        return;
    // The joint of the first connection: the selected break point of a main route, or the
    // first break point of a selected main route; otherwise it is picked.
    CVyxLomBod* pocatek = nullptr;
    if (auto* lom = dynamic_cast<CVyxLomBod*>(objekt); lom && lom->GetTrasa() && lom->GetTrasa()->GetDruh() == ccTrasa)
        pocatek = lom;
    else if (objekt->GetDruh() == ccTrasa && !static_cast<CVyxTrasa*>(objekt)->IsPrazdny())
        pocatek = static_cast<CVyxTrasa*>(objekt)->PrvniLomBod();
    bool nova = false;
    {
        CVyxVEditoru editor(0, false);
        nova = sit->ZadejPripojku(pocatek);
    }
    if (nova)
        ObnovStrom(objekt);
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgPrip::OnVymaz()
{
    const unsigned vybrana = StromCtrl().GetSelectedItem();
    if (vybrana == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(vybrana, objekt);
    if (!objekt->JeDruhu(ccPripojka | ccLomBod))
        return;
    // A break point of a main route passes the test on kinds but has no connection, and the method
    // ends here without deleting anything.
    CVyxPripojka* pripojka = pripojkaObjektu(objekt);
    auto* sit = pripojka ? pripojka->GetSitTrasy() : nullptr;
    if (!sit)
        return;
    // Every tree lets go of the connection's rows before it goes.
    if (g_pMainDialog)
        ui::send(g_pMainDialog, WWVC_CLEAR_TREES);
    else
        VymazStrom();
    // The project's selection moves to the network while the connection still exists; afterwards
    // it would point at a deleted object. The rebuild at the end then starts from the network too.
    if (g_pProject)
        g_pProject->SetVybranyObjekt(sit);
    sit->SmazPotomka(pripojka);
    ObnovStrom(sit);
}

void CVxcDlgPrip::OnVyberVeVykrese()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt)
        return;
    if (objekt->JeDruhu(ccCut)) {
        ui::messageBox(this, L"Je třeba vybrat síť, přípojku nebo bod", TITULEK_VYXCUT, ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    auto* sit = dynamic_cast<CVyxSit*>(objekt->GetSit());
    if (!sit)
        return;
    CVyxPripojka* pripojka = pripojkaObjektu(objekt);
    bool vybrano = false;
    {
        CVyxVEditoru editor(0, false);
        vybrano = sit->VyberPripojku(pripojka);
    }
    if (host::Host* h = host::Host::instanceOrNull())
        h->editor().setStatusText(-5, L"");
    // The focused column is sent along so that the selection can stay in the same column. The
    // page's own tree is then set as well, provided it has a row for the connection.
    if (vybrano && pripojka) {
        const int sloupec = static_cast<int>(StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
        if (g_pMainDialog) {
            STabObjekt zaznam{pripojka, Filtr(), nullptr, sloupec};
            ui::send(g_pMainDialog, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&zaznam), POZADAVEK_VYBER_OBJEKT);
        }
        if (StromCtrl().FindItemByParam(reinterpret_cast<LParam>(pripojka)) != 0)
            SelectObjectItem(pripojka);
    }
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgPrip::OnGeneruj()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || !objekt->GetBaseCont())
        return;
    const uint32_t odpoved = ZpravaTaskDialog(
        this, L"Upravit i koncovou niveletu?",
        L"V opačném případě bude u přípojek, které mají zadánu kocovou nebo mezilehlou nivleteu, upravena pouze výška "
        L"napojovacího bodu",
        0x2 | 0x4, false, IKONA_VAROVANI, nullptr, TITULEK_VYXCUT);
    g_PosledniOdpoved = odpoved;
    // Only "Ano" adjusts the end levels too; a closed box runs as "Ne".
    objekt->GetBaseCont()->RegenerujNiveletyPripojek(true, odpoved == 0x2);
    PrekresliStrom();
    ZobrazUdajePripojky(objekt);
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgPrip::OnVykresliRez()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt)
        return;
    // A drawing of its own: the answers and the crossing routes of an earlier one (a route
    // since deleted among them) do not carry over.
    ZahajVykresleniRezu();
    // Nothing is drawn if the drawing cannot be prepared. The action object below is held to the
    // end of the method because it has to span each section drawn in it.
    if (!PripravVykres())
        return;
    // One action: its answers "pro všechny" hold for its own questions, the crossing
    // routes it redraws are its own.
    const VykresleniRezu akce;
    // Kinds in this mask are drawn through their route, and that route alone; other containers
    // draw what they hold. Zooming follows only if the route's section really came out.
    if (objekt->JeDruhu(0xF4)) {
        CVyxTrasa* trasa = objekt->GetTrasa();
        if (trasa) {
            trasa->VykresliRez(1, 0);
            if (trasa->IsRezVykreslen())
                trasa->ZoomujNaRez();
        }
    } else if (auto* kontejner = dynamic_cast<CVyxBaseCont*>(objekt)) {
        kontejner->VykresliRez(1, 0);
    }
    if (Strom())
        Strom()->setFocus();
}

void CVxcDlgPrip::OnPopisDoSituace()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || objekt->JeDruhu(ccCut))
        return;
    CVyxBaseCont* kontejner = objekt->GetBaseCont();
    if (!kontejner || !PripravVykres())
        return;
    bool popsano = false;
    // A connection is a route by type too, so it is excluded by kind and labels itself in the
    // other branch.
    if (auto* trasa = dynamic_cast<CVyxTrasa*>(kontejner); trasa && !trasa->JeDruhu(ccPripojka)) {
        // A main route's row stands for the connections joined along it, as the button's
        // tip says; the route itself keeps its own label.
        std::vector<CVyxBaseCont*> kontejnery;
        for (CVyxPripojka* p : pripojkyTrasy(*trasa))
            kontejnery.push_back(p);
        if (!kontejnery.empty()) {
            PopisTrasySituace(kontejnery, ccPripojka);
            popsano = true;
        }
    } else {
        popsano = kontejner->PopisTrasyVSituaci(ccPripojka);
    }
    if (popsano)
        ZobrazBalonek(L"Trasy / přípojky byly popsány", L"pro: " + kontejner->GetNazev(), control(IDC_POPIS_SITUACE),
                      BALONEK_INFORMACE);
}

void CVxcDlgPrip::OnExport(int prikaz)
{
    m_nExport = prikaz;
    if (prikaz == ID_DO_DWG) {
        m_pExport->setText(QStringLiteral("Do DWG"));
        ZobrazBalonek(L"Funkce zatím není definována", L"Je plánována do dalších verzí", m_pExport, BALONEK_INFORMACE);
        return;
    }
    m_pExport->setText(QStringLiteral("Do CSV"));
    ExportujCsv();
}

uint32_t CVxcDlgPrip::SloupceTabulky()
{
    // The test asks whether a choice has been stored, not whether it is nonzero, so a table
    // reduced to the names alone stays that way. The default set applies without settings or
    // before the first choice.
    return g_pSettings && g_pSettings->m_SloupceTabulkyPripojek ? *g_pSettings->m_SloupceTabulkyPripojek
                                                                  : VYCHOZI_SLOUPCE;
}

void CVxcDlgPrip::OnFormat()
{
    CVxcDlgFmtTblPrip dlg(SloupceTabulky(), this);
    // Kept by the page, the choice went with the page at the end of VC, and the next
    // export wrote the columns the user had removed.
    if (dlg.runModal() == ui::ResultOk && g_pSettings)
        g_pSettings->m_SloupceTabulkyPripojek = dlg.m_uSloupce;
}

void CVxcDlgPrip::ExportujCsv()
{
    updateData(true);
    CVyxBaseCont* kontejner = GetSelectedContainer();
    if (!kontejner || kontejner->JeDruhu(ccCut))
        return;
    // The table covers the whole network, even when a single connection is selected.
    auto* sit = dynamic_cast<CVyxSit*>(kontejner->GetSit());
    if (!sit)
        return;
    try {
        std::unique_ptr<CVyxCsvVystup> csv = OtevriCsv(L"Přípojky", sit->GetNazev());
        TabulkaDoCsv(*sit, csv->Proud(), SloupceTabulky());
        // The file is closed inside the try, so that an error on writing out the rest can be
        // caught as well; left to the destructor it could not be reported.
        csv->Zavri();
        m_strPosledniCsv = csv->Cesta();
    } catch (const std::exception&) {
        // The locale is back already (the file's end restored it). The box names no cause.
        ZpravaTaskDialog(this, L"Nelze zapsat do souboru",
                         L"Při zápisu dat do souboru došlo k neznámé chybě, export souřadnic byl zrušen", 0x1, false,
                         IKONA_VAROVANI, nullptr, TITULEK_VYXCUT);
        return;
    }
    if (HlavniDialog().JeViditelny())
        HlavniDialog().NastavTextStavu(L"Tabulka přípojek byla uložena do: " + m_strPosledniCsv);
    ZobrazBalonek(L"Tabulka přípojek byla uložena do souboru:", m_strPosledniCsv, m_pExport, BALONEK_INFORMACE);
}

void CVxcDlgPrip::TabulkaDoCsv(CVyxSit& sit, std::wostream& proud, uint32_t sloupce)
{
    // The header and the rows test the same bits in the same order. A column added to one must be
    // added to the other at the same place, or the values slide under the wrong headings.
    auto ma = [sloupce](int id) { return (sloupce & CVxcDlgFmtTblPrip::Bit(id)) != 0; };
    using F = CVxcDlgFmtTblPrip;
    proud << L"Název přípojky";
    if (ma(F::IDC_MATERIAL))
        proud << L";Materiál";
    if (ma(F::IDC_DIMENZE))
        proud << L";Dimenze";
    if (ma(F::IDC_POPIS))
        proud << L";Popis";
    if (ma(F::IDC_DELKA))
        proud << L";Délka";
    if (ma(F::IDC_SPAD))
        proud << L";Spád";
    if (ma(F::IDC_NIVELETA_NAPOJENI))
        proud << L";Niveleta napojení";
    if (ma(F::IDC_NIVELETA_HLAVNI))
        proud << L";Niveleta stoky";
    if (ma(F::IDC_NIVELETA_KONCE))
        proud << L";UT;Dno;Hloubka";
    proud << L"\n" << std::flush;
    for (const auto& [nazev, potomek] : sit.GetPotomci()) {
        auto* p = PretypujObj<CVyxPripojka>(potomek);
        if (!p)
            continue;
        // An empty connection keeps its row: f, l and usek are null, and each chosen column still
        // writes its semicolon, so the columns stay in line.
        CVyxLomBod* f = p->IsPrazdny() ? nullptr : p->PrvniLomBod();
        CVyxLomBod* l = p->IsPrazdny() ? nullptr : p->GetPosledniBod();
        CVyxUsek* usek = f ? f->GetVlastniUsek() : nullptr;
        proud << CsvText(p->GetNazev());
        if (ma(F::IDC_MATERIAL))
            proud << L";" << CsvText(usek && usek->GetMaterial() ? usek->GetMaterial()->GetName() : std::wstring());
        if (ma(F::IDC_DIMENZE))
            proud << L";" << CsvText(usek && usek->GetProfil() ? usek->GetProfil()->GetPopis() : std::wstring());
        if (ma(F::IDC_POPIS))
            proud << L";" << CsvText(p->GetPopis());
        if (ma(F::IDC_DELKA)) {
            proud << L";";
            if (l)
                zapisCislo(proud, l->GetStaniceni());
        }
        if (ma(F::IDC_SPAD)) {
            proud << L";";
            zapisCislo(proud, p->GetSklon());
        }
        // The connection's own level at the joint, worked out as in ZobrazUdajePripojky; the next
        // column gives the main route's level at the same point.
        if (ma(F::IDC_NIVELETA_NAPOJENI)) {
            proud << L";";
            if (f)
                zapisCislo(proud, f->MaPriznak(LOM_SPADISTE) ? f->GetSpadiste(true) : f->GetNiveleta(true));
        }
        if (ma(F::IDC_NIVELETA_HLAVNI)) {
            proud << L";";
            if (f)
                zapisCislo(proud, f->GetNiveleta(true));
        }
        if (ma(F::IDC_NIVELETA_KONCE)) {
            // One bit stands for three columns: terrain, invert and depth. Terrain 215.5 and
            // invert 213.2 give a depth of 2.3; if either is missing the depth stays empty.
            const double teren = l ? l->GetReferencniTeren() : NEZADANO;
            const double dno = l ? l->GetNiveleta(true) : NEZADANO;
            proud << L";";
            zapisCislo(proud, teren);
            proud << L";";
            zapisCislo(proud, dno);
            proud << L";";
            if (teren != NEZADANO && dno != NEZADANO)
                zapisCislo(proud, teren - dno);
        }
        proud << L"\n" << std::flush;
    }
}

void CVxcDlgPrip::OnPrejmenuj()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || objekt->JeDruhu(ccCut))
        return;
    CVyxTrasa* trasa = objekt->JeDruhu(ccSit) ? nullptr : objekt->GetTrasa();
    // A connection stands for the main route it joins.
    if (CVyxPripojka* p = pripojkaObjektu(objekt))
        trasa = p->GetBodNapojeni() ? p->GetBodNapojeni()->GetTrasa() : nullptr;
    CVyxBaseCont* cil = nullptr;
    // A route becomes the target only when the tree shows main routes and the selection is one, or
    // belongs to a connection joined to one. A break point of a main route therefore leads to the
    // whole network.
    if (trasa && (Filtr() & ccTrasa) && (objekt->JeDruhu(ccTrasa) || pripojkaObjektu(objekt)))
        cil = trasa;
    else
        cil = dynamic_cast<CVyxBaseCont*>(objekt->GetSit());
    if (!cil)
        return;
    CVxcDlgPrejmenujPripojky dlg(this);
    dlg.m_nDruh = m_pTyp->currentIndex() < 0 ? -1 : m_pTyp->currentData().toInt();
    if (auto* box = control<QCheckBox>(IDC_JEN_STOKA))
        dlg.m_bJenTrasa = box->isChecked();
    // The dialog can change the target from the route to its network, so m_pCil is used from here
    // on and not cil.
    if (dlg.DoModal(cil) == ui::ResultCancel || !dlg.m_pCil)
        return;
    prejmenujPripojkyCile(*dlg.m_pCil, static_cast<int8_t>(dlg.m_nDruh), dlg.m_strPredpona, dlg.m_nPrvniCislo);
    // Renaming leaves the rows in place, so a repaint is enough here and in the main dialog.
    PrekresliStrom();
    ZobrazUdajePripojky(VybranyObjekt());
    if (g_pMainDialog)
        ui::send(g_pMainDialog, WWVC_FROM_TAB, 0, POZADAVEK_PREKRESLI);
}

void CVxcDlgPrip::OnOsaDoOsy()
{
    CVyxPripojka* pripojka = VybranaPripojka();
    auto* osa = control<QCheckBox>(IDC_OSA_DO_OSY);
    if (!pripojka || pripojka->IsPrazdny() || !osa)
        return;
    CVyxLomBod* f = pripojka->PrvniLomBod();
    CVyxBod* j = pripojka->GetBodNapojeni();
    // The tick is read before anything else, because ZobrazUdajePripojky clears the box; it is put
    // back at the end.
    const bool zapnuto = osa->isChecked();
    pripojka->SetFix(zapnuto);
    const double nivelaF = f->GetNiveleta(true);
    if (zapnuto && j && nivelaF != NEZADANO && j->GetNiveleta(true) != NEZADANO) {
        // Shifts the connection's invert by half the difference of the outer diameters, which
        // brings both axes to one level. With the main invert at 215.00 and diameters 0.30 and
        // 0.16 the result is 215.00 + 0.15 - 0.08 = 215.07.
        f->NastavSpadiste(nivelaF + 0.5 * j->GetVnejsiPrumer() - 0.5 * f->GetVnejsiPrumer(), false, true, true);
        // The level is held and Fix is locked while axis to axis is on. Switching it off opens the
        // box again but leaves the first point's level as it stands.
        f->SetDrzetSpadiste(true);
        f->SetModified(ZMENA_BODU_NIVELETA);
        Povol(IDC_FIX, false);
    } else {
        Povol(IDC_FIX, true);
    }
    ZobrazUdajePripojky(VybranyObjekt());
    osa->setChecked(zapnuto);
    PrekresliStrom();
}

void CVxcDlgPrip::OnFix()
{
    CVyxPripojka* pripojka = VybranaPripojka();
    auto* fix = control<QCheckBox>(IDC_FIX);
    if (!pripojka || pripojka->IsPrazdny() || !fix)
        return;
    CVyxLomBod* f = pripojka->PrvniLomBod();
    if (f->IsDrzetSpadiste() != fix->isChecked()) {
        f->SetDrzetSpadiste(fix->isChecked());
        f->SetModified(ZMENA_BODU_NIVELETA);
    }
}

namespace {

// Every section of the connection takes the size in its own material. The route's own
// operation does nothing for a connection without a material of its own (the usual case:
// the materials are the sections'), which would leave the sections at the old size while
// the combo shows the new one.
bool nastavDimenziPripojky(CVyxPripojka& pripojka, int32_t dn)
{
    bool zmena = false;
    for (CVyxLomBod* lom : pripojka.GetLomy()) {
        CVyxUsek* usek = lom->GetVlastniUsek();
        CVyxMaterial* material = usek ? usek->GetMaterial() : nullptr;
        // Sections without a material are passed over, since a size is looked up within a
        // material.
        if (!material)
            continue;
        // dn is matched in the section's own material, so sections of different materials can get
        // different profile objects for the same number. Only a real change counts towards the
        // return value.
        CVyxProfil* profil = material->NajdiNejblizsiProfil(dn);
        if (profil && profil != usek->GetProfil()) {
            usek->PriradProfil(profil);
            zmena = true;
        }
    }
    if (zmena)
        pripojka.SetModified(ZMENA_HODNOTY);
    return zmena;
}

} // namespace

void CVxcDlgPrip::OnMaterial()
{
    CVyxPripojka* pripojka = VybranaPripojka();
    CVyxMaterial* material = m_pMaterial->VybranyMaterial();
    if (!pripojka || pripojka->IsPrazdny() || !material)
        return;
    // The material goes in first and the size after it, because the size is searched for in the
    // material each section then has. Only the DN of the chosen profile is carried over.
    pripojka->NastavMaterialUseku(nullptr, nullptr, material);
    if (CVyxProfil* profil = m_pDimenze->VybranyProfil())
        nastavDimenziPripojky(*pripojka, profil->GetDN());
    PrekresliStrom();
    // The combos show what the sections now hold.
    NaplnMaterial(pripojka);
}

void CVxcDlgPrip::OnDimenze()
{
    CVyxPripojka* pripojka = VybranaPripojka();
    CVyxProfil* profil = m_pDimenze->VybranyProfil();
    if (!pripojka || pripojka->IsPrazdny() || !profil)
        return;
    if (nastavDimenziPripojky(*pripojka, profil->GetDN()))
        PrekresliStrom();
    // The sections may end up with another size than the one chosen, so the combos are refilled
    // even if nothing changed.
    NaplnMaterial(pripojka);
}

void CVxcDlgPrip::PrecislujPripojky()
{
    CVyxObj* objekt = VybranyObjekt();
    if (!objekt || objekt->JeDruhu(ccCut))
        return;
    auto* sit = dynamic_cast<CVyxSit*>(objekt->GetSit());
    if (!sit)
        return;
    // The connections are gathered first and renamed afterwards, because renaming while walking
    // the network's children, which come paired with their names, could disturb the walk.
    std::vector<CVyxPripojka*> vsechny;
    for (const auto& [nazev, potomek] : sit->GetPotomci())
        if (auto* p = PretypujObj<CVyxPripojka>(potomek))
            vsechny.push_back(p);
    std::map<CVyxPripojka*, std::wstring> puvodni;
    // A first pass puts X before the names to free the numbered ones. Otherwise, in renumbering 2,
    // 1 to 1, 2, the first connection would ask for a name the second still holds.
    for (CVyxPripojka* p : vsechny) {
        puvodni.emplace(p, p->GetNazev());
        p->SetName(L"X" + p->GetNazev());
    }
    std::vector<CVyxTrasa*> trasy;
    for (const auto& [nazev, potomek] : sit->GetPotomci())
        if (potomek->GetDruh() == ccTrasa)
            trasy.push_back(static_cast<CVyxTrasa*>(potomek));
    int cislo = 0;
    // Numbers run on from one main route to the next. The counter rises before the name is tried,
    // so a refused name uses its number up: if 2 is refused, the next connection gets 3.
    for (CVyxTrasa* trasa : trasy)
        for (CVyxPripojka* p : pripojkyTrasy(*trasa))
            // A name another child holds is refused: the connection keeps its own, not the
            // temporary one.
            if (!p->SetName(FormatujZpravu(L"Přípojka %ls%i", sit->GetPredponaPripojek().c_str(), ++cislo)))
                if (auto it = puvodni.find(p); it != puvodni.end())
                    p->SetName(it->second);
    // The network's counter ends at the last number tried, and the network is marked as changed
    // only if that differs.
    if (sit->GetCitacPripojek() != cislo) {
        sit->SetCitacPripojek(cislo);
        sit->SetModified(ZMENA_HODNOTY);
    }
    STabObjekt vlastni{objekt, Filtr(), nullptr, 0};
    ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&vlastni), POZADAVEK_OBNOV_STROM);
    PrekresliStrom();
    if (g_pMainDialog)
        ui::send(g_pMainDialog, WWVC_FROM_TAB, 0, POZADAVEK_PREKRESLI);
    ZobrazUdajePripojky(VybranyObjekt());
}

CVxcDlgPrip::DialogVysky& CVxcDlgPrip::DejDialogVysky()
{
    // The dialog is reached through a static function object handed out by reference, so it can be
    // replaced, or emptied, in which case OnRelativniVyska stops. False means not confirmed and
    // leaves both values alone; on OK the reference level is returned in either case, the height
    // only when it may be edited.
    static DialogVysky dialog = [](QWidget* rodic, double& hodnota, double& nula, const std::wstring& titulek,
                                   bool upravitelna) {
        CVxcDlgVyska dlg(hodnota, titulek, upravitelna, rodic);
        if (dlg.runModal() != ui::ResultOk)
            return false;
        nula = dlg.m_dReference;
        if (upravitelna)
            hodnota = dlg.m_dAbsolutni;
        return true;
    };
    return dialog;
}

void CVxcDlgPrip::OnRelativniVyska()
{
    const unsigned vybrana = StromCtrl().GetSelectedItem();
    if (vybrana == 0)
        return;
    CVyxObj* objekt = nullptr;
    GetItemObject(vybrana, objekt);
    auto* bod = dynamic_cast<CVyxBod*>(objekt);
    if (!bod)
        return;
    auto* lom = dynamic_cast<CVyxLomBod*>(bod);
    const int sloupec = static_cast<int>(StromCtrl().GetNextItem(TVI_ROOT, TVGN_FOCUSCOLUMN));
    static const wchar_t* const kReference[] = {L"vrch", L"osa", L"dno"};
    const CVyxBaseSit* sit = bod->GetSit();
    const int32_t ref = sit ? sit->GetTypNivelety() : NIVELETA_DNO;
    // A reference number outside 0 to 2 is named as dno, so the table is not read past its ends.
    const wchar_t* textReference = kReference[ref >= 0 && ref <= 2 ? ref : 2];
    std::wstring titulek;
    double hodnota = NEZADANO;
    bool upravitelna = true;
    if (sloupec == 2 || sloupec == 3) {
        titulek = FormatujZpravu(L"Výška terénu %ls:", sloupec == 2 ? L"PT" : L"UT");
        hodnota = bod->GetVyskaTerenu(sloupec - 2);
    } else if (sloupec == 4) {
        titulek = FormatujZpravu(L"Výška nivelety (%ls):", textReference);
        // A mouth or a terrain point shows its level without letting it be changed.
        upravitelna = lom && !lom->MaPriznak(LOM_USTI | LOM_USTI_PRIPOJKY);
        // In the reference the caption names, as the answer is taken: a mouth's level is
        // the main route's at the joint, a terrain point's the one along its section.
        hodnota = NiveletaVReferenci(*bod);
    } else if (sloupec == 5 && lom) {
        titulek = FormatujZpravu(L"Výška spadiště (%ls):", textReference);
        hodnota = lom->GetSpadiste(false);
        upravitelna = !lom->MaPriznak(LOM_KONEC);
    } else {
        return;
    }
    DialogVysky& dialog = DejDialogVysky();
    if (!dialog)
        return;
    const double puvodni = hodnota;
    double nula = g_pProject ? g_pProject->GetVyskaZTI() : 0.0;
    if (!dialog(this, hodnota, nula, titulek, upravitelna))
        return;
    // The reference level belongs to the project and is stored even if the height is left alone or
    // cannot be edited.
    if (g_pProject && nula != g_pProject->GetVyskaZTI()) {
        g_pProject->SetVyskaZTI(nula);
        g_pProject->SetModified(ZMENA_HODNOTY);
    }
    // A height left as it was is not written again (a terrain would become the user's own,
    // a level fixed).
    if (!upravitelna || hodnota == puvodni)
        return;
    if (sloupec == 2 || sloupec == 3) {
        // Taken as the cell takes a typed height: the interpolated points beside it follow.
        niv::ZadejTeren(*bod, sloupec - 2, hodnota);
    } else if (sloupec == 4 && lom) {
        lom->NastavNiveletu(hodnota, true, true, false);
    } else if (sloupec == 5 && lom) {
        lom->NastavSpadiste(hodnota, true, true, false);
    }
    PrekresliStrom();
    ZobrazUdajePripojky(objekt);
}
