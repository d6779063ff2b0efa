#include "_Dialogs/VxcDlgMain.h"

#include "_Base/CVyxNastav.h"
#include "_Base/VyxGlobals.h"
#include "_Base/VyxTitulek.h"
#include "_Controls/CVyxTabCtrl.h"
#include "_Cut/CVyxBod.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxModel.h"
#include "_Cut/CVyxXSite.h"
#include "_Cut/OrdevoImport.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/MaterialyProjektu.h"
#include "_Dialogs/VxcDlgGetName.h"
#include "_Dialogs/VxcDlgNastaveni.h"
#include "_Dialogs/VxcDlgRegenerace.h"
#include "_Dialogs/VxcDlgVyberTrasu.h"
#include "_Dialogs/VxcIkony.h"
#include "_Spolecny/CVyxAc.h"
#include "_Spolecny/CVyxFunkce.h"
#include "_Spolecny/CVyxRegistry.h"
#include "_Spolecny/Dialogs/BalloonMsg.h"
#include "_Spolecny/Dialogs/CVyxEditCtrl.h"
#include "_Spolecny/Dialogs/KontrolyTextu.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/ZpravaTaskDialog.h"
#include "_Spolecny/VyxDraw.h"
#include "_Spolecny/_Vuvuvadaz/VxDlgMatVyber.h"

#include "host/Host.h"
#include "os/Archive.h"
#include "os/Text.h"
#include "ui/Prompter.h"
#include "ui/Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace treelist;

namespace {

constexpr const wchar_t* kPodklicDialogy = L"Dialogy";

// The project as its file would hold it; empty when it cannot be written (no designed
// network). The save indices it numbers are forgotten again.
std::string ObrazProjektu(CVyxCut& projekt)
{
    std::string obraz;
    try {
        os::Archive ar(os::Archive::Mode::Store);
        projekt.Serialize(ar);
        obraz = ar.memory();
    } catch (const std::exception&) {
        obraz.clear();
    }
    ClearPointIds();
    return obraz;
}

// The change marks of the project and of every container in it.
std::vector<std::pair<CVyxBaseCont*, uint32_t>> ZnackyZmen(CVyxCut& projekt)
{
    std::vector<std::pair<CVyxBaseCont*, uint32_t>> znacky;
    std::function<void(CVyxBaseCont*)> pridej = [&](CVyxBaseCont* k) {
        znacky.emplace_back(k, k->GetZmeny());
        for (const auto& [nazev, potomek] : k->GetPotomci())
            pridej(potomek);
    };
    pridej(&projekt);
    for (const auto& [nazev, xsit] : projekt.GetXSite())
        pridej(xsit);
    return znacky;
}
constexpr const wchar_t* kFiltr = L"Main_DispStatus";

// One button of the dialog: icon buttons keep their tool tip as the accessible name, so
// that a reader of the screen (and a script's listing) can tell them apart.
struct TlacitkoIkony {
    int id;
    int ikona;
    const wchar_t* tip;
};

const TlacitkoIkony kSouborova[] = {
    {CVxcDlgMain::IDC_NOVY, IKONA_NOVY, L"Založit nový, prázdný projekt"},
    {CVxcDlgMain::IDC_OTEVRI, IKONA_OTEVRI, L"Otevřít projekt ze souboru"},
    {CVxcDlgMain::IDC_ULOZ, IKONA_ULOZ, L"Uložit projekt do souboru"},
    {CVxcDlgMain::IDC_ULOZ_JAKO, IKONA_ULOZ_JAKO, L"Uložit projekt do nového souboru"},
    {CVxcDlgMain::IDC_SLUC, IKONA_SLUC, L"Importuje (přidá) sítě a trasy z jiného soouboru vxc"},
    {CVxcDlgMain::IDC_IMPORT, IKONA_IMPORT_CUT, L"Importovat data z datového souboru programu Ordevo (*.cut)"},
    {CVxcDlgMain::IDC_NASTAVENI, IKONA_NASTAVENI, L"Globální nastavení programu"},
    {CVxcDlgMain::IDC_REGENERUJ, IKONA_REGENERUJ,
     L"Zkompaktuje datovou databázi, prověří všechny odbočky a obnoví všechny vazby"},
};

const TlacitkoIkony kStromova[] = {
    {CVxcDlgMain::IDC_NOVA_SIT, IKONA_NOVA_SIT, L"Vložit novou síť"},
    {CVxcDlgMain::IDC_NOVA_TRASA, IKONA_NOVA_TRASA, L"Vložit novou trasu"},
    {CVxcDlgMain::IDC_UKAZ, IKONA_UKAZ, L"Ukázat síť / trasu v situaci"},
    {CVxcDlgMain::IDC_UPRAV, IKONA_UPRAV, L"Upravit vlastnosti sítě / trasy"},
    {CVxcDlgMain::IDC_VYMAZ, IKONA_VYMAZ, L"Vymazat trasu / síť"},
    {CVxcDlgMain::IDC_OBRAT, IKONA_OBRAT, L"Obrátit směr trasy nebo sítě"},
    {CVxcDlgMain::IDC_SPOJ, IKONA_SPOJ, L"Spojit dvě trasy do jedné, pokud mají společný bod"},
};

struct Prepinac {
    int id;
    const wchar_t* text;
    const wchar_t* tip;
};

QPushButton* tlacitkoIkony(const TlacitkoIkony& t)
{
    auto* b = new QPushButton;
    ui::setControlId(b, t.id);
    b->setIcon(ui::icon(t.ikona));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(34, 34);
    b->setAccessibleName(QString::fromWCharArray(t.tip));
    b->setAutoDefault(false);
    return b;
}

QPushButton* tlacitko(int id, const QString& text)
{
    auto* b = new QPushButton(text);
    ui::setControlId(b, id);
    b->setAutoDefault(false);
    return b;
}

QCheckBox* zaskrtavatko(int id, const QString& text)
{
    auto* c = new QCheckBox(text);
    ui::setControlId(c, id);
    return c;
}

CVyxNastav* nastaveni() { return g_pSettings; }

bool prepinac(int32_t bit) { return g_pSettings && g_pSettings->JePrepinac(bit); }

} // namespace

// ---------------------------------------------------------------------------------------
// Construction

CVxcDlgMain::CVxcDlgMain()
    : CVxAcDialog(IDD, nullptr, std::wstring(), IKONA_VYXCUT, IDC_NAPOVEDA)
{
    m_pMistoStromu = std::make_unique<treelist::TreeListWidgetSite>(
        *this, IDC_RAMEC_STROMU,
        [this](treelist::NmHdr& hlavicka) -> treelist::LResult {
            // Rows going with their objects are nothing the dialog acts on.
            if (!m_RadkyStromu.Propust(hlavicka))
                return 0;
            try {
                return static_cast<treelist::LResult>(OnNotifyStromu(hlavicka));
            } catch (const std::exception& e) {
                VyjimkaVDialogu(e);
                return 0;
            }
        },
        [this](unsigned zprava, treelist::WParam w, treelist::LParam l) {
            return static_cast<treelist::LResult>(onMessage(zprava, w, l));
        });
    setWindowTitle(QStringLiteral("Quinzovy řezy (VyxCut)"));
    ZaregistrujIkonyHlavnihoDialogu();
    for (const TlacitkoIkony& t : kSouborova)
        AddToolTip(t.id, t.tip);
    for (const TlacitkoIkony& t : kStromova)
        AddToolTip(t.id, t.tip);
    AddToolTip(IDC_ZOOMUJ, L"Zazoomovat na trasu (nebo řez), pokud není celá viditelná, pokud ukazujeme nebo zadáváme bod");
    AddToolTip(IDC_ZOOMUJ_NA_REZ, L"Zazoomovat v dialogu NIVELETY automaticky na řez při ukázání lomu");
    AddToolTip(IDC_FILTRUJ_MATERIALY, L"Filtrovat ve výběrových rozbalovacích boxech nabízené materiály podle vybrané sítě");
    AddToolTip(IDC_OBNOV_VELIKOST, L"Obnovit původní velikost dialogu");
    AddToolTip(IDC_NAZEV_PROJEKTU, L"Název projektu, automaticky se přednastaví z názvu situace (dwg)");
    AddToolTip(IDC_SOUBORY_DWG, L"Otevře dialog pro nastavení propojené situace a propojeknéh souboru řezů");
    AddToolTip(IDC_KONEC, L"Ukončit program VyxCut (Ctrl + Enter)");
    AddToolTip(IDC_NAPOVEDA, L"Zobrazí online nápovědu");
    AddToolTip(IDC_STROM, L"Seznam sítí a tras...vyber trasu nebo síť");

    std::uint32_t filtr = 0;
    if (NactiZRegistru(kFiltr, filtr, kPodklicDialogy, os::RegType::Dword))
        m_uFiltr = filtr;
    // The tree always shows routes or connections.
    if (!(m_uFiltr & (ccTrasa | ccPripojka)))
        m_uFiltr |= ccTrasa;
    if (g_pProject) {
        m_Vyber.m_pAktualni[0] = g_pProject->GetDialogObjekt(0);
        m_Vyber.m_pAktualni[1] = g_pProject->GetDialogObjekt(1);
        // The remembered object is selected in the tree again: it is the selection the
        // pages show, as after a click on it. A route or connection the filter hides gives
        // way to its network there.
        if (CVyxObj* aktualni = m_Vyber.m_pAktualni[0]) {
            const uint32_t druh = aktualni->GetDruh();
            if ((druh == ccTrasa || druh == ccPripojka) && !(m_uFiltr & druh))
                aktualni = aktualni->GetSit();
            if (aktualni)
                m_Vyber.m_Vybrane.insert(aktualni);
        }
    }
    m_Vyber.m_uRezim = CVxcVyberObjektu::NAVRHOVANE;

    VytvorOvladaci();
    g_pMainDialog = this;
    NastavHlavniDialog(this);
    PridejPozorovateleZaniku(this);
}

CVxcDlgMain::~CVxcDlgMain()
{
    OnDestroy();
    if (g_pProject) {
        g_pProject->SetDialogObjekt(0, m_Vyber.m_pAktualni[0]);
        g_pProject->SetDialogObjekt(1, m_Vyber.m_pAktualni[1]);
    }
    // A registry that cannot be written must not end the program from a destructor.
    try {
        ZapisRegDword(std::wstring(REG_KLIC_VYXCUT) + kPodklicDialogy, kFiltr, m_uFiltr);
    } catch (const std::exception& e) {
        host::commandLine().print(L"\n" + os::fromUtf8(TextVyjimkyProUzivatele(e)));
    }
    OdeberPozorovateleZaniku(this);
    NastavHlavniDialog(nullptr);
    if (g_pMainDialog == this)
        g_pMainDialog = nullptr;
    if (m_pZalozky) {
        if (g_pSettings)
            g_pSettings->m_nAktualniStranka = std::max(0, m_pZalozky->GetCurSel());
        m_pZalozky->UlozSirky();
    }
    DestroyProgressBar();
    // The tree goes before its dialog: its notices must not reach a half-destroyed dialog.
    m_Strom.DestroyWindow();
}

void CVxcDlgMain::VytvorOvladaci()
{
    auto* hlavni = new QVBoxLayout(this);
    hlavni->setContentsMargins(8, 8, 8, 0);
    hlavni->setSpacing(6);
    auto* obsah = new QHBoxLayout;
    obsah->setSpacing(8);
    hlavni->addLayout(obsah, 1);

    // The left part: project commands, name, the tree with its commands and switches.
    m_pLevaCast = new QWidget;
    auto* leva = new QVBoxLayout(m_pLevaCast);
    leva->setContentsMargins(0, 0, 0, 0);
    leva->setSpacing(6);
    auto* soubory = new QHBoxLayout;
    soubory->setSpacing(2);
    for (std::size_t i = 0; i < std::size(kSouborova); ++i) {
        if (i == 6)
            soubory->addSpacing(10);
        soubory->addWidget(tlacitkoIkony(kSouborova[i]));
    }
    soubory->addStretch(1);
    leva->addLayout(soubory);

    auto* radekNazvu = new QHBoxLayout;
    auto* lNazev = new QLabel(QStringLiteral("Jméno projektu:"));
    // A file name: what is typed is checked character by character, the whole name when
    // the edit is left (a device name such as CON is only a whole name).
    m_pNazevProjektu = new CCheckedEdit(
        JePlatnyNazevProjektu, IsValidFileName, nullptr,
        (L"Je nutné zadat název bez '<>*:\\?'(platný název souboru Windows)\nmax. " +
         std::to_wstring(MAX_NAZEV_PROJEKTU) + L" znaků")
            .c_str(),
        L"Není platný název", false, MAX_NAZEV_PROJEKTU);
    ui::setControlId(m_pNazevProjektu, IDC_NAZEV_PROJEKTU);
    lNazev->setBuddy(m_pNazevProjektu);
    radekNazvu->addWidget(lNazev);
    radekNazvu->addWidget(m_pNazevProjektu, 1);
    leva->addLayout(radekNazvu);

    auto* popisek = new QLabel(QStringLiteral("Navrhované sítě:"));
    ui::setControlId(popisek, IDC_POPISEK_STROMU);
    popisek->setFont(TucnyFont());
    leva->addWidget(popisek);

    auto* stromova = new QHBoxLayout;
    stromova->setSpacing(2);
    for (const TlacitkoIkony& t : kStromova)
        stromova->addWidget(tlacitkoIkony(t));
    stromova->addStretch(1);
    leva->addLayout(stromova);

    auto* ramec = new QFrame;
    ui::setControlId(ramec, IDC_RAMEC_STROMU);
    ramec->setFrameShape(QFrame::NoFrame);
    ramec->setMinimumSize(260, 240);
    auto* ramecRozvrzeni = new QVBoxLayout(ramec);
    ramecRozvrzeni->setContentsMargins(0, 0, 0, 0);
    leva->addWidget(ramec, 1);

    auto* druhy = new QHBoxLayout;
    druhy->addWidget(zaskrtavatko(IDC_TRASY, QStringLiteral("Trasy")));
    druhy->addWidget(zaskrtavatko(IDC_PRIPOJKY, QStringLiteral("Přípojky")));
    druhy->addStretch(1);
    leva->addLayout(druhy);
    auto* prepinace = new QHBoxLayout;
    prepinace->addWidget(zaskrtavatko(IDC_ZOOMUJ, QStringLiteral("Zoomuj")));
    prepinace->addWidget(zaskrtavatko(IDC_ZOOMUJ_NA_REZ, QStringLiteral("Zoomuj na řez")));
    prepinace->addStretch(1);
    leva->addLayout(prepinace);
    leva->addWidget(zaskrtavatko(IDC_FILTRUJ_MATERIALY, QStringLiteral("Filtruj materiály")));

    auto* spodni = new QHBoxLayout;
    spodni->addWidget(tlacitko(IDC_OBNOV_VELIKOST, QStringLiteral("Obnovit velikost dialogů")));
    auto* dwg = tlacitko(IDC_SOUBORY_DWG, QStringLiteral("Nastavení souborů dwg..."));
    // Nothing is behind it yet: offered, but not to be pressed.
    dwg->setEnabled(false);
    spodni->addWidget(dwg);
    spodni->addStretch(1);
    leva->addLayout(spodni);
    auto* konec = new QHBoxLayout;
    auto* napoveda = tlacitko(IDC_NAPOVEDA, QStringLiteral("?"));
    napoveda->setFixedWidth(34);
    konec->addWidget(napoveda);
    konec->addStretch(1);
    auto* tlKonec = tlacitko(IDC_KONEC, QStringLiteral("Konec"));
    tlKonec->setMinimumWidth(100);
    konec->addWidget(tlKonec);
    leva->addLayout(konec);
    m_pLevaCast->setMinimumWidth(m_pLevaCast->sizeHint().width());
    obsah->addWidget(m_pLevaCast);

    // The right part: the tab control with the pages.
    m_pZalozky = new CVyxTabCtrl;
    ui::setControlId(m_pZalozky, IDC_ZALOZKY);
    obsah->addWidget(m_pZalozky, 1);

    // The status bar: the selected object, the page's description or a message, the state
    // of the project file.
    m_pStavovyRadek = new QStatusBar;
    ui::setControlId(m_pStavovyRadek, IDC_STAVOVY_RADEK);
    m_pStavovyRadek->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        m_pPanely[i] = new QLabel;
        m_pPanely[i]->setFrameShape(QFrame::Panel);
        m_pPanely[i]->setFrameShadow(QFrame::Sunken);
        m_pPanely[i]->setTextFormat(Qt::PlainText);
    }
    // The object pane keeps its width, the message pane takes what the window gives, the
    // state pane is wide enough for "Neuloženo".
    m_pStavovyRadek->addWidget(m_pPanely[0]);
    m_pStavovyRadek->addWidget(m_pPanely[1], 1);
    m_pStavovyRadek->addWidget(m_pPanely[2]);
    hlavni->addWidget(m_pStavovyRadek);

    // Ctrl+Enter is "Konec" wherever the focus is, the tree's editor included.
    for (QKeySequence klavesy : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* zkratka = new QShortcut(klavesy, this);
        zkratka->setContext(Qt::WindowShortcut);
        connect(zkratka, &QShortcut::activated, this, [this] { onOk(); });
    }
    for (QPushButton* b : findChildren<QPushButton*>())
        connect(b, &QPushButton::clicked, this, [this, b] { PrikazMenu(ui::controlId(b)); });
    for (QCheckBox* c : findChildren<QCheckBox*>()) {
        const int id = ui::controlId(c);
        connect(c, &QCheckBox::clicked, this, [this, id] { PrikazMenu(id); });
    }
}

int CVxcDlgMain::DoModal()
{
    m_bModalni = true;
    return runModal();
}

// ---------------------------------------------------------------------------------------
// Initialisation and layout

bool CVxcDlgMain::initDialog()
{
    CVxAcDialog::initDialog();
    // A rectangle kept from the last close goes back onto the screens as they are now.
    if (CVyxNastav* s = nastaveni(); s && s->m_RectHlavnihoDialogu) {
        QRect obdelnik(QPoint(s->m_RectHlavnihoDialogu->left, s->m_RectHlavnihoDialogu->top),
                       QPoint(s->m_RectHlavnihoDialogu->right - 1, s->m_RectHlavnihoDialogu->bottom - 1));
        QRect plocha;
        for (const QScreen* obrazovka : QGuiApplication::screens())
            plocha |= obrazovka->geometry();
        if (!plocha.isEmpty()) {
            if (obdelnik.left() < plocha.left())
                obdelnik.moveLeft(plocha.left());
            if (obdelnik.top() < plocha.top())
                obdelnik.moveTop(plocha.top());
            if (obdelnik.right() > plocha.right())
                obdelnik.moveRight(plocha.right());
            if (obdelnik.bottom() > plocha.bottom())
                obdelnik.moveBottom(plocha.bottom());
        }
        move(obdelnik.topLeft());
    }
    m_pStavovyRadek->setFont(QApplication::font());
    m_pZalozky->VytvorZalozky();
    VytvorStrom();
    NaplnStrom();
    RozvrhniStavovyRadek();
    if (g_pProject)
        NastavStavUlozeni(!g_pProject->MaNeulozeneZmeny());
    NastavCasovac(prepinac(PREP_AUTOMATICKE_UKLADANI));
    return true;
}

void CVxcDlgMain::RozvrhniStavovyRadek()
{
    if (!m_pStavovyRadek)
        return;
    m_pPanely[0]->setFixedWidth(200);
    m_pPanely[1]->setMinimumWidth(50);
    m_pPanely[2]->setFixedWidth(100);
    if (m_pPrubeh)
        m_pPrubeh->setGeometry(m_pPanely[1]->geometry());
}

void CVxcDlgMain::resizeEvent(QResizeEvent* event)
{
    CVxAcDialog::resizeEvent(event);
    RozvrhniStavovyRadek();
}

void CVxcDlgMain::showEvent(QShowEvent* event)
{
    CVxAcDialog::showEvent(event);
    // The project reports its state only to a visible dialog: what a pick in the drawing
    // changed while it was hidden shows when it is back.
    if (g_pProject)
        NastavStavUlozeni(!g_pProject->MaNeulozeneZmeny());
    if (Strom())
        Strom()->setFocus();
    // An exception while the dialog was being set up: it ends as soon as its loop runs.
    if (m_pVyjimka)
        QMetaObject::invokeMethod(this, [this] { Ukonci(ui::ResultCancel); }, Qt::QueuedConnection);
}

void CVxcDlgMain::exchangeData(ui::DataExchange& dx)
{
    if (!g_pProject || !m_pNazevProjektu)
        return;
    if (dx.saving())
        OnNazevProjektu();
    else
        m_pNazevProjektu->setText(QString::fromStdWString(g_pProject->GetNazev()));
}

bool CVxcDlgMain::JePlatnyNazevProjektu(const std::wstring& nazev)
{
    return ::JePlatnyNazevProjektu(nazev);
}

bool CVxcDlgMain::OnNazevProjektu()
{
    if (!g_pProject || !m_pNazevProjektu)
        return false;
    // Only a changed name is judged: the project's own (from the drawing's name) stays.
    if (OrizniText(m_pNazevProjektu->text().toStdWString().c_str()) == g_pProject->GetNazev())
        return false;
    if (!m_pNazevProjektu->IsValid()) {
        m_pNazevProjektu->setText(QString::fromStdWString(g_pProject->GetNazev()));
        return true;
    }
    const std::wstring nazev = OrizniText(m_pNazevProjektu->text().toStdWString().c_str());
    // The name is the file the next save writes: unmarked, closing offered no save and the
    // new name was never written, while the status said "Uloženo".
    if (!nazev.empty() && nazev != g_pProject->GetNazev()) {
        g_pProject->SetName(nazev);
        g_pProject->SetModified(ZMENA_NAZVY);
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Status bar and progress

bool CVxcDlgMain::JeViditelny() const { return isVisible() && m_pStavovyRadek != nullptr; }

void CVxcDlgMain::NastavStavUlozeni(bool ulozeno)
{
    if (m_pPanely[2])
        m_pPanely[2]->setText(ulozeno ? QStringLiteral("Uloženo") : QStringLiteral("Neuloženo"));
}

void CVxcDlgMain::NastavTextStavu(const std::wstring& text)
{
    // The pane holds one line: a message's line breaks (the command line's leading "\n")
    // would push its text out of sight. Those at the ends go, inner ones become blanks.
    QString radek = QString::fromStdWString(text);
    radek.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    radek.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (radek.startsWith(QLatin1Char('\n')))
        radek.remove(0, 1);
    while (radek.endsWith(QLatin1Char('\n')))
        radek.chop(1);
    radek.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_pPanely[1])
        m_pPanely[1]->setText(radek);
}

std::wstring CVxcDlgMain::TextPanelu(int panel) const
{
    if (panel < 0 || panel > 2 || !m_pPanely[panel])
        return {};
    return m_pPanely[panel]->text().toStdWString();
}

void CVxcDlgMain::ProgressBar()
{
    if (!m_pPrubeh) {
        m_pPrubeh = new QProgressBar(m_pStavovyRadek);
        ui::setControlId(m_pPrubeh, IDC_PRUBEH);
        m_pPrubeh->setTextVisible(false);
    }
    m_pPrubeh->setRange(0, 1000);
    m_pPrubeh->setValue(0);
    m_pPrubeh->setGeometry(m_pPanely[1]->geometry());
    m_pPrubeh->show();
    m_pPrubeh->raise();
}

void CVxcDlgMain::NastavKrokProgresu(int32_t krok) { m_nKrokPrubehu = krok; }

void CVxcDlgMain::KrokProgresu()
{
    if (m_pPrubeh)
        m_pPrubeh->setValue(std::clamp(m_pPrubeh->value() + m_nKrokPrubehu, 0, 1000));
}

int32_t CVxcDlgMain::PoziceProgresu() const { return m_pPrubeh ? m_pPrubeh->value() : 0; }

void CVxcDlgMain::DestroyProgressBar()
{
    delete m_pPrubeh;
    m_pPrubeh = nullptr;
}

// ---------------------------------------------------------------------------------------
// The editor round trip

void CVxcDlgMain::GoToEditor(QWidget* dalsiOkno)
{
    NastavCasovac(false);
    // Before the dialog is shown (the integrity check at the start of VC) there is nothing
    // to hide: the user picks in the drawing right away, and the return restores nothing.
    m_bBezPredani = !isVisible();
    if (m_bBezPredani)
        return;
    std::vector<QWidget*> okna;
    if (dalsiOkno)
        okna.push_back(dalsiOkno);
    if (m_pZalozky)
        if (QWidget* stranka = m_pZalozky->GetCurrentPage())
            okna.push_back(stranka);
    m_bVEditoru = true;
    SaveAndHideWindows(okna);
}

void CVxcDlgMain::ReturnFromEditor(int slotPohledu, bool cekatNaEnter)
{
    if (!m_bModalni)
        return;
    host::Host* h = host::Host::instanceOrNull();
    if (cekatNaEnter && h)
        h->editor().getKeyword(L"\nEnter - návrat do dial logu...");
    SmazDocasnouGrafiku(true, true);
    if (h)
        h->editor().redraw();
    if (slotPohledu == 0 || slotPohledu == 1) {
        try {
            ZapamatovaneVysky[static_cast<std::size_t>(slotPohledu)] = VyskaPohledu();
        } catch (const std::exception&) {
            // Without a view there is no height to remember.
        }
    }
    if (m_bBezPredani) {
        m_bBezPredani = false;
    } else {
        // The dialog is back whatever the restoring says: the pages ask whether a pick is
        // going on, and the autosave runs again.
        struct Zpet {
            CVxcDlgMain& d;
            ~Zpet()
            {
                d.m_bVEditoru = false;
                d.NastavCasovac(prepinac(PREP_AUTOMATICKE_UKLADANI));
            }
        } zpet{*this};
        // A hand-over that found the CAD window enabled hid nothing: there is nothing to
        // restore, and no fault to pass to the command.
        if (PocetUlozenychOken() > 0)
            RestoreSavedWindows();
        return;
    }
    NastavCasovac(prepinac(PREP_AUTOMATICKE_UKLADANI));
}

// ---------------------------------------------------------------------------------------
// Autosave

void CVxcDlgMain::NastavCasovac(bool zapnout)
{
    if (!m_pCasovac)
        m_pCasovac = std::make_unique<ui::Timer>();
    m_pCasovac->stop();
    if (zapnout && g_pSettings && g_pSettings->CasUkladani > 0) {
        // The interval comes from the registry as it stands: minutes whose milliseconds pass
        // the timer's range wait as long as it can.
        const int64_t ms = std::min<int64_t>(int64_t(g_pSettings->CasUkladani) * 60000, std::numeric_limits<int>::max());
        m_pCasovac->start(static_cast<int>(ms), [this] { OnCasovac(); });
    }
}

bool CVxcDlgMain::JeCasovacUkladani() const { return m_pCasovac && m_pCasovac->active(); }

void CVxcDlgMain::OnCasovac()
{
    if (!g_pProject)
        return;
    // Not behind the back of a question, a dialog or an open: the project may be half read,
    // its folder not yet the file's, or the user about to answer "Ne". The next tick saves.
    if (ui::questionOpen() || g_pProject->PracujeSeSouborem())
        return;
    if (QWidget* modalni = QApplication::activeModalWidget(); modalni && modalni != this)
        return;
    try {
        // An empty project is passed over in silence; a partial one after a failed open is
        // not written over its file.
        g_pProject->UlozitBezDotazu();
    } catch (const std::exception& e) {
        UkazVyjimku(e, this);
    }
}

// ---------------------------------------------------------------------------------------
// Closing

bool CVxcDlgMain::ZeptejSeNaUlozeni(bool zavreni)
{
    CVyxCut* projekt = g_pProject;
    if (!projekt || !projekt->MaNeulozeneZmeny()) {
        m_bAutomatickeUlozeniSelhalo = false;
        return true;
    }
    // Save without asking, unless saving is suspended after a failed open: then the user is
    // asked. When that save failed (it said why), the next time asks too: a project that
    // cannot be saved could not be left otherwise, and "Ne" leaves it in memory.
    if (prepinac(PREP_UKLADAT_PRI_ZAVRENI) && !projekt->IsUkladaniPozastaveno() && !m_bAutomatickeUlozeniSelhalo) {
        if (projekt->SaveToFile(true))
            projekt->ClearModified(ZMENA_PRAZDNY);
        else
            m_bAutomatickeUlozeniSelhalo = true;
        return false;
    }
    ui::Question q;
    q.kind = ui::Question::Kind::TaskDialog;
    q.owner = QApplication::activeWindow();
    q.title = TITULEK_VYXCUT;
    q.icon = ui::Icon::Warning;
    q.instruction = L"Uložit rozpracovaný projekt do souboru?";
    q.text = L"Data v každém případě zůstanou v paměti až do zavření AutoCADu\n'Zrušit' návrat do dialogu";
    q.buttons = {{2, TlacitkaZprav.at(2)}, {4, TlacitkaZprav.at(4)}, {8, TlacitkaZprav.at(8)}};
    q.verificationText = L"Příště se neptat a uložit automaticky";
    q.expandedInfo = L"Doporučujeme ukládat co nejčastěji, aby při případném pádu programu nebo pádu Autocadu nedošlo "
                     L"ke ztrátě dat.\nAutomatické ukládání lze případně zrušit v dialogu NASTAVENÍ";
    q.expandedInFooter = true;
    q.footerCollapsed = true;
    const ui::Answer a = ui::prompter().ask(q);
    uint32_t odpoved = static_cast<uint32_t>(a.button);
    if (odpoved == 16)
        odpoved = 0x42;
    else if (odpoved == 32)
        odpoved = 0x44;
    if (a.verified)
        odpoved |= 0x80;
    g_PosledniOdpoved = odpoved;
    switch (odpoved & 0x3F) {
    case 2: {
        const bool ulozeno = projekt->SaveToFile(true);
        if (ulozeno) {
            projekt->ClearModified(ZMENA_PRAZDNY);
            m_bAutomatickeUlozeniSelhalo = false;
        }
        // Saving without asking starts with a save that worked: after a failed one the
        // switch would keep the user from leaving the project.
        if (ulozeno && (odpoved & 0x80) && g_pSettings)
            g_pSettings->Glob_prepinace |= PREP_UKLADAT_PRI_ZAVRENI;
        return zavreni && projekt->UlozeniOdmitnuto();
    }
    case 4:
        return true;
    default:
        return false;
    }
}

bool CVxcDlgMain::StrankaPusti()
{
    // Asked as before another selection: the routes page's edit mode offers its fields for
    // saving (Cancel keeps them and stops the command).
    CVyxTabsDialog* stranka = m_pZalozky ? m_pZalozky->GetCurrentPage() : nullptr;
    return !stranka || ui::send(stranka, WWVC_CAN_CHANGE_SEL) == 0;
}

void CVxcDlgMain::Zavri()
{
    // A value typed into an edit (a page's or a cell's) and not left yet counts, as a click
    // on "Konec" (which takes the focus) commits it: the close box, Esc and Ctrl+Enter take
    // no focus, and the value would be lost without the question about the changes. An
    // edit nothing was typed into is left alone.
    if (auto* fokus = qobject_cast<QLineEdit*>(QApplication::focusWidget()); fokus && fokus->isModified()) {
        for (QWidget* w = fokus; w; w = w->parentWidget())
            if (w == this) {
                fokus->clearFocus();
                break;
            }
    }
    if (!StrankaPusti() || !ZeptejSeNaUlozeni(true))
        return;
    ui::send(this, WWVC_CLEAR_TREES);
    Ukonci(ui::ResultOk);
}

void CVxcDlgMain::Ukonci(int vysledek)
{
    OnDestroy();
    if (m_bModalni)
        endDialog(vysledek);
    else
        hide();
}

void CVxcDlgMain::VyjimkaVDialogu(const std::exception& e)
{
    // The exception leaves the dialog as it would leave VC: the dialog ends at once, without
    // the question about saving (the data stay in memory), and VC reports it and flags the
    // project for the data check. A second one while the first is on its way is dropped.
    if (m_pVyjimka)
        return;
    // Called from the handler that caught it: the exception itself goes on, its type kept.
    m_pVyjimka = std::current_exception();
    if (!m_pVyjimka)
        m_pVyjimka = std::make_exception_ptr(std::runtime_error(TextVyjimkyProUzivatele(e)));
    if (g_pProject)
        g_pProject->SetKontrolaIntegrity(1);
    Ukonci(ui::ResultCancel);
}

void CVxcDlgMain::onOk()
{
    updateData(true);
    Zavri();
}

void CVxcDlgMain::onCancel() { Zavri(); }

void CVxcDlgMain::closeEvent(QCloseEvent* event)
{
    // The close box asks like "Konec"; the dialog ends through endDialog or not at all.
    event->ignore();
    if (isVisible())
        Zavri();
}

void CVxcDlgMain::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool esc = event->key() == Qt::Key_Escape;
    if (!enter && !esc) {
        CVxAcDialog::keyPressEvent(event);
        return;
    }
    // Enter and Esc belong to the focused control (an in-place edit of the tree); with Ctrl
    // they end the dialog.
    event->accept();
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    if (enter)
        onOk();
    else
        onCancel();
}

void CVxcDlgMain::hideEvent(QHideEvent* event)
{
    // A minimised window and the editor round trip hide the dialog too: neither is a close,
    // so the autosave and the markers stay as they are.
    CVxAcDialog::hideEvent(event);
}

void CVxcDlgMain::OnDestroy()
{
    if (m_bZniceno)
        return;
    m_bZniceno = true;
    // What WM_DESTROY keeps: the window's place for the next run, no markers, no autosave.
    SmazDocasnouGrafiku(true, true);
    if (CVyxNastav* s = nastaveni()) {
        const QRect r = isMinimized() ? QRect(normalGeometry().topLeft(), frameGeometry().size()) : frameGeometry();
        const QRect ram = frameGeometry(), klient = geometry();
        s->m_RectHlavnihoDialogu = ObdelnikOkna{r.left(), r.top(), r.right() + 1, r.bottom() + 1, klient.top() - ram.top(),
                                                ram.bottom() - klient.bottom()};
    }
    NastavCasovac(false);
}

void CVxcDlgMain::HelpProStranku(const QWidget* stranka)
{
    int kontext = 24;
    if (m_pZalozky)
        if (const CVyxTabCtrl::Stranka* s = m_pZalozky->NajdiStranku(stranka))
            kontext = s->kontextNapovedy;
    OtevriNapovedu(kontext, this);
}

void CVxcDlgMain::NapovedaKlavesou()
{
    if (m_pZalozky && m_pZalozky->GetCurrentPage())
        HelpProStranku(m_pZalozky->GetCurrentPage());
    else
        CVxAcDialog::NapovedaKlavesou();
}

// ---------------------------------------------------------------------------------------
// Messages

ui::Result CVxcDlgMain::onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam)
{
    switch (message) {
    case WWVC_FROM_TAB:
        return OnFromTab(wParam, static_cast<int>(lParam));
    case WWVC_CLEAR_TREES:
        return OnClearTrees();
    case WWVC_PROJECT_RESET:
        return OnProjectReset();
    case WM_VX_HODNOTA:
        if (ui::widgetOf(wParam) == m_pNazevProjektu)
            return OnNazevProjektu() ? 1 : 0;
        return 0;
    case treelist::WM_COMMAND:
        PrikazMenu(static_cast<int>(wParam & 0xFFFF));
        return 0;
    default:
        return CVxAcDialog::onMessage(message, wParam, lParam);
    }
}

ui::Result CVxcDlgMain::OnFromTab(ui::WParam data, int pozadavek)
{
    CVyxTabsDialog* stranka = m_pZalozky ? m_pZalozky->GetCurrentPage() : nullptr;
    auto naStranku = [&](ui::WParam w, int kod) -> ui::Result {
        return stranka ? ui::send(stranka, WWVC_FROM_TAB, w, kod) : 0;
    };
    CVyxBaseCont* kontejner = nullptr;
    if (g_pProject)
        kontejner = dynamic_cast<CVyxBaseCont*>(g_pProject->GetVybranyObjekt());
    switch (pozadavek) {
    case POZADAVEK_FILTR:
        m_uFiltr = static_cast<uint32_t>(data);
        NaplnStrom();
        return 0;
    case POZADAVEK_ZMENA_VYBERU: {
        m_bOznameniCeka = false;
        STabVyber vyber{&m_Vyber, kontejner, 0};
        return naStranku(reinterpret_cast<ui::WParam>(&vyber), POZADAVEK_VYBER);
    }
    case POZADAVEK_OBNOV_STROM: {
        if (auto* vyber = reinterpret_cast<STabVyber*>(data); vyber && vyber->m_pKontejner && g_pProject)
            g_pProject->SetVybranyObjekt(vyber->m_pKontejner);
        NaplnStrom();
        return 1;
    }
    case POZADAVEK_NOVA_STRANKA: {
        STabVyber vyber{&m_Vyber, kontejner, 0};
        return ui::send(ui::widgetOf(data), WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&vyber), POZADAVEK_VYBER);
    }
    case POZADAVEK_VYBER_OBJEKT: {
        auto* objekt = reinterpret_cast<STabObjekt*>(data);
        if (!objekt)
            VYX_THROW("Chyba přenosu dat WWVC_FROM_TAB");
        NastavAktualniObjekt(objekt->m_pObjekt && TridaObjektu(objekt->m_pObjekt) ? objekt->m_pObjekt : nullptr,
                             false);
        return 1;
    }
    case POZADAVEK_PREKRESLI:
        if (Strom())
            Strom()->Viewport()->update();
        return naStranku(data, POZADAVEK_PREKRESLI);
    case POZADAVEK_REZIM_STROMU:
        NastavRezimStromu(data ? CVxcVyberObjektu::STAVAJICI : CVxcVyberObjektu::NAVRHOVANE);
        return 1;
    default:
        return naStranku(data, pozadavek);
    }
}

ui::Result CVxcDlgMain::OnClearTrees()
{
    // The project is about to be emptied for a file read after "Ne": nothing to ask about,
    // the 3D terrains' changes included.
    if (m_bZahoditZmeny && g_pProject) {
        m_bZahoditZmeny = false;
        g_pProject->ClearModified(ZMENA_PRAZDNY);
        g_pProject->GetTereny3d().SetZmeneno(false);
    }
    m_bPlneni = true;
    m_Strom.DeleteAllItems();
    m_bPlneni = false;
    // The project's current object is a plain pointer too (a page's point or route).
    if (g_pProject)
        g_pProject->SetVybranyObjekt(nullptr);
    // Hidden pages keep rows and roots as well: every page lets go.
    ui::Result vysledek = 0;
    if (m_pZalozky && m_pZalozky->JsouVytvorene())
        for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i)
            vysledek = ui::send(m_pZalozky->GetPage(i), WWVC_CLEAR_TREES);
    return vysledek;
}

ui::Result CVxcDlgMain::OnProjectReset()
{
    if (m_pZalozky)
        for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i)
            ui::send(m_pZalozky->GetPage(i), WWVC_PROJECT_RESET);
    return 0;
}

void CVxcDlgMain::ProjektResetovan() { ui::send(this, WWVC_PROJECT_RESET); }

void CVxcDlgMain::VymazStromy() { ui::send(this, WWVC_CLEAR_TREES); }

void CVxcDlgMain::ModelZmenen(int32_t druh)
{
    STabObjekt objekt{nullptr, m_uFiltr, nullptr, 0};
    ui::send(this, WWVC_FROM_TAB, reinterpret_cast<ui::WParam>(&objekt), druh);
}

void CVxcDlgMain::ObjektZanika(const CVyxObj* objekt) noexcept
{
    try {
        auto* o = const_cast<CVyxObj*>(objekt);
        m_Vyber.m_Vybrane.erase(o);
        for (CVyxObj*& aktualni : m_Vyber.m_pAktualni)
            if (aktualni == o)
                aktualni = nullptr;
        if (m_RadkyStromu.Pust(objekt)) {
            // The row that took the caret is the current object now; its object stays.
            if (CVyxObj* novy = ObjektPolozky(m_Strom.GetSelectedItem())) {
                if (m_Vyber.m_uRezim == CVxcVyberObjektu::NAVRHOVANE && !m_Vyber.m_pAktualni[0])
                    m_Vyber.NastavAktualni(novy);
                else if (m_Vyber.m_uRezim == CVxcVyberObjektu::STAVAJICI && !m_Vyber.m_pAktualni[1])
                    m_Vyber.m_pAktualni[1] = novy;
            }
        }
        if (m_pZalozky && m_pZalozky->JsouVytvorene())
            for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i)
                if (CVyxTabsDialog* stranka = m_pZalozky->GetPage(i))
                    stranka->PustObjekt(objekt);
    } catch (...) {
        // Told from a destructor: nothing may leave.
    }
}

void CVxcDlgMain::NastavAktualniObjekty(CVyxObj* prvni, CVyxObj* druhy)
{
    m_Vyber.m_pAktualni[0] = prvni;
    m_Vyber.m_pAktualni[1] = druhy;
    m_Vyber.m_Vybrane.clear();
}

bool CVxcDlgMain::ZadejJmeno(std::wstring& jmeno, const std::wstring& titulek, const std::wstring& popisek,
                             const std::wstring& textZaskrtnuti, bool& zaskrtnuto)
{
    return CVxcDlgGetName::Zadej(this, jmeno, titulek, popisek, textZaskrtnuti, zaskrtnuto);
}

bool CVxcDlgMain::OtevriVyberTrasy(const std::vector<CVyxTrasa*>& kandidati, CVyxSit* sit, CVyxTrasa*& vybrana)
{
    return CVxcDlgVyberTrasu::Vyber(this, sit, kandidati, vybrana);
}

bool CVxcDlgMain::VyberMaterial(CVyxSezMaterialu& materialy, uint32_t maskaPouziti, uint32_t maskaSiti,
                                CVyxMaterial*& vybrany)
{
    host::Host* h = host::Host::instanceOrNull();
    std::optional<host::Document::Lock> zamek;
    if (h && h->documents().current())
        zamek.emplace(h->documents().currentDocument().lock());
    CVxDlgMatVyber dlg(this);
    // Its "Editace materiálů..." may change what the project file holds.
    CHlidacMaterialu hlidac(g_pProject && &g_pProject->GetMaterialy() == &materialy ? g_pProject : nullptr);
    const int vysledek = dlg.RunModal(&materialy, (uint64_t(maskaSiti) << 32) | maskaPouziti, nullptr, false);
    hlidac.Zkontroluj();
    if (vysledek != ui::ResultOk)
        return false;
    vybrany = dlg.VybranyMaterial();
    return vybrany != nullptr;
}

// ---------------------------------------------------------------------------------------
// Commands

void CVxcDlgMain::PrikazMenu(int id)
{
    try {
        switch (id) {
        case IDC_ULOZ: OnUloz(); break;
        case IDC_ULOZ_JAKO: OnUlozJako(); break;
        case IDC_OTEVRI: OnOtevri(); break;
        case IDC_NOVY: OnNovy(); break;
        case IDC_SLUC: OnSluc(); break;
        case IDC_IMPORT: OnImport(); break;
        case IDC_NASTAVENI: OnNastaveni(); break;
        case IDC_REGENERUJ: OnRegenerate(); break;
        case IDC_ZOOMUJ: OnPrepinac(id, PREP_ZOOMUJ); break;
        case IDC_ZOOMUJ_NA_REZ: OnPrepinac(id, PREP_ZOOMUJ_NA_REZ); break;
        case IDC_FILTRUJ_MATERIALY: OnPrepinac(id, PREP_FILTRUJ_MATERIALY); break;
        case IDC_TRASY:
        case IDC_PRIPOJKY: {
            auto* box = control<QCheckBox>(id);
            const bool zaskrtnuto = box && box->isChecked();
            // The tree is built anew: the page is asked once, as before another selection,
            // and "Storno" keeps the filter and the tick.
            if (!StrankaPusti()) {
                if (box)
                    box->setChecked(!zaskrtnuto);
                break;
            }
            NastavFiltr(id == IDC_TRASY ? ccTrasa : ccPripojka, zaskrtnuto);
            break;
        }
        case IDC_OBNOV_VELIKOST: OnObnovVelikost(); break;
        case IDC_NOVA_SIT: OnNovaSit(); break;
        case IDC_NOVA_TRASA: OnNovaTrasa(); break;
        case IDC_UKAZ: OnUkazVSituaci(); break;
        case IDC_UKAZ_V_REZU: OnUkazVRezu(); break;
        case ID_ROZBALIT_VSE: OnRozbalVse(true); break;
        case ID_SBALIT_VSE: OnRozbalVse(false); break;
        case IDC_UPRAV: OnUpravVlastnosti(); break;
        case IDC_VYMAZ: OnVymaz(); break;
        case IDC_OBRAT: OnObrat(); break;
        case IDC_SPOJ: OnSpoj(); break;
        case IDC_NAPOVEDA: OtevriNapovedu(KONTEXT_NAPOVEDY, this); break;
        case IDC_KONEC: onOk(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        VyjimkaVDialogu(e);
    }
}

void CVxcDlgMain::OnUloz()
{
    updateData(true);
    // What a page holds in its edit mode is saved with the project or given up first.
    if (!StrankaPusti())
        return;
    if (!g_pProject)
        return;
    // Saved elsewhere while the project file was locked, the project has the chosen name.
    const std::wstring nazev = g_pProject->GetNazev();
    if (!g_pProject->SaveToFile(true))
        return;
    if (g_pProject->GetNazev() != nazev)
        updateData(false);
    ZobrazBalonek(L"Projekt byl uložen do souboru", g_pProject->DejSouborProjektu(), control(IDC_ULOZ), 1);
}

void CVxcDlgMain::OnUlozJako()
{
    updateData(true);
    if (!g_pProject || !StrankaPusti())
        return;
    if (g_pProject->GetPotomci().empty()) {
        ui::messageBox(this, L"Není co ukládat, projekt je prázdný !!", TITULEK_VYXCUT, ui::Buttons::Ok,
                       ui::Icon::Warning);
        return;
    }
    if (g_pProject->SaveAs())
        updateData(false);
}

void CVxcDlgMain::PoNacteni()
{
    m_Vyber.ZrusVse();
    NaplnStrom();
    updateData(false);
}

void CVxcDlgMain::OnOtevri()
{
    if (!StrankaPusti())
        return;
    const bool zmeneny = g_pProject && g_pProject->MaNeulozeneZmeny();
    if (!ZeptejSeNaUlozeni() || !g_pProject)
        return;
    // Past the question with changes left the user chose "Ne": the changes are given up when
    // the read empties the project (a file dialog cancelled keeps them marked).
    m_bZahoditZmeny = zmeneny;
    struct Konec {
        bool& priznak;
        ~Konec() { priznak = false; }
    } konec{m_bZahoditZmeny};
    if (g_pProject->LoadFromFile(false))
        PoNacteni();
    else
        NaplnStrom();
}

void CVxcDlgMain::OnNovy()
{
    if (!StrankaPusti() || !ZeptejSeNaUlozeni() || !g_pProject)
        return;
    // "Ne" gave the changes up, the 3D terrains' too: emptying the project asks nothing.
    g_pProject->ClearModified(ZMENA_PRAZDNY);
    g_pProject->GetTereny3d().SetZmeneno(false);
    ui::send(this, WWVC_CLEAR_TREES);
    g_pProject->VymazProjekt();
    g_pProject->InitFromDrawing();
    PoNacteni();
}

void CVxcDlgMain::OnSluc()
{
    // The tree is rebuilt on what the file adds: the page's edit mode is offered first.
    if (!g_pProject || !StrankaPusti())
        return;
    if (g_pProject->LoadFromFile(true))
        PoNacteni();
    else
        NaplnStrom();
}

void CVxcDlgMain::OnImport()
{
    if (!g_pProject || !StrankaPusti())
        return;
    // The import adds networks: the tree must not hold pointers into a half-built project.
    if (NactiCutSoubor(*g_pProject))
        NaplnStrom();
}

void CVxcDlgMain::OnNastaveni()
{
    if (g_pSettings)
        g_pSettings->SpustDialog(this);
    NastavCasovac(prepinac(PREP_AUTOMATICKE_UKLADANI));
    // The catalogue editor behind the settings hands the project new material and profile
    // objects and frees the old ones: the current page reads its object again, so that its
    // lists no longer offer (and give) the freed ones.
    if (g_pProject)
        OnFromTab(0, POZADAVEK_ZMENA_VYBERU);
}

void CVxcDlgMain::OnRegenerate()
{
    // The regeneration lets every tree go, the routes page's edit mode with it.
    if (!g_pProject || !StrankaPusti())
        return;
    VxcDlgRegenerace dlg(this);
    if (dlg.runModal() != ui::ResultOk)
        return;
    CVyxObj* vybrany = nullptr;
    if (m_Strom.GetSafeHwnd() && m_Strom.GetNextItem(TVI_ROOT, TVGN_CARET) != 0)
        vybrany = ObjektPolozky(m_Strom.GetSelectedItem());
    // The regeneration deletes routes: the trees let go of their pointers first.
    ui::send(this, WWVC_CLEAR_TREES);
    // A regeneration that finds nothing to mend leaves the project as it was, its change
    // marks too: the user confirmed a check, not a change.
    const std::string pred = ObrazProjektu(*g_pProject);
    const std::vector<std::pair<CVyxBaseCont*, uint32_t>> znacky = ZnackyZmen(*g_pProject);
    g_pProject->RegenerujData(static_cast<int>(dlg.Maska()));
    if (!pred.empty() && ObrazProjektu(*g_pProject) == pred) {
        for (const auto& [kontejner, zmeny] : znacky)
            kontejner->ClearModified(kontejner->GetZmeny() & ~zmeny);
        g_pProject->SetModified(0); // the status pane shows the marks as they are again
    }
    // The object selected before is selected again while it still exists, as the current
    // object of the tree's mode; otherwise the remembered objects stay while they belong to
    // the project (before the dialog shows, the ones kept from the last VC).
    if (vybrany && ObsahujeProjekt(vybrany)) {
        const uint8_t rezim = m_Vyber.m_uRezim & 1;
        m_Vyber.m_pAktualni[rezim] = vybrany;
        if (rezim == CVxcVyberObjektu::NAVRHOVANE) {
            m_Vyber.m_Vybrane = {vybrany};
            m_uFiltr |= vybrany->GetDruh() & ~(ccCut | ccSit);
        }
    } else {
        for (CVyxObj*& aktualni : m_Vyber.m_pAktualni)
            if (!ObsahujeProjekt(aktualni))
                aktualni = nullptr;
        for (auto it = m_Vyber.m_Vybrane.begin(); it != m_Vyber.m_Vybrane.end();)
            it = ObsahujeProjekt(*it) ? std::next(it) : m_Vyber.m_Vybrane.erase(it);
    }
    NaplnStrom();
}

void CVxcDlgMain::OnPrepinac(int id, int32_t bit)
{
    auto* box = control<QCheckBox>(id);
    if (!box || !g_pSettings)
        return;
    if (box->isChecked())
        g_pSettings->Glob_prepinace |= bit;
    else
        g_pSettings->Glob_prepinace &= ~bit;
    if (bit == PREP_FILTRUJ_MATERIALY)
        if (CVyxTabsDialog* stranka = m_pZalozky ? m_pZalozky->GetCurrentPage() : nullptr)
            ui::send(stranka, WWVC_FROM_TAB, 0, POZADAVEK_MATERIALY);
}

void CVxcDlgMain::OnObnovVelikost()
{
    if (g_pSettings)
        for (int i = 0; i < POCET_STRANEK_DIALOGU; ++i) {
            StavDialogu& stav = g_pSettings->m_StavyDialogu[static_cast<std::size_t>(i)];
            stav.hodnota = 0;
            stav.sirky = VychoziSirkySloupcu[static_cast<std::size_t>(i)];
            SmazHodnotuRegistru(std::wstring(REG_KLIC_VYXCUT) + kPodklicDialogy, std::to_wstring(i));
        }
    if (m_pZalozky)
        m_pZalozky->ObnovVelikosti();
}

// ---------------------------------------------------------------------------------------
// The command VC

namespace {

// Drawing units in metres, asked for unless a remembered answer converts them.
bool zkontrolujJednotky(host::Host& h)
{
    auto jednotky = h.variables().get(L"INSUNITS");
    if (jednotky && jednotky->asInteger() == 6)
        return true;
    std::uint8_t zapamatovano = 0;
    if (!NactiBoolZRegistru(L"DontShowMetry", zapamatovano, L"Nastaveni")) {
        const uint32_t odpoved = ZpravaTaskDialog(
            nullptr, L"Výkresové jednotky nejsou nastavené na metry",
            L"Program pro své spuštění vyžaduje metry.\nPřenastavit a spustit program ? ", 0x2 | 0x4, true,
            IKONA_VAROVANI, nullptr, TITULEK_VYXCUT, L"Již více nezobrazovat");
        if ((odpoved & 0x3F) != 0x2)
            return false;
        if (odpoved & 0x80)
            UlozBoolDoRegistru(L"DontShowMetry", 2, L"Nastaveni");
    }
    return h.variables().set(L"INSUNITS", host::Value::int16(6)) == host::Result::Normal;
}

bool jeModelovyProstor(host::Host& h)
{
    auto tile = h.variables().get(L"TILEMODE");
    auto cvport = h.variables().get(L"CVPORT");
    return (tile && tile->asInteger() == 1) || (cvport && cvport->asInteger() != 1);
}

bool stejnyVektor(const host::Value& v, const cad::Point3d& p)
{
    const cad::Point3d a = v.asPoint3d();
    const cad::Tolerance& tol = cad::Tolerance::global();
    return std::fabs(a.x - p.x) <= tol.equalPoint && std::fabs(a.y - p.y) <= tol.equalPoint &&
           std::fabs(a.z - p.z) <= tol.equalPoint;
}

bool IsWorldUcs(host::Host& h)
{
    const bool model = [&] {
        auto tile = h.variables().get(L"TILEMODE");
        auto cvport = h.variables().get(L"CVPORT");
        return (tile && tile->asInteger() == 1) || (cvport && cvport->asInteger() != 1);
    }();
    const std::wstring p = model ? L"" : L"P";
    auto x = h.variables().get(p + L"UCSXDIR");
    auto y = h.variables().get(p + L"UCSYDIR");
    auto o = h.variables().get(p + L"UCSORG");
    return x && y && o && stejnyVektor(*x, {1, 0, 0}) && stejnyVektor(*y, {0, 1, 0}) && stejnyVektor(*o, {0, 0, 0});
}

bool zkontrolujSouradnyS(host::Host& h)
{
    if (IsWorldUcs(h))
        return true;
    if (ui::messageBox(nullptr, L"Není nastaven globální souřadný systém\nProgram jej vyžaduje!\n\nPřenastavit a spustit program?",
                       TITULEK_VYXCUT, ui::Buttons::YesNo, ui::Icon::Warning) != ui::IdYes)
        return false;
    host::Ucs svet;
    return h.documents().currentDocument().setUcs(svet) == host::Result::Normal;
}

} // namespace

void RunMainDialog()
{
    host::Host* h = host::Host::instanceOrNull();
    if (!h || !h->documents().current() || !g_pProject)
        return;
    std::unique_ptr<CVxcDlgMain> dialog;
    try {
        if (!zkontrolujJednotky(*h))
            return;
        if (!jeModelovyProstor(*h)) {
            ui::messageBox(nullptr, L"Program lze spustit pouze v modelovém prostoru!\nPřepněte do modelu a spusťe program znovu",
                           TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Error);
            return;
        }
        if (!zkontrolujSouradnyS(*h))
            return;
        for (const wchar_t* nazev : {L"INSUNITSDEFSOURCE", L"INSUNITSDEFTARGET"}) {
            auto v = h->variables().get(nazev);
            if (!v || v->asInteger() != 6) {
                h->variables().set(L"INSUNITSDEFSOURCE", host::Value::int16(6));
                h->variables().set(L"INSUNITSDEFTARGET", host::Value::int16(6));
                break;
            }
        }
        ui::mainFrame().beginExcursion();
        // The modal dialog keeps the CAD window disabled while it runs, also after a VC that
        // an exception ended (whose handling enabled the window): a pick hands the window over
        // and back only from that state.
        ui::mainFrame().setEnabled(false);
        dialog = std::make_unique<CVxcDlgMain>();
        if (g_pProject->GetKontrolaIntegrity())
            dialog->OnRegenerate();
        dialog->DoModal();
        // An exception of a command or of the tree ended the dialog: it is reported here.
        if (std::exception_ptr vyjimka = dialog->Vyjimka())
            std::rethrow_exception(vyjimka);
        dialog.reset();
        ui::mainFrame().endExcursion();
    } catch (const std::exception& e) {
        ui::messageBox(QApplication::activeWindow(),
                       FormatujZpravu(L"Neošetřená výjimka typu std::exception - %ls",
                                      os::fromUtf8(TextVyjimkyProUzivatele(e)).c_str()),
                       TITULEK_VYXCUT, ui::Buttons::Ok, ui::Icon::Error);
        dialog.reset();
        if (g_pProject)
            g_pProject->SetKontrolaIntegrity(1);
        UkazVyjimku(e);
        ui::mainFrame().endExcursion();
        ui::mainFrame().setEnabled(true);
        ui::mainFrame().takeFocus();
    } catch (...) {
        dialog.reset();
        if (g_pProject)
            g_pProject->SetKontrolaIntegrity(1);
        h->commandLine().print(L"\n!!!!Program ukončen s výjimkou (exception) neznámého typu!!!!");
        ui::mainFrame().endExcursion();
        ui::mainFrame().setEnabled(true);
        ui::mainFrame().takeFocus();
    }
}
