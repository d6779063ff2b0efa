/*
 * Edits the parameters of a utility network, either a new one or one already in the project, with
 * a second dialog for the names and colours of its layers. NaplnZeSite can load the members from a
 * network, Run shows the dialog, and VytvorSit or ZapisDoSite turns the members into a new network
 * or writes them to an existing one. The network kind drives the rest: its row in TabulkaDruhuSiti
 * supplies the default name, prefixes, numbering and layers, which replace the name and prefixes
 * only until the user has typed a name. The layer dialog works on copies that are taken over only
 * when it ends with OK.
 */
#include "_Dialogs/VxcDlgNovaSit.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcDlgPopisXis.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/Katalog/VyxComboBoxy.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Prompter.h"
#include "ui/Resources.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs a handler of a dialog; an exception is shown and the dialog stays as it is.
void BezpecneV(QWidget* dialog, const std::function<void()>& akce)
{
    // Catches std::exception and classes derived from it; anything else passes through. Steps the
    // handler finished before the throw are not undone.
    try {
        akce();
    } catch (const std::exception& e) {
        UkazVyjimku(e, dialog);
    }
}

// A check box shows its bit of the word; saving sets or clears the bit and no other.
void DDX_Bit(ui::DataExchange& dx, int id, int32_t& slovo, int32_t bit)
{
    // For example, with the word 0110 and the bit 0010 the box is ticked; unticking it saves 0100.
    bool zaskrtnuto = (slovo & bit) != 0;
    dx.check(id, zaskrtnuto);
    if (dx.saving())
        slovo = zaskrtnuto ? (slovo | bit) : (slovo & ~bit);
}

// Returns a pointer into the table, or null for a kind without a row. It uses find because the
// table must not gain a row from a lookup.
const DruhSite* RadekDruhu(int32_t druh)
{
    auto it = TabulkaDruhuSiti.find(druh);
    return it == TabulkaDruhuSiti.end() ? nullptr : &it->second;
}

// The designed network of the project with that name in the project's name order.
const CVyxSit* NajdiSit(const std::wstring& nazev)
{
    // Without an open project no name counts as taken.
    if (!g_pProject)
        return nullptr;
    return PretypujObj<CVyxSit>(g_pProject->NajdiPotomka(nazev));
}

// The width of the widest caption that the route-kind options and their group take for
// any kind, so the group does not change its size with the kind.
int SirkaVolebDruhuTrasy(QRadioButton* vzor)
{
    // The sample button is measured with each caption in turn, so its own font and indicator are
    // included; its text is put back before returning.
    const QString puvodni = vzor->text();
    int sirka = vzor->sizeHint().width();
    for (const auto& [druh, typy] : TabulkaTypuSiti) {
        for (const wchar_t* popisek : typy.popisky) {
            // A kind may leave some of its captions null.
            if (!popisek)
                continue;
            vzor->setText(QString::fromWCharArray(popisek));
            sirka = std::max(sirka, vzor->sizeHint().width());
        }
        // The group title is measured as bare text, so 16 pixels are added for the frame around
        // it.
        if (typy.popisSkupiny)
            sirka = std::max(sirka, vzor->fontMetrics().horizontalAdvance(QString::fromWCharArray(typy.popisSkupiny)) + 16);
    }
    vzor->setText(puvodni);
    return sirka;
}

// The options of a radio group, top to bottom, in a group box of the title.
QGroupBox* SkupinaVoleb(const QString& titulek, std::initializer_list<std::pair<int, const char*>> volby,
                        std::vector<QWidget*>& poradi)
{
    // The box is returned without a parent and the caller places it. Each button is also appended
    // to poradi, which makes the order of the options their tab order.
    auto* skupina = new QGroupBox(titulek);
    auto* v = new QVBoxLayout(skupina);
    for (const auto& [id, text] : volby) {
        auto* r = ui::withControlId(new QRadioButton(QString::fromUtf8(text)), id);
        v->addWidget(r);
        poradi.push_back(r);
    }
    v->addStretch(1);
    return skupina;
}

} // namespace

// ---- CVxcDlgNovaSit ----

CVxcDlgNovaSit::CVxcDlgNovaSit(const std::wstring& zahlavi, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, zahlavi, IKONA_VYXCUT, IDC_NAPOVEDA)
{
    setWindowTitle(QStringLiteral("Zadání parametrů sítě"));
    // Collects the controls in the order the Tab key should visit them. A control added to the
    // dialog has to be pushed here at the matching place.
    std::vector<QWidget*> poradi;
    auto* sloupec = VytvorSloupecDialogu();

    // Name.
    auto* radekNazvu = new QHBoxLayout;
    auto* lNazev = ui::withControlId(new QLabel(QStringLiteral("Název sítě:")), IDC_POPISEK_NAZVU);
    lNazev->setFont(TucnyFont());
    // MAX_NAZEV is only the starting limit: exchangeData raises it for a loaded name that is
    // longer. onOk asks this edit whether the name is valid.
    m_pNazev = ui::withControlId(new CCheckedEdit(IsValidFileName, IsValidFileName, nullptr,
                                    L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)",
                                    L"Není platný název", true, MAX_NAZEV),
                   IDC_NAZEV);
    lNazev->setBuddy(m_pNazev);
    radekNazvu->addWidget(lNazev);
    radekNazvu->addWidget(m_pNazev, 1);
    sloupec->addLayout(radekNazvu);
    poradi.push_back(m_pNazev);

    auto* telo = new QHBoxLayout;
    telo->setSpacing(12);
    sloupec->addLayout(telo, 1);

    // Left: the network kinds.
    auto* druhy = SkupinaVoleb(QStringLiteral("Typ sítě"),
                               {{1010, "Kanalizace &splašková"},
                                {1011, "Kanalizace &dešťová"},
                                {1012, "Kanalizace &jednotná"},
                                {1013, "&Vodovod"},
                                {1014, "&Plynovod"},
                                {1015, "&Teplovod"},
                                {1016, "&Elektro"},
                                {1017, "&Slaboproud"},
                                {1018, "Ostatní"}},
                               poradi);
    telo->addWidget(druhy);

    // Right: SO texts, prefixes, the option groups, crossings.
    auto* pravy = new QVBoxLayout;
    pravy->setSpacing(8);
    telo->addLayout(pravy, 1);

    auto* so = new QGroupBox(QStringLiteral("Stavební objekt / provozní soubor"));
    auto* mSo = new QGridLayout(so);
    mSo->setHorizontalSpacing(8);
    // One row per kind of route: an edit for the default text and the button that copies it to the
    // existing ones.
    const struct {
        const char* popisek;
        int idTextu;
        int idTlacitka;
    } kSo[] = {{"Pro trasy:", IDC_SO_TRASY, IDC_SO_TRASY_VSEM}, {"Pro přípojky:", IDC_SO_PRIPOJKY, IDC_SO_PRIPOJKY_VSEM}};
    int radek = 0;
    for (const auto& s : kSo) {
        auto* l = new QLabel(QString::fromUtf8(s.popisek));
        auto* e = ui::withControlId(NovyTextSDelkou(MAX_SO), s.idTextu);
        // The sample text only sets a minimum width; the column stretch below lets the edit grow.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("SO 000-00AB")) + 12);
        l->setBuddy(e);
        auto* b = ui::withControlId(new QPushButton(QStringLiteral("Všem...")), s.idTlacitka);
        mSo->addWidget(l, radek, 0);
        mSo->addWidget(e, radek, 1);
        mSo->addWidget(b, radek, 2);
        poradi.push_back(e);
        poradi.push_back(b);
        ++radek;
    }
    mSo->setColumnStretch(1, 1);
    pravy->addWidget(so);

    auto* predpony = new QHBoxLayout;
    predpony->setContentsMargins(4, 0, 4, 0);
    const struct {
        const char* popisek;
        int id;
        int delka;
    } kPredpony[] = {{"Předpona názvu trasy\n(stoky nebo řadu):", IDC_PREDPONA_TRAS, MAX_PREDPONA_TRAS},
                     {"Předpona pro\nnázvy přípojek:", IDC_PREDPONA_PRIPOJEK, MAX_PREDPONA_PRIPOJEK}};
    // Puts the gap between the pairs and not in front of the first one.
    bool prvni = true;
    for (const auto& p : kPredpony) {
        if (!prvni)
            predpony->addSpacing(16);
        prvni = false;
        auto* l = new QLabel(QString::fromUtf8(p.popisek));
        auto* e = ui::withControlId(new QLineEdit, p.id);
        e->setMaxLength(p.delka);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);
        l->setBuddy(e);
        predpony->addWidget(l);
        predpony->addWidget(e, 0, Qt::AlignVCenter);
        poradi.push_back(e);
    }
    predpony->addStretch(1);
    pravy->addLayout(predpony);

    auto* volby = new QHBoxLayout;
    volby->setSpacing(8);
    auto* podtypy = SkupinaVoleb(QStringLiteral("Druh trasy"),
                                 {{1004, "Gravitační"}, {1005, "Tlaková"}, {1006, "Podtlaková"}}, poradi);
    ui::setControlId(podtypy, IDC_SKUPINA_PODTYPU);
    // The button is looked up in the group itself, which is not yet in any layout of the dialog.
    // The width covers the captions of all kinds, so choosing another kind does not move the
    // neighbouring groups.
    podtypy->setMinimumWidth(SirkaVolebDruhuTrasy(ui::findControl<QRadioButton>(podtypy, IDC_PODTYP0)) + 24);
    DrzMisto(podtypy);
    for (int id = IDC_PODTYP0; id < IDC_PODTYP0 + 3; ++id)
        DrzMisto(ui::findControl(podtypy, id));
    volby->addWidget(podtypy, 1);
    volby->addWidget(SkupinaVoleb(QStringLiteral("Číslování tras"), {{IDC_CISLICE, "Číslice"}, {IDC_PISMENA, "Písmena"}},
                                  poradi),
                     1);
    volby->addWidget(SkupinaVoleb(QStringLiteral("Relativní hloubka"),
                                  {{IDC_KRYTI, "Krytí"}, {IDC_K_OSE, "K ose"}, {IDC_KE_DNU, "Ke dnu"}}, poradi),
                     1);
    pravy->addLayout(volby);

    auto* krizeni = new QGroupBox(QStringLiteral("Kreslení křížení"));
    auto* hKrizeni = new QHBoxLayout(krizeni);
    auto* kacena = ui::withControlId(new QCheckBox(QStringLiteral("Kresli kačenu")), IDC_KACENA);
    auto* koty = ui::withControlId(new QCheckBox(QStringLiteral("Kresli kóty")), IDC_KOTY);
    auto* bPopis = ui::withControlId(new QPushButton(QStringLiteral("...")), IDC_POPIS_XIS);
    bPopis->setFixedWidth(bPopis->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 20);
    hKrizeni->addWidget(kacena);
    hKrizeni->addSpacing(12);
    hKrizeni->addWidget(koty);
    hKrizeni->addStretch(1);
    hKrizeni->addWidget(bPopis);
    pravy->addWidget(krizeni);
    pravy->addStretch(1);
    poradi.push_back(kacena);
    poradi.push_back(koty);
    poradi.push_back(bPopis);

    // Foot: help and layers on the left, OK and Cancel on the right.
    auto* pata = new QHBoxLayout;
    auto* bNapoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    bNapoveda->setFixedWidth(bNapoveda->fontMetrics().horizontalAdvance(QStringLiteral("++")) + 20);
    auto* bHladiny = ui::withControlId(new QPushButton(QStringLiteral("Hladiny...")), IDC_HLADINY);
    pata->addWidget(bNapoveda);
    pata->addWidget(bHladiny);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Cancel"));
    sloupec->addLayout(pata);
    // Help stands first in the row but comes last in the tab order.
    for (QWidget* w : std::initializer_list<QWidget*>{bHladiny, ok, zrusit, bNapoveda})
        poradi.push_back(w);
    // Links each control to the one before it, starting at 1. Qt needs both in the same window, so
    // this runs after everything has been placed in the dialog.
    for (std::size_t i = 1; i < poradi.size(); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);

    // Room for the header above its rule (the column's margins are the rule's).
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);

    AddToolTip(IDC_NAZEV, L"Název sítě (musí být unikátní)");
    AddToolTip(IDC_PREDPONA_TRAS, L"Předpona názvu trasy pro automatickou tvorbu názvů tras (např. S...SA, SB)");
    AddToolTip(IDC_PREDPONA_PRIPOJEK,
               L"Předpona názvu trasy pro automatickou tvorbu názvů přípojek (např. SP1, SP2, VP1...)");
    // These are the three route-kind buttons, from IDC_PODTYP0 on.
    for (int id = 1004; id <= 1006; ++id)
        AddToolTip(id, L"Podrobnější specifikace trasy (implicitní pro síť)");
    AddToolTip(IDC_NAPOVEDA, L"Zobrazí online nápovědu");
    AddToolTip(IDC_KACENA, L"V místě křížení v podélném řezu označit výškovou kótou");
    AddToolTip(IDC_KOTY, L"V místě křížení v podélném řezu nakreslit kótu mezi sítěmi");
    AddToolTip(IDC_POPIS_XIS, L"Otevře dialog pro podrobné nastavení popisu křížení");
    AddToolTip(IDC_SO_TRASY, L"Defaultní stavební objekt pro všechny nové trasy sítě");
    AddToolTip(IDC_SO_PRIPOJKY, L"Defaultní stavební objekt pro všechny nové přípojky sítě");
    AddToolTip(IDC_SO_TRASY_VSEM, L"Nastaví defaultní stavební objekt všem zadaým trasám sítě");
    AddToolTip(IDC_SO_PRIPOJKY_VSEM, L"Nastaví defaultní stavební objekt všem zadaým přípojkám sítě");
    AddToolTip(IDC_KRYTI, L"Relativní hloubka potrubí od terénu bude zobrazována jako vzdálenost VRCHU potrubí od "
                          L"terénu (krytí). Na absolutní kótu výšky potrubí nemá vliv.");
    AddToolTip(IDC_K_OSE, L"Relativní hloubka potrubí od terénu bude zobrazována jako vzdálenost OSY potrubí od terénu. "
                          L"Na absolutní kótu výšky potrubí nemá vliv.");
    AddToolTip(IDC_KE_DNU, L"Relativní hloubka potrubí od terénu bude zobrazována jako vzdálenost DNA potrubí od "
                           L"terénu. Na absolutní kótu výšky potrubí nemá vliv.");
    AddToolTip(IDC_HLADINY,
               L"Zobrazí dialog pro nastavení hladin pro generování popisů tras a geometrie tras.");

    // Relies on the kind buttons having consecutive ids. The id is captured by value because the
    // loop variable is gone when the click comes.
    for (int id = IDC_DRUH0; id < IDC_DRUH0 + POCET_DRUHU; ++id)
        connect(control<QRadioButton>(id), &QRadioButton::clicked, this, [this, id] { OnDruhSite(id); });
    // textEdited is sent for typing but not for setText, so default names filled in by the dialog
    // do not count as the user's own.
    connect(m_pNazev, &QLineEdit::textEdited, this, [this] { OnZmenaNazvu(); });
    connect(kacena, &QCheckBox::clicked, this, [this] { OnKacena(); });
    connect(koty, &QCheckBox::clicked, this, [this] { OnKoty(); });
    connect(bPopis, &QPushButton::clicked, this, [this] { OnPopisXis(); });
    connect(control<QPushButton>(IDC_SO_TRASY_VSEM), &QPushButton::clicked, this, [this] { OnSOTrasVsem(); });
    connect(control<QPushButton>(IDC_SO_PRIPOJKY_VSEM), &QPushButton::clicked, this, [this] { OnSOPripojekVsem(); });
    connect(bHladiny, &QPushButton::clicked, this, [this] { OnHladiny(); });
    connect(bNapoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });
}

CVxcDlgNovaSit::~CVxcDlgNovaSit() = default;

// Names and colours are filled together, index by index. The layer dialog uses the same method for
// its button that restores the standard layers.
void CVxcDlgNovaSit::VychoziHladiny(const DruhSite& druh, std::array<std::wstring, POCET_HLADIN>& nazvy,
                                     std::array<int32_t, POCET_HLADIN>& barvy)
{
    for (int i = 0; i < POCET_HLADIN; ++i) {
        nazvy[static_cast<std::size_t>(i)] = druh.NazevHladiny(i);
        barvy[static_cast<std::size_t>(i)] = druh.barvy[static_cast<std::size_t>(i)];
    }
}

// Pass the network that NaplnZeSite was given: this overwrites m_pSit, and with null initDialog
// replaces the loaded values with the defaults of the kind. A null network with nova set starts a
// new one from those defaults.
int CVxcDlgNovaSit::Run(CVyxSit* sit, bool nova)
{
    m_pSit = sit;
    m_bNova = nova;
    // An existing network keeps its name and prefixes when another kind is chosen.
    if (!nova)
        m_bNazevUpraven = true;
    return runModal();
}

// Copies a network into the members without touching the controls, so it belongs before Run. With
// nova set, the network is only a model for another one.
void CVxcDlgNovaSit::NaplnZeSite(CVyxSit& sit, bool nova)
{
    m_pSit = &sit;
    m_bNova = nova;
    m_bNazevUpraven = !nova;
    // For a new network this is the model's name, which is still taken; onOk refuses it until the
    // user changes it.
    m_strNazev = sit.GetNazev();
    // A network without a kind leaves the member at its present value.
    if (const int32_t* druh = sit.GetTypSite())
        m_iTypSite = *druh;
    m_iPodtyp = sit.GetPodtypSite();
    // A new network modelled on this one takes its kind, layers, depth mode and options;
    // its own prefixes and numbering are the user's to give.
    if (!nova) {
        m_strPredponaTras = sit.GetPredponaTras();
        m_strPredponaPripojek = sit.GetPredponaPripojek();
        m_iCislovani = sit.IsPismena() ? 1 : 0;
    }
    for (int i = 0; i < POCET_HLADIN; ++i) {
        m_Hladiny[static_cast<std::size_t>(i)] = sit.GetHladina(i);
        m_BarvyHladin[static_cast<std::size_t>(i)] = sit.GetBarvaHladiny(i);
    }
    m_iTypHloubky = sit.GetTypHloubky();
    if (nova) {
        // A new network gets this bit even when its model lacks it. The model's building-object
        // texts are not copied.
        m_iPopisKrizeni = sit.GetPopisKrizeni() | POPIS_XIS_POTRUBI_V_REZU;
    } else {
        m_iPopisKrizeni = sit.GetPopisKrizeni();
        m_strSOTras = sit.GetSOTras();
        m_strSOPripojek = sit.GetSOPripojek();
    }
}

// Builds a separate network from the members and hands its ownership to the caller. The name is
// trimmed here too, so the result does not depend on onOk having done it. Numbering 1 means
// letters, 0 digits.
std::unique_ptr<CVyxSit> CVxcDlgNovaSit::VytvorSit(CVyxCut& projekt) const
{
    auto sit = std::make_unique<CVyxSit>(&projekt, OriznutaKopie(m_strNazev), m_iTypSite, m_iPodtyp, m_strPredponaTras,
                                         m_iCislovani == 1, m_strPredponaPripojek);
    sit->SetSOTras(m_strSOTras);
    sit->SetSOPripojek(m_strSOPripojek);
    for (int i = 0; i < POCET_HLADIN; ++i) {
        sit->SetHladina(i, m_Hladiny[static_cast<std::size_t>(i)]);
        sit->SetBarvaHladiny(i, m_BarvyHladin[static_cast<std::size_t>(i)]);
    }
    sit->SetTypHloubky(m_iTypHloubky);
    sit->SetPopisKrizeni(m_iPopisKrizeni);
    return sit;
}

// Writes the members to an existing network and returns what SetName reported. The other values
// are written whatever that result was.
bool CVxcDlgNovaSit::ZapisDoSite(CVyxSit& sit) const
{
    const std::wstring nazev = OriznutaKopie(m_strNazev);
    // Compared before SetName, because after a successful rename the two names would be equal and
    // the change would go unnoticed.
    const bool jinyNazev = sit.GetNazev() != nazev;
    const bool prejmenovano = sit.SetName(nazev);
    // The building-object texts, like the route kind further down, are reported as ZMENA_NAZVY and
    // stay out of the structural comparison.
    if (sit.GetSOTras() != m_strSOTras) {
        sit.SetSOTras(m_strSOTras);
        sit.SetModified(ZMENA_NAZVY);
    }
    if (sit.GetSOPripojek() != m_strSOPripojek) {
        sit.SetSOPripojek(m_strSOPripojek);
        sit.SetModified(ZMENA_NAZVY);
    }
    // OK without a change changes nothing: the network is marked (and its crossings
    // stale) only when a value written back differs.
    bool zmena = jinyNazev || *sit.GetTypSite() != m_iTypSite || sit.GetPredponaTras() != m_strPredponaTras ||
                 sit.GetPredponaPripojek() != m_strPredponaPripojek || sit.IsPismena() != (m_iCislovani == 1) ||
                 sit.GetTypHloubky() != m_iTypHloubky || sit.GetPopisKrizeni() != m_iPopisKrizeni;
    // Layers are compared before the setters run; the same loop placed after them would find no
    // difference. One different name or colour is enough.
    for (int i = 0; i < POCET_HLADIN; ++i)
        zmena = zmena || sit.GetHladina(i) != m_Hladiny[static_cast<std::size_t>(i)] ||
                sit.GetBarvaHladiny(i) != m_BarvyHladin[static_cast<std::size_t>(i)];
    // From here the values are written whether or not they differ; only the mark at the end
    // depends on the comparison.
    sit.SetTypSite(m_iTypSite);
    sit.SetPredponaTras(m_strPredponaTras);
    sit.SetPredponaPripojek(m_strPredponaPripojek);
    sit.SetPismena(m_iCislovani == 1);
    for (int i = 0; i < POCET_HLADIN; ++i) {
        sit.SetHladina(i, m_Hladiny[static_cast<std::size_t>(i)]);
        sit.SetBarvaHladiny(i, m_BarvyHladin[static_cast<std::size_t>(i)]);
    }
    sit.SetTypHloubky(m_iTypHloubky);
    sit.SetPopisKrizeni(m_iPopisKrizeni);
    if (sit.GetPodtypSite() != m_iPodtyp) {
        sit.SetPodtypSite(m_iPodtyp);
        sit.SetModified(ZMENA_NAZVY);
    }
    // A different name counts here even if SetName did not accept it.
    if (zmena)
        sit.SetModified(ZMENA_STRUKTURA);
    return prejmenovano;
}

bool CVxcDlgNovaSit::initDialog()
{
    if (const DruhSite* druh = RadekDruhu(m_iTypSite)) {
        // Defaults are filled in only when there is no network to start from; otherwise the values
        // NaplnZeSite loaded stand.
        if (!m_pSit) {
            m_strNazev = druh->nazev;
            m_strPredponaTras = druh->predpona;
            m_strPredponaPripojek = druh->PredponaPripojek();
            m_iCislovani = druh->pismena ? 1 : 0;
            VychoziHladiny(*druh, m_Hladiny, m_BarvyHladin);
        }
        ZaskrtniVolbu(druh->idTlacitka);
    } else {
        // A kind without a table row shows the first kind as checked, but m_iTypSite keeps its
        // value until a button is clicked.
        ZaskrtniVolbu(IDC_DRUH0);
    }
    // The members are offsets from the first button of each group, so the ids in a group must be
    // consecutive and in the order of the values. Numbering 1 checks the button after IDC_CISLICE,
    // the letters.
    ZaskrtniVolbu(IDC_CISLICE + m_iCislovani);
    ZaskrtniVolbu(IDC_PODTYP0 + m_iPodtyp);
    ZaskrtniVolbu(IDC_KRYTI + m_iTypHloubky);
    NastavVolbuDruhuTrasy(this, &m_iTypSite, true);
    // Copying to all routes needs routes that belong to the edited network, which a new one does
    // not have.
    control(IDC_SO_TRASY_VSEM)->setEnabled(!m_bNova);
    control(IDC_SO_PRIPOJKY_VSEM)->setEnabled(!m_bNova);
    // Tool tips, the controls loaded, the size.
    CVxAcDialog::initDialog();
    // Done after the base class has loaded the controls, so the selection covers the final name
    // and typing replaces it.
    m_pNazev->setFocus();
    m_pNazev->selectAll();
    return true;
}

void CVxcDlgNovaSit::exchangeData(ui::DataExchange& dx)
{
    // Reads the control directly: the limits below depend on the text now in the edit, before the
    // exchange copies it to a member.
    auto textPole = [this](int id) {
        auto* e = control<QLineEdit>(id);
        return e ? e->text().toStdWString() : std::wstring();
    };
    const bool ukladani = dx.saving();
    // A network's name longer than a typed one may be (a rename in the project tree) is
    // shown whole, not cut to a name that OK would take: editing keeps it, a new network
    // is refused under it as under any taken name; a name typed keeps the limit.
    int mezNazvu = std::max(MAX_NAZEV, static_cast<int>(m_strNazev.size()));
    // When saving, a typed name that already belongs to a network is passed with 0 instead of
    // MAX_NAZEV. A long existing name therefore gets through to onOk, which decides whether it may
    // be used.
    if (ukladani)
        mezNazvu = NajdiSit(OriznutaKopie(textPole(IDC_NAZEV))) ? 0 : MAX_NAZEV;
    else
        m_pNazev->NastavMaxDelku(mezNazvu);
    dx.text(IDC_NAZEV, m_strNazev, mezNazvu);
    dx.text(IDC_PREDPONA_TRAS, m_strPredponaTras, MAX_PREDPONA_TRAS);
    dx.text(IDC_PREDPONA_PRIPOJEK, m_strPredponaPripojek, MAX_PREDPONA_PRIPOJEK);
    // So are SO texts of another program's file while left as they are.
    dx.text(IDC_SO_TRASY, m_strSOTras, MezTextu(ukladani, m_strSOTras, textPole(IDC_SO_TRASY), MAX_SO));
    dx.text(IDC_SO_PRIPOJKY, m_strSOPripojek, MezTextu(ukladani, m_strSOPripojek, textPole(IDC_SO_PRIPOJKY), MAX_SO));
    // Both boxes work on the same word, and its other bits, set in the crossing-label dialog, pass
    // through unchanged.
    DDX_Bit(dx, IDC_KOTY, m_iPopisKrizeni, POPIS_XIS_KOTY);
    DDX_Bit(dx, IDC_KACENA, m_iPopisKrizeni, POPIS_XIS_KACENA);
    // After a refused text the radio buttons are not read, so those members keep their earlier
    // values.
    if (dx.failed())
        return;
    if (!dx.saving()) {
        // Needed on each load because choosing a kind can change the numbering. The depth mode
        // takes no part in this exchange; onOk reads it.
        ZaskrtniVolbu(IDC_CISLICE + m_iCislovani);
        return;
    }
    // A negative result means that no button is checked; the member then stays as it was.
    if (const int cislovani = ZaskrtnutaVolba(IDC_CISLICE, 2); cislovani >= 0)
        m_iCislovani = cislovani;
    if (const int podtyp = ZaskrtnutaVolba(IDC_PODTYP0, 3); podtyp >= 0)
        m_iPodtyp = podtyp;
}

void CVxcDlgNovaSit::Bezpecne(const std::function<void()>& akce) { BezpecneV(this, akce); }

void CVxcDlgNovaSit::OnDruhSite(int id)
{
    Bezpecne([this, id] {
        m_iTypSite = DruhZTlacitka(id);
        const DruhSite* druh = RadekDruhu(m_iTypSite);
        if (!druh)
            return;
        // The reload below writes the members into the edits, so a name and prefixes that should
        // survive are first copied from the edits to the members.
        if (m_bNazevUpraven) {
            m_strNazev = m_pNazev->text().toStdWString();
            m_strPredponaTras = control<QLineEdit>(IDC_PREDPONA_TRAS)->text().toStdWString();
            m_strPredponaPripojek = control<QLineEdit>(IDC_PREDPONA_PRIPOJEK)->text().toStdWString();
        } else {
            m_strNazev = druh->nazev;
            m_strPredponaTras = druh->predpona;
            m_strPredponaPripojek = druh->PredponaPripojek();
        }
        // Numbering and layers take the defaults of the new kind in either case, so layer names
        // and colours changed earlier are replaced.
        m_iCislovani = druh->pismena ? 1 : 0;
        VychoziHladiny(*druh, m_Hladiny, m_BarvyHladin);
        updateData(false);
        NastavVolbuDruhuTrasy(this, &m_iTypSite, true);
    });
}

// Once set, choosing another kind no longer replaces the name and prefixes.
void CVxcDlgNovaSit::OnZmenaNazvu() { m_bNazevUpraven = true; }

void CVxcDlgNovaSit::OnKacena()
{
    // The member follows the box at once. Choosing a kind reloads the boxes from the members
    // without saving first, and a click not yet stored would be lost there.
    const bool z = control<QCheckBox>(IDC_KACENA)->isChecked();
    m_iPopisKrizeni = z ? (m_iPopisKrizeni | POPIS_XIS_KACENA) : (m_iPopisKrizeni & ~POPIS_XIS_KACENA);
}

void CVxcDlgNovaSit::OnKoty()
{
    // Same as for the other box: only its own bit of the shared word changes.
    const bool z = control<QCheckBox>(IDC_KOTY)->isChecked();
    m_iPopisKrizeni = z ? (m_iPopisKrizeni | POPIS_XIS_KOTY) : (m_iPopisKrizeni & ~POPIS_XIS_KOTY);
}

void CVxcDlgNovaSit::OnPopisXis()
{
    Bezpecne([this] {
        // What was typed is kept: the controls are loaded from the members afterwards.
        if (!updateData(true))
            return;
        // The dialog gets the present value and the address of the member. After OK the two boxes
        // are loaded again, since they show bits of that same word.
        CVxcDlgPopisXis dlg(m_iPopisKrizeni, &m_iPopisKrizeni, false, this);
        if (dlg.runModal() == ui::ResultOk)
            updateData(false);
    });
}

void CVxcDlgNovaSit::NastavSOVsem(uint32_t druh, int idTextu)
{
    // For a new network m_pSit may be the model it was copied from, whose routes must not be
    // changed.
    if (m_bNova || !m_pSit)
        return;
    Bezpecne([this, druh, idTextu] {
        // Taken from the edit and not from the member, so text typed a moment ago is used. The
        // routes change at once, without waiting for OK.
        const std::wstring text = control<QLineEdit>(idTextu)->text().toStdWString();
        for (const auto& [nazev, potomek] : m_pSit->GetPotomci()) {
            // The kind separates routes from service connections; the cast alone would not,
            // because both kinds are handled as CVyxTrasa.
            if (!potomek->JeDruhu(druh))
                continue;
            auto* trasa = dynamic_cast<CVyxTrasa*>(potomek);
            // A route that already has the text is skipped, so it is not marked as modified for
            // nothing.
            if (!trasa || trasa->GetSO() == text)
                continue;
            trasa->SetSO(text);
            trasa->SetModified(ZMENA_NAZVY);
        }
    });
}

void CVxcDlgNovaSit::OnSOTrasVsem() { NastavSOVsem(ccTrasa, IDC_SO_TRASY); }

void CVxcDlgNovaSit::OnSOPripojekVsem() { NastavSOVsem(ccPripojka, IDC_SO_PRIPOJKY); }

// Gives the layer dialog copies of the names and colours and takes them back only after OK, so
// Cancel there leaves this dialog as it was. The current kind goes along because it decides the
// standard layers.
void CVxcDlgNovaSit::OnHladiny()
{
    Bezpecne([this] {
        CVxcDlgNovaSitHladiny dlg(m_iTypSite, this);
        dlg.m_Hladiny = m_Hladiny;
        // Colours are kept by the colour lists of that dialog, so they go through its methods and
        // not through an array like the names.
        for (int i = 0; i < POCET_HLADIN; ++i)
            dlg.NastavBarvu(i, m_BarvyHladin[static_cast<std::size_t>(i)]);
        if (dlg.runModal() != ui::ResultOk)
            return;
        m_Hladiny = dlg.m_Hladiny;
        for (int i = 0; i < POCET_HLADIN; ++i)
            m_BarvyHladin[static_cast<std::size_t>(i)] = dlg.Barva(i);
    });
}

void CVxcDlgNovaSit::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }

// Checks in order: the form of the name, the exchange of the texts, then whether the name is free.
// Each failure returns before endDialog, so the dialog stays open with what was typed.
void CVxcDlgNovaSit::onOk()
{
    Bezpecne([this] {
        // A name the edit judges invalid shows its balloon.
        if (!m_pNazev->IsValid())
            return;
        if (!updateData(true))
            return;
        // The only place where the chosen depth mode reaches its member, so cancelling leaves the
        // loaded mode.
        if (const int hloubka = ZaskrtnutaVolba(IDC_KRYTI, 3); hloubka >= 0)
            m_iTypHloubky = hloubka;
        // Trimmed before the lookup, so a name differing only by outer spaces is recognised as
        // taken. A name of spaces alone becomes empty and is refused below.
        Orizni(m_strNazev);
        bool volny = false;
        if (!m_strNazev.empty()) {
            // A found name is accepted only if it is the edited network's own. Editing "A" may
            // keep "A"; a new network modelled on "A" may not, because m_bNova is set.
            const CVyxSit* jina = NajdiSit(m_strNazev);
            volny = !jina || (!m_bNova && m_pSit && m_strNazev == m_pSit->GetNazev());
        }
        if (!volny) {
            // An empty name and a taken one get the same message, and the name is selected for
            // retyping.
            ui::messageBox(this, TEXT_ODMITNUTI, s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Warning);
            m_pNazev->setFocus();
            m_pNazev->selectAll();
            return;
        }
        endDialog(ui::ResultOk);
    });
}

// ---- CVxcDlgNovaSitHladiny ----

namespace {

// One row of the layer dialog. The order of rows in the tables is the order on screen, while index
// ties a row to its network layer, its name edit and its colour list.
struct RadekHladiny {
    int index;         // the network's layer
    const char* popisek;
    const wchar_t* tipNazvu;
    const wchar_t* tipBarvy;
};

// The label layers, then the geometry layers, each as the dialog shows them.
constexpr RadekHladiny kPopisy[] = {
    {2, "Pro lomy tras:",
     L"Název hladiny pro popisy lomových bodů trasy do situace pro danou síť (bude přidána aktuální předpona)",
     L"Barva hladiny pro popisy lomových bodů trasy do situace pro danou síť"},
    {3, "Pro úseky tras:",
     L"Název hladiny pro popisy úseků trasy do situace pro danou síť (bude přidána aktuální předpona)",
     L"Barva hladiny pro popisy úseků trasy do situace pro danou síť"},
    {4, "Pro názvy tras:",
     L"Název hladiny pro popisy tras do situace pro danou síť (bude přidána aktuální předpona)",
     L"Barva hladiny pro popisy tras do situace pro danou síť"},
    {5, "Pro přípojky:",
     L"Název hladiny pro popisy přípojek do situace pro danou síť (bude přidána aktuální předpona)",
     L"Barva hladiny pro popisy přípojek do situace pro danou síť"},
};
// The geometry layers of routes and of service connections; their tool tips say which.
constexpr RadekHladiny kGeometrie[] = {
    {0, "Pro lomy tras:", L"Název hladiny pro geometrii tras pro danou síť (bude přidána aktuální předpona)",
     L"Barva hladiny pro geometrii tras pro danou síť"},
    {1, "Pro úseky tras:", L"Název hladiny pro geometrii přípojek pro danou síť (bude přidána aktuální předpona)",
     L"Barva hladiny pro geometrii přípojek pro danou síť"},
};

} // namespace

CVxcDlgNovaSitHladiny::CVxcDlgNovaSitHladiny(int32_t typSite, QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Uprav názvy a barvy hladin", IKONA_VYXCUT, BEZ_NAPOVEDY), m_iTypSite(typSite)
{
    setWindowTitle(QStringLiteral("Hladiny pro popisy a geometrii"));
    // All lists are created first, by layer number; the rows below pick them by index and place
    // them. The two tables together use indexes 0 to 5, each once, so every one of those lists
    // gets a place.
    for (int i = 0; i < POCET_HLADIN; ++i)
        m_pBarvy[static_cast<std::size_t>(i)] = ui::withControlId(new CVyxColorComboBox, IDC_BARVA0 + i);

    auto* sloupec = VytvorSloupecDialogu();
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);
    std::vector<QWidget*> poradi;
    std::vector<QLabel*> popisky;
    // Builds one group from a table. The table type is left generic because the arrays have
    // different lengths, four rows and two, and the loop needs the real array.
    const auto skupina = [&](const QString& titulek, const auto& radky) {
        auto* g = new QGroupBox(titulek);
        auto* m = new QGridLayout(g);
        m->setHorizontalSpacing(8);
        int r = 0;
        for (const RadekHladiny& h : radky) {
            auto* l = new QLabel(QString::fromUtf8(h.popisek));
            auto* e = ui::withControlId(new CCheckedEdit(KONTROLA_ZADNA), IDC_HLADINA0 + h.index);
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("VODA_přípojky_geometrie_0000")) + 16);
            l->setBuddy(e);
            CVyxColorComboBox* barva = m_pBarvy[static_cast<std::size_t>(h.index)];
            m->addWidget(l, r, 0);
            m->addWidget(e, r, 1);
            m->addWidget(barva, r, 2);
            poradi.push_back(e);
            poradi.push_back(barva);
            popisky.push_back(l);
            AddToolTip(IDC_HLADINA0 + h.index, h.tipNazvu);
            AddToolTip(IDC_BARVA0 + h.index, h.tipBarvy);
            ++r;
        }
        m->setColumnStretch(1, 1);
        sloupec->addWidget(g);
    };
    skupina(QStringLiteral("Hladiny pro popisy do situace (názvy bez předpony)"), kPopisy);
    skupina(QStringLiteral("Hladiny pro vykreslení geometrie (názvy bez předpony)"), kGeometrie);
    // One column of labels through both groups.
    int sirkaPopisku = 0;
    // Each group has its own grid, so the grids cannot align with each other. Giving every label
    // the width of the widest one makes the edits of both groups start at the same position.
    for (QLabel* l : popisky)
        sirkaPopisku = std::max(sirkaPopisku, l->sizeHint().width());
    for (QLabel* l : popisky)
        l->setMinimumWidth(sirkaPopisku);
    sloupec->addStretch(1);

    auto* pata = new QHBoxLayout;
    auto* bStandardni = ui::withControlId(new QPushButton(QStringLiteral("Nastavit standardní hladiny")), IDC_STANDARDNI);
    pata->addWidget(bStandardni);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Cancel"));
    sloupec->addLayout(pata);
    // The foot buttons follow the rows, in which each name edit comes just before its colour list.
    for (QWidget* w : std::initializer_list<QWidget*>{bStandardni, ok, zrusit})
        poradi.push_back(w);
    for (std::size_t i = 1; i < poradi.size(); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);
    AddToolTip(IDC_STANDARDNI, L"Nastavit přednastavené hladiny a barvy pro vybranou síť");

    connect(bStandardni, &QPushButton::clicked, this, [this] { OnStandardni(); });
}

CVxcDlgNovaSitHladiny::~CVxcDlgNovaSitHladiny() = default;

// The index is checked by at(), which throws std::out_of_range for a layer that does not exist.
void CVxcDlgNovaSitHladiny::NastavBarvu(int i, int32_t barva) { m_pBarvy.at(static_cast<std::size_t>(i))->SetBarva(barva); }

int32_t CVxcDlgNovaSitHladiny::Barva(int i) const { return m_pBarvy.at(static_cast<std::size_t>(i))->GetBarva(); }

bool CVxcDlgNovaSitHladiny::initDialog()
{
    CVxAcDialog::initDialog();
    // The first row shown is layer 2, not layer 0, so the id is taken from the table.
    if (QWidget* prvni = control(IDC_HLADINA0 + kPopisy[0].index))
        prvni->setFocus();
    return true;
}

void CVxcDlgNovaSitHladiny::exchangeData(ui::DataExchange& dx)
{
    for (int i = 0; i < POCET_HLADIN; ++i)
        dx.text(IDC_HLADINA0 + i, m_Hladiny[static_cast<std::size_t>(i)]);
    // Only names are saved here. Colours stay in their lists until onOk has each list take over
    // its choice and the caller asks for them through Barva.
    if (dx.saving() || dx.failed())
        return;
    // Each list selects its colour; one it lacks becomes a recent colour of the lists.
    for (CVyxColorComboBox* barva : m_pBarvy) {
        // An empty list has to be filled before it can show a colour; a filled one only needs its
        // selection refreshed.
        if (barva->count() == 0)
            barva->OnComboBoxInit();
        else
            barva->ZobrazBarvu();
    }
}

void CVxcDlgNovaSitHladiny::OnStandardni()
{
    BezpecneV(this, [this] {
        // Looked up when clicked, for the kind the dialog was opened with. A missing row is thrown
        // as an error and shown to the user, with nothing changed yet.
        auto it = TabulkaDruhuSiti.find(m_iTypSite);
        if (it == TabulkaDruhuSiti.end())
            VYX_THROW("Nenalezena hladina popisů v mapě sítí");
        // A local array, because this dialog keeps its colours in the lists; names go straight
        // into the member.
        std::array<int32_t, POCET_HLADIN> barvy{};
        CVxcDlgNovaSit::VychoziHladiny(it->second, m_Hladiny, barvy);
        for (int i = 0; i < POCET_HLADIN; ++i)
            NastavBarvu(i, barvy[static_cast<std::size_t>(i)]);
        // Shows the new names and, through exchangeData, the colours just set. The calling dialog
        // learns of them only after OK.
        updateData(false);
    });
}

ui::Result CVxcDlgNovaSitHladiny::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // wParam carries the colour. A list that already offers it is skipped, so no list gets it
    // twice.
    if (message == WWVC_COLOR_CHOSEN) {
        // The host keeps one list of recent colours for all its colour lists: each list of
        // the dialog offers the colour from now on.
        for (CVyxColorComboBox* barva : m_pBarvy)
            if (std::find(barva->Nedavne().begin(), barva->Nedavne().end(), int(wParam)) == barva->Nedavne().end())
                barva->PridejNedavnou(static_cast<int>(wParam));
        return 1;
    }
    if (message == WWVC_VALUE_COMMITTED) {
        const int id = ui::controlId(ui::widgetOf(wParam));
        const auto* text = reinterpret_cast<const std::wstring*>(lParam);
        // Only an emptied layer name is handled. Any other text returns 0 and reaches m_Hladiny
        // with the next exchange. The range check also makes the index computed below valid for
        // the array.
        if (id < IDC_HLADINA0 || id >= IDC_HLADINA0 + POCET_HLADIN || !text || !text->empty())
            return 0;
        auto it = TabulkaDruhuSiti.find(m_iTypSite);
        if (it == TabulkaDruhuSiti.end())
            return 0;
        const int i = id - IDC_HLADINA0;
        // Member and edit are set together, so the default is visible at once and a later load
        // shows the same name.
        m_Hladiny[static_cast<std::size_t>(i)] = it->second.NazevHladiny(i);
        if (auto* e = control<QLineEdit>(id))
            e->setText(QString::fromStdWString(m_Hladiny[static_cast<std::size_t>(i)]));
        return 1;
    }
    return CVxAcDialog::onMessage(message, wParam, lParam);
}

void CVxcDlgNovaSitHladiny::onOk()
{
    if (!updateData(true))
        return;
    // A name emptied without leaving its edit (Enter) takes its default as leaving would.
    if (auto it = TabulkaDruhuSiti.find(m_iTypSite); it != TabulkaDruhuSiti.end()) {
        // Compares trimmed copies, so a name made of spaces also gets its default here, while
        // other names keep their spaces. A kind without a table row leaves empty names as they
        // are.
        for (int i = 0; i < POCET_HLADIN; ++i)
            if (OriznutaKopie(m_Hladiny[static_cast<std::size_t>(i)]).empty())
                m_Hladiny[static_cast<std::size_t>(i)] = it->second.NazevHladiny(i);
    }
    // Has to come before the dialog ends, because the caller reads the colours from the lists
    // right afterwards.
    for (CVyxColorComboBox* barva : m_pBarvy)
        barva->PrevezmiVolbu();
    endDialog(ui::ResultOk);
}
