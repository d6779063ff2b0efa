/*
 * Builds and runs the modal form in which the user describes an existing network, and turns the
 * answers into a new CVyxXSit. The dialog's public members carry the data: the caller fills them,
 * directly or through NaplnZeSite, calls Run, and after OK hands the project to VytvorXSit. While
 * the form is open, clicks on the kind and sub-kind buttons update these members and propose a
 * matching name, until the user types one. OK closes the form only when the trimmed name is not
 * empty and not yet taken in the project.
 */
#include "_Dialogs/VxcDlgNovaXSit.h"

#include "_Base/VyxGlobals.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxXSite.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "ui/Prompter.h"
#include "ui/Resources.h"
#include "ui/Window.h"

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

bool ExistujeXSit(const std::wstring& nazev)
{
    if (!g_pProject)
        return false;
    const CVyxCut::MapaXSiti& site = g_pProject->GetXSite();
    return site.find(std::wstring_view(nazev)) != site.end();
}

// ---- CVxcDlgNovaXSit ----

CVxcDlgNovaXSit::CVxcDlgNovaXSit(QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Zadej parametry pro stávající síť", IKONA_VYXCUT, IDC_NAPOVEDA)
{
    setWindowTitle(QStringLiteral("Zadej novou stávající síť"));
    // Collects the controls in the order they are appended; the loop near the end chains
    // neighbours into the tab order, so a new control belongs at its place in this sequence.
    std::vector<QWidget*> poradi;
    auto* sloupec = VytvorSloupecDialogu();

    auto* radekNazvu = new QHBoxLayout;
    auto* lNazev = new QLabel(QStringLiteral("Název sítě:"));
    m_pNazev = ui::withControlId(new CCheckedEdit(KONTROLA_ZADNA), IDC_NAZEV);
    m_pNazev->setMaxLength(MAX_NAZEV);
    lNazev->setBuddy(m_pNazev);
    radekNazvu->addWidget(lNazev);
    radekNazvu->addWidget(m_pNazev, 1);
    sloupec->addLayout(radekNazvu);
    poradi.push_back(m_pNazev);

    auto* telo = new QHBoxLayout;
    telo->setSpacing(12);
    sloupec->addLayout(telo, 1);

    // The ten kinds in two columns.
    auto* druhy = new QGroupBox(QStringLiteral("Typ sítě"));
    auto* mDruhy = new QGridLayout(druhy);
    mDruhy->setHorizontalSpacing(16);
    const char* const kDruhy[POCET_DRUHU] = {"Kanalizace &splašková", "Kanalizace &dešťová", "Kanalizace &jednotná",
                                             "&Vodovod",              "&Plynovod",           "Teplovod",
                                             "Elektro",               "Slaboproud",          "Ostatní",
                                             "Kolektor"};
    // The index fixes both place and control id: 7 (Slaboproud) lands in row 2 of column 1 with id
    // 1017. Reordering the captions would therefore attach them to other kinds.
    for (int i = 0; i < POCET_DRUHU; ++i) {
        auto* r = ui::withControlId(new QRadioButton(QString::fromUtf8(kDruhy[i])), IDC_DRUH0 + i);
        mDruhy->addWidget(r, i % 5, i / 5);
        poradi.push_back(r);
    }
    // Row 5 lies below the five used rows and takes the spare height, so the buttons stay together
    // at the top.
    mDruhy->setRowStretch(5, 1);
    telo->addWidget(druhy);

    auto* pravy = new QVBoxLayout;
    pravy->setSpacing(8);
    telo->addLayout(pravy, 1);

    auto* podtypy = ui::withControlId(new QGroupBox(QStringLiteral("Druh trasy")), IDC_SKUPINA_PODTYPU);
    auto* vPodtypy = new QVBoxLayout(podtypy);
    const char* const kPodtypy[3] = {"Gravitační", "Tlaková", "Podtlaková"};
    int sirka = 0;
    for (int i = 0; i < 3; ++i) {
        auto* r = ui::withControlId(new QRadioButton(QString::fromUtf8(kPodtypy[i])), IDC_PODTYP0 + i);
        DrzMisto(r);
        vPodtypy->addWidget(r);
        poradi.push_back(r);
        // Wide enough for the captions of every kind.
        for (const auto& [druh, typy] : TabulkaTypuSiti) {
            // A kind may lack a caption for a sub-kind; the null entry is skipped. The button's
            // text is overwritten just to measure it, which is why the default caption is set
            // again after the loop.
            if (typy.popisky[static_cast<std::size_t>(i)]) {
                r->setText(QString::fromWCharArray(typy.popisky[static_cast<std::size_t>(i)]));
                sirka = std::max(sirka, r->sizeHint().width());
            }
            if (typy.popisSkupiny)
                sirka = std::max(sirka, r->fontMetrics().horizontalAdvance(QString::fromWCharArray(typy.popisSkupiny)) + 16);
        }
        r->setText(QString::fromUtf8(kPodtypy[i]));
        sirka = std::max(sirka, r->sizeHint().width());
    }
    vPodtypy->addStretch(1);
    podtypy->setMinimumWidth(sirka + 24);
    DrzMisto(podtypy);
    pravy->addWidget(podtypy);

    auto* hloubka = new QGroupBox(QStringLiteral("Hloubka sítě"));
    auto* vHloubka = new QVBoxLayout(hloubka);
    const char* const kHloubky[3] = {"Krytí", "K ose", "Ke dnu"};
    for (int i = 0; i < 3; ++i) {
        auto* r = ui::withControlId(new QRadioButton(QString::fromUtf8(kHloubky[i])), IDC_KRYTI + i);
        vHloubka->addWidget(r);
        poradi.push_back(r);
    }
    pravy->addWidget(hloubka);
    pravy->addStretch(1);

    auto* pata = new QHBoxLayout;
    auto* bNapoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    bNapoveda->setFixedWidth(bNapoveda->fontMetrics().horizontalAdvance(QStringLiteral("++")) + 20);
    pata->addWidget(bNapoveda);
    auto [ok, zrusit] = PridejTlacitkaOkZrusit(pata, QStringLiteral("Cancel"));
    sloupec->addLayout(pata);
    for (QWidget* w : std::initializer_list<QWidget*>{ok, zrusit, bNapoveda})
        poradi.push_back(w);
    for (std::size_t i = 1; i < poradi.size(); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);

    // Room for the header above its rule (the column's margins are the rule's).
    sloupec->addStrut(QFontMetrics(ui::toQFont(FontNormalni())).horizontalAdvance(QString::fromStdWString(Zahlavi())) + 8);

    AddToolTip(IDC_NAZEV, L"Název sítě (musí být unikátní)");
    for (int id = IDC_PODTYP0; id < IDC_PODTYP0 + 3; ++id)
        AddToolTip(id, L"Podrobnější specifikace sítě");

    // QRadioButton emits clicked for a user's click but not for setChecked, so checking a button
    // from code through setChecked does not run the handlers.
    for (int id = IDC_DRUH0; id < IDC_DRUH0 + POCET_DRUHU; ++id)
        connect(control<QRadioButton>(id), &QRadioButton::clicked, this, [this, id] { OnDruhSite(id); });
    for (int id = IDC_PODTYP0; id < IDC_PODTYP0 + 3; ++id)
        connect(control<QRadioButton>(id), &QRadioButton::clicked, this, [this, id] { OnPodtyp(id); });
    // QLineEdit emits textEdited for typing but not for setText, so a name proposed through
    // setText does not count as the user's own.
    connect(m_pNazev, &QLineEdit::textEdited, this, [this] { OnZmenaNazvu(); });
    connect(bNapoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });
}

CVxcDlgNovaXSit::~CVxcDlgNovaXSit() = default;

std::wstring CVxcDlgNovaXSit::VychoziNazev(int32_t druh, int32_t podtyp, bool poKliknuti)
{
    auto d = TabulkaDruhuSiti.find(druh);
    if (d == TabulkaDruhuSiti.end())
        return {};
    auto t = TabulkaTypuSiti.find(druh);
    if (t == TabulkaTypuSiti.end())
        return d->second.nazev;
    const TypySite& typy = t->second;
    // The range test comes before the caption lookup because it guards the array index; a null
    // caption also falls back to the full name. With sub-kind 0, opening gives short name plus
    // caption 0, while a click gives the full name unless typVNazvu is 1; with sub-kind 2 both
    // give short name plus caption 2.
    const bool sPodtypem = typy.maTypy && podtyp >= 0 && podtyp < 3 && typy.popisky[static_cast<std::size_t>(podtyp)] &&
                           (!poKliknuti || typy.typVNazvu == 1 || podtyp > 0);
    if (!sPodtypem)
        return d->second.nazev;
    return d->second.kratkyNazev + L" " + typy.popisky[static_cast<std::size_t>(podtyp)];
}

int CVxcDlgNovaXSit::Run(CVyxXSit* vzor)
{
    // Replaces a model stored by NaplnZeSite but copies none of its values. With null, initDialog
    // puts the default name over m_strNazev when the kind is in the table.
    m_pVzor = vzor;
    return runModal();
}

void CVxcDlgNovaXSit::NaplnZeSite(CVyxXSit& vzor)
{
    m_pVzor = &vzor;
    m_strNazev = vzor.GetNazev();
    // A network without a kind leaves m_iTypSite as it was.
    if (const int32_t* druh = vzor.GetTypSite())
        m_iTypSite = *druh;
    m_iPodtyp = vzor.GetPodtypSite();
    m_iTypHloubky = vzor.GetTypHloubky();
}

std::unique_ptr<CVyxXSit> CVxcDlgNovaXSit::VytvorXSit(CVyxCut& projekt) const
{
    // Trims again because m_strNazev is public and may not have passed through OK. Whether the
    // name is free is decided in onOk, not here.
    auto sit = std::make_unique<CVyxXSit>(&projekt, OriznutaKopie(m_strNazev), m_iTypSite, m_iPodtyp);
    sit->SetPriznaky(CVyxXSit::VYCHOZI_PRIZNAKY);
    sit->SetTypHloubky(m_iTypHloubky);
    return sit;
}

bool CVxcDlgNovaXSit::initDialog()
{
    if (auto it = TabulkaDruhuSiti.find(m_iTypSite); it != TabulkaDruhuSiti.end()) {
        // With a model its own name is kept as the starting text; a later click on a kind still
        // replaces it as long as the user has not typed.
        if (!m_pVzor)
            m_strNazev = VychoziNazev(m_iTypSite, m_iPodtyp, false);
        ZaskrtniVolbu(it->second.idTlacitka);
    } else {
        ZaskrtniVolbu(IDC_DRUH0);
    }
    // exchangeData writes just the name to the form, so the sub-kind and depth buttons must get
    // their state from the members here.
    ZaskrtniVolbu(IDC_PODTYP0 + m_iPodtyp);
    ZaskrtniVolbu(IDC_KRYTI + m_iTypHloubky);
    NastavVolbuDruhuTrasy(this, &m_iTypSite, true);
    CVxAcDialog::initDialog();
    m_pNazev->setFocus();
    m_pNazev->selectAll();
    return true;
}

void CVxcDlgNovaXSit::exchangeData(ui::DataExchange& dx)
{
    // A model network's longer name is shown whole, not cut to a new name that OK would
    // take; a name that exists is refused as taken whatever its length, a typed one keeps
    // the limit.
    int delka = MAX_NAZEV;
    // Loading a 55-character name raises the limit to 55. Saving that same name while it is taken
    // passes 0, so that onOk reports it as taken; a free typed name is held to 40.
    if (!dx.saving())
        delka = std::max<int>(MAX_NAZEV, static_cast<int>(m_strNazev.size()));
    else if (ExistujeXSit(OriznutaKopie(m_pNazev->text().toStdWString())))
        delka = 0;
    dx.text(IDC_NAZEV, m_strNazev, delka);
    if (!dx.saving() || dx.failed())
        return;
    // With no button checked the result is negative and the member keeps its value. The kind is
    // not read here, since OnDruhSite stores it at each click.
    if (const int podtyp = ZaskrtnutaVolba(IDC_PODTYP0, 3); podtyp >= 0)
        m_iPodtyp = podtyp;
    if (const int hloubka = ZaskrtnutaVolba(IDC_KRYTI, 3); hloubka >= 0)
        m_iTypHloubky = hloubka;
}

void CVxcDlgNovaXSit::OnDruhSite(int id)
{
    m_iTypSite = DruhZTlacitka(id);
    // OnPodtyp leaves m_iPodtyp alone once the name has been typed, so the checked button is read
    // again here.
    if (const int podtyp = ZaskrtnutaVolba(IDC_PODTYP0, 3); podtyp >= 0)
        m_iPodtyp = podtyp;
    if (TabulkaDruhuSiti.count(m_iTypSite)) {
        // updateData(false) below writes m_strNazev into the edit; without first copying the typed
        // text into it, an older name would overwrite what the user typed.
        if (m_bNazevUpraven)
            m_strNazev = m_pNazev->text().toStdWString();
        else
            m_strNazev = VychoziNazev(m_iTypSite, m_iPodtyp, true);
    }
    updateData(false);
    NastavVolbuDruhuTrasy(this, &m_iTypSite, true);
}

void CVxcDlgNovaXSit::OnPodtyp(int)
{
    const int podtyp = ZaskrtnutaVolba(IDC_PODTYP0, 3);
    // Clicking the sub-kind already in force changes nothing, so the name proposed at opening
    // survives it. After typing, the new sub-kind is picked up later by OnDruhSite or
    // exchangeData.
    if (podtyp < 0 || podtyp == m_iPodtyp || m_bNazevUpraven)
        return;
    m_iPodtyp = podtyp;
    if (TabulkaDruhuSiti.count(m_iTypSite))
        m_strNazev = VychoziNazev(m_iTypSite, m_iPodtyp, true);
    updateData(false);
}

// No method here clears the flag, so even emptying the edit does not bring the proposals back.
void CVxcDlgNovaXSit::OnZmenaNazvu() { m_bNazevUpraven = true; }

void CVxcDlgNovaXSit::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }

void CVxcDlgNovaXSit::onOk()
{
    try {
        if (!updateData(true))
            return;
        // Trimming comes before both tests, so a name of blanks counts as empty and a taken name
        // with blanks around it is still found. A model's unchanged name is refused too while that
        // network is in the project.
        Orizni(m_strNazev);
        if (m_strNazev.empty() || ExistujeXSit(m_strNazev)) {
            ui::messageBox(this, TEXT_ODMITNUTI, s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Warning);
            m_pNazev->setFocus();
            m_pNazev->selectAll();
            return;
        }
        endDialog(ui::ResultOk);
    } catch (const std::exception& e) {
        // An exception thrown before endDialog is shown and the dialog stays open with its
        // entries.
        UkazVyjimku(e, this);
    }
}
