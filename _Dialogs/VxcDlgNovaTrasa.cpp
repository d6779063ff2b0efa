/*
 * Asks for the parameters of a new route in a network: name, description, SO text, break-point
 * prefix, flow type and the counter that proposed names are made from. Run gets a proposal from
 * the network and runs the dialog. Each arrow step goes through CVyxUpDownCtrl::Krok to
 * OnCounterSpin, which writes the counter into the network at once and proposes again. Validate
 * checks the entries and closes with a result that tells how the route is entered, by points or by
 * selection. Because the counter changes in the network while the dialog is open, Run puts it back
 * on any other result.
 */
#include "_Dialogs/VxcDlgNovaTrasa.h"

#include "_Cut/CVyxSit.h"
#include "_Cut/CVyxTrasa.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/KonstantyDialogu.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcZpravy.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"

#include "os/Czech.h"
#include "ui/Prompter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// ---- CVyxUpDownCtrl ----

CVyxUpDownCtrl::CVyxUpDownCtrl(QWidget* rodic) : QWidget(rodic)
{
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(0, 0, 0, 0);
    sloupec->setSpacing(0);
    m_pNahoru = new QToolButton;
    m_pNahoru->setArrowType(Qt::UpArrow);
    m_pDolu = new QToolButton;
    m_pDolu->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pNahoru, m_pDolu}) {
        // A click must leave the focus in the buddy, whose keys eventFilter watches. The height
        // set next is provisional: SetBuddy replaces it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(18, 11);
        sloupec->addWidget(b);
    }
    // The keys go to the buddy, which has the focus.
    setFocusPolicy(Qt::NoFocus);
    // The repeat runs on the user interface's clock, so that the acceleration follows it.
    connect(m_pNahoru, &QToolButton::pressed, this, [this] { Stisk(+1); });
    connect(m_pDolu, &QToolButton::pressed, this, [this] { Stisk(-1); });
    connect(m_pNahoru, &QToolButton::released, this, [this] { Uvolneni(); });
    connect(m_pDolu, &QToolButton::released, this, [this] { Uvolneni(); });
}

// The entries may come in any order. Krok lets the last entry whose time is reached win, so it
// depends on the rising order made here.
void CVyxUpDownCtrl::SetAccel(std::vector<Zrychleni> zrychleni)
{
    std::sort(zrychleni.begin(), zrychleni.end(),
              [](const Zrychleni& a, const Zrychleni& b) { return a.sekundy < b.sekundy; });
    m_Zrychleni = std::move(zrychleni);
}

// The press itself gives one step at once. The timer ticks every 100 ms but steps only after 500
// ms of holding, so a short click moves by one step. The direction and the time are stored before
// Krok, which computes the holding time from them; an old time would accelerate the first step.
void CVyxUpDownCtrl::Stisk(int smer)
{
    m_nDrzeno = smer > 0 ? 1 : -1;
    m_nStisknuto = ui::clock().nowMs();
    Krok(m_nDrzeno);
    m_Opakovani.start(100, [this] {
        // Ends the hold without a released signal when the control is disabled or hidden under the
        // pressed button; otherwise the timer would go on ticking.
        if (!m_nDrzeno || !isEnabled() || !isVisible()) {
            Uvolneni();
            return;
        }
        if (ui::clock().nowMs() - m_nStisknuto >= 500)
            Krok(m_nDrzeno);
    });
}

// With the direction at 0, Krok counts a holding time of 0, so key steps after a release use the
// first increment again.
void CVyxUpDownCtrl::Uvolneni()
{
    m_nDrzeno = 0;
    m_Opakovani.stop();
}

void CVyxUpDownCtrl::SetBuddy(QWidget* buddy)
{
    // The filter moves from the old buddy to the new one. A null buddy only ends the link and
    // leaves the arrow heights as they are.
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = buddy;
    if (!m_pBuddy)
        return;
    m_pBuddy->installEventFilter(this);
    // The two arrows together as high as the buddy.
    const int vyska = std::max(16, m_pBuddy->sizeHint().height());
    // The lower arrow takes the odd pixel, so the sum stays exact: a height of 23 gives 11 and 12.
    m_pNahoru->setFixedHeight(vyska / 2);
    m_pDolu->setFixedHeight(vyska - vyska / 2);
}

// Swapped bounds are put in order because std::clamp in Krok needs minimum <= maximum. The
// position is not touched here; one outside the range is brought in by the next step.
void CVyxUpDownCtrl::SetRange(int minimum, int maximum)
{
    m_nMin = std::min(minimum, maximum);
    m_nMax = std::max(minimum, maximum);
}

// The one place where a step is made, for the arrows, the repeat and the keys alike. Only the sign
// of smer counts; the size of the step comes from the acceleration list.
void CVyxUpDownCtrl::Krok(int smer)
{
    if (!isEnabled() || smer == 0)
        return;
    // The increment of the longest holding time reached (a key or a click: the first).
    m_nPrirustek = 1;
    const std::int64_t drzeno = m_nDrzeno ? ui::clock().nowMs() - m_nStisknuto : 0;
    // For example, with entries of 0 s by 1 and 2 s by 5, a hold of 2300 ms passes both tests and
    // the later one leaves 5. The first entry applies even before its own time, and an empty list
    // leaves the increment at 1.
    for (const Zrychleni& z : m_Zrychleni)
        if (std::int64_t(z.sekundy) * 1000 <= drzeno || &z == &m_Zrychleni.front())
            m_nPrirustek = std::max(1, z.prirustek);
    // A number typed into the buddy becomes the starting point of the step; text that is not a
    // whole number leaves the last position in force.
    if (m_bBuddyCislo)
        if (auto* e = qobject_cast<QLineEdit*>(m_pBuddy)) {
            bool ok = false;
            const int hodnota = e->text().trimmed().toInt(&ok);
            if (ok)
                m_nPozice = hodnota;
        }
    smer = smer > 0 ? m_nPrirustek : -m_nPrirustek;
    // The step is cut at the limit: from 98 by 5 with a maximum of 100 the new position is 100 and
    // the handler gets a step of 2. At the limit itself it is still called, with 0.
    const int nova = std::clamp(m_nPozice + smer, m_nMin, m_nMax);
    const int krok = nova - m_nPozice;
    // A handler returning true keeps the new position from being stored, and may set another one
    // itself. After false, the position computed above replaces whatever the handler set.
    if (m_Obsluha && m_Obsluha(m_nPozice, krok))
        return;
    m_nPozice = nova;
}

void CVyxUpDownCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        Krok(event->key() == Qt::Key_Up ? +1 : -1);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Up and Down pressed in the buddy become steps, and true keeps them from reaching the buddy. Its
// other keys pass on unchanged.
bool CVyxUpDownCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
        const int klavesa = static_cast<QKeyEvent*>(event)->key();
        if (klavesa == Qt::Key_Up || klavesa == Qt::Key_Down) {
            Krok(klavesa == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- free functions ----

std::wstring PosledniSlovoNazvu(const std::wstring& nazev)
{
    // "Stoka SA" gives "SA"; a name without a space is returned whole, and one ending in a space
    // gives an empty text.
    const std::size_t mezera = nazev.rfind(L' ');
    return mezera == std::wstring::npos ? nazev : nazev.substr(mezera + 1);
}

// ---- CVxcDlgNovaTrasa ----

CVxcDlgNovaTrasa::CVxcDlgNovaTrasa(QWidget* rodic)
    : CVxAcDialog(IDD, rodic, L"Zadej parametry nové trasy", IKONA_VYXCUT, IDC_NAPOVEDA)
{
    setWindowTitle(QStringLiteral("Zadej novou trasu"));
    auto* svisle = VytvorSloupecDialogu();

    // The values: labels in the first column, edits aligned in the second.
    auto* mrizka = new QGridLayout;
    mrizka->setHorizontalSpacing(10);
    mrizka->setVerticalSpacing(8);
    const int sirkaZnaku = fontMetrics().averageCharWidth();

    m_pNazev = ui::withControlId(new CCheckedEdit(IsValidFileName, IsValidFileName, nullptr, HINT_NAZVU_TRASY,
                                                  TEXT_NENI_PLATNY_NAZEV, false, MAX_NAZEV),
                                 IDC_NAZEV);
    m_pNazev->setMinimumWidth(sirkaZnaku * 26);
    m_pPosledniSlovo = ui::withControlId(new QLineEdit, IDC_POSLEDNI_SLOVO);
    m_pPosledniSlovo->setReadOnly(true);
    // Tab passes over this field, yet a click still lets the user select and copy its text.
    m_pPosledniSlovo->setFocusPolicy(Qt::ClickFocus);
    m_pPosledniSlovo->setFixedWidth(sirkaZnaku * 10);
    auto* popis = ui::withControlId(NovyTextSDelkou(MAX_POPIS), IDC_POPIS);
    auto* so = ui::withControlId(NovyTextSDelkou(MAX_SO), IDC_SO);
    so->setFixedWidth(sirkaZnaku * 14);
    m_pPredpona = ui::withControlId(new CCheckedEdit(IsValidFileName, IsValidFileName, nullptr, HINT_PREDPONY_TRASY,
                                                     TEXT_NENI_PLATNY_NAZEV, false, MAX_PREDPONA),
                                    IDC_PREDPONA_LOMU);
    m_pPredpona->setFixedWidth(sirkaZnaku * 14);
    m_pCitac = ui::withControlId(new QLineEdit, IDC_CITAC);
    m_pCitac->setReadOnly(true);
    m_pCitac->setFixedWidth(sirkaZnaku * 14);
    m_pSpin = ui::withControlId(new CVyxUpDownCtrl, IDC_SPIN_CITACE);

    const auto popisek = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    mrizka->addWidget(popisek("Název trasy:", m_pNazev), 0, 0);
    auto* radekNazvu = new QHBoxLayout;
    radekNazvu->setSpacing(6);
    radekNazvu->addWidget(m_pNazev, 1);
    radekNazvu->addWidget(m_pPosledniSlovo);
    mrizka->addLayout(radekNazvu, 0, 1);
    mrizka->addWidget(popisek("Popis trasy:", popis), 1, 0);
    mrizka->addWidget(popis, 1, 1);
    mrizka->addWidget(popisek("SO / PS:", so), 2, 0);
    mrizka->addWidget(so, 2, 1, Qt::AlignLeft);
    mrizka->addWidget(popisek("Značení šachty / lomového bodu:", m_pPredpona), 3, 0);
    mrizka->addWidget(m_pPredpona, 3, 1, Qt::AlignLeft);
    mrizka->addWidget(popisek("Číselník:", m_pCitac), 4, 0);
    auto* radekCitace = new QHBoxLayout;
    radekCitace->setSpacing(2);
    radekCitace->addWidget(m_pCitac);
    radekCitace->addWidget(m_pSpin);
    radekCitace->addStretch(1);
    mrizka->addLayout(radekCitace, 4, 1);
    mrizka->setColumnStretch(1, 1);
    svisle->addLayout(mrizka);

    // The flow type, with the network kind's own captions (NastavVolbuDruhuTrasy).
    auto* druh = ui::withControlId(new QGroupBox(QStringLiteral("Druh trasy")), IDC_DRUH_TRASY);
    auto* radekDruhu = new QHBoxLayout(druh);
    radekDruhu->setSpacing(16);
    auto* gravitacni = ui::withControlId(new QRadioButton(QStringLiteral("Gravitační")), IDC_GRAVITACNI);
    auto* tlakova = ui::withControlId(new QRadioButton(QStringLiteral("Tlaková")), IDC_TLAKOVA);
    auto* podtlakova = ui::withControlId(new QRadioButton(QStringLiteral("Podtlaková")), IDC_PODTLAKOVA);
    radekDruhu->addWidget(gravitacni);
    radekDruhu->addWidget(tlakova);
    radekDruhu->addWidget(podtlakova);
    radekDruhu->addStretch(1);
    svisle->addWidget(druh);
    svisle->addStretch(1);

    // Foot: help on the left; how the route is entered and Cancel on the right.
    auto* pata = new QHBoxLayout;
    auto* napoveda = ui::withControlId(new QPushButton(QStringLiteral("?")), IDC_NAPOVEDA);
    napoveda->setFixedWidth(napoveda->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    auto* vyber = ui::withControlId(new QPushButton(QStringLiteral("Vyber....")), IDC_VYBER);
    auto* zadejBody = ui::withControlId(new QPushButton(QStringLiteral("Zadej body...")), IDC_ZADEJ_BODY);
    zadejBody->setDefault(true);
    auto* zrusit = ui::withControlId(new QPushButton(QStringLiteral("Cancel")), ui::ResultCancel);
    pata->addWidget(napoveda);
    pata->addStretch(1);
    pata->addWidget(vyber);
    pata->addWidget(zadejBody);
    pata->addWidget(zrusit);
    svisle->addLayout(pata);

    QWidget* const poradi[] = {m_pNazev,   popis,     so,    m_pPredpona, m_pCitac, gravitacni,
                               tlakova,    podtlakova, zadejBody, vyber, zrusit,      napoveda};
    // Each call links one neighbouring pair, so the array is the whole tab order; a new control
    // that takes the focus belongs in it at its place.
    for (std::size_t i = 1; i < std::size(poradi); ++i)
        setTabOrder(poradi[i - 1], poradi[i]);

    AddToolTip(IDC_NAZEV, L"Název trasy (např. Stoka SA, Řad V1..)");
    AddToolTip(IDC_PREDPONA_LOMU, L"Předpona pro automatické generování názvů lomových bodů (např. Š)");
    AddToolTip(IDC_POPIS, L"Doplňkový popis trasy");
    AddToolTip(IDC_CITAC, L"Číslo (písmeno) od ktrého se budou automaticky číslovat další trasy");
    AddToolTip(IDC_GRAVITACNI, L"Podrobnější specifikace trasy (implicitní pro síť)");
    AddToolTip(IDC_TLAKOVA, L"Podrobnější specifikace trasy (implicitní pro síť)");
    AddToolTip(IDC_PODTLAKOVA, L"Podrobnější specifikace trasy (implicitní pro síť)");
    AddToolTip(IDC_VYBER, L"Zadání trasy / tras vybráním příslušných úseček nebo křivek");
    AddToolTip(IDC_ZADEJ_BODY, L"Zadání trasy zadáním jednotlivých lomových bodů");

    m_pSpin->NastavObsluhuKroku([this](int pozice, int krok) { return OnCounterSpin(pozice, krok); });
    // Both ways of entering the route pass the same checks and differ only in the result, which
    // Run and its caller tell apart.
    connect(zadejBody, &QPushButton::clicked, this, [this] { Validate(VYSLEDEK_ZADEJ_BODY); });
    connect(vyber, &QPushButton::clicked, this, [this] { Validate(VYSLEDEK_VYBER); });
    connect(zrusit, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(napoveda, &QPushButton::clicked, this, [this] { OnNapoveda(); });
}

CVxcDlgNovaTrasa::~CVxcDlgNovaTrasa() = default;

// With a network, the proposal overwrites the name and prefix the caller set; without one they
// stay as given.
int CVxcDlgNovaTrasa::Run(CVyxSit* sit)
{
    m_pSit = sit;
    // Read before the proposal, which can itself move the counter past taken names, so that Cancel
    // also takes back that move.
    const int32_t citac = m_pSit ? m_pSit->GetCitacTras() : 0;
    if (m_pSit)
        m_pSit->NovyNazevTrasy(m_strNazev, m_strPredpona, false);
    const int vysledek = runModal();
    // Kept after Cancel, a counter the user gave up was the network's without a mark: the
    // next open had the old one.
    if (m_pSit && vysledek != VYSLEDEK_ZADEJ_BODY && vysledek != VYSLEDEK_VYBER)
        m_pSit->SetCitacTras(citac);
    return vysledek;
}

bool CVxcDlgNovaTrasa::initDialog()
{
    // The route-kind group and the spin first, so that the first size (the minimum) fits
    // what is shown.
    NastavVolbuDruhuTrasy(this, m_pSit ? m_pSit->GetTypSite() : nullptr, true);
    m_pSpin->SetBuddy(m_pCitac);
    // Starts from the counter as the proposal in Run left it, not from the value Run keeps for
    // Cancel.
    m_pSpin->SetPos(m_pSit ? m_pSit->GetCitacTras() : 0);
    m_pSpin->SetRange(MIN_CITAC, MAX_CITAC);
    CVxAcDialog::initDialog(); // tool tips, icon; loads the controls
    m_pNazev->setFocus();
    return true;
}

void CVxcDlgNovaTrasa::exchangeData(ui::DataExchange& dx)
{
    dx.radio(IDC_GRAVITACNI, m_nTypProudeni);
    if (dx.saving()) {
        // No button chosen is saved as 0, the first one, so the caller does not get a negative
        // index.
        if (m_nTypProudeni < 0)
            m_nTypProudeni = 0;
    } else {
        // The counter field is only filled, not read back on saving: the counter itself is held by
        // the network and changes through OnCounterSpin.
        m_pCitac->setText(m_pSit ? QString::fromStdWString(m_pSit->DalsiNazevTrasy(false)) : QString());
        ZobrazPosledniSlovo(m_strNazev);
    }
    dx.text(IDC_NAZEV, m_strNazev);
    dx.text(IDC_PREDPONA_LOMU, m_strPredpona);
    // The selected route's SO text (or a description the caller gives) longer than the
    // edits take is shown whole and taken as it is while the user leaves it alone.
    auto textPole = [this](int id) {
        auto* e = control<QLineEdit>(id);
        return e ? e->text().toStdWString() : std::wstring();
    };
    // The limit is worked out from the member's old value and the edit's present text before
    // dx.text replaces the member, so the two can still be compared.
    dx.text(IDC_POPIS, m_strPopis, MezTextu(dx.saving(), m_strPopis, textPole(IDC_POPIS), MAX_POPIS));
    dx.text(IDC_SO, m_strSO, MezTextu(dx.saving(), m_strSO, textPole(IDC_SO), MAX_SO));
}

void CVxcDlgNovaTrasa::ZobrazPosledniSlovo(const std::wstring& nazev)
{
    m_pPosledniSlovo->setText(QString::fromStdWString(PosledniSlovoNazvu(nazev)));
}

void CVxcDlgNovaTrasa::onOk() { Validate(VYSLEDEK_ZADEJ_BODY); }

// Closes the dialog with the given result only when every check passes; each refusal returns early
// and leaves it open for correction. An exception is shown and leaves it open too.
void CVxcDlgNovaTrasa::Validate(int vysledek)
{
    try {
        if (!updateData(true))
            return;
        // The edits drop trailing blanks when they lose the focus and the caller trims;
        // the checks judge the name the route will get.
        m_strNazev = OriznutaKopie(m_strNazev);
        m_strPredpona = OriznutaKopie(m_strPredpona);
        // Refusing an empty prefix here is also what allows the back() call below. Duplicates are
        // looked for only when there is a network.
        if (m_strNazev.empty() || m_strPredpona.empty() || (m_pSit && m_pSit->NajdiPotomka(m_strNazev))) {
            ui::messageBox(this, L"Název nebo označení lomu je prázdné nebo trasa se zadaným názvem již existuje!!",
                           s_strTitulekZprav, ui::Buttons::Ok, ui::Icon::Warning);
            return;
        }
        // A text the file-name rule or the length refuses (pasted rather than typed) shows
        // the edit's balloon, and the dialog stays open.
        if (!m_pNazev->IsValid() || !m_pPredpona->IsValid())
            return;
        // A prefix ending in a digit gets a dot to keep it apart from the point number: "V1"
        // becomes "V1.", while "Š" stays. The work is done on a copy, so a refused prefix does not
        // leave the dot in the member.
        std::wstring predpona = m_strPredpona;
        if (os::cz::isDigit(predpona.back()))
            predpona += L".";
        // Its names would not fit from the hundred and first point on ("Vodovod1."): the
        // route is not made with it.
        if (!CVyxTrasa::PredponaPojmenujeLomy(predpona)) {
            ui::messageBox(this, CVyxTrasa::ChybaPredponyLomu(predpona, m_strNazev), s_strTitulekZprav,
                           ui::Buttons::Ok, ui::Icon::Warning);
            m_pPredpona->setFocus();
            return;
        }
        m_strPredpona = predpona;
        endDialog(vysledek);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

// Called by Krok before it stores the new position: true means the position was settled here,
// false lets the spin take it.
bool CVxcDlgNovaTrasa::OnCounterSpin(int pozice, int krok)
{
    const int nova = pozice + krok;
    // The counter does not go below 1: from 1 a step of -1 gives 0, so the spin is set to 1 and
    // neither the network nor the proposed name changes.
    if (nova < 1) {
        m_pSpin->SetPos(1);
        return true;
    }
    if (!m_pSpin->GetBuddy() || !m_pSit)
        return false;
    try {
        // The counter has to be in the network first, as the proposal is made from it. The new
        // name and prefix then replace whatever the user had typed in those two edits.
        m_pSit->SetCitacTras(nova);
        // The proposal moves the counter past names taken: the field shows the counter
        // the proposed name is made from.
        m_pSit->NovyNazevTrasy(m_strNazev, m_strPredpona, false);
        m_pCitac->setText(QString::fromStdWString(m_pSit->DalsiNazevTrasy(false)));
        m_pNazev->setText(QString::fromStdWString(m_strNazev));
        m_pPredpona->setText(QString::fromStdWString(m_strPredpona));
        // The field beside the name follows the name it belongs to.
        ZobrazPosledniSlovo(m_strNazev);
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
    return false;
}

ui::Result CVxcDlgNovaTrasa::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    // The last word follows the name once the edit reports a committed value, with lParam pointing
    // to the text. The same message from another control, such as the prefix edit, is taken
    // without effect.
    if (message == WWVC_VALUE_COMMITTED) {
        if (ui::widgetOf(wParam) == m_pNazev && lParam)
            ZobrazPosledniSlovo(*reinterpret_cast<const std::wstring*>(lParam));
        return 0;
    }
    return CVxAcDialog::onMessage(message, wParam, lParam);
}

void CVxcDlgNovaTrasa::OnNapoveda() { OtevriNapovedu(KONTEXT_NAPOVEDY, this); }
